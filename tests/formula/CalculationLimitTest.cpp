// The calculation time limit of a pane: a calculation that runs past it stops
// and says so; one within it, or without a limit, is complete.
#include <gtest/gtest.h>

#include <functional>

#include "formula/eval/ZkIndexSeriesSource.h"
#include "market/store/MarketData.h"
#include "platform/kernel/TimeApi.h"
#include "tests/formula/FormulaTestSupport.h"
#include "tests/market/store/StoreTree.h"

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


// A cross-instrument series whose every read moves the tick test clock on:
// a calculation over it is as slow as the test makes it, on every machine.
class SlowSeriesSource : public ZkIndexSeriesSource {
 public:
  int32_t AttachDataAgent(const STKPTR &, uint8_t, int32_t, HWND) override { return 1; }
  void DetachDataAgent(int32_t, HWND) override {}
  bool GetRecords(int32_t, const KLineRecord **bars, uint32_t *count) override {
    ++reads;
    AdvanceTickCountTestClock(millisecondsPerRead);
    *bars = series.data();
    *count = static_cast<uint32_t>(series.size());
    return true;
  }
  std::vector<KLineRecord> series;
  DWORD millisecondsPerRead = 1;
  int reads = 0;
};

// Every bar of "cu1509$C" reads the series once.
class TimeOutTest : public storetest::StoreTest {
 protected:
  static constexpr uint32_t kBars = 1000;
  static constexpr uint32_t kLimit = 100;

  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(Load());
    SetTickCountTestClock(true);
    previous_ = SetZkIndexSeriesSource(&source);
    source.series = Walk(kBars, 5);
    bars = Walk(kBars, 6);
  }
  void TearDown() override {
    SetZkIndexSeriesSource(previous_);
    SetTickCountTestClock(false);
    StoreTest::TearDown();
  }

  static const StkNameRecord *Name(uint8_t market, uint16_t index) { return &GetMarketData(market)->names[index]; }

  // The indicator the tests make slow: the other instrument's close times P.
  static std::unique_ptr<CZkIndex> Slow() {
    auto index = Compiled("X:\"cu1509$C\"*P", {MakeParam("P", 1)});
    EXPECT_EQ(std::string(index->errorText), "");
    index->calcTimeLimit = kLimit;
    return index;
  }

  // What a chart passes: its instrument, series type and period.
  struct Setting {
    const StkNameRecord *record;
    uint8_t seriesType = 7;
    int32_t period = 1;
  };
  void Calculate(CZkIndex &index, const Setting &setting, bool incremental, bool withChain = false) {
    index.Calculate(nullptr, setting.record->code, setting.seriesType, setting.period, setting.record, bars.data(),
                    static_cast<uint32_t>(bars.size()), withChain, incremental);
  }

  SlowSeriesSource source;
  std::vector<KLineRecord> bars;

 private:
  ZkIndexSeriesSource *previous_ = nullptr;
};

TEST_F(TimeOutTest, ASlowCalculationStopsAtTheLimitAndStaysStoppedUntilItsSettingChanges) {
  using Change = std::function<void(std::unique_ptr<CZkIndex> &, Setting &)>;
  struct Case {
    const char *change;
    // Changes the indicator, the setting or the bars after the stop.
    Change apply;
    // Whether a full calculation after it calculates again; updates of the
    // newest bars never do while the indicator is stopped.
    bool calculatesAgain;
  } cases[] = {
      {"nothing", [](std::unique_ptr<CZkIndex> &, Setting &) {}, false},
      {"the bars", [this](std::unique_ptr<CZkIndex> &, Setting &) { bars = Walk(kBars + 1, 7); }, false},
      {"a parameter", [](std::unique_ptr<CZkIndex> &ix, Setting &) { ix->GetParam(0)->value = 2; }, true},
      {"the instrument", [](std::unique_ptr<CZkIndex> &, Setting &s) { s.record = Name(0, 2); }, true},
      {"the series type", [](std::unique_ptr<CZkIndex> &, Setting &s) { s.seriesType = 6; }, true},
      {"the period", [](std::unique_ptr<CZkIndex> &, Setting &s) { s.period = 5; }, true},
      {"the limit", [](std::unique_ptr<CZkIndex> &ix, Setting &) { ix->calcTimeLimit = 0; }, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.change);
    bars = Walk(kBars, 6);
    source.millisecondsPerRead = 1;
    auto index = Slow();
    Setting setting{Name(0, 1)};
    source.reads = 0;
    Calculate(*index, setting, false);
    // Stopped at the limit, the clock being read at every 16th question.
    EXPECT_TRUE(index->timedOut);
    EXPECT_EQ(index->barCount, 0u);
    EXPECT_GE(source.reads, static_cast<int>(kLimit));
    EXPECT_LE(source.reads, static_cast<int>(kLimit) + 16);

    // Updates of the newest bars return at once, even when the series is
    // quick now and after the change.
    source.millisecondsPerRead = 0;
    const int readsAtStop = source.reads;
    bars.push_back(bars.back());
    Calculate(*index, setting, true);
    c.apply(index, setting);
    Calculate(*index, setting, true);
    EXPECT_EQ(source.reads, readsAtStop);
    EXPECT_TRUE(index->timedOut);
    EXPECT_EQ(index->barCount, 0u);

    Calculate(*index, setting, false);
    if (c.calculatesAgain) {
      EXPECT_EQ(source.reads, readsAtStop + static_cast<int>(bars.size()));
      EXPECT_FALSE(index->timedOut);
      EXPECT_EQ(index->barCount, bars.size());
    } else {
      EXPECT_EQ(source.reads, readsAtStop);
      EXPECT_TRUE(index->timedOut);
      EXPECT_EQ(index->barCount, 0u);
    }
  }
}

// A formula compiled anew is a new indicator: nothing of the old one's stop
// is kept, and a full calculation over the same setting runs.
TEST_F(TimeOutTest, ACompiledFormulaCalculatesAgain) {
  auto index = Slow();
  const Setting setting{Name(0, 1)};
  Calculate(*index, setting, false);
  ASSERT_TRUE(index->timedOut);
  source.millisecondsPerRead = 0;
  ASSERT_TRUE(index->Compile("X:\"cu1509$C\"*P+0", true));
  EXPECT_FALSE(index->timedOut);
  const int readsBefore = source.reads;
  Calculate(*index, setting, false);
  EXPECT_EQ(source.reads, readsBefore + static_cast<int>(kBars));
  EXPECT_EQ(index->barCount, kBars);
}

// The pane's other indicators are calculated around a stopped one. One that
// the limit left no time for is not held: it is calculated at the next call.
TEST_F(TimeOutTest, ThePanesOtherIndicatorsCalculateAroundAStoppedOne) {
  auto head = Compiled("M:C*2");
  head->calcTimeLimit = kLimit;
  head->next = Slow().release();
  head->next->next = Compiled("E:C").release();
  const Setting setting{Name(0, 1)};
  Calculate(*head, setting, false, true);
  CZkIndex *slow = head->next;
  CZkIndex *last = slow->next;
  EXPECT_EQ(head->barCount, kBars);
  EXPECT_FALSE(head->timedOut);
  EXPECT_TRUE(slow->timedOut);
  EXPECT_TRUE(last->timedOut);
  EXPECT_EQ(last->barCount, 0u);

  const int readsAtStop = source.reads;
  bars.push_back(bars.back());
  Calculate(*head, setting, true, true);
  EXPECT_EQ(source.reads, readsAtStop);
  EXPECT_EQ(head->barCount, kBars + 1);
  EXPECT_TRUE(slow->timedOut);
  EXPECT_FALSE(last->timedOut);
  ASSERT_EQ(last->barCount, kBars + 1);
  EXPECT_EQ(Values(*last).back(), bars.back().close / 100.0);

  // So in a full calculation over the same setting.
  Calculate(*head, setting, false, true);
  EXPECT_EQ(source.reads, readsAtStop);
  EXPECT_TRUE(slow->timedOut);
  EXPECT_EQ(last->barCount, kBars + 1);
}

}  // namespace
}  // namespace formulatest
