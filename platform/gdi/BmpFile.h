// BMP files: read 1, 4, 8, 24 and 32 bits per pixel (BI_RGB; 32-bit also
// BI_BITFIELDS with the usual masks; bottom-up or top-down), write 24 or 32.
// And LoadImageA for bitmap files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/PixelBuffer.h"

// "BM", the first two bytes of a BMP file.
inline constexpr WORD kBmpFileMagic = 0x4D42;
// What the reader takes: files of at most 16 MiB, pictures of at most 4096
// pixels a side. Pictures can come from files others wrote (those a formula
// names), so the reader stays small and bounded.
inline constexpr size_t kMaxBmpFileBytes = size_t{16} << 20;
inline constexpr int kMaxBmpSide = 4096;

// The pixels of a BMP image. A 1-bit image whose colour table is black then
// white stays a 1-bit buffer; every other image becomes a 32-bit top-down
// buffer. Null when the data is not a BMP, is truncated, uses compression,
// gives sizes out of reach, or is larger than the limits above.
std::shared_ptr<PixelBuffer> DecodeBmp(const uint8_t *data, size_t size);
// A host path (UTF-8, slashes); null for a file over the size limit.
std::shared_ptr<PixelBuffer> ReadBmpFile(const std::string &hostPath);

// A BMP file of the whole buffer with 24 or 32 bits per pixel, bottom-up
// rows. False for another depth or an empty buffer.
bool EncodeBmp(const PixelBuffer &pixels, int bitsPerPixel, std::vector<uint8_t> *out);
bool WriteBmpFile(const std::string &hostPath, const PixelBuffer &pixels, int bitsPerPixel);

// LoadImageA types and flags.
constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_MONOCHROME = 0x0001;
constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_DEFAULTSIZE = 0x0040;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;

// Bitmaps from files only: type IMAGE_BITMAP with LR_LOADFROMFILE, the name
// a Windows-form path. cx and cy, when not 0, stretch the image to that
// size. LR_CREATEDIBSECTION makes a DIB section, else a device bitmap;
// LR_MONOCHROME makes it 1-bit. Null for other types, resources, a missing
// or unreadable file.
HANDLE LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad);
