// The speed test against the quote-server simulator: the speed-test dialog
// and the server editor measure every server at once, list the times with
// their speed classes, select the fastest, and give 2000 ("测试失败") to a
// server that refuses the connection, never answers the echo or answers
// too late.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/env/UserFolder.h"
#include "net/login/Quotenetwork.h"
#include "net/login/SessionPasswords.h"
#include "net/ui/QuoteNetworkDlg.h"
#include "net/ui/SrvSpdTestDlg.h"
#include "platform/kernel/Profile.h"
#include "platform/user/MessageBox.h"
#include "tests/support/LoopbackSockets.h"
#include "tests/support/ProgramTree.h"
#include "tools/quotesim/Simulator.h"

namespace {

constexpr uint8_t kEchoKind = 33;

class SpeedTestDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(socktest::StartSockets());
    socktest::DiscardQueue();
    SetUserFolder("..\\..\\ZenkUser\\");
    // Two echoes a server, no pause between them.
    Set("SpeedTest", "SpeedTestCount", "2");
    Set("SpeedTest", "TestInterval", "0");
  }
  void TearDown() override {
    editor_.reset();
    speedTest_.reset();
    sims_.clear();
    socktest::DiscardQueue();
    SetUserFolder(nullptr);
    SetSocketLocking(true);
    WSACleanup();
  }

  static void Set(const char *section, const char *key, const std::string &value) {
    ASSERT_TRUE(WritePrivateProfileStringA(section, key, value.c_str(), kServerIni));
  }
  static std::string Get(const char *section, const std::string &key) {
    char buf[256];
    GetPrivateProfileStringA(section, key.c_str(), "<none>", buf, sizeof buf, kServerIni);
    return buf;
  }

  // A simulator whose replies wait delayMs; silent: the echo is never
  // answered. Returns its port.
  int StartSimulator(uint32_t delayMs, bool silent = false) {
    quotesim::SimOptions options;
    options.replyDelayMs = delayMs;
    if (silent) options.silentKinds = {kEchoKind};
    auto sim = std::make_unique<quotesim::Simulator>(std::move(options));
    std::string error;
    EXPECT_TRUE(sim->Start(&error)) << error;
    const int port = sim->Port();
    sims_.push_back(std::move(sim));
    return port;
  }
  // A loopback port that refuses connections, held until the test ends.
  int ClosedPort() {
    refusing_.push_back(std::make_unique<socktest::RefusingPort>());
    return refusing_.back()->port();
  }
  std::vector<std::unique_ptr<socktest::RefusingPort>> refusing_;
  // Server i of .\server.ini.
  void AddServer(int i, const char *company, int port) {
    const std::string n = std::to_string(i);
    Set("RIGHT", ("company" + n).c_str(), company);
    Set("RIGHT", ("svraddr" + n).c_str(), "127.0.0.1");
    Set("RIGHT", ("svrport" + n).c_str(), std::to_string(port));
  }
  void ExpectNoMalformedRequests() {
    for (const auto &sim : sims_) EXPECT_TRUE(sim->MalformedRequests().empty());
  }

  ProgramTree tree_;
  std::vector<std::unique_ptr<quotesim::Simulator>> sims_;
  std::unique_ptr<TSrvSpdTestDlg> speedTest_;
  std::unique_ptr<TQuoteNetworkDlg> editor_;
};

TEST_F(SpeedTestDialogsTest, SpeedTestListsTimesAndClassesAndPicksTheFastest) {
  // The silent server is cut off by the countdown.
  Set("SpeedTest", "TestTimeout", "2");
  AddServer(0, "慢站", StartSimulator(150));
  AddServer(1, "快站", StartSimulator(5));
  AddServer(2, "不应答", StartSimulator(0, true));
  AddServer(3, "无服务", ClosedPort());

  speedTest_ = std::make_unique<TSrvSpdTestDlg>(nullptr);
  speedTest_->SetSelectedIndex(3);
  speedTest_->Show();
  EXPECT_EQ(speedTest_->Measurement().Threads(), 4);
  EXPECT_EQ(std::string(speedTest_->XPButton1->Caption), "确定(2)");
  ASSERT_TRUE(socktest::PumpUntil([&] { return speedTest_->Measurement().Outstanding() == 0; }));
  EXPECT_EQ(speedTest_->Measurement().Threads(), 0);
  EXPECT_EQ(std::string(speedTest_->XPButton1->Caption), "确定");

  const ServerList &servers = speedTest_->Servers();
  const auto line = [&](int i) { return std::string(speedTest_->ListBox1->Items->Strings[i]); };
  // Two echoes of at least 150 ms each: slow.
  EXPECT_GE(servers[0].speed, 150);
  EXPECT_EQ(ClassifySpeed(servers[0].speed, SpeedTextStyle::SpeedTest), SpeedClass::Slow);
  EXPECT_EQ(line(0), FormatSpeedText("慢站", servers[0].speed, SpeedTextStyle::SpeedTest, 4));
  EXPECT_NE(line(0).find("ms    较慢"), std::string::npos);
  // The fast one answered in time and is chosen.
  EXPECT_GE(servers[1].speed, 5);
  EXPECT_LT(servers[1].speed, servers[0].speed);
  EXPECT_EQ(line(1), FormatSpeedText("快站", servers[1].speed, SpeedTextStyle::SpeedTest, 4));
  EXPECT_EQ(speedTest_->ListBox1->ItemIndex, 1);
  // No echo and no connection: 2000, "测试失败".
  for (int i : {2, 3}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(servers[i].speed, kSpeedFailed);
    EXPECT_NE(line(i).find("  测试失败"), std::string::npos);
  }
  EXPECT_EQ(sims_[0]->Requests(kEchoKind), 2u);
  EXPECT_EQ(sims_[1]->Requests(kEchoKind), 2u);
  EXPECT_EQ(sims_[2]->Requests(kEchoKind), 1u);
  ExpectNoMalformedRequests();

  speedTest_->ModalResult = mrOk;
  speedTest_->Hide();
  EXPECT_EQ(speedTest_->GetSelectedIndex(), 1);
  EXPECT_EQ(Get("RIGHT", "Speed0"), std::to_string(servers[0].speed));
  EXPECT_EQ(Get("RIGHT", "Speed1"), std::to_string(servers[1].speed));
  EXPECT_EQ(Get("RIGHT", "Speed2"), "2000");
  EXPECT_EQ(Get("RIGHT", "Speed3"), "2000");
}

TEST_F(SpeedTestDialogsTest, EditorTimesOutAServerThatEchoesTooSlowly) {
  // An echo of 3 s against a time-out of 1 s.
  Set("SpeedTest", "TestTimeout", "1");
  AddServer(0, "三秒站", StartSimulator(3000));
  AddServer(1, "快站", StartSimulator(5));
  editor_ = std::make_unique<TQuoteNetworkDlg>(nullptr);
  editor_->SetSelectedIndex(0);
  editor_->Show();
  editor_->XPButton4Click(nullptr);
  EXPECT_EQ(std::string(editor_->XPButton4->Caption), "停止");
  EXPECT_TRUE(editor_->Timer1->Enabled);
  EXPECT_EQ(std::string(editor_->ListBox1->Items->Strings[0]),
            FormatSpeedText("三秒站", kSpeedTesting, SpeedTextStyle::ServerEditor, 2));
  ASSERT_TRUE(socktest::PumpUntil([&] { return editor_->Measurement().Outstanding() == 0; }));
  EXPECT_EQ(std::string(editor_->XPButton4->Caption), "测速");
  EXPECT_FALSE(editor_->Timer1->Enabled);
  const ServerList &servers = editor_->Servers();
  EXPECT_EQ(servers[0].speed, kSpeedFailed);
  EXPECT_EQ(std::string(editor_->ListBox1->Items->Strings[0]),
            FormatSpeedText("三秒站", kSpeedFailed, SpeedTextStyle::ServerEditor, 2));
  EXPECT_NE(std::string(editor_->ListBox1->Items->Strings[0]).find("测试失败"), std::string::npos);
  EXPECT_GE(servers[1].speed, 5);
  EXPECT_LT(servers[1].speed, kSpeedFailed);
  EXPECT_EQ(editor_->ListBox1->ItemIndex, 1);
  ExpectNoMalformedRequests();
}

TEST_F(SpeedTestDialogsTest, EditorsTestButtonStopsARunningMeasurement) {
  AddServer(0, "不应答", StartSimulator(0, true));
  editor_ = std::make_unique<TQuoteNetworkDlg>(nullptr);
  editor_->Show();
  editor_->XPButton4Click(nullptr);
  ASSERT_TRUE(socktest::PumpUntil([&] { return sims_[0]->Requests(kEchoKind) == 1; }));
  // Pressed as "停止": the measurement stops and no new one starts while
  // the stopped thread's result is on its way.
  editor_->XPButton4Click(nullptr);
  EXPECT_EQ(editor_->Measurement().Threads(), 0);
  EXPECT_EQ(std::string(editor_->XPButton4->Caption), "测速");
  ASSERT_TRUE(socktest::PumpUntil([&] { return editor_->Measurement().Outstanding() == 0; }));
  EXPECT_EQ(editor_->Servers()[0].speed, kSpeedFailed);
  // Pressed again: a new measurement.
  editor_->XPButton4Click(nullptr);
  EXPECT_EQ(editor_->Measurement().Threads(), 1);
  EXPECT_EQ(std::string(editor_->XPButton4->Caption), "停止");
  editor_->ModalResult = mrCancel;
  editor_->Hide();
  EXPECT_EQ(editor_->Measurement().Threads(), 0);
  EXPECT_EQ(Get("RIGHT", "Speed0"), "<none>");
}

TEST_F(SpeedTestDialogsTest, EditorKeepsEachTimeWithItsServerWhenOneIsDeleted) {
  AddServer(0, "慢站", StartSimulator(150));
  AddServer(1, "快站", StartSimulator(5));
  AddServer(2, "无服务", ClosedPort());
  editor_ = std::make_unique<TQuoteNetworkDlg>(nullptr);
  editor_->SetSelectedIndex(0);
  editor_->Show();
  editor_->XPButton4Click(nullptr);
  // Deleted before any result is taken: the results come for the old lines.
  const MessageBoxSink previous =
      SetMessageBoxSink([](HWND, const char *, const char *, UINT) { return IDYES; });
  editor_->Button7Click(nullptr);
  SetMessageBoxSink(previous);
  ASSERT_EQ(editor_->ListBox1->Items->Count, 2);
  ASSERT_TRUE(socktest::PumpUntil([&] { return editor_->Measurement().Outstanding() == 0; }));
  EXPECT_EQ(std::string(editor_->XPButton4->Caption), "测速");

  const ServerList &servers = editor_->Servers();
  EXPECT_STREQ(servers[0].company, "快站");
  EXPECT_GE(servers[0].speed, 5);
  EXPECT_LT(servers[0].speed, 150);
  EXPECT_STREQ(servers[1].company, "无服务");
  EXPECT_EQ(servers[1].speed, kSpeedFailed);
  EXPECT_EQ(std::string(editor_->ListBox1->Items->Strings[0]),
            FormatSpeedText("快站", servers[0].speed, SpeedTextStyle::ServerEditor, 2));
  EXPECT_EQ(editor_->ListBox1->ItemIndex, 0);
  ExpectNoMalformedRequests();
}

TEST_F(SpeedTestDialogsTest, EditorsStopEndsTheLongPauseBetweenEchoes) {
  // An hour between the echoes: the stop must not wait for it.
  Set("SpeedTest", "TestInterval", "3600000");
  Set("SpeedTest", "SpeedTestCount", "5");
  AddServer(0, "本机", StartSimulator(0));
  editor_ = std::make_unique<TQuoteNetworkDlg>(nullptr);
  editor_->Show();
  editor_->XPButton4Click(nullptr);
  ASSERT_TRUE(socktest::PumpUntil([&] { return sims_[0]->Requests(kEchoKind) == 1; }));
  // The echo comes back at once; the thread is then in its pause.
  socktest::PumpFor(100);
  editor_->XPButton4Click(nullptr);  // "停止"
  EXPECT_EQ(editor_->Measurement().Threads(), 0);
  ASSERT_TRUE(socktest::PumpUntil([&] { return editor_->Measurement().Outstanding() == 0; }));
  EXPECT_EQ(editor_->Servers()[0].speed, kSpeedFailed);
  EXPECT_EQ(sims_[0]->Requests(kEchoKind), 1u);
  editor_->ModalResult = mrCancel;
  editor_->Hide();
}

}  // namespace
