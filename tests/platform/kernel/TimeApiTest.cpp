#include "platform/kernel/TimeApi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/kernel/Handles.h"

namespace {

uint64_t ToU64(const FILETIME &ft) { return uint64_t{ft.dwHighDateTime} << 32 | ft.dwLowDateTime; }

TEST(TimeApiTest, TickCountRunsAcrossTheWrap) {
  SetTickCountBiasForTesting(0);
  DWORD raw = GetTickCount();
  SetTickCountBiasForTesting(0u - raw - 100);  // 100 ms before the wrap
  DWORD before = GetTickCount();
  Sleep(250);
  DWORD after = GetTickCount();
  SetTickCountBiasForTesting(0);
  EXPECT_GT(before, 0xFFFF0000u);
  EXPECT_LT(after, before);                   // wrapped
  EXPECT_GE(static_cast<DWORD>(after - before), 250u);  // unsigned difference stays right
  EXPECT_EQ(static_cast<DWORD>(GetTickCount64()) - GetTickCount(), 0u);
}

TEST(TimeApiTest, TickCountsStandOnTheTestClockUntilItIsAdvanced) {
  SetTickCountTestClock(true);
  const ULONGLONG frozen = GetTickCount64();
  const ULONGLONG real = MonotonicTickCount64();
  Sleep(30);
  EXPECT_EQ(GetTickCount64(), frozen);
  EXPECT_EQ(GetTickCount(), static_cast<DWORD>(frozen));
  EXPECT_GE(MonotonicTickCount64() - real, 30u);  // real waits keep real time
  AdvanceTickCountTestClock(1500);
  EXPECT_EQ(GetTickCount64(), frozen + 1500);
  EXPECT_TRUE(TickCountTestClockOn());
  SetTickCountTestClock(true);  // again: stays where it is
  EXPECT_EQ(GetTickCount64(), frozen + 1500);
  SetTickCountTestClock(false);
  EXPECT_FALSE(TickCountTestClockOn());
  const ULONGLONG back = GetTickCount64();  // the monotonic clock again
  const ULONGLONG after = MonotonicTickCount64();
  EXPECT_LE(back, after);
  EXPECT_LE(after - back, 5u);
}

TEST(TimeApiTest, PerformanceCounterIncreases) {
  LARGE_INTEGER f, a, b;
  ASSERT_TRUE(QueryPerformanceFrequency(&f));
  EXPECT_EQ(f.QuadPart, 1000000000);
  ASSERT_TRUE(QueryPerformanceCounter(&a));
  Sleep(2);
  ASSERT_TRUE(QueryPerformanceCounter(&b));
  EXPECT_GE(b.QuadPart - a.QuadPart, 2000000);
  EXPECT_EQ(static_cast<uint64_t>(b.QuadPart) >> 32, static_cast<uint64_t>(static_cast<uint32_t>(b.HighPart)));
  EXPECT_EQ(b.u.LowPart, b.LowPart);
}

TEST(TimeApiTest, SystemTimeFileTimeRoundTrip) {
  struct Case {
    SYSTEMTIME st;  // wDayOfWeek as FileTimeToSystemTime fills it
    uint64_t ft;
  } cases[] = {
      {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
      {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ull},
      {{2000, 2, 2, 29, 23, 59, 59, 999}, 125963423999990000ull},
      {{2024, 2, 4, 29, 9, 30, 0, 5}, 133536726000050000ull},
      {{2100, 3, 1, 1, 0, 0, 0, 0}, 157520160000000000ull},
      {{30827, 12, 5, 31, 23, 59, 59, 999}, 0x7FFF35F4F06C58F0ull},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.st.wYear << "-" << c.st.wMonth << "-" << c.st.wDay);
    SYSTEMTIME in = c.st;
    in.wDayOfWeek = 6;  // ignored
    FILETIME ft;
    ASSERT_TRUE(SystemTimeToFileTime(&in, &ft));
    EXPECT_EQ(ToU64(ft), c.ft);
    SYSTEMTIME out;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &out));
    EXPECT_EQ(0, std::memcmp(&out, &c.st, sizeof out));
  }
}

TEST(TimeApiTest, InvalidValuesAreRefused) {
  SYSTEMTIME bad[] = {
      {2023, 2, 0, 29, 0, 0, 0, 0},  // not a leap year
      {1900, 2, 0, 29, 0, 0, 0, 0},  // not a leap year either
      {2024, 13, 0, 1, 0, 0, 0, 0},  {2024, 0, 0, 1, 0, 0, 0, 0},   {2024, 4, 0, 31, 0, 0, 0, 0},
      {2024, 1, 0, 1, 24, 0, 0, 0},  {2024, 1, 0, 1, 0, 60, 0, 0},  {2024, 1, 0, 1, 0, 0, 60, 0},
      {2024, 1, 0, 1, 0, 0, 0, 1000}, {1600, 12, 0, 31, 0, 0, 0, 0},
  };
  for (const SYSTEMTIME &st : bad) {
    FILETIME ft;
    SetLastError(0);
    EXPECT_FALSE(SystemTimeToFileTime(&st, &ft)) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  FILETIME ft{0, 0x80000000u};
  SYSTEMTIME st;
  EXPECT_FALSE(FileTimeToSystemTime(&ft, &st));
}

TEST(TimeApiTest, SystemAndLocalTime) {
  const char *oldTz = std::getenv("TZ");
  std::string saved = oldTz != nullptr ? oldTz : "";
  setenv("TZ", "CST-8", 1);  // UTC+8, no daylight saving
  tzset();
  SYSTEMTIME utc, local;
  GetSystemTime(&utc);
  GetLocalTime(&local);
  time_t now = time(nullptr);
  if (oldTz != nullptr)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();

  FILETIME fu, fl;
  ASSERT_TRUE(SystemTimeToFileTime(&utc, &fu));
  ASSERT_TRUE(SystemTimeToFileTime(&local, &fl));
  int64_t diffSeconds = static_cast<int64_t>(ToU64(fl) - ToU64(fu)) / 10000000;
  EXPECT_NEAR(static_cast<double>(diffSeconds), 8 * 3600.0, 2.0);
  int64_t utcSeconds = static_cast<int64_t>(ToU64(fu) / 10000000) - 11644473600LL;
  EXPECT_NEAR(static_cast<double>(utcSeconds), static_cast<double>(now), 2.0);
  // The day of week agrees with the date.
  SYSTEMTIME check;
  ASSERT_TRUE(FileTimeToSystemTime(&fu, &check));
  EXPECT_EQ(check.wDayOfWeek, utc.wDayOfWeek);
}

TEST(TimeApiTest, LocalTimeFollowsTheTestClockWhileSet) {
  SetTickCountTestClock(true);
  SYSTEMTIME start{2015, 12, 0, 31, 23, 59, 59, 500};
  ASSERT_TRUE(SetLocalTimeTestClock(&start));
  SYSTEMTIME now;
  GetLocalTime(&now);
  EXPECT_EQ(now.wYear, 2015);
  EXPECT_EQ(now.wMilliseconds, 500);
  EXPECT_EQ(now.wDayOfWeek, 4);  // a Thursday
  AdvanceTickCountTestClock(600);  // across the year's end
  GetLocalTime(&now);
  EXPECT_EQ(now.wYear, 2016);
  EXPECT_EQ(now.wMonth, 1);
  EXPECT_EQ(now.wDay, 1);
  EXPECT_EQ(now.wMilliseconds, 100);
  // A start the calendar refuses leaves the clock as it was.
  SYSTEMTIME bad{2015, 13, 0, 1, 0, 0, 0, 0};
  EXPECT_FALSE(SetLocalTimeTestClock(&bad));
  GetLocalTime(&now);
  EXPECT_EQ(now.wYear, 2016);
  ASSERT_TRUE(SetLocalTimeTestClock(nullptr));
  SetTickCountTestClock(false);
  GetLocalTime(&now);
  EXPECT_GE(now.wYear, 2024);
}

}  // namespace
