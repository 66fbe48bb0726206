// The BMP reader: file bytes to pixels, within the size limits.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/BmpFile.h"

std::shared_ptr<PixelBuffer> DecodeBmp(const uint8_t *data, size_t size) {
  if (!data || size < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) || size > kMaxBmpFileBytes)
    return nullptr;
  BITMAPFILEHEADER fh;
  std::memcpy(&fh, data, sizeof fh);
  if (fh.bfType != kBmpFileMagic) return nullptr;
  // The header and colour table lie between the file header and the bits
  // (or the end of the file when the offset is wrong).
  const uint8_t *info = data + sizeof(BITMAPFILEHEADER);
  const size_t infoLimit = size - sizeof(BITMAPFILEHEADER);
  DWORD headerSize;
  std::memcpy(&headerSize, info, 4);
  if (headerSize < sizeof(BITMAPINFOHEADER) || headerSize > infoLimit) return nullptr;
  // BITMAPINFO is read from an aligned copy.
  const size_t infoSize = std::min<size_t>(infoLimit, headerSize + 12 + 256 * sizeof(RGBQUAD));
  std::vector<uint32_t> infoCopy((infoSize + 3) / 4);
  std::memcpy(infoCopy.data(), info, infoSize);
  const auto *bmi = reinterpret_cast<const BITMAPINFO *>(infoCopy.data());
  BITMAPINFOHEADER h = bmi->bmiHeader;
  if (h.biPlanes != 1) return nullptr;
  // A larger header carries the masks of BI_BITFIELDS inside itself.
  if (h.biCompression == BI_BITFIELDS && headerSize < sizeof(BITMAPINFOHEADER) + 12 &&
      headerSize != sizeof(BITMAPINFOHEADER))
    return nullptr;
  if (fh.bfOffBits < sizeof(BITMAPFILEHEADER) + headerSize || fh.bfOffBits > size) return nullptr;
  const uint8_t *bits = data + fh.bfOffBits;
  const size_t bitsSize = size - fh.bfOffBits;
  if (bitsSize == 0) return nullptr;
  DibView view;
  if (!MakeDibView(bmi, infoSize, bits, bitsSize, &view)) return nullptr;
  if (view.width > kMaxBmpSide || view.height > kMaxBmpSide) return nullptr;
  if (view.bitsPerPixel == 1 && view.colorCount == 2) {
    const RGBQUAD &c0 = view.colors[0], &c1 = view.colors[1];
    if (c0.rgbRed == 0 && c0.rgbGreen == 0 && c0.rgbBlue == 0 && c1.rgbRed == 255 &&
        c1.rgbGreen == 255 && c1.rgbBlue == 255) {
      auto px = PixelBuffer::Make(view.width, view.height, 1);
      if (!px) return nullptr;
      for (int y = 0; y < view.height; ++y)
        std::memcpy(px->Row(y),
                    view.bits + view.stride * static_cast<size_t>(view.topDown ? y : view.height - 1 - y),
                    static_cast<size_t>(px->stride));
      return px;
    }
  }
  auto px = PixelBuffer::Make(view.width, view.height, 32);
  if (!px) return nullptr;
  if (view.bitsPerPixel == 24) {
    // Blue, green and red bytes widened to one pixel each, a row at a time.
    for (int y = 0; y < view.height; ++y) {
      const uint8_t *q = view.bits + view.stride * static_cast<size_t>(view.topDown ? y : view.height - 1 - y);
      uint8_t *row = px->Row(y);
      for (int x = 0; x < view.width; ++x, q += 3) {
        const uint32_t p = static_cast<uint32_t>(q[0]) | static_cast<uint32_t>(q[1]) << 8 |
                           static_cast<uint32_t>(q[2]) << 16;
        std::memcpy(row + 4 * static_cast<size_t>(x), &p, 4);
      }
    }
    return px;
  }
  for (int y = 0; y < view.height; ++y)
    for (int x = 0; x < view.width; ++x) WritePixel(*px, x, y, view.Pixel(x, y));
  return px;
}
