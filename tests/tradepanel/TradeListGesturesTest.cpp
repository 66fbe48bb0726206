// The stop columns under a click, the quick-order items of a position row,
// the vertical caption's glyph places and the pages of the printed memo.
#include "trading/panel/TradeLists/TradeListGestures.h"

#include <gtest/gtest.h>

namespace {

TEST(TradeListGesturesTest, StopColumnUnderAClickFollowsTheScroll) {
  // The positions list's default widths: columns 9 and 10 span 366-450 and
  // 450-534 unscrolled.
  const std::vector<int> widths = {50, 37, 37, 50, 42, 60, 0, 90, 0, 84, 84, 37, 90, 0, 0};
  struct Case {
    int x, scrollX, column;
  };
  const Case cases[] = {
      {365, 0, -1}, {366, 0, 9}, {449, 0, 9}, {450, 0, 10}, {533, 0, 10}, {534, 0, -1},
      {10, 0, -1},  {266, 100, 9}, {350, 100, 10}, {434, 100, -1},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(StopColumnAt(c.x, widths, c.scrollX), c.column) << c.x << " scrolled " << c.scrollX;
  }
  // A hidden stop column takes no click; a list of fewer columns has none.
  std::vector<int> hidden = widths;
  hidden[9] = 0;
  EXPECT_EQ(StopColumnAt(366, hidden, 0), 10);
  EXPECT_EQ(StopColumnAt(366, std::vector<int>(widths.begin(), widths.begin() + 9), 0), -1);
}

TEST(TradeListGesturesTest, QuickOrderItemsOfAPositionRow) {
  EXPECT_EQ(QuickOrderDirectionItem('2'), 1);
  EXPECT_EQ(QuickOrderDirectionItem('3'), 0);
  EXPECT_EQ(QuickOrderOffsetItem("今仓"), 1);
  EXPECT_EQ(QuickOrderOffsetItem("昨仓"), 2);
  EXPECT_EQ(QuickOrderOffsetItem("-"), 2);
  EXPECT_EQ(QuickOrderOffsetItem(""), 2);
}

TEST(TradeListGesturesTest, VerticalCaptionIsCentred) {
  struct Case {
    int width, height;
    VerticalCaptionPlaces expect;
  };
  const Case cases[] = {{20, 36, {4, 5, 19}}, {20, 56, {4, 15, 29}}, {17, 100, {2, 37, 51}}};
  for (const Case &c : cases) {
    const VerticalCaptionPlaces got = PlaceVerticalCaption(c.width, c.height);
    EXPECT_EQ(got.left, c.expect.left);
    EXPECT_EQ(got.firstTop, c.expect.firstTop);
    EXPECT_EQ(got.secondTop, c.expect.secondTop);
  }
}

TEST(TradeListGesturesTest, MemoPagesAndACutLine) {
  // Page 1240 x 1754: lines from y 200 down to 1554; a line wraps once for
  // every 1,040 px of its width.
  const int w = 1240, h = 1754;
  struct Case {
    const char *name;
    std::vector<MemoLineExtent> lines;
    std::vector<PrintedMemoLine> expect;
  };
  const Case cases[] = {
      {"two lines, one wrapped", {{100, 20}, {2100, 20}}, {{0, 0, 200, 224, false}, {1, 0, 224, 288, false}}},
      {"a line that no longer fits starts a page",
       {{0, 1000}, {0, 200}},
       {{0, 0, 200, 1400, false}, {1, 1, 200, 440, false}}},
      {"a line taller than the page is cut and the next starts anew",
       {{10, 20}, {50000, 60}, {10, 20}},
       {{0, 0, 200, 224, false}, {1, 1, 200, 1554, true}, {2, 2, 200, 224, false}}},
      {"nothing to print", {}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<PrintedMemoLine> got = PlanMemoPrint(c.lines, w, h);
    ASSERT_EQ(got.size(), c.expect.size());
    for (size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(got[i].line, c.expect[i].line);
      EXPECT_EQ(got[i].page, c.expect[i].page);
      EXPECT_EQ(got[i].top, c.expect[i].top);
      EXPECT_EQ(got[i].bottom, c.expect[i].bottom);
      EXPECT_EQ(got[i].cut, c.expect[i].cut);
    }
  }
}

}  // namespace
