// The values of an arbitrage chart: ratio, difference and both, the price
// fields, leg times missing from the chart, zero leg prices, the ranges of
// kind 2 and the mapping of its ratio, and the same into an indicator's
// outputs.
#include "chart/Overlappedstock/Arbitrage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "tests/formula/FormulaTestSupport.h"

namespace arbitrage_test {

PackedMinuteStamp Day(int d) { return PackedMinuteStamp::Make(2015, 5, static_cast<uint32_t>(d)); }

// A bar closing at c with open c + spread, high c + 2 spread, low c - 2
// spread.
KLineRecord Bar(int day, int32_t c, int32_t spread) {
  KLineRecord b;
  std::memset(static_cast<void *>(&b), 0, sizeof b);
  b.time = Day(day);
  b.close = c;
  b.open = c + spread;
  b.high = c + 2 * spread;
  b.low = c - 2 * spread;
  return b;
}

// The chart: days 4-7 closing 10.00 .. 13.00 (divisor 100). The leg (divisor
// 10): day 4 at 5.0, day 6 at 6.0, day 7 at 0 and day 9, which the chart
// does not have, at 7.0.
class ArbitrageTest : public ::testing::Test {
 protected:
  std::vector<KLineRecord> chartBars{Bar(4, 1000, 10), Bar(5, 1100, 10), Bar(6, 1200, 10), Bar(7, 1300, 10)};
  std::vector<KLineRecord> legBars{Bar(4, 50, 2), Bar(6, 60, 2), Bar(7, 0, 0), Bar(9, 70, 2)};
  std::vector<uint32_t> axis{Day(4).value, Day(5).value, Day(6).value, Day(7).value};

  ArbitrageSide Chart() const { return {chartBars.data(), static_cast<uint32_t>(chartBars.size()), 100}; }
  ArbitrageSide Leg() const { return {legBars.data(), static_cast<uint32_t>(legBars.size()), 10}; }

  struct Result {
    bool done;
    std::vector<double> first, second;
    ArbitrageRanges ranges;
  };
  // Outputs start as NaN so that positions left alone show.
  Result Run(uint8_t kind, int32_t field = 3, uint32_t count = 4, size_t room = 6) const {
    Result r;
    r.first.assign(room, std::numeric_limits<double>::quiet_NaN());
    r.second = r.first;
    r.ranges = {-1, -1, -1, -1};
    r.done = ComputeArbitrage(Chart(), axis.data(), static_cast<uint32_t>(axis.size()), Leg(), field, kind, count,
                              r.first.data(), r.second.data(), &r.ranges);
    return r;
  }
};

void ExpectValues(const std::vector<double> &actual, const std::vector<double> &expected) {
  ASSERT_GE(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    if (std::isnan(expected[i])) {
      EXPECT_TRUE(std::isnan(actual[i])) << actual[i];
    } else {
      EXPECT_DOUBLE_EQ(actual[i], expected[i]);
    }
  }
}

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

TEST_F(ArbitrageTest, RatioDifferenceAndBoth) {
  // Leg position 2 has a zero price: ratio 0; position 3's day is not on the
  // chart: ratio 1, difference 0.
  const Result ratio = Run(kArbitrageRatio);
  ASSERT_TRUE(ratio.done);
  ExpectValues(ratio.first, {2, 2, 0, 1, kNone, kNone});
  ExpectValues(ratio.second, {kNone, kNone, kNone, kNone});

  const Result diff = Run(kArbitrageDifference);
  ASSERT_TRUE(diff.done);
  ExpectValues(diff.first, {5, 6, 13, 0, kNone});

  // Both: the ratio (0 .. 2) mapped onto the difference's range (0 .. 13).
  const Result both = Run(kArbitrageBoth);
  ASSERT_TRUE(both.done);
  ExpectValues(both.first, {5, 6, 13, 0, kNone});
  ExpectValues(both.second, {13, 13, 0, 6.5, kNone});
  EXPECT_DOUBLE_EQ(both.ranges.diffMin, 0);
  EXPECT_DOUBLE_EQ(both.ranges.diffMax, 13);
  EXPECT_DOUBLE_EQ(both.ranges.ratioMin, 0);
  EXPECT_DOUBLE_EQ(both.ranges.ratioMax, 2);

  const Result unknown = Run(3);
  EXPECT_FALSE(unknown.done);
  ExpectValues(unknown.first, {kNone, kNone, kNone, kNone});
}

TEST_F(ArbitrageTest, ThePriceFields) {
  struct Case {
    int32_t field;
    double m, l;  // of leg position 0
  };
  const Case cases[] = {
      {0, 1010 / 100.0, 52 / 10.0},  // open
      {1, 1020 / 100.0, 54 / 10.0},  // high
      {2, 980 / 100.0, 46 / 10.0},   // low
      {3, 1000 / 100.0, 50 / 10.0},  // close
      {-1, 1000 / 100.0, 50 / 10.0},
      {99, 1000 / 100.0, 50 / 10.0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_DOUBLE_EQ(Run(kArbitrageDifference, c.field).first[0], c.m - c.l);
    EXPECT_DOUBLE_EQ(Run(kArbitrageRatio, c.field).first[0], c.m / c.l);
  }
}

TEST_F(ArbitrageTest, AConstantRatioKeepsTheNarrowestRange) {
  legBars = {Bar(4, 500, 0), Bar(5, 550, 0), Bar(6, 600, 0)};
  const ArbitrageSide leg{legBars.data(), 3, 100};
  std::vector<double> first(3), second(3);
  ArbitrageRanges ranges;
  ASSERT_TRUE(ComputeArbitrage(Chart(), axis.data(), 4, leg, 3, kArbitrageBoth, 3, first.data(), second.data(),
                               &ranges));
  EXPECT_DOUBLE_EQ(ranges.ratioMin, 2);
  EXPECT_DOUBLE_EQ(ranges.ratioMax, ranges.ratioMin + kArbitrageMinRange);
  ExpectValues(first, {5, 5.5, 6});
  // The mapped ratio sits on the difference's minimum everywhere.
  ExpectValues(second, {5, 5, 5});

  // A constant difference gets the narrowest range too.
  legBars = {Bar(4, 900, 0), Bar(5, 1000, 0)};
  const ArbitrageSide flat{legBars.data(), 2, 100};
  ASSERT_TRUE(ComputeArbitrage(Chart(), axis.data(), 4, flat, 3, kArbitrageBoth, 2, first.data(), second.data(),
                               &ranges));
  EXPECT_DOUBLE_EQ(ranges.diffMin, 1);
  EXPECT_DOUBLE_EQ(ranges.diffMax, 1 + kArbitrageMinRange);
}

TEST_F(ArbitrageTest, CountsAndMissingParts) {
  // Fewer positions than the leg has, and more: the leg bounds them.
  ExpectValues(Run(kArbitrageDifference, 3, 2).first, {5, 6, kNone, kNone});
  ExpectValues(Run(kArbitrageDifference, 3, 100).first, {5, 6, 13, 0, kNone, kNone});
  // An axis position past the chart's bars counts as missing.
  axis.push_back(Day(9).value);
  ExpectValues(Run(kArbitrageDifference).first, {5, 6, 13, 0});
  // Kind 2 without a second output still writes the first.
  std::vector<double> first(4);
  ArbitrageRanges ranges;
  ASSERT_TRUE(ComputeArbitrage(Chart(), axis.data(), 5, Leg(), 3, kArbitrageBoth, 4, first.data(), nullptr, &ranges));
  ExpectValues(first, {5, 6, 13, 0});
  EXPECT_DOUBLE_EQ(ranges.diffMax, 13);
  // No axis, no chart bars, a zero divisor: every time is missing or the
  // divisor counts as 1.
  ASSERT_TRUE(ComputeArbitrage(Chart(), nullptr, 0, Leg(), 3, kArbitrageRatio, 4, first.data(), nullptr, nullptr));
  ExpectValues(first, {1, 1, 1, 1});
  const ArbitrageSide noBars{nullptr, 0, 100};
  ASSERT_TRUE(ComputeArbitrage(noBars, axis.data(), 5, Leg(), 3, kArbitrageDifference, 4, first.data(), nullptr,
                               nullptr));
  ExpectValues(first, {0, 0, 0, 0});
  const ArbitrageSide zeroDivisor{legBars.data(), 4, 0};
  ASSERT_TRUE(ComputeArbitrage(Chart(), axis.data(), 5, zeroDivisor, 3, kArbitrageDifference, 4, first.data(),
                               nullptr, nullptr));
  ExpectValues(first, {10 - 50, 12 - 60, 13, 0});
  const ArbitrageSide noLeg{nullptr, 4, 10};
  EXPECT_TRUE(ComputeArbitrage(Chart(), axis.data(), 5, noLeg, 3, kArbitrageDifference, 4, nullptr, nullptr, nullptr));
}

TEST_F(ArbitrageTest, IntoTheOutputsOfTheIndicator) {
  // The chart compiles an empty output per value and calculates it over the
  // leg's bars, which sizes the outputs.
  auto both = formulatest::RunFormula("0;0;", legBars);
  ASSERT_EQ(both->barCount, 4u);
  ArbitrageRanges ranges;
  ASSERT_TRUE(FillArbitrageOutputs(*both, Chart(), axis.data(), 4, Leg(), 3, kArbitrageBoth, &ranges));
  ExpectValues(formulatest::Values(*both, 0), {5, 6, 13, 0});
  ExpectValues(formulatest::Values(*both, 1), {13, 13, 0, 6.5});
  EXPECT_DOUBLE_EQ(ranges.diffMax, 13);

  auto ratio = formulatest::RunFormula("0;", legBars);
  ASSERT_TRUE(FillArbitrageOutputs(*ratio, Chart(), axis.data(), 4, Leg(), 3, kArbitrageRatio, nullptr));
  ExpectValues(formulatest::Values(*ratio, 0), {2, 2, 0, 1});
  EXPECT_FALSE(FillArbitrageOutputs(*ratio, Chart(), axis.data(), 4, Leg(), 3, 5, nullptr));

  // The calculated count bounds the positions: an indicator calculated over
  // the first two leg bars only.
  const std::vector<KLineRecord> two(legBars.begin(), legBars.begin() + 2);
  auto shorter = formulatest::RunFormula("0;", two);
  ASSERT_TRUE(FillArbitrageOutputs(*shorter, Chart(), axis.data(), 4, Leg(), 3, kArbitrageDifference, nullptr));
  ExpectValues(formulatest::Values(*shorter, 0), {5, 6});

  CZkIndex empty;
  empty.barCount = 4;
  EXPECT_FALSE(FillArbitrageOutputs(empty, Chart(), axis.data(), 4, Leg(), 3, kArbitrageRatio, nullptr));
}

}  // namespace arbitrage_test
