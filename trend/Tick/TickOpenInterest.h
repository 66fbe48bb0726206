// The open interest of one trade. The tick agents carry it in bytes 17-20
// of the trade record as a float (secondQuantity); this is the one place
// that turns it into a count, for the tick chart and the price
// distribution alike.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "market/series/HistoryRecords.h"

// The trade's open interest, rounded to the nearest whole contract; 0 when
// the float is not finite or negative, the largest int32 above that range.
inline int32_t TickOpenInterest(const TickRecord &tick) {
  const float value = tick.secondQuantity;
  if (!std::isfinite(value) || value < 0.0f) return 0;
  // Half away from zero: a non-negative float plus 0.5 is exact in double,
  // and the conversion truncates.
  const double rounded = static_cast<double>(value) + 0.5;
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  return rounded >= kMax ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(rounded);
}
