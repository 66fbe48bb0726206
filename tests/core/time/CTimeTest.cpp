#include "core/time/CTime32.h"
#include "core/time/CTime64.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

SYSTEMTIME St(WORD y, WORD mo, WORD d, WORD h = 0, WORD mi = 0, WORD s = 0, WORD ms = 0) {
  SYSTEMTIME st{};
  st.wYear = y;
  st.wMonth = mo;
  st.wDay = d;
  st.wHour = h;
  st.wMinute = mi;
  st.wSecond = s;
  st.wMilliseconds = ms;
  return st;
}

::testing::AssertionResult Is32(const CTime32 &t, uint32_t y, uint32_t mo, uint32_t d, uint32_t h, uint32_t mi,
                                uint32_t s) {
  if (t.Year() == y && t.Month() == mo && t.Day() == d && t.Hour() == h && t.Minute() == mi && t.Second() == s) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "time is " << t.Year() << "-" << t.Month() << "-" << t.Day() << " "
                                       << t.Hour() << ":" << t.Minute() << ":" << t.Second();
}

::testing::AssertionResult Is64(const CTime64 &t, uint32_t y, uint32_t mo, uint32_t d, uint32_t h, uint32_t mi,
                                uint32_t s) {
  if (t.Year() == y && t.Month() == mo && t.Day() == d && t.Hour() == h && t.Minute() == mi && t.Second() == s &&
      (t.low & 0x03FFFFFFu) == 0) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "time is " << t.Year() << "-" << t.Month() << "-" << t.Day() << " "
                                       << t.Hour() << ":" << t.Minute() << ":" << t.Second() << " low " << t.low;
}

}  // namespace

// --- CTime32 ------------------------------------------------------------------

TEST(CTime32Test, DefaultIsZeroAndCopies) {
  CTime32 t;
  EXPECT_EQ(t.value, 0u);
  const CTime32 a(St(2015, 5, 12, 9, 30, 15));
  const CTime32 b(a);
  EXPECT_EQ(b.value, a.value);
  CTime32 c;
  c.FromSystemTime(St(2015, 5, 12, 9, 30, 15, 999));
  EXPECT_EQ(c.value, a.value);
}

TEST(CTime32Test, Packing) {
  const CTime32 t(St(2015, 5, 12, 9, 30, 15));
  EXPECT_EQ(t.value, 15u | 30u << 6 | 9u << 12 | 12u << 17 | 5u << 22 | 15u << 26);
  EXPECT_TRUE(Is32(t, 2015, 5, 12, 9, 30, 15));
  EXPECT_EQ(CTime32(St(2063, 12, 31, 23, 59, 59)).value >> 26, 63u);
  EXPECT_EQ(CTime32(St(2000, 1, 1)).value, 1u << 17 | 1u << 22);
}

TEST(CTime32Test, YearWrapsModulo64) {
  EXPECT_EQ(CTime32(St(2064, 1, 1)).value >> 26, 0u);
  EXPECT_EQ(CTime32(St(2065, 1, 1)).value >> 26, 1u);
  EXPECT_EQ(CTime32(St(1999, 1, 1)).value >> 26, 63u);
  // Out-of-range fields are masked and never spill into their neighbours.
  const CTime32 t(St(2015, 5, 12, 9, 30, 64 + 7));
  EXPECT_TRUE(Is32(t, 2015, 5, 12, 9, 30, 7));
}

TEST(CTime32Test, OrdersAsUnsigned) {
  const CTime32 a(St(2015, 5, 12, 9, 30, 15));
  const CTime32 b(St(2015, 5, 12, 9, 30, 16));
  const CTime32 c(St(2063, 1, 1));  // top bit set
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_EQ(a, CTime32(St(2015, 5, 12, 9, 30, 15, 500)));
}

TEST(CTime32Test, PrevDay) {
  struct Case {
    SYSTEMTIME from;
    uint32_t y, mo, d;
  } cases[] = {
      {St(2016, 3, 1, 8, 7, 6), 2016, 2, 29}, {St(2036, 3, 1, 8, 7, 6), 2036, 2, 29},
      {St(2000, 3, 1, 8, 7, 6), 2000, 2, 29}, {St(2015, 1, 1, 8, 7, 6), 2014, 12, 31},
      {St(2015, 3, 1, 8, 7, 6), 2015, 2, 28}, {St(2015, 5, 1, 8, 7, 6), 2015, 4, 30},
      {St(2015, 5, 12, 8, 7, 6), 2015, 5, 11},
  };
  for (const Case &c : cases) {
    CTime32 t(c.from);
    t.PrevDay();
    EXPECT_TRUE(Is32(t, c.y, c.mo, c.d, 8, 7, 6)) << c.from.wYear << "-" << c.from.wMonth;
  }
}

TEST(CTime32Test, PrevDayUsesFullYearForLeapRule) {
  // The year field 36 is 2036, a leap year; the field 1 is 2001, a common one.
  CTime32 t(St(2036, 3, 1));
  t.PrevDay();
  EXPECT_EQ(t.Day(), 29u);
  CTime32 u(St(2001, 3, 1));
  u.PrevDay();
  EXPECT_EQ(u.Day(), 28u);
  // 2100 is out of range: its field is 100 mod 64 = 36, read back as 2036.
  CTime32 w(St(2100, 3, 1));
  w.PrevDay();
  EXPECT_TRUE(Is32(w, 2036, 2, 29, 0, 0, 0));
}

TEST(CTime32Test, PrevDayFromYear2000WrapsField) {
  CTime32 t(St(2000, 1, 1, 1, 2, 3));
  t.PrevDay();
  EXPECT_TRUE(Is32(t, 2063, 12, 31, 1, 2, 3));
}

TEST(CTime32Test, PrevHourAndMinute) {
  CTime32 t(St(2015, 1, 1, 0, 0, 30));
  t.PrevMinute();
  EXPECT_TRUE(Is32(t, 2014, 12, 31, 23, 59, 30));
  t.PrevMinute();
  EXPECT_TRUE(Is32(t, 2014, 12, 31, 23, 58, 30));
  t = CTime32(St(2015, 5, 12, 10, 0, 5));
  t.PrevMinute();
  EXPECT_TRUE(Is32(t, 2015, 5, 12, 9, 59, 5));
  t = CTime32(St(2016, 3, 1, 0, 45, 5));
  t.PrevHour();
  EXPECT_TRUE(Is32(t, 2016, 2, 29, 23, 45, 5));
  t.PrevHour();
  EXPECT_TRUE(Is32(t, 2016, 2, 29, 22, 45, 5));
}

TEST(CTime32Test, StepsThroughAYearBackwards) {
  // 2016 is a leap year: 366 PrevDay steps from 2017-01-01 reach 2016-01-01.
  CTime32 t(St(2017, 1, 1, 12, 0, 0));
  for (int i = 0; i < 366; ++i) {
    t.PrevDay();
    ASSERT_GE(t.Day(), 1u);
  }
  EXPECT_TRUE(Is32(t, 2016, 1, 1, 12, 0, 0));
  // One day in minutes.
  CTime32 m(St(2016, 3, 1, 0, 0, 0));
  for (int i = 0; i < 24 * 60; ++i) {
    m.PrevMinute();
  }
  EXPECT_TRUE(Is32(m, 2016, 2, 29, 0, 0, 0));
}

TEST(CTime32Test, FitsAtAnyOffsetOfAPackedRecord) {
#pragma pack(push, 1)
  struct Rec {
    uint8_t tag;
    CTime32 time;
  };
#pragma pack(pop)
  static_assert(sizeof(Rec) == 5);
  Rec r{};
  r.tag = 1;
  r.time.FromSystemTime(St(2015, 3, 1, 0, 0, 0));
  CTime32 &ref = r.time;
  ref.PrevMinute();
  EXPECT_TRUE(Is32(r.time, 2015, 2, 28, 23, 59, 0));
}

// --- CTime64 ------------------------------------------------------------------

TEST(CTime64Test, Layout) {
  CTime64 zero;
  EXPECT_EQ(zero.low, 0u);
  EXPECT_EQ(zero.high, 0u);

  const CTime64 t(St(2015, 5, 12, 9, 30, 15, 123));
  EXPECT_EQ(t.low, 15u << 26);
  // The high word has the minute-stamp layout.
  EXPECT_EQ(t.high, 30u | 9u << 6 | 12u << 11 | 5u << 16 | 2015u << 20);
  unsigned char bytes[8];
  std::memcpy(bytes, &t, 8);
  uint32_t first;
  std::memcpy(&first, bytes, 4);
  EXPECT_EQ(first, t.low);  // low word stored first

  const CTime64 d(2015, 5, 12);
  EXPECT_TRUE(Is64(d, 2015, 5, 12, 0, 0, 0));
  EXPECT_EQ(d.low, 0u);
}

TEST(CTime64Test, MillisecondsAreDropped) {
  const CTime64 a(St(2015, 5, 12, 9, 30, 15, 1));
  const CTime64 b(St(2015, 5, 12, 9, 30, 15, 999));
  EXPECT_EQ(a, b);
  EXPECT_LT(a, CTime64(St(2015, 5, 12, 9, 30, 16)));
}

TEST(CTime64Test, OrdersByHighWordThenLow) {
  const CTime64 early(St(2015, 5, 12, 9, 30, 59));
  const CTime64 later(St(2015, 5, 12, 9, 31, 0));
  EXPECT_LT(early, later);  // high word decides although the low word is larger
  EXPECT_GT(early.low, later.low);
  EXPECT_LT(CTime64(St(2015, 5, 12, 9, 31, 0)), CTime64(St(2015, 5, 12, 9, 31, 1)));
  EXPECT_LT(CTime64(2014, 12, 31), CTime64(2015, 1, 1));
}

TEST(CTime64Test, NextDay) {
  CTime64 t(2015, 1, 15);
  for (int i = 0; i < 30; ++i) {
    t.NextDay();
  }
  EXPECT_TRUE(Is64(t, 2015, 2, 14, 0, 0, 0));

  CTime64 leap(2016, 2, 28);
  leap.NextDay();
  EXPECT_TRUE(Is64(leap, 2016, 2, 29, 0, 0, 0));
  leap.NextDay();
  EXPECT_TRUE(Is64(leap, 2016, 3, 1, 0, 0, 0));

  CTime64 common(2100, 2, 28);
  common.NextDay();
  EXPECT_TRUE(Is64(common, 2100, 3, 1, 0, 0, 0));

  CTime64 ye(St(2015, 12, 31, 13, 14, 15));
  ye.NextDay();
  EXPECT_TRUE(Is64(ye, 2016, 1, 1, 13, 14, 15));
}

TEST(CTime64Test, NextDayAWholeLeapYear) {
  CTime64 t(2000, 1, 1);
  for (int i = 0; i < 366; ++i) {
    t.NextDay();
  }
  EXPECT_TRUE(Is64(t, 2001, 1, 1, 0, 0, 0));
}

TEST(CTime64Test, NextDayOnMalformedDateStillMovesForward) {
  CTime64 t(2015, 4, 31);
  t.NextDay();
  EXPECT_TRUE(Is64(t, 2015, 5, 1, 0, 0, 0));
  CTime64 z;  // no time: month 0
  const CTime64 before = z;
  z.NextDay();
  EXPECT_GT(z, before);
}
