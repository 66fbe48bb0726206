// The quote merge on plain records, as a mirror of what a client holds uses
// it: no store, no market clock.
#include "market/store/QuoteMerge.h"

#include <gtest/gtest.h>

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

}  // namespace
