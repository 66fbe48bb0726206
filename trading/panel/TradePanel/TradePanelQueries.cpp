// The refreshes of the lists and the queries page.
#include "trading/panel/TradePanel/TradePanel.h"

void TradePanel::XPButton4Click(TObject *) {}
void TradePanel::XPButton20Click(TObject *) {}
void TradePanel::OnPositionRefreshClick(TObject *) {}
void TradePanel::XPButton27Click(TObject *) {}
void TradePanel::XPTabControl2Change(TObject *) {}
void TradePanel::XPTabControl3Change(TObject *) {}
void TradePanel::XPRadioButton6Click(TObject *) {}
void TradePanel::Label27Click(TObject *) {}
void TradePanel::CloseStopOrderDialog() {}
void TradePanel::ShowTradeStatus(const std::string &, uint32_t) {}
void TradePanel::ClearQueryMemo() {}
void TradePanel::SetQueryDates(const std::string &, const std::string &) {}
void TradePanel::ApplyQueryTab(const QueryTabSetup &) {}
void TradePanel::ApplyStatementKind(const StatementKindSetup &) {}
