#include "chart/routines/ChartRoutines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/wnd/EDibBitmap.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"

namespace {

constexpr size_t kBarRecordSize = 48;
// The scaling loops of ComputeAxisStep never need more steps than a double
// has decades.
constexpr int kMaxDecades = 400;

uint32_t BarTime(const void *records, uint32_t n) {
  uint32_t t;
  std::memcpy(&t, static_cast<const uint8_t *>(records) + static_cast<size_t>(n) * kBarRecordSize, sizeof t);
  return t;
}

// Bisection over ascending times read by `at`; stops early when the key
// falls between two neighbours.
template <typename TimeAt>
uint32_t Bisect(uint32_t count, uint32_t key, TimeAt at) {
  if (count == 0 || key < at(0) || key > at(count - 1)) return kNoBar;
  int64_t lo = 0, hi = static_cast<int64_t>(count) - 1;
  while (hi >= lo) {
    const int64_t mid = (lo + hi) / 2;
    const uint32_t t = at(static_cast<uint32_t>(mid));
    if (t == key) return static_cast<uint32_t>(mid);
    if (key < t) {
      if (at(static_cast<uint32_t>(mid - 1)) < key) return kNoBar;
      hi = mid - 1;
    } else {
      if (key < at(static_cast<uint32_t>(mid + 1))) return kNoBar;
      lo = mid + 1;
    }
  }
  return kNoBar;
}

int Luminance(BYTE r, BYTE g, BYTE b) { return 299 * r + 587 * g + 114 * b; }

// One channel of the line colour c blended toward the background b by
// share (t / 255.0, worked out once for the three channels).
BYTE BlendChannel(BYTE c, BYTE b, double share) {
  if (c < b) return static_cast<BYTE>(static_cast<int>(c + share * (b - c)));
  return static_cast<BYTE>(static_cast<int>(b + share * (c - b)));
}

// Pixel access of the two targets.
struct DcPixels {
  HDC dc;
  void Get(int x, int y, BYTE *r, BYTE *g, BYTE *b) const {
    const COLORREF c = GetPixel(dc, x, y);
    *r = GetRValue(c);
    *g = GetGValue(c);
    *b = GetBValue(c);
  }
  void Set(int x, int y, COLORREF c) const { SetPixel(dc, x, y, c); }
};

// The bitmap's pixels reached in place, as its GetPixel and SetPixel reach
// them: a point outside reads black and takes nothing.
struct DibPixels {
  explicit DibPixels(const EDibBitmap &bitmap)
      : bits(bitmap.GetBits()), width(bitmap.GetWidth()), height(bitmap.GetHeight()), stride(bitmap.GetStride()) {}
  uint8_t *At(int x, int y) const {
    if (bits == nullptr || x < 0 || y < 0 || x >= width || y >= height) return nullptr;
    return bits + static_cast<ptrdiff_t>(height - 1 - y) * stride + 3 * x;
  }
  void Get(int x, int y, BYTE *r, BYTE *g, BYTE *b) const {
    const uint8_t *p = At(x, y);
    *r = p != nullptr ? p[2] : 0;
    *g = p != nullptr ? p[1] : 0;
    *b = p != nullptr ? p[0] : 0;
  }
  void Set(int x, int y, COLORREF c) const {
    uint8_t *p = At(x, y);
    if (p == nullptr) return;
    p[0] = static_cast<uint8_t>(c >> 16);
    p[1] = static_cast<uint8_t>(c >> 8);
    p[2] = static_cast<uint8_t>(c);
  }
  uint8_t *bits;
  int width;
  int height;
  int stride;
};

// Blends one pixel: the main pixel leans to the line colour as the weight
// falls when the line is the lighter, the neighbour the other way.
template <typename Pixels>
void BlendPixel(const Pixels &px, int x, int y, COLORREF colour, int weight, bool neighbour) {
  BYTE br, bg, bb;
  px.Get(x, y, &br, &bg, &bb);
  const BYTE cr = GetRValue(colour), cg = GetGValue(colour), cb = GetBValue(colour);
  const bool lighter = Luminance(cr, cg, cb) >= Luminance(br, bg, bb);
  const int t = (lighter != neighbour) ? (weight ^ 255) : weight;
  const double share = t / 255.0;
  px.Set(x, y, RGB(BlendChannel(cr, br, share), BlendChannel(cg, bg, share), BlendChannel(cb, bb, share)));
}

template <typename Pixels>
void AntialiasedLine(const Pixels &px, int x0, int y0, int x1, int y1, COLORREF colour) {
  if (y1 < y0) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  px.Set(x0, y0, colour);
  const int64_t dx = std::llabs(static_cast<int64_t>(x1) - x0);
  const int step = x1 >= x0 ? 1 : -1;
  const int64_t dy = static_cast<int64_t>(y1) - y0;
  int x = x0, y = y0;
  if (dy == 0 || dx == 0 || dx == dy) {
    const int sx = dy == 0 || dx == dy ? step : 0;
    const int sy = dy == 0 ? 0 : 1;
    for (int64_t n = dy == 0 ? dx : dy; n > 0; --n) {
      x += sx;
      y += sy;
      px.Set(x, y, colour);
    }
    return;
  }
  const bool yMajor = dy > dx;
  const int64_t major = yMajor ? dy : dx, minor = yMajor ? dx : dy;
  const uint32_t adjust = static_cast<uint32_t>((minor << 16) / major);
  uint32_t error = 0;
  for (int64_t n = major - 1; n > 0; --n) {
    const uint32_t next = (error + adjust) & 0xFFFFu;
    const bool wrapped = next <= error;
    error = next;
    if (yMajor) {
      if (wrapped) x += step;
      ++y;
    } else {
      if (wrapped) ++y;
      x += step;
    }
    const int weight = static_cast<int>(error >> 8);
    BlendPixel(px, x, y, colour, weight, false);
    if (yMajor) {
      BlendPixel(px, x + step, y, colour, weight, true);
    } else {
      BlendPixel(px, x, y + 1, colour, weight, true);
    }
  }
  px.Set(x1, y1, colour);
}

// Whether the point (px, py) lies at a squared distance below 9 from the
// line through the origin and (dx, dy), not both 0. With g = |P|^2,
// h = |D|^2 and l = 2 P.D the distance is g - l^2 / 4h = cross^2 / h, so the
// test is cross^2 < 9h, exact in integers.
bool SquaredDistanceBelow9(int64_t px, int64_t py, int64_t dx, int64_t dy) {
  using Wide = __int128;
  const Wide cross = static_cast<Wide>(dx) * py - static_cast<Wide>(dy) * px;
  const Wide h = static_cast<Wide>(dx) * dx + static_cast<Wide>(dy) * dy;
  const Wide bound = static_cast<Wide>(1) << 62;
  if (cross >= bound || cross <= -bound) return false;  // far beyond 9h
  return cross * cross < 9 * h;
}

}  // namespace

void ComputeAxisStep(double range, double *step, int *decimals) {
  *step = 1.0;
  *decimals = 0;
  if (!std::isfinite(range) || range <= 0) return;
  double s = 1.0, x = range;
  for (int n = 0; x < 1 && n < kMaxDecades; ++n) {
    s *= 0.1;
    x *= 10;
  }
  int count = 0;
  for (; x >= 10 && count < kMaxDecades; ++count) {
    s *= 10;
    x *= 0.1;
  }
  const double factor = x <= 1.4 ? 0.2 : x <= 2.1 ? 0.3 : x <= 4.9 ? 0.5 : 1.0;
  s *= factor;
  // A range so small that its step underflows keeps the default as well.
  if (!(s > 0)) return;
  int d = s < 0.0001 ? 5 : s < 0.001 ? 4 : s < 0.01 ? 3 : s < 0.1 ? 2 : s < 1 ? 1 : 0;
  d -= d < count ? d : count;
  *step = s;
  *decimals = d;
}

int CountDecimals(double value) {
  double a = std::fabs(value);
  if (!(a >= 1e-7)) return 0;
  double c = a;
  int n = 0;
  while (n < 5) {
    c = (c - std::floor(c)) + 3e-9;
    if (c < 1e-7) break;
    c *= 10;
    ++n;
  }
  if (n > 0) return n;
  for (n = 0; n > -8; --n) {
    if (std::fabs(a - std::floor(a * 0.1 + 3e-9) * 10) >= 1e-7) return n;
    a *= 0.1;
  }
  return n;
}

bool IsPointOnSegment(POINT p, POINT a, POINT b) {
  // Coordinates in 64 bits and the slanted test in 128: no difference or
  // square overflows, however far off the points lie.
  const int64_t px = p.x, py = p.y, ax = a.x, ay = a.y, bx = b.x, by = b.y;
  if (ax == bx) return std::llabs(px - ax) < 3 && py >= std::min(ay, by) && py <= std::max(ay, by);
  if (ay == by) return std::llabs(py - ay) < 3 && px >= std::min(ax, bx) && px <= std::max(ax, bx);
  if (px < std::min(ax, bx) || px > std::max(ax, bx)) return false;
  return SquaredDistanceBelow9(px - ax, py - ay, bx - ax, by - ay);
}

uint32_t FindBarByTime(const void *records, uint32_t count, uint32_t key) {
  if (records == nullptr) return kNoBar;
  return Bisect(count, key, [records](uint32_t n) { return BarTime(records, n); });
}

uint32_t FindAxisPosition(const uint32_t *times, uint32_t count, uint32_t key) {
  if (times == nullptr) return kNoBar;
  return Bisect(count, key, [times](uint32_t n) { return times[n]; });
}

void DrawAntialiasedLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
  AntialiasedLine(DcPixels{dc}, x0, y0, x1, y1, colour);
}

void DrawAntialiasedLineDib(EDibBitmap *bitmap, int x0, int y0, int x1, int y1, COLORREF colour) {
  if (bitmap == nullptr) return;
  AntialiasedLine(DibPixels(*bitmap), x0, y0, x1, y1, colour);
}

bool HasAntialiasLibrary() { return false; }

void LoadAntialiasLibrary() {}

BOOL TextOutAntialiased(HDC dc, int x, int y, const char *text, int length) {
  return TextOutA(dc, x, y, text, length);
}

bool ConvertBitmapWithLibrary(void *, void *) { return false; }
