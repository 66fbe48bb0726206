#include "core/compress/LCompressLite.h"

#include <cstring>

namespace {

// Space that must be left in the output before a code is read.
constexpr int kOutputReserve = 5;

}  // namespace

int LCompressLite::ReadCode(LzwBitState &bits, int width, const uint8_t *data, int length,
                            int &position) {
  int result = 0;
  for (int i = 0; i < width; ++i) {
    if (bits.mask == 0x80) {
      if (position >= length) {
        return -1;
      }
      bits.byte = data[position++];
    }
    result <<= 1;
    if ((bits.byte & bits.mask) != 0) {
      result |= 1;
    }
    bits.mask >>= 1;
    if (bits.mask == 0) {
      bits.mask = 0x80;
    }
  }
  return result;
}

int LCompressLite::ExpandCode(int start, int code) {
  if (code < 0 || code >= kLzwStackSize - 1 || start < 0 || start >= kLzwStackSize - 1) {
    return kLzwStackSize;
  }
  while (code > 255) {
    const Entry &entry = dictionary_[code];
    stack_[start] = static_cast<uint8_t>(entry.character);
    ++start;
    if (start == kLzwStackSize - 1) {
      return kLzwStackSize;
    }
    code = entry.prefix;
    if (code < 0 || code > kLzwMaxPrefix) {
      return kLzwStackSize;
    }
  }
  stack_[start] = static_cast<uint8_t>(code);
  return start + 1;
}

int LCompressLite::Decompress(const uint8_t *data, int length, uint8_t *out, int capacity,
                              int *outLength) {
  if (data == nullptr || length < kLzwSignatureSize ||
      std::memcmp(data, kLzwSignature, kLzwSignatureSize) != 0) {
    return kLzwBadSignature;
  }
  int position = kLzwSignatureSize;
  int written = 0;
  LzwBitState bits;
  while (position < length) {
    // A new block.
    std::memset(dictionary_, 0, sizeof dictionary_);
    int width = kLzwFirstWidth;
    int next = kLzwFirstFreeCode;
    int prev = ReadCode(bits, width, data, length, position);
    if (prev < 0 || prev == kLzwEndCode) {
      break;
    }
    // The first code of a block must be a byte: there is no string yet that a
    // control code or an entry could refer to.
    if (prev > 255) {
      return kLzwBadCode;
    }
    if (written >= capacity) {
      return kLzwOutputFull;
    }
    uint8_t first = static_cast<uint8_t>(prev);
    out[written++] = first;

    bool newBlock = false;
    while (position < length) {
      if (capacity - kOutputReserve < written) {
        return kLzwOutputFull;
      }
      const int c = ReadCode(bits, width, data, length, position);
      if (c < 0 || c == kLzwEndCode) {
        *outLength = written;
        return kLzwOk;
      }
      if (c == kLzwClearCode) {
        newBlock = true;
        break;
      }
      if (c == kLzwWidenCode) {
        if (width == kLzwMaxWidth) {
          return kLzwBadCode;
        }
        ++width;
        continue;
      }
      // Only the entry that this very step defines may follow the defined ones.
      if (c > next) {
        return kLzwBadCode;
      }
      int n;
      if (c < next) {
        n = ExpandCode(0, c);
      } else {
        stack_[0] = first;
        n = ExpandCode(1, prev);
      }
      if (n == kLzwStackSize) {
        return kLzwBadCode;
      }
      if (n > capacity - written) {
        return kLzwOutputFull;
      }
      first = stack_[n - 1];
      for (int i = n - 1; i >= 0; --i) {
        out[written++] = stack_[i];
      }
      if (next >= kLzwDictionarySize) {
        return kLzwBadCode;
      }
      dictionary_[next] = Entry{prev, first};
      ++next;
      prev = c;
    }
    if (!newBlock) {
      break;
    }
  }
  *outLength = written;
  return kLzwOk;
}
