// Names of the formula language as stored: cut at a character boundary and
// compared without regard to case, by the compiler, the built-in table and
// the compiled statements alike.
#pragma once

#include <cstddef>

// A lead byte 0x81-0xFE followed by a trail byte 0x40-0xFE other than 0x7F.
inline bool IsDoubleByteAt(const char *p) {
  const unsigned char lead = static_cast<unsigned char>(p[0]);
  const unsigned char trail = static_cast<unsigned char>(p[1]);
  return lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
}

// Copies at most size - 1 bytes of text into buf without splitting a
// double-byte character, zero-filling the rest of buf.
void CopyNameText(char *buf, size_t size, const char *text, size_t len);
// Case-insensitive (ASCII) comparison of two NUL-terminated texts.
int CompareNoCase(const char *a, const char *b);
