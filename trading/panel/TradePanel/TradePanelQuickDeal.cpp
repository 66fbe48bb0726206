// The quick-deal strip beside the floating panel and its copies of the
// order panel's fields.
#include "trading/panel/TradePanel/TradePanel.h"

void TradePanel::SyncQuickDealFields(bool, bool, bool) {}
void TradePanel::ApplyQuickDealFields(bool, bool, bool) {}
void TradePanel::XPComboBox8Change(TObject *) {}
void TradePanel::XPComboBox8Exit(TObject *) {}
void TradePanel::XPEdit12Change(TObject *) {}
void TradePanel::XPPriceEdit2Change(TObject *) {}
void TradePanel::XPPriceEdit2Exit(TObject *) {}
void TradePanel::XPUpDown2ChangingEx(TObject *, bool &, int, int) {}
void TradePanel::XPButton42Click(TObject *) {}
void TradePanel::XPButton42DrawCaption(TObject *, HDC, RECT *) {}
