// Helpers of the bitmap, transfer and blending tests: memory DCs over 32-bit
// top-down DIB sections whose pixels the tests read and write directly.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"

// A memory DC with a width x height 32-bit top-down DIB section selected.
class Canvas {
 public:
  Canvas(int width, int height, int bitsPerPixel = 32) : width_(width), height_(height) {
    struct {
      BITMAPINFOHEADER h;
      RGBQUAD colors[2];
    } info{};
    info.h.biSize = sizeof(BITMAPINFOHEADER);
    info.h.biWidth = width;
    info.h.biHeight = -height;
    info.h.biPlanes = 1;
    info.h.biBitCount = static_cast<WORD>(bitsPerPixel);
    info.colors[1] = RGBQUAD{255, 255, 255, 0};
    void *bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO *>(&info), DIB_RGB_COLORS,
                               &bits, nullptr, 0);
    bits_ = static_cast<uint8_t *>(bits);
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, HGDI(bitmap_));
    stride_ = PixelBuffer::StrideFor(width, bitsPerPixel);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(HGDI(bitmap_));
  }
  Canvas(const Canvas &) = delete;
  Canvas &operator=(const Canvas &) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // 0x00RRGGBB of a 32-bit canvas.
  uint32_t At(int x, int y) const {
    uint32_t p;
    std::memcpy(&p, bits_ + static_cast<size_t>(y) * stride_ + 4 * x, 4);
    return p & 0xFFFFFF;
  }
  void Set(int x, int y, uint32_t p) {
    std::memcpy(bits_ + static_cast<size_t>(y) * stride_ + 4 * x, &p, 4);
  }
  void Fill(uint32_t p) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) Set(x, y, p);
  }
  // The bit of a 1-bit canvas.
  int Bit(int x, int y) const {
    return (bits_[static_cast<size_t>(y) * stride_ + (x >> 3)] >> (7 - (x & 7))) & 1;
  }
  uint8_t *bits() const { return bits_; }

 private:
  int width_, height_, stride_ = 0;
  HBITMAP bitmap_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint8_t *bits_ = nullptr;
};
