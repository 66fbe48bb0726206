// The condition-order dialog behind the trading panel: the main window
// fills the panel's seam and makes a dialog per use.
#include "orders/forms/Setconditionorder/Setconditionorder.h"
#include "tests/frame/main/MainformFixture.h"
#include "trading/panel/TradePanel/TradePanel.h"

namespace mainformtest {
namespace {

using ConditionOrderWiringTest = MainformTest;

TEST_F(ConditionOrderWiringTest, ThePanelMakesTheDialogThroughTheMainWindow) {
  MakeFrame(1);
  frame->FormCreate(frame.get());
  TradePanel *panel = frame->TradingPanel();
  ASSERT_NE(panel, nullptr);
  TradePageDialogHost *dialogs = panel->PageDialogs();
  ASSERT_NE(dialogs, nullptr);
  std::unique_ptr<ConditionOrderDialog> made = dialogs->MakeConditionDialog();
  auto *dialog = dynamic_cast<TSetConditionOrderDlg *>(made.get());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(std::string(AnsiString(dialog->Caption).c_str()), "条件单设置");
  // Each use makes a dialog of its own.
  EXPECT_NE(dialogs->MakeConditionDialog().get(), made.get());
}

}  // namespace
}  // namespace mainformtest
