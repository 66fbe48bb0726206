/*
 * Copies a name into a fixed buffer without cutting a double-byte character in half, and compares
 * names byte by byte with only ASCII letters folded to lower case.
 */
#include "formula/eval/FormulaNames.h"

#include <cstring>

void CopyNameText(char *buf, size_t size, const char *text, size_t len) {
  std::memset(buf, 0, size);
  if (size == 0 || text == nullptr) {
    return;
  }
  size_t n = 0;
  while (n < len && text[n] != '\0') {
    // A lead byte counts as a pair only when its trail byte lies within len; a pair that would
    // pass size - 1 stops the copy before it.
    const size_t step = IsDoubleByteAt(text + n) && n + 1 < len ? 2 : 1;
    if (n + step > size - 1) {
      break;
    }
    n += step;
  }
  std::memcpy(buf, text, n);
}

int CompareNoCase(const char *a, const char *b) {
  for (;; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) {
      return x < y ? -1 : 1;
    }
    if (x == '\0') {
      return 0;
    }
  }
}
