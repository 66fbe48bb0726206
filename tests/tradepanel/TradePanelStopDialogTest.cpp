// The panel's refreshes close an open stop-order dialog before the position
// list is rebuilt.
#include "orders/stops/StopDialogLink.h"
#include "tests/tradepanel/TradePanelFixture.h"

namespace tradepaneltest {
namespace {

class CountingDialog : public StopDialogLink {
 public:
  bool IsDialogKey(const InvestorPosition_Lite &) const override { return false; }
  void CloseDialog() override { ++closed; }
  int closed = 0;
};

using TradePanelStopDialogTest = TradePanelTest;

TEST_F(TradePanelStopDialogTest, ARefreshClosesTheShownDialog) {
  MakePanel();
  CountingDialog dialog;
  ShownStopDialog = &dialog;
  panel->CloseStopOrderDialog();
  ShownStopDialog = nullptr;
  EXPECT_EQ(dialog.closed, 1);
  panel->CloseStopOrderDialog();  // none shown: nothing
  EXPECT_EQ(dialog.closed, 1);
}

}  // namespace
}  // namespace tradepaneltest
