// Bar agents: bars of a period from the bar files written by the reply
// merge, completed by today's bars from the trend agent or the quote; the
// replies that reach them and the requests they make.
#include <gtest/gtest.h>

#include "market/series/DataAgentInternal.h"
#include "market/series/StoreFiles.h"
#include "tests/market/series/AgentTree.h"

namespace agenttest {
namespace {

using seriestest::Bar;
using seriestest::DayBars;

class BarSeriesTest : public AgentTest {
 protected:
  void SetUp() override {
    AgentTest::SetUp();
    // Today's trend up to 09:02; the market is at 10:30, so today has 76
    // one-minute bars (09:01 ... 10:15, 10:31), flat after 09:02.
    WriteTrend({Point(1000, 2, 20, 998, 1001, 997), Point(1002, 5, 50, 1000, 1003, 999), Point(1001, 7, 70)});
  }

  // Bars merged into a bar file as the information client does.
  void Merge(int32_t fileKind, int32_t period, const std::vector<KLineRecord> &bars) const {
    const std::string path = BarFilePath(*store, "cu1509", fileKind);
    const std::vector<WireBar> wire = seriestest::ToWire(bars);
    ASSERT_TRUE(MergeKLineBars(path.c_str(), wire.data(), period, static_cast<int32_t>(wire.size()), store));
  }

  // Yesterday's last three 1-minute bars.
  void MergeYesterdayMinutes() const {
    Merge(kBarFileMin1, kCycleMin1,
          {Bar(Day(2015, 5, 11, 14, 58), 990), Bar(Day(2015, 5, 11, 14, 59), 991), Bar(Day(2015, 5, 11, 15, 0), 992)});
  }

  // Day bars of Thursday, Friday and Monday.
  void MergeDays() const {
    Merge(kBarFileDay, kCycleDay,
          {Bar(Day(2015, 5, 7), 1000), Bar(Day(2015, 5, 8), 1001), Bar(Day(2015, 5, 11), 1002)});
  }

  void SetDayQuote() {
    StkQuoteRecord &q = Quote();
    q.open = 1000;
    q.high = 1015;
    q.low = 995;
    q.last = 1010;
    q.volume = 300;
    q.openInt = 5000;
    q.amount = 303000;
    q.avgPrice = 1005;
  }

  std::vector<KLineRecord> Bars(int32_t index) const { return Series<KLineRecord>(index); }
};

TEST_F(BarSeriesTest, MinuteBarsAreTheFileBarsAndTodaysMinutesFromTheTrend) {
  MergeYesterdayMinutes();
  const HWND w = NewWindow();
  const int32_t i = AttachDataAgent(copper, kSeriesMinuteBars, 1, Sub(w), kAttachWindow);
  const CDataAgent *a = GetDataAgent(i);
  EXPECT_EQ(requests, (std::vector<std::string>{"trend 1 1 " + std::to_string(GetDataAgent(a->parent)->requestId),
                                                "kline 1 1 0 1 1 0 " + std::to_string(a->requestId)}));
  EXPECT_EQ(a->historyCount, 3);
  EXPECT_EQ(a->lastHistoryComplete, 1);
  EXPECT_DOUBLE_EQ(a->baseVolume, 9920);
  EXPECT_GE(MemSize(a->dayBuffer), static_cast<size_t>(kDayBufferBars) * sizeof(KLineRecord));

  std::vector<KLineRecord> bars = Bars(i);
  ASSERT_EQ(bars.size(), 3u + 76u);
  EXPECT_EQ(bars[2].time, Day(2015, 5, 11, 15, 0));
  EXPECT_EQ(+bars[2].close, 992);
  EXPECT_EQ(bars[3].time, Day(2015, 5, 12, 9, 1));
  EXPECT_EQ(+bars[3].open, 998);
  EXPECT_EQ(+bars[3].close, 1002);
  EXPECT_EQ(+bars[3].volume, 5);
  EXPECT_EQ(+bars[4].volume, 2);
  EXPECT_EQ(bars.back().time, Day(2015, 5, 12, 10, 31));
  EXPECT_EQ(+bars.back().close, 1001);

  // A live trade extends today's last bar; the file is not read again.
  requests.clear();
  Trade(1010, 20, 3, kChangeNewTrade | kChangeBuyTrade, 0, 20150);
  bars = Bars(i);
  ASSERT_EQ(bars.size(), 79u);
  EXPECT_EQ(+bars.back().close, 1010);
  EXPECT_EQ(+bars.back().high, 1010);
  EXPECT_EQ(+bars.back().volume, 20 - 7);
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(Notices(w), (std::vector<Notice>{{0, i}}));
  // The next minute opens a new bar.
  SetClock(10, 31);
  Trade(1011, 23, 3, kChangeNewTrade, 0, 23183);
  bars = Bars(i);
  ASSERT_EQ(bars.size(), 80u);
  EXPECT_EQ(bars.back().time, Day(2015, 5, 12, 10, 32));
  EXPECT_EQ(+bars.back().volume, 3);
}

TEST_F(BarSeriesTest, LongerMinutePeriodsGroupTodaysMinutes) {
  Merge(kBarFileMin5, kCycleMin5, {Bar(Day(2015, 5, 11, 14, 55), 990), Bar(Day(2015, 5, 11, 15, 0), 991)});
  const int32_t i = AttachDataAgent(copper, kSeriesMinuteBars, 5, FakeWindow(1), kAttachWindow);
  const std::vector<KLineRecord> bars = Bars(i);
  ASSERT_EQ(bars.size(), 2u + 16u);  // 76 minutes in groups of five
  EXPECT_EQ(bars[2].time, Day(2015, 5, 12, 9, 5));
  EXPECT_EQ(+bars[2].open, 998);
  EXPECT_EQ(+bars[2].high, 1003);
  EXPECT_EQ(+bars[2].close, 1001);
  EXPECT_EQ(+bars[2].volume, 7);
  EXPECT_EQ(bars.back().time, Day(2015, 5, 12, 10, 31));
}

TEST_F(BarSeriesTest, TodayMinOnlyDropsTheHistoryOfShortPeriodsInARunningMarket) {
  tree.Write("Zenk/cfg/defui.ini", "[UI]\r\nTodayMinOnly=1\r\n");
  Merge(kBarFileMin5, kCycleMin5, {Bar(Day(2015, 5, 11, 14, 55), 990), Bar(Day(2015, 5, 11, 15, 0), 991)});
  Merge(kBarFileMin60, kCycleMin60, {Bar(Day(2015, 5, 11, 14, 0), 990), Bar(Day(2015, 5, 11, 15, 0), 991)});
  const int32_t five = AttachDataAgent(copper, kSeriesMinuteBars, 5, FakeWindow(1), kAttachWindow);
  EXPECT_EQ(GetDataAgent(five)->historyCount, 0);
  EXPECT_EQ(Bars(five).size(), 16u);
  const int32_t hour = AttachDataAgent(copper, kSeriesMinuteBars, 60, FakeWindow(1), kAttachWindow);
  EXPECT_EQ(GetDataAgent(hour)->historyCount, 2);
  EXPECT_EQ(Bars(hour).size(), 2u + 2u);

  // While the market initialises the history stays and today adds nothing.
  FreeDataAgents();
  store->marketState = kMarketInitializing;
  const int32_t again = AttachDataAgent(copper, kSeriesMinuteBars, 5, FakeWindow(1), kAttachWindow);
  EXPECT_EQ(GetDataAgent(again)->historyCount, 2);
  EXPECT_EQ(Bars(again).size(), 2u);
}

TEST_F(BarSeriesTest, TheMenuChecksLeaveOutTodayOrHalveTheBars) {
  MergeYesterdayMinutes();
  bool historyOnly = true;
  bool halve = false;
  GetSeriesAgentHooks().historyBarsOnly = [&] { return historyOnly; };
  GetSeriesAgentHooks().halveBarCount = [&] { return halve; };
  const int32_t i = AttachDataAgent(copper, kSeriesMinuteBars, 1, FakeWindow(1), kAttachWindow);
  EXPECT_EQ(Bars(i).size(), 3u);
  // Read at every build: the next live quote brings today's bars.
  historyOnly = false;
  halve = true;
  Trade(1010, 20, 3, kChangeNewTrade, 0, 20150);
  EXPECT_EQ(Bars(i).size(), 79u / 2);
  halve = false;
  Trade(1011, 21, 1, kChangeNewTrade, 0, 21161);
  EXPECT_EQ(Bars(i).size(), 79u);
}

TEST_F(BarSeriesTest, DayBasedPeriodsAddOrUpdateTodaysBarFromTheQuote) {
  MergeDays();
  SetDayQuote();
  const int32_t day = AttachDataAgent(copper, kSeriesDayBars, 1, FakeWindow(1), kAttachWindow);
  std::vector<KLineRecord> bars = Bars(day);
  ASSERT_EQ(bars.size(), 4u);
  const KLineRecord today = bars[3];
  EXPECT_EQ(today.time, Day(2015, 5, 12));
  EXPECT_EQ(+today.open, 1000);
  EXPECT_EQ(+today.high, 1015);
  EXPECT_EQ(+today.low, 995);
  EXPECT_EQ(+today.close, 1010);
  EXPECT_EQ(+today.settle, 1005);  // the average price
  EXPECT_EQ(+today.volume, 300);
  EXPECT_EQ(+today.openInt, 5000);
  EXPECT_FLOAT_EQ(today.amount, 303000);

  // Tuesday lies in Monday's week: the week bar of Monday becomes today's.
  const int32_t week = AttachDataAgent(copper, kSeriesWeekBars, 1, FakeWindow(1), kAttachWindow);
  bars = Bars(week);
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[1].time, Day(2015, 5, 12));
  EXPECT_EQ(+bars[1].open, 1003);  // Monday's open stays
  EXPECT_EQ(+bars[1].high, 1015);
  EXPECT_EQ(+bars[1].low, 995);
  EXPECT_EQ(+bars[1].close, 1010);
  EXPECT_EQ(+bars[1].volume, 300 + 10020);
  EXPECT_FLOAT_EQ(bars[1].amount, 303000 + 100200);
  // The update is made again from the base at every quote, not added up.
  Trade(1012, 310, 10, kChangeNewTrade, 5000, 313120);
  EXPECT_EQ(+Bars(week)[1].volume, 310 + 10020);
  EXPECT_EQ(+Bars(week)[1].close, 1012);

  // Two-day bars: the unfinished last pair takes today in; three-day bars
  // are complete and today starts a new one.
  const int32_t two = AttachDataAgent(copper, kSeriesDayBars, 2, FakeWindow(1), kAttachWindow);
  EXPECT_EQ(GetDataAgent(two)->lastHistoryComplete, 0);
  bars = Bars(two);
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[1].time, Day(2015, 5, 12));
  const int32_t three = AttachDataAgent(copper, kSeriesDayBars, 3, FakeWindow(1), kAttachWindow);
  bars = Bars(three);
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0].time, Day(2015, 5, 11));
  EXPECT_EQ(bars[1].time, Day(2015, 5, 12));
}

TEST_F(BarSeriesTest, VolumesAreShownInTradeUnits) {
  MergeDays();
  SetDayQuote();
  store->names[kCopper].tradeUnit = 10;
  const std::vector<KLineRecord> bars = Bars(AttachDataAgent(copper, kSeriesDayBars, 1, FakeWindow(1), kAttachWindow));
  ASSERT_EQ(bars.size(), 4u);
  EXPECT_EQ(+bars[2].volume, 1002);   // 10020 / 10
  EXPECT_EQ(+bars[2].openInt, 200);   // futures: open interest too
  EXPECT_EQ(+bars[3].volume, 30);
  EXPECT_EQ(+bars[3].openInt, 500);
}

TEST_F(BarSeriesTest, FileBarsAreNormalisedAndOverlapsWithTodayRemoved) {
  // A night bar stamped 25:30 belongs to 01:30 of the next day.
  GetSeriesAgentHooks().historyBarsOnly = [] { return true; };
  Merge(kBarFileMin1, kCycleMin1, {Bar(Day(2015, 5, 11, 14, 59), 990), Bar(Day(2015, 5, 11, 25, 30), 991)});
  std::vector<KLineRecord> bars = Bars(AttachDataAgent(copper, kSeriesMinuteBars, 1, FakeWindow(1), kAttachWindow));
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[1].time, Day(2015, 5, 12, 1, 30));
  GetSeriesAgentHooks().historyBarsOnly = nullptr;

  // The file already holds today's first five minutes: today's bars up to
  // them are dropped, the file's kept.
  FreeDataAgents();
  std::vector<KLineRecord> file = {Bar(Day(2015, 5, 11, 15, 0), 990)};
  for (int m = 1; m <= 5; ++m) {
    file.push_back(Bar(Day(2015, 5, 12, 9, m), 2000 + m));
  }
  WriteBars(File("min1", "cu1509.m12"), file);
  int32_t i = AttachDataAgent(copper, kSeriesMinuteBars, 1, FakeWindow(1), kAttachWindow);
  bars = Bars(i);
  ASSERT_EQ(bars.size(), 6u + 71u);
  EXPECT_EQ(+bars[5].close, 2005);
  EXPECT_EQ(bars[6].time, Day(2015, 5, 12, 9, 6));
  EXPECT_EQ(GetDataAgent(i)->historyCount, 6);

  // A file whose last bar runs back in time: the run from it into today's
  // bars goes, and the bar before it is the complete last file bar.
  FreeDataAgents();
  WriteBars(File("min1", "cu1509.m12"),
            {Bar(Day(2015, 5, 11, 15, 0), 990), Bar(Day(2015, 5, 12, 9, 3), 993), Bar(Day(2015, 5, 12, 9, 2), 992)});
  i = AttachDataAgent(copper, kSeriesMinuteBars, 1, FakeWindow(1), kAttachWindow);
  bars = Bars(i);
  ASSERT_EQ(bars.size(), 2u + 73u);
  EXPECT_EQ(+bars[1].close, 993);
  EXPECT_EQ(bars[2].time, Day(2015, 5, 12, 9, 4));
  const CDataAgent *a = GetDataAgent(i);
  EXPECT_EQ(a->historyCount, 2);
  EXPECT_EQ(a->lastHistoryComplete, 1);
  EXPECT_DOUBLE_EQ(a->baseVolume, 9930);
}

TEST_F(BarSeriesTest, WrittenBarFilesReachTheAgentsTheyServe) {
  const uint32_t periods[] = {1, 2, 3, 5, 7, 10, 11, 15, 60};
  std::vector<std::pair<uint32_t, HWND>> minute;
  for (uint32_t n : periods) {
    const HWND w = NewWindow();
    ASSERT_GE(AttachDataAgent(copper, kSeriesMinuteBars, n, Sub(w), kAttachWindow), 0);
    minute.push_back({n, w});
  }
  const HWND day = NewWindow();
  const HWND week = NewWindow();
  const int32_t dayIndex = AttachDataAgent(copper, kSeriesDayBars, 1, Sub(day), kAttachWindow);
  const int32_t weekIndex = AttachDataAgent(copper, kSeriesWeekBars, 1, Sub(week), kAttachWindow);
  auto reached = [&] {
    std::vector<uint32_t> out;
    for (auto &[n, w] : minute) {
      if (!Notices(w).empty()) out.push_back(n);
    }
    if (!Notices(day).empty()) out.push_back(1000);
    if (!Notices(week).empty()) out.push_back(1001);
    ClearNotices();
    return out;
  };
  UpdateAgentsOnHistory(copper.ToInt(), kSeriesMinuteBars, 1, 50, 0);
  EXPECT_EQ(reached(), (std::vector<uint32_t>{1, 2, 3, 7, 11}));
  UpdateAgentsOnHistory(copper.ToInt(), kSeriesMinuteBars, 5, 50, 0);
  EXPECT_EQ(reached(), (std::vector<uint32_t>{5, 10, 15}));
  UpdateAgentsOnHistory(copper.ToInt(), kSeriesMinuteBars, 60, 50, 0);
  EXPECT_EQ(reached(), (std::vector<uint32_t>{60}));
  UpdateAgentsOnHistory(copper.ToInt(), kSeriesDayBars, 1, 50, 0);
  EXPECT_EQ(reached(), (std::vector<uint32_t>{1000, 1001}));

  // At 100 the agents read their file again (and ask with it); after the
  // last packet of a 500-bar reply (255) they do the same and tell 0.
  MergeDays();
  SetDayQuote();
  requests.clear();
  UpdateAgentsOnHistory(copper.ToInt(), kSeriesDayBars, 1, 100, 0);
  EXPECT_EQ(Bars(dayIndex).size(), 4u);
  EXPECT_EQ(requests.size(), 2u);
  EXPECT_EQ(Notices(day), (std::vector<Notice>{{100, dayIndex}}));
  ClearNotices();
  Merge(kBarFileDay, kCycleDay, {Bar(Day(2015, 5, 6), 999)});
  UpdateAgentsOnHistory(copper.ToInt(), kSeriesDayBars, 1, 255, 0);
  EXPECT_EQ(Bars(dayIndex).size(), 5u);
  EXPECT_EQ(Notices(day), (std::vector<Notice>{{0, dayIndex}}));
  EXPECT_EQ(Notices(week), (std::vector<Notice>{{0, weekIndex}}));
}

TEST_F(BarSeriesTest, MoreHistoryIsAskedForInTheFilesPeriod) {
  struct Case {
    uint8_t type;
    uint32_t period;
    const char *asked;  // cycle and count, or empty for no request
  };
  const Case cases[] = {{kSeriesMinuteBars, 5, "4 1"},   {kSeriesMinuteBars, 15, "4 3"},
                        {kSeriesMinuteBars, 120, "7 2"}, {kSeriesMinuteBars, 7, "1 7"},
                        {kSeriesMinuteBars, 60, "7 1"},  {kSeriesDayBars, 1, "8 1"},
                        {kSeriesDayBars, 3, "8 3"},      {kSeriesWeekBars, 1, "9 1"},
                        {kSeriesMonthBars, 1, "10 1"},   {kSeriesQuarterBars, 1, "11 1"},
                        {kSeriesTrend, 0, ""},           {kSeriesBarsOther, 0, ""}};
  for (const Case &c : cases) {
    const int32_t i = AttachDataAgent(copper, c.type, c.period, FakeWindow(1), kAttachWindow);
    requests.clear();
    GetDataAgent(i)->RequestHistory();
    const std::vector<std::string> expected =
        *c.asked == '\0' ? std::vector<std::string>{}
                         : std::vector<std::string>{"kline 1 1 0 " + std::string(c.asked) + " 1 " +
                                                    std::to_string(GetDataAgent(i)->requestId)};
    EXPECT_EQ(requests, expected) << int(c.type) << " " << c.period;
  }
  // A series that holds MaxDataRecords bars asks for no more.
  MaxDataRecords = 50;
  const int32_t i = AttachDataAgent(copper, kSeriesMinuteBars, 1, FakeWindow(2), kAttachWindow);
  ASSERT_GE(GetDataAgent(i)->recordCount, 50);
  requests.clear();
  GetDataAgent(i)->RequestHistory();
  EXPECT_TRUE(requests.empty());
}

TEST_F(BarSeriesTest, ProgressReachesTheWindowsOfTheDerivedAgents) {
  const HWND trendWindow = NewWindow();
  const HWND barWindow = NewWindow();
  const int32_t trend = AttachDataAgent(copper, kSeriesTrend, 0, Sub(trendWindow), kAttachWindow);
  const int32_t bars = AttachDataAgent(copper, kSeriesMinuteBars, 1, Sub(barWindow), kAttachWindow);
  ASSERT_EQ(GetDataAgent(bars)->parent, trend);
  ASSERT_EQ(Bars(bars).size(), 76u);

  // The trend reply arrives in three packets; the file grows meanwhile.
  WriteTrend({Point(1000, 2, 20, 998, 1001, 997), Point(1002, 5, 50, 1000, 1003, 999), Point(1001, 7, 70),
              Point(1004, 9, 90)});
  for (int32_t progress : {33, 66, 100}) {
    UpdateAgentsOnHistory(copper.ToInt(), kSeriesTrend, 0, progress, 0);
  }
  EXPECT_EQ(Series<TrendPoint>(trend).size(), 4u);
  EXPECT_EQ(+Bars(bars)[2].close, 1004);  // rebuilt with the trend at 100
  // Then the live quotes.
  Trade(1010, 20, 3, kChangeNewTrade, 0, 20150);
  Trade(1011, 21, 1, kChangeNewTrade, 0, 21161);
  EXPECT_EQ(Notices(trendWindow),
            (std::vector<Notice>{{33, trend}, {66, trend}, {100, trend}, {0, trend}, {0, trend}}));
  EXPECT_EQ(Notices(barWindow), (std::vector<Notice>{{33, bars}, {66, bars}, {100, bars}, {0, bars}, {0, bars}}));
  EXPECT_EQ(+Bars(bars).back().close, 1011);

  // A refresh rebuilds with requests and tells 100.
  ClearNotices();
  requests.clear();
  RefreshAgents(kFutures, 255);
  EXPECT_FALSE(requests.empty());
  EXPECT_FALSE(Notices(barWindow).empty());
  EXPECT_EQ(Notices(barWindow).back(), (Notice{100, bars}));
  ClearNotices();
  RefreshAgents(0, 255);  // another market
  RefreshAgents(kFutures, 1);  // another kind
  EXPECT_TRUE(Notices(barWindow).empty());
  EXPECT_TRUE(Notices(trendWindow).empty());
}


// The bars a live quote leaves are the bars a whole build of today's part
// makes, whether the quote stays in the minute of the last bar, opens a new
// minute, crosses the break between two sessions or a day, or takes back
// volume of the minute before.
TEST_F(BarSeriesTest, LiveQuotesLeaveTheBarsOfAWholeBuild) {
  MergeYesterdayMinutes();
  MergeDays();
  SetDayQuote();
  struct Series {
    uint8_t type;
    uint32_t period;
  };
  const Series series[] = {{kSeriesMinuteBars, 1}, {kSeriesMinuteBars, 3},  {kSeriesMinuteBars, 5},
                           {kSeriesMinuteBars, 60}, {kSeriesDayBars, 1}, {kSeriesWeekBars, 1}};
  std::vector<int32_t> agents;
  for (const Series &s : series) {
    agents.push_back(AttachDataAgent(copper, s.type, s.period, FakeWindow(1), kAttachWindow));
  }
  struct Step {
    int day, hour, minute;
    int32_t last;
    double volume;
    float current;
  };
  const Step steps[] = {
      {12, 10, 30, 1010, 20, 3}, {12, 10, 30, 1012, 22, 2}, {12, 10, 30, 1008, 25, 3},
      {12, 10, 31, 1011, 27, 2}, {12, 10, 31, 1013, 30, 3}, {12, 10, 31, 1009, 29, 1},  // volume falls back
      {12, 10, 34, 1005, 31, 1}, {12, 10, 34, 1006, 33, 2}, {12, 11, 29, 1004, 35, 2},
      {12, 11, 29, 1003, 36, 1}, {12, 13, 30, 1007, 38, 2}, {12, 13, 30, 1008, 40, 2},
      {12, 13, 31, 1002, 41, 1}, {13, 9, 0, 1001, 2, 2},    {13, 9, 0, 1003, 4, 2},
      {13, 9, 1, 1004, 5, 1},    {13, 9, 1, 1006, 7, 2},
  };
  for (const Step &step : steps) {
    store->SetMarketTime(At(2015, 5, step.day, step.hour, step.minute));
    store->ComputeTradeDate();
    Trade(step.last, step.volume, step.current, kChangeNewTrade | kChangeBuyTrade, 0);
    std::vector<std::vector<KLineRecord>> live;
    std::vector<CDataAgent> before;
    for (int32_t i : agents) {
      live.push_back(Bars(i));
      before.push_back(*GetDataAgent(i));
    }
    // Nothing the live builds left is used by the whole builds.
    agent_internal::NewSeriesRevision();
    for (size_t k = 0; k < agents.size(); ++k) {
      SCOPED_TRACE(std::to_string(step.day) + " " + std::to_string(step.hour) + ":" + std::to_string(step.minute) +
                   " " + std::to_string(step.last) + " series " + std::to_string(k));
      CDataAgent &after = *GetDataAgent(agents[k]);
      after.BuildKLine(false, 0, 0);
      const std::vector<KLineRecord> whole = Bars(agents[k]);
      ASSERT_EQ(live[k].size(), whole.size());
      EXPECT_EQ(std::memcmp(live[k].data(), whole.data(), whole.size() * sizeof(KLineRecord)), 0);
      EXPECT_EQ(before[k].historyCount, after.historyCount);
      EXPECT_EQ(before[k].lastHistoryComplete, after.lastHistoryComplete);
      EXPECT_EQ(before[k].baseVolume, after.baseVolume);
    }
  }
}

}  // namespace
}  // namespace agenttest
