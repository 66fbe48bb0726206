#include "platform/gdi/PixelBuffer.h"

#include <sys/mman.h>

#include <cstdlib>

namespace {

// Buffers from this size on (a full-screen window or chart is 8 MB) start
// on a huge-page boundary and are offered huge pages: a line drawn or a
// strip copied down such a buffer reaches a new 4 KB page on every row, and
// with small pages each of those is a TLB miss.
constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kHugeFrom = 2 * kHugePage;

// Zero-filled storage on a huge-page boundary; null when none is left.
uint8_t *HugeStorage(size_t size) {
  const size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
  void *memory = std::aligned_alloc(kHugePage, rounded);
  if (memory == nullptr) return nullptr;
  // Advice only: without huge pages the buffer works the same.
  madvise(memory, rounded, MADV_HUGEPAGE);
  std::memset(memory, 0, size);
  return static_cast<uint8_t *>(memory);
}

}  // namespace

std::shared_ptr<PixelBuffer> PixelBuffer::Make(int width, int height, int bitsPerPixel,
                                               bool bottomUp) {
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return nullptr;
  if (bitsPerPixel != 1 && bitsPerPixel != 24 && bitsPerPixel != 32) return nullptr;
  const int stride = StrideFor(width, bitsPerPixel);
  const size_t size = static_cast<size_t>(stride) * static_cast<size_t>(height);
  if (size > (size_t{1} << 30)) return nullptr;
  std::shared_ptr<PixelBuffer> b;
  if (size >= kHugeFrom) {
    // The bits belong to the buffer's deleter, not to `storage`.
    auto owner = std::make_unique<PixelBuffer>();
    uint8_t *bits = HugeStorage(size);
    if (bits == nullptr) return nullptr;
    owner->bits = bits;
    b = std::shared_ptr<PixelBuffer>(owner.release(), [bits](PixelBuffer *p) {
      std::free(bits);
      delete p;
    });
  } else {
    b = std::make_shared<PixelBuffer>();
    b->storage.assign(size, 0);
    b->bits = b->storage.data();
  }
  b->width = width;
  b->height = height;
  b->bitsPerPixel = bitsPerPixel;
  b->stride = stride;
  b->bottomUp = bottomUp;
  return b;
}

int MonoIndex(const PixelBuffer &b, uint32_t pixel) {
  // The nearer of the two table entries, by the sum of channel distances.
  auto distance = [pixel](const RGBQUAD &q) {
    const int r = static_cast<int>((pixel >> 16) & 0xFF) - q.rgbRed;
    const int g = static_cast<int>((pixel >> 8) & 0xFF) - q.rgbGreen;
    const int bl = static_cast<int>(pixel & 0xFF) - q.rgbBlue;
    return (r < 0 ? -r : r) + (g < 0 ? -g : g) + (bl < 0 ? -bl : bl);
  };
  return distance(b.colors[1]) < distance(b.colors[0]) ? 1 : 0;
}

uint32_t ReadPixel(const PixelBuffer &b, int x, int y) {
  const uint8_t *row = b.Row(y);
  switch (b.bitsPerPixel) {
    case 32: {
      uint32_t p;
      std::memcpy(&p, row + 4 * x, 4);
      return p & 0xFFFFFF;
    }
    case 24: {
      const uint8_t *q = row + 3 * x;
      return static_cast<uint32_t>(q[0]) | static_cast<uint32_t>(q[1]) << 8 |
             static_cast<uint32_t>(q[2]) << 16;
    }
    default: {
      const RGBQUAD &c = b.colors[(row[x >> 3] >> (7 - (x & 7))) & 1];
      return static_cast<uint32_t>(c.rgbBlue) | static_cast<uint32_t>(c.rgbGreen) << 8 |
             static_cast<uint32_t>(c.rgbRed) << 16;
    }
  }
}

void WritePixel(PixelBuffer &b, int x, int y, uint32_t pixel) {
  uint8_t *row = b.Row(y);
  switch (b.bitsPerPixel) {
    case 32: {
      const uint32_t p = pixel & 0xFFFFFF;
      std::memcpy(row + 4 * x, &p, 4);
      break;
    }
    case 24: {
      uint8_t *q = row + 3 * x;
      q[0] = static_cast<uint8_t>(pixel);
      q[1] = static_cast<uint8_t>(pixel >> 8);
      q[2] = static_cast<uint8_t>(pixel >> 16);
      break;
    }
    default: {
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
      if (MonoIndex(b, pixel))
        row[x >> 3] |= bit;
      else
        row[x >> 3] &= static_cast<uint8_t>(~bit);
      break;
    }
  }
}
