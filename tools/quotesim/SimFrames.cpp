#include "tools/quotesim/SimFrames.h"

#include <cstring>

#include "core/compress/LCompressEncoder.h"
#include "net/transport/FrameHeader.h"

namespace quotesim {

bool AppendFrame(std::vector<uint8_t> &out, uint8_t type, uint16_t sequence,
                 const std::vector<uint8_t> &body) {
  if (body.empty()) {
    return false;
  }
  std::vector<uint8_t> packed;
  bool compressed = false;
  if (body.size() > kCompressThreshold && body.size() <= kMaxDecodedBody) {
    packed = LCompressEncoder::Compress(body.data(), body.size());
    compressed = packed.size() <= static_cast<size_t>(kMaxFrameBody);
  }
  const std::vector<uint8_t> &wire = compressed ? packed : body;
  if (wire.size() > static_cast<size_t>(kMaxFrameBody)) {
    return false;
  }
  FrameHeader header = MakeFrameHeader(type, static_cast<uint16_t>(wire.size()), sequence);
  if (compressed) {
    header.flags = kFrameCompressed;
  }
  const size_t at = out.size();
  out.resize(at + sizeof header + wire.size());
  std::memcpy(out.data() + at, &header, sizeof header);
  std::memcpy(out.data() + at + sizeof header, wire.data(), wire.size());
  return true;
}

}  // namespace quotesim
