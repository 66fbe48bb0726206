// The page bar's pixels: the bar's gradient, the tall buttons' tab, the
// drop-down triangles, and captions written one character per line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/pages/PageBarPaint.h"
#include "frame/toolbar/ToolBarPaint.h"
#include "tests/support/DibSurface.h"

namespace pagebarpaint_test {

using zktest::DibSurface;
using zktest::PixelSet;

constexpr COLORREF kBackground = RGB(250, 250, 250);
constexpr COLORREF kBorder = RGB(1, 2, 3);
constexpr COLORREF kNormal = RGB(200, 210, 220);
constexpr COLORREF kSelected = RGB(90, 60, 30);
constexpr COLORREF kText = RGB(255, 0, 128);
constexpr COLORREF kHotText = RGB(0, 128, 255);

PageBarColors Colors() {
  PageBarColors c;
  c.barTop = kBackground;
  c.barBottom = kBackground;
  c.selectedTop = RGB(10, 20, 30);
  c.selectedBottom = kSelected;
  c.normalTop = kNormal;
  c.text = kText;
  c.hotText = kHotText;
  c.border = kBorder;
  return c;
}

PixelSet DownTriangle(int cx, int apexY) {
  PixelSet s;
  for (int row = 0; row < 4; ++row)
    for (int x = cx - 3 + row; x <= cx + 3 - row; ++x) s.insert({x, apexY - 3 + row});
  return s;
}

PixelSet RightTriangle(int left, int midY) {
  PixelSet s;
  for (int col = 0; col < 4; ++col)
    for (int y = midY - 3 + col; y <= midY + 3 - col; ++y) s.insert({left + col, y});
  return s;
}

// Each channel runs from the top colour to the bottom colour, truncated
// toward the top colour: rising channels round down, falling ones up.
TEST(PageBarPaint, TheGradientRunsRowByRowAndTruncates) {
  DibSurface surface(12, 7, RGB(9, 9, 9));
  toolbarpaint::PaintGradient(surface.Dc(), RECT{1, 1, 11, 6}, RGB(200, 100, 0), RGB(0, 107, 255));
  struct Row {
    int y;
    COLORREF colour;
  };
  const Row rows[] = {
      {1, RGB(200, 100, 0)},   {2, RGB(150, 101, 63)}, {3, RGB(100, 103, 127)},
      {4, RGB(50, 105, 191)},  {5, RGB(0, 107, 255)},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.y);
    EXPECT_EQ(surface.At(1, r.y), r.colour);
    EXPECT_EQ(surface.At(10, r.y), r.colour);
    EXPECT_EQ(surface.At(0, r.y), RGB(9, 9, 9));
    EXPECT_EQ(surface.At(11, r.y), RGB(9, 9, 9));
  }
  EXPECT_EQ(surface.At(5, 0), RGB(9, 9, 9));
  EXPECT_EQ(surface.At(5, 6), RGB(9, 9, 9));
}

// A hot wide button is a gradient of the selected colours; a normal one
// leaves the bar as it was.
TEST(PageBarPaint, WideButtonsAreAGradientOnlyWhenHot) {
  for (bool hot : {false, true}) {
    SCOPED_TRACE(hot);
    DibSurface surface(90, 30, kBackground);
    PageButtonLook look;
    look.rect = {5, 2, 85, 28};
    look.hot = hot;
    DrawPageButtonLook(surface.Dc(), look, Colors());
    EXPECT_EQ(surface.At(6, 2), hot ? RGB(10, 20, 30) : kBackground);
    EXPECT_EQ(surface.At(84, 27), hot ? kSelected : kBackground);
    EXPECT_EQ(surface.At(4, 15), kBackground);
  }
}

// A tall button is a tab: the outline in the border colour with its
// rounded top-left corner and slanted foot, filled with the normal or the
// selected colour; outside it the bar stays.
TEST(PageBarPaint, TallButtonsAreTabs) {
  const RECT r{0, 0, 26, 82};
  for (bool hot : {false, true}) {
    SCOPED_TRACE(hot);
    DibSurface surface(40, 90, kBackground);
    PageButtonLook look;
    look.rect = r;
    look.tall = true;
    look.hot = hot;
    DrawPageButtonLook(surface.Dc(), look, Colors());
    const COLORREF fill = hot ? kSelected : kNormal;
    // The outline.
    for (int x = 4; x < 26; ++x) EXPECT_EQ(surface.At(x, 0), kBorder) << x;
    EXPECT_EQ(surface.At(3, 1), kBorder);
    for (int y = 2; y < 72; ++y) EXPECT_EQ(surface.At(2, y), kBorder) << y;
    // The rounded corner and the left edge keep the bar outside.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{3, 0}, {2, 1}, {1, 1}, {1, 40}, {0, 60}})
      EXPECT_EQ(surface.At(x, y), kBackground) << x << "," << y;
    // The inside, also right beside the edges.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{4, 1}, {25, 1}, {3, 2}, {3, 60}, {13, 40}, {25, 75}})
      EXPECT_EQ(surface.At(x, y), fill) << x << "," << y;
    // Below the slanted foot, and right of the button, the bar.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{3, 80}, {8, 81}, {5, 78}, {30, 40}, {26, 10}})
      EXPECT_EQ(surface.At(x, y), kBackground) << x << "," << y;
  }
}

TEST(PageBarPaint, TrianglesHaveRowsOrColumnsOfSevenFiveThreeAndOne) {
  DibSurface surface(40, 40, kBackground);
  DrawDownTriangle(surface.Dc(), 20, 10, kText);
  DrawRightTriangle(surface.Dc(), 5, 25, kText);
  PixelSet expected = DownTriangle(20, 10);
  const PixelSet right = RightTriangle(5, 25);
  expected.insert(right.begin(), right.end());
  EXPECT_EQ(surface.Of(kText), expected);
}

// The "我的页面" button: wide, its triangle 10 pixels left of the right edge
// with the apex two rows below the middle; tall, a triangle pointing right
// centred on the caption column, its middle 17 rows above the bottom; in
// the caption colour (hot or not).
TEST(PageBarPaint, TheDropDownButtonCarriesItsTriangle) {
  {
    DibSurface surface(90, 30, kBackground);
    PageButtonLook look;
    look.rect = {0, 2, 80, 28};
    look.dropDown = true;
    DrawPageButtonLook(surface.Dc(), look, Colors());
    EXPECT_EQ(surface.Of(kText), DownTriangle(70, 17));
  }
  {
    DibSurface surface(40, 90, kBackground);
    PageButtonLook look;
    look.rect = {0, 0, 26, 82};
    look.tall = true;
    look.hot = true;
    look.dropDown = true;
    DrawPageButtonLook(surface.Dc(), look, Colors());
    SIZE size{};
    GetTextExtentPoint32A(surface.Dc(), "沪", 2, &size);
    const int columnLeft = (26 - size.cx) / 2;
    EXPECT_EQ(surface.Of(kHotText), RightTriangle((2 * columnLeft + size.cx) / 2 - 2, 65));
  }
}

struct WrapCase {
  const char *name;
  std::string text;
  std::vector<int> widths;
  RECT rect;
  std::vector<std::pair<int, int>> offsetsAndLengths;
  std::vector<POINT> at;
};

// One character per line in a column as wide as one; two per line in a
// wider one; a character wider than the rectangle still takes an empty
// line; a line that would pass the bottom ends the text; double-byte
// characters stay whole.
TEST(PageBarPaint, WrappedTextGoesLineByLine) {
  const WrapCase cases[] = {
      {"column", "页面一", {12, 12, 12}, {0, 0, 12, 100}, {{0, 2}, {2, 2}, {4, 2}}, {{0, 0}, {0, 14}, {0, 28}}},
      {"two a line", "A页B", {6, 12, 6}, {4, 2, 22, 100}, {{0, 1}, {1, 2}, {3, 1}}, {{4, 2}, {10, 2}, {4, 16}}},
      {"too wide", "页面", {20, 20}, {0, 0, 12, 100}, {{0, 2}, {2, 2}}, {{0, 0}, {0, 14}}},
      {"bottom", "页面一二", {12, 12, 12, 12}, {0, 0, 12, 40}, {{0, 2}, {2, 2}}, {{0, 0}, {0, 14}}},
  };
  for (const WrapCase &c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<WrappedChar> placed =
        WrapCharacters(c.text.c_str(), static_cast<int>(c.text.size()), c.rect, c.widths, 14);
    ASSERT_EQ(placed.size(), c.at.size());
    for (size_t i = 0; i < placed.size(); ++i) {
      EXPECT_EQ(placed[i].offset, c.offsetsAndLengths[i].first) << i;
      EXPECT_EQ(placed[i].length, c.offsetsAndLengths[i].second) << i;
      EXPECT_EQ(placed[i].at.x, c.at[i].x) << i;
      EXPECT_EQ(placed[i].at.y, c.at[i].y) << i;
    }
  }
}

TEST(PageBarPaint, AtMostSixtyFourCharactersAreWrapped) {
  const std::string text(70, 'x');
  const std::vector<int> widths(70, 1);
  EXPECT_EQ(WrapCharacters(text.c_str(), 70, RECT{0, 0, 1000, 20}, widths, 14).size(), 64u);
}

// Drawn: the two characters of "页面" in a column one character wide fall
// on two lines, nothing right of the column.
TEST(PageBarPaint, WrappedCaptionsStayInTheirColumn) {
  DibSurface surface(60, 80, kBackground);
  SetTextColor(surface.Dc(), kText);
  SIZE size{};
  GetTextExtentPoint32A(surface.Dc(), "页", 2, &size);
  TEXTMETRICA metrics{};
  GetTextMetricsA(surface.Dc(), &metrics);
  const RECT column{10, 5, 10 + size.cx, 75};
  DrawWrappedText(surface.Dc(), "页面", 4, column);
  const PixelSet painted = surface.Painted();
  ASSERT_FALSE(painted.empty());
  bool firstLine = false, secondLine = false;
  for (auto [x, y] : painted) {
    EXPECT_LT(x, column.right + 1);
    firstLine = firstLine || (y >= 5 && y < 5 + metrics.tmHeight);
    secondLine = secondLine || (y >= 5 + metrics.tmHeight && y < 5 + 2 * metrics.tmHeight);
    EXPECT_LT(y, 5 + 2 * metrics.tmHeight);
  }
  EXPECT_TRUE(firstLine);
  EXPECT_TRUE(secondLine);
}

}  // namespace pagebarpaint_test
