// The bank-futures transfer pages of the trading panel (the transfer page
// in XPTabControl3 and the money in-and-out page in XPTabControl6), the
// password panel of the queries page and the money in-and-out password tab.
// Every operation is one adapter call; the results arrive through the
// dispatcher, which shows them here (the bank part of TradePanelView).
//
// Passwords are typed into masked edits, cleared after every call, and the
// copies made of them are wiped; none is shown, logged or stored.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "controls/XPComboBox.h"
#include "controls/XPListView.h"
#include "controls/XPMemo.h"
#include "controls/XPPriceEdit.h"
#include "controls/XPTabControl.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "platform/kernel/PathMap.h"
#include "platform/kernel/Profile.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/PlaceControl.h"
#include "platform/vcl/StdCtrls.h"
#include "trading/dispatch/BankResults.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/link/TraderDllApi.h"
#include "trading/panel/PanelShell/PanelLock.h"
#include "trading/panel/PanelTree/PageRules.h"
#include "trading/panel/TradePanel/TradePanel.h"

namespace tradepanel_bank {

// The icon flag shared by every error box in this file; the password handlers pass it to
// MessageBoxA with the host window as owner.
constexpr UINT kErrorBox = MB_ICONERROR;
// Used both as MaxLength of every password edit and as the default cap of Read, so no text copied
// by Read is longer than a password edit accepts; amounts read through Read are capped the same
// way.
constexpr size_t kPasswordLength = 63;
constexpr const char *kSharedConsignFile = "..\\cfg\\Consign.ini";
// Takes one int, the withdrawal floor; it is formatted only when TransferLimit returns a nonzero
// value, otherwise the notice label is emptied.
constexpr const char *kNotice = "交易期间，出金下限为%i元。";

// Every button placed here is 22 px high; only the width varies, 60 px unless given.
TXPButton *Button(TComponent *owner, TWinControl *parent, const char *name, const char *caption, int x, int y,
                  int w = 60) {
  TXPButton *button = PlaceNamed<TXPButton>(owner, parent, name, x, y, w, 22);
  button->Caption = caption;
  return button;
}

// Masked with '*' and capped at kPasswordLength characters, so typed passwords are never shown and
// never longer than Read keeps.
TXPEdit *PasswordEdit(TComponent *owner, TWinControl *parent, const char *name, int x, int y, int w = 120) {
  TXPEdit *edit = PlaceNamed<TXPEdit>(owner, parent, name, x, y, w, 20);
  edit->PasswordChar = '*';
  edit->MaxLength = static_cast<int>(kPasswordLength);
  return edit;
}

// The "待查" caption is the placeholder for a balance not yet asked; ShowBankPage and
// XPComboBoxBankChange put it back, and SetBankField replaces it with an answer.
TPanel *FundsField(TComponent *owner, TWinControl *parent, const char *name, int x, int y) {
  TPanel *field = PlaceNamed<TPanel>(owner, parent, name, x, y, 100, 20);
  field->BevelOuter = bvLowered;
  field->Caption = "待查";
  return field;
}

// A null label is ignored, so a notice for a page that was never built does nothing; colour is a
// raw 32-bit value such as kTextBlue for progress or kTextRed for errors.
void SetNotice(TLabel *label, const std::string &text, uint32_t colour) {
  if (label == nullptr) return;
  label->Caption = text.c_str();
  label->Font->Color = static_cast<TColor>(colour);
}

// The text of an edit, at most max characters.
std::string Read(const TCustomEdit *edit, size_t max = kPasswordLength) {
  // A null edit gives an empty string, which the callers treat like an empty password.
  if (edit == nullptr) return std::string();
  std::string text = static_cast<std::string>(edit->Text);
  if (text.size() > max) text.resize(max);
  return text;
}

// Empties an edit; its old text is overwritten first, so that the bytes of
// a password do not stay behind in the edit's buffer.
void Wipe(TCustomEdit *edit) {
  if (edit == nullptr) return;
  // The edit is overwritten with as many spaces as it holds characters before it is emptied; an
  // edit that is already empty skips the overwrite.
  const size_t length = static_cast<std::string>(edit->Text).size();
  if (length > 0) edit->Text = AnsiString(std::string(length, ' ').c_str());
  edit->Text = "";
}

// An amount as the user typed it: a decimal number, 0 when it is none.
double ParseAmount(const std::string &text) {
  // strtod skips leading blanks; only spaces may follow the number. For example " 12.50 " gives
  // 12.5, while "12,5", "abc" and "" give 0; a negative number comes back as typed and is refused
  // by the callers' > 0 check.
  char *end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return 0;
  while (*end == ' ') ++end;
  return *end == '\0' ? value : 0;
}

std::string Formatted(const char *format, int value) {
  // A 128-byte buffer: snprintf cuts longer results, which is enough for the one-int formats used
  // here.
  char text[128];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The passwords and amount of one transfer form, wiped when dropped.
struct TransferInput {
  std::string fund;
  std::string bank;
  std::string amount;
  // Runs on every return path of RunTransfer and QueryBankBalance, so the early exits after a
  // failed check wipe the copies too.
  ~TransferInput() {
    panel_shell::WipeText(fund);
    panel_shell::WipeText(bank);
    panel_shell::WipeText(amount);
  }
};

}  // namespace tradepanel_bank

using namespace tradepanel_bank;

// ---- Construction ----------------------------------------------------------------------

void TradePanel::CreateBankControls() {
  // Every builder runs only when its host control exists; all created controls are owned by
  // components_, and XPComboBoxBank, XPListViewInOut and XPButton53 are controls made elsewhere
  // that are only placed here.
  TComponent *owner = components_.get();
  if (XPTabControl3 != nullptr) CreateTransferPage(owner);
  if (XPTabControl6 != nullptr) CreateMoneyPage(owner);
  if (Panel15 != nullptr) CreatePasswordPanel(owner);
}

void TradePanel::CreateTransferPage(TComponent *owner) {
  PanelBank = PlaceNamed<TPanel>(owner, XPTabControl3, "PanelBank", 3, 30, 594, 188);
  PanelBank->BevelOuter = bvNone;
  // Tag holds the withdrawal floor; it starts at 0 and XPTabControl3Change overwrites it with
  // TransferLimit each time the page changes.
  PanelBank->Tag = 0;
  PanelBankTransfer = PlaceNamed<TPanel>(owner, PanelBank, "PanelBankTransfer", 0, 0, 594, 188);
  PanelBankTransfer->BevelOuter = bvNone;
  TPanel *p = PanelBankTransfer;
  PlaceLabel(owner, p, "LabelBank1", "转帐银行:", 4, 6);
  // The bank combo is not created here, only moved onto the form; choosing another bank marks the
  // bank balance as unknown again.
  XPComboBoxBank->Parent = p;
  XPComboBoxBank->SetBounds(70, 2, 160, 20);
  XPComboBoxBank->OnChange = [this](TObject *sender) { XPComboBoxBankChange(sender); };
  PlaceLabel(owner, p, "LabelBank2", "转帐金额:", 4, 30);
  XPPriceEditBank2 = PlaceNamed<TXPPriceEdit>(owner, p, "XPPriceEditBank2", 70, 26, 120, 20);
  PlaceLabel(owner, p, "LabelBank3", "资金密码:", 4, 54);
  XPEditBank1 = PasswordEdit(owner, p, "XPEditBank1", 70, 50);
  PlaceLabel(owner, p, "LabelBank4", "银行密码:", 4, 78);
  XPEditBank2 = PasswordEdit(owner, p, "XPEditBank2", 70, 74);
  PlaceLabel(owner, p, "LabelBank5", "期货资金:", 250, 6);
  PanelBank2 = FundsField(owner, p, "PanelBank2", 316, 2);
  XPButtonBank4 = Button(owner, p, "XPButtonBank4", "查询", 420, 1);
  XPButtonBank4->OnClick = [this](TObject *sender) { XPButtonBank4Click(sender); };
  PlaceLabel(owner, p, "LabelBank6", "银行资金:", 250, 30);
  PanelBank3 = FundsField(owner, p, "PanelBank3", 316, 26);
  XPButtonBank3 = Button(owner, p, "XPButtonBank3", "查询", 420, 25);
  XPButtonBank3->OnClick = [this](TObject *sender) { XPButtonBank3Click(sender); };
  XPButtonBank1 = Button(owner, p, "XPButtonBank1", "入金", 70, 100);
  XPButtonBank1->OnClick = [this](TObject *sender) { XPButtonBank1Click(sender); };
  XPButtonBank2 = Button(owner, p, "XPButtonBank2", "出金", 134, 100);
  XPButtonBank2->OnClick = [this](TObject *sender) { XPButtonBank2Click(sender); };
  LabelBankNotice = PlaceLabel(owner, p, "LabelBankNotice", "", 4, 128);
  // The record tab.
  XPMemoBank = PlaceNamed<TXPMemo>(owner, PanelBank, "XPMemoBank", 0, 0, 578, 140);
  XPMemoBank->ReadOnly = true;
  XPMemoBank->ScrollBars = ssBoth;
  XPMemoBank->Visible = false;
  XPButton53Query = Button(owner, PanelBank, "XPButton53Query", "查询", 0, 144);
  XPButton53Query->OnClick = [this](TObject *sender) { XPButton53QueryClick(sender); };
  XPButton53Query->Visible = false;
  // Both the tab control and the panel relay the page when resized; the last call lays it out once
  // at creation.
  XPTabControl3->OnResize = [this](TObject *) { LayOutTransferPage(); };
  PanelBank->OnResize = [this](TObject *) { LayOutTransferPage(); };
  LayOutTransferPage();
}

void TradePanel::CreateMoneyPage(TComponent *owner) {
  PanelInOut = PlaceNamed<TPanel>(owner, XPTabControl6, "PanelInOut", 3, 30, 594, 188);
  PanelInOut->BevelOuter = bvNone;
  // Tag holds the withdrawal floor, set by XPTabControl6Change from TransferLimit.
  PanelInOut->Tag = 0;
  // 出入金操作
  PanelInOutTransfer = PlaceNamed<TPanel>(owner, PanelInOut, "PanelInOutTransfer", 0, 0, 594, 188);
  PanelInOutTransfer->BevelOuter = bvNone;
  TPanel *p = PanelInOutTransfer;
  PlaceLabel(owner, p, "LabelInOut1", "签约银行:", 4, 6);
  XPComboBoxInOutBank = PlaceNamed<TXPComboBox>(owner, p, "XPComboBoxInOutBank", 70, 2, 160, 20);
  // A drop-down list, so only listed banks can be chosen and ItemIndex is the index ChosenBank
  // uses.
  XPComboBoxInOutBank->Style = csDropDownList;
  PlaceLabel(owner, p, "LabelInOut2", "金额:", 4, 30);
  XPEdit7 = PlaceNamed<TXPEdit>(owner, p, "XPEdit7", 70, 26, 120, 20);
  PlaceLabel(owner, p, "LabelInOut3", "资金密码:", 4, 54);
  XPEditInOutFund = PasswordEdit(owner, p, "XPEditInOutFund", 70, 50);
  PlaceLabel(owner, p, "LabelInOut4", "银行密码:", 4, 78);
  XPEditInOutBank = PasswordEdit(owner, p, "XPEditInOutBank", 70, 74);
  PlaceLabel(owner, p, "LabelInOut5", "可取资金:", 250, 6);
  Panel20 = FundsField(owner, p, "Panel20", 316, 2);
  XPButton55 = Button(owner, p, "XPButton55", "查询", 420, 1);
  XPButton55->OnClick = [this](TObject *sender) { XPButton55Click(sender); };
  PlaceLabel(owner, p, "LabelInOut6", "银行资金:", 250, 30);
  Panel23 = FundsField(owner, p, "Panel23", 316, 26);
  XPButton57 = Button(owner, p, "XPButton57", "查询", 420, 25);
  XPButton57->OnClick = [this](TObject *sender) { XPButton57Click(sender); };
  XPButton56 = Button(owner, p, "XPButton56", "入金", 70, 100);
  XPButton56->OnClick = [this](TObject *sender) { XPButton56Click(sender); };
  XPButton54 = Button(owner, p, "XPButton54", "出金", 134, 100);
  XPButton54->OnClick = [this](TObject *sender) { XPButton54Click(sender); };
  Label30 = PlaceLabel(owner, p, "Label30", "", 4, 128);
  // 出入金查询: the record list and its query button (made with the page).
  XPListViewInOut->Parent = PanelInOut;
  XPButton53->Parent = PanelInOut;
  XPButton53->Caption = "查询";
  XPButton53->OnClick = [this](TObject *sender) { XPButton53Click(sender); };
  LabelInOutNote = PlaceLabel(owner, PanelInOut, "LabelInOutNote", "待处理才可撤", 70, 0);
  // Hidden until the record tab (index 1) is chosen.
  LabelInOutNote->Visible = false;
  // 出入金密码修改
  PanelInOutPassword = PlaceNamed<TPanel>(owner, PanelInOut, "PanelInOutPassword", 0, 0, 594, 188);
  PanelInOutPassword->BevelOuter = bvNone;
  PanelInOutPassword->Visible = false;
  p = PanelInOutPassword;
  PlaceLabel(owner, p, "LabelInOut7", "当前密码", 4, 6);
  XPEditIOPwd1 = PasswordEdit(owner, p, "XPEditIOPwd1", 100, 2);
  PlaceLabel(owner, p, "LabelInOut8", "新密码", 4, 30);
  XPEditIOPwd2 = PasswordEdit(owner, p, "XPEditIOPwd2", 100, 26);
  PlaceLabel(owner, p, "LabelInOut9", "再次输入新密码", 4, 54);
  XPEditIOPwd3 = PasswordEdit(owner, p, "XPEditIOPwd3", 100, 50);
  XPButton61 = Button(owner, p, "XPButton61", "修改", 100, 76);
  XPButton61->OnClick = [this](TObject *sender) { XPButton61Click(sender); };
  XPTabControl6->OnChange = [this](TObject *sender) { XPTabControl6Change(sender); };
  XPTabControl6->OnResize = [this](TObject *) { LayOutMoneyPage(); };
  PanelInOut->OnResize = [this](TObject *) { LayOutMoneyPage(); };
  LayOutMoneyPage();
}

void TradePanel::CreatePasswordPanel(TComponent *owner) {
  // The password type is read from XPComboBox2 by XPButton25Click, 0 or 1; the three masked edits
  // hold the current password and the new one twice.
  PlaceLabel(owner, Panel15, "LabelPwd0", "密码类型:", 4, 12);
  PlaceLabel(owner, Panel15, "LabelPwd1", "当前密码:", 4, 36);
  XPEditPwd1 = PasswordEdit(owner, Panel15, "XPEditPwd1", 80, 32, 100);
  PlaceLabel(owner, Panel15, "LabelPwd2", "新密码:", 4, 60);
  XPEditPwd2 = PasswordEdit(owner, Panel15, "XPEditPwd2", 80, 56, 100);
  PlaceLabel(owner, Panel15, "LabelPwd3", "再次输入新密码:", 4, 84);
  XPEditPwd3 = PasswordEdit(owner, Panel15, "XPEditPwd3", 80, 80, 100);
  XPButton25 = Button(owner, Panel15, "XPButton25", "修改", 80, 106);
  XPButton25->OnClick = [this](TObject *sender) { XPButton25Click(sender); };
}

// The transfer panel 6 px narrower and 30 px lower than its tab control,
// the record memo 16 px narrower and 48 px lower than the panel.
void TradePanel::LayOutTransferPage() {
  if (PanelBank == nullptr) return;
  // With a 600 x 218 tab control the panel becomes 594 x 188 at (3, 27), the memo 578 x 140 at (8,
  // 8), and the query button top 8 + 140 + 6 = 154; negative sizes are clamped to 0.
  const int w = XPTabControl3->Width - 6, h = XPTabControl3->Height - 30;
  // The panel is resized only when its size differs, so the panel's OnResize, which calls this
  // method again, finds the size equal and does not set it a second time.
  if (PanelBank->Width != w || PanelBank->Height != h) PanelBank->SetBounds(3, 27, w > 0 ? w : 0, h > 0 ? h : 0);
  PanelBankTransfer->SetBounds(0, 0, PanelBank->Width, PanelBank->Height);
  const int mw = PanelBank->Width - 16, mh = PanelBank->Height - 48;
  XPMemoBank->SetBounds(8, 8, mw > 0 ? mw : 0, mh > 0 ? mh : 0);
  XPButton53Query->SetBounds(8, XPMemoBank->Top + XPMemoBank->Height + 6, 60, 22);
}

// The money panel 6 and 30 px inside its tab control, the record list 16 px
// inside the panel in both directions.
void TradePanel::LayOutMoneyPage() {
  if (PanelInOut == nullptr) return;
  // With a 600 x 218 tab control the panel is 594 x 188, the list 578 x 146 (188 - 42, leaving
  // room for the button row), the button top 8 + 146 + 4 = 158 and the note top 162.
  const int w = XPTabControl6->Width - 6, h = XPTabControl6->Height - 30;
  if (PanelInOut->Width != w || PanelInOut->Height != h) PanelInOut->SetBounds(3, 27, w > 0 ? w : 0, h > 0 ? h : 0);
  PanelInOutTransfer->SetBounds(0, 0, PanelInOut->Width, PanelInOut->Height);
  PanelInOutPassword->SetBounds(0, 0, PanelInOut->Width, PanelInOut->Height);
  const int lw = PanelInOut->Width - 16, lh = PanelInOut->Height - 16 - 26;
  XPListViewInOut->SetBounds(8, 8, lw > 0 ? lw : 0, lh > 0 ? lh : 0);
  XPButton53->SetBounds(8, XPListViewInOut->Top + XPListViewInOut->Height + 4, 60, 22);
  LabelInOutNote->Left = 76;
  LabelInOutNote->Top = XPButton53->Top + 4;
}

// ---- The page and its tabs -----------------------------------------------------------------

// The function tree opens the program's own transfer page: the inputs
// emptied, the balances to be asked for, the tabs shown.
void TradePanel::ShowBankPage() {
  // The amount and both passwords are overwritten before the page is shown, so nothing typed on an
  // earlier visit remains.
  for (TCustomEdit *edit : std::initializer_list<TCustomEdit *>{XPEditBank1, XPEditBank2, XPPriceEditBank2}) Wipe(edit);
  if (PanelBank2 != nullptr) PanelBank2->Caption = "待查";
  if (PanelBank3 != nullptr) PanelBank3->Caption = "待查";
  // Running both tab handlers directly refreshes the page visibility, the floor in Tag and the
  // notices without waiting for a tab change.
  XPTabControl3Change(XPTabControl3);
  XPTabControl6Change(XPTabControl6);
}

// Without a session the floor is 0, which leaves the notice empty.
int TradePanel::TransferLimit() const { return links_.session != nullptr ? links_.session->FutureToBankLimit() : 0; }

void TradePanel::XPTabControl3Change(TObject *) {
  if (XPTabControl3 == nullptr || PanelBank == nullptr) return;
  // Whether the adapter bound its QueryBank entry decides whether the page exists for the user;
  // without it Label18 is shown in its place.
  const bool offered = TraderDllApi.QueryBank != nullptr;
  PanelBank->Visible = offered;
  Label18->Visible = !offered;
  if (!offered) return;
  PanelBank->Tag = TransferLimit();
  // A TabIndex of -1 (no tab selected) counts as the transfer tab.
  const bool transfer = XPTabControl3->TabIndex <= 0;
  if (transfer) {
    const int limit = static_cast<int>(PanelBank->Tag);
    // For a floor of 50000 the notice shows that number in kNotice; a floor of 0 empties the
    // notice.
    SetNotice(LabelBankNotice, limit != 0 ? Formatted(kNotice, limit) : std::string(), kTextBlue);
  }
  PanelBankTransfer->Visible = transfer;
  XPMemoBank->Visible = !transfer;
  XPButton53Query->Visible = !transfer;
  LayOutTransferPage();
}

void TradePanel::XPTabControl6Change(TObject *) {
  if (XPTabControl6 == nullptr || PanelInOut == nullptr) return;
  const bool offered = TraderDllApi.QueryBank != nullptr;
  PanelInOut->Visible = offered;
  if (!offered) return;
  PanelInOut->Tag = TransferLimit();
  // A negative index counts as tab 0; tab 0 shows the form, 1 the record list, 2 the password
  // panel, and any other index hides all three.
  const int tab = XPTabControl6->TabIndex < 0 ? 0 : XPTabControl6->TabIndex;
  if (tab == 0) {
    const int limit = static_cast<int>(PanelInOut->Tag);
    SetNotice(Label30, limit != 0 ? Formatted(kNotice, limit) : std::string(), kTextBlue);
  }
  PanelInOutTransfer->Visible = tab == 0;
  XPListViewInOut->Visible = tab == 1;
  XPButton53->Visible = tab == 1;
  LabelInOutNote->Visible = tab == 1;
  PanelInOutPassword->Visible = tab == 2;
  LayOutMoneyPage();
}

void TradePanel::XPComboBoxBankChange(TObject *) {
  // A balance shown for the previous bank no longer applies, so the field is reset to the
  // placeholder.
  if (PanelBank3 != nullptr) PanelBank3->Caption = "待查";
}

// ---- The adapter calls ------------------------------------------------------------------------

const CZenkTransferBankField *TradePanel::ChosenBank(const TXPComboBox *combo) {
  // The combo's ItemIndex is used directly as an index into the session's bank array; no selection
  // (-1), an index past the array, a missing session or a null combo give null.
  if (links_.session == nullptr || combo == nullptr) return nullptr;
  EArray<CZenkTransferBankField> &banks = links_.session->Banks();
  const int index = combo->ItemIndex;
  if (index < 0 || index >= banks.GetCount()) return nullptr;
  return &banks.GetData()[index];
}

// Bank to futures (toFutures) or back, from either page. The fund password
// is required on the transfer page only.
void TradePanel::RunTransfer(bool toFutures, bool moneyPage) {
  // An unbound adapter entry or no chosen bank returns without any notice.
  const bool bound = toFutures ? TraderDllApi.TransferBankToFuture != nullptr : TraderDllApi.TransferFutureToBank != nullptr;
  const CZenkTransferBankField *chosen = ChosenBank(moneyPage ? XPComboBoxInOutBank : XPComboBoxBank);
  if (!bound || chosen == nullptr) return;
  TXPEdit *fundEdit = moneyPage ? XPEditInOutFund : XPEditBank1;
  TXPEdit *bankEdit = moneyPage ? XPEditInOutBank : XPEditBank2;
  // The money page uses a plain edit and the transfer page a price edit; both are read and wiped
  // through TCustomEdit.
  TCustomEdit *amountEdit = moneyPage ? static_cast<TCustomEdit *>(XPEdit7) : XPPriceEditBank2;
  TLabel *notice = moneyPage ? Label30 : LabelBankNotice;
  TransferInput in;
  in.fund = Read(fundEdit);
  in.bank = Read(bankEdit);
  in.amount = Read(amountEdit);
  const double amount = ParseAmount(in.amount);
  // Written as !(amount > 0) so that 0, negative amounts and a NaN from strtod are all refused.
  if (!(amount > 0)) {
    SetNotice(notice, "请正确填写转帐金额。", kTextRed);
    return;
  }
  if (!moneyPage && in.fund.empty()) {
    SetNotice(notice, "请填写资金密码", kTextRed);
    return;
  }
  // The edits are wiped only after both checks pass, so after a refused input the user can correct
  // the text instead of retyping it.
  Wipe(fundEdit);
  Wipe(bankEdit);
  Wipe(amountEdit);
  // The adapter gets a pointer to a local copy of the bank record, not to the session's entry, and
  // the account text is built from that copy.
  CZenkTransferBankField bank = *chosen;
  const std::string account = links_.session->BankAccountText(bank);
  const auto call = toFutures ? TraderDllApi.TransferBankToFuture : TraderDllApi.TransferFutureToBank;
  const int result = call(&bank, account.c_str(), in.fund.c_str(), in.bank.c_str(), amount);
  // A nonzero return is shown as its code; the inputs are already wiped, so the user retypes them.
  if (result != 0) {
    SetNotice(notice, Formatted("转帐失败 (%i) ", result), kTextRed);
    return;
  }
  // A zero return means only that the call was made; the notice shows progress, and the answer
  // later comes through ShowBankNotice and SetBankField.
  const char *progress = moneyPage ? (toFutures ? "正在执行转帐（入金）..." : "正在执行转帐（出金）...")
                                   : (toFutures ? "正在执行转帐（银行转期货）..." : "正在执行转帐（期货转银行）...");
  SetNotice(notice, progress, kTextBlue);
}

void TradePanel::XPButtonBank1Click(TObject *) { RunTransfer(true, false); }
void TradePanel::XPButtonBank2Click(TObject *) { RunTransfer(false, false); }
void TradePanel::XPButton56Click(TObject *) { RunTransfer(true, true); }
void TradePanel::XPButton54Click(TObject *) { RunTransfer(false, true); }

void TradePanel::QueryBankBalance(bool moneyPage) {
  const CZenkTransferBankField *chosen = ChosenBank(moneyPage ? XPComboBoxInOutBank : XPComboBoxBank);
  // As with transfers, an unbound entry or no chosen bank returns silently.
  if (TraderDllApi.QueryBankBalance == nullptr || chosen == nullptr) return;
  TXPEdit *fundEdit = moneyPage ? XPEditInOutFund : XPEditBank1;
  TXPEdit *bankEdit = moneyPage ? XPEditInOutBank : XPEditBank2;
  TLabel *notice = moneyPage ? Label30 : LabelBankNotice;
  TransferInput in;
  in.fund = Read(fundEdit);
  in.bank = Read(bankEdit);
  // Unlike a transfer, the fund password is required on both pages; the bank password may be
  // empty.
  if (in.fund.empty()) {
    SetNotice(notice, "请填写资金密码", kTextRed);
    return;
  }
  Wipe(fundEdit);
  Wipe(bankEdit);
  // The amount edit is cleared too, although the query does not use it.
  Wipe(moneyPage ? static_cast<TCustomEdit *>(XPEdit7) : XPPriceEditBank2);
  CZenkTransferBankField bank = *chosen;
  const int result =
      TraderDllApi.QueryBankBalance(&bank, links_.session->BankAccountText(bank).c_str(), in.fund.c_str(), in.bank.c_str());
  if (result != 0) {
    SetNotice(notice, Formatted("查银行资金失败 (%i) ", result), kTextRed);
    return;
  }
  SetNotice(notice, "正在查询银行资金...", kTextBlue);
}

void TradePanel::XPButtonBank3Click(TObject *) { QueryBankBalance(false); }
void TradePanel::XPButton57Click(TObject *) { QueryBankBalance(true); }

void TradePanel::QueryFuturesFunds(bool moneyPage) {
  if (TraderDllApi.QueryTradingAccount == nullptr || TraderDllApi.GetTradeDate == nullptr) return;
  // Zeroed and given a final terminator after the call, so the date passed on is always a
  // terminated string.
  char date[64] = {};
  TraderDllApi.GetTradeDate(date);
  date[sizeof date - 1] = '\0';
  const int result = TraderDllApi.QueryTradingAccount(date, 0);
  TLabel *notice = moneyPage ? Label30 : LabelBankNotice;
  if (result != 0) {
    SetNotice(notice, Formatted(moneyPage ? "查资金失败 (%i) " : "查期货资金失败 (%i) ", result), kTextRed);
    return;
  }
  SetNotice(notice, moneyPage ? "正在查询资金..." : "正在查询期货资金...", kTextBlue);
}

void TradePanel::XPButtonBank4Click(TObject *) { QueryFuturesFunds(false); }
void TradePanel::XPButton55Click(TObject *) { QueryFuturesFunds(true); }

// The shared query throttle: within the interval only its note.
bool TradePanel::TransferQueryAllowed() {
  // Without a query link there is no throttle, and every query may run.
  if (links_.queries == nullptr) return true;
  QueryThrottle &throttle = links_.queries->Throttle();
  if (throttle.TryStart()) return true;
  char text[160];
  // The refusal note goes to the transfer page's memo, even when the query came from the money
  // page.
  std::snprintf(text, sizeof text, "\r\n 为减轻对服务器的压力，两次查询之间应间隔 %u 秒。", throttle.IntervalSeconds());
  ShowBankMemo(text);
  return false;
}

void TradePanel::QueryTransferRecords(bool moneyPage) {
  // The throttle is checked first; a refused query returns before the record list is touched.
  if (!TransferQueryAllowed() || TraderDllApi.QueryBankTransferDetail == nullptr || links_.session == nullptr) return;
  const CZenkTransferBankField *chosen = nullptr;
  if (moneyPage) {
    // The list and the session's stored details are emptied before the query, so the answers fill
    // an empty list; they are emptied even when no bank is chosen and nothing is asked.
    XPListViewInOut->Items->Clear();
    links_.session->TransferDetails().Clear();
    chosen = ChosenBank(XPComboBoxInOutBank);
  } else {
    chosen = ChosenBank(XPComboBoxBank);
    // Without a chosen bank the trade system of kind 1 is asked with its
    // first bank.
    const bool kind1 =
        TraderDllApi.GetShortNameOfTradeSystem != nullptr && TraderDllApi.GetShortNameOfTradeSystem(nullptr) == 1;
    // So for kind 1 the first bank is asked when none is chosen; for other kinds no chosen bank
    // means no query.
    if (chosen == nullptr && kind1 && links_.session->Banks().GetCount() > 0) chosen = &links_.session->Banks().GetData()[0];
  }
  if (chosen == nullptr) return;
  CZenkTransferBankField bank = *chosen;
  const int result = TraderDllApi.QueryBankTransferDetail(&bank, links_.session->BankAccountText(bank).c_str());
  // The status goes to the bank memo for both pages: the failure code, or the progress text until
  // the records arrive.
  ShowBankMemo(result != 0 ? Formatted("查询转帐记录失败 (%i) ", result) : std::string("正在查询转帐记录..."));
}

void TradePanel::XPButton53QueryClick(TObject *) { QueryTransferRecords(false); }
void TradePanel::XPButton53Click(TObject *) { QueryTransferRecords(true); }

// ---- Passwords -----------------------------------------------------------------------------

namespace tradepanel_bank {

// The three password edits of a change, wiped when dropped.
struct PasswordInput {
  std::string current, fresh, again;
  // All three edits are copied at construction, and the destructor wipes the copies on every
  // return path of both handlers.
  PasswordInput(const TXPEdit *a, const TXPEdit *b, const TXPEdit *c) : current(Read(a)), fresh(Read(b)), again(Read(c)) {}
  ~PasswordInput() {
    panel_shell::WipeText(current);
    panel_shell::WipeText(fresh);
    panel_shell::WipeText(again);
  }
};

}  // namespace tradepanel_bank

// The checks of a password change: the text of the box, empty when the
// change may go on. A mismatch clears both new-password edits.
std::string TradePanel::CheckNewPassword(const std::string &current, const std::string &typed,
                                         const std::string &typedAgain, TXPEdit *fresh, TXPEdit *again) {
  // The checks run in order and the first failure wins: with both new-password edits empty the
  // text asks for a new password, since emptiness is tested before the match.
  if (current.empty()) return "请输入当前密码。  ";
  if (typed.empty()) return "请输入新密码。  ";
  if (typed != typedAgain) {
    Wipe(fresh);
    Wipe(again);
    return "两次输入的新密码不一致，请重新输入。  ";
  }
  return std::string();
}

void TradePanel::PasswordBox(const std::string &text, TXPEdit *focus) {
  // With empty text no box is shown, but the panel is still reactivated and the focus moved.
  if (!text.empty()) MessageBoxA(host_.HostWindow(), text.c_str(), "错误", kErrorBox);
  ActivateTradePanel();
  if (focus != nullptr && focus->CanFocus()) focus->SetFocus();
}

// 修改 of the password panel: the trade or the funds password.
void TradePanel::XPButton25Click(TObject *) {
  // A ChangeP value of 0 in section UI blocks the change; a missing key counts as 1 and allows it.
  if (GetPrivateProfileIntA("UI", "ChangeP", 1, kSharedConsignFile) == 0) {
    MessageBoxA(host_.HostWindow(), "修改密码失败。  ", "错误", kErrorBox);
    return;
  }
  const PasswordInput in(XPEditPwd1, XPEditPwd2, XPEditPwd3);
  // The type is 0 or 1; no combo gives -1, and any value outside 0..1 asks for a type instead of
  // checking the passwords.
  const int type = XPComboBox2 != nullptr ? XPComboBox2->ItemIndex : -1;
  std::string text = type < 0 || type > 1 ? std::string("请选择要修改的密码的类型。  ")
                                          : CheckNewPassword(in.current, in.fresh, in.again, XPEditPwd2, XPEditPwd3);
  if (text.empty()) {
    // An unbound ChangePassword counts as result -1, so the box then shows "(-1)".
    const int result = TraderDllApi.ChangePassword != nullptr
                           ? TraderDllApi.ChangePassword(type, in.current.c_str(), in.fresh.c_str())
                           : -1;
    // All three edits are wiped once a call was made, whatever its result; a failed check leaves
    // them as typed, except the two new ones on a mismatch.
    for (TXPEdit *edit : {XPEditPwd1, XPEditPwd2, XPEditPwd3}) Wipe(edit);
    if (result != 0) text = Formatted("修改密码失败 (%i) 。  ", result);
  }
  // Focus returns to the current-password edit in every case.
  PasswordBox(text, XPEditPwd1);
}

// 修改 of the money in-and-out password tab.
void TradePanel::XPButton61Click(TObject *) {
  // Unlike XPButton25Click there is no ChangeP switch and no password type; only the checks and
  // the adapter call.
  const PasswordInput in(XPEditIOPwd1, XPEditIOPwd2, XPEditIOPwd3);
  std::string text = CheckNewPassword(in.current, in.fresh, in.again, XPEditIOPwd2, XPEditIOPwd3);
  if (text.empty()) {
    const int result = TraderDllApi.IOfundChangePassword != nullptr
                           ? TraderDllApi.IOfundChangePassword(in.current.c_str(), in.fresh.c_str())
                           : -1;
    for (TXPEdit *edit : {XPEditIOPwd1, XPEditIOPwd2, XPEditIOPwd3}) Wipe(edit);
    if (result != 0) text = Formatted("修改密码失败 (%i) 。  ", result);
  }
  PasswordBox(text, XPEditIOPwd1);
}

// ---- What the dispatcher shows -----------------------------------------------------------

void TradePanel::ShowBankNotice(const std::string &text, uint32_t color, bool platform2) {
  // platform2 picks the money page's label, otherwise the transfer page's.
  SetNotice(platform2 ? Label30 : LabelBankNotice, text, color);
}

void TradePanel::SetBankField(BankField field, const std::string &text, bool platform2) {
  switch (field) {
    case BankField::kFuturesFunds:
      // A page that was not built has a null panel, and the answer is dropped.
      if (TPanel *panel = platform2 ? Panel20 : PanelBank2) panel->Caption = text.c_str();
      break;
    case BankField::kBankFunds:
      if (TPanel *panel = platform2 ? Panel23 : PanelBank3) panel->Caption = text.c_str();
      break;
    case BankField::kAmount:
      // A kAmount answer empties the amount edit of the page named by platform2.
      Wipe(platform2 ? static_cast<TCustomEdit *>(XPEdit7) : XPPriceEditBank2);
      break;
  }
}

void TradePanel::ShowBankMemo(const std::string &text) {
  if (XPMemoBank == nullptr) return;
  XPMemoBank->Text = text.c_str();
}

bool TradePanel::LoadBankMemo(const std::string &path) {
  if (XPMemoBank == nullptr) return false;
  // The path is mapped to the host first; a binary read keeps the file's bytes unchanged.
  std::ifstream file(MapPathToHost(path.c_str()), std::ios::binary);
  if (!file) return false;
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  XPMemoBank->Text = text.c_str();
  // Scrolled to its end.
  XPMemoBank->SelStart = static_cast<int>(text.size());
  XPMemoBank->Perform(EM_SCROLLCARET, 0, 0);
  return true;
}

// Each record goes in at the top: the list ends in reverse order of the
// sorted records, the latest first.
void TradePanel::ShowTransferRecords(const std::vector<CZenkTransferDetailField> &records) {
  if (XPListViewInOut == nullptr) return;
  // BeginUpdate and EndUpdate hold the repaint until every row is inserted.
  XPListViewInOut->Items->BeginUpdate();
  for (const CZenkTransferDetailField &r : records) {
    const bankresults::DetailRow row = bankresults::RowOf(r);
    TListItem *item = XPListViewInOut->Items->Insert(0);
    item->Caption = row.caption.c_str();
    // The integer from RowOf is kept in the item's Data pointer.
    item->Data = reinterpret_cast<void *>(static_cast<intptr_t>(row.data));
    for (const std::string &column : row.columns) item->SubItems->Add(column.c_str());
  }
  XPListViewInOut->Items->EndUpdate();
  // Scrolls the list to its first row, which is the last record inserted.
  if (XPListViewInOut->Items->Count > 0) (*XPListViewInOut->Items)[0]->MakeVisible(false);
}

void TradePanel::ShowTransferPage(bool opened) {
  // Closing only hides the money tab control; opening first switches the panel to the transfer
  // page and then shows it.
  if (!opened) {
    if (XPTabControl6 != nullptr) XPTabControl6->Visible = false;
    return;
  }
  ShowTradePage(nullptr, pagerules::kTransfer);
  if (XPTabControl6 != nullptr) XPTabControl6->Visible = true;
}

// After a password result is shown the trade panel is activated again.
void TradePanel::PasswordResultShown() { ActivateTradePanel(); }
