// The link-port tests' rig: a main window of the test thread that records
// every 2565 (taking over the contract records as the main window does), the
// link port started on a free loopback port, and UDP peers on loopback.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/linkport/LinkPort.h"
#include "platform/kernel/TimeApi.h"
#include "platform/net/WinSock.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

namespace linktest {

constexpr ULONGLONG kLimitMs = 20000;  // safety limit of waits that end much sooner
constexpr DWORD kPeerWaitMs = 3000;    // a peer's wait for an answer that is due

struct Seen {
  WPARAM wParam;
  LPARAM lParam;
  LinkPortContractRecord contract;  // wParam 1: the record as it was when handled
};

inline std::vector<Seen> &SeenMessages() {
  static std::vector<Seen> seen;
  return seen;
}

inline LRESULT MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgLinkPort) {
    Seen s{wParam, lParam, {}};
    if (wParam == kLinkPortContract) {
      std::unique_ptr<LinkPortContractRecord> record = LinkPortTakeContract(lParam);
      if (record) s.contract = *record;
    }
    SeenMessages().push_back(s);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Dispatches the test thread's messages.
inline void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

// Pumps until `done` holds; false when the safety limit passed first.
template <class F>
bool PumpUntil(F done) {
  ULONGLONG end = GetTickCount64() + kLimitMs;
  for (;;) {
    Pump();
    if (done()) return true;
    if (GetTickCount64() > end) return false;
    Sleep(2);
  }
}

inline std::string Tagged(const char *tag, const void *body = nullptr, size_t size = 0) {
  std::string d(tag, 4);
  if (body != nullptr) d.append(static_cast<const char *>(body), size);
  return d;
}

inline std::string U32(uint32_t v) { return std::string(reinterpret_cast<const char *>(&v), 4); }

// A UDP peer bound to a loopback address with a free port.
class Peer {
 public:
  explicit Peer(const char *address = "127.0.0.1") {
    s_ = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    EXPECT_NE(s_, INVALID_SOCKET);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr(address);
    bound_ = bind(s_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    int length = sizeof a;
    getsockname(s_, reinterpret_cast<sockaddr *>(&a), &length);
    port_ = ntohs(a.sin_port);
    SetWait(kPeerWaitMs);
  }
  ~Peer() { closesocket(s_); }
  Peer(const Peer &) = delete;
  Peer &operator=(const Peer &) = delete;

  bool bound() const { return bound_; }
  uint16_t port() const { return port_; }
  void SetWait(DWORD ms) {
    setsockopt(s_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char *>(&ms), sizeof ms);
  }

  void Send(const std::string &datagram) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(LinkPortBoundPort());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(sendto(s_, datagram.data(), static_cast<int>(datagram.size()), 0,
                     reinterpret_cast<sockaddr *>(&to), sizeof to),
              static_cast<int>(datagram.size()));
  }
  // The next datagram; empty after the wait.
  std::string Receive() {
    char buffer[8192];
    int n = recvfrom(s_, buffer, sizeof buffer, 0, nullptr, nullptr);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
  }
  // The next datagram that does not start with `skip` (probes).
  std::string ReceiveSkipping(const char *skip) {
    for (;;) {
      std::string d = Receive();
      if (d.empty() || d.compare(0, 4, skip) != 0) return d;
    }
  }
  // Sends "LOG|" with `id`; true when "ACP|" with this process's id answers.
  bool Login(uint32_t id) {
    Send(Tagged("LOG|") + U32(id));
    return ReceiveSkipping("CHK|") == "ACP|" + U32(static_cast<uint32_t>(getpid()));
  }

 private:
  SOCKET s_ = INVALID_SOCKET;
  bool bound_ = false;
  uint16_t port_ = 0;
};

// The main window and WinSock for the peers; the link port is started by
// Start and stopped at the end.
class Rig {
 public:
  Rig() {
    WSADATA data;
    EXPECT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    WNDCLASSA wc{};
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = "LinkPortTestMain";
    RegisterClassA(&wc);
    window = CreateWindowExA(0, "LinkPortTestMain", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(window, nullptr);
    SeenMessages().clear();
  }
  ~Rig() {
    StopLinkPort();
    Pump();  // the receiver frees the contract records still queued
    SeenMessages().clear();
    SetTickCountBiasForTesting(0);
    if (window != nullptr) DestroyWindow(window);
    WSACleanup();
  }
  Rig(const Rig &) = delete;
  Rig &operator=(const Rig &) = delete;

  // Starts on `port` and waits for the bind.
  bool Start(int port = 0) {
    if (!StartLinkPort(window, port)) return false;
    ULONGLONG end = GetTickCount64() + kLimitMs;
    while (LinkPortBoundPort() == 0) {
      if (GetTickCount64() > end) return false;
      Sleep(2);
    }
    return true;
  }

  // The 2565 messages handled since the last call.
  std::vector<Seen> Take() {
    Pump();
    std::vector<Seen> got = SeenMessages();
    SeenMessages().clear();
    return got;
  }

  HWND window = nullptr;
};

inline LinkPortPositionItem Position(uint16_t total, uint16_t index, const char *code, int32_t price1000 = 0) {
  LinkPortPositionItem p;
  std::memset(static_cast<void *>(&p), 0, sizeof p);
  p.total = total;
  p.index = index;
  std::strncpy(p.code, code, sizeof p.code - 1);
  p.direction = '0';
  p.price1000 = price1000;
  return p;
}

inline LinkPortOrderItem Order(uint16_t total, uint16_t index, const char *code, int32_t sortKey,
                               int32_t price1000 = 0) {
  LinkPortOrderItem o;
  std::memset(static_cast<void *>(&o), 0, sizeof o);
  o.total = total;
  o.index = index;
  std::strncpy(o.code, code, sizeof o.code - 1);
  o.sortKey = sortKey;
  o.price1000 = price1000;
  return o;
}

template <class T>
std::string Tagged(const char *tag, const T &record) {
  return Tagged(tag, &record, sizeof record);
}

}  // namespace linktest
