// Indicator outputs painted by style, pixel for pixel. The pane is 200 x 117
// with a 100-pixel plot over the values 0 to 100 (one pixel per unit, value
// v on row 117 - v) unless a case says otherwise; bar slot k covers columns
// 6k + 1 to 6k + 5 with its centre and middle at 6k + 3.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "chart/routines/ChartRoutines.h"
#include "core/env/SchemeFont.h"
#include "formula/draw/ZkIndexPaint.h"
#include "platform/gdi/Text.h"
#include "tests/formula/draw/DrawTestSupport.h"

namespace drawstyles_test {

using drawtest::Colour;
using drawtest::Column;
using drawtest::DrawArgs;
using drawtest::Frame;
using drawtest::Inverse;
using drawtest::PixelSet;
using drawtest::Row;
using drawtest::Surface;
using drawtest::TestIndicator;
using drawtest::TestScheme;
using formulatest::BarPrices;
using formulatest::MakeBars;
using zktest::Block;
using zktest::Join;

constexpr COLORREF kLine = RGB(200, 0, 0);
constexpr COLORREF kOwn = RGB(0, 0, 210);
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Pixels of a 45-degree or straight segment from a up to b, b left out.
PixelSet Segment(int x0, int y0, int x1, int y1) {
  const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  return zktest::Steps(x0, y0, n, (x1 > x0) - (x1 < x0), (y1 > y0) - (y1 < y0));
}

// Candles far from the bar that carries the highest and lowest prices: the
// bars given on chart days 0, 1, ... and one tall bar on day 30, whose price
// marks then lie right of everything the tests look at.
std::vector<BarPrices> WithTallBar(std::vector<BarPrices> shapes) {
  shapes.push_back({50, 99, 1, 50, 100});
  return shapes;
}
void SpreadWithTallBar(TestIndicator &t, size_t n) {
  std::vector<int> days;
  for (size_t k = 0; k < n; ++k) days.push_back(static_cast<int>(k));
  days.push_back(30);
  t.SpreadOver(days);
}

// The pixels of the set left of the column.
PixelSet LeftOf(const PixelSet &pixels, int column) {
  PixelSet left;
  for (const auto &p : pixels)
    if (p.first < column) left.insert(p);
  return left;
}

// What an output paints on its own on the standard pane.
PixelSet Painted(TestIndicator &t, const DrawArgs &a = DrawArgs()) {
  Surface s;
  t.Draw(s, a);
  return s.Painted();
}


TEST(DrawLinesTest, APolylineThroughTheCentresSetsItsFirstPixelAndLeavesItsLastOut) {
  const TestScheme scheme;
  struct Case {
    const char *name;
    std::vector<double> values;
    bool insertGap;    // a chart bar without an indicator bar after bar 2
    uint32_t barCount;  // bars calculated (0: all)
    PixelSet expected;
  };
  const PixelSet firstPiece = Join({{{3, 107}}, Segment(3, 107, 9, 101), Segment(9, 101, 15, 101)});
  const Case cases[] = {
      {"whole", {10, 16, 16, 10, 10}, false, 0,
       Join({firstPiece, Segment(15, 101, 21, 107), Segment(21, 107, 27, 107)})},
      // Chart bar 3 has no bar: the line stops at bar 2 and starts anew at
      // chart bar 4 (centre 27) with its first pixel.
      {"unmapped bar", {10, 16, 16, 10, 10}, true, 0, Join({firstPiece, {{27, 107}}, Segment(27, 107, 33, 107)})},
      // A value that is not finite is a gap as well.
      {"not finite", {10, 16, kNaN, 10, 10}, false, 0,
       Join({{{3, 107}}, Segment(3, 107, 9, 101), {{21, 107}}, Segment(21, 107, 27, 107)})},
      // Bars past the calculated count do not map.
      {"calculated", {10, 16, 16, 10, 10}, false, 3, firstPiece},
      // A repeated point draws nothing more.
      {"repeated", {10, 10, 10}, false, 0, Join({{{3, 107}}, Segment(3, 107, 15, 107)})},
  };
  for (const Case &k : cases) {
    TestIndicator t(drawtest::FlatBars(k.values.size()));
    if (k.insertGap) t.times.insert(t.times.begin() + 3, drawtest::TimeAfter(t.Bars()[2]));
    if (k.barCount != 0) t.index.barCount = k.barCount;
    t.AddValues(kStyleLine, k.values, kLine);
    Surface s;
    t.Draw(s);
    EXPECT_EQ(s.Of(kLine), k.expected) << k.name;
    EXPECT_EQ(s.Painted(), k.expected) << k.name;
  }
}

TEST(DrawLinesTest, LineThickZeroDrawsNoLineAndAThickLineUsesAWidePen) {
  const TestScheme scheme;
  TestIndicator none(drawtest::FlatBars(3));
  none.AddValues(kStyleLine, {10, 20, 30}, kLine, 0);
  EXPECT_TRUE(Painted(none).empty());

  TestIndicator thick(drawtest::FlatBars(2));
  thick.AddValues(kStyleLine, {10, 10}, kLine, 3);
  Surface s;
  thick.Draw(s);
  // Three rows wide around row 107 between the two centres.
  for (int x = 4; x < 9; ++x) {
    for (int y = 106; y <= 108; ++y) EXPECT_EQ(s.At(x, y), kLine) << x << "," << y;
    EXPECT_EQ(s.At(x, 104), drawtest::kBackground) << x;
    EXPECT_EQ(s.At(x, 110), drawtest::kBackground) << x;
  }
}

TEST(DrawLinesTest, AntialiasedSegmentsWithTheSettingOnAllowedAndThicknessOne) {
  const TestScheme scheme;
  // The segment (3, 107) to (9, 104) blended into the pixels, both ends set.
  Surface reference;
  reference.Set(3, 107, kLine);
  DrawAntialiasedLineDib(reference.Bitmap(), 3, 107, 9, 104, kLine);
  struct Case {
    int32_t setting;
    bool allowed;
    uint32_t thick;
    bool smooth;
  };
  const Case cases[] = {{1, true, 1, true}, {0, true, 1, false}, {1, false, 1, false}, {1, true, 2, false}};
  for (const Case &k : cases) {
    AntiAlias = k.setting;
    TestIndicator t(drawtest::FlatBars(2));
    t.AddValues(kStyleLine, {10, 13}, kLine, k.thick);
    Surface s;
    DrawArgs a;
    a.antialias = k.allowed;
    t.Draw(s, a);
    EXPECT_EQ(s.Differences(reference).empty(), k.smooth) << k.setting << k.allowed << k.thick;
    // A one-pixel pen leaves the last point out.
    if (k.thick == 1) {
      EXPECT_EQ(s.At(9, 104) == kLine, k.smooth) << k.setting << k.allowed;
    }
  }
}

TEST(DrawSticksTest, SticksFromTheBaseColouredBySignAndOnePixelWhereTheRowsMeet) {
  const TestScheme scheme;
  // Range -50.5 to 49.5: the base 0 on row 67; 30 on row 37, -20 on row 87,
  // 0.3 and -0.4 on the base row.
  const std::vector<double> values{30, -20, 0.3, -0.4};
  const PixelSet up = Column(3, 37, 67), down = Column(9, 68, 88);
  const PixelSet pixelUp{{15, 67}}, pixelDown{{21, 67}};
  struct Case {
    uint8_t style;
    bool own;
    COLORREF lineUp, lineDown, dotUp, dotDown;
  };
  const Case cases[] = {
      {kStyleColorStick, false, Colour(3), Colour(2), Colour(3), Colour(2)},
      {kStyleColorStick, true, kOwn, kOwn, kOwn, kOwn},
      {kStyleStick, false, kLine, kLine, Colour(3), Colour(2)},
      {kStyleStick, true, kOwn, kOwn, kOwn, kOwn},
  };
  for (const Case &k : cases) {
    TestIndicator t(drawtest::FlatBars(values.size()));
    CZkIndexVariable *v = t.AddValues(k.style, values, kLine);
    if (k.own) TestIndicator::GiveColour(v, kOwn);
    Surface s;
    DrawArgs a;
    a.min = -50.5;
    a.max = 49.5;
    t.Draw(s, a);
    std::map<COLORREF, PixelSet> expected;
    expected[k.lineUp].insert(up.begin(), up.end());
    expected[k.lineDown].insert(down.begin(), down.end());
    expected[k.dotUp].insert(pixelUp.begin(), pixelUp.end());
    expected[k.dotDown].insert(pixelDown.begin(), pixelDown.end());
    for (const auto &[colour, pixels] : expected) EXPECT_EQ(s.Of(colour), pixels) << int(k.style) << k.own;
    EXPECT_EQ(s.Painted(), Join({up, down, pixelUp, pixelDown})) << int(k.style) << k.own;
  }
}

TEST(DrawSticksTest, TheBaseIsTheMinimumAboveZeroAndTheMaximumBelowIt) {
  const TestScheme scheme;
  struct Case {
    double min, max, value;
    PixelSet expected;
    COLORREF colour;
  };
  const Case cases[] = {
      {10, 110, 60, Column(3, 67, 117), Colour(3)},    // base 10 on row 117
      {-110, -10, -60, Column(3, 18, 68), Colour(2)},  // base -10 on row 17
  };
  for (const Case &k : cases) {
    TestIndicator t(drawtest::FlatBars(1));
    t.AddValues(kStyleColorStick, {k.value});
    DrawArgs a;
    a.min = k.min;
    a.max = k.max;
    Surface s;
    t.Draw(s, a);
    EXPECT_EQ(s.Of(k.colour), k.expected) << k.min;
    EXPECT_EQ(s.Painted(), k.expected) << k.min;
  }
}

TEST(DrawVolumeBarsTest, FilledOrHollowByKLineModeColouredByTheBarAndCutToThePlot) {
  const TestScheme scheme;
  // Bars: rising, falling, flat (counts as rising), rising, rising.
  const std::vector<BarPrices> shapes{
      {40, 60, 40, 60, 100}, {60, 60, 40, 40, 100}, {50, 50, 50, 50, 100}, {40, 60, 40, 60, 100}, {40, 60, 40, 60, 100}};
  // 40 and 60 from the base row 117; 150 cut at row 17; 0 and -20 one row.
  const std::vector<double> values{40, 60, 150, 0, -20};
  for (int mode : {0, 1}) {
    KLineMode = mode;
    TestIndicator t(MakeBars(shapes));
    t.AddValues(kStyleVolStick, values);
    Surface s;
    t.Draw(s);
    const PixelSet rising0 = mode == 0 ? Block(1, 77, 6, 118) : Frame(1, 77, 6, 118);
    const PixelSet rising2 = mode == 0 ? Block(13, 17, 18, 118) : Frame(13, 17, 18, 118);
    EXPECT_EQ(s.Of(Colour(3)), Join({rising0, rising2, Row(117, 19, 24), Row(117, 25, 30)})) << mode;
    EXPECT_EQ(s.Of(Colour(2)), Block(7, 57, 12, 118)) << mode;
  }
}

TEST(DrawVolumeBarsTest, OnePixelSlotsAndTheOutputsOwnColour) {
  const TestScheme scheme;
  // Width 0.5 and gap 0.5: slot k is the single column k.
  const std::vector<BarPrices> shapes{{40, 60, 40, 60, 100}, {60, 60, 40, 40, 100}, {40, 60, 40, 60, 100}};
  DrawArgs a;
  a.width = 0.5;
  a.gap = 0.5;
  {
    TestIndicator t(MakeBars(shapes));
    t.AddValues(kStyleVolStick, {40, 60, 0});
    Surface s;
    t.Draw(s, a);
    EXPECT_EQ(s.Of(Colour(3)), Join({Column(0, 77, 118), {{2, 117}}}));
    EXPECT_EQ(s.Of(Colour(2)), Column(1, 57, 118));
  }
  {
    TestIndicator t(MakeBars(shapes));
    TestIndicator::GiveColour(t.AddValues(kStyleVolStick, {40, 60, 0}), kOwn);
    Surface s;
    t.Draw(s, a);
    EXPECT_EQ(s.Of(kOwn), Join({Column(0, 77, 118), Column(1, 57, 118), {{2, 117}}}));
  }
}

TEST(DrawCandlesTest, BodiesShadowsAndTheFlatCandleInTheInverseBackground) {
  const TestScheme scheme;
  // Rising 40 -> 60, falling 60 -> 40, flat at 50, all with high 70 and low
  // 30; a rising candle within one row (50 -> 50.5).
  const std::vector<BarPrices> shapes{
      {40, 70, 30, 60, 100}, {60, 70, 30, 40, 100}, {50, 70, 30, 50, 100}, {50, 50.5, 50, 50.5, 100}};
  for (int mode : {0, 1}) {
    KLineMode = mode;
    const auto bars = MakeBars(WithTallBar(shapes));
    TestIndicator t(bars);
    SpreadWithTallBar(t, shapes.size());
    t.AddBars(kStyleKStick, bars);
    Surface s;
    t.Draw(s);
    const PixelSet risingBody = mode == 0 ? Block(1, 57, 6, 78) : Frame(1, 57, 6, 78);
    const PixelSet shadows0 = Join({Column(3, 47, 58), Column(3, 78, 88)});
    EXPECT_EQ(s.Of(Colour(3)), Join({risingBody, shadows0, Row(67, 19, 24)})) << mode;
    EXPECT_EQ(s.Of(Colour(2)), Join({Block(7, 57, 12, 78), Column(9, 47, 58), Column(9, 78, 88)})) << mode;
    // The flat candle: a line over the slot, shadows up from its row and
    // down from the row under it; the tall bar on day 30 is flat as well.
    const PixelSet flat = Join({Row(67, 13, 18), Column(15, 47, 68), Column(15, 68, 88)});
    EXPECT_EQ(LeftOf(s.Of(Inverse(Colour(1))), 60), flat) << mode;
  }
}

TEST(DrawCandlesTest, OnePixelSlotsDrawVerticalLinesAndOneRowCandlesSinglePixels) {
  const TestScheme scheme;
  // Width 0.5 and gap 0.5: slot k is column k.
  const std::vector<BarPrices> shapes{{40, 70, 30, 60, 100},
                                      {50, 50.5, 50, 50.5, 100},
                                      {50, 50, 50, 50, 100},
                                      {50.5, 50.5, 50, 50, 100},
                                      {60, 70, 30, 40, 100}};
  const auto bars = MakeBars(WithTallBar(shapes));
  TestIndicator t(bars);
  SpreadWithTallBar(t, shapes.size());
  t.AddBars(kStyleKStick, bars);
  Surface s;
  DrawArgs a;
  a.width = 0.5;
  a.gap = 0.5;
  t.Draw(s, a);
  // A flat one-row candle is a single pixel in the rising colour.
  EXPECT_EQ(s.At(0, 47), Colour(3));
  for (int y = 47; y < 88; ++y) EXPECT_EQ(s.At(0, y), Colour(3)) << y;
  for (int y = 47; y < 88; ++y) EXPECT_EQ(s.At(4, y), Colour(2)) << y;
  EXPECT_EQ(s.At(1, 67), Colour(3));
  EXPECT_EQ(s.At(2, 67), Colour(3));
  EXPECT_EQ(s.At(3, 67), Colour(2));
  for (int x = 1; x <= 3; ++x) {
    EXPECT_EQ(s.At(x, 66), drawtest::kBackground) << x;
    EXPECT_EQ(s.At(x, 68), drawtest::kBackground) << x;
  }
}

TEST(DrawCandlesTest, AnOwnColourPaintsEveryCandleInItAndPutsNoPriceMarks) {
  const TestScheme scheme;
  const std::vector<BarPrices> shapes{{40, 70, 30, 60, 100}, {60, 70, 30, 40, 100}, {50, 70, 30, 50, 100}};
  const auto bars = MakeBars(shapes);
  TestIndicator t(bars);
  TestIndicator::GiveColour(t.AddBars(kStyleKStick, bars), kOwn);
  Surface s;
  t.Draw(s);
  const PixelSet expected = Join({Block(1, 57, 6, 78), Column(3, 47, 58), Column(3, 78, 88), Block(7, 57, 12, 78),
                                  Column(9, 47, 58), Column(9, 78, 88), Row(67, 13, 18), Column(15, 47, 88)});
  EXPECT_EQ(s.Of(kOwn), expected);
  EXPECT_EQ(s.Painted(), expected);
}

// The arrow of a price mark at (mid, y): its tip next to the bar, its run
// pointing away (dir -1 to the left).
PixelSet PriceArrow(int mid, int y, int dir) {
  PixelSet s{{mid + dir, y}};
  for (int d = -1; d <= 1; ++d) s.insert({mid + 2 * dir, y + d});
  for (int d = -2; d <= 2; ++d) s.insert({mid + 3 * dir, y + d});
  for (int x = 4; x <= 11; ++x) s.insert({mid + x * dir, y});
  return s;
}

SIZE TextSize(const Surface &s, const char *text) { return zktest::TextExtent(s.Dc(), CreateSchemeFont(6), text); }

TEST(DrawCandlesTest, HighestAndLowestPriceMarksLeftOfTheBarAndNearTheEdgeRightOfIt) {
  const TestScheme scheme;
  // 30 flat bars at 50 (middles 6k + 3) with one highest high and one lowest
  // low, each again on a later bar that gets no mark.
  struct Mark {
    int bar;
    double price;
    const char *text;  // the price times the factor
    bool left;         // room for the text left of the bar
  };
  struct Case {
    const char *name;
    double factor;
    Mark high, low;
  };
  const Case cases[] = {
      {"high left, low right", 1, {25, 95, "95.00", true}, {0, 5, "5.00", false}},
      // The high's text kept under the title line, the low's ending at most
      // 4 pixels under the pane; the factor multiplies the texts.
      {"at the edges", 20, {2, 100, "2000.00", false}, {20, 0, "0.00", true}},
  };
  for (const Case &k : cases) {
    std::vector<BarPrices> shapes(30, BarPrices{50, 50, 50, 50, 100});
    shapes[k.high.bar].high = shapes[k.high.bar + 2].high = k.high.price;
    shapes[k.low.bar].low = shapes[k.low.bar + 5].low = k.low.price;
    const auto bars = MakeBars(shapes);
    TestIndicator t(bars);
    t.AddBars(kStyleKStick, bars);
    Surface s;
    DrawArgs a;
    a.factor = k.factor;
    t.Draw(s, a);
    const auto mid = [](const Mark &m) { return 6 * m.bar + 3; };
    const auto row = [](const Mark &m) { return 117 - static_cast<int>(m.price); };
    EXPECT_EQ(s.Of(Colour(13)), Join({PriceArrow(mid(k.high), row(k.high), k.high.left ? -1 : 1),
                                      PriceArrow(mid(k.low), row(k.low), k.low.left ? -1 : 1)}))
        << k.name;
    // Each text 13 pixels beside the middle, centred on its row.
    const auto box = [&](const Mark &m, bool high) {
      const SIZE size = TextSize(s, m.text);
      const int x = m.left ? mid(m) - 13 - size.cx : mid(m) + 13;
      int top = row(m) - size.cy / 2;
      if (high) top = std::max(top, 17);
      if (!high && top + size.cy > 121) top = 121 - static_cast<int>(size.cy);
      return RECT{x, top, x + size.cx, top + size.cy};
    };
    const RECT boxes[] = {box(k.high, true), box(k.low, false)};
    int inside[2] = {0, 0}, elsewhere = 0, rightmost = -1;
    for (int y = 0; y < s.Height(); ++y) {
      for (int x = 0; x < s.Width(); ++x) {
        const COLORREF c = s.At(x, y);
        if (c == drawtest::kBackground || c == Inverse(Colour(1)) || c == Colour(13)) continue;
        bool found = false;
        for (int b = 0; b < 2 && !found; ++b) {
          if (x >= boxes[b].left && x < boxes[b].right && y >= boxes[b].top && y < boxes[b].bottom) {
            ++inside[b];
            found = true;
            if (b == 0) rightmost = std::max(rightmost, x);
          }
        }
        if (!found) ++elsewhere;
      }
    }
    EXPECT_GT(inside[0], 0) << k.name;
    EXPECT_GT(inside[1], 0) << k.name;
    EXPECT_EQ(elsewhere, 0) << k.name;
    // The high's text is as long as the multiplied price.
    EXPECT_GT(rightmost, boxes[0].right - TextSize(s, "0").cx - 3) << k.name;
  }
}

TEST(DrawCandlesTest, PriceMarksGoWithTheFirstCandleOrBarOutputOnly) {
  const TestScheme scheme;
  std::vector<BarPrices> shapes(30, BarPrices{50, 50, 50, 50, 100});
  shapes[25].high = 95;
  shapes[0].low = 5;
  const auto bars = MakeBars(shapes);
  struct Case {
    const char *name;
    bool firstColoured;
    uint8_t firstStyle;
    size_t arrowPixels;
  };
  const Case cases[] = {
      {"first coloured", true, kStyleBarStick, 0},
      {"first a bar output", false, kStyleBarStick, 2 * 17},
  };
  for (const Case &k : cases) {
    TestIndicator t(bars);
    CZkIndexVariable *first = t.AddBars(k.firstStyle, bars);
    if (k.firstColoured) TestIndicator::GiveColour(first, kOwn);
    t.AddBars(kStyleKStick, bars);
    Surface s;
    t.Draw(s);
    EXPECT_EQ(s.Of(Colour(13)).size(), k.arrowPixels) << k.name;
  }
}

TEST(DrawBarsTest, HighLowBarsWithOpenAndCloseTicks) {
  const TestScheme scheme;
  // Rising 40 -> 60, falling 60 -> 40, flat at 50 (high 70, low 30), and a
  // bar whose high and low share row 67.
  const std::vector<BarPrices> shapes{
      {40, 70, 30, 60, 100}, {60, 70, 30, 40, 100}, {50, 70, 30, 50, 100}, {50, 50, 50, 50, 100}};
  const auto bars = MakeBars(WithTallBar(shapes));
  TestIndicator t(bars);
  SpreadWithTallBar(t, shapes.size());
  t.AddBars(kStyleBarStick, bars);
  Surface s;
  t.Draw(s);
  // Middle 6k + 3, open tick from the middle - 1, close tick to the slot's
  // right edge (6k + 5).
  EXPECT_EQ(s.Of(Colour(3)), Join({Column(3, 47, 88), Row(77, 2, 4), Row(57, 3, 6)}));
  EXPECT_EQ(s.Of(Colour(2)), Join({Column(9, 47, 88), Row(57, 8, 10), Row(77, 9, 12)}));
  EXPECT_EQ(LeftOf(s.Of(Inverse(Colour(1))), 60),
            Join({Column(15, 47, 88), Row(67, 14, 16), Row(67, 15, 18), Row(67, 19, 24)}));
}

TEST(DrawBarsTest, OnePixelHighLowBars) {
  const TestScheme scheme;
  const std::vector<BarPrices> shapes{{40, 70, 30, 60, 100}, {50, 50, 50, 50, 100}, {60, 60, 60, 60, 100}};
  const auto bars = MakeBars(WithTallBar(shapes));
  TestIndicator t(bars);
  SpreadWithTallBar(t, shapes.size());
  TestIndicator::GiveColour(t.AddBars(kStyleBarStick, bars), kOwn);
  Surface s;
  DrawArgs a;
  a.width = 0.5;
  a.gap = 0.5;
  t.Draw(s, a);
  EXPECT_EQ(LeftOf(s.Of(kOwn), 10), Join({Column(0, 47, 88), {{1, 67}}, {{2, 57}}}));
}

TEST(DrawTowersTest, RisingAndFallingBlocksByState) {
  const TestScheme scheme;
  // Prices in hundredths: up pair 60..40 etc.
  const std::vector<TowerRecord> towers{
      {0, 6000, 4000, 0, 0},        // rising block only
      {3, 7000, 5000, 5000, 3000},  // both; the falling block drawn last
      {5, 0, 0, 6000, 4000},        // falling block only
      {6, 8000, 8000, 2000, 1000},  // both: a one-row rising block
      {7, 6000, 4000, 6000, 4000},  // no such state
      {-1, 6000, 4000, 6000, 4000},
  };
  for (int mode : {0, 1}) {
    KLineMode = mode;
    TestIndicator t(drawtest::FlatBars(towers.size()));
    t.AddTowers(towers);
    Surface s;
    t.Draw(s);
    const auto rising = [mode](int l, int tp, int r, int b) { return mode == 0 ? Block(l, tp, r, b) : Frame(l, tp, r, b); };
    PixelSet up = Join({rising(1, 57, 6, 78), rising(7, 47, 12, 68), Row(37, 19, 24)});
    const PixelSet down = Join({Block(7, 67, 12, 88), Block(13, 57, 18, 78), Block(19, 97, 24, 108)});
    for (const auto &p : down) up.erase(p);
    EXPECT_EQ(s.Of(Colour(3)), up) << mode;
    EXPECT_EQ(s.Of(Colour(2)), down) << mode;
    EXPECT_EQ(s.Painted(), Join({up, down})) << mode;
  }
}

TEST(DrawDotsTest, CirclesCrossesAndSquares) {
  const TestScheme scheme;
  // One dot at centre 3, row 67.
  struct Case {
    uint8_t style;
    uint32_t thick;
    PixelSet expected;
  };
  const Case cases[] = {
      {kStyleCircleDot, 1, Join({Row(65, 2, 5), Row(69, 2, 5), Column(1, 66, 69), Column(5, 66, 69)})},
      {kStyleCircleDot, 0, Join({Row(65, 2, 5), Row(69, 2, 5), Column(1, 66, 69), Column(5, 66, 69)})},
      {kStyleCrossDot, 1, {{1, 65}, {2, 66}, {3, 67}, {4, 68}, {5, 69}, {5, 65}, {4, 66}, {2, 68}, {1, 69}}},
      {kStylePointDot, 3, Block(2, 66, 5, 69)},
      {kStylePointDot, 2, Block(2, 66, 4, 68)},
      {kStylePointDot, 4, Block(1, 65, 5, 69)},
      {kStylePointDot, 1, {{3, 67}}},
      {kStylePointDot, 0, {}},
  };
  for (const Case &k : cases) {
    TestIndicator t(drawtest::FlatBars(1));
    t.AddValues(k.style, {50}, kLine, k.thick);
    Surface s;
    t.Draw(s);
    EXPECT_EQ(s.Of(kLine), k.expected) << int(k.style) << " " << k.thick;
    EXPECT_EQ(s.Painted(), k.expected) << int(k.style) << " " << k.thick;
  }
}

// A channel of COLOR05 laid over the background at alpha 72.
int Blended(int source, int destination) { return (source * 72 + destination * 183 + 127) / 255; }

void ExpectBand(const Surface &s, int left, int top, int right, const char *what) {
  const COLORREF c = Colour(5);
  const COLORREF b = drawtest::kBackground;
  for (int y = top; y < top + 10; ++y) {
    for (int x = left; x < right; ++x) {
      const COLORREF p = s.At(x, y);
      EXPECT_NEAR(GetRValue(p), Blended(GetRValue(c), GetRValue(b)), 1) << what << " " << x << "," << y;
      EXPECT_NEAR(GetGValue(p), Blended(GetGValue(c), GetGValue(b)), 1) << what << " " << x << "," << y;
      EXPECT_NEAR(GetBValue(p), Blended(GetBValue(c), GetBValue(b)), 1) << what << " " << x << "," << y;
    }
  }
}

TEST(DrawBandsTest, VolumeAtValueBandsBlendedFromTheBottomUp) {
  const TestScheme scheme;
  // Six bands of 100/6 over the 100-pixel plot. Band 0 takes bars 0 and 2
  // (volume 396), band 1 bar 1 (396), band 5 bar 3 (198): the largest sums
  // span columns 1-198, band 5 columns 100-198.
  const std::vector<BarPrices> shapes{
      {50, 50, 50, 50, 100}, {50, 50, 50, 50, 396}, {50, 50, 50, 50, 296}, {50, 50, 50, 50, 198}};
  for (bool flip : {false, true}) {
    TestIndicator t(MakeBars(shapes));
    t.AddValues(kStyleInternal, {5, 20, 10, 95}, kLine, 0);
    Surface s;
    DrawArgs a;
    a.flip = flip;
    t.Draw(s, a);
    // Band k's ten rows: 23 + 15 (5 - k) down, or 27 + 15 k on a flipped axis.
    const auto top = [flip](int k) { return flip ? 27 + 15 * k : 23 + 15 * (5 - k); };
    ExpectBand(s, 1, top(0), 199, "band 0");
    ExpectBand(s, 1, top(1), 199, "band 1");
    ExpectBand(s, 100, top(5), 199, "band 5");
    PixelSet expected = Join({Block(1, top(0), 199, top(0) + 10), Block(1, top(1), 199, top(1) + 10),
                              Block(100, top(5), 199, top(5) + 10)});
    EXPECT_EQ(s.Painted(), expected) << flip;
  }
}

TEST(DrawBandsTest, NoBandsWithoutVolumeAndTheLineAfterThem) {
  const TestScheme scheme;
  {
    TestIndicator t(MakeBars({{50, 50, 50, 50, 0}, {50, 50, 50, 50, 0.005}}));
    t.AddValues(kStyleInternal, {5, 20}, kLine, 0);
    EXPECT_TRUE(Painted(t).empty());
  }
  {
    // A volume that is not a number counts for nothing; the other band
    // spans the whole width.
    TestIndicator t(MakeBars({{50, 50, 50, 50, kNaN}, {50, 50, 50, 50, 396}, {50, 50, 50, 50, 100}}));
    t.AddValues(kStyleInternal, {5, 20, kNaN}, kLine, 0);
    Surface s;
    t.Draw(s);
    EXPECT_EQ(s.Painted(), Block(1, 83, 199, 93));
  }
  {
    TestIndicator t(MakeBars({{50, 50, 50, 50, 100}, {50, 50, 50, 50, 100}}));
    t.AddValues(kStyleInternal, {10, 10}, kLine, 1);
    Surface s;
    t.Draw(s);
    // The band of row 107 (band 0, rows 98-107) under the line.
    EXPECT_EQ(s.Of(kLine), Join({{{3, 107}}, Segment(3, 107, 9, 107)}));
    EXPECT_NE(s.At(100, 100), drawtest::kBackground);
  }
}

// The pixels where `selected` is not `plain` with the marked pixels
// inverted.
PixelSet WronglyMarked(const Surface &plain, const Surface &selected, const PixelSet &marked) {
  PixelSet wrong;
  for (int y = 0; y < plain.Height(); ++y) {
    for (int x = 0; x < plain.Width(); ++x) {
      const COLORREF want = marked.count({x, y}) != 0 ? Inverse(plain.At(x, y)) : plain.At(x, y);
      if (selected.At(x, y) != want) wrong.insert({x, y});
    }
  }
  return wrong;
}

TEST(DrawSelectionTest, MarksEverySeventyPixelsOrMoreXoredOverThePaintedOutput) {
  const TestScheme scheme;
  // 30 bars, centres 3, 9, ... 177: marks at 3, 75 and 147.
  struct Case {
    const char *name;
    uint8_t style;
    std::vector<double> values;
    std::vector<std::pair<int, int>> marks;
  };
  const Case cases[] = {
      {"line", kStyleLine, std::vector<double>(30, 50), {{3, 67}, {75, 67}, {147, 67}}},
      {"stick", kStyleStick, std::vector<double>(30, 40), {{3, 77}, {75, 77}, {147, 77}}},
      {"volume", kStyleVolStick, std::vector<double>(30, 40), {{3, 77}, {75, 77}, {147, 77}}},
      {"dot", kStyleCrossDot, std::vector<double>(30, 20), {{3, 97}, {75, 97}, {147, 97}}},
  };
  for (const Case &k : cases) {
    TestIndicator plain(drawtest::FlatBars(30));
    plain.AddValues(k.style, k.values, kLine);
    TestIndicator selected(drawtest::FlatBars(30));
    selected.AddValues(k.style, k.values, kLine);
    selected.index.selected = 1;
    Surface a, b;
    plain.Draw(a);
    selected.Draw(b);
    PixelSet marked;
    for (const auto &[x, y] : k.marks) {
      const PixelSet square = Block(x - 2, y - 2, x + 3, y + 3);
      marked.insert(square.begin(), square.end());
    }
    EXPECT_EQ(WronglyMarked(a, b, marked), PixelSet{}) << k.name;
  }
}

TEST(DrawSelectionTest, CandlesAreMarkedAtTheCloseAndMarksDrawnTwiceRestoreEveryPixel) {
  const TestScheme scheme;
  std::vector<BarPrices> shapes(13, BarPrices{40, 70, 30, 60, 100});
  const auto bars = MakeBars(shapes);
  TestIndicator plain(bars), selected(bars);
  TestIndicator::GiveColour(plain.AddBars(kStyleKStick, bars), kOwn);
  TestIndicator::GiveColour(selected.AddBars(kStyleKStick, bars), kOwn);
  selected.index.selected = 1;
  Surface a, b;
  plain.Draw(a);
  selected.Draw(b);
  // Middles 3 and 75 (bar 12), close 60 on row 57.
  const PixelSet marked = Join({Block(1, 55, 6, 60), Block(73, 55, 78, 60)});
  ASSERT_EQ(WronglyMarked(a, b, marked), PixelSet{});
  // The same marks once more give the picture back.
  outputpaint::SelectionMarks again(true);
  again.Offer(3, 57);
  again.Offer(75, 57);
  again.Paint(b.Dc());
  ASSERT_EQ(b.Differences(a), PixelSet{});
}

TEST(DrawPaneTest, TheLastPriceLineOnlyWhenAskedAndInsideTheRange) {
  const TestScheme scheme;
  struct Case {
    bool asked;
    double price;
    PixelSet expected;
  };
  const Case cases[] = {{true, 50, Row(67, 1, 199)}, {true, 100, Row(17, 1, 199)}, {true, 0, Row(117, 1, 199)},
                        {true, 100.5, {}},           {true, -0.5, {}},           {false, 50, {}}};
  for (const Case &k : cases) {
    TestIndicator t(drawtest::FlatBars(3));
    DrawArgs a;
    a.lastPriceLine = k.asked;
    a.lastPrice = k.price;
    Surface s;
    t.Draw(s, a);
    EXPECT_EQ(s.Of(Colour(38)), k.expected) << k.asked << " " << k.price;
    EXPECT_EQ(s.Painted(), k.expected) << k.asked << " " << k.price;
  }
}

TEST(DrawPaneTest, AFlippedAxisMirrorsEveryStyle) {
  const TestScheme scheme;
  const std::vector<BarPrices> shapes{
      {40, 70, 30, 60, 100}, {60, 70, 30, 40, 100}, {50, 70, 30, 50, 100}, {40, 60, 40, 60, 100}};
  const auto bars = MakeBars(shapes);
  const auto make = [&](TestIndicator &t) {
    TestIndicator::GiveColour(t.AddBars(kStyleKStick, bars), RGB(1, 200, 1));
    TestIndicator::GiveColour(t.AddBars(kStyleBarStick, bars), RGB(2, 200, 2));
    t.AddValues(kStyleLine, {10, 16, 16, 10}, RGB(3, 200, 3));
    t.AddValues(kStyleColorStick, {30, 45, 20, 80}, RGB(4, 200, 4));
    t.AddValues(kStyleVolStick, {20, 90, 5, 50}, RGB(5, 200, 5));
    t.AddValues(kStyleCircleDot, {85, 88, 91, 94}, RGB(6, 200, 6));
    t.AddValues(kStyleCrossDot, {25, 22, 19, 16}, RGB(7, 200, 7));
    t.AddValues(kStylePointDot, {60, 62, 64, 66}, RGB(8, 200, 8), 3);
    t.AddTowers({{3, 7000, 5000, 5000, 3000}, {0, 6000, 4000, 0, 0}, {5, 0, 0, 6000, 4000}, {6, 8000, 8000, 2000, 1000}});
    t.AddValues(kStyleInternal, {5, 20, 10, 95}, RGB(9, 200, 9), 0);
  };
  TestIndicator straight(bars), flipped(bars);
  make(straight);
  make(flipped);
  Surface a, b;
  straight.Draw(a);
  DrawArgs args;
  args.flip = true;
  flipped.Draw(b, args);
  for (const auto &[colour, count] : a.Colours()) {
    if (colour == drawtest::kBackground) continue;
    EXPECT_EQ(b.Of(colour), drawtest::Mirrored(a.Of(colour), 117)) << std::hex << colour;
  }
  EXPECT_EQ(b.Painted(), drawtest::Mirrored(a.Painted(), 117));
}

TEST(DrawPaneTest, BackgroundColouredAndPointAndFigureOutputsAreNeverPainted) {
  const TestScheme scheme;
  TestIndicator t(drawtest::FlatBars(3));
  TestIndicator::GiveSchemeColour(t.AddValues(kStyleLine, {10, 20, 30}), 1);
  TestIndicator::GiveSchemeColour(t.AddValues(kStyleColorStick, {10, 20, 30}), 1);
  CZkIndexVariable *figure = new CZkIndexVariable();
  figure->flags = kVarOutput;
  figure->style = kStylePointFigure;
  figure->values = MemAlloc(3 * 16);
  std::memset(figure->values, 0x7F, 3 * 16);
  figure->valueBars = 3;
  t.index.AddVariable(figure);
  EXPECT_TRUE(Painted(t).empty());
  // The next scheme colour is painted.
  TestIndicator::GiveSchemeColour(t.AddValues(kStyleLine, {10, 10, 10}), 2);
  Surface s;
  t.Draw(s);
  EXPECT_EQ(s.Painted(), Join({{{3, 107}}, Segment(3, 107, 15, 107)}));
  EXPECT_EQ(s.Of(Colour(2)), s.Painted());
}

TEST(DrawPaneTest, OutputsThatAreNotOutputsAreNotPainted) {
  const TestScheme scheme;
  TestIndicator t(drawtest::FlatBars(3));
  t.AddValues(kStyleLine, {10, 20, 30})->flags &= ~kVarOutput;
  EXPECT_TRUE(Painted(t).empty());
}

}  // namespace drawstyles_test
