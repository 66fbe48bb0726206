// Internal to the drawing layer: the steps of one-pixel lines. A line of n
// steps moves its main axis (x, or y when steep) by one a step; the other
// axis moves by i * dq / n at step i, rounded half down. The last point is
// left out. Coordinates here are target coordinates.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/PixelBuffer.h"

namespace line_steps {

using Wide = __int128;

// Floor of a / b for b > 0.
inline Wide FloorDiv(Wide a, Wide b) {
  Wide q = a / b;
  if ((a % b != 0) && (a < 0)) --q;
  return q;
}

// i * num / den rounded to the nearest integer, a half going down
// (den > 0). In 128 bits: i, num and den each reach 2^32.
inline int64_t RoundHalfDown(int64_t i, int64_t num, int64_t den) {
  // ceil(v - 1/2) = -floor((den - 2 i num) / (2 den))
  return static_cast<int64_t>(-FloorDiv(Wide(den) - 2 * Wide(i) * num, 2 * Wide(den)));
}

// The steps [from, to) of a line of n steps that may land in the window:
// the main axis moves by one a step from p0 (in direction sp), the other
// goes from q0 by dq over the n steps. A step or two more than needed is
// fine: the raster functions clip each pixel.
inline void VisibleSteps(int64_t p0, int sp, int64_t q0, int64_t dq, int64_t n, int64_t pLo, int64_t pHi,
                         int64_t qLo, int64_t qHi, int64_t *from, int64_t *to) {
  int64_t a = 0, b = n;
  if (sp > 0) {
    a = std::max(a, pLo - p0);
    b = std::min(b, pHi - p0);
  } else {
    a = std::max(a, p0 - pHi + 1);
    b = std::min(b, p0 - pLo + 1);
  }
  if (dq == 0) {
    if (q0 < qLo || q0 >= qHi) b = a;
  } else {
    const long double k = static_cast<long double>(n) / dq;
    const long double e1 = (qLo - q0 - 1) * k, e2 = (qHi - q0 + 1) * k;
    const long double lo = std::floor(std::min(e1, e2)) - 1, hi = std::ceil(std::max(e1, e2)) + 2;
    if (lo > a) a = lo >= static_cast<long double>(n) ? n : static_cast<int64_t>(lo);
    if (hi < b) b = hi <= 0 ? 0 : static_cast<int64_t>(hi);
  }
  *from = a;
  *to = b < a ? a : b;
}

// The secondary coordinate of a one-pixel line, step by step: q(i) =
// i * num / den rounded half down (den > 0, |num| <= den), kept as the
// quotient and an error term so each step costs an addition.
class Stepper {
 public:
  Stepper(int64_t start, int64_t num, int64_t den) : step_(2 * num), d_(2 * den) {
    q_ = RoundHalfDown(start, num, den);
    // e = 2 i num - den - q * 2 den, in (-2 den, 0].
    e_ = static_cast<int64_t>(2 * Wide(start) * num - den - Wide(q_) * d_);
  }
  int64_t Value() const { return q_; }
  // The error term: the quotient goes up when it passes 0 and down when it
  // reaches -2 den.
  int64_t Error() const { return e_; }
  void Next() {
    e_ += step_;
    if (e_ > 0) {
      ++q_;
      e_ -= d_;
    } else if (e_ <= -d_) {
      --q_;
      e_ += d_;
    }
  }

 private:
  int64_t step_, d_, q_ = 0, e_ = 0;
};

// A one-pixel line from (x0, y0) towards (x1, y1) in steps.
struct StepLine {
  int64_t p0 = 0, q0 = 0;  // the main and the other coordinate of the start
  int sp = 1;              // the main axis's direction
  int64_t dq = 0, n = 0;   // the other axis moves by dq over the n steps
  bool steep = false;      // the main axis is y

  static StepLine Of(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    const int64_t dx = x1 - x0, dy = y1 - y0;
    const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    if (adx >= ady) return StepLine{x0, y0, dx < 0 ? -1 : 1, dy, adx, false};
    return StepLine{y0, x0, dy < 0 ? -1 : 1, dx, ady, true};
  }
};

// The steps [from, to) of the line that may land in the rectangle.
inline void StepsNear(const StepLine &l, const RECT &r, int64_t *from, int64_t *to) {
  const bool s = l.steep;
  VisibleSteps(l.p0, l.sp, l.q0, l.dq, l.n, s ? r.top : r.left, s ? r.bottom : r.right, s ? r.left : r.top,
               s ? r.right : r.bottom, from, to);
}

// The pixels of a line written straight into the rows of a 24-bit
// (Bytes 3) or 32-bit (Bytes 4) buffer: of the steps [from, to), those
// whose pixels lie in `clip` (a rectangle inside the buffer), in order.
// put.Begin(i) is told the step of the first pixel, then put(p) has the
// address of each.
//
// Along a line the main coordinate moves one way and the other never turns
// back, so the steps inside the clip are one unbroken run: the main axis
// bounds it by arithmetic, and the other axis is checked only when it
// moves.
template <int Bytes, class Put>
void WriteStepLine(const PixelBuffer &t, const StepLine &l, int64_t from, int64_t to, const RECT &clip, Put &put) {
  const bool s = l.steep;
  int64_t clipFrom, clipTo;
  StepsNear(l, clip, &clipFrom, &clipTo);  // exact along the main axis, a little more along the other
  from = std::max(from, clipFrom);
  to = std::min(to, clipTo);
  if (from >= to) return;
  const int64_t oLo = s ? clip.left : clip.top, oHi = s ? clip.right : clip.bottom;
  const bool up = l.dq >= 0;  // the other coordinate never goes down
  Stepper q(from, l.dq, l.n);
  int64_t i = from, other = l.q0 + q.Value();
  // The steps before the line enters the clip across the other axis.
  if (up ? other >= oHi || (l.dq == 0 && other < oLo) : other < oLo) return;
  while (up ? other < oLo : other >= oHi) {
    if (++i == to) return;
    q.Next();
    other = l.q0 + q.Value();
  }
  // How often the other coordinate may still move before it leaves.
  int64_t moves = up ? oHi - 1 - other : other - oLo;
  const int64_t main = l.p0 + i * l.sp;
  uint8_t *p = t.Row(static_cast<int>(s ? main : other)) + static_cast<ptrdiff_t>(Bytes) * (s ? other : main);
  const ptrdiff_t down = t.bottomUp ? -static_cast<ptrdiff_t>(t.stride) : static_cast<ptrdiff_t>(t.stride);
  const ptrdiff_t mainStep = l.sp * (s ? down : Bytes);
  const ptrdiff_t otherStep = (up ? 1 : -1) * (s ? Bytes : down);
  const int64_t step = 2 * l.dq, d = 2 * l.n, back = up ? -d : d;
  int64_t e = q.Error();
  put.Begin(i);
  for (int64_t left = to - i;;) {
    put(p);
    if (--left == 0) return;
    p += mainStep;
    e += step;
    // As Stepper::Next: up past 0, or down at -2 n.
    const bool move = up ? e > 0 : e <= -d;
    moves -= move;
    if (moves < 0) return;
    p += move ? otherStep : 0;
    e += move ? back : 0;
  }
}

}  // namespace line_steps
