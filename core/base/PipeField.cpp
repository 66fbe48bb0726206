#include "core/base/PipeField.h"

#include <cstring>

#include "core/base/Strings.h"

const char *NextPipeField(const char *text, char *buffer, int size) {
  if (size > 0) buffer[0] = '\0';
  if (text == nullptr) return nullptr;
  const char *bar = std::strchr(text, '|');
  const size_t length = bar != nullptr ? static_cast<size_t>(bar - text) : std::strlen(text);
  if (size > 0) {
    const size_t n = length < static_cast<size_t>(size - 1) ? length : static_cast<size_t>(size - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    TrimString(buffer);
  }
  return bar != nullptr ? bar + 1 : text + length;
}
