// WSAAsyncSelect notices, driven by a stand-in for the message loop.
#include "platform/net/AsyncSelect.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/net/WinSock.h"
#include "tests/platform/net/NetTestSupport.h"

namespace {

using namespace nettest;

const HWND kWindow = reinterpret_cast<HWND>(0x5150);
constexpr UINT kMessage = 883;
constexpr LONG kClientEvents = FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE;
constexpr size_t kMegabyte = 1 << 20;

class AsyncSelectTest : public WinSockTest {
 protected:
  // A client registered for kClientEvents before it connects, and the
  // accepted end; the connect's own notices have arrived.
  Pair OpenAsync(int serverRecvBuf = 0) {
    Socket listener = Bound(SOCK_STREAM);
    if (serverRecvBuf > 0) {
      EXPECT_EQ(setsockopt(listener, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char *>(&serverRecvBuf),
                           sizeof serverRecvBuf),
                0);
    }
    EXPECT_EQ(listen(listener, 5), 0);
    Pair p;
    p.client = Socket(socket(AF_INET, SOCK_STREAM, 0));
    EXPECT_EQ(WSAAsyncSelect(p.client, kWindow, kMessage, kClientEvents), 0);
    EXPECT_EQ(Connect(p.client, LocalPort(listener)), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    p.server = Socket(accept(listener, nullptr, nullptr));
    EXPECT_NE(static_cast<SOCKET>(p.server), INVALID_SOCKET);
    SOCKET c = p.client;
    EXPECT_TRUE(pump_.Until([&] { return Count(c, FD_WRITE) == 1; }));
    return p;
  }

  // Waits, without dispatching, until a notice is due.
  static bool WaitDue() {
    int64_t end = NowMs() + kLimitMs;
    while (NowMs() < end) {
      pollfd p{WSAAsyncSelectWaitFd(), POLLIN, 0};
      if (poll(&p, 1, 50) > 0) return true;
    }
    return false;
  }

  Pump pump_;
};

TEST_F(AsyncSelectTest, ConnectReportsConnectThenWriteOnce) {
  Socket listener = Listener();
  Socket c(socket(AF_INET, SOCK_STREAM, 0));
  ASSERT_EQ(WSAAsyncSelect(c, kWindow, kMessage, kClientEvents), 0);
  EXPECT_FALSE(Pump::Due());  // an unconnected socket has nothing to report

  EXPECT_EQ(Connect(c, LocalPort(listener)), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  ASSERT_TRUE(pump_.Until([&] { return Count(c, FD_WRITE) == 1; }));
  Socket server(accept(listener, nullptr, nullptr));
  pump_.For(100);

  std::vector<Notice> n = Notices(c);
  ASSERT_EQ(n.size(), 2u);
  EXPECT_EQ(n[0].event, FD_CONNECT);
  EXPECT_EQ(n[0].error, 0);
  EXPECT_EQ(n[1].event, FD_WRITE);
  EXPECT_EQ(n[1].error, 0);
  for (const Notice &x : n) {
    EXPECT_EQ(x.window, kWindow);
    EXPECT_EQ(x.message, kMessage);
  }
  EXPECT_FALSE(Pump::Due());
}

TEST_F(AsyncSelectTest, RefusedConnectReportsTheError) {
  Socket unused = Bound(SOCK_STREAM);
  Socket c(socket(AF_INET, SOCK_STREAM, 0));
  ASSERT_EQ(WSAAsyncSelect(c, kWindow, kMessage, kClientEvents), 0);
  EXPECT_EQ(Connect(c, LocalPort(unused)), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  ASSERT_TRUE(pump_.Until([&] { return Count(c, FD_CONNECT) == 1; }));
  pump_.For(100);
  std::vector<Notice> n = Notices(c);
  ASSERT_EQ(n.size(), 1u);
  EXPECT_EQ(n[0].error, WSAECONNREFUSED);
  EXPECT_FALSE(Pump::Due());
}

TEST_F(AsyncSelectTest, ReadIsNotRepeatedUntilRecv) {
  Pair p = OpenAsync();
  SOCKET c = p.client;
  char data[200];
  for (size_t i = 0; i < sizeof data; ++i) data[i] = Pattern(i);
  ASSERT_EQ(send(p.server, data, 100, 0), 100);
  ASSERT_TRUE(pump_.Until([&] { return Count(c, FD_READ) == 1; }));
  ASSERT_EQ(send(p.server, data + 100, 100, 0), 100);
  pump_.For(150);
  EXPECT_EQ(Count(c, FD_READ), 1);
  EXPECT_FALSE(Pump::Due());

  // A partial read re-enables the notice, and data is still waiting.
  char buf[256];
  ASSERT_EQ(recv(c, buf, 50, 0), 50);
  ASSERT_TRUE(pump_.Until([&] { return Count(c, FD_READ) == 2; }));
  int got = 50;
  for (;;) {
    int n = recv(c, buf + got, static_cast<int>(sizeof buf) - got, 0);
    if (n == SOCKET_ERROR) break;
    got += n;
  }
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);  // the socket is non-blocking
  EXPECT_EQ(got, 200);
  EXPECT_TRUE(std::equal(buf, buf + 200, data));
  pump_.For(100);
  EXPECT_EQ(Count(c, FD_READ), 2);
  EXPECT_EQ(Count(c, FD_WRITE), 1);
  EXPECT_FALSE(Pump::Due());
}

TEST_F(AsyncSelectTest, MegabyteInEachDirection) {
  Pair p = OpenAsync(16384);
  SOCKET c = p.client;
  std::vector<char> data(kMegabyte);
  for (size_t i = 0; i < data.size(); ++i) data[i] = Pattern(i);

  // In: every FD_READ is answered by reading until the socket is empty.
  std::thread sender([&] {
    for (size_t off = 0; off < data.size(); off += 10007) {
      int piece = static_cast<int>(std::min<size_t>(10007, data.size() - off));
      ASSERT_EQ(send(p.server, data.data() + off, piece, 0), piece);
    }
  });
  std::vector<char> got;
  int readsSeen = 0;
  char buf[65536];
  ASSERT_TRUE(pump_.Until([&] {
    for (; readsSeen < Count(c, FD_READ); ++readsSeen) {
      int n;
      while ((n = recv(c, buf, sizeof buf, 0)) > 0) got.insert(got.end(), buf, buf + n);
      EXPECT_EQ(n, SOCKET_ERROR);
      EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    }
    return got.size() == data.size();
  }));
  sender.join();
  EXPECT_TRUE(got == data);

  // Out: send until it would block; FD_WRITE comes once for each such send.
  std::atomic<bool> go{false};
  std::vector<char> received;
  std::thread receiver([&] {
    while (!go) std::this_thread::yield();
    char rb[65536];
    while (received.size() < data.size()) {
      int n = recv(p.server, rb, sizeof rb, 0);
      ASSERT_GT(n, 0) << WSAGetLastError();
      received.insert(received.end(), rb, rb + n);
    }
  });
  int sndBuf = 8192;
  ASSERT_EQ(setsockopt(c, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char *>(&sndBuf), sizeof sndBuf), 0);
  size_t off = 0;
  int wouldBlocks = 0;
  bool waiting = false;
  auto push = [&] {
    while (off < data.size()) {
      int piece = static_cast<int>(std::min<size_t>(65536, data.size() - off));
      int n = send(c, data.data() + off, piece, 0);
      if (n == SOCKET_ERROR) {
        EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
        ++wouldBlocks;
        waiting = true;
        go = true;
        return;
      }
      off += static_cast<size_t>(n);
    }
  };
  int writesSeen = Count(c, FD_WRITE);
  push();
  ASSERT_TRUE(pump_.Until([&] {
    for (; writesSeen < Count(c, FD_WRITE); ++writesSeen) {
      EXPECT_TRUE(waiting) << "FD_WRITE without a send that would block";
      waiting = false;
      push();
    }
    return off == data.size();
  }));
  go = true;
  receiver.join();
  EXPECT_TRUE(received == data);
  EXPECT_GT(wouldBlocks, 0);
  pump_.For(100);
  EXPECT_EQ(Count(c, FD_WRITE), 1 + wouldBlocks);
  EXPECT_EQ(Count(c, FD_CLOSE), 0);
}

TEST_F(AsyncSelectTest, CloseComesOnceAfterTheLastByteOrAtOnceOnReset) {
  for (bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "reset" : "graceful");
    {
      std::lock_guard<std::mutex> lock(g_noticeMutex);
      g_notices.clear();
    }
    Pair p = OpenAsync();
    SOCKET c = p.client;
    ASSERT_EQ(send(p.server, "0123456789", 10, 0), 10);
    if (reset) {
      linger l{1, 0};
      ASSERT_EQ(setsockopt(p.server, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char *>(&l), sizeof l), 0);
    }
    p.server.Close();
    char buf[64];
    if (!reset) {
      ASSERT_TRUE(pump_.Until([&] { return Count(c, FD_READ) == 1; }));
      pump_.For(150);
      EXPECT_EQ(Count(c, FD_CLOSE), 0);  // ten bytes are still unread
      EXPECT_FALSE(Pump::Due());
      EXPECT_EQ(recv(c, buf, sizeof buf, 0), 10);
      ASSERT_TRUE(pump_.Until([&] { return Count(c, FD_CLOSE) == 1; }));
      EXPECT_EQ(recv(c, buf, sizeof buf, 0), 0);
    } else {
      ASSERT_TRUE(pump_.Until([&] { return Count(c, FD_CLOSE) == 1; }));
    }
    pump_.For(100);
    std::vector<Notice> n = Notices(c);
    auto close = std::find_if(n.begin(), n.end(), [](const Notice &x) { return x.event == FD_CLOSE; });
    ASSERT_NE(close, n.end());
    EXPECT_EQ(close->error, reset ? WSAECONNRESET : 0);
    EXPECT_EQ(Count(c, FD_CLOSE), 1);
    EXPECT_FALSE(Pump::Due());
  }
}

TEST_F(AsyncSelectTest, ListenerReportsAcceptUntilAcceptedAndPassesItOn) {
  Socket l = Listener();
  ASSERT_EQ(WSAAsyncSelect(l, kWindow, kMessage, FD_ACCEPT | FD_READ), 0);
  EXPECT_FALSE(Pump::Due());
  Socket c1(socket(AF_INET, SOCK_STREAM, 0));
  ASSERT_EQ(Connect(c1, LocalPort(l)), 0);
  ASSERT_TRUE(pump_.Until([&] { return Count(l, FD_ACCEPT) == 1; }));
  Socket c2(socket(AF_INET, SOCK_STREAM, 0));
  ASSERT_EQ(Connect(c2, LocalPort(l)), 0);
  pump_.For(150);
  EXPECT_EQ(Count(l, FD_ACCEPT), 1);

  Socket a1(accept(l, nullptr, nullptr));
  ASSERT_NE(static_cast<SOCKET>(a1), INVALID_SOCKET);
  ASSERT_TRUE(pump_.Until([&] { return Count(l, FD_ACCEPT) == 2; }));  // c2 still waits
  Socket a2(accept(l, nullptr, nullptr));
  ASSERT_NE(static_cast<SOCKET>(a2), INVALID_SOCKET);
  EXPECT_EQ(accept(l, nullptr, nullptr), INVALID_SOCKET);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);

  // The accepted socket has the listener's registration and mode.
  char b;
  EXPECT_EQ(recv(a1, &b, 1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  ASSERT_EQ(send(c1, "q", 1, 0), 1);
  SOCKET s1 = a1;
  ASSERT_TRUE(pump_.Until([&] { return Count(s1, FD_READ) == 1; }));
  EXPECT_EQ(Notices(s1)[0].window, kWindow);
  EXPECT_EQ(Notices(s1)[0].message, kMessage);
  pump_.For(100);
  EXPECT_EQ(Count(l, FD_ACCEPT), 2);
  EXPECT_FALSE(Pump::Due());
}

TEST_F(AsyncSelectTest, NothingIsPostedAfterCancelOrClose) {
  Pair p = OpenAsync();
  SOCKET c = p.client;
  size_t before = Notices(c).size();

  // Cancelled: data arrives unannounced.
  ASSERT_EQ(WSAAsyncSelect(c, kWindow, 0, 0), 0);
  ASSERT_EQ(send(p.server, "abc", 3, 0), 3);
  pump_.For(150);
  EXPECT_EQ(Notices(c).size(), before);
  EXPECT_FALSE(Pump::Due());

  // Registered again: what holds now is reported at once.
  ASSERT_EQ(WSAAsyncSelect(c, kWindow, kMessage, FD_READ | FD_WRITE), 0);
  ASSERT_TRUE(pump_.Until([&] { return Count(c, FD_READ) == 1 && Count(c, FD_WRITE) == 2; }));

  // Closed with a notice due: nothing comes.
  char buf[8];
  ASSERT_EQ(recv(c, buf, 1, 0), 1);
  ASSERT_TRUE(WaitDue());
  before = Notices(c).size();
  p.client.Close();
  pump_.For(150);
  EXPECT_EQ(Notices(c).size(), before);
  EXPECT_FALSE(Pump::Due());
}

}  // namespace
