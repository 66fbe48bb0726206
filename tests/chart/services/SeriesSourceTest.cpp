// Cross-instrument references of formulas read the other instrument's bars
// through the real series agents once the start-up has installed the
// services: the agents are built from the history files, tell the chart's
// window of changes and go when the indicator goes.
#include <gtest/gtest.h>

#include <vector>

#include "chart/services/ChartServices.h"
#include "formula/eval/ZkIndexExpression.h"
#include "formula/eval/ZkIndexSeriesSource.h"
#include "formula/functions/BondServices.h"
#include "market/series/StoreFiles.h"
#include "tests/formula/FormulaTestSupport.h"
#include "tests/market/series/AgentTree.h"

namespace {

using agenttest::Notice;
using seriestest::Bar;
using seriestest::Day;

class SeriesSourceTest : public agenttest::AgentTest {
 protected:
  void SetUp() override {
    AgentTest::SetUp();
    previousSource_ = GetZkIndexSeriesSource();
    previousServices_ = GetZkIndexBondServices();
    InstallChartServices();
    // Today's trend up to 09:02 and the day's quote: the day agent ends with
    // today's bar made from the quote (close 1010).
    WriteTrend({agenttest::Point(1000, 2, 20, 998, 1001, 997), agenttest::Point(1002, 5, 50, 1000, 1003, 999)});
    StkQuoteRecord &q = Quote();
    q.open = 1000;
    q.high = 1015;
    q.low = 995;
    q.last = 1010;
    q.volume = 300;
    q.amount = 303000;
    q.avgPrice = 1005;
  }
  void TearDown() override {
    SetZkIndexSeriesSource(previousSource_);
    SetZkIndexBondServices(previousServices_);
    AgentTest::TearDown();
  }

  // Day bars of cu1509 merged into its day file as the information client
  // does.
  void MergeCopperDays(const std::vector<KLineRecord> &bars) const {
    const std::string path = BarFilePath(*store, "cu1509", kBarFileDay);
    const std::vector<WireBar> wire = seriestest::ToWire(bars);
    ASSERT_TRUE(MergeKLineBars(path.c_str(), wire.data(), kCycleDay, static_cast<int32_t>(wire.size()), store));
  }

  // Day bars of the chart's own instrument (AB1509) on the given days of May
  // 2015.
  static std::vector<KLineRecord> ChartDays(const std::vector<int> &days) {
    std::vector<KLineRecord> bars;
    for (int d : days) {
      bars.push_back(Bar(Day(2015, 5, d), 500 + d));
    }
    return bars;
  }

  const StkNameRecord *Chart() const { return &store->names[0]; }

  void Calculate(CZkIndex &index, HWND window, uint8_t seriesType, const std::vector<KLineRecord> &bars,
                 bool incremental = false) const {
    index.Calculate(window, Chart()->code, seriesType, 1, Chart(), bars.data(), static_cast<uint32_t>(bars.size()),
                    false, incremental);
  }

  // The agent the indicator's only reference holds.
  static int32_t ReferenceAgent(const CZkIndex &index) {
    return index.variables->expression->GetRefother(0)->agent;
  }

 private:
  ZkIndexSeriesSource *previousSource_ = nullptr;
  ZkIndexBondServices *previousServices_ = nullptr;
};

TEST_F(SeriesSourceTest, AReferenceReadsTheOtherInstrumentsDayBarsAtOrBeforeEachBar) {
  MergeCopperDays({Bar(Day(2015, 5, 7), 1000), Bar(Day(2015, 5, 8), 1001), Bar(Day(2015, 5, 11), 1002)});
  const HWND window = NewWindow();
  auto index = formulatest::Compiled("X:\"cu1509$C\";Y:\"cu1509$DATE\"");
  ASSERT_EQ(std::string(index->errorText), "");
  const auto bars = ChartDays({6, 7, 8, 9, 11, 12});
  Calculate(*index, window, kSeriesDayBars, bars);

  // Before cu1509's first bar 0; a day it has no bar (Saturday the 9th)
  // takes the bar before; today's bar comes from the quote. Prices in units
  // of cu1509's divisor (100).
  formulatest::ExpectSeriesNear(formulatest::Values(*index, 0), {0, 10.00, 10.01, 10.01, 10.02, 10.10});
  EXPECT_EQ(formulatest::Values(*index, 1), (std::vector<double>{0, 1150507, 1150508, 1150508, 1150511, 1150512}));

  // One shared day agent of cu1509 with the chart's window among its
  // subscribers.
  const int32_t agent = ReferenceAgent(*index);
  ASSERT_GE(agent, 0);
  const CDataAgent *a = GetDataAgent(agent);
  EXPECT_EQ(a->handle.market, seriestest::kFutures);
  EXPECT_EQ(a->handle.index, seriestest::kCopper);
  EXPECT_EQ(a->type, kSeriesDayBars);
  EXPECT_EQ(a->period, 1u);
  EXPECT_EQ(a->windowCount, 2u);  // one subscription per reference
  EXPECT_EQ(a->windows[0], window);
}

TEST_F(SeriesSourceTest, TheWindowIsToldOfNewHistoryAndAFullCalculationReadsIt) {
  MergeCopperDays({Bar(Day(2015, 5, 7), 1000), Bar(Day(2015, 5, 8), 1001)});
  const HWND window = NewWindow();
  auto index = formulatest::Compiled("X:\"cu1509$C\"");
  const auto bars = ChartDays({6, 7, 8});
  Calculate(*index, window, kSeriesDayBars, bars);
  formulatest::ExpectSeriesNear(formulatest::Values(*index), {0, 10.00, 10.01});
  const int32_t agent = ReferenceAgent(*index);

  // Older bars arrive: the agent rebuilds and tells the window, whose chart
  // calculates again and now finds a bar for the 6th.
  MergeCopperDays({Bar(Day(2015, 5, 5), 998), Bar(Day(2015, 5, 6), 999)});
  UpdateAgentsOnHistory(copper.ToInt(), kSeriesDayBars, 1, 100, 0);
  EXPECT_EQ(Notices(window), (std::vector<Notice>{{100, agent}}));
  Calculate(*index, window, kSeriesDayBars, bars);
  formulatest::ExpectSeriesNear(formulatest::Values(*index), {9.99, 10.00, 10.01});
  // The full calculation attached anew before letting the old subscription
  // go: the same agent, still one subscription.
  EXPECT_EQ(ReferenceAgent(*index), agent);
  EXPECT_EQ(GetDataAgent(agent)->windowCount, 1u);
}

TEST_F(SeriesSourceTest, TheIndicatorsEndLetsTheAgentsGo) {
  MergeCopperDays({Bar(Day(2015, 5, 7), 1000)});
  auto index = formulatest::Compiled("X:\"cu1509$C\"+\"cu1509$O\"");
  Calculate(*index, NewWindow(), kSeriesDayBars, ChartDays({7, 8}));
  ASSERT_FALSE(ActiveAgents().empty());
  index.reset();
  EXPECT_TRUE(ActiveAgents().empty());  // the bar agents and their trend agent
}

// Only bar series are read as bars: a chart of today's trend or of ticks
// gets no values from the agents of those series, whose records have
// another form.
TEST_F(SeriesSourceTest, SeriesOfAnotherFormGiveNoValues) {
  MergeCopperDays({Bar(Day(2015, 5, 7), 1000)});
  const uint8_t types[] = {kSeriesTrend, kSeriesTicks};
  for (uint8_t type : types) {
    SCOPED_TRACE(static_cast<int>(type));
    auto index = formulatest::Compiled("X:\"cu1509$C\"");
    Calculate(*index, NewWindow(), type, ChartDays({11, 12}));
    ASSERT_GE(ReferenceAgent(*index), 0);
    EXPECT_EQ(formulatest::Values(*index), (std::vector<double>{0, 0}));
  }
}

}  // namespace
