// NTP time stamps: calendar and wire conversions, differences and sums.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "net/sntp/NtpTimestamp.h"
#include "platform/kernel/TimeApi.h"

namespace {

SYSTEMTIME Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
               int ms = 0) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  st.wHour = static_cast<WORD>(hour);
  st.wMinute = static_cast<WORD>(minute);
  st.wSecond = static_cast<WORD>(second);
  st.wMilliseconds = static_cast<WORD>(ms);
  return st;
}

// Each entry is i/1000 of 2^32, rounded to nearest: entry 1 is 4294967.296 rounded down to
// 4294967, entry 999 is 4290672328.704 rounded up to 4290672329, and entry 500 is exactly 2^31,
// half a second.
TEST(NtpTimestampTest, FractionTable) {
  EXPECT_EQ(NtpFractionTable[0], 0u);
  EXPECT_EQ(NtpFractionTable[1], 4294967u);
  EXPECT_EQ(NtpFractionTable[500], 2147483648u);
  EXPECT_EQ(NtpFractionTable[999], 4290672329u);
  for (int i = 1; i < 1000; ++i) ASSERT_LT(NtpFractionTable[i - 1], NtpFractionTable[i]) << i;
}

TEST(NtpTimestampTest, KnownCalendarTimes) {
  struct Case {
    SYSTEMTIME utc;
    uint32_t seconds;
    uint32_t fraction;
    WORD dayOfWeek;
  };
  // Seconds count from 1900-01-01; 1970 is 70 years with 17 leap days, so (70*365+17)*86400 =
  // 2208988800, and 2036-02-07 06:28:15 is 2^32-1, the largest 32-bit value.
  const Case cases[] = {
      {Utc(1900, 1, 1), 0u, 0u, 1},                                    // a Monday
      {Utc(1970, 1, 1), 2208988800u, 0u, 4},                           // a Thursday
      {Utc(2000, 2, 29, 12, 0, 0, 500), 3160814400u, 2147483648u, 2},  // leap day, a Tuesday
      {Utc(2024, 12, 31, 23, 59, 59, 1), 3944678399u, 4294967u, 2},
      {Utc(2036, 2, 7, 6, 28, 15), 4294967295u, 0u, 4},  // the last second of the era
  };
  for (const Case &c : cases) {
    const NtpTimestamp t = NtpTimestamp::FromSystemTime(c.utc);
    EXPECT_EQ(t.seconds, c.seconds) << c.utc.wYear;
    EXPECT_EQ(t.fraction, c.fraction) << c.utc.wYear;
    SYSTEMTIME back = t.ToSystemTime();
    EXPECT_EQ(back.wDayOfWeek, c.dayOfWeek) << c.utc.wYear;
    // Utc leaves wDayOfWeek zero while ToSystemTime fills it in, so it is checked on its own and
    // then cleared on both sides before the whole-struct memcmp.
    back.wDayOfWeek = 0;
    SYSTEMTIME expected = c.utc;
    expected.wDayOfWeek = 0;
    EXPECT_EQ(std::memcmp(&back, &expected, sizeof back), 0) << c.utc.wYear;
  }
}

// Every day from 1900 to the end of the era goes to a Julian day number and
// back, and consecutive days have consecutive numbers.
TEST(NtpTimestampTest, JulianDaysRoundTrip) {
  EXPECT_EQ(JulianDayNumber(1900, 1, 1), 2415021);
  EXPECT_EQ(JulianDayNumber(2000, 1, 1), 2451545);
  // Seeding with the day before the first tested day makes the first iteration check continuity
  // too.
  long previous = JulianDayNumber(1899, 12, 31);
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int year = 1900; year <= 2036; ++year) {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    for (int month = 1; month <= 12; ++month) {
      const int days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
      for (int day = 1; day <= days; ++day) {
        const long jdn = JulianDayNumber(year, month, day);
        ASSERT_EQ(jdn, previous + 1) << year << "-" << month << "-" << day;
        previous = jdn;
        int y = 0, m = 0, d = 0;
        JulianDayToDate(jdn, &y, &m, &d);
        // Packing year, month and day as yyyymmdd lets one assert compare all three fields and
        // print one number on failure.
        ASSERT_EQ(y * 10000 + m * 100 + d, year * 10000 + month * 100 + day);
      }
    }
  }
}

TEST(NtpTimestampTest, MillisecondsRoundTripAndStayBelowOneSecond) {
  for (int ms = 0; ms < 1000; ++ms) {
    const NtpTimestamp t = NtpTimestamp::FromSystemTime(Utc(2020, 6, 1, 8, 0, 0, ms));
    ASSERT_EQ(t.ToSystemTime().wMilliseconds, ms);
  }
  // Within half a millisecond of the next second: still 999.
  const SYSTEMTIME st = NtpTimestamp(100, 0xFFFFFFFFu).ToSystemTime();
  EXPECT_EQ(st.wMilliseconds, 999);
  EXPECT_EQ(st.wSecond, 40);
}

TEST(NtpTimestampTest, WireFormIsSecondsThenFractionBigEndian) {
  const NtpTimestamp t(0x01020304u, 0xA0B0C0D0u);
  uint8_t bytes[8];
  t.ToNetwork(bytes);
  const uint8_t expected[8] = {0x01, 0x02, 0x03, 0x04, 0xA0, 0xB0, 0xC0, 0xD0};
  EXPECT_EQ(std::memcmp(bytes, expected, 8), 0);
  EXPECT_EQ(NtpTimestamp::FromNetwork(bytes), t);
}

TEST(NtpTimestampTest, DiffSecondsBothOrders) {
  // 0x40000000 / 2^32 = 0.25, and 0xC0000000 / 2^32 = 0.75.
  const NtpTimestamp a(1000, 0x40000000u);  // 1000.25
  const NtpTimestamp b(1001, 0xC0000000u);  // 1001.75
  EXPECT_NEAR(NtpTimestamp::DiffSeconds(b, a), 1.5, 1e-9);
  EXPECT_NEAR(NtpTimestamp::DiffSeconds(a, b), -1.5, 1e-9);
  // 0.25 - 0.75 in the fractions borrows one second: 1002 - 1001 - 1 = 0 whole seconds plus 0.5.
  const NtpTimestamp c(1002, 0x40000000u);  // 1002.25: a borrow from the seconds
  EXPECT_NEAR(NtpTimestamp::DiffSeconds(c, b), 0.5, 1e-9);
  EXPECT_EQ(NtpTimestamp::DiffSeconds(a, a), 0.0);
}

TEST(NtpTimestampTest, AddSecondsCarriesAndBorrows) {
  const NtpTimestamp quarter(5000, 0x40000000u);  // 5000.25
  // 5000.25 - 0.75 = 4999.5, so the seconds drop by one and the fraction becomes half of 2^32.
  const NtpTimestamp back = NtpTimestamp::AddSeconds(quarter, -0.75);
  EXPECT_EQ(back.seconds, 4999u);
  EXPECT_NEAR(back.fraction / 4294967296.0, 0.5, 1e-9);
  // 5000.25 + 0.875 = 5001.125, a carry into the seconds.
  const NtpTimestamp forward = NtpTimestamp::AddSeconds(quarter, 0.875);
  EXPECT_EQ(forward.seconds, 5001u);
  EXPECT_NEAR(forward.fraction / 4294967296.0, 0.125, 1e-9);
  // Adding then diffing must give back s within 1e-6, from millisecond steps to a full day either
  // way.
  for (double s : {-3600.5, -300.0, -0.001, 0.0, 0.001, 299.9, 86400.25}) {
    EXPECT_NEAR(NtpTimestamp::DiffSeconds(NtpTimestamp::AddSeconds(quarter, s), quarter), s, 1e-6)
        << s;
  }
  // What is not a finite number changes nothing.
  for (double s : {NAN, INFINITY, -INFINITY})
    EXPECT_EQ(NtpTimestamp::AddSeconds(quarter, s), quarter);
}

TEST(NtpTimestampTest, NowFollowsTheSystemClock) {
  SYSTEMTIME before;
  GetSystemTime(&before);
  const NtpTimestamp now = NtpTimestamp::Now();
  // The 5-second tolerance leaves room for scheduling delay between reading the system clock and
  // calling Now.
  EXPECT_NEAR(NtpTimestamp::DiffSeconds(now, NtpTimestamp::FromSystemTime(before)), 0.0, 5.0);
  EXPECT_EQ(now.ToSystemTime().wYear, before.wYear);
}

}  // namespace
