// A local date-time packed into two 32-bit words. The high word holds minute
// (bits 0-5), hour (6-10), day (11-15), month (16-19) and full year (20-31),
// the same layout as the market data's minute stamp; the low word holds the
// second in bits 26-31 and a fraction of a second in bits 0-25 that is
// always 0. Values order by the high word, then the low word; 0 means no
// time. Stored low word first, byte-aligned.
#pragma once

#include <compare>
#include <cstdint>
#include <type_traits>

#include "platform/kernel/WinTypes.h"

struct [[gnu::packed]] CTime64 {
  uint32_t low = 0;
  uint32_t high = 0;

  CTime64() = default;
  // That date at 00:00:00.
  CTime64(short year, uint8_t month, uint8_t day);
  // The date and time to the second; milliseconds are dropped.
  explicit CTime64(const SYSTEMTIME &st);

  // One calendar day later, the time kept.
  void NextDay();

  uint32_t Second() const { return low >> 26; }
  uint32_t Minute() const { return high & 0x3Fu; }
  uint32_t Hour() const { return (high >> 6) & 0x1Fu; }
  uint32_t Day() const { return (high >> 11) & 0x1Fu; }
  uint32_t Month() const { return (high >> 16) & 0x0Fu; }
  uint32_t Year() const { return high >> 20; }

  friend bool operator==(CTime64 a, CTime64 b) { return a.high == b.high && a.low == b.low; }
  friend std::strong_ordering operator<=>(CTime64 a, CTime64 b) {
    if (a.high != b.high) {
      return a.high <=> b.high;
    }
    return a.low <=> b.low;
  }
};
static_assert(sizeof(CTime64) == 8);
static_assert(alignof(CTime64) == 1);
static_assert(std::is_trivially_copyable_v<CTime64>);
