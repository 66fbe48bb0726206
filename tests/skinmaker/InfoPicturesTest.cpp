// The information windows' pictures in the repository's description, laid
// into a program folder as the run tree gets them: the about banner's size
// and the pop-up picture's regions (the bottom strip's colour, the white
// check-box interior, the close mark in the corner).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/BmpFile.h"
#include "platform/gdi/DeviceContext.h"
#include "tests/skinmaker/SkinTestSupport.h"
#include "tests/support/ProgramTree.h"
#include "tools/skinmaker/SkinWriter.h"
#include "TestPaths.h"

namespace info_pictures_test {

namespace {

const std::string kInfoPictures = std::string(ZK_TEST_DATA) + "/../../tools/skinmaker/infopictures.txt";

std::shared_ptr<PixelBuffer> Load(const char *path) {
  HBITMAP b = static_cast<HBITMAP>(LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  if (b == nullptr) return nullptr;
  auto picture = BitmapPixels(b);
  DeleteObject(HGDI(b));
  return picture;
}

TEST(InfoPicturesTest, BannerAndPopUpPicture) {
  ProgramTree tree;
  std::string error;
  std::vector<skinmaker::SkinRecipe> sets;
  ASSERT_TRUE(skinmaker::ParseDescription(ReadHostFile(kInfoPictures), &sets, &error)) << error;
  for (const skinmaker::SkinRecipe &s : sets) {
    ASSERT_TRUE(skinmaker::WriteSkin(s, tree.Path("Zenk/bin"), false, nullptr, &error)) << error;
  }
  const auto banner = Load(".\\about.bmp");
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->width, 418);
  EXPECT_EQ(banner->height, 80);

  const auto notice = Load(".\\images\\info\\notice.bmp");
  ASSERT_NE(notice, nullptr);
  ASSERT_EQ(notice->width, 391);
  ASSERT_EQ(notice->height, 282);
  const COLORREF strip = RGB(231, 243, 248);
  // The bottom strip between the check box's label and the buttons.
  for (int x = 100; x < 180; ++x) EXPECT_EQ(skintest::At(*notice, x, 266), strip) << x;
  // The check box's interior is white.
  for (int y = 262; y <= 272; ++y)
    for (int x = 8; x <= 18; ++x) ASSERT_EQ(skintest::At(*notice, x, y), RGB(255, 255, 255)) << x << "," << y;
  // The check box's label and the link text are drawn (not all strip).
  auto drawn = [&](int x0, int x1, int y0, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (skintest::At(*notice, x, y) != strip) return true;
    return false;
  };
  EXPECT_TRUE(drawn(22, 94, 262, 273));
  EXPECT_TRUE(drawn(312, 382, 262, 273));
  // The close mark lies in its corner region.
  EXPECT_TRUE(drawn(370, 389, 2, 18));
}

}  // namespace

}  // namespace info_pictures_test
