// Parabolic SAR, zigzag, BACKSET and FILTER.
#include <gtest/gtest.h>

#include "platform/user/MessageBox.h"
#include "tests/formula/FormulaTestSupport.h"

namespace formulatest {
namespace {

// Rises for three bars, breaks down, then falls.
std::vector<KLineRecord> SarBars() {
  return MakeBars({{10, 11, 9, 10.5, 1},
                   {10.5, 12, 10, 11.5, 1},
                   {11.5, 12.5, 11, 12, 1},
                   {12, 12.2, 8, 8.5, 1},
                   {8.5, 9, 7, 7.5, 1},
                   {7.5, 8, 6, 6.5, 1}});
}

TEST(SeriesFunctionsTest, Sar) {
  const auto bars = SarBars();
  // Bar 0 rising start: lowest low 9, state 2, AF 0.02, EP 11.
  // Bar 1: 9 + (11 - 9) * 0.02; a new high: AF 0.04, EP 12.
  // Bar 2: 9.04 + (12 - 9.04) * 0.04; AF 0.06, EP 12.5.
  // Bar 3: 9.1584 + (12.5 - 9.1584) * 0.06 = 9.358896 lies above the low 8: turns.
  // Bar 4: falling start over bars 2-3: highest high 12.5; AF 0.02, EP 7.
  // Bar 5: 12.5 + (7 - 12.5) * 0.02 = 12.39.
  ExpectSeriesNear(Series("SAR(2,2,20)", bars), {9, 9.04, 9.1584, 9.358896, 12.5, 12.39});
  ExpectSeriesNear(Series("SAR(0,2,20)", bars), {0, 0, 0, 0, 0, 0});
  ExpectSeriesNear(Series("SAR(-3,2,20)", bars), {0, 0, 0, 0, 0, 0});

  // A falling first bar starts with its own high.
  const auto falling = MakeBars({{10, 11, 8, 9, 1}, {9, 9.5, 7, 8, 1}});
  EXPECT_DOUBLE_EQ(Series("SAR(10,2,20)", falling)[0], 11);

  // AF stays at the start value without new extremes, then steps up to the cap.
  std::vector<BarPrices> shapes;
  for (int i = 0; i < 40; ++i) shapes.push_back({100.0 + i, 101.0 + i, 99.5 + i, 100.5 + i, 1});
  const auto rising = MakeBars(shapes);
  const auto sar = Series("SAR(1,2,6)", rising);
  // Bar 0: SAR 99.5, EP 101, AF 0.02; every later bar makes a new high, so AF
  // goes 0.04, 0.06 and stays at the cap 0.06.
  double s = 99.5, ep = 101, af = 0.02;
  for (int i = 1; i < 40; ++i) {
    s = s + (ep - s) * af;
    ASSERT_NEAR(sar[i], s, 1e-9) << i;
    af = std::min(af + 0.02, 0.06);
    ep = 101.0 + i;  // highest high of the one-bar window
  }
}

TEST(SeriesFunctionsTest, SarZenk) {
  const auto bars = SarBars();
  const auto v = Series("SAR_ZENK(2,2,20)", bars);
  EXPECT_NEAR(v[0], 9 + (11 - 9) * 0.02, 1e-12);                 // rising start L + (H - L) * AF
  EXPECT_NEAR(v[1], 9.04 + (11 - 9.04) * 0.04, 1e-12);           // higher high: AF steps
  EXPECT_NEAR(v[2], 9.1184 + (12 - 9.1184) * 0.06, 1e-12);       // window bars 0-1: H 12
}

TEST(SeriesFunctionsTest, ZigLooksAhead) {
  const auto bars = CloseBars({10, 11, 12, 11, 10, 9, 10, 12});
  // Vertices (0,10) (2,12) (5,9) (7,12), straight lines between them.
  const std::vector<double> expected = {10, 11, 12, 11, 10, 9, 10.5, 12};
  ExpectSeriesNear(Series("ZIG(3,5)", bars), expected);
  ExpectSeriesNear(Series("ZIG(7,5)", bars), expected);
  ExpectSeriesNear(Series("ZIG(-1,5)", bars), expected);
  // A small move is no turn: the second vertex moves on with the rise to
  // the last bar, and the line runs straight from bar 0 to there.
  std::vector<double> straight;
  for (int i = 0; i < 8; ++i) straight.push_back(10 + 2.0 * i / 7);
  ExpectSeriesNear(Series("ZIG(3,50)", bars), straight);
  // Two bars: their own prices.
  ExpectSeriesNear(Series("ZIG(1,5)", CloseBars({10, 11})), {11, 12});
  // Mode 4 uses highs at peaks and lows at troughs.
  const auto hl = MakeBars({{10, 10.5, 9.5, 10, 1}, {10, 12.5, 10, 12, 1}, {12, 12, 9, 9.5, 1}});
  ExpectSeriesNear(Series("ZIG(4,5)", hl), {9.5, 12.5, 9});
}

TEST(SeriesFunctionsTest, ZigVertexPriceZeroMakesNoTurn) {
  // p_B = 0 at bar 1: no reversal at bar 2 (the relative change counts as 0),
  // the last bar ends the line.
  ExpectSeriesNear(Series("ZIG(3,5)", CloseBars({10, 0, 5, 3})), {10, 0, 1.5, 3});
}

TEST(SeriesFunctionsTest, BackSetAndFilter) {
  const auto bars = CloseBars({10, 11, 12, 11, 12, 11, 10, 11, 12, 13});  // up: 1 2 4 7 8 9
  ExpectSeriesNear(Series("BACKSET(C>O,2)", bars), {1, 1, 1, 1, 1, 0, 1, 1, 1, 1});
  ExpectSeriesNear(Series("BACKSET(C>O,0)", bars), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  ExpectSeriesNear(Series("BACKSET(BARPOS=10,4.6)", bars), {0, 0, 0, 0, 0, 1, 1, 1, 1, 1});
  ExpectSeriesNear(Series("FILTER(C>O,2)", bars), {0, 1, 0, 0, 1, 0, 0, 1, 0, 0});
  ExpectSeriesNear(Series("FILTER(C>O,0)", bars), {0, 1, 1, 0, 1, 0, 0, 1, 1, 1});
  // A negative count skips nothing and the scan ends.
  ExpectSeriesNear(Series("FILTER(C>O,-1)", bars), {0, 1, 1, 0, 1, 0, 0, 1, 1, 1});
  ExpectSeriesNear(Series("FILTER(C>O,-5)", bars), {0, 1, 1, 0, 1, 0, 0, 1, 1, 1});
  ExpectSeriesNear(Series("FILTER(C>O,1000000000)", bars), {0, 1, 0, 0, 0, 0, 0, 0, 0, 0});
}

TEST(SeriesFunctionsTest, WholeSeriesFunctionsWithoutMemoryWarnOnce) {
  int boxes = 0;
  MessageBoxSink previous = SetMessageBoxSink([&](HWND, const char *text, const char *caption, UINT type) {
    ++boxes;
    EXPECT_STREQ(text, "内存不足，无法计算指标。  ");
    EXPECT_STREQ(caption, "错误");
    EXPECT_EQ(type & MB_TOPMOST, MB_TOPMOST);
    return IDOK;
  });
  const auto bars = CloseBars({10, 11, 12, 11});
  DestroyBuiltinPools();
  const auto zig = Series("ZIG(3,5)", bars);
  const auto sar = Series("SAR(2,2,20)", bars);
  CreateBuiltinPools();
  SetMessageBoxSink(previous);
  EXPECT_EQ(zig, (std::vector<double>{0, 0, 0, 0}));
  EXPECT_EQ(boxes, 1);  // on bar 0 only; SAR computes each bar from scratch
  EXPECT_NE(sar[0], 0);
}

}  // namespace
}  // namespace formulatest
