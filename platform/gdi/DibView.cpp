// Views of packed DIB bits: the header checks and the reading of one pixel
// at any depth. The BMP reader and the bitmap conversions share them.
#include <cstring>

#include "platform/gdi/Bitmaps.h"

namespace {

// Width of a mask's run of set bits and its shift.
void MaskShape(uint32_t mask, int *shift, int *bits) {
  *shift = 0;
  *bits = 0;
  // A zero mask has no set bit, so without this return the first loop would never stop.
  if (mask == 0) return;
  while (!((mask >> *shift) & 1)) ++*shift;
  while (*shift + *bits < 32 && ((mask >> (*shift + *bits)) & 1)) ++*bits;
}

// Scales one masked field to 0..255. A field of 8 or more bits keeps its top 8 bits. A narrower
// field is rescaled with rounding. For example, mask 0x7C00 (5 bits, shift 10, max 31): 31 gives
// (7905 + 15) / 31 = 255, and 16 gives 4095 / 31 = 132.
uint32_t Channel(uint32_t value, uint32_t mask) {
  int shift, bits;
  MaskShape(mask, &shift, &bits);
  if (bits == 0) return 0;
  const uint32_t v = (value & mask) >> shift;
  if (bits >= 8) return v >> (bits - 8);
  const uint32_t max = (1u << bits) - 1;
  return (v * 255 + max / 2) / max;
}

}  // namespace

// Bytes from the start of the BITMAPINFO to the end of its colour table. For example, 8 bpp with
// biClrUsed 0 and a 40-byte header gives 40 + 256 * 4 = 1064.
size_t DibInfoSize(const BITMAPINFOHEADER &h) {
  size_t size = h.biSize;
  // Three DWORD masks follow only a plain header; larger headers hold them inside.
  if (h.biCompression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER)) size += 12;
  if (h.biBitCount <= 8) {
    const DWORD maxColors = 1u << h.biBitCount;
    // Zero or an oversized count means a full table of 2^bpp entries.
    const DWORD used = h.biClrUsed == 0 || h.biClrUsed > maxColors ? maxColors : h.biClrUsed;
    size += used * sizeof(RGBQUAD);
  }
  return size;
}

bool MakeDibView(const BITMAPINFO *info, size_t infoSize, const void *bits, size_t bitsSize,
                 DibView *view) {
  // The header fields are checked before anything is copied into *view.
  if (!info || !view || infoSize < sizeof(BITMAPINFOHEADER)) return false;
  const BITMAPINFOHEADER &h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > infoSize) return false;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biWidth > 32767 || h.biHeight < -32767 ||
      h.biHeight > 32767)
    return false;
  const int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
  if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && bpp == 32)) return false;
  if (DibInfoSize(h) > infoSize) return false;
  *view = DibView{};
  view->width = h.biWidth;
  view->height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  // A negative biHeight marks rows stored top-down; the stored height is its magnitude.
  view->topDown = h.biHeight < 0;
  view->bitsPerPixel = bpp;
  view->stride = static_cast<size_t>(PixelBuffer::StrideFor(view->width, bpp));
  view->bits = static_cast<const uint8_t *>(bits);
  // A bitsSize of 0 skips the size check.
  if (bitsSize != 0 && bitsSize < view->stride * static_cast<size_t>(view->height)) return false;
  const uint8_t *base = reinterpret_cast<const uint8_t *>(info);
  if (h.biCompression == BI_BITFIELDS) {
    // Three masks after a plain header, inside a larger one.
    std::memcpy(view->masks, base + sizeof(BITMAPINFOHEADER), 12);
  }
  if (bpp <= 8) {
    const int max = 1 << bpp;
    view->colorCount = h.biClrUsed == 0 || h.biClrUsed > static_cast<DWORD>(max)
                           ? max
                           : static_cast<int>(h.biClrUsed);
    // The palette starts right after the header as biSize gives it. DibInfoSize was checked
    // against infoSize above, so these bytes lie inside the info.
    std::memcpy(view->colors, base + h.biSize, static_cast<size_t>(view->colorCount) * 4);
  }
  return true;
}

uint32_t DibView::Pixel(int x, int y, bool alpha) const {
  // Bottom-up DIBs store the last row first, so y 0 reads row height - 1.
  const uint8_t *row = bits + static_cast<size_t>(topDown ? y : height - 1 - y) * stride;
  int index;
  switch (bitsPerPixel) {
    case 32: {
      uint32_t p;
      std::memcpy(&p, row + 4 * static_cast<size_t>(x), 4);
      // With the standard masks the pixel is passed through, and its top byte is kept only when
      // alpha is asked for. Other masks are rescaled channel by channel and carry no alpha.
      if (masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF)
        return alpha ? p : p & 0xFFFFFF;
      return Channel(p, masks[0]) << 16 | Channel(p, masks[1]) << 8 | Channel(p, masks[2]);
    }
    case 24: {
      const uint8_t *q = row + 3 * static_cast<size_t>(x);
      // The bytes are stored blue, green, red, so the result reads 0xRRGGBB.
      return static_cast<uint32_t>(q[0]) | static_cast<uint32_t>(q[1]) << 8 |
             static_cast<uint32_t>(q[2]) << 16;
    }
    case 8: index = row[x]; break;
    // Even x takes the high nibble and odd x the low one.
    case 4: index = (row[x >> 1] >> (x & 1 ? 0 : 4)) & 0xF; break;
    // 1 bpp: the leftmost pixel is the highest bit of each byte.
    default: index = (row[x >> 3] >> (7 - (x & 7))) & 1; break;
  }
  // An index past the palette reads as black.
  if (index >= colorCount) return 0;
  const RGBQUAD &c = colors[index];
  return static_cast<uint32_t>(c.rgbBlue) | static_cast<uint32_t>(c.rgbGreen) << 8 |
         static_cast<uint32_t>(c.rgbRed) << 16;
}
