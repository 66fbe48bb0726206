#include "net/transport/EFrameSock.h"

#include <cstring>

#include "core/config/Configure.h"
#include "platform/kernel/TimeApi.h"

namespace {

constexpr LONG kNotices = FD_READ | FD_WRITE | FD_CLOSE;
constexpr uint8_t kSettingFile = 4;

}  // namespace

EFrameSock::EFrameSock(FrameConnection connectionKind)
    : FrameCutter(connectionKind),
      sendBuffer{},
      sendCount(0),
      lastActivityTick(0),
      lastSlowNoticeTick(0),
      slowNetwork(0) {}

void EFrameSock::StampActivity() {
  // The information client's heartbeat is periodic and reads no activity.
  if (connection == FrameConnection::kRealTime) {
    lastActivityTick = GetTickCount();
  }
}

void EFrameSock::RearmAfterWouldBlock() { AsyncSelect(kNotices); }

void EFrameSock::ResetFraming() {
  FrameCutter::ResetFraming();
  sendCount = 0;
}

void EFrameSock::OnRead(int /*error*/) {
  const uint32_t resets = resetCount;
  for (;;) {
    if (recvCount >= kRecvBufferSize) {
      OnClose(0);
      return;
    }
    const int got =
        Recv(reinterpret_cast<char *>(recvBuffer) + recvCount, kRecvBufferSize - recvCount, 0);
    const int error = got < 0 ? LastError() : 0;
    StampActivity();
    if (got == 0) {
      OnClose(0);
      return;
    }
    if (got < 0) {
      if (error == WSAEWOULDBLOCK) {
        RearmAfterWouldBlock();
      } else {
        OnClose(0);
      }
      return;
    }
    recvCount += got;
    const int made = MakeFrame();
    if (resetCount != resets) {
      return;  // a handler closed the connection already
    }
    if (made == 0) {
      OnClose(0);
      return;
    }
  }
}

void EFrameSock::OnWrite(int /*error*/) {
  if (sendCount > 0) {
    Flush();
  }
}

void EFrameSock::OnOOB(int /*error*/) {}
void EFrameSock::OnAccept(int /*error*/) {}
void EFrameSock::OnConnect(int /*error*/) {}

bool EFrameSock::QueueFrame(uint8_t type, const void *body, int length, uint16_t sequence) {
  if (length < 0 || (length > 0 && body == nullptr) ||
      length > kSendBufferSize - kFrameHeaderSize - sendCount) {
    OnClose(0);
    return false;
  }
  const FrameHeader h = MakeFrameHeader(type, static_cast<uint16_t>(length), sequence);
  std::memcpy(sendBuffer + sendCount, &h, kFrameHeaderSize);
  if (length > 0) {
    std::memcpy(sendBuffer + sendCount + kFrameHeaderSize, body, static_cast<size_t>(length));
  }
  sendCount += kFrameHeaderSize + length;
  return Flush();
}

bool EFrameSock::Flush() {
  const int sent = Send(reinterpret_cast<const char *>(sendBuffer), sendCount, 0);
  const int error = sent < 0 ? LastError() : 0;
  StampActivity();
  if (sent >= 0) {
    const int n = sent < sendCount ? sent : sendCount;
    std::memmove(sendBuffer, sendBuffer + n, static_cast<size_t>(sendCount - n));
    sendCount -= n;
  } else if (error != WSAEWOULDBLOCK) {
    OnClose(0);
    return false;
  }
  AsyncSelect(kNotices);
  return true;
}

void EFrameSock::ApplyMarkerRule() {
  if (header.marker != kSlowNetworkMarker) {
    slowNetwork = 0;
    return;
  }
  slowNetwork = 1;
  uint32_t now = GetTickCount();
  if (now == 0) {
    now = 1;
  }
  if (lastSlowNoticeTick != 0 && now - lastSlowNoticeTick < kSlowNoticeGateMs) {
    return;
  }
  lastSlowNoticeTick = now;
  const int32_t blocked =
      ConfigureMgr::Instance()->GetInt(kSettingFile, "Parameter", "Networkblocked", 0);
  SYSTEMTIME today;
  GetLocalTime(&today);
  if (blocked < today.wYear * 10000 + today.wMonth * 100 + today.wDay) {
    OnSlowNetwork();
  }
}
