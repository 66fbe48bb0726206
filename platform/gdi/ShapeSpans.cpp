#include "platform/gdi/ShapeSpans.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/GdiTypes.h"

namespace {

// The half-open span of ellipse row i (0 at the top) of a w x h ellipse,
// relative to its left edge. Computed for the top half; the bottom half
// mirrors it so both halves agree to the pixel.
void EllipseRow(int w, int h, int i, int *lo, int *hi) {
  if (i >= h - 1 - i) i = h - 1 - i;  // mirror into the top half
  // The middle row (or two) spans the whole width, so that even a flat
  // ellipse reaches the left and right of its box.
  if (i == (h - 1) / 2) {
    *lo = 0;
    *hi = w;
    return;
  }
  const double a = w / 2.0, b = h / 2.0;
  const double yc = i + 0.5 - b;  // row centre relative to the ellipse centre
  const double t = 1.0 - (yc / b) * (yc / b);
  const double half = t > 0 ? a * std::sqrt(t) : 0.0;
  const double c = (w - 1) / 2.0;  // the middle pixel index (maybe a half)
  int last = static_cast<int>(std::floor(c + half + 1e-9));
  // Keep at least the middle pixel or two.
  const int middle = w / 2;
  if (last < middle) last = middle;
  if (last > w - 1) last = w - 1;
  *lo = w - 1 - last;
  *hi = last + 1;
}

// A column kept within int range (a far-off edge only needs to stay far off).
int ToInt(double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); }

// The ellipse rows [first, end) of a figure of h rows at top that fall in
// the range.
void RowsIn(int top, int h, RowRange range, int *first, int *end) {
  *first = static_cast<int>(std::clamp<int64_t>(int64_t(range.from) - top, 0, h));
  *end = static_cast<int>(std::clamp<int64_t>(int64_t(range.to) - top, *first, h));
}

}  // namespace

RECT ShiftedRect(const RECT &r, int64_t dx, int64_t dy) {
  auto c = [](int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, -kCoordLimit, kCoordLimit)); };
  return RECT{c(r.left + dx), c(r.top + dy), c(r.right + dx), c(r.bottom + dy)};
}

bool OffsetInReach(const Region &region, int64_t dx, int64_t dy) {
  if (region.Empty()) return true;
  const RECT b = region.Bounds();
  auto in = [](int64_t v) { return v >= -kCoordLimit && v <= kCoordLimit; };
  return in(b.left + dx) && in(b.right + dx) && in(b.top + dy) && in(b.bottom + dy);
}

std::vector<SpanRow> ClipRows(const std::vector<SpanRow> &rows, int left, int right) {
  std::vector<SpanRow> out;
  out.reserve(rows.size());
  for (const SpanRow &r : rows) {
    const int a = std::max(r.x0, left), b = std::min(r.x1, right);
    if (a < b) out.push_back({r.y, a, b});
  }
  return out;
}

RECT OrderedRect(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  auto c = [](int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, -kCoordLimit, kCoordLimit)); };
  return RECT{c(std::min(x1, x2)), c(std::min(y1, y2)), c(std::max(x1, x2)), c(std::max(y1, y2))};
}

std::vector<SpanRow> EllipseRows(const RECT &r, RowRange range) {
  std::vector<SpanRow> rows;
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return rows;
  int first, end;
  RowsIn(r.top, h, range, &first, &end);
  rows.reserve(static_cast<size_t>(end - first));
  for (int i = first; i < end; ++i) {
    int lo, hi;
    EllipseRow(w, h, i, &lo, &hi);
    rows.push_back({r.top + i, r.left + lo, r.left + hi});
  }
  return rows;
}

std::vector<SpanRow> RoundRectRows(const RECT &r, int cw, int ch, RowRange range) {
  std::vector<SpanRow> rows;
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return rows;
  cw = std::clamp(cw, 0, w);
  ch = std::clamp(ch, 0, h);
  int first, end;
  RowsIn(r.top, h, range, &first, &end);
  rows.reserve(static_cast<size_t>(end - first));
  const int topRows = cw < 2 || ch < 2 ? 0 : ch / 2;  // rows of the top corners; the bottom mirrors
  for (int i = first; i < end; ++i) {
    int e = -1;  // ellipse row of this row, -1 in the straight part
    if (i < topRows) e = i;
    else if (topRows > 0 && i >= h - topRows) e = ch - (h - i);
    if (e < 0) {
      rows.push_back({r.top + i, static_cast<int>(r.left), static_cast<int>(r.right)});
      continue;
    }
    int lo, hi;
    EllipseRow(cw, ch, e, &lo, &hi);
    // The left corner's part of the row starts at lo; the right corner's
    // ends at hi, measured from the right corner's box.
    rows.push_back({r.top + i, r.left + lo, r.right - cw + hi});
  }
  return rows;
}

std::vector<SpanRow> PolygonRows(const POINT *points, const int *counts, int polygons,
                                 int fillMode, RowRange rows) {
  std::vector<std::vector<PointF>> polys;
  const POINT *p = points;
  for (int k = 0; k < polygons; ++k) {
    std::vector<PointF> poly;
    for (int i = 0; i < counts[k]; ++i) poly.push_back({double(p[i].x), double(p[i].y)});
    p += counts[k];
    polys.push_back(std::move(poly));
  }
  return PolygonRowsF(polys, fillMode, 0.5, rows);
}

std::vector<SpanRow> PolygonRowsF(const std::vector<std::vector<PointF>> &polygons, int fillMode,
                                  double sample, RowRange range) {
  struct Edge {
    double x0, y0, x1, y1;
    int dir;  // +1 downwards, -1 upwards
    double dx = x1 - x0, dy = y1 - y0;
  };
  std::vector<Edge> edges;
  double minY = 0, maxY = 0;
  bool any = false;
  for (const auto &poly : polygons) {
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
      const PointF &a = poly[i];
      const PointF &b = poly[(i + 1) % n];
      if (!any) {
        minY = maxY = a.y;
        any = true;
      }
      minY = std::min(minY, a.y);
      maxY = std::max(maxY, a.y);
      if (a.y == b.y) continue;
      if (a.y < b.y) edges.push_back({a.x, a.y, b.x, b.y, 1});
      else edges.push_back({b.x, b.y, a.x, a.y, -1});
    }
  }
  std::vector<SpanRow> rows;
  if (edges.empty()) return rows;
  struct Cross {
    double x;
    int dir;
  };
  std::vector<Cross> xs;
  xs.reserve(edges.size());
  const int yFirst = static_cast<int>(std::clamp<double>(std::ceil(minY - sample), range.from, range.to));
  const int yEnd = static_cast<int>(std::clamp<double>(std::ceil(maxY - sample), yFirst, range.to));
  rows.reserve(static_cast<size_t>(yEnd - yFirst));
  for (int y = yFirst; y < yEnd; ++y) {
    const double yc = y + sample;
    xs.clear();
    for (const Edge &e : edges) {
      if (yc < e.y0 || yc >= e.y1) continue;
      xs.push_back({e.x0 + (yc - e.y0) * e.dx / e.dy, e.dir});
    }
    // Two crossings, the common case, need only be put in order.
    if (xs.size() == 2) {
      if (xs[1].x < xs[0].x) std::swap(xs[0], xs[1]);
    } else {
      std::sort(xs.begin(), xs.end(), [](const Cross &a, const Cross &b) { return a.x < b.x; });
    }
    // Pixel j is in [from, to) when its sample point is in [xa, xb).
    auto add = [&](double xa, double xb) {
      const int from = ToInt(std::ceil(xa - sample));
      const int to = ToInt(std::ceil(xb - sample));
      if (from >= to) return;
      if (!rows.empty() && rows.back().y == y && rows.back().x1 >= from) {
        rows.back().x1 = std::max(rows.back().x1, to);
      } else {
        rows.push_back({y, from, to});
      }
    };
    if (fillMode == WINDING) {
      int wind = 0;
      for (size_t i = 0; i + 1 < xs.size(); ++i) {
        wind += xs[i].dir;
        if (wind != 0) add(xs[i].x, xs[i + 1].x);
      }
    } else {
      for (size_t i = 0; i + 1 < xs.size(); i += 2) add(xs[i].x, xs[i + 1].x);
    }
  }
  return rows;
}

void AddDiscRows(std::vector<SpanRow> &rows, double cx, double cy, double radius, RowRange range) {
  if (radius <= 0) return;
  const double s = kPenSample;
  const int y0 = static_cast<int>(std::clamp<double>(std::ceil(cy - radius - s), range.from, range.to));
  const int y1 = static_cast<int>(std::clamp<double>(std::floor(cy + radius - s), y0 - 1.0, range.to - 1.0));
  for (int y = y0; y <= y1; ++y) {
    const double dy = y + s - cy;
    const double t = radius * radius - dy * dy;
    if (t < 0) continue;
    const double half = std::sqrt(t);
    const int from = ToInt(std::ceil(cx - half - s));
    const int last = ToInt(std::floor(cx + half - s));
    if (from <= last) rows.push_back({y, from, last + 1});
  }
}

namespace {

bool RowBefore(const SpanRow &a, const SpanRow &b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; }

// Runs of rows already in order beyond which a full sort is cheaper.
constexpr size_t kMostMergedRuns = 8;

// Rows in order. They mostly come as a few runs already in order (a
// polygon's rows, a cap's): those are merged rather than sorted afresh.
void SortRows(std::vector<SpanRow> &rows) {
  std::vector<size_t> ends;
  for (size_t i = 1; i < rows.size(); ++i) {
    if (!RowBefore(rows[i], rows[i - 1])) continue;
    ends.push_back(i);
    if (ends.size() >= kMostMergedRuns) {
      std::sort(rows.begin(), rows.end(), RowBefore);
      return;
    }
  }
  ends.push_back(rows.size());
  for (size_t k = 1; k < ends.size(); ++k) {
    const auto first = rows.begin();
    std::inplace_merge(first, first + static_cast<ptrdiff_t>(ends[k - 1]), first + static_cast<ptrdiff_t>(ends[k]),
                       RowBefore);
  }
}

}  // namespace

// Touching spans of a row become one; how rows that sort alike were
// ordered makes no difference to that.
void NormalizeRows(std::vector<SpanRow> &rows) {
  SortRows(rows);
  // In place: the rows kept never outrun the rows read.
  size_t kept = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const SpanRow r = rows[i];
    if (r.x0 >= r.x1) continue;
    if (kept > 0 && rows[kept - 1].y == r.y && r.x0 <= rows[kept - 1].x1)
      rows[kept - 1].x1 = std::max(rows[kept - 1].x1, r.x1);
    else
      rows[kept++] = r;
  }
  rows.resize(kept);
}

std::vector<SpanRow> SubtractRows(const std::vector<SpanRow> &a, const std::vector<SpanRow> &b) {
  std::vector<SpanRow> out;
  size_t j = 0;
  for (const SpanRow &r : a) {
    while (j < b.size() && (b[j].y < r.y || (b[j].y == r.y && b[j].x1 <= r.x0))) ++j;
    int x = r.x0;
    for (size_t k = j; k < b.size() && b[k].y == r.y && b[k].x0 < r.x1; ++k) {
      if (b[k].x0 > x) out.push_back({r.y, x, b[k].x0});
      x = std::max(x, b[k].x1);
    }
    if (x < r.x1) out.push_back({r.y, x, r.x1});
  }
  return out;
}

Region RegionFromRows(const std::vector<SpanRow> &rows) {
  // Rows with the same spans as the row above become taller rectangles
  // first; then the pieces are merged pairwise, like a merge sort, so that
  // the cost stays near n log n bands rather than growing with every row
  // added to one big region.
  std::vector<RECT> rects;
  size_t prevStart = 0, prevEnd = 0;  // the rectangles of the previous row
  for (size_t i = 0; i < rows.size();) {
    size_t j = i;
    while (j < rows.size() && rows[j].y == rows[i].y) ++j;
    const int y = rows[i].y;
    bool same = prevEnd > prevStart && rects[prevStart].bottom == y && prevEnd - prevStart == j - i;
    for (size_t k = 0; same && k < j - i; ++k)
      same = rects[prevStart + k].left == rows[i + k].x0 && rects[prevStart + k].right == rows[i + k].x1;
    if (same) {
      for (size_t k = prevStart; k < prevEnd; ++k) rects[k].bottom = y + 1;
    } else {
      prevStart = rects.size();
      for (size_t k = i; k < j; ++k)
        if (rows[k].x0 < rows[k].x1) rects.push_back(RECT{rows[k].x0, y, rows[k].x1, y + 1});
      prevEnd = rects.size();
    }
    i = j;
  }
  std::vector<Region> parts;
  parts.reserve(rects.size());
  for (const RECT &r : rects) parts.emplace_back(r);
  if (parts.empty()) return Region();
  while (parts.size() > 1) {
    std::vector<Region> next;
    next.reserve((parts.size() + 1) / 2);
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
      Region m;
      m.Combine(parts[i], parts[i + 1], RGN_OR);
      next.push_back(std::move(m));
    }
    if (parts.size() % 2) next.push_back(std::move(parts.back()));
    parts.swap(next);
  }
  return std::move(parts[0]);
}
