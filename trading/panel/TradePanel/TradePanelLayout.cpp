// The trading panel's layout: what each login state shows and where, the
// list area, the floating window's hit test, limits, cursors and frame, and
// the focus helpers.
#include "trading/panel/TradePanel/TradePanel.h"

void TradePanel::Panel7Resize(TObject *) {}
void TradePanel::Panel4Resize(TObject *) {}
void TradePanel::SetPositionLeftOrNot() {}
void TradePanel::Splitter3Moved(TObject *) {}
void TradePanel::Panel11Resize(TObject *) {}
void TradePanel::Panel13Resize(TObject *) {}
void TradePanel::Panel21Resize(TObject *) {}
void TradePanel::Panel8Resize(TObject *) {}
void TradePanel::Panel14Resize(TObject *) {}
void TradePanel::Panel16Resize(TObject *) {}
void TradePanel::Panel17Resize(TObject *) {}
void TradePanel::OwnerDrawPanel2Resize(TObject *) {}
void TradePanel::OwnerDrawPanel3Resize(TObject *) {}
void TradePanel::Panel7NcHittest(TObject *, int, int, LRESULT *) {}
void TradePanel::Panel7GetMinMaxInfo(TObject *, MINMAXINFO *) {}
void TradePanel::Panel7SetCursor(TObject *, int, bool *) {}
void TradePanel::Panel7Draw(TObject *, HDC, RECT *) {}
void TradePanel::ActivateOrderPanel() {}
void TradePanel::ActivateTradePanel() {}
void TradePanel::OwnerDrawPanel1Enter(TObject *) {}
void TradePanel::OwnerDrawPanel1Exit(TObject *) {}
void TradePanel::XPButton39Exit(TObject *) {}
void TradePanel::OwnerDrawPanel1Click(TObject *) {}
void TradePanel::OwnerDrawPanel2Click(TObject *) {}
