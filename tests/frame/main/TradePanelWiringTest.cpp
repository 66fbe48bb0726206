// The trading panel in the main window: made in the trading area, its
// controls known to the main window's timers and focus handling, and its
// record in the state dump.
#include <string>
#include <utility>
#include <vector>

#include "controls/XPListView.h"
#include "controls/Xpbutton.h"
#include "frame/StateDump.h"
#include "info/Sysmsgdlg.h"
#include "tests/frame/main/MainformFixture.h"
#include "tests/integration/harness/StateDumpReader.h"
#include "trading/panel/TradePanel/TradePanel.h"

namespace mainformtest {
namespace {

using TradePanelWiringTest = MainformTest;

TEST_F(TradePanelWiringTest, PanelLivesInTheTradingAreaAndShowsInTheDump) {
  MakeFrame(1);
  frame->FormCreate(frame.get());
  TradePanel *panel = frame->TradingPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Panel7, frame->Panel7);
  EXPECT_EQ(panel->Splitter2, frame->Splitter2);
  EXPECT_EQ(panel->PanelQuickDeal, frame->PanelQuickDeal);
  // The main window's timers and focus handling see the panel's controls.
  EXPECT_EQ(frame->Panel11, panel->Panel11);
  EXPECT_EQ(frame->XPButton48, static_cast<TControl *>(panel->XPButton48));
  EXPECT_EQ(frame->XPListView1, static_cast<TControl *>(panel->XPListView1));
  EXPECT_EQ(frame->OwnerDrawPanel1, static_cast<TWinControl *>(panel->OwnerDrawPanel1));
  // No adapter in this tree: the panel stays on its login page.
  EXPECT_EQ(panel->LoginState(), 0);

  harness::StateDump dump;
  std::string error;
  ASSERT_TRUE(harness::ParseStateDump(StateDumpText(1), &dump, &error)) << error;
  const std::vector<std::vector<std::string>> trade = dump.Records("trade");
  ASSERT_EQ(trade.size(), 1u);
  ASSERT_EQ(trade[0].size(), 14u);
  EXPECT_EQ(trade[0][1], "0");
  EXPECT_EQ(trade[0][2], "0");
  EXPECT_EQ(trade[0][6], "买入");
  EXPECT_EQ(trade[0][8], "卖出");
  EXPECT_EQ(trade[0][12], "0");
}

// The panel's disclaimer link reaches the system message window through the
// main window: the program's disclaimer without a TradeAD text, else that
// text as the caption; nothing is left pointing at a window that is gone.
TEST_F(TradePanelWiringTest, DisclaimerLinkOpensTheSystemMessageWindow) {
  MakeFrame(1);
  frame->FormCreate(frame.get());
  TradePanel *panel = frame->TradingPanel();
  ASSERT_NE(panel, nullptr);
  std::vector<std::pair<char, std::string>> shown;
  const auto note = [&] {
    ASSERT_NE(frame->SysMsgDlg, nullptr);
    shown.emplace_back(frame->SysMsgDlg->Mode(), std::string(frame->SysMsgDlg->Caption));
  };
  panel->Label27Click(panel->Label27);  // the tree has no TradeAD
  note();
  ASSERT_TRUE(static_cast<bool>(TradePanel::ShowTradeDisclaimer));
  TradePanel::ShowTradeDisclaimer("\xBF\xAA\xBB\xA7");
  note();
  const std::vector<std::pair<char, std::string>> want = {{'c', "免责公告"}, {'d', "\xBF\xAA\xBB\xA7"}};
  EXPECT_EQ(shown, want);
  frame.reset();
  EXPECT_FALSE(static_cast<bool>(TradePanel::ShowTradeDisclaimer));
}

}  // namespace
}  // namespace mainformtest
