// The LZW encoder whose bodies LCompressLite decodes. The program itself
// never compresses: this serves the quote-server simulator, the tests, the
// fuzzing seeds and the benchmarks.
//
// The body is "WMC15" followed by the code stream. Codes grow from 9 bits by
// a widen code (257) just before the first code that needs one more bit.
// Entries never go above 32,767, the largest code the decoder accepts as a
// prefix, so codes need at most 15 bits; when the dictionary is full the
// encoder writes a clear code (258) and starts a new block.
//
// The stream has no end code: it ends with the body. The decoder wants 5
// bytes of output space before every code it reads, so an end code after
// more than capacity - 5 decoded bytes would be refused. A body for the quote
// clients (capacity 16384) should therefore decode to at most 16380 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class LCompressEncoder {
 public:
  // The largest code the encoder defines.
  static constexpr int kMaxCode = 0x7FFF;

  // The whole compressed body of data[0 .. length).
  static std::vector<uint8_t> Compress(const uint8_t *data, size_t length);
};
