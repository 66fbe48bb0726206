// The K-line chart's fixed geometry: the heights of its rows, the bar zoom
// tables and the default height shares of its panes.
#pragma once

#include <cstdint>

inline constexpr int kTitleRowHeight = 18;     // the title row at the top of the chart
inline constexpr int kTimeAxisRowHeight = 16;  // the time-axis row at the bottom
inline constexpr int kPaneTitleHeight = 17;    // the indicator line at the top of every pane
// Pixels between a pane's bottom and the bottom of its value area.
inline constexpr int kPaneBottomMargin = 3;

inline constexpr int kMaxChartPanes = 6;
inline constexpr int kZoomLevels = 29;  // bar zoom levels 0 .. 28
inline constexpr int32_t kDefaultZoomLevel = 16;

// Body width and empty gap of one bar, in pixels, by zoom level; a bar's
// pitch is the sum of the two.
inline constexpr double kBarWidthTable[kZoomLevels] = {
    0.5,         0.533333333, 0.571428571, 0.61538461, 0.666666667, 0.727272727, 0.8, 0.888888889,
    1,           1.142857,    1.333333333, 1.5,        1.5,         2.166666667, 2.4, 3,
    5,           5.5,         6,           7,          9,           11,          13,  15,
    17,          19,          21,          23,         25,
};
inline constexpr double kBarGapTable[kZoomLevels] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.1, 0.5, 0.5, 0.8, 1, 1, 1.5, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3,
};

// A zoom level within the tables.
inline constexpr int ClampZoomLevel(int32_t level) {
  return level < 0 ? 0 : (level >= kZoomLevels ? kZoomLevels - 1 : static_cast<int>(level));
}
inline constexpr double BarWidthAt(int32_t level) { return kBarWidthTable[ClampZoomLevel(level)]; }
inline constexpr double BarGapAt(int32_t level) { return kBarGapTable[ClampZoomLevel(level)]; }
inline constexpr double BarPitchAt(int32_t level) { return BarWidthAt(level) + BarGapAt(level); }

// Height shares of the panes by pane count (row count - 1), main pane first;
// the last pane always takes what the others leave.
inline constexpr double kDefaultPaneShares[kMaxChartPanes][kMaxChartPanes] = {
    {1.0, 0, 0, 0, 0, 0},
    {0.7, 0.3, 0, 0, 0, 0},
    {0.6, 0.16, 0.24, 0, 0, 0},
    {0.52, 0.16, 0.16, 0.16, 0, 0},
    {0.44, 0.14, 0.14, 0.14, 0.14, 0},
    {0.4, 0.12, 0.12, 0.12, 0.12, 0.12},
};

// A pane count within 1 .. 6.
inline constexpr int ClampPaneCount(int32_t count) {
  return count < 1 ? 1 : (count > kMaxChartPanes ? kMaxChartPanes : static_cast<int>(count));
}
