// The order-entry panel in its simple and normal layouts: contract entry,
// hedge, offset, price and volume controls, the live prices, the closable
// volume and the order buttons.
#include "trading/panel/TradePanel/TradePanel.h"

void TradePanel::ShowOrderPrice(STKPTR, const StkQuoteRecord *) {}
void TradePanel::ShowClosableVolume() {}
void TradePanel::UpdateOrderVolume(int) {}
void TradePanel::RefreshOrderButtons() {}
void TradePanel::SetHedgeComboItems(char, const std::string &) {}
int TradePanel::GetClosableVolume(const std::string &, char, char, int, bool) { return -1; }
void TradePanel::ScrollPositionIntoView(STKPTR) {}
void TradePanel::ComboBox1DropDown(TObject *) {}
void TradePanel::ComboBox1Change(TObject *) {}
void TradePanel::ComboBox1Exit(TObject *) {}
void TradePanel::ComboBox1001DropDown(TObject *) {}
void TradePanel::ComboBox1001Change(TObject *) {}
void TradePanel::ComboBox1001Exit(TObject *) {}
void TradePanel::ComboBoxHedgeChange(TObject *) {}
void TradePanel::ComboBoxHedge2Change(TObject *) {}
void TradePanel::ComboBox1002YYChange(TObject *) {}
void TradePanel::ComboBox1002DrawItem(TObject *, int, RECT, int) {}
void TradePanel::ComboBox5Change(TObject *) {}
void TradePanel::ComboBox1005Change(TObject *) {}
void TradePanel::XPEdit1Change(TObject *) {}
void TradePanel::XPEdit1001Change(TObject *) {}
void TradePanel::XPEdit2Change(TObject *) {}
void TradePanel::XPEdit1002Change(TObject *) {}
void TradePanel::XPEdit2Exit(TObject *) {}
void TradePanel::XPEdit1002Exit(TObject *) {}
void TradePanel::XPEdit1Click(TObject *) {}
void TradePanel::XPEdit1001Click(TObject *) {}
void TradePanel::XPEdit2Click(TObject *) {}
void TradePanel::XPEdit1002Click(TObject *) {}
void TradePanel::XPButton118Click(TObject *) {}
void TradePanel::XPButton80Click(TObject *) {}
void TradePanel::XPButton127Click(TObject *) {}
void TradePanel::XPListBox2Click(TObject *) {}
void TradePanel::XPListBox1012Click(TObject *) {}
void TradePanel::XPUpDown3ChangingEx(TObject *, bool &, int, int) {}
void TradePanel::XPUpDown1003ChangingEx(TObject *, bool &, int, int) {}
void TradePanel::XPButton1002Click(TObject *) {}
void TradePanel::Label20Click(TObject *) {}
void TradePanel::Panel1012Click(TObject *) {}
void TradePanel::Panel1012MouseMove(TObject *, int, int, int) {}
void TradePanel::Panel12MouseMove(TObject *, int, int, int) {}
void TradePanel::XPCheckBox2Click(TObject *) {}
void TradePanel::XPButton1032DrawCaption(TObject *, HDC, RECT *) {}
void TradePanel::XPButton58DrawCaption(TObject *, HDC, RECT *) {}
void TradePanel::XPButton48Click(TObject *) {}
void TradePanel::XPButton48DrawCaption(TObject *, HDC, RECT *) {}
void TradePanel::XPButton1032Click(TObject *) {}
void TradePanel::XPButton32Click(TObject *) {}
