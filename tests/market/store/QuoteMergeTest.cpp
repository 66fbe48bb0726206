// The quote merge on plain records, as a mirror of what a client holds uses
// it: no store, no market clock.
#include "market/store/QuoteMerge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "market/store/QuoteNotice.h"

namespace {

QuoteUpdate FiveLevels(int32_t last, double volume) {
  QuoteUpdate u;
  u.time = 93001;
  u.high = last + 5;
  u.low = last - 5;
  u.last = last;
  u.volume = volume;
  u.openInt = 700;
  u.amount = volume * last;
  u.curVolume = 3;
  u.avgPrice = last - 1;
  u.levels = 5;
  for (int i = 0; i < 5; ++i) {
    u.bids[i] = {last - 1 - i, static_cast<uint32_t>(10 + i)};
    u.asks[i] = {last + 1 + i, static_cast<uint32_t>(20 + i)};
  }
  return u;
}

TEST(QuoteMergeTest, QuoteReplacesItsFieldsKeepsTimeAndDeeperLevels) {
  StkQuoteRecord q{};
  q.time = PackedSecondStamp(0x12345678u);
  q.bid[7] = {77, 7};
  q.last = 1000;
  q.volume = 10;
  RecentTradesRecord trades{};
  const QuoteMergeResult r = MergeQuoteRecord(q, &trades, FiveLevels(1002, 12), {});
  EXPECT_EQ(+q.last, 1002);
  EXPECT_EQ(+q.high, 1007);
  EXPECT_EQ(+q.bid[4].price, 997);
  EXPECT_EQ(+q.ask[4].volume, 24u);
  EXPECT_EQ(+q.bid[7].price, 77);  // beyond the record's levels
  EXPECT_EQ(+q.time.value, 0x12345678u);
  EXPECT_TRUE(r.stampTime);
  EXPECT_EQ(r.mask & (kChangeLast | kChangeNewTrade | kChangeVolume), kChangeLast | kChangeNewTrade | kChangeVolume);
  // No level-1 prices before the trade: they fall back to the price.
  EXPECT_EQ(+trades.prices[0], 1000);
  EXPECT_EQ(+trades.bids[0], 1000);
  EXPECT_EQ(+trades.asks[0], 1000);

  // The same push again changes nothing and takes no time.
  const QuoteMergeResult again = MergeQuoteRecord(q, nullptr, FiveLevels(1002, 12), {});
  EXPECT_EQ(again.mask, 0);
  EXPECT_FALSE(again.stampTime);
}

TEST(QuoteMergeTest, IndexPriceChangeIsATradeForNoVolumeKinds) {
  StkQuoteRecord q{};
  q.last = 3000;
  q.volume = 100;
  q.curVolume = 4;
  IndexQuoteUpdate u;
  u.last = 3001;
  u.volume = 100;
  u.counter1 = 7;
  for (const bool noVolume : {false, true}) {
    SCOPED_TRACE(noVolume);
    StkQuoteRecord copy = q;
    const QuoteMergeResult r = MergeIndexQuoteRecord(copy, nullptr, u, {true, noVolume});
    EXPECT_EQ((r.mask & kChangeNewTrade) != 0, noVolume);
    EXPECT_EQ(+copy.curVolume, noVolume ? 0.0f : 4.0f);  // the volume did not grow
    EXPECT_EQ(+copy.counter1, 7);
    EXPECT_TRUE(r.stampTime);
  }
}

TEST(QuoteMergeTest, StaticPartWithoutPreSettleTakesPreClose) {
  StkQuoteRecord q{};
  q.last = 55;
  StaticQuoteUpdate u;
  u.preClose = 990;
  u.limitDown = 900;
  u.avgVolume = 1.5;
  EXPECT_EQ(MergeStaticQuoteRecord(q, u), kChangeSettle);
  EXPECT_EQ(+q.preSettle, 990);
  EXPECT_EQ(+q.limitDown, 900);
  EXPECT_EQ(+q.avgVolume, 1.5);
  EXPECT_EQ(+q.last, 55);
}

// Volumes and current volumes compare by their integer parts, whatever
// their size or sign; the old value's integer part decides whether a change
// counts.
TEST(QuoteMergeTest, VolumeFlagsFollowTheIntegerParts) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double oldVolume;
    double newVolume;
    bool changed;  // kChangeVolume expected
  };
  const Case cases[] = {
      {10, 10.9, false},     {10.9, 11, true},        {1, 0.5, true},           {0.5, 7, false},
      {-0.5, 0.3, false},    {-1.5, -1.2, false},     {-2.5, -1.5, true},       {1e300, 1e300, false},
      {1e300, 2e300, true},  {9007199254740992.0, 9007199254740994.0, true},    {4503599627370495.5, 4503599627370495.0, false},
      {9.3e18, 9.3e18 + 4096, true},                  {inf, 1e20, true},        {1e20, inf, true},
      {nan, 5, true},        {5, nan, true},          {2, 2, false},            {-3, 3, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.oldVolume << " -> " << c.newVolume);
    for (const bool current : {false, true}) {
      SCOPED_TRACE(current);
      StkQuoteRecord q{};
      QuoteUpdate u = FiveLevels(1000, 0);
      q.last = u.last;
      if (current) {
        q.curVolume = static_cast<float>(c.oldVolume);
        u.curVolume = static_cast<float>(c.newVolume);
        u.volume = q.volume = 50;
      } else {
        q.volume = c.oldVolume;
        u.volume = c.newVolume;
      }
      // The reference: integer parts by std::trunc, in single precision for
      // the current volume as the record holds it.
      const double oldValue = current ? q.curVolume : q.volume;
      const double newValue = current ? u.curVolume : u.volume;
      const bool expected = std::trunc(oldValue) != std::trunc(newValue) && std::trunc(oldValue) != 0;
      const int32_t mask = MergeQuoteRecord(q, nullptr, u, {}).mask;
      EXPECT_EQ((mask & (current ? kChangeCurVolume : kChangeVolume)) != 0, expected);
      if (!current && !std::isinf(c.oldVolume)) {
        EXPECT_EQ(expected, c.changed);
      }
    }
  }
}

// Every level count from 1 to 10: the levels pushed are copied, deeper ones
// kept, and each level's price or volume change raises its own flag (level 1
// its own flags, levels 2..n the shared ones; a volume only when the old one
// was not 0).
TEST(QuoteMergeTest, EveryLevelCountComparesAndCopiesItsLevels) {
  for (int levels = 1; levels <= kMaxQuoteLevels; ++levels) {
    for (int changed = 0; changed < kMaxQuoteLevels; ++changed) {
      for (int field = 0; field < 5; ++field) {  // bid price, ask price, bid volume, ask volume, bid volume from 0
        SCOPED_TRACE(testing::Message() << levels << " levels, level " << changed + 1 << " field " << field);
        StkQuoteRecord q{};
        QuoteUpdate u;
        u.last = q.last = 500;
        u.volume = q.volume = 9;
        u.curVolume = q.curVolume = 1;
        u.levels = levels;
        for (int i = 0; i < kMaxQuoteLevels; ++i) {
          q.bid[i] = u.bids[i] = {499 - i, static_cast<uint32_t>(5 + i)};
          q.ask[i] = u.asks[i] = {501 + i, static_cast<uint32_t>(7 + i)};
        }
        if (field == 4) q.bid[changed].volume = 0;
        switch (field) {
          case 0:
            u.bids[changed].price -= 1;
            break;
          case 1:
            u.asks[changed].price += 1;
            break;
          case 2:
          case 4:
            u.bids[changed].volume += 3;
            break;
          default:
            u.asks[changed].volume += 3;
            break;
        }
        const StkQuoteRecord before = q;
        const int32_t mask = MergeQuoteRecord(q, nullptr, u, {}).mask;
        int32_t expected = 0;
        if (changed < levels && field != 4) {
          static constexpr int32_t kLevel1[4] = {kChangeBid1Price, kChangeAsk1Price, kChangeBid1Volume,
                                                 kChangeAsk1Volume};
          static constexpr int32_t kDeeper[4] = {kChangeBidPrices, kChangeAskPrices, kChangeBidVolumes,
                                                 kChangeAskVolumes};
          expected = changed == 0 ? kLevel1[field] : kDeeper[field];
        }
        EXPECT_EQ(mask, expected);
        for (int i = 0; i < kMaxQuoteLevels; ++i) {
          const QuoteLevel &bid = i < levels ? u.bids[i] : before.bid[i];
          const QuoteLevel &ask = i < levels ? u.asks[i] : before.ask[i];
          EXPECT_EQ(+q.bid[i].price, +bid.price) << i;
          EXPECT_EQ(+q.bid[i].volume, +bid.volume) << i;
          EXPECT_EQ(+q.ask[i].price, +ask.price) << i;
          EXPECT_EQ(+q.ask[i].volume, +ask.volume) << i;
        }
      }
    }
  }
}

}  // namespace
