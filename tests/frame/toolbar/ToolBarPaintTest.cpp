// The tool bar's skinned painting on bitmaps: the gradient rows, the
// rounded highlight and the glyphs with the mask colour left out.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "frame/toolbar/ToolBarPaint.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"

namespace toolbarpainttest {

using namespace toolbarpaint;

// A 32-bit bitmap selected into a memory DC, filled with one colour.
class Canvas {
 public:
  Canvas(int width, int height, COLORREF fill) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative biHeight asks for a top-down DIB, and 32 bits with BI_RGB gives four uncompressed
    // bytes per pixel; the bits pointer is never read, since every read and write goes through the
    // DC.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    dc_ = CreateCompatibleDC(nullptr);
    // The DC's previous bitmap is kept so that the destructor and Unselect can put it back, which
    // frees the bitmap for selection into another DC.
    old_ = SelectObject(dc_, HGDI(bitmap_));
    const RECT all{0, 0, width, height};
    // The whole bitmap starts as `fill`, so any pixel the code under test leaves alone reads back
    // as that colour.
    FillSolid(dc_, all, fill);
  }
  ~Canvas() {
    // The old object goes back in before the DC and bitmap are deleted, so the bitmap is no longer
    // selected when DeleteObject runs.
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(HGDI(bitmap_));
  }
  // A copy would release the same three handles a second time.
  Canvas(const Canvas &) = delete;
  Canvas &operator=(const Canvas &) = delete;
  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  // Takes the bitmap out of the DC, so that another DC can select it.
  void Unselect() { SelectObject(dc_, old_); }
  // Reads and writes go through dc_, so they see the bitmap only while it is selected there.
  COLORREF at(int x, int y) const { return GetPixel(dc_, x, y); }
  void set(int x, int y, COLORREF c) { SetPixel(dc_, x, y, c); }

 private:
  HBITMAP bitmap_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// The cases fit top + trunc((bottom - top) * row / (rows - 1)) per channel: red 255 over four rows
// gives 255 - trunc(255 / 3) = 170 at row 1 and 255 - 170 = 85 at row 2, green 128 gives 128 - 42
// = 86 and 128 - 85 = 43. The one-row case has no rows - 1 to divide by and expects the top
// colour.
TEST(ToolBarPaint, GradientRowsTruncateTheirWayFromTopToBottom) {
  struct Case {
    COLORREF top, bottom;
    int rows, row;
    COLORREF want;
  } cases[] = {
      {RGB(255, 128, 64), RGB(0, 0, 0), 4, 0, RGB(255, 128, 64)},
      {RGB(255, 128, 64), RGB(0, 0, 0), 4, 1, RGB(170, 86, 43)},
      {RGB(255, 128, 64), RGB(0, 0, 0), 4, 2, RGB(85, 43, 22)},
      {RGB(255, 128, 64), RGB(0, 0, 0), 4, 3, RGB(0, 0, 0)},
      // Rising channels truncate toward zero too: 0 - trunc(-255 / 3).
      {RGB(0, 10, 200), RGB(255, 10, 100), 4, 1, RGB(85, 10, 167)},
      {RGB(0, 10, 200), RGB(255, 10, 100), 4, 3, RGB(255, 10, 100)},
      // A bar of one row is all top colour.
      {RGB(1, 2, 3), RGB(200, 200, 200), 1, 0, RGB(1, 2, 3)},
  };
  // The row count and row go into each failure message so the failing case can be told apart.
  for (const Case &c : cases)
    EXPECT_EQ(GradientRow(c.top, c.bottom, c.row, c.rows), c.want) << c.rows << " rows, row " << c.row;
}

// The rectangle {2, 2, 10, 6} is four rows high, so its rows take the same four colours as the
// four-row cases above; columns 2 and 9 are its first and last, since right and bottom are
// exclusive.
TEST(ToolBarPaint, GradientFillsExactlyTheRectangleRowByRow) {
  Canvas canvas(12, 8, RGB(9, 9, 9));
  PaintGradient(canvas.dc(), RECT{2, 2, 10, 6}, RGB(255, 128, 64), RGB(0, 0, 0));
  const COLORREF rows[] = {RGB(255, 128, 64), RGB(170, 86, 43), RGB(85, 43, 22), RGB(0, 0, 0)};
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(canvas.at(2, 2 + y), rows[y]) << "row " << y;
    EXPECT_EQ(canvas.at(9, 2 + y), rows[y]) << "row " << y;
  }
  // Each point lies one pixel past one side: left, right, top and bottom in turn.
  for (POINT p : {POINT{1, 2}, POINT{10, 2}, POINT{2, 1}, POINT{2, 6}})
    EXPECT_EQ(canvas.at(p.x, p.y), RGB(9, 9, 9)) << p.x << "," << p.y;
}

// The cases fit floor((left + right - width) / 2) across and floor((top + bottom - height + 1) /
// 2) down, plus one on each axis when pressed: {28, 0, 56, 23} gives (28 + 56 - 16) / 2 = 34 and
// (23 - 16 + 1) / 2 = 4. The last case needs floor, since -7 / 2 and -1 / 2 would truncate to -3
// and 0.
TEST(ToolBarPaint, GlyphsStandCentredWithHalvesRoundedDown) {
  struct Case {
    RECT button;
    int width, height;
    bool pressed;
    POINT want;
  } cases[] = {
      {{0, 0, 28, 22}, 16, 16, false, {6, 3}},
      {{0, 0, 28, 22}, 16, 16, true, {7, 4}},
      {{28, 0, 56, 23}, 16, 16, false, {34, 4}},
      {{-3, 0, 0, 2}, 4, 4, false, {-4, -1}},  // odd negative sums round down
  };
  for (const Case &c : cases) {
    const POINT p = GlyphOrigin(c.button, c.width, c.height, c.pressed);
    EXPECT_EQ(p.x, c.want.x) << c.button.left << "," << c.button.right;
    EXPECT_EQ(p.y, c.want.y) << c.button.left << "," << c.button.right;
  }
}

// Each test gets a fresh glyph strip and a skin pointing at it; the strip is a member, so its
// bitmap lives as long as the skin is used.
class ButtonPaint : public ::testing::Test {
 protected:
  static constexpr COLORREF kBack = RGB(200, 200, 255);
  static constexpr COLORREF kMask = RGB(255, 0, 255);
  static constexpr COLORREF kInk = RGB(200, 0, 0);
  static constexpr COLORREF kOther = RGB(0, 120, 0);

  // Two 4 x 4 glyphs: glyph 0 all kOther; glyph 1 mask on its left half,
  // ink on its right half.
  ButtonPaint() : strip_(8, 4, kOther) {
    for (int y = 0; y < 4; ++y) {
      // Glyph 1 spans columns 4 to 7: columns 4 and 5 get the mask colour, 6 and 7 the ink.
      for (int x = 4; x < 8; ++x) strip_.set(x, y, x < 6 ? kMask : kInk);
    }
    // The strip's DC gives its bitmap back so that PaintButton can select skin.glyphs into a DC of
    // its own.
    strip_.Unselect();
    skin.mask = kMask;
    skin.hotBackground = RGB(215, 253, 198);
    skin.border = RGB(1, 2, 3);
    // The tests below expect glyph 1's mask columns right at the glyph origin, so glyph n is read
    // from the strip starting at n * glyphWidth.
    skin.glyphs = strip_.bitmap();
    skin.glyphWidth = 4;
    skin.glyphHeight = 4;
  }
  ToolBarSkin skin;

 private:
  Canvas strip_;
};

// The highlight: corners of the 5 x 5 ellipse left out, a one-pixel
// outline, the hot fill inside.
TEST_F(ButtonPaint, HotButtonIsARoundedRectangle) {
  // The button {2, 2, 18, 12} covers columns 2 to 17 and rows 2 to 11, so (2, 2) and (17, 11) are
  // its corner pixels and (2, 7), (17, 7) the middles of its sides.
  Canvas canvas(20, 14, kBack);
  ButtonLook look;
  look.highlighted = true;
  PaintButton(canvas.dc(), RECT{2, 2, 18, 12}, look, skin);
  EXPECT_EQ(canvas.at(2, 2), kBack) << "rounded corner";
  EXPECT_EQ(canvas.at(17, 11), kBack) << "rounded corner";
  EXPECT_EQ(canvas.at(10, 2), skin.border) << "top edge";
  EXPECT_EQ(canvas.at(10, 11), skin.border) << "bottom edge";
  EXPECT_EQ(canvas.at(2, 7), skin.border) << "left edge";
  EXPECT_EQ(canvas.at(17, 7), skin.border) << "right edge";
  EXPECT_EQ(canvas.at(4, 4), skin.hotBackground);
  EXPECT_EQ(canvas.at(1, 7), kBack) << "outside";
  EXPECT_EQ(canvas.at(18, 7), kBack) << "outside";
}

TEST_F(ButtonPaint, PlainButtonShowsOnlyItsGlyph) {
  Canvas canvas(20, 14, kBack);
  ButtonLook look;
  look.image = 0;
  PaintButton(canvas.dc(), RECT{2, 2, 18, 12}, look, skin);
  // Origin ((2 + 18 - 4) / 2, (2 + 12 - 4 + 1) / 2) = (8, 5).
  EXPECT_EQ(canvas.at(8, 5), kOther);
  // (11, 8) is the glyph's last pixel, origin plus 3 on each axis; the next four points lie just
  // outside it, and (10, 10) inside the button shows that no highlight was drawn.
  EXPECT_EQ(canvas.at(11, 8), kOther);
  EXPECT_EQ(canvas.at(7, 5), kBack);
  EXPECT_EQ(canvas.at(12, 8), kBack);
  EXPECT_EQ(canvas.at(8, 4), kBack);
  EXPECT_EQ(canvas.at(10, 10), kBack);
}

// The glyph's mask colour shows what lies below: the bar or the highlight.
TEST_F(ButtonPaint, GlyphMaskLeavesTheBackgroundAndTheHighlight) {
  // Glyph 1 at origin (8, 5) has its mask columns at x and x + 1 and its ink at x + 2 and x + 3;
  // pressing moves the origin to (9, 6), as in GlyphOrigin's pressed case.
  struct Case {
    const char *name;
    bool highlighted, pressed;
    COLORREF under;
    int shift;
  } cases[] = {
      {"plain", false, false, kBack, 0},
      {"hot", true, false, RGB(215, 253, 198), 0},
      {"pressed", true, true, RGB(215, 253, 198), 1},
  };
  for (const Case &c : cases) {
    Canvas canvas(20, 14, kBack);
    ButtonLook look;
    look.image = 1;
    look.highlighted = c.highlighted;
    look.pressed = c.pressed;
    PaintButton(canvas.dc(), RECT{2, 2, 18, 12}, look, skin);
    const int x = 8 + c.shift, y = 5 + c.shift;
    for (int dy = 0; dy < 4; ++dy) {
      EXPECT_EQ(canvas.at(x, y + dy), c.under) << c.name << " mask column, row " << dy;
      EXPECT_EQ(canvas.at(x + 1, y + dy), c.under) << c.name << " mask column, row " << dy;
      EXPECT_EQ(canvas.at(x + 2, y + dy), kInk) << c.name << " ink column, row " << dy;
      EXPECT_EQ(canvas.at(x + 3, y + dy), kInk) << c.name << " ink column, row " << dy;
    }
  }
}

// Image -1 keeps the strip and image 0 drops it; both must leave all 20 x 14 = 280 pixels at the
// background. ASSERT_EQ ends the test at the first wrong pixel rather than report each one.
TEST_F(ButtonPaint, NoGlyphWithoutAnImageOrABitmap) {
  for (int image : {-1, 0}) {
    Canvas canvas(20, 14, kBack);
    ButtonLook look;
    look.image = image;
    // Copied so that clearing glyphs leaves the fixture's skin untouched.
    ToolBarSkin bare = skin;
    if (image == 0) bare.glyphs = nullptr;
    PaintButton(canvas.dc(), RECT{2, 2, 18, 12}, look, bare);
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 20; ++x) ASSERT_EQ(canvas.at(x, y), kBack) << image << " at " << x << "," << y;
  }
}

// Right and bottom are exclusive: (3, 2) is the last pixel inside {1, 1, 4, 3}, while (4, 2) and
// (3, 3) lie just past it.
TEST(ToolBarPaint, FillSolidPaintsTheRectangleOnly) {
  Canvas canvas(6, 6, RGB(0, 0, 0));
  FillSolid(canvas.dc(), RECT{1, 1, 4, 3}, RGB(10, 20, 30));
  EXPECT_EQ(canvas.at(1, 1), RGB(10, 20, 30));
  EXPECT_EQ(canvas.at(3, 2), RGB(10, 20, 30));
  EXPECT_EQ(canvas.at(4, 2), RGB(0, 0, 0));
  EXPECT_EQ(canvas.at(3, 3), RGB(0, 0, 0));
}

}  // namespace toolbarpainttest
