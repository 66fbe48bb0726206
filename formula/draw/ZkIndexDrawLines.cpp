// Lines of drawing statements: PARTLINE pieces and markers, POLYLINE and
// DRAWLINE with their clipping at the pane's edges, DRAWSL slopes and
// VERTLINE.
#include <cmath>
#include <cstdint>
#include <limits>

#include "formula/draw/ZkIndexDrawPaint.h"
#include "formula/eval/ZkIndexVariable.h"

namespace statementpaint {
namespace {

// The point of the line through (x, y) with `slope` at column `edge`; when
// its row lies outside [low, high] it goes to the nearer of the two and
// back along the line to that row. Without a usable slope (0 or not
// finite) the point keeps the edge column, and the point's own row stands
// for a row the slope cannot give.
POINT PointAtEdge(int x, int y, double slope, int edge, int low, int high) {
  POINT e{edge, std::isfinite(slope) ? ClampToPixel(y - slope * (x - edge)) : y};
  if (e.y < low || e.y > high) {
    e.y = e.y < low ? low : high;
    if (slope != 0 && std::isfinite(slope)) e.x = ClampToPixel(x - (y - e.y) / slope);
  }
  return e;
}

// Rows per column from (x0, y0) to (x1, y1); infinite for a vertical line.
double Slope(int x0, int y0, int x1, int y1) {
  if (x1 == x0) return std::numeric_limits<double>::infinity();
  return static_cast<double>(y1 - y0) / static_cast<double>(x1 - x0);
}

void PaintMarker(const CZkIndexDraw &d, const Frame &f, int x, int y) {
  PenScope pen(f.dc, 1, StatementColor(d));
  switch (d.lineStyle) {
    case kStyleCircleDot:
      Line(f.dc, x - 1, y - 2, x + 2, y - 2);
      Line(f.dc, x - 1, y + 2, x + 2, y + 2);
      Line(f.dc, x - 2, y - 1, x - 2, y + 2);
      Line(f.dc, x + 2, y - 1, x + 2, y + 2);
      break;
    case kStyleCrossDot:
      Line(f.dc, x - 2, y - 2, x + 3, y + 3);
      Line(f.dc, x - 2, y + 2, x + 3, y - 3);
      break;
    default: {  // a square of the line's thickness
      const int t = d.lineThick;
      for (int row = 0; row < t; ++row) {
        Line(f.dc, x - t / 2, y - t / 2 + row, x - t / 2 + t, y - t / 2 + row);
      }
      break;
    }
  }
}

bool IsMarkerStyle(uint8_t style) {
  return style == kStyleCircleDot || style == kStyleCrossDot || style == kStylePointDot;
}

// DRAWLINE from the pending start to (x, y): moved onto the left edge when
// the start lies left of the pane, on to the right edge when the statement
// extends it there.
void PaintDrawLineSegment(const CZkIndexDraw &d, const Frame &f, int x, int y, int32_t dataBar) {
  double extend = 0;
  SeriesAt(d, 3, dataBar, &extend);
  const double slope = Slope(d.lastX, d.lastY, x, y);
  POINT end{x, y};
  if (extend != 0) {
    end = PointAtEdge(x, y, slope, static_cast<int>(f.pane.right), f.ValueTop(), static_cast<int>(f.pane.bottom));
  }
  POINT start{d.lastX, d.lastY};
  const bool cut = start.x < f.pane.left;
  if (cut) {
    start = PointAtEdge(x, y, slope, static_cast<int>(f.pane.left), static_cast<int>(f.pane.top),
                        static_cast<int>(f.pane.bottom));
  }
  const COLORREF color = StatementColor(d);
  if (!cut) FillSquare3(f.dc, start.x, start.y, color);
  FillSquare3(f.dc, x, y, color);
  PenScope pen(f.dc, d.lineThick, color);
  Line(f.dc, start.x, start.y, end.x, end.y);
}

// Bars from `bar` to where DRAWSL stops in one direction (sign +1 right,
// -1 left): `n` bars, fewer by LEN, cut where the value leaves the axis.
double SlopeBars(double n, double p, double s, double len, int sign, const Frame &f) {
  if (len >= 1 && len < n) n = std::trunc(len);
  const double reached = p + sign * s * n;
  if (reached > f.topValue) {
    n = sign * (f.topValue - p) / s;
  } else if (reached < f.bottomValue) {
    n = sign * (f.bottomValue - p) / s;
  }
  return n;
}

}  // namespace

void PaintPartLine(const CZkIndexDraw &d, const Frame &f, int32_t bar, int32_t previousBar, int32_t dataBar,
                   int32_t previousDataBar) {
  double p = 0;
  if (!SeriesAt(d, 0, dataBar, &p) || !std::isfinite(p)) return;
  const int x = f.CentreX(bar);
  const int y = f.Y(p);
  if (IsMarkerStyle(d.lineStyle)) {
    PaintMarker(d, f, x, y);
    return;
  }
  double before = 0;
  if (previousBar < 0 || !SeriesAt(d, 0, previousDataBar, &before) || !std::isfinite(before)) return;
  PenScope pen(f.dc, d.lineThick, StatementColor(d));
  Line(f.dc, f.CentreX(previousBar), f.Y(before), x, y);
}

void PaintPolyLine(CZkIndexDraw &d, const Frame &f, int32_t bar, int32_t dataBar) {
  double p = 0;
  if (!SeriesAt(d, 0, dataBar, &p) || !std::isfinite(p)) {
    // A gap: the next point starts anew.
    d.lastX = kNoPoint;
    d.lastY = kNoPoint;
    return;
  }
  const int x = f.CentreX(bar);
  const int y = f.Y(p);
  if (d.lastX != kNoPoint && d.lastY != kNoPoint && f.Inside(x, y)) {
    POINT from{d.lastX, d.lastY};
    if (from.x < f.pane.left) {
      from = PointAtEdge(x, y, Slope(d.lastX, d.lastY, x, y), static_cast<int>(f.pane.left), f.ValueTop(),
                         static_cast<int>(f.pane.bottom));
    }
    PenScope pen(f.dc, d.lineThick, StatementColor(d));
    Line(f.dc, from.x, from.y, x, y);
  }
  d.lastX = x;
  d.lastY = y;
}

void PaintDrawLine(CZkIndexDraw &d, const Frame &f, int32_t bar, int32_t dataBar) {
  // A start is pending while its column is remembered; its row is kNoPoint
  // when its value was not finite (the line it starts is not drawn).
  const bool pending = d.lastX != kNoPoint;
  double v = 0;
  const bool valid = SeriesAt(d, pending ? 2 : 0, dataBar, &v) && std::isfinite(v);
  const int x = f.CentreX(bar);
  if (!pending) {
    d.lastX = x;
    d.lastY = valid ? f.Y(v) : kNoPoint;
    return;
  }
  if (valid && d.lastY != kNoPoint) {
    const int y = f.Y(v);
    if (f.Inside(x, y)) PaintDrawLineSegment(d, f, x, y, dataBar);
  }
  d.lastX = kNoPoint;
  d.lastY = kNoPoint;
}

void PaintDrawSl(const CZkIndexDraw &d, const Frame &f, int32_t bar, int32_t dataBar) {
  double p = 0, s = 0, len = 0, dir = 0;
  if (!SeriesAt(d, 0, dataBar, &p) || !SeriesAt(d, 1, dataBar, &s) || !SeriesAt(d, 2, dataBar, &len) ||
      !SeriesAt(d, 3, dataBar, &dir) || !std::isfinite(p) || !std::isfinite(s)) {
    return;
  }
  const int x = f.CentreX(bar);
  const int y = f.Y(p);
  if (!f.Inside(x, y)) return;
  const COLORREF color = StatementColor(d);
  FillSquare3(f.dc, x, y, color);
  // A flat line from a value outside the axis never reaches it.
  if (s == 0 && (p > f.topValue || p < f.bottomValue)) return;
  PenScope pen(f.dc, d.lineThick, color);
  const double offset = static_cast<double>(bar) - f.first;
  if (dir != 1) {
    const double n = SlopeBars(f.count - offset - 1, p, s, len, 1, f);
    Line(f.dc, x, y, f.CentreX(bar + n), f.Y(p + n * s));
  }
  if (dir == 1 || dir == 2) {
    const double n = SlopeBars(offset, p, s, len, -1, f);
    Line(f.dc, x, y, f.CentreX(bar - n), f.Y(p - n * s));
  }
}

void PaintVertLine(const CZkIndexDraw &d, const Frame &f, int32_t bar) {
  const int x = f.CentreX(bar);
  if (x < f.pane.left || x > f.pane.right) return;
  PenScope pen(f.dc, d.lineThick, StatementColor(d));
  Line(f.dc, x, f.Y(f.topValue), x, f.Y(f.bottomValue));
}

}  // namespace statementpaint
