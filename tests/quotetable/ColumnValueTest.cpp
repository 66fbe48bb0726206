// GetColumnValue per column group, the treasury-futures net basis and the
// tax-rate cache.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "options/bond/BondYield.h"
#include "options/bond/ContractExpiry.h"
#include "tests/quotetable/ColumnFixture.h"

namespace columntest {
namespace {

// ok result expected of GetColumnValue when a column has no value.
constexpr int kNone = 0;
struct Case {
  int id;
  int ok;
  double value;
};

// v starts at -12345 so a returned value must overwrite it; the value is compared only when both
// the expected and the returned ok are 1, so an ok mismatch is reported once.
void ExpectCases(STKPTR h, const std::vector<Case> &cases) {
  for (const Case &c : cases) {
    double v = -12345;
    const int ok = GetColumnValue(h, c.id, &v);
    EXPECT_EQ(ok, c.ok) << "id " << c.id;
    if (c.ok == 1 && ok == 1) {
      EXPECT_NEAR(v, c.value, 1e-9) << "id " << c.id;
    }
  }
}

class ColumnValueTest : public ColumnFixture {
 protected:
  // One futures quote with every field distinct, so each column's number shows which field it came
  // from.
  void FillFutures() {
    StkQuoteRecord &q = Q(1, 0);
    q.preSettle = 50000;
    q.preClose = 49000;
    q.open = 50100;
    q.high = 50500;
    q.low = 49500;
    q.last = 50200;
    q.volume = 1234;
    q.amount = 5.5e6;
    q.settle = 50300;
    q.limitUp = 52000;
    q.limitDown = 48000;
    q.avgPrice = 50150;
    q.curVolume = 7;
    q.fastChange = 0.5f;
    q.openInt = 900;
    q.preOpenInt = 800;
  }
};

TEST_F(ColumnValueTest, PlainQuoteColumnsOfAFuture) {
  FillFutures();
  // Stored prices come out a hundredth as large: last 50200 gives column 6 = 502; column 10 = 502
  // - 500 against preSettle, 11 = 2 / 500 in percent = 0.4, 12 = (505 - 495) / 500 in percent = 2,
  // and 30 = 900 - 800 in open interest.
  ExpectCases(H(1, 0), {{2, 1, 500},   {3, 1, 501},   {4, 1, 505},    {5, 1, 495},  {6, 1, 502},
                        {7, 1, 1234},  {8, 1, 5.5e6}, {10, 1, 2},     {11, 1, 0.4}, {12, 1, 2},
                        {13, kNone, 0}, {14, kNone, 0}, {20, kNone, 0}, {21, 1, 0.5}, {24, 1, 7},
                        {25, kNone, 0}, {27, 1, 503}, {30, 1, 100},   {39, 1, 520}, {40, 1, 480},
                        {45, 1, 490},  {59, 1, 900},  {60, 1, 501.5}, {61, 1, 800}});
  // These ids stay without a value for a future even with every quote field filled.
  for (int id : {0, 1, 9, 15, 16, 17, 18, 19, 32, 33, 41, 42, 43, 44, 46, 57}) {
    ExpectCases(H(1, 0), {{id, kNone, 0}});
  }
}

TEST_F(ColumnValueTest, InvalidLastAndMissingReference) {
  FillFutures();
  // With the no-number marker as last, column 6 still reports 0 with ok 1 while the change columns
  // have none; the open price is unaffected.
  Q(1, 0).last = static_cast<int32_t>(0x80000000u);
  ExpectCases(H(1, 0), {{6, 1, 0}, {10, kNone, 0}, {11, kNone, 0}, {3, 1, 501}});

  Q(1, 0).last = 50200;
  // With neither reference price, column 10 falls back to the last price itself, 502.
  Q(1, 0).preSettle = 0;
  Q(1, 0).preClose = 0;
  ExpectCases(H(1, 0), {{10, 1, 502}});
  // The percent columns return 0 and still write 0 into v over its -1.
  for (int id : {11, 12}) {
    double v = -1;
    EXPECT_EQ(GetColumnValue(H(1, 0), id, &v), 0);
    EXPECT_EQ(v, 0) << id;
  }
  double v = -1;
  EXPECT_EQ(GetColumnValue(H(0, 1), 14, &v), 0);  // stock with no reference
  EXPECT_EQ(v, 0);
}

TEST_F(ColumnValueTest, ZeroDivisorGivesNoPrice) {
  // Q(0, 2) was named with a last argument of 0: price columns give nothing, but ratios still
  // work, e.g. 11 = (1100 - 1000) / 1000 in percent = 10, and 12 from high 1100 and low 1000 is
  // likewise 10.
  StkQuoteRecord &q = Q(0, 2);
  q.preClose = 1000;
  q.last = 1100;
  q.high = 1100;
  q.low = 1000;
  ExpectCases(H(0, 2), {{6, kNone, 0}, {10, kNone, 0}, {45, kNone, 0}, {60, kNone, 0}, {11, 1, 10}, {12, 1, 10}});
}

TEST_F(ColumnValueTest, VolumeRatioBookAndTime) {
  StkQuoteRecord &q = Q(0, 1);
  q.preClose = 1000;
  q.last = 1050;
  // With average volume 0, column 13 gives 1 rather than dividing by zero.
  ExpectCases(H(0, 1), {{13, 1, 1.0}});  // average volume 0
  q.avgVolume = 10;
  q.volume = 300;
  // Minute index 29 means 30 minutes have passed, so 13 compares 300 / 30 per minute against 10 /
  // total per minute.
  Store(0).info.kinds[1].currentMinuteIndex = 29;
  const double total = Store(0).info.kinds[1].totalMinutes;
  ExpectCases(H(0, 1), {{13, 1, 300 * total / 10 / 30}});

  // Levels 6-10 do not count.
  for (int level = 5; level < 10; ++level) {
    q.bid[level].volume = 50;
  }
  // Only levels 6-10 hold volume here, so the bid/ask ratio has nothing to work on.
  ExpectCases(H(0, 1), {{20, kNone, 0}});
  q.bid[0].volume = 30;
  q.ask[4].volume = 10;
  // Bid 30 against ask 10 gives (30 - 10) / (30 + 10) in percent = 50; 28 and 29 give 30 and 0,
  // matching the first level's volumes.
  ExpectCases(H(0, 1), {{20, 1, 50}, {28, 1, 30}, {29, 1, 0}});

  // An index kind has neither bid/ask ratio nor book columns.
  StkQuoteRecord &idx = Q(0, 0);
  idx.preClose = 1000;
  idx.last = 1100;
  idx.bid[0] = {1000, 5};
  idx.ask[0] = {1001, 5};
  ExpectCases(H(0, 0), {{20, kNone, 0}, {25, kNone, 0}, {26, kNone, 0}, {28, kNone, 0}});

  // Against the market's first instrument: 5 % - 10 %.
  ExpectCases(H(0, 1), {{14, 1, -5}});

  q.time = PackedSecondStamp::Make(6, 1, 10, 30, 15);
  // Column 31 stores the packed time in the first four bytes of out and leaves the other four
  // alone; the marker word shows they are untouched.
  uint32_t words[2] = {0, 0xCAFEBABE};
  double out;
  std::memcpy(&out, words, sizeof out);
  ASSERT_EQ(GetColumnValue(H(0, 1), 31, &out), 1);
  std::memcpy(words, &out, sizeof out);
  EXPECT_EQ(words[0], q.time.value);
  EXPECT_EQ(words[1], 0xCAFEBABEu);
}

TEST_F(ColumnValueTest, FinanceColumns) {
  StkQuoteRecord &q = Q(0, 1);
  q.preClose = 1000;
  q.last = 1200;
  q.volume = 5000;
  StkFinanceRecord &f = Store(0).finance[1];
  // At price 12: 22 = 5000 / (50 * 1e4) in percent = 1, 23 = 12 / 0.6, 56 = 12 / 4; share figures
  // scale by 1e4 (100 gives 1e6), 54 and 55 are 12 times two of them, and 57 is 0.02 in percent.
  f = StkFinanceRecord{4, 0.5f, 0.6f, 100, 200, 50, 300, 150, 0.02f};
  ExpectCases(H(0, 1), {{22, 1, 1}, {23, 1, 12 / static_cast<double>(0.6f)}, {46, 1, 4}, {47, 1, 0.5}, {49, 1, 1e6}, {50, 1, 2e6},
                        {51, 1, 5e5}, {52, 1, 3e6}, {53, 1, 1.5e6}, {54, 1, 12 * 5e5}, {55, 1, 12 * 2e6},
                        {56, 1, 3}, {57, 1, static_cast<double>(0.02f) * 100}});
  ExpectCases(H(0, 1), {{48, 1, static_cast<double>(0.6f)}});
  // A stored last of 0 falls back to the pre-close; the marker does not.
  q.last = 0;
  // At last 0 the pre-close of 10 is used instead: 10 / 0.6 and 10 / 4 = 2.5.
  ExpectCases(H(0, 1), {{23, 1, 10 / static_cast<double>(0.6f)}, {56, 1, 2.5}});
  q.last = static_cast<int32_t>(0x80000000u);
  // The marker gives 0 with ok 1 and does not fall back to the pre-close.
  ExpectCases(H(0, 1), {{23, 1, 0}, {54, 1, 0}});
  f.estimatedEarnings = 0;
  f.netAssetsPerShare = -1;
  f.floatShares = 0;
  f.indexWeight = 0;
  // Zero earnings, float shares or weight and negative net assets leave these columns without a
  // value.
  ExpectCases(H(0, 1), {{22, kNone, 0}, {23, kNone, 0}, {56, kNone, 0}, {57, kNone, 0}, {58, kNone, 0}});
  // Markets without finance records.
  ExpectCases(H(1, 0), {{22, kNone, 0}, {46, kNone, 0}, {53, kNone, 0}, {58, kNone, 0}});
}

class BondColumnTest : public ColumnValueTest {
 protected:
  // Bond 010303 in market 3 with its coupon data, two factors written into its value record, and
  // prices for it and for the treasury future in market 2.
  void SetUpBond() {
    BondInfoFields b{};
    b.marketCode = 5000;
    std::strcpy(b.code, "010303");
    b.couponRate = 3.5f;
    b.accruedInterest = 1.2;
    b.valueDate = 20100101;
    b.maturityDate = 20200101;
    b.faceValue = 100;
    b.couponType = 2;
    b.couponsPerYear = 1;
    WriteBondInfo(Store(3).bondInfo[0], b);
    int32_t tf06 = 1020000;
    // The factor is written at a fixed byte offset of the value record; 1020000 counts as 1.02 in
    // the net basis below.
    std::memcpy(reinterpret_cast<uint8_t *>(&Store(3).bondValues[0]) + 47, &tf06, 4);
    int32_t tf09 = 990000;  // no TF09 contract is listed
    std::memcpy(reinterpret_cast<uint8_t *>(&Store(3).bondValues[0]) + 51, &tf09, 4);
    // These prices are in thousandths: 101500 is 101.5 and 98000 is 98.0, since both names were
    // made with 1000 as their last argument.
    Q(3, 0).preClose = 101000;
    Q(3, 0).last = 101500;
    Q(2, 0).preSettle = 97500;
    Q(2, 0).last = 98000;
  }
};

TEST_F(BondColumnTest, NetBasisAgainstAHandComputation) {
  SetUpBond();
  const PackedMinuteStamp today = PackedMinuteStamp::Make(2015, 6, 1);
  // TF1506 is the TFX instrument's mapped code; its expiry fixes the day count.
  ASSERT_EQ(CalcContractExpiry(2300, "TF1506", false), PackedMinuteStamp::Make(2015, 6, 12));
  const double days = 12;  // 1 June to 12 June, both counted
  // Bond price minus future price times factor, minus the coupon earned over 12 days: 101.5 -
  // 99.96 - 0.1151 ≈ 1.425.
  const double expected = 101.5 - 98.0 * 1.02 - days * 3.5 / 365;
  const StkNameRecord *bond = &Store(3).names[0];
  const StkQuoteRecord *quote = &Q(3, 0);
  const BondInfoRecord *info = &Store(3).bondInfo[0];
  EXPECT_NEAR(CalcTFNetBasisOn(bond, quote, info, "040206", 1020000, today), expected, 1e-9);
  // The basis return is the negated net basis spread over the days and scaled to 365.
  EXPECT_NEAR(CalcTFBasisReturnOn(bond, quote, info, "040206", 1020000, today), -expected / days * 365, 1e-9);
  // Factor 0, no such contract, neither price: nothing.
  EXPECT_EQ(CalcTFNetBasisOn(bond, quote, info, "040206", 0, today), 0);
  // No 040209 contract is listed in market 2, so both results are 0.
  EXPECT_EQ(CalcTFNetBasisOn(bond, quote, info, "040209", 1020000, today), 0);
  EXPECT_EQ(CalcTFBasisReturnOn(bond, quote, info, "040209", 1020000, today), 0);
  Q(2, 0).last = 0;
  Q(2, 0).preSettle = 0;
  EXPECT_EQ(CalcTFNetBasisOn(bond, quote, info, "040206", 1020000, today), 0);
}

TEST_F(BondColumnTest, BondColumns) {
  SetUpBond();
  const BondInfoRecord &info = Store(3).bondInfo[0];
  const double net = CalcTFNetBasis(&Store(3).names[0], &Q(3, 0), &info, "040206", 1020000);
  ASSERT_NE(net, 0);
  // Yields in percent at the last 101.5 and the pre-close 101.0; column 65 is their gap times 100,
  // and 64 is 101.5 plus the 1.2 accrued.
  const double y = CalcBondYieldToday(info, 101.5) * 100;
  const double yRef = CalcBondYieldToday(info, 101.0) * 100;
  ExpectCases(H(3, 0), {{62, 1, y}, {63, 1, 1.2}, {64, 1, 102.7}, {65, 1, (y - yRef) * 100},
                        {66, kNone, 0}, {67, 1, net}, {68, kNone, 0}, {69, kNone, 0},
                        {70, kNone, 0}, {72, kNone, 0}});
  // The treasury future itself: the notional bond's yield.
  ExpectCases(H(2, 0), {{62, 1, CalcNotionalBondYield(BondInfoRecord{}, 98.0) * 100}});
  // No bond information.
  for (int id = 62; id <= 73; ++id) {
    // The futures market has no bond information, so none of 62-73 has a value.
    ExpectCases(H(1, 0), {{id, kNone, 0}});
  }
}

TEST_F(ColumnValueTest, OptionAndUnvaluedIds) {
  FillFutures();
  // Not an option: the calculator has no data for it.
  for (int id = 74; id <= 87; ++id) {
    ExpectCases(H(1, 0), {{id, kNone, 0}});
  }
  // Ids past 87 carry no value, and a default STKPTR gives nothing even for the price column.
  for (int id = 88; id <= 255; ++id) {
    ExpectCases(H(1, 0), {{id, kNone, 0}});
  }
  ExpectCases(STKPTR(), {{6, kNone, 0}});
}

TEST_F(ColumnValueTest, TaxRateFollowsTheFile) {
  // Without CustomColumn.ini every rate is 1.
  EXPECT_EQ(GetColumnTaxRate(&Store(0).names[1]), 1);
  tree.Write("Zenk/cfg/CustomColumn.ini", "[TAXRATE]\r\n600000=1.13\r\ntf1506=1.05\r\n040206=9\r\n");
  // A rewritten file is picked up by the next call, with no reload step.
  EXPECT_DOUBLE_EQ(GetColumnTaxRate(&Store(0).names[1]), 1.13);
  // The TFX future is found by its mapped code TF1506, matched to tf1506 regardless of case; the
  // entry 040206=9 for its own code is not used.
  EXPECT_DOUBLE_EQ(GetColumnTaxRate(&Store(2).names[0]), 1.05);  // by its mapped code
  EXPECT_EQ(GetColumnTaxRate(&Store(1).names[0]), 1);
  tree.Write("Zenk/cfg/CustomColumn.ini", "[TAXRATE]\r\n600000=1.17\r\n");
  EXPECT_DOUBLE_EQ(GetColumnTaxRate(&Store(0).names[1]), 1.17);
  std::filesystem::remove(tree.Path("Zenk/cfg/CustomColumn.ini"));
  // Once the file is removed, the rate falls back to 1.
  EXPECT_EQ(GetColumnTaxRate(&Store(0).names[1]), 1);
}

}  // namespace
}  // namespace columntest
