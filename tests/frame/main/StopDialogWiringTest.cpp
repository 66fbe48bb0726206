// The stop-order dialog in the main window: the trading panel's stop entry
// points reach it once the trading objects exist, and the window takes the
// seam back when it goes.
#include "tests/frame/main/MainformFixture.h"
#include "trading/panel/TradePanel/TradePanel.h"

namespace mainformtest {
namespace {

using StopDialogWiringTest = MainformTest;

TEST_F(StopDialogWiringTest, ThePanelsStopEntryPointsOpenTheDialog) {
  TradePanel::EditStopOrders = nullptr;
  MakeFrame(1);
  frame->FormCreate(frame.get());
  ASSERT_TRUE(static_cast<bool>(TradePanel::EditStopOrders));
  // No position: nothing opens, the panel keeps working.
  TradePanel::EditStopOrders(*frame->TradingPanel(), 0);
  frame.reset();
  EXPECT_FALSE(static_cast<bool>(TradePanel::EditStopOrders));
}

}  // namespace
}  // namespace mainformtest
