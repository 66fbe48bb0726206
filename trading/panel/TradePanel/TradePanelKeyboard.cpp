// The keyboard quick-order page.
#include "trading/panel/TradePanel/TradePanel.h"

void TradePanel::RefreshQuickOrderPage() {}
void TradePanel::XPComboBoxF1Change(TObject *) {}
void TradePanel::XPComboBoxF1Exit(TObject *) {}
void TradePanel::XPComboBoxF9Change(TObject *) {}
void TradePanel::XPUpDownF12ChangingEx(TObject *, bool &, int, int) {}
void TradePanel::XPUpDownF14ChangingEx(TObject *, bool &, int, int) {}
void TradePanel::XPEditF20Change(TObject *) {}
void TradePanel::LabelF83DblClick(TObject *) {}
void TradePanel::LabelF84DblClick(TObject *) {}
void TradePanel::XPCheckBoxF4Click(TObject *) {}
void TradePanel::XPCheckBoxF5Click(TObject *) {}
void TradePanel::XPButtonF53Click(TObject *) {}
void TradePanel::XPButtonF54Click(TObject *) {}
void TradePanel::XPButtonF55Click(TObject *) {}
void TradePanel::XPComboBoxF9DrawItem(TObject *, int, RECT, int) {}
void TradePanel::XPComboBoxF10DrawItem(TObject *, int, RECT, int) {}
void TradePanel::XPButtonF54DrawCaption(TObject *, HDC, RECT *) {}
void TradePanel::XPButtonF53MouseDown(TObject *, int, int) {}
void TradePanel::XPButtonF53MouseUp(TObject *, int, int) {}
