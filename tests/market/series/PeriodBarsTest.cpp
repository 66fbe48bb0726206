// Longer periods from shorter bars: week, month, quarter, N days and the
// minute groups within trading days.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "market/store/MarketHooks.h"
#include "tests/market/series/SeriesTree.h"
#include "tests/support/ProgramTree.h"

namespace seriestest {
namespace {

class PeriodBarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetMarketCalendarHooks() = MarketCalendarHooks{};
    // Day market 09:00-11:30, 13:00-15:00.
    day.reset(TMarketData::Create(
        storetest::MakeMarket(2200, 1, "DAYM", 4, 540, 900, {{100, "Fut", {{540, 690}, {780, 900}}}}), 1));
    // Night market: 21:00-02:30 and 09:00-15:00 of the next day (close 39:00).
    night.reset(TMarketData::Create(
        storetest::MakeMarket(2201, 1, "NIGHT", 4, 1260, 2340, {{100, "Fut", {{1260, 1590}, {1980, 2340}}}}), 2));
    ASSERT_NE(day, nullptr);
    ASSERT_NE(night, nullptr);
  }
  void TearDown() override { GetMarketCalendarHooks() = MarketCalendarHooks{}; }

  // Builds and returns the output bars.
  std::vector<KLineRecord> Build(const TMarketData *store, int32_t cycle, int32_t n,
                                 const std::vector<KLineRecord> &source, int32_t *incomplete = nullptr) {
    std::vector<KLineRecord> out(source.size() + 1);
    int32_t flag = -1;
    const int32_t count =
        BuildPeriodBars(store, cycle, n, source.data(), static_cast<int32_t>(source.size()), out.data(), flag);
    EXPECT_TRUE(flag == 0 || flag == 1);
    if (incomplete != nullptr) *incomplete = flag;
    out.resize(static_cast<size_t>(count));
    return out;
  }
  // The tags (close of the group's last bar) of the output.
  static std::vector<int32_t> Closes(const std::vector<KLineRecord> &bars) {
    std::vector<int32_t> closes;
    for (const KLineRecord &b : bars) closes.push_back(b.close);
    return closes;
  }

  ProgramTree tree;
  std::unique_ptr<TMarketData> day;
  std::unique_ptr<TMarketData> night;
};

TEST_F(PeriodBarsTest, GroupCombinesItsBars) {
  const std::vector<KLineRecord> source = {Bar(Day(2015, 5, 11), 100), Bar(Day(2015, 5, 12), 130),
                                           Bar(Day(2015, 5, 13), 90)};
  const std::vector<KLineRecord> week = Build(day.get(), kCycleWeek, 1, source);
  ASSERT_EQ(week.size(), 1u);
  const KLineRecord &b = week[0];
  EXPECT_EQ(b.time, Day(2015, 5, 13));  // the newest bar's time and close
  EXPECT_EQ(+b.close, 90);
  EXPECT_EQ(+b.open, 101);  // the first bar's open
  EXPECT_EQ(+b.high, 135);
  EXPECT_EQ(+b.low, 85);
  EXPECT_EQ(+b.volume, 3200.0);  // summed
  EXPECT_FLOAT_EQ(+b.amount, 32000.0f);
  EXPECT_EQ(+b.openInt, 180);  // the newest bar's
  EXPECT_EQ(+b.settle, 92);
  EXPECT_EQ(+b.sideVolume, 400.0f);  // the first bar's
  EXPECT_EQ(+b.otherVolume, 600.0f);
}

TEST_F(PeriodBarsTest, CalendarPeriods) {
  // Trading days from Thursday 26 March to Wednesday 8 April 2015 (Mon-Fri).
  std::vector<KLineRecord> source;
  PackedMinuteStamp t = Day(2015, 3, 26);
  for (int i = 0; i < 14; ++i, t = NextDay(t)) {
    if (DayOfWeek(t) != 0 && DayOfWeek(t) != 6) source.push_back(Bar(t, static_cast<int32_t>(t.Day())));
  }
  ASSERT_EQ(source.size(), 10u);
  // Weeks end on Sunday 29 March, 5 April and 12 April.
  EXPECT_EQ(Closes(Build(day.get(), kCycleWeek, 1, source)), (std::vector<int32_t>{27, 3, 8}));
  EXPECT_EQ(Closes(Build(day.get(), kCycleMonth, 1, source)), (std::vector<int32_t>{31, 8}));
  EXPECT_EQ(Closes(Build(day.get(), kCycleQuarter, 1, source)), (std::vector<int32_t>{31, 8}));
  // A quarter spans months; another year is another quarter.
  const std::vector<KLineRecord> months = {Bar(Day(2014, 12, 31), 1), Bar(Day(2015, 1, 5), 2), Bar(Day(2015, 2, 5), 3),
                                           Bar(Day(2015, 3, 31), 4), Bar(Day(2015, 4, 1), 5)};
  EXPECT_EQ(Closes(Build(day.get(), kCycleQuarter, 1, months)), (std::vector<int32_t>{1, 4, 5}));
  EXPECT_EQ(Closes(Build(day.get(), kCycleMonth, 1, months)), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  // Same week number of another year is another week.
  const std::vector<KLineRecord> years = {Bar(Day(2014, 5, 12), 1), Bar(Day(2015, 5, 11), 2)};
  EXPECT_EQ(Build(day.get(), kCycleWeek, 1, years).size(), 2u);
}

TEST_F(PeriodBarsTest, NDays) {
  struct Case {
    int bars, n;
    std::vector<int32_t> closes;
    int32_t incomplete;
  } cases[] = {
      {7, 3, {3, 6, 7}, 1}, {6, 3, {3, 6}, 0}, {2, 3, {2}, 1}, {5, 1, {1, 2, 3, 4, 5}, 0}, {4, 2, {2, 4}, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.bars << " bars by " << c.n);
    std::vector<KLineRecord> source;
    for (int i = 1; i <= c.bars; ++i) source.push_back(Bar(Day(2015, 5, i), i));
    int32_t incomplete = -1;
    EXPECT_EQ(Closes(Build(day.get(), kCycleDaysN, c.n, source, &incomplete)), c.closes);
    EXPECT_EQ(incomplete, c.incomplete);
  }
}

// Copy cycles pass the bars through whatever their times.
TEST_F(PeriodBarsTest, CopyCycles) {
  const std::vector<KLineRecord> source = {Bar(Day(2015, 5, 11, 9, 1), 1), Bar(Day(2015, 5, 11, 9, 2), 2),
                                           Bar(Day(2015, 5, 12, 9, 1), 3)};
  const struct {
    int32_t cycle, n;
  } cases[] = {{0, 1},           {kCycleMin1, 1},     {kCycleMin5, 1},     {kCycleMin60, 1},    {kCycleDay, 1},
               {kCycleDaysN, 1}, {kCycleMinutesN, 1}, {kCycleMinutesN, 5}, {kCycleMinutesN, 60}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.cycle << "/" << c.n);
    const std::vector<KLineRecord> out = Build(day.get(), c.cycle, c.n, source);
    ASSERT_EQ(out.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(SameBar(out[i], source[i]));
  }
}

// Minute groups: the group size per cycle, and no group crosses a trading day.
TEST_F(PeriodBarsTest, MinuteGroupsStayWithinTradingDays) {
  // Eight bars on 11 May, five on 12 May.
  std::vector<KLineRecord> source;
  for (int i = 0; i < 8; ++i) source.push_back(Bar(Day(2015, 5, 11, 9, 5 * (i + 1)), 100 + i));
  for (int i = 0; i < 5; ++i) source.push_back(Bar(Day(2015, 5, 12, 9, 5 * (i + 1)), 200 + i));
  struct Case {
    int32_t cycle, n;
    std::vector<int32_t> closes;
  } cases[] = {
      {kCycleMin3, 1, {102, 105, 107, 202, 204}},                // 3 bars
      {kCycleMin15, 1, {102, 105, 107, 202, 204}},               // 3 five-minute bars
      {kCycleMin30, 1, {105, 107, 204}},                         // 6
      {kCycleMin120, 120, {101, 103, 105, 107, 201, 203, 204}},  // 2 hour bars
      {kCycleMin240, 240, {103, 107, 203, 204}},                 // 4
      {kCycleMinutesN, 7, {106, 107, 204}},                      // minute unit: 7
      {kCycleMinutesN, 20, {103, 107, 203, 204}},                // five-minute unit: 4
      {kCycleMinutesN, 180, {102, 105, 107, 202, 204}},          // hour unit: 3
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.cycle << "/" << c.n);
    EXPECT_EQ(Closes(Build(day.get(), c.cycle, c.n, source)), c.closes);
  }
  // The agents' minute series from 1-minute bars.
  struct Minute {
    int32_t kind, n;
    std::vector<int32_t> closes;
  } minutes[] = {
      {1, 1, {100, 101, 102, 103, 104, 105, 106, 107, 200, 201, 202, 203, 204}},
      {3, 1, {100, 101, 102, 103, 104, 105, 106, 107, 200, 201, 202, 203, 204}},
      {2, 1, {102, 105, 107, 202, 204}},
      {3, 4, {103, 107, 203, 204}},
      {4, 1, {104, 107, 204}},
      {5, 1, {107, 204}},
      {13, 1, {107, 204}},
  };
  for (const Minute &m : minutes) {
    SCOPED_TRACE(testing::Message() << "kind " << m.kind << "/" << m.n);
    std::vector<KLineRecord> out(source.size());
    const int32_t count =
        BuildMinuteBars(day.get(), m.kind, m.n, source.data(), static_cast<int32_t>(source.size()), out.data());
    out.resize(static_cast<size_t>(count));
    EXPECT_EQ(Closes(out), m.closes);
  }
}

// A night market's trading day runs from the evening through the next
// afternoon: hours after midnight and the day session group with the
// evening before.
TEST_F(PeriodBarsTest, NightSessionBelongsToTheEveningsTradingDay) {
  EXPECT_EQ(BarTradingDay(night.get(), Day(2015, 5, 11, 22, 0)), 20150511);
  EXPECT_EQ(BarTradingDay(night.get(), Day(2015, 5, 12, 1, 0)), 20150511);
  EXPECT_EQ(BarTradingDay(night.get(), Day(2015, 5, 12, 14, 0)), 20150511);
  EXPECT_EQ(BarTradingDay(night.get(), Day(2015, 5, 12, 21, 30)), 20150512);
  EXPECT_EQ(BarTradingDay(day.get(), Day(2015, 5, 12, 1, 0)), 20150512);
  EXPECT_EQ(BarTradingDay(nullptr, Day(2015, 5, 12, 1, 0)), 20150512);

  const std::vector<KLineRecord> hours = {
      Bar(Day(2015, 5, 11, 22, 0), 1), Bar(Day(2015, 5, 11, 23, 0), 2), Bar(Day(2015, 5, 12, 0, 0), 3),
      Bar(Day(2015, 5, 12, 1, 0), 4),  Bar(Day(2015, 5, 12, 2, 0), 5),  Bar(Day(2015, 5, 12, 10, 0), 6),
      Bar(Day(2015, 5, 12, 11, 0), 7), Bar(Day(2015, 5, 12, 22, 0), 8), Bar(Day(2015, 5, 12, 23, 0), 9)};
  EXPECT_EQ(Closes(Build(night.get(), kCycleMin120, 120, hours)), (std::vector<int32_t>{2, 4, 6, 7, 9}));
  // The calendar-day market splits at midnight instead.
  EXPECT_EQ(Closes(Build(day.get(), kCycleMin120, 120, hours)), (std::vector<int32_t>{2, 4, 6, 8, 9}));
  EXPECT_EQ(Closes(Build(day.get(), kCycleMin240, 240, hours)), (std::vector<int32_t>{2, 6, 9}));
  EXPECT_EQ(Closes(Build(night.get(), kCycleMin240, 240, hours)), (std::vector<int32_t>{4, 7, 9}));
}

TEST_F(PeriodBarsTest, FridayNightBelongsToMonday) {
  // Friday threshold 1450: after-midnight times of a Friday evening's
  // session fold onto Monday; unfolding such a Monday time goes back to
  // Friday.
  GetMarketCalendarHooks().fridayValue = [](uint8_t) { return 1450; };
  // Monday 01:00 (plain form of a Friday-night time) belongs to Friday.
  EXPECT_EQ(BarTradingDay(night.get(), Day(2015, 5, 11, 1, 0)), 20150508);
  EXPECT_EQ(BarTradingDay(night.get(), Day(2015, 5, 8, 22, 0)), 20150508);
  EXPECT_EQ(BarTradingDay(night.get(), Day(2015, 5, 11, 22, 0)), 20150511);
}

TEST_F(PeriodBarsTest, EmptyInput) {
  int32_t incomplete = 9;
  KLineRecord out[1];
  EXPECT_EQ(BuildPeriodBars(day.get(), kCycleDaysN, 3, nullptr, 5, out, incomplete), 0);
  EXPECT_EQ(incomplete, 0);
  KLineRecord one = Bar(Day(2015, 5, 11), 1);
  EXPECT_EQ(BuildPeriodBars(day.get(), kCycleWeek, 1, &one, 0, out, incomplete), 0);
  EXPECT_EQ(BuildMinuteBars(day.get(), 2, 1, &one, 0, out), 0);
}

}  // namespace
}  // namespace seriestest
