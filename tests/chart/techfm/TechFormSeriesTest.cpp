// The K-line chart's series: its copy of the agents' bars, the time axis
// over the overlays, the recalculation on agent reports and on the refresh
// tick, the messages about changed formulas and parameters, ex-rights
// adjustment, overlays and arbitrage charts, and the instrument change.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "chart/Overlappedstock/Arbitrage.h"
#include "chart/Overlappedstock/Overlappedstock.h"
#include "chart/Techfm/ExRights.h"
#include "chart/Techfm/TechfmCalc.h"
#include "chart/routines/ChartSettings.h"
#include "core/base/Memory.h"
#include "core/base/WindowMessages.h"
#include "core/env/UtilData.h"
#include "formula/eval/ZkIndexVariable.h"
#include "market/series/SeriesHooks.h"
#include "market/store/MarketData.h"
#include "market/store/QuoteNotice.h"
#include "market/store/WeightRecord.h"
#include "platform/user/MessageBox.h"
#include "tests/support/ScriptedSeriesRequests.h"
#include "tests/chart/techfm/TechFormFixture.h"
#include "tests/support/FormulaKeySettings.h"
#include "views/base/ViewEventCode.h"

namespace techfmtest {
namespace {

// Times uses the stamp's value, so axis checks compare the same numbers the chart stores.
PackedMinuteStamp Day(int d) { return PackedMinuteStamp::Make(2015, 5, static_cast<uint32_t>(d)); }

KLineRecord Bar(PackedMinuteStamp time, int32_t price) {
  KLineRecord bar;
  // Zeroing the whole record leaves every field but time, the four prices and volume 100 at 0.
  std::memset(static_cast<void *>(&bar), 0, sizeof bar);
  bar.time = time;
  bar.close = bar.open = bar.high = bar.low = price;
  bar.volume = 100;
  return bar;
}

// Bars on the given days of May 2015, priced 1000 + day.
std::vector<KLineRecord> Bars(std::initializer_list<int> days) {
  std::vector<KLineRecord> bars;
  for (int d : days) bars.push_back(Bar(Day(d), 1000 + d));
  return bars;
}

std::vector<uint32_t> Times(std::initializer_list<int> days) {
  std::vector<uint32_t> times;
  for (int d : days) times.push_back(Day(d).value);
  return times;
}

// Gives the agent these bars, as a rebuild of its series would.
void Feed(int32_t agent, const std::vector<KLineRecord> &bars) {
  // The ASSERTs return from Feed early, leaving the agent as it was if it is missing.
  CDataAgent *data = GetDataAgent(agent);
  ASSERT_NE(data, nullptr);
  MemFree(data->records);
  // At least one record is allocated, so an empty series still has a block while recordCount is 0.
  data->records = MemAlloc(std::max<size_t>(bars.size(), 1) * sizeof(KLineRecord));
  ASSERT_NE(data->records, nullptr);
  if (!bars.empty()) std::memcpy(data->records, bars.data(), bars.size() * sizeof(KLineRecord));
  data->recordSize = sizeof(KLineRecord);
  data->recordCount = static_cast<int32_t>(bars.size());
}

std::vector<uint32_t> Axis(const TTechForm *chart) {
  return std::vector<uint32_t>(chart->TimeAxis, chart->TimeAxis + chart->TimeAxisCount);
}

// Every calculation the charts run, while it lives.
class CalcLog {
 public:
  CalcLog() {
    // The destructor sets the observer to nullptr instead of restoring an earlier one, so only one
    // CalcLog should be alive at a time.
    GetTechCalcObserver() = [this](const TechCalcEvent &e) { events.push_back(e); };
  }
  ~CalcLog() { GetTechCalcObserver() = nullptr; }
  CalcLog(const CalcLog &) = delete;
  CalcLog &operator=(const CalcLog &) = delete;

  // Counts events of one indicator whose withChain and incremental both equal the given flags.
  int Count(const CZkIndex *index, bool withChain, bool incremental) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const TechCalcEvent &e) {
      return e.index == index && e.withChain == withChain && e.incremental == incremental;
    }));
  }
  // Counts every event of the indicator, whatever its flags.
  int Of(const CZkIndex *index) const {
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [&](const TechCalcEvent &e) { return e.index == index; }));
  }

  std::vector<TechCalcEvent> events;
};

// The message boxes shown while it lives, answered with OK.
class BoxLog {
 public:
  BoxLog() {
    // Every box is recorded as "caption: text" and answered IDOK; the destructor puts back the
    // previous sink.
    previous_ = SetMessageBoxSink([this](HWND, const char *text, const char *caption, UINT) {
      boxes.push_back(std::string(caption) + ": " + text);
      return IDOK;
    });
  }
  ~BoxLog() { SetMessageBoxSink(previous_); }
  BoxLog(const BoxLog &) = delete;
  BoxLog &operator=(const BoxLog &) = delete;
  std::vector<std::string> boxes;

 private:
  MessageBoxSink previous_;
};

class TechFormSeriesTest : public TechFormTest {
 protected:
  void SetUp() override {
    TechFormTest::SetUp();
    // MaxDataRecords is global and some tests lower it, so it is saved here and restored in
    // TearDown.
    savedMax_ = MaxDataRecords;
    seriesRequests_.infoClientExists = [] { return true; };
    // Each K-line history request is recorded as "market:index"; overlay H(3, 0) gives "3:0".
    seriesRequests_.requestKLine = [this](int32_t market, int32_t index, int32_t, int32_t, int32_t, int32_t,
                                                  uint32_t) {
      kLineRequests.push_back(std::to_string(market) + ":" + std::to_string(index));
    };
  }
  void TearDown() override {
    MaxDataRecords = savedMax_;
    TechFormTest::TearDown();
  }

  // A shown chart of cu1509 (daily) with these panes.
  TTechForm *Shown(std::vector<const char *> names, MVCDATA_16 *data = nullptr) {
    // One pane per name unless a record is given; AfterShow has run before the chart is returned.
    if (data == nullptr) data = Record(static_cast<int>(names.size()), names);
    TTechForm *chart = Make(data);
    chart->AfterShow();
    return chart;
  }

  // The chart's agent reports an update (0) or a reload (100).
  static void Report(TTechForm *chart, int32_t agent, WPARAM progress = 0) {
    // SendMessageA returns only after the chart has handled the report; the progress goes in
    // wParam and the agent in lParam.
    SendMessageA(chart->Handle, kMsgSeriesAgent, progress, agent);
  }

  std::vector<std::string> kLineRequests;
  ScriptedSeriesRequests seriesRequests_;

 private:
  int32_t savedMax_ = 15000;
};

// ------------------------------------------------------------------ the axis

TEST(TechFormLowerBound, FindsTheFirstStampNotBelowTheValue) {
  const uint32_t stamps[] = {5, 9};
  struct Case {
    uint32_t value;
    uint32_t position;
  };
  // For stamps {5, 9}: 1 and 5 give 0, 7 and 9 give 1, and 10 gives the count, 2; an empty or null
  // array gives 0.
  const Case cases[] = {{1, 0}, {5, 0}, {7, 1}, {9, 1}, {10, 2}};
  for (const Case &c : cases) EXPECT_EQ(TTechForm::LowerBoundStamp(stamps, 2, c.value), c.position) << c.value;
  EXPECT_EQ(TTechForm::LowerBoundStamp(stamps, 0, 7), 0u);
  EXPECT_EQ(TTechForm::LowerBoundStamp(nullptr, 0, 7), 0u);
}

TEST_F(TechFormSeriesTest, WithoutOverlaysTheAxisIsTheBarTimes) {
  TTechForm *chart = Shown({"K"});
  Feed(chart->SeriesAgent, Bars({4, 5, 6, 8}));
  // A reload report (100) copies the four bars, and with no overlays the axis is exactly their
  // times.
  Report(chart, chart->SeriesAgent, 100);
  EXPECT_EQ(chart->BarCount, 4u);
  EXPECT_EQ(chart->Bars[3].close, 1008);
  EXPECT_EQ(Axis(chart), Times({4, 5, 6, 8}));
}

TEST_F(TechFormSeriesTest, TheAxisHoldsTheUnionOfTheBarAndOverlayTimes) {
  struct Case {
    const char *what;
    std::vector<KLineRecord> bars;
    std::vector<std::vector<KLineRecord>> overlays;
    std::vector<uint32_t> axis;
  };
  // The axis is sorted and holds each time once, whatever the order or repeats of the overlay
  // bars.
  const Case cases[] = {
      {"the overlay has times the chart lacks, and the reverse", Bars({4, 6, 8}), {Bars({5, 6, 7})},
       Times({4, 5, 6, 7, 8})},
      {"older and newer times than the chart's", Bars({6, 7}), {Bars({2, 3, 11, 12})}, Times({2, 3, 6, 7, 11, 12})},
      {"a repeated overlay time is kept once", Bars({4, 8}), {Bars({5, 5, 8})}, Times({4, 5, 8})},
      {"two overlays", Bars({4, 8}), {Bars({5, 9}), Bars({3, 5, 8})}, Times({3, 4, 5, 8, 9})},
      {"no bars of the chart", {}, {Bars({5, 9})}, Times({5, 9})},
      {"an overlay out of order", Bars({4, 8}), {Bars({9, 5, 4})}, Times({4, 5, 8, 9})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TTechForm *chart = Shown({"K"});
    for (size_t k = 0; k < c.overlays.size(); ++k) chart->AddOverlay(H(3, static_cast<int>(k)), true, false);
    int k = 0;
    // Bars are fed by walking the list, so c.overlays[k] goes to the k-th overlay in list order.
    for (COverlappedStock *o = chart->Overlays; o != nullptr; o = o->Next) Feed(o->KLineAgent, c.overlays[k++]);
    Feed(chart->SeriesAgent, c.bars);
    // Mode 2 sends no history requests, as the request cases show.
    ASSERT_TRUE(chart->LoadSeries(false, false, 2));
    EXPECT_EQ(Axis(chart), c.axis);
  }
}

TEST_F(TechFormSeriesTest, AFullAxisDoubles) {
  // The thirteen distinct times exceed the limit of 4, so the axis block must grow to hold them.
  MaxDataRecords = 4;
  TTechForm *chart = Shown({"K"});
  chart->AddOverlay(H(3, 0), true, false);
  Feed(chart->SeriesAgent, Bars({2, 4, 6, 8}));
  Feed(chart->Overlays->KLineAgent, Bars({1, 3, 5, 7, 9, 10, 11, 12, 13}));
  ASSERT_TRUE(chart->LoadSeries(false, false, 2));
  EXPECT_EQ(Axis(chart), Times({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  EXPECT_GE(MemSize(chart->TimeAxis), 13 * sizeof(uint32_t));
  // The next load reuses the grown block.
  const uint32_t *block = chart->TimeAxis;
  // The second load reuses the same block because it is already large enough.
  ASSERT_TRUE(chart->LoadSeries(false, false, 2));
  EXPECT_EQ(chart->TimeAxis, block);
  EXPECT_EQ(chart->TimeAxisCount, 13u);
}

TEST_F(TechFormSeriesTest, TheChartCopiesAtMostMaxDataRecordsBars) {
  // Three bars at a limit of 3 are all copied.
  MaxDataRecords = 3;
  TTechForm *chart = Shown({"K"});
  Feed(chart->SeriesAgent, Bars({1, 2, 3}));
  Report(chart, chart->SeriesAgent, 100);
  EXPECT_EQ(chart->BarCount, 3u);
  EXPECT_GE(MemSize(chart->Bars), 3 * sizeof(KLineRecord));
}

TEST_F(TechFormSeriesTest, AViewPositionPastTheAxisIsDropped) {
  TTechForm *chart = Shown({"K"});
  Feed(chart->SeriesAgent, Bars({1, 2, 3, 4}));
  // The first load passes true as its second argument, the second false, the third true again.
  ASSERT_TRUE(chart->LoadSeries(false, true, 2));
  chart->FirstBar = 3;
  chart->CursorBar = 1;
  Feed(chart->SeriesAgent, Bars({1, 2}));
  ASSERT_TRUE(chart->LoadSeries(false, false, 2));
  // FirstBar 3 lies past the two-time axis and is reset to -1; CursorBar 1 is still inside and
  // survives until the next load with true, which resets it.
  EXPECT_EQ(chart->FirstBar, -1);
  EXPECT_EQ(chart->CursorBar, 1);
  ASSERT_TRUE(chart->LoadSeries(false, true, 2));
  EXPECT_EQ(chart->CursorBar, -1);
}

// ------------------------------------------------------------------ history requests

TEST_F(TechFormSeriesTest, OverlayHistoryIsAskedForOnlyWhenTheChartReachesFurtherBack) {
  struct Case {
    const char *what;
    std::vector<KLineRecord> bars;
    int mode;
    std::vector<std::string> requests;
  };
  // Overlay bars begin on day 5. Mode 0 asks for overlay history only when the chart's first bar
  // is older; mode 1 asks for both the chart and the overlay; mode 2 asks for nothing. With no
  // chart bars there is nothing to compare.
  const Case cases[] = {
      {"the chart starts earlier", Bars({2, 8}), 0, {"3:0"}},
      {"the overlay starts as early", Bars({5, 8}), 0, {}},
      {"no bars copied: nothing to compare", {}, 0, {}},
      {"older history asked for: both", Bars({5, 8}), 1, {"1:1", "3:0"}},
      {"no requests", Bars({2, 8}), 2, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TTechForm *chart = Shown({"K"});
    chart->AddOverlay(H(3, 0), true, false);
    Feed(chart->SeriesAgent, c.bars);
    Feed(chart->Overlays->KLineAgent, Bars({5, 6}));
    kLineRequests.clear();
    ASSERT_TRUE(chart->LoadSeries(false, false, c.mode));
    EXPECT_EQ(kLineRequests, c.requests);
  }
}

// ------------------------------------------------------------------ recalculation

// A chart with MA chained on the main pane and two sub panes, the last one
// whole-series.
class RecalcTest : public TechFormSeriesTest {
 protected:
  // feed: the chart's agent gets five bars; otherwise it keeps what it
  // built itself.
  TTechForm *Chart(bool feed = true) {
    MVCDATA_16 *data = Record(3, {"K", "VOL", "MACD"});
    // MA is set as an overlay indicator of the main pane and is chained after K.
    SetName(data->OverlayIndicators[0], "MA");
    TTechForm *chart = Shown({}, data);
    EXPECT_EQ(ChainNames(chart->PaneIndex[0]), (std::vector<std::string>{"K", "MA"}));
    // Marking MACD whole-series makes the tick also recalculate it in full.
    chart->PaneIndex[2]->flags |= kIndexWholeSeries;
    if (feed) Feed(chart->SeriesAgent, Bars({1, 2, 3, 4, 5}));
    return chart;
  }
};

TEST_F(RecalcTest, UpdatesRecalculateTheMainIndicatorAndTheTickTheRest) {
  TTechForm *chart = Chart();
  CZkIndex *k = chart->PaneIndex[0];
  CZkIndex *ma = k->next;
  CZkIndex *vol = chart->PaneIndex[1];
  CZkIndex *macd = chart->PaneIndex[2];
  CalcLog log;
  for (int i = 0; i < 10; ++i) Report(chart, chart->SeriesAgent);
  // Each update recalculates only K, incrementally and without its chain; the rest waits, shown by
  // SubPanesDirty and FullRecalcDue.
  EXPECT_EQ(log.Count(k, false, true), 10);
  EXPECT_EQ(log.events.size(), 10u);
  EXPECT_TRUE(chart->SubPanesDirty);
  EXPECT_TRUE(chart->FullRecalcDue);

  log.events.clear();
  // The tick catches up once: MA alone, the sub panes with their chains, and MACD once more in
  // full; K is not redone.
  chart->NotifyEvent(kEventRefresh, chart->Attr.Instrument, kRefreshChartTick, 0);
  EXPECT_EQ(log.Count(ma, false, true), 1);
  EXPECT_EQ(log.Count(vol, true, true), 1);
  EXPECT_EQ(log.Count(macd, true, true), 1);
  // Whole-series indicators are brought up to date in full on the tick.
  EXPECT_EQ(log.Count(macd, false, false), 1);
  EXPECT_EQ(log.Of(k), 0);
  EXPECT_EQ(log.Of(vol), 1);
  EXPECT_EQ(log.events.size(), 4u);
  EXPECT_FALSE(chart->SubPanesDirty || chart->FullRecalcDue);

  // A tick without reports calculates nothing.
  log.events.clear();
  chart->NotifyEvent(kEventRefresh, chart->Attr.Instrument, kRefreshChartTick, 0);
  EXPECT_TRUE(log.events.empty());
}

TEST_F(RecalcTest, AQuoteNoticeReachesTheChartAsAnUpdate) {
  TMarketData *store = GetMarketData(1);
  ASSERT_NE(store, nullptr);
  DateTimeRecord now{};
  // 10:30 on 12 May 2015 gives the market a time and a trade date before the quote arrives.
  now.Set(2015, 5, 12, 10, 30, 0);
  store->SetMarketTime(now);
  store->ComputeTradeDate();
  TTechForm *chart = Chart(false);
  CalcLog log;
  StkQuoteRecord &q = store->quotes[1];
  q.open = q.high = q.low = 1000;
  q.last = 1010;
  q.volume = 20;
  q.curVolume = 3;
  q.amount = 20200;
  const ZKMSGPKG notice{H(1, 1), kChangeNewTrade};
  // The reports reach the chart only once PumpMessages delivers them, so the checks come after
  // pumping.
  UpdateAgentsOnQuote(H(1, 1).ToInt(), &notice, kChangeNewTrade);
  viewtest::PumpMessages();
  EXPECT_GE(log.Count(chart->PaneIndex[0], false, true), 1);
  EXPECT_EQ(log.Of(chart->PaneIndex[1]), 0);
  EXPECT_TRUE(chart->SubPanesDirty);
  EXPECT_EQ(chart->Bars[chart->BarCount - 1].close, 1010);

  // Ten trades: ten calculations of the main indicator, the sub panes once
  // on the tick.
  log.events.clear();
  for (int i = 1; i <= 10; ++i) {
    // Each of the ten trades raises last by 1, so the last bar ends at 1020.
    q.last = 1010 + i;
    q.volume = 20 + i;
    q.curVolume = 1;
    UpdateAgentsOnQuote(H(1, 1).ToInt(), &notice, kChangeNewTrade);
  }
  viewtest::PumpMessages();
  EXPECT_EQ(log.Count(chart->PaneIndex[0], false, true), 10);
  EXPECT_EQ(log.events.size(), 10u);
  EXPECT_EQ(chart->Bars[chart->BarCount - 1].close, 1020);
  log.events.clear();
  chart->NotifyEvent(kEventRefresh, chart->Attr.Instrument, kRefreshChartTick, 0);
  EXPECT_EQ(log.Count(chart->PaneIndex[1], true, true), 1);
  EXPECT_EQ(log.Count(chart->PaneIndex[2], true, true), 1);
  EXPECT_EQ(log.Count(chart->PaneIndex[0]->next, false, true), 1);
}

TEST_F(RecalcTest, AReloadRecalculatesInFullAndLeavesTheTickAlone) {
  TTechForm *chart = Chart();
  CalcLog log;
  // A reload report recalculates every pane in full, chained where it has one, and clears both
  // flags, so the next tick has nothing to do.
  Report(chart, chart->SeriesAgent, 100);
  EXPECT_EQ(log.Count(chart->PaneIndex[0], false, false), 1);
  EXPECT_EQ(log.Count(chart->PaneIndex[1], true, false), 1);
  EXPECT_EQ(log.Count(chart->PaneIndex[2], true, false), 1);
  EXPECT_FALSE(chart->SubPanesDirty || chart->FullRecalcDue);
}

TEST_F(RecalcTest, AProgressReportOnlyShowsTheProgress) {
  TTechForm *chart = Chart();
  ASSERT_TRUE(chart->LoadSeries(false, false, 2));
  CalcLog log;
  Feed(chart->SeriesAgent, Bars({1}));
  // A report below 100 only stores LoadPercent; the one-bar feed is copied only by the 100 report,
  // which replaces the five bars.
  Report(chart, chart->SeriesAgent, 57);
  EXPECT_EQ(chart->LoadPercent, 57);
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(chart->BarCount, 5u);
  EXPECT_FALSE(chart->SubPanesDirty);
  Report(chart, chart->SeriesAgent, 100);
  EXPECT_EQ(chart->LoadPercent, 100);
  EXPECT_EQ(chart->BarCount, 1u);
}

TEST_F(RecalcTest, EveryIndicatorKeepsTheChartsLimit) {
  // The chart settings read the limit again with the colours.
  tree.Write("Zenk/cfg/Setting.ini", std::string(formulakeys::kSection) + "[Parameter]\r\nCalcTimeLimit=777\r\n");
  const uint32_t saved = CalcTimeLimit;
  // The global limit is also set here and restored at the end.
  CalcTimeLimit = 777;
  TTechForm *chart = Chart();
  auto expectLimit = [&](const char *when) {
    SCOPED_TRACE(when);
    // Walks each pane's indicator and the indicators chained after it, then each overlay's
    // indicator.
    for (int pane = 0; pane < 3; ++pane)
      for (CZkIndex *index = chart->PaneIndex[pane]; index != nullptr; index = index->next)
        EXPECT_EQ(index->calcTimeLimit, 777u) << pane << " " << index->name;
    for (COverlappedStock *o = chart->Overlays; o != nullptr; o = o->Next) {
      if (o->Index != nullptr) {
        EXPECT_EQ(o->Index->calcTimeLimit, 777u) << "overlay";
      }
    }
  };
  expectLimit("made");
  chart->AddOverlay(H(3, 0), true, true);
  expectLimit("overlaid");
  // The formula message carries the name as a kIndicatorNameSize buffer passed by pointer in
  // wParam.
  char name[kIndicatorNameSize] = {'K'};
  SendMessageA(chart->Handle, kMsgIndexFormulaChanged, reinterpret_cast<WPARAM>(name), 0);
  char ma[kIndicatorNameSize] = {'M', 'A'};
  SendMessageA(chart->Handle, kMsgIndexFormulaChanged, reinterpret_cast<WPARAM>(ma), 0);
  expectLimit("formulas copied again");
  chart->SetArbitrage(H(1, 0), 3, kArbitrageBoth, true);
  expectLimit("arbitrage");
  chart->AddOverlay(H(3, 1), true, true);
  expectLimit("overlaid after arbitrage");
  chart->SetArbitrage(H(1, 0), 3, kArbitrageBoth, true);
  chart->CancelArbitrage();
  expectLimit("arbitrage cancelled");
  CalcTimeLimit = saved;
}

TEST_F(RecalcTest, ParameterChangesReachTheChartsOfTheirPeriod) {
  struct Case {
    const char *what;
    bool fromItself;
    LPARAM period;
    bool recalculates;
  };
  // lParam 0 reaches every period; otherwise only its low byte is compared with the chart's period
  // 8, so 0x108 matches and 9 does not. A message whose sender is the chart itself is ignored.
  const Case cases[] = {
      {"every period", false, 0, true},
      {"the daily period", false, 8, true},
      {"the weekly period", false, 9, false},
      {"the daily period in the low byte", false, 0x108, true},
      {"sent by the chart itself", true, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TTechForm *chart = Chart();
    // A second chart used as the sender.
    TTechForm *other = Make(Record(1));
    CalcLog log;
    SendMessageA(chart->Handle, kMsgIndexParamsChanged, reinterpret_cast<WPARAM>(c.fromItself ? chart : other),
                 c.period);
    EXPECT_EQ(log.Count(chart->PaneIndex[0], true, false), c.recalculates ? 1 : 0);
    EXPECT_EQ(log.Count(chart->PaneIndex[1], true, false), c.recalculates ? 1 : 0);
    EXPECT_EQ(log.Count(chart->PaneIndex[2], true, false), c.recalculates ? 1 : 0);
  }
}

TEST_F(RecalcTest, ParameterChangesPassAnArbitrageChartBy) {
  TTechForm *chart = Chart();
  chart->SetArbitrage(H(1, 0), 3, kArbitrageRatio, false);
  CalcLog log;
  // An arbitrage chart recalculates nothing on a parameter change, even with lParam 0 and no
  // sender.
  SendMessageA(chart->Handle, kMsgIndexParamsChanged, 0, 0);
  EXPECT_TRUE(log.events.empty());
}

TEST_F(RecalcTest, AChangedFormulaIsCopiedAgainWhereverItIsShown) {
  TTechForm *chart = Chart();
  CZkIndex *ma = chart->PaneIndex[0]->next;
  // The edited description shows whether the formula is copied again: it no longer reads "edited",
  // while the MA object is kept.
  std::strcpy(ma->description, "edited");
  CalcLog log;
  // The name as the sender hands it: an owned 16-byte copy, lower case.
  char name[kIndicatorNameSize] = {'m', 'a'};
  SendMessageA(chart->Handle, kMsgIndexFormulaChanged, reinterpret_cast<WPARAM>(name), 0);
  EXPECT_EQ(chart->PaneIndex[0]->next, ma);
  EXPECT_STRNE(ma->description, "edited");
  EXPECT_EQ(log.Count(ma, true, false), 1);
  EXPECT_EQ(log.events.size(), 1u);

  log.events.clear();
  // A name no pane uses brings no calculation.
  char unknown[kIndicatorNameSize] = {'N', 'O', 'N', 'E'};
  SendMessageA(chart->Handle, kMsgIndexFormulaChanged, reinterpret_cast<WPARAM>(unknown), 0);
  EXPECT_TRUE(log.events.empty());
}

TEST_F(RecalcTest, AnOverlaysReportRecalculatesThatOverlay) {
  TTechForm *chart = Chart();
  chart->AddOverlay(H(3, 0), true, false);
  chart->AddOverlay(H(3, 1), true, false);
  COverlappedStock *first = chart->Overlays;
  COverlappedStock *second = first->Next;
  Feed(second->KLineAgent, Bars({2, 9}));
  CalcLog log;
  // Only the reporting overlay is recalculated, incrementally, and its day 9 joins the axis of
  // days 1 to 5.
  Report(chart, second->KLineAgent, 0);
  ASSERT_EQ(log.events.size(), 1u);
  EXPECT_EQ(log.events[0].overlay, second);
  EXPECT_TRUE(log.events[0].incremental);
  EXPECT_EQ(Axis(chart), Times({1, 2, 3, 4, 5, 9}));
  // The tick brings the overlays' whole-series indicators, not the main
  // pane's chain, which waits while instruments are overlaid.
  log.events.clear();
  chart->NotifyEvent(kEventRefresh, chart->Attr.Instrument, kRefreshChartTick, 0);
  EXPECT_EQ(log.Of(chart->PaneIndex[0]->next), 0);
  EXPECT_EQ(log.Count(chart->PaneIndex[1], true, true), 1);
}

TEST_F(RecalcTest, AnArbitrageChartKeepsItsComputedMainIndicator) {
  TTechForm *chart = Chart();
  chart->SetArbitrage(H(1, 0), 3, kArbitrageRatio, true);
  CZkIndex *arbitrage = chart->PaneIndex[0];
  ASSERT_STREQ(arbitrage->name, "套利分析");
  char name[kIndicatorNameSize] = {};
  std::memcpy(name, arbitrage->name, std::strlen(arbitrage->name));
  CalcLog log;
  // A formula message naming the arbitrage indicator neither recalculates nor replaces it.
  SendMessageA(chart->Handle, kMsgIndexFormulaChanged, reinterpret_cast<WPARAM>(name), 0);
  EXPECT_TRUE(log.events.empty());
  EXPECT_STREQ(chart->PaneIndex[0]->name, "套利分析");
  // The chained MA after it is copied again.
  char ma[kIndicatorNameSize] = {'M', 'A'};
  SendMessageA(chart->Handle, kMsgIndexFormulaChanged, reinterpret_cast<WPARAM>(ma), 0);
  ASSERT_NE(chart->PaneIndex[0]->next, nullptr);
  EXPECT_EQ(log.Count(chart->PaneIndex[0]->next, true, false), 1);
}

// ------------------------------------------------------------------ ex-rights

class ExRightsChartTest : public TechFormSeriesTest {
 protected:
  void SetUp() override {
    TechFormSeriesTest::SetUp();
    // 600000 becomes a share whose kind keeps ex-rights records.
    TMarketData *store = GetMarketData(0);
    ASSERT_NE(store, nullptr);
    store->info.kinds[1].type = 20;
    WeightRecord record;
    std::memset(static_cast<void *>(&record), 0, sizeof record);
    // One record on day 6 with a dividend of 100, written where the chart reads records for 600000
    // in SH.
    record.date = Day(6);
    record.dividend = 100;
    tree.Write("Zenk/data/SH/weight/600000.wgt", std::string(reinterpret_cast<const char *>(&record), sizeof record));
  }
};

TEST_F(ExRightsChartTest, TheChartsBarsAreAdjustedByTheTickedItem) {
  struct Case {
    const char *what;
    TMenuItem *TTechForm::*item;
    int32_t before;  // the bar of the day before the event (priced 1100)
    int32_t on;      // the bar of the event's day (priced 1090)
  };
  // With this dividend the forward case lowers the day-5 bar from 1100 to 1090, and the backward
  // case raises the day-6 bar from 1090 to 1100; unadjusted keeps both.
  const Case cases[] = {
      {"unadjusted", &TTechForm::N25, 1100, 1090},
      {"forward: the older bar moves", &TTechForm::N27, 1090, 1090},
      {"backward: the newer bar moves", &TTechForm::N28, 1100, 1100},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TTechForm *chart = Make(Record(1), H(0, 1));
    chart->AfterShow();
    EXPECT_EQ(chart->ExRightsCount, 1u);
    // Exactly one of the three items is ticked in each case.
    for (TMenuItem *item : {chart->N25, chart->N27, chart->N28}) item->Checked = false;
    (chart->*c.item)->Checked = true;
    Feed(chart->SeriesAgent, {Bar(Day(5), 1100), Bar(Day(6), 1090)});
    ASSERT_TRUE(chart->LoadSeries(false, false, 2));
    EXPECT_EQ(chart->Bars[0].close, c.before);
    EXPECT_EQ(chart->Bars[0].low, c.before);
    EXPECT_EQ(chart->Bars[1].close, c.on);
    // The agent's bars stay as they are.
    EXPECT_EQ(static_cast<const KLineRecord *>(GetDataAgent(chart->SeriesAgent)->records)[0].close, 1100);
  }
}

TEST_F(ExRightsChartTest, AFutureReadsNoRecordsAndStaysUnadjusted) {
  TTechForm *chart = Shown({"K"});
  // The fixture's cu1509 reads no records, so even with N27 ticked the bar stays at 1100.
  EXPECT_FALSE(chart->LoadExRights());
  EXPECT_EQ(chart->ExRightsCount, 0u);
  chart->N27->Checked = true;
  Feed(chart->SeriesAgent, {Bar(Day(5), 1100)});
  ASSERT_TRUE(chart->LoadSeries(false, false, 2));
  EXPECT_EQ(chart->Bars[0].close, 1100);
}

TEST_F(ExRightsChartTest, TheRecordsAreMarkedAndDescribed) {
  TTechForm *chart = Make(Record(1), H(0, 1));
  chart->AfterShow();
  // The check includes both ends: day 6 to day 6 finds the record, days 7 to 9 do not.
  EXPECT_TRUE(chart->HasExRightsBetween(Day(6).value, Day(6).value));
  EXPECT_FALSE(chart->HasExRightsBetween(Day(7).value, Day(9).value));
  char text[kExRightsTextSize];
  ASSERT_TRUE(chart->FormatExRightsText(text, sizeof text, Day(1).value, Day(9).value));
  EXPECT_EQ(std::string(text), "除权日 2015-05-06\r\n每10股送红利1.00元");
  EXPECT_FALSE(chart->FormatExRightsText(text, sizeof text, Day(7).value, Day(9).value));
}

TEST_F(ExRightsChartTest, ArrivedExRightsDataReloadsTheRecordsForTheChartsInstrumentOnly) {
  TTechForm *chart = Make(Record(1), H(0, 1));
  chart->AfterShow();
  chart->N27->Checked = true;
  chart->N25->Checked = false;
  WeightRecord records[2];
  std::memset(static_cast<void *>(records), 0, sizeof records);
  records[0].date = Day(3);
  records[0].dividend = 100;
  records[1].date = Day(6);
  records[1].dividend = 100;
  tree.Write("Zenk/data/SH/weight/600000.wgt", std::string(reinterpret_cast<const char *>(records), sizeof records));
  Feed(chart->SeriesAgent, {Bar(Day(2), 1100)});
  // A K-line data event for another instrument leaves one record; for the chart's own instrument
  // the file is read again, giving two records, and the bars are adjusted through both.
  chart->NotifyEvent(kEventKLineData, H(0, 2), 0, 0);
  EXPECT_EQ(chart->ExRightsCount, 1u);
  chart->NotifyEvent(kEventKLineData, chart->Attr.Instrument, 0, 0);
  EXPECT_EQ(chart->ExRightsCount, 2u);
  // Through both events: 1100 → 1090 → 1080.
  EXPECT_EQ(chart->Bars[0].close, 1080);
}

TEST_F(ExRightsChartTest, HoveringOverTheMarksShowsTheEventsNearTheMouse) {
  TTechForm *chart = Make(Record(1), H(0, 1));
  chart->AfterShow();
  Feed(chart->SeriesAgent, {Bar(Day(5), 1100), Bar(Day(6), 1090), Bar(Day(7), 1091)});
  ASSERT_TRUE(chart->LoadSeries(false, true, 2));
  chart->FirstBar = 0;
  const RECT pane = chart->PaneRect[0];
  // The plot starts ScaleWidth pixels right of the pane's left edge.
  const int plotLeft = pane.left + chart->ScaleWidth;
  // Zoom level 16: 6 pixels a bar.
  const int onEventBar = plotLeft + 6 + 2;
  const int onLaterBar = plotLeft + 12 + 2;
  struct Case {
    const char *what;
    int x;
    int y;
    bool armed;
    bool shown;
  };
  // A tip appears only when armed, over the event's bar, and in the band near the bottom or just
  // below the title line; mid pane, a bar without an event and past the last bar show nothing.
  const Case cases[] = {
      {"the mark band of the event's bar", onEventBar, static_cast<int>(pane.bottom) - 5, true, true},
      {"just under the title line", onEventBar, static_cast<int>(pane.top) + 17, true, true},
      {"not armed", onEventBar, static_cast<int>(pane.bottom) - 5, false, false},
      {"mid pane", onEventBar, static_cast<int>(pane.top + pane.bottom) / 2, true, false},
      {"a bar without an event", onLaterBar, static_cast<int>(pane.bottom) - 5, true, false},
      {"past the last bar", plotLeft + 60, static_cast<int>(pane.bottom) - 5, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    host->tips.clear();
    chart->TipX = chart->TipY = -1;
    chart->HoverArmed = c.armed;
    SendMessageA(chart->Handle, WM_MOUSEHOVER, 0, MAKELPARAM(c.x, c.y));
    // Every hover disarms, whether a tip is shown or not.
    EXPECT_FALSE(chart->HoverArmed);
    ASSERT_EQ(host->tips.size(), c.shown ? 1u : 0u);
    if (!c.shown) continue;
    // The tip is placed 21 pixels below the mouse, in screen coordinates.
    POINT expected{c.x, c.y + 21};
    ::ClientToScreen(chart->Handle, &expected);
    EXPECT_EQ(host->tips[0].point.x, expected.x);
    EXPECT_EQ(host->tips[0].point.y, expected.y);
    EXPECT_EQ(host->tips[0].text, "除权日 2015-05-06\r\n每10股送红利1.00元");
    EXPECT_EQ(chart->TipX, c.x);
    EXPECT_EQ(chart->TipY, c.y);
  }
}

TEST_F(ExRightsChartTest, AHoverAwayAndLeavingHideTheTip) {
  TTechForm *chart = Make(Record(1), H(0, 1));
  chart->AfterShow();
  chart->TipX = 5;
  chart->TipY = 6;
  chart->HoverArmed = true;
  const int hides = host->tooltipHides;
  // A hover with no mark under the mouse hides the shown tip and sets TipX and TipY back to -1.
  SendMessageA(chart->Handle, WM_MOUSEHOVER, 0, MAKELPARAM(10, 10));
  EXPECT_EQ(host->tooltipHides, hides + 1);
  EXPECT_EQ(chart->TipX, -1);
  EXPECT_EQ(chart->TipY, -1);

  chart->TipX = 5;
  chart->TipY = 6;
  chart->TrackingMouse = true;
  chart->MouseX = 40;
  chart->CursorIndex = kCursorCross;
  // Leaving the window hides the tip again, stops tracking, clears MouseX and returns to the arrow
  // cursor.
  SendMessageA(chart->Handle, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(host->tooltipHides, hides + 2);
  EXPECT_FALSE(chart->TrackingMouse);
  EXPECT_EQ(chart->MouseX, -1);
  EXPECT_EQ(chart->CursorIndex, kCursorArrow);
  EXPECT_EQ(chart->TipX, -1);
}

// ------------------------------------------------------------------ overlays

TEST_F(TechFormSeriesTest, OverlaysTakeTheMainIndicatorAndTheirColours) {
  TTechForm *chart = Shown({"MACD"});
  // Eight overlays each carry the main pane's MACD with Relative 0 and an agent of their own.
  for (int k = 0; k < 8; ++k) chart->AddOverlay(H(3, k), false, true);
  ASSERT_EQ(CountOverlays(chart->Overlays), 8);
  int k = 0;
  for (COverlappedStock *o = chart->Overlays; o != nullptr; o = o->Next, ++k) {
    SCOPED_TRACE(k);
    ASSERT_NE(o->Index, nullptr);
    EXPECT_STREQ(o->Index->name, "MACD");
    EXPECT_EQ(o->Relative, 0);
    EXPECT_NE(o->KLineAgent, -1);
    // Overlay k takes colour-table entry 4 + k % 7, so k 0 and k 7 share entry 4.
    const auto expected = static_cast<uint32_t>(ColorTable[4 + k % 7]);
    for (CZkIndexVariable *v = o->Index->variables; v != nullptr; v = v->next) {
      if ((v->flags & kVarOutput) != 0) {
        EXPECT_EQ(v->colour, expected);
      }
    }
  }
  // The eighth takes COLOR05 again, as the first does.
  COverlappedStock *eighth = chart->Overlays;
  while (eighth->Next != nullptr) eighth = eighth->Next;
  int outputs = 0;
  for (CZkIndexVariable *v = eighth->Index->variables; v != nullptr; v = v->next) {
    if ((v->flags & kVarOutput) == 0) continue;
    ++outputs;
    EXPECT_EQ(v->GetColor(), static_cast<uint32_t>(ColorTable[4]));
    EXPECT_NE(v->flags & kVarHasColor, 0u);
  }
  EXPECT_GT(outputs, 0);
}

TEST_F(TechFormSeriesTest, ANinthOverlayIsRefused) {
  TTechForm *chart = Shown({"K"});
  for (int k = 0; k < 8; ++k) chart->AddOverlay(H(3, k), true, false);
  const int agents = ActiveAgents();
  BoxLog boxes;
  // The ninth instrument is refused with one box and no new agent.
  chart->AddOverlay(H(3, 8), true, true);
  EXPECT_EQ(CountOverlays(chart->Overlays), 8);
  EXPECT_EQ(boxes.boxes, std::vector<std::string>{"提示: 最多只能叠加8个品种。"});
  EXPECT_EQ(ActiveAgents(), agents);
  // One already overlaid is not added again, and says nothing.
  chart->AddOverlay(H(3, 2), true, true);
  EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(TechFormSeriesTest, AnInstrumentIsOverlaidOnce) {
  TTechForm *chart = Shown({"K"});
  chart->AddOverlay(H(3, 0), true, false);
  chart->AddOverlay(H(3, 0), true, false);
  EXPECT_EQ(CountOverlays(chart->Overlays), 1);
}

TEST_F(TechFormSeriesTest, ASecondOverlaySetsTheCoordinatesOfTheFirst) {
  TTechForm *chart = Shown({"K"});
  chart->AddOverlay(H(3, 0), false, false);
  // Adding an overlay with its flag set turns the earlier overlay to Relative 1 as well.
  chart->AddOverlay(H(3, 1), true, false);
  EXPECT_EQ(chart->Overlays->Relative, 1);
  EXPECT_EQ(chart->Overlays->Next->Relative, 1);
}

TEST_F(TechFormSeriesTest, AnOverlayOnAnArbitrageChartBringsTheMainIndicatorBack) {
  TTechForm *chart = Shown({""});
  SetName(chart->Attr.PaneIndicators[0], "");
  chart->SetArbitrage(H(1, 0), 3, kArbitrageDifference, true);
  ASSERT_TRUE(chart->IsArbitrage());
  EXPECT_STREQ(chart->PaneIndex[0]->name, "套利分析");
  // The arbitrage indicator carries the system flag with kind 2.
  EXPECT_EQ(chart->PaneIndex[0]->flags & (kIndexSystem | kIndexKindMask), kIndexSystem | 2u);
  // An overlay ends arbitrage: the empty main indicator becomes K, and the overlay shows K too.
  chart->AddOverlay(H(3, 0), true, true);
  EXPECT_FALSE(chart->IsArbitrage());
  ASSERT_TRUE(chart->HasRealOverlays());
  EXPECT_EQ(CountOverlays(chart->Overlays), 1);
  EXPECT_STREQ(chart->Attr.PaneIndicators[0], "K");
  EXPECT_STREQ(chart->PaneIndex[0]->name, "K");
  EXPECT_STREQ(chart->Overlays->Index->name, "K");
  EXPECT_EQ(chart->Overlays->Stock, H(3, 0));
}

TEST_F(TechFormSeriesTest, RemovingOverlaysRebuildsTheAxis) {
  TTechForm *chart = Shown({"K"});
  const int agents = ActiveAgents();
  chart->AddOverlay(H(3, 0), true, false);
  ASSERT_GT(ActiveAgents(), agents);
  Feed(chart->SeriesAgent, Bars({2, 4}));
  Feed(chart->Overlays->KLineAgent, Bars({3}));
  ASSERT_TRUE(chart->LoadSeries(false, false, 2));
  ASSERT_EQ(chart->TimeAxisCount, 3u);
  chart->CursorBar = 1;
  // Removing the overlays frees their agents, rebuilds the axis from the chart's own times and
  // resets CursorBar to -1.
  chart->RemoveOverlays();
  EXPECT_EQ(chart->Overlays, nullptr);
  EXPECT_EQ(Axis(chart), Times({2, 4}));
  EXPECT_EQ(chart->CursorBar, -1);
  EXPECT_EQ(ActiveAgents(), agents);
}

// ------------------------------------------------------------------ arbitrage

TEST_F(TechFormSeriesTest, ArbitrageOutputsCompareTheTwoSeries) {
  struct Case {
    const char *what;
    uint8_t kind;
    std::vector<double> first;
  };
  // Chart closes 10.05 and 10.06, leg closes 5.03 and 5.03 on days 5, 6;
  // the leg's day 7 is missing in the chart: difference 0, ratio 1.
  const Case cases[] = {
      {"ratio", kArbitrageRatio, {1005.0 / 503, 1006.0 / 503, 1}},
      {"difference", kArbitrageDifference, {10.05 - 5.03, 10.06 - 5.03, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TTechForm *chart = Shown({"K"});
    chart->SetArbitrage(H(1, 0), 3, c.kind, false);
    Feed(chart->SeriesAgent, Bars({5, 6}));
    // The leg's day 7 has no chart bar, so the axis stays days 5 and 6.
    Feed(chart->Overlays->KLineAgent, {Bar(Day(5), 503), Bar(Day(6), 503), Bar(Day(7), 503)});
    ASSERT_TRUE(chart->LoadSeries(false, false, 2));
    EXPECT_EQ(Axis(chart), Times({5, 6}));
    chart->RecalcIndicators(nullptr, false);
    const CZkIndexVariable *out = chart->PaneIndex[0]->variables;
    while (out != nullptr && (out->flags & kVarOutput) == 0) out = out->next;
    ASSERT_NE(out, nullptr);
    for (size_t p = 0; p < c.first.size(); ++p)
      EXPECT_NEAR(out->GetValue(static_cast<uint32_t>(p)), c.first[p], 1e-9) << p;
  }
}

TEST_F(TechFormSeriesTest, AConstantRatioKeepsTheNarrowestRange) {
  TTechForm *chart = Shown({"K"});
  chart->SetArbitrage(H(1, 0), 3, kArbitrageBoth, false);
  // Closes 1000 against 500 and 2000 against 1000 give a ratio of 2 on both days, so the ratio
  // range is widened to kArbitrageMinRange; the differences 5 and 10 already make a range.
  Feed(chart->SeriesAgent, {Bar(Day(5), 1000), Bar(Day(6), 2000)});
  Feed(chart->Overlays->KLineAgent, {Bar(Day(5), 500), Bar(Day(6), 1000)});
  ASSERT_TRUE(chart->LoadSeries(false, false, 2));
  chart->RecalcIndicators(nullptr, false);
  EXPECT_DOUBLE_EQ(chart->ArbRatioRange[0], 2.0);
  EXPECT_NEAR(chart->ArbRatioRange[1] - chart->ArbRatioRange[0], kArbitrageMinRange, 1e-12);
  EXPECT_DOUBLE_EQ(chart->ArbDiffRange[0], 5.0);
  EXPECT_DOUBLE_EQ(chart->ArbDiffRange[1], 10.0);
}

TEST_F(TechFormSeriesTest, CancellingArbitrageRestoresThePlainChart) {
  TTechForm *chart = Shown({"MACD"});
  const int agents = ActiveAgents();
  chart->SetArbitrage(H(1, 0), 3, kArbitrageRatio, true);
  EXPECT_GT(ActiveAgents(), agents);
  // Cancelling frees the leg's agent, brings MACD back to pane 0 and checks V1.
  chart->CancelArbitrage();
  EXPECT_EQ(chart->Overlays, nullptr);
  EXPECT_STREQ(chart->PaneIndex[0]->name, "MACD");
  EXPECT_EQ(ActiveAgents(), agents);
  EXPECT_TRUE(chart->V1->Checked);
}

// ------------------------------------------------------------------ notifications

TEST_F(TechFormSeriesTest, AnInstrumentChangeReattachesAndTellsTheMainWindow) {
  TTechForm *chart = Shown({"K"});
  viewtest::PumpMessages();
  host->messages.clear();
  host->calls.clear();
  chart->IsActive = true;
  // The third argument, 3, becomes CurrentBlock.
  chart->NotifyEvent(kEventShowInstrument, H(1, 0), 3, 0);
  EXPECT_EQ(chart->Attr.Instrument, H(1, 0));
  EXPECT_EQ(chart->Attr.CurrentBlock, 3);
  // The active pane hands the instrument to the order entry first.
  ASSERT_FALSE(host->calls.empty());
  EXPECT_EQ(host->calls[0], "SetOrderPanelFromQuote(" + std::to_string(H(1, 0).ToInt()) + ",1)");
  EXPECT_STREQ(chart->SeriesCode, "AB1509");
  EXPECT_STREQ(chart->NameCode, "AB1509");
  ASSERT_NE(chart->SeriesAgent, -1);
  EXPECT_EQ(GetDataAgent(chart->SeriesAgent)->handle, H(1, 0));
  ASSERT_FALSE(host->messages.empty());
  // The linked-instrument message is sent at once; the subscription rebuild appears only after
  // pumping, so it comes later.
  EXPECT_EQ(host->messages.back(), kMsgLinkedInstrument);
  viewtest::PumpMessages();
  const auto linked = std::find(host->messages.begin(), host->messages.end(), kMsgLinkedInstrument);
  const auto rebuild = std::find(host->messages.begin(), host->messages.end(), kMsgRebuildSubscription);
  ASSERT_NE(rebuild, host->messages.end());
  EXPECT_LT(linked, rebuild);

  // The same instrument again changes nothing.
  host->messages.clear();
  const int32_t agent = chart->SeriesAgent;
  // The same instrument again sends nothing and keeps the agent.
  chart->NotifyEvent(kEventShowInstrument, H(1, 0), 0, 0);
  viewtest::PumpMessages();
  EXPECT_TRUE(host->messages.empty());
  EXPECT_EQ(chart->SeriesAgent, agent);
}

TEST_F(TechFormSeriesTest, NotificationsAboutOtherInstrumentsChangeNothing) {
  TTechForm *chart = Shown({"K"});
  Feed(chart->SeriesAgent, Bars({1, 2}));
  CalcLog log;
  // Data for another instrument, event code 14 and a kRefreshData tick bring no calculation and no
  // bar copy, so BarCount stays 0 though bars were fed.
  chart->NotifyEvent(kEventKLineData, H(1, 0), 0, 0);
  chart->NotifyEvent(14, H(1, 0), 0, 0);
  chart->NotifyEvent(kEventRefresh, chart->Attr.Instrument, kRefreshData, 0);
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(chart->BarCount, 0u);
}

TEST_F(TechFormSeriesTest, TicksAndZoomArriveAsKeys) {
  struct Case {
    const char *what;
    int32_t code;
    int32_t param;
    WPARAM key;  // 0: nothing posted
  };
  // The page-turn tick and text zoom come back as a key-down and key-up pair posted to the chart;
  // the data refresh posts nothing.
  const Case cases[] = {
      {"page-turn tick", kEventRefresh, kRefreshPageTurn, VK_NEXT},
      {"the refresh period ran out", kEventRefresh, kRefreshData, 0},
      {"zoom in", kEventTextZoom, 1, VK_UP},
      {"zoom out", kEventTextZoom, -1, VK_DOWN},
  };
  TTechForm *chart = Shown({"K"});
  viewtest::PumpMessages();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(chart->NotifyEvent(c.code, chart->Attr.Instrument, c.param, 0), 0);
    std::vector<std::pair<UINT, WPARAM>> keys;
    MSG msg;
    // The queue is drained in every case, so each case sees only its own keys.
    while (PeekMessageA(&msg, chart->Handle, WM_KEYDOWN, WM_KEYUP, PM_REMOVE))
      keys.emplace_back(msg.message, msg.wParam);
    if (c.key == 0) {
      EXPECT_TRUE(keys.empty());
    } else {
      EXPECT_EQ(keys, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, c.key}, {WM_KEYUP, c.key}}));
    }
  }
}

TEST_F(TechFormSeriesTest, ReportsOfTheSidePanelsAgentsLeaveTheBarsAlone) {
  TTechForm *chart = Shown({"K"});
  ASSERT_GE(chart->TrendAgent, 0);
  ASSERT_GE(chart->TickAgent, 0);
  Feed(chart->SeriesAgent, Bars({1, 2}));
  CalcLog log;
  // Reports from the trend and tick agents touch neither bars nor flags, whether update or reload.
  for (int32_t agent : {chart->TrendAgent, chart->TickAgent}) {
    Report(chart, agent, 0);
    Report(chart, agent, 100);
  }
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(chart->BarCount, 0u);
  EXPECT_FALSE(chart->SubPanesDirty);
  // An agent the chart does not know counts as an overlay's.
  Report(chart, chart->SeriesAgent + 1000, 0);
  EXPECT_TRUE(chart->SubPanesDirty);
  EXPECT_EQ(chart->BarCount, 2u);
}

TEST_F(TechFormSeriesTest, ZoneStampsArriveByValue) {
  TTechForm *chart = Shown({"K"});
  // The two stamps travel as the wParam and lParam values, not as pointers.
  SendMessageA(chart->Handle, kMsgZoneShade, Day(3).value, Day(9).value);
  EXPECT_EQ(chart->ZoneStart, Day(3).value);
  EXPECT_EQ(chart->ZoneEnd, Day(9).value);
}

TEST_F(TechFormSeriesTest, TheCursorMessageOfAChildGoesToTheBase) {
  TTechForm *chart = Shown({"K"});
  chart->CursorIndex = kCursorCross;
  // For the chart's own window the cursor of CursorIndex is set and 1 returned; for a child window
  // 0 is returned.
  EXPECT_EQ(SendMessageA(chart->Handle, WM_SETCURSOR, reinterpret_cast<WPARAM>(static_cast<HWND>(chart->Handle)), 0),
            1);
  EXPECT_EQ(GetCursor(), chart->Cursors[kCursorCross]);
  const auto child = reinterpret_cast<WPARAM>(static_cast<HWND>(chart->Panel2->Handle));
  EXPECT_EQ(SendMessageA(chart->Handle, WM_SETCURSOR, child, 0), 0);
}

}  // namespace
}  // namespace techfmtest
