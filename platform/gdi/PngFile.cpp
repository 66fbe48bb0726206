// PNG through libpng's simplified interface.
#include "platform/gdi/PngFile.h"

#include <png.h>

#include <cstdio>
#include <string_view>
#include <fstream>
#include <iterator>

#include "platform/gdi/BlitCore.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/SurfaceDc.h"
#include "platform/kernel/ReplaceHostFile.h"

namespace {

// The file replaced whole: a failed write leaves the old one as it was.
bool SaveBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
  return ReplaceHostFile(path, std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()), ".png~");
}

}  // namespace

bool EncodePng(const PixelBuffer &pixels, const RECT *area, std::vector<uint8_t> *out) {
  if (!out || !pixels.bits) return false;
  RECT r{0, 0, pixels.width, pixels.height};
  // The area is clipped to the buffer: {-5, -5, 10, 10} on an 8 x 8 buffer becomes {0, 0, 8, 8},
  // and an area wholly outside leaves nothing, so the call fails.
  if (area) r = RectIntersect(r, *area);
  if (r.left >= r.right || r.top >= r.bottom) return false;
  const int w = r.right - r.left, h = r.bottom - r.top;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  size_t i = 0;
  // Each pixel goes through ReadPixel, so 1-, 24- and 32-bit and bottom-up buffers all give
  // top-down rows of red, green, blue bytes, the order PNG_FORMAT_RGB takes.
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      const uint32_t p = ReadPixel(pixels, x, y);
      rgb[i++] = static_cast<uint8_t>(p >> 16);
      rgb[i++] = static_cast<uint8_t>(p >> 8);
      rgb[i++] = static_cast<uint8_t>(p);
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // The first call, with no buffer, only measures the encoded size; the second encodes into a
  // buffer of that size and reports the size it used, hence the resize after it.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) return false;
  out->resize(size);
  if (!png_image_write_to_memory(&image, out->data(), &size, 0, rgb.data(), 0, nullptr)) {
    // On failure the output is left empty.
    out->clear();
    return false;
  }
  out->resize(size);
  return true;
}

bool WritePng(const std::string &path, const PixelBuffer &pixels, const RECT *area) {
  std::vector<uint8_t> bytes;
  return EncodePng(pixels, area, &bytes) && SaveBytes(path, bytes);
}

bool WritePngBitmap(const std::string &path, HBITMAP hbm) {
  auto px = BitmapPixels(hbm);
  return px && WritePng(path, *px, nullptr);
}

bool WritePngDC(const std::string &path, HDC hdc, const RECT &rect) {
  auto dc = FindDc(hdc);
  // Fails for an unknown handle or a DC that DcDrawable rejects.
  if (!dc || !DcDrawable(*dc)) return false;
  // The logical rectangle is moved into target coordinates by the DC's offset; WritePng then clips
  // it to the target's pixels.
  const RECT r{rect.left + dc->OffsetX(), rect.top + dc->OffsetY(), rect.right + dc->OffsetX(),
               rect.bottom + dc->OffsetY()};
  return WritePng(path, *dc->target, &r);
}

std::shared_ptr<PixelBuffer> DecodePng(const uint8_t *data, size_t size) {
  // Fewer than 8 bytes cannot even hold the PNG signature.
  if (!data || size < 8) return nullptr;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return nullptr;
  // The format is set after the header is read, so libpng converts whatever the file stores into
  // blue, green, red, alpha bytes, the byte order of a 32-bit pixel here.
  image.format = PNG_FORMAT_BGRA;
  // The same 32767 limit as PixelBuffer::Make; each early return frees libpng's read state.
  if (image.width == 0 || image.height == 0 || image.width > 32767 || image.height > 32767) {
    png_image_free(&image);
    return nullptr;
  }
  auto px = PixelBuffer::Make(static_cast<int>(image.width), static_cast<int>(image.height), 32);
  if (!px) {
    png_image_free(&image);
    return nullptr;
  }
  // The alpha byte is dropped afterwards; colours stay as stored.
  if (!png_image_finish_read(&image, nullptr, px->bits, px->stride, nullptr)) {
    png_image_free(&image);
    return nullptr;
  }
  // Clearing the alpha byte leaves each pixel in the 0x00RRGGBB form that the other code expects.
  for (int y = 0; y < px->height; ++y) {
    uint8_t *row = px->Row(y);
    for (int x = 0; x < px->width; ++x) row[4 * x + 3] = 0;
  }
  return px;
}

std::shared_ptr<PixelBuffer> ReadPng(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  // The whole file is read into memory; an empty file fails the size check in DecodePng.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return DecodePng(bytes.data(), bytes.size());
}
