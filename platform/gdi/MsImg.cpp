// GradientFill, AlphaBlend and TransparentBlt.
#include <algorithm>
#include <cmath>

#include "platform/gdi/BlitCore.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/kernel/Handles.h"

namespace {

// A rectangle from 64-bit edges, limited to what a surface can hold.
RECT Clamped(int64_t l, int64_t t, int64_t r, int64_t b) {
  // Each edge is limited to ±2^30, which fits a 32-bit LONG with room to spare, so a coordinate
  // plus a DC offset summed in 64 bits cannot wrap when it is narrowed.
  auto c = [](int64_t v) {
    return static_cast<LONG>(std::clamp<int64_t>(v, -(int64_t{1} << 30), int64_t{1} << 30));
  };
  return RECT{c(l), c(t), c(r), c(b)};
}

// A colour channel interpolated between two 8.8 fixed-point values at step
// i of n (i = 0 gives the first exactly, i = n - 1 the second).
uint32_t Ramp(COLOR16 a, COLOR16 b, int64_t i, int64_t n) {
  // A ramp one pixel long takes the first colour only, and n - 1 below is never zero.
  if (n <= 1) return a >> 8;
  // The arithmetic is in 64 bits because b - a may be negative. For example, a = 0, b = 0xFF00 and
  // n = 256 with i = 128 gives 65280 * 128 / 255 = 32768, and that yields channel 128.
  const int64_t v = a + (static_cast<int64_t>(b) - a) * i / (n - 1);
  return static_cast<uint32_t>(v >> 8) & 0xFF;
}

void FillRectGradient(DeviceContext &dc, const TRIVERTEX &a, const TRIVERTEX &b, bool vertical) {
  // Ordering by min and max accepts the two vertices at any pair of opposite corners. A rectangle
  // of zero width or height draws nothing.
  const LONG left = std::min(a.x, b.x), right = std::max(a.x, b.x);
  const LONG top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
  if (left >= right || top >= bottom) return;
  // The first colour belongs to the vertex nearer the start of the ramp.
  const bool swap = vertical ? a.y > b.y : a.x > b.x;
  const TRIVERTEX &first = swap ? b : a, &last = swap ? a : b;
  const int ox = dc.OffsetX(), oy = dc.OffsetY();
  // x0 and y0 are left unclamped so that a step counts from the rectangle's true edge even when
  // Clamped cuts the visited area.
  const int64_t x0 = int64_t{left} + ox, y0 = int64_t{top} + oy;
  const RECT r = Clamped(x0, y0, int64_t{right} + ox, int64_t{bottom} + oy);
  // n is the number of pixels along the ramp. For left 10 and right 20, n is 10 and steps 0 to 9
  // run from the first colour exactly to the last.
  const int64_t n = vertical ? int64_t{bottom} - top : int64_t{right} - left;
  PixelBuffer &t = *dc.target;
  // The colour is recomputed only when a pixel's step differs from the one last computed.
  // Consecutive pixels with equal steps, such as a row of a vertical ramp, share one set of Ramp
  // calls.
  int64_t cachedStep = -1;
  uint32_t color = 0;
  ForEachClipped(dc, r, [&](int x, int y) {
    const int64_t step = vertical ? y - y0 : x - x0;
    if (step != cachedStep) {
      cachedStep = step;
      // Channels pack as 0x00RRGGBB, the layout WritePixel stores as bytes B, G, R.
      color = Ramp(first.Red, last.Red, step, n) << 16 | Ramp(first.Green, last.Green, step, n) << 8 |
              Ramp(first.Blue, last.Blue, step, n);
    }
    WritePixel(t, x, y, color);
  });
}

// A triangle with colours interpolated by barycentric weights at pixel
// centres; a pixel whose centre lies on an edge belongs to the triangle.
void FillTriangle(DeviceContext &dc, const TRIVERTEX &v0, const TRIVERTEX &v1,
                  const TRIVERTEX &v2) {
  // area is twice the signed area, and its sign follows the winding. Dividing by it makes the
  // weights non-negative inside for either winding. A degenerate triangle with collinear vertices
  // draws nothing.
  const double x0 = v0.x, y0 = v0.y, x1 = v1.x, y1 = v1.y, x2 = v2.x, y2 = v2.y;
  const double area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
  if (area == 0) return;
  const int ox = dc.OffsetX(), oy = dc.OffsetY();
  // The maxima get + 1 because RECT right and bottom are exclusive, so the column and row at the
  // largest vertex coordinate are still visited.
  const RECT r = Clamped(int64_t{std::min({v0.x, v1.x, v2.x})} + ox,
                        int64_t{std::min({v0.y, v1.y, v2.y})} + oy,
                        int64_t{std::max({v0.x, v1.x, v2.x})} + ox + 1,
                        int64_t{std::max({v0.y, v1.y, v2.y})} + oy + 1);
  PixelBuffer &t = *dc.target;
  const TRIVERTEX *v[3] = {&v0, &v1, &v2};
  ForEachClipped(dc, r, [&](int tx, int ty) {
    // Target coordinates are taken back to logical ones by removing the offset, then sampled at
    // the pixel centre.
    const double px = static_cast<double>(tx) - ox + 0.5, py = static_cast<double>(ty) - oy + 0.5;
    // Each weight is the sub-triangle opposite its vertex over the whole. For (0,0), (4,0), (0,4),
    // area is 16, and pixel (0,0) at centre (0.5,0.5) gets w0 = 0.75, w1 = 0.125 and w2 = 0.125.
    const double w0 = ((x1 - px) * (y2 - py) - (x2 - px) * (y1 - py)) / area;
    const double w1 = ((x2 - px) * (y0 - py) - (x0 - px) * (y2 - py)) / area;
    const double w2 = 1.0 - w0 - w1;
    // A tolerance just below zero keeps a centre that lies exactly on an edge from being lost to
    // rounding in the divisions.
    constexpr double kEps = -1e-9;
    if (w0 < kEps || w1 < kEps || w2 < kEps) return;
    const double w[3] = {w0, w1, w2};
    double c[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
      c[0] += w[i] * v[i]->Red;
      c[1] += w[i] * v[i]->Green;
      c[2] += w[i] * v[i]->Blue;
    }
    uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
      // The 16-bit channel is clamped and rounded, and its high byte is kept. Shifting out left by
      // 8 each time leaves red in bits 16 to 23.
      const long value = std::lround(std::clamp(c[i], 0.0, 65535.0));
      out = out << 8 | (static_cast<uint32_t>(value) >> 8);
    }
    WritePixel(t, tx, ty, out);
  });
}

// Each of the low three bytes is a weighted mean with rounding, and the top byte of the result is
// zero. For sc 255, dc 0 and a 128, (32640 + 127) / 255 gives 128.
uint32_t Blend(uint32_t s, uint32_t d, uint32_t a) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
    out |= ((sc * a + dc * (255 - a) + 127) / 255) << shift;
  }
  return out;
}

// The source is treated as premultiplied. Its channels and its alpha are scaled by the constant,
// and the destination is scaled by 255 - sa. The cap at 255 catches a source channel larger than
// its alpha. With constant 255, sa equals alpha and sc equals the channel.
uint32_t BlendPremultiplied(uint32_t s, uint32_t alpha, uint32_t d, uint32_t constant) {
  const uint32_t sa = (alpha * constant + 127) / 255;
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t sc = (((s >> shift) & 0xFF) * constant + 127) / 255;
    const uint32_t dc = (d >> shift) & 0xFF;
    out |= std::min<uint32_t>(255, sc + (dc * (255 - sa) + 127) / 255) << shift;
  }
  return out;
}

bool Overlaps(const RECT &a, const RECT &b) {
  // Edges are half-open, so rectangles that only touch do not overlap.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool IsColour(const PixelBuffer &b) { return b.bitsPerPixel == 24 || b.bitsPerPixel == 32; }

// A pixel of a row of `Bytes` bytes a pixel (3 or 4), and one written to
// such a row (alpha 0).
template <int Bytes>
uint32_t RowPixel(const uint8_t *row, int x) {
  const uint8_t *p = row + static_cast<ptrdiff_t>(Bytes) * x;
  // Bytes are read as B, G, R into 0x00RRGGBB. A fourth byte is ignored.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
}

template <int Bytes>
void PutRowPixel(uint8_t *row, int x, uint32_t pixel) {
  uint8_t *p = row + static_cast<ptrdiff_t>(Bytes) * x;
  p[0] = static_cast<uint8_t>(pixel);
  p[1] = static_cast<uint8_t>(pixel >> 8);
  p[2] = static_cast<uint8_t>(pixel >> 16);
  // The fourth byte is zeroed, matching WritePixel's 32-bit store of pixel & 0xFFFFFF.
  if constexpr (Bytes == 4) p[3] = 0;
}

// The pixels [left, right) of a row with the source `dx` pixels along,
// leaving out those of the key colour.
template <int SourceBytes, int TargetBytes>
void KeyedRow(const uint8_t *from, uint8_t *to, LONG left, LONG right, int dx, uint32_t key) {
  // x is the destination column, and x + dx is the source column.
  for (LONG x = left; x < right; ++x) {
    const uint32_t p = RowPixel<SourceBytes>(from, static_cast<int>(x + dx));
    if (p != key) PutRowPixel<TargetBytes>(to, static_cast<int>(x), p);
  }
}

// Between 32-bit rows a pixel is one word: the kept pixels are chosen by a
// select rather than a branch, which the compiler turns into vector
// compares and blends (text strips copy mostly key pixels).
template <>
void KeyedRow<4, 4>(const uint8_t *from, uint8_t *to, LONG left, LONG right, int dx, uint32_t key) {
  const uint32_t *source = reinterpret_cast<const uint32_t *>(from) + dx;
  uint32_t *target = reinterpret_cast<uint32_t *>(to);
  for (LONG x = left; x < right; ++x) {
    // The alpha byte is masked off so the key is compared on colour alone.
    const uint32_t p = source[x] & 0xFFFFFFu;
    // A key pixel writes the target's own value back, so it is left unchanged without a branch.
    target[x] = p == key ? target[x] : p;
  }
}

using KeyedRowFn = void (*)(const uint8_t *, uint8_t *, LONG, LONG, int, uint32_t);

KeyedRowFn KeyedRowFor(int sourceBits, int targetBits) {
  // Callers pass only 24- or 32-bit buffers, and any depth other than 32 is read as 3 bytes.
  if (sourceBits == 32) return targetBits == 32 ? KeyedRow<4, 4> : KeyedRow<4, 3>;
  return targetBits == 32 ? KeyedRow<3, 4> : KeyedRow<3, 3>;
}

// An unstretched copy between colour buffers leaving out the source pixels
// of the key colour, row by row within the clip.
void KeyedCopy(DeviceContext &dc, const BlitMap &map, const PixelBuffer &s, uint32_t key) {
  PixelBuffer &t = *dc.target;
  // Adding dx and dy to a destination coordinate gives the source one. With dst.left 10 and sx 0,
  // dx is -10, so destination column 10 reads source column 0.
  const int dx = map.sx - map.dst.left, dy = map.sy - map.dst.top;
  const KeyedRowFn row = KeyedRowFor(s.bitsPerPixel, t.bitsPerPixel);
  const RECT &b = dc.clipBounds;
  // Bounding top by -dy and bottom by s.height - dy keeps source rows within 0 to height - 1. For
  // example, with dy = -10 the first row drawn is at least 10.
  const LONG top = std::max({map.dst.top, b.top, static_cast<LONG>(-dy)});
  const LONG bottom = std::min({map.dst.bottom, b.bottom, static_cast<LONG>(s.height - dy)});
  for (LONG y = top; y < bottom; ++y) {
    const uint8_t *from = s.Row(static_cast<int>(y + dy));
    uint8_t *to = t.Row(static_cast<int>(y));
    for (const RECT &c : dc.clipRects) {
      if (y < c.top || y >= c.bottom) continue;
      // Columns are bounded the same way. When left >= right the row call writes nothing.
      const LONG left = std::max({map.dst.left, c.left, static_cast<LONG>(-dx)});
      const LONG right = std::min({map.dst.right, c.right, static_cast<LONG>(s.width - dx)});
      row(from, to, left, right, dx, key);
    }
  }
}

}  // namespace

BOOL GradientFill(HDC hdc, TRIVERTEX *pVertex, ULONG nVertex, void *pMesh, ULONG nMesh,
                  ULONG ulMode) {
  auto dc = FindDc(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // A null mesh is allowed only with nMesh zero. Modes above GRADIENT_FILL_TRIANGLE are rejected.
  if (!pVertex || (!pMesh && nMesh) || ulMode > GRADIENT_FILL_TRIANGLE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Every index is checked before anything is drawn.
  if (ulMode == GRADIENT_FILL_TRIANGLE) {
    const auto *mesh = static_cast<const GRADIENT_TRIANGLE *>(pMesh);
    for (ULONG i = 0; i < nMesh; ++i)
      if (mesh[i].Vertex1 >= nVertex || mesh[i].Vertex2 >= nVertex || mesh[i].Vertex3 >= nVertex) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
    // A DC that cannot be drawn on still reports success, but only once the indices have passed.
    if (!DcDrawable(*dc)) return TRUE;
    for (ULONG i = 0; i < nMesh; ++i)
      FillTriangle(*dc, pVertex[mesh[i].Vertex1], pVertex[mesh[i].Vertex2], pVertex[mesh[i].Vertex3]);
    return TRUE;
  }
  // Any remaining mode is a rectangle mode, and only GRADIENT_FILL_RECT_V makes it vertical.
  const auto *mesh = static_cast<const GRADIENT_RECT *>(pMesh);
  for (ULONG i = 0; i < nMesh; ++i)
    if (mesh[i].UpperLeft >= nVertex || mesh[i].LowerRight >= nVertex) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  if (!DcDrawable(*dc)) return TRUE;
  for (ULONG i = 0; i < nMesh; ++i)
    FillRectGradient(*dc, pVertex[mesh[i].UpperLeft], pVertex[mesh[i].LowerRight],
                     ulMode == GRADIENT_FILL_RECT_V);
  return TRUE;
}

BOOL AlphaBlend(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc,
                int xoriginSrc, int yoriginSrc, int wSrc, int hSrc, BLENDFUNCTION ftn) {
  auto dc = FindDc(hdcDest);
  auto src = FindDc(hdcSrc);
  if (!dc || !src) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Only AC_SRC_OVER with zero flags is accepted, and AlphaFormat may hold only the AC_SRC_ALPHA
  // bit. Negative sizes fail, while zero sizes succeed below without drawing.
  if (ftn.BlendOp != AC_SRC_OVER || ftn.BlendFlags != 0 || (ftn.AlphaFormat & ~AC_SRC_ALPHA) ||
      wDest < 0 || hDest < 0 || wSrc < 0 || hSrc < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (wDest == 0 || hDest == 0 || wSrc == 0 || hSrc == 0) return TRUE;
  BlitMap map;
  BlitSource source;
  if (!MakeBlitMap(*dc, xoriginDest, yoriginDest, wDest, hDest, src.get(), xoriginSrc, yoriginSrc,
                   wSrc, hSrc, &map) ||
      !MakeBlitSource(*dc, *src, &source)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const RECT srcRect{map.sx, map.sy, map.sx + map.sw, map.sy + map.sh};
  // The whole source rectangle must lie inside the source buffer, so the pixel loop needs no
  // per-pixel bounds check.
  if (srcRect.left < 0 || srcRect.top < 0 || srcRect.right > source.pixels->width ||
      srcRect.bottom > source.pixels->height) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Within one buffer, overlapping rectangles are rejected, since blending reads pixels the loop
  // may already have rewritten.
  if (source.pixels.get() == dc->target.get() && Overlaps(srcRect, map.dst)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!DcDrawable(*dc)) return TRUE;
  const uint32_t constant = ftn.SourceConstantAlpha;
  // Per-pixel alpha applies only to a 32-bit source. Otherwise AC_SRC_ALPHA is ignored and the
  // constant alone blends.
  const bool perPixel = (ftn.AlphaFormat & AC_SRC_ALPHA) && source.pixels->bitsPerPixel == 32;
  PixelBuffer &t = *dc->target;
  ForEachClipped(*dc, map.dst, [&](int x, int y) {
    const int sx = map.SourceX(x), sy = map.SourceY(y);
    const uint32_t s = source.Pixel(sx, sy), d = ReadPixel(t, x, y);
    WritePixel(t, x, y,
               perPixel ? BlendPremultiplied(s, source.Alpha(sx, sy), d, constant)
                        : Blend(s, d, constant));
  });
  return TRUE;
}

BOOL TransparentBlt(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest,
                    HDC hdcSrc, int xoriginSrc, int yoriginSrc, int wSrc, int hSrc,
                    UINT crTransparent) {
  auto dc = FindDc(hdcDest);
  auto src = FindDc(hdcSrc);
  if (!dc || !src) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Unlike AlphaBlend, a zero size here is an error.
  if (wDest <= 0 || hDest <= 0 || wSrc <= 0 || hSrc <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  BlitMap map;
  BlitSource source;
  if (!MakeBlitMap(*dc, xoriginDest, yoriginDest, wDest, hDest, src.get(), xoriginSrc, yoriginSrc,
                   wSrc, hSrc, &map) ||
      !MakeBlitSource(*dc, *src, &source))
    return FALSE;
  if (!DcDrawable(*dc)) return TRUE;
  // The key is compared with the source pixels as they are, before any
  // conversion to the destination's depth.
  BlitSource raw = source;
  // The raw copy has toMono cleared, so its Pixel yields the source's own value for the key test.
  // The written colour still comes from source.
  raw.toMono = false;
  // The top byte of crTransparent is dropped before conversion.
  const uint32_t key = ColorToPixel(crTransparent & 0xFFFFFF);
  PixelBuffer &t = *dc->target;
  const PixelBuffer &s = *source.pixels;
  // The row-wise fast path needs an unstretched copy between 24- or 32-bit buffers with no mono
  // handling. Every other case goes pixel by pixel.
  if (!map.Stretched() && IsColour(s) && IsColour(t) && !source.monoDdb && !source.toMono) {
    KeyedCopy(*dc, map, s, key);
    return TRUE;
  }
  ForEachClipped(*dc, map.dst, [&](int x, int y) {
    const int sx = map.SourceX(x), sy = map.SourceY(y);
    // The source rectangle is not checked up front here, so each mapped source pixel outside the
    // buffer is skipped.
    if (!s.Contains(sx, sy)) return;
    if (raw.Pixel(sx, sy) == key) return;
    WritePixel(t, x, y, source.Pixel(sx, sy));
  });
  return TRUE;
}
