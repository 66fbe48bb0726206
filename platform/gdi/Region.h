// A region: a set of pixels kept as disjoint rectangles, with the set
// operations of CombineRgn. Internal to the drawing layer; the handle-based
// functions are in Regions.h.
#pragma once

#include <vector>

#include "platform/kernel/WinDef.h"

class Region {
 public:
  Region() = default;
  explicit Region(const RECT &r) { SetRect(r); }

  void Clear() { rects_.clear(); }
  // An empty or inverted rectangle makes an empty region.
  void SetRect(const RECT &r);
  bool Empty() const { return rects_.empty(); }
  // NULLREGION, SIMPLEREGION (one rectangle) or COMPLEXREGION.
  int Kind() const;
  // The smallest rectangle around the region; all zero when empty.
  RECT Bounds() const;
  bool Contains(int x, int y) const;
  // TRUE when any part of the rectangle is in the region.
  bool Overlaps(const RECT &r) const;
  const std::vector<RECT> &Rects() const { return rects_; }
  void Offset(int dx, int dy);

  void And(const Region &other);
  void Or(const Region &other);
  void Diff(const Region &other);  // this minus other
  void Xor(const Region &other);
  // RGN_AND ... RGN_COPY of CombineRgn: this = a op b.
  void Combine(const Region &a, const Region &b, int mode);

  // Same pixel set.
  bool Equals(const Region &other) const;

 private:
  // Whether one of the rectangles holds all of q.
  bool HoldsRect(const RECT &q) const;
  // Whether the rectangles together hold all of q (they are disjoint: the
  // parts of q they hold add up to q).
  bool CoversRect(const RECT &q) const;

  std::vector<RECT> rects_;  // disjoint, non-empty
};

// Rectangle helpers used throughout the layer.
inline bool RectEmpty(const RECT &r) { return r.right <= r.left || r.bottom <= r.top; }
inline RECT RectIntersect(const RECT &a, const RECT &b) {
  RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
         a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
  if (RectEmpty(r)) r = RECT{0, 0, 0, 0};
  return r;
}
