// Shared by the sources of the day model: the memory messages and the
// conversions of reals and wide integers to pixels.
#pragma once

#include <algorithm>
#include <cstdint>

namespace tickdata {

// A real number truncated toward zero, held within +-4.6e18 (a NaN gives 0).
inline int64_t Trunc64(double value) {
  if (!(value == value)) return 0;
  constexpr double kLimit = 4.6e18;
  return static_cast<int64_t>(std::clamp(value, -kLimit, kLimit));
}

inline int32_t ToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// "Out of memory, the chart cannot be shown", with the error caption; the
// lead-line form differs in its comma, the axis growth adds two blanks.
inline constexpr const char *kNoMemoryText = "内存不足，图形无法显示。";
inline constexpr const char *kNoMemoryLeadText = "内存不足, 图形无法显示。";
inline constexpr const char *kNoMemoryAxisText = "内存不足，图形无法显示。  ";
inline constexpr const char *kErrorCaption = "错误";

void ShowNoMemory(const char *text);

}  // namespace tickdata
