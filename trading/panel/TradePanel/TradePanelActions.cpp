// The manual actions on the orders and positions lists: cancel, modify,
// quick close, reverse and lock, close all and the stop settings. The
// actions themselves are the order management's (ManualOrderActions); the
// form hands them the selected rows and loads the order panel after them.
#include "trading/panel/TradePanel/TradePanel.h"

#include "controls/XPComboBox.h"
#include "controls/XPListView.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "orders/AutoOrders.h"
#include "platform/user/MessageBox.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/panel/TradeLists/TradeListGestures.h"
#include "trading/records/TradeVocabulary.h"
#include "trading/records/TradingFiles.h"

// Static hook shared by every panel; while it is empty, OpenStopOrders shows the not-available
// message instead of opening a stop editor.
std::function<void(TradePanel &panel, int position)> TradePanel::EditStopOrders;

namespace {

constexpr const char *kNoStopRight = "您没有使用止损止盈的权限。  ";
constexpr const char *kChooseStopRow = "请先选中需要修改止损止盈价的商品。  ";
constexpr const char *kNotAvailable = "该功能暂不可用。  ";

// The offset word a modified order is entered again with.
std::string ModifyOffsetText(char flag) {
  // Flags '0', '3' and '4' go through MapOffsetFlagText, '6' is a fixed word, and any other flag,
  // '1' included, becomes OffsetFlagName('1'); the caller keeps the combo unchanged when the word
  // is not among its items.
  switch (flag) {
    case '0': return MapOffsetFlagText("订立");
    case '3': return MapOffsetFlagText("转今");
    case '4': return MapOffsetFlagText("转昨");
    case '6': return "转今优先";
    default: return OffsetFlagName('1');
  }
}

}  // namespace

ManualOrderActions *TradePanel::Actions() {
  // Null when the panel has no auto-orders link, and every handler below then returns without
  // doing anything.
  return links_.autoOrders != nullptr ? &links_.autoOrders->Actions() : nullptr;
}

bool TradePanel::ListHasRows(TXPListView *list) const { return list != nullptr && list->Items->Count > 0; }

int TradePanel::FirstSelectedRecord(TXPListView *list) const {
  // The first of the selected records, or -1 when nothing is selected.
  const std::vector<int> records = SelectedRecords(list);
  return records.empty() ? -1 : records.front();
}

ManualActionSettings TradePanel::ActionSettings() const {
  TradeSession *session = links_.session;
  // Without a session or investor ID the defaults are returned, so no settings path is built from
  // an empty ID.
  if (session == nullptr || session->InvestorID().empty()) return ManualActionSettings{};
  return LoadManualActionSettings(InvestorConsignPath(session->InvestorID()));
}

// --- Orders ------------------------------------------------------------------------

void TradePanel::OnOrderCancelClick(TObject *) {
  // The whole selection goes through, even when it is empty.
  if (ManualOrderActions *actions = Actions()) actions->OnOrderCancelClick(SelectedRecords(XPListView1));
}

void TradePanel::OnOrderCancelAllClick(TObject *) {
  if (ManualOrderActions *actions = Actions()) actions->OnOrderCancelAllClick();
}

void TradePanel::XPButton30Click(TObject *) {
  ManualOrderActions *actions = Actions();
  if (actions == nullptr) return;
  CZenkOrderField order;
  // The panel is loaded only when the action reports success and has filled the order; with no
  // selection the record passed is -1.
  if (!actions->XPButton30Click(FirstSelectedRecord(XPListView1), &order)) return;
  LoadOrderIntoPanel(order);
}

// The order's offset, contract, volume and price into the order panel of
// the layout, and into the quick-deal strip.
void TradePanel::LoadOrderIntoPanel(const CZenkOrderField &order) {
  // InstrumentID is a fixed array that may fill all its bytes with no terminator, so strnlen
  // bounds the copy by its size.
  const std::string code(order.InstrumentID, strnlen(order.InstrumentID, sizeof order.InstrumentID));
  if (ComboBox1002 != nullptr) {
    const int item = ComboBox1002->Items->IndexOf(ModifyOffsetText(order.OffsetFlag).c_str());
    if (item >= 0) ComboBox1002->ItemIndex = item;
  }
  if (main_.orderPanelLayout == 0) {
    // The unfilled rest, e.g. 5 ordered and 2 traded gives 3; a fully traded 5 of 5 gives 0 and
    // takes the contract's default volume, or 1 without one.
    int volume = order.VolumeOrdered - order.VolumeTraded;
    if (volume < 1) {
      const CContractInfo *contract = FindContractInfo(code.c_str());
      volume = contract != nullptr && contract->DefaultVolume > 0 ? contract->DefaultVolume : 1;
    }
    if (ComboBox1001 != nullptr) {
      ComboBox1001->Text = code.c_str();
      ComboBox1001Exit(nullptr);  // set in code: the list may hold the focus
    }
    if (XPEdit1001 != nullptr) XPEdit1001->Text = std::to_string(volume).c_str();
    // The simple layout leaves the price empty, while the other layout takes the order's full
    // ordered volume and its limit price.
    if (XPEdit1002 != nullptr) XPEdit1002->Text = "";
    if (ComboBox1005 != nullptr) ComboBox1005->ItemIndex = 0;
  } else {
    if (ComboBox1 != nullptr) {
      ComboBox1->Text = code.c_str();
      ComboBox1Exit(nullptr);
    }
    if (XPEdit1 != nullptr) XPEdit1->Text = std::to_string(order.VolumeOrdered).c_str();
    if (XPEdit2 != nullptr) XPEdit2->Text = TrimmedPrice(order.LimitPrice).c_str();
    if (ComboBox5 != nullptr) {
      ComboBox5->ItemIndex = 0;
      // Called directly so the combo's change handling runs for the index set in code.
      ComboBox5Change(ComboBox5);
    }
    RefreshOrderButtons();
    // The price edit takes the focus only while XPButton48's Tag is 0 and the edit can be focused.
    if (XPEdit2 != nullptr && XPButton48 != nullptr && XPButton48->Tag == 0 && XPEdit2->CanFocus()) XPEdit2->SetFocus();
  }
  // The quick-deal strip is synced last, from the fields set above.
  SyncQuickDealFields(true, true, true);
}

// The quick actions on the selected filled open orders (the orders list's
// menu); pressed as the positions list's buttons they act on positions.
void TradePanel::XPButton40Click(TObject *sender) {
  // One handler serves both lists: only the button itself as sender goes to the position action,
  // and a null sender takes the orders path.
  if (sender != nullptr && sender == XPButton40) return OnPositionCloseClick(sender);
  if (ManualOrderActions *actions = Actions()) actions->XPButton40Click(SelectedRecords(XPListView1));
}
void TradePanel::XPButton26Click(TObject *sender) {
  if (sender != nullptr && sender == XPButton26) return OnPositionReverseClick(sender);
  if (ManualOrderActions *actions = Actions()) actions->XPButton26Click(SelectedRecords(XPListView1));
}
void TradePanel::XPButton41Click(TObject *sender) {
  if (sender != nullptr && sender == XPButton41) return OnPositionLockClick(sender);
  if (ManualOrderActions *actions = Actions()) actions->XPButton41Click(SelectedRecords(XPListView1));
}

// The record of the row under a double-click, else of the first selected
// row; -1 for none.
int TradePanel::ClickedRecord(TXPListView *list, int x, int y) const {
  if (list == nullptr) return -1;
  if (TListItem *item = list->GetItemAt(x, y)) {
    // The row's data is the record index into the session's lists, the same index read back in the
    // double-click handlers.
    if (const TradeListRow *row = ListRow(list, item->Index)) return row->data;
  }
  return FirstSelectedRecord(list);
}

void TradePanel::XPListView1LButtonDblClk(int x, int y) {
  ManualOrderActions *actions = Actions();
  TradeSession *session = links_.session;
  const int index = ClickedRecord(XPListView1, x, y);
  if (actions == nullptr || session == nullptr || index < 0) return;
  // Only a prepare-close result fills the panel here; any other result ends with the action
  // itself.
  if (actions->XPListView1LButtonDblClk(index, ActionSettings()) != DoubleClickResult::kPrepareClose) return;
  // The record index from the list is checked against the session's current order count before it
  // is read.
  if (index >= session->Orders().GetCount()) return;
  const CZenkOrderField &order = session->Orders().GetData()[index];
  // Orders on a close-today exchange are treated as today's position (2), others as the plain
  // close (0); the volume is the traded part.
  PrepareClose(std::string(order.InstrumentID, strnlen(order.InstrumentID, sizeof order.InstrumentID)),
               order.HedgeFlag, IsCloseTodayExchange(order.ExchangeID) ? 2 : 0,
               order.VolumeTraded);
}

// --- Positions -------------------------------------------------------------------------

void TradePanel::OnPositionCloseClick(TObject *) {
  ManualOrderActions *actions = Actions();
  if (actions != nullptr && PositionsShown()) {
    // Whether the list has rows is passed as well, so the action can tell an empty list from a
    // list with no selection.
    actions->OnPositionCloseClick(SelectedRecords(XPListView3), ListHasRows(XPListView3));
  }
}
void TradePanel::OnPositionReverseClick(TObject *) {
  ManualOrderActions *actions = Actions();
  if (actions != nullptr && PositionsShown()) {
    actions->OnPositionReverseClick(SelectedRecords(XPListView3), ListHasRows(XPListView3));
  }
}
void TradePanel::OnPositionLockClick(TObject *) {
  ManualOrderActions *actions = Actions();
  if (actions != nullptr && PositionsShown()) {
    actions->OnPositionLockClick(SelectedRecords(XPListView3), ListHasRows(XPListView3));
  }
}
void TradePanel::XPButton60Click(TObject *) {
  // Takes no selection from the list.
  if (ManualOrderActions *actions = Actions()) actions->XPButton60Click();
}

void TradePanel::XPListView3LButtonDblClk(int x, int y) {
  ManualOrderActions *actions = Actions();
  TradeSession *session = links_.session;
  const int index = ClickedRecord(XPListView3, x, y);
  if (actions == nullptr || session == nullptr || index < 0 || !PositionsShown()) return;
  if (actions->XPListView3LButtonDblClk(index, ActionSettings()) != DoubleClickResult::kPrepareClose) return;
  if (index >= session->Positions().GetCount()) return;
  const InvestorPosition_Lite &p = session->Positions().GetData()[index];
  // The closable volume is the held volume less the frozen part, e.g. 10 held with 3 frozen gives
  // 7; a result of 0 or less leaves the amount field as it was.
  PrepareClose(std::string(p.InstrumentID, strnlen(p.InstrumentID, sizeof p.InstrumentID)),
               p.HedgeFlag, p.PositionDate, p.Volume - p.FrozenVolume);
}

// A close in the order panel: contract, hedge, the offset by the position
// date (2 today, 1 earlier days, else the plain close), an empty price and
// the volume.
void TradePanel::PrepareClose(const std::string &code, char hedge, int positionDate, int volume) {
  // Hedge '1' maps to item 0, '3' to item 1 and any other flag to item 2, the same in both hedge
  // combos.
  const int hedgeItem = hedge == '1' ? 0 : (hedge == '3' ? 1 : 2);
  if (ComboBoxHedge != nullptr) ComboBoxHedge->ItemIndex = hedgeItem;
  if (ComboBoxHedge2 != nullptr) ComboBoxHedge2->ItemIndex = hedgeItem;
  // Position date 2 and 1 get the mapped today and yesterday words; every other date gets the
  // plain close word.
  const std::string offset =
      positionDate == 2 ? MapOffsetFlagText("转今") : (positionDate == 1 ? MapOffsetFlagText("转昨") : "转让");
  // Layout 0 selects the simple panel's contract, price and amount controls below; any other value
  // selects the second set.
  const bool simple = main_.orderPanelLayout == 0;
  if (ComboBox1002 != nullptr) {
    int item = ComboBox1002->Items->IndexOf(offset.c_str());
    // Without a close-yesterday item the plain close closes the earlier
    // days' part.
    if (item < 0 && positionDate == 1) item = ComboBox1002->Items->IndexOf("转让");
    if (item >= 0) ComboBox1002->ItemIndex = item;
  }
  // The hedge items first: the contract's exit then keeps this hedge flag.
  SetHedgeComboItems(hedge, code);
  TXPComboBox *contract = simple ? ComboBox1001 : ComboBox1;
  if (contract != nullptr) {
    contract->Text = code.c_str();
    // Set in code while the list holds the focus: the panel takes the
    // whole contract (instrument, prices, hedge).
    if (simple) ComboBox1001Exit(nullptr);
    else ComboBox1Exit(nullptr);
  }
  TXPEdit *price = simple ? XPEdit1002 : XPEdit2;
  TXPEdit *amount = simple ? XPEdit1001 : XPEdit1;
  if (price != nullptr) price->Text = "";
  // A volume of 0 or less keeps whatever amount the field already holds.
  if (amount != nullptr && volume > 0) amount->Text = std::to_string(volume).c_str();
  RefreshOrderButtons();
  SyncQuickDealFields(true, true, true);
  if (price != nullptr && XPButton48 != nullptr && XPButton48->Tag == 0 && price->CanFocus()) price->SetFocus();
}

// --- Stop settings -------------------------------------------------------------------------

bool TradePanel::HasStopRight() const {
  // Needs both the auto-orders link and the stop-orders bit in its user rights.
  return links_.autoOrders != nullptr && (links_.autoOrders->UserRights() & userright::kStopOrders) != 0;
}

void TradePanel::OpenStopOrders(int position) {
  // The registered hook handles the position by itself and the panel is not reactivated
  // afterwards.
  if (EditStopOrders) {
    EditStopOrders(*this, position);
    return;
  }
  MessageBoxA(host_.HostWindow(), kNotAvailable, "提示", MB_ICONINFORMATION);
  ActivateTradePanel();
}

void TradePanel::XPButton31Click(TObject *) {
  if (!HasStopRight()) {
    MessageBoxA(host_.HostWindow(), kNoStopRight, "警告", MB_ICONWARNING);
    ActivateTradePanel();
    return;
  }
  // -1 both when positions are not shown and when no position row is selected.
  const int position = PositionsShown() ? FirstSelectedRecord(XPListView3) : -1;
  if (position < 0) {
    // With an empty list no message appears and the panel is only reactivated.
    if (ListHasRows(XPListView3)) MessageBoxA(host_.HostWindow(), kChooseStopRow, "提示", MB_ICONINFORMATION);
    ActivateTradePanel();
    return;
  }
  OpenStopOrders(position);
}

void TradePanel::XPListView3MouseDown(TObject *, int x, int y) {
  if (XPListView3 == nullptr || !PositionsShown()) return;
  TListItem *item = XPListView3->GetItemAt(x, y);
  if (item == nullptr) return;
  std::vector<int> widths;
  // Widths are collected in column order for the hit test.
  for (int i = 0; i < XPListView3->Columns->Count; ++i) widths.push_back(XPListView3->Column[i]->Width);
  POINT origin{0, 0};
  // The list view's origin is read from the control and passed with the widths, so the hit test
  // can account for the view's horizontal position.
  SendMessageA(XPListView3->Handle, LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(&origin));
  // Clicks outside a stop column do nothing, not even the rights message.
  if (StopColumnAt(x, widths, origin.x) < 0) return;
  if (!HasStopRight()) {
    MessageBoxA(host_.HostWindow(), kNoStopRight, "警告", MB_ICONWARNING);
    ActivateTradePanel();
    return;
  }
  const TradeListRow *row = ListRow(XPListView3, item->Index);
  // The row's record index selects the position; with no row nothing opens.
  if (row != nullptr) OpenStopOrders(row->data);
}
