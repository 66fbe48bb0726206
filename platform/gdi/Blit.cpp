// BitBlt, StretchBlt and PatBlt: the 256 ternary raster operations computed
// from the truth table in the operation's code, with direct loops for the
// common ones.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/BlitCore.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Raster.h"
#include "platform/kernel/Handles.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <tmmintrin.h>
#define ZK_BLIT_SSSE3 1
#endif

namespace {

constexpr uint32_t kMask = 0xFFFFFF;

uint32_t TableOf(DWORD rop) { return (rop >> 16) & 0xFF; }

// An operation that does not read the source is a binary one of pattern and
// destination: its R2_ code.
int Rop2Of(DWORD rop) {
  const uint32_t t = TableOf(rop);
  // Truth-table index of the binary code is pattern * 2 + destination; the
  // ternary one's is pattern * 4 + source * 2 + destination (source 0 here).
  const int table = static_cast<int>((t & 1) | ((t >> 1) & 1) << 1 | ((t >> 4) & 1) << 2 |
                                     ((t >> 5) & 1) << 3);
  return table + 1;
}

inline uint32_t Apply(uint32_t table, uint32_t p, uint32_t s, uint32_t d) {
  switch (table) {
    case 0xCC: return s;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0x33: return ~s;
    case 0xF0: return p;
    case 0x5A: return p ^ d;
    case 0x55: return ~d;
    case 0x00: return 0;
    case 0xFF: return kMask;
    default: return Rop3Bits(table << 16, p, s, d);
  }
}

// Four 24-bit pixels (12 bytes) as the two words of four 32-bit ones, the
// fourth byte of each 0 as WritePixel leaves it.
inline void WidenFour(const uint8_t *from, uint64_t &first, uint64_t &second) {
  uint64_t low;
  uint32_t high;
  std::memcpy(&low, from, sizeof low);
  std::memcpy(&high, from + 8, sizeof high);
  first = (low & kMask) | (low << 8 & 0xFFFFFF00000000u);
  second = (low >> 48 | (high & 0xFF) << 16) | static_cast<uint64_t>(high >> 8) << 32;
}

inline void WidenOne(uint8_t *to, const uint8_t *from) {
  to[0] = from[0];
  to[1] = from[1];
  to[2] = from[2];
  to[3] = 0;
}

#if defined(ZK_BLIT_SSSE3)
bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

// Four pixels a step by one byte shuffle, while 16 bytes can be read (six
// pixels or more left); the pointers and the count move past what was
// done. The stores go through the cache: the picture is often drawn over
// right after the copy (a chart's overlays are mixed into it), and stores
// around the cache measured slower then. The loop works on local copies:
// through the references every step would wait on the store of the step
// before.
__attribute__((target("ssse3"))) void WidenBySsse3(uint8_t *&toRef, const uint8_t *&fromRef, size_t &nRef) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  uint8_t *to = toRef;
  const uint8_t *from = fromRef;
  size_t n = nRef;
  for (; n >= 6; n -= 4, to += 16, from += 12) {
    const __m128i four = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(from)), spread);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(to), four);
  }
  toRef = to;
  fromRef = from;
  nRef = n;
}
#endif

// n pixels of a 24-bit row into a 32-bit one, four a step.
void WidenSpan(uint8_t *to, const uint8_t *from, size_t n) {
#if defined(ZK_BLIT_SSSE3)
  if (HasSsse3()) WidenBySsse3(to, from, n);
#endif
  for (; n >= 4; n -= 4, to += 16, from += 12) {
    uint64_t first, second;
    WidenFour(from, first, second);
    std::memcpy(to, &first, sizeof first);
    std::memcpy(to + 8, &second, sizeof second);
  }
  for (; n > 0; --n, to += 4, from += 3) WidenOne(to, from);
}

// n pixels of a 32-bit row into a 24-bit one, the fourth bytes dropped;
// four a step (16 bytes into 12).
void NarrowSpan(uint8_t *to, const uint8_t *from, size_t n) {
  for (; n >= 4; n -= 4, to += 12, from += 16) {
    uint64_t first, second;
    std::memcpy(&first, from, sizeof first);
    std::memcpy(&second, from + 8, sizeof second);
    const uint64_t low = (first & kMask) | (first >> 8 & 0xFFFFFF000000u) | second << 48;
    const auto high = static_cast<uint32_t>((second >> 16 & 0xFF) | (second >> 24 & 0xFFFFFF00u));
    std::memcpy(to, &low, sizeof low);
    std::memcpy(to + 8, &high, sizeof high);
  }
  for (; n > 0; --n, to += 3, from += 4) {
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
  }
}

constexpr size_t kNarrowCopyBytes = 256;  // a copy this wide or less fetches its rows ahead
constexpr LONG kRowsAhead = 32;
// A wider block whose rows do not fill the destination's rows fetches, for
// writing, the destination lines of the row this many below: the
// processor's own fetching ahead loses a block at the end of every row, and
// each row would otherwise begin by waiting for its lines (nine panes
// copied to their windows measured about a third slower than one copy of
// the same bytes without it).
constexpr LONG kWideRowsAhead = 8;
constexpr size_t kCacheLine = 64;

// The rows of block copied from the same depth in another buffer, each
// (dx, dy) away in the source: the row addresses step by the strides, and
// a narrow block asks for the rows ahead early, since a column down many
// rows reaches new cache lines on every row and their fetches then
// overlap instead of coming one after the other.
// A short row copied inline between two buffers that do not overlap: a
// column strip down many rows would otherwise call the library once a row
// for a few dozen bytes. Pieces of 32 bytes, then the last 32, 16, 8 or 4
// bytes of the row copied over what the pieces before wrote.
inline void CopyShortRow(uint8_t *to, const uint8_t *from, size_t length) {
  if (length >= 32) {
    size_t at = 0;
    for (; at + 32 <= length; at += 32) std::memcpy(to + at, from + at, 32);
    if (at < length) std::memcpy(to + length - 32, from + length - 32, 32);
  } else if (length >= 16) {
    std::memcpy(to, from, 16);
    std::memcpy(to + length - 16, from + length - 16, 16);
  } else if (length >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + length - 8, from + length - 8, 8);
  } else if (length >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + length - 4, from + length - 4, 4);
  } else {
    for (size_t k = 0; k < length; ++k) to[k] = from[k];
  }
}

void CopyBlock(PixelBuffer &t, const PixelBuffer &src, const RECT &block, int dx, int dy) {
  const int bytes = t.bitsPerPixel / 8;
  const size_t length = static_cast<size_t>(block.right - block.left) * static_cast<size_t>(bytes);
  const LONG rows = block.bottom - block.top;
  uint8_t *to = t.Row(static_cast<int>(block.top)) + bytes * block.left;
  const uint8_t *from = src.Row(static_cast<int>(block.top + dy)) + bytes * (block.left + dx);
  const ptrdiff_t toStep = t.bottomUp ? -static_cast<ptrdiff_t>(t.stride) : t.stride;
  const ptrdiff_t fromStep = src.bottomUp ? -static_cast<ptrdiff_t>(src.stride) : src.stride;
  const bool narrow = length <= kNarrowCopyBytes;
  const bool partRows = !narrow && length < static_cast<size_t>(t.stride);
  for (LONG i = 0; i < rows; ++i) {
    if (narrow && i + kRowsAhead < rows) {
      __builtin_prefetch(from + (i + kRowsAhead) * fromStep);
      __builtin_prefetch(to + (i + kRowsAhead) * toStep, 1);
    } else if (partRows && i + kWideRowsAhead < rows) {
      const uint8_t *ahead = to + (i + kWideRowsAhead) * toStep;
      for (size_t b = 0; b < length; b += kCacheLine) __builtin_prefetch(ahead + b, 1);
    }
    if (narrow) {
      CopyShortRow(to + i * toStep, from + i * fromStep, length);
    } else {
      std::memmove(to + i * toStep, from + i * fromStep, length);
    }
  }
}

// Fast path: an unstretched SRCCOPY between 24- and 32-bit buffers, row by
// row (from the bottom when the destination lies below the source in the
// same buffer, so overlapping copies read the rows before they are
// written). Buffers of one depth copy their bytes, the fourth of 32-bit
// pixels along; of two depths each pixel is converted as ReadPixel and
// WritePixel would carry it.
void CopyRows(DeviceContext &dst, const BlitMap &map, const PixelBuffer &src) {
  PixelBuffer &t = *dst.target;
  const int dx = map.sx - map.dst.left, dy = map.sy - map.dst.top;
  // The destination limited to what the source can give.
  RECT r = map.dst;
  r.left = std::max<LONG>(r.left, -dx);
  r.top = std::max<LONG>(r.top, -dy);
  r.right = std::min<LONG>(r.right, src.width - dx);
  r.bottom = std::min<LONG>(r.bottom, src.height - dy);
  r = RectIntersect(r, dst.clipBounds);
  if (r.left >= r.right || r.top >= r.bottom) return;
  const bool upward = &src == &t && dy < 0;
  const int toBytes = t.bitsPerPixel / 8, fromBytes = src.bitsPerPixel / 8;
  const bool widen = toBytes > fromBytes;
  // Only the clip rectangles the copy reaches are looked at per row: a tall
  // narrow copy through a window with many rectangles stays cheap.
  thread_local std::vector<RECT> reached;
  reached.clear();
  for (const RECT &c : dst.clipRects)
    if (c.left < r.right && r.left < c.right && c.top < r.bottom && r.top < c.bottom) reached.push_back(c);
  // Between two buffers of one depth each clip rectangle is a block of its
  // own: the order of the rows does not matter there.
  if (toBytes == fromBytes && &src != &t) {
    for (const RECT &c : reached) {
      const RECT block = RectIntersect(r, c);
      if (!RectEmpty(block)) CopyBlock(t, src, block, dx, dy);
    }
    return;
  }
  // Rows that do not fill the destination's leave the processor's own
  // fetching ahead behind at every row's end: the lines of the row
  // kWideRowsAhead on are asked for early. Whole rows are left to the
  // processor, also down a bottom-up source (each row still runs forward
  // through memory): asking for every line of a 1920-pixel row ahead
  // measured a quarter slower there than no asking at all.
  const LONG rows = r.bottom - r.top;
  const auto toLength = static_cast<size_t>(r.right - r.left) * static_cast<size_t>(toBytes);
  const auto fromLength = static_cast<size_t>(r.right - r.left) * static_cast<size_t>(fromBytes);
  const bool fetchAhead = !upward && toLength < static_cast<size_t>(t.stride);
  for (LONG i = 0; i < rows; ++i) {
    const LONG y = upward ? r.bottom - 1 - i : r.top + i;
    const uint8_t *from = src.Row(static_cast<int>(y + dy));
    uint8_t *to = t.Row(static_cast<int>(y));
    if (fetchAhead && i + kWideRowsAhead < rows) {
      const uint8_t *fromAhead = src.Row(static_cast<int>(y + kWideRowsAhead + dy)) + fromBytes * (r.left + dx);
      uint8_t *toAhead = t.Row(static_cast<int>(y + kWideRowsAhead)) + toBytes * r.left;
      for (size_t b = 0; b < toLength; b += kCacheLine) __builtin_prefetch(toAhead + b, 1);
      for (size_t b = 0; b < fromLength; b += kCacheLine) __builtin_prefetch(fromAhead + b);
    }
    for (const RECT &c : reached) {
      if (y < c.top || y >= c.bottom) continue;
      const LONG a = std::max(r.left, c.left), b = std::min(r.right, c.right);
      if (a >= b) continue;
      uint8_t *into = to + toBytes * a;
      const uint8_t *out = from + fromBytes * (a + dx);
      const auto n = static_cast<size_t>(b - a);
      if (toBytes == fromBytes) {
        std::memmove(into, out, n * static_cast<size_t>(toBytes));
      } else if (widen) {
        WidenSpan(into, out, n);
      } else {
        NarrowSpan(into, out, n);
      }
    }
  }
}

bool RowCopyDepth(int bitsPerPixel) { return bitsPerPixel == 24 || bitsPerPixel == 32; }

// What the source pixels under destination pixel (x, y) give when
// shrinking; false when none lies inside the source.
bool CombinedPixel(const BlitSource &src, const BlitMap &m, int mode, int x, int y, uint32_t *out) {
  int x0, x1, y0, y1;
  m.SourceRangeX(x, &x0, &x1);
  m.SourceRangeY(y, &y0, &y1);
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, src.pixels->width);
  y1 = std::min(y1, src.pixels->height);
  if (x0 >= x1 || y0 >= y1) return false;
  uint32_t acc = mode == WHITEONBLACK ? 0 : kMask;
  uint64_t sum[3] = {0, 0, 0};
  for (int j = y0; j < y1; ++j) {
    for (int i = x0; i < x1; ++i) {
      const uint32_t p = src.Pixel(i, j);
      if (mode == HALFTONE) {
        sum[0] += p >> 16 & 0xFF;
        sum[1] += p >> 8 & 0xFF;
        sum[2] += p & 0xFF;
      } else if (mode == WHITEONBLACK) {
        acc |= p;
      } else {
        acc &= p;
      }
    }
  }
  if (mode == HALFTONE) {
    const uint64_t n = static_cast<uint64_t>(x1 - x0) * static_cast<uint64_t>(y1 - y0);
    acc = static_cast<uint32_t>((sum[0] + n / 2) / n) << 16 |
          static_cast<uint32_t>((sum[1] + n / 2) / n) << 8 | static_cast<uint32_t>((sum[2] + n / 2) / n);
  }
  *out = acc & kMask;
  return true;
}

}  // namespace

uint32_t Rop3Bits(DWORD rop, uint32_t pat, uint32_t src, uint32_t dst) {
  const uint32_t table = TableOf(rop);
  uint32_t out = 0;
  for (int i = 0; i < 8; ++i) {
    if (!((table >> i) & 1)) continue;
    out |= ((i & 4) ? pat : ~pat) & ((i & 2) ? src : ~src) & ((i & 1) ? dst : ~dst);
  }
  return out & kMask;
}

bool RopUsesSource(DWORD rop) {
  const uint32_t t = TableOf(rop);
  return ((t >> 2) & 0x33) != (t & 0x33);
}

bool RopUsesPattern(DWORD rop) {
  const uint32_t t = TableOf(rop);
  return ((t >> 4) & 0x0F) != (t & 0x0F);
}

// --- Shared pieces ----------------------------------------------------------------------

bool DcDrawable(const DeviceContext &dc) {
  return dc.target && !(dc.memory && dc.bitmap && dc.bitmap->stock);
}

bool MakeBlitMap(const DeviceContext &dst, int x, int y, int w, int h, const DeviceContext *src,
                 int sx, int sy, int sw, int sh, BlitMap *map) {
  if (w == 0 || h == 0 || sw == 0 || sh == 0) return false;
  // A negative size covers the pixels before the point, the point included.
  auto span = [](int64_t at, int size, int64_t *from, int64_t *to) {
    if (size > 0) {
      *from = at;
      *to = at + size;
    } else {
      *from = at + size + 1;
      *to = at + 1;
    }
  };
  int64_t l, r, t, b, sl, sr, st, sb;
  span(int64_t{x} + dst.OffsetX(), w, &l, &r);
  span(int64_t{y} + dst.OffsetY(), h, &t, &b);
  span(int64_t{sx} + (src ? src->OffsetX() : 0), sw, &sl, &sr);
  span(int64_t{sy} + (src ? src->OffsetY() : 0), sh, &st, &sb);
  constexpr int64_t kLimit = int64_t{1} << 30;
  for (int64_t v : {l, r, t, b, sl, sr, st, sb})
    if (v < -kLimit || v > kLimit) return false;
  map->dst = RECT{static_cast<LONG>(l), static_cast<LONG>(t), static_cast<LONG>(r),
                  static_cast<LONG>(b)};
  map->sx = static_cast<int>(sl);
  map->sy = static_cast<int>(st);
  map->sw = static_cast<int>(sr - sl);
  map->sh = static_cast<int>(sb - st);
  map->flipX = (w < 0) != (sw < 0);
  map->flipY = (h < 0) != (sh < 0);
  return true;
}

uint32_t BlitSource::Pixel(int x, int y) const {
  const PixelBuffer &p = *pixels;
  uint32_t v;
  if (monoDdb) {
    v = (p.Row(y)[x >> 3] >> (7 - (x & 7))) & 1 ? back : fore;
  } else {
    v = ReadPixel(p, x, y);
  }
  if (toMono) return v == sourceBack ? kMask : 0;
  return v;
}

uint32_t BlitSource::Alpha(int x, int y) const {
  if (pixels->bitsPerPixel != 32) return 255;
  return pixels->Row(y)[4 * x + 3];
}

bool MakeBlitSource(const DeviceContext &dst, const DeviceContext &src, BlitSource *s) {
  std::shared_ptr<PixelBuffer> pixels = src.readPixels ? src.readPixels() : src.target;
  if (!pixels) return false;
  *s = BlitSource{};
  s->pixels = pixels;
  const bool srcMono = pixels->bitsPerPixel == 1;
  const bool dstMono = dst.target && dst.target->bitsPerPixel == 1;
  const bool dib = src.memory && src.bitmap && src.bitmap->dibSection;
  if (srcMono && !dstMono && !dib) {
    s->monoDdb = true;
    s->fore = ColorToPixel(dst.a.textColor);
    s->back = ColorToPixel(dst.a.bkColor);
  }
  if (!srcMono && dstMono) {
    s->toMono = true;
    s->sourceBack = ColorToPixel(src.a.bkColor);
  }
  return true;
}

BlitSource PixelsSource(std::shared_ptr<PixelBuffer> pixels) {
  BlitSource s;
  s.pixels = std::move(pixels);
  return s;
}

void TransferPixels(DeviceContext &dst, const BlitMap &map, const BlitSource *source, DWORD rop) {
  if (!DcDrawable(dst) || !source || !source->pixels) return;
  const uint32_t table = TableOf(rop);
  PixelBuffer &t = *dst.target;
  if (table == 0xCC && !map.Stretched() && !source->monoDdb && !source->toMono && RowCopyDepth(t.bitsPerPixel) &&
      RowCopyDepth(source->pixels->bitsPerPixel)) {
    CopyRows(dst, map, *source->pixels);
    return;
  }
  // Reading from the buffer being written: work from a copy of the source
  // rectangle.
  BlitSource from = *source;
  BlitMap m = map;
  if (source->pixels.get() == dst.target.get()) {
    const RECT area = RectIntersect(RECT{map.sx, map.sy, map.sx + map.sw, map.sy + map.sh},
                                    RECT{0, 0, t.width, t.height});
    if (area.left >= area.right || area.top >= area.bottom) return;
    auto copy = PixelBuffer::Make(t.width, area.bottom - area.top, t.bitsPerPixel);
    if (!copy) return;
    copy->colors[0] = t.colors[0];
    copy->colors[1] = t.colors[1];
    for (int y = 0; y < copy->height; ++y)
      std::memcpy(copy->Row(y), t.Row(y + area.top), static_cast<size_t>(t.stride));
    from.pixels = copy;
    m.sy -= area.top;
  }
  const bool usesPattern = RopUsesPattern(rop);
  const bool usesDest = ((table >> 1) & 0x55) != (table & 0x55);
  const BrushObject *brush = dst.a.brush.get();
  const uint32_t bk = ColorToPixel(dst.a.bkColor);
  const int mode = dst.a.stretchMode;
  const bool combine = mode != COLORONCOLOR && (m.sw > m.dst.right - m.dst.left ||
                                                m.sh > m.dst.bottom - m.dst.top);
  int lastY = -1, sy = 0;
  bool rowInside = false;
  ForEachClipped(dst, m.dst, [&](int x, int y) {
    if (y != lastY) {
      lastY = y;
      sy = m.SourceY(y);
      rowInside = sy >= 0 && sy < from.pixels->height;
    }
    uint32_t s;
    if (combine) {
      if (!CombinedPixel(from, m, mode, x, y, &s)) return;
    } else {
      if (!rowInside) return;
      const int sx = m.SourceX(x);
      if (sx < 0 || sx >= from.pixels->width) return;
      s = from.Pixel(sx, sy);
    }
    uint32_t p = 0;
    if (usesPattern && !(brush && BrushPixel(dst, *brush, x, y, &p))) p = bk;
    const uint32_t d = usesDest ? ReadPixel(t, x, y) : 0;
    WritePixel(t, x, y, Apply(table, p, s, d) & kMask);
  });
}

// --- The calls ------------------------------------------------------------------------------

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  auto dc = FindDc(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (RopUsesSource(rop)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  BlitMap map;
  if (!MakeBlitMap(*dc, x, y, w, h, nullptr, 0, 0, 1, 1, &map)) return TRUE;
  if (!DcDrawable(*dc)) return TRUE;
  const int rop2 = Rop2Of(rop);
  if (RopUsesPattern(rop)) {
    if (dc->a.brush) RasterBrushRect(*dc, map.dst, *dc->a.brush, rop2);
  } else {
    RasterRect(*dc, map.dst, 0, rop2);
  }
  return TRUE;
}

BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                int ySrc, int wSrc, int hSrc, DWORD rop) {
  if (!RopUsesSource(rop)) return PatBlt(hdcDest, xDest, yDest, wDest, hDest, rop);
  auto dc = FindDc(hdcDest);
  auto src = FindDc(hdcSrc);
  if (!dc || !src) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  BlitMap map;
  if (!MakeBlitMap(*dc, xDest, yDest, wDest, hDest, src.get(), xSrc, ySrc, wSrc, hSrc, &map))
    return FALSE;
  BlitSource source;
  if (!MakeBlitSource(*dc, *src, &source)) return FALSE;
  TransferPixels(*dc, map, &source, rop);
  return TRUE;
}

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  if (!RopUsesSource(rop)) return PatBlt(hdc, x, y, cx, cy, rop);
  if (cx == 0 || cy == 0) return TRUE;
  return StretchBlt(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                  int SrcWidth, int SrcHeight, const void *lpBits, const BITMAPINFO *lpbmi,
                  UINT iUsage, DWORD rop) {
  auto dc = FindDc(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (!RopUsesSource(rop)) return PatBlt(hdc, xDest, yDest, DestWidth, DestHeight, rop) ? 1 : 0;
  DibView view;
  if (!lpBits || iUsage != DIB_RGB_COLORS ||
      !MakeDibView(lpbmi, static_cast<size_t>(-1), lpBits, 0, &view)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The source rectangle of a bottom-up DIB counts y from its bottom edge.
  const int top = view.topDown ? ySrc : view.height - ySrc - SrcHeight;
  BlitMap map;
  if (!MakeBlitMap(*dc, xDest, yDest, DestWidth, DestHeight, nullptr, xSrc, top, SrcWidth,
                   SrcHeight, &map))
    return 0;
  // Only the source rectangle is converted.
  const RECT area = RectIntersect(RECT{map.sx, map.sy, map.sx + map.sw, map.sy + map.sh},
                                  RECT{0, 0, view.width, view.height});
  if (area.left < area.right && area.top < area.bottom) {
    auto px = PixelBuffer::Make(area.right - area.left, area.bottom - area.top, 32);
    if (!px) return 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        WritePixel(*px, x - area.left, y - area.top, view.Pixel(x, y));
    map.sx -= area.left;
    map.sy -= area.top;
    BlitSource source = PixelsSource(px);
    TransferPixels(*dc, map, &source, rop);
  }
  return SrcHeight < 0 ? -SrcHeight : SrcHeight;
}

#undef ZK_BLIT_SSSE3
