// Text placed in a cell, or "***" when the cell is too small.
#include "views/helpers/CellText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "core/env/ColorFont.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"
#include "platform/user/User32.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 60;
// Every pixel not drawn on stays kPaper, which is what Blank tests for.
constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(0, 0, 0);

// A white memory surface with a 16-pixel font, black text on a transparent
// background.
class Surface {
 public:
  Surface() {
    HDC screen = GetDC(nullptr);
    // The bitmap is made compatible with the screen, not with the new memory DC, whose default
    // bitmap is 1x1 monochrome; colours therefore survive.
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, kWidth, kHeight);
    ReleaseDC(nullptr, screen);
    // The original bitmap and font are kept so the destructor can select them back before deleting
    // its own objects.
    oldBitmap_ = SelectObject(dc_, HGDI(bitmap_));
    font_ = CreateFontA(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
    oldFont_ = SelectObject(dc_, HGDI(font_));
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, kInk);
    HBRUSH paper = CreateSolidBrush(kPaper);
    const RECT all{0, 0, kWidth, kHeight};
    FillRect(dc_, &all, paper);
    DeleteObject(HGDI(paper));
  }
  // Objects are deselected before deletion because GDI objects should not be deleted while
  // selected into a DC.
  ~Surface() {
    SelectObject(dc_, oldFont_);
    SelectObject(dc_, oldBitmap_);
    DeleteObject(HGDI(font_));
    DeleteDC(dc_);
    DeleteObject(HGDI(bitmap_));
  }
  Surface(const Surface &) = delete;
  Surface &operator=(const Surface &) = delete;

  HDC dc() const { return dc_; }
  SIZE Extent(const char *text) const {
    SIZE s{0, 0};
    GetTextExtentPoint32A(dc_, text, static_cast<int>(std::strlen(text)), &s);
    return s;
  }
  // The ink colour is restored after each call, so a later Out without a colour draws in black.
  void Out(int x, int y, const char *text, COLORREF colour = kInk) const {
    SetTextColor(dc_, colour);
    TextOutA(dc_, x, y, text, static_cast<int>(std::strlen(text)));
    SetTextColor(dc_, kInk);
  }
  // The first pixel where two surfaces differ, or "" when none does.
  std::string Difference(const Surface &other) const {
    // Rows are scanned top-down, e.g. returning "differs at 13,8" for the first mismatch.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (GetPixel(dc_, x, y) != GetPixel(other.dc_, x, y))
          return "differs at " + std::to_string(x) + "," + std::to_string(y);
    return "";
  }
  bool Blank() const {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (GetPixel(dc_, x, y) != kPaper) return false;
    return true;
  }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ oldBitmap_;
  HFONT font_;
  HGDIOBJ oldFont_;
};

constexpr const char *kText = "Ab12";

TEST(CellTextTest, PlacesTheTextOrStars) {
  const SIZE t = Surface().Extent(kText);
  ASSERT_GT(t.cx, 0);
  // Alignment is read from the cases: 1 is the near edge, 2 the far edge, 0 centred, any other
  // value near. The text needs its extent plus 6 in both directions, 3 pixels on each side. "far
  // edges": 4+t.cx+40-t.cx-3 = 41. "centred": (41)/2 = 20 horizontally and 21/2 = 10 vertically.
  // "mixed": 30-3 = 27 across, 30/2 = 15 down.
  struct Case {
    const char *what;
    RECT cell;
    int hAlign;
    int vAlign;
    POINT at;  // x < 0: "***" at left + 2, top + 2
  } cases[] = {
      {"exactly text + 6 fits", {10, 5, 10 + t.cx + 6, 5 + t.cy + 6}, 1, 1, {13, 8}},
      {"one pixel narrower", {10, 5, 10 + t.cx + 5, 5 + t.cy + 6}, 1, 1, {-1, 0}},
      {"one pixel lower", {10, 5, 10 + t.cx + 6, 5 + t.cy + 5}, 0, 0, {-1, 0}},
      {"far edges", {4, 2, 4 + t.cx + 40, 2 + t.cy + 20}, 2, 2, {4 + 37, 2 + 17}},
      {"centred, rounded toward zero", {4, 2, 4 + t.cx + 41, 2 + t.cy + 21}, 0, 0, {4 + 20, 2 + 10}},
      {"other values are near", {0, 0, t.cx + 30, t.cy + 30}, 7, -1, {3, 3}},
      {"mixed", {0, 0, t.cx + 30, t.cy + 30}, 2, 0, {27, 15}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Surface drawn;
    Surface expected;
    DrawCellText(drawn.dc(), c.cell, kText, c.hAlign, c.vAlign);
    if (c.at.x < 0) {
      expected.Out(c.cell.left + 2, c.cell.top + 2, "***");
    } else {
      expected.Out(c.at.x, c.at.y, kText);
    }
    EXPECT_EQ(drawn.Difference(expected), "");
    // Guards against a pass where neither surface received any drawing.
    EXPECT_FALSE(drawn.Blank());
  }
}

TEST(CellTextTest, PairTextInItsThreeColours) {
  constexpr COLORREF kFirst = RGB(200, 0, 0);
  constexpr COLORREF kSecond = RGB(0, 0, 200);
  constexpr COLORREF kSeparator = RGB(0, 150, 0);
  // The test sets entry 46 and expects the " / " in that colour, so the separator's colour is
  // taken from the table, not from the arguments.
  ColorTable[46] = static_cast<int32_t>(kSeparator);
  Surface probe;
  const SIZE a = probe.Extent("12.5");
  const SIZE sep = probe.Extent(" / ");
  const SIZE b = probe.Extent("7");
  // The pair fits only with whole + 6 pixels. At the far edge it starts at right - whole - 3. When
  // it does not fit, "***" goes to left + 2, top + 2, which is 4,4 for a cell at 2,2.
  const int whole = a.cx + sep.cx + b.cx;
  struct Case {
    const char *what;
    int width;
    int hAlign;
    bool fits;
  } cases[] = {
      {"all three widths + 6", whole + 6, 1, true},
      {"one pixel less", whole + 5, 1, false},
      {"far edge", whole + 20, 2, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Surface drawn;
    Surface expected;
    const RECT cell{2, 2, 2 + c.width, 2 + a.cy + 6};
    DrawPairText(drawn.dc(), cell, kFirst, kSecond, "12.5", "7", c.hAlign, 1);
    if (c.fits) {
      const int x = c.hAlign == 2 ? cell.right - whole - 3 : cell.left + 3;
      expected.Out(x, 5, "12.5", kFirst);
      expected.Out(x + a.cx, 5, " / ", kSeparator);
      expected.Out(x + a.cx + sep.cx, 5, "7", kSecond);
    } else {
      expected.Out(4, 4, "***");
    }
    EXPECT_EQ(drawn.Difference(expected), "");
    // The pair's colours must not leak: the DC's text colour is back to black afterwards.
    EXPECT_EQ(GetTextColor(drawn.dc()), kInk);
  }
}

}  // namespace
