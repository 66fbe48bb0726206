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
  uint32_t yearField = value >> kYearShift;
  uint32_t month = Month();
  uint32_t day = Day();
  if (day == 1) {
    if (month == 1) {
      yearField -= 1;  // wraps within the 6-bit field
      month = 12;
      day = 31;
    } else {
      month -= 1;  // a month field of 0 wraps to 15, which has no length
      day = static_cast<uint32_t>(DaysInMonth((yearField & 0x3Fu) + 2000, month & 0x0Fu));
    }
  } else {
    day -= 1;
  }
  value = Pack(yearField, month, day, Hour(), Minute(), Second());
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
