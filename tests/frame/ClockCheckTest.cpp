// The start-up clock check over loopback: the zone and the offset decide
// which boxes appear; the questions are advice, and a Yes leads to the
// failure boxes because the program changes neither clock nor zone. The
// paths where a change succeeds are driven with substitute operations.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/MissingPeer.h"
#include "frame/ClockCheck.h"
#include "platform/user/MessageBox.h"
#include "tests/net/sntp/SntpPeers.h"
#include "tests/support/EnvVar.h"

namespace {

using sntptest::ForgedReply;
using sntptest::ForgedServer;
using sntptest::GoodReply;

const char *const kZoneQuestion =
    "时区设置为东8区（北京）时，青岚星图才能正常运行。是否调整时区？  ";
const char *const kZoneFailed = "调整时区失败，青岚星图可能无法正常运行。  ";
const char *const kZoneDone = "调整时区成功，请退出并重新运行青岚星图。  ";
const char *const kClockQuestion =
    "系统时间误差大于5分钟，青岚星图可能无法正常运行。是否自动调整？  ";
const char *const kClockDone = "调整系统时间成功，请退出并重新运行青岚星图。  ";
const char *const kClockFailed = "调整系统时间失败，青岚星图可能无法正常运行。  ";

constexpr UINT kQuestion = MB_YESNO | MB_ICONQUESTION | MB_TOPMOST;
constexpr UINT kInformation = MB_OK | MB_ICONINFORMATION | MB_TOPMOST;
constexpr UINT kWarning = MB_OK | MB_ICONWARNING | MB_TOPMOST;

struct Box {
  std::string text;
  std::string caption;
  UINT type;
  bool operator==(const Box &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Box &box) {
  return out << "[" << box.caption.size() << "-byte caption, type " << std::hex << box.type
             << std::dec << ", text of " << box.text.size() << " bytes]";
}

class ClockCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    SetMessageBoxSink([this](HWND owner, const char *text, const char *caption, UINT type) {
      std::lock_guard<std::mutex> lock(mutex_);
      EXPECT_EQ(owner, nullptr);
      boxes_.push_back({text, caption, type});
      if (answers_.empty()) return IDNO;
      const int answer = answers_.front();
      answers_.pop_front();
      return answer;
    });
  }
  void TearDown() override {
    SetMessageBoxSink({});
    WSACleanup();
  }

  // The check against 127.0.0.1:port in a zone of the given bias.
  static ClockCheckSetup Setup(int port, LONG bias) {
    ClockCheckSetup setup;
    setup.host = "127.0.0.1";
    setup.port = port;
    setup.timeoutMs = 400;
    setup.zoneBias = [bias] { return bias; };
    return setup;
  }

  void Answer(std::initializer_list<int> answers) { answers_.assign(answers); }
  std::vector<Box> Boxes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return boxes_;
  }

  std::mutex mutex_;
  std::vector<Box> boxes_;
  std::deque<int> answers_;
};

// Right zone: the offset decides. Between 300 and 3600 seconds either way
// the question comes; a Yes with the real clock operation ends in the
// failure box, a Yes with one that succeeds in the success box.
TEST_F(ClockCheckTest, RightZoneOffsets) {
  struct Case {
    double ahead;
    int answer;
    bool clockCanBeSet;
    std::vector<Box> boxes;
  };
  const std::vector<Case> cases = {
      {0.0, IDYES, true, {}},
      {299.5, IDYES, true, {}},
      {-299.5, IDYES, true, {}},
      {3600.5, IDYES, true, {}},
      {-3600.5, IDYES, true, {}},
      {-300.5, IDNO, true, {{kClockQuestion, "提示", kQuestion}}},
      {300.5, IDCANCEL, true, {{kClockQuestion, "提示", kQuestion}}},
      {3599.5,
       IDYES,
       false,
       {{kClockQuestion, "提示", kQuestion}, {kClockFailed, "警告", kWarning}}},
      {-450.0,
       IDYES,
       false,
       {{kClockQuestion, "提示", kQuestion}, {kClockFailed, "警告", kWarning}}},
      {450.0,
       IDYES,
       true,
       {{kClockQuestion, "提示", kQuestion}, {kClockDone, "提示", kInformation}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ahead);
    boxes_.clear();
    Answer({c.answer});
    ForgedServer server([&](const uint8_t *request, int) {
      return std::vector<ForgedReply>{{GoodReply(request, c.ahead)}};
    });
    ClockCheckSetup setup = Setup(server.port(), -480);
    std::vector<double> setTo;  // seconds from now the clock would be set to
    if (c.clockCanBeSet) {
      setup.setClock = [&](const NtpTimestamp &t) {
        setTo.push_back(NtpTimestamp::DiffSeconds(t, NtpTimestamp::Now()));
        return true;
      };
    }
    EXPECT_EQ(RunClockCheck(setup), 0u);
    EXPECT_EQ(Boxes(), c.boxes);
    EXPECT_EQ(server.requests(), 1);
    const bool setAsked = c.answer == IDYES && c.boxes.size() == 2;
    ASSERT_EQ(setTo.size(), setAsked && c.clockCanBeSet ? 1u : 0u);
    if (!setTo.empty()) {
      EXPECT_NEAR(setTo[0], c.ahead, 0.5);
    }
  }
}

// A failed query is silent, and so is an offset in a reply that is not
// believed.
TEST_F(ClockCheckTest, RightZoneWithoutABelievableAnswerIsSilent) {
  Answer({IDYES, IDYES});
  {
    ForgedServer silent([](const uint8_t *, int) { return std::vector<ForgedReply>{}; });
    EXPECT_EQ(RunClockCheck(Setup(silent.port(), -480)), 0u);
    EXPECT_EQ(silent.requests(), 1);
  }
  {
    ForgedServer liar([](const uint8_t *request, int) {
      ForgedReply reply{GoodReply(request, 1000.0)};
      reply.bytes[1] = 0;  // stratum 0
      return std::vector<ForgedReply>{reply};
    });
    EXPECT_EQ(RunClockCheck(Setup(liar.port(), -480)), 0u);
    EXPECT_EQ(liar.requests(), 1);
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ClockCheckTest, RightZoneAgainstARealServerIsSilent) {
  if (sntptest::ChronyServer::Program().empty())
    ZK_SKIP_MISSING() << "chronyd is not installed (Debian package chrony)";
  sntptest::ChronyServer chrony;
  std::string why;
  ASSERT_TRUE(chrony.Start(&why)) << why;
  Answer({IDYES});
  ClockCheckSetup setup = Setup(chrony.port(), -480);
  setup.timeoutMs = 5000;
  bool clockSet = false;
  setup.setClock = [&](const NtpTimestamp &) { return clockSet = true; };
  EXPECT_EQ(RunClockCheck(setup), 0u);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(clockSet);
}

// Wrong zone: anything but Yes ends the check with no query; Yes with the
// real zone operation shows the failure and queries nothing.
TEST_F(ClockCheckTest, WrongZoneDeclinedOrNotSwitched) {
  for (const int answer : {IDNO, IDCANCEL, IDYES}) {
    SCOPED_TRACE(answer);
    boxes_.clear();
    Answer({answer});
    ForgedServer server([](const uint8_t *request, int) {
      return std::vector<ForgedReply>{{GoodReply(request, 1000.0)}};
    });
    bool clockSet = false;
    ClockCheckSetup setup = Setup(server.port(), -420);
    setup.setClock = [&](const NtpTimestamp &) { return clockSet = true; };
    EXPECT_EQ(RunClockCheck(setup), 0u);
    std::vector<Box> expected = {{kZoneQuestion, "提示", kQuestion}};
    if (answer == IDYES) expected.push_back({kZoneFailed, "警告", kWarning});
    EXPECT_EQ(Boxes(), expected);
    EXPECT_EQ(server.requests(), 0);
    EXPECT_FALSE(clockSet);
  }
}

// Wrong zone switched (by a substitute): the clock is corrected when the
// server answers, and the success box comes either way.
TEST_F(ClockCheckTest, WrongZoneSwitched) {
  for (const bool answers : {false, true}) {
    SCOPED_TRACE(answers);
    boxes_.clear();
    Answer({IDYES});
    ForgedServer server([&](const uint8_t *request, int) {
      return answers ? std::vector<ForgedReply>{{GoodReply(request, 100.0)}}
                     : std::vector<ForgedReply>{};
    });
    ClockCheckSetup setup = Setup(server.port(), 0);
    int switched = 0;
    setup.setZone = [&] { return ++switched > 0; };
    std::vector<double> setTo;
    setup.setClock = [&](const NtpTimestamp &t) {
      setTo.push_back(NtpTimestamp::DiffSeconds(t, NtpTimestamp::Now()));
      return false;  // its result does not matter here
    };
    EXPECT_EQ(RunClockCheck(setup), 0u);
    EXPECT_EQ(switched, 1);
    EXPECT_EQ(server.requests(), 1);
    ASSERT_EQ(setTo.size(), answers ? 1u : 0u);
    if (answers) {
      EXPECT_NEAR(setTo[0], 100.0, 0.5);
    }
    const std::vector<Box> expected = {{kZoneQuestion, "提示", kQuestion},
                                       {kZoneDone, "提示", kInformation}};
    EXPECT_EQ(Boxes(), expected);
  }
}

// The zone is read from the C library's zone rules; summer time does not
// count.
TEST_F(ClockCheckTest, LocalZoneBias) {
  struct Case {
    const char *tz;
    LONG bias;
  };
  const Case cases[] = {
      {"CST-8", -480},
      {"ICT-7", -420},
      {"UTC0", 0},
      {"EST5EDT,M3.2.0,M11.1.0", 300},
      {"NZST-12NZDT,M9.5.0,M4.1.0/3", -720},
      {"IST-5:30", -330},
  };
  for (const Case &c : cases) {
    EnvVar tz("TZ", c.tz);
    EXPECT_EQ(LocalZoneBias(), c.bias) << c.tz;
  }
  tzset();
}

// The thread as started at start-up, outside UTC+8: the question, and on Yes
// the failure box; no server is asked in either case.
TEST_F(ClockCheckTest, ThreadOutsideUtcPlus8) {
  EnvVar tz("TZ", "UTC0");
  Answer({IDNO, IDYES});
  EXPECT_EQ(ClockCheckThread(nullptr), 0u);
  EXPECT_EQ(ClockCheckThread(reinterpret_cast<LPVOID>(1)), 0u);
  const std::vector<Box> expected = {{kZoneQuestion, "提示", kQuestion},
                                     {kZoneQuestion, "提示", kQuestion},
                                     {kZoneFailed, "警告", kWarning}};
  EXPECT_EQ(Boxes(), expected);
}

}  // namespace
