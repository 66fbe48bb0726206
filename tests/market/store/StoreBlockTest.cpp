// The arrays block of a market store: laid out apart and aligned, and zero
// when taken, also when it is a block given back dirty by an earlier store.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "market/store/MarketRecords.h"
#include "market/store/StoreBlock.h"

namespace {

struct Layout {
  size_t names, quotes, trades;
};

Layout Lay(StoreBlock &block, uint32_t capacity) {
  Layout l{};
  l.names = block.Add<StkNameRecord>(capacity);
  l.quotes = block.Add<StkQuoteRecord>(capacity);
  l.trades = block.Add<RecentTradesRecord>(capacity);
  return l;
}

bool AllZero(const void *p, size_t n) {
  const auto *b = static_cast<const unsigned char *>(p);
  for (size_t i = 0; i < n; ++i) {
    if (b[i] != 0) return false;
  }
  return true;
}

TEST(StoreBlockTest, ArraysAreAlignedAndApart) {
  StoreBlock block;
  const Layout l = Lay(block, 300);
  ASSERT_TRUE(block.Acquire());
  for (const size_t offset : {l.names, l.quotes, l.trades}) {
    EXPECT_EQ(offset % 64, 0u);
  }
  EXPECT_GE(l.quotes, l.names + 300 * sizeof(StkNameRecord));
  EXPECT_GE(l.trades, l.quotes + 300 * sizeof(StkQuoteRecord));
}

TEST(StoreBlockTest, ReusedBlockIsZero) {
  constexpr uint32_t kCapacity = 4099;  // a block size no other store has
  void *first = nullptr;
  {
    StoreBlock block;
    const Layout l = Lay(block, kCapacity);
    ASSERT_TRUE(block.Acquire());
    first = block.At<char>(0);
    std::memset(block.At<char>(l.names), 0xFF, kCapacity * sizeof(StkNameRecord));
    std::memset(block.At<char>(l.quotes), 0xFF, kCapacity * sizeof(StkQuoteRecord));
    std::memset(block.At<char>(l.trades), 0xFF, kCapacity * sizeof(RecentTradesRecord));
  }  // given back dirty
  StoreBlock again;
  const Layout l = Lay(again, kCapacity);
  ASSERT_TRUE(again.Acquire());
  EXPECT_EQ(again.At<char>(0), first);  // the kept block, not new pages
  EXPECT_TRUE(AllZero(again.At<char>(l.names), kCapacity * sizeof(StkNameRecord)));
  EXPECT_TRUE(AllZero(again.At<char>(l.quotes), kCapacity * sizeof(StkQuoteRecord)));
  EXPECT_TRUE(AllZero(again.At<char>(l.trades), kCapacity * sizeof(RecentTradesRecord)));
}

// A reused block taken by an owner that fills its fillable arrays: each is
// zeroed past what the owner says it wrote, or whole when the owner wrote
// nothing; the other arrays are zero as always.
TEST(StoreBlockTest, ReusedFillableArraysAreZeroedPastWhatTheOwnerFilled) {
  constexpr uint32_t kCapacity = 4111;  // a block size no other store has
  auto lay = [](StoreBlock &block, Layout &l) {
    l.names = block.AddFillable<StkNameRecord>(kCapacity);
    l.quotes = block.AddFillable<StkQuoteRecord>(kCapacity);
    l.trades = block.Add<RecentTradesRecord>(kCapacity);
  };
  const size_t namesBytes = kCapacity * sizeof(StkNameRecord);
  const size_t quotesBytes = kCapacity * sizeof(StkQuoteRecord);
  const size_t tradesBytes = kCapacity * sizeof(RecentTradesRecord);
  {
    StoreBlock block;
    Layout l{};
    lay(block, l);
    ASSERT_TRUE(block.Acquire(true));  // new pages: zero, nothing left to the owner
    EXPECT_TRUE(AllZero(block.At<char>(l.names), namesBytes));
    std::memset(block.At<char>(l.names), 0xFF, namesBytes);
    std::memset(block.At<char>(l.quotes), 0xFF, quotesBytes);
    std::memset(block.At<char>(l.trades), 0xFF, tradesBytes);
    block.Filled(block.At<char>(l.names), 10);  // nothing owed: nothing zeroed
    EXPECT_EQ(block.At<unsigned char>(l.names)[10], 0xFF);
  }
  StoreBlock again;
  Layout l{};
  lay(again, l);
  ASSERT_TRUE(again.Acquire(true));
  EXPECT_TRUE(AllZero(again.At<char>(l.trades), tradesBytes));
  std::memset(again.At<char>(l.names), 0x11, 3 * sizeof(StkNameRecord));  // the owner's three records
  again.Filled(again.At<char>(l.names), 3 * sizeof(StkNameRecord));
  EXPECT_EQ(again.At<char>(l.names)[0], 0x11);
  EXPECT_TRUE(AllZero(again.At<char>(l.names) + 3 * sizeof(StkNameRecord), namesBytes - 3 * sizeof(StkNameRecord)));
  again.ZeroUnfilled();  // the quotes: nothing filled
  EXPECT_TRUE(AllZero(again.At<char>(l.quotes), quotesBytes));
  EXPECT_EQ(again.At<char>(l.names)[0], 0x11);  // what was filled stays
}

// No capacity still gives arrays (empty ones), as a store of capacity 0 has.
TEST(StoreBlockTest, EmptyLayoutStillAcquires) {
  StoreBlock block;
  const size_t at = block.Add<StkNameRecord>(0);
  ASSERT_TRUE(block.Acquire());
  EXPECT_NE(block.At<StkNameRecord>(at), nullptr);
}

}  // namespace
