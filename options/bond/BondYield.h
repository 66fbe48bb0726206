// Yields, modified duration and convexity of bonds and of the notional bond
// of a treasury-futures contract (5 years, annual coupon 3 on face 100),
// from a price per the record's face value. Yields are fractions per year
// (0.035 for 3.5 %); 0 where none can be formed.
//
// The yield of a periodic-coupon bond compounds per period (1 + y/f per
// period), while duration and convexity discount every flow annually
// ((1 + y)^t); for one coupon a year the two agree.
#pragma once

#include "market/calendar/PackedTime.h"
#include "options/bond/BondTables.h"

// c/d + c/d^2 + c/d^3 + c/d^4 + (c + F)/d^5 with d = 1 + y.
double NotionalBondPrice(double face, double coupon, double yield);
// The yield of the 5-year notional bond at the price, by bisection; 0 for a
// price below 0.00001. The record is not read.
double SolveNotionalBondYield(const BondInfoFields &record, double price);
double CalcNotionalBondYield(const BondInfoFields &record, double price);

// Price of a bond with n coupons left, the next in daysToNext days: the
// unaccrued part of the next coupon, n - 2 full coupons, then the last
// coupon with the face, discounted at 1 + y/f per period. 0 for a coupon
// below 0.0001.
double BondPriceFromYield(double face, double coupon, double yield, int daysToNext, int couponsPerYear,
                          int couponCount);

// Yield of the bond at the price on the date, by its coupon type.
double CalcBondYield(const BondInfoFields &record, double price, PackedMinuteStamp date);
// CalcBondYield on today's local date.
double CalcBondYieldToday(const BondInfoFields &record, double price);
// The same on today's date given (hour and minute ignored).
double CalcBondYieldOn(const BondInfoFields &record, double price, PackedMinuteStamp today);

// Modified duration and convexity at the price; notional for a
// treasury-futures contract. False when no yield or no flows can be formed:
// outputs untouched for a price below 0.00001, both 0 for a zero coupon.
bool CalcBondDurationConvexity(const BondInfoFields &record, double price, bool notional, double &duration,
                               double &convexity);
// The same with today's date given.
bool CalcBondDurationConvexityOn(const BondInfoFields &record, double price, bool notional,
                                 PackedMinuteStamp today, double &duration, double &convexity);

// Overloads on the market store's records.
double CalcBondYieldToday(const BondInfoRecord &record, double price);
double CalcNotionalBondYield(const BondInfoRecord &record, double price);
bool CalcBondDurationConvexity(const BondInfoRecord &record, double price, bool notional, double &duration,
                               double &convexity);
