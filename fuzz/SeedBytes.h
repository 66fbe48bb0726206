// Little-endian bytes of a seed file built field by field (the host's
// order, which is the files' on every machine the program runs on).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace seedbytes {

class Bytes {
 public:
  Bytes &U8(uint8_t v) { return Put(v); }
  Bytes &I16(int16_t v) { return Put(v); }
  Bytes &U16(uint16_t v) { return Put(v); }
  Bytes &I32(int32_t v) { return Put(v); }
  Bytes &F64(double v) { return Put(v); }
  const std::string &Text() const { return text_; }

 private:
  template <typename T>
  Bytes &Put(T v) {
    char raw[sizeof v];
    std::memcpy(raw, &v, sizeof v);
    text_.append(raw, sizeof v);
    return *this;
  }
  std::string text_;
};

}  // namespace seedbytes
