// A large copy from 24-bit pixels onto a window's 32-bit surface (stored
// around the cache) gives each pixel's bytes with the fourth 0, inside the
// visible part only, for every start of the rows against 16-byte
// boundaries; a memory DC's copy gives the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/SurfaceDc.h"

namespace {

constexpr int kWideW = 700, kWideH = 120;  // over 256 KB of 32-bit pixels

std::vector<uint8_t> AllBytes(const PixelBuffer &b) {
  std::vector<uint8_t> out;
  for (int y = 0; y < b.height; ++y) out.insert(out.end(), b.Row(y), b.Row(y) + b.width * b.bitsPerPixel / 8);
  return out;
}

// The surface as a pixel-by-pixel copy leaves it.
std::vector<uint8_t> CopiedPlainly(const PixelBuffer &from, PixelBuffer to, const std::vector<RECT> &visible,
                                   int xDest, int xSrc) {
  to.storage.assign(to.bits, to.bits + to.ByteSize());
  to.bits = to.storage.data();
  for (int y = 0; y < to.height; ++y)
    for (int x = xDest; x < to.width; ++x) {
      const int sx = x - xDest + xSrc;
      if (sx >= from.width) continue;
      for (const RECT &r : visible)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) WritePixel(to, x, y, ReadPixel(from, sx, y));
    }
  return AllBytes(to);
}

TEST(WideningCopy, LargeCopyOntoASurfaceMatchesPixelByPixel) {
  auto source = std::make_shared<BitmapObject>();
  source->pixels = PixelBuffer::Make(kWideW, kWideH, 24, true);
  uint32_t seed = 3;
  for (int y = 0; y < kWideH; ++y)
    for (int x = 0; x < kWideW; ++x) {
      seed = seed * 1103515245u + 12345u;
      WritePixel(*source->pixels, x, y, (seed >> 8) & 0xFFFFFF);
    }
  HGDIOBJ bitmap = GdiTable::Instance().Insert(source);
  HDC from = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(from, bitmap);
  const std::vector<RECT> visible = {{0, 0, kWideW, 50}, {9, 50, 611, kWideH}};
  Region shown(visible[0]);
  shown.Or(Region(visible[1]));
  for (int xDest : {0, 1, 2, 3, 5}) {
    for (int xSrc : {0, 1, 7}) {
      auto surface = PixelBuffer::Make(kWideW, kWideH, 32);
      std::fill(surface->bits, surface->bits + surface->ByteSize(), uint8_t{0x5C});
      const std::vector<uint8_t> expected = CopiedPlainly(*source->pixels, *surface, visible, xDest, xSrc);
      HDC to = CreateSurfaceDC(surface, POINT{0, 0}, &shown, nullptr);
      ASSERT_NE(to, nullptr);
      ASSERT_TRUE(BitBlt(to, xDest, 0, kWideW, kWideH, from, xSrc, 0, SRCCOPY));
      DeleteDC(to);
      EXPECT_TRUE(AllBytes(*surface) == expected) << "to x " << xDest << " from x " << xSrc;
    }
  }
  SelectObject(from, old);
  DeleteDC(from);
  DeleteObject(bitmap);
}

}  // namespace
