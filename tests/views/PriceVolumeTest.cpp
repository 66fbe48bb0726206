// The price-volume statistics of the chart side panel (sides, totals, the
// open-interest classes with their remainders, the size filter and the two
// time windows with night hours), the settings dialog with its checks and
// its run into the page's settings, and the big-order dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/config/Configure.h"
#include "core/env/UserFolder.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/market/store/StoreTree.h"
#include "tests/support/DialogTestSupport.h"
#include "views/PriceVolume/BigAmount.h"
#include "views/PriceVolume/DialogNumber.h"
#include "views/PriceVolume/PriceVolumeMarket.h"
#include "views/PriceVolume/PriceVolumeSettingDialog.h"
#include "views/PriceVolume/PriceVolumeStats.h"
#include "views/helpers/ViewFlags.h"

namespace pricevolumetest {
namespace {

// --- Ticks --------------------------------------------------------------------

struct T {
  // The hour of hhmm picks the day as well: 2410 is hour 24, so it becomes 00:10 of the day after.
  int hhmm;  // a time of 2015-01-02; 2400 and more: after midnight, on 01-03
  // Side 1 is the long side; any other value, 0 included, is counted on the short side.
  uint8_t side;
  int32_t price;
  double volume;
  // Stored in the tick's secondQuantity; for futures it is compared with the tick before, or with
  // the previous day's figure for the first tick.
  float openInterest;
  // Zero by default; only the recent-window test sets it, on the newest tick.
  int second = 0;
};

// Builds a tick on day 2 or day 3 from a T: 2410 gives day 3, hour 0, minute 10, and 930 gives day
// 2, 09:30.
TickRecord MakeTick(const T &t) {
  TickRecord r;
  // Every byte is zeroed first, so fields T does not set read as 0 in the computation.
  std::memset(static_cast<void *>(&r), 0, sizeof r);
  const int hour = t.hhmm / 100;
  const uint32_t day = hour >= 24 ? 3 : 2;
  // The hour is taken modulo 24 because the after-midnight part is carried by the day chosen
  // above.
  r.time = PackedSecondStamp::Make(1, day, static_cast<uint32_t>(hour % 24), static_cast<uint32_t>(t.hhmm % 100),
                                   static_cast<uint32_t>(t.second));
  r.direction = t.side;
  r.price = t.price;
  r.volume = t.volume;
  r.secondQuantity = t.openInterest;
  return r;
}

// Keeps the input order, which matters: each tick's open interest is measured against the tick
// before it.
std::vector<TickRecord> Ticks(const std::vector<T> &ts) {
  std::vector<TickRecord> out;
  for (const T &t : ts) out.push_back(MakeTick(t));
  return out;
}

using PriceMap = std::map<int32_t, int32_t>;

// A futures market: marketType 1 turns on the open-interest classes. priceDivisor 100 turns a
// price of 1000 into an average of 10.00. prevOpenInterest is what the first tick is measured
// against.
PriceVolumeFacts Futures(uint32_t prevOpenInterest = 1000) {
  PriceVolumeFacts f;
  f.marketType = 1;
  f.volumeUnit = 1;
  f.priceDivisor = 100;
  f.prevOpenInterest = prevOpenInterest;
  // The market clock is at 15:00, which lies after every day-market tick in these tests.
  f.marketTime.Set(2015, 1, 2, 15, 0, 0);
  return f;
}

// The same facts with marketType 0, which leaves every class and remainder at 0.
PriceVolumeFacts Stocks() {
  PriceVolumeFacts f = Futures();
  f.marketType = 0;
  return f;
}

// Runs ComputePriceVolume on fresh statistics. The default settings have a size limit of 0 and
// time mode 0, which the settings test shows to be "all", so every finite tick of non-negative
// volume counts.
PriceVolumeStats Compute(const std::vector<T> &ts, const PriceVolumeFacts &facts,
                         const PriceVolumeSettings &settings = {}) {
  PriceVolumeStats s;
  const std::vector<TickRecord> ticks = Ticks(ts);
  ComputePriceVolume(s, ticks.data(), static_cast<int32_t>(ticks.size()), settings, facts);
  return s;
}

// --- Sides and totals ------------------------------------------------------------

TEST(PriceVolumeStatsTest, SidesAndTotals) {
  // Three long ticks of 5, 3 and 2 lots at one price and a short tick of 4
  // at the next: the long bar is the full side maximum, the short one 40 %.
  const PriceVolumeStats s = Compute({{930, 1, 1000, 5, 0}, {931, 1, 1000, 3, 0}, {932, 2, 1001, 4, 0},
                                      {933, 1, 1000, 2, 0}},
                                     Stocks());
  // 5 + 3 + 2 = 10 lots at price 1000.
  EXPECT_EQ(s.PvLong, (PriceMap{{1000, 10}}));
  EXPECT_EQ(s.PvShort, (PriceMap{{1001, 4}}));
  EXPECT_EQ(s.PvTotal, (PriceMap{{1000, 10}, {1001, 4}}));
  // PvMaxSide is the largest entry of either side map, so 10 beats the short side's 4. PvMaxTotal
  // is the largest entry of PvTotal.
  EXPECT_EQ(s.PvMaxSide, 10);
  EXPECT_EQ(s.PvMaxTotal, 10);
  // Volume-weighted price over the divisor: 1000 × 10 / 10 / 100 = 10.00, and for the short side
  // 1001 × 4 / 4 / 100 = 10.01.
  EXPECT_DOUBLE_EQ(s.PvLongAvg, 10.00);
  EXPECT_DOUBLE_EQ(s.PvShortAvg, 10.01);
  EXPECT_DOUBLE_EQ(s.PvLongVolume, 10);
  EXPECT_DOUBLE_EQ(s.PvShortVolume, 4);
  // Not futures: no classes.
  for (float n : s.PvNature) EXPECT_EQ(n, 0.0f);
  for (float n : s.PvNatureRest) EXPECT_EQ(n, 0.0f);
}

// Long 6 and short 6 at price 500 make a total of 12 there, while the largest side entry is short
// 8 at 501. So the two maxima come from different prices.
TEST(PriceVolumeStatsTest, TheTotalMaximumMayLieWhereNeitherSideIsLargest) {
  const PriceVolumeStats s =
      Compute({{930, 1, 500, 6, 0}, {931, 2, 500, 6, 0}, {932, 2, 501, 8, 0}, {933, 0, 502, 1, 0}}, Stocks());
  // The side maximum is the short 8 at price 501, not either 6 at price 500.
  EXPECT_EQ(s.PvMaxSide, 8);
  EXPECT_EQ(s.PvMaxTotal, 12);
  // Any side flag but 1 is the short side.
  EXPECT_EQ(s.PvShort, (PriceMap{{500, 6}, {501, 8}, {502, 1}}));
}

// With indexKind set, side 1 ticks also go to the short map. The long average is 0 when there is
// no long volume, and the short average is 300 × 12 / 12 / 100 = 3.0.
TEST(PriceVolumeStatsTest, IndexKindsPutEverythingOnTheShortSide) {
  PriceVolumeFacts f = Stocks();
  f.indexKind = true;
  const PriceVolumeStats s = Compute({{930, 1, 300, 5, 0}, {931, 2, 300, 7, 0}}, f);
  EXPECT_TRUE(s.PvLong.empty());
  EXPECT_EQ(s.PvShort, (PriceMap{{300, 12}}));
  EXPECT_EQ(s.PvLongAvg, 0.0);
  EXPECT_DOUBLE_EQ(s.PvShortAvg, 3.0);
}

// Each addition is truncated: 0 + 1.5 gives 1, then 1 + 1.5 = 2.5 gives 2. The open interest stays
// at 1000, so the ticks fall in the long exchange class, which holds all of T = 2.
TEST(PriceVolumeStatsTest, EntriesAreTruncatedAfterEachAddition) {
  // 1.5 + 1.5 adds up to 2 in an int32 entry, not 3; the total volume T
  // likewise, so each class is 100 % of it.
  const PriceVolumeStats s = Compute({{930, 1, 700, 1.5, 1000}, {931, 1, 700, 1.5, 1000}}, Futures());
  EXPECT_EQ(s.PvLong, (PriceMap{{700, 2}}));
  EXPECT_EQ(s.PvTotal, (PriceMap{{700, 2}}));
  EXPECT_FLOAT_EQ(s.PvNature[kPvLongExchange], 100.0f);
  // The side sums stay exact.
  EXPECT_DOUBLE_EQ(s.PvLongVolume, 3.0);
}

// The maxima follow each entry at the moment it is updated and are not recomputed at the end. The
// entry went 5, then 5 - 3 = 2, but both maxima kept the 5.
TEST(PriceVolumeStatsTest, TheMaximaAreOfTheEntriesAsTheyGrew) {
  // A limit below 0 lets a negative volume through: the entry falls back
  // to 2, the maxima stay at the 5 it reached.
  PriceVolumeSettings anything;
  // With a limit of -10 × 1 lots, a volume of -3 still reaches the limit and counts.
  anything.VolLimit = -10;
  const PriceVolumeStats s = Compute({{930, 1, 100, 5, 0}, {931, 1, 100, -3, 0}}, Stocks(), anything);
  EXPECT_EQ(s.PvLong, (PriceMap{{100, 2}}));
  EXPECT_EQ(s.PvMaxSide, 5);
  EXPECT_EQ(s.PvMaxTotal, 5);
}

// Prices are map keys, so -5 and two billion each get their own entry with no range between them.
// The two long ticks at -5 add up to 6.
TEST(PriceVolumeStatsTest, PricesFarApartAreSummedAsClose) {
  const PriceVolumeStats s = Compute({{930, 1, -5, 2, 0}, {931, 2, 2000000000, 3, 0}, {932, 1, -5, 4, 0}}, Stocks());
  EXPECT_EQ(s.PvLong, (PriceMap{{-5, 6}}));
  EXPECT_EQ(s.PvShort, (PriceMap{{2000000000, 3}}));
  EXPECT_EQ(s.PvTotal, (PriceMap{{-5, 6}, {2000000000, 3}}));
  EXPECT_EQ(s.PvMaxTotal, 6);
}

// Seed 7 fixes the random day. There are 600 ticks, one a minute from 09:00 to 18:59, with sides 0
// to 2 and prices 5000 to 5039. Every 7th open-interest step is halved, which gives half lots, and
// every 11th volume is divided by 4.
TEST(PriceVolumeStatsTest, AWideRangeOfPricesGivesTheSameStatistics) {
  // A random day, then the same day with one more tick far above it that
  // the size limit leaves out: the prices then span more than an array
  // of them would hold, and the figures must not change.
  std::mt19937 random(7);
  std::vector<T> day;
  float openInterest = 1000;
  for (int i = 0; i < 600; ++i) {
    // Each step moves the open interest by -10 to +10, or half that on every 7th tick.
    openInterest += static_cast<float>(static_cast<int>(random() % 21) - 10) / (i % 7 == 0 ? 2.0f : 1.0f);
    const double volume = static_cast<double>(random() % 12 + 1) / (i % 11 == 0 ? 4.0 : 1.0);
    day.push_back({900 + i / 60 * 100 + i % 60, static_cast<uint8_t>(random() % 3), 5000 + static_cast<int32_t>(random() % 40),
                   volume, openInterest});
  }
  // A limit of 1 lot with volume unit 1 drops the quarter volumes below 1, such as 0.25, 0.5 and
  // 0.75.
  PriceVolumeSettings limit;
  limit.VolLimit = 1;
  const PriceVolumeStats narrow = Compute(day, Futures(), limit);
  // This last tick is 200000 above the others but has volume 0.5, below the limit. It is the last
  // tick, so no later tick is measured against its open interest.
  day.push_back({1940, 1, 5000 + 200000, 0.5, openInterest});
  const PriceVolumeStats wide = Compute(day, Futures(), limit);
  EXPECT_EQ(wide.PvLong, narrow.PvLong);
  EXPECT_EQ(wide.PvShort, narrow.PvShort);
  EXPECT_EQ(wide.PvTotal, narrow.PvTotal);
  EXPECT_EQ(wide.PvMaxSide, narrow.PvMaxSide);
  EXPECT_EQ(wide.PvMaxTotal, narrow.PvMaxTotal);
  // The classes are compared exactly, not within a tolerance, because the counted ticks are the
  // same in both runs.
  for (int k = 0; k < kPvNatureCount; ++k) EXPECT_EQ(wide.PvNature[k], narrow.PvNature[k]) << k;
  for (int k = 0; k < kPvRestCount; ++k) EXPECT_EQ(wide.PvNatureRest[k], narrow.PvNatureRest[k]) << k;
  EXPECT_EQ(wide.PvLongAvg, narrow.PvLongAvg);
  EXPECT_EQ(wide.PvShortVolume, narrow.PvShortVolume);
  // Guards against a day that put nothing on a side, which would make the comparisons above
  // trivial.
  EXPECT_FALSE(narrow.PvLong.empty() || narrow.PvShort.empty());
}

// With no ticks, the three maps are emptied, while PvMaxSide and PvLongVolume keep the values of
// the previous run.
TEST(PriceVolumeStatsTest, WithoutTicksOnlyTheMapsAreEmptied) {
  PriceVolumeStats s = Compute({{930, 1, 1000, 5, 0}}, Stocks());
  ASSERT_EQ(s.PvMaxSide, 5);
  // A null pointer with a count of 0 is accepted.
  ComputePriceVolume(s, nullptr, 0, {}, Stocks());
  EXPECT_TRUE(s.PvLong.empty() && s.PvShort.empty() && s.PvTotal.empty());
  EXPECT_EQ(s.PvMaxSide, 5);
  EXPECT_DOUBLE_EQ(s.PvLongVolume, 5);
}

// The first run fills 3000 distinct prices; the second must leave only its own entries in the
// maps. Only the maps are checked for leftovers: the maxima of both runs are 5.
TEST(PriceVolumeStatsTest, StatisticsComputedAgainHoldTheNewDayAlone) {
  // First a day of 3000 prices, then one of two others and one of its
  // prices, in the same statistics.
  std::vector<TickRecord> many;
  // Prices run from 1000 in steps of 7, sides alternate 1 and 2, and volumes cycle from 1 to 5. So
  // the sides get 1500 prices each.
  for (int i = 0; i < 3000; ++i) many.push_back(MakeTick({930, static_cast<uint8_t>(1 + i % 2), 1000 + 7 * i, 1.0 + i % 5, 0}));
  PriceVolumeStats s;
  ComputePriceVolume(s, many.data(), static_cast<int32_t>(many.size()), {}, Stocks());
  EXPECT_EQ(s.PvTotal.size(), 3000u);
  EXPECT_EQ(s.PvLong.size(), 1500u);
  EXPECT_EQ(s.PvShort.size(), 1500u);
  // For i = 2998: side 1 because 2998 is even, and volume 1 + 2998 % 5 = 4.
  EXPECT_EQ(s.PvLong.at(1000 + 7 * 2998), 4);
  EXPECT_EQ(s.PvShort.at(1000 + 7 * 2999), 5);
  const std::vector<TickRecord> few = Ticks({{930, 1, 1007, 4, 0}, {931, 2, 50, 2, 0}, {932, 1, 1007, 1, 0}});
  ComputePriceVolume(s, few.data(), static_cast<int32_t>(few.size()), {}, Stocks());
  // The second run gives long 4 + 1 = 5 at 1007 and short 2 at 50.
  EXPECT_EQ(s.PvLong, (PriceMap{{1007, 5}}));
  EXPECT_EQ(s.PvShort, (PriceMap{{50, 2}}));
  EXPECT_EQ(s.PvTotal, (PriceMap{{50, 2}, {1007, 5}}));
  EXPECT_EQ(s.PvMaxSide, 5);
  EXPECT_EQ(s.PvMaxTotal, 5);
}

// Two billion fits in an int32, but 4e9 does not. The second addition stops at INT32_MAX and stays
// there. T stops there as well, so the long exchange class still holds 100 % of it.
TEST(PriceVolumeStatsTest, WholeLotsBeyondTheInt32RangeStopEachCounterAtItsEnd) {
  // Three trades of two billion lots at one price and one open interest:
  // the entries, the maxima and T stop at the int32 end; the side's volume
  // is a double and does not.
  const PriceVolumeStats s =
      Compute({{930, 1, 700, 2e9, 1000}, {931, 1, 700, 2e9, 1000}, {932, 1, 700, 2e9, 1000}}, Futures(1000));
  constexpr int32_t kEnd = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(s.PvLong, (PriceMap{{700, kEnd}}));
  EXPECT_EQ(s.PvTotal, (PriceMap{{700, kEnd}}));
  EXPECT_EQ(s.PvMaxSide, kEnd);
  EXPECT_EQ(s.PvMaxTotal, kEnd);
  EXPECT_FLOAT_EQ(s.PvNature[kPvLongExchange], 100.0f);
  // The side volume is a double: 3 × 2e9 = 6e9 exactly.
  EXPECT_DOUBLE_EQ(s.PvLongVolume, 6e9);
  // 700 × 6e9 / 6e9 / 100 = 7.
  EXPECT_DOUBLE_EQ(s.PvLongAvg, 7.0);
}

// p × v is about 4e18, far past 2^53, so each addition of price × volume rounds. The expected
// value repeats the same sums in the same order, then divides by the total volume and by 100. That
// is why an exact EXPECT_EQ can hold.
TEST(PriceVolumeStatsTest, SideAveragesOfHugeTradesRoundAsTheirDoubleSumsDo) {
  // Prices times volumes far beyond 2^53: the sums round tick by tick.
  const int32_t p = 2000000011;
  const double v = 2000000003;
  const PriceVolumeStats s = Compute({{930, 1, p, v, 0}, {931, 1, p - 2, v, 0}, {932, 1, p, v, 0}}, Stocks());
  double amount = 0;
  for (int32_t price : {p, p - 2, p}) amount += static_cast<double>(price) * v;
  EXPECT_EQ(s.PvLongAvg, amount / (3 * v) / 100);
}

// The change in open interest must keep its sign and size beyond the int32 range. A fall of 4e9 on
// a long tick is a short close, and a rise of 3e9 on a short tick is a short open. Both changes
// exceed the volume of 10, so no remainder is left.
TEST(PriceVolumeStatsTest, ChangesOfTheOpenInterestBeyondTheInt32Range) {
  struct Case {
    const char *what;
    uint32_t previous;
    float openInterest;
    uint8_t side;
    int nature;
  };
  const Case cases[] = {
      {"a fall of four billion", 4000000000u, 0.0f, 1, kPvShortClose},
      {"a rise of three billion", 0, 3e9f, 2, kPvShortOpen},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const PriceVolumeStats s = Compute({{930, c.side, 500, 10, c.openInterest}}, Futures(c.previous));
    // Exactly one class holds the whole T = 10; every other class and remainder is 0.
    for (int k = 0; k < kPvNatureCount; ++k) EXPECT_FLOAT_EQ(s.PvNature[k], k == c.nature ? 100.0f : 0.0f) << k;
    for (int k = 0; k < kPvRestCount; ++k) EXPECT_FLOAT_EQ(s.PvNatureRest[k], 0.0f) << k;
  }
}

// --- Open-interest classes ------------------------------------------------------------

TEST(PriceVolumeStatsTest, OpenInterestClasses) {
  // One tick of volume 10 (or as given) after the previous day's open
  // interest of 1000; every class in percent of the total volume.
  struct Case {
    const char *what;
    uint8_t side;
    double volume;
    float openInterest;
    int nature;  // the class that takes the whole volume
    int rest;    // the remainder that moves, -1 none
    // The remainder's share of T in percent: a change of 4 on a volume of 10 leaves 10 - 4 = 6,
    // which is 60 %.
    float restPercent;
  } cases[] = {
      {"long, unchanged", 1, 10, 1000, kPvLongExchange, -1, 0},
      {"short, unchanged", 2, 10, 1000, kPvShortExchange, -1, 0},
      {"both open", 2, 6, 1006, kPvDoubleOpen, -1, 0},
      {"both close", 1, 6, 994, kPvDoubleClose, -1, 0},
      {"long opens 4 of 10", 1, 10, 1004, kPvLongOpen, kPvRestLongOpen, 60},
      {"short opens 4 of 10", 2, 10, 1004, kPvShortOpen, kPvRestShortOpen, 60},
      {"long buys back 4 of 10", 1, 10, 996, kPvShortClose, kPvRestShortClose, 60},
      {"short sells out 4 of 10", 2, 10, 996, kPvLongClose, kPvRestLongClose, 60},
      {"a change beyond the volume leaves no remainder", 1, 4, 1010, kPvLongOpen, kPvRestLongOpen, 0},
      {"nor does a fall beyond it", 2, 4, 990, kPvLongClose, kPvRestLongClose, 0},
      // Parts of lots: each counter truncated, T = 10 or 6.
      {"a change of a part of a lot", 1, 10, 1004.5f, kPvLongOpen, kPvRestLongOpen, 50},
      {"both open by a part of a lot", 2, 6.5, 1006.5f, kPvDoubleOpen, -1, 0},
  };
  // Each case is a single tick at price 500, measured against the previous day's 1000. When the
  // change equals the volume, as 6 for 6, the tick is a double open or close, with no remainder.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const PriceVolumeStats s = Compute({{930, c.side, 500, c.volume, c.openInterest}}, Futures(1000));
    for (int k = 0; k < kPvNatureCount; ++k) {
      EXPECT_FLOAT_EQ(s.PvNature[k], k == c.nature ? 100.0f : 0.0f) << k;
    }
    for (int k = 0; k < kPvRestCount; ++k) {
      EXPECT_FLOAT_EQ(s.PvNatureRest[k], k == c.rest ? c.restPercent : 0.0f) << k;
    }
  }
}

// The classes are in percent of T = 6 + 10 + 4 = 20. The double open is 6 / 20 = 30 %, the long
// open 10 / 20 = 50 %, the short exchange 4 / 20 = 20 %, and the long-open remainder 10 - 4 = 6,
// which is 30 %.
TEST(PriceVolumeStatsTest, EachTickIsMeasuredAgainstTheOneBeforeIt) {
  // 双开 6 from the previous day's 1000, then a long 10 raising it by 4
  // (多开, remainder 6), then a short 4 at the same open interest (空换):
  // T = 20.
  const PriceVolumeStats s =
      Compute({{930, 2, 500, 6, 1006}, {931, 1, 501, 10, 1010}, {932, 2, 501, 4, 1010}}, Futures(1000));
  EXPECT_FLOAT_EQ(s.PvNature[kPvDoubleOpen], 30.0f);
  EXPECT_FLOAT_EQ(s.PvNature[kPvLongOpen], 50.0f);
  EXPECT_FLOAT_EQ(s.PvNature[kPvShortExchange], 20.0f);
  EXPECT_FLOAT_EQ(s.PvNatureRest[kPvRestLongOpen], 30.0f);
}

// Filtered ticks still set the reference open interest. Against 1010 the second tick is a rise of
// 4 on 10 lots. Against 1000 it would be a rise of 14, beyond its volume, and leave no remainder.
TEST(PriceVolumeStatsTest, AFilteredTickStillGivesTheOpenInterestForTheNext) {
  // The 2-lot tick is below the limit of 5 lots: it counts nowhere, but the
  // 10-lot tick after it is measured against its 1010 (多开 4, remainder
  // 6), not against the previous day's 1000 (a change beyond the volume).
  PriceVolumeSettings limit;
  // The limit is 5 lots × volume unit 1.
  limit.VolLimit = 5;
  const PriceVolumeStats s = Compute({{930, 1, 400, 2, 1010}, {931, 1, 401, 10, 1014}}, Futures(1000), limit);
  EXPECT_EQ(s.PvTotal, (PriceMap{{401, 10}}));
  EXPECT_FLOAT_EQ(s.PvNature[kPvLongOpen], 100.0f);
  EXPECT_FLOAT_EQ(s.PvNatureRest[kPvRestLongOpen], 60.0f);
}

// A tick counts when its volume reaches the limit times the unit. For example 2 × 5 = 10, so 9 is
// dropped and 10 is kept; 4.9 misses a limit of 5.
TEST(PriceVolumeStatsTest, TheSizeLimitCountsInLotsOfTheVolumeUnit) {
  struct Case {
    int32_t limit;
    uint16_t unit;
    double volume;
    bool counted;
  } cases[] = {
      {0, 1, 0.5, true}, {5, 1, 4.9, false}, {5, 1, 5, true}, {2, 5, 9, false},
      {2, 5, 10, true},  {3, 0, 1, true},  // no unit: no limit
      {0, 1, -1, false},                   // a negative volume is below any limit of 0
  };
  for (const Case &c : cases) {
    // The trace shows the limit, the unit and the volume, since the cases have no names.
    SCOPED_TRACE(std::to_string(c.limit) + " x " + std::to_string(c.unit) + " vs " + std::to_string(c.volume));
    PriceVolumeFacts f = Stocks();
    f.volumeUnit = c.unit;
    PriceVolumeSettings limit;
    limit.VolLimit = c.limit;
    const PriceVolumeStats s = Compute({{930, 1, 100, c.volume, 0}}, f, limit);
    EXPECT_EQ(s.PvTotal.size(), c.counted ? 1u : 0u);
  }
}

// NaN and infinite volumes are left out of the maps and the side volume. The third tick rises by 3
// from 1000 with a volume of 3, so it is a double open holding all of T = 3.
TEST(PriceVolumeStatsTest, VolumesThatAreNoNumbersCountNowhere) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const PriceVolumeStats s = Compute({{930, 1, 100, nan, 1000}, {931, 1, 100, inf, 1000}, {932, 1, 100, 3, 1003}},
                                     Futures(1000));
  EXPECT_EQ(s.PvTotal, (PriceMap{{100, 3}}));
  EXPECT_DOUBLE_EQ(s.PvLongVolume, 3);
  EXPECT_FLOAT_EQ(s.PvNature[kPvDoubleOpen], 100.0f);
}

// --- Time windows -----------------------------------------------------------------------

// The prices of the ticks counted, each tick at its own price.
std::vector<int32_t> CountedPrices(const PriceVolumeStats &s) {
  // PvTotal is ordered by price, and every window test gives later ticks higher prices. So this
  // list also runs in time order.
  std::vector<int32_t> out;
  for (const auto &[price, volume] : s.PvTotal) out.push_back(price);
  return out;
}

// The window is measured back from the newest tick, 11:00, not from the market clock at 15:00. It
// includes its start: 11:00 - 30 minutes = 10:30 is counted. Zero or negative minutes keep only
// the newest tick, and a huge count keeps the whole day.
TEST(PriceVolumeStatsTest, TheLastMinutesBeforeTheNewestTick) {
  // Thirty minutes before 11:00 is 10:30: ticks from then on count.
  const std::vector<T> day = {{1000, 1, 1, 1, 0}, {1029, 1, 2, 1, 0}, {1030, 1, 3, 1, 0}, {1045, 1, 4, 1, 0},
                              {1100, 1, 5, 1, 0}};
  struct Case {
    int32_t minutes;
    int lastSecond;
    std::vector<int32_t> prices;
  } cases[] = {
      {30, 0, {3, 4, 5}},
      // The seconds of the newest tick stay: 10:30:00 is before 10:30:30.
      {30, 30, {4, 5}},
      {0, 0, {5}},
      {60, 0, {1, 2, 3, 4, 5}},
      {100000000, 0, {1, 2, 3, 4, 5}},
      {-5, 0, {5}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.minutes);
    std::vector<T> ts = day;
    // Only the newest tick gets the seconds, which moves the window's start to 10:30:30.
    ts.back().second = c.lastSecond;
    PriceVolumeSettings recent;
    recent.TimeMode = kPvTimeRecent;
    recent.TimeParam1 = c.minutes;
    EXPECT_EQ(CountedPrices(Compute(ts, Stocks(), recent)), c.prices);
  }
}

// A market whose day opens at 21:00 and whose night ends at 02:30.
PriceVolumeFacts NightFutures(int hour, int minute) {
  PriceVolumeFacts f = Futures();
  f.endsAfterMidnight = true;
  f.dayClose = 26 * 60 + 30;
  f.marketTime.Set(2015, 1, hour >= 24 ? 3 : 2, hour % 24, minute, 0);
  return f;
}

// The newest tick is 24:10, 00:10 on day 3. Thirty minutes earlier is 23:40 on day 2, so the tick
// at 23:35 is out and the one at 23:45 is in.
TEST(PriceVolumeStatsTest, TheLastMinutesAcrossMidnight) {
  PriceVolumeSettings recent;
  recent.TimeMode = kPvTimeRecent;
  recent.TimeParam1 = 30;
  // 00:10 back to 23:40 of the evening before.
  const std::vector<T> ts = {{2335, 1, 1, 1, 0}, {2345, 1, 2, 1, 0}, {2405, 1, 3, 1, 0}, {2410, 1, 4, 1, 0}};
  // The clock is at 00:20, but the window still ends at the newest tick, 00:10.
  EXPECT_EQ(CountedPrices(Compute(ts, NightFutures(24, 20), recent)), (std::vector<int32_t>{2, 3, 4}));
}

// Range bounds are minutes from the first day's midnight, so after midnight they pass 1440: 1260
// is 21:00 and 1560 is 02:00. Both ends are included: 26:00 counts and 26:01 does not. The result
// does not change with the clock at 23:00 or at 01:00.
TEST(PriceVolumeStatsTest, ARangeOfTheDay) {
  const std::vector<T> night = {{2059, 1, 1, 1, 0}, {2100, 1, 2, 1, 0}, {2359, 1, 3, 1, 0}, {2430, 1, 4, 1, 0},
                                {2600, 1, 5, 1, 0}, {2601, 1, 6, 1, 0}};
  struct Case {
    const char *what;
    int nowHour, nowMinute;  // 24 and more: after midnight
    int32_t start, end;
    std::vector<int32_t> prices;
  } cases[] = {
      // 21:00 to 02:00 while the night runs, before and after midnight.
      {"21:00-02:00 at 23:00", 23, 0, 1260, 1560, {2, 3, 4, 5}},
      {"21:00-02:00 at 01:00", 25, 0, 1260, 1560, {2, 3, 4, 5}},
      {"23:00-00:30 at 01:00", 25, 0, 1380, 1470, {3, 4}},
      {"the evening alone", 24, 10, 1260, 1439, {2, 3}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PriceVolumeSettings range;
    range.TimeMode = kPvTimeRange;
    range.TimeParam1 = c.start;
    range.TimeParam2 = c.end;
    EXPECT_EQ(CountedPrices(Compute(night, NightFutures(c.nowHour, c.nowMinute), range)), c.prices);
  }
  // A day market's range: 10:00 to 10:30, both ends kept.
  PriceVolumeSettings range;
  range.TimeMode = kPvTimeRange;
  // On a day market, 600 to 630 is 10:00 to 10:30; 09:59 and 10:31 fall outside.
  range.TimeParam1 = 600;
  range.TimeParam2 = 630;
  const std::vector<T> day = {{959, 1, 1, 1, 0}, {1000, 1, 2, 1, 0}, {1030, 1, 3, 1, 0}, {1031, 1, 4, 1, 0}};
  EXPECT_EQ(CountedPrices(Compute(day, Stocks(), range)), (std::vector<int32_t>{2, 3}));
}

// StepBackMinutes must land where repeated PrevMinute calls land. The cases include a leap year,
// hours 24 to 48, minutes 63 and -3, month 13, 31 February and a step of zero. So the fast path
// must reproduce PrevMinute's handling of out-of-range fields as well.
TEST(PriceVolumeStatsTest, StepBackMinutesStepsAsSingleMinutesDo) {
  struct Case {
    DateTimeRecord from;
    int64_t minutes;
  };
  const auto at = [](int y, int mo, int d, int h, int mi) {
    // Seconds are fixed at 17 so that stepping keeps them alike in both results.
    DateTimeRecord r{};
    r.Set(y, mo, d, h, mi, 17);
    return r;
  };
  const Case cases[] = {
      {at(2015, 3, 1, 0, 5), 1440},      {at(2016, 3, 1, 12, 0), 3 * 1440 + 7}, {at(2015, 1, 1, 0, 0), 1},
      {at(2015, 1, 2, 25, 10), 1440},    {at(2015, 1, 2, 47, 59), 2 * 1440 + 61}, {at(2015, 1, 2, 24, 0), 1441},
      {at(2015, 1, 2, 10, 63), 1445},    {at(2015, 1, 2, 10, -3), 1500},       {at(2015, 13, 2, 10, 0), 5000},
      {at(2015, 1, 2, 48, 0), 5000},     {at(2015, 2, 31, 3, 0), 1500},        {at(2015, 1, 2, 10, 0), 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.from.month) + "-" + std::to_string(c.from.day) + " " + std::to_string(c.from.hour) +
                 ":" + std::to_string(c.from.minute) + " - " + std::to_string(c.minutes));
    DateTimeRecord single = c.from;
    for (int64_t i = 0; i < c.minutes; ++i) single.PrevMinute();
    DateTimeRecord fast = c.from;
    StepBackMinutes(fast, c.minutes);
    EXPECT_TRUE(fast.Equal(single)) << fast.day << " " << fast.hour << ":" << fast.minute << " vs " << single.day << " "
                                    << single.hour << ":" << single.minute;
  }
}

// AddTruncated adds and truncates toward zero: -1 + 0.5 = -0.5 gives 0, and 5 - 7.5 = -2.5 gives
// -2. It stops at the int32 ends, so 1e300 gives INT32_MAX. A NaN amount leaves the counter as it
// was.
TEST(PriceVolumeStatsTest, AddTruncated) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    int32_t counter;
    double amount;
    int32_t sum;
  } cases[] = {
      {0, 2.9, 2},
      {-1, 0.5, 0},
      {5, -7.5, -2},
      {std::numeric_limits<int32_t>::max(), 1, std::numeric_limits<int32_t>::max()},
      {std::numeric_limits<int32_t>::min(), -1, std::numeric_limits<int32_t>::min()},
      {7, nan, 7},
      {7, 1e300, std::numeric_limits<int32_t>::max()},
  };
  for (const Case &c : cases) EXPECT_EQ(AddTruncated(c.counter, c.amount), c.sum) << c.counter << " + " << c.amount;
}

// --- The settings answer ----------------------------------------------------------

PriceVolumeHours DayHours() {
  // A resolved day market that opens at 09:00 (540) and trades 225 minutes, the cap on a recent
  // window.
  PriceVolumeHours h;
  h.resolved = true;
  h.dayOpen = 9 * 60;
  h.totalMinutes = 225;
  return h;
}

// A market that opens at 21:00 (1260), runs past midnight and trades 555 minutes.
PriceVolumeHours NightHours() {
  PriceVolumeHours h = DayHours();
  h.endsAfterMidnight = true;
  h.dayOpen = 21 * 60;
  h.totalMinutes = 555;
  return h;
}

// An answer as the dialog reads it: start and end are clock minutes from 0 to 1439, not yet moved
// past midnight. The volume is left at 0.
PriceVolumeAnswer Range(int32_t start, int32_t end) {
  PriceVolumeAnswer a;
  a.mode = kPvTimeRange;
  a.startMinute = start;
  a.endMinute = end;
  return a;
}

// Each case gives the refusal text, or none for an accepted answer. On a night market 21:00 to
// 02:00 is accepted, because 02:00 falls after midnight. 02:00 to 01:00 is still reversed. The
// start-before-end rule applies only in range mode.
TEST(PriceVolumeAnswerTest, Refusals) {
  const std::string order = "起始时间应早于结束时间。  ";
  const std::string volume = "数量限制不能超过 32767。  ";
  PriceVolumeAnswer big = Range(600, 500);
  big.volume = 32768;
  PriceVolumeAnswer recent;
  recent.mode = kPvTimeRecent;
  struct Case {
    const char *what;
    PriceVolumeAnswer answer;
    PriceVolumeHours hours;
    std::string refusal;
  } cases[] = {
      {"14:00-10:00 on a day market", Range(840, 600), DayHours(), order},
      {"10:00-14:00 on a day market", Range(600, 840), DayHours(), ""},
      {"21:00-02:00 on a night market", Range(1260, 120), NightHours(), ""},
      {"02:00-01:00 on a night market", Range(120, 60), NightHours(), order},
      {"the order matters only for a range", [] {
         PriceVolumeAnswer a = Range(840, 600);
         a.mode = kPvTimeAll;
         return a;
       }(), DayHours(), ""},
      {"32767 lots", [] {
         PriceVolumeAnswer a;
         a.volume = 32767;
         return a;
       }(), DayHours(), ""},
      {"32768 lots", [] {
         PriceVolumeAnswer a;
         a.volume = 32768;
         return a;
       }(), DayHours(), volume},
      {"the range is checked first", big, DayHours(), order},
      {"225 minutes of 225", [&] {
         PriceVolumeAnswer a = recent;
         a.minutes = 225;
         return a;
       }(), DayHours(), ""},
      {"226 minutes of 225", [&] {
         PriceVolumeAnswer a = recent;
         a.minutes = 226;
         return a;
       }(), DayHours(), "分钟数不能超过 225。  "},
      {"556 minutes of 555", [&] {
         PriceVolumeAnswer a = recent;
         a.minutes = 556;
         return a;
       }(), NightHours(), "分钟数不能超过 555。  "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PriceVolumeAnswerRefusal(c.answer, c.hours), c.refusal);
  }
}

// A range on a night market is stored with after-midnight times moved by 1440. 21:00 to 02:00
// becomes 1260 to 1560, 09:00 to 15:00 becomes 1980 to 2340, and 21:30 after a 22:00 start becomes
// 2730. A day market keeps the minutes as given, even when reversed.
TEST(PriceVolumeAnswerTest, Settings) {
  PriceVolumeAnswer recent;
  recent.mode = kPvTimeRecent;
  recent.minutes = 45;
  recent.volume = 12;
  recent.startMinute = 600;  // ignored outside a range
  // "All" keeps the volume limit of 12 but drops the 45 minutes, giving 0 for both time
  // parameters.
  PriceVolumeAnswer all = recent;
  all.mode = kPvTimeAll;
  struct Case {
    const char *what;
    PriceVolumeAnswer answer;
    PriceVolumeHours hours;
    PriceVolumeSettings settings;
  } cases[] = {
      {"all", all, DayHours(), {12, 0, 0, 0}},
      {"the last minutes", recent, DayHours(), {12, 1, 45, 0}},
      {"a day range", Range(600, 840), DayHours(), {0, 2, 600, 840}},
      {"21:00-02:00 at night", Range(1260, 120), NightHours(), {0, 2, 1260, 1560}},
      {"09:00-15:00 on a night market", Range(540, 900), NightHours(), {0, 2, 1980, 2340}},
      {"22:00-21:30 ends the next evening", Range(1320, 1290), NightHours(), {0, 2, 1320, 2730}},
      {"no after-midnight rule by day", Range(600, 540), DayHours(), {0, 2, 600, 540}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const PriceVolumeSettings s = SettingsFromAnswer(c.answer, c.hours);
    EXPECT_EQ(s.VolLimit, c.settings.VolLimit);
    EXPECT_EQ(s.TimeMode, c.settings.TimeMode);
    EXPECT_EQ(s.TimeParam1, c.settings.TimeParam1);
    EXPECT_EQ(s.TimeParam2, c.settings.TimeParam2);
  }
}

// DialogNumber trims spaces and takes a sign and comma grouping. It turns any other text, such as
// "12a" or a lone "-", into 0.
TEST(PriceVolumeAnswerTest, DialogNumbers) {
  struct Case {
    const char *text;
    int64_t number;
  } cases[] = {{"0", 0},         {" 32767 ", 32767}, {"32768", 32768},       {"-5", -5},         {"+7", 7},
               {"1,440", 1440},  {"", 0},            {"abc", 0},           {"12a", 0},         {"-", 0},
               {"99999999999999999999", int64_t{1} << 32}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    const int64_t n = DialogNumber(c.text);
    // The huge number only has to come out above the int32 range, so the 32767 check still refuses
    // it; its exact value is not checked.
    if (c.number == int64_t{1} << 32) {
      EXPECT_GT(n, std::numeric_limits<int32_t>::max());
    } else {
      EXPECT_EQ(n, c.number);
    }
  }
}

// --- The dialogs over the test markets ------------------------------------------------------

constexpr UINT kRunAction = WM_APP + 71;

// Markets 0-3 of the standard tree (2: "HK", 0: "SH" with its index kind 0),
// and 4: "NITE", a futures market whose day opens at 21:00 and whose kind
// trades 21:00-02:30 and 09:00-15:00.
class PriceVolumeDialogTest : public storetest::StoreTest {
 protected:
  // Index of the market pushed in SetUp.
  static constexpr uint8_t kNight = 4;
  static constexpr uint8_t kDay = 1;  // SHFE 09:00-15:00

  // The extra market and its one name record must be in place before Load reads the store. The
  // clocks are set after Load: the night market to 22:15, inside its evening session, and the day
  // market to 10:00. The input flags are cleared because the dialog tests check them.
  void SetUp() override {
    StoreTest::SetUp();
    SetUserFolder(kDefaultUserFolder);
    markets.push_back(storetest::MakeMarket(2300, 1, "NITE", 4, 2100, 2630,
                                            {{100, "Fut", {{2100, 2630}, {900, 1015}, {1030, 1130}, {1330, 1500}}}}));
    // Instrument 0 of the night market is this single name record.
    WriteTable(kNight, "nametbl", storetest::Bytes(std::vector<StkNameRecord>{storetest::MakeName(0, "ni1509", "ni")}));
    ASSERT_TRUE(Load());
    SetNow(kNight, 2015, 1, 2, 22, 15);
    SetNow(kDay, 2015, 1, 2, 10, 0);
    ResetSimulatedInput();
    KeyRouterPaused = ModalDialogOpen = false;
  }
  // Pending messages are pumped before and after the focus is cleared and the queued actions stop.
  // This keeps a key or action from reaching the next test.
  void TearDown() override {
    controls_test::Pump();
    ::SetFocus(nullptr);
    later.Stop();
    ResetSimulatedInput();
    controls_test::Pump();
    StoreTest::TearDown();
  }

  // The market clock gives the dialog its picker dates and PriceVolumeFactsOf its marketTime.
  static void SetNow(uint8_t market, int y, int mo, int d, int h, int mi) {
    GetMarketData(market)->marketTime.Set(y, mo, d, h, mi, 0);
  }
  // Night is instrument 0 of market 4, and Day is instrument 1 of market 1.
  static STKPTR Night() { return STKPTR(kNight, 0); }
  static STKPTR Day() { return STKPTR(kDay, 1); }

  // The form the run made, owned by owner.
  template <class Form>
  Form *Shown() {
    // The run creates its dialog owned by owner; the tests also check that the run removes it
    // again.
    for (int i = 0; i < owner.ComponentCount(); ++i) {
      if (auto *f = dynamic_cast<Form *>(owner.Components[i])) return f;
    }
    ADD_FAILURE() << "no dialog";
    return nullptr;
  }

  // Runs the action inside the next modal loop.
  void Later(std::function<void()> action) { later.Post(nullptr, std::move(action)); }

  // Formats the picker's date and time to the minute, so the seconds play no part.
  static std::string Hhmm(const TDateTimePicker *picker) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    DecodeDateTime(picker->DateTime, y, mo, d, h, mi, s);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", y, mo, d, h, mi);
    return text;
  }

  // The user's settings file, or no text when it does not exist. The tests look in it for the
  // settings section.
  std::string UserDefUi() const { return tree.Exists("ZenkUser/defui.ini") ? tree.Read("ZenkUser/defui.ini") : ""; }

  TComponent owner{nullptr};
  // Queues actions to run through the kRunAction message, inside the modal loop of the dialog
  // under test.
  dialogtest::LaterActions later{kRunAction};
  // Records message boxes in place of showing them, so their text, caption and icon can be
  // checked.
  dialogtest::MessageBoxRecorder boxes;
};

// A new dialog shows volume 0, 30 minutes and the "all" choice. Its pickers show the market date,
// the kind's first open at 21:00 and its last close at 15:00. An instrument that does not resolve
// still gets 09:00 and 15:00 pickers, on a date of 2014-01-01.
TEST_F(PriceVolumeDialogTest, FormAndFirstTimes) {
  TPriceVolumeSettingDialog d(nullptr, Night());
  EXPECT_EQ(d.Caption(), "价量分布图设置");
  EXPECT_EQ(d.BorderStyle(), bsDialog);
  EXPECT_EQ(d.Position, poScreenCenter);
  EXPECT_EQ(d.Font()->Name(), "宋体");
  EXPECT_EQ(d.GroupBox1->Caption(), " 统计范围 ");
  struct Captioned {
    TControl *control;
    const char *caption;
  } captions[] = {{d.Label1, "数量:  ≥"}, {d.Label2, "手"},       {d.Label3, "时间:"}, {d.All, "全部"},
                  {d.Near, "最近"},       {d.Label4, "分钟"},     {d.Range, "从"},     {d.Label5, "到"},
                  {d.Default, "保存为默认设置"}, {d.OK, "确定"}, {d.CANCEL, "取消"}};
  for (const Captioned &c : captions) {
    EXPECT_EQ(c.control->Caption(), c.caption);
  }
  EXPECT_EQ(d.VolumeUpDown->Min(), 0);
  EXPECT_EQ(d.VolumeUpDown->Max(), 32767);
  EXPECT_EQ(d.TimeUpDown->Min(), 0);
  EXPECT_EQ(d.TimeUpDown->Max(), 1440);
  EXPECT_TRUE(d.OK->Default());
  EXPECT_TRUE(d.CANCEL->Cancel);
  EXPECT_EQ(d.VolumeLimit->Text(), "0");
  EXPECT_EQ(d.TimeLimit->Text(), "30");
  EXPECT_EQ(d.TimeUpDown->Position(), 30);
  // The market's date, its kind's first open and its last close.
  EXPECT_EQ(Hhmm(d.StartTime), "2015-01-02 21:00");
  EXPECT_EQ(Hhmm(d.EndTime), "2015-01-02 15:00");

  TPriceVolumeSettingDialog day(nullptr, Day());
  EXPECT_EQ(Hhmm(day.StartTime), "2015-01-02 09:00");
  EXPECT_EQ(Hhmm(day.EndTime), "2015-01-02 15:00");

  TPriceVolumeSettingDialog lost(nullptr, STKPTR(kDay, 99));
  EXPECT_EQ(Hhmm(lost.StartTime), "2014-01-01 09:00");
  EXPECT_EQ(Hhmm(lost.EndTime), "2014-01-01 15:00");
}

// Each stored setting is shown in the dialog, read back as an answer, and turned back into
// settings with the night hours. The answer keeps 30 minutes outside recent mode. A range end of
// 1560 shows as 02:00 on the market date and reads back as clock minute 120. The conversion then
// restores 1560.
TEST_F(PriceVolumeDialogTest, TheSettingsShownAndReadBack) {
  struct Case {
    PriceVolumeSettings settings;
    const char *checked;
    const char *start;
    const char *end;
    PriceVolumeAnswer answer;
  } cases[] = {
      {{7, 0, 0, 0}, "全部", "2015-01-02 21:00", "2015-01-02 15:00", {7, 0, 30, 1260, 900}},
      {{0, 1, 45, 0}, "最近", "2015-01-02 21:00", "2015-01-02 15:00", {0, 1, 45, 1260, 900}},
      {{0, 2, 1260, 1560}, "从", "2015-01-02 21:00", "2015-01-02 02:00", {0, 2, 30, 1260, 120}},
      {{0, 2, 1980, 2340}, "从", "2015-01-02 09:00", "2015-01-02 15:00", {0, 2, 30, 540, 900}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.checked);
    TPriceVolumeSettingDialog d(nullptr, Night());
    d.ShowSettings(c.settings);
    const char *checked = d.All->Checked() ? "全部" : d.Near->Checked() ? "最近" : d.Range->Checked() ? "从" : "";
    EXPECT_STREQ(checked, c.checked);
    EXPECT_EQ(Hhmm(d.StartTime), c.start);
    EXPECT_EQ(Hhmm(d.EndTime), c.end);
    const PriceVolumeAnswer a = d.Answer();
    EXPECT_EQ(a.volume, c.answer.volume);
    EXPECT_EQ(a.mode, c.answer.mode);
    EXPECT_EQ(a.minutes, c.answer.minutes);
    EXPECT_EQ(a.startMinute, c.answer.startMinute);
    EXPECT_EQ(a.endMinute, c.answer.endMinute);
    // Back to the same settings.
    const PriceVolumeSettings s = SettingsFromAnswer(a, PriceVolumeHoursOf(Night()));
    EXPECT_EQ(s.VolLimit, c.settings.VolLimit);
    EXPECT_EQ(s.TimeMode, c.settings.TimeMode);
    EXPECT_EQ(s.TimeParam1, c.settings.TimeParam1);
    EXPECT_EQ(s.TimeParam2, c.settings.TimeParam2);
  }
}

// Sets a picker's time as typed: the focus on it and Up steps its hour.
void StepPickerHour(TDateTimePicker *picker) {
  // The key goes to the focused control, so the picker gets the focus first.
  picker->SetFocus();
  controls_test::Key(VK_UP);
}

// The run starts in "all", since the settings have time mode 0. Changing the end picker switches
// to a range. The end is then set to 02:00 on the same date, and the start stays at 21:00. OK
// stores 1260 to 1560 in the caller's settings and, because Default is checked, also as the
// defaults.
TEST_F(PriceVolumeDialogTest, ARangeOverMidnightIsStoredAfterMidnight) {
  PriceVolumeSettings s;
  s.VolLimit = 3;
  Later([this] {
    auto *d = Shown<TPriceVolumeSettingDialog>();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(ModalDialogOpen);
    EXPECT_TRUE(d->All->Checked());
    // A change of a picker chooses the range.
    StepPickerHour(d->EndTime);  // 15:00 -> 16:00
    EXPECT_TRUE(d->Range->Checked());
    int y = 0, mo = 0, day = 0, h = 0, mi = 0, sec = 0;
    DecodeDateTime(d->EndTime->DateTime, y, mo, day, h, mi, sec);
    // The end keeps its date and gets 02:00; the after-midnight move comes from the night hours,
    // not from the date.
    TDateTime two = 0;
    ASSERT_TRUE(TryEncodeDateTime(y, mo, day, 2, 0, 0, two));
    d->EndTime->DateTime = two;
    d->Default->Checked = true;
    d->OK->Click();
  });
  // The run returns true for an accepted OK.
  EXPECT_TRUE(RunPriceVolumeSettingDialog(&owner, Night(), s));
  EXPECT_FALSE(ModalDialogOpen);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(s.VolLimit, 3);
  EXPECT_EQ(s.TimeMode, 2);
  EXPECT_EQ(s.TimeParam1, 1260);
  EXPECT_EQ(s.TimeParam2, 1560);
  // Stored as the defaults, and read back as such.
  const PriceVolumeSettings stored = ReadPriceVolumeDefaults();
  EXPECT_EQ(stored.VolLimit, 3);
  EXPECT_EQ(stored.TimeMode, 2);
  EXPECT_EQ(stored.TimeParam1, 1260);
  EXPECT_EQ(stored.TimeParam2, 1560);
  EXPECT_NE(UserDefUi().find("[PVStatistic]"), std::string::npos);
  // The dialog is gone with the run.
  EXPECT_EQ(owner.ComponentCount(), 0);
}

// Each refused OK shows one warning box and leaves ModalResult at mrNone, so the modal loop goes
// on. Only the last OK is accepted, and it adds no box. Default stays unchecked, so nothing is
// written to the user's file.
TEST_F(PriceVolumeDialogTest, RefusedAnswersKeepTheDialogOpen) {
  PriceVolumeSettings s;
  s.TimeMode = 1;
  s.TimeParam1 = 20;
  Later([this] {
    auto *d = Shown<TPriceVolumeSettingDialog>();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->Near->Checked());
    EXPECT_EQ(d->TimeLimit->Text(), "20");
    // 14:00 to 10:00 on a day market.
    d->Range->Checked = true;
    int y = 0, mo = 0, day = 0, h = 0, mi = 0, sec = 0;
    DecodeDateTime(d->StartTime->DateTime, y, mo, day, h, mi, sec);
    TDateTime t = 0;
    ASSERT_TRUE(TryEncodeDateTime(y, mo, day, 14, 0, 0, t));
    d->StartTime->DateTime = t;
    ASSERT_TRUE(TryEncodeDateTime(y, mo, day, 10, 0, 0, t));
    d->EndTime->DateTime = t;
    d->OK->Click();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "起始时间应早于结束时间。  ");
    EXPECT_EQ(boxes.boxes[0].caption, "提示");
    EXPECT_EQ(boxes.boxes[0].type & MB_ICONWARNING, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(d->ModalResult(), mrNone);
    // 32768 lots.
    d->All->Checked = true;
    d->VolumeLimit->Text = "32768";
    d->OK->Click();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, "数量限制不能超过 32767。  ");
    // More minutes than the kind trades; a change of the minutes chooses
    // them.
    d->VolumeLimit->Text = "32767";
    d->TimeLimit->Text = "226";
    // The text change reaches the dialog through the message queue, and only then does the
    // "recent" choice get checked.
    controls_test::Pump();
    EXPECT_TRUE(d->Near->Checked());
    d->OK->Click();
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[2].text, "分钟数不能超过 225。  ");
    // Setting the up-down position to 225, the cap for the day market's 225 minutes, is accepted.
    d->TimeUpDown->Position = 225;
    d->OK->Click();
  });
  EXPECT_TRUE(RunPriceVolumeSettingDialog(&owner, Day(), s));
  EXPECT_EQ(boxes.boxes.size(), 3u);
  EXPECT_EQ(s.VolLimit, 32767);
  EXPECT_EQ(s.TimeMode, 1);
  EXPECT_EQ(s.TimeParam1, 225);
  EXPECT_EQ(s.TimeParam2, 0);
  // Not asked to be the defaults.
  EXPECT_EQ(UserDefUi().find("PVStatistic"), std::string::npos);
}

// Both cases return false and leave the caller's settings, the boxes and the defaults as they
// were, even with Default checked. For the unresolved instrument the dialog still opens and OK is
// clicked.
TEST_F(PriceVolumeDialogTest, CancelOrALostInstrumentChangesNothing) {
  struct Case {
    const char *what;
    STKPTR instrument;
    bool cancel;  // else OK
  } cases[] = {{"cancel", Night(), true}, {"an instrument that does not resolve", STKPTR(kDay, 99), false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PriceVolumeSettings s{5, 1, 40, 0};
    Later([this, &c] {
      auto *d = Shown<TPriceVolumeSettingDialog>();
      ASSERT_NE(d, nullptr);
      d->VolumeLimit->Text = "9";
      d->Default->Checked = true;
      if (c.cancel) {
        d->CANCEL->Click();
      } else {
        d->OK->Click();
      }
    });
    EXPECT_FALSE(RunPriceVolumeSettingDialog(&owner, c.instrument, s));
    EXPECT_EQ(s.VolLimit, 5);
    EXPECT_EQ(s.TimeMode, 1);
    EXPECT_EQ(s.TimeParam1, 40);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(UserDefUi().find("PVStatistic"), std::string::npos);
    // Drops any action not yet run, so the next case's action is the one that meets its dialog.
    later.Clear();
  }
}

TEST_F(PriceVolumeDialogTest, FactsOfTheInstrument) {
  // The quote's previous open interest becomes prevOpenInterest.
  GetMarketData(kNight)->quotes[0].preOpenInt = 4321;
  const PriceVolumeFacts f = PriceVolumeFactsOf(Night());
  EXPECT_EQ(f.marketType, 1);
  EXPECT_FALSE(f.indexKind);
  EXPECT_EQ(f.volumeUnit, 1);  // the name record's second unit
  EXPECT_EQ(f.priceDivisor, 100u);
  EXPECT_EQ(f.prevOpenInterest, 4321u);
  EXPECT_TRUE(f.endsAfterMidnight);
  EXPECT_EQ(f.dayClose, 26 * 60 + 30);
  EXPECT_EQ(f.marketTime.hour, 22);
  EXPECT_TRUE(PriceVolumeFactsOf(STKPTR(0, 0)).indexKind);
  EXPECT_FALSE(PriceVolumeFactsOf(STKPTR(0, 1)).indexKind);

  const PriceVolumeHours h = PriceVolumeHoursOf(Night());
  EXPECT_TRUE(h.resolved);
  EXPECT_EQ(h.dayOpen, 1260);
  EXPECT_EQ(h.firstOpen, 1260);
  EXPECT_EQ(h.lastClose, 900);
  // The evening session, 21:00 to 02:30, is 330 minutes. The day sessions are 75 + 60 + 90 = 225
  // minutes.
  EXPECT_EQ(h.totalMinutes, 330 + 225);
  // An instrument index with no record leaves the hours unresolved.
  EXPECT_FALSE(PriceVolumeHoursOf(STKPTR(kDay, 99)).resolved);
}

// The settings file's TimeLimit key gives the time mode; the two parameters are read as stored,
// 1300 and 1500.
TEST_F(PriceVolumeDialogTest, DefaultsReadFromTheSettings) {
  tree.Write("Zenk/cfg/defui.ini", "[PVStatistic]\r\nVolLimit=4\r\nTimeLimit=2\r\nTimeParam1=1300\r\nTimeParam2=1500\r\n");
  const PriceVolumeSettings s = ReadPriceVolumeDefaults();
  EXPECT_EQ(s.VolLimit, 4);
  EXPECT_EQ(s.TimeMode, 2);
  EXPECT_EQ(s.TimeParam1, 1300);
  EXPECT_EQ(s.TimeParam2, 1500);
}

// --- The big-order dialog ----------------------------------------------------------------

TEST_F(PriceVolumeDialogTest, BigAmountForm) {
  struct Case {
    const char *setting;  // null: none
    bool checked;
  } cases[] = {{nullptr, false}, {"0", false}, {"1", true}, {"7", true}};
  // A BVEnabled of 1 or 7 checks the box, while 0 or no setting leaves it clear. The rest of the
  // form is the same in every case.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.setting != nullptr ? c.setting : "none");
    // For the no-setting case the file is written empty, not deleted.
    tree.Write("Zenk/cfg/defui.ini", c.setting != nullptr ? std::string("[UI]\r\nBVEnabled=") + c.setting + "\r\n" : "");
    TBigAmount d(nullptr);
    EXPECT_EQ(d.XPCheckBox1->Checked(), c.checked);
    EXPECT_EQ(d.Caption(), "大单提取");
    EXPECT_EQ(d.Label1->Caption(), "现手大于等于以下标准时才在明细中显示:");
    EXPECT_EQ(d.Label2->Caption(), "大单标准:");
    EXPECT_EQ(d.XPCheckBox1->Caption(), "大单提取功能始终有效");
    EXPECT_EQ(d.Button1->Caption(), "确定");
    EXPECT_TRUE(d.Button1->Default());
    EXPECT_EQ(d.Button1->ModalResult, mrOk);
    EXPECT_EQ(d.Edit1->Text(), "0");
    EXPECT_EQ(d.UpDown1->Min(), 0);
    EXPECT_EQ(d.UpDown1->Max(), 32767);
  }
}

// On OK the typed text becomes the threshold, kept within 0 to 32767: 40000 gives 32767, and "abc"
// and "-5" give 0. The threshold and the checkbox, as 1 or 0, are then written to the
// configuration. The key router is paused only while the dialog runs.
TEST_F(PriceVolumeDialogTest, BigAmountRun) {
  struct Case {
    int32_t before;
    const char *typed;
    bool check;
    int32_t after;
  } cases[] = {
      {10, "25", true, 25}, {10, "40000", false, 32767}, {10, "abc", true, 0}, {3, "-5", false, 0}, {0, "32767", true, 32767},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    int32_t threshold = c.before;
    Later([this, &c] {
      auto *d = Shown<TBigAmount>();
      ASSERT_NE(d, nullptr);
      EXPECT_TRUE(KeyRouterPaused);
      EXPECT_TRUE(ModalDialogOpen);
      // The edit starts with the caller's threshold.
      EXPECT_EQ(d->Edit1->Text(), std::to_string(c.before));
      d->Edit1->Text = c.typed;
      d->XPCheckBox1->Checked = c.check;
      d->Button1->Click();
    });
    EXPECT_TRUE(RunBigAmountDialog(&owner, threshold));
    EXPECT_EQ(threshold, c.after);
    EXPECT_FALSE(KeyRouterPaused);
    EXPECT_FALSE(ModalDialogOpen);
    ConfigureMgr *config = ConfigureMgr::Instance();
    // -1 is the default for a missing key, so a match means the run wrote it.
    EXPECT_EQ(config->GetInt(6, "UI", "BigVol", -1), c.after);
    EXPECT_EQ(config->GetInt(6, "UI", "BVEnabled", -1), c.check ? 1 : 0);
    EXPECT_EQ(owner.ComponentCount(), 0);
    later.Clear();
  }
}

// Closing without OK returns false and leaves the threshold at 12 and BigVol unwritten; the pause
// and modal flags are still cleared.
TEST_F(PriceVolumeDialogTest, BigAmountClosedWithoutOk) {
  int32_t threshold = 12;
  Later([this] {
    auto *d = Shown<TBigAmount>();
    ASSERT_NE(d, nullptr);
    d->Edit1->Text = "99";
    d->Close();
  });
  EXPECT_FALSE(RunBigAmountDialog(&owner, threshold));
  EXPECT_EQ(threshold, 12);
  EXPECT_FALSE(KeyRouterPaused || ModalDialogOpen);
  EXPECT_EQ(ConfigureMgr::Instance()->GetInt(6, "UI", "BigVol", -1), -1);
}

}  // namespace
}  // namespace pricevolumetest
