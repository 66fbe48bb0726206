// The main window's trading side: the trading panel with the trade session, the automatic orders, the refreshes
// and queries and the check list it drives, the adapter's results, the
// contract table after a market reload, the trade event log, and what the
// panel asks of the main window.
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "controls/XPListView.h"
#include "controls/Xpbutton.h"
#include "controls/XPUpDown.h"
#include "controls/Xpedit.h"
#include "core/env/UserFolder.h"
#include "core/logger/LoggerDll.h"
#include "frame/links/LinkTargets.h"
#include "frame/main/Mainform.h"
#include "frame/main/MainformViewHost.h"
#include "net/info/NormalClnt.h"
#include "net/realtime/RealDataClnt.h"
#include "orders/AutoOrders.h"
#include "orders/checklist/PendingOrderCheckList.h"
#include "orders/conditions/ConditionOrders.h"
#include "orders/queries/TradeQueries.h"
#include "platform/user/ShellApi.h"
#include "platform/user/Window.h"
#include "platform/vcl/UpDowns.h"
#include "trading/contracts/TradableContracts.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/link/TraderDllApi.h"
#include "trading/link/TraderSeatMgr.h"
#include "trading/panel/TradePanel/TradePanel.h"
#include "views/base/Mvchild.h"
#include "views/base/ViewEventCode.h"
#include "views/helpers/ViewFlags.h"
#include "views/page/Mvmain.h"
#include "views/records/ViewKinds.h"

void TMFrame::CreateTradingObjects() {
  TraderSeatMgr *seats = TraderSeatMgr::Instance();
  seats->Reload();
  TradeSeatIndex = seats->GetSelectedSeat();
  TradeMainWindow = window_;

  tradePanel_ = std::make_unique<TradePanel>(*this);
  AdoptTradePanelControls();
  tradeSession_ = std::make_unique<TradeSession>(window_, tradePanel_.get());
  autoOrders_ = std::make_unique<AutoOrders>(window_, *tradeSession_, nullptr);
  autoOrders_->Bind();
  autoOrders_->SetProgramVersion(static_cast<unsigned>(ClientVersionNumber));
  tradeQueries_ = std::make_unique<TradeQueries>(window_, tradeSession_.get(), tradePanel_.get(),
                                                 &autoOrders_->Stops(), tradePanel_.get());
  autoOrders_->SetQueries(tradeQueries_.get());
  checkList_ = std::make_unique<PendingOrderCheckList>(tradeSession_.get(), &autoOrders_->Kept(),
                                                       &autoOrders_->Stops(), &autoOrders_->Conditions(),
                                                       tradePanel_.get());
  tradePanel_->Attach({tradeSession_.get(), autoOrders_.get(), tradeQueries_.get(), checkList_.get()});
  ConnectTradePanelToggle();
  ConnectStopDialog();
  ConnectPageDialogs();
  ConnectStatisticsDialogs();
  ConnectOrderPanel();
  NoteQuoteLink();
  tradePanel_->InitTradePanel(0);
}

// The 交易 F12 toggle: its menu item and its tool button.
void TMFrame::ConnectTradePanelToggle() {
  if (N37 != nullptr) {
    N37->OnClick = [this](TObject *sender) { N37Click(sender); };
    N37->Enabled = true;
  }
  if (ToolButton17 != nullptr) ToolButton17->OnClick = [this](TObject *sender) { ToolButton17Click(sender); };
  ConnectDisclaimer();
}

bool TMFrame::TradeAdapterBound() { return TraderDllApi.TradeInitialize != nullptr; }

void TMFrame::N37Click(TObject *) { ToolButton17Click(ToolButton17); }

// Without an adapter the trading menu's handler starts the outside trading
// program; with one the panel is shown or hidden and N37 follows it.
void TMFrame::ToolButton17Click(TObject *Sender) {
  if (!TradeAdapterBound()) {
    MenuItem142Click(Sender);
    if (ToolBar1 != nullptr) ToolBar1->Invalidate();
    return;
  }
  // The trading panel is made by FormCreate; before it there is nothing to show.
  if (tradePanel_ != nullptr) tradePanel_->N37Click(Sender);
}

void TMFrame::TradingPanelCommand() {
  N37Click(N37);
  const bool collapsed = XPButton48 != nullptr && XPButton48->Tag != 0;
  if (N37 != nullptr && N37->Checked && OrderEntryLayout == 1 && !collapsed) FocusOrderEntry();
}

// What a click just inside the order-entry panel's top-left corner does:
// the focus and the panel's click (to its order button); the pointer is
// never moved.
void TMFrame::FocusOrderEntry() {
  TWinControl *entry = OwnerDrawPanel1;
  if (entry == nullptr || !entry->Showing()) return;
  RECT panel{}, window{};
  GetWindowRect(entry->Handle, &panel);
  GetWindowRect(Handle, &window);
  if (panel.left < window.left || panel.top < window.top || panel.right > window.right ||
      panel.bottom > window.bottom)
    return;
  if (entry->CanFocus()) entry->SetFocus();
  if (entry->OnClick) entry->OnClick(entry);
}

void TMFrame::TradingPanelKeys(MSG &msg, HWND focus) {
  // No trading panel before FormCreate made it: the key goes on.
  if (tradePanel_ != nullptr && tradePanel_->HandleRouterKey(static_cast<unsigned>(msg.wParam), focus)) msg.wParam = 0;
}

// The wheel on a price edit steps it as its up-down's button would.
bool TMFrame::StepPriceEdit(HWND focus, bool forward) {
  TradePanel *panel = tradePanel_.get();
  // No trading panel before FormCreate made it: no price edit has the focus.
  if (panel == nullptr || focus == nullptr) return false;
  auto has = [focus](TWinControl *edit) { return edit != nullptr && edit->HandleAllocated() && edit->Handle == focus; };
  const int step = forward ? 1 : -1;
  const int direction = forward ? updUp : updDown;
  bool allow = false;
  if (has(panel->XPEdit1002)) {
    panel->XPUpDown1003ChangingEx(panel->XPUpDown1003, allow, step, direction);
    return true;
  }
  if (has(panel->XPEdit2)) {
    panel->XPUpDown3ChangingEx(panel->XPUpDown3, allow, step, direction);
    return true;
  }
  return false;
}

void TMFrame::HideFloatingPanel() {
  // No trading panel before FormCreate made it: nothing floats.
  if (tradePanel_ != nullptr) tradePanel_->OnTradeHideClick(tradePanel_->XPButtonCmdMinimize);
}

void TMFrame::TradeTick() {
  // The trade session is made by FormCreate; the timer may tick before it.
  if (tradeSession_ != nullptr) tradeSession_->TradeTick();
}

void TMFrame::LockTradePanel() {
  // The idle checks run only while trading is logged in, so the panel exists.
  if (tradePanel_ != nullptr) tradePanel_->OnTradeLockClick(tradePanel_->XPButtonCmdLock);
}

void TMFrame::StopAutoOrders() {
  // A close before FormCreate made the trading objects has nothing to stop.
  if (tradeSession_ != nullptr) tradeSession_->ClearTradeReady();
  if (autoOrders_ != nullptr) autoOrders_->Conditions().List().Clear();
}

void TMFrame::PrepareTradePanelControls() {
  for (TXPEdit *edit : {tradePanel_->XPEditF19, tradePanel_->XPEditF20, tradePanel_->XPEditF21}) {
    if (edit == nullptr) continue;
    const HWND handle = edit->Handle;
    SetWindowLongA(handle, GWL_STYLE, GetWindowLongA(handle, GWL_STYLE) | static_cast<LONG>(ES_NUMBER));
  }
}

void TMFrame::SetPositionColumnCaptions() {
  TXPListView *positions = tradePanel_->XPListView3;
  if (positions == nullptr || positions->Columns->Count < 6) return;
  positions->Column[5]->Caption = tradePanel_->GetHoldPriceCaption().substr(0, 15).c_str();
  positions->Column[4]->Caption = tradePanel_->GetAvailableCaption().substr(0, 15).c_str();
}

// The disclaimer: the main menu's command shows the program's own text; the
// trading panel's link shows it under the TradeAD caption, or runs the menu
// command when there is none. Both go to the system message window.
void TMFrame::ConnectDisclaimer() {
  if (N63 != nullptr) N63->OnClick = [this](TObject *) { ShowTradeDisclaimer(""); };
  TradePanel::ShowTradeDisclaimer = [this](const std::string &caption) { ShowTradeDisclaimer(caption); };
}

void TMFrame::ShowTradeDisclaimer(const std::string &caption) {
  if (caption.empty()) {
    ShowSystemMessageWindow('c', "免责公告", false);
  } else {
    ShowSystemMessageWindow('d', caption.c_str(), false);
  }
}

void TMFrame::AdoptTradePanelControls() {
  const TradePanel &panel = *tradePanel_;
  Panel11 = panel.Panel11;
  Panel12 = panel.Panel12;
  XPButton48 = panel.XPButton48;
  XPListView1 = panel.XPListView1;
  XPEdit5 = panel.XPEdit5;
  for (size_t i = 0; i < std::size(SoftKeyButtons); ++i) SoftKeyButtons[i] = panel.SoftKeyButtons[i];
  PanelSoftKey = panel.PanelSoftKey;
  XPButton39 = panel.XPButton39;
  OwnerDrawPanel1 = panel.OwnerDrawPanel1;
}

LRESULT TMFrame::OnTradeReturn(WPARAM wParam, LPARAM lParam) {
  if (tradeSession_ == nullptr) return 0;
  return tradeSession_->OnTradeReturn(wParam, lParam);
}

void TMFrame::BuildTradableContractList(int marketIndex) {
  if (tradeSession_ == nullptr) return;
  std::vector<std::string> keys;
  if (!::BuildTradableContractList(marketIndex, tradeSession_->LastContracts(), &tradeSession_->Positions(), &keys))
    return;
  if (autoOrders_ != nullptr) autoOrders_->EventLog().LogAutoStopDefaults(keys);
}

bool TMFrame::TradeLogOpen() const { return autoOrders_ != nullptr && autoOrders_->EventLog().TradeLogFile != 0; }

void TMFrame::TradeLog(int code, const char *text) {
  if (TradeLogOpen()) autoOrders_->EventLog().TradeLog(code, text);
}

void TMFrame::NoteQuoteLink() {
  if (autoOrders_ != nullptr) autoOrders_->SetQuoteClientRunning(RealDataClient != nullptr);
}

bool TMFrame::IsValidInvestorId(const char *id) {
  if (id == nullptr) return false;
  const size_t length = strnlen(id, 16);
  if (length == 0 || length > 15) return false;
  for (size_t i = 0; i < length; ++i) {
    const char c = id[i];
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string TMFrame::InvestorConsignFile(const char *investorId) {
  if (!IsValidInvestorId(investorId)) return {};
  return std::string(UserFolder) + investorId + "\\Consign.ini";
}

HWND TMFrame::HostWindow() { return window_; }

// Both are tried: the adapter is bound even when the logger library is
// missing, so that the trading menu reflects the adapter.
bool TMFrame::BindTradingLibraries() {
  const bool logger = BindLoggerDll() != 0;
  const bool adapter = BindTraderDll() != 0;
  return logger && adapter;
}

TradePanelMainState TMFrame::MainState() {
  return {OrderEntryLayout, TradeLocked,     PanelHeightPpm,  PanelWidthPpm,
          AutoLockSystem,   FocusInputOrder, FloatUIAutoHide, OrderInstrument};
}

uint16_t TMFrame::ActivePaneKind() {
  const TMultiViewChild *active = ActivePaneOfPage();
  return active != nullptr ? active->Attr.Kind : 0;
}

STKPTR TMFrame::ActivePaneInstrument() {
  const TMultiViewChild *active = ActivePaneOfPage();
  return active != nullptr ? active->Attr.Instrument : STKPTR{};
}

void TMFrame::NotifyPanes(int32_t code, STKPTR instrument, int32_t param, int32_t data) {
  NotifyViews(code, instrument, param, data);
}

// A quote table moves its selection to the instrument; any other pane shows it.
void TMFrame::GotoInstrument(STKPTR instrument) {
  TMultiViewChild *active = ActivePaneOfPage();
  if (active == nullptr) return;
  if (active->Attr.Kind == kViewQuoteTable) {
    Views().GotoInstrument(active, instrument);
    return;
  }
  active->NotifyEvent(kEventShowInstrument, instrument, active->Attr.CurrentBlock, 0);
}

void TMFrame::RebuildSubscription(bool diff) { BuildSubscription(diff); }

void TMFrame::SetModalDialogFlags(bool open) {
  KeyRouterPaused = open;
  ModalDialogOpen = open;
}

bool TMFrame::ModalDialogFlagsSet() { return ModalDialogOpen; }

std::string TMFrame::AppTitle() {
  const AnsiString caption = Caption;
  return caption.c_str();
}

void TMFrame::SetAppTitle(const std::string &title) { Caption = title.c_str(); }

// Through the same check and encoding as the main window's links; above 32
// when the desktop took the address.
intptr_t TMFrame::OpenWebAddress(const char *address) {
  const std::optional<std::string> target = links::WebTarget(address != nullptr ? address : "");
  return target && StartSafeOpener(*target) ? 42 : 2;
}

void TMFrame::CheckTradePanelMenu(bool checked) {
  if (N37 != nullptr) N37->Checked = checked;
  if (ToolButton17 != nullptr) ToolButton17->Down = checked;
}

void TMFrame::FocusCurrentPage() {
  TMultiViewChild *active = ActivePaneOfPage();
  if (active != nullptr && active->CanFocus()) active->SetFocus();
}

void TMFrame::TradeLog(int code, const std::string &text) { TradeLog(code, text.c_str()); }
