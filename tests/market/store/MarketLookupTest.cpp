// Lookups by market and code, and the contract-code mapping rules.
#include <gtest/gtest.h>

#include "market/store/MarketLookup.h"
#include "market/store/STKPTR.h"
#include "tests/market/store/StoreTree.h"

namespace storetest {
namespace {

TEST(CodeMatchTest, CodesCompareWithoutAsciiCase) {
  struct Case {
    const char *a, *b;
    bool equal;
  } cases[] = {
      {"cu1509", "CU1509", true},  {"cu1509", "cu150", false}, {"", "", true},
      {"ab-_1", "AB-_1", true},    {"@", "`", false},          // not letters: never folded
      {"\x81\x41", "\x81\x61", false},                          // trail bytes are not letters
      {"\x81\x41" "a", "\x81\x41" "A", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.a);
    EXPECT_EQ(CodesEqual(c.a, c.b), c.equal);
  }
}

TEST(CodeMatchTest, MappingRules) {
  const std::vector<int32_t> exact{0}, suffix3{1}, suffix2{2}, both{0, 1}, twoSeven{2, 7}, none{7, 9};
  struct Case {
    const char *candidate, *target;
    const std::vector<int32_t> &rules;
    bool matches;
  } cases[] = {
      {"AB1509", "ab1509", exact, true},
      {"AB1509", "AB509", exact, false},
      {"AB1509", "AB509", suffix3, true},    // 3-character date
      {"AB509", "AB1509", suffix3, true},    // either one may be the longer
      {"AB1509", "AB09", suffix2, true},     // 2-character date
      {"AB1509", "AB09", suffix3, false},    // length difference 2 under k = 3
      {"AB1509", "AB509", suffix2, false},
      {"AB1509", "AC509", suffix3, false},   // the rest must agree
      {"AB1509", "AB1409", suffix3, false},  // equal lengths never match a suffix rule
      {"1509", "509", suffix3, true},        // the longer has exactly 4 characters
      {"509", "09", suffix3, false},         // fewer than 4: the rule fails
      {"09", "", suffix2, false},
      {"", "AB09", suffix2, false},          // an empty candidate never matches
      {"", "", exact, false},
      {"AB1509", "AB1509", twoSeven, false}, // 7 skipped, no exact rule
      {"AB1509", "AB09", twoSeven, true},
      {"AB1509", "AB1509", none, false},
      {"AB1509", "ab509", both, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.candidate << " / " << c.target);
    EXPECT_EQ(ContractCodeMatches(c.candidate, c.target, c.rules), c.matches);
  }
}

class LookupTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(Load());
  }
};

TEST_F(LookupTest, Markets) {
  EXPECT_EQ(GetMarketCode(1), 2200);
  EXPECT_EQ(GetMarketCode(4), 0);
  EXPECT_EQ(GetMarketCode(255), 0);
  EXPECT_EQ(FindMarketIndex(3000), 2);
  EXPECT_EQ(FindMarketIndex(1234), kNoMarket);
  EXPECT_EQ(FindMarketByCode(4000), GetMarketData(3));
  EXPECT_EQ(FindMarketByCode(1234), nullptr);
  EXPECT_EQ(FindMarketByFolder("shfe"), GetMarketData(1));
  EXPECT_EQ(FindMarketByFolder(""), nullptr);
  EXPECT_EQ(FindMarketByFolder("SHF"), nullptr);
  // An index out of range names no store, never market 0's.
  for (uint32_t i : {4u, 127u, 128u, 255u, 1000u}) EXPECT_EQ(GetMarketData(i), nullptr);
  EXPECT_EQ(GetMarketInfo(4), nullptr);

  EXPECT_EQ(FindKindByName(1, "options"), 1);
  EXPECT_EQ(FindKindByName(1, "Option"), -1);
  EXPECT_EQ(FindKindByName(9, "Options"), -1);

  EXPECT_TRUE(IsIndexCodeOfMarket(0, "000300"));
  EXPECT_FALSE(IsIndexCodeOfMarket(0, "399001"));  // listed for 1001
  EXPECT_FALSE(IsIndexCodeOfMarket(1, "000001"));
  EXPECT_FALSE(IsIndexCodeOfMarket(9, "000001"));
}

// The lookup by market code follows every load: codes of markets no longer
// loaded name none, the first of two markets with one code answers, and a
// value wider than a market code matches no code it would be cut to.
TEST_F(StoreTest, MarketCodesFollowEachLoad) {
  ASSERT_TRUE(Load());
  EXPECT_EQ(FindMarketIndex(4000), 3);
  EXPECT_EQ(FindMarketIndex(1000 + 65536), kNoMarket);
  EXPECT_EQ(FindMarketIndex(1000 - 65536), kNoMarket);

  markets.resize(3);
  markets[2].code = 5000;
  ASSERT_TRUE(Load());
  EXPECT_EQ(FindMarketIndex(3000), kNoMarket);
  EXPECT_EQ(FindMarketIndex(4000), kNoMarket);
  EXPECT_EQ(FindMarketIndex(5000), 2);
  EXPECT_EQ(FindMarketIndex(2200), 1);

  markets = StandardMarkets();
  markets[3].code = 2200;
  ASSERT_TRUE(Load());
  EXPECT_EQ(FindMarketIndex(2200), 1);
  EXPECT_EQ(FindMarketIndex(4000), kNoMarket);

  ClearMarketTables();
  for (int32_t code : {1000, 2200, 3000, 0}) EXPECT_EQ(FindMarketIndex(code), kNoMarket);
}

TEST_F(LookupTest, InstrumentsByCode) {
  EXPECT_EQ(FindInstrumentByCode("CU1509", 1), STKPTR(1, 1).GetNameRecord());
  EXPECT_EQ(FindInstrumentByCode("CU1509", 0), nullptr);
  EXPECT_EQ(FindInstrumentByCode("CU1509", 200), nullptr);
  EXPECT_EQ(FindInstrumentByCode("", 1), nullptr);
  EXPECT_EQ(GetMarketData(1)->FindIndexByCode("cu1509c50000"), 2);
  EXPECT_EQ(GetMarketData(1)->FindIndexByCode("cu"), -1);

  // Market 3 shares a code with market 0.
  WriteTable(3, "nametbl", Bytes(std::vector<StkNameRecord>{MakeName(0, "X", "x"), MakeName(0, "600000", "y")}));
  ASSERT_TRUE(Load());
  uint8_t market = 3;
  EXPECT_EQ(FindInstrumentByCodeEx("600000", market, true), STKPTR(3, 1).GetNameRecord());
  EXPECT_EQ(market, 3);
  market = 1;
  EXPECT_EQ(FindInstrumentByCodeEx("600000", market, false), nullptr);
  EXPECT_EQ(market, 1);
  EXPECT_EQ(FindInstrumentByCodeEx("600000", market, true), STKPTR(0, 1).GetNameRecord());
  EXPECT_EQ(market, 0);

  market = 1;
  EXPECT_EQ(FindInstrumentInAllMarkets("600000", market), STKPTR(3, 1).GetNameRecord());
  EXPECT_EQ(market, 3);
  market = 0;
  EXPECT_EQ(FindInstrumentInAllMarkets("600000", market), STKPTR(0, 1).GetNameRecord());
  market = 1;
  EXPECT_EQ(FindInstrumentInAllMarkets("nothing", market), nullptr);
  EXPECT_EQ(market, 1);
}

TEST_F(LookupTest, ContractMapping) {
  struct Case {
    const char *code;
    uint32_t market;
    int market_hit;  // -1: null
    uint16_t index;
  } cases[] = {
      {"CU1509", 1, 1, 1},      // exact on the mapped code
      {"ab509", 1, 1, 0},       // 2200 defaults to rules 0,1
      {"AB09", 1, -1, 0},       // rule 2 is not in the default
      {"XCU", 1, 1, 1},         // CodeMapping gives the code to search
      {"cu1509C50000", 1, -1, 0},  // own codes are not searched for 2200
      {"HSI09", 2, 2, 0},       // 3000: rules 2,7 on its own codes
      {"HSI1509", 2, -1, 0},    // ... and no exact rule
      {"HSIU5", 2, -1, 0},      // the mapped code needs an exact rule too
      {"600000", 0, -1, 0},     // not in the contract-map list
      {"", 1, -1, 0},
      {"CU1509", 9, -1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " in " << c.market);
    StkNameRecord *r = MapContractCode(c.code, c.market);
    if (c.market_hit < 0) {
      EXPECT_EQ(r, nullptr);
    } else {
      EXPECT_EQ(r, STKPTR(static_cast<uint8_t>(c.market_hit), c.index).GetNameRecord());
    }
  }
  EXPECT_EQ(GetCodeMapRules(2201), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(GetCodeMapRules(3000), (std::vector<int32_t>{2, 7}));
  EXPECT_EQ(GetCodeMapRules(1000), (std::vector<int32_t>{0}));

  EXPECT_EQ(MapContractCodeAnyMarket("HSI09"), STKPTR(2, 0).GetNameRecord());
  EXPECT_EQ(MapContractCodeAnyMarket("cu1509"), STKPTR(1, 1).GetNameRecord());
  EXPECT_EQ(MapContractCodeAnyMarket(""), nullptr);
  EXPECT_EQ(MapContractCodeAnyMarket(nullptr), nullptr);
}

}  // namespace
}  // namespace storetest
