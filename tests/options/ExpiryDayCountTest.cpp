// Contract expiry by the exchanges' rules on a market calendar, and the
// no-leap day counts.
#include <gtest/gtest.h>

#include <set>

#include "market/store/MarketHooks.h"
#include "options/bond/ContractExpiry.h"

namespace {

PackedMinuteStamp D(uint32_t y, uint32_t m, uint32_t d) { return PackedMinuteStamp::Make(y, m, d); }

// Monday to Friday, less the listed holidays (YYYYMMDD).
class ExpiryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetMarketCalendarHooks() = MarketCalendarHooks{};
    GetMarketCalendarHooks().isTradeDay = [this](uint8_t, const DateTimeRecord &d) {
      return !d.IsWeekend() && holidays.count(static_cast<uint32_t>(d.year * 10000 + d.month * 100 + d.day)) == 0;
    };
  }
  void TearDown() override { GetMarketCalendarHooks() = CalendarHooks(); }

  std::set<uint32_t> holidays;
};

TEST_F(ExpiryTest, RulesOfTheFourExchangeGroups) {
  struct Case {
    uint16_t market;
    const char *code;
    bool option;
    PackedMinuteStamp expected;
  };
  const Case cases[] = {
      {2300, "IF1509", false, D(2015, 9, 18)},  // D: third Friday
      {2300, "ih1509", false, D(2015, 9, 18)},  // prefixes without regard to case
      {2300, "TF1512", false, D(2015, 12, 11)},  // D: second Friday
      {2300, "IO1509-C-3500", true, D(2015, 9, 18)},
      {2301, "HO1509", true, D(2015, 9, 18)},
      {2300, "XX1509", true, D(2015, 8, 31)},    // D with N 0: last day of August (a Monday)
      {2300, "XX1508", false, D(2015, 7, 31)},   // 31 July is a Friday: a trading day
      {2300, "XX1511", false, D(2015, 11, 2)},   // 31 October is a Saturday: rolled to Monday
      {2000, "cu1509", false, D(2015, 9, 15)},   // A: the 15th
      {2000, "cu1508", false, D(2015, 8, 17)},   // the 15th is a Saturday
      {2001, "FU1509", false, D(2015, 8, 31)},   // B 1/1: last trading day of August
      {2000, "cu1509", true, D(2015, 8, 25)},    // B 1/5: fifth last trading day of August
      {2100, "m1509", false, D(2015, 9, 14)},    // C 10
      {2101, "m1509", true, D(2015, 8, 21)},     // E 1/15
      {2200, "TC1509", false, D(2015, 9, 7)},    // C 5
      {2201, "SR1509", false, D(2015, 9, 14)},   // C 10
      {2200, "SR1509", true, D(2015, 7, 31)},    // B 2/1: last trading day of July
      {9999, "cu1509", false, D(2015, 9, 1)},    // no rule: first day of the month
      {2300, "IF1513", false, D(2015, 13, 1)},   // not a date: no rule runs
      {2300, "ABCD1509", false, PackedMinuteStamp()},
      {2300, "IF", false, PackedMinuteStamp()},
      {2300, "", false, PackedMinuteStamp()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.market) + (c.option ? " option" : ""));
    EXPECT_EQ(CalcContractExpiryAt(c.market, c.code, c.option, 2015).value, c.expected.value);
  }
  EXPECT_EQ(CalcContractExpiry(2300, nullptr, false).value, 0u);
}

// Every product of the financial futures exchange has its Friday: the
// stock-index futures and options the third, the treasury futures the
// second; none falls back to the end of the month before.
TEST_F(ExpiryTest, FinancialProductsExpireOnTheirFriday) {
  struct Case {
    const char *code;
    bool option;
    PackedMinuteStamp expected;
  };
  const Case cases[] = {
      {"IF2509", false, D(2025, 9, 19)}, {"IH2509", false, D(2025, 9, 19)}, {"IC2509", false, D(2025, 9, 19)},
      {"IM2509", false, D(2025, 9, 19)}, {"im2512", false, D(2025, 12, 19)},
      {"TF2509", false, D(2025, 9, 12)}, {"TS2509", false, D(2025, 9, 12)}, {"T2509", false, D(2025, 9, 12)},
      {"TL2509", false, D(2025, 9, 12)}, {"t2512", false, D(2025, 12, 12)},
      {"IO2509-C-4000", true, D(2025, 9, 19)}, {"HO2509-P-2700", true, D(2025, 9, 19)},
      {"MO2509-C-6500", true, D(2025, 9, 19)}, {"mo2512-P-6000", true, D(2025, 12, 19)},
  };
  for (const Case &c : cases) {
    for (const uint16_t market : {2300, 2301}) {
      SCOPED_TRACE(std::string(c.code) + " " + std::to_string(market));
      EXPECT_EQ(CalcContractExpiryAt(market, c.code, c.option, 2025).value, c.expected.value);
    }
  }
  // A holiday on the Friday rolls forward to the next trading day.
  holidays = {20250912, 20250919};
  EXPECT_EQ(CalcContractExpiryAt(2300, "T2509", false, 2025), D(2025, 9, 15));
  EXPECT_EQ(CalcContractExpiryAt(2300, "IM2509", false, 2025), D(2025, 9, 22));
  EXPECT_EQ(CalcContractExpiryAt(2300, "MO2509-C-6500", true, 2025), D(2025, 9, 22));
}

TEST_F(ExpiryTest, HolidaysMoveTheRulesToTradingDays) {
  holidays = {20150915, 20150918, 20150821, 20150831, 20150914};
  EXPECT_EQ(CalcContractExpiryAt(2000, "cu1509", false, 2015), D(2015, 9, 16));  // rolled forward
  EXPECT_EQ(CalcContractExpiryAt(2300, "IF1509", false, 2015), D(2015, 9, 21));
  EXPECT_EQ(CalcContractExpiryAt(2000, "FU1509", false, 2015), D(2015, 8, 28));  // counted back
  EXPECT_EQ(CalcContractExpiryAt(2100, "m1509", true, 2015), D(2015, 8, 24));    // 21st not counted
  EXPECT_EQ(CalcContractExpiryAt(2100, "m1509", false, 2015), D(2015, 9, 16));  // 14th and 15th closed
}

TEST_F(ExpiryTest, ThreeDigitCodesTakeTheYearNearTheReference) {
  EXPECT_EQ(CalcContractExpiryAt(2200, "SR509", false, 2015), D(2015, 9, 14));
  EXPECT_EQ(CalcContractExpiryAt(2200, "SR705", false, 2026), CalcContractExpiryAt(2200, "SR2705", false, 2026));
  EXPECT_EQ(CalcContractExpiryAt(2200, "SR005", false, 2026).Year(), 2030u);  // at most four years ahead
  EXPECT_EQ(CalcContractExpiryAt(2200, "SR101", false, 2026).Year(), 2021u);  // at most five years back
}

TEST(DayCountTest, CountDaysNoLeap) {
  struct Case {
    PackedMinuteStamp a, b;
    uint32_t days;
  };
  const Case cases[] = {
      {D(2016, 2, 28), D(2016, 3, 1), 1},   {D(2015, 12, 31), D(2016, 1, 1), 1},
      {D(2016, 2, 29), D(2016, 3, 1), 1},   {D(2016, 1, 1), D(2016, 2, 29), 58},
      {D(2015, 6, 1), D(2015, 6, 1), 0},    {D(2016, 6, 1), D(2015, 6, 1), 0},
      {D(2000, 1, 1), D(2200, 1, 1), 73000},  // not bounded to 16 bits
      {PackedMinuteStamp::Make(2015, 6, 1, 9, 30), PackedMinuteStamp::Make(2015, 6, 1, 10, 0), 0},
      {PackedMinuteStamp::Make(2015, 6, 1, 23, 0), D(2015, 6, 2), 1},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(CountDaysNoLeap(c.a, c.b), c.days) << c.a.value << " " << c.b.value;
  }
}

TEST(DayCountTest, DaysBetweenNoLeapAndYmd) {
  EXPECT_EQ(DaysBetweenNoLeap(D(2016, 2, 29), D(2016, 3, 1)), 1);
  EXPECT_EQ(DaysBetweenNoLeap(D(2015, 4, 31), D(2015, 5, 1)), -1);
  EXPECT_EQ(DaysBetweenNoLeap(D(2015, 5, 1), D(2015, 4, 30)), -1);
  EXPECT_EQ(DaysBetweenNoLeap(D(2015, 13, 1), D(2016, 1, 1)), -1);
  EXPECT_EQ(DaysBetweenNoLeap(D(2015, 5, 1), D(2015, 5, 1)), 0);
  EXPECT_EQ(DaysBetweenNoLeap(D(2000, 1, 1), D(2200, 1, 1)), 73000 - 65536);  // kept in 16 bits
  EXPECT_EQ(DaysBetweenYmd(20150101, 20160101), 365);
  EXPECT_EQ(DaysBetweenYmd(20160101, 20150101), 0);
  EXPECT_EQ(DaysBetweenYmd(20150101, 20150231), -1);
  EXPECT_EQ(StampFromYmd(20151211), D(2015, 12, 11));
  EXPECT_EQ(YmdFromStamp(PackedMinuteStamp::Make(2015, 12, 11, 14, 5)), 20151211u);
}

}  // namespace
