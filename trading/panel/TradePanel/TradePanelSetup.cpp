// The trading panel's set-up: the login form from the trading settings
// (mode 0) and the investor's settings with the reset of the order panel
// and the lists (mode 1).
#include "trading/panel/TradePanel/TradePanel.h"

void TradePanel::InitTradePanel(int) {}
void TradePanel::SetUpLoginForm() {}
void TradePanel::SetUpInvestor() {}
