// Frames the simulator sends: the 10-byte header and the body, compressed
// with the LZW encoder when it is long enough to be worth it, so that every
// client's decoder is exercised by ordinary replies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quotesim {

// Bodies longer than this are sent compressed when the compressed form fits
// into one frame.
constexpr size_t kCompressThreshold = 128;
// The largest body that is compressed: the clients decode into 16,384 bytes
// and want 5 bytes of room before each code, and the stream has no end code.
constexpr size_t kMaxDecodedBody = 16380;

// Appends one frame (packet 0 of 1) carrying `body` to `out`. False, with
// `out` unchanged, when the body is empty (a client ignores an empty reply
// and never retires its request) or does not fit into one frame.
bool AppendFrame(std::vector<uint8_t> &out, uint8_t type, uint16_t sequence,
                 const std::vector<uint8_t> &body);

// Appends the packets of one reply (packet count = the number of bodies,
// each packet's index in order), each compressed as AppendFrame does. False,
// with `out` unchanged, when there are no packets or more than 255, or one
// of them could not be framed.
bool AppendPackets(std::vector<uint8_t> &out, uint8_t type, uint16_t sequence,
                   const std::vector<std::vector<uint8_t>> &bodies);

}  // namespace quotesim
