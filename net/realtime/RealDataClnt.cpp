/*
 * Implements the real-time client's login, heartbeat, subscription and close handling, and sends
 * each decoded frame body on by its header type. ConnectAndLogin reads the address and port from
 * the profile, opens the transport, sends one frame holding a header and a zeroed login body,
 * wipes its local copies and switches to socket notices. Each of its failure paths goes through
 * one lambda that closes and resets framing without reporting anything. Heartbeats and
 * subscriptions are queued with QueueFrame, and lastActivityTick, set at construction and after
 * login, is the time IsHeartbeatDue measures from. OnClose is the only path here that posts the
 * lost-connection message, and its socket check means it posts at most once per connection.
 */
#include "net/realtime/RealDataClnt.h"

#include <string.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/base/Memory.h"
#include "core/config/Configure.h"
#include "market/store/MarketLookup.h"
#include "net/info/InfoReplies.h"
#include "net/info/NormalClnt.h"
#include "net/info/RequestOps.h"
#include "net/login/Quotenetwork.h"
#include "net/login/UserTransportRoute.h"
#include "net/realtime/RealtimeRecords.h"
#include "net/transport/ServerTransport.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/Message.h"

// Cleared by the destructor only while it still points at that instance.
TRealDataClnt *RealDataClient = nullptr;

namespace {

// The settings file number passed to ConfigureMgr for the Log keys the constructor reads.
constexpr uint8_t kSettingFile = 4;
// The socket events AsyncSelect asks for once the login frame is out: data to read, room to write,
// and the peer closing.
constexpr LONG kNotices = FD_READ | FD_WRITE | FD_CLOSE;
// dsAddr: at most 63 characters.
constexpr DWORD kAddressBufferSize = 64;

// Copies at most sizeof field - 1 bytes and zeroes the rest, so the field always ends in NUL; with
// a 21-byte field, a 30-character text keeps its first 20 characters.
void CopyField(char (&field)[kCodeSize], const std::string &text) {
  const size_t n = std::min(text.size(), sizeof field - 1);
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text.data(), n);
}

}  // namespace

// The members start with fixed values and are then overwritten from the Log settings;
// lastActivityTick is set here so that heartbeat timing starts at construction.
TRealDataClnt::TRealDataClnt(HWND window)
    : EFrameSock(FrameConnection::kRealTime),
      mainWindow(window),
      traceCode{},
      testMarket(7000),
      testCode{},
      subscription(nullptr) {
  lastActivityTick = GetTickCount();
  ConfigureMgr *settings = ConfigureMgr::Instance();
  CopyField(traceCode, settings->GetString(kSettingFile, "Log", "Code", ""));
  testMarket = static_cast<int16_t>(settings->GetInt(kSettingFile, "Log", "TestMarket", 7000));
  CopyField(testCode, settings->GetString(kSettingFile, "Log", "TestCode", "GOTZ"));
}

// OnClose reports an open connection as lost before the subscription list is deleted; the socket
// layer's locking is switched back on last.
TRealDataClnt::~TRealDataClnt() {
  if (RealDataClient == this) RealDataClient = nullptr;
  OnClose(0);
  delete subscription;
  subscription = nullptr;
  SetSocketLocking(true);
}

bool TRealDataClnt::ConnectAndLogin(const char *userName) { return ConnectAndLogin(userName, SessionId); }

bool TRealDataClnt::ConnectAndLogin(const char *userName, uint32_t sessionId) {
  // Unlike OnClose, this closes and resets the framing without posting 2527, so a failed login is
  // reported only by the false result.
  const auto fail = [this] {
    Close();
    ResetFraming();
    return false;
  };
  if (!Create(SOCK_STREAM, 0, AF_INET)) return fail();

  char address[kAddressBufferSize] = {};
  GetPrivateProfileStringA("Server", "dsAddr", "", address, sizeof address, kServerIni);
  const int port =
      static_cast<int>(GetPrivateProfileIntA("Server", "Port2", kDefaultRealTimePort, kServerIni));
  // No address: no host to go to (an empty name would mean this host).
  if (address[0] == '\0') return fail();

  const char *failureText = nullptr;
  // The route decides how the information client's transport is reused; any result other than
  // kTransportOk fails the login.
  if (OpenServerTransport(*this, UserTransportRoute(), address, port, nullptr, &failureText) != kTransportOk) {
    return fail();
  }
  // Receive state starts empty for the new connection.
  recvCount = 0;

  // Header and body share one buffer so that the login goes out in a single Send call.
  uint8_t frame[kFrameHeaderSize + sizeof(RtLoginBody)] = {};
  const FrameHeader h = MakeFrameHeader(kRtLoginType, sizeof(RtLoginBody), 0);
  RtLoginBody body;
  std::memset(&body, 0, sizeof body);
  body.one = 1;
  body.sessionId = sessionId;
  if (userName != nullptr) {
    // The body was zeroed, so copying at most 15 bytes leaves the 16-byte field NUL-terminated.
    std::memcpy(body.userName, userName, strnlen(userName, kRealTimeUserNameSize - 1));
  }
  std::memcpy(frame, &h, sizeof h);
  std::memcpy(frame + kFrameHeaderSize, &body, sizeof body);
  const int sent = Send(reinterpret_cast<const char *>(frame), sizeof frame, 0);
  // The session id alone authorises this login: no copy stays behind.
  explicit_bzero(frame, sizeof frame);
  explicit_bzero(&body, sizeof body);
  // A partial send counts as a failure, the same as an error.
  if (sent != static_cast<int>(sizeof frame)) return fail();

  // Notices are switched on only after the login frame went out, so the frame is sent while the
  // socket is still blocking.
  if (!AsyncSelect(kNotices)) return fail();
  lastActivityTick = GetTickCount();
  return true;
}

bool TRealDataClnt::SendHeartbeat() {
  // A heartbeat frame has no body.
  if (socket == INVALID_SOCKET) return false;
  return QueueFrame(kRtHeartbeatType, nullptr, 0);
}

bool TRealDataClnt::IsHeartbeatDue(uint32_t now) const {
  // Unsigned subtraction keeps this right across the tick counter's wrap: last 0xFFFFFF00, now
  // 0x00002610 gives 0x2710 = 10000, so the heartbeat is due.
  return now - lastActivityTick >= kRealTimeHeartbeatIdleMs;
}

int TRealDataClnt::Subscribe(EArray<STKMS> *list, int16_t leadingCount) {
  constexpr int kFrameSize = kFrameHeaderSize + static_cast<int>(sizeof(RtSubscriptionBody));
  // The list is deleted on each early return, because the client owns it from the call on.
  if (socket == INVALID_SOCKET) {
    delete list;
    return -1;
  }
  // A frame that cannot fit into the send queue closes the connection through OnClose, which
  // reports it as lost.
  if (sendCount + kFrameSize > kSendBufferSize) {
    OnClose(0);
    delete list;
    return -1;
  }
  int count = list != nullptr ? list->GetCount() : 0;
  // For example, 300 items lose their last 44 from the list itself, so the kept subscription
  // matches what was sent.
  if (count > kMaxSubscriptionItems) {
    // The server takes 256 instruments at most: the rest are refused.
    list->RemoveLast(count - kMaxSubscriptionItems);
    count = kMaxSubscriptionItems;
  }
  RtSubscriptionBody body;
  std::memset(&body, 0, sizeof body);
  for (int i = 0; i < count; ++i) {
    const STKMS item = list->GetAt(i);
    // The server names markets by code, not by the client's market index.
    body.items[i].marketCode =
        static_cast<uint16_t>(GetMarketCode(static_cast<uint8_t>(item.market)));
    body.items[i].index = item.index;
  }
  body.count = static_cast<uint16_t>(count);
  // More new items than items cannot be.
  body.leadingCount = static_cast<int16_t>(std::clamp<int>(leadingCount, 0, count));

  // The new list replaces the old one even when the queueing below fails.
  delete subscription;
  subscription = list;
  return QueueFrame(kRtSubscribeType, &body, sizeof body) ? 0 : -1;
}

void TRealDataClnt::OnClose(int /*error*/) {
  // Makes repeated calls harmless: only the first call on an open socket closes it and posts 2527.
  if (socket == INVALID_SOCKET) return;
  Close();
  ResetFraming();
  if (mainWindow != nullptr) {
    PostMessageA(mainWindow, kMsgConnectionLost, 0, kRealTimeClientLost);
  }
}

void TRealDataClnt::OnSlowNetwork() {
  if (NormalClient != nullptr) RequestSlowNetworkNotice();
}

int TRealDataClnt::ParseRecords(const uint8_t *body, int length) {
  // Push and subscription bodies, and bodies of unknown types, are consumed whole by returning
  // their length; a kick-out returns PostKickOutNotice's result.
  switch (header.type) {
    case kRtKickOutType:
      return OnKickOutNotice(body, length);
    case kRtPushType:
    case kRtSubscribeType:
      if (length <= 0) return 0;
      SplitRecords(body, length);
      return length;
    default:
      return length;
  }
}

int TRealDataClnt::OnKickOutNotice(const uint8_t *body, int length) {
  return PostKickOutNotice(mainWindow, body, length);
}
