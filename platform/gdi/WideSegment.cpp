// One straight piece of a solid wide pen: its outline is a parallelogram
// (the segment moved half the width to either side), scanned row by row
// along its four sides, with the end caps' rows joined to it. The pixels
// are those of the general stroke: the same corners, each side crossed with
// a row's sample line by the same sums, the same rounding to columns.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "platform/gdi/Raster.h"
#include "platform/gdi/Stroke.h"

namespace widesegment {

// One side of the outline with its upper end first, as the polygon filler
// keeps it; +1 when it runs downwards along the outline, -1 upwards.
struct Side {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int dir = 0;  // 0: a level side, crossing no row
  double dx = 0, dy = 0;
  // The rows [from, to) whose sample line it crosses: y0 <= y + sample < y1.
  int from = 0, to = 0;

  static Side Between(PointF a, PointF b) {
    Side s;
    if (a.y == b.y) return s;
    if (a.y < b.y) s = Side{a.x, a.y, b.x, b.y, 1};
    else s = Side{b.x, b.y, a.x, a.y, -1};
    s.dx = s.x1 - s.x0;
    s.dy = s.y1 - s.y0;
    return s;
  }
  double X(double yc) const { return x0 + (yc - y0) * dx / dy; }
};

// The first row y of [low, high] whose sample line y + sample lies at v or
// below it (high when none does): rounded first, then settled by the very
// sum the rows are scanned with.
int FirstRowAtOrBelow(double v, int low, int high) {
  double r = std::clamp(std::ceil(v - kPenSample), double(low), double(high));
  while (r > low && (r - 1) + kPenSample >= v) r -= 1;
  while (r < high && r + kPenSample < v) r += 1;
  return static_cast<int>(r);
}

// The first column at or right of v, kept within +-1e9 as the polygon
// filler keeps it (ceil, then clamp): within that range the truncation,
// and one more when it lies below v.
int CeilColumn(double v) {
  if (v > -1e9 && v < 1e9) {
    const int i = static_cast<int>(v);
    return i < v ? i + 1 : i;
  }
  return v >= 1e9 ? 1000000000 : -1000000000;
}

// Where a row's sample line crosses the outline.
struct Crossing {
  double x;
  int dir;
};

// The parallelogram's rows, top to bottom, limited to the range. The sides
// a row crosses change only at a few rows: between those the row's two
// crossings are worked out without testing the others.
class Parallelogram {
 public:
  Parallelogram(const PointF (&corner)[4], RowRange range) {
    double top = corner[0].y, bottom = corner[0].y;
    for (int i = 0; i < 4; ++i) {
      side_[i] = Side::Between(corner[i], corner[(i + 1) % 4]);
      top = std::min(top, corner[i].y);
      bottom = std::max(bottom, corner[i].y);
    }
    first_ = static_cast<int>(std::clamp<double>(std::ceil(top - kPenSample), range.from, range.to));
    end_ = static_cast<int>(std::clamp<double>(std::ceil(bottom - kPenSample), first_, range.to));
    for (Side &side : side_) {
      if (side.dir == 0) continue;
      side.from = FirstRowAtOrBelow(side.y0, first_, end_);
      side.to = FirstRowAtOrBelow(side.y1, first_, end_);
    }
  }
  int First() const { return first_; }
  int End() const { return end_; }

  // The spans of row y (one, unless the outline folds by rounding), added
  // to out; their count. Rows are asked top to bottom.
  int Row(int y, SpanRow *out) {
    if (y >= nextChange_) Activate(y);
    if (activeCount_ != 2) return FoldedRow(y, out);
    // Columns grow with x, so the nearer crossing gives the first column.
    const double yc = y + kPenSample;
    const int a = CeilColumn(side_[active_[0]].X(yc) - kPenSample);
    const int b = CeilColumn(side_[active_[1]].X(yc) - kPenSample);
    if (a == b) return 0;
    out[0] = SpanRow{y, std::min(a, b), std::max(a, b)};
    return 1;
  }

 private:
  // A row that crosses other than two sides, by the winding rule.
  int FoldedRow(int y, SpanRow *out) const {
    const double yc = y + kPenSample;
    Crossing xs[4];
    for (int i = 0; i < activeCount_; ++i) xs[i] = Crossing{side_[active_[i]].X(yc), side_[active_[i]].dir};
    // In order of x, ties kept as found, then filled by the winding rule.
    for (int i = 1; i < activeCount_; ++i) {
      for (int j = i; j > 0 && xs[j].x < xs[j - 1].x; --j) std::swap(xs[j], xs[j - 1]);
    }
    int count = 0, wind = 0;
    for (int i = 0; i + 1 < activeCount_; ++i) {
      wind += xs[i].dir;
      if (wind != 0) count = Add(y, xs[i].x, xs[i + 1].x, out, count);
    }
    return count;
  }

  // The sides row y crosses, in the outline's order, and the next row at
  // which that changes.
  void Activate(int y) {
    activeCount_ = 0;
    nextChange_ = end_;
    for (int i = 0; i < 4; ++i) {
      const Side &side = side_[i];
      if (side.dir == 0) continue;
      if (y >= side.from && y < side.to) active_[activeCount_++] = i;
      if (side.from > y) nextChange_ = std::min(nextChange_, side.from);
      if (side.to > y) nextChange_ = std::min(nextChange_, side.to);
    }
  }

  // Pixel x is in the span when its sample point lies in [xa, xb); a span
  // touching the one before joins it.
  static int Add(int y, double xa, double xb, SpanRow *out, int count) {
    const int from = CeilColumn(xa - kPenSample);
    const int to = CeilColumn(xb - kPenSample);
    if (from >= to) return count;
    if (count > 0 && out[count - 1].x1 >= from) {
      out[count - 1].x1 = std::max(out[count - 1].x1, to);
      return count;
    }
    out[count] = SpanRow{y, from, to};
    return count + 1;
  }

  Side side_[4];
  int first_ = 0;
  int end_ = 0;
  int active_[4] = {};
  int activeCount_ = 0;
  int nextChange_ = std::numeric_limits<int>::min();
};

// The spans of one row in order of x, those that overlap or touch joined.
int JoinRow(SpanRow *spans, int n) {
  for (int i = 1; i < n; ++i) {
    for (int j = i; j > 0 && spans[j].x0 < spans[j - 1].x0; --j) std::swap(spans[j], spans[j - 1]);
  }
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    if (kept > 0 && spans[i].x0 <= spans[kept - 1].x1) {
      spans[kept - 1].x1 = std::max(spans[kept - 1].x1, spans[i].x1);
    } else {
      spans[kept++] = spans[i];
    }
  }
  return kept;
}

// The rows of a cap, one span each, ascending; read along with the
// parallelogram's.
class CapRows {
 public:
  CapRows(const std::vector<SpanRow> &rows, size_t from, size_t to) : rows_(rows), at_(from), end_(to) {}
  bool Done() const { return at_ == end_; }
  int NextY() const { return rows_[at_].y; }
  bool Has(int y) const { return !Done() && rows_[at_].y == y; }
  // The cap's span of row y, when it has one, added to out.
  int Take(int y, SpanRow *out, int count) {
    if (Done() || rows_[at_].y != y) return count;
    out[count] = rows_[at_++];
    return count + 1;
  }

 private:
  const std::vector<SpanRow> &rows_;
  size_t at_, end_;
};

// Calls row(SpanRow) for the normalised rows of the segment a-b: the
// parallelogram, and round caps' discs or square caps' lengthening. False
// (nothing called) for a point, which the general stroke draws.
template <class Row>
bool ForEachRow(const PenState &pen, PointF a, PointF b, const RECT &window, Row row) {
  const double half = pen.width / 2.0;
  const PointF d{b.x - a.x, b.y - a.y};
  const double len = std::sqrt(d.x * d.x + d.y * d.y);
  if (len == 0) return false;
  const PointF u{d.x * (1.0 / len), d.y * (1.0 / len)};
  const PointF n{-u.y * half, u.x * half};
  if (pen.endCap == PS_ENDCAP_SQUARE) {
    a = PointF{a.x - u.x * half, a.y - u.y * half};
    b = PointF{b.x + u.x * half, b.y + u.y * half};
  }
  const PointF corner[4] = {{a.x + n.x, a.y + n.y}, {b.x + n.x, b.y + n.y}, {b.x - n.x, b.y - n.y},
                            {a.x - n.x, a.y - n.y}};
  const RowRange range = RowsOf(window);
  Parallelogram body(corner, range);
  std::vector<SpanRow> discs;
  if (pen.endCap == PS_ENDCAP_ROUND) {
    AddDiscRows(discs, a.x, a.y, half, range);
    const size_t split = discs.size();
    AddDiscRows(discs, b.x, b.y, half, range);
    CapRows capA(discs, 0, split), capB(discs, split, discs.size());
    int y = body.First();
    if (!capA.Done()) y = std::min(y, capA.NextY());
    if (!capB.Done()) y = std::min(y, capB.NextY());
    for (;; ++y) {
      const bool inBody = y >= body.First() && y < body.End();
      if (!inBody && y >= body.First() && capA.Done() && capB.Done()) break;
      SpanRow spans[4];
      int count = inBody ? body.Row(y, spans) : 0;
      // Most rows are the body's alone.
      if (capA.Has(y) || capB.Has(y)) {
        count = JoinRow(spans, capB.Take(y, spans, capA.Take(y, spans, count)));
      }
      for (int i = 0; i < count; ++i) row(spans[i]);
    }
    return true;
  }
  for (int y = body.First(); y < body.End(); ++y) {
    SpanRow spans[2];
    const int count = body.Row(y, spans);
    for (int i = 0; i < count; ++i) row(spans[i]);
  }
  return true;
}

}  // namespace widesegment

std::vector<SpanRow> WideSegmentRows(const PenState &pen, PointF a, PointF b, const RECT &window) {
  std::vector<SpanRow> rows;
  if (!widesegment::ForEachRow(pen, a, b, window, [&rows](const SpanRow &r) { rows.push_back(r); })) {
    return WideStrokeRows(pen, {a, b}, false, window);
  }
  return rows;
}

void PaintWideSegment(DeviceContext &dc, const PenState &pen, PointF a, PointF b, const RECT &window) {
  SpanPainter spans(dc, pen.pixel, pen.rop2);
  const bool painted =
      widesegment::ForEachRow(pen, a, b, window, [&spans](const SpanRow &r) { spans.Paint(r.y, r.x0, r.x1); });
  if (!painted) PaintPenRows(dc, pen, WideStrokeRows(pen, {a, b}, false, window));
}
