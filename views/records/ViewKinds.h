// View kinds as the records, the page files and the view factory name them.
#pragma once

#include <cstdint>

inline constexpr uint16_t kViewTrend = 4097;       // trend and tick chart
inline constexpr uint16_t kViewKLine = 4098;       // K-line chart
inline constexpr uint16_t kViewRanking = 8192;     // ranking view
inline constexpr uint16_t kViewQuoteTable = 8193;  // quote table
inline constexpr uint16_t kViewNews = 8195;        // news view
inline constexpr uint16_t kViewF10 = 8196;         // F10 view
inline constexpr uint16_t kViewExchangeInfo = 8197;
inline constexpr uint16_t kViewOptionBoard = 8198;  // option T-quote board

// The chart views: trend (and tick) and K-line.
inline constexpr bool IsChartKind(uint16_t kind) { return kind == kViewTrend || kind == kViewKLine; }
// The views that take an instrument list along: the charts and F10.
inline constexpr bool HoldsBrowseListKind(uint16_t kind) { return IsChartKind(kind) || kind == kViewF10; }
