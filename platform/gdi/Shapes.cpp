// Closed figures: polygons, rectangles, rounded rectangles, ellipses and
// the parts of ellipses (arcs, pies, chords).
//
// Every figure is worked out as sets of pixel rows first: the outline the
// pen draws and the inside the brush fills, made disjoint, so each pixel is
// painted once and a figure drawn twice with an XOR pen and brush leaves
// the picture as it was.
#include <algorithm>
#include <cmath>

#include "platform/gdi/Draw.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/Stroke.h"
#include "platform/kernel/Handles.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::shared_ptr<DeviceContext> Dc(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

// Pixels as rows of one pixel each, normalised.
std::vector<SpanRow> PixelRows(const std::vector<POINT> &pixels) {
  std::vector<SpanRow> rows;
  rows.reserve(pixels.size());
  for (const POINT &p : pixels) rows.push_back({static_cast<int>(p.y), static_cast<int>(p.x), static_cast<int>(p.x) + 1});
  NormalizeRows(rows);
  return rows;
}

// Keeps the first of repeated pixels, in order.
std::vector<POINT> Unique(const std::vector<POINT> &pixels) {
  std::vector<POINT> sorted = pixels;
  auto less = [](const POINT &a, const POINT &b) { return a.y != b.y ? a.y < b.y : a.x < b.x; };
  std::sort(sorted.begin(), sorted.end(), less);
  std::vector<char> used(sorted.size(), 0);
  std::vector<POINT> out;
  out.reserve(pixels.size());
  for (const POINT &p : pixels) {
    const size_t i = static_cast<size_t>(std::lower_bound(sorted.begin(), sorted.end(), p, less) - sorted.begin());
    if (used[i]) continue;
    used[i] = 1;
    out.push_back(p);
  }
  return out;
}

// The edge pixels of a figure given by one span per row: those with a
// neighbour above, below, left or right outside the figure.
std::vector<SpanRow> BoundaryRows(const std::vector<SpanRow> &rows) {
  std::vector<SpanRow> out;
  for (size_t i = 0; i < rows.size(); ++i) {
    const SpanRow &r = rows[i];
    out.push_back({r.y, r.x0, r.x0 + 1});
    out.push_back({r.y, r.x1 - 1, r.x1});
    for (int k : {-1, 1}) {
      const bool has = (k < 0 && i > 0 && rows[i - 1].y == r.y - 1) ||
                       (k > 0 && i + 1 < rows.size() && rows[i + 1].y == r.y + 1);
      if (!has) {
        out.push_back(r);
        continue;
      }
      const SpanRow &n = rows[i + k];
      if (n.x0 > r.x0) out.push_back({r.y, r.x0, std::min(r.x1, n.x0)});
      if (n.x1 < r.x1) out.push_back({r.y, std::max(r.x0, n.x1), r.x1});
    }
  }
  NormalizeRows(out);
  return out;
}

// Rows as single pixels.
std::vector<POINT> RowPixels(const std::vector<SpanRow> &rows) {
  std::vector<POINT> out;
  for (const SpanRow &r : rows)
    for (int x = r.x0; x < r.x1; ++x) out.push_back(POINT{x, r.y});
  return out;
}

// The screen angle (counter-clockwise, y up) of a point seen from the
// centre, in [0, 2 pi).
double AngleOf(double x, double y, double cx, double cy) {
  double a = std::atan2(-(y - cy), x - cx);
  if (a < 0) a += 2 * kPi;
  return a;
}

// A counter-clockwise sweep from one angle to another (the whole turn when
// they are equal).
struct Sweep {
  double from = 0;
  double span = 2 * kPi;
  bool Contains(double a) const {
    double d = std::fmod(a - from + 4 * kPi, 2 * kPi);
    return d <= span;
  }
  double Offset(double a) const { return std::fmod(a - from + 4 * kPi, 2 * kPi); }
};

// Orders outline pixels around the centre, from the sweep's start, so a
// styled pen runs along the curve.
void OrderAround(std::vector<POINT> &pixels, double cx, double cy, const Sweep &sweep) {
  std::stable_sort(pixels.begin(), pixels.end(), [&](const POINT &a, const POINT &b) {
    return sweep.Offset(AngleOf(a.x, a.y, cx, cy)) < sweep.Offset(AngleOf(b.x, b.y, cx, cy));
  });
}

// Plots ordered outline pixels with the pen's style.
void PlotOutline(DeviceContext &dc, const PenState &pen, const std::vector<POINT> &pixels) {
  if (pen.pattern.empty()) {
    PaintPenRows(dc, pen, PixelRows(pixels));
    return;
  }
  StylePlotter plot(dc, pen);
  for (const POINT &p : pixels) plot.Plot(p.x, p.y);
}

// The figure outline in target coordinates: the bounding rectangle's rows
// for the pen's outer edge and for the inside, by the pen width.
struct Frame {
  RECT outer;  // what the pen covers on the outside
  RECT inner;  // the inside left to the brush
};
Frame WideFrame(const PenState &pen, const RECT &r) {
  const int w = pen.width;
  if (pen.insideFrame) return Frame{r, RECT{r.left + w, r.top + w, r.right - w, r.bottom - w}};
  // The pen is centred on the one-pixel outline (leaning up and left when
  // even): the outline at column `left` widens to [left - w/2, left - w/2 + w).
  const int lo = w / 2, hi = w - 1 - w / 2;
  return Frame{RECT{r.left - lo, r.top - lo, r.right + hi, r.bottom + hi},
               RECT{r.left - lo + w, r.top - lo + w, r.right - 1 - lo, r.bottom - 1 - lo}};
}

RECT ToTarget(const DeviceContext &dc, int l, int t, int r, int b) {
  const int64_t ox = dc.OffsetX(), oy = dc.OffsetY();
  return OrderedRect(l + ox, t + oy, r + ox, b + oy);
}

// Draws a figure whose pen outline and inside are rows shaped by `shapeOf`
// (a function of a bounding rectangle and the rows wanted, giving one span
// per row).
template <class ShapeOf>
void DrawRoundFigure(DeviceContext &dc, const RECT &r, ShapeOf shapeOf) {
  if (!dc.target || r.right <= r.left || r.bottom <= r.top) return;
  const PenState pen = PenOf(dc);
  const RECT window = DrawWindow(dc, pen.width + 2);
  auto rowsOf = [&](const RECT &q) { return shapeOf(q, RowsOf(window)); };
  if (pen.null) {
    PaintBrushRows(dc, rowsOf(RECT{r.left, r.top, r.right - 1, r.bottom - 1}));
    return;
  }
  if (pen.wide) {
    const Frame f = WideFrame(pen, r);
    const std::vector<SpanRow> outer = rowsOf(f.outer);
    std::vector<SpanRow> inner = rowsOf(f.inner);
    std::vector<SpanRow> ring = SubtractRows(outer, inner);
    PaintBrushRows(dc, inner);
    PaintPenRows(dc, pen, ring);
    return;
  }
  const std::vector<SpanRow> shape = rowsOf(r);
  const std::vector<SpanRow> edge = BoundaryRows(shape);
  PaintBrushRows(dc, SubtractRows(shape, edge));
  std::vector<POINT> pixels = RowPixels(ClipRows(edge, window.left, window.right));
  if (!pen.pattern.empty())
    OrderAround(pixels, (r.left + r.right - 1) / 2.0, (r.top + r.bottom - 1) / 2.0, Sweep{});
  PlotOutline(dc, pen, pixels);
}

// Closed polygons in target coordinates: filled by the DC's fill mode and
// outlined.
void DrawPolygons(DeviceContext &dc, const std::vector<std::vector<POINT>> &polys) {
  if (!dc.target) return;
  const PenState pen = PenOf(dc);
  const RECT window = DrawWindow(dc, pen.width + 2);
  std::vector<POINT> all;
  std::vector<int> counts;
  for (const auto &p : polys) {
    all.insert(all.end(), p.begin(), p.end());
    counts.push_back(static_cast<int>(p.size()));
  }
  std::vector<SpanRow> fill = PolygonRows(all.data(), counts.data(), static_cast<int>(counts.size()),
                                            dc.a.polyFillMode, RowsOf(window));
  NormalizeRows(fill);
  if (pen.null) {
    PaintBrushRows(dc, fill);
    return;
  }
  if (pen.wide) {
    std::vector<SpanRow> stroke;
    for (const auto &p : polys) {
      std::vector<PointF> f;
      for (const POINT &q : p) f.push_back({double(q.x), double(q.y)});
      std::vector<SpanRow> s = WideStrokeRows(pen, f, true, window);
      stroke.insert(stroke.end(), s.begin(), s.end());
    }
    NormalizeRows(stroke);
    PaintBrushRows(dc, SubtractRows(fill, stroke));
    PaintPenRows(dc, pen, stroke);
    return;
  }
  std::vector<POINT> outline;
  for (const auto &p : polys) {
    for (size_t i = 0; i < p.size(); ++i) {
      const POINT a = p[i], b = p[(i + 1) % p.size()];
      CosmeticLinePixels(outline, a.x, a.y, b.x, b.y, window);
    }
  }
  outline = Unique(outline);
  PaintBrushRows(dc, SubtractRows(fill, PixelRows(outline)));
  PlotOutline(dc, pen, outline);
}

// Logical points in target coordinates, kept within the coordinate reach.
std::vector<POINT> ToTargetPoints(const DeviceContext &dc, const POINT *pts, int n) {
  const int64_t ox = dc.OffsetX(), oy = dc.OffsetY();
  auto c = [](int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, -kCoordLimit, kCoordLimit)); };
  std::vector<POINT> out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out.push_back(POINT{c(pts[i].x + ox), c(pts[i].y + oy)});
  return out;
}

enum class ArcKind { kArc, kPie, kChord };

// The point where the ray from the centre at screen angle a meets the
// ellipse with half-axes rx, ry.
PointF OnEllipse(double cx, double cy, double rx, double ry, double a) {
  const double c = std::cos(a), s = std::sin(a);
  const double k = (rx > 0 && ry > 0) ? 1.0 / std::sqrt(c * c / (rx * rx) + s * s / (ry * ry)) : 0.0;
  return PointF{cx + k * c, cy - k * s};
}

POINT Rounded(PointF p) {
  return POINT{static_cast<LONG>(std::floor(p.x + 0.5)), static_cast<LONG>(std::floor(p.y + 0.5))};
}

// Keeps the pixels of rows for which keep(x, y) holds.
template <class Keep>
std::vector<SpanRow> FilterRows(const std::vector<SpanRow> &rows, Keep keep) {
  std::vector<SpanRow> out;
  for (const SpanRow &r : rows) {
    bool open = false;
    int start = 0;
    for (int x = r.x0; x <= r.x1; ++x) {
      const bool in = x < r.x1 && keep(x, r.y);
      if (in && !open) {
        start = x;
        open = true;
      } else if (!in && open) {
        out.push_back({r.y, start, x});
        open = false;
      }
    }
  }
  return out;
}

void DrawArcFigure(DeviceContext &dc, const RECT &r, POINT p1, POINT p2, ArcKind kind) {
  if (!dc.target || r.right <= r.left || r.bottom <= r.top) return;
  const PenState pen = PenOf(dc);
  const RECT window = DrawWindow(dc, pen.width + 2);
  const RowRange range = RowsOf(window);
  auto near = [&](const std::vector<SpanRow> &rows) { return ClipRows(rows, window.left, window.right); };
  const double cx = (r.left + r.right - 1) / 2.0, cy = (r.top + r.bottom - 1) / 2.0;
  const double a1 = AngleOf(p1.x, p1.y, cx, cy), a2 = AngleOf(p2.x, p2.y, cx, cy);
  Sweep sweep{a1, a1 == a2 ? 2 * kPi : std::fmod(a2 - a1 + 4 * kPi, 2 * kPi)};
  const double rx = (r.right - r.left - 1) / 2.0, ry = (r.bottom - r.top - 1) / 2.0;
  const POINT e1 = Rounded(OnEllipse(cx, cy, rx, ry, a1));
  const POINT e2 = Rounded(OnEllipse(cx, cy, rx, ry, sweep.from + sweep.span));
  const POINT centre = Rounded(PointF{cx, cy});
  auto inSweep = [&](int x, int y) {
    if (x == centre.x && y == centre.y) return true;
    return sweep.Contains(AngleOf(x, y, cx, cy));
  };
  // The chord's side: the side of the line e1-e2 the arc's middle is on.
  const double mid = sweep.from + sweep.span / 2;
  const PointF m = OnEllipse(cx, cy, rx, ry, mid);
  auto side = [&](double x, double y) {
    return (e2.x - e1.x) * (y - e1.y) - (e2.y - e1.y) * (x - e1.x);
  };
  const double arcSide = side(m.x, m.y);
  const bool whole = sweep.span >= 2 * kPi;
  auto inside = [&](int x, int y) {
    if (kind == ArcKind::kPie || whole) return inSweep(x, y);
    const double s = side(x, y);
    return arcSide >= 0 ? s > 0 : s < 0;
  };

  std::vector<SpanRow> shape = EllipseRows(r, range);
  if (pen.null) {
    if (kind != ArcKind::kArc)
      PaintBrushRows(dc, FilterRows(near(EllipseRows(RECT{r.left, r.top, r.right - 1, r.bottom - 1}, range)), inside));
    return;
  }
  if (pen.wide) {
    const Frame f = WideFrame(pen, r);
    const std::vector<SpanRow> inner = near(EllipseRows(f.inner, range));
    std::vector<SpanRow> ring = FilterRows(SubtractRows(near(EllipseRows(f.outer, range)), inner), inSweep);
    if (kind != ArcKind::kArc) {
      std::vector<PointF> lines;
      if (kind == ArcKind::kPie) lines = {{double(e1.x), double(e1.y)}, {cx, cy}, {double(e2.x), double(e2.y)}};
      else lines = {{double(e1.x), double(e1.y)}, {double(e2.x), double(e2.y)}};
      PenState flat = pen;
      flat.pattern.clear();
      std::vector<SpanRow> l = WideStrokeRows(flat, lines, false, window);
      ring.insert(ring.end(), l.begin(), l.end());
    }
    NormalizeRows(ring);
    if (kind != ArcKind::kArc) PaintBrushRows(dc, SubtractRows(FilterRows(inner, inside), ring));
    PaintPenRows(dc, pen, ring);
    return;
  }
  std::vector<POINT> outline = RowPixels(FilterRows(near(BoundaryRows(shape)), inSweep));
  OrderAround(outline, cx, cy, sweep);
  if (kind == ArcKind::kPie) {
    // Radii: from the arc's end to the centre and back out to its start.
    CosmeticLinePixels(outline, e2.x, e2.y, centre.x, centre.y, window);
    CosmeticLinePixels(outline, centre.x, centre.y, e1.x, e1.y, window);
  } else if (kind == ArcKind::kChord) {
    CosmeticLinePixels(outline, e2.x, e2.y, e1.x, e1.y, window);
  }
  outline = Unique(outline);
  if (kind != ArcKind::kArc) PaintBrushRows(dc, SubtractRows(FilterRows(near(shape), inside), PixelRows(outline)));
  PlotOutline(dc, pen, outline);
}

// A point on the ray from the box's centre through (x, y), at most a box
// size away, so that far-off ray points keep to int range.
POINT RayPoint(int64_t x, int64_t y, const RECT &box) {
  const double cx = (box.left + box.right - 1) / 2.0, cy = (box.top + box.bottom - 1) / 2.0;
  const double dx = x - cx, dy = y - cy;
  const double far = std::max(std::abs(dx), std::abs(dy));
  const double reach = std::max<double>(box.right - box.left, box.bottom - box.top) + 2;
  if (far <= reach) return POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
  const double k = reach / far;
  return POINT{static_cast<LONG>(std::lround(cx + dx * k)), static_cast<LONG>(std::lround(cy + dy * k))};
}

BOOL ArcCall(HDC hdc, int l, int t, int r, int b, int x1, int y1, int x2, int y2, ArcKind kind) {
  auto dc = Dc(hdc);
  if (!dc) return FALSE;
  // The rays only give directions: points far off are brought nearer along
  // them.
  const RECT box = ToTarget(*dc, l, t, r, b);
  const int64_t ox = dc->OffsetX(), oy = dc->OffsetY();
  DrawArcFigure(*dc, box, RayPoint(x1 + ox, y1 + oy, box), RayPoint(x2 + ox, y2 + oy, box), kind);
  return TRUE;
}

}  // namespace

BOOL Polygon(HDC hdc, const POINT *apt, int cpt) {
  auto dc = Dc(hdc);
  if (!dc) return FALSE;
  if (!apt || cpt < 2) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DrawPolygons(*dc, {ToTargetPoints(*dc, apt, cpt)});
  return TRUE;
}

BOOL PolyPolygon(HDC hdc, const POINT *apt, const INT *asz, int csz) {
  auto dc = Dc(hdc);
  if (!dc) return FALSE;
  if (!apt || !asz || csz < 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<std::vector<POINT>> polys;
  for (int i = 0; i < csz; ++i) {
    if (asz[i] < 2) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    polys.push_back(ToTargetPoints(*dc, apt, asz[i]));
    apt += asz[i];
  }
  DrawPolygons(*dc, polys);
  return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = Dc(hdc);
  if (!dc) return FALSE;
  const RECT r = ToTarget(*dc, left, top, right, bottom);
  if (!dc->target || r.right <= r.left || r.bottom <= r.top) return TRUE;
  const PenState pen = PenOf(*dc);
  const RECT window = DrawWindow(*dc, pen.width + 2);
  auto rectRows = [](const RECT &q, RowRange range) {
    std::vector<SpanRow> out;
    if (q.right > q.left)
      for (int y = std::max<int>(q.top, range.from); y < std::min<int>(q.bottom, range.to); ++y)
        out.push_back({y, static_cast<int>(q.left), static_cast<int>(q.right)});
    return out;
  };
  auto rows = [&](const RECT &q) { return rectRows(q, RowsOf(window)); };
  if (pen.wide && !pen.pattern.empty()) {
    // A dashed wide pen follows the outline as a closed path.
    const Frame f = WideFrame(pen, r);
    const double half = pen.width / 2.0;
    const double l = f.outer.left + half - 0.5, t = f.outer.top + half - 0.5;
    const double rr = f.outer.right - half - 0.5, bb = f.outer.bottom - half - 0.5;
    std::vector<SpanRow> stroke = WideStrokeRows(pen, {{l, t}, {rr, t}, {rr, bb}, {l, bb}}, true, window);
    PaintBrushRows(*dc, SubtractRows(rows(f.inner), stroke));
    PaintPenRows(*dc, pen, stroke);
    return TRUE;
  }
  if (!pen.wide && !pen.null) {
    // The one-pixel outline as a closed path, so a styled pen runs around.
    std::vector<POINT> outline;
    const POINT c[4] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
    for (int i = 0; i < 4; ++i)
      CosmeticLinePixels(outline, c[i].x, c[i].y, c[(i + 1) % 4].x, c[(i + 1) % 4].y, window);
    if (outline.empty()) outline.push_back(c[0]);  // a single pixel
    outline = Unique(outline);
    PaintBrushRows(*dc, rows(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}));
    PlotOutline(*dc, pen, outline);
    return TRUE;
  }
  DrawRoundFigure(*dc, r, rectRows);
  return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
  auto dc = Dc(hdc);
  if (!dc) return FALSE;
  const int cw = static_cast<int>(std::min<int64_t>(std::abs(int64_t(width)), kCoordLimit));
  const int ch = static_cast<int>(std::min<int64_t>(std::abs(int64_t(height)), kCoordLimit));
  const RECT r = ToTarget(*dc, left, top, right, bottom);
  const int w0 = r.right - r.left;
  DrawRoundFigure(*dc, r, [&](const RECT &q, RowRange range) {
    // The corners grow and shrink with the outline of a wide pen.
    const int grow = (q.right - q.left) - w0;
    return RoundRectRows(q, std::max(0, cw + grow), std::max(0, ch + grow), range);
  });
  return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = Dc(hdc);
  if (!dc) return FALSE;
  DrawRoundFigure(*dc, ToTarget(*dc, left, top, right, bottom),
                  [](const RECT &q, RowRange range) { return EllipseRows(q, range); });
  return TRUE;
}

BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2) {
  return ArcCall(hdc, left, top, right, bottom, xr1, yr1, xr2, yr2, ArcKind::kArc);
}

BOOL ArcTo(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2) {
  auto dc = Dc(hdc);
  if (!dc) return FALSE;
  // The arc's ends in logical coordinates, as Arc finds them.
  const RECT r = OrderedRect(left, top, right, bottom);
  const double cx = (r.left + r.right - 1) / 2.0, cy = (r.top + r.bottom - 1) / 2.0;
  const double rx = (r.right - r.left - 1) / 2.0, ry = (r.bottom - r.top - 1) / 2.0;
  const POINT start = Rounded(OnEllipse(cx, cy, rx, ry, AngleOf(xr1, yr1, cx, cy)));
  const POINT end = Rounded(OnEllipse(cx, cy, rx, ry, AngleOf(xr2, yr2, cx, cy)));
  LineTo(hdc, start.x, start.y);
  Arc(hdc, left, top, right, bottom, xr1, yr1, xr2, yr2);
  dc->a.current = end;
  return TRUE;
}

BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2) {
  return ArcCall(hdc, left, top, right, bottom, xr1, yr1, xr2, yr2, ArcKind::kPie);
}

BOOL Chord(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2) {
  return ArcCall(hdc, left, top, right, bottom, xr1, yr1, xr2, yr2, ArcKind::kChord);
}
