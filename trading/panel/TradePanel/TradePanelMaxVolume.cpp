// The query of the largest volume that may be opened.
#include "trading/panel/TradePanel/TradePanel.h"

void TradePanel::RequestMaxOrderVolume(TXPButton *, char) {}
void TradePanel::XPButton39Click(TObject *) {}
void TradePanel::XPButton1026Click(TObject *) {}
