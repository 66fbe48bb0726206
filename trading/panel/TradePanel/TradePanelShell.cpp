// The trading panel's shell: the command strip's close (trade logout),
// float and dock, hide (the 交易 F12 toggle) and lock with its unlock and
// the idle lock; the link banner; the command buttons' icons; the two tests
// on automatic orders.
#include "trading/panel/TradePanel/TradePanel.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "controls/Ownerdrawpanel.h"
#include "controls/XPComboBox.h"
#include "controls/XPListView.h"
#include "controls/Xpbutton.h"
#include "controls/Xpedit.h"
#include "core/base/WindowMessages.h"
#include "core/config/Configure.h"
#include "orders/AutoOrders.h"
#include "platform/kernel/Profile.h"
#include "platform/user/LastInput.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Window.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdCtrls.h"
#include "trading/contracts/ContractTable.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/link/TraderDllApi.h"
#include "trading/panel/PanelShell/FloatingPanel.h"
#include "trading/panel/PanelShell/LayoutKeys.h"
#include "trading/panel/PanelShell/LinkSplitter.h"
#include "trading/panel/PanelShell/PanelLock.h"
#include "trading/panel/PanelShell/ShellPaint.h"
#include "trading/records/StatusColors.h"
#include "trading/records/TradingFiles.h"

namespace trade_panel_shell {

constexpr uint8_t kUserSettingKind = 7;  // usersetting.ini of the configuration store
constexpr size_t kInvestorIdSize = 16;

// The adapter's logged-in investor; empty when unknown or not bound.
std::string AdapterInvestorId() {
  char id[kInvestorIdSize] = {};
  if (TraderDllApi.GetInvestor != nullptr) TraderDllApi.GetInvestor(nullptr, id, nullptr);
  id[sizeof id - 1] = '\0';
  return id;
}

void WriteInvestorKey(const std::string &investor, const char *section, const char *key, const std::string &value) {
  if (!IsValidInvestorID(investor.c_str())) return;
  WritePrivateProfileStringA(section, key, value.c_str(), InvestorConsignPath(investor).c_str());
}

}  // namespace trade_panel_shell

// ---- Close: the trade logout -------------------------------------------------------

bool TradePanel::IsCloseButton(TObject *sender) const {
  return sender != nullptr && (sender == XPButtonCmdClose || sender == XPButton6 || sender == XPButton18 ||
                               sender == XPButton52);
}

void TradePanel::OnTradeCloseClick(TObject *Sender) {
  TradeSession *session = links_.session;
  const int state = LoginState();
  const bool autoRelogin = session != nullptr && session->AutoRelogin();
  if (panel_shell::AskBeforeLogout(autoRelogin, state) &&
      MessageBoxA(host_.HostWindow(), "关闭交易系统？  ", "确认", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) != IDYES) {
    if (panel_shell::RefocusAfterNo(state)) ActivateTradePanel();
    return;
  }
  host_.SetAppTitle(ConfigureMgr::Instance()->GetString(trade_panel_shell::kUserSettingKind, "AppTitle", "Title", "青岚星图"));
  // The investor before the adapter lets go of the login; the session's
  // logout finalises the adapter, clears the ready and re-login flags and
  // empties the condition orders.
  // The tasks stay for an automatic re-login.
  const std::string investor = trade_panel_shell::AdapterInvestorId();
  if (session != nullptr) session->Logout(autoRelogin);
  ForgetUnlockPassword();
  FreeContractTable();
  ClearContractCombos();
  if (links_.autoOrders != nullptr) links_.autoOrders->EventLog().CloseTradeLog();
  if (PanelQuickDeal != nullptr) PanelQuickDeal->Visible = false;
  // The floating rectangle and the docked height are the investor's, read
  // before the logout.
  if (PanelFloating()) DockPanel(false, investor);
  SetLoginState(0);
  Panel7Resize(nullptr);
  if (IsCloseButton(Sender)) {
    ToggleTradePanel(&investor);
    InitTradePanel(0);
  }
  PostMessageA(host_.HostWindow(), kMsgLinkPort, 0, 0);
}

// The logout leaves the panel on its login page, where the account and the
// password of the lost login go back; the login button then starts the
// login again by itself (its checks pass as for the user's own login).
void TradePanel::ReloginAfterLinkLost(const std::string &account, const std::string &password,
                                      const std::string &securityCode) {
  TradeSession *session = links_.session;
  if (session == nullptr || XPButton5 == nullptr) return;
  OnTradeCloseClick(nullptr);
  XPComboBox1->Text = account.c_str();
  XPEdit5->Text = password.c_str();
  XPEditSK1->Text = XPComboBoxSecurityType->ItemIndex == 1 ? securityCode.c_str() : VerificationCode.c_str();
  if (Panel7 != nullptr && !Panel7->Visible) N37Click(nullptr);
  // Enter in the account field would only move on.
  if (XPComboBox1->HandleAllocated() && XPEdit5->CanFocus()) {
    const HWND focus = GetFocus();
    if (focus == XPComboBox1->Handle || IsChild(XPComboBox1->Handle, focus)) XPEdit5->SetFocus();
  }
  session->ResumeRelogin();
  XPButton5Click(XPButton5);
  // A login that did not start ends the re-login.
  if (XPButton5->Enabled) session->AbandonRelogin();
}

// ---- Float and dock --------------------------------------------------------------------

// The floating choice decides: set, the panel docks (the user's click also
// clears the choice); clear, it floats.
void TradePanel::OnTradeFloatClick(TObject *Sender) {
  if (Panel7 == nullptr || Splitter2 == nullptr) return;
  const std::string investor = trade_panel_shell::AdapterInvestorId();
  if (InvestorSettings.floatUI != 0)
    DockPanel(Sender != nullptr, investor);
  else
    FloatPanel(investor);
}

void TradePanel::DockPanel(bool byUser, const std::string &investor) {
  if (PanelQuickDeal != nullptr) PanelQuickDeal->Visible = false;
  if (byUser) {
    InvestorSettings.floatUI = 0;
    trade_panel_shell::WriteInvestorKey(investor, "Script", "FloatUI", "0");
  }
  if (!PanelFloating()) return;
  trade_panel_shell::WriteInvestorKey(
      investor, "UI", "FloatPos",
      panel_shell::FormatFloatPos({Panel7->Left, Panel7->Top, Panel7->Width, Panel7->Height}));
  const int splitterMin = Splitter2->MinSize;
  const int stored = IsValidInvestorID(investor.c_str())
                         ? ReadConsignInt(InvestorConsignPath(investor), "UI", "WndHeight", splitterMin)
                         : splitterMin;
  const int height = panel_shell::DockedHeight(stored, splitterMin);
  SetFloatingFrame(false);
  // The bottom edges order the bottom-aligned controls: the panel's just
  // above the status bar's, the splitter's above the panel.
  Panel7->SetBounds(0, host_.HostForm()->ClientHeight - 1 - height, Panel7->Width, height);
  Panel7->Align = alBottom;
  Splitter2->Top = Panel7->Top - Splitter2->Height;
  Splitter2->Visible = true;
  Panel7Resize(nullptr);
}

void TradePanel::FloatPanel(const std::string &investor) {
  InvestorSettings.floatUI = 1;
  trade_panel_shell::WriteInvestorKey(investor, "Script", "FloatUI", "1");
  panel_shell::PanelRect stored{Panel7->Left, Panel7->Top, Panel7->Width, Panel7->Height};
  if (!PanelFloating()) {
    const std::string height = std::to_string(std::max<int>(Panel7->Height, Splitter2->MinSize));
    trade_panel_shell::WriteInvestorKey(investor, "UI", "WndHeight", height);
    if (IsValidInvestorID(investor.c_str()))
      WritePrivateProfileStringA("UI", "WndHeight", height.c_str(), UserConsignPath().c_str());
    Splitter2->Visible = false;
    Panel7->Align = alNone;
    const std::string pos = IsValidInvestorID(investor.c_str())
                                ? ReadConsignString(InvestorConsignPath(investor), "UI", "FloatPos", "0,0,0,0")
                                : std::string("0,0,0,0");
    stored = panel_shell::ParseFloatPos(pos);
  }
  const TForm *main = host_.HostForm();
  const panel_shell::PanelRect r = panel_shell::CheckFloatRect(stored, main->Width, main->Height, Splitter2->MinSize);
  SetFloatingFrame(true);
  Panel7->SetBounds(r.left, r.top, r.width, r.height);
  Panel7->Visible = true;
  Panel7->BringToFront();
  Panel7Resize(nullptr);
  if (InvestorSettings.quickDeal != 0 && PanelQuickDeal != nullptr) PanelQuickDeal->Visible = true;
}

void TradePanel::SetFloatingFrame(bool floating) {
  if (Panel7 == nullptr || !Panel7->HandleAllocated()) return;
  const LONG_PTR style = GetWindowLongPtrA(Panel7->Handle, GWL_STYLE);
  const LONG_PTR wanted = floating ? (style | WS_THICKFRAME) : (style & ~static_cast<LONG_PTR>(WS_THICKFRAME));
  if (wanted != style) SetWindowLongPtrA(Panel7->Handle, GWL_STYLE, wanted);
}

// ---- Hide: the 交易 F12 toggle ----------------------------------------------------------

void TradePanel::OnTradeHideClick(TObject *) { N37Click(nullptr); }

void TradePanel::N37Click(TObject *) { ToggleTradePanel(nullptr); }

// Shows the panel (with Splitter2 while docked), or saves its layout keys
// under the investor and hides it; the menu item's check mark follows. The
// main window runs its trading menu instead while no adapter is bound.
void TradePanel::ToggleTradePanel(const std::string *investorId) {
  if (Panel7 == nullptr || TraderDllApi.TradeInitialize == nullptr) return;
  const bool show = !Panel7->Visible;
  host_.CheckTradePanelMenu(show);
  if (show) {
    Panel7->Visible = true;
    if (!PanelFloating() && Splitter2 != nullptr) Splitter2->Visible = true;
    return;
  }
  SaveLayoutKeys(investorId != nullptr ? *investorId : trade_panel_shell::AdapterInvestorId());
  if (Splitter2 != nullptr) Splitter2->Visible = false;
  Panel7->Visible = false;
  host_.FocusCurrentPage();
  host_.RebuildSubscription(true);
}

void TradePanel::SaveLayoutKeys(const std::string &investor) {
  if (Panel7 == nullptr) return;
  panel_shell::PanelLayoutState s;
  s.visible = Panel7->Visible;
  s.docked = !PanelFloating();
  s.left = Panel7->Left;
  s.top = Panel7->Top;
  s.width = Panel7->Width;
  s.height = Panel7->Height;
  s.splitterMin = Splitter2 != nullptr ? Splitter2->MinSize : 218;
  s.collapsed = XPButton48 != nullptr && XPButton48->Tag != 0;
  s.heightPpm = main_.panelHeightPpm;
  s.widthPpm = main_.panelWidthPpm;
  s.orderTag = XPListView1 != nullptr ? static_cast<int>(XPListView1->Tag) : 10;
  panel_shell::SaveLayoutKeys(investor, s);
}

// ---- Lock and unlock -------------------------------------------------------------------

void TradePanel::OnTradeLockClick(TObject *) { LockPanel(false); }

// The login page shows over the running login: the adapter, its results
// and the automatic orders go on.
void TradePanel::LockPanel(bool fromKeyboardPage) {
  main_.tradeLocked = true;
  SetLoginState(0);
  Panel7Resize(nullptr);
  if (Label10 != nullptr) Label10->Caption = fromKeyboardPage ? "" : panel_shell::kLockedText;
  if (XPButton5 != nullptr) {
    if (!fromKeyboardPage) XPButton5->Caption = "解锁";
    XPButton5->Enabled = true;
  }
  if (XPEdit5 != nullptr) {
    XPEdit5->Enabled = true;
    XPEdit5->Text = "";
  }
  for (TControl *c : {static_cast<TControl *>(LabelSecurityType), static_cast<TControl *>(XPComboBoxSecurityType),
                      static_cast<TControl *>(XPEditSK1)})
    if (c != nullptr) c->Visible = false;
}

void TradePanel::KeepUnlockPassword(const std::string &password) {
  std::string copy = password;
  unlockKey_.Remember(copy);
}

bool TradePanel::UnlockPasswordMatches(const std::string &typed) {
  std::string copy = typed;
  return unlockKey_.Matches(copy);
}

void TradePanel::ForgetUnlockPassword() { unlockKey_.Forget(); }

void TradePanel::CheckIdleLock() {
  LASTINPUTINFO info{sizeof(LASTINPUTINFO), 0};
  if (!GetLastInputInfo(&info)) return;
  if (panel_shell::IdleLockDue(main_.tradeLocked, LoginState(), main_.autoLockSystem, info.dwTime, GetTickCount()))
    LockPanel(false);
}

// ---- Link banner and command buttons -----------------------------------------------

int TradePanel::LinkState() const { return Splitter2 != nullptr ? static_cast<int>(Splitter2->Tag) : 0; }

void TradePanel::OnLinkState(int linkState) {
  if (Splitter2 == nullptr) return;
  Splitter2->Tag = linkState;
  Splitter2->Height = linkState < 0 ? 22 : 10;
  Splitter2->Invalidate();
  if (PanelFloating()) Panel7->Invalidate();
}

// Painted after the splitter itself (TLinkSplitter's OnPaint).
void TradePanel::Splitter2Paint(TObject *) {
  if (Splitter2 == nullptr || LinkState() >= 0) return;
  panel_shell::PaintLinkBanner(Splitter2->Canvas->Handle, Splitter2->Width, Splitter2->Height, LinkState());
}

void TradePanel::XPButtonCmdCloseDrawCaption(TObject *Sender, HDC dc, RECT *) {
  const TControl *button = static_cast<const TControl *>(Sender);
  if (ImageListCmdButton == nullptr || button == nullptr) return;
  ImageListCmdButton->Draw(dc, 3, 3, static_cast<int>(button->Tag));
}

// ---- Automatic orders ----------------------------------------------------------------

bool TradePanel::HasArmedAutoOrders() { return links_.autoOrders != nullptr && links_.autoOrders->HasArmedAutoOrders(); }

bool TradePanel::HasKeptOrders() {
  if (links_.session == nullptr) return false;
  EArray<CZenkOrderField> &orders = links_.session->Orders();
  for (int i = 0; i < orders.GetCount(); ++i)
    if (orders.GetAt(i).OrderStatus == 'p') return true;
  return false;
}

// ---- Handlers ----------------------------------------------------------------------------

void TradePanel::ConnectShellHandlers() {
  if (auto *splitter = dynamic_cast<TLinkSplitter *>(Splitter2))
    splitter->OnPaint = [this](TObject *sender) { Splitter2Paint(sender); };
  const std::pair<TXPButton *, void (TradePanel::*)(TObject *)> commands[] = {
      {XPButtonCmdClose, &TradePanel::OnTradeCloseClick},
      {XPButtonCmdFloat, &TradePanel::OnTradeFloatClick},
      {XPButtonCmdMinimize, &TradePanel::OnTradeHideClick},
      {XPButtonCmdLock, &TradePanel::OnTradeLockClick},
  };
  int tag = 0;
  for (const auto &[button, handler] : commands) {
    const int index = tag++;
    if (button == nullptr) continue;
    button->Tag = index;
    button->OnClick = [this, handler = handler](TObject *sender) { (this->*handler)(sender); };
    button->OnDrawCaption = [this](TObject *sender, HDC dc, RECT *rect) { XPButtonCmdCloseDrawCaption(sender, dc, rect); };
  }
  for (TXPButton *quit : {XPButton6, XPButton18, XPButton52}) {
    if (quit != nullptr && !quit->OnClick) quit->OnClick = [this](TObject *sender) { OnTradeCloseClick(sender); };
  }
}
