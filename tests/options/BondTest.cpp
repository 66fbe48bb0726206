// Bond records, coupon schedule, yields, modified duration and convexity:
// the worked cases, and a check against reference values made outside the
// project (data/bond_reference.txt, see data/make_bond_reference.py).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "options/bond/BondTables.h"
#include "options/bond/BondYield.h"
#include "options/bond/ContractExpiry.h"
#include "TestPaths.h"

namespace bond_test {

namespace {

// Shorthand for the stamp of a yyyymmdd number such as 20150610, which is the form the date and
// yield functions take.
PackedMinuteStamp D(uint32_t ymd) { return StampFromYmd(ymd); }

// The tests use type 0 for discount bonds, 1 for a coupon paid at maturity and 2 for periodic
// coupons. Face value defaults to 100.
BondInfoFields MakeBond(uint32_t valueDate, uint32_t maturity, double coupon, int type, int perYear,
                        double face = 100) {
  BondInfoFields b;
  // Zeroing first leaves every field not set below at 0, including prevCouponDate, accruedDays and
  // daysToMaturity. The tests rely on these zeros wherever nothing is derived.
  std::memset(&b, 0, sizeof b);
  b.marketCode = 1000;
  // A non-empty code. CouponWalkAtMonthEnds clears its first byte to show that an empty code
  // yields no coupon dates.
  std::strcpy(b.code, "010303");
  b.valueDate = valueDate;
  b.maturityDate = maturity;
  b.faceValue = static_cast<float>(face);
  b.couponRate = static_cast<float>(coupon);
  b.couponType = static_cast<int8_t>(type);
  b.couponsPerYear = static_cast<uint8_t>(perYear);
  return b;
}

TEST(BondDatesTest, DerivedOnLoadingForCouponBonds) {
  BondInfoFields b = MakeBond(20130315, 20230315, 3.5, 2, 1);
  DeriveBondDates(b, PackedMinuteStamp::Make(2015, 6, 10, 9, 30), true);
  EXPECT_EQ(+b.prevCouponDate, 20150315u);
  // The 87 days are 16 left in March, 30 in April, 31 in May and 10 in June.
  EXPECT_EQ(+b.accruedDays, 87u);
  // Accrued interest is face × rate% × days / 365, here 100 × 0.035 × 87 / 365 ≈ 0.8342.
  EXPECT_NEAR(+b.accruedInterest, 100 * 3.5 * 0.01 * 87 / 365, 1e-9);
  EXPECT_EQ(+b.daysToMaturity, 2833);

  // On a coupon day the walk keeps only dates before it.
  DeriveBondDates(b, D(20150315), true);
  // On a coupon day the previous coupon is a year back, so accrual is a full 365 days rather than
  // 0.
  EXPECT_EQ(+b.prevCouponDate, 20140315u);
  EXPECT_EQ(+b.accruedDays, 365u);

  // Before the value date: nothing accrued.
  DeriveBondDates(b, D(20130101), true);
  // The same record is derived again here, so these zeros also show that the values from the
  // earlier calls are overwritten.
  EXPECT_EQ(+b.prevCouponDate, 0u);
  EXPECT_EQ(+b.accruedDays, 0u);
  EXPECT_EQ(+b.accruedInterest, 0);

  // No coupons per year on a periodic bond counts as one.
  BondInfoFields z = MakeBond(20130315, 20230315, 3.5, 2, 0);
  DeriveBondDates(z, D(20150610), true);
  // The one-per-year default is written back into the record.
  EXPECT_EQ(+z.couponsPerYear, 1);
  EXPECT_EQ(+z.prevCouponDate, 20150315u);
}

TEST(BondDatesTest, OtherTypesAndNotLoading) {
  BondInfoFields atMaturity = MakeBond(20140101, 20190101, 4, 1, 0);
  DeriveBondDates(atMaturity, D(20150101), true);
  // For a type-1 bond, accrual runs from the value date: 365 days at 4% on 100 gives 4.0.
  EXPECT_EQ(+atMaturity.prevCouponDate, 20140101u);
  EXPECT_EQ(+atMaturity.accruedDays, 365u);
  EXPECT_NEAR(+atMaturity.accruedInterest, 4.0, 1e-9);
  // The expected count is 1460, not the 1461 calendar days. The span holds 29 Feb 2016, and the
  // day counts skip leap days.
  EXPECT_EQ(+atMaturity.daysToMaturity, 4 * 365);

  BondInfoFields discount = MakeBond(20150101, 20150701, 0, 0, 0);
  // The 7 is preset so the check can show that a discount bond has its accrual cleared.
  discount.accruedDays = 7;
  DeriveBondDates(discount, D(20150401), true);
  EXPECT_EQ(+discount.accruedDays, 0u);
  // The 91 days are 30 in April, 31 in May and 30 in June.
  EXPECT_EQ(+discount.daysToMaturity, 91);

  BondInfoFields coupon = MakeBond(20130315, 20230315, 3.5, 2, 1);
  DeriveBondDates(coupon, D(20150610), false);  // not on loading: no accrual
  // Without loading, prevCouponDate keeps MakeBond's zero, and only daysToMaturity is still
  // derived.
  EXPECT_EQ(+coupon.prevCouponDate, 0u);
  EXPECT_EQ(+coupon.accruedInterest, 0);
  EXPECT_EQ(+coupon.daysToMaturity, 2833);
}

TEST(BondDatesTest, CouponWalkAtMonthEnds) {
  // The coupon days run from 31 Jan, so in shorter months they fall on the month's last day: 28
  // Feb, 31 Mar, 30 Apr.
  const BondInfoFields monthly = MakeBond(20140131, 20160131, 3, 2, 12);
  struct Case {
    uint32_t date, prev, next;
  };
  const Case cases[] = {
      {20140415, 20140331, 20140430},  // 31 Jan, 28 Feb, 31 Mar
      {20140330, 20140228, 20140331},  // never a coupon date after the date
      {20140301, 20140228, 20140331},  // a clamped coupon is followed by the full day
      {20140131, 20140131, 20140228},  // the value date itself
      {20140130, 0, 0},                // before the value date
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.date);
    // With a true last argument these functions return a yyyymmdd date. With false they return a
    // day count, as the next lines check against DaysBetweenYmd.
    const uint32_t prev = PrevCouponDate(monthly, D(c.date), true);
    EXPECT_EQ(prev, c.prev);
    EXPECT_LE(prev, c.date);
    // Before the value date there is no previous coupon, so the next date and the day counts are
    // only checked when one exists.
    if (c.prev != 0) {
      EXPECT_EQ(NextCouponDate(prev, monthly, D(c.date), true), c.next);
      EXPECT_EQ(NextCouponDate(prev, monthly, D(c.date), false), static_cast<uint32_t>(DaysBetweenYmd(c.date, c.next)));
      EXPECT_EQ(PrevCouponDate(monthly, D(c.date), false), static_cast<uint32_t>(DaysBetweenYmd(c.prev, c.date)));
    }
  }
  BondInfoFields none = monthly;
  none.code[0] = '\0';
  EXPECT_EQ(PrevCouponDate(none, D(20140415), true), 0u);
  EXPECT_EQ(NextCouponDate(20140331, none, D(20140415), true), 0u);
  // A type-1 bond has the value date as its only earlier date: 365 days from 31 Jan 2014 to the
  // day, and 365 more to 31 Jan 2016.
  BondInfoFields once = MakeBond(20140131, 20160131, 3, 1, 0);
  EXPECT_EQ(PrevCouponDate(once, D(20150131), true), 20140131u);
  EXPECT_EQ(PrevCouponDate(once, D(20150131), false), 365u);
  EXPECT_EQ(NextCouponDate(20140131, once, D(20150131), false), 365u);
}

TEST(BondYieldTest, WorkedCases) {
  // At a yield equal to the 3% coupon, the notional bond prices at par.
  EXPECT_NEAR(NotionalBondPrice(100, 3, 0.03), 100, 1e-9);
  const BondInfoFields any = MakeBond(0, 0, 0, 0, 0);
  EXPECT_NEAR(SolveNotionalBondYield(any, 100), 0.03, 1e-5);
  EXPECT_NEAR(SolveNotionalBondYield(any, 95), 0.04127, 1e-5);
  // A price this small gives the failure value 0.
  EXPECT_EQ(SolveNotionalBondYield(any, 0.000009), 0);
  // 115 is 100 plus five coupons of 3. A price above it gets a tiny positive yield, never a
  // negative one.
  const double low = SolveNotionalBondYield(any, 120);  // above the zero-yield value 115
  EXPECT_LT(low, 0.0001);
  EXPECT_GT(low, 0);
  EXPECT_EQ(CalcNotionalBondYield(any, 95), SolveNotionalBondYield(any, 95));

  BondInfoFields discount = MakeBond(20150101, 20150702, 0, 0, 0);
  discount.daysToMaturity = 182;
  // A discount bond's yield is (100 / price)^(365 / days) − 1, here (100 / 98)^(365 / 182) − 1 ≈
  // 0.04134.
  EXPECT_NEAR(CalcBondYield(discount, 98, D(20150101)), std::pow(100.0 / 98, 365.0 / 182) - 1, 1e-12);
  EXPECT_NEAR(CalcBondYield(discount, 98, D(20150101)), 0.04134, 1e-5);
  // Zero days left counts as one day, giving exponent 365.
  discount.daysToMaturity = 0;
  EXPECT_NEAR(CalcBondYield(discount, 99.99, D(20150101)), std::pow(100 / 99.99, 365) - 1, 1e-12);

  BondInfoFields atMaturity = MakeBond(20150101, 20160101, 4, 1, 0);
  atMaturity.daysToMaturity = 365;
  // Here the value is (100 + 4 × 365/365) / 100 − 1 = 0.04.
  EXPECT_NEAR(CalcBondYield(atMaturity, 100, D(20150101)), 0.04, 1e-12);
  atMaturity.couponRate = 0;
  EXPECT_EQ(CalcBondYield(atMaturity, 100, D(20150101)), 0);

  // One coupon left: valued like a bond paying at maturity over the days to it.
  const BondInfoFields last = MakeBond(20130315, 20160315, 4, 2, 1);
  const double dn = DaysBetweenYmd(20150610, 20160315);
  EXPECT_NEAR(CalcBondYield(last, 99.5, D(20150610)), std::pow((dn / 365 * 4 + 100) / 99.5, 365 / dn) - 1, 1e-12);

  // No previous coupon date, no price, a zero coupon or an unknown type: 0.
  const BondInfoFields early = MakeBond(20160101, 20200101, 4, 2, 1);
  // The value date 2016-01-01 is after the day, so there is no previous coupon.
  EXPECT_EQ(CalcBondYield(early, 100, D(20150610)), 0);
  double duration = -1;
  double convexity = -1;
  EXPECT_FALSE(CalcBondDurationConvexityOn(early, 100, false, D(20150610), duration, convexity));
  EXPECT_EQ(CalcBondYield(last, 0.000001, D(20150610)), 0);
  BondInfoFields odd = last;
  odd.couponType = 3;
  EXPECT_EQ(CalcBondYield(odd, 100, D(20150610)), 0);
}

TEST(BondYieldTest, PeriodicBondsCompoundPerPeriod) {
  // A semi-annual bond priced from a yield gives that yield back.
  const BondInfoFields b = MakeBond(20130315, 20230315, 4, 2, 2);
  const uint32_t prev = PrevCouponDate(b, D(20150610), true);
  ASSERT_EQ(prev, 20150315u);
  const int dn = static_cast<int>(NextCouponDate(prev, b, D(20150610), false));
  ASSERT_EQ(dn, DaysBetweenYmd(20150610, 20150915));
  // A semi-annual schedule from Sep 2015 to Mar 2023 spans 15 half-years, so it holds 16 payments.
  const int n = 16;  // 15 Sep 2015 to 15 Mar 2023
  const double price = BondPriceFromYield(100, 4, 0.05, dn, 2, n);
  EXPECT_NEAR(CalcBondYield(b, price, D(20150610)), 0.05, 2e-6);
  // With a coupon this small, BondPriceFromYield returns 0.
  EXPECT_EQ(BondPriceFromYield(100, 0.00009, 0.05, dn, 2, n), 0);
}

TEST(BondYieldTest, DurationAndConvexity) {
  const BondInfoFields notional = MakeBond(0, 0, 3, 2, 1);
  double duration = 0;
  double convexity = 0;
  ASSERT_TRUE(CalcBondDurationConvexityOn(notional, 100, true, D(20150610), duration, convexity));
  EXPECT_NEAR(duration, 4.5797, 1e-4);
  EXPECT_NEAR(convexity, 26.15, 1e-2);

  double d2 = 7;
  double c2 = 8;
  EXPECT_FALSE(CalcBondDurationConvexityOn(notional, 0.000001, true, D(20150610), d2, c2));
  // A near-zero price fails before anything is written.
  EXPECT_EQ(d2, 7);  // outputs untouched
  BondInfoFields zero = notional;
  zero.couponRate = 0;
  // A zero coupon also fails, but the outputs are set to 0 first. So the two failures leave the
  // outputs differently.
  EXPECT_FALSE(CalcBondDurationConvexityOn(zero, 100, true, D(20150610), d2, c2));
  EXPECT_EQ(d2, 0);
  EXPECT_EQ(c2, 0);
}

// --- Reference values ------------------------------------------------------------

struct Reference {
  // Each row is its whitespace-split words, and the first word decides the list.
  std::vector<std::vector<std::string>> bonds, notionals, days;
};

Reference ReadReference() {
  Reference r;
  // If the file is missing, no rows are read and the size assertions of the tests fail.
  std::ifstream in(std::string(ZK_TEST_DATA) + "/data/bond_reference.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string w; words >> w;) fields.push_back(w);
    if (fields[0] == "bond") r.bonds.push_back(fields);
    if (fields[0] == "notional") r.notionals.push_back(fields);
    if (fields[0] == "days") r.days.push_back(fields);
  }
  return r;
}

// std::stoul and std::stod throw on text that does not start with a number.
uint32_t U(const std::string &s) { return static_cast<uint32_t>(std::stoul(s)); }
double F(const std::string &s) { return std::stod(s); }

TEST(BondReferenceTest, AnnualBondsOnCouponDates) {
  const Reference ref = ReadReference();
  // Bond rows are: bond, value date, maturity, coupon, day, price, yield, duration, convexity.
  ASSERT_EQ(ref.bonds.size(), 6u);
  for (const auto &f : ref.bonds) {
    SCOPED_TRACE(f[1] + " " + f[4]);
    const BondInfoFields b = MakeBond(U(f[1]), U(f[2]), F(f[3]), 2, 1);
    const PackedMinuteStamp on = D(U(f[4]));
    const double price = F(f[5]);
    EXPECT_NEAR(CalcBondYield(b, price, on), F(f[6]), 2e-6);
    double duration = 0;
    double convexity = 0;
    ASSERT_TRUE(CalcBondDurationConvexityOn(b, price, false, on, duration, convexity));
    EXPECT_NEAR(duration, F(f[7]), 1e-4);
    // Convexity is checked to a relative 1e-5, because its size varies between rows.
    EXPECT_NEAR(convexity, F(f[8]), F(f[8]) * 1e-5);
  }
}

TEST(BondReferenceTest, NotionalBond) {
  const Reference ref = ReadReference();
  // Notional rows are: notional, price, yield, duration, convexity.
  ASSERT_EQ(ref.notionals.size(), 5u);
  const BondInfoFields any = MakeBond(0, 0, 3, 2, 1);
  for (const auto &f : ref.notionals) {
    SCOPED_TRACE(f[1]);
    EXPECT_NEAR(SolveNotionalBondYield(any, F(f[1])), F(f[2]), 2e-6);
    double duration = 0;
    double convexity = 0;
    ASSERT_TRUE(CalcBondDurationConvexityOn(any, F(f[1]), true, D(20200101), duration, convexity));
    EXPECT_NEAR(duration, F(f[3]), 1e-4);
    EXPECT_NEAR(convexity, F(f[4]), F(f[4]) * 1e-5);
  }
}

TEST(BondReferenceTest, NoLeapDayCounts) {
  const Reference ref = ReadReference();
  // Day rows are: days, from, to, count. All three counters must give the same no-leap count.
  ASSERT_EQ(ref.days.size(), 12u);
  for (const auto &f : ref.days) {
    SCOPED_TRACE(f[1] + " " + f[2]);
    const uint32_t a = U(f[1]);
    const uint32_t b = U(f[2]);
    const int32_t expected = std::stoi(f[3]);
    EXPECT_EQ(static_cast<int32_t>(CountDaysNoLeap(D(a), D(b))), expected);
    EXPECT_EQ(DaysBetweenNoLeap(D(a), D(b)), expected);
    EXPECT_EQ(DaysBetweenYmd(a, b), expected);
  }
}

}  // namespace

}  // namespace bond_test
