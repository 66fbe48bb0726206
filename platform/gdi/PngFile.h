// PNG files of pixels: a buffer (or a rectangle of it), a bitmap or a
// rectangle of a DC written as 8-bit RGB without alpha; and PNG files read
// back into 32-bit top-down buffers (for tests and tools).
//
// Paths are host paths (UTF-8, slashes), not the program's Windows-form
// paths: these files are for tests, captures and tools.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/PixelBuffer.h"

// The PNG bytes of `area` of `pixels` (target coordinates, clipped to the
// buffer; null means the whole buffer). False when nothing is left after
// clipping or encoding fails.
bool EncodePng(const PixelBuffer &pixels, const RECT *area, std::vector<uint8_t> *out);
// The same into a file (replaced when it exists).
bool WritePng(const std::string &path, const PixelBuffer &pixels, const RECT *area = nullptr);
// A whole bitmap.
bool WritePngBitmap(const std::string &path, HBITMAP hbm);
// A rectangle of what a DC shows, in the DC's logical coordinates (the
// window's client area for a window DC), clipped to its pixels.
bool WritePngDC(const std::string &path, HDC hdc, const RECT &rect);

// A PNG decoded to a 32-bit top-down buffer (0x00RRGGBB; any alpha is
// dropped, palette, grey and 16-bit images converted). Null when the data
// is not a PNG, is damaged or is larger than a buffer can be.
std::shared_ptr<PixelBuffer> DecodePng(const uint8_t *data, size_t size);
std::shared_ptr<PixelBuffer> ReadPng(const std::string &path);
