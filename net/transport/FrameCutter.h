// Cutting the received byte stream into frames and decoding their bodies:
// the receive side that both quote clients share, free of the socket so that
// it can be driven directly (tests, fuzzing, benchmarks). EFrameSock joins it
// to the socket.
//
// The bytes received and not yet consumed are in recvBuffer[0 .. recvCount).
// MakeFrame takes a header off the front, waits for its body, decodes it and
// hands it to ParseRecords, then goes on with every further complete frame;
// what is left is either fewer than 10 bytes (headerPending clear) or the
// start of a body whose header was taken already (headerPending set). Frames
// are processed in place; only the unconsumed tail moves to the front.
#pragma once

#include <cstdint>

#include "core/compress/LCompressLite.h"
#include "net/transport/FrameHeader.h"

// The connection a frame layer serves. The information connection accepts
// only the '&' marker and decodes compressed bodies with LCompressLite alone;
// the real-time connection accepts '#' too and falls back to zlib.
enum class FrameConnection { kRealTime, kInformation };

// Decompression method of the real-time connection, one for the whole
// process, kept across reconnections: 0 = no compressed body decoded yet,
// 1 = LCompressLite worked last, 2 = zlib worked last. The method that worked
// last is tried first.
extern int32_t DecompressMethod;

class FrameCutter {
 public:
  explicit FrameCutter(FrameConnection connection);
  virtual ~FrameCutter();

  FrameCutter(const FrameCutter &) = delete;
  FrameCutter &operator=(const FrameCutter &) = delete;

  // Consumes what recvBuffer holds: 1 to go on, 0 when the connection must
  // end (an invalid header, a body that does not decode, ParseRecords < 0).
  int MakeFrame();

  // Processes the body of `header` at body[0 ..) and every further complete
  // frame in body[0 .. available); the bytes consumed, or -1 as for
  // MakeFrame's 0.
  int MakeData(const uint8_t *body, int available);

  // One decoded body of the frame in `header`: its length, 0, or -1 to end
  // the connection.
  virtual int ParseRecords(const uint8_t *body, int length) = 0;

  // Decodes the body of a frame with header `h` (h.length bytes at `body`):
  // an uncompressed body is handed back as it is, a compressed one is
  // decoded into unpackBuffer. False when the body does not decode.
  bool DecodeBody(const FrameHeader &h, const uint8_t *body, const uint8_t **decoded,
                  int *decodedLength);

  // Drops a partial frame and every unconsumed byte. A client's OnClose
  // calls it, so that cutting stops when a handler closed the connection.
  virtual void ResetFraming();

  // The header of the frame whose body is being processed or awaited.
  FrameHeader header;
  // `header` was taken off the buffer and its body is not complete yet.
  int32_t headerPending;
  // One more byte follows for the terminator the proxy handshake writes.
  uint8_t recvBuffer[kRecvBufferSize + 1];
  int32_t recvCount;
  uint8_t unpackBuffer[kUnpackBufferSize];
  // Allocated by the constructor; null when that failed (every compressed
  // body then fails LCompressLite).
  LCompressLite *decompressor;

 protected:
  // Runs after every header that passed validation (marker rule); nothing
  // by default.
  virtual void ApplyMarkerRule() {}

  // Counts ResetFraming calls: a change during a call into a handler means
  // the connection was closed meanwhile.
  uint32_t resetCount;

  const FrameConnection connection;

 private:
  // Validates `header` and applies the marker rule; false for an invalid
  // header.
  bool TakeHeader();
  // Removes the first n bytes of recvBuffer.
  void Consume(int n);
};
