// The price-volume distribution: buckets by price with buyer- and
// seller-initiated halves, and the eight kinds of trades by their change of
// open interest in counting units 1, 2 and a stored 0.
#include "trend/DistributePrice/DistributePrice.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "tests/market/store/StoreTree.h"

namespace distributetest {

constexpr uint8_t kBuy = 1;
constexpr uint8_t kSell = 2;
constexpr uint8_t kNeutral = 0;

inline TickRecord Trade(int32_t price, double volume, uint8_t direction, float openInterest = 0) {
  TickRecord t;
  std::memset(static_cast<void *>(&t), 0, sizeof t);
  t.direction = direction;
  t.price = price;
  t.volume = volume;
  t.secondQuantity = openInterest;
  return t;
}

inline DistributeFacts Facts(int32_t refPrice = 3511, uint16_t unit = 1, uint32_t preOpenInterest = 0) {
  DistributeFacts f;
  f.Named = true;
  f.Decimals = 0;
  f.PriceDivisor = 1;
  f.RefPrice = refPrice;
  f.VolumeUnit = unit;
  f.PreOpenInterest = preOpenInterest;
  return f;
}

inline void Build(CDistributePrice &model, const std::vector<TickRecord> &trades, const DistributeFacts &facts) {
  ASSERT_TRUE(model.LoadTicksWith(trades.data(), static_cast<int32_t>(trades.size()), facts));
  model.BuildWith(facts);
}

// The twelve counters in the order 多换 空换 双开 双平 多开 空开 空平 多平,
// then the second bars of 多开 空开 空平 多平.
using Counters = std::array<uint32_t, 12>;

inline Counters CountersOf(const CDistributePrice &m) {
  return {m.ExchangeBuy, m.ExchangeSell, m.DualOpen,     m.DualClose,     m.OpenBuy,       m.OpenSell,
          m.CloseBuy,    m.CloseSell,    m.OpenBuyOther, m.OpenSellOther, m.CloseBuyOther, m.CloseSellOther};
}

struct Bucket {
  int32_t price;
  uint32_t sell, buy;
  uint8_t relation;
};

inline std::vector<Bucket> BucketsOf(const CDistributePrice &m) {
  std::vector<Bucket> out;
  for (const PriceBar &b : m.Buckets) out.push_back({b.Price, b.SellVolume, b.BuyVolume, b.Relation});
  return out;
}

inline bool operator==(const Bucket &a, const Bucket &b) {
  return a.price == b.price && a.sell == b.sell && a.buy == b.buy && a.relation == b.relation;
}

inline void PrintTo(const Bucket &b, std::ostream *os) {
  *os << "{" << b.price << " sell " << b.sell << " buy " << b.buy << " rel " << int{b.relation} << "}";
}

TEST(DistributeBuckets, OneBucketPerPriceHighestFirst) {
  const struct {
    std::vector<TickRecord> trades;
    std::vector<Bucket> buckets;
  } cases[] = {
      {{Trade(3512, 4, kBuy), Trade(3510, 2, kSell), Trade(3512, 6, kSell)},
       {{3512, 6, 4, 1}, {3510, 2, 0, 3}}},
      // New prices go between, above and below the ones there.
      {{Trade(3512, 1, kBuy), Trade(3510, 1, kBuy), Trade(3511, 1, kSell), Trade(3515, 1, kBuy), Trade(3500, 1, kSell),
        Trade(3511, 2, kBuy)},
       {{3515, 0, 1, 1}, {3512, 0, 1, 1}, {3511, 1, 2, 2}, {3510, 0, 1, 3}, {3500, 1, 0, 3}}},
      // A neutral trade gives half to each side, each truncated.
      {{Trade(3520, 3, kNeutral)}, {{3520, 1, 1, 1}}},
      // Sums are truncated after each trade: 1.5 + 1.5 gives 2, not 3.
      {{Trade(3520, 3, kNeutral), Trade(3520, 3, 7)}, {{3520, 2, 2, 1}}},
  };
  for (const auto &c : cases) {
    CDistributePrice model;
    Build(model, c.trades, Facts());
    EXPECT_EQ(BucketsOf(model), c.buckets);
  }
}

TEST(DistributeBuckets, TotalsAndLargestBucket) {
  CDistributePrice model;
  Build(model, {Trade(3512, 4.9, kBuy), Trade(3510, 2, kSell), Trade(3512, 6, kSell), Trade(3510, 3.5, kBuy)},
        Facts());
  // Each trade's volume truncated: 4 + 2 + 6 + 3.
  EXPECT_EQ(model.TotalVolume, 15);
  EXPECT_EQ(model.MaxBucketVolume, 10u);  // 3512: 6 sold + 4 bought
  EXPECT_EQ(model.TickCount, 4);
}

TEST(DistributeBuckets, AccumulateReturnsTheTruncatedVolume) {
  CDistributePrice model;
  EXPECT_EQ(model.AccumulateTick(Trade(100, 7.9, kBuy), 100), 7);
  EXPECT_EQ(model.AccumulateTick(Trade(90, 2, kSell), 100), 2);
  EXPECT_EQ(BucketsOf(model), (std::vector<Bucket>{{100, 0, 7, 2}, {90, 2, 0, 3}}));
}

TEST(DistributeBuckets, BuildMatchesAddingTradeByTrade) {
  // Prices close together (a slot per price) and far apart (one bucket at
  // a time): the build gives the buckets AccumulateTick gives trade by
  // trade, fractional and neutral volumes included.
  for (int32_t step : {1, 10, 100000}) {
    SCOPED_TRACE(step);
    std::vector<TickRecord> trades;
    uint32_t seed = 12345;
    for (int i = 0; i < 300; ++i) {
      seed = seed * 1103515245u + 12345u;
      const int32_t level = static_cast<int32_t>(seed >> 16) % 40;
      const double volume = static_cast<double>((seed >> 8) % 50) / 4;
      trades.push_back(Trade(5000 + level * step, volume, static_cast<uint8_t>(seed % 3)));
    }
    CDistributePrice built;
    Build(built, trades, Facts(5000 + 20 * step));
    CDistributePrice added;
    int64_t total = 0;
    for (const TickRecord &t : trades) total += added.AccumulateTick(t, 5000 + 20 * step);
    EXPECT_EQ(BucketsOf(built), BucketsOf(added));
    EXPECT_EQ(built.TotalVolume, total);
  }
}

TEST(DistributeKinds, OneTradeByItsChangeOfOpenInterest) {
  // One trade of volume 10 after an open interest of 1000 on the previous
  // day; the change is the trade's open interest less 1000.
  const struct {
    const char *what;
    uint16_t unit;
    int32_t change;
    uint8_t direction;
    double volume;
    Counters counters;
  } cases[] = {
      {"双开", 1, 10, kBuy, 10, {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"双开 neutral", 1, 10, kNeutral, 10, {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"双平", 1, -10, kSell, 10, {0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"多开", 1, 4, kBuy, 10, {0, 0, 0, 0, 10, 0, 0, 0, 6, 0, 0, 0}},
      {"空开", 1, 4, kSell, 10, {0, 0, 0, 0, 0, 10, 0, 0, 0, 6, 0, 0}},
      {"开 neutral", 1, 4, kNeutral, 10, {0, 0, 0, 0, 5, 5, 0, 0, 3, 3, 0, 0}},
      {"空平", 1, -4, kBuy, 10, {0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 6, 0}},
      {"多平", 1, -4, kSell, 10, {0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 6}},
      {"平 neutral", 1, -4, kNeutral, 10, {0, 0, 0, 0, 0, 0, 5, 5, 0, 0, 3, 3}},
      {"多换", 1, 0, kBuy, 10, {10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"空换", 1, 0, kSell, 10, {0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"换 neutral", 1, 0, kNeutral, 10, {5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // A change beyond the volume: opening, second bar 0.
      {"多开 beyond", 1, 12, kBuy, 10, {0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0}},
      {"多平 beyond", 1, -12, kSell, 10, {0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0}},
      // Unit 2: d = -2, v = 5, closing; the volume added is the trade's own.
      {"多平 unit 2", 2, -4, kSell, 10, {0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 6}},
      {"双开 unit 2", 2, 10, kBuy, 10, {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // -11 / 2 truncates toward zero to -5 = -v.
      {"双平 unit 2", 2, -11, kBuy, 10, {0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0}},
      // A change below one unit is an exchange.
      {"多换 unit 2", 2, 1, kBuy, 10, {10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"空开 unit 2", 2, 3, kSell, 9, {0, 0, 0, 0, 0, 9, 0, 0, 0, 6, 0, 0}},
      // A stored unit of 0 counts as 1.
      {"多开 unit 0", 0, 4, kBuy, 10, {0, 0, 0, 0, 10, 0, 0, 0, 6, 0, 0, 0}},
      {"双平 unit 0", 0, -10, kNeutral, 10, {0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"多换 unit 0", 0, 0, kBuy, 10, {10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    CDistributePrice model;
    Build(model, {Trade(3511, c.volume, c.direction, static_cast<float>(1000 + c.change))}, Facts(3511, c.unit, 1000));
    EXPECT_EQ(CountersOf(model), c.counters);
    EXPECT_EQ(model.TotalVolume, static_cast<int32_t>(c.volume));
  }
}

TEST(DistributeKinds, ChangesRunFromTradeToTrade) {
  // Open interest 1000 the day before, then 1010, 1010, 1005, 1008.
  const std::vector<TickRecord> trades = {Trade(3511, 10, kBuy, 1010), Trade(3512, 5, kSell, 1010),
                                          Trade(3510, 5, kNeutral, 1005), Trade(3510, 7, kBuy, 1008)};
  CDistributePrice model;
  Build(model, trades, Facts(3511, 1, 1000));
  // 双开 10; 空换 5; 双平 5; 多开 7 with 4 closing.
  const Counters expected = {0, 5, 10, 5, 7, 0, 0, 0, 4, 0, 0, 0};
  EXPECT_EQ(CountersOf(model), expected);
  EXPECT_EQ(model.TotalVolume, 27);
  // The trades stay as loaded: a second build gives the same counts.
  model.BuildWith(Facts(3511, 1, 1000));
  EXPECT_EQ(CountersOf(model), expected);
  EXPECT_EQ(model.Buckets.size(), 3u);
  EXPECT_FLOAT_EQ(model.Ticks[3].secondQuantity, 1008);
}

TEST(DistributeKinds, CountersTruncateAfterEachTrade) {
  // Two neutral exchanges of 3: 1.5 is truncated to 1 before the second.
  CDistributePrice model;
  Build(model, {Trade(3511, 3, kNeutral, 1000), Trade(3511, 3, kNeutral, 1000)}, Facts(3511, 1, 1000));
  EXPECT_EQ(model.ExchangeBuy, 2u);
  EXPECT_EQ(model.ExchangeSell, 2u);
}

TEST(DistributeBuild, NothingWithoutTradesOrName) {
  CDistributePrice model;
  Build(model, {Trade(3511, 10, kBuy, 1010)}, Facts(3511, 1, 1000));
  ASSERT_EQ(model.DualOpen, 10u);
  // No trades loaded: the last build stays.
  ASSERT_TRUE(model.LoadTicksWith(nullptr, 0, Facts()));
  model.BuildWith(Facts());
  EXPECT_EQ(model.DualOpen, 10u);
  EXPECT_EQ(model.Buckets.size(), 1u);
  // An instrument without a name record: emptied, nothing counted.
  Build(model, {Trade(3511, 10, kBuy, 1010)}, DistributeFacts{});
  EXPECT_EQ(model.DualOpen, 0u);
  EXPECT_TRUE(model.Buckets.empty());
}

TEST(DistributeBuild, BufferKeepsItsRoom) {
  CDistributePrice model;
  const std::vector<TickRecord> many(200, Trade(1, 1, kBuy));
  ASSERT_TRUE(model.LoadTicksWith(many.data(), 10, Facts()));
  EXPECT_GE(model.Ticks.capacity(), 120u);
  ASSERT_TRUE(model.LoadTicksWith(many.data(), 200, Facts()));
  EXPECT_GE(model.Ticks.capacity(), 266u);  // 133 % of 200
  EXPECT_EQ(model.TickCount, 200);
}

// Over the standard test markets: what the store gives the build.
class DistributeStoreTest : public storetest::StoreTest {
 protected:
  void SetUp() override {
    storetest::StoreTest::SetUp();
    ASSERT_TRUE(Load());
  }
};

TEST_F(DistributeStoreTest, FactsFromNameAndQuote) {
  const STKPTR copper(1, 1);
  StkNameRecord *name = copper.GetNameRecord();
  ASSERT_NE(name, nullptr);
  name->tradeUnit = 2;
  name->nameFlags = 1;
  StkQuoteRecord *quote = copper.GetQuote();
  ASSERT_NE(quote, nullptr);
  quote->preSettle = 3511;
  quote->preOpenInt = 1000;
  const DistributeFacts facts = DistributeFactsOf(copper);
  EXPECT_TRUE(facts.Named);
  EXPECT_EQ(facts.Decimals, 1);
  EXPECT_EQ(facts.PriceDivisor, 100.0f);
  EXPECT_EQ(facts.RefPrice, 3511);
  EXPECT_EQ(facts.PreOpenInterest, 1000u);
  EXPECT_EQ(facts.VolumeUnit, 2);

  CDistributePrice model;
  const std::vector<TickRecord> trades = {Trade(3512, 10, kSell, 996)};
  ASSERT_TRUE(model.LoadTicks(trades.data(), 1, copper));
  model.Build(copper);
  EXPECT_EQ(model.CloseSell, 10u);  // -4 in units of 2
  EXPECT_EQ(model.CloseSellOther, 6u);
  EXPECT_EQ(model.Buckets[0].Relation, 1);
  EXPECT_FALSE(DistributeFactsOf(STKPTR()).Named);
}

}  // namespace distributetest
