// Moving-window, statistics, recursive, reference and crossing functions:
// hand-computed series, warm-up values, and the same values whatever the
// state of the caches.
#include <gtest/gtest.h>

#include "platform/user/MessageBox.h"
#include "tests/formula/FormulaTestSupport.h"

namespace formulatest {
namespace {

const std::vector<double> kCloses = {3, 1, 4, 1, 5, 9, 2, 6};

TEST(WindowFunctionsTest, HandComputedWindows) {
  const auto bars = CloseBars(kCloses);
  struct Case {
    const char *formula;
    std::vector<double> values;
  } cases[] = {
      {"MA(C,3)", {3, 2, 8.0 / 3, 2, 10.0 / 3, 5, 16.0 / 3, 17.0 / 3}},
      {"MA(C,0)", {3, 2, 8.0 / 3, 9.0 / 4, 14.0 / 5, 23.0 / 6, 25.0 / 7, 31.0 / 8}},
      {"MA(C,-3)", {0, 0, 0, 0, 0, 0, 0, 0}},
      {"MA(C,1)", kCloses},
      {"MA(C,3.9)", {3, 2, 8.0 / 3, 2, 10.0 / 3, 5, 16.0 / 3, 17.0 / 3}},
      {"SUM(C,3)", {3, 4, 8, 6, 10, 15, 16, 17}},
      {"SUM(C,0)", {3, 4, 8, 9, 14, 23, 25, 31}},
      {"COUNT(C>2,3)", {1, 1, 2, 1, 2, 2, 2, 2}},
      {"COUNT(C>2,0)", {1, 1, 2, 2, 3, 4, 4, 5}},
      {"HHV(C,3)", {3, 3, 4, 4, 5, 9, 9, 9}},
      {"LLV(C,3)", {3, 1, 1, 1, 1, 1, 2, 2}},
      {"HHV(C,0)", {3, 3, 4, 4, 5, 9, 9, 9}},
      {"LLV(C,0)", {3, 1, 1, 1, 1, 1, 1, 1}},
      {"HHV(H,1)-H", {0, 0, 0, 0, 0, 0, 0, 0}},
      {"WMA(C,3)", {3, 5.0 / 3, 17.0 / 6, 2, 3.5, 38.0 / 6, 29.0 / 6, 31.0 / 6}},
      {"EMA2(C,3)", {3, 5.0 / 3, 17.0 / 6, 2, 3.5, 38.0 / 6, 29.0 / 6, 31.0 / 6}},
      {"WMA(C,0)", {3, 5.0 / 3, 17.0 / 6, 21.0 / 10, 46.0 / 15, 100.0 / 21, 114.0 / 28, 162.0 / 36}},
      {"VAR(C,3)", {0, 2, 7.0 / 3, 3, 13.0 / 3, 16, 37.0 / 3, 37.0 / 3}},
      {"VARP(C,3)", {0, 1, 14.0 / 9, 2, 26.0 / 9, 32.0 / 3, 74.0 / 9, 74.0 / 9}},
      {"DEVSQ(C,3)", {0, 2, 14.0 / 3, 6, 26.0 / 3, 32, 74.0 / 3, 74.0 / 3}},
      {"AVEDEV(C,3)", {0, 1, 10.0 / 9, 4.0 / 3, 14.0 / 9, 8.0 / 3, 22.0 / 9, 22.0 / 9}},
      {"STD(C,3)", {0, std::sqrt(2.0), std::sqrt(7.0 / 3), std::sqrt(3.0), std::sqrt(13.0 / 3), 4, std::sqrt(37.0 / 3), std::sqrt(37.0 / 3)}},
      {"STDP(C,3)", {0, 1, std::sqrt(14.0 / 9), std::sqrt(2.0), std::sqrt(26.0 / 9), std::sqrt(32.0 / 3),
                     std::sqrt(74.0 / 9), std::sqrt(74.0 / 9)}},
      {"VAR(C,0)", {0, 2, 7.0 / 3, 9.0 / 4, 16.0 / 5, 269.0 / 30, 167.0 / 21, 423.0 / 56}},
      {"AVEDEV(C,0)", {0, 1, 10.0 / 9, 5.0 / 4, 36.0 / 25, 13.0 / 6, 102.0 / 49, 17.0 / 8}},
      {"VAR(C,1)+VARP(C,1)+STD(C,1)+STDP(C,1)", {0, 0, 0, 0, 0, 0, 0, 0}},
      {"STD(5,10)", {0, 0, 0, 0, 0, 0, 0, 0}},
      {"MA(C,2000)", {3, 2, 8.0 / 3, 9.0 / 4, 14.0 / 5, 23.0 / 6, 25.0 / 7, 31.0 / 8}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.formula);
    ExpectSeriesNear(Series(c.formula, bars), c.values);
  }
}

TEST(WindowFunctionsTest, HandComputedRecursionsAndReferences) {
  const auto bars = CloseBars(kCloses);
  const double e1 = (2 * 1 + 11 * 3) / 13.0;
  struct Case {
    const char *formula;
    std::vector<double> values;
  } cases[] = {
      {"EMA(C,1)", kCloses},
      {"EMA(C,12)-C*0", {3, e1, (2 * 4 + 11 * e1) / 13, (2 * 1 + 11 * ((2 * 4 + 11 * e1) / 13)) / 13}},
      {"EMA(C,0)", {3, -1, 9, -7, 17, 1, 3, 9}},
      {"SMA(C,3,1)", {3, 7.0 / 3, 26.0 / 9, 61.0 / 27}},
      {"SMA(C,3,4)", {0, 0, 0, 0}},
      {"SMA(C,0.5,1)", {0, 0, 0, 0}},
      {"DMA(C,1.5)", {3, 3, 3, 3}},
      {"DMA(C,0.5)", {3, 2, 3, 2}},
      {"REF(C,3)", {3, 3, 3, 3, 1, 4, 1, 5}},
      {"REF(C,-1)", {0, 0, 0, 0, 0, 0, 0, 0}},
      {"REF(C,0)", kCloses},
      {"REFX(C,5)", {9, 2, 6, 6, 6, 6, 6, 6}},
      {"REFX(C,1)", {1, 4, 1, 5, 9, 2, 6, 6}},
      {"VALUEWHEN(C>4,C)", {0, 0, 0, 0, 5, 9, 9, 6}},
      {"VALUEWHEN(C>O,BARPOS)", {0, 0, 3, 3, 5, 6, 6, 8}},
      {"BARSLAST(0)", {0, 1, 2, 3, 4, 5, 6, 7}},
      {"BARSLAST(C>O)", {0, 1, 0, 1, 0, 0, 1, 0}},
      {"BARSLAST(1)", {0, 0, 0, 0, 0, 0, 0, 0}},
      {"BARSSINCE(C>4)", {0, 0, 0, 0, 0, 1, 2, 3}},
      {"BARSSINCE(BARPOS=1)", {0, 1, 2, 3, 4, 5, 6, 7}},
      {"BARSSINCE(0)", {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.formula);
    auto v = Series(c.formula, bars);
    v.resize(c.values.size());
    ExpectSeriesNear(v, c.values);
  }
}

TEST(WindowFunctionsTest, CrossingWithTies) {
  struct Case {
    const char *formula;
    std::vector<double> closes;
    std::vector<double> values;
  } cases[] = {
      {"CROSS(C,12)", {11, 12, 12, 13, 12, 13}, {0, 0, 0, 1, 0, 0}},  // ties neither break nor make a cross
      {"CROSS(C,12)", {13, 12, 12, 13}, {0, 0, 0, 0}},                 // came from above
      {"CROSS(C,12)", {12, 12, 13}, {0, 0, 0}},                        // never below
      {"CROSS(12,C)", {13, 11, 11}, {0, 1, 0}},
      {"LONGCROSS(C,12,3)", {11, 11, 12, 13, 11, 12, 12, 13}, {0, 0, 0, 1, 0, 0, 0, 1}},
      {"LONGCROSS(C,12,2)", {11, 11, 12, 13, 11, 12, 12, 13}, {0, 0, 0, 1, 0, 0, 0, 0}},
      {"LONGCROSS(C,12,1)", {11, 13, 12, 13, 11, 13}, {0, 1, 0, 0, 0, 1}},
      {"LONGCROSS(C,12,0)", {11, 13, 12, 13}, {0, 0, 0, 0}},
      {"LONGCROSS(C,12,3)", {12, 11, 12, 13}, {0, 0, 0, 0}},  // equal at N bars back
      {"LONGCROSS(C,12,3)", {11, 12, 13}, {0, 0, 0}},         // fewer than N earlier bars
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.formula);
    ExpectSeriesNear(Series(c.formula, CloseBars(c.closes)), c.values);
  }

  // Equal for 600 bars, then above: the search stops after 511 bars.
  std::vector<double> closes(610, 12);
  closes[0] = 11;
  closes[600] = 13;
  EXPECT_EQ(Series("CROSS(C,12)", CloseBars(closes))[600], 0);
  closes.assign(300, 12);
  closes[0] = 11;
  closes[299] = 13;
  EXPECT_EQ(Series("CROSS(C,12)", CloseBars(closes))[299], 1);
}

// The same series from a full pass with caches, from a pass without any
// pool blocks (every bar from scratch) and from a full pass followed by an
// incremental one.
TEST(WindowFunctionsTest, CachedAndFromScratchPathsAgree) {
  const auto bars = Walk(300, 7);
  const char *formulas[] = {
      "MA(C,5)",         "MA(C,0)",          "SUM(V,10)",          "COUNT(C>O,7)",       "HHV(H,20)",
      "LLV(L,0)",        "WMA(C,6)",         "EMA2(C,0)",          "AVEDEV(C,10)",       "DEVSQ(C,0)",
      "VAR(C,8)",        "VARP(C,8)",        "STD(C,30)",          "STDP(C,0)",          "EMA(C,12)",
      "SMA(C,9,2)",      "DMA(C,0.3)",       "VALUEWHEN(C>O,H)",   "BARSLAST(C>O)",      "BARSSINCE(C>105)",
      "BARSSINCE(BARPOS=1)", "CROSS(MA(C,5),MA(C,10))", "LONGCROSS(C,MA(C,10),3)", "MA(MA(C,5),5)", "REF(C,3)",
      "MA(C,1500)",      "HHV(C,1100)",      "X:MA(C,3);Y:MA(C,3)+MA(C,4)", "CROSS(C,O)",   "COUNT(C>O,0)",
  };
  StkNameRecord record = TestNameRecord();
  for (const char *formula : formulas) {
    SCOPED_TRACE(formula);
    const auto full = Series(formula, bars);

    auto incremental = Compiled(formula);
    incremental->Calculate(nullptr, "X", 6, 1, &record, bars.data(), 290, false, false);
    incremental->Calculate(nullptr, "X", 6, 1, &record, bars.data(), 295, false, true);
    incremental->Calculate(nullptr, "X", 6, 1, &record, bars.data(), 300, false, true);
    ExpectSeriesNear(Values(*incremental), full);

    DestroyBuiltinPools();
    const auto scratch = Series(formula, bars);
    CreateBuiltinPools();
    ExpectSeriesNear(scratch, full);
  }
}

TEST(WindowFunctionsTest, SeparateCallSitesKeepSeparateBlocks) {
  const auto bars = CloseBars(kCloses);
  auto index = RunFormula("A:MA(C,2);B:MA(C,4);D:MA(C,2)+MA(C,4)", bars);
  const auto a = Values(*index, 0), b = Values(*index, 1), d = Values(*index, 2);
  for (size_t i = 0; i < kCloses.size(); ++i) EXPECT_NEAR(d[i], a[i] + b[i], 1e-12);
  EXPECT_NEAR(a[3], 2.5, 1e-12);
  EXPECT_NEAR(b[3], 9.0 / 4, 1e-12);
}

}  // namespace
}  // namespace formulatest
