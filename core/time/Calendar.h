// Gregorian calendar facts shared by the packed date-time types: the
// leap-year rule and the month lengths.
#pragma once

#include <cstdint>

// Month lengths of a common year, January first.
inline constexpr int32_t kMonthDaysNoLeap[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Divisible by 400, or divisible by 4 and not by 100.
constexpr bool IsLeapYear(int64_t year) {
  return (year % 400 == 0) || (year % 4 == 0 && year % 100 != 0);
}

// Length of a month of a 365-day year (February always 28); 0 for a month
// outside 1-12, so that callers never read past the table.
constexpr int32_t DaysInMonthNoLeap(int64_t month) {
  return (month >= 1 && month <= 12) ? kMonthDaysNoLeap[month - 1] : 0;
}

// Length of a month of the given year (29 for February of a leap year); 0 for
// a month outside 1-12.
constexpr int32_t DaysInMonth(int64_t year, int64_t month) {
  if (month == 2 && IsLeapYear(year)) {
    return 29;
  }
  return DaysInMonthNoLeap(month);
}
