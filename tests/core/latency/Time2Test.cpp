/*
 * Checks that Time2::Format shows a day count only for a full day or more, and milliseconds only
 * when the value is not a whole second. Also checks that Now(true) reads the monotonic clock in
 * microseconds and Now(false) reads calendar time in microseconds at millisecond precision.
 */
#include "core/latency/Time2.h"

#include <time.h>

#include <gtest/gtest.h>

// For example, 3,723,004,000 µs is 3723 s plus 4 ms, which is 1 h 2 min 3 s, shown as
// "01:02:03.004".
TEST(Time2Test, FormatShowsDaysAndMillisecondsOnlyWhenPresent) {
  struct Case {
    int64_t microseconds;
    const char *text;
  } cases[] = {
      {3'723'004'000LL, "01:02:03.004"},
      {90'000'000'000LL, "1d 01:00:00"},   // one day and one hour
      {0, "00:00:00"},
      {500, "00:00:00.000"},               // below a millisecond, yet not whole
      {86'399'999'999LL, "23:59:59.999"},
      {86'400'000'000LL, "1d 00:00:00"},
      {12 * 86'400'000'000LL + 59'000'001LL, "12d 00:00:59.000"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Time2::Format(c.microseconds), c.text) << c.microseconds;
  }
}

TEST(Time2Test, HighResolutionFollowsTheMonotonicClockAndLowResolutionTheCalendar) {
  ASSERT_GT(Time2::Frequency(), 0.0);

  timespec before{};
  clock_gettime(CLOCK_MONOTONIC, &before);
  const int64_t high = Time2::Now(true);
  timespec after{};
  clock_gettime(CLOCK_MONOTONIC, &after);
  // Two monotonic readings converted to microseconds bracket the value, which shows Now(true) uses
  // the same clock and unit.
  EXPECT_GE(high, before.tv_sec * 1000000LL + before.tv_nsec / 1000);
  EXPECT_LE(high, after.tv_sec * 1000000LL + after.tv_nsec / 1000);
  EXPECT_GE(Time2::Now(true), high);

  const time_t secondsBefore = time(nullptr);
  const int64_t low = Time2::Now(false);
  const time_t secondsAfter = time(nullptr);
  EXPECT_EQ(low % 1000, 0) << "millisecond precision";
  // Dividing by 10^6 gives seconds since the epoch, which must lie between two time() readings.
  EXPECT_GE(low / 1000000, secondsBefore);
  EXPECT_LE(low / 1000000, secondsAfter);
}
