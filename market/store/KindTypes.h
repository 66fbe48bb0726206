// Kind type tests on a kind's type number, shared by the market store's
// tests on a market and kind index and by callers that hold the kind record.
#pragma once

#include <cstdint>

// Index kinds raise no bid or ask change flags.
constexpr bool IsIndexKindType(uint8_t type) { return type == 10 || type == 40 || type == 120; }
// In no-volume kinds a price change alone counts as a new trade.
constexpr bool IsNoVolumeKindType(uint8_t type) {
  return type == 10 || type == 130 || type == 131 || type == 200 || type == 201;
}
