// Order and position marks: their texts, lines and boxes. The pane is
// 200 x 117 over the prices 3400 to 3600 (two units a pixel: price p on
// row 117 - trunc((p - 3400) / 2)).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formula/draw/ZkIndexMarks.h"
#include "platform/gdi/Text.h"
#include "tests/formula/draw/DrawTestSupport.h"

namespace marks_test {

using drawtest::Colour;
using drawtest::Surface;
using drawtest::TestScheme;

const TradeMarkScale kScale{{0, 0, 200, 117}, 3400, 3600, false, 2};

TEST(MarkTextsTest, OrderLabels) {
  struct Case {
    ChartOrderMark order;
    int decimals;
    const char *text;
  };
  const Case cases[] = {
      {{'0', '3', 2, 3500000}, 2, "3500.00 买转今2手"},
      {{'1', '1', 1, 3512500}, 2, "3512.50 卖转1手"},
      {{'0', '0', 3, 3500000}, 2, "3500.00 买订3手"},
      {{'2', 'x', 4, 3500000}, 0, "3500 卖订4手"},
      {{'0', '2', 10, 12345}, 3, "12.345 买订10手"},
  };
  for (const Case &k : cases) EXPECT_EQ(OrderMarkText(k.order, k.decimals), k.text) << k.text;
}

TEST(MarkTextsTest, PositionLabelsAndProfits) {
  struct Case {
    ChartPositionMark position;
    double last;
    const char *text;
    double profit;
    const char *profitText;
  };
  const Case cases[] = {
      // A short of 2 lots of 10 at 3500 with the last price 3490 earns 200.
      {{'1', 2, 3500000, 10}, 3490, "3500.00 卖2手", 200, "盈200"},
      {{'0', 2, 3500000, 10}, 3490, "3500.00 买2手", -200, "亏200"},
      {{'0', 2, 3500000, 10}, 3510.4, "3500.00 买2手", 208, "盈208"},
      // Without a last price there is no profit.
      {{'1', 2, 3500000, 10}, 0, "3500.00 卖2手", 0, "盈0"},
  };
  for (const Case &k : cases) {
    EXPECT_EQ(PositionMarkText(k.position, 2), k.text);
    EXPECT_NEAR(PositionProfit(k.position, k.last), k.profit, 1e-6) << k.text;
    EXPECT_EQ(ProfitText(PositionProfit(k.position, k.last)), k.profitText) << k.text;
  }
}

// The right column of a box whose edge runs along row y from the pane's
// left in the colour.
int BoxRight(const Surface &s, int y, COLORREF colour) {
  int x = 0;
  while (x + 1 < s.Width() && s.At(x + 1, y) == colour) ++x;
  return x;
}

int LabelWidth(const Surface &s, const std::string &text) {
  HFONT font = CreateFontA(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
  return zktest::TextExtent(s.Dc(), font, text).cx;
}

// A box: its frame in the colour from (0, top) to (right, bottom), its
// inside left of the label in COLOR01, nothing right of its edge off the
// line.
void ExpectBox(const Surface &s, int top, int bottom, int right, COLORREF colour, const char *what, int lineRow) {
  for (int x = 0; x <= right; ++x) {
    EXPECT_EQ(s.At(x, top), colour) << what << " top " << x;
    EXPECT_EQ(s.At(x, bottom), colour) << what << " bottom " << x;
  }
  for (int y = top; y <= bottom; ++y) {
    EXPECT_EQ(s.At(0, y), colour) << what << " left " << y;
    EXPECT_EQ(s.At(right, y), colour) << what << " right " << y;
    if (y == top || y == bottom) continue;
    for (int x = 1; x < 4; ++x) EXPECT_EQ(s.At(x, y), Colour(1)) << what << " inside " << x << "," << y;
  }
  const int offTheLine = lineRow == top ? bottom : top;
  EXPECT_NE(s.At(right + 1, offTheLine), colour) << what;
}

// A dashed line on row y right of the box: six pixels on, two off, counted
// from the pane's left.
void ExpectDashes(const Surface &s, int y, int from, const char *what) {
  for (int x = from; x < 200; ++x)
    EXPECT_EQ(s.At(x, y) == Colour(44), x % 8 < 6) << what << " " << x << "," << y;
  EXPECT_NE(s.At(200, y), Colour(44)) << what;
}

TEST(OrderMarksTest, DashedLinesAndBoxesAboveOrBelowTheLine) {
  const TestScheme scheme;
  struct Case {
    const char *name;
    int32_t price;  // x 1000
    int row;
    bool below;
  };
  const Case cases[] = {
      {"middle", 3500000, 67, false},
      {"within 16 pixels under the title line", 3590000, 22, true},
      {"16 pixels under the title line", 3568000, 33, false},
      {"15 pixels under it", 3570000, 32, true},
      {"above the range", 3700000, 17, true},
      {"below the range", 3000000, 117, false},
  };
  for (const Case &k : cases) {
    Surface s;
    const ChartOrderMark order{'0', '3', 2, k.price};
    PaintOrderMarks(s.Dc(), kScale, &order, 1);
    const int top = k.below ? k.row : k.row - 16;
    const int bottom = k.below ? k.row + 15 : k.row;
    const int right = BoxRight(s, k.below ? bottom : top, Colour(44));  // the edge off the line
    EXPECT_EQ(right, LabelWidth(s, OrderMarkText(order, 2)) + 7) << k.name;
    ExpectBox(s, top, bottom, right, Colour(44), k.name, k.row);
    ExpectDashes(s, k.row, right + 1, k.name);
    // Nothing above the box or under it.
    for (int x = 0; x < 200; ++x) {
      EXPECT_EQ(s.At(x, top - 1), drawtest::kBackground) << k.name << " " << x;
      EXPECT_EQ(s.At(x, bottom + 1), drawtest::kBackground) << k.name << " " << x;
    }
  }
}

TEST(OrderMarksTest, ListsEndAtTheFirstRecordWithoutVolume) {
  const TestScheme scheme;
  // 3500, 3550 and 3450 on rows 67, 42 and 92.
  struct Case {
    const char *name;
    std::vector<ChartOrderMark> orders;
    int count;
    std::vector<int> rows;
  };
  const Case cases[] = {
      {"all", {{'0', '0', 1, 3500000}, {'0', '0', 1, 3550000}, {'0', '0', 1, 3450000}}, 3, {67, 42, 92}},
      {"count", {{'0', '0', 1, 3500000}, {'0', '0', 1, 3550000}, {'0', '0', 1, 3450000}}, 2, {67, 42}},
      {"a volume of 0 ends it", {{'0', '0', 1, 3500000}, {'0', '0', 0, 3550000}, {'0', '0', 1, 3450000}}, 3, {67}},
      {"a first volume of 0", {{'0', '0', 0, 3500000}, {'0', '0', 1, 3550000}, {'0', '0', 1, 3450000}}, 3, {}},
      {"a negative first volume", {{'0', '0', -1, 3500000}, {'0', '0', 1, 3550000}}, 2, {}},
  };
  for (const Case &k : cases) {
    Surface s;
    PaintOrderMarks(s.Dc(), kScale, k.orders.data(), k.count);
    std::vector<int> rows;
    for (int y = 0; y < s.Height(); ++y)
      if (s.At(196, y) == Colour(44)) rows.push_back(y);
    std::vector<int> want = k.rows;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(rows, want) << k.name;
  }
  Surface s;
  PaintOrderMarks(s.Dc(), kScale, nullptr, 4);
  PaintPositionMarks(s.Dc(), kScale, nullptr, 4, 3500);
  EXPECT_TRUE(s.Painted().empty());
}

TEST(PositionMarksTest, TwoPixelLinesAndABoxForPositionAndProfit) {
  const TestScheme scheme;
  Surface s;
  const ChartPositionMark position{'1', 2, 3500000, 10};
  PaintPositionMarks(s.Dc(), kScale, &position, 1, 3490);
  const int right = BoxRight(s, 51, Colour(45));
  EXPECT_EQ(right, LabelWidth(s, "3500.00 卖2手") + LabelWidth(s, "盈200") + 7);
  ExpectBox(s, 51, 67, right, Colour(45), "position", 67);
  for (int x = right + 1; x < 200; ++x) {
    EXPECT_EQ(s.At(x, 66), Colour(45)) << x;
    EXPECT_EQ(s.At(x, 67), Colour(45)) << x;
    EXPECT_NE(s.At(x, 65), Colour(45)) << x;
    EXPECT_NE(s.At(x, 68), Colour(45)) << x;
  }
}

// Pixels of the label area that lean to red or to green.
struct Ink {
  int red = 0;
  int green = 0;
};

Ink InkIn(const Surface &s, int left, int right, int top, int bottom) {
  Ink ink;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const COLORREF c = s.At(x, y);
      if (GetRValue(c) > GetGValue(c) + 40) ++ink.red;
      if (GetGValue(c) > GetRValue(c) + 40) ++ink.green;
    }
  }
  return ink;
}

TEST(PositionMarksTest, AProfitInTheRisingColourAndALossInTheFallingOne) {
  const TestScheme scheme;
  ColorTable[0] = RGB(0, 0, 0);
  ColorTable[1] = RGB(230, 0, 0);    // falling
  ColorTable[2] = RGB(0, 230, 0);    // rising
  ColorTable[44] = RGB(0, 0, 230);   // position
  struct Case {
    char direction;
    bool profit;
  };
  for (const Case &k : {Case{'1', true}, Case{'0', false}}) {
    Surface s;
    const ChartPositionMark position{k.direction, 2, 3500000, 10};
    PaintPositionMarks(s.Dc(), kScale, &position, 1, 3490);
    const int labelWidth = LabelWidth(s, PositionMarkText(position, 2));
    const int right = BoxRight(s, 51, RGB(0, 0, 230));
    const Ink label = InkIn(s, 1, 4 + labelWidth, 52, 67);
    const Ink profit = InkIn(s, 4 + labelWidth, right, 52, 67);
    EXPECT_EQ(label.red + label.green, 0) << k.direction;
    EXPECT_GT(k.profit ? profit.green : profit.red, 0) << k.direction;
    EXPECT_EQ(k.profit ? profit.red : profit.green, 0) << k.direction;
  }
}

TEST(PositionMarksTest, OrdersFirstThenPositionsThroughTheDrawing) {
  const TestScheme scheme;
  drawtest::TestIndicator t(drawtest::FlatBars(3));
  const ChartOrderMark orders[] = {{'0', '0', 1, 50000}};       // row 67
  const ChartPositionMark positions[] = {{'0', 1, 50000, 10}};  // the same row
  Surface s;
  drawtest::DrawArgs a;
  a.orders = orders;
  a.orderCount = 1;
  a.positions = positions;
  a.positionCount = 1;
  a.lastPrice = 51;
  t.Draw(s, a);
  // The position's two-pixel line lies over the order's dashes.
  for (int x = 150; x < 200; ++x) EXPECT_EQ(s.At(x, 67), Colour(45)) << x;
  for (int x = 150; x < 200; ++x) EXPECT_EQ(s.At(x, 66), Colour(45)) << x;
}

}  // namespace marks_test
