/*
 * Paints parsed bitmap recipes with PaintBitmap and reads the pixels back through skintest::At.
 * Later steps cover earlier ones, the end points stated as inclusive are drawn, and pixels that no
 * step touches keep the fill colour.
 */
#include "tools/skinmaker/SkinPainter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/skinmaker/SkinTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace skinmaker;

using skintest::At;
using skintest::Parse;

TEST(SkinPainterTest, DrawsEachStepOverTheLast) {
  // All the steps draw on one 40x20 bitmap, and the first fill is the ground that untouched pixels
  // show.
  const auto skins = Parse(
      "skin 1 1\n"
      "bitmap b.bmp 40 20\n"
      "fill 0 0 40 20 #102030\n"
      "frame 0 0 40 20 #FFFFFF\n"
      "gradient v 2 2 4 11 #000000 #C8C8C8\n"
      "gradient h 10 2 11 4 #FF0000 #0000FF\n"
      "line 25 2 25 9 #00FF00\n"
      "roundrect 28 2 10 10 8 brush=#FFFF00\n"
      "glyph 10 10 #FF00FF X.X .X.\n");
  ASSERT_EQ(skins.size(), 1u);
  std::string error;
  auto p = PaintBitmap(skins[0].bitmaps[0], &error);
  ASSERT_TRUE(p) << error;
  EXPECT_EQ(p->width, 40);
  EXPECT_EQ(p->height, 20);
  EXPECT_EQ(At(*p, 1, 1), RGB(0x10, 0x20, 0x30));
  // The frame drew over the fill's edge, so the corners are white while (1,1) inside keeps the
  // fill.
  EXPECT_EQ(At(*p, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(At(*p, 39, 19), RGB(255, 255, 255));
  // Vertical: the first row starts, the last row ends.
  EXPECT_EQ(At(*p, 3, 2), RGB(0, 0, 0));
  // "gradient v 2 2 4 11" covers rows 2 to 12 (2+11-1), so row 12 holds the end colour #C8C8C8,
  // which is 200.
  EXPECT_EQ(At(*p, 3, 12), RGB(200, 200, 200));
  EXPECT_EQ(At(*p, 3, 7), At(*p, 4, 7));
  // Horizontal: the first column red, the last blue.
  EXPECT_EQ(At(*p, 10, 3), RGB(255, 0, 0));
  // "gradient h 10 2 11 4" covers columns 10 to 20.
  EXPECT_EQ(At(*p, 20, 3), RGB(0, 0, 255));
  // Lines include both ends.
  EXPECT_EQ(At(*p, 25, 2), RGB(0, 255, 0));
  EXPECT_EQ(At(*p, 25, 9), RGB(0, 255, 0));
  // Row 10, one past the line's end at 9, keeps the fill.
  EXPECT_EQ(At(*p, 25, 10), RGB(0x10, 0x20, 0x30));
  // A round rectangle without a pen: filled inside, corners left alone.
  EXPECT_EQ(At(*p, 33, 7), RGB(255, 255, 0));
  EXPECT_EQ(At(*p, 28, 2), RGB(0x10, 0x20, 0x30));
  // Glyph: X set, '.' left alone.
  EXPECT_EQ(At(*p, 10, 10), RGB(255, 0, 255));
  EXPECT_EQ(At(*p, 11, 10), RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(At(*p, 12, 10), RGB(255, 0, 255));
  EXPECT_EQ(At(*p, 11, 11), RGB(255, 0, 255));
}

TEST(SkinPainterTest, TextLeavesInkInItsColour) {
  const auto skins =
      Parse(U8(u8"skin 1 1\nbitmap t.bmp 60 20\nfill 0 0 60 20 #FFFFFF\n"
               u8"text 2 2 #000000 12 交易\n"));
  // A null error pointer is accepted here.
  auto p = PaintBitmap(skins[0].bitmaps[0], nullptr);
  ASSERT_TRUE(p);
  int dark = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) dark += GetRValue(At(*p, x, y)) < 100 ? 1 : 0;
  // More than ten dark pixels shows the text was drawn, without pinning down the shapes of its
  // characters.
  EXPECT_GT(dark, 10);
}

}  // namespace
