#include "core/base/Strings.h"

#include <cstring>

#include "platform/kernel/Gbk.h"

namespace {

bool IsBlank(char c) {
  const auto b = static_cast<unsigned char>(c);
  return (b >= 1 && b <= 32) || b == 127;
}

}  // namespace

int AnsiStringToBuffer(std::string_view text, char *buffer, int size) {
  if (size <= 0) {
    return 0;
  }
  return static_cast<int>(GbkCopyToBuffer(text, buffer, static_cast<size_t>(size)));
}

char *AnsiStringToTempBuffer(std::string_view text) {
  // One buffer per thread: the login and worker threads call this as well
  // as the GUI thread, and a single shared buffer would be overwritten
  // under them.
  thread_local char buffer[512];
  AnsiStringToBuffer(text, buffer, sizeof(buffer));
  return buffer;
}

void TrimLeft(char *s) {
  if (s == nullptr) {
    return;
  }
  size_t skip = 0;
  while (s[skip] != '\0' && IsBlank(s[skip])) {
    ++skip;
  }
  if (skip > 0) {
    std::memmove(s, s + skip, std::strlen(s + skip) + 1);
  }
}

void TrimRight(char *s) {
  if (s == nullptr) {
    return;
  }
  size_t n = std::strlen(s);
  while (n > 0 && IsBlank(s[n - 1])) {
    --n;
  }
  s[n] = '\0';
}

void TrimString(char *s) {
  TrimRight(s);
  TrimLeft(s);
}

void EscapeAmpersands(AnsiString &text) {
  AnsiString escaped;
  escaped.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '&') {
      escaped += '&';
    }
    escaped += c;
  }
  text = escaped;
}
