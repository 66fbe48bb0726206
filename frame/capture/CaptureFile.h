// The picture files of the screen capture: the file name from what the user
// typed and the type chosen, the BMP bytes of a captured area (always 24
// bits per pixel), and the writing of a BMP or a PNG file. Each file is
// replaced atomically: a reader, or a crash in the middle, finds the old
// file or the new one, never a part.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"

namespace capture {

// The save dialog's type list: PNG first (recommended), then BMP.
inline constexpr const char *kCaptureFilter = "PNG(*.PNG) 推荐选用的格式|*.png|位图(*.BMP)|*.bmp";
inline constexpr int kPngFilter = 1;
inline constexpr int kBmpFilter = 2;

// The extension of a type (".png", ".bmp"); null for an index out of the list.
const char *CaptureExtension(int filterIndex);
// The typed name with the extension appended unless it already ends with it
// (compared without regard to ASCII case).
std::string CaptureFileName(const std::string &typed, const char *extension);

// The BMP file of `width` x `height` pixels of `source` from (left, top):
// the 14-byte file header, the 40-byte information header and the rows
// bottom-up at 24 bits per pixel. False when a bitmap of that size cannot be
// made (the caller tells the user the memory ran out).
bool CaptureBmpBytes(HDC source, int left, int top, int width, int height, std::vector<uint8_t> *file);

enum class CaptureWrite {
  kWritten,
  kCannotWrite,    // the file (or the converter's source) could not be written
  kConvertFailed,  // the BMP could not be turned into a PNG
};

// Writes the BMP bytes to `hostPath` as they are, or (png) converted to PNG.
// The PNG's source is a BMP file of its own in a private temporary folder,
// removed afterwards whatever the outcome.
CaptureWrite WriteCaptureFile(const std::string &hostPath, const std::vector<uint8_t> &bmp, bool png);

}  // namespace capture
