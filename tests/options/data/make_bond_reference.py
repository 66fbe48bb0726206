#!/usr/bin/python3
# Reference values for the bond analytics tests, computed with QuantLib's
# Python bindings (Debian package quantlib-python, QuantLib 1.29), which the
# project does not use otherwise. Run it by hand and commit its output:
#     /usr/bin/python3 make_bond_reference.py > bond_reference.txt
#
# Conventions matched to the analytics under test:
# - annual fixed-coupon bonds, face 100, valued on a coupon date (the coupon
#   of that day is not included), clean price = dirty price;
# - yields compounded annually, Actual/365 (No Leap) day counts, so that
#   each coupon period is exactly one year;
# - modified duration and convexity of QuantLib's BondFunctions at the yield
#   QuantLib solved for.
import QuantLib as ql

dc = ql.Actual365Fixed(ql.Actual365Fixed.NoLeap)
cal = ql.NullCalendar()


def ymd(n):
    return ql.Date(n % 100, n // 100 % 100, n // 10000)


def bond(value, maturity, coupon):
    schedule = ql.Schedule(ymd(value), ymd(maturity), ql.Period(ql.Annual), cal, ql.Unadjusted,
                           ql.Unadjusted, ql.DateGeneration.Backward, False)
    return ql.FixedRateBond(0, 100.0, schedule, [coupon / 100.0], dc)


def figures(b, price, settle):
    y = ql.BondFunctions.bondYield(b, price, dc, ql.Compounded, ql.Annual, settle, 1e-12, 1000)
    rate = ql.InterestRate(y, dc, ql.Compounded, ql.Annual)
    d = ql.BondFunctions.duration(b, rate, ql.Duration.Modified, settle)
    c = ql.BondFunctions.convexity(b, rate, settle)
    return y, d, c


print("# kind fields... yield modified-duration convexity (or days); made by make_bond_reference.py")
# bond <value date> <maturity> <coupon %> <valuation date> <price> <yield> <duration> <convexity>
for value, maturity, coupon, on, price in [
    (20130315, 20230315, 3.5, 20150315, 101.25),
    (20100630, 20200630, 4.2, 20160630, 98.40),
    (20141120, 20441120, 5.0, 20201120, 112.0),
    (20120110, 20190110, 2.8, 20170110, 99.9),
    (20120110, 20190110, 2.8, 20180110, 100.5),
    (20110905, 20260905, 3.1, 20150905, 94.0),
]:
    settle = ymd(on)
    ql.Settings.instance().evaluationDate = settle
    y, d, c = figures(bond(value, maturity, coupon), price, settle)
    print(f"bond {value} {maturity} {coupon} {on} {price} {y:.12f} {d:.12f} {c:.12f}")

# notional <price> <yield> <duration> <convexity>: 5 years, 3 % annual, face 100
for price in [100.0, 95.0, 105.0, 110.0, 88.5]:
    settle = ql.Date(1, 1, 2020)
    ql.Settings.instance().evaluationDate = settle
    y, d, c = figures(bond(20200101, 20250101, 3.0), price, settle)
    print(f"notional {price} {y:.12f} {d:.12f} {c:.12f}")

# days <first YYYYMMDD> <second YYYYMMDD> <Actual/365 No Leap days>
for a, b in [
    (20150101, 20160101), (20160101, 20170101), (20160228, 20160301), (20160229, 20160301),
    (20151231, 20160101), (20160115, 20160229), (20160229, 20170228), (20120229, 20160229),
    (20000101, 20150630), (20150310, 20230315), (19991231, 20000301), (20240229, 20240229),
]:
    print(f"days {a} {b} {dc.dayCount(ymd(a), ymd(b))}")
