// The trading parameter dialog's pages 0 to 2: loading the panel's settings
// into the controls, the rules between the controls, the layout controls
// that write at once, and storing on 确定.
#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "platform/kernel/Profile.h"
#include "platform/user/MessageBox.h"
#include "settings/Option/Optiondlg.h"
#include "trading/contracts/ContractTable.h"

namespace {

// Selects the index clamped to the item range, or -1 for an empty combo. For example, index 7 on
// three items selects 2, and -3 selects 0.
void SelectIndex(TXPComboBox *combo, int index) {
  const int count = combo->Items->Count;
  combo->ItemIndex = count == 0 ? -1 : std::clamp(index, 0, count - 1);
}

// Turns a missing selection (-1) into 0, so stored indexes are never negative.
int Chosen(const TXPComboBox *combo) { return std::max(0, static_cast<int>(combo->ItemIndex)); }

// Writes one number under the UI section of the investor file at once; with no file name, nothing
// is written.
void WriteLayout(const std::string &file, const char *key, int value) {
  if (file.empty()) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  WritePrivateProfileStringA("UI", key, text, file.c_str());
}

}  // namespace

// ---- Loading ------------------------------------------------------------------------

void TOptionDlg::LoadSettings() {
  // Copies the settings into the controls, then calls the rule handlers by hand so enabled states
  // match the loaded values.
  const InvestorTradeSettings &s = *FContext.settings;
  // The pending combo and its label show only when the trade system kind is 1.
  const bool nonTradingRow = FContext.tradeSystemKind == 1;
  LabelAutopending->Visible = nonTradingRow;
  XPComboBoxAutopending->Visible = nonTradingRow;

  // The float box's rule gives both boxes its state; while floating they
  // then show their own switches.
  XPCheckBox10->Checked = s.floatUI != 0;
  // When not floating, both sub-boxes are left unticked whatever their stored switches say.
  XPCheckBox10Click(XPCheckBox10);
  if (s.floatUI != 0) {
    XPCheckBox16->Checked = s.floatUIAutoHide != 0;
    XPCheckBox17->Checked = s.quickDeal != 0;
  }
  // Kept in FAlpha, limited to 0..90, and written back unchanged by StoreSettings.
  FAlpha = std::clamp(s.alpha, 0, 90);
  // Loading shows no warning.
  TNotifyEvent express = std::move(XPCheckBox14->OnClick);
  XPCheckBox14->OnClick = nullptr;
  XPCheckBox14->Checked = s.expressOrder != 0;
  XPCheckBox14->OnClick = std::move(express);

  XPCheckBox3->Checked = s.directCancelOrder != 0;
  XPCheckBox11->Checked = s.clickOrderToClose != 0;
  XPCheckBox2->Checked = s.fastClosePosition != 0;
  XPCheckBox6->Checked = s.syncContract != 0;
  XPCheckBox18->Checked = s.resetUI != 0;
  XPCheckBox7->Checked = s.resetToNow != 0;
  XPCheckBox13->Checked = s.resetToOpen != 0;
  XPCheckBox8->Checked = s.useLastClose != 0;
  XPCheckBox12->Checked = s.playDealSound != 0;
  // The sound path is cut to 259 characters, as StoreSettings and WriteScriptKeys also cut it.
  XPEdit1->Text = s.dealSound.substr(0, 259);
  SelectIndex(XPComboBoxAutopending, s.autopending1);

  LoadValueBox(XPCheckBox15, XPEdit8, XPUpDown9, s.manualOffset);
  LoadValueBox(XPCheckBox1, XPEdit6, XPUpDown1, s.priceOffset);
  LoadValueBox(XPCheckBox21, XPEdit2, XPUpDown3, s.priceOffsetS);
  LoadValueBox(XPCheckBox28, XPEdit11, XPUpDown16, s.priceOffsetSSell);

  // timeOut is shared: with reInputOrder it holds the re-enter delay, otherwise the cancel delay.
  // Both boxes are loaded, and the re-enter box's rule then unticks the cancel box. For example,
  // timeOut 8 with reInputOrder 1 leaves XPCheckBox4 unticked and shows 8 in XPEdit9.
  XPCheckBox4->Checked = s.timeOut > 0;
  XPCheckBox4Click(XPCheckBox4);
  // An unset delay shows 5, the same value EnableValue restores on unticking.
  ShowValue(XPEdit7, s.timeOut > 0 ? s.timeOut : 5);
  XPCheckBox22->Checked = s.timeOutS > 0;
  XPCheckBox4Click(XPCheckBox22);
  ShowValue(XPEdit3, s.timeOutS > 0 ? s.timeOutS : 5);
  ShowValue(XPEdit12, s.stopTrigger);
  ShowValue(XPEdit4, s.stopTriggerP);
  SelectIndex(XPComboBox1, s.stopExpiredDefault);
  SelectIndex(XPComboBox2, s.stopTriggerMethodL);
  SelectIndex(XPComboBox3, s.stopTriggerMethodP);
  SelectIndex(XPComboBox7, s.stopPPrice);
  SelectIndex(XPComboBox8, s.stopLPrice);

  XPCheckBox27->Checked = s.reInputOrder != 0;
  XPCheckBox27Click(XPCheckBox27);
  // The re-enter edit shows the shared delay field, not a field of its own.
  ShowValue(XPEdit9, s.reInputOrder != 0 ? s.timeOut : 5);
  XPCheckBox29->Checked = s.reInputOrderS != 0;
  XPCheckBox27Click(XPCheckBox29);
  ShowValue(XPEdit13, s.reInputOrderS != 0 ? s.timeOutS : 5);

  // Runs are built once per load, and both contract pages index into them by row.
  FRuns = tradeoptions::ContractRuns(ContractTable, ContractCount);
  FillStopList();

  // The keyboard order layout is layout 1.
  XPCheckBox30->Checked = FOrderLayout == 1;
  // Setting the key edits' texts runs their change rules, which also fills FKeys.
  LoadQuickKeys();

  SelectIndex(XPComboBox5, s.orderColor);
  SelectIndex(XPComboBoxF5, s.defaultPrice);
  XPCheckBoxF25->Checked = s.refreshPrice != 0;

  XPCheckBoxLock->Checked = s.autoLockSystem >= 1;
  XPCheckBoxLockClick(XPCheckBoxLock);
  ShowValue(XPEdit5, s.autoLockSystem >= 1 ? s.autoLockSystem : 5);
  XPCheckBoxAutoAdjustPrice->Checked = s.autoAdjustPrice >= 1;
  XPCheckBoxAutoAdjustPriceClick(XPCheckBoxAutoAdjustPrice);
  ShowValue(XPEdit15, s.autoAdjustPrice >= 1 ? s.autoAdjustPrice : 1);
  XPCheckBox25->Checked = s.autoCancleOrder != 0;

  SelectIndex(XPComboBox4, s.layOut1);
  SelectIndex(XPComboBox6, s.layOut2);

  XPTabControl1->TabIndex = 0;
  // With speculation only, the hedge flag tab is removed.
  if (FOnlySpeculation) XPTabControl1->Tabs->Delete(6);
  ShowPage(0);
}

// Ticks the box for any nonzero value and enables the value controls to match; the value is shown
// even when it is 0.
void TOptionDlg::LoadValueBox(TXPCheckBox *box, TXPEdit *edit, TXPUpDown *upDown, int value) {
  box->Checked = value != 0;
  edit->Enabled = box->Checked;
  upDown->Enabled = box->Checked;
  ShowValue(edit, value);
}

// ---- Rules of the controls ------------------------------------------------------------

// A box heading a value enables the value while ticked; unticking puts the
// value back to resetValue.
void TOptionDlg::EnableValue(TXPCheckBox *box, TXPEdit *edit, TXPUpDown *upDown, int resetValue) {
  const bool on = box->Checked;
  edit->Enabled = on;
  upDown->Enabled = on;
  // For example, an unticked lock box shows 5 again, while an unticked price offset shows 0.
  if (!on) ShowValue(edit, resetValue);
}

// One handler serves three offset boxes, told apart by Sender; any other Sender does nothing.
void TOptionDlg::XPCheckBox1Click(TObject *Sender) {
  if (Sender == XPCheckBox1) EnableValue(XPCheckBox1, XPEdit6, XPUpDown1, 0);
  if (Sender == XPCheckBox21) EnableValue(XPCheckBox21, XPEdit2, XPUpDown3, 0);
  if (Sender == XPCheckBox28) EnableValue(XPCheckBox28, XPEdit11, XPUpDown16, 0);
}

// The cancel-only and the cancel-and-re-enter boxes of a page exclude each
// other; a ticked box shows its up-down's position.
void TOptionDlg::XPCheckBox4Click(TObject *Sender) {
  // Serves XPCheckBox4 and XPCheckBox22; any Sender other than XPCheckBox4 is treated as
  // XPCheckBox22.
  const bool page1 = Sender == XPCheckBox4;
  TXPCheckBox *box = page1 ? XPCheckBox4 : XPCheckBox22;
  TXPEdit *edit = page1 ? XPEdit7 : XPEdit3;
  TXPUpDown *upDown = page1 ? XPUpDown2 : XPUpDown5;
  EnableValue(box, edit, upDown, 5);
  if (!box->Checked) return;
  // The edit takes the up-down's current position rather than the stored value.
  ShowValue(edit, upDown->Position);
  (page1 ? XPCheckBox27 : XPCheckBox29)->Checked = false;
}

// Mirrors XPCheckBox4Click for the re-enter boxes; ticking one unticks the cancel box of the same
// pair.
void TOptionDlg::XPCheckBox27Click(TObject *Sender) {
  const bool page1 = Sender == XPCheckBox27;
  TXPCheckBox *box = page1 ? XPCheckBox27 : XPCheckBox29;
  TXPEdit *edit = page1 ? XPEdit9 : XPEdit13;
  TXPUpDown *upDown = page1 ? XPUpDown14 : XPUpDown17;
  EnableValue(box, edit, upDown, 5);
  if (!box->Checked) return;
  ShowValue(edit, upDown->Position);
  (page1 ? XPCheckBox4 : XPCheckBox22)->Checked = false;
}

void TOptionDlg::XPCheckBox10Click(TObject *) {
  // Both sub-switches follow the float switch; LoadSettings calls this first and then restores
  // their own values.
  XPCheckBox16->Checked = XPCheckBox10->Checked;
  XPCheckBox17->Checked = XPCheckBox10->Checked;
}

void TOptionDlg::XPCheckBox14Click(TObject *) {
  // Warns only when the box becomes ticked; LoadSettings detaches this handler while loading.
  if (!XPCheckBox14->Checked) return;
  MessageBoxA(Handle, "启用“一键下单”后，按下“买入”或“卖出”按钮时委托将直接发出，不再需要确认。  ", "警告",
              MB_OK | MB_ICONWARNING | MB_TOPMOST);
}

void TOptionDlg::XPCheckBox15Click(TObject *) { EnableValue(XPCheckBox15, XPEdit8, XPUpDown9, 0); }
void TOptionDlg::XPCheckBoxLockClick(TObject *) { EnableValue(XPCheckBoxLock, XPEdit5, XPUpDown7, 5); }
void TOptionDlg::XPCheckBoxAutoAdjustPriceClick(TObject *) {
  EnableValue(XPCheckBoxAutoAdjustPrice, XPEdit15, XPUpDown19, 1);
}

void TOptionDlg::XPComboBox8Change(TObject *) { ApplyPriceKindRule(); }

// With neither stop price the opposite price, the buy and sell adjustments
// do not apply.
void TOptionDlg::ApplyPriceKindRule() {
  // Index 0 in either stop price combo enables the buy and sell price adjustments. When disabled
  // they are unticked, so StoreSettings stores 0 for them.
  const bool apply = XPComboBox8->ItemIndex == 0 || XPComboBox7->ItemIndex == 0;
  for (TXPCheckBox *box : {XPCheckBox21, XPCheckBox28}) {
    if (!apply) box->Checked = false;
    box->Enabled = apply;
  }
  XPEdit2->Enabled = apply && XPCheckBox21->Checked;
  XPUpDown3->Enabled = apply && XPCheckBox21->Checked;
  XPEdit11->Enabled = apply && XPCheckBox28->Checked;
  XPUpDown16->Enabled = apply && XPCheckBox28->Checked;
}

// ---- Layout controls: written at once ----------------------------------------------

void TOptionDlg::XPRadioButton1Click(TObject *) {
  // The radio pair is kept exclusive here, and the chosen side is written to the file at once,
  // before OK.
  if (!XPRadioButton1->Checked) return;
  XPRadioButton2->Checked = false;
  WriteLayout(InvestorFile(), "Left", 0);
}

void TOptionDlg::XPRadioButton2Click(TObject *) {
  if (!XPRadioButton2->Checked) return;
  XPRadioButton1->Checked = false;
  WriteLayout(InvestorFile(), "Left", 1);
}

// Records the index before the user picks, so a Change that would equal the other layout can go
// back to it.
void TOptionDlg::XPComboBox4DropDown(TObject *) { FContext.settings->layOut1 = XPComboBox4->ItemIndex; }
void TOptionDlg::XPComboBox6DropDown(TObject *) { FContext.settings->layOut2 = XPComboBox6->ItemIndex; }

void TOptionDlg::XPComboBox4Change(TObject *) {
  // The two layout combos may not hold the same layout. For example, with layOut1 0 and layOut2 1,
  // picking 1 in XPComboBox4 shows the message and returns it to 0. The index is written in either
  // case.
  if (XPComboBox4->ItemIndex == XPComboBox6->ItemIndex) {
    MessageBoxA(nullptr, "请选择不同的版面!", "提示", MB_OK);
    SelectIndex(XPComboBox4, FContext.settings->layOut1);
  }
  WriteLayout(InvestorFile(), "LayOut1", XPComboBox4->ItemIndex);
}

void TOptionDlg::XPComboBox6Change(TObject *) {
  if (XPComboBox4->ItemIndex == XPComboBox6->ItemIndex) {
    MessageBoxA(nullptr, "请选择不同的版面!", "提示", MB_OK);
    SelectIndex(XPComboBox6, FContext.settings->layOut2);
  }
  WriteLayout(InvestorFile(), "LayOut2", XPComboBox6->ItemIndex);
}

// ---- Storing --------------------------------------------------------------------------

int TOptionDlg::ReadValue(TXPEdit *edit, TXPUpDown *upDown) const {
  // Text that is not a plain integer reads as 0 and is then clamped; for example, "abc" with range
  // 1..99 gives 1.
  return tradeoptions::Clamp(tradeoptions::EditNumber(edit->Text), upDown->Min, upDown->Max);
}

void TOptionDlg::XPButton1Click(TObject *) {
  // On the stop page a pending stop edit is committed first, and the null Sender suppresses its
  // messages.
  if (XPTabControl1->TabIndex == 3) XPButton37Click(nullptr);
  StoreSettings();
  // Setting ModalResult closes the modal dialog with OK.
  ModalResult = mrOk;
}

void TOptionDlg::StoreSettings() {
  InvestorTradeSettings &s = *FContext.settings;
  // An unticked value is stored as 0, which LoadValueBox reads back as unticked.
  auto boxed = [this](TXPCheckBox *box, TXPEdit *edit, TXPUpDown *upDown) {
    return box->Checked ? ReadValue(edit, upDown) : 0;
  };
  s.floatUI = XPCheckBox10->Checked;
  s.floatUIAutoHide = XPCheckBox16->Checked;
  s.quickDeal = XPCheckBox17->Checked;
  s.alpha = FAlpha;
  s.expressOrder = XPCheckBox14->Checked;
  s.directCancelOrder = XPCheckBox3->Checked;
  s.clickOrderToClose = XPCheckBox11->Checked;
  s.fastClosePosition = XPCheckBox2->Checked;
  s.resetUI = XPCheckBox18->Checked;
  s.resetToNow = XPCheckBox7->Checked;
  s.resetToOpen = XPCheckBox13->Checked;
  s.useLastClose = XPCheckBox8->Checked;
  s.stopLPrice = Chosen(XPComboBox8);
  s.stopPPrice = Chosen(XPComboBox7);
  s.actionOnLimit = XPCheckBox19->Checked;
  s.actionOnLimitS = XPCheckBox20->Checked;
  s.stopExpiredDefault = Chosen(XPComboBox1);
  s.stopTriggerMethodL = Chosen(XPComboBox2);
  s.stopTriggerMethodP = Chosen(XPComboBox3);
  s.syncContract = XPCheckBox6->Checked;
  s.playDealSound = XPCheckBox12->Checked;
  s.dealSound = std::string(XPEdit1->Text).substr(0, 259);
  s.autopending1 = Chosen(XPComboBoxAutopending);
  s.manualOffset = boxed(XPCheckBox15, XPEdit8, XPUpDown9);
  s.priceOffset = boxed(XPCheckBox1, XPEdit6, XPUpDown1);
  s.priceOffsetS = boxed(XPCheckBox21, XPEdit2, XPUpDown3);
  s.priceOffsetSSell = boxed(XPCheckBox28, XPEdit11, XPUpDown16);
  // The cancel delay and the re-enter delay share timeOut; if both boxes were ticked, the re-enter
  // delay wins because it is assigned last.
  s.timeOut = 0;
  if (XPCheckBox4->Checked) s.timeOut = ReadValue(XPEdit7, XPUpDown2);
  if (XPCheckBox27->Checked) s.timeOut = ReadValue(XPEdit9, XPUpDown14);
  s.reInputOrder = XPCheckBox27->Checked;
  s.timeOutS = 0;
  if (XPCheckBox22->Checked) s.timeOutS = ReadValue(XPEdit3, XPUpDown5);
  if (XPCheckBox29->Checked) s.timeOutS = ReadValue(XPEdit13, XPUpDown17);
  s.reInputOrderS = XPCheckBox29->Checked;
  s.stopTrigger = ReadValue(XPEdit12, XPUpDown4);
  s.stopTriggerP = ReadValue(XPEdit4, XPUpDown6);
  s.defaultPrice = Chosen(XPComboBoxF5);
  s.refreshPrice = XPCheckBoxF25->Checked;
  s.autoLockSystem = boxed(XPCheckBoxLock, XPEdit5, XPUpDown7);
  s.autoAdjustPrice = boxed(XPCheckBoxAutoAdjustPrice, XPEdit15, XPUpDown19);
  s.autoCancleOrder = XPCheckBox25->Checked;
  s.orderColor = Chosen(XPComboBox5);

  // Ticked gives layout 1; unticking changes only layout 1 to 0 and keeps any other layout.
  FOrderLayout = tradeoptions::OrderLayoutAfterOk(FContext.orderLayout, XPCheckBox30->Checked);
  tradeoptions::WriteOrderLayout(FOrderLayout);
  // The remaining writes go to the investor file; the order layout was written to the shared path
  // instead.
  const std::string file = InvestorFile();
  tradeoptions::WriteScriptKeys(file, s);
  StoreQuickKeys();
  tradeoptions::WriteOrderColor(file, s.orderColor);
}
