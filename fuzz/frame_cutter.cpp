// The frame cutter on an arbitrary received stream.
//
// Byte 0 sets the scene: bit 0 the connection (information or real-time),
// bits 1-2 the DecompressMethod the process starts with, bits 3-7 the size
// of the receives (1 to 32 times 97 bytes, or everything that fits when 0).
// The rest is the stream, handed over as the receive loop does.
//
// Besides memory errors the target checks what must hold after every cut:
// the buffer holds what was received and not consumed, fewer than 10 bytes
// between frames or less than the awaited body, and every body handed on is
// at most 8192 bytes as sent or 16384 decoded.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "net/transport/FrameCutter.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

class Cutter : public FrameCutter {
 public:
  explicit Cutter(FrameConnection c) : FrameCutter(c) {}

  int ParseRecords(const uint8_t *body, int length) override {
    const bool compressed = (header.flags & kFrameCompressed) != 0;
    Check(length >= 0 && length <= (compressed ? kUnpackBufferSize : kMaxFrameBody));
    Check(compressed || length == header.length);
    // Touch every byte, so that a body outside its buffer is seen.
    unsigned sum = 0;
    for (int i = 0; i < length; ++i) sum += body[i];
    sink = sum;
    // Now and then a handler ends the connection itself, or refuses.
    if (header.type == 0xEE) {
      ResetFraming();
      return length;
    }
    if (header.type == 0xEF) return -1;
    return length;
  }

  volatile unsigned sink = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const uint8_t scene = data[0];
  const FrameConnection connection =
      (scene & 1) != 0 ? FrameConnection::kInformation : FrameConnection::kRealTime;
  DecompressMethod = (scene >> 1) & 3;
  const size_t chunk = (scene >> 3) == 0 ? SIZE_MAX : static_cast<size_t>(scene >> 3) * 97;

  static Cutter *realTime = new Cutter(FrameConnection::kRealTime);
  static Cutter *information = new Cutter(FrameConnection::kInformation);
  Cutter &cut = connection == FrameConnection::kRealTime ? *realTime : *information;
  cut.ResetFraming();

  size_t at = 1;
  while (at < size) {
    const size_t room = static_cast<size_t>(kRecvBufferSize - cut.recvCount);
    if (room == 0) break;  // the connection would be closed
    const size_t n = std::min({chunk, room, size - at});
    std::copy_n(data + at, n, cut.recvBuffer + cut.recvCount);
    cut.recvCount += static_cast<int32_t>(n);
    at += n;
    if (cut.MakeFrame() == 0) break;
    Check(cut.recvCount >= 0 && cut.recvCount <= kRecvBufferSize);
    if (cut.headerPending != 0) {
      Check(cut.recvCount < cut.header.length);
    } else {
      Check(cut.recvCount < kFrameHeaderSize);
    }
  }
  return 0;
}
