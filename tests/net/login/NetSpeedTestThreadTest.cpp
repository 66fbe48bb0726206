// The speed test of one server: the echo arithmetic, the echo exchange over
// loopback against a scripted peer (times, refusals, malformed replies), and
// the thread's report and stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "core/env/UserFolder.h"
#include "net/info/NormalClnt.h"
#include "net/info/RequestSlot.h"
#include "net/login/NetSpeedTestThread.h"
#include "net/login/Quotenetwork.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/Message.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"
#include "tests/net/info/FakePeer.h"
#include "tests/support/LoopbackSockets.h"
#include "tests/support/ProgramTree.h"

namespace {

using infotest::Bytes;
using infotest::FakePeer;

SYSTEMTIME Time(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, WORD ms) {
  SYSTEMTIME t{};
  t.wYear = year;
  t.wMonth = month;
  t.wDay = day;
  t.wHour = hour;
  t.wMinute = minute;
  t.wSecond = second;
  t.wMilliseconds = ms;
  return t;
}

TEST(EchoArithmeticTest, EchoTimesInHundredNanosecondUnits) {
  struct Case {
    const char *what;
    SYSTEMTIME sent;
    SYSTEMTIME now;
    int32_t units;
  };
  const Case cases[] = {
      {"30 ms", Time(2026, 3, 2, 9, 0, 0, 0), Time(2026, 3, 2, 9, 0, 0, 30), 300000},
      {"across midnight and a month", Time(2026, 1, 31, 23, 59, 59, 990),
       Time(2026, 2, 1, 0, 0, 0, 20), 300000},
      {"the same instant", Time(2026, 3, 2, 9, 0, 0, 5), Time(2026, 3, 2, 9, 0, 0, 5), 0},
      {"a clock that went back", Time(2026, 3, 2, 9, 0, 1, 0), Time(2026, 3, 2, 9, 0, 0, 990),
       -100000},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    int32_t units = 1;
    ASSERT_TRUE(EchoTimeUnits(c.sent, c.now, &units));
    EXPECT_EQ(units, c.units);
  }
  int32_t units = 0;
  EXPECT_FALSE(EchoTimeUnits(Time(2026, 13, 1, 0, 0, 0, 0), Time(2026, 3, 2, 9, 0, 0, 0), &units));
  EXPECT_FALSE(EchoTimeUnits(Time(2026, 3, 2, 9, 0, 0, 0), Time(2026, 2, 30, 0, 0, 0, 0), &units));
}

TEST(EchoArithmeticTest, AverageOfTheEchoesIsWholeMilliseconds) {
  // Five echoes of 30, 40, 50, 40 and 40 ms: 40 ms, "很快".
  int64_t total = 0;
  for (int ms : {30, 40, 50, 40, 40}) total += static_cast<int64_t>(ms) * 10000;
  EXPECT_EQ(AverageEchoMs(total, 5), 40);
  EXPECT_EQ(ClassifySpeed(40, SpeedTextStyle::SpeedTest), SpeedClass::Fast);
  EXPECT_EQ(FormatSpeedText("电信", 40, SpeedTextStyle::SpeedTest, 1),
            "电信" + std::string(35 - 4 - 2, ' ') + "40ms    很快");
  // Integer division: 3 echoes of 10, 10 and 11 ms are 10 ms.
  EXPECT_EQ(AverageEchoMs(310000, 3), 10);
  EXPECT_EQ(AverageEchoMs(123456, 0), -1);
}

// What the scripted peer does with each echo request.
struct EchoScript {
  uint8_t replyType = 122;
  size_t bodySize = 32;    // of the reply
  int echoes = 1000;       // answered before the connection is closed
  int shiftMs = 0;         // the echoed time is moved back by this much
  bool silent = false;     // reads the requests and never answers
};

// The echo peer: answers type-122 requests with their body, the sender's
// time moved back by shiftMs, so that the echo seems to have taken that long.
// Records the requests it saw.
class EchoPeer {
 public:
  explicit EchoPeer(EchoScript script)
      : script_(script), peer_([this](SOCKET c, int) { Serve(c); }) {}

  int port() const { return peer_.port(); }
  int requests() const { return requests_.load(); }
  bool malformed() const { return malformed_.load(); }

 private:
  void Serve(SOCKET c) {
    for (int n = 0;; ++n) {
      const infotest::ReadFrame f = infotest::RecvFrame(c);
      if (!f.complete) return;
      ++requests_;
      SYSTEMTIME sent{};
      if (f.header.type != 122 || f.body.size() != 32) {
        malformed_ = true;
      } else {
        std::memcpy(&sent, f.body.data(), sizeof sent);
        for (size_t i = 16; i < 32; ++i) malformed_ = malformed_ || f.body[i] != 0;
      }
      if (script_.silent) continue;
      if (n >= script_.echoes) return;
      FILETIME ft;
      if (!SystemTimeToFileTime(&sent, &ft)) {
        malformed_ = true;
        return;
      }
      uint64_t v = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
      v -= static_cast<uint64_t>(script_.shiftMs) * 10000;
      ft.dwLowDateTime = static_cast<DWORD>(v);
      ft.dwHighDateTime = static_cast<DWORD>(v >> 32);
      FileTimeToSystemTime(&ft, &sent);
      Bytes body(script_.bodySize, 0);
      std::memcpy(body.data(), &sent, std::min(sizeof sent, body.size()));
      if (!infotest::SendBytes(c, infotest::Frame(script_.replyType, body))) return;
    }
  }

  EchoScript script_;
  std::atomic<int> requests_{0};
  std::atomic<bool> malformed_{false};
  FakePeer peer_;  // last: its thread ends before the script goes
};

class SpeedTestServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(socktest::StartSockets());
    SetUserFolder("..\\..\\ZenkUser\\");
    // No pause between the echoes.
    WritePrivateProfileStringA("SpeedTest", "TestInterval", "0", kServerIni);
  }
  void TearDown() override {
    socktest::DiscardQueue();
    SetUserFolder(nullptr);
  }

  ProgramTree tree_;
};

TEST_F(SpeedTestServerTest, AveragesTheEchoesOfTheConfiguredCount) {
  struct Case {
    const char *count;  // SpeedTestCount; nullptr: the default 5
    int requests;
  };
  for (const Case &c : {Case{nullptr, 5}, Case{"3", 3}, Case{"0", 1}}) {
    SCOPED_TRACE(c.count ? c.count : "default");
    WritePrivateProfileStringA("SpeedTest", "SpeedTestCount", c.count, kServerIni);
    EchoScript script;
    script.shiftMs = 40;
    EchoPeer peer(script);
    TNormalClnt client(nullptr);
    const int ms = SpeedTestServer(client, "127.0.0.1", peer.port());
    // 40 ms each, plus what loopback and the millisecond clock add (a
    // loaded machine can add much more, never less).
    EXPECT_GE(ms, 39);
    EXPECT_LT(ms, 1000);
    EXPECT_EQ(peer.requests(), c.requests);
    EXPECT_FALSE(peer.malformed());
    // The socket stays open for the thread's Stop.
    EXPECT_NE(client.socket, INVALID_SOCKET);
    client.Close();
  }
}

TEST_F(SpeedTestServerTest, AnyEchoThatFailsFailsTheTest) {
  struct Case {
    const char *what;
    EchoScript script;
  };
  EchoScript wrongType;
  wrongType.replyType = 2;
  EchoScript shortBody;
  shortBody.bodySize = 31;
  EchoScript closes;
  closes.echoes = 2;
  for (const Case &c : {Case{"reply of another type", wrongType},
                        Case{"reply body of 31 bytes", shortBody},
                        Case{"connection closed after two echoes", closes}}) {
    SCOPED_TRACE(c.what);
    EchoPeer peer(c.script);
    TNormalClnt client(nullptr);
    EXPECT_EQ(SpeedTestServer(client, "127.0.0.1", peer.port()), -1);
    client.Close();
  }
}

TEST_F(SpeedTestServerTest, AnUnreachableServerSaysSo) {
  socktest::RefusingPort refusing;
  const int port = refusing.port();
  TNormalClnt client(nullptr);
  EXPECT_EQ(SpeedTestServer(client, "127.0.0.1", port), -1);
  EXPECT_STREQ(client.messageText, "服务器连接失败。");
  EXPECT_EQ(client.socket, INVALID_SOCKET);
}

TEST_F(SpeedTestServerTest, AStopBeforeTheSocketExistedEndsAtOnce) {
  EchoScript script;
  EchoPeer peer(script);
  std::atomic<bool> running{false};
  TNormalClnt client(nullptr);
  EXPECT_EQ(SpeedTestServer(client, "127.0.0.1", peer.port(), &running), -1);
  EXPECT_EQ(client.socket, INVALID_SOCKET);
  EXPECT_EQ(peer.requests(), 0);
}

TEST_F(SpeedTestServerTest, ACallAfterAnotherThreadClosedTheSocketFails) {
  // The thread's Stop closes the client from the dialog's thread; the test
  // thread's next send or receive must fail, not use the old socket. The
  // flag is relaxed on purpose: it orders the two threads without being a
  // synchronisation of its own, as the test thread's own steps are not.
  EchoScript script;
  EchoPeer peer(script);
  TNormalClnt client(nullptr);
  ASSERT_TRUE(client.Create(SOCK_STREAM, 0, AF_INET));
  ASSERT_EQ(client.ConnectServer("127.0.0.1", peer.port(), nullptr), kLoginOk);
  std::atomic<bool> closed{false};
  std::thread closer([&] {
    client.Close();
    closed.store(true, std::memory_order_relaxed);
  });
  while (!closed.load(std::memory_order_relaxed)) std::this_thread::yield();
  RequestSlot echo{};
  echo.kind = kRequestEcho;
  EXPECT_LE(client.SendRequest(echo), 0);
  EXPECT_FALSE(client.RecvHead());
  closer.join();
  EXPECT_EQ(peer.requests(), 0);
}

// Records the results posted to it.
std::vector<std::pair<WPARAM, LPARAM>> results;
LRESULT ResultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgSpeedTestResult) {
    results.emplace_back(wParam, lParam);
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

class NetSpeedTestThreadTest : public SpeedTestServerTest {
 protected:
  void SetUp() override {
    SpeedTestServerTest::SetUp();
    WNDCLASSA wc{};
    wc.lpfnWndProc = ResultProc;
    wc.lpszClassName = "SpeedTestResults";
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, "SpeedTestResults", "", 0, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    results.clear();
  }
  void TearDown() override {
    DestroyWindow(window_);
    SpeedTestServerTest::TearDown();
  }

  static ServerEntry Entry(int port) {
    ServerEntry e{};
    std::snprintf(e.svraddr, sizeof e.svraddr, "127.0.0.1");
    std::snprintf(e.company, sizeof e.company, "本机");
    e.svrport = static_cast<uint16_t>(port);
    return e;
  }

  HWND window_ = nullptr;
};

TEST_F(NetSpeedTestThreadTest, PostsTheTimeWithTheServersIndex) {
  EchoScript script;
  script.shiftMs = 20;
  EchoPeer peer(script);
  NetSpeedTestThread thread(window_, 7, Entry(peer.port()));
  ASSERT_TRUE(thread.Start());
  ASSERT_TRUE(socktest::PumpUntil([] { return !results.empty(); }));
  thread.Stop();
  ASSERT_EQ(results.size(), 1u);
  const int ms = static_cast<int>(static_cast<intptr_t>(results[0].first));
  EXPECT_GE(ms, 19);
  EXPECT_LT(ms, 2000);
  EXPECT_EQ(results[0].second, 7);
}

TEST_F(NetSpeedTestThreadTest, StopCutsASilentServerShortAndStillReports) {
  EchoScript script;
  script.silent = true;
  EchoPeer peer(script);
  NetSpeedTestThread thread(window_, 3, Entry(peer.port()));
  ASSERT_TRUE(thread.Start());
  // The first request is out: the thread now waits for its echo.
  ASSERT_TRUE(socktest::PumpUntil([&] { return peer.requests() > 0; }));
  thread.Stop();
  ASSERT_TRUE(socktest::PumpUntil([] { return !results.empty(); }));
  EXPECT_EQ(static_cast<intptr_t>(results[0].first), -1);
  EXPECT_EQ(results[0].second, 3);
  // A second Stop (the destructor's) does nothing more.
  thread.Stop();
  socktest::PumpFor(20);
  EXPECT_EQ(results.size(), 1u);
}

TEST_F(NetSpeedTestThreadTest, StopEndsThePauseBetweenEchoes) {
  // An hour between the echoes: only a pause that ends when the socket is
  // closed lets Stop return.
  WritePrivateProfileStringA("SpeedTest", "TestInterval", "3600000", kServerIni);
  WritePrivateProfileStringA("SpeedTest", "SpeedTestCount", "5", kServerIni);
  EchoScript script;
  EchoPeer peer(script);
  NetSpeedTestThread thread(window_, 4, Entry(peer.port()));
  ASSERT_TRUE(thread.Start());
  ASSERT_TRUE(socktest::PumpUntil([&] { return peer.requests() == 1; }));
  // The echo comes back at once; the thread is then in its pause.
  socktest::PumpFor(100);
  thread.Stop();
  ASSERT_TRUE(socktest::PumpUntil([] { return !results.empty(); }));
  EXPECT_EQ(static_cast<intptr_t>(results[0].first), -1);
  EXPECT_EQ(results[0].second, 4);
  EXPECT_EQ(peer.requests(), 1);
}

// A speed test runs beside the live connection (the reconnect panel's speed
// test): its client, made on the dialog's thread and used on its own, leaves
// the live rights and session as they are.
TEST_F(NetSpeedTestThreadTest, ATestLeavesTheLiveRightsAlone) {
  MarketRights[0] = MarketRight{2100, 0xFFFFFFFFu};
  InfoTypeRights[3] = 0x81;
  FeatureRights[0] = 0x0C;
  SessionId = 0x5E55;
  {
    EchoScript script;
    EchoPeer peer(script);
    NetSpeedTestThread thread(window_, 2, Entry(peer.port()));
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(socktest::PumpUntil([] { return !results.empty(); }));
    thread.Stop();
  }
  EXPECT_EQ(static_cast<int>(MarketRights[0].marketCode), 2100);
  EXPECT_EQ(static_cast<uint32_t>(MarketRights[0].kindMask), 0xFFFFFFFFu);
  EXPECT_EQ(InfoTypeRights[3], 0x81);
  EXPECT_EQ(FeatureRights[0], 0x0C);
  EXPECT_EQ(SessionId, 0x5E55u);
  std::memset(MarketRights, 0, sizeof MarketRights);
  std::memset(InfoTypeRights, 0, sizeof InfoTypeRights);
  std::memset(FeatureRights, 0, sizeof FeatureRights);
  SessionId = 0;
}

// A test thread whose measurement runs out of memory.
class OutOfMemoryThread : public NetSpeedTestThread {
 public:
  using NetSpeedTestThread::NetSpeedTestThread;
  ~OutOfMemoryThread() override { Stop(); }

 protected:
  int Measure(TNormalClnt &) override { throw std::bad_alloc(); }
};

TEST_F(NetSpeedTestThreadTest, RunningOutOfMemoryStillReportsAFailure) {
  OutOfMemoryThread thread(window_, 5, Entry(1));
  ASSERT_TRUE(thread.Start());
  ASSERT_TRUE(socktest::PumpUntil([] { return !results.empty(); }));
  thread.Stop();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(static_cast<intptr_t>(results[0].first), -1);
  EXPECT_EQ(results[0].second, 5);
}

}  // namespace
