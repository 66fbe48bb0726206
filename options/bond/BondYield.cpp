#include "options/bond/BondYield.h"

#include <algorithm>
#include <cmath>

#include "core/time/DayCount.h"
#include "options/bond/ContractExpiry.h"
#include "platform/kernel/TimeApi.h"

namespace {

constexpr double kNotionalFace = 100;
constexpr double kNotionalCoupon = 3;
constexpr double kYearDays = 365;
constexpr double kMinPrice = 0.00001;
constexpr double kNotionalStartYield = 0.03;
constexpr double kNotionalLowest = 0.0001;
constexpr double kBondLowest = 0.000001;
constexpr double kTolerance = 0.000001;
constexpr int kMaxSteps = 100;       // a bisection ends after step 101 at the latest
constexpr int kMaxWiden = 1100;      // doublings and halvings of a bracket
constexpr int kMaxFlows = 120;
constexpr double kSmallFlow = 0.00001;

PackedMinuteStamp LocalToday() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return PackedMinuteStamp::Make(now.wYear, now.wMonth, now.wDay);
}

PackedMinuteStamp DateOnly(PackedMinuteStamp stamp) {
  return PackedMinuteStamp::Make(stamp.Year(), stamp.Month(), stamp.Day());
}

// Remaining coupons from the previous coupon date: period steps while the
// stepped date is before maturity, the step that reaches or passes it
// included; one less when that step went past maturity and at least two
// were counted.
int CountCoupons(const BondInfoFields &record, uint32_t prev) {
  const int32_t step = record.couponsPerYear > 0 ? std::max(12 / record.couponsPerYear, 1) : 12;
  const int32_t day = static_cast<int32_t>(record.valueDate % 100 != 0 ? record.valueDate % 100 : prev % 100);
  int n = 0;
  bool beyond = false;
  uint32_t d = prev;
  for (int guard = 0; guard < 12 * 4096; ++guard) {
    d = AddMonthsYmd(d, step, day);
    ++n;
    if (d == 0 || d >= record.maturityDate) {
      beyond = d > record.maturityDate;
      break;
    }
  }
  if (n >= 2 && beyond) {
    --n;
  }
  return n;
}

double PowYield(double ratio, double days) { return std::pow(ratio, kYearDays / days) - 1; }

}  // namespace

double NotionalBondPrice(double face, double coupon, double yield) {
  const double d = 1 + yield;
  return coupon / d + coupon / (d * d) + coupon / std::pow(d, 3) + coupon / std::pow(d, 4) +
         (coupon + face) / std::pow(d, 5);
}

double SolveNotionalBondYield(const BondInfoFields &, double price) {
  if (!(price >= kMinPrice)) {
    return 0;
  }
  auto p = [](double y) { return NotionalBondPrice(kNotionalFace, kNotionalCoupon, y); };
  double hi = kNotionalStartYield;
  for (int i = 0; i < kMaxWiden && p(hi) > price; ++i) hi *= 2;
  double lo = kNotionalStartYield;
  for (int i = 0; i < kMaxWiden && p(lo) < price; ++i) {
    lo /= 2;
    if (lo < kNotionalLowest) break;
  }
  double y = kNotionalStartYield;
  double previous = 0;
  for (int steps = 1;; ++steps) {
    if (p(y) < price) {
      hi = y;
    } else {
      lo = y;
    }
    y = (hi + lo) / 2;
    if (steps > kMaxSteps || std::fabs(y - previous) < kTolerance) {
      return y;
    }
    previous = y;
  }
}

double CalcNotionalBondYield(const BondInfoFields &record, double price) {
  return SolveNotionalBondYield(record, price);
}

double BondPriceFromYield(double face, double coupon, double yield, int daysToNext, int couponsPerYear,
                          int couponCount) {
  if (coupon < 0.0001 || couponsPerYear <= 0) {
    return 0;
  }
  const double f = couponsPerYear;
  const double b = 1 + yield / f;
  double sum = (daysToNext * coupon / kYearDays) / std::pow(b, f * daysToNext / kYearDays);
  double t = daysToNext / kYearDays;
  double m = daysToNext;
  for (int i = 1; i < couponCount - 1; ++i) {
    m += kYearDays / f;
    t = m / kYearDays;
    sum += (coupon / f) / std::pow(b, f * t);
  }
  t += 1 / f;
  sum += (coupon / f + face) / std::pow(b, f * t);
  return sum;
}

double CalcBondYield(const BondInfoFields &record, double price, PackedMinuteStamp date) {
  if (!(price >= kMinPrice)) {
    return 0;
  }
  date = DateOnly(date);
  const double days = record.daysToMaturity;
  const double face = record.faceValue;
  const double coupon = record.couponRate;
  switch (record.couponType) {
    case 0:
      return days != 0 ? PowYield(face / price, days) : std::pow(face / price, kYearDays) - 1;
    case 1:
      if (coupon == 0) return 0;
      return days != 0 ? PowYield((days / kYearDays * coupon + face) / price, days)
                       : std::pow(face / price, kYearDays) - 1;
    case 2: {
      if (coupon == 0) return 0;
      const uint32_t prev = PrevCouponDate(record, date, true);
      if (prev == 0) return 0;
      const int n = CountCoupons(record, prev);
      const int dn = static_cast<int32_t>(NextCouponDate(prev, record, date, false));
      if (n <= 0) return 0;
      if (n == 1) {
        return dn != 0 ? PowYield((dn / kYearDays * coupon + face) / price, dn) : std::pow(face / price, kYearDays) - 1;
      }
      const int f = record.couponsPerYear > 0 ? record.couponsPerYear : 1;
      auto p = [&](double y) { return BondPriceFromYield(face, coupon, y, dn, f, n); };
      const double start = coupon * 0.01;
      double hi = start;
      for (int i = 0; i < kMaxWiden && p(hi) > price; ++i) hi *= 2;
      double lo = start;
      for (int i = 0; i < kMaxWiden && p(lo) < price; ++i) {
        lo /= 2;
        if (lo < kBondLowest) break;
      }
      double y = (hi + lo) / 2;
      double previous = 0;
      for (int steps = 1;; ++steps) {
        const double value = p(y);
        if (std::fabs(y - previous) < kTolerance || steps > kMaxSteps) {
          return y;
        }
        previous = y;
        if (value >= price) {
          lo = y;
        } else {
          hi = y;
        }
        y = (hi + lo) / 2;
      }
    }
    default:
      return 0;
  }
}

double CalcBondYieldOn(const BondInfoFields &record, double price, PackedMinuteStamp today) {
  return CalcBondYield(record, price, DateOnly(today));
}

double CalcBondYieldToday(const BondInfoFields &record, double price) {
  return CalcBondYieldOn(record, price, LocalToday());
}

bool CalcBondDurationConvexityOn(const BondInfoFields &record, double price, bool notional,
                                 PackedMinuteStamp today, double &duration, double &convexity) {
  if (!(price >= kMinPrice)) {
    return false;
  }
  if (record.couponRate == 0) {
    duration = 0;
    convexity = 0;
    return false;
  }
  double t[kMaxFlows + 2];
  double v[kMaxFlows + 2];
  int count = 0;
  double y = 0;
  if (notional) {
    y = SolveNotionalBondYield(record, price);
    if (y < kMinPrice) return false;
    for (int k = 1; k <= 5; ++k) {
      t[count] = k;
      v[count] = (k < 5 ? kNotionalCoupon : kNotionalCoupon + kNotionalFace) / std::pow(1 + y, k);
      ++count;
    }
  } else {
    today = DateOnly(today);
    y = CalcBondYield(record, price, today);
    if (y < kMinPrice) return false;
    const uint32_t prev = PrevCouponDate(record, today, true);
    if (prev == 0) return false;
    int n = record.couponsPerYear == 0 ? 1 : CountCoupons(record, prev);
    if (n > kMaxFlows) n = kMaxFlows;
    const double dn = static_cast<int32_t>(NextCouponDate(prev, record, today, false));
    const double c = record.couponRate;
    const double face = record.faceValue;
    const double f = record.couponsPerYear;
    double days = dn;
    t[count] = days / kYearDays;
    v[count] = (dn * c / kYearDays) / std::pow(1 + y, t[count]);
    ++count;
    for (int i = 1; i <= n - 2; ++i) {
      days += kYearDays / f;
      t[count] = days / kYearDays;
      v[count] = (c / f) / std::pow(1 + y, t[count]);
      ++count;
    }
    if (f > 0) {
      t[count] = t[count - 1] + 1 / f;
      v[count] = (c / f + face) / std::pow(1 + y, t[count]);
      ++count;
    }
  }
  double sum = 0;
  double weighted = 0;
  double curved = 0;
  for (int k = 0; k < count; ++k) {
    if (k + 1 < count && v[k] <= kSmallFlow && v[k + 1] <= kSmallFlow) {
      break;
    }
    sum += v[k];
    weighted += v[k] * t[k] / (1 + y);
    curved += v[k] * t[k] * (t[k] + 1) / ((1 + y) * (1 + y));
  }
  if (sum == 0) {
    return false;
  }
  duration = weighted / sum;
  convexity = curved / sum;
  return true;
}

bool CalcBondDurationConvexity(const BondInfoFields &record, double price, bool notional, double &duration,
                               double &convexity) {
  return CalcBondDurationConvexityOn(record, price, notional, LocalToday(), duration, convexity);
}

double CalcBondYieldToday(const BondInfoRecord &record, double price) {
  return CalcBondYieldToday(ReadBondInfo(record), price);
}

double CalcNotionalBondYield(const BondInfoRecord &record, double price) {
  return CalcNotionalBondYield(ReadBondInfo(record), price);
}

bool CalcBondDurationConvexity(const BondInfoRecord &record, double price, bool notional, double &duration,
                               double &convexity) {
  return CalcBondDurationConvexity(ReadBondInfo(record), price, notional, duration, convexity);
}
