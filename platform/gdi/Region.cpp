#include "platform/gdi/Region.h"

#include <algorithm>
#include <cstdint>

#include "platform/gdi/GdiTypes.h"

namespace {

struct Span {
  LONG left, right;
};

// The x-intervals of a region's rectangles that cover the band starting at
// y, into out: sorted, touching and overlapping ones merged.
void SpansAt(const std::vector<RECT> &rects, LONG y, std::vector<Span> &out) {
  out.clear();
  for (const RECT &r : rects)
    if (r.top <= y && y < r.bottom) out.push_back({r.left, r.right});
  std::sort(out.begin(), out.end(), [](const Span &a, const Span &b) { return a.left < b.left; });
  size_t merged = 0;
  for (const Span &s : out) {
    if (merged > 0 && s.left <= out[merged - 1].right)
      out[merged - 1].right = std::max(out[merged - 1].right, s.right);
    else
      out[merged++] = s;
  }
  out.resize(merged);
}

bool Inside(const std::vector<Span> &spans, LONG x) {
  for (const Span &s : spans)
    if (s.left <= x && x < s.right) return true;
  return false;
}

bool Keep(bool a, bool b, int mode) {
  switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    default: return a;
  }
}

// The lists a band's work is done in, kept from band to band so that a
// region of many bands is not paid for in allocations.
struct BandScratch {
  std::vector<Span> a, b, spans, prev;
  std::vector<LONG> xs;
};

// Applies the operation to two span lists of one band, into out.
void CombineSpans(const std::vector<Span> &a, const std::vector<Span> &b, int mode, std::vector<LONG> &xs,
                  std::vector<Span> &out) {
  xs.clear();
  for (const Span &s : a) xs.insert(xs.end(), {s.left, s.right});
  for (const Span &s : b) xs.insert(xs.end(), {s.left, s.right});
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  out.clear();
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    if (!Keep(Inside(a, xs[i]), Inside(b, xs[i]), mode)) continue;
    if (!out.empty() && out.back().right == xs[i])
      out.back().right = xs[i + 1];
    else
      out.push_back({xs[i], xs[i + 1]});
  }
}

bool SameSpans(const std::vector<Span> &a, const std::vector<Span> &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].left != b[i].left || a[i].right != b[i].right) return false;
  return true;
}

// The banded form: bands from top to bottom, each a list of disjoint spans
// sorted by x; neighbouring bands with the same spans are one band. Two
// regions with the same pixels have the same banded form.
std::vector<RECT> Banded(const std::vector<RECT> &a, const std::vector<RECT> &b, int mode) {
  thread_local BandScratch scratch;
  BandScratch &k = scratch;
  std::vector<LONG> ys;
  ys.reserve(2 * (a.size() + b.size()));
  for (const RECT &r : a) ys.insert(ys.end(), {r.top, r.bottom});
  for (const RECT &r : b) ys.insert(ys.end(), {r.top, r.bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<RECT> out;
  k.prev.clear();
  size_t prevStart = 0;  // index in out of the previous band's first rectangle
  LONG prevBottom = 0;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    SpansAt(a, ys[i], k.a);
    SpansAt(b, ys[i], k.b);
    CombineSpans(k.a, k.b, mode, k.xs, k.spans);
    if (k.spans.empty()) {
      k.prev.clear();
      continue;
    }
    if (!k.prev.empty() && prevBottom == ys[i] && SameSpans(k.prev, k.spans)) {
      for (size_t n = prevStart; n < out.size(); ++n) out[n].bottom = ys[i + 1];
    } else {
      prevStart = out.size();
      for (const Span &s : k.spans) out.push_back(RECT{s.left, ys[i], s.right, ys[i + 1]});
      std::swap(k.prev, k.spans);
    }
    prevBottom = ys[i + 1];
  }
  return out;
}

// a less an overlapping b in the banded form: the band above b, the parts
// left and right of b beside it, the band below b. No two of them join:
// the band beside b differs from a's full width, and the bands above and
// below are not neighbours.
std::vector<RECT> RectMinusRect(const RECT &a, const RECT &b) {
  std::vector<RECT> out;
  const LONG top = std::max(a.top, b.top);
  const LONG bottom = std::min(a.bottom, b.bottom);
  if (a.top < top) out.push_back(RECT{a.left, a.top, a.right, top});
  if (a.left < b.left) out.push_back(RECT{a.left, top, b.left, bottom});
  if (b.right < a.right) out.push_back(RECT{b.right, top, a.right, bottom});
  if (bottom < a.bottom) out.push_back(RECT{a.left, bottom, a.right, a.bottom});
  return out;
}

}  // namespace

void Region::SetRect(const RECT &r) {
  rects_.clear();
  if (!RectEmpty(r)) rects_.push_back(r);
}

int Region::Kind() const {
  if (rects_.empty()) return NULLREGION;
  return rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT Region::Bounds() const {
  if (rects_.empty()) return RECT{0, 0, 0, 0};
  RECT b = rects_[0];
  for (const RECT &r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

bool Region::Contains(int x, int y) const {
  for (const RECT &r : rects_)
    if (r.left <= x && x < r.right && r.top <= y && y < r.bottom) return true;
  return false;
}

bool Region::Overlaps(const RECT &q) const {
  if (RectEmpty(q)) return false;
  for (const RECT &r : rects_)
    if (!RectEmpty(RectIntersect(r, q))) return true;
  return false;
}

bool Region::HoldsRect(const RECT &q) const {
  for (const RECT &r : rects_)
    if (r.left <= q.left && q.right <= r.right && r.top <= q.top && q.bottom <= r.bottom) return true;
  return false;
}

bool Region::CoversRect(const RECT &q) const {
  if (RectEmpty(q)) return true;
  const int64_t want = (int64_t{q.right} - q.left) * (int64_t{q.bottom} - q.top);
  int64_t held = 0;
  for (const RECT &r : rects_) {
    const RECT in = RectIntersect(r, q);
    held += (int64_t{in.right} - in.left) * (int64_t{in.bottom} - in.top);
  }
  return held == want;
}

void Region::Offset(int dx, int dy) {
  for (RECT &r : rects_) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}

void Region::Combine(const Region &a, const Region &b, int mode) {
  if (mode == RGN_COPY) {
    rects_ = a.rects_;
    return;
  }
  // Fast paths for the common one-rectangle cases.
  if (mode == RGN_AND && a.rects_.size() == 1 && b.rects_.size() == 1) {
    SetRect(RectIntersect(a.rects_[0], b.rects_[0]));
    return;
  }
  if (mode == RGN_AND && (a.Empty() || b.Empty())) {
    rects_.clear();
    return;
  }
  // A region within one rectangle (a window's visible part within its
  // parent's client area) stays as it is.
  if (mode == RGN_AND && b.rects_.size() == 1 && b.HoldsRect(a.Bounds())) {
    if (this != &a) rects_ = a.rects_;
    return;
  }
  if (mode == RGN_AND && a.rects_.size() == 1 && a.HoldsRect(b.Bounds())) {
    if (this != &b) rects_ = b.rects_;
    return;
  }
  // A union with nothing, or with a rectangle inside one of the other's
  // (a window's update region taking a part it already holds).
  if (mode == RGN_OR && (b.Empty() || (b.rects_.size() == 1 && a.CoversRect(b.rects_[0])))) {
    if (this != &a) rects_ = a.rects_;
    return;
  }
  if (mode == RGN_OR && (a.Empty() || (a.rects_.size() == 1 && b.CoversRect(a.rects_[0])))) {
    if (this != &b) rects_ = b.rects_;
    return;
  }
  if (mode == RGN_DIFF && (b.Empty() || !a.Overlaps(b.Bounds()))) {
    if (this != &a) rects_ = a.rects_;
    return;
  }
  if (mode == RGN_DIFF && a.rects_.size() == 1 && b.rects_.size() == 1) {
    rects_ = RectMinusRect(a.rects_[0], b.rects_[0]);
    return;
  }
  rects_ = Banded(a.rects_, b.rects_, mode);
}

void Region::And(const Region &other) { Combine(*this, other, RGN_AND); }
void Region::Or(const Region &other) { Combine(*this, other, RGN_OR); }
void Region::Diff(const Region &other) { Combine(*this, other, RGN_DIFF); }
void Region::Xor(const Region &other) { Combine(*this, other, RGN_XOR); }

bool Region::Equals(const Region &other) const {
  Region x;
  x.Combine(*this, other, RGN_XOR);
  return x.Empty();
}
