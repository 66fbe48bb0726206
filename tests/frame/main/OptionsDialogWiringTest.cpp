// The trading parameter dialog behind the trading panel's dialog host: the
// main window gives the panel its host with the trade-log step after the
// dialog; the dialog made through the host takes the panel's settings and hands back the list
// arrangement the panel presets.
#include "tests/frame/main/MainformFixture.h"
#include "trading/panel/TradePanel/TradePanel.h"

namespace mainformtest {
namespace {

using OptionsDialogWiringTest = MainformTest;

TEST_F(OptionsDialogWiringTest, TheHostMakesTheDialogOverThePanelsSettings) {
  MakeFrame(1);
  frame->FormCreate(frame.get());
  TradePanel *panel = frame->TradingPanel();
  ASSERT_NE(panel, nullptr);
  TradePageDialogHost *dialogs = panel->PageDialogs();
  ASSERT_NE(dialogs, nullptr);
  dialogs->LogTradeSettings();  // no log open: nothing happens

  panel->InvestorSettings.defaultPrice = 1;
  panel->InvestorSettings.floatUI = 1;
  panel->InvestorSettings.quickDeal = 0;
  std::unique_ptr<TradeOptionsDialog> dialog = dialogs->MakeOptionsDialog();
  ASSERT_NE(dialog, nullptr);
  const struct {
    int layOut1, layOut2;
    bool side;
  } cases[] = {{2, 0, true}, {1, 3, false}};
  for (const auto &c : cases) {
    dialog->PresetListArrangement(c.layOut1, c.layOut2, c.side);
    EXPECT_EQ(dialog->LayOut1(), c.layOut1);
    EXPECT_EQ(dialog->LayOut2(), c.layOut2);
    EXPECT_EQ(dialog->SideBySide(), c.side);
  }
  EXPECT_EQ(dialog->DefaultPrice(), 1);
  EXPECT_TRUE(dialog->FloatUI());
  EXPECT_FALSE(dialog->QuickDeal());
  EXPECT_EQ(dialog->OrderPanelLayout(), panel->OrderLayout());
}

}  // namespace
}  // namespace mainformtest
