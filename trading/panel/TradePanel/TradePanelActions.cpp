// The manual actions on the orders and positions lists: cancel, modify,
// quick close, reverse and lock, close all and the stop settings.
#include "trading/panel/TradePanel/TradePanel.h"

void TradePanel::OnOrderCancelClick(TObject *) {}
void TradePanel::OnOrderCancelAllClick(TObject *) {}
void TradePanel::XPButton30Click(TObject *) {}
void TradePanel::OnPositionCloseClick(TObject *) {}
void TradePanel::OnPositionReverseClick(TObject *) {}
void TradePanel::OnPositionLockClick(TObject *) {}
void TradePanel::XPButton60Click(TObject *) {}
void TradePanel::XPButton40Click(TObject *) {}
void TradePanel::XPButton26Click(TObject *) {}
void TradePanel::XPButton41Click(TObject *) {}
void TradePanel::XPButton31Click(TObject *) {}
void TradePanel::XPListView1LButtonDblClk(int, int) {}
void TradePanel::XPListView3LButtonDblClk(int, int) {}
void TradePanel::XPListView3MouseDown(TObject *, int, int) {}
