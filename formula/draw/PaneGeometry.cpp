/*
 * Pixel arithmetic for indicator panes: doubles are clamped into pixel range, values are mapped to
 * rows on a normal or flipped axis, bar slots are placed, and rectangles have their corners
 * ordered before GDI fills or frames them.
 */
#include "formula/draw/PaneGeometry.h"

#include <cmath>

#include "platform/gdi/Draw.h"

namespace {
constexpr double kPixelLimit = 1000000.0;

RECT Normalized(RECT r) {
  if (r.right < r.left) {
    const LONG t = r.left;
    r.left = r.right;
    r.right = t;
  }
  if (r.bottom < r.top) {
    const LONG t = r.top;
    // The swap shifts by one row. For top 10 and bottom 5, the result is top 6 and bottom 11,
    // which covers rows 6 through 10 under GDI's exclusive bottom edge.
    r.top = r.bottom + 1;
    r.bottom = t + 1;
  }
  return r;
}
}  // namespace

int ClampToPixel(double v) {
  if (std::isnan(v)) return 0;
  if (v > kPixelLimit) v = kPixelLimit;
  if (v < -kPixelLimit) v = -kPixelLimit;
  // The cast truncates toward zero, so -2.7 becomes -2.
  return static_cast<int>(v);
}

int ValueOffsetToY(const RECT &pane, bool flip, int offset) {
  return flip ? static_cast<int>(pane.top) + kPaneTitleHeight + offset : static_cast<int>(pane.bottom) - offset;
}

int ValueToY(const RECT &pane, bool flip, double value, double min, double pixelsPerUnit) {
  return ValueOffsetToY(pane, flip, ClampToPixel((value - min) * pixelsPerUnit));
}

BarSlot BarSlotAt(const RECT &pane, double width, double gap, int64_t offset) {
  // With width 5, gap 2 and offset 3, the start is 7 × 3 + 2 = 23, so the slot runs from 23 to 28
  // and its centre is 25 (25.5 truncated).
  const double start = (width + gap) * static_cast<double>(offset) + gap;
  BarSlot slot;
  slot.left = static_cast<int>(pane.left) + ClampToPixel(start);
  slot.right = slot.left + ClampToPixel(width);
  slot.centre = static_cast<int>(pane.left) + ClampToPixel(start + 0.5 * width);
  return slot;
}

void FillRectNormalized(HDC dc, RECT rect, HBRUSH brush) {
  const RECT r = Normalized(rect);
  FillRect(dc, &r, brush);
}

void FrameRectNormalized(HDC dc, RECT rect, HBRUSH brush) {
  const RECT r = Normalized(rect);
  FrameRect(dc, &r, brush);
}
