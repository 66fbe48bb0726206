// Frames as bytes for the frame-layer tests, and a frame cutter that records
// what it is handed.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/compress/LCompressEncoder.h"
#include "net/transport/FrameCutter.h"

namespace frametest {

using Bytes = std::vector<uint8_t>;

inline Bytes Text(const std::string &s) { return Bytes(s.begin(), s.end()); }

// `n` bytes of a repeating pattern that compresses well.
inline Bytes Pattern(size_t n, uint8_t seed = 0) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>('a' + (i * 7 + seed) % 23);
  return b;
}

inline Bytes Lzw(const Bytes &plain) {
  return LCompressEncoder::Compress(plain.data(), plain.size());
}

// A zlib-wrapped stream, as the real-time server sends it.
inline Bytes Zlib(const Bytes &plain) {
  uLongf size = compressBound(static_cast<uLong>(plain.size()));
  Bytes out(size);
  if (compress(out.data(), &size, plain.data(), static_cast<uLong>(plain.size())) != Z_OK)
    return {};
  out.resize(size);
  return out;
}

// A frame whose header announces body.size() bytes.
inline Bytes Frame(uint8_t type, const Bytes &body, uint8_t flags = 0, uint8_t marker = '&',
                   uint8_t count = 1, uint8_t index = 0) {
  FrameHeader h{marker, type, count, index, static_cast<uint16_t>(body.size()), 0, flags, 0};
  Bytes out(sizeof h);
  std::memcpy(out.data(), &h, sizeof h);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes &p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// One body handed to ParseRecords.
struct Parsed {
  uint8_t type;
  Bytes body;
  bool operator==(const Parsed &) const = default;
};

// Records every body; `reply` decides ParseRecords' result (the length by
// default).
template <class Base>
class Recording : public Base {
 public:
  using Base::Base;

  int ParseRecords(const uint8_t *body, int length) override {
    parsed.push_back(Parsed{this->header.type, Bytes(body, body + length)});
    return reply ? reply(length) : length;
  }

  std::vector<Parsed> parsed;
  std::function<int(int)> reply;
};

}  // namespace frametest
