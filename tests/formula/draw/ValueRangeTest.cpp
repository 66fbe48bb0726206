// The value range of an indicator pane: what the visible outputs and
// drawing statements contribute, the chain, the margins of a relative
// overlay, reference lines and the widening of an empty range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "formula/compiler/ZkIndex.h"
#include "formula/eval/ZkIndexDraw.h"
#include "formula/eval/ZkIndexVariable.h"
#include "tests/formula/draw/PaneTestSupport.h"

namespace valuerangetest {
namespace {

using formulatest::TimesOf;
using panetest::Indicator;
using panetest::Range;
using panetest::RangeOf;
using panetest::Window;

constexpr uint32_t kMainChart = 2;
constexpr uint32_t kOverlay = 1;
constexpr uint32_t kRelativeOverlay = 1 | kIndexRelative;

struct RangeCase {
  const char *formula;
  uint32_t flags;
  bool found;
  double min, max;
};

void ExpectRange(const Range &r, bool found, double min, double max) {
  EXPECT_EQ(r.found, found);
  EXPECT_NEAR(r.min, min, 1e-9 * std::max(1.0, std::fabs(min)));
  EXPECT_NEAR(r.max, max, 1e-9 * std::max(1.0, std::fabs(max)));
}

void RunCases(const std::vector<RangeCase> &cases, const std::vector<KLineRecord> &bars, const Window &w = {}) {
  const auto times = TimesOf(bars);
  for (const RangeCase &c : cases) {
    SCOPED_TRACE(testing::Message() << c.formula << " flags " << c.flags);
    auto index = Indicator(c.formula, bars, c.flags);
    ExpectRange(RangeOf(*index, times, bars, w), c.found, c.min, c.max);
  }
}

TEST(ValueRangeTest, FlatOutputsGetOneUnitOfTheirLastDigit) {
  const auto bars = formulatest::CloseBars({10, 11, 12, 13});
  RunCases({
               {"A:0", 0, true, 0, 1},
               {"A:2500", 0, true, 2500, 2600},
               {"A:0.5", 0, true, 0.5, 1.5},
               {"A:3000", 0, true, 3000, 4000},
               {"A:7", 0, true, 7, 8},
               {"A:-5", 0, true, -5, -4},
               {"A:-30000", 0, true, -30000, -20000},
               {"A:100000000", 0, true, 100000000, 200000000},
               {"A:3000000000", 0, true, 3000000000, 3100000000},
               {"A:3000", kMainChart, true, 3000, 4000},
               // A relative overlay too; an overlay on the main chart's prices
               // keeps its flat range.
               {"A:3000", kRelativeOverlay, true, 3000, 4000},
               {"A:3000", kOverlay, true, 3000, 3000},
               // Almost flat counts as flat.
               {"A:IF(C>12,2500.00005,2500)", 0, true, 2500, 2600},
           },
           bars);
}

TEST(ValueRangeTest, WhatEachOutputStyleContributes) {
  // Closes 10 to 40: lows and highs one away from open and close.
  const auto bars = formulatest::CloseBars({10, 20, 40, 30});
  RunCases({
               {"A:C", 0, true, 10, 40},
               // Sticks and volume bars always reach zero.
               {"A:C,STICK", 0, true, 0, 40},
               {"A:C,COLORSTICK", 0, true, 0, 40},
               {"A:C,VOLSTICK", 0, true, 0, 40},
               {"A:0-C,STICK", 0, true, -40, 0},
               {"A:C-25,COLORSTICK", 0, true, -15, 15},
               // A line without thickness and a point figure add nothing; a
               // stick without thickness does.
               {"A:C,LINETHICK0;B:7", 0, true, 7, 8},
               {"A:C,CIRCLEDOT,LINETHICK0;B:7", 0, true, 7, 8},
               {"A:C,CROSSDOT,LINETHICK0;B:7", 0, true, 7, 8},
               {"A:C,POINTDOT,LINETHICK0;B:7", 0, true, 7, 8},
               {"A:C,SSL_ZENKINTERNAL,LINETHICK0;B:7", 0, true, 7, 8},
               {"A:C,POINTFIGURE;B:7", 0, true, 7, 8},
               {"A:C,STICK,LINETHICK0;B:100", 0, true, 0, 100},
               {"A:C,LINETHICK0", 0, false, 0, 0},
               {"A:C,POINTFIGURE", 0, false, 0, 0},
               // Dots and thick lines count.
               {"A:C,CIRCLEDOT", 0, true, 10, 40},
               {"A:C,POINTDOT,LINETHICK3", 0, true, 10, 40},
               {"A:C,SSL_ZENKINTERNAL", 0, true, 10, 40},
               // Intermediate variables do not count.
               {"X:=C*100;A:C", 0, true, 10, 40},
               // Candles and high-low bars from their lows and highs.
               {"K:C,KSTICK", kMainChart, true, 9, 41},
               {"K:C,BARSTICK", 0, true, 9, 41},
               // Outputs add up.
               {"A:C;B:0-C", 0, true, -40, 40},
           },
           bars);
}

TEST(ValueRangeTest, TowersFromTheirStateTopsAndBottoms) {
  // Tower records written straight into the output's buffer, prices x 100.
  struct Case {
    TowerRecord tower;
    double min, max;
  };
  const Case cases[] = {
      // States 0-2: both ends from the first pair.
      {{0, 3000, 2000, 100, 9000}, 20, 30},
      {{2, 2000, 3000, 100, 9000}, 20, 30},
      // State 3: top from the first pair, bottom from the second.
      {{3, 3000, 2000, 1500, 1000}, 10, 30},
      // States 4 and 5: both from the second pair.
      {{4, 100, 9000, 1500, 1000}, 10, 15},
      {{5, 100, 9000, 1000, 1500}, 10, 15},
      // State 6: top from the first pair, bottom from the second.
      {{6, 3000, 2000, 1000, 2500}, 10, 30},
  };
  const auto bars = formulatest::CloseBars({10, 11, 12});
  const auto times = TimesOf(bars);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.tower.state);
    auto index = Indicator("T:C,TOWERSTICK", bars);
    auto *towers = static_cast<TowerRecord *>(index->variables->values);
    for (int i = 0; i < 3; ++i) towers[i] = TowerRecord{1, 1500, 1400, 0, 0};
    towers[1] = c.tower;
    ExpectRange(RangeOf(*index, times, bars), true, std::min(c.min, 14.0), std::max(c.max, 15.0));
  }
  // Only visible towers count; a record of no state counts nothing.
  auto index = Indicator("T:C,TOWERSTICK", bars);
  auto *towers = static_cast<TowerRecord *>(index->variables->values);
  towers[0] = TowerRecord{1, 9000, 100, 0, 0};
  towers[1] = TowerRecord{7, 9000, 100, 0, 0};
  towers[2] = TowerRecord{1, 1600, 1400, 0, 0};
  ExpectRange(RangeOf(*index, times, bars, Window{.first = 1}), true, 14, 16);
  ExpectRange(RangeOf(*index, times, bars, Window{.first = 1, .count = 1}), false, 0, 0);
}

TEST(ValueRangeTest, DrawingStatements) {
  // Closes 10, 20, 40, 30 (up, up, down from 10, 20, 40): highs 11 21 41 41,
  // lows 9 9 19 29.
  const auto bars = formulatest::CloseBars({10, 20, 40, 30});
  RunCases({
               // The first series where the condition holds.
               {"DRAWTEXT(C>=20,C,'A')", 0, true, 20, 40},
               {"DRAWNUMBER(C>=20,C,C*100,0)", 0, true, 20, 40},
               {"DRAWICON(C>=20,C,1)", 0, true, 20, 40},
               {"DRAWBMP(C>=20,C,'x')", 0, true, 20, 40},
               {"PARTLINE(C>=20,C*2)", 0, true, 40, 80},
               {"POLYLINE(C<40,C)", 0, true, 10, 30},
               {"DRAWSL(C>30,C,1,2,0)", 0, true, 40, 50},
               // The first and second series.
               {"STICKLINE(C>=20,C,0-C,2,0)", 0, true, -40, 40},
               {"FILLRGN(C<=20,C,C+100)", 0, true, 10, 120},
               // Bars: the third series' lows, the first series' highs.
               {"DRAWKLINE(H,O,L,C)", 0, true, 9, 41},
               {"DRAWBARLINE(H+100,O,L-100,C)", 0, true, -91, 141},
               // Pictures, gradients and vertical lines have no value.
               {"DRAWBKBMP(1,'x');DRAWGBK(1,COLORRGB(1,2,3),COLORRGB(4,5,6),0);VERTLINE(1)", 0, false, 0, 0},
               {"DRAWTEXT(C>50,C,'A')", 0, false, 0, 0},
           },
           bars);
}

TEST(ValueRangeTest, LinesCountTheirEndsInTheWindow) {
  // Starts on bars 1 and 5 (BARPOS 2, 6), ends on bars 3 and 7.
  const auto bars = formulatest::CloseBars({10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
  const auto times = TimesOf(bars);
  auto index = Indicator("DRAWLINE(BARPOS=2 OR BARPOS=6,BARPOS*10,BARPOS=4 OR BARPOS=8,0-BARPOS*100,0)", bars);
  struct Case {
    uint32_t first, count;
    bool found;
    double min, max;
  };
  const Case cases[] = {
      {0, 10, true, -800, 60},
      // The first start lies before the window: its end still counts.
      {2, 10, true, -800, 60},
      {2, 2, true, -400, -300},
      {4, 2, true, 60, 70},
      {6, 1, false, 0, 0},
      {7, 3, true, -800, -700},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.first);
    ExpectRange(RangeOf(*index, times, bars, Window{.first = c.first, .count = c.count}), c.found, c.min, c.max);
  }
}

TEST(ValueRangeTest, ReferenceLinesWiden) {
  const auto bars = formulatest::CloseBars({50, 60});
  RunCases({
               {"REFLINE:20,80;A:C", 0, true, 20, 80},
               {"REFLINE:55;A:C", 0, true, 50, 60},
               {"REFLINE:100;A:C", 0, true, 50, 100},
               {"REFLINE:-1;A:C", 0, true, -1, 60},
               // A flat output with a line above it is no longer flat.
               {"REFLINE:80;A:50", 0, true, 50, 80},
               // Nothing visible: the lines alone give no range.
               {"REFLINE:20,80;A:C,POINTFIGURE", 0, false, 0, 0},
           },
           bars);
}

TEST(ValueRangeTest, ValuesThatAreNotFiniteCountForNothing) {
  const auto bars = formulatest::CloseBars({10, 20, 30, 40, 50});
  const auto times = TimesOf(bars);
  const double inf = std::numeric_limits<double>::infinity();
  for (const char *formula : {"A:C", "A:C,STICK", "A:C,CROSSDOT"}) {
    SCOPED_TRACE(formula);
    auto index = Indicator(formula, bars);
    index->variables->SetValue(0, inf);
    index->variables->SetValue(2, -inf);
    index->variables->SetValue(4, std::nan(""));
    const bool stick = std::string(formula).find("STICK") != std::string::npos;
    ExpectRange(RangeOf(*index, times, bars), true, stick ? 0 : 20, 40);
  }
  auto index = Indicator("A:C", bars);
  for (uint32_t i = 0; i < 5; ++i) index->variables->SetValue(i, std::nan(""));
  ExpectRange(RangeOf(*index, times, bars), false, 0, 0);
  // Statements and reference lines likewise.
  auto text = Indicator("REFLINE:25;DRAWTEXT(1,C,'A')", bars);
  text->drawings->series[0][1] = -inf;
  text->drawings->series[0][3] = std::nan("");
  text->refLines[0].value = inf;
  ExpectRange(RangeOf(*text, times, bars), true, 10, 50);
}

TEST(ValueRangeTest, OnlyBarsOfTheWindowThatTheIndicatorHas) {
  // The chart shows days 1-10; the indicator's instrument traded on the
  // odd days only, and was calculated for its first four bars.
  const auto chartBars = formulatest::CloseBars({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  std::vector<KLineRecord> bars;
  for (size_t i = 0; i < chartBars.size(); i += 2) bars.push_back(chartBars[i]);
  const auto times = TimesOf(chartBars);
  auto index = Indicator("A:C", bars);  // 1, 3, 5, 7, 9
  ExpectRange(RangeOf(*index, times, bars, Window{.first = 1, .count = 4}), true, 3, 5);
  ExpectRange(RangeOf(*index, times, bars, Window{.first = 3, .count = 1}), false, 0, 0);
  index->barCount = 4;
  ExpectRange(RangeOf(*index, times, bars), true, 1, 7);
}

TEST(ValueRangeTest, AWindowOutsideTheBarsGivesNothingButTheChain) {
  // The chart's days 1-20; the indicator's bars are days 6-15.
  const std::vector<double> closes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  const auto chartBars = formulatest::CloseBars(closes);
  const std::vector<KLineRecord> bars(chartBars.begin() + 5, chartBars.begin() + 15);
  const auto times = TimesOf(chartBars);
  auto index = Indicator("A:C", bars);  // 6 .. 15
  struct Case {
    uint32_t first, count;
    bool found;
    double min, max;
  };
  const Case cases[] = {
      {0, 5, false, 0, 0},   // wholly before the first bar
      {15, 5, false, 0, 0},  // wholly after the last
      {0, 6, true, 6, 7},
      {14, 6, true, 15, 16},
      {20, 5, false, 0, 0},  // past the chart's times
      {3, 0, false, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.first);
    ExpectRange(RangeOf(*index, times, bars, Window{.first = c.first, .count = c.count}), c.found, c.min, c.max);
  }
  // Calculated for its first three bars only (days 6-8): a window from day
  // 9 on lies after them.
  index->barCount = 3;
  ExpectRange(RangeOf(*index, times, bars, Window{.first = 8, .count = 5}), false, 0, 0);

  // A chained indicator with values answers for the head.
  index->next = Indicator("B:C*10", bars).release();
  ExpectRange(RangeOf(*index, times, bars, Window{.first = 8, .count = 2, .chain = true}), true, 90, 100);
  ExpectRange(RangeOf(*index, times, bars, Window{.first = 8, .count = 2, .chain = false}), false, 0, 0);
  // Nobody has values.
  ExpectRange(RangeOf(*index, times, bars, Window{.first = 0, .count = 5, .chain = true}), false, 0, 0);
}

TEST(ValueRangeTest, TheChainSharesOneRangeWithoutRelativeOverlays) {
  const auto bars = formulatest::CloseBars({10, 20, 30});
  const auto times = TimesOf(bars);
  // Main chart 10..30, a relative overlay of 1000s, an overlay 25..35, a
  // relative overlay again, then an overlay -5.
  auto head = Indicator("A:C", bars, kMainChart);
  CZkIndex *relative = Indicator("R:C*1000", bars, kRelativeOverlay).release();
  CZkIndex *overlay = Indicator("O:C/2+20", bars, kOverlay).release();
  CZkIndex *relative2 = Indicator("R:0-C*1000", bars, kRelativeOverlay).release();
  CZkIndex *last = Indicator("L:0-5", bars, kOverlay).release();
  head->next = relative;
  relative->next = overlay;
  overlay->next = relative2;
  relative2->next = last;

  ExpectRange(RangeOf(*head, times, bars, Window{.chain = true}), true, -5, 35);
  ExpectRange(RangeOf(*head, times, bars, Window{.chain = false}), true, 10, 30);
  ExpectRange(RangeOf(*overlay, times, bars, Window{.chain = true}), true, -5, 35);
  // A relative overlay keeps to itself, chain or not.
  const Range own = RangeOf(*relative, times, bars, Window{.pane = {0, 0, 400, 1000}, .chain = true});
  ExpectRange(own, true, 10000 - 0.03 * 20000 / 0.95, 30000 + 0.02 * 20000 / 0.95);
  // The chain's flat values stay flat; the head's own flat ones widen
  // before the two are joined.
  auto flat = Indicator("A:3000", bars, kMainChart);
  flat->next = Indicator("O:3500", bars, kOverlay).release();
  ExpectRange(RangeOf(*flat, times, bars, Window{.chain = true}), true, 3000, 4000);
  flat->next->next = Indicator("O:5000", bars, kOverlay).release();
  ExpectRange(RangeOf(*flat, times, bars, Window{.chain = true}), true, 3000, 5000);
}

TEST(ValueRangeTest, RelativeOverlayMargins) {
  // Values 100..200 on panes of several heights: gaps of 2 % above and 3 %
  // below, at least 7 and 14 pixels, the other way round when flipped.
  const auto bars = formulatest::CloseBars({100, 200});
  const auto times = TimesOf(bars);
  struct Case {
    LONG height;
    bool flip;
    double above, below;  // shares of the span
  };
  const Case cases[] = {
      {1000, false, 0.02, 0.03},
      {1000, true, 0.03, 0.02},
      {700, false, 0.02, 0.03},          // 14 and 21 pixels
      {466, false, 0.02, 14.0 / 466},    // 9.3 and 13.98: the 3 % side raised
      {200, false, 7.0 / 200, 14.0 / 200},
      {200, true, 14.0 / 200, 7.0 / 200},
      {350, false, 0.02, 0.04},          // 7 pixels exactly, 10.5 raised to 14
      {15, false, 0, 0},                 // 7 + 14 pixels more than the pane
      {20, true, 0, 0},
      {0, false, 0.02, 0.03},            // no pane height: no minimum
      {-5, true, 0.03, 0.02},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.height << (c.flip ? " flipped" : ""));
    auto index = Indicator("A:C", bars, kRelativeOverlay);
    const double span = 100 / (1 - c.above - c.below);
    const Range r = RangeOf(*index, times, bars, Window{.pane = {0, 50, 400, 50 + c.height}, .flip = c.flip});
    ExpectRange(r, true, 100 - c.below * span, 200 + c.above * span);
  }
  // Reference lines come after the margins.
  auto index = Indicator("REFLINE:205;A:C", bars, kRelativeOverlay);
  const Range r = RangeOf(*index, times, bars, Window{.pane = {0, 0, 400, 1000}});
  ExpectRange(r, true, 100 - 0.03 * 100 / 0.95, 205);
}

}  // namespace
}  // namespace valuerangetest
