/*
 * Saves a captured screen area as a BMP file, or converts it to a PNG file. CaptureBmpBytes writes
 * the 14-byte file header and the 40-byte info header by hand and lets GetDIBits fill in the
 * padded rows behind them. WriteCaptureFile hands those bytes straight to ReplaceFileAtomically
 * for a BMP. For a PNG it stores them in a PrivateTempFile, reads them back, parses them with
 * PixelsOfBmp and encodes the pixels with EncodePng. PixelsOfBmp accepts only the layout that
 * CaptureBmpBytes produces, so the two must change together.
 */
#include "frame/capture/CaptureFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PngFile.h"
#include "platform/print/PageFiles.h"

namespace capture {
namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kInfoHeaderBytes = 40;
// The pixels start right after both headers, at byte 54, and PixelsOfBmp refuses any file whose
// offset field holds another value.
constexpr size_t kPixelsOffset = kFileHeaderBytes + kInfoHeaderBytes;

// Little-endian stores, as BMP headers need them; Put32 writes the low half at `at` and the high
// half two bytes later.
void Put16(std::vector<uint8_t> &b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t> &b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}
// The caller must already have checked that at + 3 lies inside the vector.
uint32_t Get32(const std::vector<uint8_t> &b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Bytes per row at 24 bits, rounded up to a multiple of four. Width 5 gives (120 + 31) / 32 = 4
// words, so 16 bytes, of which 15 hold pixels.
size_t RowBytes(int width) { return static_cast<size_t>((width * 24 + 31) / 32) * 4; }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only ASCII letters are folded, so any other byte, a GBK one for example, must match exactly.
bool EndsWithNoCase(const std::string &text, const std::string &tail) {
  if (tail.size() > text.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i)
    if (LowerAscii(text[text.size() - tail.size() + i]) != LowerAscii(tail[i])) return false;
  return true;
}

// The pixels of a 24-bit bottom-up BMP as CaptureBmpBytes writes them; null
// for anything else.
std::shared_ptr<PixelBuffer> PixelsOfBmp(const std::vector<uint8_t> &file) {
  if (file.size() < kPixelsOffset || file[0] != 'B' || file[1] != 'M') return nullptr;
  // Width and height sit at offsets 18 and 22; a negative height, which means top-down rows, is
  // refused below.
  const auto width = static_cast<int32_t>(Get32(file, 18));
  const auto height = static_cast<int32_t>(Get32(file, 22));
  // Offset 26 holds the planes in its low 16 bits and the bit count in its high 16 bits, so the
  // shift keeps only the bits per pixel.
  if (Get32(file, 10) != kPixelsOffset || (Get32(file, 26) >> 16) != 24 || width <= 0 || height <= 0)
    return nullptr;
  // The buffer has 32 bits per pixel: blue, green and red go into the low three bytes and the top
  // byte stays zero.
  auto pixels = PixelBuffer::Make(width, height, 32);
  const size_t row = RowBytes(width);
  // A file shorter than all of its padded rows is refused, so the copy loop never reads past the
  // end.
  if (!pixels || file.size() < kPixelsOffset + row * static_cast<size_t>(height)) return nullptr;
  for (int y = 0; y < height; ++y) {
    // Picture row y is file row height - 1 - y, because BMP rows run bottom-up.
    const uint8_t *from = file.data() + kPixelsOffset + row * static_cast<size_t>(height - 1 - y);
    auto *to = reinterpret_cast<uint32_t *>(pixels->Row(y));
    for (int x = 0; x < width; ++x, from += 3)
      to[x] = static_cast<uint32_t>(from[0]) | (from[1] << 8) | (from[2] << 16);
  }
  return pixels;
}

// A folder only this user can enter, removed with its one file when the
// value goes.
class PrivateTempFile {
 public:
  // mkdtemp replaces XXXXXX and creates the folder with mode 0700. An unset or empty TMPDIR falls
  // back to /tmp. On failure folder_ stays empty and Write refuses.
  PrivateTempFile() {
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/zk-capture-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) {
      folder_ = pattern;
      path_ = folder_ + "/capture.bmp";
    }
  }
  ~PrivateTempFile() {
    if (folder_.empty()) return;
    ::unlink(path_.c_str());
    ::rmdir(folder_.c_str());
  }
  // Copying is deleted so that only one value removes the folder.
  PrivateTempFile(const PrivateTempFile &) = delete;
  PrivateTempFile &operator=(const PrivateTempFile &) = delete;

  // Creates the file (it must not exist yet) with the bytes.
  bool Write(const std::vector<uint8_t> &bytes) const {
    if (folder_.empty()) return false;
    // O_EXCL makes the open fail if the name already exists, so the bytes always go into a new
    // file with mode 0600.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      // A write that fails or writes nothing stops the loop, and the short count then makes Write
      // return false.
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    return ::close(fd) == 0 && done == bytes.size();
  }
  std::vector<uint8_t> Read() const {
    std::ifstream in(path_, std::ios::binary);
    // A file that cannot be opened gives an empty vector, which PixelsOfBmp turns into null.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string folder_;
  std::string path_;
};

// The converter: the BMP file at the temporary place into a PNG file.
bool ConvertToPng(const PrivateTempFile &source, const std::string &hostPath) {
  const auto pixels = PixelsOfBmp(source.Read());
  std::vector<uint8_t> png;
  // Nothing reaches hostPath unless the BMP was parsed and encoded; each step runs only if the one
  // before it succeeded.
  return pixels && EncodePng(*pixels, nullptr, &png) && ReplaceFileAtomically(hostPath, png);
}

}  // namespace

// The indices follow the order of kCaptureFilter, counting from 1.
const char *CaptureExtension(int filterIndex) {
  switch (filterIndex) {
    case kPngFilter: return ".png";
    case kBmpFilter: return ".bmp";
    default: return nullptr;
  }
}

std::string CaptureFileName(const std::string &typed, const char *extension) {
  // "shot.PNG" with ".png" stays as it was typed, while "shot" becomes "shot.png"; a null
  // extension leaves every name unchanged.
  if (extension == nullptr || EndsWithNoCase(typed, extension)) return typed;
  return typed + extension;
}

bool CaptureBmpBytes(HDC source, int left, int top, int width, int height, std::vector<uint8_t> *file) {
  if (width <= 0 || height <= 0) return false;
  // The bitmap takes the format of the source, and GetDIBits converts it to 24 bits below.
  HBITMAP bitmap = CreateCompatibleBitmap(source, width, height);
  if (bitmap == nullptr) return false;
  HDC memory = CreateCompatibleDC(source);
  // The bitmap is selected into a memory DC only for the copy, then selected out again before
  // GetDIBits reads it.
  HGDIOBJ old = SelectObject(memory, reinterpret_cast<HGDIOBJ>(bitmap));
  BitBlt(memory, 0, 0, width, height, source, left, top, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);

  const size_t image = RowBytes(width) * static_cast<size_t>(height);
  // The vector is zero-filled, so the padding at the end of each row and the header fields never
  // set stay zero.
  file->assign(kPixelsOffset + image, 0);
  std::vector<uint8_t> &b = *file;
  // 0x4D42 stored little-endian gives the bytes 'B' and 'M'.
  Put16(b, 0, 0x4D42);
  Put32(b, 2, static_cast<uint32_t>(image + kPixelsOffset));
  Put32(b, 10, kPixelsOffset);
  BITMAPINFO info{};
  info.bmiHeader.biSize = kInfoHeaderBytes;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  // The info header fills bytes 14 to 53, and the same struct then tells GetDIBits which format to
  // produce.
  std::memcpy(b.data() + kFileHeaderBytes, &info.bmiHeader, kInfoHeaderBytes);
  // A positive biHeight makes GetDIBits write the rows bottom-up; it returns the number of rows it
  // copied.
  const int rows = GetDIBits(source, bitmap, 0, static_cast<UINT>(height), b.data() + kPixelsOffset, &info,
                             DIB_RGB_COLORS);
  DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap));
  // A short copy counts as a failure, just like a bitmap that could not be created.
  return rows == height;
}

CaptureWrite WriteCaptureFile(const std::string &hostPath, const std::vector<uint8_t> &bmp, bool png) {
  if (!png) return ReplaceFileAtomically(hostPath, bmp) ? CaptureWrite::kWritten : CaptureWrite::kCannotWrite;
  // The destructor of source deletes the temporary file and folder on each of the returns below.
  const PrivateTempFile source;
  if (!source.Write(bmp)) return CaptureWrite::kCannotWrite;
  return ConvertToPng(source, hostPath) ? CaptureWrite::kWritten : CaptureWrite::kConvertFailed;
}

}  // namespace capture
