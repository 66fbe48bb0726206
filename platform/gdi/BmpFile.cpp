// BMP files in and out, and LoadImageA for bitmap files.
#include "platform/gdi/BmpFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/BlitCore.h"
#include "platform/kernel/Handles.h"
#include "platform/kernel/PathMap.h"

namespace {

constexpr WORD kBmpMagic = 0x4D42;  // "BM"
constexpr size_t kMaxFileSize = size_t{1} << 30;

bool ReadFile(const std::string &path, std::vector<uint8_t> *bytes) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<uint64_t>(size) > kMaxFileSize) return false;
  in.seekg(0);
  bytes->resize(static_cast<size_t>(size));
  return static_cast<bool>(in.read(reinterpret_cast<char *>(bytes->data()), size));
}

bool SaveBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
  std::FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

template <class T>
void Put(std::vector<uint8_t> *out, size_t at, T value) {
  std::memcpy(out->data() + at, &value, sizeof(T));
}

}  // namespace

std::shared_ptr<PixelBuffer> DecodeBmp(const uint8_t *data, size_t size) {
  if (!data || size < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) return nullptr;
  BITMAPFILEHEADER fh;
  std::memcpy(&fh, data, sizeof fh);
  if (fh.bfType != kBmpMagic) return nullptr;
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
  for (int y = 0; y < view.height; ++y)
    for (int x = 0; x < view.width; ++x) WritePixel(*px, x, y, view.Pixel(x, y));
  return px;
}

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
  if (offset + image > 0xFFFFFFFFu) return false;
  out->assign(offset + image, 0);
  BITMAPFILEHEADER fh{kBmpMagic, static_cast<DWORD>(offset + image), 0, 0,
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
    const size_t row = offset + stride * static_cast<size_t>(pixels.height - 1 - y);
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
  return EncodeBmp(pixels, bitsPerPixel, &bytes) && SaveBytes(hostPath, bytes);
}

HANDLE LoadImageA(HINSTANCE, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  if (!name || type != IMAGE_BITMAP || !(fuLoad & LR_LOADFROMFILE) || cx < 0 || cy < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto px = ReadBmpFile(MapPathToHost(name));
  if (!px) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  const int w = cx ? cx : px->width, h = cy ? cy : px->height;
  const bool mono = (fuLoad & LR_MONOCHROME) || px->bitsPerPixel == 1;
  const bool dib = (fuLoad & LR_CREATEDIBSECTION) != 0;
  if (w != px->width || h != px->height || (mono && px->bitsPerPixel != 1) ||
      (dib && !mono && !px->bottomUp)) {
    auto out = PixelBuffer::Make(w, h, mono ? 1 : (dib ? 24 : 32), dib);
    if (!out) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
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
