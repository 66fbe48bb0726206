#include "core/time/CTime32.h"

#include "core/time/Calendar.h"

namespace {

constexpr int kSecondShift = 0;
constexpr int kMinuteShift = 6;
constexpr int kHourShift = 12;
constexpr int kDayShift = 17;
constexpr int kMonthShift = 22;
constexpr int kYearShift = 26;

uint32_t Pack(uint32_t yearField, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute, uint32_t second) {
  return (second & 0x3Fu) << kSecondShift | (minute & 0x3Fu) << kMinuteShift | (hour & 0x1Fu) << kHourShift |
         (day & 0x1Fu) << kDayShift | (month & 0x0Fu) << kMonthShift | (yearField & 0x3Fu) << kYearShift;
}

}  // namespace

CTime32::CTime32(const SYSTEMTIME &st) {
  FromSystemTime(st);
}

void CTime32::FromSystemTime(const SYSTEMTIME &st) {
  value = Pack(static_cast<uint32_t>(st.wYear) - 2000u, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}

void CTime32::PrevDay() {
  int64_t year = Year();
  int64_t month = Month();
  int64_t day = Day();
  if (day == 0) {
    // The 5-bit day field of 0 steps down by wrapping to 31 within the same
    // month, not into the month before.
    day = 31;
  } else {
    // The year field wraps within its 6 bits below 2000, and a month field of
    // 0 wraps to 15 (which has no length) when packed.
    StepPrevDay(year, month, day);
  }
  value = Pack(static_cast<uint32_t>(year - 2000), static_cast<uint32_t>(month), static_cast<uint32_t>(day), Hour(),
               Minute(), Second());
}

void CTime32::PrevHour() {
  if (Hour() != 0) {
    value = Pack(value >> kYearShift, Month(), Day(), Hour() - 1, Minute(), Second());
    return;
  }
  PrevDay();
  value = Pack(value >> kYearShift, Month(), Day(), 23, Minute(), Second());
}

void CTime32::PrevMinute() {
  if (Minute() != 0) {
    value = Pack(value >> kYearShift, Month(), Day(), Hour(), Minute() - 1, Second());
    return;
  }
  PrevHour();
  value = Pack(value >> kYearShift, Month(), Day(), Hour(), 59, Second());
}
