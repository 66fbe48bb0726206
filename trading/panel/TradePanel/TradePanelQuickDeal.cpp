// The quick-deal strip beside the floating panel and its copies of the
// order panel's fields.
#include <string>

#include "controls/Ownerdrawpanel.h"
#include "controls/XPComboBox.h"
#include "controls/XPPriceEdit.h"
#include "controls/XPUpDown.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "platform/vcl/ExtCtrls.h"
#include "trading/dispatch/TradeSession.h"
#include "orders/AutoOrders.h"
#include "trading/panel/OrderEntry/ContractEntry.h"
#include "trading/panel/OrderEntry/OrderButtonPaint.h"
#include "trading/panel/OrderEntry/OrderPrices.h"
#include "trading/panel/TradePanel/TradePanel.h"
#include "trading/panel/TradePanel/TradePanelOrderState.h"

namespace {

// Writes a control's text with its change handler (and an exit handler,
// when given) detached, so that one copy never starts the other.
template <typename Control>
void CopyText(Control *control, const std::string &text, TNotifyEvent *exit = nullptr) {
  // Each swap pair restores the handler exactly, even one that was empty, so the control ends with
  // the same events it started with.
  if (control == nullptr) return;
  TNotifyEvent change, leave;
  std::swap(change, control->OnChange);
  if (exit != nullptr) std::swap(leave, *exit);
  control->Text = text;
  std::swap(change, control->OnChange);
  if (exit != nullptr) std::swap(leave, *exit);
}

template <typename Control>
std::string StripText(const Control *control) {
  // A missing control reads as empty text.
  return control != nullptr ? std::string(control->Text) : std::string();
}

}  // namespace

// The strip mirrors the simple and the normal layout only.
bool TradePanel::QuickDealCopies() const {
  // For any other layout, both copy directions return at once and every strip handler does
  // nothing.
  return main_.orderPanelLayout == panellayout::kSimple || main_.orderPanelLayout == panellayout::kNormal;
}

// Each flag picks one field to copy from the active layout into the strip: ComboBox1, XPEdit1,
// UpDown1 and XPEdit2 in the normal layout, the 100x controls otherwise. ApplyQuickDealFields
// copies in the other direction.
void TradePanel::SyncQuickDealFields(bool contract, bool volume, bool price) {
  if (!QuickDealCopies()) return;
  const bool normal = NormalLayoutInUse();
  if (contract && XPComboBox8 != nullptr)
    CopyText(XPComboBox8, StripText(normal ? ComboBox1 : ComboBox1001), &XPComboBox8->OnExit);
  if (volume) {
    const std::string text = StripText(normal ? XPEdit1 : XPEdit1001);
    CopyText(XPEdit12, text);
    const TXPUpDown *upDown = normal ? UpDown1 : UpDown1001;
    if (XPUpDown1 != nullptr && upDown != nullptr) XPUpDown1->Position = static_cast<int>(upDown->Position);
  }
  if (price && XPPriceEdit2 != nullptr) {
    const TXPEdit *edit = normal ? XPEdit2 : XPEdit1002;
    // The strip's price edit takes the source edit's Enabled state, and a missing source counts as
    // enabled; ApplyQuickDealFields later reads that state back as the price kind.
    XPPriceEdit2->Enabled = edit == nullptr || edit->Enabled;
    CopyText(XPPriceEdit2, StripText(edit));
  }
}

void TradePanel::ApplyQuickDealFields(bool contract, bool volume, bool price) {
  if (!QuickDealCopies()) return;
  const bool normal = NormalLayoutInUse();
  if (contract) {
    TXPComboBox *combo = normal ? ComboBox1 : ComboBox1001;
    if (combo != nullptr) CopyText(combo, StripText(XPComboBox8), &combo->OnExit);
  }
  if (volume) {
    CopyText(normal ? XPEdit1 : XPEdit1001, StripText(XPEdit12));
    TXPUpDown *upDown = normal ? UpDown1 : UpDown1001;
    if (upDown != nullptr && XPUpDown1 != nullptr) upDown->Position = static_cast<int>(XPUpDown1->Position);
  }
  if (price && XPPriceEdit2 != nullptr) {
    // An enabled strip price selects item 0 in the kind combo and a disabled one selects item 1,
    // set with OnChange detached; a combo with fewer than two items is left alone.
    const bool limit = XPPriceEdit2->Enabled;
    TXPComboBox *kind = normal ? ComboBox5 : ComboBox1005;
    if (kind != nullptr && kind->Items->Count > 1) {
      TNotifyEvent change;
      std::swap(change, kind->OnChange);
      kind->ItemIndex = limit ? 0 : 1;
      std::swap(change, kind->OnChange);
    }
    TXPEdit *edit = normal ? XPEdit2 : XPEdit1002;
    if (edit != nullptr) edit->Enabled = limit;
    CopyText(edit, StripText(XPPriceEdit2));
  }
}

void TradePanel::XPComboBox8Change(TObject *) {
  if (XPComboBox8 == nullptr || !QuickDealCopies()) return;
  // The resolved text is written back without re-entering this handler, and the caret moves to the
  // end when asked.
  const ContractText typed = ResolveContractText(XPComboBox8->Text, XPComboBox8->Focused());
  if (typed.replaced) {
    CopyText(XPComboBox8, typed.text);
    if (typed.caretToEnd) XPComboBox8->SelStart = static_cast<int>(typed.text.size());
  }
  // A matched contract is pushed to the panel as the contract field only; in the simple layout,
  // focus then moves to the strip's volume edit.
  if (typed.contract != nullptr) {
    ApplyQuickDealFields(true, false, false);
    if (!NormalLayoutInUse() && XPEdit12 != nullptr && XPEdit12->HandleAllocated() && XPEdit12->CanFocus())
      XPEdit12->SetFocus();
    return;
  }
  // With no match, the panel instrument becomes a default STKPTR, the volume is reset to 1 and
  // copied across with the contract text, and the price display is redrawn for it.
  SetPanelInstrument(STKPTR());
  CopyText(XPEdit12, "1");
  if (XPUpDown1 != nullptr) XPUpDown1->Position = 1;
  ApplyQuickDealFields(true, true, false);
  ShowOrderPrice(STKPTR(), nullptr);
  if (!NormalLayoutInUse() && OrderState().settings.expressOrder != 0) ShowDirectOrderWarning();
}

void TradePanel::XPComboBox8Exit(TObject *) {
  if (!QuickDealCopies()) return;
  // Order on exit: the strip is pushed to the panel, the panel's own contract exit runs, then all
  // three fields are copied back so the strip shows whatever the exit left.
  ApplyQuickDealFields(true, false, false);
  ContractExit(NormalLayoutInUse(), false);
  SyncQuickDealFields(true, true, true);
}

void TradePanel::XPEdit12Change(TObject *) { ApplyQuickDealFields(false, true, false); }

void TradePanel::XPPriceEdit2Change(TObject *) { ApplyQuickDealFields(false, false, true); }

void TradePanel::XPPriceEdit2Exit(TObject *) {
  if (!QuickDealCopies()) return;
  ApplyQuickDealFields(true, true, true);
  if (NormalLayoutInUse()) XPEdit2Exit(nullptr);
  else XPEdit1002Exit(nullptr);
  SyncQuickDealFields(false, false, true);
}

void TradePanel::XPUpDown2ChangingEx(TObject *, bool &allow, int newValue, int direction) {
  // allow is cleared first, so the up-down's own position never moves even when the strip is
  // inactive; the price is stepped on the panel and only the price is copied back.
  allow = false;
  if (!QuickDealCopies()) return;
  ApplyQuickDealFields(true, true, true);
  StepOrderPrice(NormalLayoutInUse(), newValue, direction);
  SyncQuickDealFields(false, false, true);
}

// Maps the sender to 0..5 by its place among XPButton42..47; null entries never match, and any
// other sender gives -1.
int TradePanel::QuickDealTag(const TObject *button) const {
  const TXPButton *buttons[] = {XPButton42, XPButton43, XPButton44, XPButton45, XPButton46, XPButton47};
  for (int i = 0; i < 6; ++i)
    if (buttons[i] != nullptr && buttons[i] == button) return i;
  return -1;
}

void TradePanel::XPButton42Click(TObject *sender) {
  const int tag = QuickDealTag(sender);
  if (tag < 0 || !QuickDealCopies()) return;
  // Even tags buy and odd tags sell; tags 0-1 use offset '0', 2-3 use '3', and 4-5 use '1'. For
  // example, tag 3 is a sell with '3'.
  const bool buy = tag % 2 == 0;
  const char offset = tag <= 1 ? '0' : (tag <= 3 ? '3' : '1');
  ApplyQuickDealFields(true, true, true);
  OrderPanelState &state = OrderState();
  // The submitter is given the current positions and kept orders before each submit, whenever
  // those links exist.
  if (links_.session != nullptr) state.submitter.SetPositions(&links_.session->Positions());
  if (links_.autoOrders != nullptr) state.submitter.SetKeptOrders(&links_.autoOrders->Kept());
  // A zero result stops here, with no price reset and no page change.
  if (state.submitter.SubmitOrder(CurrentOrderForm(), buy, offset, 0) == 0) return;
  // With resetToNow set and the limit price enabled, the strip price goes back to the simple price
  // word, is copied to the panel, and the price display is redrawn.
  if (state.settings.resetToNow != 0 && XPPriceEdit2 != nullptr && XPPriceEdit2->Enabled) {
    CopyText(XPPriceEdit2, PriceWordText(SimplePriceWord));
    ApplyQuickDealFields(false, false, true);
    ShowOrderPrice(main_.orderInstrument, nullptr);
  }
  ReturnToOrderPage();
  // The trading panel opens through the trading menu command when hidden.
  if (Panel7 != nullptr && !Panel7->Visible) N37Click(nullptr);
}

void TradePanel::XPButton42DrawCaption(TObject *sender, HDC dc, RECT *rect) {
  // A null rect paints nothing; an unknown sender passes tag -1 to the painter.
  if (rect != nullptr) PaintQuickDealCaption(dc, *rect, QuickDealTag(sender));
}
