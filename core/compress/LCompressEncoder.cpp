#include "core/compress/LCompressEncoder.h"

#include <unordered_map>

#include "core/compress/LCompressLite.h"

namespace {

// Appends codes most significant bit first; the last byte is padded with
// zero bits.
class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t> &out) : out_(out) {}

  void Put(int code, int width) {
    for (int bit = width - 1; bit >= 0; --bit) {
      if (used_ == 0) {
        out_.push_back(0);
      }
      if (((code >> bit) & 1) != 0) {
        out_.back() = static_cast<uint8_t>(out_.back() | (0x80 >> used_));
      }
      used_ = (used_ + 1) % 8;
    }
  }

 private:
  std::vector<uint8_t> &out_;
  int used_ = 0;  // bits used in the last byte
};

// One block's dictionary: (prefix code, byte) -> code.
class Block {
 public:
  explicit Block(BitWriter &bits) : bits_(bits) {}

  void Reset() {
    entries_.clear();
    next_ = kLzwFirstFreeCode;
    width_ = kLzwFirstWidth;
  }

  // The code of prefix followed by byte, or -1.
  int Find(int prefix, uint8_t byte) const {
    auto it = entries_.find(Key(prefix, byte));
    return it == entries_.end() ? -1 : it->second;
  }

  // Defines prefix followed by byte; false when the dictionary is full.
  bool Define(int prefix, uint8_t byte) {
    if (next_ > LCompressEncoder::kMaxCode) {
      return false;
    }
    entries_.emplace(Key(prefix, byte), next_++);
    return true;
  }

  // Writes a code, widening first when it does not fit.
  void Emit(int code) {
    while ((code >> width_) != 0) {
      bits_.Put(kLzwWidenCode, width_);
      ++width_;
    }
    bits_.Put(code, width_);
  }

 private:
  static uint32_t Key(int prefix, uint8_t byte) {
    return (static_cast<uint32_t>(prefix) << 8) | byte;
  }

  BitWriter &bits_;
  std::unordered_map<uint32_t, int> entries_;
  int next_ = kLzwFirstFreeCode;
  int width_ = kLzwFirstWidth;
};

}  // namespace

std::vector<uint8_t> LCompressEncoder::Compress(const uint8_t *data, size_t length) {
  std::vector<uint8_t> out(kLzwSignature, kLzwSignature + kLzwSignatureSize);
  if (length == 0) {
    return out;
  }
  BitWriter bits(out);
  Block block(bits);
  block.Reset();
  int current = data[0];
  for (size_t i = 1; i < length; ++i) {
    const uint8_t byte = data[i];
    const int longer = block.Find(current, byte);
    if (longer >= 0) {
      current = longer;
      continue;
    }
    block.Emit(current);
    if (!block.Define(current, byte)) {
      // The decoder defines this block's last entry when it reads the code
      // just written; the clear code then starts both sides afresh.
      block.Emit(kLzwClearCode);
      block.Reset();
    }
    current = byte;
  }
  block.Emit(current);
  return out;
}
