// Geometry of an indicator pane: the title line at its top, values mapped
// linearly onto the plot area below it (mirrored when the axis is flipped),
// the bar slots of the chart's bar width and gap, and the rectangles given
// by any two opposite corners.
#pragma once

#include <cstdint>

#include "platform/gdi/GdiTypes.h"

// Pixels of the title line at the top of each pane.
inline constexpr int kPaneTitleHeight = 17;

// A double as a pixel coordinate: clamped into +-1,000,000, then truncated
// toward zero (NaN gives 0), so no conversion overflows.
int ClampToPixel(double v);

// Row of a value `offset` pixels above the lowest value of the scale: bottom
// - offset; on a flipped axis top + 17 + offset.
int ValueOffsetToY(const RECT &pane, bool flip, int offset);
// Row of a value: the offset trunc((value - min) x pixelsPerUnit) through
// ValueOffsetToY.
int ValueToY(const RECT &pane, bool flip, double value, double min, double pixelsPerUnit);
// Plot height under the title line.
inline int PlotHeight(const RECT &pane) { return static_cast<int>(pane.bottom - pane.top) - kPaneTitleHeight; }
// Where sticks and volume bars start in the value range min to max: the
// minimum when it is above 0, the maximum when it is below 0, else 0.
inline double StickBase(double min, double max) { return min > 0 ? min : (max < 0 ? max : 0.0); }

// Horizontal place of a chart bar `offset` bars right of the first visible
// one: the slot from left to right (exclusive; left == right is one pixel
// wide) and its centre column.
struct BarSlot {
  int left;
  int right;
  int centre;
};
BarSlot BarSlotAt(const RECT &pane, double width, double gap, int64_t offset);

// Fill or frame a rectangle given by any two opposite corners: left and
// right swap when right < left; when bottom < top the rows from bottom + 1
// through top are used.
void FillRectNormalized(HDC dc, RECT rect, HBRUSH brush);
void FrameRectNormalized(HDC dc, RECT rect, HBRUSH brush);
