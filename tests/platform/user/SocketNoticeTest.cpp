// Socket notices reach a window through the message loop: GetMessage sleeps
// on the socket layer's descriptor and returns message 883 when data comes.
#include <gtest/gtest.h>

#include <thread>

#include "platform/kernel/TimeApi.h"
#include "platform/net/WinSock.h"
#include "tests/platform/user/UserTestSupport.h"

namespace {

constexpr UINT kSocketNotice = 883;

// A connected loopback pair.
struct LoopbackPair {
  SOCKET listener = INVALID_SOCKET;
  SOCKET client = INVALID_SOCKET;
  SOCKET server = INVALID_SOCKET;
};

void Connect(LoopbackPair *p) {
  p->listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_NE(p->listener, INVALID_SOCKET);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(p->listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(p->listener, 1), 0);
  int len = sizeof addr;
  ASSERT_EQ(getsockname(p->listener, reinterpret_cast<sockaddr *>(&addr), &len), 0);
  p->client = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(connect(p->client, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
  p->server = accept(p->listener, nullptr, nullptr);
  ASSERT_NE(p->server, INVALID_SOCKET);
}

TEST(SocketNoticeTest, NoticesArriveAsWindowMessagesThroughGetMessage) {
  WSADATA data;
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  LoopbackPair pair;
  ASSERT_NO_FATAL_FAILURE(Connect(&pair));
  SOCKET listener = pair.listener, client = pair.client, server = pair.server;

  TestWindow tw;
  HWND h = MakeWindow(&tw);
  ASSERT_EQ(WSAAsyncSelect(server, h, kSocketNotice, FD_READ | FD_CLOSE), 0);

  // The data is sent while this thread sleeps in GetMessage.
  std::thread peer([client] { send(client, "ping", 4, 0); });
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  peer.join();
  EXPECT_EQ(msg.hwnd, h);
  EXPECT_EQ(msg.message, kSocketNotice);
  EXPECT_EQ(msg.wParam, server);
  EXPECT_EQ(LOWORD(msg.lParam), FD_READ);
  EXPECT_EQ(HIWORD(msg.lParam), 0);
  char buf[8] = {};
  EXPECT_EQ(recv(server, buf, sizeof buf, 0), 4);
  EXPECT_STREQ(buf, "ping");

  closesocket(client);
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, kSocketNotice);
  EXPECT_EQ(LOWORD(msg.lParam), FD_CLOSE);

  closesocket(server);
  closesocket(listener);
  DestroyWindow(h);
  WSACleanup();
}

// A loop that never sleeps (PeekMessage) still looks at the sockets while
// the test clock stands still.
TEST(SocketNoticeTest, NoticesArriveThroughPeekMessageOnTheTestClock) {
  WSADATA data;
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  LoopbackPair pair;
  ASSERT_NO_FATAL_FAILURE(Connect(&pair));
  TestWindow tw;
  HWND h = MakeWindow(&tw);
  ASSERT_EQ(WSAAsyncSelect(pair.server, h, kSocketNotice, FD_READ), 0);
  SetTestClock(true);
  MSG msg{};
  PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);  // a first look at the frozen time
  send(pair.client, "ping", 4, 0);
  bool seen = false;
  const ULONGLONG deadline = MonotonicTickCount64() + 5000;
  while (!seen && MonotonicTickCount64() < deadline) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) seen |= msg.message == kSocketNotice;
    Sleep(1);
  }
  SetTestClock(false);
  EXPECT_TRUE(seen);
  closesocket(pair.client);
  closesocket(pair.server);
  closesocket(pair.listener);
  DestroyWindow(h);
  WSACleanup();
}

}  // namespace
