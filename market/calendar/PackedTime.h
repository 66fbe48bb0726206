// The three shapes of a time value in the market data model: the 32-bit
// minute stamp, the 32-bit second stamp (a quote's time of day) and the
// 24-byte date-time record, with the calendar arithmetic on each.
//
// The two stamps are one-word wrappers around their uint32 value with byte
// alignment, so that file and wire records can hold them at any offset and a
// stamp inside a packed record can still be stepped in place.
#pragma once

#include <compare>
#include <cstdint>
#include <type_traits>

// Date and minute: minute bits 0-5, hour 6-10, day 11-15, month 16-19,
// full year 20-31. Compared as unsigned numbers, stamps order by time.
struct [[gnu::packed]] PackedMinuteStamp {
  uint32_t value = 0;

  constexpr PackedMinuteStamp() = default;
  constexpr explicit PackedMinuteStamp(uint32_t v) : value(v) {}

  // Packs the fields, each cut to the width of its bits.
  static constexpr PackedMinuteStamp Make(uint32_t year, uint32_t month, uint32_t day, uint32_t hour = 0,
                                          uint32_t minute = 0) {
    return PackedMinuteStamp((minute & 0x3Fu) | (hour & 0x1Fu) << 6 | (day & 0x1Fu) << 11 |
                             (month & 0x0Fu) << 16 | (year & 0xFFFu) << 20);
  }

  constexpr uint32_t Minute() const { return value & 0x3Fu; }
  constexpr uint32_t Hour() const { return (value >> 6) & 0x1Fu; }
  constexpr uint32_t Day() const { return (value >> 11) & 0x1Fu; }
  constexpr uint32_t Month() const { return (value >> 16) & 0x0Fu; }
  constexpr uint32_t Year() const { return value >> 20; }

  // 1 for a real date with hour 0-23 and minute 0-59, else 0.
  int32_t IsValid() const;
  // One calendar day forward or back in place, hour and minute kept; a stamp
  // with a field out of range is left unchanged.
  void NextDay();
  void PrevDay();

  friend constexpr bool operator==(PackedMinuteStamp a, PackedMinuteStamp b) { return a.value == b.value; }
  friend constexpr std::strong_ordering operator<=>(PackedMinuteStamp a, PackedMinuteStamp b) {
    return a.value <=> b.value;
  }
};
static_assert(sizeof(PackedMinuteStamp) == 4);
static_assert(alignof(PackedMinuteStamp) == 1);
static_assert(std::is_trivially_copyable_v<PackedMinuteStamp>);
static_assert(std::is_standard_layout_v<PackedMinuteStamp>);

// Time of day with date, no year: second bits 0-5, minute 6-11, hour 12-17
// (24-47 for night hours), day 18-22, month 23-26, bits 27-31 zero.
struct [[gnu::packed]] PackedSecondStamp {
  uint32_t value = 0;

  constexpr PackedSecondStamp() = default;
  constexpr explicit PackedSecondStamp(uint32_t v) : value(v) {}

  // Packs the fields, each cut to the width of its bits.
  static constexpr PackedSecondStamp Make(uint32_t month, uint32_t day, uint32_t hour, uint32_t minute,
                                          uint32_t second) {
    return PackedSecondStamp((second & 0x3Fu) | (minute & 0x3Fu) << 6 | (hour & 0x3Fu) << 12 |
                             (day & 0x1Fu) << 18 | (month & 0x0Fu) << 23);
  }

  constexpr uint32_t Second() const { return value & 0x3Fu; }
  constexpr uint32_t Minute() const { return (value >> 6) & 0x3Fu; }
  constexpr uint32_t Hour() const { return (value >> 12) & 0x3Fu; }
  constexpr uint32_t Day() const { return (value >> 18) & 0x1Fu; }
  constexpr uint32_t Month() const { return (value >> 23) & 0x0Fu; }

  friend constexpr bool operator==(PackedSecondStamp a, PackedSecondStamp b) { return a.value == b.value; }
  friend constexpr std::strong_ordering operator<=>(PackedSecondStamp a, PackedSecondStamp b) {
    return a.value <=> b.value;
  }
};
static_assert(sizeof(PackedSecondStamp) == 4);
static_assert(alignof(PackedSecondStamp) == 1);
static_assert(std::is_trivially_copyable_v<PackedSecondStamp>);

// The next day without a validity check (callers pass valid stamps). A day at
// or past the month's end moves to day 1 of the next month; a month outside
// 1-12 counts as ended, so that the result is always later than the input.
PackedMinuteStamp NextDay(PackedMinuteStamp stamp);
// 0 Sunday, 1 Monday, ..., 6 Saturday.
int32_t DayOfWeek(PackedMinuteStamp stamp);
// The Sunday that closes the stamp's Monday-to-Sunday week; hour and minute kept.
PackedMinuteStamp WeekEndDay(PackedMinuteStamp stamp);
bool IsSameWeek(PackedMinuteStamp a, PackedMinuteStamp b);
bool IsSameMonth(PackedMinuteStamp a, PackedMinuteStamp b);
bool IsSameQuarter(PackedMinuteStamp a, PackedMinuteStamp b);
// -1, 0 or 1 as a is below, equal to or above b.
int32_t CompareUInt(uint32_t a, uint32_t b);
// -1, 0 or 1 comparing the dates only (hour and minute ignored).
int32_t CompareStampDate(PackedMinuteStamp a, PackedMinuteStamp b);

// Six int32 fields. The hour may be 24-47 in the night-hours form: an
// after-midnight time of an evening session kept on the evening's date.
#pragma pack(push, 1)
struct DateTimeRecord {
  int32_t second;
  int32_t minute;
  int32_t hour;
  int32_t day;
  int32_t month;
  int32_t year;

  void Clear();
  void SetDate(int32_t y, int32_t m, int32_t d);
  void Set(int32_t y, int32_t m, int32_t d, int32_t h, int32_t mi, int32_t s);
  void CopyFrom(const DateTimeRecord &other);
  void FromMinuteStamp(PackedMinuteStamp stamp);
  void FromSecondStamp(PackedSecondStamp stamp);
  // From YYYYMMDD and HHMMSS numbers.
  void FromNumbers(uint32_t date, uint32_t time);
  PackedMinuteStamp ToMinuteStamp() const;
  PackedSecondStamp ToSecondStamp() const;

  bool Equal(const DateTimeRecord &other) const;
  bool NotEqual(const DateTimeRecord &other) const;
  bool IsLater(const DateTimeRecord &other) const;
  bool IsEarlier(const DateTimeRecord &other) const;
  bool IsLaterOrEqual(const DateTimeRecord &other) const;
  bool IsEarlierOrEqual(const DateTimeRecord &other) const;
  bool SameDate(const DateTimeRecord &other) const;

  void ClearTime();
  bool IsLeapYear() const;
  // 1 for a real date with hour 0-23 and minute 0-59, else 0.
  int32_t IsValid() const;
  int32_t DayOfWeek() const;
  bool IsWeekend() const;

  // Calendar steps; each does nothing unless month is 1-12 and day 1-31.
  void NextDay();
  void PrevDay();
  void PrevMonthClampDay();
  void PrevHour();
  // Hour 47 becomes hour 24 of the next date; 23 becomes 24 of the same date.
  void NextHour();
  void PrevMinute();

  // Night-hours form to plain form. fridayThreshold: minutes since the
  // evening's midnight after which a Friday-night time belongs to Monday;
  // 0 or below for none.
  DateTimeRecord FoldNightHours(int32_t fridayThreshold) const;
  // Plain form to night-hours form for times before the night close
  // (nightClose in minutes from the previous midnight, 1440 + minutes after
  // midnight); nothing when enabled is 0.
  DateTimeRecord UnfoldNightHours(int32_t fridayThreshold, int32_t enabled, int32_t nightClose) const;
};
#pragma pack(pop)
static_assert(sizeof(DateTimeRecord) == 24);
static_assert(std::is_trivially_copyable_v<DateTimeRecord>);
static_assert(std::is_standard_layout_v<DateTimeRecord>);
