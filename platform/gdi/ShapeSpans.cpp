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

}  // namespace

RECT OrderedRect(int x1, int y1, int x2, int y2) {
  return RECT{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

std::vector<SpanRow> EllipseRows(const RECT &r) {
  std::vector<SpanRow> rows;
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return rows;
  rows.reserve(static_cast<size_t>(h));
  for (int i = 0; i < h; ++i) {
    int lo, hi;
    EllipseRow(w, h, i, &lo, &hi);
    rows.push_back({r.top + i, r.left + lo, r.left + hi});
  }
  return rows;
}

std::vector<SpanRow> RoundRectRows(const RECT &r, int cw, int ch) {
  std::vector<SpanRow> rows;
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return rows;
  cw = std::clamp(cw, 0, w);
  ch = std::clamp(ch, 0, h);
  if (cw < 2 || ch < 2) {
    for (int y = r.top; y < r.bottom; ++y) rows.push_back({y, static_cast<int>(r.left), static_cast<int>(r.right)});
    return rows;
  }
  rows.reserve(static_cast<size_t>(h));
  const int topRows = ch / 2;  // rows of the top corners; the bottom mirrors
  for (int i = 0; i < h; ++i) {
    int e = -1;  // ellipse row of this row, -1 in the straight part
    if (i < topRows) e = i;
    else if (i >= h - topRows) e = ch - (h - i);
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
                                 int fillMode) {
  std::vector<std::vector<PointF>> polys;
  const POINT *p = points;
  for (int k = 0; k < polygons; ++k) {
    std::vector<PointF> poly;
    for (int i = 0; i < counts[k]; ++i) poly.push_back({double(p[i].x), double(p[i].y)});
    p += counts[k];
    polys.push_back(std::move(poly));
  }
  return PolygonRowsF(polys, fillMode, 0.5);
}

std::vector<SpanRow> PolygonRowsF(const std::vector<std::vector<PointF>> &polygons, int fillMode,
                                  double sample) {
  struct Edge {
    double x0, y0, x1, y1;
    int dir;  // +1 downwards, -1 upwards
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
  const int yFirst = static_cast<int>(std::ceil(minY - sample));
  const int yEnd = static_cast<int>(std::ceil(maxY - sample));
  for (int y = yFirst; y < yEnd; ++y) {
    const double yc = y + sample;
    xs.clear();
    for (const Edge &e : edges) {
      if (yc < e.y0 || yc >= e.y1) continue;
      xs.push_back({e.x0 + (yc - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir});
    }
    std::sort(xs.begin(), xs.end(), [](const Cross &a, const Cross &b) { return a.x < b.x; });
    // Pixel j is in [from, to) when its sample point is in [xa, xb).
    auto add = [&](double xa, double xb) {
      const int from = static_cast<int>(std::ceil(xa - sample));
      const int to = static_cast<int>(std::ceil(xb - sample));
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

void AddDiscRows(std::vector<SpanRow> &rows, double cx, double cy, double radius) {
  if (radius <= 0) return;
  const double s = kPenSample;
  const int y0 = static_cast<int>(std::ceil(cy - radius - s));
  const int y1 = static_cast<int>(std::floor(cy + radius - s));
  for (int y = y0; y <= y1; ++y) {
    const double dy = y + s - cy;
    const double t = radius * radius - dy * dy;
    if (t < 0) continue;
    const double half = std::sqrt(t);
    const int from = static_cast<int>(std::ceil(cx - half - s));
    const int last = static_cast<int>(std::floor(cx + half - s));
    if (from <= last) rows.push_back({y, from, last + 1});
  }
}

void NormalizeRows(std::vector<SpanRow> &rows) {
  std::sort(rows.begin(), rows.end(), [](const SpanRow &a, const SpanRow &b) {
    return a.y != b.y ? a.y < b.y : a.x0 < b.x0;
  });
  std::vector<SpanRow> out;
  out.reserve(rows.size());
  for (const SpanRow &r : rows) {
    if (r.x0 >= r.x1) continue;
    if (!out.empty() && out.back().y == r.y && r.x0 <= out.back().x1)
      out.back().x1 = std::max(out.back().x1, r.x1);
    else
      out.push_back(r);
  }
  rows.swap(out);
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
  // Merged pairwise, like a merge sort, so that the cost stays near n log n
  // bands rather than growing with every row added to one big region.
  std::vector<Region> parts;
  parts.reserve(rows.size());
  for (const SpanRow &s : rows) {
    if (s.x0 < s.x1) parts.emplace_back(RECT{s.x0, s.y, s.x1, s.y + 1});
  }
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
