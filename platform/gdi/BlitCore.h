// Internal to the drawing layer: what the block transfers, the blending
// functions and the DIB functions share — where each destination pixel
// takes its source pixel, how source pixels convert between depths, and
// walking a rectangle through a DC's clip.
#pragma once

#include <memory>

#include "platform/gdi/GdiObjects.h"

// A destination rectangle (target coordinates, right and bottom exclusive)
// and the source rectangle it shows (the source's pixel coordinates), both
// with positive sizes; mirrored when the call's signs of width (height)
// differed. Each destination pixel takes the source pixel at
// floor(i * sourceSize / destinationSize) from the rectangle's near edge.
// When a transfer shrinks, the stretch mode decides what the pixels a
// destination pixel covers give: BLACKONWHITE (the default) ANDs them,
// WHITEONBLACK ORs them, HALFTONE averages them, COLORONCOLOR takes the
// first.
struct BlitMap {
  RECT dst{0, 0, 0, 0};
  int sx = 0, sy = 0, sw = 0, sh = 0;
  bool flipX = false, flipY = false;

  int SourceX(int x) const {
    int j = static_cast<int>(static_cast<int64_t>(x - dst.left) * sw / (dst.right - dst.left));
    return sx + (flipX ? sw - 1 - j : j);
  }
  int SourceY(int y) const {
    int j = static_cast<int>(static_cast<int64_t>(y - dst.top) * sh / (dst.bottom - dst.top));
    return sy + (flipY ? sh - 1 - j : j);
  }
  // The source pixels [*from, *to) that destination column x (row y)
  // covers: one or more when shrinking.
  void SourceRangeX(int x, int *from, int *to) const {
    Range(x - dst.left, dst.right - dst.left, sx, sw, flipX, from, to);
  }
  void SourceRangeY(int y, int *from, int *to) const {
    Range(y - dst.top, dst.bottom - dst.top, sy, sh, flipY, from, to);
  }
  static void Range(int i, int d, int s0, int s, bool flip, int *from, int *to) {
    const int j0 = static_cast<int>(static_cast<int64_t>(i) * s / d);
    int j1 = static_cast<int>(static_cast<int64_t>(i + 1) * s / d);
    if (j1 <= j0) j1 = j0 + 1;
    *from = s0 + (flip ? s - j1 : j0);
    *to = s0 + (flip ? s - j0 : j1);
  }
  bool Stretched() const {
    return flipX || flipY || sw != dst.right - dst.left || sh != dst.bottom - dst.top;
  }
};

// From a call's arguments: destination in the destination DC's logical
// coordinates, source in the source DC's (null: the source offsets are
// taken as they are). A negative size covers the pixels left of (above) the
// point given, ending with it. False when a size is 0.
bool MakeBlitMap(const DeviceContext &dst, int x, int y, int w, int h, const DeviceContext *src,
                 int sx, int sy, int sw, int sh, BlitMap *map);

// The pixels a transfer reads, converted for the destination: a monochrome
// device bitmap onto a colour destination gives the destination's text
// colour for 0 bits and its background colour for 1 bits (a monochrome DIB
// section uses its colour table); a colour source onto a 1-bit destination
// gives white where it equals the source DC's background colour and black
// elsewhere.
struct BlitSource {
  std::shared_ptr<PixelBuffer> pixels;
  bool monoDdb = false;
  uint32_t fore = 0, back = 0xFFFFFF;
  bool toMono = false;
  uint32_t sourceBack = 0xFFFFFF;

  bool Contains(int x, int y) const { return pixels->Contains(x, y); }
  uint32_t Pixel(int x, int y) const;
  // The fourth byte of a 32-bit source pixel (255 for other depths).
  uint32_t Alpha(int x, int y) const;
};
// False when the source DC has no pixels.
bool MakeBlitSource(const DeviceContext &dst, const DeviceContext &src, BlitSource *source);
// A source over bare pixels (StretchDIBits): no depth conversion but to a
// 1-bit destination, where colours go to the nearer entry.
BlitSource PixelsSource(std::shared_ptr<PixelBuffer> pixels);

// Whether a DC has pixels of its own to draw into (not the shared stock
// bitmap of a fresh memory DC).
bool DcDrawable(const DeviceContext &dc);

// Calls fn(x, y) for every pixel of r (target coordinates) inside the DC's
// clip, row by row, left to right.
template <class Fn>
void ForEachClipped(const DeviceContext &dc, const RECT &r, Fn fn) {
  const RECT &b = dc.clipBounds;
  const LONG top = r.top > b.top ? r.top : b.top;
  const LONG bottom = r.bottom < b.bottom ? r.bottom : b.bottom;
  for (LONG y = top; y < bottom; ++y) {
    for (const RECT &c : dc.clipRects) {
      if (y < c.top || y >= c.bottom) continue;
      const LONG from = r.left > c.left ? r.left : c.left;
      const LONG to = r.right < c.right ? r.right : c.right;
      for (LONG x = from; x < to; ++x) fn(static_cast<int>(x), static_cast<int>(y));
    }
  }
}

// The stretching transfer under a map, with a ternary raster operation
// (one that reads the source; `source` must be set then).
void TransferPixels(DeviceContext &dst, const BlitMap &map, const BlitSource *source, DWORD rop);
