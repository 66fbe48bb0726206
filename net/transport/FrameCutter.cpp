#include "net/transport/FrameCutter.h"

#include <zlib.h>

#include <cstring>
#include <new>

int32_t DecompressMethod = 0;

namespace {

bool TryLzw(LCompressLite *decompressor, const uint8_t *body, int length, uint8_t *out,
            int *outLength) {
  return decompressor != nullptr &&
         decompressor->Decompress(body, length, out, kUnpackBufferSize, outLength) == kLzwOk;
}

// A zlib-wrapped stream (not raw deflate) of at most kUnpackBufferSize bytes.
bool TryZlib(const uint8_t *body, int length, uint8_t *out, int *outLength) {
  uLongf size = kUnpackBufferSize;
  if (uncompress(out, &size, body, static_cast<uLong>(length)) != Z_OK) {
    return false;
  }
  *outLength = static_cast<int>(size);
  return true;
}

}  // namespace

FrameCutter::FrameCutter(FrameConnection connectionKind)
    : header{},
      headerPending(0),
      recvBuffer{},
      recvCount(0),
      unpackBuffer{},
      decompressor(new (std::nothrow) LCompressLite),
      resetCount(0),
      connection(connectionKind) {}

FrameCutter::~FrameCutter() { delete decompressor; }

void FrameCutter::ResetFraming() {
  headerPending = 0;
  recvCount = 0;
  ++resetCount;
}

bool FrameCutter::TakeHeader() {
  if (!IsValidFrameHeader(header, connection == FrameConnection::kRealTime)) {
    return false;
  }
  ApplyMarkerRule();
  return true;
}

void FrameCutter::Consume(int n) {
  if (n >= recvCount) {
    recvCount = 0;
    return;
  }
  std::memmove(recvBuffer, recvBuffer + n, static_cast<size_t>(recvCount - n));
  recvCount -= n;
}

int FrameCutter::MakeFrame() {
  if (headerPending != 0) {
    if (recvCount < header.length) {
      return 1;
    }
    const int n = MakeData(recvBuffer, recvCount);
    if (n < 0) {
      return 0;
    }
    Consume(n);
    return 1;
  }
  if (recvCount < kFrameHeaderSize) {
    return 1;
  }
  std::memcpy(&header, recvBuffer, kFrameHeaderSize);
  if (!TakeHeader()) {
    return 0;
  }
  if (recvCount - kFrameHeaderSize < header.length) {
    Consume(kFrameHeaderSize);
    headerPending = 1;
    return 1;
  }
  const int n = MakeData(recvBuffer + kFrameHeaderSize, recvCount - kFrameHeaderSize);
  if (n < 0) {
    return 0;
  }
  Consume(n + kFrameHeaderSize);
  return 1;
}

int FrameCutter::MakeData(const uint8_t *body, int available) {
  const uint32_t resets = resetCount;
  int consumed = 0;
  for (;;) {
    const uint8_t *decoded = nullptr;
    int decodedLength = 0;
    if (!DecodeBody(header, body + consumed, &decoded, &decodedLength)) {
      return -1;
    }
    if (ParseRecords(decoded, decodedLength) < 0 || resetCount != resets) {
      return -1;
    }
    consumed += header.length;
    if (available - consumed < kFrameHeaderSize) {
      headerPending = 0;
      return consumed;
    }
    std::memcpy(&header, body + consumed, kFrameHeaderSize);
    if (!TakeHeader()) {
      return -1;
    }
    consumed += kFrameHeaderSize;
    if (available - consumed < header.length) {
      headerPending = 1;
      return consumed;
    }
  }
}

bool FrameCutter::DecodeBody(const FrameHeader &h, const uint8_t *body, const uint8_t **decoded,
                             int *decodedLength) {
  if ((h.flags & kFrameCompressed) == 0) {
    *decoded = body;
    *decodedLength = h.length;
    return true;
  }
  const int length = h.length;
  int outLength = 0;
  bool ok = false;
  if (connection == FrameConnection::kInformation) {
    ok = TryLzw(decompressor, body, length, unpackBuffer, &outLength);
  } else {
    switch (DecompressMethod) {
      case 0:
      case 1:
        if (TryLzw(decompressor, body, length, unpackBuffer, &outLength)) {
          DecompressMethod = 1;
          ok = true;
        } else if (TryZlib(body, length, unpackBuffer, &outLength)) {
          DecompressMethod = 2;
          ok = true;
        }
        break;
      case 2:
        if (TryZlib(body, length, unpackBuffer, &outLength)) {
          ok = true;
        } else if (TryLzw(decompressor, body, length, unpackBuffer, &outLength)) {
          DecompressMethod = 1;
          ok = true;
        }
        break;
      default:
        break;
    }
  }
  if (!ok) {
    return false;
  }
  *decoded = unpackBuffer;
  *decodedLength = outLength;
  return true;
}
