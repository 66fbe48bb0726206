// The statistics report's curve template in the repository's description,
// laid into a program folder as the run tree gets it: its size, plain label
// bands, and no pixel in the colours the report draws its grid and curve
// with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/BmpFile.h"
#include "platform/gdi/DeviceContext.h"
#include "tests/skinmaker/SkinTestSupport.h"
#include "tests/support/ProgramTree.h"
#include "tools/skinmaker/SkinWriter.h"
#include "TestPaths.h"

namespace report_pictures_test {

namespace {

const std::string kReportPictures = std::string(ZK_TEST_DATA) + "/../../tools/skinmaker/reportpictures.txt";

TEST(ReportPicturesTest, CurveTemplateInTheImagesFolder) {
  ProgramTree tree;
  std::string error;
  std::vector<skinmaker::SkinRecipe> sets;
  ASSERT_TRUE(skinmaker::ParseDescription(ReadHostFile(kReportPictures), &sets, &error)) << error;
  for (const skinmaker::SkinRecipe &s : sets) {
    ASSERT_TRUE(skinmaker::WriteSkin(s, tree.Path("Zenk/bin"), false, nullptr, &error)) << error;
  }
  // Loaded by the path the report uses from the program folder.
  HBITMAP b = static_cast<HBITMAP>(LoadImageA(nullptr, ".\\images\\Sample.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  ASSERT_NE(b, nullptr);
  const auto picture = BitmapPixels(b);
  DeleteObject(HGDI(b));
  EXPECT_EQ(picture->width, 380);
  EXPECT_EQ(picture->height, 220);
  for (int y = 0; y < picture->height; ++y) {
    for (int x = 0; x < picture->width; ++x) {
      const COLORREF c = skintest::At(*picture, x, y);
      ASSERT_NE(c, RGB(219, 217, 218)) << x << "," << y;
      ASSERT_NE(c, RGB(255, 127, 40)) << x << "," << y;
      // The value labels' band and the date labels' band are white.
      if (x < 58 || y >= 186) {
        ASSERT_EQ(c, RGB(255, 255, 255)) << x << "," << y;
      }
    }
  }
}

}  // namespace

}  // namespace report_pictures_test
