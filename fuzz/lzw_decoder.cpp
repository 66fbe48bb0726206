// The LZW decoder on arbitrary bodies, and the encoder's output for
// arbitrary inputs through the decoder.
//
// Every buffer is a heap block of exactly its size, so that AddressSanitizer
// sees any read or write past it. Besides memory errors the target checks
// what must hold for every body:
// - the result is one of the four codes, and a success stores a length
//   within the capacity;
// - a body that decodes to n bytes decodes to the same n bytes with any
//   capacity of at least n + 5, and does not decode with fewer than n;
// - whatever the encoder writes decodes to its input.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/compress/LCompressEncoder.h"
#include "core/compress/LCompressLite.h"

namespace {

constexpr int kClientCapacity = 16384;

LCompressLite &Decoder() {
  static std::unique_ptr<LCompressLite> decoder = std::make_unique<LCompressLite>();
  return *decoder;
}

void Check(bool holds) {
  if (!holds) std::abort();
}

// Decodes with exactly `capacity` bytes of output; the result code, the
// output in `out` on success.
int Decode(const uint8_t *data, size_t size, int capacity, std::vector<uint8_t> &out) {
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[static_cast<size_t>(capacity)]);
  int length = -1;
  const int code =
      Decoder().Decompress(data, static_cast<int>(size), buffer.get(), capacity, &length);
  Check(code == kLzwOk || code == kLzwOutputFull || code == kLzwBadSignature ||
        code == kLzwBadCode);
  if (code == kLzwOk) {
    Check(length >= 0 && length <= capacity);
    out.assign(buffer.get(), buffer.get() + length);
  } else {
    Check(length == -1);
  }
  return code;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1u << 20)) return 0;

  // The input as a body; also behind the signature, so that the code stream
  // gets most of the attention.
  std::vector<uint8_t> withSignature(kLzwSignature, kLzwSignature + kLzwSignatureSize);
  withSignature.insert(withSignature.end(), data, data + size);
  std::unique_ptr<uint8_t[]> body(new uint8_t[withSignature.size()]);
  std::memcpy(body.get(), withSignature.data(), withSignature.size());
  for (const auto &[bytes, length] :
       {std::pair<const uint8_t *, size_t>{data, size}, {body.get(), withSignature.size()}}) {
    std::vector<uint8_t> first;
    if (Decode(bytes, length, kClientCapacity, first) != kLzwOk) continue;
    const int n = static_cast<int>(first.size());
    std::vector<uint8_t> again;
    Check(Decode(bytes, length, n + 5, again) == kLzwOk && again == first);
    if (n > 0) Check(Decode(bytes, length, n - 1, again) != kLzwOk);
  }

  // Round trip through the encoder.
  const std::vector<uint8_t> encoded = LCompressEncoder::Compress(data, size);
  std::unique_ptr<uint8_t[]> exact(new uint8_t[encoded.size()]);
  std::memcpy(exact.get(), encoded.data(), encoded.size());
  std::vector<uint8_t> decoded;
  Check(Decode(exact.get(), encoded.size(), static_cast<int>(size) + 5, decoded) == kLzwOk);
  Check(decoded.size() == size && (size == 0 || std::memcmp(decoded.data(), data, size) == 0));
  return 0;
}
