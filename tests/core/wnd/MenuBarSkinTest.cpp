/*
 * Tests how the menu bar's skin is chosen and loaded. Building an EMenuBar reads the layout and
 * skin numbers from the defui.ini files into the SkinLayout and SkinIndex globals. LoadMenuBarSkin
 * then reads that skin folder's skin.ini and bitmaps into the bar and returns the menu's dark and
 * light colours. Each test writes its files into a ProgramTree, and the fixture puts SkinLayout
 * and SkinIndex back to 1 afterwards, because the selection is shared state that later tests read.
 */
#include "core/wnd/MenuBarSkin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/env/UserFolder.h"
#include "core/wnd/EMenuBar.h"
#include "platform/gdi/BmpFile.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/vcl/Menus.h"
#include "tests/core/wnd/MenuBarTestSupport.h"
#include "tests/platform/user/UserTestSupport.h"
#include "tests/support/ProgramTree.h"

namespace {

using namespace menubar_test;

class MenuBarSkinTest : public ::testing::Test {
 protected:
  // The user folder is given relative to the program folder, so the user's defui.ini lands at
  // ZenkUser/defui.ini in the tree.
  void SetUp() override { SetUserFolder("..\\..\\ZenkUser\\"); }
  void TearDown() override {
    SkinLayout = 1;
    SkinIndex = 1;
  }

  // A BMP file of one colour in the tree.
  void WriteBitmap(const std::string &relative, int width, int height, COLORREF color) {
    // The pixels are 32 bits each, but the file is written at 24 bits.
    std::shared_ptr<PixelBuffer> pixels = PixelBuffer::Make(width, height, 32);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) WritePixel(*pixels, x, y, ColorToPixel(color));
    // Writing an empty file first lets the tree create the file and its folders before the bitmap
    // replaces the file's contents.
    tree.Write(relative, "");
    ASSERT_TRUE(WriteBmpFile(tree.Path(relative).string(), *pixels, 24));
  }

  static SIZE SizeOf(HBITMAP b) {
    BITMAP info{};
    GetObjectA(b, sizeof info, &info);
    return SIZE{info.bmWidth, info.bmHeight};
  }

  ProgramTree tree;
  TMainMenu menu{nullptr};
};

// The user's defui.ini is read before the shared one, key by key. In the "user file first" case,
// Skin=3 comes from the user file and Layout=0 from the shared one. A chosen folder without a
// skin.ini falls back to 0 and 0, even when 1/1 exists.
TEST_F(MenuBarSkinTest, SelectionComesFromDefUiAndFallsBackToZero) {
  struct Case {
    const char *name;
    const char *defaults;  // ..\cfg\defui.ini
    const char *user;      // the user's defui.ini
    const char *skinIni;   // skin.ini written, or null
    int layout;
    int index;
  } cases[] = {
      {"defaults 1 1", nullptr, nullptr, "Zenk/bin/skin/1/1/skin.ini", 1, 1},
      {"no skin file", nullptr, nullptr, nullptr, 0, 0},
      {"shared file", "[UI]\r\nLayout=0\r\nSkin=2\r\n", nullptr, "Zenk/bin/skin/0/2/skin.ini", 0,
       2},
      {"user file first", "[UI]\r\nLayout=0\r\nSkin=2\r\n", "[UI]\r\nSkin=3\r\n",
       "Zenk/bin/skin/0/3/skin.ini", 0, 3},
      {"missing folder", "[UI]\r\nLayout=1\r\nSkin=9\r\n", nullptr, "Zenk/bin/skin/1/1/skin.ini", 0,
       0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ProgramTree own;
    if (c.defaults) own.Write("Zenk/cfg/defui.ini", c.defaults);
    if (c.user) own.Write("ZenkUser/defui.ini", c.user);
    if (c.skinIni) own.Write(c.skinIni, "[Color]\r\n");
    // The -5 values show that constructing the bar writes both globals in every case.
    SkinLayout = -5;
    SkinIndex = -5;
    EMenuBar bar(&menu);  // reads the selection
    EXPECT_EQ(SkinLayout, c.layout);
    EXPECT_EQ(SkinIndex, c.index);
    EXPECT_EQ(SkinFolder(),
              ".\\skin\\" + std::to_string(c.layout) + "\\" + std::to_string(c.index) + "\\");
  }
}

TEST_F(MenuBarSkinTest, LoadsBitmapsColoursAndFonts) {
  tree.Write("Zenk/bin/skin/1/1/skin.ini",
             "[Color]\r\nMenuText=1\r\nHighLightText=2\r\nCtrlBorder=3\r\nHotBackground=4\r\n"
             "CaptionText=5\r\nMenuDark=6\r\nMenuLight=7\r\n"
             "[Font]\r\nName=黑体\r\nSize=13\r\n"
             "[CaptionFont]\r\nName=楷体\r\nSize=18\r\nStyle=3\r\n");
  // Each bitmap has its own width, so a bitmap that lands in the wrong slot fails the size check.
  const struct {
    EMenuBarBitmap which;
    const char *file;
    int width;
  } files[] = {{mbbLeftTop, "lefttop.bmp", 120},      {mbbRightTop, "righttop.bmp", 230},
               {mbbMinimize, "minnormal.bmp", 17},    {mbbMaximize, "maxnormal.bmp", 18},
               {mbbRestore, "RestoreNormal.BMP", 19}, {mbbClose, "closenormal.bmp", 20}};
  for (const auto &f : files) {
    WriteBitmap(std::string("Zenk/bin/skin/1/1/") + f.file, f.width, 26, RGB(1, 2, 3));
  }
  EMenuBar bar(&menu);
  // Only the dark and light menu colours come back as the result. The other colours go into the
  // bar.
  const SkinMenuColors menuColors = LoadMenuBarSkin(bar);
  EXPECT_EQ(menuColors.dark, 6u);
  EXPECT_EQ(menuColors.light, 7u);
  for (const auto &f : files) {
    SCOPED_TRACE(f.file);
    HBITMAP b = bar.GetSkinBitmap(f.which);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SizeOf(b).cx, f.width);
    EXPECT_EQ(SizeOf(b).cy, 26);
  }
  const EMenuBarColors c = bar.GetColors();
  EXPECT_EQ(c.menuText, 1u);
  EXPECT_EQ(c.highlightText, 2u);
  EXPECT_EQ(c.ctrlBorder, 3u);
  EXPECT_EQ(c.hotBackground, 4u);
  EXPECT_EQ(c.captionText, 5u);
  EXPECT_STREQ(bar.GetMenuFontName(), "黑体");
  EXPECT_EQ(bar.GetMenuFontSize(), 13);
  EXPECT_STREQ(bar.GetCaptionFontName(), "楷体");
  EXPECT_EQ(bar.GetCaptionFontSize(), 18);
  EXPECT_EQ(bar.GetCaptionFontStyle(), 3);
}

TEST_F(MenuBarSkinTest, MissingKeysAndFilesGiveDefaultsAndNullBitmaps) {
  tree.Write("Zenk/bin/skin/1/1/skin.ini", "[Color]\r\n");
  WriteBitmap("Zenk/bin/skin/1/1/lefttop.bmp", 50, 24, RGB(9, 9, 9));
  EMenuBar bar(&menu);
  // Bitmaps set before are replaced (and deleted) by what the skin has.
  HBITMAP before = SolidBitmap(10, 10, RGB(1, 1, 1));
  // The close bitmap set here must be freed by the load, because the skin has no closenormal.bmp.
  bar.SetSkinBitmap(mbbClose, before);
  const SkinMenuColors menuColors = LoadMenuBarSkin(bar);
  EXPECT_EQ(menuColors.dark, RGB(13, 96, 136));
  EXPECT_EQ(menuColors.light, RGB(159, 192, 208));
  EXPECT_NE(bar.GetSkinBitmap(mbbLeftTop), nullptr);
  for (EMenuBarBitmap b : {mbbRightTop, mbbMinimize, mbbMaximize, mbbRestore, mbbClose}) {
    EXPECT_EQ(bar.GetSkinBitmap(b), nullptr);
  }
  // A type of 0 means the old handle no longer names a GDI object.
  EXPECT_EQ(GetObjectType(HGDI(before)), 0u);
  const EMenuBarColors c = bar.GetColors();
  EXPECT_EQ(c.menuText, 0u);
  EXPECT_EQ(c.highlightText, 0u);
  EXPECT_EQ(c.ctrlBorder, 0u);
  // RGB packs red in the low byte, so 215 + 253·256 + 198·65536 gives 13041111. Caption text 255
  // is pure red.
  EXPECT_EQ(c.hotBackground, 13041111u);
  EXPECT_EQ(c.hotBackground, RGB(215, 253, 198));
  EXPECT_EQ(c.captionText, 255u);
  EXPECT_STREQ(bar.GetMenuFontName(), "宋体");
  EXPECT_EQ(bar.GetMenuFontSize(), 12);
  EXPECT_STREQ(bar.GetCaptionFontName(), "隶书");
  EXPECT_EQ(bar.GetCaptionFontSize(), 14);
  EXPECT_EQ(bar.GetCaptionFontStyle(), 0);
}

TEST_F(MenuBarSkinTest, LoadingRebuildsTheBackgroundAtTheNextPaint) {
  tree.Write("Zenk/bin/skin/1/1/skin.ini", "[Color]\r\n");
  WriteBitmap("Zenk/bin/skin/1/1/lefttop.bmp", 50, 24, RGB(9, 90, 200));
  TestWindow tw;
  HWND panel = MakeWindow(&tw, WS_VISIBLE, nullptr, RECT{0, 0, 400, 24});
  EMenuBar bar(&menu);
  ASSERT_TRUE(bar.Create(0, WS_CHILD | WS_VISIBLE, 0, 0, 400, 24, panel));
  // A red left-top bitmap is painted first, so the check after loading can tell the two bitmaps
  // apart.
  bar.SetSkinBitmap(mbbLeftTop, SolidBitmap(50, 24, RGB(250, 0, 0)));
  Repaint(bar.GetHandle());
  EXPECT_EQ(PixelAt(bar.GetHandle(), 3, 3), RGB(250, 0, 0));
  // The test does no invalidation of its own here, so the new pixel at (3,3) can only show if the
  // load itself invalidates the bar.
  LoadMenuBarSkin(bar);
  UpdateWindow(bar.GetHandle());  // invalidated by the loading
  EXPECT_EQ(PixelAt(bar.GetHandle(), 3, 3), RGB(9, 90, 200));
  DestroyWindow(panel);
  Pump();
}

}  // namespace
