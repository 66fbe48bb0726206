#include "core/time/CTime64.h"

#include "core/time/Calendar.h"

namespace {

uint32_t PackHigh(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute) {
  return (minute & 0x3Fu) | (hour & 0x1Fu) << 6 | (day & 0x1Fu) << 11 | (month & 0x0Fu) << 16 |
         (year & 0xFFFu) << 20;
}

}  // namespace

CTime64::CTime64(short year, uint8_t month, uint8_t day)
    : low(0), high(PackHigh(static_cast<uint16_t>(year), month, day, 0, 0)) {}

CTime64::CTime64(const SYSTEMTIME &st)
    : low((static_cast<uint32_t>(st.wSecond) & 0x3Fu) << 26),
      high(PackHigh(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute)) {}

void CTime64::NextDay() {
  int64_t year = Year();
  int64_t month = Month();
  int64_t day = Day();
  // A malformed value (day past the month's end, month outside 1-12) still
  // moves forward; the fields are cut back to their bits when packed.
  StepNextDay(year, month, day);
  high = PackHigh(static_cast<uint32_t>(year), static_cast<uint32_t>(month), static_cast<uint32_t>(day), Hour(),
                  Minute());
}
