// The order of work of an indicator's pane drawing: what is drawn at all,
// the chain, the time-out message, relative overlays, and the bars at which
// drawing statements are painted.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "core/env/SchemeFont.h"
#include "formula/draw/ZkIndexStatementBars.h"
#include "platform/gdi/Text.h"
#include "tests/formula/draw/DrawTestSupport.h"

namespace draworder_test {

using drawtest::Colour;
using drawtest::DrawArgs;
using drawtest::PixelSet;
using drawtest::Row;
using drawtest::Surface;
using drawtest::TestIndicator;
using drawtest::TestScheme;
using zktest::Join;

constexpr COLORREF kFirst = RGB(200, 0, 0);
constexpr COLORREF kSecond = RGB(0, 0, 210);

TEST(DrawOrderTest, TheChainIsDrawnOnlyWhenAsked) {
  const TestScheme scheme;
  for (bool chain : {false, true}) {
    TestIndicator t(drawtest::FlatBars(3));
    t.AddValues(kStyleLine, {10, 10, 10}, kFirst);
    TestIndicator::AddValuesTo(*t.AddChained(), kStyleLine, {20, 20, 20}, kSecond);
    Surface s;
    DrawArgs a;
    a.chain = chain;
    t.Draw(s, a);
    EXPECT_EQ(s.Of(kFirst), Row(107, 3, 15)) << chain;
    EXPECT_EQ(s.Of(kSecond), chain ? Row(97, 3, 15) : PixelSet{}) << chain;
  }
}

TEST(DrawOrderTest, NothingAtAllWhenTheBarsLieOutsideTheWindowOrThereIsNoPlot) {
  const TestScheme scheme;
  const ChartOrderMark orders[] = {{'0', '0', 1, 50000}};
  struct Case {
    const char *name;
    uint32_t calculated;  // of the first indicator
    RECT pane;
  };
  // Window from chart bar 3: one calculated bar ends before it.
  const Case cases[] = {{"before the window", 1, {0, 0, 200, 117}}, {"no plot", 0, {0, 0, 200, 17}}};
  for (const Case &k : cases) {
    TestIndicator t(drawtest::FlatBars(6));
    if (k.calculated != 0) t.index.barCount = k.calculated;
    t.AddValues(kStyleLine, std::vector<double>(6, 10), kFirst);
    TestIndicator::AddValuesTo(*t.AddChained(), kStyleLine, std::vector<double>(6, 20), kSecond);
    Surface s;
    DrawArgs a;
    a.pane = k.pane;
    a.first = 3;
    a.count = 3;
    a.chain = true;
    a.orders = orders;
    a.orderCount = 1;
    a.lastPriceLine = true;
    a.lastPrice = 50;
    t.Draw(s, a);
    EXPECT_TRUE(s.Painted().empty()) << k.name;
  }
}

TEST(DrawOrderTest, TradeMarksLieOverTheChainsOutputs) {
  const TestScheme scheme;
  TestIndicator t(drawtest::FlatBars(30));
  TestIndicator::AddValuesTo(*t.AddChained(), kStyleLine, std::vector<double>(30, 50), kSecond);
  const ChartOrderMark orders[] = {{'0', '0', 1, 50000}};  // 50 on row 67
  Surface s;
  DrawArgs a;
  a.chain = true;
  a.orders = orders;
  a.orderCount = 1;
  t.Draw(s, a);
  // Column 160 lies in a dash of the order line (six on, two off from the
  // pane's left) and right of the label's box.
  EXPECT_EQ(s.At(160, 67), Colour(44));
  EXPECT_EQ(s.At(166, 67), kSecond);
}

TEST(DrawOrderTest, ARelativeOverlayDrawsInItsOwnRangeAndTheChainInTheGivenOne) {
  const TestScheme scheme;
  TestIndicator t(drawtest::FlatBars(3));
  t.AddValues(kStyleLine, {10, 10, 10}, kFirst);
  CZkIndex *overlay = t.AddChained();
  overlay->flags = 1 | kIndexRelative;
  TestIndicator::AddValuesTo(*overlay, kStyleLine, {1000, 1000, 2000}, kSecond);
  TestIndicator::AddValuesTo(*t.AddChained(), kStyleLine, {20, 20, 20}, RGB(0, 150, 0));
  DrawArgs a;
  a.chain = true;
  double min = 0, max = 0;
  ASSERT_TRUE(overlay->GetValueRange(a.pane, 0, 3, t.times.data(), 3, t.Bars().data(), 3, &min, &max, false, false));
  Surface s;
  t.Draw(s, a);
  const auto row = [&](double v) { return 117 - static_cast<int>((v - min) * (100 / (max - min))); };
  EXPECT_EQ(s.At(3, row(1000)), kSecond);
  EXPECT_EQ(s.At(9, row(1000)), kSecond);
  EXPECT_EQ(s.Of(RGB(0, 150, 0)), Row(97, 3, 15));
  for (const auto &p : s.Of(kSecond)) {
    EXPECT_GE(p.second, 17);
    EXPECT_LE(p.second, 117);
  }
}

TEST(DrawOrderTest, ARelativeOverlayWithoutARangeDrawsNothingNorItsChain) {
  const TestScheme scheme;
  TestIndicator t(drawtest::FlatBars(3));
  t.index.flags = 1 | kIndexRelative;
  t.AddValues(kStyleLine, {10, 10, 10}, kFirst, 0);  // a line without thickness adds no value
  TestIndicator::AddValuesTo(*t.AddChained(), kStyleLine, {20, 20, 20}, kSecond);
  Surface s;
  DrawArgs a;
  a.chain = true;
  t.Draw(s, a);
  EXPECT_TRUE(s.Painted().empty());
}

TEST(DrawOrderTest, ATimedOutIndicatorShowsItsMessageWhileTheChainDrawsAsUsual) {
  const TestScheme scheme;
  TestIndicator t(drawtest::FlatBars(3));
  std::strcpy(t.index.name, "SLOW");
  t.index.timedOut = true;
  t.index.barCount = 0;
  t.AddValues(kStyleLine, {10, 10, 10}, kFirst);
  TestIndicator::AddValuesTo(*t.AddChained(), kStyleLine, {20, 20, 20}, kSecond);
  Surface s;
  DrawArgs a;
  a.chain = true;
  t.Draw(s, a);

  // The message in FONT06 and COLOR13 at (left + 4, top + 21), then the
  // chained indicator.
  Surface expected;
  {
    const zktest::SelectedFont font(expected.Dc(), CreateSchemeFont(6));
    SetTextColor(expected.Dc(), Colour(13));
    const char *message = "指标 SLOW 计算超时，已停止计算。";
    TextOutA(expected.Dc(), 4, 21, message, static_cast<int>(std::strlen(message)));
  }
  for (const auto &p : Row(97, 3, 15)) expected.Set(p.first, p.second, kSecond);
  EXPECT_EQ(s.Differences(expected), PixelSet{});
  EXPECT_TRUE(s.Of(kFirst).empty());
  EXPECT_GT(s.Painted().size(), Row(97, 3, 15).size() + 20);
}

TEST(DrawOrderTest, ATimedOutMainIndicatorKeepsTheTradeMarks) {
  const TestScheme scheme;
  TestIndicator t(drawtest::FlatBars(3));
  t.index.timedOut = true;
  t.index.barCount = 0;
  const ChartOrderMark orders[] = {{'0', '0', 1, 50000}};
  Surface s;
  DrawArgs a;
  a.orders = orders;
  a.orderCount = 1;
  t.Draw(s, a);
  EXPECT_EQ(s.At(160, 67), Colour(44));
}

// Bar rules of the statements: 8 bars, the chart's bar 5 without a bar
// (chart bars 6-8 are bars 5-7), the window chart bars 3 to 6.
// {chart bar, chart bar before, bar, bar before}.
using Passed = std::array<int64_t, 4>;

struct StatementCase {
  const char *name;
  int32_t kind;
  std::vector<uint32_t> marked;
  uint32_t calculated;
  std::vector<Passed> expected;
};

std::vector<Passed> BarsOf(const CZkIndexDraw &d, const PaneWindow &w) {
  std::vector<Passed> out;
  ForEachStatementBar(d, w, [&out](const StatementBar &b) {
    out.push_back(Passed{b.bar, b.previousBar, b.dataBar, b.previousDataBar});
  });
  return out;
}

TEST(DrawStatementBarsTest, EachKindAtItsBars) {
  const std::vector<uint32_t> usual{1, 3, 4, 5, 7};
  const std::vector<Passed> visibleMarked{{3, -1, 3, -1}, {4, -1, 4, -1}, {6, -1, 5, -1}};
  const StatementCase cases[] = {
      {"DRAWTEXT", kDrawText, usual, 8, visibleMarked},
      {"DRAWICON", kDrawIcon, usual, 8, visibleMarked},
      {"DRAWBMP", kDrawBmp, usual, 8, visibleMarked},
      {"DRAWNUMBER", kDrawNumber, usual, 8, visibleMarked},
      {"STICKLINE", kStickLine, usual, 8, visibleMarked},
      {"DRAWSL", kDrawSl, usual, 8, visibleMarked},
      {"VERTLINE", kVertLine, usual, 8, visibleMarked},
      {"past the calculated bars", kDrawText, usual, 5, {{3, -1, 3, -1}, {4, -1, 4, -1}}},
      // From the second visible bar on, with a mapped bar before.
      {"FILLRGN", kFillRgn, usual, 8, {{4, 3, 4, 3}}},
      {"PARTLINE", kPartLine, {3, 4, 5, 6}, 8, {{4, 3, 4, 3}}},
      // From the last marked bar at or before the window's first.
      {"POLYLINE", kPolyLine, usual, 8, visibleMarked},
      {"POLYLINE entering", kPolyLine, {1, 4, 5, 7}, 8, {{1, -1, 1, -1}, {4, -1, 4, -1}, {6, -1, 5, -1}}},
      {"POLYLINE from the window", kPolyLine, {4, 5}, 8, {{4, -1, 4, -1}, {6, -1, 5, -1}}},
      // From the chart's first bar.
      {"DRAWLINE", kDrawLine, usual, 8, {{1, -1, 1, -1}, {3, -1, 3, -1}, {4, -1, 4, -1}, {6, -1, 5, -1}}},
      {"DRAWKLINE", kDrawKLine, {}, 8, visibleMarked},
      {"DRAWBARLINE", kDrawBarLine, {}, 8, visibleMarked},
      {"DRAWBKBMP", kDrawBkBmp, usual, 8, {}},
      {"DRAWGBK", kDrawGbk, usual, 8, {}},
  };
  const auto bars = drawtest::FlatBars(8);
  std::vector<PackedMinuteStamp> times = formulatest::TimesOf(bars);
  times.insert(times.begin() + 5, drawtest::TimeAfter(bars[4]));
  for (const StatementCase &k : cases) {
    CZkIndex ix;
    const CZkIndexDraw *d = drawtest::AddStatement(ix, k.kind, 8, std::initializer_list<uint32_t>{});
    for (uint32_t j : k.marked)
      if (d->mask != nullptr) d->mask[j / 8] |= static_cast<uint8_t>(1u << (j % 8));
    const PaneWindow w{3, 4, times.data(), static_cast<uint32_t>(times.size()), bars.data(), 8, k.calculated};
    EXPECT_EQ(BarsOf(*d, w), k.expected) << k.name;
  }
}

TEST(DrawPassesStatementsTest, APolylineStartsEveryPassAfreshAndEntersFromTheLeft) {
  const TestScheme scheme;
  // Ten bars at 50 (row 67), the window bars 5 to 9: bar 6 at centre 9, bar
  // 8 at centre 21, bar 2 at -14 left of the pane.
  struct Case {
    const char *name;
    std::initializer_list<uint32_t> marked;
    PixelSet expected;
  };
  const Case cases[] = {
      {"first point draws nothing", {6, 8}, Row(67, 9, 21)},
      {"entering from the left", {2, 6, 8}, Row(67, 0, 21)},
  };
  for (const Case &k : cases) {
    TestIndicator t(drawtest::FlatBars(10));
    CZkIndexDraw *d = drawtest::AddStatement(t.index, kPolyLine, 10, k.marked);
    drawtest::SetSeries(d, 0, std::vector<double>(10, 50));
    d->color = kFirst;
    d->lastX = 150;  // a point left from before
    d->lastY = 30;
    DrawArgs a;
    a.first = 5;
    a.count = 5;
    for (int pass = 0; pass < 2; ++pass) {
      Surface s;
      t.Draw(s, a);
      EXPECT_EQ(s.Painted(), k.expected) << k.name << " pass " << pass;
    }
  }
}

TEST(DrawPassesStatementsTest, APartLineJoinsOnlyBarsThatFollowAMappedBar) {
  const TestScheme scheme;
  // Six bars at 50; chart bar 4 has none (chart bars 5 and 6 are bars 4 and
  // 5); the window from chart bar 1: centres 3, 9, 15, 21, 27, 33.
  TestIndicator t(drawtest::FlatBars(6));
  t.times.insert(t.times.begin() + 4, drawtest::TimeAfter(t.Bars()[3]));
  CZkIndexDraw *d = drawtest::AddStatement(t.index, kPartLine, 6, {0, 1, 2, 3, 4, 5});
  drawtest::SetSeries(d, 0, std::vector<double>(6, 50));
  d->color = kFirst;
  DrawArgs a;
  a.first = 1;
  a.count = 6;
  Surface s;
  t.Draw(s, a);
  EXPECT_EQ(s.Painted(), Join({Row(67, 3, 15), Row(67, 27, 33)}));
}

}  // namespace draworder_test
