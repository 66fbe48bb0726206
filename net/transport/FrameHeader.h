// The unit both quote-server connections exchange: a 10-byte header and a
// body of at most 8192 bytes, optionally compressed.
#pragma once

#include <bit>
#include <cstdint>

constexpr int kFrameHeaderSize = 10;
// Largest body on the wire (the compressed size when compressed).
constexpr int kMaxFrameBody = 8192;
// Receive buffer: the largest frame always fits.
constexpr int kRecvBufferSize = kMaxFrameBody + kFrameHeaderSize;
constexpr int kSendBufferSize = 2048;
// Output of a decompressed body.
constexpr int kUnpackBufferSize = 16384;

// Every frame starts with '&'; the real-time server may send '#' instead to
// say that the network to this client is slow.
constexpr uint8_t kFrameMarker = '&';
constexpr uint8_t kSlowNetworkMarker = '#';
// Flag bit: the body is compressed.
constexpr uint8_t kFrameCompressed = 0x80;

static_assert(std::endian::native == std::endian::little, "frames are little-endian");

#pragma pack(push, 1)
struct FrameHeader {
  uint8_t marker;
  uint8_t type;
  uint8_t packetCount;  // at least 1
  uint8_t packetIndex;  // below packetCount
  uint16_t length;      // body bytes that follow as sent
  uint16_t sequence;    // numbered by the information client; never checked
  uint8_t flags;        // kFrameCompressed; other bits sent as 0, not read
  uint8_t reserved;
};
#pragma pack(pop)
static_assert(sizeof(FrameHeader) == kFrameHeaderSize);

// True when the header may be processed: length at most 8192, packet index
// below packet count, marker '&' or, where `slowMarkerAllowed`, '#'. Any
// other header ends the connection: a stream is never resynchronised.
bool IsValidFrameHeader(const FrameHeader &header, bool slowMarkerAllowed);

// The header of a frame this program sends: marker '&', one packet, flags 0.
FrameHeader MakeFrameHeader(uint8_t type, uint16_t length, uint16_t sequence);
