// The framing of a quote client's connection: the socket of ESock with the
// frame cutter behind its read notices and the send queue behind its write
// notices. The real-time client and the information client derive from it.
//
// Every failure ends the connection through the client's OnClose(0), which
// drops the framing state with ResetFraming and tells the main window;
// nothing is skipped or resynchronised. The client's OnClose must call
// ResetFraming: the frame layer then stops where it is, so OnClose is called
// once per loss even when a handler closed the connection itself.
#pragma once

#include <cstdint>

#include "net/transport/ESock.h"
#include "net/transport/FrameCutter.h"

// A slow-network notice is considered at most once per 45 minutes.
constexpr uint32_t kSlowNoticeGateMs = 2700000;

class EFrameSock : public ESock, public FrameCutter {
 public:
  explicit EFrameSock(FrameConnection connection);

  // Drains the socket until it would block, cutting and processing every
  // complete frame as soon as it has arrived.
  void OnRead(int error) override;
  // Flushes the send queue when it holds something.
  void OnWrite(int error) override;
  void OnOOB(int error) override;
  void OnAccept(int error) override;
  void OnConnect(int error) override;

  // Builds a frame (marker '&', one packet, flags 0, the given sequence)
  // around body[0 .. length), queues it whole and flushes. A frame that does
  // not fit into what is left of the send queue is not queued: the
  // connection is closed instead. False when the connection was closed.
  bool QueueFrame(uint8_t type, const void *body, int length, uint16_t sequence = 0);

  // Sends what the queue holds in one call and keeps what was not sent; on a
  // send error other than would-block closes the connection. Re-arms the
  // read, write and close notices unless the connection was closed. False
  // when it was closed.
  bool Flush();

  // Also empties the send queue.
  void ResetFraming() override;

  // Bytes queued for sending, oldest first.
  uint8_t sendBuffer[kSendBufferSize];
  int32_t sendCount;
  // Real-time connection: tick count of the latest send or receive call,
  // successful or not; the main window's heartbeat reads it.
  uint32_t lastActivityTick;
  // Real-time connection: tick count at which a '#' frame was last acted
  // on; 0 = never.
  uint32_t lastSlowNoticeTick;
  // Real-time connection: 1 while the latest header had marker '#'; the
  // status bar reads it.
  int32_t slowNetwork;

 protected:
  // Marker '&' clears slowNetwork; '#' sets it and, at most once per 45
  // minutes, asks for the slow-network notice through OnSlowNetwork when
  // Setting.ini [Parameter] Networkblocked is below today's date.
  void ApplyMarkerRule() override;

  // The slow-network notice is due; the real-time client asks the
  // information client, when one exists, for it. Nothing by default.
  virtual void OnSlowNetwork() {}

  // A receive would block: re-arms the read, write and close notices. The
  // information client does it through its StartAsync.
  virtual void RearmAfterWouldBlock();

 private:
  void StampActivity();
};
