// One stored reference line of a chart pane: attribute, four unused bytes
// and the value. A value whose 8 bytes are all 0xFF ends a pane's list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

struct RefLineSlot {
  int32_t Attribute;
  uint8_t Reserved[4];
  double Value;
};
static_assert(sizeof(RefLineSlot) == 16);
static_assert(offsetof(RefLineSlot, Value) == 8);

inline constexpr int kRefLinesPerPane = 16;
inline constexpr int kParamsPerRow = 16;
inline constexpr int kOverlays = 8;

// Marks a stored double as "no value" (all bytes 0xFF) and tests for it.
inline void SetNoValue(double &value) { std::memset(&value, 0xFF, sizeof value); }
inline bool IsNoValue(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits == ~uint64_t{0};
}
