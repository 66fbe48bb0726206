// Internal to the drawing layer: writing pixels through a device context's
// clip with a binary raster operation, in solid colours and with brushes.
// Coordinates here are target coordinates (see DeviceContext::OffsetX).
#pragma once

#include <cstddef>
#include <cstring>

#include "platform/gdi/GdiObjects.h"

// The binary raster operation (R2_*) of a pen colour on a destination
// pixel, each channel by itself (bitwise on 0x00RRGGBB).
uint32_t Rop2Pixel(int rop2, uint32_t dst, uint32_t pen);

// A binary raster operation with the pen colour fixed. Each result bit is
// then the destination bit, its inverse or a constant, so a pixel costs two
// masks and no branch: Apply(d) equals Rop2Pixel(rop2, d, pen).
struct Rop2Mix {
  uint32_t whereSet = 0;    // the result bits where the destination bit is 1
  uint32_t whereClear = 0;  // and where it is 0
  static Rop2Mix Of(int rop2, uint32_t pen);
  uint32_t Apply(uint32_t d) const { return ((d & whereSet) | (~d & whereClear)) & 0xFFFFFF; }
};

// The pixel at p in a 32-bit (bytes 4, the fourth byte left 0 as
// WritePixel leaves it) or 24-bit (bytes 3) buffer, mixed in place.
inline void MixPixel(uint8_t *p, int bytes, const Rop2Mix &mix) {
  if (bytes == 4) {
    uint32_t d;
    std::memcpy(&d, p, 4);
    d = mix.Apply(d);
    std::memcpy(p, &d, 4);
    return;
  }
  const uint32_t d = mix.Apply(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16);
  p[0] = static_cast<uint8_t>(d);
  p[1] = static_cast<uint8_t>(d >> 8);
  p[2] = static_cast<uint8_t>(d >> 16);
}

// n such pixels from p on, each step bytes after the one before.
inline void MixPixels(uint8_t *p, ptrdiff_t step, int n, int bytes, const Rop2Mix &mix) {
  if (bytes == 4) {
    for (; n > 0; --n, p += step) MixPixel(p, 4, mix);
  } else {
    for (; n > 0; --n, p += step) MixPixel(p, 3, mix);
  }
}

// The colour a pen or brush draws with in this DC (DC_PEN / DC_BRUSH take
// the DC's colours).
COLORREF PenColor(const DeviceContext &dc, const PenObject &pen);
COLORREF BrushColor(const DeviceContext &dc, const BrushObject &brush);

// One pixel, when inside the clip.
void RasterPixel(DeviceContext &dc, int x, int y, uint32_t pixel, int rop2);
// The pixels [x0, x1) of row y, clipped.
void RasterSpan(DeviceContext &dc, int y, int x0, int x1, uint32_t pixel, int rop2);
// Rows [y0, y1) of column x, clipped: as RasterPixel on each, in one pass.
void RasterColumn(DeviceContext &dc, int x, int y0, int y1, uint32_t pixel, int rop2);
// A rectangle (right and bottom exclusive), clipped.
void RasterRect(DeviceContext &dc, const RECT &r, uint32_t pixel, int rop2);

// Spans of one colour and raster operation, many in a row: as RasterSpan
// each, with what stays the same from span to span settled once. A copy
// into 24- or 32-bit pixels through one clip rectangle, the common case,
// writes straight into the row.
class SpanPainter {
 public:
  SpanPainter(DeviceContext &dc, uint32_t pixel, int rop2);
  void Paint(int y, int x0, int x1) {
    if (!direct_) {
      RasterSpan(dc_, y, x0, x1, pixel_, rop2_);
      return;
    }
    if (y < clip_.top || y >= clip_.bottom) return;
    const int from = x0 > clip_.left ? x0 : static_cast<int>(clip_.left);
    const int to = x1 < clip_.right ? x1 : static_cast<int>(clip_.right);
    if (from < to) Write(y, from, to);
  }

 private:
  void Write(int y, int from, int to);

  DeviceContext &dc_;
  uint32_t pixel_;
  int rop2_;
  bool direct_ = false;
  RECT clip_{};
};

// True when the brush paints anything (not BS_NULL).
bool BrushPaints(const BrushObject *brush);
// The brush's pixel at a target point, aligned to the DC's brush origin
// (in device coordinates, so a window's patterns start at its own corner);
// false where a hatched brush leaves the background alone (transparent
// background mode).
bool BrushPixel(const DeviceContext &dc, const BrushObject &brush, int x, int y, uint32_t *pixel);
// A span and a rectangle painted with a brush, clipped.
void RasterBrushSpan(DeviceContext &dc, int y, int x0, int x1, const BrushObject &brush, int rop2);
void RasterBrushRect(DeviceContext &dc, const RECT &r, const BrushObject &brush, int rop2);
