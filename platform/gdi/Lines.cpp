// Lines and polylines, and the pens they are drawn with.
#include <cmath>

#include "platform/gdi/Draw.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/Stroke.h"
#include "platform/kernel/Handles.h"

namespace {

// Floor of a / b for b > 0.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && (a < 0)) --q;
  return q;
}

// i * num / den rounded to the nearest integer, a half going down
// (den > 0).
int RoundHalfDown(int64_t i, int64_t num, int64_t den) {
  // ceil(v - 1/2) = -floor((den - 2 i num) / (2 den))
  return static_cast<int>(-FloorDiv(den - 2 * i * num, 2 * den));
}

const std::vector<int> &StylePattern(int style) {
  static const std::vector<int> none;
  static const std::vector<int> dash{6, 2};
  static const std::vector<int> dot{1, 1};
  static const std::vector<int> dashDot{6, 2, 1, 2};
  static const std::vector<int> dashDotDot{6, 2, 1, 2, 1, 2};
  switch (style) {
    case PS_DASH: return dash;
    case PS_DOT:
    case PS_ALTERNATE: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    default: return none;
  }
}

std::shared_ptr<DeviceContext> Dc(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

PointF Sub(PointF a, PointF b) { return {a.x - b.x, a.y - b.y}; }
PointF Add(PointF a, PointF b) { return {a.x + b.x, a.y + b.y}; }
PointF Mul(PointF a, double k) { return {a.x * k, a.y * k}; }
double Length(PointF a) { return std::sqrt(a.x * a.x + a.y * a.y); }

// One straight piece of a wide stroke with its caps.
void AddSegment(std::vector<std::vector<PointF>> &polys, std::vector<SpanRow> &rows, PointF a,
                PointF b, double half, int cap, bool capA, bool capB) {
  const PointF d = Sub(b, a);
  const double len = Length(d);
  if (len == 0) {
    if (capA || capB) {
      if (cap == PS_ENDCAP_ROUND) {
        AddDiscRows(rows, a.x, a.y, half);
      } else if (cap == PS_ENDCAP_SQUARE) {
        polys.push_back({{a.x - half, a.y - half}, {a.x + half, a.y - half}, {a.x + half, a.y + half},
                         {a.x - half, a.y + half}});
      }
    }
    return;
  }
  const PointF u = Mul(d, 1.0 / len);
  const PointF n{-u.y * half, u.x * half};
  if (cap == PS_ENDCAP_SQUARE) {
    if (capA) a = Sub(a, Mul(u, half));
    if (capB) b = Add(b, Mul(u, half));
  }
  polys.push_back({Add(a, n), Add(b, n), Sub(b, n), Sub(a, n)});
  if (cap == PS_ENDCAP_ROUND) {
    if (capA) AddDiscRows(rows, a.x, a.y, half);
    if (capB) AddDiscRows(rows, b.x, b.y, half);
  }
}

// The join at v between the segment arriving along u1 and the one leaving
// along u2 (unit vectors).
void AddJoin(std::vector<std::vector<PointF>> &polys, std::vector<SpanRow> &rows, PointF v,
             PointF u1, PointF u2, double half, int join) {
  if (join == PS_JOIN_ROUND) {
    AddDiscRows(rows, v.x, v.y, half);
    return;
  }
  const PointF n1{-u1.y, u1.x}, n2{-u2.y, u2.x};
  // The outer side is away from the turn.
  const double turn = n1.x * u2.x + n1.y * u2.y;
  if (turn == 0) return;  // straight on, or straight back
  const double s = turn > 0 ? -half : half;
  const PointF p1 = Add(v, Mul(n1, s)), p2 = Add(v, Mul(n2, s));
  if (join == PS_JOIN_MITER) {
    // Where the two outer edges meet, when not too far out (a miter limit
    // of 10 half-widths, as the default limit on Windows).
    const double cross = u1.x * u2.y - u1.y * u2.x;
    if (cross != 0) {
      const PointF w = Sub(p2, p1);
      const double t = (w.x * u2.y - w.y * u2.x) / cross;
      const PointF m = Add(p1, Mul(u1, t));
      if (Length(Sub(m, v)) <= 10 * half) {
        polys.push_back({v, p1, m, p2});
        return;
      }
    }
  }
  polys.push_back({v, p1, p2});
}

// A solid wide stroke through the points.
void AddStroke(std::vector<std::vector<PointF>> &polys, std::vector<SpanRow> &rows,
               const std::vector<PointF> &pts, bool closed, double half, int cap, int join) {
  const size_t n = pts.size();
  if (n == 0) return;
  const size_t segments = closed ? n : n - 1;
  if (segments == 0) {
    AddSegment(polys, rows, pts[0], pts[0], half, cap, true, true);
    return;
  }
  for (size_t i = 0; i < segments; ++i) {
    const PointF a = pts[i], b = pts[(i + 1) % n];
    AddSegment(polys, rows, a, b, half, cap, !closed && i == 0, !closed && i + 1 == segments);
  }
  // Joins at the inner points (every point of a closed figure).
  for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
    const PointF prev = pts[(i + n - 1) % n], v = pts[i], next = pts[(i + 1) % n];
    const PointF d1 = Sub(v, prev), d2 = Sub(next, v);
    const double l1 = Length(d1), l2 = Length(d2);
    if (l1 == 0 || l2 == 0) continue;
    AddJoin(polys, rows, v, Mul(d1, 1 / l1), Mul(d2, 1 / l2), half, join);
  }
}

}  // namespace

PenState PenOf(const DeviceContext &dc) {
  PenState p;
  const PenObject *pen = dc.a.pen.get();
  if (!pen) {
    p.null = true;
    return p;
  }
  p.null = pen->style == PS_NULL;
  p.width = pen->width < 1 ? 1 : pen->width;
  p.wide = pen->geometric && p.width > 1;
  p.endCap = pen->endCap;
  p.join = pen->join;
  p.insideFrame = pen->style == PS_INSIDEFRAME;
  p.pixel = ColorToPixel(PenColor(dc, *pen));
  p.rop2 = dc.a.rop2;
  if (pen->style == PS_USERSTYLE) {
    for (DWORD v : pen->userStyle) p.pattern.push_back(static_cast<int>(v > 0x7FFF ? 0x7FFF : v));
  } else {
    p.pattern = StylePattern(pen->style);
  }
  // A pattern of nothing but zero lengths draws solid.
  long total = 0;
  for (int v : p.pattern) total += v;
  if (total == 0) p.pattern.clear();
  p.opaqueGaps = !p.wide && !p.pattern.empty() && pen->style != PS_ALTERNATE && dc.a.bkMode == OPAQUE;
  p.bkPixel = ColorToPixel(dc.a.bkColor);
  return p;
}

bool StylePlotter::NextOn() const {
  const std::vector<int> &pat = pen_.pattern;
  if (pat.empty()) return true;
  long total = 0;
  for (int v : pat) total += v;
  long at = position_ % total;
  for (size_t i = 0; i < pat.size(); ++i) {
    if (at < pat[i]) return i % 2 == 0;
    at -= pat[i];
  }
  return true;
}

void StylePlotter::Plot(int x, int y) {
  const bool on = NextOn();
  ++position_;
  if (on) RasterPixel(dc_, x, y, pen_.pixel, pen_.rop2);
  else if (pen_.opaqueGaps) RasterPixel(dc_, x, y, pen_.bkPixel, pen_.rop2);
}

void CosmeticLinePixels(std::vector<POINT> &out, int x0, int y0, int x1, int y1) {
  const int64_t dx = int64_t(x1) - x0, dy = int64_t(y1) - y0;
  const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  if (adx >= ady) {
    const int sx = dx < 0 ? -1 : 1;
    for (int64_t i = 0; i < adx; ++i)
      out.push_back(POINT{static_cast<LONG>(x0 + i * sx), static_cast<LONG>(y0 + RoundHalfDown(i, dy, adx))});
  } else {
    const int sy = dy < 0 ? -1 : 1;
    for (int64_t i = 0; i < ady; ++i)
      out.push_back(POINT{static_cast<LONG>(x0 + RoundHalfDown(i, dx, ady)), static_cast<LONG>(y0 + i * sy)});
  }
}

void CosmeticLine(StylePlotter &plot, int x0, int y0, int x1, int y1) {
  const int64_t dx = int64_t(x1) - x0, dy = int64_t(y1) - y0;
  const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  if (adx >= ady) {
    const int sx = dx < 0 ? -1 : 1;
    for (int64_t i = 0; i < adx; ++i)
      plot.Plot(static_cast<int>(x0 + i * sx), y0 + RoundHalfDown(i, dy, adx));
  } else {
    const int sy = dy < 0 ? -1 : 1;
    for (int64_t i = 0; i < ady; ++i)
      plot.Plot(x0 + RoundHalfDown(i, dx, ady), static_cast<int>(y0 + i * sy));
  }
}

std::vector<SpanRow> WideStrokeRows(const PenState &pen, const std::vector<PointF> &points,
                                    bool closed) {
  std::vector<std::vector<PointF>> polys;
  std::vector<SpanRow> rows;
  const double half = pen.width / 2.0;
  if (pen.pattern.empty()) {
    AddStroke(polys, rows, points, closed, half, pen.endCap, pen.join);
  } else {
    // Dashes: the path cut into pieces of the pattern's lengths (times the
    // width); each dash is a stroke of its own with its caps.
    std::vector<PointF> path = points;
    if (closed && !points.empty()) path.push_back(points[0]);
    size_t index = 0;
    double left = pen.pattern[0] * double(pen.width);
    bool on = true;
    std::vector<PointF> dash;
    if (!path.empty()) dash.push_back(path[0]);
    for (size_t i = 0; i + 1 < path.size(); ++i) {
      PointF a = path[i];
      const PointF b = path[i + 1];
      double segLeft = Length(Sub(b, a));
      while (segLeft > 0) {
        if (left >= segLeft) {
          left -= segLeft;
          a = b;
          segLeft = 0;
          if (on) dash.push_back(b);
          break;
        }
        const PointF u = Mul(Sub(b, a), 1 / Length(Sub(b, a)));
        a = Add(a, Mul(u, left));
        segLeft -= left;
        if (on) {
          dash.push_back(a);
          AddStroke(polys, rows, dash, false, half, pen.endCap, pen.join);
          dash.clear();
        } else {
          dash.assign(1, a);
        }
        on = !on;
        index = (index + 1) % pen.pattern.size();
        left = pen.pattern[index] * double(pen.width);
      }
    }
    if (on && dash.size() > 1) AddStroke(polys, rows, dash, false, half, pen.endCap, pen.join);
  }
  for (const auto &poly : polys) {
    std::vector<SpanRow> r = PolygonRowsF({poly}, WINDING, kPenSample);
    rows.insert(rows.end(), r.begin(), r.end());
  }
  NormalizeRows(rows);
  return rows;
}

void PaintPenRows(DeviceContext &dc, const PenState &pen, const std::vector<SpanRow> &rows) {
  for (const SpanRow &r : rows) RasterSpan(dc, r.y, r.x0, r.x1, pen.pixel, pen.rop2);
}

void PaintBrushRows(DeviceContext &dc, const std::vector<SpanRow> &rows) {
  auto brush = dc.a.brush;
  if (!BrushPaints(brush.get())) return;
  for (const SpanRow &r : rows) RasterBrushSpan(dc, r.y, r.x0, r.x1, *brush, dc.a.rop2);
}

// --- The API -------------------------------------------------------------------------

namespace {

// Draws connected segments through target points; the last point is left
// out for a one-pixel pen.
void DrawPolyline(DeviceContext &dc, const POINT *pts, size_t n) {
  if (n < 2 || !dc.target) return;
  const PenState pen = PenOf(dc);
  if (pen.null) return;
  const int ox = dc.OffsetX(), oy = dc.OffsetY();
  if (pen.wide) {
    std::vector<PointF> f;
    f.reserve(n);
    for (size_t i = 0; i < n; ++i) f.push_back({double(pts[i].x + ox), double(pts[i].y + oy)});
    PaintPenRows(dc, pen, WideStrokeRows(pen, f, false));
    return;
  }
  // A solid horizontal line is one span.
  if (n == 2 && pen.pattern.empty() && pts[0].y == pts[1].y) {
    const int y = pts[0].y + oy;
    const int a = pts[0].x + ox, b = pts[1].x + ox;
    if (a < b) RasterSpan(dc, y, a, b, pen.pixel, pen.rop2);
    else if (a > b) RasterSpan(dc, y, b + 1, a + 1, pen.pixel, pen.rop2);
    return;
  }
  StylePlotter plot(dc, pen);
  for (size_t i = 0; i + 1 < n; ++i)
    CosmeticLine(plot, pts[i].x + ox, pts[i].y + oy, pts[i + 1].x + ox, pts[i + 1].y + oy);
}

}  // namespace

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
  auto dc = Dc(hdc);
  if (!dc) return FALSE;
  if (lppt) *lppt = dc->a.current;
  dc->a.current = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  auto dc = Dc(hdc);
  if (!dc) return FALSE;
  const POINT pts[2] = {dc->a.current, POINT{x, y}};
  DrawPolyline(*dc, pts, 2);
  dc->a.current = pts[1];
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT *apt, int cpt) {
  auto dc = Dc(hdc);
  if (!dc) return FALSE;
  if (!apt || cpt < 2) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DrawPolyline(*dc, apt, static_cast<size_t>(cpt));
  return TRUE;
}

BOOL PolylineTo(HDC hdc, const POINT *apt, DWORD cpt) {
  auto dc = Dc(hdc);
  if (!dc) return FALSE;
  if (!apt || cpt < 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<POINT> pts;
  pts.reserve(cpt + 1);
  pts.push_back(dc->a.current);
  pts.insert(pts.end(), apt, apt + cpt);
  DrawPolyline(*dc, pts.data(), pts.size());
  dc->a.current = apt[cpt - 1];
  return TRUE;
}

BOOL PolyPolyline(HDC hdc, const POINT *apt, const DWORD *asz, DWORD csz) {
  auto dc = Dc(hdc);
  if (!dc) return FALSE;
  if (!apt || !asz || csz == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  for (DWORD i = 0; i < csz; ++i) {
    if (asz[i] < 2) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  for (DWORD i = 0; i < csz; ++i) {
    DrawPolyline(*dc, apt, asz[i]);
    apt += asz[i];
  }
  return TRUE;
}
