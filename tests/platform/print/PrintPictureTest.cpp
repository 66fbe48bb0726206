// A window's picture on a printed page: margins, the quarter turn by the
// page's or the print area's orientation, the single-precision scale, the
// black-and-white image and its stretch onto a page.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/SurfaceDc.h"
#include "platform/print/PrintPicture.h"

namespace print_picture_test {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

TEST(PrintPictureLayout, MarginsScaleAndTurn) {
  struct Case {
    const char *what;
    int pw, ph, vw, vh;
    PrintTurnTest test;
    bool turned;
    int width, height;  // -1: not checked
  };
  const Case cases[] = {
      {"landscape page, wide view: f = 1580 / 790 = 2", 1754, 1240, 790, 395, PrintTurnTest::PrintArea, false, 1579,
       789},
      {"portrait page, wide view: turned", 1240, 1754, 790, 395, PrintTurnTest::PrintArea, true, 789, 1579},
      {"portrait page, tall view", 1240, 1754, 395, 790, PrintTurnTest::PrintArea, false, 789, 1579},
      {"square view never turns: f = 1116 / 279 = 4", 1240, 1754, 279, 279, PrintTurnTest::PrintArea, false, 1115,
       1115},
      {"landscape page, tall view: turned", 1754, 1240, 395, 790, PrintTurnTest::PrintArea, true, 1579, 789},
      // 800 x 600 on 5000 x 7000: margins 250 and 350, area 4500 x 6300,
      // f = min(6300 / 800, 4500 / 600) = 7.5.
      {"800 x 600 on a 5000 x 7000 page", 5000, 7000, 800, 600, PrintTurnTest::Page, true, 4499, 5999},
      {"square page never turns", 1000, 1000, 800, 600, PrintTurnTest::Page, false, 899, 674},
      // A 39 x 40 page has a 37 x 36 area: portrait page, landscape area.
      {"page rule on a nearly square page", 39, 40, 200, 100, PrintTurnTest::Page, true, -1, -1},
      {"area rule on a nearly square page", 39, 40, 200, 100, PrintTurnTest::PrintArea, false, -1, -1},
      {"empty view", 1240, 1754, 0, 300, PrintTurnTest::Page, false, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const PrintPictureLayout layout = ComputePrintPictureLayout(c.pw, c.ph, c.vw, c.vh, c.test);
    EXPECT_EQ(layout.marginX, c.pw / 20);
    EXPECT_EQ(layout.marginY, c.ph / 20);
    EXPECT_EQ(layout.turned, c.turned);
    if (c.width >= 0) {
      EXPECT_EQ(layout.width, c.width);
      EXPECT_EQ(layout.height, c.height);
    }
  }
}

// The scale is a 32-bit float: 6300 / 700 = 9 exactly, while 4500 / 525
// (8.571428...) rounds in single precision; the picture follows the float.
TEST(PrintPictureLayout, ScaleIsSinglePrecision) {
  const PrintPictureLayout layout = ComputePrintPictureLayout(5000, 7000, 700, 525, PrintTurnTest::Page);
  ASSERT_TRUE(layout.turned);
  const float scale = std::min(6300.0f / 700.0f, 4500.0f / 525.0f);
  EXPECT_EQ(layout.width, static_cast<int>(525.0f * scale) - 1);
  EXPECT_EQ(layout.height, static_cast<int>(700.0f * scale) - 1);
}

TEST(PrintPictureImage, WhiteColoursWhiteEverythingElseBlackTurnedClockwise) {
  auto view = PixelBuffer::Make(3, 2, 32);
  const uint32_t background = 0x102030, header = 0x405060, text = 0x00FF00;
  const uint32_t pixels[2][3] = {{header, header, text}, {background, background, background}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) WritePixel(*view, x, y, pixels[y][x]);
  const std::vector<uint32_t> white{background, header};

  auto flat = MakeBlackWhitePicture(*view, false, white);
  ASSERT_TRUE(flat);
  EXPECT_EQ(flat->bitsPerPixel, 1);
  ASSERT_EQ(flat->width, 3);
  ASSERT_EQ(flat->height, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(ReadPixel(*flat, x, y) & 0xFFFFFF, x == 2 && y == 0 ? kBlack : kWhite) << x << "," << y;

  // (x, y) goes to (h - 1 - y, x): the top-right pixel lands bottom right.
  auto turned = MakeBlackWhitePicture(*view, true, white);
  ASSERT_TRUE(turned);
  ASSERT_EQ(turned->width, 2);
  ASSERT_EQ(turned->height, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x)
      EXPECT_EQ(ReadPixel(*turned, x, y) & 0xFFFFFF, x == 1 && y == 2 ? kBlack : kWhite) << x << "," << y;
}

// The picture keeps black and white on a page whose text and background
// colours are anything else, and lands doubled at the margins.
TEST(PrintPictureStretch, BlackAndWhiteOntoThePage) {
  auto page = PixelBuffer::Make(40, 30, 32);
  HDC dc = CreateSurfaceDC(page, POINT{0, 0}, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) WritePixel(*page, x, y, 0x123456);
  SetTextColor(dc, RGB(200, 0, 0));
  SetBkColor(dc, RGB(0, 0, 200));
  auto picture = PixelBuffer::Make(4, 3, 1);
  ASSERT_TRUE(picture);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) WritePixel(*picture, x, y, kWhite);
  WritePixel(*picture, 3, 0, kBlack);
  PrintPictureLayout layout;
  layout.marginX = 5;
  layout.marginY = 7;
  layout.width = 8;
  layout.height = 6;
  ASSERT_TRUE(StretchPictureOntoPage(dc, picture, layout));
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool inside = x >= 5 && x < 13 && y >= 7 && y < 13;
      const bool mark = x >= 11 && x < 13 && y >= 7 && y < 9;
      const uint32_t expected = !inside ? 0x123456u : mark ? kBlack : kWhite;
      EXPECT_EQ(ReadPixel(*page, x, y) & 0xFFFFFF, expected) << x << "," << y;
    }
  }
  EXPECT_FALSE(StretchPictureOntoPage(dc, nullptr, layout));
  DeleteDC(dc);
}

}  // namespace print_picture_test
