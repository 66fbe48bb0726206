// The bond and expiry functions of formulas answer through the analytics'
// own calculations once the start-up has installed the services: yields of
// bonds and of the notional bond of treasury futures, duration and
// convexity, and last trading days by the exchanges' rules on the market
// calendar, counted from the local date.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "chart/services/ChartServices.h"
#include "formula/eval/ZkIndexSeriesSource.h"
#include "formula/functions/BondServices.h"
#include "market/store/MarketHooks.h"
#include "options/bond/BondTables.h"
#include "platform/kernel/TimeApi.h"
#include "tests/formula/FormulaTestSupport.h"
#include "tests/market/store/StoreTree.h"

namespace {

constexpr uint8_t kShares = 0;      // SH: 600000 at index 1 becomes a bond
constexpr uint8_t kFutures = 1;     // SHFE (code 2200): cu1509, mapped code CU1509
constexpr uint8_t kKinds = 3;       // KIND: K102 at index 12 is of the treasury-futures kind
constexpr uint16_t kNotional = 12;

BondInfoFields MakeBond(uint32_t valueDate, uint32_t maturity, double coupon, int type, int perYear) {
  BondInfoFields b;
  std::memset(&b, 0, sizeof b);
  b.marketCode = 1000;
  std::strcpy(b.code, "600000");
  b.valueDate = valueDate;
  b.maturityDate = maturity;
  b.faceValue = 100;
  b.couponRate = static_cast<float>(coupon);
  b.couponType = static_cast<int8_t>(type);
  b.couponsPerYear = static_cast<uint8_t>(perYear);
  return b;
}

// Day bars from 2015-01-01 closing (and settling) at the given prices, in
// units of 1/100.
std::vector<KLineRecord> PriceBars(const std::vector<double> &prices) {
  std::vector<KLineRecord> bars = formulatest::CloseBars(prices);
  PackedMinuteStamp t = PackedMinuteStamp::Make(2015, 1, 1);
  for (KLineRecord &b : bars) {
    b.settle = b.close;
    b.time = t;
    t.NextDay();
  }
  return bars;
}

class BondServicesTest : public storetest::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(Load());
    previousSource_ = GetZkIndexSeriesSource();
    previousServices_ = GetZkIndexBondServices();
    InstallChartServices();
    // Monday to Friday are trading days.
    GetMarketCalendarHooks().isTradeDay = [](uint8_t, const DateTimeRecord &d) { return !d.IsWeekend(); };
    SetTickCountTestClock(true);
  }
  void TearDown() override {
    SetLocalTimeTestClock(nullptr);
    SetTickCountTestClock(false);
    SetZkIndexSeriesSource(previousSource_);
    SetZkIndexBondServices(previousServices_);
    StoreTest::TearDown();
  }

  static void SetToday(WORD year, WORD month, WORD day) {
    SYSTEMTIME t{};
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = 10;
    ASSERT_TRUE(SetLocalTimeTestClock(&t));
  }

  static const StkNameRecord *Name(uint8_t market, uint16_t index) { return &GetMarketData(market)->names[index]; }

  static std::vector<double> Eval(const char *formula, const StkNameRecord *record,
                                  const std::vector<KLineRecord> &bars) {
    auto index = formulatest::Compiled(formula);
    EXPECT_EQ(std::string(index->errorText), "") << formula;
    index->Calculate(nullptr, record->code, kSeriesDay, 1, record, bars.data(), static_cast<uint32_t>(bars.size()),
                     false, false);
    return formulatest::Values(*index);
  }

  static constexpr uint8_t kSeriesDay = 7;

 private:
  ZkIndexSeriesSource *previousSource_ = nullptr;
  ZkIndexBondServices *previousServices_ = nullptr;
};

TEST_F(BondServicesTest, BondYieldOfABondAndOfTheNotionalBond) {
  SetToday(2015, 1, 1);
  // Principal and interest at maturity, a year away: 4 % at par, the yield
  // of 98 being 104 / 98 - 1.
  BondInfoFields bond = MakeBond(20150101, 20160101, 4, 1, 0);
  bond.daysToMaturity = 365;
  WriteBondInfo(GetMarketData(kShares)->bondInfo[1], bond);
  const std::vector<double> yields = Eval("BONDYIELD", Name(kShares, 1), PriceBars({100, 98}));
  ASSERT_EQ(yields.size(), 2u);
  EXPECT_NEAR(yields[0], 4.0, 1e-9);
  EXPECT_NEAR(yields[1], (104.0 / 98 - 1) * 100, 1e-9);

  // The notional bond of a treasury-futures contract (5 years, coupon 3)
  // needs no bond record: 3 % at par, 4.127 % at 95.
  formulatest::ExpectSeriesNear(Eval("BONDYIELD", Name(kKinds, kNotional), PriceBars({100, 95})), {3.0, 4.127}, 1e-3);

  // Not a bond: 0.
  EXPECT_EQ(Eval("BONDYIELD", Name(kShares, 2), PriceBars({100})), (std::vector<double>{0}));
}

TEST_F(BondServicesTest, DurationAndConvexityOfTheNotionalBond) {
  SetToday(2015, 6, 10);
  BondInfoFields notional = MakeBond(0, 0, 3, 2, 1);
  std::strcpy(notional.code, "K102");
  WriteBondInfo(GetMarketData(kKinds)->bondInfo[kNotional], notional);
  const auto bars = PriceBars({100});
  EXPECT_NEAR(Eval("BONDSINFO(23)", Name(kKinds, kNotional), bars)[0], 4.5797, 1e-4);
  EXPECT_NEAR(Eval("BONDSINFO(24)", Name(kKinds, kNotional), bars)[0], 26.15, 1e-2);
  // No duration at a price of 0.
  EXPECT_EQ(Eval("BONDSINFO(23)+BONDSINFO(24)", Name(kKinds, kNotional), PriceBars({0}))[0], 0);
}

// cu1509 of market 2200 expires on the tenth trading day of September 2015:
// Monday the 14th (the 1st is a Tuesday).
TEST_F(BondServicesTest, DaysToExpiryCountFromTodayOnTheMarketCalendar) {
  struct Case {
    WORD month, day;
    double days;
  } cases[] = {
      {9, 1, 14},   // thirteen days before, the last day included
      {9, 13, 2},
      {9, 14, 1},   // the last trading day itself
      {9, 20, 1},   // any later day
      {3, 1, 198},  // 1 March to 14 September with 365-day years, plus 1
  };
  const auto bars = PriceBars({100});
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.month) + "-" + std::to_string(c.day));
    SetToday(2015, c.month, c.day);
    EXPECT_EQ(Eval("DAYSTOEXPIRED('')", Name(kFutures, 1), bars)[0], c.days);
    EXPECT_EQ(Eval("DAYSTOEXPIRED('CU1509')", Name(kShares, 1), bars)[0], c.days);
  }
  EXPECT_EQ(Eval("EXPIREDATE('')", Name(kFutures, 1), bars)[0], 20150914);
  // A market without mapped codes: 0.
  EXPECT_EQ(Eval("DAYSTOEXPIRED('')", Name(kShares, 2), bars)[0], 0);
}

// The contract current at a bar of a continuous series, by the same rules:
// a bar of March 2008 lies in the contract cu0809, which expires on Friday
// 12 September 2008.
TEST_F(BondServicesTest, ExpiryOfTheContractCurrentAtABar) {
  auto bars = PriceBars({100});
  bars[0].time = PackedMinuteStamp::Make(2008, 3, 10);
  EXPECT_EQ(Eval("HISEXPDATE", Name(kFutures, 1), bars)[0], 20080912);
  EXPECT_EQ(Eval("HISEXPDAYS", Name(kFutures, 1), bars)[0], 187);  // 10 March to 12 September, plus 1
}

}  // namespace
