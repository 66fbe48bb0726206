// Fixed text fields of the stored records: NUL-terminated code page 936
// text padded with zeros.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "platform/kernel/Gbk.h"

// The text of a field, bounded by the field when it has no NUL.
inline std::string_view FieldText(const char *field, size_t size) {
  const void *nul = std::memchr(field, 0, size);
  return {field, nul != nullptr ? static_cast<size_t>(static_cast<const char *>(nul) - field) : size};
}

template <size_t N>
std::string_view FieldText(const char (&field)[N]) {
  return FieldText(field, N);
}

// Zero-fills the field, then copies at most N - 1 bytes of text into it,
// never ending inside a double-byte character.
template <size_t N>
void SetFieldText(char (&field)[N], std::string_view text) {
  std::memset(field, 0, N);
  GbkCopyToBuffer(text, field, N);
}
