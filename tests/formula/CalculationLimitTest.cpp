// The calculation time limit of a pane: a calculation that runs past it stops
// and says so; one within it, or without a limit, is complete.
#include <gtest/gtest.h>

#include "tests/formula/FormulaTestSupport.h"

namespace formulatest {
namespace {

// Windows longer than the cache recompute the whole window at every bar:
// over 30,000 bars these take far longer than a millisecond.
TEST(CalculationLimitTest, ALongCalculationStopsAtTheLimitAndIsFlagged) {
  const auto bars = Walk(30000, 3);
  const uint32_t n = static_cast<uint32_t>(bars.size());
  StkNameRecord record = TestNameRecord();
  const char *slow[] = {
      "MA(C,100000)+SUM(C,50000)",         // evaluated over all bars at once
      "X:X+MA(C,100000)",                  // bar by bar (reads itself)
      "A:C;DRAWTEXT(SUM(C,90000)>0,L,'x')",  // in a drawing statement
  };
  for (const char *formula : slow) {
    SCOPED_TRACE(formula);
    auto head = Compiled("M:C*2");
    head->next = Compiled(formula).release();
    head->calcTimeLimit = 1;
    head->Calculate(nullptr, record.code, 6, 1, &record, bars.data(), n, true, false);
    EXPECT_TRUE(head->next->timedOut);
    EXPECT_EQ(head->next->barCount, 0u);  // nothing half computed is drawn

    // Without the limit the same chain is complete; the flag is cleared.
    head->calcTimeLimit = 0;
    head->Calculate(nullptr, record.code, 6, 1, &record, bars.data(), 300, true, false);
    EXPECT_FALSE(head->timedOut);
    EXPECT_FALSE(head->next->timedOut);
    EXPECT_EQ(head->next->barCount, 300u);
  }
}

TEST(CalculationLimitTest, ACalculationWithinTheLimitIsComplete) {
  const auto bars = Walk(200, 5);
  StkNameRecord record = TestNameRecord();
  auto index = Compiled("M:MA(C,5);E:EMA(C,3)");
  auto reference = RunFormula("M:MA(C,5);E:EMA(C,3)", bars);
  index->calcTimeLimit = 60000;
  index->Calculate(nullptr, record.code, 6, 1, &record, bars.data(), 200, false, false);
  EXPECT_FALSE(index->timedOut);
  ASSERT_EQ(index->barCount, 200u);
  EXPECT_EQ(Values(*index, 0), Values(*reference, 0));
  EXPECT_EQ(Values(*index, 1), Values(*reference, 1));
}

}  // namespace
}  // namespace formulatest
