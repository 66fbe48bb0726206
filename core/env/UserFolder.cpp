#include "core/env/UserFolder.h"

#include <cstring>

char UserFolder[kUserFolderSize] = "..\\..\\ZenkUser\\";

void SetUserFolder(const char *path) {
  if (path == nullptr || *path == '\0') path = kDefaultUserFolder;
  size_t n = strnlen(path, kUserFolderSize - 2);
  memcpy(UserFolder, path, n);
  // A trailing 0x5C can be the trail byte of a double-byte character, so the
  // test for a closing backslash walks the characters from the start.
  bool endsWithSeparator = false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(UserFolder[i]);
    if (c >= 0x81 && c <= 0xFE && i + 1 < n) {
      ++i;
      endsWithSeparator = false;
    } else {
      endsWithSeparator = (c == '\\' || c == '/');
    }
  }
  if (!endsWithSeparator) UserFolder[n++] = '\\';
  UserFolder[n] = '\0';
}
