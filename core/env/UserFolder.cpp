#include "core/env/UserFolder.h"

#include <cstring>

char UserFolder[kUserFolderSize] = "..\\..\\ZenkUser\\";

void SetUserFolder(const char *path) {
  if (path == nullptr || *path == '\0') path = kDefaultUserFolder;
  constexpr size_t kMaxChars = kUserFolderSize - 2;
  // Walk whole characters: a trailing 0x5C can be the trail byte of a
  // double-byte character, and a cut must not leave half of one.
  size_t n = 0;
  bool endsWithSeparator = false;
  while (path[n] != '\0') {
    const unsigned char c = static_cast<unsigned char>(path[n]);
    const size_t step = (c >= 0x81 && c <= 0xFE && path[n + 1] != '\0') ? 2 : 1;
    if (n + step > kMaxChars) break;
    endsWithSeparator = step == 1 && (c == '\\' || c == '/');
    n += step;
  }
  memmove(UserFolder, path, n);
  if (!endsWithSeparator) UserFolder[n++] = '\\';
  UserFolder[n] = '\0';
}
