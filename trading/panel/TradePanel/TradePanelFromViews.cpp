// Order entry from the views and charts: an instrument put into the order
// panel, a chart's clicked price, the chart's trade marks.
#include <algorithm>
#include <cstring>
#include <string>

#include "controls/XPComboBox.h"
#include "controls/XPUpDown.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "controls/XPPriceEdit.h"
#include "core/env/UtilData.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "net/linkport/LinkPort.h"
#include "platform/vcl/StdCtrls.h"
#include "trading/contracts/ContractTable.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/panel/OrderEntry/ChartMarks.h"
#include "trading/panel/OrderEntry/ContractEntry.h"
#include "trading/panel/OrderEntry/OrderPrices.h"
#include "trading/panel/OrderEntry/OrderVolumes.h"
#include "trading/panel/TradePanel/TradePanel.h"
#include "trading/panel/TradePanel/TradePanelOrderState.h"
#include "trading/records/TradeVocabulary.h"

// The chart marks are the link port's position and order records.
static_assert(sizeof(PositionMarkRecord) == sizeof(LinkPortPositionItem));
// The reinterpret_casts in CollectChartTradeMarks's peer callback hand these mark buffers to the
// link port as its own item arrays, so the record sizes must match.
static_assert(sizeof(OrderMarkRecord) == sizeof(LinkPortOrderItem));

namespace {

// Swaps the control's OnChange handler into an empty local, writes the text, and swaps it back.
// The programmatic write therefore runs no change handler. A null control is ignored.
template <typename Control>
void WriteViewsText(Control *control, const std::string &text) {
  if (control == nullptr) return;
  TNotifyEvent saved;
  std::swap(saved, control->OnChange);
  control->Text = text;
  std::swap(saved, control->OnChange);
}

// Silences OnChange in the same way while setting an item index. An index at or past Count is
// skipped, but a negative index passes through, which is how -1 clears a selection in
// ClearQuoteContract.
void SelectViewsItem(TXPComboBox *combo, int index) {
  if (combo == nullptr || index >= combo->Items->Count) return;
  TNotifyEvent saved;
  std::swap(saved, combo->OnChange);
  combo->ItemIndex = index;
  std::swap(saved, combo->OnChange);
}

void ClearViewsLabel(TLabel *label) {
  if (label != nullptr) label->Caption = "";
}

// Scans the contract table linearly and matches only the handle's market and index; the first
// match wins. It returns null when nothing matches, including when ContractCount is 0.
const CContractInfo *ContractOfInstrument(STKPTR instrument) {
  for (int i = 0; i < ContractCount; ++i) {
    const STKPTR h = ContractTable[i].Instrument;
    if (h.market == instrument.market && h.index == instrument.index) return &ContractTable[i];
  }
  return nullptr;
}

// InstrumentID is a fixed char array that may fill its whole size without a terminator, so strnlen
// bounds the copy to the array.
std::string ContractCodeOf(const CContractInfo &contract) {
  return std::string(contract.InstrumentID, strnlen(contract.InstrumentID, sizeof contract.InstrumentID));
}

}  // namespace

// Sends only for a futures-kind instrument of a known market that has a non-empty mapped code. It
// sends that code and its link-port short form, and passes flag and price through unchanged. Every
// other case returns without sending.
void TradePanel::AnnounceContract(STKPTR instrument, uint8_t flag, double price) {
  if (instrument.market >= GetMarketCount() || !TMarketData::IsFuturesKind(instrument.market, instrument.kind))
    return;
  const MappedCodeRecord *mapped = instrument.GetMappedCode();
  if (mapped == nullptr) return;
  const std::string code(RecordCode(*mapped));
  if (code.empty()) return;
  const std::string second = LinkPortShortCode(GetMarketCode(instrument.market), code);
  LinkPortSendCode(code.c_str(), second.c_str(), flag, 0, price);
}

// Returns true only when the instrument has a contract in the table. The link-port announce (flag
// 0, price 0) happens before the empty-table check, so it is sent even when the function then
// returns false.
bool TradePanel::SetOrderPanelFromQuote(STKPTR instrument, int announce) {
  if (announce != 0) AnnounceContract(instrument, 0, 0);
  if (ContractCount == 0) return false;
  const CContractInfo *contract = ContractOfInstrument(instrument);

  // The hedge combos: 套利 only for the contracts that offer it.
  const bool arbitrage = contract != nullptr && TakesArbitrageItem(contract->InstrumentID, ArbitrageRule::kContract);
  // Without ComboBoxHedge2 the plan assumes two items with the first one selected.
  HedgeCombos plan{ComboBoxHedge2 != nullptr ? static_cast<int>(ComboBoxHedge2->Items->Count) : 2,
                   ComboBoxHedge2 != nullptr ? static_cast<int>(ComboBoxHedge2->ItemIndex) : 0};
  // For a contract that does not take the arbitrage item, the selection is forced to item 0 before
  // planning. A contract-less instrument is planned with default hedge item -1.
  if (!arbitrage) plan.selected = 0;
  plan = PlanHedgeCombos(plan, arbitrage, contract != nullptr ? contract->DefaultHedgeItem : -1);
  ApplyHedgeCombos(plan);
  RunHedgeChange(NormalLayoutInUse());

  const STKPTR panel = main_.orderInstrument;
  // When the same instrument is already in the panel, only the hedge combos are refreshed and the
  // position list scrolled. Price, volume and labels keep what the user entered.
  if (panel.market == instrument.market && panel.index == instrument.index) {
    ScrollPositionIntoView(instrument);
    return contract != nullptr;
  }
  // For a new instrument, the previous instrument's edit, closable-volume caption and query labels
  // are emptied first. Then the contract's fields are shown, or the layout's fields are reset when
  // there is no contract.
  WriteViewsText(XPEdit6, "");
  if (Label9 != nullptr) Label9->Caption = "可 开: ";
  ClearViewsLabel(Label1005);
  ClearViewsLabel(LabelF65);
  ClearViewsLabel(LabelF66);
  if (contract != nullptr) ShowQuoteContract(*contract, instrument);
  else ClearQuoteContract();

  // The investor's default price word becomes NormalPriceWord, and its text goes into XPEdit2
  // without running the edit's change handler.
  const OrderPanelState &state = OrderState();
  NormalPriceWord = state.settings.defaultPrice;
  WriteViewsText(XPEdit2, DefaultPriceText(state.settings.defaultPrice));
  SyncQuickDealFields(true, true, true);
  return contract != nullptr;
}

// Fills the active layout's fields. In layout 1 the default volume is clamped into UpDown1's [Min,
// Max]: a default of 50 with Max 20 shows 20. The keyboard page does not clamp.
void TradePanel::ShowQuoteContract(const CContractInfo &contract, STKPTR instrument) {
  const std::string code = ContractCodeOf(contract);
  const int layout = main_.orderPanelLayout;
  if (layout == panellayout::kNormal) {
    WriteViewsText(ComboBox1, code);
    int volume = contract.DefaultVolume;
    if (UpDown1 != nullptr) volume = std::max<int>(UpDown1->Min, std::min<int>(UpDown1->Max, volume));
    WriteViewsText(XPEdit1, std::to_string(volume));
    if (UpDown1 != nullptr) UpDown1->Position = volume;
    SetPanelInstrument(instrument);
    ShowOrderPrice(instrument, nullptr);
  } else if (layout == panellayout::kKeyboard) {
    // The keyboard page selects the contract's table index first, then writes the code text.
    // Direction and offset go back to item 0 and the price is emptied.
    SelectViewsItem(XPComboBoxF1, ContractTableIndex(&contract));
    WriteViewsText(XPComboBoxF1, code);
    WriteViewsText(XPEditF19, std::to_string(contract.DefaultVolume));
    SelectViewsItem(XPComboBoxF9, 0);
    SelectViewsItem(XPComboBoxF10, 0);
    WriteViewsText(XPPriceEditF7, "");
    SetPanelInstrument(instrument);
    ShowOrderPrice(instrument, nullptr);
  } else {
    // Any other layout gets the code in ComboBox1001 and runs XPButton1002Click as if it were
    // clicked. It shows the direct-order warning when express order is on.
    WriteViewsText(ComboBox1001, code);
    SetPanelInstrument(instrument);
    XPButton1002Click(nullptr);
    if (OrderState().settings.expressOrder != 0) ShowDirectOrderWarning();
  }
  // In every layout the order volume is recomputed for the new contract, the closable volume is
  // shown, and the position list scrolls to the instrument.
  UpdateOrderVolume(volumereason::kContract);
  ShowClosableVolume();
  ScrollPositionIntoView(instrument);
}

void TradePanel::ClearQuoteContract() {
  const int layout = main_.orderPanelLayout;
  // The keyboard page goes back to volume "1" with its stepper at 1. The other layouts empty their
  // code combo and set volume 1 through SetLayoutVolume. Either way the panel instrument is unset
  // and the price display cleared.
  if (layout == panellayout::kKeyboard) {
    WriteViewsText(XPComboBoxF1, "");
    SelectViewsItem(XPComboBoxF1, -1);
    WriteViewsText(XPEditF19, "1");
    if (XPUpDownF13 != nullptr) XPUpDownF13->Position = 1;
    SelectViewsItem(XPComboBoxF9, 0);
    SelectViewsItem(XPComboBoxF10, 0);
    WriteViewsText(XPPriceEditF7, "");
  } else {
    const bool normal = layout == panellayout::kNormal;
    WriteViewsText(normal ? ComboBox1 : ComboBox1001, "");
    SetLayoutVolume(normal, 1);
  }
  SetPanelInstrument(STKPTR());
  ShowOrderPrice(STKPTR(), nullptr);
}

// The chart's link flag and price are announced here. The quote path below is called with announce
// 0, so the same instrument is announced only once.
bool TradePanel::SetOrderFromChart(STKPTR instrument, double price, uint8_t linkFlag) {
  AnnounceContract(instrument, linkFlag, price);
  // In the simple layouts, ChartClickResets decides from the price mode, ComboBox1002's offset
  // index (-1 without the combo) and whether both order buttons are enabled. When it says so,
  // XPButton1002Click resets the panel first.
  if (IsSimpleLayout(main_.orderPanelLayout)) {
    const bool both = XPButton1032 != nullptr && XPButton1032->Enabled && XPButton1033 != nullptr &&
                      XPButton1033->Enabled;
    const int offset = ComboBox1002 != nullptr ? static_cast<int>(ComboBox1002->ItemIndex) : -1;
    if (ChartClickResets(GrapPriceMode, true, offset, both)) XPButton1002Click(nullptr);
  }
  // With no contract for the instrument the clicked price is not written and false is returned.
  if (!SetOrderPanelFromQuote(instrument, 0)) return false;
  const int layout = main_.orderPanelLayout;
  // The keyboard page takes no chart price. Layout 1 writes it into XPEdit2 and the others into
  // XPEdit1002, formatted with the panel instrument's decimals. Unlike WriteViewsText, this write
  // leaves OnChange attached.
  if (layout != panellayout::kKeyboard) {
    const std::string text = ChartPriceText(price, ScaleOf(main_.orderInstrument.GetNameRecord()).decimals);
    TXPEdit *edit = layout == panellayout::kNormal ? XPEdit2 : XPEdit1002;
    if (edit != nullptr) edit->Text = text;
  }
  SyncQuickDealFields(true, true, true);
  return true;
}

void TradePanel::CollectChartTradeMarks(const char *, const char *code, const char *secondCode, void *positionMarks,
                                        int positionCapacity, void *orderMarks, int orderCapacity,
                                        STKPTR instrument) {
  // A null buffer gets capacity 0, so the collector writes nothing there. The first, unnamed
  // argument is ignored.
  MarkSlots slots{static_cast<PositionMarkRecord *>(positionMarks), positionMarks != nullptr ? positionCapacity : 0,
                  static_cast<OrderMarkRecord *>(orderMarks), orderMarks != nullptr ? orderCapacity : 0};
  MarkLists lists;
  lists.loggedIn = LoginState() > 0;
  // The session's position and order lists are offered only when a session exists; otherwise they
  // stay unset in MarkLists.
  if (links_.session != nullptr) {
    lists.positions = &links_.session->Positions();
    lists.orders = &links_.session->Orders();
  }
  // The peer callback hands the same slots to LinkPortFindPeerItems, relying on the size checks at
  // the top of the file.
  lists.peer = [](const char *first, const char *second, const MarkSlots &to) {
    LinkPortFindPeerItems(first, second, reinterpret_cast<LinkPortPositionItem *>(to.positions), to.positionRoom,
                          reinterpret_cast<LinkPortOrderItem *>(to.orders), to.orderRoom);
  };
  ::CollectChartTradeMarks(code, secondCode, instrument, lists, slots);
}

// The offset word comes from ComboBox1002's current item. It is empty when nothing valid is
// selected. The bool parameter is unused.
void TradePanel::PickOrderButton(bool) {
  std::string word;
  if (ComboBox1002 != nullptr && ComboBox1002->ItemIndex >= 0 && ComboBox1002->ItemIndex < ComboBox1002->Items->Count)
    word = ComboBox1002->Items->Strings[ComboBox1002->ItemIndex];
  const PickedButton button =
      PickOrderButtonChoice(OffsetFlagIndex(word), XPButton1032 != nullptr && XPButton1032->Enabled,
                            XPButton1033 != nullptr && XPButton1033->Enabled);
  // Both directions go through XPButton1032Click, and the sender passed tells it which button was
  // pressed.
  if (button == PickedButton::kBuy) XPButton1032Click(XPButton1032);
  else if (button == PickedButton::kSell) XPButton1032Click(XPButton1033);
}
