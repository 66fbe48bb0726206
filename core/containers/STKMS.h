// Item of the real-time subscription list: an instrument named by its
// market's slot in the market table and its position in that market.
#pragma once

#include <cstdint>
#include <cstring>

struct STKMS {
  int16_t market;   // market index
  uint16_t index;   // instrument index within the market

  STKMS() = default;
  STKMS(short marketIndex, short instrumentIndex)
      : market(marketIndex), index(static_cast<uint16_t>(instrumentIndex)) {}

  // Equal when all four bytes are equal.
  bool Equals(const STKMS &other) const { return std::memcmp(this, &other, sizeof(STKMS)) == 0; }
};
static_assert(sizeof(STKMS) == 4);
