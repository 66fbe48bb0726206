// The command strip's actions: trade logout, float and dock, hide, lock
// and the idle lock; the link banner and the tests on automatic orders.
#include "trading/panel/TradePanel/TradePanel.h"

void TradePanel::OnTradeCloseClick(TObject *) {}
void TradePanel::OnTradeFloatClick(TObject *) {}
void TradePanel::OnTradeHideClick(TObject *) {}
void TradePanel::OnTradeLockClick(TObject *) {}
void TradePanel::N37Click(TObject *) {}
void TradePanel::Splitter2Paint(TObject *) {}
void TradePanel::XPButtonCmdCloseDrawCaption(TObject *, HDC, RECT *) {}
bool TradePanel::HasArmedAutoOrders() { return false; }
bool TradePanel::HasKeptOrders() { return false; }
void TradePanel::CheckIdleLock() {}
void TradePanel::KeepUnlockPassword(const std::string &) {}
bool TradePanel::UnlockPasswordMatches(const std::string &) { return false; }
void TradePanel::ForgetUnlockPassword() {}
