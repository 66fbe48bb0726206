// Lines and polylines, and the pens they are drawn with.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "platform/gdi/Draw.h"
#include "platform/gdi/LineSteps.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/Stroke.h"
#include "platform/kernel/Handles.h"

namespace {

using line_steps::Stepper;
using line_steps::VisibleSteps;

// A line that leaves its row every few pixels reaches a new cache line
// (and page) each time: the pixel this many steps ahead is asked for early,
// so that the fetches of the rows overlap instead of coming one after the
// other.
constexpr int64_t kStepsAhead = 128;

// What a walk that writes no pixels tells of the rows ahead: nothing.
struct NoFetch {
  void operator()(int, int) const {}
};

// The steps [from, to) of a line: plot(x, y) for each, the main axis moving
// by one a step from (p0, q0) in direction sp, the other by the stepper
// (main and other swapped into x and y by `steep`). ahead(x, y) is told of
// the pixel kStepsAhead steps on whenever that one is on a new row.
template <class Plot, class Ahead>
void WalkSteps(int64_t p0, int sp, int64_t q0, int64_t dq, int64_t n, int64_t from, int64_t to, bool steep,
               Plot &plot, Ahead &ahead) {
  auto at = [&](int64_t i, int64_t q, auto &&fn) {
    const auto main = static_cast<int>(p0 + i * sp), other = static_cast<int>(q0 + q);
    if (steep) fn(other, main);
    else fn(main, other);
  };
  Stepper q(from, dq, n);
  int64_t i = from;
  if (!std::is_same_v<Ahead, NoFetch> && (dq != 0 || steep)) {
    // The lead walks kStepsAhead steps before the plotting, telling of
    // each new row it reaches.
    Stepper lead(from, dq, n);
    int64_t j = from;
    int64_t row = steep ? 0 : lead.Value() - 1;  // a flat line's row is its other coordinate
    auto next = [&] {
      if (steep || lead.Value() != row) {
        row = lead.Value();
        at(j, row, ahead);
      }
      ++j;
      lead.Next();
    };
    for (const int64_t start = std::min(from + kStepsAhead, to); j < start;) next();
    for (; j < to; ++i, q.Next()) {
      next();
      at(i, q.Value(), plot);
    }
  }
  for (; i < to; ++i, q.Next()) at(i, q.Value(), plot);
}

// Calls plot(x, y) for the pixels of a one-pixel line near the window, and
// skip(n) for the n pixels before them and again for those after; ahead(x,
// y) is told early of pixels on rows the line reaches later.
template <class Plot, class SkipFn, class Ahead>
void WalkLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const RECT &w, Plot plot, SkipFn skip, Ahead ahead) {
  const int64_t dx = x1 - x0, dy = y1 - y0;
  const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  int64_t from, to;
  if (adx >= ady) {
    const int sx = dx < 0 ? -1 : 1;
    VisibleSteps(x0, sx, y0, dy, adx, w.left, w.right, w.top, w.bottom, &from, &to);
    skip(from);
    if (from < to) WalkSteps(x0, sx, y0, dy, adx, from, to, false, plot, ahead);
    skip(adx - to);
  } else {
    const int sy = dy < 0 ? -1 : 1;
    VisibleSteps(y0, sy, x0, dx, ady, w.top, w.bottom, w.left, w.right, &from, &to);
    skip(from);
    if (from < to) WalkSteps(y0, sy, x0, dx, ady, from, to, true, plot, ahead);
    skip(ady - to);
  }
}

// Asks for the pixel at (x, y) of a 24- or 32-bit target early, for
// writing; nothing for other depths or outside the target.
class PixelFetch {
 public:
  explicit PixelFetch(const DeviceContext &dc) : target_(dc.target.get()) {
    const int depth = target_ ? target_->bitsPerPixel : 0;
    bytes_ = depth == 32 || depth == 24 ? depth / 8 : 0;
  }
  void operator()(int x, int y) const {
    if (bytes_ != 0 && target_->Contains(x, y)) __builtin_prefetch(target_->Row(y) + bytes_ * x, 1);
  }

 private:
  const PixelBuffer *target_;
  int bytes_ = 0;
};

// The pixels of solid one-pixel lines, painted a run at a time: pixels
// that follow one another along a row make one span, along a column one
// column. Each pixel is painted once, as when plotted by itself.
class RunPlotter {
 public:
  RunPlotter(DeviceContext &dc, const PenState &pen) : dc_(dc), pen_(pen) {}
  void Plot(int x, int y) {
    if (count_ > 0 && Extends(x, y)) {
      ++count_;
      lastX_ = x;
      lastY_ = y;
      return;
    }
    Flush();
    firstX_ = lastX_ = x;
    firstY_ = lastY_ = y;
    count_ = 1;
  }
  void Flush() {
    if (count_ == 0) return;
    if (firstY_ == lastY_ && count_ > 1) {
      RasterSpan(dc_, firstY_, std::min(firstX_, lastX_), std::max(firstX_, lastX_) + 1, pen_.pixel, pen_.rop2);
    } else if (count_ > 1) {
      RasterColumn(dc_, firstX_, std::min(firstY_, lastY_), std::max(firstY_, lastY_) + 1, pen_.pixel, pen_.rop2);
    } else {
      RasterPixel(dc_, firstX_, firstY_, pen_.pixel, pen_.rop2);
    }
    count_ = 0;
  }

 private:
  // Whether (x, y) is the next pixel of the run: beside its last one, in
  // the run's direction once it has one.
  bool Extends(int x, int y) const {
    const int dx = x - lastX_, dy = y - lastY_;
    if (count_ == 1) return (dy == 0 && (dx == 1 || dx == -1)) || (dx == 0 && (dy == 1 || dy == -1));
    return dx == Sign(lastX_ - firstX_) && dy == Sign(lastY_ - firstY_);
  }
  static int Sign(int v) { return (v > 0) - (v < 0); }

  DeviceContext &dc_;
  const PenState &pen_;
  int firstX_ = 0, firstY_ = 0, lastX_ = 0, lastY_ = 0;
  int count_ = 0;
};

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

// The pieces of a wide stroke: polygons and disc rows, limited to the rows
// of the window.
struct StrokeParts {
  std::vector<std::vector<PointF>> polys;
  std::vector<SpanRow> rows;
  RowRange range;
  double half;
  int cap;
  int join;
  void Disc(PointF c) { AddDiscRows(rows, c.x, c.y, half, range); }
};

// One straight piece of a wide stroke with its caps.
void AddSegment(StrokeParts &st, PointF a, PointF b, bool capA, bool capB) {
  const double half = st.half;
  const PointF d = Sub(b, a);
  const double len = Length(d);
  if (len == 0) {
    if (capA || capB) {
      if (st.cap == PS_ENDCAP_ROUND) {
        st.Disc(a);
      } else if (st.cap == PS_ENDCAP_SQUARE) {
        st.polys.push_back({{a.x - half, a.y - half}, {a.x + half, a.y - half}, {a.x + half, a.y + half},
                            {a.x - half, a.y + half}});
      }
    }
    return;
  }
  const PointF u = Mul(d, 1.0 / len);
  const PointF n{-u.y * half, u.x * half};
  if (st.cap == PS_ENDCAP_SQUARE) {
    if (capA) a = Sub(a, Mul(u, half));
    if (capB) b = Add(b, Mul(u, half));
  }
  st.polys.push_back({Add(a, n), Add(b, n), Sub(b, n), Sub(a, n)});
  if (st.cap == PS_ENDCAP_ROUND) {
    if (capA) st.Disc(a);
    if (capB) st.Disc(b);
  }
}

// The join at v between the segment arriving along u1 and the one leaving
// along u2 (unit vectors).
void AddJoin(StrokeParts &st, PointF v, PointF u1, PointF u2) {
  if (st.join == PS_JOIN_ROUND) {
    st.Disc(v);
    return;
  }
  const double half = st.half;
  const PointF n1{-u1.y, u1.x}, n2{-u2.y, u2.x};
  // The outer side is away from the turn.
  const double turn = n1.x * u2.x + n1.y * u2.y;
  if (turn == 0) return;  // straight on, or straight back
  const double s = turn > 0 ? -half : half;
  const PointF p1 = Add(v, Mul(n1, s)), p2 = Add(v, Mul(n2, s));
  if (st.join == PS_JOIN_MITER) {
    // Where the two outer edges meet, when not too far out (a miter limit
    // of 10 half-widths, as the default limit on Windows).
    const double cross = u1.x * u2.y - u1.y * u2.x;
    if (cross != 0) {
      const PointF w = Sub(p2, p1);
      const double t = (w.x * u2.y - w.y * u2.x) / cross;
      const PointF m = Add(p1, Mul(u1, t));
      if (Length(Sub(m, v)) <= 10 * half) {
        st.polys.push_back({v, p1, m, p2});
        return;
      }
    }
  }
  st.polys.push_back({v, p1, p2});
}

// A solid wide stroke through the points.
void AddStroke(StrokeParts &st, const std::vector<PointF> &pts, bool closed) {
  const size_t n = pts.size();
  if (n == 0) return;
  const size_t segments = closed ? n : n - 1;
  if (segments == 0) {
    AddSegment(st, pts[0], pts[0], true, true);
    return;
  }
  for (size_t i = 0; i < segments; ++i)
    AddSegment(st, pts[i], pts[(i + 1) % n], !closed && i == 0, !closed && i + 1 == segments);
  // Joins at the inner points (every point of a closed figure).
  for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
    const PointF prev = pts[(i + n - 1) % n], v = pts[i], next = pts[(i + 1) % n];
    const PointF d1 = Sub(v, prev), d2 = Sub(next, v);
    const double l1 = Length(d1), l2 = Length(d2);
    if (l1 == 0 || l2 == 0) continue;
    AddJoin(st, v, Mul(d1, 1 / l1), Mul(d2, 1 / l2));
  }
}

// The part [t0, t1] of the segment a-b inside the box; false when none.
bool ClipSegment(PointF a, PointF b, double x0, double y0, double x1, double y1, double *t0, double *t1) {
  const PointF d = Sub(b, a);
  double lo = 0, hi = 1;
  const double p[4] = {-d.x, d.x, -d.y, d.y};
  const double q[4] = {a.x - x0, x1 - a.x, a.y - y0, y1 - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0) lo = std::max(lo, r);
    else hi = std::min(hi, r);
    if (lo > hi) return false;
  }
  *t0 = lo;
  *t1 = hi;
  return true;
}

// Cuts a path into the dashes of a pen's pattern (lengths times the
// pattern's scale) and strokes each dash by itself with its caps. Parts of the path
// outside the box only move the pattern on.
class Dasher {
 public:
  Dasher(StrokeParts &st, const PenState &pen) : st_(st), pat_(pen.pattern), scale_(pen.patternScale) {
    left_ = Piece(0);
    for (size_t i = 0; i < Steps(); ++i) cycle_ += Piece(i);
  }

  void Start(PointF p) {
    at_ = p;
    if (on_) dash_.assign(1, p);
  }

  // Along the path to p, drawing.
  void DrawTo(PointF p) {
    double d = Length(Sub(p, at_));
    if (d == 0) return;
    const PointF u = Mul(Sub(p, at_), 1 / d);
    while (d >= left_) {
      d -= left_;
      at_ = Add(at_, Mul(u, left_));
      Toggle();
    }
    left_ -= d;
    at_ = p;
    if (on_) dash_.push_back(p);
  }

  // Along the path to p without drawing: an open dash ends here.
  void SkipTo(PointF p) {
    double d = Length(Sub(p, at_));
    if (on_) Flush();
    if (d >= left_) {
      d -= left_;
      Advance();
      d = std::fmod(d, cycle_);  // whole cycles change nothing
      while (d >= left_) {
        d -= left_;
        Advance();
      }
    }
    left_ -= d;
    at_ = p;
    if (on_) dash_.assign(1, p);
  }

  void Finish() {
    if (on_) Flush();
  }

 private:
  // An odd number of lengths swaps dashes and gaps on each repeat, so the
  // cycle is two rounds long.
  size_t Steps() const { return pat_.size() % 2 ? 2 * pat_.size() : pat_.size(); }
  double Piece(size_t i) const { return pat_[i % pat_.size()] * double(scale_); }
  void Advance() {
    on_ = !on_;
    index_ = (index_ + 1) % Steps();
    left_ = Piece(index_);
  }
  void Flush() {
    if (dash_.size() > 1) AddStroke(st_, dash_, false);
    dash_.clear();
  }
  // At the end of the current dash or gap.
  void Toggle() {
    if (on_) {
      dash_.push_back(at_);
      Flush();
    }
    Advance();
    if (on_) dash_.assign(1, at_);
  }

  StrokeParts &st_;
  const std::vector<int> &pat_;
  int scale_;
  size_t index_ = 0;
  double left_ = 0;
  double cycle_ = 0;
  bool on_ = true;
  PointF at_{0, 0};
  std::vector<PointF> dash_;
};

}  // namespace

PenState PenOf(const DeviceContext &dc) {
  PenState p;
  const PenObject *pen = dc.a.pen.get();
  if (!pen) {
    p.null = true;
    return p;
  }
  p.null = pen->style == PS_NULL;
  // Wider than any surface draws as wide as one (and keeps sums in range).
  p.width = std::clamp(pen->width, 1, 1 << 16);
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
  p.patternScale = p.wide && pen->style != PS_USERSTYLE ? p.width : 1;
  p.opaqueGaps = !p.wide && !p.pattern.empty() && pen->style != PS_ALTERNATE && dc.a.bkMode == OPAQUE;
  p.bkPixel = ColorToPixel(dc.a.bkColor);
  return p;
}

StylePlotter::StylePlotter(DeviceContext &dc, const PenState &pen) : dc_(dc), pen_(pen) {
  const std::vector<int> &pat = pen.pattern;
  const size_t rounds = pat.size() % 2 ? 2 : 1;
  for (size_t r = 0; r < rounds; ++r)
    for (int v : pat) cycle_.push_back(v > 0 ? v : 0);
  for (int64_t v : cycle_) cycleLength_ += v;
  // No pattern, or one of nothing but zero lengths, draws solid.
  if (cycleLength_ == 0) {
    cycle_ = {1, 0};
    cycleLength_ = 1;
  }
  const int depth = dc.target ? dc.target->bitsPerPixel : 0;
  direct_ = depth == 32 || depth == 24;
  if (direct_) bytes_ = depth / 8;
  dash_ = Rop2Mix::Of(pen.rop2, pen.pixel);
  gap_ = Rop2Mix::Of(pen.rop2, pen.bkPixel);
}

bool StylePlotter::NextOn() const {
  int64_t at = position_ % cycleLength_;
  for (size_t i = 0; i < cycle_.size(); ++i) {
    if (at < cycle_[i]) return i % 2 == 0;
    at -= cycle_[i];
  }
  return true;
}

void StylePlotter::Place() {
  int64_t at = position_ % cycleLength_;
  part_ = 0;
  while (at >= cycle_[part_]) at -= cycle_[part_++];
  left_ = cycle_[part_] - at;
  placed_ = true;
}

bool StylePlotter::Step() {
  if (!placed_) Place();
  const bool on = part_ % 2 == 0;
  ++position_;
  if (--left_ == 0) {
    // The next part that has pixels; the cycle has some, so this ends.
    do {
      part_ = part_ + 1 == cycle_.size() ? 0 : part_ + 1;
    } while (cycle_[part_] == 0);
    left_ = cycle_[part_];
  }
  return on;
}

void StylePlotter::Write(int x, int y, uint32_t pixel, const Rop2Mix &mix) {
  if (!direct_) {
    RasterPixel(dc_, x, y, pixel, pen_.rop2);
    return;
  }
  if ((x < clip_.left || x >= clip_.right || y < clip_.top || y >= clip_.bottom) && !Reach(x, y)) return;
  MixPixel(dc_.target->Row(y) + static_cast<ptrdiff_t>(bytes_) * x, bytes_, mix);
}

bool StylePlotter::Reach(int x, int y) {
  const RECT &b = dc_.clipBounds;
  if (x < b.left || x >= b.right || y < b.top || y >= b.bottom) return false;
  for (const RECT &r : dc_.clipRects) {
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
      clip_ = RectIntersect(r, b);
      return true;
    }
  }
  return false;
}

namespace {

// The longest style cycle kept as a table of pixel masks, and the least
// number of pixels the table holds (whole cycles repeated), so that a row
// is mixed a long stretch of the table at a time.
constexpr int64_t kMaxTableCycle = 1024;
constexpr int64_t kTableRepeat = 64;
// The pixels this many ahead down a column are asked for early.
constexpr int64_t kRunRowsAhead = 128;

}  // namespace

bool StylePlotter::MakeTable() {
  if (!keep_.empty()) return true;
  if (cycleLength_ > kMaxTableCycle) return false;
  const int64_t repeats = (kTableRepeat + cycleLength_ - 1) / cycleLength_;
  const auto size = static_cast<size_t>(repeats * cycleLength_);
  whereSet_.reserve(size);
  whereClear_.reserve(size);
  keep_.reserve(size);
  for (int64_t r = 0; r < repeats; ++r) {
    for (size_t part = 0; part < cycle_.size(); ++part) {
      // A dash mixes, a gap mixes in the background colour when opaque and
      // keeps the pixel when transparent.
      const bool dash = part % 2 == 0;
      const Rop2Mix &mix = dash ? dash_ : gap_;
      const bool kept = !dash && !pen_.opaqueGaps;
      for (int64_t k = 0; k < cycle_[part]; ++k) {
        whereSet_.push_back(mix.whereSet);
        whereClear_.push_back(mix.whereClear);
        keep_.push_back(kept ? ~uint32_t{0} : 0);
      }
    }
  }
  return true;
}

namespace {

inline uint32_t MixMasked(uint32_t d, uint32_t set, uint32_t clear, uint32_t keep) {
  return (d & keep) | (((d & set) | (~d & clear)) & 0xFFFFFF & ~keep);
}

}  // namespace

template <int Bytes>
void StylePlotter::Run(uint8_t *p, ptrdiff_t step, int64_t n, int64_t place) const {
  const auto size = static_cast<int64_t>(keep_.size());
  int64_t k = place % size;
  // A run across rows reaches a new cache line on each pixel.
  const bool down = step > 4 || step < -4;
  if (down) {
    for (int64_t j = 0; j < n && j < kRunRowsAhead; ++j) __builtin_prefetch(p + j * step, 1);
  }
  for (int64_t j = 0; j < n; ++j, p += step) {
    if (down && j + kRunRowsAhead < n) __builtin_prefetch(p + kRunRowsAhead * step, 1);
    uint32_t d;
    if constexpr (Bytes == 4) {
      std::memcpy(&d, p, 4);
    } else {
      d = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
    }
    d = MixMasked(d, whereSet_[k], whereClear_[k], keep_[k]);
    if constexpr (Bytes == 4) {
      std::memcpy(p, &d, 4);
    } else {
      p[0] = static_cast<uint8_t>(d);
      p[1] = static_cast<uint8_t>(d >> 8);
      p[2] = static_cast<uint8_t>(d >> 16);
    }
    if (++k == size) k = 0;
  }
}

void StylePlotter::RunRight32(uint32_t *p, int64_t n, int64_t place) const {
  const auto size = static_cast<int64_t>(keep_.size());
  int64_t k = place % size;
  while (n > 0) {
    // A stretch of the table from k on, read in step with the pixels.
    const int64_t stretch = std::min(n, size - k);
    const uint32_t *set = whereSet_.data() + k, *clear = whereClear_.data() + k, *keep = keep_.data() + k;
    for (int64_t j = 0; j < stretch; ++j) p[j] = MixMasked(p[j], set[j], clear[j], keep[j]);
    p += stretch;
    n -= stretch;
    k = 0;
  }
}

bool StylePlotter::Straight(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  if (!direct_ || (x0 != x1 && y0 != y1) || !MakeTable()) return false;
  PixelBuffer &t = *dc_.target;
  const RECT &b = dc_.clipBounds;
  const bool across = y0 == y1;
  const int64_t n = across ? (x1 > x0 ? x1 - x0 : x0 - x1) : (y1 > y0 ? y1 - y0 : y0 - y1);
  const int dir = (across ? x1 - x0 : y1 - y0) < 0 ? -1 : 1;
  const int64_t fixed = across ? y0 : x0;  // the row, or the column
  const int64_t fixedLo = across ? b.top : b.left, fixedHi = across ? b.bottom : b.right;
  const ptrdiff_t down = t.bottomUp ? -static_cast<ptrdiff_t>(t.stride) : t.stride;
  const ptrdiff_t step = dir * (across ? static_cast<ptrdiff_t>(bytes_) : down);
  if (n > 0 && fixed >= fixedLo && fixed < fixedHi) {
    for (const RECT &r : dc_.clipRects) {
      const RECT c = RectIntersect(r, b);
      int64_t from, to;
      VisibleSteps(across ? x0 : y0, dir, fixed, 0, n, across ? c.left : c.top, across ? c.right : c.bottom,
                   across ? c.top : c.left, across ? c.bottom : c.right, &from, &to);
      if (from >= to) continue;
      const int64_t x = across ? x0 + dir * from : x0, y = across ? y0 : y0 + dir * from;
      uint8_t *p = t.Row(static_cast<int>(y)) + static_cast<ptrdiff_t>(bytes_) * x;
      if (bytes_ == 4 && step == 4) RunRight32(reinterpret_cast<uint32_t *>(p), to - from, position_ + from);
      else if (bytes_ == 4) Run<4>(p, step, to - from, position_ + from);
      else Run<3>(p, step, to - from, position_ + from);
    }
  }
  Skip(n);
  return true;
}

template <int Bytes>
void StylePlotter::SlantedInto(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const RECT &window) {
  const auto line = line_steps::StepLine::Of(x0, y0, x1, y1);
  const int64_t start = position_;
  // The style placed at the first pixel written, then stepped on pixel by
  // pixel as Step() does: a dash mixes in the pen's colour, a gap in the
  // background colour when opaque and not at all when transparent.
  struct Put {
    StylePlotter &plot;
    int64_t start;
    const int64_t *cycle;
    size_t parts;
    Rop2Mix dash, gap;
    bool opaqueGaps;
    size_t part = 0;
    int64_t left = 0;
    void Begin(int64_t step) {
      plot.position_ = start + step;
      plot.Place();
      part = plot.part_;
      left = plot.left_;
    }
    void operator()(uint8_t *p) {
      if (part % 2 == 0) MixPixel(p, Bytes, dash);
      else if (opaqueGaps) MixPixel(p, Bytes, gap);
      if (--left == 0) {
        do {
          part = part + 1 == parts ? 0 : part + 1;
        } while (cycle[part] == 0);
        left = cycle[part];
      }
    }
  } put{*this, start, cycle_.data(), cycle_.size(), dash_, gap_, pen_.opaqueGaps};
  int64_t from, to;
  line_steps::StepsNear(line, window, &from, &to);
  // The clip rectangles do not overlap and a line's pixels are all
  // different: each rectangle's part of the line by itself.
  if (from < to) {
    for (const RECT &r : dc_.clipRects)
      line_steps::WriteStepLine<Bytes>(*dc_.target, line, from, to, RectIntersect(r, dc_.clipBounds), put);
  }
  position_ = start + line.n;
  placed_ = false;
}

void StylePlotter::Slanted(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const RECT &window) {
  if (bytes_ == 4) SlantedInto<4>(x0, y0, x1, y1, window);
  else SlantedInto<3>(x0, y0, x1, y1, window);
}

void StylePlotter::Fetch(int x, int y) const {
  if (direct_ && dc_.target->Contains(x, y)) __builtin_prefetch(dc_.target->Row(y) + bytes_ * x, 1);
}

void StylePlotter::Plot(int x, int y) {
  if (Step()) Write(x, y, pen_.pixel, dash_);
  else if (pen_.opaqueGaps) Write(x, y, pen_.bkPixel, gap_);
}

void CosmeticLinePixels(std::vector<POINT> &out, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                        const RECT &window) {
  WalkLine(
      x0, y0, x1, y1, window, [&](int x, int y) { out.push_back(POINT{x, y}); }, [](int64_t) {}, NoFetch());
}

void CosmeticLine(StylePlotter &plot, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                  const RECT &window) {
  if (plot.Straight(x0, y0, x1, y1)) return;
  WalkLine(
      x0, y0, x1, y1, window, [&](int x, int y) { plot.Plot(x, y); }, [&](int64_t n) { plot.Skip(n); },
      [&](int x, int y) { plot.Fetch(x, y); });
}

RECT DrawWindow(const DeviceContext &dc, int margin) {
  const RECT &b = dc.clipBounds;
  return RECT{b.left - margin, b.top - margin, b.right + margin, b.bottom + margin};
}

std::vector<SpanRow> WideStrokeRows(const PenState &pen, const std::vector<PointF> &points,
                                    bool closed, const RECT &window) {
  StrokeParts st{{}, {}, RowsOf(window), pen.width / 2.0, pen.endCap, pen.join};
  if (pen.pattern.empty()) {
    AddStroke(st, points, closed);
  } else if (!points.empty()) {
    std::vector<PointF> path = points;
    if (closed) path.push_back(points[0]);
    // Dashes are worked out only near the window; a far-off cap or join
    // cannot reach into it.
    const double m = pen.width + 2.0;
    const double bx0 = window.left - m, by0 = window.top - m, bx1 = window.right + m, by1 = window.bottom + m;
    Dasher dasher(st, pen);
    dasher.Start(path[0]);
    for (size_t i = 0; i + 1 < path.size(); ++i) {
      const PointF a = path[i], b = path[i + 1];
      double t0, t1;
      if (!ClipSegment(a, b, bx0, by0, bx1, by1, &t0, &t1)) {
        dasher.SkipTo(b);
        continue;
      }
      const PointF d = Sub(b, a);
      if (t0 > 0) dasher.SkipTo(Add(a, Mul(d, t0)));
      dasher.DrawTo(t1 < 1 ? Add(a, Mul(d, t1)) : b);
      if (t1 < 1) dasher.SkipTo(b);
    }
    dasher.Finish();
  }
  for (const auto &poly : st.polys) {
    std::vector<SpanRow> r = PolygonRowsF({poly}, WINDING, kPenSample, st.range);
    st.rows.insert(st.rows.end(), r.begin(), r.end());
  }
  NormalizeRows(st.rows);
  return st.rows;
}

void PaintPenRows(DeviceContext &dc, const PenState &pen, const std::vector<SpanRow> &rows) {
  SpanPainter spans(dc, pen.pixel, pen.rop2);
  for (const SpanRow &r : rows) spans.Paint(r.y, r.x0, r.x1);
}

void PaintBrushRows(DeviceContext &dc, const std::vector<SpanRow> &rows) {
  auto brush = dc.a.brush;
  if (!BrushPaints(brush.get())) return;
  for (const SpanRow &r : rows) RasterBrushSpan(dc, r.y, r.x0, r.x1, *brush, dc.a.rop2);
}

void PlotCosmeticPolyline(DeviceContext &dc, const PenState &pen, const POINT *pts, size_t n, POINT offset) {
  const int64_t ox = offset.x, oy = offset.y;
  const RECT window = DrawWindow(dc, 1);
  if (pen.pattern.empty()) {
    RunPlotter runs(dc, pen);
    for (size_t i = 0; i + 1 < n; ++i) {
      WalkLine(
          pts[i].x + ox, pts[i].y + oy, pts[i + 1].x + ox, pts[i + 1].y + oy, window,
          [&runs](int x, int y) { runs.Plot(x, y); }, [](int64_t) {}, PixelFetch(dc));
    }
    runs.Flush();
    return;
  }
  StylePlotter plot(dc, pen);
  for (size_t i = 0; i + 1 < n; ++i)
    CosmeticLine(plot, pts[i].x + ox, pts[i].y + oy, pts[i + 1].x + ox, pts[i + 1].y + oy, window);
}

namespace {

// A solid pen's pixel written over what is there (R2_COPYPEN).
template <int Bytes>
struct CopyPut {
  uint8_t bytes[4];
  void Begin(int64_t) {}
  void operator()(uint8_t *p) const { std::memcpy(p, bytes, Bytes); }
};

// A solid pen's pixel mixed with what is there by the raster operation.
template <int Bytes>
struct MixPut {
  Rop2Mix mix;
  void Begin(int64_t) {}
  void operator()(uint8_t *p) const { MixPixel(p, Bytes, mix); }
};

// The segments through the points (target point = point + offset), each
// by itself in every clip rectangle: the rectangles do not overlap and a
// segment's pixels are all different.
template <int Bytes, class Put>
void WriteSegments(DeviceContext &dc, const POINT *pts, size_t n, POINT offset, Put put) {
  const RECT window = DrawWindow(dc, 1);
  for (size_t i = 0; i + 1 < n; ++i) {
    const auto l = line_steps::StepLine::Of(int64_t{pts[i].x} + offset.x, int64_t{pts[i].y} + offset.y,
                                            int64_t{pts[i + 1].x} + offset.x, int64_t{pts[i + 1].y} + offset.y);
    int64_t from, to;
    line_steps::StepsNear(l, window, &from, &to);
    if (from >= to) continue;
    for (const RECT &r : dc.clipRects)
      line_steps::WriteStepLine<Bytes>(*dc.target, l, from, to, RectIntersect(r, dc.clipBounds), put);
  }
}

template <int Bytes>
void WriteSolidSegments(DeviceContext &dc, const PenState &pen, const POINT *pts, size_t n, POINT offset) {
  if (pen.rop2 == R2_COPYPEN) {
    // The bytes of the colour as a 32-bit (fourth byte 0) or 24-bit buffer holds it.
    const CopyPut<Bytes> put{{static_cast<uint8_t>(pen.pixel), static_cast<uint8_t>(pen.pixel >> 8),
                              static_cast<uint8_t>(pen.pixel >> 16), 0}};
    WriteSegments<Bytes>(dc, pts, n, offset, put);
  } else {
    WriteSegments<Bytes>(dc, pts, n, offset, MixPut<Bytes>{Rop2Mix::Of(pen.rop2, pen.pixel)});
  }
}

}  // namespace

bool WriteCosmeticPolyline(DeviceContext &dc, const PenState &pen, const POINT *pts, size_t n, POINT offset) {
  if (!dc.target || pen.null || pen.wide || pen.rop2 == R2_NOP) return false;
  const int depth = dc.target->bitsPerPixel;
  if (depth != 32 && depth != 24) return false;
  if (!pen.pattern.empty()) {
    StylePlotter plot(dc, pen);
    const RECT window = DrawWindow(dc, 1);
    for (size_t i = 0; i + 1 < n; ++i) {
      const int64_t x0 = int64_t{pts[i].x} + offset.x, y0 = int64_t{pts[i].y} + offset.y;
      const int64_t x1 = int64_t{pts[i + 1].x} + offset.x, y1 = int64_t{pts[i + 1].y} + offset.y;
      if (!plot.Straight(x0, y0, x1, y1)) plot.Slanted(x0, y0, x1, y1, window);
    }
    return true;
  }
  if (depth == 32) WriteSolidSegments<4>(dc, pen, pts, n, offset);
  else WriteSolidSegments<3>(dc, pen, pts, n, offset);
  return true;
}

// --- The API -------------------------------------------------------------------------

namespace {

// Draws connected segments through logical points; the last point is left
// out for a one-pixel pen.
void DrawPolyline(DeviceContext &dc, const POINT *pts, size_t n) {
  if (n < 2 || !dc.target) return;
  const PenState pen = PenOf(dc);
  if (pen.null) return;
  const int64_t ox = dc.OffsetX(), oy = dc.OffsetY();
  if (pen.wide && n == 2 && pen.pattern.empty()) {
    const PointF a{double(pts[0].x + ox), double(pts[0].y + oy)};
    const PointF b{double(pts[1].x + ox), double(pts[1].y + oy)};
    PaintWideSegment(dc, pen, a, b, DrawWindow(dc, pen.width + 2));
    return;
  }
  if (pen.wide) {
    std::vector<PointF> f;
    f.reserve(n);
    for (size_t i = 0; i < n; ++i) f.push_back({double(pts[i].x + ox), double(pts[i].y + oy)});
    PaintPenRows(dc, pen, WideStrokeRows(pen, f, false, DrawWindow(dc, pen.width + 2)));
    return;
  }
  const RECT window = DrawWindow(dc, 1);
  // A solid horizontal line is one span.
  if (n == 2 && pen.pattern.empty() && pts[0].y == pts[1].y) {
    const int64_t y = pts[0].y + oy;
    int64_t a = pts[0].x + ox, b = pts[1].x + ox;
    if (a > b) {
      std::swap(a, b);
      ++a;
      ++b;
    }
    if (y < window.top || y >= window.bottom) return;
    a = std::max<int64_t>(a, window.left);
    b = std::min<int64_t>(b, window.right);
    if (a < b) RasterSpan(dc, static_cast<int>(y), static_cast<int>(a), static_cast<int>(b), pen.pixel, pen.rop2);
    return;
  }
  // A solid vertical line is one column.
  if (n == 2 && pen.pattern.empty() && pts[0].x == pts[1].x) {
    const int64_t x = pts[0].x + ox;
    int64_t a = pts[0].y + oy, b = pts[1].y + oy;
    if (a > b) {
      std::swap(a, b);
      ++a;
      ++b;
    }
    if (x < window.left || x >= window.right) return;
    a = std::max<int64_t>(a, window.top);
    b = std::min<int64_t>(b, window.bottom);
    if (a < b) RasterColumn(dc, static_cast<int>(x), static_cast<int>(a), static_cast<int>(b), pen.pixel, pen.rop2);
    return;
  }
  const POINT offset{static_cast<LONG>(ox), static_cast<LONG>(oy)};
  if (!WriteCosmeticPolyline(dc, pen, pts, n, offset)) PlotCosmeticPolyline(dc, pen, pts, n, offset);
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
