// Quote-board values, labels and item groups over markets of each type,
// and the alternative unit of foreign futures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/env/ColorFont.h"
#include "market/series/DataAgent.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "options/bond/BondTables.h"
#include "options/bond/BondYield.h"
#include "tests/market/store/StoreTree.h"
#include "views/BoardFormat/BoardFormat.h"

namespace boardtest {
namespace {

constexpr int kFall = kColorFall;
constexpr int kLevel = kColorLevel;
constexpr int kRise = kColorRise;
constexpr int kNeutral = kBoardNeutralColour;
// The bit pattern 0x80000000 read as int32, the most negative value. Stored in a price field it
// must show as missing, just like a stored 0.
constexpr int32_t kMarker = static_cast<int32_t>(0x80000000u);

// Markets by index.
enum : int {
  // Each value is a position in the markets vector built in SetUp and the index passed to Names,
  // Store, Q and N. The four-digit numbers in the comments are the markets' own codes.
  kStock = 0,    // 1000 type 0: 0 index "000001", 1 share "600000"
  kFutures = 1,  // 2200 type 1: 0 "cu1509" (kind 100), 1 "wr1509" (kind 204)
  kNotes = 2,    // 2300 type 1: 0 "040101" (kind 100), 1 "TF1509" (kind 102); divisor 1000
  kForeign = 3,  // 4100 type 4: 0 "GC1512", 1 "SI1512"
  kSpot = 4,     // 3100 type 5: 0 "AG" (kind 204), 1 "X1" (kind 1)
  kZjs = 5,      // 2301 type 1, folder "ZJS": 0 "IF1509"
  kHongKong = 6, // 6000 type 6: 0 "00700"
  kBonds = 7,    // 5000 type 8: 0 "010303" (kind 202), 1 "010304" (kind 202)
  kForex = 8,    // 7000 type 2: 0 "USDCNY"
};

// Pairs the text and the colour so that one EXPECT_EQ checks both. The stream operator below
// prints a failing pair readably.
struct Shown {
  std::string text;
  int colour;
  friend bool operator==(const Shown &a, const Shown &b) { return a.text == b.text && a.colour == b.colour; }
};

std::ostream &operator<<(std::ostream &os, const Shown &s) { return os << "{\"" << s.text << "\", " << s.colour << "}"; }

class BoardFormatTest : public storetest::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // Agents left attached by an earlier test are released before this store is built.
    FreeDataAgents();
    using storetest::MakeMarket;
    using storetest::MakeName;
    const auto &stock = storetest::kStockHours;
    const auto &fut = storetest::kFuturesHours;
    markets = {
        MakeMarket(1000, 0, "SH", 4, 930, 1500, {{10, "Index", stock}, {1, "Shares", stock}}),
        MakeMarket(2200, 1, "SHFE", 4, 900, 1500, {{100, "Futures", fut}, {204, "Goods", fut}}),
        MakeMarket(2300, 1, "TFX", 4, 900, 1515, {{100, "Notes", fut}, {102, "TF", fut}}),
        MakeMarket(4100, 4, "FORF", 4, 900, 1500, {{100, "Fut", fut}}),
        MakeMarket(3100, 5, "SPOT", 4, 900, 1500, {{204, "Goods", fut}, {1, "Other", fut}}),
        MakeMarket(2301, 1, "ZJS", 4, 900, 1500, {{100, "Fut", fut}}),
        MakeMarket(6000, 6, "HK", 4, 930, 1600, {{1, "Shares", stock}}),
        MakeMarket(5000, 8, "BOND", 4, 930, 1500, {{202, "Bonds", stock}}),
        MakeMarket(7000, 2, "FX", 4, 0, 2359, {{1, "Rates", {{0, 2359}}}}),
    };
    Names(kStock, {MakeName(0, "000001", "idx"), MakeName(1, "600000", "bank")});
    Names(kFutures, {MakeName(0, "cu1509", "cu"), MakeName(1, "wr1509", "wr")});
    Names(kNotes, {MakeName(0, "040101", "note", 1000), MakeName(1, "TF1509", "tf", 1000)});
    Names(kForeign, {MakeName(0, "GC1512", "gold"), MakeName(0, "SI1512", "silver")});
    Names(kSpot, {MakeName(0, "AG", "ag"), MakeName(1, "X1", "x")});
    Names(kZjs, {MakeName(0, "IF1509", "if")});
    Names(kHongKong, {MakeName(0, "00700", "hk")});
    // Only 010303 gets a bond record, in BondBoardTest. 010304 stays without one, and
    // ABondWithoutRecordHasNoFigures depends on that.
    Names(kBonds, {MakeName(0, "010303", "bond"), MakeName(0, "010304", "plain")});
    Names(kForex, {MakeName(0, "USDCNY", "usd")});
    ASSERT_TRUE(Load());
    // After Load, each instrument's decimals byte is set: 3 for a price divisor of 1000 (the notes
    // market) and 2 otherwise. Expected texts such as "123.456" and "502.00" depend on this.
    for (int m = kStock; m <= kForex; ++m) {
      for (uint16_t i = 0; i < Store(m).instrumentCount; ++i) {
        Store(m).names[i].nameFlags = Store(m).names[i].priceDivisor == 1000 ? 3 : 2;
      }
    }
  }

  void TearDown() override {
    // Agents attached through Agent are freed before the store they point into is torn down.
    FreeDataAgents();
    StoreTest::TearDown();
  }

  void Names(int market, const std::vector<StkNameRecord> &names) {
    WriteTable(market, "nametbl", storetest::Bytes(names));
  }

  static TMarketData &Store(int market) { return *GetMarketData(static_cast<uint32_t>(market)); }
  static STKPTR H(int market, int index) { return STKPTR(static_cast<uint8_t>(market), static_cast<uint16_t>(index)); }
  // Q and N return references into the loaded tables, so a test can edit a field in place and the
  // next Show reads it.
  static StkQuoteRecord &Q(int market, int index) { return Store(market).quotes[index]; }
  static StkNameRecord &N(int market, int index) { return Store(market).names[index]; }

  // The buffer is pre-filled with 'x' and the colour with -1. A result that leaves either unset,
  // or the text unterminated, then shows up in the comparison. The context is a copy, so setting
  // its instrument does not touch the caller's.
  static Shown Show(STKPTR h, int type, BoardContext context = {}) {
    context.instrument = h;
    char text[64];
    std::memset(text, 'x', sizeof text);
    int colour = -1;
    FormatBoardValue(context, type, text, sizeof text, &colour);
    return {text, colour};
  }

  // A quote of cu1509 with every price field distinct.
  static void FillCopper() {
    StkQuoteRecord &q = Q(kFutures, 0);
    q.preSettle = 50000;  // the reference of a settlement-priced kind
    q.preClose = 50000;
    q.last = 50200;
    q.open = 49900;
    q.high = 50500;
    q.low = 49500;
    q.limitUp = 52000;
    q.limitDown = 48000;
  }

  // An agent of the pool for the instrument with the given average price
  // (in the exchange's unit) and side volumes.
  static int32_t Agent(STKPTR h, double average, float outer, float inner) {
    // Attaches a trend-series agent and returns its pool index for BoardContext.trendAgent.
    // EXPECT_GE records a negative index but lets the helper continue.
    const int32_t i = AttachDataAgent(h, kSeriesTrend, 0, 0x7000, kAttachWindow);
    EXPECT_GE(i, 0);
    CDataAgent *a = GetDataAgent(i);
    const StkNameRecord *name = h.GetNameRecord();
    a->avgDenominator = 1;
    // The average is multiplied by the instrument's volume unit, taking 1 when the unit is 0, over
    // a denominator of 1.
    a->avgNumerator = average * (name->volumeUnit != 0 ? name->volumeUnit : 1);
    a->firstSideVolume = outer;
    a->secondSideVolume = inner;
    return i;
  }
};

// --- Prices ------------------------------------------------------------------

TEST_F(BoardFormatTest, QuotePricesAreColouredAgainstTheReference) {
  FillCopper();
  const STKPTR cu = H(kFutures, 0);
  struct Case {
    int type;
    Shown shown;
  };
  // The reference is preSettle, 50000. Last 50200 is above it, so type 0 shows 502.00 in the rise
  // colour. Type 3 is the reference itself, at level. Types 36 and 37 are the limits, and type 42
  // is preClose, which equals the reference.
  const std::vector<Case> cases = {
      {0, {"502.00", kRise}},  {3, {"500.00", kLevel}}, {5, {"499.00", kFall}},  {7, {"505.00", kRise}},
      {9, {"495.00", kFall}},  {36, {"520.00", kRise}}, {37, {"480.00", kFall}}, {42, {"500.00", kLevel}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Show(cu, c.type), c.shown) << "type " << c.type;
  }
}

TEST_F(BoardFormatTest, AStoredZeroPriceIsMissingButTheNoNumberMarkerIsConvertedAsZero) {
  using Set = void (*)(StkQuoteRecord &, int32_t);
  struct Case {
    int type;
    Set set;
  };
  // Each captureless lambda converts to the Set function pointer and writes one price field. The
  // same case then checks both a stored 0 and the marker.
  const std::vector<Case> cases = {
      {0, [](StkQuoteRecord &q, int32_t v) { q.last = v; }},
      {3, [](StkQuoteRecord &q, int32_t v) { q.preSettle = v; }},
      {5, [](StkQuoteRecord &q, int32_t v) { q.open = v; }},
      {7, [](StkQuoteRecord &q, int32_t v) { q.high = v; }},
      {9, [](StkQuoteRecord &q, int32_t v) { q.low = v; }},
      {36, [](StkQuoteRecord &q, int32_t v) { q.limitUp = v; }},
      {37, [](StkQuoteRecord &q, int32_t v) { q.limitDown = v; }},
      {42, [](StkQuoteRecord &q, int32_t v) { q.preClose = v; }},
  };
  for (const Case &c : cases) {
    // The quote is refilled every round, so only the one field under test is zero or marked.
    FillCopper();
    c.set(Q(kFutures, 0), 0);
    EXPECT_EQ(Show(H(kFutures, 0), c.type), (Shown{"---", kLevel})) << "type " << c.type;
    // The missing-value marker reads as missing, not as a price of 0.
    c.set(Q(kFutures, 0), kMarker);
    EXPECT_EQ(Show(H(kFutures, 0), c.type), (Shown{"---", kLevel})) << "type " << c.type;
  }
}

TEST_F(BoardFormatTest, ChangeAndChangeInPercent) {
  struct Case {
    int32_t last;
    int32_t reference;
    Shown change;
    Shown percent;
  };
  // Worked example: (50200 - 50000) / 100 = 2.00, and 2.00 / 500.00 = 0.40%. A last of 0 makes
  // both values missing.
  const std::vector<Case> cases = {
      {50200, 50000, {"2.00", kRise}, {"0.40%", kRise}},
      {49800, 50000, {"-2.00", kFall}, {"-0.40%", kFall}},
      {50000, 50000, {"0.00", kLevel}, {"0.00%", kLevel}},
      {0, 50000, {"---", kLevel}, {"---", kLevel}},
      // Without a reference the change is the whole price and the percentage has none.
      {50200, 0, {"502.00", kRise}, {"---", kRise}},
  };
  for (const Case &c : cases) {
    Q(kFutures, 0).last = c.last;
    Q(kFutures, 0).preSettle = c.reference;
    EXPECT_EQ(Show(H(kFutures, 0), 2), c.change) << c.last << " against " << c.reference;
    EXPECT_EQ(Show(H(kFutures, 0), 4), c.percent) << c.last << " against " << c.reference;
  }
}

TEST_F(BoardFormatTest, APriceDivisorOfZeroGivesNoPrices) {
  FillCopper();
  Q(kFutures, 0).settle = 50300;
  Q(kFutures, 0).bid[0] = {50100, 4};
  Q(kFutures, 0).volume = 12;
  N(kFutures, 0).priceDivisor = 0;
  // With a divisor of 0 every price-based type is missing. Bond types 47 and 49 are missing too,
  // but in the neutral colour.
  for (int type : {0, 1, 2, 3, 5, 7, 9, 16, 26, 36, 37, 42, 46, 50}) {
    EXPECT_EQ(Show(H(kFutures, 0), type), (Shown{"---", kLevel})) << "type " << type;
  }
  for (int type : {47, 49}) {
    EXPECT_EQ(Show(H(kFutures, 0), type), (Shown{"---", kNeutral})) << "type " << type;
  }
  // The percentage is still 0.40% because it is a ratio of two prices, so the divisor cancels.
  // Volumes (type 6) and book volumes (type 21) are unaffected.
  EXPECT_EQ(Show(H(kFutures, 0), 4), (Shown{"0.40%", kRise}));
  EXPECT_EQ(Show(H(kFutures, 0), 6), (Shown{"12", kNeutral}));
  EXPECT_EQ(Show(H(kFutures, 0), 21), (Shown{"4", kNeutral}));
}

// --- Average prices ---------------------------------------------------------

TEST_F(BoardFormatTest, AveragePriceOfFuturesIsTheSettlementOrTheQuotesAverage) {
  struct Case {
    int32_t last;
    int32_t settle;
    int32_t average;
    Shown shown;
  };
  // The settlement wins when it is non-zero; otherwise the quote's avgPrice is shown. A last of 0
  // gives missing even when a settlement exists. Colours compare against preSettle 50000: 503.00
  // rises and 499.50 falls.
  const std::vector<Case> cases = {
      {50200, 50300, 50150, {"503.00", kRise}},
      {50200, 0, 49950, {"499.50", kFall}},
      {50200, 0, 0, {"---", kLevel}},
      {0, 50300, 50150, {"---", kLevel}},
  };
  for (const Case &c : cases) {
    StkQuoteRecord &q = Q(kFutures, 0);
    q.preSettle = 50000;
    q.last = c.last;
    q.settle = c.settle;
    q.avgPrice = c.average;
    EXPECT_EQ(Show(H(kFutures, 0), 1), c.shown) << c.settle << " / " << c.average;
    // Outside the ZJS folder type 46 is type 1.
    EXPECT_EQ(Show(H(kFutures, 0), 46), c.shown) << c.settle << " / " << c.average;
  }
}

// Each case rewrites the market's code and the instrument's code in place. The label and the
// two-decimal rounding apply to codes 2300, 2310 and 21004 with 040101 and a settlement that is
// not a multiple of 100: 123456 rounds to 123.46. Code 050101 and market 2301 keep the plain label
// with three decimals.
TEST_F(BoardFormatTest, NotesOfTheTreasuryMarketSettleAtAnEstimatedDeliveryPriceWithTwoDecimals) {
  StkQuoteRecord &q = Q(kNotes, 0);
  q.preSettle = 123000;
  q.last = 123500;
  struct Case {
    int market;
    const char *code;
    int32_t settle;
    const char *label;
    const char *text;
  };
  const std::vector<Case> cases = {
      {2300, "040101", 123456, "交割(估)", "123.46"},
      {2310, "040101", 123456, "交割(估)", "123.46"},
      {21004, "040101", 123456, "交割(估)", "123.46"},
      {2300, "040101", 123400, "结算", "123.400"},  // a multiple of 100
      {2300, "050101", 123456, "结算", "123.456"},
      {2301, "040101", 123456, "结算", "123.456"},
  };
  for (const Case &c : cases) {
    Store(kNotes).info.code = static_cast<int16_t>(c.market);
    storetest::CopyText(N(kNotes, 0).code, kCodeSize, c.code);
    q.settle = c.settle;
    EXPECT_STREQ(BoardItemLabel(H(kNotes, 0), 1), c.label) << c.market << " " << c.code << " " << c.settle;
    // The colour is always rise because each settlement is above preSettle 123000.
    EXPECT_EQ(Show(H(kNotes, 0), 1), (Shown{c.text, kRise})) << c.market << " " << c.code << " " << c.settle;
  }
}

TEST_F(BoardFormatTest, AveragePriceOfStocksComesFromVolumeAndAmount) {
  for (int market : {kStock, kHongKong}) {
    // The share is item 1 on the stock market but item 0 on the Hong Kong market.
    const int index = market == kStock ? 1 : 0;
    StkQuoteRecord &q = Q(market, index);
    q.preClose = 1000;
    q.last = 1010;
    q.volume = 10000;
    q.amount = 100500;  // 10.05 a share
    // Worked example: 100500 / 10000 = 10.05, above preClose 10.00, so rise. With 99500 the
    // average is 9.95, so fall.
    EXPECT_EQ(Show(H(market, index), 1), (Shown{"10.05", kRise})) << market;
    q.amount = 99500;
    EXPECT_EQ(Show(H(market, index), 1), (Shown{"9.95", kFall})) << market;
    q.volume = 0;  // no average: the last price
    EXPECT_EQ(Show(H(market, index), 1), (Shown{"10.10", kRise})) << market;
  }
}

TEST_F(BoardFormatTest, TheAlternativeUnitDoesNotChangeTheColourOfAnAverage) {
  StkQuoteRecord &q = Q(kStock, 1);
  q.preClose = 1000;
  q.last = 1010;
  q.volume = 10000;
  q.amount = 99500;
  BoardContext unit;
  unit.altUnitOn = true;
  // At rate 2 the text is 9.95 x 2 = 19.90, but the colour still compares the unconverted 9.95
  // with 10.00.
  unit.altUnitRate = 2;
  unit.altUnitDecimals = 2;
  // 9.95 is below the reference of 10.00 even though 19.90 is shown.
  EXPECT_EQ(Show(H(kStock, 1), 1, unit), (Shown{"19.90", kFall}));
  EXPECT_EQ(Show(H(kStock, 1), 46, unit), (Shown{"19.90", kFall}));
}

TEST_F(BoardFormatTest, OtherMarketsAndTheZjsFolderTakeTheTrendAgentsAverage) {
  Q(kForex, 0).preClose = 700;
  Q(kForex, 0).last = 760;
  Q(kZjs, 0).preSettle = 380000;
  Q(kZjs, 0).last = 381000;
  Q(kZjs, 0).settle = 380500;
  // Without an agent in the context, forex and ZJS type 46 have no average at all.
  EXPECT_EQ(Show(H(kForex, 0), 1), (Shown{"---", kLevel}));
  EXPECT_EQ(Show(H(kZjs, 0), 46), (Shown{"---", kLevel}));

  BoardContext forex;
  forex.trendAgent = Agent(H(kForex, 0), 7.5, 0, 0);
  // 7.50 is above the forex reference of 7.00, so rise. Once last becomes 0 the average is
  // suppressed as well.
  EXPECT_EQ(Show(H(kForex, 0), 1, forex), (Shown{"7.50", kRise}));
  EXPECT_EQ(Show(H(kForex, 0), 46, forex), (Shown{"7.50", kRise}));
  Q(kForex, 0).last = 0;
  EXPECT_EQ(Show(H(kForex, 0), 1, forex), (Shown{"---", kLevel}));

  BoardContext zjs;
  zjs.trendAgent = Agent(H(kZjs, 0), 3795.5, 0, 0);
  // 3795.50 is below preSettle 3800.00, so fall. Type 1 shows the settlement 3805.00, which is
  // above it.
  EXPECT_EQ(Show(H(kZjs, 0), 46, zjs), (Shown{"3795.50", kFall}));
  // Type 1 of the same contract is the settlement.
  EXPECT_EQ(Show(H(kZjs, 0), 1, zjs), (Shown{"3805.00", kRise}));
  zjs.altUnitOn = true;
  zjs.altUnitRate = 0.1;
  zjs.altUnitDecimals = 3;
  // 3795.5 x 0.1 = 379.55, printed with the three decimals the context asks for.
  EXPECT_EQ(Show(H(kZjs, 0), 46, zjs), (Shown{"379.550", kFall}));
}

// --- Alternative unit -------------------------------------------------------

TEST_F(BoardFormatTest, TheAlternativeUnitConvertsPricesButNotVolumesOrPercentages) {
  FillCopper();
  Q(kFutures, 0).volume = 1234;
  BoardContext unit;
  unit.altUnitRate = 0.5;
  unit.altUnitDecimals = 3;
  struct Case {
    bool on;
    int decimals;
    int type;
    Shown shown;
  };
  // At rate 0.5: last 502 becomes 251, change 2 becomes 1, low 495 becomes 247.5. The percentage
  // and the volume stay as they are. Decimals of -1 print none, and a request for 99 prints ten.
  const std::vector<Case> cases = {
      {false, 3, 0, {"502.00", kRise}},  // the rate counts only when the unit is on
      {true, 3, 0, {"251.000", kRise}},
      {true, 3, 2, {"1.000", kRise}},
      {true, 3, 9, {"247.500", kFall}},
      {true, 3, 4, {"0.40%", kRise}},
      {true, 3, 6, {"1234", kNeutral}},
      {true, -1, 0, {"251", kRise}},
      {true, 99, 0, {"251.0000000000", kRise}},
  };
  for (const Case &c : cases) {
    unit.altUnitOn = c.on;
    unit.altUnitDecimals = c.decimals;
    EXPECT_EQ(Show(H(kFutures, 0), c.type, unit), c.shown) << "type " << c.type << " decimals " << c.decimals;
  }
}

// --- Volumes and amounts ----------------------------------------------------

TEST_F(BoardFormatTest, VolumesAreDividedByTheVolumeFactorAndZeroCountsAsOne) {
  struct Case {
    uint16_t factor;
    double volume;
    float last;
    Shown total;
    Shown lastTrade;
  };
  // Factor 10: 1234 / 10 gives 123 and 7 / 10 gives 1, so the value is rounded, not cut. A factor
  // of 0 divides by 1, and a zero volume takes the level colour.
  const std::vector<Case> cases = {
      {1, 1234, 7, {"1234", kNeutral}, {"7", kNeutral}},
      {0, 1234, 7, {"1234", kNeutral}, {"7", kNeutral}},
      {10, 1234, 7, {"123", kNeutral}, {"1", kNeutral}},
      {1, 0, 0, {"0", kLevel}, {"0", kLevel}},
  };
  for (const Case &c : cases) {
    N(kFutures, 0).tradeUnit = c.factor;
    Q(kFutures, 0).volume = c.volume;
    Q(kFutures, 0).curVolume = c.last;
    EXPECT_EQ(Show(H(kFutures, 0), 6), c.total) << "factor " << c.factor;
    EXPECT_EQ(Show(H(kFutures, 0), 8), c.lastTrade) << "factor " << c.factor;
  }
}

TEST_F(BoardFormatTest, AmountsAreShownInTenThousandsHundredMillionsAndTrillions) {
  struct Case {
    double amount;
    Shown shown;
  };
  // Two decimals with a suffix at each threshold: 12345 gives 1.23万, 123456789 gives 1.23亿, 1e12
  // gives 1.00万亿. Values below 10000 get no suffix, 0 is missing, and a negative value is printed
  // as is.
  const std::vector<Case> cases = {
      {0, {"---", kLevel}},          {999, {"999.00", kNeutral}},          {9999.99, {"9999.99", kNeutral}},
      {10000, {"1.00万", kNeutral}}, {12345, {"1.23万", kNeutral}},        {1e8, {"1.00亿", kNeutral}},
      {123456789, {"1.23亿", kNeutral}}, {1e12, {"1.00万亿", kNeutral}}, {1.5e12, {"1.50万亿", kNeutral}},
      {-5, {"-5.00", kNeutral}},
  };
  for (const Case &c : cases) {
    Q(kStock, 1).amount = c.amount;
    Q(kFutures, 0).amount = c.amount;
    EXPECT_EQ(Show(H(kStock, 1), 10), c.shown) << c.amount;
    // On a share, type 10 is also the amount, in the same format as type 51.
    EXPECT_EQ(Show(H(kStock, 1), 51), c.shown) << c.amount;
    // Type 51 is the amount in every market.
    EXPECT_EQ(Show(H(kFutures, 0), 51), c.shown) << c.amount;
  }
}

TEST_F(BoardFormatTest, MarketsWithOpenInterestShowItAndItsChange) {
  struct Case {
    int market;
    int index;
  };
  // Futures, foreign futures and both spot kinds show open interest under type 10 instead of the
  // amount, and under type 11 the change 900 - 1000 = -100. Zero open interest is missing.
  for (const Case &c : std::vector<Case>{{kFutures, 0}, {kForeign, 0}, {kSpot, 0}, {kSpot, 1}}) {
    StkQuoteRecord &q = Q(c.market, c.index);
    q.amount = 123456789;
    q.openInt = 900;
    q.preOpenInt = 1000;
    EXPECT_EQ(Show(H(c.market, c.index), 10), (Shown{"900", kNeutral})) << c.market;
    EXPECT_EQ(Show(H(c.market, c.index), 11), (Shown{"-100", kNeutral})) << c.market;
    q.openInt = 0;
    EXPECT_EQ(Show(H(c.market, c.index), 10), (Shown{"---", kLevel})) << c.market;
  }
}

TEST_F(BoardFormatTest, OtherMarketsShowTheVolumeRatioInTheFlatColour) {
  for (int index : {0, 1}) {
    Q(kStock, index).volume = 500;
    // With an average volume of 0 the ratio is fixed at 1, on both the index and the share.
    Q(kStock, index).avgVolume = 0;  // no average volume: ratio 1
    EXPECT_EQ(Show(H(kStock, index), 11), (Shown{"1.00", kLevel})) << index;
  }
  // The ratio scales the volume to the minutes traded so far.
  const MarketKindRecord *kind = Store(kStock).GetKind(1);
  ASSERT_NE(kind, nullptr);
  Q(kStock, 1).avgVolume = 2;
  char expected[32];
  // The expected text is volume x totalMinutes / avgVolume / (currentMinuteIndex + 1), read from
  // the share's kind rather than hard-coded, because the minute index depends on when the store
  // was loaded.
  std::snprintf(expected, sizeof expected, "%.2f",
                500.0 * kind->totalMinutes / 2 / (kind->currentMinuteIndex + 1));
  EXPECT_EQ(Show(H(kStock, 1), 11), (Shown{expected, kLevel}));
}

TEST_F(BoardFormatTest, OuterAndInnerVolumesComeFromTheTrendAgent) {
  // With no agent in the context, outer and inner volumes are 0, still in the rise and fall
  // colours.
  N(kFutures, 0).tradeUnit = 0;
  EXPECT_EQ(Show(H(kFutures, 0), 12), (Shown{"0", kRise}));
  EXPECT_EQ(Show(H(kFutures, 0), 13), (Shown{"0", kFall}));
  BoardContext context;
  context.trendAgent = Agent(H(kFutures, 0), 0, 25, 5);
  EXPECT_EQ(Show(H(kFutures, 0), 12, context), (Shown{"25", kRise}));
  EXPECT_EQ(Show(H(kFutures, 0), 13, context), (Shown{"5", kFall}));
  N(kFutures, 0).tradeUnit = 5;
  // Trade unit 5 divides the agent's 25 and 5 into 5 and 1.
  EXPECT_EQ(Show(H(kFutures, 0), 12, context), (Shown{"5", kRise}));
  EXPECT_EQ(Show(H(kFutures, 0), 13, context), (Shown{"1", kFall}));
  // An index no agent holds counts as none.
  context.trendAgent = 4000;
  EXPECT_EQ(Show(H(kFutures, 0), 12, context), (Shown{"0", kRise}));
}

// --- The order book ---------------------------------------------------------

TEST_F(BoardFormatTest, OrderBookImbalance) {
  struct Case {
    std::vector<uint32_t> bids;
    std::vector<uint32_t> asks;
    uint16_t factor;
    Shown percent;
    Shown lots;
  };
  // Bid levels 1 to 5 sum to 300 and the ask to 100. (300 - 100) / (300 + 100) = +50.00%, with a
  // 200-lot difference. Factor 10 divides the lots to 20 but leaves the percentage alone. Empty
  // books give a missing percentage and 0 lots.
  const std::vector<Case> cases = {
      {{100, 100, 100}, {100}, 1, {"+50.00%", kRise}, {"200", kRise}},
      {{100}, {100, 100, 100}, 1, {"-50.00%", kFall}, {"-200", kFall}},
      {{100, 0, 0, 0, 50}, {50, 0, 0, 0, 100}, 1, {"+0.00%", kLevel}, {"0", kLevel}},
      {{}, {}, 1, {"---", kLevel}, {"0", kLevel}},
      {{100, 100, 100}, {100}, 0, {"+50.00%", kRise}, {"200", kRise}},
      {{100, 100, 100}, {100}, 10, {"+50.00%", kRise}, {"20", kRise}},
      // Levels 6-10 do not count.
      {{0, 0, 0, 0, 0, 500}, {}, 1, {"---", kLevel}, {"0", kLevel}},
  };
  for (const Case &c : cases) {
    StkQuoteRecord &q = Q(kFutures, 0);
    // Both sides are cleared whole, so volumes from the previous case cannot count.
    std::memset(q.bid, 0, sizeof q.bid);
    std::memset(q.ask, 0, sizeof q.ask);
    for (size_t i = 0; i < c.bids.size(); ++i) q.bid[i].volume = c.bids[i];
    for (size_t i = 0; i < c.asks.size(); ++i) q.ask[i].volume = c.asks[i];
    N(kFutures, 0).tradeUnit = c.factor;
    EXPECT_EQ(Show(H(kFutures, 0), 14), c.percent) << c.percent.text;
    EXPECT_EQ(Show(H(kFutures, 0), 15), c.lots) << c.percent.text;
  }
}

TEST_F(BoardFormatTest, BookLevelsShowPricesInTheirColoursAndVolumesNeutral) {
  FillCopper();
  StkQuoteRecord &q = Q(kFutures, 0);
  q.bid[0] = {50100, 12};
  q.bid[4] = {49900, 3};
  q.ask[0] = {50300, 5};
  q.ask[2] = {50000, 0};
  struct Case {
    int type;
    Shown shown;
  };
  // Types 16-20 are bid prices 1-5, 21-25 bid volumes, 26-30 ask prices and 31-35 ask volumes.
  // Prices are coloured against the 500.00 reference, and an empty price is missing. Ask 3 still
  // shows 500.00 though its volume is 0, and zero volumes print as "0".
  const std::vector<Case> cases = {
      {16, {"501.00", kRise}},  {20, {"499.00", kFall}}, {17, {"---", kLevel}},  {26, {"503.00", kRise}},
      {28, {"500.00", kLevel}}, {30, {"---", kLevel}},   {21, {"12", kNeutral}}, {25, {"3", kNeutral}},
      {22, {"0", kNeutral}},    {31, {"5", kNeutral}},   {35, {"0", kNeutral}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Show(H(kFutures, 0), c.type), c.shown) << "type " << c.type;
  }
}

TEST_F(BoardFormatTest, IndexKindsHaveNoOrderBook) {
  StkQuoteRecord &q = Q(kStock, 0);
  q.preClose = 300000;
  q.last = 301000;
  for (int level = 0; level < 5; ++level) {
    q.bid[level] = {300000, 100};
    q.ask[level] = {302000, 50};
  }
  // The index (kind 10) has every level filled, yet all twenty book types are missing. The
  // imbalance is missing with 0 lots, while its last price still shows.
  for (int type = 16; type <= 35; ++type) {
    EXPECT_EQ(Show(H(kStock, 0), type), (Shown{"---", kLevel})) << "type " << type;
  }
  EXPECT_EQ(Show(H(kStock, 0), 14), (Shown{"---", kLevel}));
  EXPECT_EQ(Show(H(kStock, 0), 15), (Shown{"0", kLevel}));
  EXPECT_EQ(Show(H(kStock, 0), 0), (Shown{"3010.00", kRise}));
}

// --- Placeholders, unknown types and instruments, text buffers ---------------

TEST_F(BoardFormatTest, PlaceholdersUnknownTypesAndInstrumentsGiveTheMissingText) {
  FillCopper();
  // Types 38-41 are placeholders. -1, 52 and 1000 are outside the value types.
  for (int type : {38, 39, 40, 41, -1, 52, 1000}) {
    EXPECT_EQ(Show(H(kFutures, 0), type), (Shown{"---", kLevel})) << "type " << type;
  }
  // A default handle, item 7 of a two-item market, and market 40 of nine all give missing for
  // every value type.
  for (STKPTR nothing : {STKPTR(), H(kFutures, 7), H(40, 0)}) {
    for (int type = 0; type < kBoardValueTypeCount; ++type) {
      EXPECT_EQ(Show(nothing, type), (Shown{"---", kLevel})) << "type " << type;
    }
  }
}

TEST_F(BoardFormatTest, TextsAreCutWholeCharactersAndAlwaysEnded) {
  Q(kStock, 1).amount = 123456789;
  BoardContext context;
  context.instrument = H(kStock, 1);
  struct Case {
    size_t size;
    const char *text;
  };
  // "1.23亿" is four bytes and a double-byte character.
  for (const Case &c : std::vector<Case>{{7, "1.23亿"}, {6, "1.23"}, {5, "1.23"}, {3, "1."}, {1, ""}}) {
    char text[16];
    std::memset(text, 'x', sizeof text);
    int colour = -1;
    FormatBoardValue(context, 10, text, c.size, &colour);
    EXPECT_STREQ(text, c.text) << c.size;
    EXPECT_EQ(text[c.size], 'x') << c.size;
    EXPECT_EQ(colour, kNeutral);
  }
  int colour = -1;
  // With no buffer the colour is still reported, and a null colour pointer is accepted while a
  // size of 0 leaves the text untouched.
  FormatBoardValue(context, 10, nullptr, 0, &colour);
  EXPECT_EQ(colour, kNeutral);
  char text[8] = "kept";
  FormatBoardValue(context, 10, text, 0, nullptr);
  EXPECT_STREQ(text, "kept");
}

// --- Finance figures --------------------------------------------------------

TEST_F(BoardFormatTest, PriceEarningsBookAndTurnoverNeedFinanceRecords) {
  ASSERT_NE(Store(kStock).finance, nullptr);
  StkFinanceRecord &f = Store(kStock).finance[1];
  f.estimatedEarnings = 0.5f;
  f.netAssetsPerShare = 2;
  f.floatShares = 100;
  StkQuoteRecord &q = Q(kStock, 1);
  q.volume = 5000;
  struct Case {
    int32_t last;
    int32_t preClose;
    Shown earnings;
    Shown book;
  };
  // Share finance record 1: 10.00 / 0.5 = 20.00 and 10.00 / 2 = 5.00. With last 0, preClose 8.00
  // stands in, giving 16.00 and 4.00. With both prices 0 the values are missing.
  const std::vector<Case> cases = {
      {1000, 900, {"20.00", kNeutral}, {"5.00", kNeutral}},
      {0, 800, {"16.00", kNeutral}, {"4.00", kNeutral}},
      {0, 0, {"---", kLevel}, {"---", kLevel}},
  };
  for (const Case &c : cases) {
    q.last = c.last;
    q.preClose = c.preClose;
    EXPECT_EQ(Show(H(kStock, 1), 43), c.earnings) << c.last << " " << c.preClose;
    EXPECT_EQ(Show(H(kStock, 1), 44), c.book) << c.last << " " << c.preClose;
  }
  EXPECT_EQ(Show(H(kStock, 1), 45), (Shown{"0.50%", kNeutral}));

  q.last = 1000;
  // Zero earnings, negative net assets and zero float shares each give missing in the neutral
  // colour rather than the level one.
  f.estimatedEarnings = 0;
  f.netAssetsPerShare = -1;
  f.floatShares = 0;
  EXPECT_EQ(Show(H(kStock, 1), 43), (Shown{"---", kNeutral}));
  EXPECT_EQ(Show(H(kStock, 1), 44), (Shown{"---", kNeutral}));
  EXPECT_EQ(Show(H(kStock, 1), 45), (Shown{"---", kNeutral}));

  // A market without finance records.
  Q(kFutures, 0).last = 50000;
  // The futures market has no finance records, so all three types are missing in the level colour.
  for (int type : {43, 44, 45}) {
    EXPECT_EQ(Show(H(kFutures, 0), type), (Shown{"---", kLevel})) << "type " << type;
  }
}

// --- Bonds ------------------------------------------------------------------

class BondBoardTest : public BoardFormatTest {
 protected:
  void SetUp() override {
    BoardFormatTest::SetUp();
    BondInfoFields f;
    // The record is zeroed byte-wise before filling, so fields not set here start at 0.
    std::memset(static_cast<void *>(&f), 0, sizeof f);
    storetest::CopyText(f.code, sizeof f.code, "010303");
    f.faceValue = 100;
    f.couponType = 0;  // discount: the yield depends on the days left only
    f.daysToMaturity = 365;
    f.accruedInterest = 1.25;
    WriteBondInfo(Store(kBonds).bondInfo[0], f);
    // A copy of the stored record is kept so the tests can call the yield functions on the very
    // data the board reads.
    record = Store(kBonds).bondInfo[0];
  }

  // The expected text is printed with the same format as the board uses, so the test does not
  // depend on the exact yield value.
  static std::string Printed(const char *format, double v) {
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
  }

  BondInfoRecord record{};
};

TEST_F(BondBoardTest, YieldAccruedInterestFullPriceAndTheirChange) {
  StkQuoteRecord &q = Q(kBonds, 0);
  q.preClose = 10000;
  q.last = 9900;
  // The last price of 99.00 against a preClose of 100.00 gives a higher yield than the reference.
  // Type 47 is the yield x 100 to four decimals, 48 is the accrued 1.25, 49 is the full price 99 +
  // 1.25, and 50 is the change in basis points.
  const double now = CalcBondYieldToday(record, 99.0);
  const double before = CalcBondYieldToday(record, 100.0);
  ASSERT_GT(now, before);
  EXPECT_EQ(Show(H(kBonds, 0), 47), (Shown{Printed("%.4f", now * 100), kNeutral}));
  EXPECT_EQ(Show(H(kBonds, 0), 48), (Shown{"1.25", kNeutral}));
  EXPECT_EQ(Show(H(kBonds, 0), 49), (Shown{"100.25", kNeutral}));
  EXPECT_EQ(Show(H(kBonds, 0), 50), (Shown{Printed("%+.3f", (now - before) * 10000), kRise}));

  q.last = 10100;
  // The type 50 colour follows the yield: a lower price means a higher yield and rise, a higher
  // price means fall. An unchanged price gives "0.000" with no sign, at level.
  EXPECT_EQ(Show(H(kBonds, 0), 50).colour, kFall);
  q.last = 10000;
  EXPECT_EQ(Show(H(kBonds, 0), 50), (Shown{"0.000", kLevel}));

  // Without a last price the reference stands in.
  q.last = 0;
  // With last 0, preClose stands in: the yield is the reference one and the full price is 100 +
  // 1.25 = 101.25.
  EXPECT_EQ(Show(H(kBonds, 0), 47), (Shown{Printed("%.4f", before * 100), kNeutral}));
  EXPECT_EQ(Show(H(kBonds, 0), 49), (Shown{"101.25", kNeutral}));
  q.preClose = 0;
  for (int type : {47, 49}) {
    EXPECT_EQ(Show(H(kBonds, 0), type), (Shown{"---", kNeutral})) << "type " << type;
  }
  // Accrued interest needs no price, so it survives preClose 0.
  EXPECT_EQ(Show(H(kBonds, 0), 48), (Shown{"1.25", kNeutral}));
  EXPECT_EQ(Show(H(kBonds, 0), 50), (Shown{"---", kLevel}));
}

TEST_F(BondBoardTest, TheAlternativeUnitScalesInterestAndTheYieldChange) {
  StkQuoteRecord &q = Q(kBonds, 0);
  q.preClose = 10000;
  q.last = 9900;
  BoardContext unit;
  unit.altUnitOn = true;
  unit.altUnitRate = 2;
  unit.altUnitDecimals = 2;
  const double change = CalcBondYieldToday(record, 99.0) - CalcBondYieldToday(record, 100.0);
  EXPECT_EQ(Show(H(kBonds, 0), 48, unit), (Shown{"2.50", kNeutral}));
  EXPECT_EQ(Show(H(kBonds, 0), 49, unit), (Shown{"199.25", kNeutral}));  // 99 x 2 + 1.25
  // The change at rate 2 is the basis-point change doubled, hence the factor of 20000.
  EXPECT_EQ(Show(H(kBonds, 0), 50, unit), (Shown{Printed("%+.3f", change * 20000), kRise}));
}

TEST_F(BondBoardTest, ABondWithoutRecordHasNoFigures) {
  Q(kBonds, 1).preClose = 10000;
  Q(kBonds, 1).last = 9900;
  // Item 1 (010304) has prices but no bond record, so types 47-49 are missing in neutral and type
  // 50 is missing at level.
  for (int type : {47, 48, 49}) {
    EXPECT_EQ(Show(H(kBonds, 1), type), (Shown{"---", kNeutral})) << "type " << type;
  }
  EXPECT_EQ(Show(H(kBonds, 1), 50), (Shown{"---", kLevel}));
}

TEST_F(BondBoardTest, TreasuryFuturesYieldIsThatOfTheNotionalBond) {
  const BondInfoRecord empty{};
  StkQuoteRecord &q = Q(kNotes, 1);
  q.preSettle = 100000;
  q.last = 101000;
  // The TF contract's yield is computed from an empty record at the price, treating the price as
  // the notional bond's. The yield falls as the price rises, so type 50 is coloured fall.
  const double now = CalcNotionalBondYield(empty, 101.0);
  const double before = CalcNotionalBondYield(empty, 100.0);
  EXPECT_EQ(Show(H(kNotes, 1), 47), (Shown{Printed("%.4f", now * 100), kNeutral}));
  EXPECT_EQ(Show(H(kNotes, 1), 50), (Shown{Printed("%+.3f", (now - before) * 10000), kFall}));
  // The notional bond needs no prices.
  q.preSettle = 0;
  q.last = 0;
  EXPECT_EQ(Show(H(kNotes, 1), 47), (Shown{Printed("%.4f", CalcNotionalBondYield(empty, 0) * 100), kNeutral}));
}

// --- Labels and groups ------------------------------------------------------

TEST_F(BoardFormatTest, LabelsWithTheirOverrides) {
  // The settlement is not a multiple of 100, so the notes instrument takes the estimated-delivery
  // label, as in the settlement test above.
  Q(kNotes, 0).settle = 123456;
  struct Case {
    int market;
    int index;
    int type;
    const char *label;
  };
  const std::vector<Case> cases = {
      // The label table.
      {kStock, 1, 0, "最新"}, {kStock, 1, 1, "均价"}, {kStock, 1, 10, "金额"}, {kStock, 1, 11, "量比"},
      {kStock, 1, 16, "买一"}, {kStock, 1, 21, ""}, {kStock, 1, 30, "卖五"}, {kStock, 1, 35, ""},
      {kStock, 1, 38, "买均"}, {kStock, 1, 40, ""}, {kStock, 1, 50, "±BP"}, {kStock, 1, 51, "金额"},
      {kStock, 1, -1, ""}, {kStock, 1, 52, ""},
      // Domestic futures.
      {kFutures, 0, 1, "结算"}, {kFutures, 0, 10, "持仓"}, {kFutures, 0, 11, "仓差"}, {kFutures, 0, 0, "最新"},
      {kNotes, 0, 1, "交割(估)"},
      // Kind class 204 comes first, in any market.
      {kFutures, 1, 0, "现价"}, {kFutures, 1, 3, "前均"}, {kFutures, 1, 6, "成交量"}, {kFutures, 1, 8, "现量"},
      {kFutures, 1, 10, "订货量"}, {kFutures, 1, 11, "订货差"}, {kFutures, 1, 1, "结算"},
      {kSpot, 0, 0, "现价"}, {kSpot, 0, 10, "订货量"}, {kSpot, 0, 1, "均价"}, {kSpot, 0, 12, "外盘"},
      // Foreign futures; spot trading keeps amount and volume ratio.
      {kForeign, 0, 1, "均价"}, {kForeign, 0, 10, "持仓"}, {kForeign, 0, 11, "仓差"},
      {kSpot, 1, 10, "金额"}, {kSpot, 1, 11, "量比"}, {kHongKong, 0, 10, "金额"},
      // Without a name record: the table.
      {kFutures, 9, 10, "金额"},
  };
  for (const Case &c : cases) {
    // Labels depend on the instrument's market and kind, not on any quote values, except the notes
    // settlement set above.
    EXPECT_STREQ(BoardItemLabel(H(c.market, c.index), c.type), c.label)
        << c.market << "/" << c.index << " type " << c.type;
  }
}

TEST(BoardItemGroupTest, GroupsOfItemIds) {
  struct Case {
    std::vector<int> ids;
    int group;
  };
  // Only the listed ids are checked; any id from -1 to 255 outside the first four lists belongs to
  // group 0.
  const std::vector<Case> cases = {
      {{27, 28, 29, 30, 31}, 1},
      {{17, 18, 19, 20, 21}, 2},
      {{1, 2, 8, 15, 16, 37, 38, 43, 44, 50, 51, 52}, 3},
      {{39, 40}, 4},
      {{0, 22, 26, 32, 36, 41, 42, 53, -1, 255}, 0},
  };
  for (const Case &c : cases) {
    for (int id : c.ids) {
      EXPECT_EQ(BoardItemGroup(id), c.group) << "id " << id;
    }
  }
}

// --- The alternative unit's settings ----------------------------------------

TEST(AltUnitParseTest, FieldsOfAForeignFuturesEntry) {
  struct Case {
    const char *value;
    bool present;
    double rate;
    const char *unit;
    const char *alt;
    int32_t decimals;
    const char *currency;
  };
  // A unit name of 32 bytes is cut to 31, leaving room for the terminator.
  const std::string thirtyTwo(32, 'u');
  const std::string cut(31, 'u');
  // Fields are trimmed of spaces. Missing fields give empty text and 0 decimals, and a rate that
  // is not a number or is empty gives 0. Only an empty or null entry counts as absent, and then
  // the rate is 1. In the last case the fields shift: "2" becomes the second unit and "USD" a zero
  // decimals field.
  const std::vector<Case> cases = {
      {"0.5|美元/盎司|元/克|2|USD", true, 0.5, "美元/盎司", "元/克", 2, "USD"},
      {"  2 | lb |  kg  | 3 |  GBP  ", true, 2, "lb", "kg", 3, "GBP"},
      {"1.5|cwt", true, 1.5, "cwt", "", 0, ""},
      {"abc|x|y|z|EUR", true, 0, "x", "y", 0, "EUR"},
      {"|x", true, 0, "x", "", 0, ""},
      {"", false, 1, "", "", 0, ""},
      {nullptr, false, 1, "", "", 0, ""},
      // A '|' that is the second byte of a double-byte character.
      {"1|\x81|kg|2|USD", true, 1, "\x81|kg", "2", 0, ""},
  };
  for (const Case &c : cases) {
    const AltUnit u = ParseAltUnit(c.value);
    const std::string name = c.value != nullptr ? c.value : "(null)";
    EXPECT_EQ(u.present, c.present) << name;
    EXPECT_DOUBLE_EQ(u.rate, c.rate) << name;
    EXPECT_STREQ(u.unitName, c.unit) << name;
    EXPECT_STREQ(u.altUnitName, c.alt) << name;
    EXPECT_EQ(u.decimals, c.decimals) << name;
    EXPECT_STREQ(u.currency, c.currency) << name;
  }
  EXPECT_STREQ(ParseAltUnit(("1|" + thirtyTwo).c_str()).unitName, cut.c_str());
  // Sixteen double-byte characters after one letter: the last one does not fit.
  std::string wide = "a";
  for (int i = 0; i < 16; ++i) wide += "元";
  const AltUnit u = ParseAltUnit(("1|" + wide).c_str());
  EXPECT_EQ(std::strlen(u.unitName), 31u);
  EXPECT_EQ(std::string(u.unitName), wide.substr(0, 31));
  // Sixteen double-byte characters make 32 bytes. Only fifteen whole ones, 30 bytes, fit in the 31
  // available.
  const std::string evenWide = wide.substr(1);
  EXPECT_EQ(std::string(ParseAltUnit(("1|" + evenWide).c_str()).unitName), evenWide.substr(0, 30));
}

TEST(AltUnitParseTest, TheCurrencyRateMultipliesTheFactor) {
  struct Case {
    const char *rate;
    double result;
  };
  // The factor 0.5 is multiplied by the currency rate: 6.5 gives 3.25 and a trimmed " 7 " gives
  // 3.5. Unparsable or empty text gives 0, while a null rate leaves the factor at 0.5.
  for (const Case &c : std::vector<Case>{{"6.5", 3.25}, {" 7 ", 3.5}, {"x", 0}, {"", 0}, {nullptr, 0.5}}) {
    AltUnit u = ParseAltUnit("0.5|a|b|2|USD");
    ApplyForexRate(u, c.rate);
    EXPECT_DOUBLE_EQ(u.rate, c.result) << (c.rate != nullptr ? c.rate : "(null)");
  }
}

TEST_F(BoardFormatTest, LoadAltUnitReadsBothFilesForForeignFuturesOnly) {
  tree.Write("Zenk/cfg/forfur.ini",
             "[PARAM]\r\nGC1512=0.5 | 美元/盎司 | 元/克 | 2 | USD\r\ncu1509=2|t|kg|1|USD\r\n"
             "SI1512=3|oz|g|4|XAU\r\n");
  tree.Write("Zenk/cfg/forex.ini", "[FOREX]\r\nUSD=6.5\r\n");
  // GC1512's USD entry in forex.ini gives 0.5 x 6.5 = 3.25.
  const AltUnit gold = LoadAltUnit(H(kForeign, 0));
  EXPECT_TRUE(gold.present);
  EXPECT_DOUBLE_EQ(gold.rate, 3.25);
  EXPECT_STREQ(gold.unitName, "美元/盎司");
  EXPECT_STREQ(gold.altUnitName, "元/克");
  EXPECT_EQ(gold.decimals, 2);
  // A currency forex.ini does not name counts at rate 1.
  const AltUnit silver = LoadAltUnit(H(kForeign, 1));
  EXPECT_TRUE(silver.present);
  EXPECT_DOUBLE_EQ(silver.rate, 3);
  // Only foreign futures have an alternative unit.
  const AltUnit copper = LoadAltUnit(H(kFutures, 0));
  EXPECT_FALSE(copper.present);
  EXPECT_DOUBLE_EQ(copper.rate, 1);
  EXPECT_STREQ(copper.unitName, "");
  EXPECT_FALSE(LoadAltUnit(STKPTR()).present);

  // Rewriting the file drops GC1512 and leaves SI1512 with an empty value; both then read as
  // absent with rate 1.
  tree.Write("Zenk/cfg/forfur.ini", "[PARAM]\r\nSI1512=\r\n");
  for (int index : {0, 1}) {
    const AltUnit none = LoadAltUnit(H(kForeign, index));
    EXPECT_FALSE(none.present) << index;
    EXPECT_DOUBLE_EQ(none.rate, 1) << index;
  }
}

}  // namespace
}  // namespace boardtest
