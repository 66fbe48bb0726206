// Mapping between a figure's data coordinates (bar time, price) and the
// pixels of its pane.
#include <algorithm>
#include <cstdlib>

#include "chart/Drawline/Drawline.h"
#include "chart/Drawline/LineMath.h"
#include "chart/routines/ChartRoutines.h"
#include "market/series/KLineRecord.h"
#include "market/store/NamePrices.h"

namespace {

// Axis position of a time: the first bar not earlier than it; -1 before the
// first bar, one past the last bar after it.
int AxisPosition(const CLineContext &c, uint32_t time) {
  const uint32_t *begin = c.BarTimes;
  const uint32_t *end = c.BarTimes + c.BarTimeCount;
  if (time < begin[0]) return -1;
  return static_cast<int>(std::lower_bound(begin, end, time) - begin);
}

double Divisor(const CLineContext &c) { return PriceDivisor(c.Stock.GetNameRecord()); }

// The axis position under the pointer's x, limited to the visible bars (and
// to the data); false for snapping when the pointer lay beyond them.
int PointerPosition(const CLineContext &c, int x, bool *inside) {
  const double pitch = linemath::Pitch(c);
  const int k = pitch > 0 ? linemath::Trunc((static_cast<double>(x) - c.PlotRect.left) / pitch) : 0;
  *inside = true;
  int position = c.FirstBar + k;
  if (k < 0) {
    position = c.FirstBar;
    *inside = false;
  } else if (k > c.VisibleBars - 1) {
    position = c.FirstBar + c.VisibleBars - 1;
    *inside = false;
  }
  // Visible positions past the data (the chart's empty right part) take the
  // last bar.
  if (position >= c.BarTimeCount) {
    position = c.BarTimeCount - 1;
    *inside = false;
  }
  return position;
}

// Price of the bar's high or low when the pointer's y lies within 10 pixels
// of it (the high first).
bool SnapPrice(LinePoint &point, const CLineContext &c) {
  if (c.Bars == nullptr || c.BarCount <= 0) return false;
  const uint32_t n = FindBarByTime(c.Bars, static_cast<uint32_t>(c.BarCount), point.Time);
  if (n == kNoBar) return false;
  const double divisor = Divisor(c);
  const double scale = linemath::Scale(c);
  const double prices[] = {c.Bars[n].high / divisor, c.Bars[n].low / divisor};
  for (const double price : prices) {
    const int y = linemath::Trunc(c.PlotRect.bottom - (price - c.MinValue) * scale);
    if (std::abs(static_cast<int64_t>(point.Y) - y) < 10) {
      point.Price = static_cast<float>(price);
      return true;
    }
  }
  return false;
}

float PriceAtY(const CLineContext &c, double y) {
  const double scale = linemath::Scale(c);
  return scale > 0 ? static_cast<float>((c.PlotRect.bottom - y) / scale + c.MinValue) : 0.0f;
}

// Steps 1 to 4 of reading a point off the screen; *done when a snap set the
// price.
bool ReadTime(LinePoint &point, const CLineContext &c, bool snap, bool *done) {
  *done = false;
  if (c.BarTimeCount <= 0 || c.BarTimes == nullptr) return false;
  bool inside = false;
  const int position = PointerPosition(c, point.X, &inside);
  if (position < 0) return false;
  point.Time = c.BarTimes[position];
  *done = snap && inside && SnapPrice(point, c);
  return true;
}

}  // namespace

int LineBarX(const CLineContext &c, double position) { return linemath::VisibleX(c, position - c.FirstBar); }

int LineBarAt(const CLineContext &c, int x) { return linemath::VisibleAt(c, x) + c.FirstBar; }

bool LinePoint::ToScreen(LinePoint &point, const CLineContext &c) {
  if (c.BarTimeCount <= 0 || c.BarTimes == nullptr) {
    point.X = -1;
    point.Y = -1;
    return false;
  }
  point.X = LineBarX(c, AxisPosition(c, point.Time));
  point.Y = linemath::Less(c.PlotRect.bottom, linemath::Scale(c) * (point.Price - c.MinValue) + 0.5);
  return true;
}

bool LinePoint::FromScreen(LinePoint &point, const CLineContext &c, bool snap) {
  bool done = false;
  if (!ReadTime(point, c, snap, &done)) return false;
  if (!done) point.Price = PriceAtY(c, point.Y);
  return true;
}

bool LinePoint::FromScreenOnLine(LinePoint &point, const CLineContext &c, const LinePoint &reference, bool snap) {
  bool done = false;
  if (!ReadTime(point, c, snap, &done)) return false;
  if (done) return true;
  // A pointer straight above or below the reference has no slope: the price
  // is the pointer's own.
  if (point.X == reference.X) {
    point.Price = PriceAtY(c, point.Y);
    return true;
  }
  bool inside = false;
  const int xc = LineBarX(c, PointerPosition(c, point.X, &inside));
  const double rise = static_cast<double>(point.Y) - reference.Y;
  const double run = static_cast<double>(point.X) - reference.X;
  const double y = reference.Y + rise / run * (static_cast<double>(xc) - reference.X);
  point.Price = PriceAtY(c, y);
  return true;
}

bool ClampToPlot(const CLineContext &c, POINT &p, bool clamp) {
  const int xr = LineBarX(c, c.FirstBar + c.VisibleBars - 1);
  const RECT &r = c.PlotRect;
  bool outside = false;
  if (p.y > r.bottom) {
    outside = true;
    if (clamp) p.y = r.bottom;
  } else if (p.y < r.top) {
    outside = true;
    if (clamp) p.y = r.top;
  }
  if (p.x > xr) {
    outside = true;
    if (clamp) p.x = xr;
  } else if (p.x < r.left) {
    outside = true;
    if (clamp) p.x = r.left;
  }
  return outside;
}
