// The socket layer over loopback, driven by the GUI thread's own message
// loop: every notice arrives as message 883 for the socket window through
// GetMessageA and DispatchMessageA and reaches the socket object from there.
// The peer is a plain thread with blocking calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "net/transport/ESock.h"
#include "tests/support/LoopbackSockets.h"

namespace {

using socktest::DiscardQueue;

constexpr size_t kVolume = 1024 * 1024;
// Safety limit for the loop; the exchange ends much sooner.
constexpr UINT kSafetyMs = 60000;
constexpr int kLoopTimedOut = 99;

char Outgoing(size_t i) { return static_cast<char>((i * 131 + i / 7) & 0xff); }
char Incoming(size_t i) { return static_cast<char>((i * 7 + 13 + i / 251) & 0xff); }

// Set by the loop while it dispatches a message 883 of the socket window.
bool g_inNoticeDispatch = false;

enum Kind { kRead, kWrite, kOOB, kAccept, kConnect, kClose };

struct Call {
  Kind kind;
  int error;
};

// Sends kVolume bytes in pieces as room allows, reads what comes, closes and
// ends the loop when the peer closes.
class LoopClient : public ESock {
 public:
  void OnRead(int error) override {
    Note(kRead, error);
    char buf[6000];
    int n = Recv(buf, sizeof buf, 0);
    if (n > 0) {
      for (int i = 0; i < n; ++i) {
        if (buf[i] != Incoming(received + static_cast<size_t>(i))) ++corrupt;
      }
      received += static_cast<size_t>(n);
      ++readPieces;
    }
  }
  void OnWrite(int error) override {
    Note(kWrite, error);
    SendMore();
  }
  void OnOOB(int error) override { Note(kOOB, error); }
  void OnAccept(int error) override { Note(kAccept, error); }
  void OnConnect(int error) override {
    Note(kConnect, error);
    if (error != 0) Finish();
  }
  void OnClose(int error) override {
    Note(kClose, error);
    Finish();
  }

  void SendMore() {
    while (sent < kVolume) {
      // Uneven pieces, so that the peer's reads do not line up with them.
      size_t piece = std::min<size_t>(kVolume - sent, 7001 + (sendCalls % 5) * 1000);
      char buf[12000];
      for (size_t i = 0; i < piece; ++i) buf[i] = Outgoing(sent + i);
      ++sendCalls;
      int n = Send(buf, static_cast<int>(piece), 0);
      if (n > 0) {
        sent += static_cast<size_t>(n);
        continue;
      }
      if (LastError() != WSAEWOULDBLOCK) ++sendErrors;
      break;  // FD_WRITE comes when there is room again
    }
  }

  std::vector<Call> calls;
  int outsideDispatch = 0;
  size_t sent = 0;
  size_t received = 0;
  int corrupt = 0;
  int readPieces = 0;
  int sendCalls = 0;
  int sendErrors = 0;

 private:
  void Note(Kind kind, int error) {
    calls.push_back(Call{kind, error});
    if (!g_inNoticeDispatch) ++outsideDispatch;
  }
  void Finish() {
    Close();
    PostQuitMessage(0);
  }
};

// The blocking peer: takes one connection, reads kVolume bytes, sends
// kVolume bytes back in pieces and closes.
class Peer {
 public:
  Peer() : thread_([this] { Run(); }) {}
  ~Peer() {
    listener_.Close();  // ends an accept that never got a connection
    thread_.join();
  }
  Peer(const Peer &) = delete;
  Peer &operator=(const Peer &) = delete;

  int port() const { return listener_.port(); }

  std::atomic<size_t> received{0};
  std::atomic<int> corrupt{0};
  std::atomic<size_t> sent{0};

 private:
  void Run() {
    SOCKET s = listener_.Accept();
    if (s == INVALID_SOCKET) return;
    std::vector<char> buf(4096);
    size_t got = 0;
    while (got < kVolume) {
      int n = recv(s, buf.data(), static_cast<int>(std::min(buf.size(), kVolume - got)), 0);
      if (n <= 0) break;
      for (int i = 0; i < n; ++i) {
        if (buf[static_cast<size_t>(i)] != Outgoing(got + static_cast<size_t>(i))) ++corrupt;
      }
      got += static_cast<size_t>(n);
    }
    received = got;
    size_t out = 0;
    while (got == kVolume && out < kVolume) {
      size_t piece = std::min<size_t>(kVolume - out, 3000);
      for (size_t i = 0; i < piece; ++i) buf[i] = Incoming(out + i);
      int n = send(s, buf.data(), static_cast<int>(piece), 0);
      if (n <= 0) break;
      out += static_cast<size_t>(n);
    }
    sent = out;
    closesocket(s);
  }

  socktest::LoopbackListener listener_{1};
  std::thread thread_;  // after the listener, which it uses
};

struct LoopStats {
  int exitCode = -1;
  int notices = 0;
  int noticesElsewhere = 0;
};

// The GUI thread's message loop, until WM_QUIT (or the safety limit).
LoopStats RunLoop() {
  LoopStats stats;
  UINT_PTR safety = SetTimer(nullptr, 0, kSafetyMs, nullptr);
  MSG msg;
  BOOL r;
  while ((r = GetMessageA(&msg, nullptr, 0, 0)) > 0) {
    if (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == safety) {
      PostQuitMessage(kLoopTimedOut);
      continue;
    }
    bool notice = msg.message == kMsgSocketNotice;
    if (notice) {
      ++stats.notices;
      if (msg.hwnd != SocketWindow->GetHandle()) ++stats.noticesElsewhere;
    }
    g_inNoticeDispatch = notice;
    DispatchMessageA(&msg);
    g_inNoticeDispatch = false;
  }
  KillTimer(nullptr, safety);
  if (r == 0) stats.exitCode = static_cast<int>(msg.wParam);
  return stats;
}

class SocketLoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(socktest::StartSockets());
    DiscardQueue();
  }
  void TearDown() override {
    DiscardQueue();
    WSACleanup();
  }
};

TEST_F(SocketLoopbackTest, ExchangesAMegabyteEachWayThroughTheMessageLoop) {
  // With a connect in notice mode (FD_CONNECT) and, as the quote clients do
  // it, with a blocking connect before the switch to notices.
  for (bool asyncConnect : {true, false}) {
    SCOPED_TRACE(asyncConnect ? "connect in notice mode" : "blocking connect");
    Peer peer;
    LoopClient client;
    ASSERT_TRUE(client.Create(SOCK_STREAM, 0, AF_INET));
    sockaddr_in reached{};
    if (asyncConnect) {
      ASSERT_TRUE(client.AsyncSelect(FD_READ | FD_WRITE | FD_CLOSE | FD_CONNECT));
      // The connect goes on in the background; FD_CONNECT reports it.
      EXPECT_FALSE(client.Connect("127.0.0.1", peer.port(), &reached));
      EXPECT_EQ(ESock::LastError(), WSAEWOULDBLOCK);
    } else {
      ASSERT_TRUE(client.Connect("127.0.0.1", peer.port(), &reached));
      ASSERT_TRUE(client.AsyncSelect(FD_READ | FD_WRITE | FD_CLOSE));
    }
    EXPECT_EQ(ntohs(reached.sin_port), peer.port());
    EXPECT_TRUE(client.calls.empty());  // nothing before the loop runs

    LoopStats stats = RunLoop();
    ASSERT_EQ(stats.exitCode, 0) << "the exchange did not end";

    EXPECT_EQ(client.sent, kVolume);
    EXPECT_EQ(client.sendErrors, 0);
    EXPECT_EQ(peer.received.load(), kVolume);
    EXPECT_EQ(peer.corrupt.load(), 0);
    EXPECT_EQ(peer.sent.load(), kVolume);
    EXPECT_EQ(client.received, kVolume);
    EXPECT_EQ(client.corrupt, 0);
    EXPECT_GT(client.readPieces, 1);
    EXPECT_GT(client.sendCalls, 1);

    // Every call came out of a message 883 for the socket window.
    EXPECT_EQ(client.outsideDispatch, 0);
    EXPECT_EQ(stats.noticesElsewhere, 0);
    EXPECT_GE(stats.notices, static_cast<int>(client.calls.size()));
    ASSERT_FALSE(client.calls.empty());
    if (asyncConnect) {
      EXPECT_EQ(client.calls.front().kind, kConnect);
      EXPECT_EQ(client.calls.front().error, 0);
    }
    int connects = 0;
    int writes = 0;
    for (const Call &c : client.calls) {
      connects += c.kind == kConnect;
      writes += c.kind == kWrite;
      EXPECT_NE(c.kind, kOOB);
      EXPECT_NE(c.kind, kAccept);
    }
    EXPECT_EQ(connects, asyncConnect ? 1 : 0);
    EXPECT_GE(writes, 1);
    // The peer's close comes last, after the last byte was read.
    EXPECT_EQ(client.calls.back().kind, kClose);
    EXPECT_EQ(client.calls.back().error, 0);
    EXPECT_EQ(client.socket, INVALID_SOCKET);
    {
      MyLock lock(&SocketMutex(), 1);
      EXPECT_EQ(SocketTable.count, 0);
    }
    DiscardQueue();
  }
}

TEST_F(SocketLoopbackTest, RefusedConnectArrivesWithTheWindowsCode) {
  // A port where nobody listens.
  SOCKET probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  int len = sizeof a;
  ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr *>(&a), &len), 0);
  closesocket(probe);
  int port = ntohs(a.sin_port);

  LoopClient client;
  ASSERT_TRUE(client.Create(SOCK_STREAM, 0, AF_INET));
  ASSERT_TRUE(client.AsyncSelect(FD_READ | FD_WRITE | FD_CLOSE | FD_CONNECT));
  EXPECT_FALSE(client.Connect("127.0.0.1", port, nullptr));
  EXPECT_EQ(ESock::LastError(), WSAEWOULDBLOCK);

  LoopStats stats = RunLoop();
  ASSERT_EQ(stats.exitCode, 0) << "no connect notice came";
  ASSERT_EQ(client.calls.size(), 1u);
  EXPECT_EQ(client.calls[0].kind, kConnect);
  EXPECT_EQ(client.calls[0].error, WSAECONNREFUSED);
  EXPECT_EQ(client.outsideDispatch, 0);
  EXPECT_EQ(stats.noticesElsewhere, 0);
  EXPECT_EQ(client.socket, INVALID_SOCKET);

  // The blocking connect reports the same code.
  LoopClient blocking;
  ASSERT_TRUE(blocking.Create(SOCK_STREAM, 0, AF_INET));
  EXPECT_FALSE(blocking.Connect("127.0.0.1", port, nullptr));
  EXPECT_EQ(ESock::LastError(), WSAECONNREFUSED);
}

}  // namespace
