// The speed-test dialog headless: the lines it loads, an empty list that
// starts nothing, and a measurement of servers that cannot be reached from
// showing to the results, with the countdown on the OK button.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/login/NetSpeedTestThread.h"
#include "net/ui/SrvSpdTestDlg.h"
#include "platform/user/Message.h"
#include "tests/net/ui/ServerDialogsTestSupport.h"
#include "tests/support/LoopbackSockets.h"

namespace {

using serverdlg_test::Key;
using serverdlg_test::Server;
using serverdlg_test::ServerDialogTest;
using serverdlg_test::WriteServers;

// Builds the text expected on one list line with FormatSpeedText in the speed-test style; count is
// given as the number of servers the test wrote.
std::string Line(const char *company, int speed, int count) {
  return FormatSpeedText(company, speed, SpeedTextStyle::SpeedTest, count);
}

class SrvSpdTestDlgTest : public ServerDialogTest {
 protected:
  void SetUp() override {
    ServerDialogTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(socktest::StartSockets());
  }
  // The dialog is destroyed before leftover messages are discarded and before the base pumps
  // messages and resets the user folder, so those steps never run with the dialog alive.
  void TearDown() override {
    dlg.reset();
    socktest::DiscardQueue();
    ServerDialogTest::TearDown();
  }
  std::unique_ptr<TSrvSpdTestDlg> dlg;
};

TEST_F(SrvSpdTestDlgTest, LoadsTheServersWithTheirSpeeds) {
  // Speed 0 marks an untested server: its expected line is the bare company name, while 120 is
  // formatted.
  WriteServers({{"电信主站", "10.0.0.1", 13792, 120, "", "", 1},
                {"网通主站", "10.0.0.2", 13792, 0, "", "", 2}});
  dlg = std::make_unique<TSrvSpdTestDlg>(nullptr);
  EXPECT_EQ(std::string(dlg->Caption), "服务器测速");
  EXPECT_EQ(Lines(dlg->ListBox1),
            (std::vector<std::string>{Line("电信主站", 120, 2), "网通主站"}));
  EXPECT_EQ(std::string(dlg->XPButton1->Caption), "确定");
  EXPECT_EQ(std::string(dlg->XPButton2->Caption), "开始测速");
}

TEST_F(SrvSpdTestDlgTest, AnEmptyListStartsNoThreadAndNoCountdown) {
  dlg = std::make_unique<TSrvSpdTestDlg>(nullptr);
  // No servers are written here, so showing starts no thread and no countdown; the selection of -1
  // comes back unchanged after OK.
  dlg->SetSelectedIndex(-1);
  dlg->Show();
  EXPECT_EQ(dlg->Measurement().Threads(), 0);
  EXPECT_EQ(dlg->Measurement().Outstanding(), 0);
  EXPECT_EQ(dlg->Countdown(), 0);
  EXPECT_FALSE(dlg->Timer1->Enabled);
  EXPECT_EQ(std::string(dlg->XPButton1->Caption), "确定");
  EXPECT_TRUE(dlg->XPButton1->Enabled);
  dlg->ModalResult = mrOk;
  dlg->Hide();
  EXPECT_EQ(dlg->GetSelectedIndex(), -1);
}

TEST_F(SrvSpdTestDlgTest, UnreachableServersFailAndTheCountdownStops) {
  socktest::RefusingPort refusing;
  const int port = refusing.port();
  // Both servers point at a port that refuses connections, so each thread fails at once; the
  // speeds written (35 and 0) are overwritten by the measurement.
  WriteServers({{"甲", "127.0.0.1", port, 35, "", "", 1},
                {"乙", "127.0.0.1", port, 0, "", "", 1}});
  dlg = std::make_unique<TSrvSpdTestDlg>(nullptr);
  dlg->SetSelectedIndex(1);
  dlg->Show();
  // Showing starts the measurement at once.
  EXPECT_EQ(dlg->Measurement().Threads(), 2);
  // While the measurement runs, every line is formatted with speed -1, and the countdown starts at
  // 16 because no TestTimeout key is written.
  EXPECT_EQ(Lines(dlg->ListBox1), (std::vector<std::string>{Line("甲", -1, 2), Line("乙", -1, 2)}));
  EXPECT_EQ(dlg->Countdown(), 16);
  EXPECT_EQ(std::string(dlg->XPButton1->Caption), "确定(16)");
  EXPECT_FALSE(dlg->XPButton1->Enabled);
  EXPECT_FALSE(dlg->XPButton2->Enabled);
  EXPECT_TRUE(dlg->Timer1->Enabled);

  // PumpUntil dispatches messages until every result has been taken; a refused connection is
  // stored as 2000, the failure value.
  ASSERT_TRUE(socktest::PumpUntil([&] { return dlg->Measurement().Outstanding() == 0; }));
  EXPECT_EQ(Lines(dlg->ListBox1),
            (std::vector<std::string>{Line("甲", 2000, 2), Line("乙", 2000, 2)}));
  EXPECT_EQ(dlg->Measurement().Threads(), 0);
  EXPECT_EQ(dlg->Countdown(), 0);
  EXPECT_EQ(std::string(dlg->XPButton1->Caption), "确定");
  EXPECT_TRUE(dlg->XPButton1->Enabled);
  EXPECT_TRUE(dlg->XPButton2->Enabled);
  EXPECT_FALSE(dlg->Timer1->Enabled);
  // Nobody answered under 2000 ms: the selection stays.
  EXPECT_EQ(dlg->ListBox1->ItemIndex, 1);

  dlg->ModalResult = mrOk;
  dlg->Hide();
  EXPECT_EQ(dlg->GetSelectedIndex(), 1);
  // OK writes the measured speeds back into the RIGHT section of server.ini, one Speed key per
  // line.
  EXPECT_EQ(Key("RIGHT", "Speed0"), "2000");
  EXPECT_EQ(Key("RIGHT", "Speed1"), "2000");
}

// A server that echoes in under a millisecond (its thread reports 0 ms) is
// measured: the line shows 1 ms, never the bare name of an untested server,
// and OK stores 1.
TEST_F(SrvSpdTestDlgTest, AnEchoUnderAMillisecondShowsAsMeasured) {
  // Listens and never answers: the thread's own result waits for the stop.
  socktest::LoopbackListener silent;
  WriteServers({{"甲", "127.0.0.1", silent.port(), 35, "", "", 1}});
  dlg = std::make_unique<TSrvSpdTestDlg>(nullptr);
  dlg->SetSelectedIndex(0);
  dlg->Show();
  ASSERT_EQ(dlg->Measurement().Outstanding(), 1);
  // The listener never answers, so the real result waits for the stop; a result of 0 ms for index
  // 0 is posted by hand instead, and the dialog stores it as 1 because 0 would read as untested.
  ASSERT_TRUE(PostMessageA(dlg->Handle, kMsgSpeedTestResult, 0, 0));
  ASSERT_TRUE(socktest::PumpUntil([&] { return dlg->Measurement().Outstanding() == 0; }));
  EXPECT_EQ(dlg->Servers()[0].speed, 1);
  EXPECT_EQ(Lines(dlg->ListBox1), (std::vector<std::string>{Line("甲", 1, 1)}));
  EXPECT_NE(Lines(dlg->ListBox1)[0], "甲");
  dlg->ModalResult = mrOk;
  dlg->Hide();
  EXPECT_EQ(Key("RIGHT", "Speed0"), "1");
}

TEST_F(SrvSpdTestDlgTest, TheCountdownCountsOnTheOkButton) {
  socktest::RefusingPort refusing;
  const int port = refusing.port();
  // TestTimeout in the SpeedTest section sets the countdown length: 3 ticks here instead of 16.
  serverdlg_test::SetKey("SpeedTest", "TestTimeout", "3");
  WriteServers({{"甲", "127.0.0.1", port, 0, "", "", 1}});
  dlg = std::make_unique<TSrvSpdTestDlg>(nullptr);
  dlg->SetSelectedIndex(0);
  dlg->Show();
  EXPECT_EQ(std::string(dlg->XPButton1->Caption), "确定(3)");
  // The timer handler is called directly instead of waiting for the timer: each call lowers the
  // countdown by one and rewrites the OK caption, which stays disabled until the count reaches 0.
  dlg->Timer1Timer(nullptr);
  EXPECT_EQ(dlg->Countdown(), 2);
  EXPECT_EQ(std::string(dlg->XPButton1->Caption), "确定(2)");
  EXPECT_FALSE(dlg->XPButton1->Enabled);
  dlg->Timer1Timer(nullptr);
  // The third tick brings the count from 1 to 0, which stops the measurement, clears the count
  // from the caption and enables both buttons.
  dlg->Timer1Timer(nullptr);  // 0: the measurement stops
  EXPECT_EQ(dlg->Countdown(), 0);
  EXPECT_EQ(dlg->Measurement().Threads(), 0);
  EXPECT_EQ(std::string(dlg->XPButton1->Caption), "确定");
  EXPECT_TRUE(dlg->XPButton1->Enabled);
  EXPECT_TRUE(dlg->XPButton2->Enabled);
  // The stopped thread's result still comes.
  ASSERT_TRUE(socktest::PumpUntil([&] { return dlg->Measurement().Outstanding() == 0; }));
  EXPECT_EQ(dlg->Servers()[0].speed, 2000);
  // Without OK nothing is written.
  dlg->ModalResult = mrCancel;
  dlg->Hide();
  EXPECT_EQ(Key("RIGHT", "Speed0"), "0");
}

}  // namespace

namespace {

TEST_F(SrvSpdTestDlgTest, ANonPositiveTimeOutCountsFromTheDefault) {
  socktest::RefusingPort refusing;
  const int port = refusing.port();
  // A TestTimeout of 0 is not used as a length: the countdown falls back to the default of 16, as
  // when the key is absent.
  serverdlg_test::SetKey("SpeedTest", "TestTimeout", "0");
  WriteServers({{"甲", "127.0.0.1", port, 0, "", "", 1}});
  dlg = std::make_unique<TSrvSpdTestDlg>(nullptr);
  dlg->Show();
  EXPECT_EQ(dlg->Countdown(), 16);
  EXPECT_EQ(std::string(dlg->XPButton1->Caption), "确定(16)");
  ASSERT_TRUE(socktest::PumpUntil([&] { return dlg->Measurement().Outstanding() == 0; }));
  dlg->Hide();
}

}  // namespace
