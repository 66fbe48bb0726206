#include "net/transport/FrameHeader.h"

bool IsValidFrameHeader(const FrameHeader &header, bool slowMarkerAllowed) {
  const bool markerOk =
      header.marker == kFrameMarker || (slowMarkerAllowed && header.marker == kSlowNetworkMarker);
  return markerOk && header.length <= kMaxFrameBody && header.packetCount > header.packetIndex;
}

FrameHeader MakeFrameHeader(uint8_t type, uint16_t length, uint16_t sequence) {
  return FrameHeader{kFrameMarker, type, 1, 0, length, sequence, 0, 0};
}
