// NTP time stamps: an unsigned 32.32 fixed-point count of seconds since
// 1900-01-01 00:00 UTC (the first NTP era, up to 2036), with conversions to
// and from the wire form and the calendar, and the Julian day arithmetic
// behind them.
#pragma once

#include <array>
#include <cstdint>

#include "platform/kernel/WinTypes.h"

struct NtpTimestamp {
  uint32_t fraction = 0;  // units of 2^-32 s
  uint32_t seconds = 0;   // since 1900-01-01 00:00 UTC

  NtpTimestamp() = default;
  NtpTimestamp(uint32_t secs, uint32_t frac) : fraction(frac), seconds(secs) {}

  // Wire form: seconds then fraction, each in network byte order.
  static NtpTimestamp FromNetwork(const uint8_t bytes[8]);
  void ToNetwork(uint8_t bytes[8]) const;

  // A UTC calendar time with milliseconds (wDayOfWeek is not read). Seconds
  // are computed in 64 bits and cut to 32.
  static NtpTimestamp FromSystemTime(const SYSTEMTIME &utc);
  // The UTC calendar time, day of week included; milliseconds rounded to
  // the nearest and kept below 1000.
  SYSTEMTIME ToSystemTime() const;
  // The current UTC system time (millisecond resolution).
  static NtpTimestamp Now();

  // a - b in seconds.
  static double DiffSeconds(const NtpTimestamp &a, const NtpTimestamp &b);
  // t + s for a signed s, carrying or borrowing between fraction and
  // seconds; the sum wraps at the end of the era. An s that is not finite
  // leaves t as it is.
  static NtpTimestamp AddSeconds(const NtpTimestamp &t, double s);

  bool IsZero() const { return seconds == 0 && fraction == 0; }
  bool operator==(const NtpTimestamp &other) const = default;
};
static_assert(sizeof(NtpTimestamp) == 8);

// Gregorian date to Julian day number (1900-01-01 is 2415021).
long JulianDayNumber(int year, int month, int day);
// The inverse of JulianDayNumber.
void JulianDayToDate(long jdn, int *year, int *month, int *day);

// Entry i: 2^32 * i / 1000 rounded to the nearest integer, the fraction of
// i milliseconds.
constexpr std::array<uint32_t, 1000> MakeNtpFractionTable() {
  std::array<uint32_t, 1000> table{};
  for (uint64_t i = 0; i < 1000; ++i) table[i] = static_cast<uint32_t>(((i << 32) + 500) / 1000);
  return table;
}
inline constexpr std::array<uint32_t, 1000> NtpFractionTable = MakeNtpFractionTable();
