#include "platform/kernel/Gbk.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace {

// One converter per thread and direction: iconv_t keeps state and must not be
// shared between threads.
class Converter {
 public:
  Converter(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter &) = delete;
  Converter &operator=(const Converter &) = delete;

  // Converts `in`; when a sequence cannot be converted, `skip` tells how many
  // input bytes to drop in its place (a '?' is written for them).
  template <typename Skip>
  std::string Run(std::string_view in, Skip skip) {
    std::string out;
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      out.assign(in.size(), '?');
      return out;
    }
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out.resize(in.size() * 2 + 16);
    char *src = const_cast<char *>(in.data());
    size_t srcLeft = in.size();
    size_t used = 0;
    while (srcLeft > 0) {
      char *dst = out.data() + used;
      size_t dstLeft = out.size() - used;
      size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      used = out.size() - dstLeft;
      if (rc != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) {
        out.resize(out.size() * 2);
        continue;
      }
      // EILSEQ or EINVAL (truncated at the end): replace and go on.
      size_t n = skip(reinterpret_cast<const unsigned char *>(src), srcLeft);
      if (n == 0 || n > srcLeft) n = 1;
      src += n;
      srcLeft -= n;
      if (used == out.size()) out.resize(out.size() * 2);
      out[used++] = '?';
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(used);
    return out;
  }

 private:
  iconv_t cd_;
};

// Length of the well-formed UTF-8 sequence at p, or 1 for a stray byte.
size_t Utf8SequenceLength(const unsigned char *p, size_t left) {
  unsigned char c = p[0];
  size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 1;
  if (n == 1 || n > left) return 1;
  for (size_t i = 1; i < n; ++i)
    if ((p[i] & 0xC0) != 0x80) return 1;
  return n;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
  thread_local Converter conv("UTF-8", "CP936");
  // A bad pair is dropped one byte at a time, so that a valid character
  // following a stray lead byte is kept.
  return conv.Run(gbk, [](const unsigned char *, size_t) { return size_t{1}; });
}

std::string Utf8ToGbk(std::string_view utf8) {
  thread_local Converter conv("CP936", "UTF-8");
  return conv.Run(utf8, Utf8SequenceLength);
}

BOOL IsDBCSLeadByte(BYTE testChar) { return testChar >= 0x81 && testChar <= 0xFE ? TRUE : FALSE; }

size_t GbkCutLength(std::string_view text, size_t maxBytes) {
  auto trail = [](unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; };
  size_t i = 0;
  while (i < text.size()) {
    const bool pair = IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size() &&
                      trail(static_cast<unsigned char>(text[i + 1]));
    const size_t next = i + (pair ? 2 : 1);
    if (next > maxBytes) break;
    i = next;
  }
  return i;
}

size_t GbkCopyToBuffer(std::string_view text, char *buffer, size_t size) {
  if (buffer == nullptr || size == 0) return 0;
  const size_t n = GbkCutLength(text, size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return n;
}

bool GbkEqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto fold = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; };
  for (size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (IsDBCSLeadByte(x) && i + 1 < a.size()) {
      if (x != y || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (fold(x) != fold(y)) {
      return false;
    }
  }
  return true;
}
