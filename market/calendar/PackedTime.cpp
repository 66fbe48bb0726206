#include "market/calendar/PackedTime.h"

#include "core/time/Calendar.h"

namespace {

// Zeller's rule in Gauss's form, 0 Sunday .. 6 Saturday. Division truncates
// toward zero; 64-bit arithmetic keeps any field value free of overflow.
int32_t ZellerDayOfWeek(int64_t year, int64_t month, int64_t day) {
  int64_t m = month - 2;
  int64_t y = year;
  if (m <= 0) {
    m += 12;
    y -= 1;
  }
  const int64_t c = y / 100;
  const int64_t yy = y % 100;
  const int64_t w = day + (13 * m - 1) / 5 + yy + yy / 4 + c / 4 - 2 * c;
  return static_cast<int32_t>(((w % 7) + 7) % 7);
}

// The minute stamp's own step guard: month 1-12, day 1-31, hour <= 23, minute <= 59.
bool StampFieldsInRange(PackedMinuteStamp s) {
  return s.Month() >= 1 && s.Month() <= 12 && s.Day() >= 1 && s.Day() <= 31 && s.Hour() <= 23 &&
         s.Minute() <= 59;
}

// The stamp with a stepped date; each field is cut to its bits (a year below 0
// wraps within the 12-bit field).
PackedMinuteStamp WithDate(PackedMinuteStamp s, int64_t year, int64_t month, int64_t day) {
  return PackedMinuteStamp::Make(static_cast<uint32_t>(year), static_cast<uint32_t>(month),
                                 static_cast<uint32_t>(day), s.Hour(), s.Minute());
}

// Adds in unsigned arithmetic so that a garbage field never overflows.
int32_t AddWrap(int32_t v, int32_t d) {
  return static_cast<int32_t>(static_cast<uint32_t>(v) + static_cast<uint32_t>(d));
}

bool RecordStepGuard(const DateTimeRecord &r) {
  return r.month >= 1 && r.month <= 12 && r.day >= 1 && r.day <= 31;
}

// Applies a calendar step to the record's date in 64-bit fields; the year is
// cut back to 32 bits, so that it wraps instead of overflowing.
template <typename Step>
void StepRecordDate(DateTimeRecord &r, Step step) {
  int64_t y = r.year;
  int64_t m = r.month;
  int64_t d = r.day;
  step(y, m, d);
  r.year = static_cast<int32_t>(y);
  r.month = static_cast<int32_t>(m);
  r.day = static_cast<int32_t>(d);
}

}  // namespace

// --- PackedMinuteStamp --------------------------------------------------------

int32_t PackedMinuteStamp::IsValid() const {
  const uint32_t m = Month();
  if (m < 1 || m > 12) {
    return 0;
  }
  const uint32_t d = Day();
  if (d < 1 || d > static_cast<uint32_t>(DaysInMonth(Year(), m))) {
    return 0;
  }
  return (Hour() <= 23 && Minute() <= 59) ? 1 : 0;
}

void PackedMinuteStamp::NextDay() {
  if (!StampFieldsInRange(*this)) {
    return;
  }
  *this = ::NextDay(*this);
}

void PackedMinuteStamp::PrevDay() {
  if (!StampFieldsInRange(*this)) {
    return;
  }
  int64_t y = Year();
  int64_t m = Month();
  int64_t d = Day();
  StepPrevDay(y, m, d);
  *this = WithDate(*this, y, m, d);
}

PackedMinuteStamp NextDay(PackedMinuteStamp stamp) {
  int64_t y = stamp.Year();
  int64_t m = stamp.Month();
  int64_t d = stamp.Day();
  StepNextDay(y, m, d);
  return WithDate(stamp, y, m, d);
}

int32_t DayOfWeek(PackedMinuteStamp stamp) {
  return ZellerDayOfWeek(stamp.Year(), stamp.Month(), stamp.Day());
}

PackedMinuteStamp WeekEndDay(PackedMinuteStamp stamp) {
  int32_t dow = DayOfWeek(stamp);
  if (dow == 0) {
    dow = 7;
  }
  for (int32_t i = 0; i < 7 - dow; ++i) {
    stamp = NextDay(stamp);
  }
  return stamp;
}

bool IsSameWeek(PackedMinuteStamp a, PackedMinuteStamp b) {
  const PackedMinuteStamp ea = WeekEndDay(a);
  const PackedMinuteStamp eb = WeekEndDay(b);
  return ea.Year() == eb.Year() && ea.Month() == eb.Month() && ea.Day() == eb.Day();
}

bool IsSameMonth(PackedMinuteStamp a, PackedMinuteStamp b) {
  return a.Year() == b.Year() && a.Month() == b.Month();
}

bool IsSameQuarter(PackedMinuteStamp a, PackedMinuteStamp b) {
  return a.Year() == b.Year() && (a.Month() + 2) / 3 == (b.Month() + 2) / 3;
}

int32_t CompareUInt(uint32_t a, uint32_t b) {
  if (a < b) {
    return -1;
  }
  return a == b ? 0 : 1;
}

int32_t CompareStampDate(PackedMinuteStamp a, PackedMinuteStamp b) {
  constexpr uint32_t kTimeBits = 0x7FFu;  // hour and minute
  return CompareUInt((a.value & ~kTimeBits) | (b.value & kTimeBits), b.value);
}

// --- DateTimeRecord -----------------------------------------------------------

void DateTimeRecord::Clear() {
  second = minute = hour = day = month = year = 0;
}

void DateTimeRecord::SetDate(int32_t y, int32_t m, int32_t d) {
  year = y;
  month = m;
  day = d;
  hour = minute = second = 0;
}

void DateTimeRecord::Set(int32_t y, int32_t m, int32_t d, int32_t h, int32_t mi, int32_t s) {
  year = y;
  month = m;
  day = d;
  hour = h;
  minute = mi;
  second = s;
}

void DateTimeRecord::CopyFrom(const DateTimeRecord &other) {
  *this = other;
}

void DateTimeRecord::FromMinuteStamp(PackedMinuteStamp stamp) {
  Set(static_cast<int32_t>(stamp.Year()), static_cast<int32_t>(stamp.Month()), static_cast<int32_t>(stamp.Day()),
      static_cast<int32_t>(stamp.Hour()), static_cast<int32_t>(stamp.Minute()), 0);
}

void DateTimeRecord::FromSecondStamp(PackedSecondStamp stamp) {
  Set(0, static_cast<int32_t>(stamp.Month()), static_cast<int32_t>(stamp.Day()), static_cast<int32_t>(stamp.Hour()),
      static_cast<int32_t>(stamp.Minute()), static_cast<int32_t>(stamp.Second()));
}

void DateTimeRecord::FromNumbers(uint32_t date, uint32_t time) {
  year = static_cast<int32_t>(date / 10000);
  month = static_cast<int32_t>(date % 10000 / 100);
  day = static_cast<int32_t>(date % 100);
  hour = static_cast<int32_t>(time / 10000);
  minute = static_cast<int32_t>(time % 10000 / 100);
  second = static_cast<int32_t>(time % 100);
}

PackedMinuteStamp DateTimeRecord::ToMinuteStamp() const {
  return PackedMinuteStamp::Make(static_cast<uint32_t>(year), static_cast<uint32_t>(month),
                                 static_cast<uint32_t>(day), static_cast<uint32_t>(hour),
                                 static_cast<uint32_t>(minute));
}

PackedSecondStamp DateTimeRecord::ToSecondStamp() const {
  return PackedSecondStamp::Make(static_cast<uint32_t>(month), static_cast<uint32_t>(day),
                                 static_cast<uint32_t>(hour), static_cast<uint32_t>(minute),
                                 static_cast<uint32_t>(second));
}

bool DateTimeRecord::Equal(const DateTimeRecord &o) const {
  return second == o.second && minute == o.minute && hour == o.hour && day == o.day && month == o.month &&
         year == o.year;
}

bool DateTimeRecord::NotEqual(const DateTimeRecord &o) const {
  return !Equal(o);
}

bool DateTimeRecord::IsLater(const DateTimeRecord &o) const {
  if (year != o.year) return year > o.year;
  if (month != o.month) return month > o.month;
  if (day != o.day) return day > o.day;
  if (hour != o.hour) return hour > o.hour;
  if (minute != o.minute) return minute > o.minute;
  return second > o.second;
}

bool DateTimeRecord::IsEarlier(const DateTimeRecord &o) const {
  return o.IsLater(*this);
}

bool DateTimeRecord::IsLaterOrEqual(const DateTimeRecord &o) const {
  return Equal(o) || IsLater(o);
}

bool DateTimeRecord::IsEarlierOrEqual(const DateTimeRecord &o) const {
  return Equal(o) || IsEarlier(o);
}

bool DateTimeRecord::SameDate(const DateTimeRecord &o) const {
  return year == o.year && month == o.month && day == o.day;
}

void DateTimeRecord::ClearTime() {
  hour = minute = second = 0;
}

bool DateTimeRecord::IsLeapYear() const {
  return ::IsLeapYear(year);
}

int32_t DateTimeRecord::IsValid() const {
  if (month < 1 || month > 12) {
    return 0;
  }
  if (day < 1 || day > DaysInMonth(year, month)) {
    return 0;
  }
  return (hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59) ? 1 : 0;
}

int32_t DateTimeRecord::DayOfWeek() const {
  return ZellerDayOfWeek(year, month, day);
}

bool DateTimeRecord::IsWeekend() const {
  const int32_t dow = DayOfWeek();
  return dow == 0 || dow == 6;
}

void DateTimeRecord::NextDay() {
  if (!RecordStepGuard(*this)) {
    return;
  }
  StepRecordDate(*this, StepNextDay);
}

void DateTimeRecord::PrevDay() {
  if (!RecordStepGuard(*this)) {
    return;
  }
  StepRecordDate(*this, StepPrevDay);
}

void DateTimeRecord::PrevMonthClampDay() {
  if (!RecordStepGuard(*this)) {
    return;
  }
  StepRecordDate(*this, [](int64_t &y, int64_t &m, int64_t &) { StepPrevMonth(y, m); });
  const int32_t length = DaysInMonth(year, month);
  if (day > length) {
    day = length;
  }
}

void DateTimeRecord::PrevHour() {
  if (!RecordStepGuard(*this)) {
    return;
  }
  if (hour > 0) {
    hour -= 1;
  } else {
    PrevDay();
    hour = 23;
  }
}

void DateTimeRecord::NextHour() {
  if (!RecordStepGuard(*this)) {
    return;
  }
  if (hour == 47) {
    NextDay();
    hour = 24;
  } else {
    hour = AddWrap(hour, 1);
  }
}

void DateTimeRecord::PrevMinute() {
  if (!RecordStepGuard(*this) || hour < 0 || hour > 47) {
    return;
  }
  if (minute > 0) {
    minute -= 1;
  } else {
    minute = 59;
    PrevHour();
  }
}

DateTimeRecord DateTimeRecord::FoldNightHours(int32_t fridayThreshold) const {
  DateTimeRecord r = *this;
  if (hour < 24) {
    return r;
  }
  r.NextDay();
  r.hour -= 24;
  const int64_t minuteOfDay = static_cast<int64_t>(hour) * 60 + minute;
  if (fridayThreshold > 0 && DayOfWeek() == 5 && minuteOfDay > fridayThreshold) {
    r.NextDay();
    r.NextDay();
  }
  return r;
}

DateTimeRecord DateTimeRecord::UnfoldNightHours(int32_t fridayThreshold, int32_t enabled, int32_t nightClose) const {
  DateTimeRecord r = *this;
  const int64_t c = static_cast<int64_t>(hour) * 60 + minute + 1440;
  if (!(hour < 24 && enabled != 0 && c < nightClose)) {
    return r;
  }
  r.PrevDay();
  r.hour += 24;
  if (fridayThreshold > 0 && DayOfWeek() == 1 && c > fridayThreshold) {
    r.PrevDay();
    r.PrevDay();
  }
  return r;
}
