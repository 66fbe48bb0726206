// Loopback helpers for the socket-layer tests, and a stand-in for the message
// loop: it waits on the notice descriptor beside nothing else and records
// what the dispatch posts.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/epoll.h>
#include <time.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <vector>

#include "platform/net/AsyncSelect.h"
#include "platform/net/WinSock.h"

namespace nettest {

// Safety limit for waits that should end much sooner.
constexpr int kLimitMs = 20000;

inline int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Closes its socket when it goes.
class Socket {
 public:
  explicit Socket(SOCKET s = INVALID_SOCKET) : s_(s) {}
  ~Socket() { Close(); }
  Socket(const Socket &) = delete;
  Socket &operator=(const Socket &) = delete;
  Socket(Socket &&o) noexcept : s_(o.s_) { o.s_ = INVALID_SOCKET; }
  Socket &operator=(Socket &&o) noexcept {
    if (this != &o) {
      Close();
      s_ = o.s_;
      o.s_ = INVALID_SOCKET;
    }
    return *this;
  }
  void Close() {
    if (s_ != INVALID_SOCKET) closesocket(s_);
    s_ = INVALID_SOCKET;
  }
  // Gives up ownership (the socket was closed elsewhere).
  void Forget() { s_ = INVALID_SOCKET; }
  operator SOCKET() const { return s_; }

 private:
  SOCKET s_;
};

inline sockaddr_in Loopback(USHORT port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

inline USHORT LocalPort(SOCKET s) {
  sockaddr_in a{};
  int len = sizeof a;
  EXPECT_EQ(getsockname(s, reinterpret_cast<sockaddr *>(&a), &len), 0);
  return ntohs(a.sin_port);
}

// A socket bound to 127.0.0.1 on an ephemeral port.
inline Socket Bound(int type) {
  Socket s(socket(AF_INET, type, 0));
  EXPECT_NE(static_cast<SOCKET>(s), INVALID_SOCKET);
  sockaddr_in a = Loopback(0);
  EXPECT_EQ(bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  return s;
}

inline Socket Listener() {
  Socket s = Bound(SOCK_STREAM);
  EXPECT_EQ(listen(s, 5), 0);
  return s;
}

inline int Connect(SOCKET s, USHORT port) {
  sockaddr_in a = Loopback(port);
  return connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
}

// A blocking connection: the client's end and the accepted end.
struct Pair {
  Socket client;
  Socket server;
};

inline Pair Connected() {
  Pair p;
  Socket l = Listener();
  p.client = Socket(socket(AF_INET, SOCK_STREAM, 0));
  EXPECT_EQ(Connect(p.client, LocalPort(l)), 0) << WSAGetLastError();
  p.server = Socket(accept(l, nullptr, nullptr));
  EXPECT_NE(static_cast<SOCKET>(p.server), INVALID_SOCKET);
  return p;
}

// Byte i of the test streams.
inline char Pattern(size_t i) { return static_cast<char>((i * 131 + i / 7) & 0xff); }

// ---------------------------------------------------------------------------
// Notices.

struct Notice {
  HWND window;
  UINT message;
  SOCKET socket;
  WORD event;
  WORD error;
};

inline std::mutex g_noticeMutex;
inline std::vector<Notice> g_notices;

inline BOOL RecordNotice(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::lock_guard<std::mutex> lock(g_noticeMutex);
  g_notices.push_back(Notice{window, message, static_cast<SOCKET>(wParam), WSAGETSELECTEVENT(lParam),
                             WSAGETSELECTERROR(lParam)});
  return TRUE;
}

inline std::vector<Notice> Notices(SOCKET s) {
  std::lock_guard<std::mutex> lock(g_noticeMutex);
  std::vector<Notice> out;
  for (const Notice &n : g_notices)
    if (n.socket == s) out.push_back(n);
  return out;
}

inline int Count(SOCKET s, WORD event) {
  int n = 0;
  for (const Notice &x : Notices(s)) n += x.event == event;
  return n;
}

// The message loop's part: waits on the notice descriptor (inside an epoll
// set of its own, as the loop keeps it) and dispatches.
class Pump {
 public:
  Pump() {
    std::lock_guard<std::mutex> lock(g_noticeMutex);
    g_notices.clear();
    outer_ = epoll_create1(EPOLL_CLOEXEC);
    epoll_event ev{};
    ev.events = EPOLLIN;
    EXPECT_EQ(epoll_ctl(outer_, EPOLL_CTL_ADD, WSAAsyncSelectWaitFd(), &ev), 0);
  }
  ~Pump() { close(outer_); }
  Pump(const Pump &) = delete;
  Pump &operator=(const Pump &) = delete;

  // One turn of the loop: waits up to `ms` for the descriptor, then
  // dispatches.
  void Turn(int ms) {
    epoll_event ev{};
    if (epoll_wait(outer_, &ev, 1, ms) > 0) WSAAsyncSelectDispatch(RecordNotice);
  }

  // Turns until `done` holds; false when the safety limit passed first.
  bool Until(const std::function<bool()> &done) {
    int64_t end = NowMs() + kLimitMs;
    while (!done()) {
      if (NowMs() > end) return false;
      Turn(50);
    }
    return true;
  }

  // Turns for `ms`, to give notices that should not come a chance to.
  void For(int ms) {
    int64_t end = NowMs() + ms;
    while (NowMs() < end) Turn(10);
  }

  // True while a notice is due (the loop would wake).
  static bool Due() {
    pollfd p{WSAAsyncSelectWaitFd(), POLLIN, 0};
    return poll(&p, 1, 0) > 0;
  }

 private:
  int outer_ = -1;
};

// Starts and stops the layer around each test.
class WinSockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA data{};
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  }
  void TearDown() override { EXPECT_EQ(WSACleanup(), 0); }
};

}  // namespace nettest
