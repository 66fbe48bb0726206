#include "platform/gdi/Raster.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZK_RASTER_AVX2 1
#endif

namespace {

constexpr uint32_t kMask = 0xFFFFFF;

// 8 x 8 hatch patterns, one byte per row, most significant bit leftmost; a
// set bit is a line pixel.
constexpr uint8_t kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

int Mod8(int v) { return v & 7; }

#if defined(ZK_RASTER_AVX2)
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

__attribute__((target("avx2"))) void FillByAvx2(uint32_t *p, size_t n, uint32_t pixel) {
  const __m256i eight = _mm256_set1_epi32(static_cast<int>(pixel));
  for (; n >= 8; n -= 8, p += 8) _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), eight);
  for (; n > 0; --n) *p++ = pixel;
}
#endif

// Runs at least this long are filled 32 bytes a store where the processor
// can: a large fill waits on its stores, and those of the baseline
// instruction set carry half as much (a pane's background fills in about
// half the time).
constexpr size_t kWideFillPixels = 32;

void FillPixels32(uint32_t *p, size_t n, uint32_t pixel) {
#if defined(ZK_RASTER_AVX2)
  if (n >= kWideFillPixels && HasAvx2()) {
    FillByAvx2(p, n, pixel);
    return;
  }
#endif
  std::fill(p, p + n, pixel);
}

// A run of one 32-bit colour with R2_COPYPEN: the common case, done as a fill.
void CopySpan32(PixelBuffer &b, int y, int x0, int x1, uint32_t pixel) {
  uint32_t *row = reinterpret_cast<uint32_t *>(b.Row(y));
  FillPixels32(row + x0, static_cast<size_t>(x1 - x0), pixel);
}

// A run of one colour in a 24-bit buffer with R2_COPYPEN: sixteen pixels
// (48 bytes) a step, then four (12 bytes), then the rest one by one.
void CopySpan24(PixelBuffer &b, int y, int x0, int x1, uint32_t pixel) {
  const uint8_t c[3] = {static_cast<uint8_t>(pixel), static_cast<uint8_t>(pixel >> 8),
                        static_cast<uint8_t>(pixel >> 16)};
  uint8_t *p = b.Row(y) + 3 * static_cast<ptrdiff_t>(x0);
  int n = x1 - x0;
  if (n >= 16) {
    uint8_t sixteen[48];
    for (int i = 0; i < 48; ++i) sixteen[i] = c[i % 3];
    for (; n >= 16; n -= 16, p += 48) std::memcpy(p, sixteen, 48);
  }
  if (n >= 4) {
    const uint8_t four[12] = {c[0], c[1], c[2], c[0], c[1], c[2], c[0], c[1], c[2], c[0], c[1], c[2]};
    for (; n >= 4; n -= 4, p += 12) std::memcpy(p, four, 12);
  }
  for (; n > 0; --n, p += 3) std::memcpy(p, c, 3);
}

// The clipped rectangle c filled with one 32-bit colour, R2_COPYPEN: the
// part inside each clip rectangle, row by row.
void CopyRect32(DeviceContext &dc, const RECT &c, uint32_t pixel) {
  PixelBuffer &t = *dc.target;
  for (const RECT &r : dc.clipRects) {
    const RECT part = RectIntersect(c, r);
    for (LONG y = part.top; y < part.bottom; ++y) CopySpan32(t, y, part.left, part.right, pixel);
  }
}

// Rows [y0, y1) of column x in one colour in a 24-bit buffer, R2_COPYPEN.
void CopyColumn24(PixelBuffer &b, int x, int y0, int y1, uint32_t pixel) {
  const uint8_t c[3] = {static_cast<uint8_t>(pixel), static_cast<uint8_t>(pixel >> 8),
                        static_cast<uint8_t>(pixel >> 16)};
  const ptrdiff_t down = b.bottomUp ? -ptrdiff_t{b.stride} : ptrdiff_t{b.stride};  // a row to the next below
  uint8_t *p = b.Row(y0) + 3 * static_cast<ptrdiff_t>(x);
  for (int y = y0; y < y1; ++y, p += down) std::memcpy(p, c, 3);
}

// The clipped rectangle c filled with one colour in a 24-bit buffer,
// R2_COPYPEN: the part inside each clip rectangle as one column when it is
// one pixel wide (the sides of frames), else its first row pixel by pixel
// and the rows below it copies of that one.
void CopyRect24(DeviceContext &dc, const RECT &c, uint32_t pixel) {
  PixelBuffer &t = *dc.target;
  for (const RECT &r : dc.clipRects) {
    const RECT part = RectIntersect(c, r);
    if (part.left >= part.right || part.top >= part.bottom) continue;
    if (part.right - part.left == 1) {
      CopyColumn24(t, part.left, part.top, part.bottom, pixel);
      continue;
    }
    CopySpan24(t, part.top, part.left, part.right, pixel);
    const uint8_t *first = t.Row(part.top) + 3 * static_cast<ptrdiff_t>(part.left);
    const auto bytes = static_cast<size_t>(part.right - part.left) * 3;
    for (LONG y = part.top + 1; y < part.bottom; ++y)
      std::memcpy(t.Row(y) + 3 * static_cast<ptrdiff_t>(part.left), first, bytes);
  }
}

// A 32-bit fill larger than three quarters of the last-level cache goes
// around the cache (as the C library's memset does): it would only push out
// what the cache holds, and stores that bypass it need not read each line
// first. A smaller one stays in the cache, where the window's pixels are
// read again soon (composition, the next paint); streaming it would send
// every line to memory. Not on a memory DC: an off-screen picture is drawn
// over and copied out right after its background, from the cache.
int64_t StreamingFillBytes() {
  static const int64_t bytes = [] {
    const long cache = sysconf(_SC_LEVEL3_CACHE_SIZE);
    return std::max<int64_t>(int64_t{1} << 18, cache > 0 ? int64_t{cache} / 4 * 3 : 0);
  }();
  return bytes;
}

bool StreamsFill(const DeviceContext &dc, const RECT &c, int rop2) {
  const PixelBuffer &b = *dc.target;
  if (dc.memory || rop2 != R2_COPYPEN || b.bitsPerPixel != 32 || c.right <= c.left || c.bottom <= c.top) {
    return false;
  }
  return int64_t{c.right - c.left} * (c.bottom - c.top) * 4 >= StreamingFillBytes();
}

// A run of one 32-bit colour written with stores that bypass the cache
// (plain stores up to the first 16-byte boundary and after the last).
void StreamSpan32(uint32_t *p, int count, uint32_t pixel) {
#if defined(__SSE2__)
  for (; count > 0 && (reinterpret_cast<uintptr_t>(p) & 15) != 0; --count) *p++ = pixel;
  const __m128i v = _mm_set1_epi32(static_cast<int>(pixel));
  for (; count >= 4; count -= 4, p += 4) _mm_stream_si128(reinterpret_cast<__m128i *>(p), v);
#endif
  std::fill(p, p + count, pixel);
}

// The clipped rectangle c filled with one 32-bit colour, R2_COPYPEN.
void StreamRect32(DeviceContext &dc, const RECT &c, uint32_t pixel) {
  PixelBuffer &t = *dc.target;
  for (LONG y = c.top; y < c.bottom; ++y) {
    uint32_t *row = reinterpret_cast<uint32_t *>(t.Row(y));
    for (const RECT &r : dc.clipRects) {
      if (y < r.top || y >= r.bottom) continue;
      const LONG from = std::max(c.left, r.left), to = std::min(c.right, r.right);
      if (from < to) StreamSpan32(row + from, static_cast<int>(to - from), pixel);
    }
  }
#if defined(__SSE2__)
  _mm_sfence();  // the streamed pixels are seen before anything after the fill
#endif
}

}  // namespace

uint32_t Rop2Pixel(int rop2, uint32_t d, uint32_t p) {
  switch (rop2) {
    case R2_BLACK: return 0;
    case R2_NOTMERGEPEN: return ~(p | d) & kMask;
    case R2_MASKNOTPEN: return ~p & d & kMask;
    case R2_NOTCOPYPEN: return ~p & kMask;
    case R2_MASKPENNOT: return p & ~d & kMask;
    case R2_NOT: return ~d & kMask;
    case R2_XORPEN: return (p ^ d) & kMask;
    case R2_NOTMASKPEN: return ~(p & d) & kMask;
    case R2_MASKPEN: return p & d & kMask;
    case R2_NOTXORPEN: return ~(p ^ d) & kMask;
    case R2_NOP: return d & kMask;
    case R2_MERGENOTPEN: return (~p | d) & kMask;
    case R2_MERGEPENNOT: return (p | ~d) & kMask;
    case R2_MERGEPEN: return (p | d) & kMask;
    case R2_WHITE: return kMask;
    default: return p & kMask;  // R2_COPYPEN
  }
}

Rop2Mix Rop2Mix::Of(int rop2, uint32_t pen) {
  // R2_* - 1 is the operation's truth table: bit (p << 1 | d) is the result
  // for pen bit p and destination bit d. Unknown codes copy the pen, as
  // Rop2Pixel does.
  const int table = rop2 >= R2_BLACK && rop2 <= R2_WHITE ? rop2 - 1 : R2_COPYPEN - 1;
  auto all = [table](int bit) { return (table >> bit) & 1 ? ~uint32_t{0} : uint32_t{0}; };
  return Rop2Mix{(pen & all(3)) | (~pen & all(1)), (pen & all(2)) | (~pen & all(0))};
}

COLORREF PenColor(const DeviceContext &dc, const PenObject &pen) {
  return pen.dcColor ? dc.a.dcPenColor : pen.color;
}

COLORREF BrushColor(const DeviceContext &dc, const BrushObject &brush) {
  return brush.dcColor ? dc.a.dcBrushColor : brush.color;
}

void RasterPixel(DeviceContext &dc, int x, int y, uint32_t pixel, int rop2) {
  const RECT &b = dc.clipBounds;
  if (x < b.left || x >= b.right || y < b.top || y >= b.bottom) return;
  for (const RECT &r : dc.clipRects) {
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
      PixelBuffer &t = *dc.target;
      if (rop2 == R2_COPYPEN && t.bitsPerPixel == 32) {
        CopySpan32(t, y, x, x + 1, pixel & kMask);
      } else if (rop2 == R2_COPYPEN && t.bitsPerPixel == 24) {
        CopySpan24(t, y, x, x + 1, pixel);
      } else if (t.bitsPerPixel == 32 || t.bitsPerPixel == 24) {
        const int bytes = t.bitsPerPixel / 8;
        MixPixel(t.Row(y) + static_cast<ptrdiff_t>(bytes) * x, bytes, Rop2Mix::Of(rop2, pixel));
      } else {
        WritePixel(t, x, y, rop2 == R2_COPYPEN ? pixel : Rop2Pixel(rop2, ReadPixel(t, x, y), pixel));
      }
      return;
    }
  }
}

void RasterSpan(DeviceContext &dc, int y, int x0, int x1, uint32_t pixel, int rop2) {
  const RECT &b = dc.clipBounds;
  if (y < b.top || y >= b.bottom || x1 <= b.left || x0 >= b.right) return;
  PixelBuffer &t = *dc.target;
  for (const RECT &r : dc.clipRects) {
    if (y < r.top || y >= r.bottom) continue;
    const int from = std::max<int>(x0, r.left), to = std::min<int>(x1, r.right);
    if (from >= to) continue;
    if (rop2 == R2_COPYPEN && t.bitsPerPixel == 32) {
      CopySpan32(t, y, from, to, pixel & kMask);
    } else if (rop2 == R2_COPYPEN && t.bitsPerPixel == 24) {
      CopySpan24(t, y, from, to, pixel);
    } else if (rop2 == R2_NOP) {
    } else if (t.bitsPerPixel == 32 || t.bitsPerPixel == 24) {
      const int bytes = t.bitsPerPixel / 8;
      MixPixels(t.Row(y) + static_cast<ptrdiff_t>(bytes) * from, bytes, to - from, bytes, Rop2Mix::Of(rop2, pixel));
    } else {
      for (int x = from; x < to; ++x)
        WritePixel(t, x, y, rop2 == R2_COPYPEN ? pixel : Rop2Pixel(rop2, ReadPixel(t, x, y), pixel));
    }
  }
}

namespace {

// A column down a large picture reaches a new cache line (and page) on
// every row: its first rows, and then the rows this many below the one
// drawn, are asked for early, so that their fetches overlap instead of
// coming one after the other.
constexpr int kColumnRowsAhead = 128;

// n pixels of `bytes` bytes (3 or 4) down a column from p, each `down`
// bytes below the one before, mixed in place; the rows ahead fetched early.
void MixColumn(uint8_t *p, ptrdiff_t down, int n, int bytes, const Rop2Mix &mix) {
  for (int i = 0; i < n && i < kColumnRowsAhead; ++i) __builtin_prefetch(p + i * down, 1);
  int i = 0;
  for (; i + kColumnRowsAhead < n; ++i, p += down) {
    __builtin_prefetch(p + kColumnRowsAhead * down, 1);
    MixPixel(p, bytes, mix);
  }
  MixPixels(p, down, n - i, bytes, mix);
}

// n pixels of `size` bytes down a column from p set to the bytes given,
// the rows ahead fetched early.
void CopyColumn(uint8_t *p, ptrdiff_t down, int n, const uint8_t *bytes, size_t size) {
  for (int i = 0; i < n && i < kColumnRowsAhead; ++i) __builtin_prefetch(p + i * down, 1);
  for (int i = 0; i < n; ++i, p += down) {
    if (i + kColumnRowsAhead < n) __builtin_prefetch(p + kColumnRowsAhead * down, 1);
    if (size == 4) {
      std::memcpy(p, bytes, 4);
    } else {
      std::memcpy(p, bytes, 3);
    }
  }
}

}  // namespace

void RasterColumn(DeviceContext &dc, int x, int y0, int y1, uint32_t pixel, int rop2) {
  const RECT &b = dc.clipBounds;
  if (x < b.left || x >= b.right || y1 <= b.top || y0 >= b.bottom || rop2 == R2_NOP) return;
  PixelBuffer &t = *dc.target;
  const int depth = t.bitsPerPixel;
  const bool copy = rop2 == R2_COPYPEN && (depth == 32 || depth == 24);
  // The bytes of the pixel as a 32-bit (alpha 0) or 24-bit buffer holds them.
  const uint8_t bytes[4] = {static_cast<uint8_t>(pixel), static_cast<uint8_t>(pixel >> 8),
                            static_cast<uint8_t>(pixel >> 16), 0};
  const size_t size = static_cast<size_t>(depth / 8);
  const ptrdiff_t down = t.bottomUp ? -ptrdiff_t{t.stride} : ptrdiff_t{t.stride};  // a row to the next below
  for (const RECT &r : dc.clipRects) {
    if (x < r.left || x >= r.right) continue;
    const int from = std::max<int>(y0, r.top), to = std::min<int>(y1, r.bottom);
    if (from >= to) continue;
    uint8_t *p = t.Row(from) + static_cast<ptrdiff_t>(size) * x;
    if (copy) {
      CopyColumn(p, down, to - from, bytes, size);
      continue;
    }
    if (depth == 32 || depth == 24) {
      MixColumn(p, down, to - from, depth / 8, Rop2Mix::Of(rop2, pixel));
      continue;
    }
    for (int y = from; y < to; ++y)
      WritePixel(t, x, y, rop2 == R2_COPYPEN ? pixel : Rop2Pixel(rop2, ReadPixel(t, x, y), pixel));
  }
}

void RasterRect(DeviceContext &dc, const RECT &r, uint32_t pixel, int rop2) {
  const RECT c = RectIntersect(r, dc.clipBounds);
  if (StreamsFill(dc, c, rop2)) {
    StreamRect32(dc, c, pixel & kMask);
    return;
  }
  if (rop2 == R2_COPYPEN && dc.target->bitsPerPixel == 32) {
    CopyRect32(dc, c, pixel & kMask);
    return;
  }
  if (rop2 == R2_COPYPEN && dc.target->bitsPerPixel == 24) {
    CopyRect24(dc, c, pixel);
    return;
  }
  for (LONG y = c.top; y < c.bottom; ++y) RasterSpan(dc, y, c.left, c.right, pixel, rop2);
}

SpanPainter::SpanPainter(DeviceContext &dc, uint32_t pixel, int rop2) : dc_(dc), pixel_(pixel), rop2_(rop2) {
  const int depth = dc.target ? dc.target->bitsPerPixel : 0;
  direct_ = rop2 == R2_COPYPEN && (depth == 24 || depth == 32) && dc.clipRects.size() == 1;
  if (direct_) clip_ = dc.clipRects[0];
}

void SpanPainter::Write(int y, int from, int to) {
  PixelBuffer &t = *dc_.target;
  if (t.bitsPerPixel == 32) {
    CopySpan32(t, y, from, to, pixel_ & kMask);
  } else {
    CopySpan24(t, y, from, to, pixel_);
  }
}

bool BrushPaints(const BrushObject *brush) { return brush && brush->style != BS_NULL; }

bool BrushPixel(const DeviceContext &dc, const BrushObject &brush, int x, int y, uint32_t *pixel) {
  switch (brush.style) {
    case BS_NULL: return false;
    case BS_HATCHED: {
      const int hatch = brush.hatch >= HS_HORIZONTAL && brush.hatch <= HS_DIAGCROSS ? brush.hatch : 0;
      const int px = Mod8(x - dc.origin.x - dc.a.brushOrigin.x);
      const int py = Mod8(y - dc.origin.y - dc.a.brushOrigin.y);
      if ((kHatch[hatch][py] >> (7 - px)) & 1) {
        *pixel = ColorToPixel(BrushColor(dc, brush));
        return true;
      }
      if (dc.a.bkMode == TRANSPARENT) return false;
      *pixel = ColorToPixel(dc.a.bkColor);
      return true;
    }
    case BS_PATTERN:
    case BS_DIBPATTERN:
    case BS_DIBPATTERNPT: {
      const PixelBuffer *p = brush.pattern.get();
      if (!p) return false;
      int px = (x - dc.origin.x - dc.a.brushOrigin.x) % p->width;
      int py = (y - dc.origin.y - dc.a.brushOrigin.y) % p->height;
      if (px < 0) px += p->width;
      if (py < 0) py += p->height;
      if (p->bitsPerPixel == 1) {
        const int bit = (p->Row(py)[px >> 3] >> (7 - (px & 7))) & 1;
        *pixel = ColorToPixel(bit ? dc.a.bkColor : dc.a.textColor);
      } else {
        *pixel = ReadPixel(*p, px, py);
      }
      return true;
    }
    default:
      *pixel = ColorToPixel(BrushColor(dc, brush));
      return true;
  }
}

void RasterBrushSpan(DeviceContext &dc, int y, int x0, int x1, const BrushObject &brush, int rop2) {
  if (brush.style == BS_NULL) return;
  if (brush.style == BS_SOLID) {
    RasterSpan(dc, y, x0, x1, ColorToPixel(BrushColor(dc, brush)), rop2);
    return;
  }
  const RECT &b = dc.clipBounds;
  if (y < b.top || y >= b.bottom) return;
  PixelBuffer &t = *dc.target;
  for (const RECT &r : dc.clipRects) {
    if (y < r.top || y >= r.bottom) continue;
    const int from = std::max<int>(x0, r.left), to = std::min<int>(x1, r.right);
    for (int x = from; x < to; ++x) {
      uint32_t p;
      if (!BrushPixel(dc, brush, x, y, &p)) continue;
      WritePixel(t, x, y, rop2 == R2_COPYPEN ? p : Rop2Pixel(rop2, ReadPixel(t, x, y), p));
    }
  }
}

void RasterBrushRect(DeviceContext &dc, const RECT &r, const BrushObject &brush, int rop2) {
  if (brush.style == BS_SOLID) {
    RasterRect(dc, r, ColorToPixel(BrushColor(dc, brush)), rop2);
    return;
  }
  const RECT c = RectIntersect(r, dc.clipBounds);
  for (LONG y = c.top; y < c.bottom; ++y) RasterBrushSpan(dc, y, c.left, c.right, brush, rop2);
}

#undef ZK_RASTER_AVX2
