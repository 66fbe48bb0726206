// Minute indexes, hours and the market clock of one store, built directly
// from a market record (hours already in minutes, as after loading).
#include <gtest/gtest.h>

#include <memory>

#include "market/store/MarketData.h"
#include "market/store/MarketHooks.h"
#include "platform/kernel/TimeApi.h"
#include "tests/market/store/StoreTree.h"

namespace storetest {
namespace {

class MarketClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetMarketCalendarHooks() = MarketCalendarHooks{};
    GetMarketLoadHooks() = MarketLoadHooks{};
  }
  void TearDown() override {
    store.reset();
    GetMarketCalendarHooks() = MarketCalendarHooks{};
    SetTickCountBiasForTesting(0);
  }

  // Day market: 09:00-10:15, 10:30-11:30, 13:30-15:00; kind 1 has no session.
  void MakeDayMarket() {
    MarketInfoRecord r = MakeMarket(2200, 1, "SHFE", 4, 540, 900,
                                    {{100, "Fut", {{540, 615}, {630, 690}, {810, 900}}}, {101, "None", {}}});
    store.reset(TMarketData::Create(r, 1));
    ASSERT_NE(store, nullptr);
  }
  // Night market: its day runs from 21:00 to 15:00 the next afternoon
  // (close 39:00 in the night-hours form).
  void MakeNightMarket() {
    MarketInfoRecord r = MakeMarket(2201, 1, "NIGHT", 4, 1260, 2340,
                                    {{100, "Fut", {{1260, 1590}, {1980, 2340}}}});
    store.reset(TMarketData::Create(r, 2));
    ASSERT_NE(store, nullptr);
  }

  static DateTimeRecord At(int y, int mo, int d, int h, int mi, int s = 0) {
    DateTimeRecord t{};
    t.Set(y, mo, d, h, mi, s);
    return t;
  }

  ProgramTree tree;
  std::unique_ptr<TMarketData> store;
};

TEST_F(MarketClockTest, MinuteIndexes) {
  MakeDayMarket();
  EXPECT_EQ(store->TotalMinutes(0), 225);
  EXPECT_EQ(+store->info.kinds[0].totalMinutes, 225);
  EXPECT_EQ(store->longestDay, 225);
  struct Case {
    int32_t minute, index;
  } cases[] = {
      {0, 0},     {539, 0},   {540, 0},   {614, 74},  {615, 74},  {621, 74},   // first gap, midpoint 622
      {622, 75},  {630, 75},  {689, 134}, {700, 134}, {749, 134}, {750, 135},  // second gap, midpoint 750
      {810, 135}, {899, 224}, {900, 224}, {1500, 224},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.minute);
    EXPECT_EQ(store->MinuteToIndex(c.minute, 0), c.index);
    EXPECT_EQ(store->MinuteToIndex(c.minute, 1), 0);  // no session: always 0
  }
  struct Back {
    int32_t index, minute;
  } back[] = {{-5, 540}, {0, 540}, {74, 614}, {75, 630}, {134, 689}, {135, 810}, {224, 899}, {500, 899}};
  for (const Back &b : back) {
    SCOPED_TRACE(b.index);
    EXPECT_EQ(store->MinuteIndexToTime(b.index, 0), b.minute);
  }
  EXPECT_EQ(store->TotalMinutes(1), 0);
  EXPECT_EQ(store->TotalMinutes(5), 0);  // no such kind
}

TEST_F(MarketClockTest, SetMarketTimeUpdatesMinuteAndIndexes) {
  MakeDayMarket();
  store->SetMarketTime(At(2015, 9, 7, 10, 45, 30));
  EXPECT_EQ(store->minuteOfDay, 645);
  EXPECT_EQ(+store->info.kinds[0].currentMinuteIndex, 90);
  EXPECT_TRUE(store->clockBase.Equal(store->marketTime));
  EXPECT_TRUE(store->IsKindInSession(0));
  EXPECT_FALSE(store->IsKindInSession(1));
  EXPECT_FALSE(store->IsBeforeKindOpen(0));
  EXPECT_TRUE(store->IsMarketTradingNow());  // a Monday
  EXPECT_TRUE(store->IsTradingDay());
  store->SetMarketTime(At(2015, 9, 7, 8, 0));
  EXPECT_TRUE(store->IsBeforeKindOpen(0));
  EXPECT_FALSE(store->IsTradingDay());
  store->SetMarketTime(At(2015, 9, 12, 10, 0));  // a Saturday
  EXPECT_FALSE(store->IsMarketTradingNow());
}

TEST_F(MarketClockTest, AdvanceMarketTimeOnlyForwardAndOnlyWhileTrading) {
  MakeDayMarket();
  store->SetMarketTime(At(2015, 9, 7, 10, 0, 0));
  SetTickCountBiasForTesting(180000);  // three minutes later
  for (uint8_t state : {kMarketDormant, kMarketInitializing}) {
    store->marketState = state;
    store->AdvanceMarketTime(0);
    EXPECT_TRUE(store->marketTime.Equal(At(2015, 9, 7, 10, 0, 0)));
  }
  store->marketState = kMarketTrading;
  store->AdvanceMarketTime(0);
  EXPECT_EQ(+store->marketTime.hour, 10);
  EXPECT_EQ(+store->marketTime.minute, 3);
  EXPECT_EQ(store->minuteOfDay, 603);
  store->AdvanceMarketTime(95900);  // 09:59:00 is earlier: ignored
  EXPECT_EQ(+store->marketTime.minute, 3);
  store->AdvanceMarketTime(101500);
  EXPECT_TRUE(store->marketTime.Equal(At(2015, 9, 7, 10, 15, 0)));
  EXPECT_EQ(+store->info.kinds[0].currentMinuteIndex, 74);
}

// The quotes of one push carry one time: the same time again changes
// nothing, but only while the clock is where that time left it.
TEST_F(MarketClockTest, TheSameTimeAgainAdvancesFromWhereverTheClockIsNow) {
  MakeDayMarket();
  store->marketState = kMarketTrading;
  store->SetMarketTime(At(2015, 9, 7, 10, 0, 0));
  store->AdvanceMarketTime(103005);
  store->AdvanceMarketTime(103005);
  EXPECT_TRUE(store->marketTime.Equal(At(2015, 9, 7, 10, 30, 5)));
  // The server set the clock back: the same push time moves it on again.
  store->SetMarketTime(At(2015, 9, 7, 10, 0, 0));
  store->AdvanceMarketTime(103005);
  EXPECT_TRUE(store->marketTime.Equal(At(2015, 9, 7, 10, 30, 5)));
  EXPECT_EQ(store->minuteOfDay, 630);
  // A market time written in place counts as well.
  store->marketTime = At(2015, 9, 7, 9, 0, 0);
  store->AdvanceMarketTime(103005);
  EXPECT_TRUE(store->marketTime.Equal(At(2015, 9, 7, 10, 30, 5)));
  // A new clock base on another day: the time is taken on that day.
  store->SetMarketTime(At(2015, 9, 8, 9, 0, 0));
  store->AdvanceMarketTime(103005);
  EXPECT_TRUE(store->marketTime.Equal(At(2015, 9, 8, 10, 30, 5)));
  // Outside state 2 nothing moves, and trading again the time is applied.
  store->SetMarketTime(At(2015, 9, 8, 9, 0, 0));
  store->marketState = kMarketDormant;
  store->AdvanceMarketTime(103005);
  EXPECT_TRUE(store->marketTime.Equal(At(2015, 9, 8, 9, 0, 0)));
  store->marketState = kMarketTrading;
  store->AdvanceMarketTime(103005);
  EXPECT_TRUE(store->marketTime.Equal(At(2015, 9, 8, 10, 30, 5)));
}

TEST_F(MarketClockTest, AdvanceCarriesPastHour48IntoTheNextDay) {
  MakeNightMarket();
  store->marketState = kMarketTrading;
  store->SetMarketTime(At(2015, 9, 7, 47, 59, 50));
  SetTickCountBiasForTesting(20000);
  store->AdvanceMarketTime(0);
  EXPECT_TRUE(store->marketTime.Equal(At(2015, 9, 8, 24, 0, 10)));
}

TEST_F(MarketClockTest, TradeDateStepsBackToATradingDay) {
  MakeDayMarket();
  std::vector<int> holidays = {20151001, 20151002};
  GetMarketCalendarHooks().isTradeDay = [&](uint8_t market, const DateTimeRecord &d) {
    EXPECT_EQ(market, 1);
    const int ymd = d.year * 10000 + d.month * 100 + d.day;
    return !d.IsWeekend() && std::find(holidays.begin(), holidays.end(), ymd) == holidays.end();
  };
  struct Case {
    DateTimeRecord time;
    int expected;
  } cases[] = {
      {At(2015, 9, 30, 10, 0), 20150930},
      {At(2015, 9, 30, 8, 0), 20150929},  // before the day open: the day before
      {At(2015, 10, 3, 10, 0), 20150930}, // Saturday after two holidays
      {At(2015, 10, 5, 8, 0), 20150930},  // Monday morning before the open
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.expected);
    store->SetMarketTime(c.time);
    store->ComputeTradeDate();
    EXPECT_EQ(+store->tradeDate.year * 10000 + store->tradeDate.month * 100 + store->tradeDate.day, c.expected);
    EXPECT_EQ(+store->tradeDate.hour, 0);
  }
  // A calendar without any trading day keeps the first candidate.
  GetMarketCalendarHooks().isTradeDay = [](uint8_t, const DateTimeRecord &) { return false; };
  store->SetMarketTime(At(2015, 9, 30, 10, 0));
  store->ComputeTradeDate();
  EXPECT_TRUE(store->tradeDate.Equal(At(2015, 9, 30, 0, 0)));
}

TEST_F(MarketClockTest, InitMarketTimeFromTheUtcStamp) {
  MakeNightMarket();
  int32_t friday = -1;
  PackedMinuteStamp utc;
  MarketCalendarHooks &hooks = GetMarketCalendarHooks();
  hooks.currentStamp = [&] { return utc; };
  hooks.fridayValue = [&](uint8_t) { return friday; };
  struct Case {
    PackedMinuteStamp utc;  // shifted by the market's zone, +8
    int32_t friday;
    DateTimeRecord expected;
  } cases[] = {
      // Tuesday 10:00 belongs to the day opened Monday evening: Monday 34:00.
      {PackedMinuteStamp::Make(2015, 9, 8, 2, 0), -1, At(2015, 9, 7, 34, 0)},
      {PackedMinuteStamp::Make(2015, 9, 8, 16, 30), -1, At(2015, 9, 8, 24, 30)},  // Wed 00:30
      {PackedMinuteStamp::Make(2015, 9, 8, 13, 0), -1, At(2015, 9, 8, 21, 0)},    // at the open
      {PackedMinuteStamp::Make(2015, 9, 8, 10, 0), -1, At(2015, 9, 7, 42, 0)},    // Tue 18:00, after the close
      // With a Friday threshold of 26:30:
      {PackedMinuteStamp::Make(2015, 9, 12, 2, 0), 1590, At(2015, 9, 11, 26, 30)},  // Sat 10:00
      {PackedMinuteStamp::Make(2015, 9, 12, 16, 0), 1590, At(2015, 9, 11, 26, 30)}, // Sun 00:00
      {PackedMinuteStamp::Make(2015, 9, 11, 17, 0), 1590, At(2015, 9, 11, 25, 0)},  // Sat 01:00
      {PackedMinuteStamp::Make(2015, 9, 11, 19, 0), 1590, At(2015, 9, 11, 26, 30)}, // Sat 03:00
      {PackedMinuteStamp::Make(2015, 9, 13, 13, 0), 1590, At(2015, 9, 11, 26, 30)}, // Sun 21:00
      {PackedMinuteStamp::Make(2015, 9, 10, 13, 30), 1590, At(2015, 9, 10, 21, 30)}, // Thu: untouched
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.utc.value);
    utc = c.utc;
    friday = c.friday;
    store->InitMarketTime();
    EXPECT_TRUE(store->marketTime.Equal(c.expected))
        << store->marketTime.year << "-" << store->marketTime.month << "-" << store->marketTime.day << " "
        << store->marketTime.hour << ":" << store->marketTime.minute;
    EXPECT_EQ(store->minuteOfDay, c.expected.hour * 60 + c.expected.minute);
    EXPECT_EQ(+store->clockBase.year, 0);  // the clock base is not touched
  }
}

TEST_F(MarketClockTest, WeekendNightTime) {
  MakeNightMarket();
  int32_t friday = -1;
  GetMarketCalendarHooks().fridayValue = [&](uint8_t) { return friday; };
  EXPECT_FALSE(store->IsWeekendNightTime(At(2015, 9, 12, 1, 0)));  // no threshold
  friday = 150;
  EXPECT_TRUE(store->IsWeekendNightTime(At(2015, 9, 12, 1, 0)));   // Saturday
  EXPECT_TRUE(store->IsWeekendNightTime(At(2015, 9, 13, 2, 29)));  // Sunday before fv
  EXPECT_FALSE(store->IsWeekendNightTime(At(2015, 9, 13, 2, 30)));
  EXPECT_FALSE(store->IsWeekendNightTime(At(2015, 9, 11, 23, 0)));  // Friday
  EXPECT_TRUE(store->EndsAfterMidnight());
}

TEST_F(MarketClockTest, StatesAndHours) {
  MakeDayMarket();
  struct Case {
    uint8_t state;
    bool notInitializing, state2, state0;
  } cases[] = {{0, true, false, true}, {1, false, false, false}, {2, true, true, false}};
  for (const Case &c : cases) {
    store->marketState = c.state;
    EXPECT_EQ(store->IsNotInitializing(), c.notInitializing);
    EXPECT_EQ(store->IsState2(), c.state2);
    EXPECT_EQ(store->IsState0(), c.state0);
  }
  EXPECT_TRUE(store->IsInMarketHours(540));
  EXPECT_FALSE(store->IsInMarketHours(900));
  EXPECT_FALSE(store->EndsAfterMidnight());
  EXPECT_EQ(store->GetKindIndex(0), 255);  // no instruments loaded
}

}  // namespace
}  // namespace storetest
