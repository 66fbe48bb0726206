// Trend agents: today's trend from the trend file, live quotes on the
// current minute, and today's 1-minute bars made from the trend.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "market/series/TrendSeries.h"
#include "tests/market/series/AgentTree.h"

namespace agenttest {
namespace {

class TrendSeriesTest : public AgentTest {
 protected:
  void SetUp() override {
    AgentTest::SetUp();
    StkQuoteRecord &q = Quote();
    q.preSettle = 1000;
    q.preClose = 990;
    q.high = 1001;
    q.low = 999;
    q.last = 1000;
    q.volume = 8;
  }

  // The opening point, a minute, a minute without trade, a minute with a
  // falling volume and an amount that is no number, and the last minute.
  static std::vector<TrendPoint> FivePoints() {
    std::vector<TrendPoint> p = {Point(1000, 2, 2000, 998),
                                 Point(1002, 5, 5010),
                                 Point(0, 0, 0),
                                 Point(1004, 4, std::numeric_limits<double>::quiet_NaN(), 1003, 1006, 0, 1003),
                                 Point(1005, 8, 8040)};
    p[1].openInt = 501;
    p[3].openInt = 505;
    p[4].openInt = 508;
    return p;
  }

  static std::vector<int32_t> Prices(const std::vector<TrendPoint> &points) {
    std::vector<int32_t> out;
    for (const TrendPoint &p : points) out.push_back(+p.price);
    return out;
  }
};

TEST_F(TrendSeriesTest, TodaysTrendIsReadAndItsGapsFilled) {
  WriteTrend(FivePoints());
  const HWND w = NewWindow();
  const int32_t i = AttachDataAgent(copper, kSeriesTrend, 0, Sub(w), kAttachWindow);
  const CDataAgent *a = GetDataAgent(i);
  EXPECT_EQ(requests, (std::vector<std::string>{"trend 1 1 " + std::to_string(a->requestId)}));
  EXPECT_GE(MemSize(a->records), static_cast<size_t>(kTrendAgentPoints) * sizeof(TrendPoint));

  const std::vector<TrendPoint> p = Series<TrendPoint>(i);
  ASSERT_EQ(p.size(), 5u);
  EXPECT_EQ(Prices(p), (std::vector<int32_t>{1000, 1002, 1002, 1004, 1005}));
  // A middle minute gets its open from the minute before and a range from
  // open and price.
  EXPECT_EQ(+p[1].open, 1000);
  EXPECT_EQ(+p[1].low, 1000);
  EXPECT_EQ(+p[1].high, 1002);
  // The minute without trade repeats its predecessor flat, without volume
  // parts.
  EXPECT_EQ(+p[2].open, 1002);
  EXPECT_EQ(+p[2].high, 1002);
  EXPECT_EQ(+p[2].volume, 5);
  EXPECT_EQ(+p[2].amount, 5010);
  EXPECT_EQ(+p[2].openInt, 501);
  // Volume and amount never fall; the amount that is no number repeats.
  EXPECT_EQ(+p[3].volume, 5);
  EXPECT_EQ(+p[3].amount, 5010);
  EXPECT_EQ(+p[3].low, 1003);
  // The last minute keeps its zero open; averages carry forward.
  EXPECT_EQ(+p[4].open, 0);
  EXPECT_EQ(+p[0].avgPrice, 1000);
  EXPECT_EQ(+p[1].avgPrice, 1000);
  EXPECT_EQ(+p[4].avgPrice, 1003);

  EXPECT_FLOAT_EQ(a->firstSideVolume, 9);
  EXPECT_FLOAT_EQ(a->secondSideVolume, 7);
  // Average rule 0: the day volume at the last average price.
  EXPECT_DOUBLE_EQ(a->CalcAvgPrice(1), 1003);
  EXPECT_EQ(+Quote().high, 1006);
  EXPECT_EQ(+Quote().low, 999);
}

TEST_F(TrendSeriesTest, TheMarketStateAndClockLimitThePoints) {
  struct Case {
    uint8_t state;
    int hour, minute;
    int32_t openingOpen;  // open of the opening point
    size_t points;
  };
  const Case cases[] = {
      {kMarketTrading, 8, 50, 998, 1},       // before the first open: the opening point
      {kMarketTrading, 8, 50, 0, 0},         // and none when it has no open
      {kMarketTrading, 9, 2, 998, 4},        // minute index 2: points 0-3
      {kMarketTrading, 10, 30, 998, 5},      // all five
      {kMarketDormant, 16, 0, 998, 5},       // the whole day
      {kMarketInitializing, 10, 30, 998, 1}, // initialising: the opening point
  };
  for (const Case &c : cases) {
    FreeDataAgents();
    std::vector<TrendPoint> points = FivePoints();
    points[0].open = c.openingOpen;
    WriteTrend(points);
    SetClock(c.hour, c.minute);
    store->marketState = c.state;
    const int32_t i = AttachDataAgent(copper, kSeriesTrend, 0, FakeWindow(1), kAttachWindow);
    EXPECT_EQ(Series<TrendPoint>(i).size(), c.points) << int(c.state) << " " << c.hour << ":" << c.minute;
  }
  // A file with no price at all gives no trend.
  FreeDataAgents();
  WriteTrend({Point(0, 0, 0, 998), Point(0, 1, 10)});
  SetClock(10, 30);
  store->marketState = kMarketTrading;
  EXPECT_TRUE(Series<TrendPoint>(AttachDataAgent(copper, kSeriesTrend, 0, FakeWindow(1), kAttachWindow)).empty());
}

TEST_F(TrendSeriesTest, LiveQuotesFillTheMissedMinutesAndUpdateTheCurrentOne) {
  WriteTrend(FivePoints());
  const HWND w = NewWindow();
  const int32_t i = AttachDataAgent(copper, kSeriesTrend, 0, Sub(w), kAttachWindow);
  const uint32_t id = GetDataAgent(i)->requestId;
  requests.clear();

  // 10:30 is minute index 75: point 76. Points 5-75 repeat point 4.
  Trade(1010, 20, 3, kChangeNewTrade | kChangeBuyTrade, 510, 20150);
  std::vector<TrendPoint> p = Series<TrendPoint>(i);
  ASSERT_EQ(p.size(), 77u);
  for (size_t k : {5u, 40u, 75u}) {
    EXPECT_EQ(+p[k].price, 1005) << k;
    EXPECT_EQ(+p[k].open, 1005) << k;
    EXPECT_EQ(+p[k].volume, 8) << k;
    EXPECT_EQ(+p[k].openInt, 508) << k;
    EXPECT_EQ(+p[k].avgPrice, 1003) << k;
  }
  EXPECT_EQ(+p[76].price, 1010);
  EXPECT_EQ(+p[76].open, 1010);
  EXPECT_EQ(+p[76].volume, 20);
  EXPECT_EQ(+p[76].amount, 20150);
  EXPECT_EQ(+p[76].openInt, 510);
  // Average rule 0 adds one price per trade: (40 * 1003 + 1010) / 41.
  EXPECT_EQ(+p[76].avgPrice, 1003);
  EXPECT_FLOAT_EQ(GetDataAgent(i)->firstSideVolume, 9 + 3);
  EXPECT_TRUE(requests.empty());

  // Another trade in the same minute.
  Trade(1008, 22, 2, kChangeNewTrade | kChangeSellTrade, 509, 22166);
  p = Series<TrendPoint>(i);
  ASSERT_EQ(p.size(), 77u);
  EXPECT_EQ(+p[76].price, 1008);
  EXPECT_EQ(+p[76].high, 1010);
  EXPECT_EQ(+p[76].low, 1008);
  EXPECT_EQ(+p[76].volume, 22);
  EXPECT_FLOAT_EQ(GetDataAgent(i)->secondSideVolume, 7 + 2);

  // The next minute; the open interest jumped beyond the trade: the trend
  // is asked for again. A neutral trade counts half to each side.
  SetClock(10, 31);
  Trade(1011, 25, 3, kChangeNewTrade, 600, 25230);
  p = Series<TrendPoint>(i);
  ASSERT_EQ(p.size(), 78u);
  EXPECT_EQ(+p[77].price, 1011);
  EXPECT_EQ(requests, (std::vector<std::string>{"trend 1 1 " + std::to_string(id)}));
  EXPECT_FLOAT_EQ(GetDataAgent(i)->firstSideVolume, 12 + 1.5f);
  EXPECT_FLOAT_EQ(GetDataAgent(i)->secondSideVolume, 9 + 1.5f);

  // A quote without a trade, and a quote outside the market hours, change
  // nothing; the window is told all the same.
  Trade(1012, 25, 0, kChangeLast, 600, 25230);
  SetClock(16, 0);
  Trade(1013, 26, 1, kChangeNewTrade, 600, 26243);
  EXPECT_EQ(Series<TrendPoint>(i).size(), 78u);
  EXPECT_EQ(+Series<TrendPoint>(i)[77].price, 1011);
  EXPECT_EQ(Notices(w), (std::vector<Notice>{{0, i}, {0, i}, {0, i}, {0, i}, {0, i}}));
}

TEST_F(TrendSeriesTest, ATrendWithoutItsReferenceIsRebuiltWhenTheReferenceArrives) {
  TrendHeader header;
  std::memset(static_cast<void *>(&header), 0, sizeof header);
  WriteTrend({Point(0, 0, 0, 0), Point(1002, 5, 5010)}, &header);
  Quote().preSettle = 0;
  Quote().preClose = 0;
  const HWND w = NewWindow();
  const int32_t i = AttachDataAgent(copper, kSeriesTrend, 0, Sub(w), kAttachWindow);
  ASSERT_EQ(Series<TrendPoint>(i).size(), 2u);
  EXPECT_EQ(+Series<TrendPoint>(i)[0].price, 0);
  requests.clear();

  // The static part of the quote brings the previous settlement.
  Quote().preSettle = 995;
  Trade(1003, 6, 1, kChangeNewTrade, 0, 6018);
  const std::vector<TrendPoint> p = Series<TrendPoint>(i);
  ASSERT_EQ(p.size(), 2u);  // rebuilt from the file
  EXPECT_EQ(+p[0].price, 995);
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(Notices(w), (std::vector<Notice>{{100, i}}));
}

// --- Today's 1-minute bars ---------------------------------------------------------

class MinuteBarsTest : public TrendSeriesTest {
 protected:
  std::vector<KLineRecord> Bars(const std::vector<TrendPoint> &r) const {
    std::vector<KLineRecord> out(kDayBufferBars);
    const int32_t n = TrendToMinuteBars(copper, r.data(), static_cast<int32_t>(r.size()), out.data());
    out.resize(static_cast<size_t>(n));
    return out;
  }
  static std::vector<int32_t> Closes(const std::vector<KLineRecord> &bars) {
    std::vector<int32_t> out;
    for (const KLineRecord &b : bars) out.push_back(+b.close);
    return out;
  }
  static std::vector<double> Volumes(const std::vector<KLineRecord> &bars) {
    std::vector<double> out;
    for (const KLineRecord &b : bars) out.push_back(+b.volume);
    return out;
  }
};

TEST_F(MinuteBarsTest, OneBarPerMinuteUpToNowStampedWithItsEnd) {
  SetClock(9, 3);  // minute index 3: four bars
  const TrendPoint opening = Point(1000, 2, 20, 998, 1001, 997);
  const TrendPoint first = Point(1002, 5, 50, 1000, 1003, 999);
  const TrendPoint second = Point(1001, 7, 70);

  // The opening point with an open is merged into the first bar.
  std::vector<KLineRecord> bars = Bars({opening, first, second});
  ASSERT_EQ(bars.size(), 4u);
  EXPECT_EQ(+bars[0].open, 998);
  EXPECT_EQ(+bars[0].high, 1003);
  EXPECT_EQ(+bars[0].low, 997);
  EXPECT_EQ(Closes(bars), (std::vector<int32_t>{1002, 1001, 1001, 1001}));
  // A point without open, high and low takes its price for them.
  EXPECT_EQ(+bars[1].open, 1001);
  EXPECT_EQ(+bars[1].low, 1001);
  // Per-minute volume and amount; the minutes after the last point are
  // flat at its price.
  EXPECT_EQ(Volumes(bars), (std::vector<double>{5, 2, 0, 0}));
  EXPECT_FLOAT_EQ(bars[0].amount, 50);
  EXPECT_FLOAT_EQ(bars[1].amount, 20);
  EXPECT_EQ(+bars[3].high, 1001);
  EXPECT_EQ(+bars[3].openInt, +bars[1].openInt);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(bars[static_cast<size_t>(k)].time, Day(2015, 5, 12, 9, k + 1)) << k;
  }

  // Without an open the opening point is skipped.
  TrendPoint bare = opening;
  bare.open = 0;
  bars = Bars({bare, first, second});
  EXPECT_EQ(+bars[0].open, 1000);
  EXPECT_EQ(Closes(bars), (std::vector<int32_t>{1002, 1001, 1001, 1001}));
  EXPECT_EQ(Volumes(bars), (std::vector<double>{5, 2, 0, 0}));

  // The opening point alone makes the first bar.
  bars = Bars({bare});
  EXPECT_EQ(Closes(bars), (std::vector<int32_t>{1000, 1000, 1000, 1000}));
  EXPECT_TRUE(Bars({}).empty());
}

TEST_F(MinuteBarsTest, StampsRollOverHoursAndCoverTheDayWhileInitialising) {
  const std::vector<TrendPoint> r = {Point(1000, 2, 20, 998), Point(1002, 5, 50)};
  SetClock(10, 5);  // minute index 65
  std::vector<KLineRecord> bars = Bars(r);
  ASSERT_EQ(bars.size(), 66u);
  EXPECT_EQ(bars[58].time, Day(2015, 5, 12, 9, 59));
  EXPECT_EQ(bars[59].time, Day(2015, 5, 12, 10, 0));
  EXPECT_EQ(bars[65].time, Day(2015, 5, 12, 10, 6));

  store->marketState = kMarketInitializing;
  bars = Bars(r);
  ASSERT_EQ(bars.size(), 225u);
  EXPECT_EQ(bars[74].time, Day(2015, 5, 12, 10, 15));
  EXPECT_EQ(bars[75].time, Day(2015, 5, 12, 10, 31));
  EXPECT_EQ(bars[224].time, Day(2015, 5, 12, 15, 0));
}

// --- Markets with night sessions and overlong days --------------------------------

class SessionMarketsTest : public AgentTest {
 protected:
  static constexpr uint8_t kNight = 4;
  static constexpr uint8_t kLong = 5;

  void SetUp() override {
    AgentTest::SetUp();
    // A night market (21:00-02:30, then 09:00-15:00 of the next day) and a
    // market whose sessions add up to 1500 minutes.
    markets.push_back(storetest::MakeMarket(2300, 1, "NIGHT", 4, 2100, 3500,
                                            {{100, "Fut", {{2100, 2630}, {3300, 3500}}}}));
    markets.push_back(storetest::MakeMarket(2400, 1, "LONG", 4, 0, 2500, {{100, "Fut", {{0, 2400}, {2400, 2500}}}}));
    WriteTable(kNight, "nametbl", storetest::Bytes(std::vector<StkNameRecord>{storetest::MakeName(0, "ni1509", "n")}));
    WriteTable(kLong, "nametbl", storetest::Bytes(std::vector<StkNameRecord>{storetest::MakeName(0, "lg1509", "l")}));
    ASSERT_TRUE(Load());
    store = GetMarketData(kFutures);
  }
};

TEST_F(SessionMarketsTest, NightMinutesAreStampedOnTheirCalendarDay) {
  TMarketData *night = GetMarketData(kNight);
  ASSERT_NE(night, nullptr);
  ASSERT_EQ(night->TotalMinutes(0), 450);
  // 01:30 of Wednesday, kept on Tuesday's date in the night-hours form.
  night->SetMarketTime(At(2015, 5, 12, 25, 30));
  night->marketState = kMarketTrading;
  const STKPTR handle(kNight, 0);
  const std::vector<TrendPoint> r = {Point(1000, 2, 20, 998), Point(1002, 5, 50)};
  std::vector<KLineRecord> bars(kDayBufferBars);
  ASSERT_EQ(TrendToMinuteBars(handle, r.data(), 2, bars.data()), 271);
  EXPECT_EQ(bars[0].time, Day(2015, 5, 12, 21, 1));
  EXPECT_EQ(bars[178].time, Day(2015, 5, 12, 23, 59));
  EXPECT_EQ(bars[179].time, Day(2015, 5, 13, 0, 0));  // 23:59 ends at midnight
  EXPECT_EQ(bars[270].time, Day(2015, 5, 13, 1, 31));
}

TEST_F(SessionMarketsTest, DaysLongerThanTheBuffersAreCutToTheirCapacity) {
  TMarketData *longer = GetMarketData(kLong);
  ASSERT_NE(longer, nullptr);
  ASSERT_EQ(longer->TotalMinutes(0), 1500);
  longer->SetMarketTime(At(2015, 5, 12, 24, 50));
  longer->ComputeTradeDate();
  longer->marketState = kMarketDormant;  // the whole day
  std::vector<TrendPoint> points;
  for (int k = 0; k < 1500; ++k) {
    points.push_back(Point(1000 + k % 7, k, k * 10.0, 1000));
  }
  TrendHeader h;
  std::memset(static_cast<void *>(&h), 0, sizeof h);
  h.time = At(2015, 5, 12, 23, 0);
  tree.Write("Zenk/data/LONG/trend/lg1509.tr4", Raw(h) + storetest::Bytes(points));

  const STKPTR handle(kLong, 0);
  const int32_t trend = AttachDataAgent(handle, kSeriesTrend, 0, FakeWindow(1), kAttachWindow);
  EXPECT_EQ(Series<TrendPoint>(trend).size(), static_cast<size_t>(kMaxTotalMinutes + 1));
  const int32_t bars = AttachDataAgent(handle, kSeriesMinuteBars, 1, FakeWindow(1), kAttachWindow);
  EXPECT_EQ(GetDataAgent(bars)->parent, trend);
  EXPECT_EQ(Series<KLineRecord>(bars).size(), static_cast<size_t>(kMaxTotalMinutes));
}

}  // namespace
}  // namespace agenttest
