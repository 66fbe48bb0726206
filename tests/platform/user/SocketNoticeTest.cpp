// Socket notices reach a window through the message loop: GetMessage sleeps
// on the socket layer's descriptor and returns message 883 when data comes.
#include <gtest/gtest.h>

#include <thread>

#include "platform/net/WinSock.h"
#include "tests/platform/user/UserTestSupport.h"

namespace {

constexpr UINT kSocketNotice = 883;

TEST(SocketNoticeTest, NoticesArriveAsWindowMessagesThroughGetMessage) {
  WSADATA data;
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  SOCKET listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_NE(listener, INVALID_SOCKET);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  int len = sizeof addr;
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr *>(&addr), &len), 0);
  SOCKET client = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(connect(client, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
  SOCKET server = accept(listener, nullptr, nullptr);
  ASSERT_NE(server, INVALID_SOCKET);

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

}  // namespace
