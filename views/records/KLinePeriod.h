// The chart periods by id (the Period of VIEW_ATTR_15 and the period cycle)
// and their labels, shared by the K-line chart and the main window.
#pragma once

#include <cstdint>

inline constexpr int32_t kPeriodCount = 15;
inline constexpr int kPeriodLabelSize = 8;

// Ids with a meaning of their own.
inline constexpr int32_t kPeriodTick = 0;         // 即时: the trend or tick chart
inline constexpr int32_t kPeriodAnyMinutes = 3;   // a number of minutes the chart asks for
inline constexpr int32_t kPeriodAnyDays = 12;     // a number of days the chart asks for

// Labels, GBK, zero-padded to 8 bytes, indexed by period id.
extern const char KLinePeriod[kPeriodCount][kPeriodLabelSize];

// Whether a period asks the chart for its count.
inline constexpr bool AsksPeriodCount(int32_t period) {
  return period == kPeriodAnyMinutes || period == kPeriodAnyDays;
}
