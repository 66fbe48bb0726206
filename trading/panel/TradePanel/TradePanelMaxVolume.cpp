// The query of the largest volume that may be opened, its answer on the
// panel and the funds that follow it.
#include <cstdio>
#include <string>

#include "controls/Ownerdrawpanel.h"
#include "controls/XPComboBox.h"
#include "controls/XPTabControl.h"
#include "controls/XPTreeView.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "core/config/Configure.h"
#include "platform/kernel/Profile.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/StdCtrls.h"
#include "trading/panel/OrderEntry/MaxVolumeAnswer.h"
#include "trading/panel/TradePanel/TradePanel.h"
#include "trading/panel/TradePanel/TradePanelOrderState.h"
#include "trading/records/StatusColors.h"
#include "trading/submit/OrderPrice.h"

namespace {

// Focus moves only when the control exists, has a window and can take focus. A hidden, disabled or
// not yet created control is skipped, so it is never asked to focus.
void FocusVolumeControl(TWinControl *control) {
  if (control != nullptr && control->HandleAllocated() && control->CanFocus()) control->SetFocus();
}

// Gives the text of the combo's selected item. The result is empty for a null combo, for ItemIndex
// -1, or for an index past the last item.
std::string SelectedVolumeOffset(const TXPComboBox *combo) {
  if (combo == nullptr || combo->ItemIndex < 0 || combo->ItemIndex >= combo->Items->Count) return {};
  return combo->Items->Strings[combo->ItemIndex];
}

}  // namespace

// The query object gets the current form, a flag that is true only when a button was given, and
// the direction character. The button itself is not passed on.
void TradePanel::RequestMaxOrderVolume(TXPButton *button, char direction) {
  OrderState().query.RequestMaxOrderVolume(CurrentOrderForm(), button != nullptr, direction);
}

// The normal layout's order buttons are enabled again before the openable volume is asked for with
// direction '0'.
void TradePanel::XPButton39Click(TObject *) {
  EnableOrderButtons(true);
  RequestMaxOrderVolume(XPButton39, '0');
}

void TradePanel::XPButton1026Click(TObject *) { RequestMaxOrderVolume(XPButton1026, '0'); }

// Collects the contract text of both layouts, the selected offset word, the hedge flag and the
// label's current caption. AnswerMaxOrderVolume then decides whether anything is written, and
// what. The normal layout answers in Label9; every other layout answers in Label1005.
void TradePanel::ShowMaxOrderVolume(const CZenkMaxOrderVolumeField &record) {
  const bool normal = NormalLayoutInUse();
  TLabel *label = normal ? Label9 : Label1005;
  MaxVolumeAnswerInput in;
  in.layout = main_.orderPanelLayout;
  in.simpleContract = ComboBox1001 != nullptr ? std::string(ComboBox1001->Text) : std::string();
  in.normalContract = ComboBox1 != nullptr ? std::string(ComboBox1->Text) : std::string();
  in.offsetWord = SelectedVolumeOffset(ComboBox1002);
  in.hedge = CurrentHedgeFlag;
  in.label = label != nullptr ? std::string(label->Caption) : std::string();
  const MaxVolumeAnswer answer = AnswerMaxOrderVolume(record, in);
  if (!answer.write || label == nullptr) return;
  label->Caption = answer.text;
  // Only the non-normal label is turned blue and made visible. Label9 keeps its colour and
  // visibility.
  if (!normal) {
    label->Font->Color = static_cast<TColor>(kTextBlue);
    label->Visible = true;
  }
}

// In the simple layout the failure shows in red inline in Label1005. Other layouts raise a warning
// box and then activate the trade panel again. An empty text falls back to a fixed message in both
// cases.
void TradePanel::ShowMaxOrderVolumeFailure(const std::string &text) {
  if (IsSimpleLayout(main_.orderPanelLayout)) {
    if (Label1005 == nullptr) return;
    Label1005->Font->Color = static_cast<TColor>(kTextRed);
    Label1005->Caption = text.empty() ? std::string("查询可订转数量失败，系统内存不足。") : text;
    Label1005->Visible = true;
    return;
  }
  MessageBoxA(host_.HostWindow(), text.empty() ? "查询可开数量失败，系统内存不足。  " : text.c_str(), "提示",
              MB_ICONWARNING);
  ActivateTradePanel();
}

// This is the same query as the buttons send, but with direction '1' and no button, so the query's
// button flag is false.
void TradePanel::RequestSellSideVolume() { RequestMaxOrderVolume(nullptr, '1'); }

// The simple layout shows nothing. The others put the result code into the warning text: a result
// of -3 gives the message ending in "(-3)".
void TradePanel::ShowFundsQueryFailure(int result) {
  if (IsSimpleLayout(main_.orderPanelLayout)) return;
  char text[64];
  std::snprintf(text, sizeof text, "查可用资金失败 (%i) ", result);
  MessageBoxA(host_.HostWindow(), text, "提示", MB_ICONWARNING);
  ActivateTradePanel();
}

// The normal layout writes the available funds to XPEdit6, and the keyboard layout writes them to
// LabelF65. Any other layout rebuilds the Label1005 line from its present caption.
void TradePanel::ShowAvailableFunds(const TradingAccountBlock &account) {
  const int layout = main_.orderPanelLayout;
  if (layout == panellayout::kNormal) {
    if (XPEdit6 != nullptr) XPEdit6->Text = FundsFieldText(account.available);
    return;
  }
  if (layout == panellayout::kKeyboard) {
    if (LabelF65 != nullptr) LabelF65->Caption = FundsFieldText(account.available);
    return;
  }
  if (Label1005 == nullptr) return;
  // The ShowSafetyRate switch is read from the profile on each call, with 0 (off) as the default,
  // so a changed file counts at the next funds answer.
  const std::string trading = ConfigureMgr::GetDefaultsReadPath(8);  // ..\cfg\Trading.ini
  const bool safetyRate = GetPrivateProfileIntA("Option", "ShowSafetyRate", 0, trading.c_str()) != 0;
  Label1005->Caption = SimpleFundsLine(Label1005->Caption, account.available, account.safetyRate, safetyRate);
}

// ---------------------------------------------------------------- what the query shows

void OrderPanelSubmitHost::ShowVolumeLine(const std::string &text, uint32_t color, bool visible) {
  TLabel *label = panel_.Label1005;
  if (label == nullptr) return;
  label->Font->Color = static_cast<TColor>(color);
  label->Caption = text;
  // The label stays shown whenever it has text. Passing visible = false hides it only when the
  // text is empty.
  label->Visible = visible || !text.empty();
}

void OrderPanelSubmitHost::FocusAfterIntervalBox() {
  const int state = panel_.LoginState();
  // The first target is OwnerDrawPanel1, when the login state is from 12 to 15 and XPButton48 is
  // missing or its Tag is 0. Otherwise the target is the tree view if it is visible, and the tab
  // control last.
  const bool orderPage = state >= 12 && state <= 15 && (panel_.XPButton48 == nullptr || panel_.XPButton48->Tag == 0);
  if (orderPage) FocusVolumeControl(panel_.OwnerDrawPanel1);
  else if (panel_.XPTreeView1 != nullptr && panel_.XPTreeView1->Visible) FocusVolumeControl(panel_.XPTreeView1);
  else FocusVolumeControl(panel_.XPTabControl1);
}

// Only the normal layout's price edit is focused here. The overload taking a layout chooses the
// edit of each layout.
void OrderPanelSubmitHost::FocusPriceEdit() { FocusVolumeControl(panel_.XPEdit2); }
