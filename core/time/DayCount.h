// Day counts with 365-day years: February always has 28 days and 29 February
// counts as 28 February.
#pragma once

#include <cstdint>

// Days from the first date to the second, or -1 when a month is outside
// 1-12, a day is 0 or past its month's end, or the second date is earlier.
// The count is kept as an unsigned 16-bit number (0-65535).
int32_t DaysBetweenNoLeapYmd(int32_t y1, int32_t m1, int32_t d1, int32_t y2, int32_t m2, int32_t d2);

// Days between two YYYYMMDD dates: 0 unless the first is earlier, -1 for an
// invalid date, else the count above taken as a signed 16-bit number.
int32_t DaysBetweenYmd(uint32_t first, uint32_t second);
