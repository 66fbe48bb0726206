// The orders, trades and positions lists: filling, row drawing, filters and
// modes, selection into the order panel and the context menus.
#include "trading/panel/TradePanel/TradePanel.h"

void TradePanel::OnOrderRadioClick(TObject *) {}
void TradePanel::OnTradeRadioClick(TObject *) {}
void TradePanel::XPPushRadioButton1Click(TObject *) {}
void TradePanel::RefreshPositionRow(const void *) {}
void TradePanel::UpdatePositionStopCells(int, bool, TListItem *) {}
void TradePanel::XPRadioButton1Click(TObject *) {}
void TradePanel::XPRadioButton2Click(TObject *) {}
std::string TradePanel::GetAvailableCaption() { return {}; }
std::string TradePanel::GetHoldPriceCaption() { return {}; }
std::string TradePanel::GetHoldVolumeCaption() { return {}; }
void TradePanel::XPListView1SelectItem(TObject *, TListItem *, bool) {}
void TradePanel::XPListView2SelectItem(TObject *, TListItem *, bool) {}
void TradePanel::XPListView3SelectItem(TObject *, TListItem *, bool) {}
void TradePanel::XPListView1CustomDrawItem(TObject *, TListItem *, HDC, RECT *) {}
void TradePanel::XPListView2CustomDrawItem(TObject *, TListItem *, HDC, RECT *) {}
void TradePanel::XPListView3CustomDrawItem(TObject *, TListItem *, HDC, RECT *) {}
void TradePanel::XPPushRadioButtonDrawCaption(TObject *, HDC, RECT *) {}
void TradePanel::XPListView1ContextPopup(TObject *, POINT, bool &) {}
void TradePanel::XPListView2ContextPopup(TObject *, POINT, bool &) {}
void TradePanel::XPListView3ContextPopup(TObject *, POINT, bool &) {}
void TradePanel::OrdersViewCleared() {}
void TradePanel::TradesViewCleared() {}
void TradePanel::PositionsViewCleared() {}
void TradePanel::OrdersViewChanged() {}
bool TradePanel::PositionsByProduct() { return true; }
void TradePanel::PositionsShownByOpenTrade() {}
