// The day model's data: the display factor, loading minutes from the
// agents and from history days, the day's extremes, the open interest
// gaps and the basis overlay of an index future.
#include <gtest/gtest.h>

#include <vector>

#include "tests/trend/TrendMarket.h"
#include "trend/TickData/TickData.h"
#include "trend/TickData/TrendInstruments.h"

namespace trendtest {
namespace {

// The factor is the divisor over ten to the shown decimals, never below 1. For example, 10000 with
// 2 decimals gives 10000 / 100 = 100, while 10 with 3 decimals would fall below 1 and is held at
// 1. A zero divisor also gives 1, and only a null name gives 0.
TEST(DisplayFactor, PowersOfTenOfTheDivisorBeyondTheShownDecimals) {
  struct Case {
    uint32_t divisor;
    uint8_t decimals;
    int32_t factor;
  } cases[] = {
      {1, 0, 1}, {100, 2, 1}, {10000, 2, 100}, {1000, 1, 100}, {10, 3, 1}, {0, 0, 1}, {1000, 0, 1000},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.divisor) + "/" + std::to_string(c.decimals));
    const StkNameRecord name = Name(0, "x", c.divisor, c.decimals);
    EXPECT_EQ(DisplayFactorOf(&name), c.factor);
  }
  EXPECT_EQ(DisplayFactorOf(nullptr), 0);
}

// Per these checks, TrendVolumeUnit follows tradeUnit and TrendContractMultiplier follows
// volumeUnit. A zero in either field, or a null name, reads as 1, so neither unit can be zero.
TEST(TrendUnits, ZeroUnitsCountAsOne) {
  StkNameRecord name = Name(0, "x", 100, 2);
  name.tradeUnit = 0;
  name.volumeUnit = 0;
  EXPECT_EQ(TrendVolumeUnit(&name), 1u);
  EXPECT_EQ(TrendContractMultiplier(&name), 1u);
  name.tradeUnit = 100;
  name.volumeUnit = 10;
  EXPECT_EQ(TrendVolumeUnit(&name), 100u);
  EXPECT_EQ(TrendContractMultiplier(&name), 10u);
  EXPECT_EQ(TrendVolumeUnit(nullptr), 1u);
}

using DayTest = TrendMarketTest;

// The day future's divisor 1000 with 1 decimal gives 1000 / 10 = 100. An empty STKPTR reads 0, the
// same as a null name.
TEST_F(DayTest, DisplayFactorOfTheViewsInstrument) {
  EXPECT_EQ(DisplayFactor(Attr(H(kFutures, kDayFuture))), 100);  // divisor 1000, 1 decimal
  EXPECT_EQ(DisplayFactor(Attr(H(kShares, kShare))), 1);
  EXPECT_EQ(DisplayFactor(Attr(STKPTR())), 0);
}

// LoadToday is given running totals and stores each minute's own volume and amount, so every
// minute must come back equal to the per-minute input.
TEST_F(DayTest, TodaysCumulativeMinutesBecomePerMinute) {
  const auto perMinute = Minutes(5, 35000, 10);
  const auto cumulative = Cumulative(perMinute);
  CTickData day;
  ASSERT_TRUE(day.LoadToday(cumulative.data(), 5, Attr(H(kFutures, kDayFuture))));
  ASSERT_EQ(day.MinuteCount(), 5);
  EXPECT_EQ(day.Instrument(), H(kFutures, kDayFuture));
  for (int i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(day.Minutes()[i].volume, perMinute[i].volume) << i;
    EXPECT_DOUBLE_EQ(day.Minutes()[i].amount, perMinute[i].amount) << i;
  }
}

// Any load keeps at most kDayMinutes minutes. Loading into slot 2 makes the overlay count 3, so
// the count runs through the highest slot used. The time keys stay at 241 whatever the record
// count.
TEST_F(DayTest, LoadingKeepsToADaysRoom) {
  const auto many = Minutes(2000, 100);
  CTickData day;
  ASSERT_TRUE(day.LoadToday(many.data(), 2000, Attr(H(kFutures, kDayFuture))));
  EXPECT_EQ(day.MinuteCount(), kDayMinutes);
  ASSERT_TRUE(day.LoadOverlay(many.data(), 2000, H(kNight, 0), 2));
  EXPECT_EQ(day.OverlayCount(), 3);
  ASSERT_TRUE(day.LoadRecords(many.data(), 5000, Attr(H(kFutures, kDayFuture))));
  EXPECT_EQ(day.MinuteCount(), kDayMinutes);
  EXPECT_EQ(day.TimeKeyCount(), 241u);
}

// A null pointer or a negative count still returns true but stores no minutes. Slots 7 and -1 are
// refused with false and leave no overlay in use.
TEST_F(DayTest, EmptyOrBadLoadsKeepNothing) {
  CTickData day;
  EXPECT_TRUE(day.LoadToday(nullptr, 10, Attr(H(kFutures, kDayFuture))));
  EXPECT_EQ(day.MinuteCount(), 0);
  const auto some = Minutes(3, 100);
  EXPECT_TRUE(day.LoadToday(some.data(), -4, Attr(H(kFutures, kDayFuture))));
  EXPECT_EQ(day.MinuteCount(), 0);
  EXPECT_FALSE(day.LoadOverlay(some.data(), 3, H(kNight, 0), 7));
  EXPECT_FALSE(day.LoadOverlay(some.data(), 3, H(kNight, 0), -1));
  EXPECT_EQ(day.OverlayCount(), 0);
  EXPECT_FALSE(day.HasOverlays());
}

// Slot 0 holds minutes once it is loaded, while the unused slot 1 and the unbuilt points of slot 3
// give null.
TEST_F(DayTest, OverlayCountsReadZeroBeyondTheSlotsInUse) {
  CTickData day;
  const auto some = Minutes(3, 100);
  ASSERT_TRUE(day.LoadToday(some.data(), 3, Attr(H(kFutures, kDayFuture))));
  ASSERT_TRUE(day.LoadOverlay(some.data(), 3, H(kNight, 0), 0));
  // No point buffers yet: the count reads 0.
  EXPECT_EQ(day.OverlayMinuteCount(0), 0);
  EXPECT_NE(day.OverlayMinutes(0), nullptr);
  EXPECT_EQ(day.OverlayMinutes(1), nullptr);
  EXPECT_EQ(day.OverlayPoints(3), nullptr);
}

// With nothing loaded, every extreme reads 0. The extremes taken from minutes 1010 .. 1040 are
// then widened by the reference given.
TEST_F(DayTest, DayExtremes) {
  CTickData day;
  EXPECT_EQ(day.MaxPriceOfDay(1000), 0);
  EXPECT_EQ(day.MinPriceOfDay(1000), 0);
  EXPECT_EQ(day.MaxVolumeOfDay(), 0);
  auto minutes = Minutes(4, 1010, 10);  // 1010 .. 1040, deviations 0
  ASSERT_TRUE(day.LoadRecords(minutes.data(), 4, Attr(H(kShares, kShare))));
  EXPECT_EQ(day.MaxPriceOfDay(0), 1040);
  EXPECT_EQ(day.MinPriceOfDay(0), 1010);
  // The reference counts through the deviations from the second minute on.
  EXPECT_EQ(day.MinPriceOfDay(1000), 1000);
  EXPECT_EQ(day.MaxPriceOfDay(1100), 1100);
  EXPECT_DOUBLE_EQ(day.MaxVolumeOfDay(), 13);
  // The open interest extremes span 5000 .. 5003 over the four minutes.
  EXPECT_EQ(day.MaxOIOfDay(), 5003u);
  EXPECT_EQ(day.MinOIOfDay(), 5000u);
}

TEST_F(DayTest, ExtremesComeBackAsTheMinutesOwnPrices) {
  // Through real prices and back: 10.2 * 100 must not lose a unit.
  for (int32_t price : {1020, 1019, 35124, 70001, 1}) {
    SCOPED_TRACE(price);
    auto minutes = Minutes(1, price);
    CTickData day;
    ASSERT_TRUE(day.LoadRecords(minutes.data(), 1, Attr(H(kShares, kShare))));
    EXPECT_EQ(day.MaxPriceOfDay(0), price);
    EXPECT_EQ(day.MinPriceOfDay(0), price);
  }
}

// With reference 1000, the third minute's +10 % gives 1100. The first minute's +50 % would give
// 1500, but it is skipped.
TEST_F(DayTest, FirstMinutesDeviationIsNotLookedAt) {
  auto minutes = Minutes(3, 1000);
  minutes[0].counter1 = 5000;  // +50 %
  minutes[2].counter1 = 1000;  // +10 %
  CTickData day;
  ASSERT_TRUE(day.LoadRecords(minutes.data(), 3, Attr(H(kShares, kShare))));
  EXPECT_EQ(day.MaxPriceOfDay(1000), 1100);
}

// The overlay's 36.00 .. 32.00 are counted at the main divisor 1000: 3600 * 10 = 36000 and 3200 *
// 10 = 32000, so both extremes come from the overlay.
TEST_F(DayTest, OverlayPricesCountInTheMainDivisor) {
  CTickData day;
  auto minutes = Minutes(3, 35000);  // 35.000 at divisor 1000
  ASSERT_TRUE(day.LoadRecords(minutes.data(), 3, Attr(H(kFutures, kDayFuture))));
  auto theirs = Cumulative(Minutes(3, 3600, -200));  // 36.00 .. 32.00 at divisor 100
  ASSERT_TRUE(day.LoadOverlay(theirs.data(), 3, H(kFutures, kEarlyAfternoon), 0));
  EXPECT_EQ(day.MaxPriceOfDay(0), 36000);
  EXPECT_EQ(day.MinPriceOfDay(0), 32000);
}

// Each zero takes the next non-zero value after it. Minutes 0 and 1 take 70 from minute 2, and
// minute 3 takes 90 from minute 4.
TEST_F(DayTest, MissingOpenInterestTakesTheNextMinutes) {
  auto minutes = Minutes(5, 100);
  const int32_t oi[] = {0, 0, 70, 0, 90};
  for (int i = 0; i < 5; ++i) minutes[i].openInt = oi[i];
  CTickData day;
  ASSERT_TRUE(day.LoadRecords(minutes.data(), 5, Attr(H(kFutures, kDayFuture))));
  day.FillMissingOI();
  const int32_t filled[] = {70, 70, 70, 90, 90};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(day.Minutes()[i].openInt, filled[i]) << i;
}

// FindBasisOverlay gives the slot holding BasisIndexInstrument only when the main instrument is an
// index future. It gives -1 when no overlay holds the basis index or the main instrument is
// another kind.
TEST_F(DayTest, BasisOverlayIsTheIndexSlotOfAnIndexFuture) {
  const auto some = Cumulative(Minutes(3, 100));
  struct Case {
    const char *name;
    STKPTR main;
    std::vector<STKPTR> overlays;
    int32_t slot;
  } cases[] = {
      {"index in slot 1", H(kIndexFutures, 0), {H(kShares, kIndexA), H(kShares, kBasisIndex)}, 1},
      {"no index overlay", H(kIndexFutures, 0), {H(kShares, kIndexA)}, -1},
      {"not an index future", H(kFutures, kDayFuture), {H(kShares, kBasisIndex)}, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CTickData day;
    ASSERT_TRUE(day.LoadToday(some.data(), 3, Attr(c.main)));
    for (size_t j = 0; j < c.overlays.size(); ++j) {
      ASSERT_TRUE(day.LoadOverlay(some.data(), 3, c.overlays[j], static_cast<int32_t>(j)));
    }
    EXPECT_EQ(day.FindBasisOverlay(Attr(c.main)), c.slot);
  }
  EXPECT_TRUE(IsIndexFuturesInstrument(H(kIndexFutures, 0)));
  EXPECT_EQ(BasisIndexInstrument(), H(kShares, kBasisIndex));
}

}  // namespace
}  // namespace trendtest
