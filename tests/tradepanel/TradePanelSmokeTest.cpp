// The panel is made on the stand-in of the main window and lives in its
// trading area.
#include "tests/tradepanel/TradePanelFixture.h"

namespace tradepaneltest {
namespace {

using SmokeTest = TradePanelTest;

TEST_F(SmokeTest, PanelTakesTheMainWindowsTradingAreaAndStartsLoggedOut) {
  MakePanel();
  EXPECT_EQ(panel->Panel7, host.TradeArea());
  EXPECT_EQ(panel->Splitter2, host.TradeAreaSplitter());
  EXPECT_EQ(panel->PanelQuickDeal, host.QuickDealStrip());
  EXPECT_EQ(panel->LoginState(), 0);
  EXPECT_FALSE(panel->IsAnyTradeMarketOpen());
  panel->TradeLog(3015, "0||1|x");
  EXPECT_EQ(host.log, std::vector<std::string>{"3015 0||1|x"});
}

}  // namespace
}  // namespace tradepaneltest
