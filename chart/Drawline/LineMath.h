// Pixel arithmetic the drawing objects share: conversions from floating
// point to pixels that truncate toward zero and stay inside the int range
// (a NaN gives 0), and the plot rectangle's edges.
#pragma once

#include <cmath>
#include <cstdint>

#include "chart/Drawline/Drawline.h"

namespace linemath {

inline int Trunc(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int>(v);
}

// A 64-bit pixel value held in the int range.
inline int Clamp(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int>(v); }

// The difference of two pixel values, without overflow.
inline int64_t Diff(int a, int b) { return static_cast<int64_t>(a) - b; }

// base + trunc(v) and base - trunc(v), held in the int range.
inline int More(int base, double v) { return Clamp(static_cast<int64_t>(base) + Trunc(v)); }
inline int Less(int base, double v) { return Clamp(static_cast<int64_t>(base) - Trunc(v)); }

inline double Pitch(const CLineContext &c) { return c.BarWidth + c.BarGap; }

// Pixels per price unit, 0 for an empty range.
inline double Scale(const CLineContext &c) {
  const double range = c.MaxValue - c.MinValue;
  return range != 0 ? (c.PlotRect.bottom - c.PlotRect.top) / range : 0.0;
}

// x of a position counted from the first visible bar.
inline int VisibleX(const CLineContext &c, double k) {
  return More(c.PlotRect.left, Pitch(c) * k + c.BarWidth * 0.5 + c.BarGap);
}

// Visible position under a pixel x.
inline int VisibleAt(const CLineContext &c, int x) {
  const double pitch = Pitch(c);
  return pitch > 0 ? Trunc((static_cast<double>(x) - c.PlotRect.left) / pitch) : 0;
}

inline POINT Pt(int x, int y) { return POINT{x, y}; }
inline POINT Pt(const LinePoint &p) { return POINT{p.X, p.Y}; }

}  // namespace linemath
