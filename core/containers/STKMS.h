// Item of the real-time subscription list: an instrument named by its
// market's slot in the market table and its position in that market.
#pragma once

#include <concepts>
#include <cstdint>
#include <cstring>

// An instrument handle as the market model defines it: an 8-bit market
// index and a 16-bit instrument index (and a kind code the item drops).
template <typename Handle>
concept InstrumentHandle = requires(const Handle &h) {
  { h.market } -> std::convertible_to<uint8_t>;
  { h.kind } -> std::convertible_to<uint8_t>;
  { h.index } -> std::convertible_to<uint16_t>;
} && sizeof(decltype(Handle::market)) == 1 && sizeof(decltype(Handle::index)) == 2;

struct STKMS {
  int16_t market;   // market index
  uint16_t index;   // instrument index within the market

  STKMS() = default;
  STKMS(short marketIndex, short instrumentIndex)
      : market(marketIndex), index(static_cast<uint16_t>(instrumentIndex)) {}
  // From an instrument handle: its market index widened without sign, its
  // instrument index; the kind code is dropped. A template, so that the
  // containers need not know the market model that defines the handle.
  template <InstrumentHandle Handle>
  explicit STKMS(const Handle &handle)
      : market(static_cast<int16_t>(static_cast<uint8_t>(handle.market))),
        index(static_cast<uint16_t>(handle.index)) {}

  // Equal when all four bytes are equal.
  bool Equals(const STKMS &other) const { return std::memcmp(this, &other, sizeof(STKMS)) == 0; }
};
static_assert(sizeof(STKMS) == 4);
