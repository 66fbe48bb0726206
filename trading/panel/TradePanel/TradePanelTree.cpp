// The function tree and the tab bar: which page may be chosen, the page
// switch and the print of the query page.
#include "trading/panel/TradePanel/TradePanel.h"

void TradePanel::XPTreeView1Changing(TObject *, TTreeNode *, bool &) {}
void TradePanel::XPTreeView1Change(TObject *, TTreeNode *) {}
void TradePanel::XPTabControl1Changing(TObject *, bool &) {}
void TradePanel::XPTabControl1Change(TObject *) {}
void TradePanel::CheckTradePageChange(TObject *, TTreeNode *, int, bool &) {}
void TradePanel::ShowTradePage(TTreeNode *, int) {}
// The print itself belongs to the queries page (TradePanelQueries.cpp).
void TradePanel::XPButton36Click(TObject *) { PrintQueryMemo(); }
