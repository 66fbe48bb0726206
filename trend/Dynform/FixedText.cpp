#include "trend/Dynform/FixedText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace dynform {

namespace {

constexpr int kMaxDecimals = 10;
// Integers up to this size convert to double and back exactly, and a
// quotient by a power of ten rounds back to its own digits.
constexpr int64_t kExactLimit = int64_t{1} << 52;

int64_t PowerOfTen(int n) {
  int64_t p = 1;
  for (int k = 0; k < n; ++k) p *= 10;
  return p;
}

// The digits right-aligned in a field of width, as printf pads.
void Padded(char *text, size_t size, int width, const char *digits, size_t length) {
  if (size == 0) return;
  const size_t pad = width > 0 && static_cast<size_t>(width) > length ? static_cast<size_t>(width) - length : 0;
  size_t at = 0;
  for (; at < pad && at + 1 < size; ++at) text[at] = ' ';
  const size_t room = size - 1 - at;
  const size_t n = length < room ? length : room;
  std::memcpy(text + at, digits, n);
  text[at + n] = '\0';
}

// The integer's digits with the point put before the last `decimals`, and
// zeros in front so that one digit stands before the point.
size_t FixedDigits(char *out, int64_t magnitude, bool negative, int decimals) {
  char digits[32];
  const size_t places = static_cast<size_t>(decimals);
  size_t count = 0;
  for (; count <= places; ++count) digits[count] = '0';
  const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, magnitude);
  const size_t written = static_cast<size_t>(r.ptr - digits);
  // Right-align the digits within the zeros when they are fewer.
  if (written < count) {
    std::memmove(digits + count - written, digits, written);
    std::memset(digits, '0', count - written);
  } else {
    count = written;
  }
  size_t at = 0;
  if (negative) out[at++] = '-';
  const size_t whole = count - places;
  std::memcpy(out + at, digits, whole);
  at += whole;
  if (places > 0) {
    out[at++] = '.';
    std::memcpy(out + at, digits + whole, places);
    at += places;
  }
  return at;
}

// A double's fixed-point digits as printf's "%.*f" writes them, through
// std::to_chars, which rounds the exact binary value the same way; the
// length written, or 0 when the value or the decimals need printf itself.
constexpr int kMaxConvertedDecimals = 17;

size_t ConvertedDigits(char *out, size_t size, int decimals, double value) {
  if (!std::isfinite(value) || decimals < 0 || decimals > kMaxConvertedDecimals) return 0;
  const std::to_chars_result r = std::to_chars(out, out + size, value, std::chars_format::fixed, decimals);
  if (r.ec != std::errc{}) return 0;
  return static_cast<size_t>(r.ptr - out);
}

// The digits then blanks up to width, cut to the buffer as snprintf cuts.
void LeftAligned(char *text, size_t size, int width, const char *digits, size_t length) {
  if (size == 0) return;
  const size_t n = std::min(length, size - 1);
  std::memcpy(text, digits, n);
  size_t at = n;
  const size_t field = width > 0 ? static_cast<size_t>(width) : 0;
  for (; at < field && at + 1 < size; ++at) text[at] = ' ';
  text[at] = '\0';
}

// Room for the digits of the largest double in fixed notation.
constexpr size_t kDigitsRoom = 400;

}  // namespace

void LeftFixedText(char *text, size_t size, int width, int decimals, double value) {
  char digits[kDigitsRoom];
  const size_t length = ConvertedDigits(digits, sizeof digits, decimals, value);
  if (length == 0) {
    std::snprintf(text, size, "%-*.*f", width, decimals, value);
    return;
  }
  LeftAligned(text, size, width, digits, length);
}

void SignedFixedText(char *text, size_t size, int decimals, double value, const char *suffix) {
  char digits[kDigitsRoom + 16];
  const size_t length = ConvertedDigits(digits + 1, kDigitsRoom, decimals, value);
  const size_t tail = std::strlen(suffix);
  if (length == 0 || length + 1 + tail >= sizeof digits) {
    std::snprintf(text, size, "%+.*f%s", decimals, value, suffix);
    return;
  }
  const bool negative = digits[1] == '-';
  char *from = negative ? digits + 1 : digits;
  if (!negative) digits[0] = '+';
  const size_t signedLength = negative ? length : length + 1;
  std::memcpy(from + signedLength, suffix, tail);
  LeftAligned(text, size, 0, from, signedLength + tail);
}

void ScaledText(char *text, size_t size, int width, int64_t units, double divisor, int decimals) {
  const bool exact = decimals >= 0 && decimals <= kMaxDecimals &&
                     divisor == static_cast<double>(PowerOfTen(decimals)) && units > -kExactLimit &&
                     units < kExactLimit;
  if (!exact) {
    std::snprintf(text, size, "%*.*f", width, decimals, static_cast<double>(units) / divisor);
    return;
  }
  char body[48];
  const size_t length = FixedDigits(body, units < 0 ? -units : units, units < 0, decimals);
  Padded(text, size, width, body, length);
}

void WholeText(char *text, size_t size, int width, double value) {
  const bool exact = std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < kExactLimit &&
                     !(value == 0 && std::signbit(value));
  if (!exact) {
    std::snprintf(text, size, "%*.0f", width, value);
    return;
  }
  const auto units = static_cast<int64_t>(value);
  char body[48];
  const size_t length = FixedDigits(body, units < 0 ? -units : units, units < 0, 0);
  Padded(text, size, width, body, length);
}

void ClockText(char *text, size_t size, int32_t hour, int32_t minute) {
  if (hour < 0 || hour > 99 || minute < 0 || minute > 99 || size < 6) {
    std::snprintf(text, size, "%02d:%02d", static_cast<int>(hour), static_cast<int>(minute));
    return;
  }
  text[0] = static_cast<char>('0' + hour / 10);
  text[1] = static_cast<char>('0' + hour % 10);
  text[2] = ':';
  text[3] = static_cast<char>('0' + minute / 10);
  text[4] = static_cast<char>('0' + minute % 10);
  text[5] = '\0';
}

}  // namespace dynform
