/*
 * Writes parsed recipes to disk with WriteSkin under a temporary folder and reads the results
 * back. A skin goes to skin/<layout>/<index> as a skin.ini plus its bitmaps, while a set of
 * bitmaps goes into its own folder with no skin.ini. WriteSkin adds the number of files written to
 * its counter, keeps existing files unless forced, and reports a folder it cannot make.
 */
#include "tools/skinmaker/SkinWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/BmpFile.h"
#include "platform/gdi/PixelBuffer.h"
#include "tests/skinmaker/SkinTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace skinmaker;

using skintest::At;
using skintest::Parse;

TEST(SkinWriterTest, WritesIniInCodePage936WithCrLfAndBitmaps) {
  TempFolder folder("zk_skins");
  const auto skins =
      Parse(U8(u8"skin 1 2\n"
               u8"ini Color MenuText #FF0000\n"
               u8"ini Font Name 宋体\n"
               u8"ini Color HotBackground #C6FDD7\n"
               u8"bitmap lefttop.bmp 7 3\n"
               u8"fill 0 0 7 3 #204060\n"
               u8"bitmap closenormal.bmp 2 2\n"));
  int written = 0;
  std::string error;
  // The arguments are the recipe, the root folder, the force flag, the file counter and the error;
  // skin 1 2 lands in skin/1/2.
  ASSERT_TRUE(WriteSkin(skins[0], folder.Host(""), false, &written, &error)) << error;
  // Three files are written: skin.ini and the two bitmaps.
  EXPECT_EQ(written, 3);
  const std::string ini = ReadHostFile(folder.Host("skin/1/2/skin.ini"));
  EXPECT_EQ(ini,
            "[Color]\r\nMenuText=255\r\nHotBackground=14155206\r\n\r\n[Font]\r\nName=宋体\r\n");
  auto bmp = ReadBmpFile(folder.Host("skin/1/2/lefttop.bmp").string());
  ASSERT_TRUE(bmp);
  EXPECT_EQ(bmp->width, 7);
  EXPECT_EQ(bmp->height, 3);
  EXPECT_EQ(At(*bmp, 6, 2), RGB(0x20, 0x40, 0x60));
  // The header says 24 bits per pixel.
  const std::string raw = ReadHostFile(folder.Host("skin/1/2/lefttop.bmp"));
  ASSERT_GT(raw.size(), 30u);
  // Byte 28 is the bits-per-pixel field: 14 bytes of file header plus 14 bytes into the info
  // header.
  EXPECT_EQ(static_cast<unsigned char>(raw[28]), 24);
  auto black = ReadBmpFile(folder.Host("skin/1/2/closenormal.bmp").string());
  ASSERT_TRUE(black);
  // closenormal.bmp had no steps, so it comes out black.
  EXPECT_EQ(At(*black, 1, 1), RGB(0, 0, 0));
  // No temporary skin.ini.tmp is left behind after writing.
  EXPECT_FALSE(HostExists(folder.Host("skin/1/2/skin.ini.tmp")));

  // Files that exist stay unless forced.
  WriteHostFile(folder.Host("skin/1/2/skin.ini"), "mine");
  written = 0;
  ASSERT_TRUE(WriteSkin(skins[0], folder.Host(""), false, &written, &error));
  // All three files already exist, so nothing is written and the count stays 0.
  EXPECT_EQ(written, 0);
  EXPECT_EQ(ReadHostFile(folder.Host("skin/1/2/skin.ini")), "mine");
  ASSERT_TRUE(WriteSkin(skins[0], folder.Host(""), true, &written, &error));
  EXPECT_EQ(written, 3);
  // When forced, all three files are written again and skin.ini matches the first output.
  EXPECT_EQ(ReadHostFile(folder.Host("skin/1/2/skin.ini")), ini);
}

TEST(SkinWriterTest, ASetOfBitmapsGoesToItsFolderWithoutSkinIni) {
  TempFolder folder("zk_skins");
  const auto sets = Parse("files .\nbitmap logo.bmp 3 2\nfill 0 0 3 2 #405060\n"
                          "files images/login\nbitmap Img1.bmp 2 2\n");
  int written = 0;
  std::string error;
  // written is not reset between calls, so two sets of one bitmap each add up to 2.
  for (const SkinRecipe &s : sets) ASSERT_TRUE(WriteSkin(s, folder.Host(""), false, &written, &error)) << error;
  EXPECT_EQ(written, 2);
  auto logo = ReadBmpFile(folder.Host("logo.bmp").string());
  ASSERT_TRUE(logo);
  EXPECT_EQ(At(*logo, 2, 1), RGB(0x40, 0x50, 0x60));
  EXPECT_TRUE(HostExists(folder.Host("images/login/Img1.bmp")));
  // Folder "." puts logo.bmp straight into the root.
  EXPECT_FALSE(HostExists(folder.Host("skin.ini")));
  EXPECT_FALSE(HostExists(folder.Host("images/login/skin.ini")));
  EXPECT_FALSE(HostExists(folder.Host("skin")));
}

TEST(SkinWriterTest, ReportsAFolderItCannotMake) {
  TempFolder folder("zk_skins");
  // A plain file named skin stands where the folder skin/1/1 must be made.
  WriteHostFile(folder.Host("skin"), "a file where the folder should be");
  const auto skins = Parse("skin 1 1\nini UI MenuBarMargin 0\n");
  std::string error;
  // A null counter is accepted here.
  EXPECT_FALSE(WriteSkin(skins[0], folder.Host(""), false, nullptr, &error));
  EXPECT_NE(error.find("cannot make"), std::string::npos) << error;
}

}  // namespace
