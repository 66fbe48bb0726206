/*
 * Implements the rectangle helpers over RECT, where the right and bottom edges are exclusive, and
 * each helper returns FALSE when given a null pointer. The local Empty test decides the results of
 * IntersectRect, UnionRect and SubtractRect, and SubtractRect calls IntersectRect to find the part
 * to cut away.
 */
#include "platform/gdi/Rects.h"

#include <algorithm>

namespace {

// Zero-size and inverted rectangles both count as empty, e.g. {5,0,5,10} or {8,0,3,10}.
bool Empty(const RECT &r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

BOOL SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom) {
  if (!lprc) return FALSE;
  *lprc = RECT{xLeft, yTop, xRight, yBottom};
  return TRUE;
}

BOOL SetRectEmpty(LPRECT lprc) {
  if (!lprc) return FALSE;
  *lprc = RECT{0, 0, 0, 0};
  return TRUE;
}

BOOL CopyRect(LPRECT lprcDst, const RECT *lprcSrc) {
  if (!lprcDst || !lprcSrc) return FALSE;
  *lprcDst = *lprcSrc;
  return TRUE;
}

BOOL InflateRect(LPRECT lprc, int dx, int dy) {
  if (!lprc) return FALSE;
  // Nothing is clamped, so shrinking by more than half the size leaves an inverted, empty
  // rectangle.
  lprc->left -= dx;
  lprc->top -= dy;
  lprc->right += dx;
  lprc->bottom += dy;
  return TRUE;
}

BOOL OffsetRect(LPRECT lprc, int dx, int dy) {
  if (!lprc) return FALSE;
  lprc->left += dx;
  lprc->right += dx;
  lprc->top += dy;
  lprc->bottom += dy;
  return TRUE;
}

BOOL IntersectRect(LPRECT lprcDst, const RECT *a, const RECT *b) {
  if (!lprcDst || !a || !b) return FALSE;
  const RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
               std::min(a->bottom, b->bottom)};
  // Example: {0,0,10,10} with {5,5,20,20} gives {5,5,10,10}, but {10,0,20,10} only touches it and
  // gives all zero.
  if (Empty(*a) || Empty(*b) || Empty(r)) {
    *lprcDst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *lprcDst = r;
  return TRUE;
}

BOOL UnionRect(LPRECT lprcDst, const RECT *a, const RECT *b) {
  if (!lprcDst || !a || !b) return FALSE;
  const bool ea = Empty(*a), eb = Empty(*b);
  if (ea && eb) {
    *lprcDst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  // An empty input adds nothing: an empty rectangle with {5,5,10,10} gives {5,5,10,10}, not a box
  // reaching the origin.
  if (ea) {
    *lprcDst = *b;
  } else if (eb) {
    *lprcDst = *a;
  } else {
    *lprcDst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                    std::max(a->bottom, b->bottom)};
  }
  return TRUE;
}

BOOL SubtractRect(LPRECT lprcDst, const RECT *a, const RECT *b) {
  if (!lprcDst || !a || !b) return FALSE;
  RECT r = *a;
  RECT cut{};
  if (Empty(r)) {
    *lprcDst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  if (IntersectRect(&cut, a, b)) {
    const bool fullWidth = cut.left == r.left && cut.right == r.right;
    const bool fullHeight = cut.top == r.top && cut.bottom == r.bottom;
    // Example with a {0,0,10,10}: b {0,0,10,4} spans the full width from the top, giving
    // {0,4,10,10}. b {0,3,10,6} touches neither edge, so a stays whole.
    if (fullWidth && fullHeight) {
      r = RECT{0, 0, 0, 0};
    } else if (fullWidth) {
      if (cut.top == r.top) r.top = cut.bottom;
      else if (cut.bottom == r.bottom) r.bottom = cut.top;
    } else if (fullHeight) {
      if (cut.left == r.left) r.left = cut.right;
      else if (cut.right == r.right) r.right = cut.left;
    }
  }
  *lprcDst = r;
  return Empty(r) ? FALSE : TRUE;
}

BOOL IsRectEmpty(const RECT *lprc) { return !lprc || Empty(*lprc) ? TRUE : FALSE; }

BOOL PtInRect(const RECT *lprc, POINT pt) {
  if (!lprc) return FALSE;
  // Half-open edges: a point with x equal to right lies outside.
  return pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom ? TRUE : FALSE;
}

BOOL EqualRect(const RECT *a, const RECT *b) {
  if (!a || !b) return FALSE;
  return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom ? TRUE
                                                                                                      : FALSE;
}
