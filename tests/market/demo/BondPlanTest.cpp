// Treasury bonds of the demo market: their dates follow the date of
// generation, their conversion factors the exchange's formula, and the
// treasury-futures contracts are found by delivery month.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tools/demomarket/DemoMarket.h"

namespace demotest {
namespace {

using demomarket::BondPlan;

// Two bond lines become plan instruments, each with an entry in the market's bond list; the second
// bond also sets per=2.
TEST(DemoBonds, BondLinesBecomeInstrumentsWithDatesFromTheDate) {
  const std::string text = reinterpret_cast<const char *>(
      u8"market 2300 1 CFFEX 中金所 0930 1515 codes=cffex\n"
      u8"kind 202 国债现券 0930-1130,1300-1515\n"
      u8"bond 国债现券 019741 25国债01 div=1000 unit=10 price=101.350 coupon=1.85 term=5 age=2\n"
      u8"bond 国债现券 019744 24国债15 div=1000 unit=10 price=103.480 coupon=2.37 term=7 age=11 per=2\n");
  demomarket::Description d;
  std::string error;
  ASSERT_TRUE(demomarket::ParseDescription(text, &d, &error)) << error;
  demomarket::DemoPlan plan;
  // The 31st: issue days are clamped to shorter months.
  ASSERT_TRUE(demomarket::BuildDemoPlan(d, {2025, 12, 31}, &plan, &error)) << error;
  const demomarket::MarketPlan &mp = plan.markets.at(0);
  ASSERT_EQ(mp.instruments.size(), 2u);
  ASSERT_EQ(mp.bonds.size(), 2u);
  struct Expected {
    const char *code;
    uint32_t issue, maturity;
    float term, coupon;
    uint8_t perYear;
  } expected[] = {{"019741", 20251031, 20301031, 5, 1.85f, 1}, {"019744", 20250131, 20320131, 7, 2.37f, 2}};
  for (size_t i = 0; i < 2; ++i) {
    const BondPlan &b = mp.bonds[i];
    const Expected &e = expected[i];
    SCOPED_TRACE(e.code);
    EXPECT_STREQ(mp.instruments[b.instrument].name.code, e.code);
    EXPECT_STREQ(mp.instruments[b.instrument].mapped.code, e.code);
    EXPECT_EQ(b.issueDate, e.issue);
    EXPECT_EQ(b.valueDate, e.issue);
    EXPECT_EQ(b.maturityDate, e.maturity);
    EXPECT_EQ(b.term, e.term);
    EXPECT_EQ(b.coupon, e.coupon);
    EXPECT_EQ(b.couponType, 2);
    EXPECT_EQ(b.perYear, e.perYear);
    const StkQuoteRecord &q = mp.instruments[b.instrument].quote;
    const int32_t last = q.last;
    // With div=1000 the quote holds the price times 1000; the last price may lie within one unit
    // of the listed price.
    EXPECT_NEAR(last / 1000.0, i == 0 ? 101.35 : 103.48, 1.0);
  }
}

// The factor comes back as an integer of millionths rounded to four places: 0.95136 becomes
// 951400.
TEST(DemoBonds, ConversionFactorsByTheExchangesFormula) {
  BondPlan annual;
  annual.valueDate = 20250416;
  annual.maturityDate = 20300416;
  annual.coupon = 1.85f;
  annual.perYear = 1;
  // The copy keeps the annual bond's other fields; only its dates, coupon and frequency change.
  BondPlan semiannual = annual;
  semiannual.valueDate = 20240716;
  semiannual.maturityDate = 20310716;
  semiannual.coupon = 2.37f;
  semiannual.perYear = 2;
  struct Case {
    const char *what;
    // A reference is enough, since both bonds outlive the cases.
    const BondPlan &bond;
    int delivery;
    int32_t factor;
  } cases[] = {
      // Next coupon 2026-04-16: 7 months on, 5 coupons left.
      // 1/1.03^(7/12) * (0.0185 + 0.0185/0.03 + (1 - 0.0185/0.03)/1.03^4) - 0.0185 * 5/12 = 0.95136...
      {"annual", annual, 202509, 951400},
      // Next coupon 2026-01-16: 1 month on, 12 coupons left, at 1.5% a half year.
      {"semiannual", semiannual, 202512, 967800},
      {"matured before the month", annual, 203005, 0},
      {"maturing on the first of the month", BondPlan{0, 20250401, 20250401, 20300401, 5, 2, 2, 1}, 203004, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(demomarket::ConversionFactor(c.bond, c.delivery), c.factor) << c.what;
  }
}

// Contracts of the built-in description's treasury-futures product, one slot per quarter month:
// March, June, September, December.
TEST(DemoBonds, TreasuryFuturesContractsByDeliveryMonth) {
  demomarket::Description d;
  std::string error;
  ASSERT_TRUE(demomarket::ParseDescription(demomarket::BuiltInDescription(), &d, &error)) << error;
  struct Case {
    demomarket::Date date;
    std::array<std::string, 4> contracts;
  } cases[] = {
      {{2025, 6, 13}, {"", "TF2506", "TF2509", "TF2512"}},  // the June contract's last day
      {{2025, 6, 16}, {"TF2603", "", "TF2509", "TF2512"}},
  };
  // On 13 June the June contract is still listed and the March slot is empty. From 16 June the
  // June slot is empty and the March slot holds the next year's March contract.
  for (const Case &c : cases) {
    demomarket::DemoPlan plan;
    ASSERT_TRUE(demomarket::BuildDemoPlan(d, c.date, &plan, &error)) << error;
    EXPECT_EQ(demomarket::QuarterContracts(plan, demomarket::kTreasuryFuturesMarket,
                                           demomarket::kTreasuryFuturesProduct),
              c.contracts)
        << c.date.day;
    // Other products and markets are told apart: "T" is not "TF".
    EXPECT_EQ(demomarket::QuarterContracts(plan, demomarket::kTreasuryFuturesMarket, "T")[2], "T2509");
    // Market 2000 lists no TF contracts, so every slot is an empty string.
    EXPECT_EQ(demomarket::QuarterContracts(plan, 2000, "TF"), (std::array<std::string, 4>{}));
  }
}

}  // namespace
}  // namespace demotest
