// The pixels behind a bitmap or a window: 1, 24 or 32 bits per pixel, rows
// top-down or bottom-up, each row padded to 4 bytes as in a DIB.
//
// A 32-bit pixel is the little-endian word 0x00RRGGBB (bytes blue, green,
// red, alpha or unused); a 24-bit pixel is the three bytes blue, green, red;
// a 1-bit pixel is one bit, most significant first, indexing a two-entry
// colour table.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/gdi/GdiTypes.h"

struct PixelBuffer {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 32;  // 1, 24 or 32
  int stride = 0;         // bytes per row, a multiple of 4
  bool bottomUp = false;  // first row in memory is the bottom row
  uint8_t *bits = nullptr;
  std::vector<uint8_t> storage;  // owns `bits` unless they belong elsewhere
  RGBQUAD colors[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};  // of a 1-bit buffer

  static int StrideFor(int width, int bitsPerPixel) {
    return static_cast<int>(((static_cast<int64_t>(width) * bitsPerPixel + 31) / 32) * 4);
  }

  // A zero-filled buffer; null when the size is out of reach (either side
  // <= 0 or above 32767, or more than 1 GiB).
  static std::shared_ptr<PixelBuffer> Make(int width, int height, int bitsPerPixel,
                                           bool bottomUp = false);

  uint8_t *Row(int y) const {
    return bits + static_cast<ptrdiff_t>(bottomUp ? height - 1 - y : y) * stride;
  }
  bool Contains(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height;
  }
  size_t ByteSize() const { return static_cast<size_t>(stride) * static_cast<size_t>(height); }
};

// 0x00RRGGBB from a COLORREF and back.
inline uint32_t ColorToPixel(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF PixelToColor(uint32_t p) {
  return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

// Reads and writes one pixel as 0x00RRGGBB, with no range check. A 1-bit
// pixel reads as its colour-table entry and is written as the entry nearer
// to the colour (white for a light colour, black for a dark one, as a
// monochrome device maps colours).
uint32_t ReadPixel(const PixelBuffer &b, int x, int y);
void WritePixel(PixelBuffer &b, int x, int y, uint32_t pixel);

// The index (0 or 1) a colour takes in a 1-bit buffer.
int MonoIndex(const PixelBuffer &b, uint32_t pixel);
