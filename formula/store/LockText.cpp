#include "formula/store/LockText.h"

#include <cstdint>

namespace {

// Lock texts are at most this long; both sides are compared over it.
constexpr size_t kLockTextRoom = 64;

// The bytes of a text up to its NUL or size, then zeros, with ASCII letters
// folded to upper case unless they are the second byte of a double-byte
// character.
void Normalise(const char *text, size_t size, uint8_t (&out)[kLockTextRoom], uint8_t &overflow) {
  bool ended = text == nullptr;
  bool trail = false;
  overflow = 0;
  for (size_t i = 0; i < kLockTextRoom + 1; ++i) {
    uint8_t c = 0;
    if (!ended && i < size) c = static_cast<uint8_t>(text[i]);
    if (c == 0) ended = true;
    if (ended) c = 0;
    if (i == kLockTextRoom) {
      overflow = c;
      break;
    }
    const bool lower = !trail && c >= 'a' && c <= 'z';
    out[i] = static_cast<uint8_t>(lower ? c - 32 : c);
    trail = !trail && c >= 0x81 && c <= 0xFE;
  }
}

}  // namespace

bool LockTextMatches(const char *typed, size_t typedSize, const char *stored, size_t storedSize) {
  uint8_t a[kLockTextRoom] = {};
  uint8_t b[kLockTextRoom] = {};
  uint8_t overA = 0;
  uint8_t overB = 0;
  Normalise(typed, typedSize, a, overA);
  Normalise(stored, storedSize, b, overB);
  uint8_t diff = static_cast<uint8_t>(overA | overB);
  for (size_t i = 0; i < kLockTextRoom; ++i) diff = static_cast<uint8_t>(diff | (a[i] ^ b[i]));
  WipeLockBytes(a, sizeof a);
  WipeLockBytes(b, sizeof b);
  return diff == 0;
}

void WipeLockBytes(void *data, size_t size) {
  volatile auto *p = static_cast<volatile char *>(data);
  for (size_t i = 0; i < size; ++i) p[i] = 0;
}

void WipeLockText(std::string &text) {
  WipeLockBytes(text.data(), text.size());
  text.clear();
}
