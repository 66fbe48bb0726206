/*
 * Checks formula picture names and builds the relative bitmap paths for pictures and icons. Names
 * are walked byte by byte as double-byte text, so a trail byte that happens to equal a path
 * character is skipped along with its lead byte.
 */
#include "formula/draw/PictureName.h"

#include <cstring>

namespace {

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }
bool IsControlByte(unsigned char c) { return c < 0x20 || c == 0x7F; }
bool IsPathByte(unsigned char c) { return c == '\\' || c == '/' || c == ':'; }

bool EndsWithBmp(const char *name, size_t length) {
  if (length < 4) return false;
  const char *tail = name + length - 4;
  return tail[0] == '.' && (tail[1] | 0x20) == 'b' && (tail[2] | 0x20) == 'm' && (tail[3] | 0x20) == 'p';
}

}  // namespace

bool IsPlainPictureName(const char *name) {
  if (name == nullptr || name[0] == '\0') return false;
  for (size_t i = 0; name[i] != '\0'; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (IsLeadByte(c)) {
      // A lead byte at the end meets the terminating zero, which is no trail byte, so the name is
      // refused; this also keeps the skip from going past the end.
      if (!IsTrailByte(static_cast<unsigned char>(name[i + 1]))) return false;
      ++i;
      continue;
    }
    if (IsControlByte(c) || IsPathByte(c)) return false;
    // Any two dots in a row fail, not only a whole ".." component, so "a..b" is refused as well.
    if (c == '.' && name[i + 1] == '.') return false;
  }
  return true;
}

std::string PicturePath(const char *name) {
  if (!IsPlainPictureName(name)) return std::string();
  std::string path = std::string(kPictureFolder) + "\\" + name;
  // "pic.BMP" is kept as it is, while "pic" becomes "pic.bmp".
  if (!EndsWithBmp(name, std::strlen(name))) path += ".bmp";
  return path;
}

std::string IconPath(int32_t number) {
  // Numbers outside the range are clamped: 0 gives Icon1 and 20 gives Icon14.
  if (number < kFirstIcon) number = kFirstIcon;
  if (number > kLastIcon) number = kLastIcon;
  return std::string(kIconFolder) + "\\Icon" + std::to_string(number) + ".bmp";
}
