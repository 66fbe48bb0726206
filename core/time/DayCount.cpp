#include "core/time/DayCount.h"

#include "core/time/Calendar.h"

int32_t DaysBetweenNoLeapYmd(int32_t y1, int32_t m1, int32_t d1, int32_t y2, int32_t m2, int32_t d2) {
  if (m1 < 1 || m1 > 12 || m2 < 1 || m2 > 12) {
    return -1;
  }
  if (y2 < y1 || (y2 == y1 && m2 < m1) || (y2 == y1 && m2 == m1 && d2 < d1)) {
    return -1;
  }
  if (m1 == 2 && d1 == 29) {
    d1 = 28;
  }
  if (m2 == 2 && d2 == 29) {
    d2 = 28;
  }
  if (d1 < 1 || d1 > DaysInMonthNoLeap(m1) || d2 < 1 || d2 > DaysInMonthNoLeap(m2)) {
    return -1;
  }
  int64_t days = 365 * (static_cast<int64_t>(y2) - y1);
  for (int32_t m = m1; m < m2; ++m) {
    days += DaysInMonthNoLeap(m);
  }
  for (int32_t m = m2; m < m1; ++m) {
    days -= DaysInMonthNoLeap(m);
  }
  days += d2 - d1;
  return static_cast<int32_t>(static_cast<uint16_t>(days));
}

int32_t DaysBetweenYmd(uint32_t first, uint32_t second) {
  // Both numbers hold month and day below 100, so comparing them as numbers
  // orders the dates; out-of-range fields are caught below as invalid.
  if (first >= second) {
    return 0;
  }
  const int32_t days = DaysBetweenNoLeapYmd(
      static_cast<int32_t>(first / 10000), static_cast<int32_t>(first % 10000 / 100), static_cast<int32_t>(first % 100),
      static_cast<int32_t>(second / 10000), static_cast<int32_t>(second % 10000 / 100),
      static_cast<int32_t>(second % 100));
  return static_cast<int16_t>(days);
}
