// Whether a mouse point lies on an indicator's painted outputs: candles and
// towers within a pixel of their slots, lines within 3 pixels of their
// segments but not across a gap, sticks, volume bars and dots; outputs that
// are not painted are never hit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "formula/compiler/ZkIndex.h"
#include "formula/eval/ZkIndexVariable.h"
#include "tests/formula/draw/PaneTestSupport.h"

namespace hittest {
namespace {

using formulatest::BarPrices;
using formulatest::MakeBars;
using formulatest::TimesOf;
using panetest::Indicator;

// A plot of 200 rows under the title line; bars 9 pixels wide with a gap of
// 1: chart bar k of the window covers columns 10k + 1 to 10k + 9, its
// centre is column 10k + 5. With the range 0..200 a value v lies on row
// 217 - v (17 + v when flipped).
constexpr RECT kPane{0, 0, 400, 217};
constexpr double kWidth = 9;
constexpr double kGap = 1;

struct Scene {
  std::vector<KLineRecord> chartBars;  // the chart's bars: their times are the chart's
  std::vector<KLineRecord> bars;       // the indicator's bars
  double min = 0;
  double max = 200;
  bool flip = false;
  uint32_t first = 0;
  uint32_t count = 100;

  bool Hits(const CZkIndex &index, POINT p) const {
    const auto times = TimesOf(chartBars);
    return index.HitTest(p, kPane, first, count, times.data(), static_cast<uint32_t>(times.size()), bars.data(),
                         static_cast<uint32_t>(bars.size()), kWidth, kGap, min, max, flip);
  }
};

struct PointCase {
  POINT p;
  bool hit;
};

void ExpectHits(const Scene &scene, const CZkIndex &index, const std::vector<PointCase> &cases) {
  for (const PointCase &c : cases) {
    EXPECT_EQ(scene.Hits(index, c.p), c.hit) << "(" << c.p.x << ", " << c.p.y << ")";
  }
}

// Bars whose closes are the given values; bar 1 far from the others.
Scene CandleScene() {
  Scene s;
  s.chartBars = MakeBars({{20, 30, 20, 25, 1}, {180, 190, 175, 185, 1}, {110, 150, 100, 140, 1},
                          {170, 195, 170, 180, 1}, {20, 30, 10, 15, 1}});
  // Prices are stored in hundredths: the name record's divisor is 100.
  s.bars = s.chartBars;
  return s;
}

TEST(IndexHitTest, CandleWithinOnePixelOfItsSlot) {
  const Scene scene = CandleScene();
  auto index = Indicator("K:C,KSTICK", scene.bars, 2);
  // Bar 2: columns 21-29, high 150 on row 67, low 100 on row 117.
  ExpectHits(scene, *index,
             {{{25, 90}, true},
              {{21, 67}, true},
              {{29, 117}, true},
              {{20, 90}, true},    // one column left of the slot
              {{30, 90}, true},    // one column right of it
              {{19, 90}, false},   // two columns beside
              {{31, 90}, false},
              {{25, 66}, true},    // one row above the high
              {{25, 65}, false},
              {{25, 119}, false},  // two rows under the low
              {{5, 192}, true},    // bar 0, between 30 and 20
              {{35, 40}, true},    // bar 3
              {{45, 50}, false}});
  // The same bars as high-low bars.
  auto bars = Indicator("K:C,BARSTICK", scene.bars);
  ExpectHits(scene, *bars, {{{25, 90}, true}, {{20, 90}, true}, {{19, 90}, false}, {{31, 90}, false}});
}

TEST(IndexHitTest, CandleOnAFlippedAxis) {
  Scene scene = CandleScene();
  scene.flip = true;
  auto index = Indicator("K:C,KSTICK", scene.bars, 2);
  // Bar 2: low 100 on row 117, high 150 on row 167.
  ExpectHits(scene, *index,
             {{{25, 140}, true}, {{25, 116}, true}, {{25, 115}, false}, {{25, 167}, true}, {{25, 169}, false},
              {{25, 90}, false}, {{30, 140}, true}, {{31, 140}, false}});
}

TEST(IndexHitTest, OnlyVisibleBarsThatTheIndicatorHas) {
  Scene scene = CandleScene();
  // The indicator lacks the chart's bar 2.
  scene.bars = {scene.chartBars[0], scene.chartBars[1], scene.chartBars[3], scene.chartBars[4]};
  auto index = Indicator("K:C,KSTICK", scene.bars);
  EXPECT_FALSE(scene.Hits(*index, {25, 90}));
  EXPECT_TRUE(scene.Hits(*index, {35, 40}));
  // A window from bar 1 on: bar 3 moves to columns 21-29.
  scene.first = 1;
  EXPECT_TRUE(scene.Hits(*index, {25, 40}));
  EXPECT_FALSE(scene.Hits(*index, {5, 200}));
  // Not calculated that far.
  index->barCount = 2;
  EXPECT_FALSE(scene.Hits(*index, {25, 40}));
}

// Bars 0-5 of the chart; the indicator has no bar 3. Closes 100, 120, 100,
// -, 100, 100: a line from (5, 117) up to (15, 97), down to (25, 117), a
// gap, then from (45, 117) to (55, 117).
Scene LineScene() {
  Scene s;
  s.chartBars = formulatest::CloseBars({100, 120, 100, 110, 100, 100});
  s.bars = {s.chartBars[0], s.chartBars[1], s.chartBars[2], s.chartBars[4], s.chartBars[5]};
  return s;
}

TEST(IndexHitTest, LineWithinThreePixelsButNotAcrossItsGap) {
  const Scene scene = LineScene();
  const std::vector<PointCase> cases = {
      {{10, 107}, true},   // on the first segment
      {{10, 110}, true},   // squared distance 1.8
      {{10, 114}, false},  // 9.8
      {{20, 107}, true},
      {{35, 117}, false},  // where the gap is
      {{30, 117}, false},
      {{50, 119}, true},   // beside the last segment
      {{50, 120}, false},
      {{42, 114}, true},   // near the first point of the second piece
      {{41, 117}, false},
      {{2, 120}, true},    // near the first point of the first piece
      {{1, 117}, false},
      {{58, 117}, false},  // past the last point
  };
  for (const char *formula : {"A:C", "A:C,SSL_ZENKINTERNAL", "A:C,LINETHICK3"}) {
    SCOPED_TRACE(formula);
    ExpectHits(scene, *Indicator(formula, scene.bars), cases);
  }
}

TEST(IndexHitTest, OutputsThatAreNotPaintedAreNeverHit) {
  const Scene scene = LineScene();
  for (const char *formula : {"A:C,LINETHICK0", "A:C,SSL_ZENKINTERNAL,LINETHICK0", "A:C,COLORSYSCOLOR0",
                              "A:C,STICK,COLORSYSCOLOR0", "A:C,POINTFIGURE", "X:=C;DRAWTEXT(1,C,'TEXT')",
                              "DRAWBMP(1,C,'a');DRAWICON(1,C,1);DRAWNUMBER(1,C,C,0)", "X:=C"}) {
    SCOPED_TRACE(formula);
    auto index = Indicator(formula, scene.bars);
    for (POINT p : {POINT{5, 117}, POINT{10, 107}, POINT{15, 97}, POINT{50, 117}, POINT{5, 150}}) {
      EXPECT_FALSE(scene.Hits(*index, p)) << p.x << ", " << p.y;
    }
  }
}

TEST(IndexHitTest, SticksFromTheirBase) {
  const Scene scene = LineScene();
  // Bar 0: value 100 on row 117, the base 0 on row 217.
  const std::vector<PointCase> centre = {
      {{5, 150}, true}, {{4, 150}, true}, {{3, 150}, false}, {{7, 150}, false}, {{5, 116}, true},
      {{5, 115}, false}, {{5, 217}, true}, {{35, 200}, false},  // no bar 3
  };
  for (const char *formula : {"A:C,STICK", "A:C,STICK,LINETHICK0", "A:C,COLORSTICK"}) {
    SCOPED_TRACE(formula);
    ExpectHits(scene, *Indicator(formula, scene.bars), centre);
  }
  // Volume bars over the slot, a column wider each side.
  ExpectHits(scene, *Indicator("A:C,VOLSTICK", scene.bars),
             {{{0, 150}, true}, {{10, 150}, true}, {{12, 200}, true}, {{5, 115}, false}});
  // Above a positive minimum the sticks start at it; below a negative
  // maximum at it.
  Scene high = scene;
  high.min = 50;
  high.max = 250;  // 100 on row 167, the base 50 on row 217
  ExpectHits(high, *Indicator("A:C,STICK", scene.bars), {{{5, 190}, true}, {{5, 165}, false}});
  Scene low = scene;
  low.min = -300;
  low.max = -100;  // -100 on row 17 as the base, -120 on row 37
  ExpectHits(low, *Indicator("A:0-C,STICK", scene.bars), {{{5, 17}, true}, {{15, 30}, true}, {{15, 40}, false}});
}

TEST(IndexHitTest, DotsWithinFourPixels) {
  const Scene scene = LineScene();
  for (const char *formula : {"A:C,CIRCLEDOT", "A:C,CROSSDOT", "A:C,POINTDOT,LINETHICK3", "A:C,CIRCLEDOT,LINETHICK0",
                              "A:C,CROSSDOT,LINETHICK0"}) {
    SCOPED_TRACE(formula);
    ExpectHits(scene, *Indicator(formula, scene.bars),
               {{{5, 117}, true}, {{8, 120}, true}, {{2, 114}, true}, {{9, 117}, false}, {{5, 121}, false},
                {{10, 107}, false}, {{15, 97}, true}});
  }
}

TEST(IndexHitTest, TowerBlocksOfTheirState) {
  Scene scene = LineScene();
  scene.bars.resize(1);
  scene.chartBars.resize(1);
  struct Case {
    int32_t state;
    bool rising, falling;
  };
  // The first pair 150..120 (rows 67..97), the second 110..80 (rows
  // 107..137), prices in hundredths.
  for (const Case &c : {Case{0, true, false}, Case{2, true, false}, Case{3, true, true}, Case{4, false, true},
                        Case{5, false, true}, Case{6, true, true}, Case{7, false, false}, Case{-1, false, false}}) {
    SCOPED_TRACE(c.state);
    auto index = Indicator("T:C,TOWERSTICK", scene.bars);
    *static_cast<TowerRecord *>(index->variables->values) = TowerRecord{c.state, 15000, 12000, 8000, 11000};
    ExpectHits(scene, *index,
               {{{5, 80}, c.rising}, {{0, 66}, c.rising}, {{10, 97}, c.rising}, {{5, 120}, c.falling},
                {{5, 106}, c.falling}, {{10, 137}, c.falling}, {{5, 102}, false}, {{5, 65}, false},
                {{11, 80}, false}});
  }
}

TEST(IndexHitTest, RelativeOverlayAgainstItsOwnRange) {
  // Values 1000 and 2000 on a pane whose range is 0..10000: with its own
  // range (the margins taken) the overlay runs from (5, 205) to (15, 24);
  // on the pane's range it would run from (5, 197) to (15, 177).
  Scene scene;
  scene.chartBars = formulatest::CloseBars({1000, 2000});
  scene.bars = scene.chartBars;
  scene.max = 10000;
  auto overlay = Indicator("A:C", scene.bars, 1 | kIndexRelative);
  ExpectHits(scene, *overlay, {{{5, 205}, true}, {{10, 115}, true}, {{10, 187}, false}});
  // The same indicator sharing the pane's range.
  auto shared = Indicator("A:C", scene.bars, 1);
  ExpectHits(scene, *shared, {{{10, 187}, true}, {{10, 115}, false}});
  // Dots without thickness are hit but give no range: a relative overlay
  // of them has none and is not hit.
  EXPECT_TRUE(scene.Hits(*Indicator("A:C,CIRCLEDOT,LINETHICK0", scene.bars, 1), {5, 197}));
  auto hidden = Indicator("A:C,CIRCLEDOT,LINETHICK0", scene.bars, 1 | kIndexRelative);
  for (POINT p : {POINT{5, 197}, POINT{5, 205}}) EXPECT_FALSE(scene.Hits(*hidden, p));
}

TEST(IndexHitTest, NothingOutsideTheWindowOrWithoutAPlot) {
  Scene scene = LineScene();
  auto index = Indicator("A:C,STICK", scene.bars);
  scene.first = 6;  // past the chart's bars
  EXPECT_FALSE(scene.Hits(*index, {5, 150}));
  scene.first = 0;
  index->barCount = 0;
  EXPECT_FALSE(scene.Hits(*index, {5, 150}));
  index->barCount = 5;
  const auto times = TimesOf(scene.chartBars);
  for (LONG bottom : {17L, 10L}) {
    const RECT flat{0, 0, 400, bottom};
    EXPECT_FALSE(index->HitTest({5, 5}, flat, 0, 6, times.data(), 6, scene.bars.data(), 5, kWidth, kGap, 0, 200,
                                false));
  }
  EXPECT_TRUE(index->HitTest({5, 18}, RECT{0, 0, 400, 18}, 0, 6, times.data(), 6, scene.bars.data(), 5, kWidth, kGap,
                             0, 200, false));
}

TEST(IndexHitTest, ValuesThatAreNotFiniteAreGaps) {
  const Scene scene = LineScene();
  auto index = Indicator("A:C", scene.bars);
  index->variables->SetValue(1, std::nan(""));  // bar 1 of the chart
  ExpectHits(scene, *index, {{{10, 107}, false}, {{20, 107}, false}, {{5, 117}, true}, {{25, 117}, true}});
  auto dots = Indicator("A:C,CIRCLEDOT", scene.bars);
  dots->variables->SetValue(0, std::numeric_limits<double>::infinity());
  EXPECT_FALSE(scene.Hits(*dots, {5, 117}));
}

}  // namespace
}  // namespace hittest
