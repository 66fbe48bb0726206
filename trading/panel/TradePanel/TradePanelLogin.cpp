// The login page: login and unlock, the settlement confirmation steps, the
// start of trading, the picture code, the soft keyboard, the remembered
// accounts and links; the panel as the trade session sees it; the check
// list of automatic orders.
#include <cstdio>
#include <ctime>
#include <exception>
#include <random>
#include <string>
#include <vector>

#include "controls/Ownerdrawpanel.h"
#include "controls/XPCheckBox.h"
#include "controls/XPComboBox.h"
#include "controls/XPListBox.h"
#include "controls/XPListView.h"
#include "controls/XPMemo.h"
#include "controls/XPRadioButton.h"
#include "controls/XPRichEdit.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "core/base/WindowMessages.h"
#include "core/config/Configure.h"
#include "net/info/NormalClnt.h"
#include "orders/AutoOrders.h"
#include "orders/TradeLog.h"
#include "orders/conditions/ConditionOrders.h"
#include "orders/queries/QueryTabs.h"
#include "orders/stops/StopOrderBook.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"
#include "platform/kernel/Profile.h"
#include "platform/user/Input.h"
#include "platform/user/Menu.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "platform/user/SysColors.h"
#include "platform/user/Window.h"
#include "platform/vcl/Edits.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/dispatch/TradeSetup.h"
#include "trading/link/TraderDllApi.h"
#include "trading/link/TraderSeatMgr.h"
#include "trading/panel/PanelLogin/LoginRules.h"
#include "trading/panel/TradePanel/LinkPanel.h"
#include "trading/panel/TradePanel/TradePanel.h"
#include "trading/records/StatusColors.h"
#include "trading/submit/OrderPrice.h"

namespace tradepanel_login {

// Runs the trade panel's login page and its hand-off to the trade session. XPButton5Click gathers
// the page's fields into a TradeSession::LoginInput and checks them in a fixed order: server
// chosen, account and password filled, unlock when trading is locked, picture code or dynamic
// password, user rights, trade library loaded, login log opened. Only then does it pass them to
// the session. The session reports back through OnLoginState, ShowLoginStatus and the statement,
// investor, contract and bank setters, and calls OnTradingStarting then OnTradingStarted around
// the start of trading. The picture code lives in g_codeDigits and VerificationCode:
// DrawVerificationCode fills both and PanelVerifyDraw paints the digits. The check list view is
// rebuilt from links_.checkList after every deletion.
constexpr uint8_t kUserSettingKind = 7;  // ..\cfg\usersetting.ini in the configuration store

// The picture code: four digits, each with its tilt and colour.
struct CodeDigit {
  char digit;
  int escapement;  // tenths of a degree
  COLORREF colour;
};
CodeDigit g_codeDigits[4] = {};

std::string ShortNameOfTradeSystem() {
  // Without the trade library's entry point the name is empty, so the remembered accounts are
  // cleared under an empty key.
  if (TraderDllApi.GetShortNameOfTradeSystem == nullptr) return {};
  char name[64] = {};
  TraderDllApi.GetShortNameOfTradeSystem(name);
  // Forces a terminator in case the library fills all 64 bytes.
  name[sizeof name - 1] = '\0';
  return name;
}

std::string TextOf(const TControl *control) {
  // The control's text is held as a local AnsiString so its c_str stays valid until the
  // std::string copy is made.
  const AnsiString text = control->Text;
  return text.c_str();
}

// The statement-area file loaded into a memo; false when unreadable.
bool LoadLines(TCustomMemo *memo, const std::string &path) {
  try {
    memo->Lines->LoadFromFile(path.c_str());
    return true;
  } catch (const std::exception &) {
    // A std::exception from the load leaves the memo empty rather than half filled.
    memo->Lines->Clear();
    return false;
  }
}

void SetLabel(TLabel *label, const std::string &text, uint32_t color, int fontSize) {
  label->Font->Color = static_cast<TColor>(color);
  if (fontSize > 0) label->Font->Size = fontSize;
  label->Caption = text.c_str();
}

// Whether the keyboard focus is on the control or inside it (the edit of an
// editable combo).
bool FocusInside(TWinControl *control) {
  // A control without a window handle cannot hold the focus, so the checks below are skipped.
  if (!control->HandleAllocated()) return false;
  const HWND focus = GetFocus();
  // IsChild also matches a focused inner window, such as the edit of an editable combo.
  return focus != nullptr && (focus == control->Handle || IsChild(control->Handle, focus));
}

// Focus into an edit with the caret after its text.
void FocusEnd(TXPEdit *edit) {
  if (!edit->CanFocus()) return;
  edit->SetFocus();
  // SelStart set to the text length puts the caret after the last character; for "abc" it goes to
  // 3.
  edit->SelStart = static_cast<int>(TextOf(edit).size());
}

}  // namespace tradepanel_login

using namespace tradepanel_login;

// ---- The panel as the trade session sees it ------------------------------------

void TradePanel::OnLoginState(int state) {
  SetLoginState(state);
  // The layout depends on the login state, so it is redone after every state change.
  Panel7Resize(nullptr);
}

void TradePanel::ShowLoginStatus(const std::string &text, uint32_t color, int fontSize) {
  if (Label10 != nullptr) SetLabel(Label10, text, color, fontSize);
}

void TradePanel::ShowQueryStatus(const std::string &text, uint32_t color) {
  if (Label22 != nullptr) SetLabel(Label22, text, color, 0);
}

// A history date shows on the queries page: its format; else nothing.
void TradePanel::ShowQueryDateHint() {
  const bool dateShown = (Label6 != nullptr && Label6->Visible) || (Label16 != nullptr && Label16->Visible);
  ShowQueryStatus(dateShown ? kDateHint : "", kTextBlue);
}

void TradePanel::ClearStatement() {
  if (XPRichEdit1 != nullptr) XPRichEdit1->Lines->Clear();
}

bool TradePanel::LoadStatementFile(const std::string &path, int fontSize, bool wordWrap, bool centred) {
  if (XPRichEdit1 == nullptr) return false;
  XPRichEdit1->Font->Size = fontSize;
  XPRichEdit1->WordWrap = wordWrap;
  XPRichEdit1->Paragraph->Alignment = centred ? taCenter : taLeftJustify;
  return LoadLines(XPRichEdit1, path);
}

void TradePanel::SetStatementButtons(const std::string &accept, const std::string &refuse) {
  if (XPButton19 == nullptr) return;
  XPButton19->Caption = accept.c_str();
  XPButton18->Caption = refuse.c_str();
}

void TradePanel::FocusStatement() {
  if (XPRichEdit1 != nullptr && XPRichEdit1->CanFocus()) XPRichEdit1->SetFocus();
}

bool TradePanel::LoadQueryMemo(const std::string &path) { return XPMemo3 != nullptr && LoadLines(XPMemo3, path); }

void TradePanel::ShowInvestor(const std::string &name, const std::string &account) {
  if (Label14 == nullptr) return;
  Label14->Caption = name.c_str();
  Label28->Caption = account.c_str();
  // The application title is read from the user settings, with a built-in default; the window
  // title becomes that title, a space and the investor name.
  const std::string title = ConfigureMgr::Instance()->GetString(kUserSettingKind, "Title", "AppTitle", "青岚星图");
  host_.SetAppTitle(title + " " + name);
}

int TradePanel::GetServerItemCount() { return XPListBox1 != nullptr ? XPListBox1->Items->Count : 0; }

void TradePanel::SelectServer(int index) {
  if (XPListBox1 != nullptr && index >= 0 && index < XPListBox1->Items->Count) XPListBox1->ItemIndex = index;
}

void TradePanel::ClearContractCombos() {
  for (TXPComboBox *combo : {ComboBox1, ComboBox1001, XPComboBoxF1, XPComboBox8}) {
    if (combo == nullptr) continue;
    combo->Items->Clear();
    combo->Text = "";
  }
}

void TradePanel::FillContractCombos(const std::vector<std::string> &codes) {
  for (TXPComboBox *combo : {ComboBox1, ComboBox1001, XPComboBoxF1, XPComboBox8}) {
    if (combo == nullptr) continue;
    combo->Items->BeginUpdate();
    for (const std::string &code : codes) combo->Items->Add(code.c_str());
    combo->Items->EndUpdate();
  }
}

void TradePanel::SetBankItems(const std::vector<std::string> &items) {
  // Only the first bank combo's presence gates the update; a missing second combo is skipped in
  // the loop.
  if (XPComboBoxBank == nullptr) return;
  for (TXPComboBox *combo : {XPComboBoxBank, XPComboBoxInOutBank}) {
    if (combo == nullptr) continue;
    // The choice is kept by position, not by text. Example: with item 3 chosen and a new list of
    // two items, index 3 is out of range, so item 0 is chosen.
    const int chosen = combo->ItemIndex;
    combo->Items->Clear();
    for (const std::string &item : items) combo->Items->Add(item.c_str());
    // The bank chosen stays chosen; else the first one.
    if (!items.empty()) combo->ItemIndex = chosen >= 0 && chosen < combo->Items->Count ? chosen : 0;
  }
}

// The panel's part of the start of trading before the automatic orders are
// enabled: the floating panel when it was left floating (the toggle stores
// the choice again), the snapshots of the settings and of every automatic
// order with the three channels' start records, and the positions' stop
// cells.
void TradePanel::OnTradingStarting() {
  if (InvestorSettings.floatUI != 0) {
    // Cleared first so that the float toggle, which flips the setting, sets it back to floating
    // and stores that choice.
    InvestorSettings.floatUI = 0;
    OnTradeFloatClick(XPButtonCmdFloat);
  }
  if (AutoOrders *autoOrders = links_.autoOrders) {
    TradeEventLog &log = autoOrders->EventLog();
    // The settings, the stop orders, the condition orders and the session's pending orders are
    // written to the event log before any automatic order can act.
    log.LogTradeSettings(InvestorSettings, CurrentHedgeFlag);
    autoOrders->Stops().LogStopOrders();
    autoOrders->Conditions().LogConditionOrders();
    if (links_.session != nullptr) log.LogPendingOrders(links_.session->Orders());
    for (int code : {tradelog::kKeptChannel, tradelog::kStopChannel, tradelog::kConditionChannel}) {
      // Each of the three channels gets the same start record.
      log.TradeLog(code, "4|");
    }
  }
  if (links_.session != nullptr) {
    // Every position's stop cells are redrawn, so they show the stop state at the start of
    // trading.
    for (int i = 0; i < links_.session->Positions().GetCount(); ++i) UpdatePositionStopCells(i, true, nullptr);
  }
}

// Trading started: the layout and the focus (the session posts the
// charts' redraw of their marks).
void TradePanel::OnTradingStarted() {
  Panel7Resize(nullptr);
  ActivateTradePanel();
}

// ---- The login page ---------------------------------------------------------------

void TradePanel::XPButton5Click(TObject *) {
  if (links_.session == nullptr) return;
  // Enter in the account field only moves on.
  if (!TextOf(XPComboBox1).empty() && FocusInside(XPComboBox1)) return;
  ShowLoginStatus("", kTextRed, 11);
  TradeSession::LoginInput input;
  input.server = XPListBox1->ItemIndex;
  // Fields are cut to fixed lengths. A 40-character account keeps its first 31 characters, the
  // password 47 and the security code 15.
  input.account = TextOf(XPComboBox1).substr(0, 31);
  input.password = TextOf(XPEdit5).substr(0, 47);
  input.securityType = XPComboBoxSecurityType->ItemIndex == 1 ? 1 : 0;
  input.securityCode = TextOf(XPEditSK1).substr(0, 15);
  input.verificationCode = VerificationCode;
  // The checked mode radio button maps to 1, 2 or 3; when none of these is checked the mode is 0.
  input.uiMode = XPRadioButtonUI2->Checked ? 1 : XPRadioButtonUI3->Checked ? 2 : XPRadioButtonUI4->Checked ? 3 : 0;
  input.saveAccount = XPCheckBox1->Checked;
  for (int i = 0; i < XPComboBox1->Items->Count; ++i) {
    input.rememberedAccounts.push_back(AnsiString(XPComboBox1->Items->Strings[i]).c_str());
  }
  if (input.server < 0) {
    ShowLoginStatus("请先选择交易服务器。", kTextRed, 11);
    return;
  }
  if (input.account.empty() || input.password.empty()) {
    ShowLoginStatus("登录失败。请填写用户号及交易密码。", kTextRed, 11);
    return;
  }
  // While trading is locked, the password is only compared with the kept unlock password, and the
  // session is given a new state; no login is sent.
  if (main_.tradeLocked) {
    if (!UnlockPasswordMatches(input.password)) {
      ShowLoginStatus("交易密码错误。", kTextRed, 11);
      return;
    }
    ShowLoginStatus("", kTextBlue, 9);
    main_.tradeLocked = false;
    links_.session->SetLoginState(12);
    return;
  }
  if (input.securityType == 0 && input.securityCode != VerificationCode) {
    ShowLoginStatus("请填入正确的验证码。", kTextRed, 11);
    // A wrong picture code draws a new one, so the next try must match the new digits.
    DrawVerificationCode();
    return;
  }
  if (input.securityType == 1 && input.securityCode.empty()) {
    ShowLoginStatus("请填入正确的动态密码。", kTextRed, 11);
    return;
  }
  // The user's rights are byte 0 of the quote-server login's feature
  // rights: the stop orders, condition orders and the trading modes.
  if (links_.autoOrders != nullptr) links_.autoOrders->SetUserRights(FeatureRights[0]);
  // Read back after being set, so the rights check uses the value the automatic orders hold;
  // without automatic orders the rights are 0.
  const uint32_t rights = links_.autoOrders != nullptr ? links_.autoOrders->UserRights() : 0;
  // LoginRightRefusal gives the refusal text when the chosen mode needs rights the user lacks;
  // null lets the login go on.
  if (const char *refusal = LoginRightRefusal(input.uiMode, rights)) {
    ShowLoginStatus(refusal, kTextRed, 11);
    return;
  }
  if (TraderDllApi.TradeInitialize == nullptr) {
    ShowLoginStatus("登录失败，请重新安装本软件。", kTextRed, 11);
    return;
  }
  // A zero result from opening the login log stops the login without a status message.
  if (links_.autoOrders != nullptr && links_.autoOrders->EventLog().OpenLoginLog(input) == 0) return;
  // The inputs are disabled before the login is sent, so the fields, the mode and the soft
  // keyboard cannot change during the login.
  EnableLoginInputs(false);
  KeepUnlockPassword(input.password);
  if (links_.session->Login(input)) {
    main_.orderPanelLayout = input.uiMode;
    return;
  }
  // A failed login returns the inputs and places the caret at the end of the password.
  EnableLoginInputs(true);
  FocusEnd(XPEdit5);
}

void TradePanel::EnableLoginInputs(bool enabled) {
  XPListBox1->Enabled = enabled;
  for (TXPRadioButton *mode : {XPRadioButtonUI1, XPRadioButtonUI2, XPRadioButtonUI3, XPRadioButtonUI4}) {
    mode->Enabled = enabled;
  }
  XPComboBox1->Enabled = enabled;
  XPEdit5->Enabled = enabled;
  XPComboBoxSecurityType->Enabled = enabled;
  XPEditSK1->Enabled = enabled;
  XPCheckBox1->Enabled = enabled;
  Label1->Enabled = enabled;
  XPButton5->Enabled = enabled;
  // Disabling leaves the security-type widgets as they are; enabling also makes them visible.
  if (!enabled) return;
  LabelSecurityType->Visible = true;
  XPComboBoxSecurityType->Visible = true;
  XPEditSK1->Visible = true;
}

void TradePanel::XPButton19Click(TObject *) {
  if (links_.session != nullptr) links_.session->Accept();
}

void TradePanel::XPButton50Click(TObject *) {
  if (links_.session != nullptr) links_.session->StartTrading();
}

void TradePanel::Label1Click(TObject *) {
  // Only a Yes answer clears; No and Cancel leave the remembered accounts alone.
  if (MessageBoxA(host_.HostWindow(), "确认清空记录的所有交易账号？", "提示", MB_YESNOCANCEL) != IDYES) return;
  // The stored accounts are kept per trade system, under its short name.
  ClearRememberedAccounts(ShortNameOfTradeSystem());
  XPComboBox1->Items->Clear();
  XPComboBox1->Text = "";
}

void TradePanel::XPButton28Click(TObject *) {
  char address[1025] = {};
  // The address is read from the OpenAccountOnNet section of the user settings, at most 1024
  // characters, so the last byte of the buffer stays a terminator.
  GetPrivateProfileStringA("OpenAccountOnNet", "web", "", address, 1024,
                           ConfigureMgr::GetDefaultsReadPath(7).c_str());  // ..\cfg\usersetting.ini
  OpenStatementLink(address, 0);
}

void TradePanel::PanelVerifyClick(TObject *) { DrawVerificationCode(); }

// Four random digits, each with a random tilt and colour. The code is
// checked on this page only and never sent: it varies the picture, it
// protects nothing.
void TradePanel::DrawVerificationCode() {
  // Seeded from the clock once, on the first call; later calls continue the same sequence.
  static std::minstd_rand random(static_cast<unsigned>(std::time(nullptr)));
  VerificationCode.clear();
  for (CodeDigit &d : g_codeDigits) {
    d.digit = static_cast<char>('0' + random() % 10);
    // The tilt is 0 to 299 tenths of a degree, so at most 29.9 degrees.
    d.escapement = static_cast<int>(random() % 300);
    d.colour = static_cast<COLORREF>(random() % 8421504);
    VerificationCode += d.digit;
  }
  // The repaint goes through PanelVerifyDraw, which reads g_codeDigits.
  if (PanelVerify != nullptr) PanelVerify->Invalidate();
}

void TradePanel::PanelVerifyDraw(TObject *, HDC dc, RECT *rect) {
  if (dc == nullptr || rect == nullptr) return;
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, rect, white);
  DeleteObject(reinterpret_cast<HGDIOBJ>(white));
  SetBkMode(dc, TRANSPARENT);
  for (int j = 0; j < 4; ++j) {
    const CodeDigit &d = g_codeDigits[j];
    // Digits are zero until the first code is drawn, and are then skipped, leaving a blank white
    // box.
    if (d.digit == '\0') continue;
    // A height of -22 asks for characters 22 pixels tall; escapement and orientation both take the
    // digit's tilt, so the whole line and each glyph lean together.
    HFONT font = CreateFontA(-22, 0, d.escapement, d.escapement, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(font));
    SetTextColor(dc, d.colour);
    // Digits sit 20 pixels apart: the digit at j = 2 starts 40 pixels from the left edge.
    TextOutA(dc, rect->left + 20 * j, rect->top, &d.digit, 1);
    // The old font is selected back before the new one is deleted, so the device context never
    // holds a deleted font.
    SelectObject(dc, old);
    DeleteObject(reinterpret_cast<HGDIOBJ>(font));
  }
}

void TradePanel::XPComboBoxSecurityTypeChange(TObject *) {
  // Item 0 is the picture code and shows the picture; item 1 is the dynamic password, which
  // XPButton5Click only checks for being non-empty.
  PanelVerify->Visible = XPComboBoxSecurityType->ItemIndex == 0;
}

void TradePanel::ImageSoftKeyClick(TObject *) { PanelSoftKey->Visible = true; }

void TradePanel::XPButton7Click(TObject *sender) {
  // Keys do nothing while the password is disabled, as during a login.
  if (!XPEdit5->Enabled) return;
  const auto *key = dynamic_cast<TXPButton *>(static_cast<TComponent *>(sender));
  if (key == nullptr) return;
  // TypeSoftKey turns the current password and the pressed key's caption into the new password
  // text.
  const std::string typed = TypeSoftKey(TextOf(XPEdit5), AnsiString(key->Caption).c_str());
  XPEdit5->Text = typed.c_str();
}

// The soft keyboard hides unless the focus went to the password or a key:
// the main window decides when it hears the loss.
void TradePanel::XPButton7Exit(TObject *) {
  // Posted rather than handled here, so the main window decides after the focus has moved and can
  // see where it went.
  PostMessageA(host_.HostWindow(), kMsgOrderPanelFocus, 0, reinterpret_cast<LPARAM>(XPEdit5));
}

void TradePanel::XPEdit5Exit(TObject *) {
  PostMessageA(host_.HostWindow(), kMsgOrderPanelFocus, 0, reinterpret_cast<LPARAM>(XPEdit5));
}

void TradePanel::XPRadioButtonUI1Click(TObject *) {
  ShowLoginStatus("电信、联通用户请分别登录电信、联通站点。", kTextBlue, 9);
}

void TradePanel::XPComboBox1KeyUp(TObject *, WORD &key, int) {
  if (key == VK_RETURN && !TextOf(XPComboBox1).empty() && XPEdit5->CanFocus()) XPEdit5->SetFocus();
}

void TradePanel::XPComboBoxSeatsChange(TObject *) {
  const int seat = XPComboBoxSeats->ItemIndex;
  if (seat < 0) return;
  // The seat index is kept, applied to the seat manager's consignment, stored as the saved choice,
  // and then the panel is rebuilt for it.
  TradeSeatIndex = seat;
  TraderSeatMgr *seats = TraderSeatMgr::Instance();
  seats->ApplySeatConsign(seat);
  seats->SaveSelectedSeat(seat);
  InitTradePanel(0);
}

// Only web addresses go to the main window's safe opener; a failure and
// anything else get the box.
void TradePanel::OpenStatementLink(const std::string &link, long rangeLength) {
  switch (StatementLinkAction(rangeLength, link)) {
    case LinkAction::kTooLong:
      MessageBoxA(host_.HostWindow(), "链接地址太长。  ", "错误", MB_ICONWARNING);
      return;
    case LinkAction::kOpen:
      // A result above 32 counts as success; any other result falls through to the error box.
      if (host_.OpenWebAddress(link.c_str()) > 32) return;
      break;
    case LinkAction::kRefused:
      break;
  }
  MessageBoxA(host_.HostWindow(), "无法启动浏览器。  ", "错误", MB_ICONERROR);
}

// ---- The check list of automatic orders -------------------------------------------

void TradePanel::FillPendingOrderList() {
  if (links_.checkList == nullptr || XPListView5 == nullptr) return;
  // The check list builds its rows first; the view is then rebuilt from them between BeginUpdate
  // and EndUpdate.
  links_.checkList->FillPendingOrderList();
  TListItems *items = XPListView5->Items;
  items->BeginUpdate();
  items->Clear();
  for (const CheckListRow &row : links_.checkList->Rows()) {
    TListItem *item = items->Add();
    item->Caption = row.caption.c_str();
    item->SubItems->Add(row.code.c_str());
    item->SubItems->Add(row.volume.c_str());
    item->SubItems->Add(row.condition.c_str());
    item->SubItems->Add(row.operation.c_str());
    // The row's data goes into the item's Data; a row with zero data has null Data and is not
    // treated as a data row when drawing, clicking or deleting.
    item->Data = reinterpret_cast<void *>(static_cast<intptr_t>(row.data));
  }
  items->EndUpdate();
}

// The selection colour when selected (focused or not), else the row colour;
// the caption 6 pixels inset, the cells in their columns, one line each, and
// on a data row the delete link in the operation column.
void TradePanel::XPListView5CustomDrawItem(TListItem *item, const RECT &rect, bool selected, bool) {
  if (item == nullptr) return;
  const HDC dc = XPListView5->Canvas->Handle;
  if (dc == nullptr) return;
  const COLORREF back = selected ? GetSysColor(COLOR_HIGHLIGHT) : ColorToRGB(XPListView5->Color);
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(dc, &rect, brush);
  DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
  SetBkMode(dc, TRANSPARENT);
  const COLORREF text = selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ColorToRGB(XPListView5->Font->Color);
  const bool dataRow = item->Data != nullptr;
  int left = rect.left;
  for (int c = 0; c < XPListView5->Columns->Count; ++c) {
    TListColumn *column = XPListView5->Columns->Items[c];
    // Each cell is inset 6 pixels on both sides. A column at left 0 and 100 wide draws in 6 to 94;
    // a column 12 wide or narrower gives an empty cell and is skipped.
    RECT cell{left + 6, rect.top, left + column->Width - 6, rect.bottom};
    left += column->Width;
    if (cell.right <= cell.left) continue;
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    const TAlignment alignment = column->Alignment;
    if (alignment == taCenter) format |= DT_CENTER;
    if (alignment == taRightJustify) format |= DT_RIGHT;
    std::string cellText =
        c == 0 ? AnsiString(item->Caption).c_str()
               : (c - 1 < item->SubItems->Count ? AnsiString(item->SubItems->Strings[c - 1]).c_str() : "");
    if (c == kCheckListOperationColumn && dataRow) {
      // The delete link: its two characters underlined, in the link colour.
      cellText = std::string(kCheckListLinkParts[0]) + kCheckListLinkParts[1];
      SetTextColor(dc, selected ? text : RGB(0, 0, 255));
    } else {
      SetTextColor(dc, text);
      // Ordinary cells get DT_NOPREFIX so an ampersand shows as typed; the link cell is drawn
      // without it.
      format |= DT_NOPREFIX;
    }
    DrawTextA(dc, cellText.c_str(), -1, &cell, format);
  }
}

// A left click in the operation column deletes what the row shows.
void TradePanel::XPListView5MouseDown(TObject *, int x, int y) {
  if (links_.checkList == nullptr) return;
  TListItem *item = XPListView5->GetItemAt(x, y);
  if (item == nullptr || item->Data == nullptr) return;
  int left = 0;
  // The operation column's span is the sum of the widths of the columns before it. Example: with
  // widths 80, 60, 50 and 120 before it, the column starts at 310.
  for (int c = 0; c < kCheckListOperationColumn; ++c) left += XPListView5->Columns->Items[c]->Width;
  const int right = left + XPListView5->Columns->Items[kCheckListOperationColumn]->Width;
  if (x < left || x >= right) return;
  // The index of the last visible row is passed so the check list can choose which row to bring
  // into view after the deletion.
  const int lastVisible = XPListView5->TopItem != nullptr
                              ? XPListView5->TopItem->Index + XPListView5->VisibleRowCount - 1
                              : 0;
  const int keep = links_.checkList->DeleteRow(item->Index, lastVisible);
  FillPendingOrderList();
  // The refill recreates the items, so the row to show is looked up again by index and scrolled
  // into view.
  if (keep >= 0 && keep < XPListView5->Items->Count) XPListView5->Items->Item[keep]->MakeVisible(false);
}

void TradePanel::XPListView5SelectItem(TObject *, TListItem *item, bool selected) {
  // Choosing a row moves the host to that row's instrument only when contract syncing is on.
  if (!selected || item == nullptr || links_.checkList == nullptr || InvestorSettings.syncContract == 0) return;
  STKPTR instrument;
  if (links_.checkList->RowInstrument(item->Index, &instrument)) host_.GotoInstrument(instrument);
}

void TradePanel::XPListView5ContextPopup(TObject *, POINT mousePos, bool &handled) {
  // Always marked handled, so the list view's own popup never shows, even when no menu is built.
  handled = true;
  if (links_.checkList == nullptr) return;
  TListItem *selected = XPListView5->Selected;
  TListItem *under = XPListView5->GetItemAt(mousePos.x, mousePos.y);
  // A menu appears only when the right click lands on the selected row and that row is a data row.
  if (selected == nullptr || selected != under || selected->Data == nullptr) return;
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 1, kCheckListMenuDelete);
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING, 2, kCheckListMenuDeleteAll);
  POINT screen = mousePos;
  ClientToScreen(XPListView5->Handle, &screen);
  // TPM_RETURNCMD returns the chosen item's id instead of sending a command: 0 when dismissed, 1
  // for delete and 2 for delete all.
  const int chosen =
      TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_LEFTBUTTON, screen.x, screen.y, XPListView5->Handle, nullptr);
  DestroyMenu(menu);
  if (chosen == 0) return;
  if (chosen == 2) {
    XPButton51Click(nullptr);
    return;
  }
  // Here the last item of the whole list stands in for the last visible row.
  const int lastVisible = XPListView5->Items->Count - 1;
  const int keep = links_.checkList->DeleteRow(selected->Index, lastVisible);
  FillPendingOrderList();
  if (keep >= 0 && keep < XPListView5->Items->Count) XPListView5->Items->Item[keep]->MakeVisible(false);
}

void TradePanel::XPButton51Click(TObject *) {
  if (links_.checkList == nullptr) return;
  links_.checkList->DeleteAll();
  // The view is cleared directly rather than refilled from the now-empty check list.
  XPListView5->Items->Clear();
}
