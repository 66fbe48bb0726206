// Gregorian calendar facts shared by the packed date-time types: the
// leap-year rule, the month lengths and the one-day steps.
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

// One month back: January steps to December of the year before. A month
// outside 1-12 only moves down by one (0 becomes -1), so that a caller with a
// bit field can let it wrap the way its field does.
constexpr void StepPrevMonth(int64_t &year, int64_t &month) {
  if (month == 1) {
    year -= 1;
    month = 12;
  } else {
    month -= 1;
  }
}

// One calendar day forward. A day at or past the month's end rolls over to
// day 1 of the next month; a month outside 1-12 has no length, so it always
// rolls over, and one of 12 or more rolls into January of the next year. The
// result is therefore later than the input even for a malformed date.
constexpr void StepNextDay(int64_t &year, int64_t &month, int64_t &day) {
  if (day < DaysInMonth(year, month)) {
    day += 1;
    return;
  }
  day = 1;
  if (month >= 12) {
    month = 1;
    year += 1;
  } else {
    month += 1;
  }
}

// One calendar day back. Day 1 moves to the last day of the month before
// (StepPrevMonth), whose length is 0 when that month is outside 1-12; a day
// of 0 or below counts as day 1.
constexpr void StepPrevDay(int64_t &year, int64_t &month, int64_t &day) {
  if (day > 1) {
    day -= 1;
    return;
  }
  StepPrevMonth(year, month);
  day = DaysInMonth(year, month);
}
