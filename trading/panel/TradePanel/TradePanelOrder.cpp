// The order-entry panel in its simple and normal layouts: contract entry,
// hedge, offset, price and volume controls, the live prices, the closable
// volume and the order buttons.
#include <cstring>
#include <string>

#include "controls/Ownerdrawpanel.h"
#include "controls/XPCheckBox.h"
#include "controls/XPComboBox.h"
#include "controls/XPListBox.h"
#include "controls/XPListView.h"
#include "controls/XPPriceEdit.h"
#include "controls/XPPushRadioButton.h"
#include "controls/XPRadioButton.h"
#include "controls/XPTabControl.h"
#include "controls/XPTreeView.h"
#include "controls/XPUpDown.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "core/base/SplitString.h"
#include "market/store/MarketTables.h"
#include "orders/AutoOrders.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Window.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "trading/contracts/ContractTable.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/link/TraderDllApi.h"
#include "trading/panel/OrderEntry/ContractEntry.h"
#include "trading/panel/OrderEntry/OrderButtonPaint.h"
#include "trading/panel/OrderEntry/OrderPrices.h"
#include "trading/panel/OrderEntry/OrderVolumes.h"
#include "trading/panel/PanelShell/ShellPaint.h"
#include "trading/panel/TradePanel/TradePanel.h"
#include "trading/panel/TradePanel/TradePanelOrderState.h"
#include "trading/records/StatusColors.h"
#include "trading/records/TradeVocabulary.h"
#include "trading/submit/OrderPrice.h"

namespace {

// Kinds of active pane compared in ShowContractInActivePane. Only a pane of one of these three
// kinds is moved to the order contract.
constexpr uint16_t kOrderTrendView = 4097;
constexpr uint16_t kOrderKLineView = 4098;
constexpr uint16_t kOrderQuoteTableView = 8193;

// A control's change handler detached for a scope, so that a value written
// in code is not taken for the user's.
template <typename Control>
class QuietOrderControl {
 public:
  // The constructor swaps the control's OnChange into saved_, which leaves the event empty. The
  // destructor swaps it back, so the handler returns even when the scope ends by an exception. A
  // null control makes both steps do nothing.
  explicit QuietOrderControl(Control *control) : control_(control) {
    if (control_ != nullptr) std::swap(saved_, control_->OnChange);
  }
  ~QuietOrderControl() {
    if (control_ != nullptr) std::swap(saved_, control_->OnChange);
  }
  // Copying is deleted, so a detached handler belongs to exactly one object and one scope.
  QuietOrderControl(const QuietOrderControl &) = delete;
  QuietOrderControl &operator=(const QuietOrderControl &) = delete;

 private:
  Control *control_;
  TNotifyEvent saved_;
};

// Gives an empty string for a null control, so callers can build form fields without checking each
// control.
template <typename Control>
std::string OrderTextOf(const Control *control) {
  return control != nullptr ? std::string(control->Text) : std::string();
}

// The text is written with OnChange detached. Code-set text therefore does not run handlers such
// as ContractChange or XPEdit2Change, which would treat it as typing.
template <typename Control>
void SetOrderText(Control *control, const std::string &text) {
  if (control == nullptr) return;
  QuietOrderControl<Control> quiet(control);
  control->Text = text;
}

// The colour is set together with the caption, so a message never shows in the colour left by an
// earlier one (red warning or blue volume line).
void SetOrderCaption(TLabel *label, const std::string &text, TColor colour) {
  if (label == nullptr) return;
  label->Font->Color = colour;
  label->Caption = text;
}

// Only a disabled button is written to, so an enabled button is left as it is.
void EnableOrderButton(TXPButton *button) {
  if (button != nullptr && !button->Enabled) button->Enabled = true;
}

void FocusOrderControl(TWinControl *control) {
  if (control != nullptr && control->HandleAllocated() && control->CanFocus()) control->SetFocus();
}

// Item 1 of a price-kind combo means a market-price order. Any other index, -1 included, and a
// null combo mean a typed or word price.
bool IsMarketPriceItem(const TXPComboBox *priceKind) { return priceKind != nullptr && priceKind->ItemIndex == 1; }

// The selected item's text of a list combo; empty without a selection.
std::string SelectedOffsetText(const TXPComboBox *combo) {
  if (combo == nullptr) return {};
  const int index = combo->ItemIndex;
  if (index < 0 || index >= combo->Items->Count) return {};
  return combo->Items->Strings[index];
}

// Makes the hedge combo hold two items, or three with 套利.
void SetHedgeItemCount(TXPComboBox *combo, int count) {
  if (combo == nullptr) return;
  QuietOrderControl<TXPComboBox> quiet(combo);
  if (count > 2 && combo->Items->Count == 2) combo->Items->Add("套利");
  while (count <= 2 && combo->Items->Count > 2) combo->Items->Delete(combo->Items->Count - 1);
}

// The selection is set with OnChange detached. Indexes from the item count upward are ignored, so
// a plan can never select an item the combo lacks.
void SelectOrderItem(TXPComboBox *combo, int index) {
  if (combo == nullptr || index >= combo->Items->Count) return;
  QuietOrderControl<TXPComboBox> quiet(combo);
  combo->ItemIndex = index;
}

// Takes a snapshot of the combo's item count and selection as input for PlanHedgeCombos. A null
// combo leaves the default values of HedgeCombos.
HedgeCombos HedgeCombosOfCombo(const TXPComboBox *combo) {
  HedgeCombos c;
  if (combo != nullptr) {
    c.count = combo->Items->Count;
    c.selected = combo->ItemIndex;
  }
  return c;
}

}  // namespace

// ---------------------------------------------------------------- state

// The state; the settings it follows are handed over by TakeInvestorSettings
// (each login, each OK of the parameters dialog) and ApplyOrderSettings.
OrderPanelState &TradePanel::OrderState() {
  // The state is created on first use and kept in a shared pointer, with the panel and the host
  // window. Every member that goes through here finds the submitter and query already built.
  if (orderState_ == nullptr) orderState_ = std::make_shared<OrderPanelState>(*this, host_.HostWindow());
  return *orderState_;
}

// Settings go to the state, the submitter and the query in one call, so the three agree. Both
// price words are reset to the default price word.
void TradePanel::ApplyOrderSettings(const InvestorTradeSettings &settings, uint32_t queryIntervalMs) {
  OrderPanelState &state = OrderState();
  state.settings = settings;
  state.submitter.SetSettings(settings);
  state.query.QueryIntervalMs = queryIntervalMs;
  state.query.SetUseLastClose(settings.useLastClose != 0);
  SimplePriceWord = NormalPriceWord = settings.defaultPrice;
}

// The investor's settings as they stand now (read at the login, or stored
// by the parameters dialog) reach order entry at once: the panel, the
// submission, the max-volume query and the main window's idle-lock and
// focus-return times.
void TradePanel::TakeInvestorSettings() {
  // ApplyOrderSettings runs first, which also creates the state, before the investor and the trade
  // system's name are stored in it.
  ApplyOrderSettings(InvestorSettings, static_cast<uint32_t>(SharedSettings.queryIntervalMs));
  OrderPanelState &state = OrderState();
  state.investor = InvestorID;
  // The buffer starts zeroed and its last byte is forced to zero. strcmp therefore stays inside it
  // even if the callback fills all 64 bytes. When the callback is not loaded, the name stays empty
  // and tsys1 is false.
  char name[64] = {};
  if (TraderDllApi.GetShortNameOfTradeSystem != nullptr) TraderDllApi.GetShortNameOfTradeSystem(name);
  name[sizeof name - 1] = '\0';
  state.tsys1 = std::strcmp(name, "TSYS1") == 0;
  main_.autoLockSystem = InvestorSettings.autoLockSystem;
  main_.focusInputOrder = InvestorSettings.focusInputOrder;
  main_.floatUIAutoHide = InvestorSettings.floatUIAutoHide != 0;
}

int TradePanel::OrderLayout() const { return main_.orderPanelLayout; }

bool TradePanel::NormalLayoutInUse() const { return main_.orderPanelLayout == panellayout::kNormal; }

STKPTR TradePanel::PanelInstrument() const { return main_.orderInstrument; }

// The instrument counts as valid only when its market index is below GetMarketCount().
bool TradePanel::PanelInstrumentValid() const { return main_.orderInstrument.market < GetMarketCount(); }

// The panel's copy and the global ::OrderInstrument are set together, so code reading either one
// sees the same instrument.
void TradePanel::SetPanelInstrument(STKPTR instrument) {
  main_.orderInstrument = instrument;
  ::OrderInstrument = instrument;
}

// The keyboard layout fills only contract, price, volume and its limits, then returns. Its offset,
// auto open-close and position fields keep their defaults. The other two layouts choose between
// their normal and simple controls.
OrderEntryForm TradePanel::CurrentOrderForm() const {
  const bool normal = NormalLayoutInUse();
  OrderEntryForm form;
  form.layout = main_.orderPanelLayout;
  if (form.layout == panellayout::kKeyboard) {
    form.contract = OrderTextOf(XPComboBoxF1);
    form.price = OrderTextOf(XPPriceEditF7);
    form.volume = OrderTextOf(XPEditF19);
    if (XPUpDownF13 != nullptr) {
      form.volumeMin = XPUpDownF13->Min;
      form.volumeMax = XPUpDownF13->Max;
    }
    return form;
  }
  form.contract = OrderTextOf(normal ? ComboBox1 : ComboBox1001);
  form.marketOrder = IsMarketPriceItem(normal ? ComboBox5 : ComboBox1005);
  form.price = OrderTextOf(normal ? XPEdit2 : XPEdit1002);
  form.volume = OrderTextOf(normal ? XPEdit1 : XPEdit1001);
  if (TXPUpDown *upDown = normal ? UpDown1 : UpDown1001) {
    form.volumeMin = upDown->Min;
    form.volumeMax = upDown->Max;
  }
  // The offset combo ComboBox1002 is read in both the normal and the simple layout.
  form.offsetOnOpenWord = OffsetFlagIndex(SelectedOffsetText(ComboBox1002)) == offsetkind::kOpen;
  form.autoOpenClose = XPCheckBox2 != nullptr && XPCheckBox2->Checked;
  form.queryButtonEnabled = XPButton1026 == nullptr || XPButton1026->Enabled;
  form.singlePositions = XPRadioButton2 != nullptr && XPRadioButton2->Checked;
  // Open date and trade number are read from the selected position row only when the
  // single-positions radio button is checked.
  if (form.singlePositions) {
    form.openDate = SelectedPositionCell("建仓日期");
    form.openTradeNo = SelectedPositionCell("建仓单号");
  }
  return form;
}

// The text of the selected position row in the column of that caption;
// empty without a selected row or such a column.
std::string TradePanel::SelectedPositionCell(const char *caption) const {
  // The column is found by an exact caption match, and the first match decides. Any missing list,
  // row or column gives an empty string.
  if (XPListView3 == nullptr) return {};
  const TListItem *item = XPListView3->Selected;
  if (item == nullptr) return {};
  TListColumns *columns = XPListView3->Columns;
  for (int i = 0; i < columns->Count; ++i) {
    if (std::string(columns->Items[i]->Caption) != caption) continue;
    // The list draws its rows from the row model; a list holding items of
    // its own (not drawn from the model) is read from them.
    if (XPListView3->OwnerData) {
      // In owner-data mode the item's index selects the row in positionRows_. A row out of range,
      // or a column at or past kMaxListColumns, gives an empty string.
      const int row = item->Index;
      if (row < 0 || row >= positionRows_.Count() || i >= kMaxListColumns) return {};
      return positionRows_.Row(row).cells[static_cast<size_t>(i)];
    }
    // Column 0 is the item's caption, and column i is SubItems[i-1]. For example, column 3 reads
    // SubItems[2], or gives an empty string when the row has fewer sub-items.
    if (i == 0) return item->Caption;
    TStrings *cells = item->SubItems;
    return i - 1 < cells->Count ? std::string(cells->Strings[i - 1]) : std::string();
  }
  return {};
}

void TradePanel::ShowDirectOrderWarning() {
  if (Label1005 == nullptr) return;
  SetOrderCaption(Label1005, "警告: 按下买入或卖出将直接下单", kTextRed);
  Label1005->Visible = true;
}

// With true, the six normal-layout buttons are enabled. With false, only the simple layout's buy
// and sell buttons are enabled.
void TradePanel::EnableOrderButtons(bool normal) {
  if (normal) {
    for (TXPButton *b : {XPButton32, XPButton33, XPButton34, XPButton2, XPButton37, XPButton35}) EnableOrderButton(b);
  } else {
    EnableOrderButton(XPButton1032);
    EnableOrderButton(XPButton1033);
  }
}

// The handlers of the order-entry controls, where the form left them free.
void TradePanel::HookOrderEntry() {
  // hook assigns only an empty event. A handler set by the form, or by an earlier call, is kept,
  // so running this twice binds nothing more.
  auto hook = [](TNotifyEvent &event, TNotifyEvent handler) {
    if (!event) event = std::move(handler);
  };
  // The handler captures this, so the panel must outlive every control event bound here.
  auto bind = [this](void (TradePanel::*handler)(TObject *)) {
    return TNotifyEvent([this, handler](TObject *sender) { (this->*handler)(sender); });
  };
  // Adapts the up-down event to the member's signature by widening the short value and the
  // direction enum to int.
  auto stepper = [this](void (TradePanel::*handler)(TObject *, bool &, int, int)) {
    return TUDChangingEventEx([this, handler](TObject *sender, bool &allow, short value, TUpDownDirection direction) {
      (this->*handler)(sender, allow, value, static_cast<int>(direction));
    });
  };
  if (ComboBox1 != nullptr) {
    hook(ComboBox1->OnDropDown, bind(&TradePanel::ComboBox1DropDown));
    hook(ComboBox1->OnChange, bind(&TradePanel::ComboBox1Change));
    hook(ComboBox1->OnExit, bind(&TradePanel::ComboBox1Exit));
  }
  if (ComboBox1001 != nullptr) {
    hook(ComboBox1001->OnDropDown, bind(&TradePanel::ComboBox1001DropDown));
    hook(ComboBox1001->OnChange, bind(&TradePanel::ComboBox1001Change));
    hook(ComboBox1001->OnExit, bind(&TradePanel::ComboBox1001Exit));
  }
  if (ComboBoxHedge != nullptr) hook(ComboBoxHedge->OnChange, bind(&TradePanel::ComboBoxHedgeChange));
  if (ComboBoxHedge2 != nullptr) hook(ComboBoxHedge2->OnChange, bind(&TradePanel::ComboBoxHedge2Change));
  if (ComboBox1002 != nullptr) {
    hook(ComboBox1002->OnChange, bind(&TradePanel::ComboBox1002YYChange));
    if (!ComboBox1002->OnDrawItem)
      ComboBox1002->OnDrawItem = [this](TWinControl *control, int index, const RECT &rect, TOwnerDrawState state) {
        // The owner-draw state is reduced to one bit: 1 when odSelected is set.
        // ComboBox1002DrawItem reads it as the selected flag.
        ComboBox1002DrawItem(control, index, rect, state.Contains(odSelected) ? 1 : 0);
      };
  }
  if (ComboBox5 != nullptr) hook(ComboBox5->OnChange, bind(&TradePanel::ComboBox5Change));
  if (ComboBox1005 != nullptr) hook(ComboBox1005->OnChange, bind(&TradePanel::ComboBox1005Change));
  if (XPEdit1 != nullptr) {
    hook(XPEdit1->OnChange, bind(&TradePanel::XPEdit1Change));
    hook(XPEdit1->OnClick, bind(&TradePanel::XPEdit1Click));
  }
  if (XPEdit1001 != nullptr) {
    hook(XPEdit1001->OnChange, bind(&TradePanel::XPEdit1001Change));
    hook(XPEdit1001->OnClick, bind(&TradePanel::XPEdit1001Click));
  }
  if (XPEdit2 != nullptr) {
    hook(XPEdit2->OnChange, bind(&TradePanel::XPEdit2Change));
    hook(XPEdit2->OnExit, bind(&TradePanel::XPEdit2Exit));
    hook(XPEdit2->OnClick, bind(&TradePanel::XPEdit2Click));
  }
  if (XPEdit1002 != nullptr) {
    hook(XPEdit1002->OnChange, bind(&TradePanel::XPEdit1002Change));
    hook(XPEdit1002->OnExit, bind(&TradePanel::XPEdit1002Exit));
    hook(XPEdit1002->OnClick, bind(&TradePanel::XPEdit1002Click));
  }
  // All picker buttons of a layout share one handler, which takes the volume from the caption of
  // the button clicked.
  for (TXPButton *b : VolumePicker12)
    if (b != nullptr) hook(b->OnClick, bind(&TradePanel::XPButton118Click));
  for (TXPButton *b : VolumePicker1012)
    if (b != nullptr) hook(b->OnClick, bind(&TradePanel::XPButton80Click));
  if (XPButton127 != nullptr) hook(XPButton127->OnClick, bind(&TradePanel::XPButton127Click));
  if (XPListBox2 != nullptr) hook(XPListBox2->OnClick, bind(&TradePanel::XPListBox2Click));
  if (XPListBox1012 != nullptr) hook(XPListBox1012->OnClick, bind(&TradePanel::XPListBox1012Click));
  if (XPUpDown3 != nullptr && !XPUpDown3->OnChangingEx)
    XPUpDown3->OnChangingEx = stepper(&TradePanel::XPUpDown3ChangingEx);
  if (XPUpDown1003 != nullptr && !XPUpDown1003->OnChangingEx)
    XPUpDown1003->OnChangingEx = stepper(&TradePanel::XPUpDown1003ChangingEx);
  if (XPButton1002 != nullptr) hook(XPButton1002->OnClick, bind(&TradePanel::XPButton1002Click));
  // The bid and ask labels share Label20Click, which reads the price from whichever label sent the
  // click.
  for (TLabel *label : {Label20, Label36})
    if (label != nullptr) hook(label->OnClick, bind(&TradePanel::Label20Click));
  if (Panel1012 != nullptr) hook(Panel1012->OnClick, bind(&TradePanel::Panel1012Click));
  if (XPCheckBox2 != nullptr) hook(XPCheckBox2->OnClick, bind(&TradePanel::XPCheckBox2Click));
  // Both check boxes run XPCheckBox2Click, which looks only at XPCheckBox2.
  if (XPCheckBox3 != nullptr) hook(XPCheckBox3->OnClick, bind(&TradePanel::XPCheckBox2Click));
  // Buy and sell share one click handler and one caption painter. XPButton1032Click tells the two
  // apart by the sender.
  for (TXPButton *b : {XPButton1032, XPButton1033}) {
    if (b == nullptr) continue;
    hook(b->OnClick, bind(&TradePanel::XPButton1032Click));
    if (!b->OnDrawCaption)
      b->OnDrawCaption = [this](TObject *sender, HDC dc, RECT *rect) { XPButton1032DrawCaption(sender, dc, rect); };
  }
  // The six normal-layout buttons share XPButton32Click, which derives direction and offset from
  // the sender.
  for (TXPButton *b : {XPButton32, XPButton33, XPButton34, XPButton2, XPButton37, XPButton35})
    if (b != nullptr) hook(b->OnClick, bind(&TradePanel::XPButton32Click));
  if (XPButton39 != nullptr) hook(XPButton39->OnClick, bind(&TradePanel::XPButton39Click));
  if (XPButton1026 != nullptr) hook(XPButton1026->OnClick, bind(&TradePanel::XPButton1026Click));
  if (XPButton48 != nullptr) hook(XPButton48->OnClick, bind(&TradePanel::XPButton48Click));
}

// ---------------------------------------------------------------- prices

void TradePanel::ShowOrderPrice(STKPTR instrument, const StkQuoteRecord *quote) {
  // Does nothing while the contract table is empty. Otherwise the price goes to the layout's own
  // display, and then the quick-deal fields are synced with only the third flag set.
  if (ContractCount == 0) return;
  const int layout = main_.orderPanelLayout;
  if (layout == panellayout::kKeyboard) ShowKeyboardPagePrice(instrument);
  else if (layout == panellayout::kNormal) ShowNormalLayoutPrice(instrument, quote);
  else ShowSimpleLayoutPrice(instrument, quote);
  SyncQuickDealFields(false, false, true);
}

// A quote passed in takes the place of the panel instrument's own quote. inContractTable is found
// by a linear scan that stops at the first match.
DisplayInput TradePanel::OrderDisplayInput(bool normal, const StkQuoteRecord *quote) const {
  const STKPTR panel = main_.orderInstrument;
  DisplayInput in;
  in.marketOrder = IsMarketPriceItem(normal ? ComboBox5 : ComboBox1005);
  in.priceText = OrderTextOf(normal ? XPEdit2 : XPEdit1002);
  in.priceWord = normal ? NormalPriceWord : SimplePriceWord;
  in.quote = quote != nullptr ? quote : panel.GetQuote();
  in.scale = ScaleOf(panel.GetNameRecord());
  // orderState_ is read directly, as this member is const. Before the state exists, useLastClose
  // counts as off.
  in.useLastClose = orderState_ != nullptr && orderState_->settings.useLastClose != 0;
  for (int i = 0; i < ContractCount; ++i) {
    if (SameInstrument(ContractTable[i].Instrument, panel)) {
      in.inContractTable = true;
      break;
    }
  }
  return in;
}

// Each button is invalidated because its owner-drawn caption paints the hint (see
// XPButton1032DrawCaption), so a new hint appears at once.
void TradePanel::SetButtonHints(const std::string &buy, const std::string &sell) {
  if (XPButton1032 != nullptr) {
    XPButton1032->Hint = buy;
    XPButton1032->Invalidate();
  }
  if (XPButton1033 != nullptr) {
    XPButton1033->Hint = sell;
    XPButton1033->Invalidate();
  }
}

void TradePanel::ShowSimpleLayoutPrice(STKPTR instrument, const StkQuoteRecord *quote) {
  // Without a valid panel instrument, the price edit and both hints are cleared. Otherwise a quote
  // for an instrument other than the panel's is ignored.
  if (!PanelInstrumentValid()) {
    SetOrderText(XPEdit1002, "");
    SetButtonHints("", "");
    return;
  }
  if (!SameInstrument(instrument, main_.orderInstrument)) return;
  // On the TSYS1 trade system, both price words are forced to the queue word before each display.
  if (OrderState().tsys1) SimplePriceWord = NormalPriceWord = priceword::kQueue;
  const SimpleDisplay d = ShowSimplePrices(OrderDisplayInput(false, quote));
  // Only the parts that the display result flags as changed are written.
  if (d.setPriceText) SetOrderText(XPEdit1002, d.priceText);
  if (d.setHints) SetButtonHints(d.buyHint, d.sellHint);
}

void TradePanel::ShowNormalLayoutPrice(STKPTR instrument, const StkQuoteRecord *quote) {
  if (!PanelInstrumentValid()) {
    SetOrderText(XPEdit2, "");
    if (Label20 != nullptr) Label20->Caption = "";
    if (Label36 != nullptr) Label36->Caption = "";
    return;
  }
  if (!SameInstrument(instrument, main_.orderInstrument)) return;
  const NormalDisplay d = ShowNormalPrices(OrderDisplayInput(true, quote));
  // The bid and ask labels are written on every update, the price edit only when the result flags
  // it.
  if (Label20 != nullptr) Label20->Caption = d.bidLabel;
  if (Label36 != nullptr) Label36->Caption = d.askLabel;
  if (d.setPriceText) SetOrderText(XPEdit2, d.priceText);
}

void TradePanel::ShowKeyboardPagePrice(STKPTR instrument) {
  if (!PanelInstrumentValid()) {
    SetOrderText(XPPriceEditF7, "");
    return;
  }
  if (!SameInstrument(instrument, main_.orderInstrument)) return;
  const StkQuoteRecord *quote = main_.orderInstrument.GetQuote();
  if (quote == nullptr) return;
  // Item 1 of XPComboBoxF9 means sell. The price always comes from the panel instrument's own
  // quote, and a missing quote leaves the edit as it is.
  const bool sell = XPComboBoxF9 != nullptr && XPComboBoxF9->ItemIndex == 1;
  SetOrderText(XPPriceEditF7, KeyboardPagePrice(*quote, ScaleOf(main_.orderInstrument.GetNameRecord()), sell));
}

// ---------------------------------------------------------------- contract entry

void TradePanel::ComboBox1DropDown(TObject *) { ShowContractGroups(ComboBox1); }
void TradePanel::ComboBox1001DropDown(TObject *) { ShowContractGroups(ComboBox1001); }

void TradePanel::ShowContractGroups(TXPComboBox *combo) {
  if (combo == nullptr) return;
  // The text is saved first because Items->Clear can lose the typed text. It is written back with
  // OnChange detached.
  const std::string text = combo->Text;
  {
    QuietOrderControl<TXPComboBox> quiet(combo);
    combo->Items->Clear();
    for (const std::string &group : ContractGroupItems(ProductGroups())) combo->Items->Add(group);
    combo->Text = text;
  }
  // Tag set to kGroups makes the next ContractChange treat the change as a pick in the group list.
  combo->Tag = pickerstate::kGroups;
}

void TradePanel::ComboBox1Change(TObject *) { ContractChange(true); }
void TradePanel::ComboBox1001Change(TObject *) { ContractChange(false); }

void TradePanel::ContractChange(bool normal) {
  TXPComboBox *combo = normal ? ComboBox1 : ComboBox1001;
  if (combo == nullptr) return;
  // After a drop-down the combo lists product groups, so the change is a group pick and not
  // typing.
  if (combo->Tag == pickerstate::kGroups) {
    PickGroup(combo, normal);
    return;
  }
  combo->Tag = pickerstate::kTyping;
  EnableOrderButtons(normal);
  // The text is resolved with the combo's focus state, which can change how it is replaced.
  const ContractText typed = ResolveContractText(combo->Text, combo->Focused());
  // A replaced text is written quietly to avoid running this handler again. The normal layout also
  // selects the matching item, but only when the index is in range and that item's text is exactly
  // the new text.
  if (typed.replaced) {
    QuietOrderControl<TXPComboBox> quiet(combo);
    if (normal && typed.tableIndex >= 0 && typed.tableIndex < combo->Items->Count &&
        std::string(combo->Items->Strings[typed.tableIndex]) == typed.text)
      combo->ItemIndex = typed.tableIndex;
    combo->Text = typed.text;
    // The caret goes behind the code without a key press.
    if (typed.caretToEnd) combo->SelStart = static_cast<int>(typed.text.size());
  }
  // A known contract only syncs the fields and focuses the volume edit. The panel instrument is
  // left unchanged here; TakeContract sets it on exit.
  if (typed.contract != nullptr) {
    SyncQuickDealFields(true, false, false);
    FocusOrderControl(NormalLayoutInUse() ? XPEdit1 : XPEdit1001);
    return;
  }
  // Text that does not name a contract clears the panel instrument and sets the volume to 1. It
  // also clears the price display, and in the simple layout the line in Label1005.
  SetPanelInstrument(STKPTR());
  SetLayoutVolume(normal, 1);
  SyncQuickDealFields(true, true, false);
  ShowOrderPrice(STKPTR(), nullptr);
  if (!normal && Label1005 != nullptr) Label1005->Caption = "";
}

void TradePanel::PickGroup(TXPComboBox *combo, bool normal) {
  // pick.state becomes the new Tag. When the pick does not open a list of contracts, the combo
  // keeps its items.
  const GroupPick pick = PickContractGroup(combo->ItemIndex, ProductGroups(), ContractTable, ContractCount);
  combo->Tag = pick.state;
  if (!pick.showContracts) return;
  {
    QuietOrderControl<TXPComboBox> quiet(combo);
    combo->Items->Clear();
    for (const std::string &code : pick.items) combo->Items->Add(code);
  }
  if (normal) {
    // The contracts stay in the list that opens again at once.
    TNotifyEvent dropDown;
    std::swap(dropDown, combo->OnDropDown);
    combo->DroppedDown = true;
    std::swap(dropDown, combo->OnDropDown);
    return;
  }
  // The simple layout selects the first contract and runs ContractChange again, now with Tag set
  // to pick.state.
  if (combo->Items->Count == 0) return;
  SelectOrderItem(combo, 0);
  ContractChange(false);
}

// A null sender means a call from code, so fromUser is false.
void TradePanel::ComboBox1Exit(TObject *sender) { ContractExit(true, sender != nullptr); }
void TradePanel::ComboBox1001Exit(TObject *sender) { ContractExit(false, sender != nullptr); }

bool TradePanel::FocusInTradeLists() const {
  // True only when the focused window is the handle of one of the three trade list views.
  const HWND focus = GetFocus();
  if (focus == nullptr) return false;
  for (TXPListView *list : {XPListView1, XPListView2, XPListView3})
    if (list != nullptr && list->HandleAllocated() && list->Handle == focus) return true;
  return false;
}

void TradePanel::ContractExit(bool normal, bool fromUser) {
  TXPComboBox *combo = normal ? ComboBox1 : ComboBox1001;
  if (combo == nullptr) return;
  // Tag goes back to typing on every exit, so the next change is read as typed text.
  combo->Tag = pickerstate::kTyping;
  // When the user leaves the combo for one of the trade lists, nothing more happens.
  if (fromUser && FocusInTradeLists()) return;
  const std::string text = combo->Text;
  const CContractInfo *contract = FindContractInfo(ContractKey(text).c_str());
  if (contract == nullptr) {
    ContractNotFound(normal, fromUser, text);
    return;
  }
  // The contract is taken only when it differs from the panel instrument. The position list still
  // scrolls, in the normal layout or when XPRadioButton1 is checked or missing.
  if (!SameInstrument(contract->Instrument, main_.orderInstrument)) TakeContract(*contract, normal, fromUser, text);
  const bool byProduct = XPRadioButton1 == nullptr || XPRadioButton1->Checked;
  if (normal || byProduct) ScrollPositionIntoView(main_.orderInstrument);
}

void TradePanel::TakeContract(const CContractInfo &contract, bool normal, bool fromUser, const std::string &text) {
  // A Tag of 1 on ComboBoxHedge2, set by SetHedgeComboItems, skips planning the hedge combos once.
  // The Tag is then cleared.
  if (ComboBoxHedge2 == nullptr || ComboBoxHedge2->Tag == 0) {
    const bool arbitrage = TakesArbitrageItem(text.c_str(), ArbitrageRule::kContract);
    const HedgeCombos plan = PlanHedgeCombos(HedgeCombosOfCombo(ComboBoxHedge2), arbitrage,
                                             contract.DefaultHedgeItem);
    ApplyHedgeCombos(plan);
    RunHedgeChange(normal);
  }
  if (ComboBoxHedge2 != nullptr) ComboBoxHedge2->Tag = 0;
  EnableOrderButtons(normal);
  SetPanelInstrument(contract.Instrument);
  // The normal layout resets the openable label, clears the price and shows prices for an empty
  // instrument. Only a user's exit asks for the openable volume.
  if (normal) {
    if (Label9 != nullptr) Label9->Caption = "可 开: ";
    if (LabelF66 != nullptr) LabelF66->Caption = "";
    SetOrderText(XPEdit2, "");
    ShowOrderPrice(STKPTR(), nullptr);
    if (fromUser) RequestMaxOrderVolume(XPButton39, '0');
  } else {
    // In the simple layout, a user's exit runs the full reset of XPButton1002Click. The open word
    // then asks for the max volume; other words show the closable volume.
    const bool openWord = OffsetFlagIndex(SelectedOffsetText(ComboBox1002)) == offsetkind::kOpen;
    if (fromUser) {
      XPButton1002Click(nullptr);
      ShowOrderPrice(main_.orderInstrument, nullptr);
      if (Label1005 != nullptr) Label1005->Caption = "";
      if (openWord) RequestMaxOrderVolume(XPButton1026, '0');
      else ShowClosableVolume();
    } else {
      SetOrderText(XPEdit1002, "");
      ShowOrderPrice(main_.orderInstrument, nullptr);
      if (Label1005 != nullptr) Label1005->Caption = "";
      if (!openWord) ShowClosableVolume();
    }
  }
  ShowContractInActivePane();
  // The volume is always updated last, after the instrument, hedge and offset have been settled.
  UpdateOrderVolume(volumereason::kContract);
}

void TradePanel::ShowContractInActivePane() {
  // The pane follows only when syncContract is non-zero and the active pane is one of the three
  // order view kinds.
  if (OrderState().settings.syncContract == 0) return;
  const uint16_t kind = host_.ActivePaneKind();
  if (kind == kOrderTrendView || kind == kOrderKLineView || kind == kOrderQuoteTableView)
    host_.GotoInstrument(main_.orderInstrument);
}

void TradePanel::ContractNotFound(bool normal, bool fromUser, const std::string &text) {
  SetPanelInstrument(STKPTR());
  if (normal) {
    if (Label9 != nullptr) Label9->Caption = "可 开: ";
    if (LabelF66 != nullptr) LabelF66->Caption = "";
  }
  ShowOrderPrice(STKPTR(), nullptr);
  if (normal) {
    // In the normal layout a message box appears only for a user's exit with non-empty text.
    if (text.empty() || !fromUser) return;
    MessageBoxA(host_.HostWindow(), "指定的商品不存在或不可交易。  ", "提示", MB_ICONEXCLAMATION | MB_TOPMOST);
    const int state = LoginState();
    // This is the focus choice of FocusAfterIntervalBox, but with Panel12 in place of
    // OwnerDrawPanel1.
    const bool orderPage = state >= 12 && state <= 15 && (XPButton48 == nullptr || XPButton48->Tag == 0);
    if (orderPage) FocusOrderControl(Panel12);
    else if (XPTreeView1 != nullptr && XPTreeView1->Visible) FocusOrderControl(XPTreeView1);
    else FocusOrderControl(XPTabControl1);
    return;
  }
  // The simple layout shows the message inline only when Panel1012 is visible and the text is not
  // empty. In every other case it clears the line.
  if (Panel1012 != nullptr && Panel1012->Visible && !text.empty()) {
    SetOrderCaption(Label1005, "指定的商品不存在或不可交易。", kTextRed);
    if (Label1005 != nullptr) Label1005->Visible = true;
  } else if (Label1005 != nullptr) {
    Label1005->Caption = "";
  }
}

void TradePanel::ScrollPositionIntoView(STKPTR instrument) {
  if (XPListView3 == nullptr || links_.session == nullptr) return;
  const EArray<InvestorPosition_Lite> &positions = links_.session->Positions();
  const InvestorPosition_Lite *list = positions.GetData();
  for (int i = 0; i < positions.GetCount(); ++i) {
    // The position's index is used as the list item's index, so a position at or past the item
    // count is skipped. Every matching row is made visible in turn, and the last match decides the
    // scroll.
    if (!SameInstrument(list[i].Instrument, instrument) || i >= XPListView3->Items->Count) continue;
    XPListView3->Items->Item[i]->MakeVisible(false);
  }
}

// ---------------------------------------------------------------- hedge combos

void TradePanel::ApplyHedgeCombos(const HedgeCombos &plan) {
  // Both combos get the same plan, so they keep equal item counts. The selection changes only when
  // plan.selected is 0 or more.
  for (TXPComboBox *combo : {ComboBoxHedge, ComboBoxHedge2}) {
    SetHedgeItemCount(combo, plan.count);
    if (plan.selected >= 0) SelectOrderItem(combo, plan.selected);
  }
}

void TradePanel::RunHedgeChange(bool normal) {
  // The handler is run directly because SelectOrderItem changed the selection with the event
  // detached.
  if (normal) ComboBoxHedgeChange(ComboBoxHedge);
  else ComboBoxHedge2Change(ComboBoxHedge2);
}

void TradePanel::ComboBoxHedgeChange(TObject *) { HedgeChange(ComboBoxHedge, ComboBoxHedge2); }
void TradePanel::ComboBoxHedge2Change(TObject *) { HedgeChange(ComboBoxHedge2, ComboBoxHedge); }

void TradePanel::HedgeChange(TXPComboBox *changed, TXPComboBox *other) {
  if (changed == nullptr || changed->ItemIndex < 0) return;
  const char hedge = HedgeCharOfItem(changed->ItemIndex);
  // Returns when the flag has not changed. Mirroring and the volume update happen only on a real
  // change.
  if (hedge == CurrentHedgeFlag) return;
  CurrentHedgeFlag = hedge;
  // The other combo is set quietly, so its own handler does not run back into this one.
  SelectOrderItem(other, changed->ItemIndex);
  UpdateOrderVolume(volumereason::kContract);
}

void TradePanel::SetHedgeComboItems(char hedge, const std::string &contract) {
  HedgeCombos plan = HedgeCombosOfCombo(ComboBoxHedge2);
  // The count follows the list-row rule: three items with 套利, two without. A hedge item past that
  // count gives -1, which leaves the selection as it is.
  plan.count = TakesArbitrageItem(contract.c_str(), ArbitrageRule::kListRow) ? 3 : 2;
  const int index = HedgeItemOfChar(hedge);
  plan.selected = index < plan.count ? index : -1;
  ApplyHedgeCombos(plan);
  RunHedgeChange(NormalLayoutInUse());
  // The next contract exit keeps this hedge flag.
  if (ComboBoxHedge2 != nullptr) ComboBoxHedge2->Tag = 1;
}

// ---------------------------------------------------------------- offset and buttons

void TradePanel::ComboBox1002YYChange(TObject *) {
  RefreshOrderButtons();
  UpdateOrderVolume(volumereason::kOffset);
}

void TradePanel::ComboBox1002DrawItem(TObject *, int index, RECT rect, int state) {
  if (ComboBox1002 == nullptr || index < 0 || index >= ComboBox1002->Items->Count) return;
  HDC dc = ComboBox1002->Canvas->Handle;
  if (dc == nullptr) return;
  // Bit 1 of state is the selected flag that the OnDrawItem adapter in HookOrderEntry passes in.
  const bool selected = (state & 1) != 0;
  HBRUSH brush = CreateSolidBrush(selected ? GetSysColor(COLOR_HIGHLIGHT) : ColorToRGB(ComboBox1002->Color));
  FillRect(dc, &rect, brush);
  // The brush is deleted right after the fill. The background mode and text colour are put back
  // before returning, so the combo's canvas is left as it was found.
  DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour =
      SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : static_cast<COLORREF>(OffsetItemColour(index)));
  const std::string text = ComboBox1002->Items->Strings[index];
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
}

void TradePanel::RefreshOrderButtons() {
  // The simple buy and sell buttons are enabled first, even when the word is unknown (kind < 0)
  // and the rest is skipped.
  EnableOrderButtons(false);
  const std::string word = SelectedOffsetText(ComboBox1002);
  const int kind = OffsetFlagIndex(word);
  if (kind < 0) return;
  // The panel colour follows the offset kind, and the 转让 word has its own colour.
  const int32_t colour = OffsetPanelColour(kind, word == "转让");
  if (Panel1012 != nullptr) Panel1012->Color = static_cast<TColor>(colour);
  // The open word shows the max-volume button and, with express orders on, the direct-order
  // warning. Every other kind hides that button and shows the closable volume.
  if (kind == offsetkind::kOpen) {
    if (OrderState().settings.expressOrder != 0) ShowDirectOrderWarning();
    if (XPButton1026 != nullptr) XPButton1026->Visible = true;
    return;
  }
  if (XPButton1026 != nullptr) XPButton1026->Visible = false;
  ShowClosableVolume();
}

void TradePanel::ShowClosableVolume() {
  const std::string word = SelectedOffsetText(ComboBox1002);
  if (OffsetFlagIndex(word) == offsetkind::kOpen) return;
  // The contract is always taken from the simple layout's combo. Without a known contract, only
  // the express-order warning can appear.
  const CContractInfo *contract = FindContractInfo(ContractKey(OrderTextOf(ComboBox1001)).c_str());
  if (contract == nullptr) {
    if (OrderState().settings.expressOrder != 0) ShowDirectOrderWarning();
    return;
  }
  if (links_.session == nullptr || Label1005 == nullptr) return;
  const std::string line = ClosableVolumeLine(links_.session->Positions(), contract->InstrumentID, CurrentHedgeFlag,
                                              word, IsCloseTodayExchange(contract->ExchangeID));
  SetOrderCaption(Label1005, line, kTextBlue);
  Label1005->Visible = true;
}

int TradePanel::GetClosableVolume(const std::string &contract, char direction, char hedge, int dateKind,
                                  bool matchDirection) {
  // Gives -1 when no session is linked. Otherwise the panel's arguments go unchanged to the global
  // function over the session's positions.
  if (links_.session == nullptr) return -1;
  return ::GetClosableVolume(links_.session->Positions(), contract.c_str(), direction, hedge, dateKind,
                             matchDirection);
}

void TradePanel::XPCheckBox2Click(TObject *) {
  // Automatic open-close disables the offset combo, because the offset is then not taken from it.
  if (ComboBox1002 != nullptr && XPCheckBox2 != nullptr) ComboBox1002->Enabled = !XPCheckBox2->Checked;
}

// ---------------------------------------------------------------- price kind, edit and words

void TradePanel::ComboBox5Change(TObject *) {
  // A market-price order disables the normal price edit, and then the prices are shown again.
  if (XPEdit2 != nullptr && ComboBox5 != nullptr) XPEdit2->Enabled = !IsMarketPriceItem(ComboBox5);
  ShowOrderPrice(STKPTR(), nullptr);
}

void TradePanel::ComboBox1005Change(TObject *) {
  if (XPEdit1002 != nullptr && ComboBox1005 != nullptr) XPEdit1002->Enabled = !IsMarketPriceItem(ComboBox1005);
  ShowOrderPrice(main_.orderInstrument, nullptr);
}

namespace {

// A pop-up list or picker of the layout: shown over the controls it lies on
// (its window made first, so that it is the one moved to the top).
void ShowOnTop(TWinControl *popup) {
  // HandleNeeded makes the window before BringToFront, so the pop-up itself is the one raised
  // above the controls it covers.
  if (popup == nullptr) return;
  popup->Visible = true;
  popup->HandleNeeded();
  popup->BringToFront();
}

}  // namespace

void TradePanel::XPEdit2Click(TObject *) { ShowOnTop(XPListBox2); }
void TradePanel::XPEdit1002Click(TObject *) { ShowOnTop(XPListBox1012); }
void TradePanel::XPButton127Click(TObject *) { XPEdit2Click(nullptr); }
void TradePanel::XPEdit1Click(TObject *) { ShowOnTop(Panel24); }
void TradePanel::XPEdit1001Click(TObject *) { ShowOnTop(Panel22); }

void TradePanel::Panel12MouseMove(TObject *, int, int, int) {
  // Moving the mouse over the normal layout's panel hides its price list and its volume picker.
  if (XPListBox2 != nullptr) XPListBox2->Visible = false;
  if (Panel24 != nullptr) Panel24->Visible = false;
}

void TradePanel::Panel1012MouseMove(TObject *, int, int, int) {
  if (XPListBox1012 != nullptr) XPListBox1012->Visible = false;
  if (Panel22 != nullptr) Panel22->Visible = false;
}

void TradePanel::XPListBox2Click(TObject *) {
  if (XPListBox2 == nullptr || XPListBox2->ItemIndex < 0) return;
  // The list index is stored as the normal price word.
  NormalPriceWord = XPListBox2->ItemIndex;
  XPEdit2->Text = std::string(XPListBox2->Items->Strings[XPListBox2->ItemIndex]);
  XPListBox2->Visible = false;
}

void TradePanel::XPListBox1012Click(TObject *) {
  if (XPListBox1012 == nullptr || XPListBox1012->ItemIndex < 0) return;
  // The "TSYS1" list starts at 挂单价.
  SimplePriceWord = XPListBox1012->ItemIndex + (OrderState().tsys1 ? 1 : 0);
  XPEdit1002->Text = std::string(XPListBox1012->Items->Strings[XPListBox1012->ItemIndex]);
  XPListBox1012->Visible = false;
}

void TradePanel::XPEdit2Exit(TObject *) { RestorePriceWord(XPEdit2, NormalPriceWord); }
void TradePanel::XPEdit1002Exit(TObject *) { RestorePriceWord(XPEdit1002, SimplePriceWord); }

void TradePanel::RestorePriceWord(TXPEdit *edit, int word) {
  // An edit holding a price above 0.0001 is kept. Anything else, such as "0" or a price word,
  // becomes the word's text, or an empty string without a valid instrument.
  if (edit == nullptr || PriceEditValue(edit->Text) > 0.0001) return;
  SetOrderText(edit, PanelInstrumentValid() ? PriceWordText(word) : "");
}

void TradePanel::XPEdit2Change(TObject *) {
  // The normal layout shows the whole price display again after any edit.
  SyncQuickDealFields(false, false, true);
  ShowOrderPrice(main_.orderInstrument, nullptr);
}

// The simple layout only recomputes the buy and sell hints from the edit and never rewrites the
// edit. This matters because ShowOrderPrice can write to it.
void TradePanel::XPEdit1002Change(TObject *) {
  SyncQuickDealFields(false, false, true);
  if (!PanelInstrumentValid() || IsMarketPriceItem(ComboBox1005)) return;
  std::string buy, sell;
  if (SimpleHintsFromEdit(OrderDisplayInput(false, nullptr), &buy, &sell)) SetButtonHints(buy, sell);
}

void TradePanel::Label20Click(TObject *sender) {
  auto *label = dynamic_cast<TLabel *>(sender);
  if (label == nullptr || XPEdit2 == nullptr) return;
  std::string text = label->Caption;
  // Leading spaces are stripped, so a caption of "  3521" becomes "3521". Only a value above
  // 0.0001 is copied to the edit.
  text.erase(0, text.find_first_not_of(' '));
  if (PriceEditValue(text) > 0.0001) XPEdit2->Text = text;
}

void TradePanel::XPUpDown3ChangingEx(TObject *, bool &allow, int newValue, int direction) {
  // allow = false keeps the up-down's own position unchanged. The press only steps the price text.
  allow = false;
  StepOrderPrice(true, newValue, direction);
}

void TradePanel::XPUpDown1003ChangingEx(TObject *, bool &allow, int newValue, int direction) {
  allow = false;
  StepOrderPrice(false, newValue, direction);
}

void TradePanel::StepOrderPrice(bool normal, int newValue, int direction) {
  TXPEdit *edit = normal ? XPEdit2 : XPEdit1002;
  if (edit == nullptr || !PanelInstrumentValid() || IsMarketPriceItem(normal ? ComboBox5 : ComboBox1005)) return;
  const CContractInfo *contract = FindContractInfo(ContractKey(OrderTextOf(normal ? ComboBox1 : ComboBox1001)).c_str());
  const StkQuoteRecord *quote = main_.orderInstrument.GetQuote();
  if (contract == nullptr || quote == nullptr) return;
  // The new position is the step; the direction decides where it is 0.
  int step = newValue > 0 ? 1 : (newValue < 0 ? -1 : 0);
  if (step == 0) step = direction == updUp ? 1 : (direction == updDown ? -1 : 0);
  const std::string price =
      StepPriceText(edit->Text, *quote, ScaleOf(main_.orderInstrument.GetNameRecord()), contract->PriceTick, step);
  // An empty result leaves the edit and the focus as they are.
  if (price.empty()) return;
  FocusOrderControl(edit);
  edit->Text = price;
}

// ---------------------------------------------------------------- volume

void TradePanel::SetLayoutVolume(bool normal, int volume) {
  // The edit is written quietly, and the up-down is moved to the same volume so the two stay
  // equal.
  SetOrderText(normal ? XPEdit1 : XPEdit1001, std::to_string(volume));
  if (TXPUpDown *upDown = normal ? UpDown1 : UpDown1001) upDown->Position = volume;
}

void TradePanel::XPButton118Click(TObject *sender) { PickVolume(sender, XPEdit1, Panel24); }
void TradePanel::XPButton80Click(TObject *sender) { PickVolume(sender, XPEdit1001, Panel22); }

// The volume is taken from the clicked button's caption, and the picker closes either way.
void TradePanel::PickVolume(TObject *sender, TXPEdit *edit, TPanel *picker) {
  auto *button = dynamic_cast<TXPButton *>(sender);
  if (button != nullptr && edit != nullptr) edit->Text = std::string(button->Caption);
  if (picker != nullptr) picker->Visible = false;
}

void TradePanel::XPEdit1Change(TObject *) {
  // Typing in the volume edit closes its picker, then only the volume part of the quick-deal
  // fields is synced.
  if (Panel24 != nullptr) Panel24->Visible = false;
  SyncQuickDealFields(false, true, false);
}

void TradePanel::XPEdit1001Change(TObject *) {
  if (Panel22 != nullptr) Panel22->Visible = false;
  SyncQuickDealFields(false, true, false);
}

void TradePanel::UpdateOrderVolume(int reason) {
  const int layout = main_.orderPanelLayout;
  const bool keyboard = layout == panellayout::kKeyboard;
  const bool normal = layout == panellayout::kNormal;
  TXPComboBox *combo = keyboard ? XPComboBoxF1 : (normal ? ComboBox1 : ComboBox1001);
  TXPEdit *edit = keyboard ? XPEditF19 : (normal ? XPEdit1 : XPEdit1001);
  TXPUpDown *upDown = keyboard ? XPUpDownF13 : (normal ? UpDown1 : UpDown1001);
  // The keyboard layout shares ComboBoxHedge with the normal layout.
  TXPComboBox *hedge = keyboard || normal ? ComboBoxHedge : ComboBoxHedge2;

  VolumeInput in;
  in.layout = layout;
  in.reason = reason;
  in.contract = FindContractInfo(ContractKey(OrderTextOf(combo)).c_str());
  in.offsetKind = OffsetFlagIndex(SelectedOffsetText(ComboBox1002));
  // A missing hedge combo counts as item 0.
  in.hedge = HedgeCharOfItem(hedge != nullptr ? hedge->ItemIndex : 0);
  in.clickOrderToClose = OrderState().settings.clickOrderToClose != 0;
  // Without a session the positions and the selected rows stay unset, so DefaultOrderVolume gets
  // only the contract, offset and hedge.
  if (links_.session != nullptr) {
    in.positions = &links_.session->Positions();
    in.selectedPosition = SelectedPositionRow();
    in.selectedOrder = SelectedOrderRow();
  }
  const int volume = DefaultOrderVolume(in);
  SetOrderText(edit, std::to_string(volume));
  if (upDown != nullptr) upDown->Position = volume;
}

const InvestorPosition_Lite *TradePanel::SelectedPositionRow() const {
  if (XPListView3 == nullptr || links_.session == nullptr) return nullptr;
  const TListItem *item = XPListView3->Selected;
  if (item == nullptr) return nullptr;
  const EArray<InvestorPosition_Lite> &positions = links_.session->Positions();
  const int index = item->Index;
  // The list item's index is taken as the index of the position.
  return index >= 0 && index < positions.GetCount() ? positions.GetData() + index : nullptr;
}

const CZenkOrderField *TradePanel::SelectedOrderRow() const {
  if (XPListView1 == nullptr || links_.session == nullptr) return nullptr;
  const TListItem *item = XPListView1->Selected;
  if (item == nullptr) return nullptr;
  const EArray<CZenkOrderField> &orders = links_.session->Orders();
  // The order list's item Data holds the order's index, not a pointer. It is range-checked before
  // use.
  const intptr_t index = reinterpret_cast<intptr_t>(static_cast<void *>(item->Data));
  return index >= 0 && index < orders.GetCount() ? orders.GetData() + index : nullptr;
}

// ---------------------------------------------------------------- reset

void TradePanel::XPButton1002Click(TObject *) {
  // Resets the simple layout to the open word, the default price word and the market-price item 0.
  // It also sets the contract's default hedge item, and finally the volume.
  EnableOrderButtons(false);
  SelectOpenWord();
  RefreshOrderButtons();
  const int defaultPrice = OrderState().settings.defaultPrice;
  SetOrderText(XPEdit1002, DefaultPriceText(defaultPrice));
  SimplePriceWord = defaultPrice;
  if (ComboBox1005 != nullptr) {
    SelectOrderItem(ComboBox1005, 0);
    // The change handler is run directly because the selection was made with OnChange detached.
    ComboBox1005Change(ComboBox1005);
  }
  if (const CContractInfo *contract = FindContractInfo(ContractKey(OrderTextOf(ComboBox1001)).c_str())) {
    const int item = contract->DefaultHedgeItem;
    // The default hedge item goes to both combos, but only when it is in range for ComboBoxHedge2.
    if (item >= 0 && ComboBoxHedge2 != nullptr && item < ComboBoxHedge2->Items->Count) {
      SelectOrderItem(ComboBoxHedge, item);
      SelectOrderItem(ComboBoxHedge2, item);
      ComboBoxHedge2Change(ComboBoxHedge2);
    }
  }
  if (OrderState().settings.expressOrder != 0) ShowDirectOrderWarning();
  UpdateOrderVolume(volumereason::kContract);
}

void TradePanel::SelectOpenWord() {
  if (ComboBox1002 == nullptr) return;
  for (int i = 0; i < ComboBox1002->Items->Count; ++i) {
    // Selects the first item whose word is the open offset. Without one, the selection stays as it
    // is.
    if (OffsetFlagIndex(ComboBox1002->Items->Strings[i]) == offsetkind::kOpen) {
      SelectOrderItem(ComboBox1002, i);
      return;
    }
  }
}

void TradePanel::Panel1012Click(TObject *) {
  if (Panel1012 == nullptr) return;
  // Panel1012's Tag holds a window handle, and IsWindow is checked before focusing it. Both Tags
  // are cleared after the click.
  const HWND target = reinterpret_cast<HWND>(Panel1012->Tag);
  if (target != nullptr && IsWindow(target)) SetFocus(target);
  else FocusOrderControl(ComboBox1001);
  Panel1012->Tag = 0;
  if (ComboBox1001 != nullptr) ComboBox1001->Tag = 0;
}

// ---------------------------------------------------------------- painting

void TradePanel::XPButton1032DrawCaption(TObject *sender, HDC dc, RECT *rect) {
  auto *button = dynamic_cast<TXPButton *>(sender);
  if (button == nullptr || rect == nullptr) return;
  PaintOrderButtonCaption(dc, *rect, button->Hint, button->Caption, button->Font->Handle,
                          ColorToRGB(button->Font->Color), button->Enabled);
}

void TradePanel::XPButton58DrawCaption(TObject *sender, HDC dc, RECT *rect) {
  auto *button = dynamic_cast<TXPButton *>(sender);
  if (button == nullptr || rect == nullptr) return;
  PaintConditionButtonCaption(dc, *rect, button->Hint, button->Caption, button->Font->Handle,
                              ColorToRGB(button->Font->Color), NormalLayoutInUse());
}

void TradePanel::XPButton48Click(TObject *) {
  if (XPButton48 == nullptr) return;
  // Tag toggles between 0 and 1. With 1, the list that fits the login state is focused: the
  // position list for 12 or 15, the order list for 13, the third list for 14.
  XPButton48->Tag = XPButton48->Tag == 0 ? 1 : 0;
  Panel7Resize(Panel7);
  if (XPButton48->Tag == 0) return;
  const int state = LoginState();
  if (state == 12 || state == 15) FocusOrderControl(XPListView3);
  else if (state == 13) FocusOrderControl(XPListView1);
  else if (state == 14) FocusOrderControl(XPListView2);
}

void TradePanel::XPButton48DrawCaption(TObject *sender, HDC dc, RECT *rect) {
  auto *button = dynamic_cast<TXPButton *>(sender);
  if (button == nullptr || rect == nullptr) return;
  panel_shell::PaintCollapseArrow(dc, *rect, button->Tag != 0, ColorToRGB(button->Font->Color));
}

// ---------------------------------------------------------------- order buttons

void TradePanel::XPButton1032Click(TObject *sender) {
  const bool buy = sender == XPButton1032;
  // In the keyboard layout, XPPushRadioButton1 is checked and its handler run first, before the
  // form is read.
  if (main_.orderPanelLayout == panellayout::kKeyboard && XPPushRadioButton1 != nullptr &&
      !XPPushRadioButton1->Checked) {
    XPPushRadioButton1->Checked = true;
    XPPushRadioButton1Click(XPPushRadioButton1);
  }
  const OrderEntryForm form = CurrentOrderForm();
  OrderPanelState &state = OrderState();
  // The submitter gets the current positions and kept orders before every submission.
  if (links_.session != nullptr) state.submitter.SetPositions(&links_.session->Positions());
  if (links_.autoOrders != nullptr) state.submitter.SetKeptOrders(&links_.autoOrders->Kept());
  int result = 0;
  if (form.autoOpenClose) {
    result = state.submitter.SubmitAutoOpenClose(form, buy);
  } else {
    static const char kOffsetOfKind[] = {'0', '3', '1', '6', '1'};
    const int kind = OffsetFlagIndex(SelectedOffsetText(ComboBox1002));
    // An unknown offset word submits nothing. kind indexes the table, which holds entries for
    // kinds 0 to 4.
    if (kind < 0) return;
    result = state.submitter.SubmitOrder(form, buy, kOffsetOfKind[kind], 0);
  }
  // A result of 0 ends here. Otherwise the simple buttons are enabled again and the reset settings
  // apply.
  if (result == 0) return;
  EnableOrderButtons(false);
  if (state.settings.resetToOpen != 0) {
    SelectOpenWord();
    RefreshOrderButtons();
    UpdateOrderVolume(volumereason::kContract);
  }
  // The price word goes back into the edit only for a non-market order.
  if (state.settings.resetToNow != 0 && !IsMarketPriceItem(ComboBox1005)) {
    SetOrderText(XPEdit1002, PriceWordText(SimplePriceWord));
    ShowOrderPrice(main_.orderInstrument, nullptr);
  }
  ReturnToOrderPage();
}

void TradePanel::XPButton32Click(TObject *sender) {
  // XPButton32, XPButton34 and XPButton37 buy; the others sell. Offset '0' goes with 32 and 33,
  // '3' with 34 and 2, and '1' with 37 and 35.
  const bool buy = sender == XPButton32 || sender == XPButton34 || sender == XPButton37;
  char offset = '1';
  if (sender == XPButton32 || sender == XPButton33) offset = '0';
  else if (sender == XPButton34 || sender == XPButton2) offset = '3';
  OrderPanelState &state = OrderState();
  if (links_.session != nullptr) state.submitter.SetPositions(&links_.session->Positions());
  if (links_.autoOrders != nullptr) state.submitter.SetKeptOrders(&links_.autoOrders->Kept());
  // A result of 0 skips the reset and the return to the order page.
  if (state.submitter.SubmitOrder(CurrentOrderForm(), buy, offset, 0) == 0) return;
  EnableOrderButtons(true);
  if (state.settings.resetToNow != 0 && !IsMarketPriceItem(ComboBox5)) {
    SetOrderText(XPEdit2, PriceWordText(NormalPriceWord));
    ShowOrderPrice(main_.orderInstrument, nullptr);
  }
  ReturnToOrderPage();
}

void TradePanel::ReturnToOrderPage() {
  if (OrderState().settings.resetUI == 0) return;
  const int state = LoginState();
  // Only with resetUI on. States 12 and 13 stay as they are; any other state moves to 12 and the
  // panel is laid out again.
  if (state == 12 || state == 13) return;
  SetLoginState(12);
  Panel7Resize(Panel7);
}

// ---------------------------------------------------------------- the submission's host

void OrderPanelSubmitHost::TradeLog(int code, const std::string &text) { panel_.TradeLog(code, text); }

void OrderPanelSubmitHost::TradeLogValues(int code, const std::string &text1, const std::string &text2) {
  // The text goes to the linked AutoOrders as two values. Without AutoOrders, the two texts are
  // joined into one log line.
  if (AutoOrders *orders = panel_.Links().autoOrders) orders->TradeLogValues(code, text1.c_str(), text2.c_str());
  else panel_.TradeLog(code, text1 + text2);
}

void OrderPanelSubmitHost::FocusPriceEdit(int layout) {
  // Each layout has its own price edit: the keyboard page, the normal layout, and the simple
  // layout for any other value.
  TWinControl *edit = layout == panellayout::kKeyboard
                          ? static_cast<TWinControl *>(panel_.XPPriceEditF7)
                          : (layout == panellayout::kNormal ? static_cast<TWinControl *>(panel_.XPEdit2)
                                                            : static_cast<TWinControl *>(panel_.XPEdit1002));
  FocusOrderControl(edit);
}

void OrderPanelSubmitHost::ClickButtonPanel(int layout) {
  // Focuses the button panel of the given layout; any value other than keyboard or normal means
  // Panel1012.
  TWinControl *target = layout == panellayout::kKeyboard
                            ? static_cast<TWinControl *>(panel_.PanelF24)
                            : (layout == panellayout::kNormal ? static_cast<TWinControl *>(panel_.OwnerDrawPanel1)
                                                              : static_cast<TWinControl *>(panel_.Panel1012));
  FocusOrderControl(target);
}

void OrderPanelSubmitHost::ActivateTradePanel() { panel_.ActivateTradePanel(); }

void OrderPanelSubmitHost::ShowDirectOrderWarning() { panel_.ShowDirectOrderWarning(); }

void OrderPanelSubmitHost::SetVolumePosition(int layout, int volume) {
  // Only the up-down moves. The volume edit's text is left to the caller.
  TXPUpDown *upDown = layout == panellayout::kKeyboard
                          ? panel_.XPUpDownF13
                          : (layout == panellayout::kNormal ? panel_.UpDown1 : panel_.UpDown1001);
  if (upDown != nullptr) upDown->Position = volume;
}

// The submitter and query both take the host's address, so the host is built and lives as long as
// they do.
OrderPanelState::OrderPanelState(TradePanel &panel, HWND owner)
    : host(panel), submitter(owner, &host), query(owner, &host) {}
