#include "net/transport/ESock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/TimeApi.h"
#include "tests/net/transport/ProbeSock.h"
#include "tests/support/LoopbackSockets.h"

namespace {

using socktest::Call;
using socktest::DiscardQueue;
using socktest::kLimitMs;
using socktest::PumpUntil;
using socktest::ProbeSock;
using socktest::SocketWindowHandle;

using Listener = socktest::LoopbackListener;

// A port on 127.0.0.1 where nobody listens.
int ClosedPort() {
  SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
  int len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr *>(&a), &len);
  closesocket(s);
  return ntohs(a.sin_port);
}

// Waits until data can be read from s.
bool WaitReadable(SOCKET s) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  timeval tv{static_cast<time_t>(kLimitMs / 1000), 0};
  return select(0, &set, nullptr, nullptr, &tv) == 1;
}

LRESULT Notice(SOCKET s, int event, int error) {
  return SendMessageA(SocketWindowHandle(), kMsgSocketNotice, static_cast<WPARAM>(s),
                      WSAMAKESELECTREPLY(event, error));
}

std::vector<ESock *> Table() {
  MyLock lock(&SocketMutex(), 1);
  return std::vector<ESock *>(SocketTable.sockets, SocketTable.sockets + SocketTable.count);
}

class ESockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(socktest::StartSockets());
    ASSERT_TRUE(Table().empty());
    SetSocketLocking(true);
    DiscardQueue();
  }
  void TearDown() override {
    SetSocketLocking(true);
    DiscardQueue();
    WSACleanup();
  }
};

TEST_F(ESockTest, SocketWindowIsMadeOnceAndHidden) {
  ESockWnd *first = SocketWindow;
  CreateSocketWindow();
  EXPECT_EQ(SocketWindow, first);
  HWND h = SocketWindowHandle();
  EXPECT_EQ(FindEWnd(h), first);
  EXPECT_FALSE(IsWindowVisible(h));
  EXPECT_EQ(GetParent(h), nullptr);
  char name[16] = {};
  GetClassNameA(h, name, sizeof name);
  EXPECT_STREQ(name, "EWnd");
  // Other messages get the default handling.
  SetWindowTextA(h, "t");
  char text[4] = {};
  EXPECT_EQ(GetWindowTextA(h, text, sizeof text), 1);
}

TEST_F(ESockTest, TableTakes64SocketsAndFreesASlotOnClose) {
  std::vector<std::unique_ptr<ProbeSock>> socks;
  for (int i = 0; i < kMaxSockets; ++i) {
    socks.push_back(std::make_unique<ProbeSock>());
    ASSERT_TRUE(socks.back()->Create(SOCK_STREAM, 0, AF_INET)) << i;
    ASSERT_NE(socks.back()->socket, INVALID_SOCKET);
  }
  ProbeSock extra;
  EXPECT_FALSE(extra.Create(SOCK_STREAM, 0, AF_INET));
  EXPECT_EQ(extra.socket, INVALID_SOCKET);
  EXPECT_EQ(Table().size(), 64u);

  SOCKET gone = socks[10]->socket;
  socks[10]->Close();
  EXPECT_EQ(socks[10]->socket, INVALID_SOCKET);
  EXPECT_EQ(FindSocket(gone), nullptr);
  ASSERT_TRUE(extra.Create(SOCK_STREAM, 0, AF_INET));
  std::vector<ESock *> table = Table();
  ASSERT_EQ(table.size(), 64u);
  EXPECT_EQ(table.back(), &extra);
  for (int i = 0; i < kMaxSockets; ++i) {
    if (i == 10) continue;
    EXPECT_EQ(FindSocket(socks[i]->socket), socks[i].get());
  }
  EXPECT_EQ(FindSocket(extra.socket), &extra);
  socks.clear();  // the destructors close and unregister
  extra.Close();
  EXPECT_TRUE(Table().empty());
}

TEST_F(ESockTest, ClosingTheFirstOfThreeKeepsTheOthersInOrderWithTheirNotices) {
  Listener l;
  ProbeSock socks[3];
  SOCKET peers[3];
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(socks[i].Create(SOCK_STREAM, 0, AF_INET));
    ASSERT_TRUE(socks[i].Connect("127.0.0.1", l.port(), nullptr)) << ESock::LastError();
    peers[i] = l.Accept();
    ASSERT_NE(peers[i], INVALID_SOCKET);
    ASSERT_TRUE(socks[i].AsyncSelect(FD_READ | FD_CLOSE));
  }
  EXPECT_EQ(Table(), (std::vector<ESock *>{&socks[0], &socks[1], &socks[2]}));
  socks[0].Close();
  EXPECT_EQ(Table(), (std::vector<ESock *>{&socks[1], &socks[2]}));

  for (int i = 0; i < 3; ++i) send(peers[i], "abc", 3, 0);
  auto bothSaw = [&](socktest::Kind kind) {
    return [&socks, kind] { return socks[1].Count(kind) > 0 && socks[2].Count(kind) > 0; };
  };
  ASSERT_TRUE(PumpUntil(bothSaw(socktest::kRead)));
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(socks[i].calls.front(), (Call{socktest::kRead, 0}));
    char buf[8] = {};
    EXPECT_EQ(socks[i].Recv(buf, sizeof buf, 0), 3);
    EXPECT_STREQ(buf, "abc");
  }
  EXPECT_TRUE(socks[0].calls.empty());
  for (SOCKET p : peers) closesocket(p);
  ASSERT_TRUE(PumpUntil(bothSaw(socktest::kClose)));
  EXPECT_TRUE(socks[0].calls.empty());
}

TEST_F(ESockTest, NoticesReachTheOperationOfTheirEvent) {
  ProbeSock s;
  ASSERT_TRUE(s.Create(SOCK_STREAM, 0, AF_INET));
  struct Case {
    int event;
    int error;
    std::vector<Call> expected;
  };
  const Case cases[] = {
      {FD_WRITE, 0, {{socktest::kWrite, 0}}},
      {FD_WRITE, WSAECONNRESET, {{socktest::kWrite, WSAECONNRESET}}},
      {FD_OOB, 0, {{socktest::kOOB, 0}}},
      {FD_ACCEPT, 7, {{socktest::kAccept, 7}}},
      {FD_CONNECT, 0, {{socktest::kConnect, 0}}},
      {FD_CONNECT, WSAECONNREFUSED, {{socktest::kConnect, WSAECONNREFUSED}}},
      {FD_CLOSE, 0, {{socktest::kClose, 0}}},
      {FD_CLOSE, WSAECONNABORTED, {{socktest::kClose, WSAECONNABORTED}}},
      // Nothing waits to be read and no error: nothing is called.
      {FD_READ, 0, {}},
      {FD_READ, WSAENETDOWN, {{socktest::kRead, WSAENETDOWN}}},
      // Combined or unknown events call nothing.
      {FD_READ | FD_WRITE, 0, {}},
      {0x40, 0, {}},
      {0, 0, {}},
  };
  for (const Case &c : cases) {
    s.calls.clear();
    EXPECT_EQ(Notice(s.socket, c.event, c.error), 0);
    EXPECT_EQ(s.calls, c.expected) << "event " << c.event << " error " << c.error;
  }

  // Notices for a socket that is not in the table are ignored, and so is an
  // empty notice.
  s.calls.clear();
  EXPECT_EQ(Notice(0, 0, 0), 0);
  SOCKET old = s.socket;
  s.Close();
  for (int event : {FD_READ, FD_WRITE, FD_CLOSE}) EXPECT_EQ(Notice(old, event, WSAECONNRESET), 0);
  EXPECT_TRUE(s.calls.empty());
}

TEST_F(ESockTest, ReadNoticeAsksHowMuchIsWaiting) {
  Listener l;
  ProbeSock s;
  ASSERT_TRUE(s.Create(SOCK_STREAM, 0, AF_INET));
  ASSERT_TRUE(s.Connect("127.0.0.1", l.port(), nullptr));
  SOCKET peer = l.Accept();
  Notice(s.socket, FD_READ, 0);
  EXPECT_TRUE(s.calls.empty());
  send(peer, "hello", 5, 0);
  ASSERT_TRUE(WaitReadable(s.socket));
  Notice(s.socket, FD_READ, 0);
  EXPECT_EQ(s.calls, (std::vector<Call>{{socktest::kRead, 0}}));
  closesocket(peer);

  // When the byte count cannot be read, its error is handed on.
  ProbeSock listening;
  ASSERT_TRUE(listening.Create(SOCK_STREAM, 0, AF_INET));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listening.socket, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  ASSERT_EQ(listen(listening.socket, 1), 0);
  ULONG waiting = 0;
  ASSERT_FALSE(listening.IoControl(FIONREAD, &waiting));
  int expected = ESock::LastError();
  ASSERT_NE(expected, 0);
  Notice(listening.socket, FD_READ, 0);
  EXPECT_EQ(listening.calls, (std::vector<Call>{{socktest::kRead, expected}}));
}

TEST_F(ESockTest, ConnectTakesDottedAddressesAndNames) {
  Listener l;
  for (const char *host : {"127.0.0.1", "localhost"}) {
    ProbeSock s;
    ASSERT_TRUE(s.Create(SOCK_STREAM, 0, AF_INET));
    sockaddr_in reached;
    std::memset(&reached, 0xAB, sizeof reached);
    ASSERT_TRUE(s.Connect(host, l.port(), &reached)) << host << " " << ESock::LastError();
    EXPECT_EQ(reached.sin_family, AF_INET) << host;
    EXPECT_EQ(ntohs(reached.sin_port), l.port()) << host;
    EXPECT_EQ(reached.sin_addr.s_addr, htonl(INADDR_LOOPBACK)) << host;
    SOCKET peer = l.Accept();
    EXPECT_NE(peer, INVALID_SOCKET);
    EXPECT_EQ(s.Send("x", 1, 0), 1);
    char c = 0;
    EXPECT_EQ(recv(peer, &c, 1, 0), 1);
    EXPECT_EQ(c, 'x');
    closesocket(peer);
    EXPECT_EQ(s.Recv(&c, 1, 0), 0);  // the peer closed
  }
}

TEST_F(ESockTest, RefusedBlockingConnectReportsTheWindowsCode) {
  ProbeSock s;
  ASSERT_TRUE(s.Create(SOCK_STREAM, 0, AF_INET));
  EXPECT_FALSE(s.Connect("127.0.0.1", ClosedPort(), nullptr));
  EXPECT_EQ(ESock::LastError(), WSAECONNREFUSED);
}

TEST_F(ESockTest, UnresolvableNameFailsWithInvalidArgument) {
  ProbeSock s;
  ASSERT_TRUE(s.Create(SOCK_STREAM, 0, AF_INET));
  sockaddr_in reached{};
  reached.sin_port = 77;
  EXPECT_FALSE(s.Connect("no-such-host.invalid", 80, &reached));
  EXPECT_EQ(ESock::LastError(), WSAEINVAL);
  EXPECT_EQ(reached.sin_port, 77);  // untouched
  EXPECT_NE(s.socket, INVALID_SOCKET);
}

TEST_F(ESockTest, ClosedObjectStopsNameResolution) {
  // Closed before the first lookup: no lookup is made.
  ProbeSock never;
  WSASetLastError(12345);
  EXPECT_FALSE(never.Connect("no-such-host.invalid", 80, nullptr));
  EXPECT_EQ(ESock::LastError(), 12345);

  // Closed by another thread while the lookups go on: the pause between
  // two lookups (500 ms) ends within one of its 50 ms steps, and the
  // connect fails before it gives up on the name (WSAEINVAL).
  ProbeSock s;
  ASSERT_TRUE(s.Create(SOCK_STREAM, 0, AF_INET));
  std::atomic<bool> done{false};
  std::atomic<ULONGLONG> ended{0};
  bool result = true;
  int error = 0;
  std::thread worker([&] {
    result = s.Connect("no-such-host.invalid", 80, nullptr);
    error = ESock::LastError();
    ended = GetTickCount64();
    done = true;
  });
  Sleep(20);
  const ULONGLONG closed = GetTickCount64();
  s.Close();
  worker.join();
  EXPECT_TRUE(done);
  EXPECT_FALSE(result);
  EXPECT_NE(error, WSAEINVAL);
  EXPECT_LT(ended.load() - closed, 300u) << "the pause went on after the close";
  EXPECT_EQ(s.socket, INVALID_SOCKET);
  EXPECT_TRUE(Table().empty());
}

TEST_F(ESockTest, AcceptHandsTheNewSocketToTheTargetOutsideTheTable) {
  ProbeSock listening;
  ASSERT_TRUE(listening.Create(SOCK_STREAM, 0, AF_INET));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listening.socket, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  ASSERT_EQ(listen(listening.socket, 1), 0);
  int len = sizeof a;
  ASSERT_EQ(getsockname(listening.socket, reinterpret_cast<sockaddr *>(&a), &len), 0);

  ProbeSock client;
  ASSERT_TRUE(client.Create(SOCK_STREAM, 0, AF_INET));
  ASSERT_TRUE(client.Connect("127.0.0.1", ntohs(a.sin_port), nullptr));

  ProbeSock target;
  sockaddr_in from{};
  int fromLength = sizeof from;
  ASSERT_TRUE(listening.Accept(&target, reinterpret_cast<sockaddr *>(&from), &fromLength));
  ASSERT_NE(target.socket, INVALID_SOCKET);
  EXPECT_EQ(from.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
  EXPECT_EQ(FindSocket(target.socket), nullptr);
  EXPECT_EQ(Table(), (std::vector<ESock *>{&listening, &client}));
  EXPECT_EQ(target.Send("ok", 2, 0), 2);
  char buf[4] = {};
  EXPECT_EQ(client.Recv(buf, sizeof buf, 0), 2);
  EXPECT_STREQ(buf, "ok");
  target.Close();  // not in the table: the table stays as it is
  EXPECT_EQ(target.socket, INVALID_SOCKET);
  EXPECT_EQ(Table().size(), 2u);

  // Accept on a socket that does not listen fails with the socket error.
  ProbeSock other;
  SetLastError(0);
  EXPECT_FALSE(client.Accept(&other, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(WSAEINVAL));
  EXPECT_EQ(other.socket, INVALID_SOCKET);
}

TEST_F(ESockTest, SecondCreateReplacesTheSocketWithoutAStaleEntry) {
  ProbeSock s;
  ASSERT_TRUE(s.Create(SOCK_STREAM, 0, AF_INET));
  ASSERT_TRUE(s.Create(SOCK_STREAM, 0, AF_INET));
  EXPECT_EQ(Table(), (std::vector<ESock *>{&s}));
  s.Close();
  EXPECT_TRUE(Table().empty());
}

TEST_F(ESockTest, DestructorClosesAndUnregisters) {
  SOCKET handle;
  {
    ProbeSock s;
    ASSERT_TRUE(s.Create(SOCK_STREAM, 0, AF_INET));
    handle = s.socket;
    EXPECT_EQ(FindSocket(handle), &s);
  }
  EXPECT_EQ(FindSocket(handle), nullptr);
  EXPECT_TRUE(Table().empty());
  ULONG waiting = 0;
  EXPECT_EQ(ioctlsocket(handle, FIONREAD, &waiting), SOCKET_ERROR);  // closed
}

// A handler that runs a nested message loop: the notice being handled is
// not handed out again by the nested drain, with locking on or off.
TEST_F(ESockTest, NestedLoopHandsEachNoticeOutOnce) {
  for (bool locking : {true, false}) {
    SetSocketLocking(locking);
    ProbeSock a;
    ProbeSock b;
    ASSERT_TRUE(a.Create(SOCK_STREAM, 0, AF_INET));
    ASSERT_TRUE(b.Create(SOCK_STREAM, 0, AF_INET));
    a.on = [&](socktest::Kind kind, int) {
      if (kind != socktest::kWrite || a.Count(socktest::kWrite) > 1) return;
      HWND w = SocketWindowHandle();
      PostMessageA(w, kMsgSocketNotice, b.socket, WSAMAKESELECTREPLY(FD_CONNECT, 0));
      PostMessageA(w, kMsgSocketNotice, a.socket, WSAMAKESELECTREPLY(FD_OOB, 0));
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    };
    Notice(a.socket, FD_WRITE, 0);
    EXPECT_EQ(a.calls, (std::vector<Call>{{socktest::kWrite, 0}, {socktest::kOOB, 0}})) << locking;
    EXPECT_EQ(b.calls, (std::vector<Call>{{socktest::kConnect, 0}})) << locking;
    {
      MyLock lock(&SocketMutex(), 1);
      EXPECT_EQ(SocketEventQueue.count, 0);
    }
  }
}

// The table is locked whether the switch is on or off: a create on another
// thread waits while this thread holds the mutex.
TEST_F(ESockTest, TableIsLockedWhileLockingIsOff) {
  SetSocketLocking(false);
  ProbeSock s;
  std::atomic<bool> done{false};
  bool created = false;
  SocketMutex().Lock();
  std::thread worker([&] {
    created = s.Create(SOCK_STREAM, 0, AF_INET);
    done = true;
  });
  Sleep(100);
  EXPECT_FALSE(done);
  SocketMutex().Unlock();
  worker.join();
  EXPECT_TRUE(created);
  EXPECT_EQ(FindSocket(s.socket), &s);

  // The same for a find and a close.
  SocketMutex().Lock();
  done = false;
  std::thread closer([&] {
    s.Close();
    done = true;
  });
  Sleep(100);
  EXPECT_FALSE(done);
  SocketMutex().Unlock();
  closer.join();
  EXPECT_TRUE(Table().empty());
}

// While locking is on the handlers run under the mutex; while it is off they
// do not, so a handler may wait for a worker that uses the table.
TEST_F(ESockTest, HandlersHoldTheMutexOnlyWhileLockingIsOn) {
  ProbeSock s;
  ASSERT_TRUE(s.Create(SOCK_STREAM, 0, AF_INET));
  std::atomic<bool> found{false};
  std::unique_ptr<std::thread> worker;
  auto startFinder = [&] {
    found = false;
    worker = std::make_unique<std::thread>([&] {
      FindSocket(s.socket);
      found = true;
    });
  };

  SetSocketLocking(true);
  bool foundDuringHandler = true;
  s.on = [&](socktest::Kind, int) {
    startFinder();
    Sleep(100);
    foundDuringHandler = found;
  };
  Notice(s.socket, FD_WRITE, 0);
  worker->join();
  EXPECT_FALSE(foundDuringHandler);
  EXPECT_TRUE(found);

  SetSocketLocking(false);
  s.on = [&](socktest::Kind, int) {
    startFinder();
    worker->join();  // would never end if the handler held the mutex
    foundDuringHandler = found;
  };
  Notice(s.socket, FD_WRITE, 0);
  EXPECT_TRUE(foundDuringHandler);
}

TEST(ESockLockingTest, SwitchFollowsSetSocketLocking) {
  SetSocketLocking(false);
  EXPECT_EQ(SocketLocking.load(), 0);
  SetSocketLocking(true);
  EXPECT_EQ(SocketLocking.load(), 1);
}

// Run in fresh processes, where the socket window was not made yet and the
// switch has its initial value.
TEST(ESockDeathTest, WithoutSocketWindowEveryCreateFails) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (SocketWindow != nullptr) _exit(10);
        if (SocketLocking.load() != 1) _exit(9);  // on from the start
        ProbeSock s;
        if (s.Create(SOCK_STREAM, 0, AF_INET)) _exit(11);
        if (s.socket != INVALID_SOCKET) _exit(12);
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(ESockDeathTest, FailedSocketWindowShowsTheBoxAndCreateFails) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // The window class is taken, so the socket window cannot be made.
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "EWnd";
        if (RegisterClassExA(&wc) == 0) _exit(10);
        std::vector<std::string> boxes;
        UINT type = 0;
        HWND owner = reinterpret_cast<HWND>(1);
        SetMessageBoxSink([&](HWND o, const char *text, const char *caption, UINT t) {
          boxes.push_back(std::string(text) + "|" + caption);
          type = t;
          owner = o;
          return IDOK;
        });
        CreateSocketWindow();
        if (SocketWindow != nullptr) _exit(11);
        if (boxes.size() != 1) _exit(12);
        if (boxes[0] != std::string("网络窗口初始化失败。  ") + "|" + "错误") _exit(13);
        if (type != (MB_TOPMOST | MB_ICONERROR) || owner != nullptr) _exit(14);
        ProbeSock s;
        if (s.Create(SOCK_STREAM, 0, AF_INET)) _exit(15);
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
