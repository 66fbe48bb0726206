// The main window's calls into its trading side, through the program's own
// wiring: the trading panel shown at start as it was left (the menu state
// of the start-up, then message 2129 through the 交易 button), and the
// trade session's work of each second on the one-second timer.
#include <string>
#include <vector>

#include "core/base/WindowMessages.h"
#include "tests/frame/main/MainformFixture.h"
#include "tests/frame/main/MainformTestSupport.h"
#include "tests/frame/main/TradingTestSupport.h"
#include "orders/AutoOrders.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/records/TradeBookHost.h"

namespace {

// Hands the main window the messages posted to it.
void DeliverPosted(HWND window) {
  MSG msg;
  while (PeekMessageA(&msg, window, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

using TradePanelAtStart = mainformtest::MainformTest;

// Directbysell is 1 when the panel was shown at the last close (and by
// default): the start-up leaves N37 clear, 2129 toggles it to shown; 0
// leaves it hidden. Without a trading adapter nothing shows.
TEST_F(TradePanelAtStart, ShownAsItWasLeft) {
  struct Case {
    const char *setting;  // Setting.ini's Parameter section
    bool adapter;
    bool shown;
  };
  const Case cases[] = {
      {"", true, true},
      {"Directbysell=1\r\n", true, true},
      {"Directbysell=0\r\n", true, false},
      {"Directbysell=1\r\n", false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.setting) + (c.adapter ? " bound" : " unbound"));
    tree.Write("Zenk/cfg/Setting.ini", std::string("[Parameter]\r\n") + c.setting);
    if (c.adapter) TraderDllApi.TradeInitialize = tradingtest::FakeTradeInitialize;
    MakeFrame(1);
    frame->FormCreate(frame.get());
    DeliverPosted(frame->Handle);
    EXPECT_EQ(frame->Panel7->Visible, c.shown);
    EXPECT_EQ(frame->N37->Checked, c.shown);
    EXPECT_EQ(frame->ToolButton17->Down, c.shown);
    EXPECT_EQ(frame->N37->Visible, c.adapter);
    EXPECT_TRUE(frame->N37->Enabled) << "交易 F12 works";
    if (c.adapter) {
      // The menu item toggles the panel.
      frame->N37->Click();
      EXPECT_EQ(frame->Panel7->Visible, !c.shown);
      EXPECT_EQ(frame->N37->Checked, !c.shown);
    }
    frame.reset();
    TraderDllApi.TradeInitialize = nullptr;
  }
}

// 2531 with wParam 1 is the 交易 button too.
TEST_F(TradePanelAtStart, Message2531ShowsThePanel) {
  const tradingtest::BoundAdapter adapter;
  tree.Write("Zenk/cfg/Setting.ini", "[Parameter]\r\nDirectbysell=0\r\n");
  MakeFrame(1);
  frame->FormCreate(frame.get());
  DeliverPosted(frame->Handle);
  ASSERT_FALSE(frame->Panel7->Visible);
  SendMessageA(frame->Handle, kMsgMenuBarHotZone, 1, 0);
  EXPECT_TRUE(frame->Panel7->Visible);
  EXPECT_TRUE(frame->N37->Checked);
}

// What the trade session's tick asks of its book: the order scripts'
// time-outs and the condition orders due by time.
class TickBook : public TradeBookHost {
 public:
  void CheckOrderScriptTimeouts() override { calls.push_back("timeouts"); }
  void FireConditionOrdersByTime() override { calls.push_back("conditions by time"); }
  std::vector<std::string> calls;
};

using TradeTickTimer = mainformtest::FrameTest;

TEST_F(TradeTickTimer, EverySecondRunsTheTradeSessionsTick) {
  frame->CreateTradingObjects();
  TickBook book;
  frame->Trade()->SetTradeBookHost(&book);
  frame->EnableTimer1();
  Seconds(3);
  const std::vector<std::string> once = {"timeouts", "conditions by time"};
  std::vector<std::string> expected;
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), once.begin(), once.end());
  EXPECT_EQ(book.calls, expected);
  frame->Timer1->Enabled = false;
  frame->Trade()->SetTradeBookHost(frame->AutoOrder());
}

}  // namespace
