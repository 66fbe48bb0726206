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
#include "orders/queries/TradeQueries.h"
#include "platform/user/ShellApi.h"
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
  ConnectOptionsDialog();
  ConnectBankDialogs();
  ConnectStatisticsDialogs();
  ConnectOrderPanel();
  ConnectConditionOrders();
  NoteQuoteLink();
  tradePanel_->InitTradePanel(0);
}

// The 交易 F12 toggle (its menu item, tool button and command) and the idle
// lock of the one-second timer are the panel's.
void TMFrame::ConnectTradePanelToggle() {
  if (N37 != nullptr) N37->OnClick = [this](TObject *sender) { tradePanel_->N37Click(sender); };
  if (ToolButton17 != nullptr) ToolButton17->OnClick = [this](TObject *sender) { tradePanel_->N37Click(sender); };
  commandSeams.toggleTradingPanel = [this] { tradePanel_->N37Click(N37); };
  lockTradePanel = [this] { tradePanel_->OnTradeLockClick(nullptr); };
  ConnectDisclaimer();
}

// The disclaimer: the main menu's command shows the program's own text; the
// trading panel's link shows it under the TradeAD caption, or runs the menu
// command when there is none. Both go to the system message window.
void TMFrame::ConnectDisclaimer() {
  if (N63 != nullptr) N63->OnClick = [this](TObject *) { ShowTradeDisclaimer(""); };
  TradePanel::ShowTradeDisclaimer = [this](const std::string &caption) { ShowTradeDisclaimer(caption); };
}

void TMFrame::ShowTradeDisclaimer(const std::string &caption) {
  if (!showSystemMessage) return;
  if (caption.empty()) {
    showSystemMessage('c', "免责公告");
  } else {
    showSystemMessage('d', caption.c_str());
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
