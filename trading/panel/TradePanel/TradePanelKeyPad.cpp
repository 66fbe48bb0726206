// The key pad's and the order buttons' captions, the command strip's and
// the list panels' painting.
#include "trading/panel/TradePanel/TradePanel.h"

void TradePanel::XPButton32DrawCaption(TObject *, HDC, RECT *) {}
void TradePanel::XPButton38DrawCaption(TObject *, HDC, RECT *) {}
void TradePanel::Panel12Click(TObject *) {}
void TradePanel::PanelCmdBtnDraw(TObject *, HDC, RECT *) {}
void TradePanel::OwnerDrawPanel2Draw(TObject *, HDC, RECT *) {}
void TradePanel::OwnerDrawPanel3Draw(TObject *, HDC, RECT *) {}
