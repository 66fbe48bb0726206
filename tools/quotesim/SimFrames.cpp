/*
 * Frames reply bodies. AppendPacket builds one header-plus-body packet, compressing bodies over
 * kCompressThreshold. AppendPackets chains the packets of one reply under a single sequence and
 * removes its partial output when any packet fails.
 */
#include "tools/quotesim/SimFrames.h"

#include <cstring>

#include "core/compress/LCompressEncoder.h"
#include "net/transport/FrameHeader.h"

namespace quotesim {

namespace {

bool AppendPacket(std::vector<uint8_t> &out, uint8_t type, uint16_t sequence, const std::vector<uint8_t> &body,
                  uint8_t count, uint8_t index) {
  if (body.empty()) {
    return false;
  }
  std::vector<uint8_t> packed;
  bool compressed = false;
  // The compressed form is used whenever it fits in one frame, even when it is not shorter; bodies
  // over kMaxDecodedBody are always sent as they are.
  if (body.size() > kCompressThreshold && body.size() <= kMaxDecodedBody) {
    packed = LCompressEncoder::Compress(body.data(), body.size());
    compressed = packed.size() <= static_cast<size_t>(kMaxFrameBody);
  }
  const std::vector<uint8_t> &wire = compressed ? packed : body;
  if (wire.size() > static_cast<size_t>(kMaxFrameBody)) {
    return false;
  }
  FrameHeader header = MakeFrameHeader(type, static_cast<uint16_t>(wire.size()), sequence);
  header.packetCount = count;
  header.packetIndex = index;
  if (compressed) {
    header.flags = kFrameCompressed;
  }
  // Nothing is appended until every check has passed, so a refused packet leaves `out` as it was.
  const size_t at = out.size();
  out.resize(at + sizeof header + wire.size());
  std::memcpy(out.data() + at, &header, sizeof header);
  std::memcpy(out.data() + at + sizeof header, wire.data(), wire.size());
  return true;
}

}  // namespace

bool AppendFrame(std::vector<uint8_t> &out, uint8_t type, uint16_t sequence,
                 const std::vector<uint8_t> &body) {
  return AppendPacket(out, type, sequence, body, 1, 0);
}

bool AppendPackets(std::vector<uint8_t> &out, uint8_t type, uint16_t sequence,
                   const std::vector<std::vector<uint8_t>> &bodies) {
  if (bodies.empty() || bodies.size() > 255) {
    return false;
  }
  const size_t at = out.size();
  for (size_t i = 0; i < bodies.size(); ++i) {
    if (!AppendPacket(out, type, sequence, bodies[i], static_cast<uint8_t>(bodies.size()), static_cast<uint8_t>(i))) {
      // Earlier packets of this reply were already appended; shrinking back to `at` removes them,
      // so the caller never gets half a reply.
      out.resize(at);
      return false;
    }
  }
  return true;
}

}  // namespace quotesim
