// Conversions of the tick model that never leave the int32 range: every
// float to pixel or price truncates toward zero, and values a trade record
// may hold (not finite, out of range) are pinned first.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "market/series/HistoryRecords.h"

namespace tick_math {

inline constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
inline constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

// Truncated toward zero; NaN gives 0, values beyond int32 its ends.
inline int32_t Trunc(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(kIntMax)) return kIntMax;
  if (v <= static_cast<double>(kIntMin)) return kIntMin;
  return static_cast<int32_t>(v);
}

inline int32_t Clamp(int64_t v) {
  return v > kIntMax ? kIntMax : (v < kIntMin ? kIntMin : static_cast<int32_t>(v));
}

// A trade's volume; 0 when the record holds no finite number.
inline double VolumeOf(const TickRecord &tick) { return std::isfinite(tick.volume) ? tick.volume : 0.0; }

}  // namespace tick_math
