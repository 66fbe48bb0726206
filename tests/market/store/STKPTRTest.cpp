// Handle resolution, the reference-price rule, stepping and the kind tests
// over the standard markets.
#include <gtest/gtest.h>

#include "market/series/KLineRecord.h"
#include "market/store/STKPTR.h"
#include "tests/market/store/StoreTree.h"

namespace storetest {
namespace {

class HandleTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(Load());
  }
  // Index of the instrument of market 3 whose kind has the type code.
  static uint16_t KindMarketIndex(uint8_t type) {
    for (size_t k = 0; k < kKindTypes.size(); ++k) {
      if (kKindTypes[k] == type) return static_cast<uint16_t>(k);
    }
    ADD_FAILURE() << "no kind " << int(type);
    return 0;
  }
};

TEST_F(HandleTest, ResolutionOfMarketAndIndex) {
  struct Case {
    uint8_t market;
    uint16_t index;
    uint8_t kind;  // 255: does not resolve
  } cases[] = {
      {0, 0, 0},   {0, 1, 1},     {0, 2, 1},       {1, 2, 1},   {2, 1, 1},
      {0, 3, 255},  // index equal to the instrument count
      {1, 5, 255},  // inside the capacity, beyond the instruments
      {0, 0xFFFF, 255},
      {4, 0, 255},  // market at the market count
      {127, 0, 255}, {255, 0, 255},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.market) << "/" << c.index);
    const STKPTR h(c.market, c.index);
    EXPECT_EQ(h.market, c.market);
    EXPECT_EQ(h.index, c.index);
    EXPECT_EQ(h.kind, c.kind);
    EXPECT_EQ(h.IsValid(), c.kind != 255);
    EXPECT_EQ(h.GetNameRecord() != nullptr, c.kind != 255);
    EXPECT_EQ(h.GetQuote() != nullptr, c.kind != 255);
    if (c.kind == 255) {
      EXPECT_EQ(h.GetRefPrice(), 0);
      EXPECT_EQ(h.GetMappedCode(), nullptr);
    }
    // The integer form round-trips, and its kind byte is never trusted.
    EXPECT_EQ(STKPTR(h.ToInt()), h);
    const STKPTR forged(static_cast<uint32_t>(c.market) | 0x77u << 8 | static_cast<uint32_t>(c.index) << 16);
    EXPECT_EQ(forged.kind, c.kind);
  }
  EXPECT_EQ(STKPTR(static_cast<const StkNameRecord *>(nullptr)).ToInt(), STKPTR().ToInt());
  EXPECT_FALSE(STKPTR().IsValid());
}

TEST_F(HandleTest, MappedCodeOnlyForMarketsThatKeepThem) {
  EXPECT_STREQ(STKPTR(1, 1).GetMappedCode()->code, "CU1509");
  EXPECT_STREQ(STKPTR(2, 0).GetMappedCode()->code, "HSIU5");
  EXPECT_EQ(STKPTR(0, 0).GetMappedCode(), nullptr);  // the stock market keeps none
}

TEST_F(HandleTest, ResolveFollowsAReload) {
  STKPTR h(0, 2);
  EXPECT_EQ(h.kind, 1);
  WriteTable(0, "nametbl", Bytes(std::vector<StkNameRecord>{MakeName(0, "000001", "x")}));
  ASSERT_TRUE(Load());
  h.Resolve();
  EXPECT_EQ(h.kind, 255);
  EXPECT_FALSE(h.IsValid());
}

TEST_F(HandleTest, ReferencePriceByKind) {
  struct Case {
    uint8_t type;
    int32_t preClose, preSettle, expected;
  } cases[] = {
      {1, 1000, 990, 1000},  {1, 0, 990, 990},    {1, 1000, 0, 1000},  // close first
      {100, 1000, 990, 990}, {100, 1000, 0, 1000},                     // settlement first
      {199, 1000, 990, 990}, {130, 1000, 990, 1000}, {204, 1000, 990, 990},
      {99, 1000, 990, 1000}, {200, 1000, 990, 1000}, {110, 5, 6, 6},
      {10, 0, 0, 0},
  };
  TMarketData *store = GetMarketData(3);
  for (const Case &c : cases) {
    SCOPED_TRACE(int(c.type));
    const uint16_t i = KindMarketIndex(c.type);
    store->quotes[i].preClose = c.preClose;
    store->quotes[i].preSettle = c.preSettle;
    const STKPTR h(3, i);
    EXPECT_EQ(GetRefPrice(h.GetNameRecord()), c.expected);
    EXPECT_EQ(h.GetRefPrice(), c.expected);
    const bool settle = (c.type >= 100 && c.type <= 199 && c.type != 130) || c.type == 204;
    EXPECT_EQ(IsSettlementPriced(h.GetNameRecord()), settle);
    // A bar's close and settlement take the same choice.
    KLineRecord bar{};
    bar.close = c.preClose;
    bar.settle = c.preSettle;
    EXPECT_EQ(GetBarRefPrice(&bar, h.GetNameRecord()), c.expected);
  }
  EXPECT_EQ(GetRefPrice(nullptr), 0);
  KLineRecord bar{};
  bar.close = 0;
  bar.settle = 7;
  EXPECT_EQ(GetBarRefPrice(&bar, nullptr), 7);  // no record: close first
  bar.close = 8;
  EXPECT_EQ(GetBarRefPrice(&bar, nullptr), 8);
  EXPECT_EQ(GetBarRefPrice(nullptr, STKPTR(3, 0).GetNameRecord()), 0);
}

TEST_F(HandleTest, KindTests) {
  struct Case {
    uint8_t type;
    bool index, noVolume, option, k211, bond, futures;
  } cases[] = {
      {10, true, true, false, false, false, false},   {40, true, false, false, false, false, false},
      {120, true, false, false, false, false, false}, {130, false, true, false, false, false, false},
      {131, false, true, false, false, false, false}, {200, false, true, false, false, false, false},
      {201, false, true, false, false, false, false}, {110, false, false, true, false, false, false},
      {111, false, false, true, false, false, false}, {112, false, false, true, false, false, false},
      {211, false, false, false, true, false, false}, {102, false, false, false, false, true, false},
      {202, false, false, false, false, true, false},  {100, false, false, false, false, false, false},
      {1, false, false, false, false, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(int(c.type));
    const uint8_t k = static_cast<uint8_t>(KindMarketIndex(c.type));
    EXPECT_EQ(TMarketData::IsIndexKind(3, k), c.index);
    EXPECT_EQ(TMarketData::IsNoVolumeKind(3, k), c.noVolume);
    EXPECT_EQ(TMarketData::IsOptionKind(3, k), c.option);
    EXPECT_EQ(TMarketData::IsKindType211(3, k), c.k211);
    EXPECT_EQ(TMarketData::IsBondKind(3, k), c.bond);
    EXPECT_EQ(TMarketData::IsFuturesKind(3, k), c.futures);  // market type 0: never futures
  }
  // Futures kinds depend on the market type: 100-102 in type 1, 204 in type 5.
  EXPECT_TRUE(TMarketData::IsFuturesKind(1, 0));
  EXPECT_FALSE(TMarketData::IsFuturesKind(1, 1));
  EXPECT_TRUE(TMarketData::IsFuturesKind(2, 0));
  EXPECT_FALSE(TMarketData::IsFuturesKind(2, 1));
  // Out of range kinds and markets.
  EXPECT_FALSE(TMarketData::IsIndexKind(0, 2));
  EXPECT_FALSE(TMarketData::IsIndexKind(9, 0));
  EXPECT_EQ(TMarketData::GetKindRecord(nullptr), nullptr);
  EXPECT_EQ(TMarketData::GetKindRecord(STKPTR(1, 2).GetNameRecord())->type, 110);

  EXPECT_TRUE(GetMarketData(3)->HasBondValueKinds());
  EXPECT_FALSE(GetMarketData(1)->HasBondValueKinds());
  EXPECT_TRUE(GetMarketData(0)->IsStockMarket());
  EXPECT_FALSE(GetMarketData(1)->IsStockMarket());
}

TEST_F(HandleTest, StepsWrapAtBothEnds) {
  TMarketData *store = GetMarketData(0);
  EXPECT_EQ(NextInstrument(STKPTR(0, 0), store), STKPTR(0, 1));
  EXPECT_EQ(NextInstrument(STKPTR(0, 2), store), STKPTR(0, 0));
  EXPECT_EQ(PrevInstrument(STKPTR(0, 0), store), STKPTR(0, 2));
  EXPECT_EQ(PrevInstrument(STKPTR(0, 2), store), STKPTR(0, 1));
  EXPECT_EQ(NextInstrument(STKPTR(0, 2), store).kind, 0);  // re-resolved
  // Another market's handle or no store: unchanged.
  EXPECT_EQ(NextInstrument(STKPTR(1, 0), store), STKPTR(1, 0));
  EXPECT_EQ(PrevInstrument(STKPTR(1, 0), nullptr), STKPTR(1, 0));
}

}  // namespace
}  // namespace storetest
