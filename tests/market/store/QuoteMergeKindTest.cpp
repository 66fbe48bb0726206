// The merge into a loaded store takes each instrument's rules from its
// kind's type: index kinds raise no bid or ask flags, in no-volume kinds a
// price change alone is a new trade.
#include <gtest/gtest.h>

#include "market/store/QuoteMerge.h"
#include "market/store/QuoteNotice.h"
#include "tests/market/store/StoreTree.h"

namespace storetest {
namespace {

class QuoteMergeKindTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(Load());
  }
};

QuoteUpdate OneLevel(int32_t last, double volume, int32_t bid) {
  QuoteUpdate u;
  u.time = 0;
  u.high = last;
  u.low = last;
  u.last = last;
  u.volume = volume;
  u.levels = 1;
  u.bids[0] = {bid, 5};
  u.asks[0] = {last + 1, 5};
  return u;
}

TEST_F(QuoteMergeKindTest, EachKindTypeGetsItsRules) {
  struct Case {
    uint8_t type;
    bool index;
    bool noVolume;
  } cases[] = {
      {1, false, false},   {10, true, true},     {40, true, false},    {120, true, false},
      {130, false, true},  {131, false, true},   {200, false, true},   {201, false, true},
      {110, false, false}, {211, false, false},  {100, false, false},  {99, false, false},
  };
  TMarketData *store = GetMarketData(3);
  ASSERT_NE(store, nullptr);
  for (const Case &c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    uint32_t index = 0;
    while (index < kKindTypes.size() && kKindTypes[index] != c.type) ++index;
    ASSERT_LT(index, store->instrumentCount);
    MergeQuote(*store, index, OneLevel(1000, 50, 990));
    // The price and the bid move; the volume does not.
    const int32_t mask = MergeQuote(*store, index, OneLevel(1002, 50, 991));
    EXPECT_EQ((mask & kChangeBid1Price) != 0, !c.index);
    EXPECT_EQ((mask & kChangeNewTrade) != 0, c.noVolume);
  }
}

}  // namespace
}  // namespace storetest
