// The pictures a formula names: the picture-name rule on the name, and the
// BMP reader on the bytes of the file. The input is the name, a NUL, then
// the file; an input without a NUL is a file whose name is "sample".
//
// Besides memory errors the target checks: a name is refused or becomes a
// path of the Bmp folder whose one component holds no separator, colon,
// control byte or "..", outside double-byte characters, and ends in ".bmp"
// in some case; a picture the reader takes is 1 to 4096 pixels a side, of 1
// or 32 bits, and every pixel of it can be read.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "formula/draw/PictureName.h"
#include "platform/gdi/BmpFile.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

bool EndsWithBmpInAnyCase(const std::string &s) {
  if (s.size() < 4) return false;
  std::string tail = s.substr(s.size() - 4);
  for (char &c : tail) c = static_cast<char>(c | 0x20);
  return tail == ".bmp";
}

void CheckName(const std::string &name) {
  const std::string path = PicturePath(name.c_str());
  if (!IsPlainPictureName(name.c_str())) {
    Check(path.empty());
    return;
  }
  const std::string folder = std::string(kPictureFolder) + "\\";
  Check(path.compare(0, folder.size(), folder) == 0);
  const std::string component = path.substr(folder.size());
  Check(!component.empty() && EndsWithBmpInAnyCase(component));
  Check(component.compare(0, name.size(), name) == 0);
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c >= 0x81 && c <= 0xFE) {
      Check(i + 1 < name.size());
      ++i;
      continue;
    }
    Check(c >= 0x20 && c != 0x7F && c != '\\' && c != '/' && c != ':');
    Check(!(c == '.' && i + 1 < name.size() && name[i + 1] == '.'));
  }
}

void CheckPicture(const uint8_t *data, size_t size) {
  auto px = DecodeBmp(size == 0 ? nullptr : data, size);
  if (!px) return;
  Check(size <= kMaxBmpFileBytes);
  Check(px->width >= 1 && px->width <= kMaxBmpSide && px->height >= 1 && px->height <= kMaxBmpSide);
  Check(px->bitsPerPixel == 1 || px->bitsPerPixel == 32);
  Check(px->bits != nullptr && px->ByteSize() <= px->storage.size());
  // Every pixel, read as the painting reads it.
  volatile uint32_t sink = 0;
  for (int y = 0; y < px->height; ++y)
    for (int x = 0; x < px->width; ++x) sink = sink ^ ReadPixel(*px, x, y);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const void *nul = size == 0 ? nullptr : std::memchr(data, '\0', size);
  if (nul == nullptr) {
    CheckName("sample");
    CheckPicture(data, size);
    return 0;
  }
  const size_t nameLength = static_cast<size_t>(static_cast<const uint8_t *>(nul) - data);
  CheckName(std::string(reinterpret_cast<const char *>(data), nameLength));
  CheckPicture(data + nameLength + 1, size - nameLength - 1);
  return 0;
}
