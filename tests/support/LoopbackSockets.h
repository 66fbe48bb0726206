// Helpers for tests of the socket layer over loopback: WinSock and the
// socket window started, a blocking listener on 127.0.0.1, and the calling
// thread's message queue drained or pumped.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "net/transport/ESock.h"
#include "platform/kernel/TimeApi.h"

namespace socktest {

// Safety limit for waits that should end much sooner.
constexpr ULONGLONG kLimitMs = 20000;

// Starts WinSock and makes the socket window; call it inside
// ASSERT_NO_FATAL_FAILURE. Blocking peers need WinSock before the first
// ESock::Create starts it.
inline void StartSockets() {
  WSADATA data;
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  CreateSocketWindow();
  ASSERT_NE(SocketWindow, nullptr);
}

// Removes whatever the calling thread has queued, without dispatching it.
inline void DiscardQueue() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

// Dispatches the calling thread's messages until `done` holds; false when
// the safety limit passed first.
inline bool PumpUntil(const std::function<bool()> &done) {
  ULONGLONG end = GetTickCount64() + kLimitMs;
  MSG msg;
  while (!done()) {
    if (GetTickCount64() > end) return false;
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageA(&msg);
    } else {
      Sleep(2);
    }
  }
  return true;
}

// Dispatches the calling thread's messages for about `ms` milliseconds.
inline void PumpFor(ULONGLONG ms) {
  ULONGLONG end = GetTickCount64() + ms;
  PumpUntil([end] { return GetTickCount64() >= end; });
}

// A blocking listener on 127.0.0.1 with an ephemeral port.
class LoopbackListener {
 public:
  explicit LoopbackListener(int backlog = 16) {
    s_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(s_, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    EXPECT_EQ(listen(s_, backlog), 0);
    int len = sizeof a;
    EXPECT_EQ(getsockname(s_, reinterpret_cast<sockaddr *>(&a), &len), 0);
    port_ = ntohs(a.sin_port);
  }
  ~LoopbackListener() { Close(); }
  LoopbackListener(const LoopbackListener &) = delete;
  LoopbackListener &operator=(const LoopbackListener &) = delete;

  int port() const { return port_; }
  SOCKET Accept() { return accept(s_, nullptr, nullptr); }
  // Closes the listener early, which ends an Accept waiting on another
  // thread.
  void Close() {
    if (!closed_) closesocket(s_);
    closed_ = true;
  }

 private:
  SOCKET s_ = INVALID_SOCKET;
  int port_ = 0;
  bool closed_ = false;
};

// A port on 127.0.0.1 where connections are refused at once: bound but not
// listening, and held meanwhile so that no other program can take it.
class RefusingPort {
 public:
  RefusingPort() {
    s_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(s_, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    int len = sizeof a;
    EXPECT_EQ(getsockname(s_, reinterpret_cast<sockaddr *>(&a), &len), 0);
    port_ = ntohs(a.sin_port);
  }
  ~RefusingPort() { closesocket(s_); }
  RefusingPort(const RefusingPort &) = delete;
  RefusingPort &operator=(const RefusingPort &) = delete;

  int port() const { return port_; }

 private:
  SOCKET s_ = INVALID_SOCKET;
  int port_ = 0;
};

}  // namespace socktest
