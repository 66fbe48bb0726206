// SOCKET values are handles of the layer, not descriptors: a closed socket's
// value is not handed out again soon, so a notice still queued for it names
// no live socket, while the system reuses the descriptor number at once.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/WinSock.h"
#include "tests/platform/net/NetTestSupport.h"

namespace socket_handle_test {

namespace {

using namespace nettest;

const HWND kWindow = reinterpret_cast<HWND>(0x5150);
constexpr UINT kMessage = 883;

// The descriptor numbers open in the process.
std::set<int> OpenDescriptors() {
  std::set<int> out;
  for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd"))
    out.insert(std::stoi(entry.path().filename().string()));
  return out;
}

bool FailsNotSock(const std::function<bool()> &call) {
  WSASetLastError(0);
  return call() && WSAGetLastError() == WSAENOTSOCK;
}

class SocketHandleTest : public WinSockTest {
 protected:
  Pump pump_;
};

TEST_F(SocketHandleTest, QueuedNoticeOfAClosedSocketNamesNoLiveSocket) {
  Pair old = Connected();
  SOCKET oldServer = old.server;
  ASSERT_EQ(WSAAsyncSelect(old.server, kWindow, kMessage, FD_CLOSE), 0);
  old.client.Close();
  ASSERT_TRUE(pump_.Until([&] { return Count(oldServer, FD_CLOSE) == 1; }));
  // The FD_CLOSE waits in the queue while its socket is closed and a new
  // connection is opened, as a reconnect does.
  old.server.Close();
  std::set<int> before = OpenDescriptors();
  Pair fresh = Connected();
  std::set<int> after = OpenDescriptors();
  ASSERT_EQ(WSAAsyncSelect(fresh.client, kWindow, kMessage, FD_READ | FD_CLOSE), 0);

  // The system may well have given the new connection the old descriptor;
  // its handles are new all the same.
  EXPECT_EQ(after.size(), before.size() + 2);
  for (SOCKET s : {static_cast<SOCKET>(fresh.client), static_cast<SOCKET>(fresh.server)})
    EXPECT_NE(s, oldServer);

  // The stale notice's socket is gone for every call.
  ULONG waiting = 0;
  EXPECT_TRUE(FailsNotSock([&] { return ioctlsocket(oldServer, FIONREAD, &waiting) == SOCKET_ERROR; }));
  EXPECT_TRUE(FailsNotSock([&] { return closesocket(oldServer) == SOCKET_ERROR; }));

  // The new connection is untouched and its notices carry its own value.
  ASSERT_EQ(send(fresh.server, "ping", 4, 0), 4);
  SOCKET c = fresh.client;
  ASSERT_TRUE(pump_.Until([&] { return Count(c, FD_READ) == 1; }));
  char buf[8] = {};
  EXPECT_EQ(recv(fresh.client, buf, sizeof buf, 0), 4);
  EXPECT_EQ(Count(c, FD_CLOSE), 0);
  EXPECT_EQ(Count(oldServer, FD_CLOSE), 1);
}

// Values are positive 32-bit numbers, distinct over thousands of sockets
// opened and closed one after the other, and survive a trip through an int.
TEST_F(SocketHandleTest, ValuesAreNotReusedSoonAndFitAnInt) {
  std::set<SOCKET> seen;
  constexpr int kRounds = 3000;
  for (int i = 0; i < kRounds; ++i) {
    SOCKET s = socket(AF_INET, i % 2 ? SOCK_STREAM : SOCK_DGRAM, 0);
    ASSERT_NE(s, INVALID_SOCKET);
    EXPECT_GT(s, 0u);
    EXPECT_LE(s, 0x7FFFFFFFu);
    ASSERT_TRUE(seen.insert(s).second) << "value " << s << " came again in round " << i;
    int type = 0;
    int len = sizeof type;
    SOCKET narrowed = static_cast<SOCKET>(static_cast<int>(s));
    EXPECT_EQ(getsockopt(narrowed, SOL_SOCKET, SO_TYPE, reinterpret_cast<char *>(&type), &len), 0);
    EXPECT_EQ(type, i % 2 ? SOCK_STREAM : SOCK_DGRAM);
    ASSERT_EQ(closesocket(s), 0);
  }
}

// Stale, foreign and made-up values all fail with WSAENOTSOCK, the bare
// descriptor number of a live socket included, and closing them closes
// nothing.
TEST_F(SocketHandleTest, CallsOnValuesThatNameNoSocketFail) {
  std::set<int> before = OpenDescriptors();
  Socket live(socket(AF_INET, SOCK_DGRAM, 0));
  ASSERT_NE(static_cast<SOCKET>(live), INVALID_SOCKET);
  std::set<int> after = OpenDescriptors();
  int descriptor = -1;
  for (int fd : after)
    if (!before.count(fd)) descriptor = fd;
  ASSERT_GE(descriptor, 0);
  SOCKET closed = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(closesocket(closed), 0);

  const SOCKET values[] = {closed,
                           static_cast<SOCKET>(descriptor),
                           static_cast<SOCKET>(live) + 0x10000,  // its slot, another generation
                           0,
                           0x7FFFFFFF,
                           INVALID_SOCKET - 1};
  sockaddr_in a = Loopback(9);
  auto addr = reinterpret_cast<sockaddr *>(&a);
  char buf[4] = {};
  int len = 0;
  ULONG arg = 0;
  int one = 1;
  const auto oneText = reinterpret_cast<const char *>(&one);
  struct Case {
    const char *what;
    std::function<bool(SOCKET)> fails;
  };
  const Case cases[] = {
      {"recv", [&](SOCKET s) { return recv(s, buf, 4, 0) == SOCKET_ERROR; }},
      {"recvfrom", [&](SOCKET s) { return recvfrom(s, buf, 4, 0, nullptr, nullptr) == SOCKET_ERROR; }},
      {"send", [&](SOCKET s) { return send(s, buf, 4, 0) == SOCKET_ERROR; }},
      {"sendto", [&](SOCKET s) { return sendto(s, buf, 4, 0, addr, sizeof a) == SOCKET_ERROR; }},
      {"bind", [&](SOCKET s) { return bind(s, addr, sizeof a) == SOCKET_ERROR; }},
      {"listen", [&](SOCKET s) { return listen(s, 1) == SOCKET_ERROR; }},
      {"accept", [&](SOCKET s) { return accept(s, nullptr, nullptr) == INVALID_SOCKET; }},
      {"connect", [&](SOCKET s) { return connect(s, addr, sizeof a) == SOCKET_ERROR; }},
      {"shutdown", [&](SOCKET s) { return shutdown(s, SD_BOTH) == SOCKET_ERROR; }},
      {"setsockopt", [&](SOCKET s) { return setsockopt(s, SOL_SOCKET, SO_BROADCAST, oneText, sizeof one) == SOCKET_ERROR; }},
      {"getsockopt",
       [&](SOCKET s) {
         len = sizeof one;
         return getsockopt(s, SOL_SOCKET, SO_TYPE, reinterpret_cast<char *>(&one), &len) == SOCKET_ERROR;
       }},
      {"ioctlsocket", [&](SOCKET s) { return ioctlsocket(s, FIONREAD, &arg) == SOCKET_ERROR; }},
      {"getsockname",
       [&](SOCKET s) {
         len = sizeof a;
         return getsockname(s, addr, &len) == SOCKET_ERROR;
       }},
      {"getpeername",
       [&](SOCKET s) {
         len = sizeof a;
         return getpeername(s, addr, &len) == SOCKET_ERROR;
       }},
      {"WSAAsyncSelect", [&](SOCKET s) { return WSAAsyncSelect(s, kWindow, kMessage, FD_READ) == SOCKET_ERROR; }},
      {"select",
       [&](SOCKET s) {
         fd_set set;
         FD_ZERO(&set);
         FD_SET(s, &set);
         timeval t{0, 0};
         return select(0, &set, nullptr, nullptr, &t) == SOCKET_ERROR;
       }},
      {"closesocket", [&](SOCKET s) { return closesocket(s) == SOCKET_ERROR; }},
  };
  for (SOCKET v : values) {
    for (const Case &c : cases) EXPECT_TRUE(FailsNotSock([&] { return c.fails(v); })) << c.what << " on " << v;
  }

  // The live socket and its descriptor are still there.
  EXPECT_TRUE(OpenDescriptors().count(descriptor));
  int type = 0;
  len = sizeof type;
  EXPECT_EQ(getsockopt(live, SOL_SOCKET, SO_TYPE, reinterpret_cast<char *>(&type), &len), 0);
  EXPECT_EQ(type, SOCK_DGRAM);
}

// Closing releases the descriptor: at once when idle, and when the last
// call on it has returned when another thread was blocked in one.
TEST_F(SocketHandleTest, CloseReleasesTheDescriptor) {
  std::set<int> before = OpenDescriptors();
  {
    std::vector<Socket> many;
    for (int i = 0; i < 50; ++i) many.emplace_back(socket(AF_INET, SOCK_STREAM, 0));
    Pair p = Connected();
    EXPECT_EQ(OpenDescriptors().size(), before.size() + 52);
  }
  EXPECT_EQ(OpenDescriptors(), before);

  Pair p = Connected();
  SOCKET target = p.client;
  DWORD safety = kLimitMs;  // a receive that is not woken fails the test instead of hanging it
  ASSERT_EQ(setsockopt(target, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char *>(&safety), sizeof safety), 0);
  std::atomic<bool> started{false};
  int result = 0;
  int error = 0;
  std::thread caller([&] {
    char buf[4];
    started = true;
    result = recv(target, buf, sizeof buf, 0);
    error = WSAGetLastError();
  });
  while (!started) std::this_thread::yield();
  usleep(50000);  // lets the call block
  ASSERT_EQ(closesocket(target), 0);
  p.client.Forget();
  caller.join();
  EXPECT_EQ(result, SOCKET_ERROR);
  EXPECT_EQ(error, WSAEINTR);
  p.server.Close();
  EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace

}  // namespace socket_handle_test
