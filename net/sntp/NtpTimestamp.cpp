#include "net/sntp/NtpTimestamp.h"

#include <cmath>

#include "platform/kernel/TimeApi.h"

namespace {

constexpr long kJdn1900 = 2415021;  // Julian day number of 1900-01-01
constexpr double kFractionUnit = 4294967295.0;

static_assert(NtpFractionTable[1] == 4294967u && NtpFractionTable[500] == 2147483648u &&
              NtpFractionTable[999] == 4290672329u);

uint32_t ReadBigEndian(const uint8_t *p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

void WriteBigEndian(uint32_t v, uint8_t *p) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

uint64_t Packed(const NtpTimestamp &t) {
  return (static_cast<uint64_t>(t.seconds) << 32) | t.fraction;
}

NtpTimestamp Unpacked(uint64_t v) {
  return NtpTimestamp(static_cast<uint32_t>(v >> 32), static_cast<uint32_t>(v));
}

}  // namespace

long JulianDayNumber(int year, int month, int day) {
  long y = year;
  long m = month;
  if (m < 3) {
    y -= 1;
    m += 12;
  }
  return (153 * m - 457) / 5 + 146097 * (y / 100) / 4 + 1461 * (y % 100) / 4 + day + 1721119;
}

void JulianDayToDate(long jdn, int *year, int *month, int *day) {
  long t = 4 * (jdn - 1721119) - 1;
  long y = t / 146097;
  long d = (t - 146097 * y) / 4;
  t = 4 * d + 3;
  const long yy = t / 1461;
  d = (t - 1461 * yy + 4) / 4;
  t = 5 * d - 3;
  long m = t / 153;
  d = (t - 153 * m + 5) / 5;
  y = 100 * y + yy;
  if (m < 10) {
    m += 3;
  } else {
    m -= 9;
    y += 1;
  }
  *year = static_cast<int>(y);
  *month = static_cast<int>(m);
  *day = static_cast<int>(d);
}

NtpTimestamp NtpTimestamp::FromNetwork(const uint8_t bytes[8]) {
  return NtpTimestamp(ReadBigEndian(bytes), ReadBigEndian(bytes + 4));
}

void NtpTimestamp::ToNetwork(uint8_t bytes[8]) const {
  WriteBigEndian(seconds, bytes);
  WriteBigEndian(fraction, bytes + 4);
}

NtpTimestamp NtpTimestamp::FromSystemTime(const SYSTEMTIME &utc) {
  const int64_t days = JulianDayNumber(utc.wYear, utc.wMonth, utc.wDay) - kJdn1900;
  const int64_t secs = ((days * 24 + utc.wHour) * 60 + utc.wMinute) * 60 + utc.wSecond;
  const uint32_t frac = utc.wMilliseconds < 1000 ? NtpFractionTable[utc.wMilliseconds] : 0;
  return NtpTimestamp(static_cast<uint32_t>(secs), frac);
}

SYSTEMTIME NtpTimestamp::ToSystemTime() const {
  SYSTEMTIME st{};
  uint32_t rest = seconds;
  st.wSecond = static_cast<WORD>(rest % 60);
  rest /= 60;
  st.wMinute = static_cast<WORD>(rest % 60);
  rest /= 60;
  st.wHour = static_cast<WORD>(rest % 24);
  const long jdn = static_cast<long>(rest / 24) + kJdn1900;
  int year = 0, month = 0, day = 0;
  JulianDayToDate(jdn, &year, &month, &day);
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  st.wDayOfWeek = static_cast<WORD>((jdn + 1) % 7);
  // A fraction within half a millisecond of the next second would round to
  // 1000, which no calendar time holds.
  const auto ms = static_cast<unsigned>(fraction * 1000.0 / kFractionUnit + 0.5);
  st.wMilliseconds = static_cast<WORD>(ms > 999 ? 999 : ms);
  return st;
}

NtpTimestamp NtpTimestamp::Now() {
  SYSTEMTIME st;
  GetSystemTime(&st);
  return FromSystemTime(st);
}

double NtpTimestamp::DiffSeconds(const NtpTimestamp &a, const NtpTimestamp &b) {
  if (a.seconds < b.seconds || (a.seconds == b.seconds && a.fraction < b.fraction)) {
    return -DiffSeconds(b, a);
  }
  uint32_t secs = a.seconds - b.seconds;
  uint32_t frac = a.fraction - b.fraction;  // wraps when a borrow is due
  if (a.fraction < b.fraction) secs -= 1;
  return static_cast<double>(secs) + static_cast<double>(frac) / kFractionUnit;
}

NtpTimestamp NtpTimestamp::AddSeconds(const NtpTimestamp &t, double s) {
  if (!std::isfinite(s)) return t;
  // Whole eras change nothing in a 32-bit second count.
  const double magnitude = std::fmod(std::fabs(s), 4294967296.0);
  const double whole = std::floor(magnitude);
  const auto frac = static_cast<uint32_t>((magnitude - whole) * kFractionUnit);
  const uint64_t delta = (static_cast<uint64_t>(whole) << 32) | frac;
  return Unpacked(s < 0 ? Packed(t) - delta : Packed(t) + delta);
}
