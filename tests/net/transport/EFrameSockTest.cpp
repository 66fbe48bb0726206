#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "net/transport/EFrameSock.h"
#include "platform/kernel/TimeApi.h"
#include "tests/net/transport/FrameBytes.h"
#include "tests/net/transport/ProbeSock.h"
#include "tests/support/LoopbackSockets.h"
#include "tests/support/ProgramTree.h"

namespace {

using frametest::Bytes;
using frametest::Cat;
using frametest::Frame;
using frametest::Lzw;
using frametest::Parsed;
using frametest::Pattern;
using frametest::Text;
using frametest::Zlib;
using socktest::kLimitMs;
using socktest::LoopbackListener;
using socktest::PumpFor;
using socktest::PumpUntil;

// A quote client reduced to its framing: it records bodies, closes as a
// client does (dropping the framing state) and counts the notices asked for.
class TestSock : public frametest::Recording<EFrameSock> {
 public:
  explicit TestSock(FrameConnection c = FrameConnection::kRealTime) : Recording(c) {}

  void OnClose(int /*error*/) override {
    ++closes;
    Close();
    ResetFraming();
  }
  void OnSlowNetwork() override { ++slowNotices; }
  void RearmAfterWouldBlock() override {
    ++rearms;
    EFrameSock::RearmAfterWouldBlock();
  }

  int closes = 0;
  int slowNotices = 0;
  int rearms = 0;
};

// Waits until at least n bytes can be read from s without blocking.
bool WaitBytes(SOCKET s, ULONG n) {
  ULONGLONG end = GetTickCount64() + kLimitMs;
  ULONG waiting = 0;
  while (ioctlsocket(s, FIONREAD, &waiting) == 0 && waiting < n) {
    if (GetTickCount64() > end) return false;
    Sleep(1);
  }
  return waiting >= n;
}

void SendAll(SOCKET s, const Bytes &bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    int n = send(s, reinterpret_cast<const char *>(bytes.data()) + at,
                 static_cast<int>(bytes.size() - at), 0);
    ASSERT_GT(n, 0);
    at += static_cast<size_t>(n);
  }
}

Bytes ReceiveExactly(SOCKET s, size_t n) {
  Bytes out(n);
  size_t at = 0;
  while (at < n) {
    int got = recv(s, reinterpret_cast<char *>(out.data()) + at, static_cast<int>(n - at), 0);
    if (got <= 0) break;
    at += static_cast<size_t>(got);
  }
  out.resize(at);
  return out;
}

class EFrameSockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(socktest::StartSockets());
    socktest::DiscardQueue();
    DecompressMethod = 0;
    listener_ = std::make_unique<LoopbackListener>(4);
  }
  void TearDown() override {
    for (SOCKET p : peers_) closesocket(p);
    listener_.reset();
    socktest::DiscardQueue();
    DecompressMethod = 0;
    SetTickCountBiasForTesting(0);
    WSACleanup();
  }

  // Connects s to a new peer and puts s in notice (non-blocking) mode; the
  // peer is blocking.
  SOCKET Connect(TestSock &s) {
    EXPECT_TRUE(s.Create(SOCK_STREAM, 0, AF_INET));
    EXPECT_TRUE(s.Connect("127.0.0.1", listener_->port(), nullptr)) << ESock::LastError();
    SOCKET peer = listener_->Accept();
    EXPECT_NE(peer, INVALID_SOCKET);
    peers_.push_back(peer);
    EXPECT_TRUE(s.AsyncSelect(FD_READ | FD_WRITE | FD_CLOSE));
    return peer;
  }

  std::unique_ptr<LoopbackListener> listener_;  // made once WinSock has started
  std::vector<SOCKET> peers_;
};

TEST_F(EFrameSockTest, FrameSplitOverManyReceives) {
  TestSock s;
  SOCKET peer = Connect(s);
  const Bytes plain = Pattern(6000);
  const Bytes frame = Frame(100, Lzw(plain), kFrameCompressed);
  size_t chunks = 0;
  for (size_t at = 0; at < frame.size(); at += 7, ++chunks) {
    const Bytes chunk(frame.begin() + static_cast<long>(at),
                      frame.begin() + static_cast<long>(std::min(at + 7, frame.size())));
    SendAll(peer, chunk);
    ASSERT_TRUE(WaitBytes(s.socket, static_cast<ULONG>(chunk.size())));
    EXPECT_TRUE(s.parsed.empty());
    s.OnRead(0);
  }
  EXPECT_EQ(s.parsed, (std::vector<Parsed>{{100, plain}}));
  EXPECT_EQ(s.recvCount, 0);
  EXPECT_EQ(s.headerPending, 0);
  EXPECT_EQ(s.closes, 0);
  // Every receive drained the socket until it would block.
  EXPECT_EQ(s.rearms, static_cast<int>(chunks));
}

TEST_F(EFrameSockTest, SeveralFramesInOneReceive) {
  TestSock s;
  SOCKET peer = Connect(s);
  const Bytes a = Text("plain"), b = Pattern(3000, 1), c = Pattern(12000, 2);
  const Bytes fourth = Frame(8, Text("fourth"));
  SendAll(peer,
          Cat({Frame(8, a), Frame(100, Lzw(b), kFrameCompressed),
               Frame(100, Zlib(c), kFrameCompressed), Bytes(fourth.begin(), fourth.begin() + 4)}));
  const Bytes sent = Cat(
      {Frame(8, a), Frame(100, Lzw(b), kFrameCompressed), Frame(100, Zlib(c), kFrameCompressed)});
  ASSERT_TRUE(WaitBytes(s.socket, static_cast<ULONG>(sent.size() + 4)));
  s.OnRead(0);
  EXPECT_EQ(s.parsed, (std::vector<Parsed>{{8, a}, {100, b}, {100, c}}));
  EXPECT_EQ(s.recvCount, 4);
  EXPECT_EQ(s.headerPending, 0);
  EXPECT_EQ(DecompressMethod, 2);

  SendAll(peer, Bytes(fourth.begin() + 4, fourth.end()));
  ASSERT_TRUE(WaitBytes(s.socket, static_cast<ULONG>(fourth.size() - 4)));
  s.OnRead(0);
  EXPECT_EQ(s.parsed.back(), (Parsed{8, Text("fourth")}));
  EXPECT_EQ(s.closes, 0);
}

// Every way a connection is lost calls the client's OnClose exactly once,
// and nothing after the failure is processed.
TEST_F(EFrameSockTest, EachLossClosesOnce) {
  const Bytes good = Frame(8, Text("good"));
  const Bytes after = Frame(8, Text("after"));
  struct Case {
    const char *name;
    Bytes bytes;
    bool peerCloses;
    std::function<int(TestSock &, int)> reply;  // null: the length
  };
  FrameHeader bad{'$', 8, 1, 0, 0, 0, 0, 0};
  Bytes badHeader(sizeof bad);
  std::memcpy(badHeader.data(), &bad, sizeof bad);
  const Case cases[] = {
      {"invalid header", Cat({good, badHeader, after}), false, nullptr},
      {"body that does not decode", Cat({good, Frame(8, Text("??"), kFrameCompressed), after}),
       false, nullptr},
      {"handler refuses", Cat({good, after}), false, [](TestSock &, int) { return -1; }},
      {"handler closes itself", Cat({good, after}), false,
       [](TestSock &s, int n) {
         s.OnClose(0);
         return n;
       }},
      {"peer closes", good, true, nullptr},
  };
  for (const Case &c : cases) {
    TestSock s;
    SOCKET peer = Connect(s);
    if (c.reply) {
      s.reply = [&s, &c](int n) { return c.reply(s, n); };
    }
    SendAll(peer, c.bytes);
    if (c.peerCloses) {
      shutdown(peer, SD_SEND);
    }
    ASSERT_TRUE(WaitBytes(s.socket, static_cast<ULONG>(c.bytes.size()))) << c.name;
    s.OnRead(0);
    EXPECT_EQ(s.closes, 1) << c.name;
    EXPECT_EQ(s.parsed.size(), 1u) << c.name;
    EXPECT_EQ(s.socket, INVALID_SOCKET) << c.name;
    EXPECT_EQ(s.recvCount, 0) << c.name;
  }
}

// The whole road: notices from the socket layer reach OnRead on this thread.
TEST_F(EFrameSockTest, NoticesDriveTheReceiveLoop) {
  TestSock s;
  SOCKET peer = Connect(s);
  const Bytes big = Pattern(8192);
  SendAll(peer, Cat({Frame(8, Text("one")), Frame(8, big)}));
  ASSERT_TRUE(PumpUntil([&] { return s.parsed.size() == 2; }));
  EXPECT_EQ(s.parsed[1].body, big);
  closesocket(peer);
  peers_.clear();
  ASSERT_TRUE(PumpUntil([&] { return s.closes > 0; }));
  // The close notice that may still follow finds the socket gone.
  PumpFor(100);
  EXPECT_EQ(s.closes, 1);
}

TEST_F(EFrameSockTest, QueuedFramesAreBuiltWhole) {
  TestSock s;
  SOCKET peer = Connect(s);
  ASSERT_TRUE(s.QueueFrame(1, nullptr, 0));  // heartbeat
  const Bytes subscription = Pattern(1030);
  ASSERT_TRUE(s.QueueFrame(100, subscription.data(), 1030, 7));
  EXPECT_EQ(s.sendCount, 0);
  FrameHeader beat = MakeFrameHeader(1, 0, 0);
  FrameHeader sub = MakeFrameHeader(100, 1030, 7);
  Bytes expected(reinterpret_cast<uint8_t *>(&beat), reinterpret_cast<uint8_t *>(&beat) + 10);
  expected.insert(expected.end(), reinterpret_cast<uint8_t *>(&sub),
                  reinterpret_cast<uint8_t *>(&sub) + 10);
  expected.insert(expected.end(), subscription.begin(), subscription.end());
  EXPECT_EQ(ReceiveExactly(peer, expected.size()), expected);
  EXPECT_EQ(s.closes, 0);
}

TEST_F(EFrameSockTest, FrameThatDoesNotFitClosesTheConnection) {
  const Bytes subscription = Pattern(1030);
  struct Case {
    int unsent;
    bool fits;
  };
  // 1040 bytes of frame: 1008 unsent bytes leave exactly room for it.
  for (const Case &c : {Case{1100, false}, Case{1009, false}, Case{1008, true}}) {
    TestSock s;
    SOCKET peer = Connect(s);
    const Bytes old = Pattern(static_cast<size_t>(c.unsent), 5);
    std::copy(old.begin(), old.end(), s.sendBuffer);
    s.sendCount = c.unsent;
    EXPECT_EQ(s.QueueFrame(100, subscription.data(), 1030), c.fits) << c.unsent;
    EXPECT_EQ(s.closes, c.fits ? 0 : 1) << c.unsent;
    if (c.fits) {
      EXPECT_EQ(ReceiveExactly(peer, 2048), Cat({old, Frame(100, subscription)})) << c.unsent;
    } else {
      EXPECT_EQ(s.sendCount, 0) << c.unsent;  // dropped with the connection
    }
  }
}

// What a send leaves stays queued, oldest first, until a write notice
// flushes it.
TEST_F(EFrameSockTest, UnsentBytesWaitForTheWriteNotice) {
  TestSock s;
  SOCKET peer = Connect(s);
  int small = 4096;
  setsockopt(s.socket, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char *>(&small), sizeof small);
  setsockopt(peer, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char *>(&small), sizeof small);
  Bytes expected;
  for (uint16_t n = 0; s.sendCount == 0; ++n) {
    ASSERT_LT(n, 60000);
    const Bytes body = Pattern(1000, static_cast<uint8_t>(n));
    ASSERT_TRUE(s.QueueFrame(8, body.data(), 1000, n));
    FrameHeader h = MakeFrameHeader(8, 1000, n);
    expected.insert(expected.end(), reinterpret_cast<uint8_t *>(&h),
                    reinterpret_cast<uint8_t *>(&h) + 10);
    expected.insert(expected.end(), body.begin(), body.end());
  }
  Bytes received;
  while (received.size() < expected.size()) {
    ASSERT_TRUE(WaitBytes(peer, 1)) << received.size() << " of " << expected.size();
    Bytes chunk(65536);
    int got = recv(peer, reinterpret_cast<char *>(chunk.data()), static_cast<int>(chunk.size()), 0);
    ASSERT_GT(got, 0);
    received.insert(received.end(), chunk.begin(), chunk.begin() + got);
    s.OnWrite(0);
  }
  EXPECT_EQ(received, expected);
  EXPECT_EQ(s.sendCount, 0);
  EXPECT_EQ(s.closes, 0);
}

TEST_F(EFrameSockTest, OnlyTheRealTimeConnectionStampsActivity) {
  for (FrameConnection c : {FrameConnection::kRealTime, FrameConnection::kInformation}) {
    const bool realTime = c == FrameConnection::kRealTime;
    SetTickCountBiasForTesting(0x10000000);
    TestSock s(c);
    SOCKET peer = Connect(s);
    const DWORD before = GetTickCount();
    ASSERT_TRUE(s.QueueFrame(1, nullptr, 0));
    EXPECT_EQ(s.lastActivityTick != 0, realTime);
    EXPECT_GE(s.lastActivityTick, realTime ? before : 0);
    s.lastActivityTick = 0;
    s.OnRead(0);  // nothing waits: the receive would block
    EXPECT_EQ(s.lastActivityTick != 0, realTime);
    EXPECT_EQ(s.rearms, 1);
    ReceiveExactly(peer, 10);
  }
}

std::string Today() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  char text[16];
  std::snprintf(text, sizeof text, "%04u%02u%02u", t.wYear, t.wMonth, t.wDay);
  return text;
}

// '#' frames: the flag follows every header; the notice is asked for at most
// once per 45 minutes and only while Networkblocked is before today.
TEST_F(EFrameSockTest, SlowNetworkMarker) {
  SetUserFolder(kDefaultUserFolder);
  ProgramTree tree;
  TestSock s;
  auto frame = [&s](uint8_t marker) {
    const Bytes f = Frame(8, Text("x"), 0, marker);
    std::copy(f.begin(), f.end(), s.recvBuffer + s.recvCount);
    s.recvCount += static_cast<int32_t>(f.size());
    return s.MakeFrame();
  };
  SetTickCountBiasForTesting(0);
  struct Step {
    const char *name;
    DWORD bias;
    const char *blocked;  // Setting.ini [Parameter] Networkblocked; null: none
    uint8_t marker;
    int notices;  // asked for so far
  };
  const std::string today = Today();
  const Step steps[] = {
      {"first # with no setting", 0, nullptr, '#', 1},
      {"& clears the flag", 0, nullptr, '&', 1},
      {"# again at once", 0, nullptr, '#', 1},
      {"10 minutes later", 600000, nullptr, '#', 1},
      {"45 minutes after the first", 2700000, nullptr, '#', 2},
      {"90 minutes, shown today", 5400000, today.c_str(), '#', 2},
      {"135 minutes, shown long ago", 8100000, "20000101", '#', 3},
  };
  int marked = 0;
  for (const Step &st : steps) {
    SetTickCountBiasForTesting(st.bias);
    tree.Write(
        "Zenk/cfg/Setting.ini",
        st.blocked ? std::string("[Parameter]\r\nNetworkblocked=") + st.blocked + "\r\n" : "");
    EXPECT_EQ(frame(st.marker), 1) << st.name;
    EXPECT_EQ(s.slowNetwork, st.marker == '#' ? 1 : 0) << st.name;
    EXPECT_EQ(s.slowNotices, st.notices) << st.name;
    EXPECT_EQ(s.parsed.size(), static_cast<size_t>(++marked)) << st.name;
  }
  EXPECT_NE(s.lastSlowNoticeTick, 0u);

  // The information connection knows no '#'.
  TestSock info(FrameConnection::kInformation);
  const Bytes f = Frame(8, Text("x"), 0, '#');
  std::copy(f.begin(), f.end(), info.recvBuffer);
  info.recvCount = static_cast<int32_t>(f.size());
  EXPECT_EQ(info.MakeFrame(), 0);
  EXPECT_EQ(info.slowNotices, 0);
}

}  // namespace
