// A local date-time to the second packed into one 32-bit word, for the years
// 2000-2063: second bits 0-5, minute 6-11, hour 12-16, day 17-21, month
// 22-25, year - 2000 26-31. Values order chronologically as unsigned
// numbers; 0 means no time. Byte-aligned so that records can hold it at any
// offset.
#pragma once

#include <compare>
#include <cstdint>
#include <type_traits>

#include "platform/kernel/WinTypes.h"

struct [[gnu::packed]] CTime32 {
  uint32_t value = 0;

  CTime32() = default;
  CTime32(const CTime32 &other) = default;
  CTime32 &operator=(const CTime32 &other) = default;
  explicit CTime32(const SYSTEMTIME &st);

  // Packs each field masked to its width; the year is taken as year - 2000
  // modulo 64.
  void FromSystemTime(const SYSTEMTIME &st);

  // One day, hour or minute earlier; the finer fields are kept.
  void PrevDay();
  void PrevHour();
  void PrevMinute();

  uint32_t Second() const { return value & 0x3Fu; }
  uint32_t Minute() const { return (value >> 6) & 0x3Fu; }
  uint32_t Hour() const { return (value >> 12) & 0x1Fu; }
  uint32_t Day() const { return (value >> 17) & 0x1Fu; }
  uint32_t Month() const { return (value >> 22) & 0x0Fu; }
  // The full year, 2000-2063.
  uint32_t Year() const { return (value >> 26) + 2000; }

  friend bool operator==(CTime32 a, CTime32 b) { return a.value == b.value; }
  friend std::strong_ordering operator<=>(CTime32 a, CTime32 b) { return a.value <=> b.value; }
};
static_assert(sizeof(CTime32) == 4);
static_assert(alignof(CTime32) == 1);
static_assert(std::is_trivially_copyable_v<CTime32>);
