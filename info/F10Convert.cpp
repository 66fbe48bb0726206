/*
 * Checks text strictly as UTF-8 and converts it into code page 936 in a malloc'd buffer kept by
 * one process-wide converter. Convert validates first, so bad input never touches the buffer. It
 * then converts with Utf8ToGbk, grows the buffer through Reserve when the result plus its NUL does
 * not fit, and copies the result in. The buffer is reused by the next conversion, so a caller must
 * finish with Text() before converting again.
 */
#include "info/F10Convert.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "platform/kernel/Gbk.h"

namespace {

// The length of the sequence that a lead byte starts, 0 for a byte that
// cannot start one.
size_t SequenceLength(unsigned char lead) {
  // Zero maps to 0, so an embedded NUL fails validation. So do continuation bytes 80..BF, the
  // overlong leads C0 and C1, and leads from F5 up.
  if (lead >= 0x01 && lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The allowed range of the second byte after a lead (the rest are 80..BF).
bool SecondByteFits(unsigned char lead, unsigned char second) {
  switch (lead) {
    case 0xE0: return second >= 0xA0 && second <= 0xBF;  // no overlong forms
    case 0xED: return second >= 0x80 && second <= 0x9F;  // no surrogates
    case 0xF0: return second >= 0x90 && second <= 0xBF;
    case 0xF4: return second >= 0x80 && second <= 0x8F;  // nothing above U+10FFFF
    default: return second >= 0x80 && second <= 0xBF;
  }
}

}  // namespace

bool IsWellFormedUtf8(std::string_view text) {
  const auto *p = reinterpret_cast<const unsigned char *>(text.data());
  size_t left = text.size();
  while (left > 0) {
    const size_t n = SequenceLength(p[0]);
    // A sequence longer than what remains means the text ends mid-character, as with a lone E4 as
    // the last byte.
    if (n == 0 || n > left) return false;
    if (n > 1 && !SecondByteFits(p[0], p[1])) return false;
    // The second byte was checked above by its own range, so this loop checks only bytes three and
    // four. E4 B8 AD passes: n is 3, B8 is in 80..BF and AD has the top bits 10.
    for (size_t i = 2; i < n; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
    }
    p += n;
    left -= n;
  }
  return true;
}

ConVertUtf8ToChar::ConVertUtf8ToChar() {
  ansi_ = static_cast<char *>(std::malloc(kInitialCapacity));
  if (ansi_ == nullptr) return;
  ansi_[0] = '\0';
  ansiCapacity_ = kInitialCapacity;
}

ConVertUtf8ToChar::~ConVertUtf8ToChar() { Release(); }

void ConVertUtf8ToChar::Release() {
  std::free(ansi_);
  ansi_ = nullptr;
  length_ = 0;
  ansiCapacity_ = 0;
}

// Grows the buffer to bytes + 100 when bytes is not below its capacity.
bool ConVertUtf8ToChar::Reserve(size_t bytes) {
  // The test is strict, so a request equal to the capacity still grows. A 79999-byte result needs
  // 80000 with its NUL, which is not below 80000, so the buffer becomes 80100 bytes.
  if (ansi_ != nullptr && bytes < static_cast<size_t>(ansiCapacity_)) return true;
  const size_t wanted = bytes + 100;
  // The capacity is kept as int32_t, so any size above its maximum fails and the buffer is
  // released.
  if (wanted > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    Release();
    return false;
  }
  char *grown = static_cast<char *>(std::malloc(wanted));
  if (grown == nullptr) {
    Release();
    return false;
  }
  if (ansi_ != nullptr) std::memcpy(grown, ansi_, static_cast<size_t>(length_));
  std::free(ansi_);
  ansi_ = grown;
  ansiCapacity_ = static_cast<int32_t>(wanted);
  if (length_ == 0) ansi_[0] = '\0';
  return true;
}

bool ConVertUtf8ToChar::Convert(std::string_view text) {
  if (!IsWellFormedUtf8(text)) return false;
  const std::string gbk = Utf8ToGbk(text);
  const size_t m = gbk.size() + 1;
  if (!Reserve(m)) return false;
  std::memcpy(ansi_, gbk.data(), gbk.size());
  ansi_[gbk.size()] = '\0';
  // The length counts the NUL, so "ab" stores 3.
  length_ = static_cast<int32_t>(m);
  return true;
}

ConVertUtf8ToChar &F10Converter() {
  // Function-local static: it is built on the first call and destroyed at exit, and every caller
  // shares the one buffer.
  static ConVertUtf8ToChar converter;
  return converter;
}
