// The login page: login and unlock, the settlement confirmation steps, the
// start of trading, the picture code, the soft keyboard, the remembered
// accounts and links; the panel as the trade session sees it; the check
// list of automatic orders.
#include "trading/panel/TradePanel/TradePanel.h"

void TradePanel::OnLoginState(int) {}
void TradePanel::ShowLoginStatus(const std::string &, uint32_t, int) {}
void TradePanel::ShowQueryStatus(const std::string &, uint32_t) {}
void TradePanel::ClearStatement() {}
bool TradePanel::LoadStatementFile(const std::string &, int, bool, bool) { return false; }
void TradePanel::SetStatementButtons(const std::string &, const std::string &) {}
void TradePanel::FocusStatement() {}
bool TradePanel::LoadQueryMemo(const std::string &) { return false; }
void TradePanel::ShowInvestor(const std::string &, const std::string &) {}
int TradePanel::GetServerItemCount() { return 0; }
void TradePanel::SelectServer(int) {}
void TradePanel::ClearContractCombos() {}
void TradePanel::FillContractCombos(const std::vector<std::string> &) {}
void TradePanel::SetBankItems(const std::vector<std::string> &) {}
void TradePanel::OnTradingStarted() {}
void TradePanel::XPButton5Click(TObject *) {}
void TradePanel::XPButton19Click(TObject *) {}
void TradePanel::XPButton50Click(TObject *) {}
void TradePanel::Label1Click(TObject *) {}
void TradePanel::XPButton28Click(TObject *) {}
void TradePanel::PanelVerifyClick(TObject *) {}
void TradePanel::PanelVerifyDraw(TObject *, HDC, RECT *) {}
void TradePanel::XPComboBoxSecurityTypeChange(TObject *) {}
void TradePanel::ImageSoftKeyClick(TObject *) {}
void TradePanel::XPButton7Click(TObject *) {}
void TradePanel::XPButton7Exit(TObject *) {}
void TradePanel::XPEdit5Exit(TObject *) {}
void TradePanel::XPRadioButtonUI1Click(TObject *) {}
void TradePanel::XPComboBox1KeyUp(TObject *, WORD &, int) {}
void TradePanel::XPComboBoxSeatsChange(TObject *) {}
void TradePanel::OpenStatementLink(const std::string &) {}
void TradePanel::FillPendingOrderList() {}
void TradePanel::XPListView5CustomDrawItem(TObject *, TListItem *, HDC, RECT *) {}
void TradePanel::XPListView5MouseDown(TObject *, int, int) {}
void TradePanel::XPListView5SelectItem(TObject *, TListItem *, bool) {}
void TradePanel::XPListView5ContextPopup(TObject *, POINT, bool &) {}
void TradePanel::XPButton51Click(TObject *) {}
