// BMP files in and out, and LoadImageA for bitmap files.
#include "platform/gdi/BmpFile.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/BlitCore.h"
#include "platform/kernel/Handles.h"
#include "platform/kernel/PathMap.h"
#include "platform/kernel/ReplaceHostFile.h"

namespace {


// Opens at the end so tellg gives the size, and rejects anything over kMaxBmpFileBytes before
// allocating, so an oversized file is never read into memory. False when the file cannot be
// opened, the size is unknown, or the read comes up short.
bool ReadFile(const std::string &path, std::vector<uint8_t> *bytes) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<uint64_t>(size) > kMaxBmpFileBytes) return false;
  in.seekg(0);
  bytes->resize(static_cast<size_t>(size));
  return static_cast<bool>(in.read(reinterpret_cast<char *>(bytes->data()), size));
}

// The file replaced whole: a failed write leaves the old one as it was.
bool SaveBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
  return ReplaceHostFile(path, std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()), ".bmp~");
}

// Copies the value's bytes in host order at byte offset `at`; the caller must already have sized
// the vector to hold them.
template <class T>
void Put(std::vector<uint8_t> *out, size_t at, T value) {
  std::memcpy(out->data() + at, &value, sizeof(T));
}

// One row of 32-bit pixels into a file row of bitsPerPixel (24 or 32), the
// fourth byte of each pixel left out or written as zero.
void EncodeRow32(const uint8_t *pixels, int width, int bitsPerPixel, uint8_t *out) {
  for (int x = 0; x < width; ++x, pixels += 4) {
    if (bitsPerPixel == 32) {
      std::memcpy(out, pixels, 3);
      out[3] = 0;
      out += 4;
    } else {
      std::memcpy(out, pixels, 3);
      out += 3;
    }
  }
}

}  // namespace

std::shared_ptr<PixelBuffer> ReadBmpFile(const std::string &hostPath) {
  std::vector<uint8_t> bytes;
  if (!ReadFile(hostPath, &bytes)) return nullptr;
  return DecodeBmp(bytes.data(), bytes.size());
}

bool EncodeBmp(const PixelBuffer &pixels, int bitsPerPixel, std::vector<uint8_t> *out) {
  if (!out || (bitsPerPixel != 24 && bitsPerPixel != 32) || pixels.width <= 0 ||
      pixels.height <= 0 || !pixels.bits)
    return false;
  const size_t stride = static_cast<size_t>(PixelBuffer::StrideFor(pixels.width, bitsPerPixel));
  const size_t image = stride * static_cast<size_t>(pixels.height);
  const size_t offset = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  // The file header stores the total size in a DWORD, so a larger image cannot be described.
  if (offset + image > 0xFFFFFFFFu) return false;
  // Zero-filled, so the padding at the end of each row and the fourth byte of 32-bit pixels stay
  // zero.
  out->assign(offset + image, 0);
  BITMAPFILEHEADER fh{kBmpFileMagic, static_cast<DWORD>(offset + image), 0, 0,
                      static_cast<DWORD>(offset)};
  std::memcpy(out->data(), &fh, sizeof fh);
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = pixels.width;
  h.biHeight = pixels.height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bitsPerPixel);
  h.biCompression = BI_RGB;
  h.biSizeImage = static_cast<DWORD>(image);
  h.biXPelsPerMeter = 3780;  // 96 dpi
  h.biYPelsPerMeter = 3780;
  std::memcpy(out->data() + sizeof fh, &h, sizeof h);
  for (int y = 0; y < pixels.height; ++y) {
    // BMP rows run bottom-up: with height 4, buffer row 0 lands at offset + 3 * stride and row 3
    // at offset.
    const size_t row = offset + stride * static_cast<size_t>(pixels.height - 1 - y);
    // 32-bit buffers copy their bytes directly. Other depths go through ReadPixel, writing its low
    // byte first, the same order DecodeBmp packs.
    if (pixels.bitsPerPixel == 32) {
      EncodeRow32(pixels.Row(y), pixels.width, bitsPerPixel, out->data() + row);
      continue;
    }
    for (int x = 0; x < pixels.width; ++x) {
      const uint32_t p = ReadPixel(pixels, x, y);
      if (bitsPerPixel == 32) {
        Put<uint32_t>(out, row + 4 * static_cast<size_t>(x), p);
      } else {
        uint8_t *q = out->data() + row + 3 * static_cast<size_t>(x);
        q[0] = static_cast<uint8_t>(p);
        q[1] = static_cast<uint8_t>(p >> 8);
        q[2] = static_cast<uint8_t>(p >> 16);
      }
    }
  }
  return true;
}

bool WriteBmpFile(const std::string &hostPath, const PixelBuffer &pixels, int bitsPerPixel) {
  std::vector<uint8_t> bytes;
  // Short-circuits, so nothing is written to the file when encoding fails.
  return EncodeBmp(pixels, bitsPerPixel, &bytes) && SaveBytes(hostPath, bytes);
}

HANDLE LoadImageA(HINSTANCE, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  // Only file-based bitmaps are handled; icons, cursors and resources fail here.
  if (!name || type != IMAGE_BITMAP || !(fuLoad & LR_LOADFROMFILE) || cx < 0 || cy < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto px = ReadBmpFile(MapPathToHost(name));
  if (!px) {
    // Any read or decode failure, including a file over the limits, is reported as not found.
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  // A cx or cy of 0 keeps the file's own size on that axis.
  const int w = cx ? cx : px->width, h = cy ? cy : px->height;
  const bool mono = (fuLoad & LR_MONOCHROME) || px->bitsPerPixel == 1;
  const bool dib = (fuLoad & LR_CREATEDIBSECTION) != 0;
  // A new buffer is needed when the size changes, when a 1-bit result is wanted from a colour
  // image, or when a colour DIB section is wanted from a buffer that is not bottom-up. It is
  // 24-bit for a DIB section and 32-bit otherwise.
  if (w != px->width || h != px->height || (mono && px->bitsPerPixel != 1) ||
      (dib && !mono && !px->bottomUp)) {
    auto out = PixelBuffer::Make(w, h, mono ? 1 : (dib ? 24 : 32), dib);
    if (!out) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    // Zero offsets and no flips make this a nearest-pixel scale. Shrinking width 4 to 2 sends x =
    // 1 to SourceX = 1 * 4 / 2 = 2.
    BlitMap map;
    map.dst = RECT{0, 0, w, h};
    map.sw = px->width;
    map.sh = px->height;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) WritePixel(*out, x, y, ReadPixel(*px, map.SourceX(x), map.SourceY(y)));
    px = std::move(out);
  }
  return CreateBitmapFromPixels(std::move(px), dib);
}
