#include "orders/AutoOrders.h"

#include <cstdlib>

#include "orders/queries/TradeQueries.h"
#include "platform/kernel/TimeApi.h"
#include "platform/user/MessageBox.h"
#include "trading/contracts/ContractTable.h"
#include "trading/contracts/TradableContracts.h"
#include "trading/dispatch/TradeSetup.h"
#include "trading/link/TraderDllApi.h"

StopMonitorSettings LoadStopMonitorSettings(const std::string &investorConsign) {
  StopMonitorSettings s;
  auto read = [&](const char *key, int def) { return ReadConsignInt(investorConsign, "Script", key, def); };
  s.triggerMethodL = read("StopTriggerMethodL", 0);
  s.trigger = read("StopTrigger", 2);
  s.triggerMethodP = read("StopTriggerMethodP", 1);
  s.triggerP = read("StopTriggerP", 1);
  s.stopLPrice = read("StopLPrice", 0);
  s.stopPPrice = read("StopPPrice", 0);
  const int offset = read("PriceOffset", 0);
  s.priceOffsetS = read("PriceOffsetS", offset);
  s.priceOffsetSSell = read("PriceOffsetSSell", offset);
  return s;
}

AutoOrders::AutoOrders(HWND mainWindow, TradeSession &session, TradeBookHost *views)
    : mainWindow_(mainWindow),
      session_(session),
      views_(views != nullptr ? views : &noViews_),
      logHost_(mainWindow),
      log_(&logHost_),
      kept_(mainWindow, &session, &log_),
      stops_(session.Positions(), &stopsHost_),
      engine_(session.Orders(), &scriptHost_, &kept_),
      stopTasks_(engine_),
      monitor_(stops_, &stopTasks_, &monitorHost_),
      conditions_(mainWindow, &session, &engine_, &conditionsHost_),
      actions_(session.Orders(), session.Positions(), engine_, &actionsHost_) {
  kept_.SetOrdersChanged([this] { OrdersRebuilt(); });
}

AutoOrders::~AutoOrders() {
  Unbind();
  // The condition-order list is process-wide: it leaves with its owner.
  conditions_.List().Clear();
  log_.CloseTradeLog();
}

void AutoOrders::Bind() {
  session_.SetTradeBookHost(this);
  session_.SetKeptOrders(&kept_);
  session_.SetAutoOrders(this);
  bound_ = true;
}

void AutoOrders::Unbind() {
  if (!bound_) return;
  session_.SetTradeBookHost(nullptr);
  session_.SetKeptOrders(nullptr);
  session_.SetAutoOrders(nullptr);
  bound_ = false;
}

int32_t AutoOrders::TradeDate() const {
  char date[64] = {};
  if (TraderDllApi.GetTradeDate != nullptr) TraderDllApi.GetTradeDate(date);
  date[sizeof date - 1] = '\0';
  const int32_t value = std::atoi(date);
  return value != 0 ? value : std::atoi(session_.TradeDate().c_str());
}

void AutoOrders::CheckStopOrders(STKPTR handle, const StkQuoteRecord &quote) { monitor_.CheckStopOrders(handle, quote); }

// --- What the main window shows ---------------------------------------------------

uint32_t AutoOrders::TickCount() { return GetTickCount(); }

SYSTEMTIME AutoOrders::LocalTime() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return now;
}

void AutoOrders::NotifyUser(const std::string &text) {
  MessageBoxA(mainWindow_, text.c_str(), "警告", MB_ICONWARNING | MB_TOPMOST);
}

void AutoOrders::LogHost::ShowErrorBox(const std::string &text, const std::string &title) {
  MessageBoxA(window_, text.c_str(), title.c_str(), MB_ICONERROR | MB_TOPMOST);
}

void AutoOrders::StopsHost::StopCellsChanged(const InvestorPosition_Lite &position) {
  EArray<InvestorPosition_Lite> &list = owner_.session_.Positions();
  const InvestorPosition_Lite *first = list.GetData();
  if (list.GetCount() > 0 && &position >= first && &position < first + list.GetCount()) {
    owner_.PositionChanged(static_cast<int>(&position - first));
  }
}

// The rows of the positions held in the quote's instrument are written
// again, so that their floating profit follows the price.
void AutoOrders::MonitorHost::UpdateProfitCells(STKPTR handle, const StkQuoteRecord &) {
  EArray<InvestorPosition_Lite> &list = owner_.session_.Positions();
  for (int i = 0; i < list.GetCount(); ++i) {
    const InvestorPosition_Lite &p = list.GetData()[i];
    if (p.Instrument.market != handle.market || p.Instrument.index != handle.index || p.Volume <= 0) continue;
    if (FindContractInfo(p.InstrumentID) == nullptr) continue;
    owner_.PositionChanged(i);
  }
}

void AutoOrders::MonitorHost::CheckConditionOrders(STKPTR handle, const StkQuoteRecord &, const RecentTradesRecord *) {
  owner_.conditions_.CheckConditionPrices(handle);
}

void AutoOrders::ScriptHost::TradeLogValues(int code, const std::string &text1, const std::string &text2) {
  owner_.TradeLogValues(code, text1.c_str(), text2.c_str());
}

// --- The trade book's host ---------------------------------------------------------

void AutoOrders::TradeLog(int code, const char *text) { log_.TradeLog(code, text); }

void AutoOrders::TradeLogValues(int code, const char *text1, const char *text2) {
  log_.TradeLogValues(code, text1, text2);
}

void AutoOrders::OrderChanged(int index) { views_->OrderChanged(index); }
void AutoOrders::OrderAdded(int index) { views_->OrderAdded(index); }
void AutoOrders::OrdersRebuilt() { views_->OrdersRebuilt(); }
void AutoOrders::TradeAdded(int index) { views_->TradeAdded(index); }
void AutoOrders::TradesRebuilt() { views_->TradesRebuilt(); }
void AutoOrders::ShowTradesFailure(const char *text) { views_->ShowTradesFailure(text); }
void AutoOrders::PositionChanged(int index) { views_->PositionChanged(index); }
void AutoOrders::PositionsRebuilt() {
  // A record appended by a trade joins its key's stop list.
  stops_.ShareKeyLists();
  views_->PositionsRebuilt();
}
void AutoOrders::ClosableChanged() { views_->ClosableChanged(); }
void AutoOrders::HoldingsChanged() { views_->HoldingsChanged(); }
void AutoOrders::DealArrived(const Trade_Lite &trade) { views_->DealArrived(trade); }
void AutoOrders::LinkReconnected() {
  if (queries_ != nullptr) queries_->LinkReconnected();
  views_->LinkReconnected();
}

void AutoOrders::OnScriptOrderStatus(const CZenkOrderField *order) { engine_.OnScriptOrderStatus(order); }

bool AutoOrders::OnScriptCancelReturn(const CZenkCancelErrorField *record) {
  return engine_.OnScriptCancelReturn(record);
}

void AutoOrders::AddStopOrder(InvestorPosition_Lite &position, const NewHoldingStop &stop) {
  stops_.AddHoldingStop(position, stop);
}

void AutoOrders::PositionReduced(InvestorPosition_Lite &position, bool removed) {
  stops_.PositionReduced(position, removed);
}

void AutoOrders::LoadStopOrders() { stops_.LoadStopOrders(TradeDate()); }

void AutoOrders::CheckOrderScriptTimeouts() { engine_.CheckOrderScriptTimeouts(); }

void AutoOrders::FireConditionOrdersByTime() { conditions_.FireConditionOrdersByTime(); }

void AutoOrders::LoadConditionOrders(int tradeDate) { conditions_.LoadConditionOrders(tradeDate); }

void AutoOrders::FireConditionOrdersAtOpen(const char *exchange) { conditions_.FireConditionOrdersAtOpen(exchange); }

void AutoOrders::ClearConditionOrders() { conditions_.List().Clear(); }

bool AutoOrders::HasArmedConditionOrders() { return conditions_.HasArmedConditionOrders(); }

// --- The dispatcher's hooks ----------------------------------------------------------

bool AutoOrders::InvestorKnown() {
  // The investor's log of the trading day (old logs purged); without it the
  // login ends (the box was shown).
  if (log_.ReopenAfterLogin(quoteClient_, version_) == 0) return false;
  const std::string &investor = session_.InvestorID();
  LoadOptionShortcuts(investor);
  const std::string consign = InvestorConsignPath(investor);
  stops_.SetInvestor(investor);
  stops_.SetDayFlagDefault(ReadConsignInt(consign, "Script", "StopExpiredDefault", 1));
  engine_.SetInvestorFolder(stops_.InvestorFolder());
  LoadScriptSettings(consign);
  monitor_.Settings() = LoadStopMonitorSettings(consign);
  return true;
}

bool AutoOrders::HasArmedAutoOrders() {
  return conditions_.HasArmedConditionOrders() || kept_.HasPendingOrders() || stops_.HasArmedStops();
}

void AutoOrders::OrdersReloaded() { engine_.ReattachOrders(); }

void AutoOrders::TradingClosed(bool relogin) {
  // The user's logout ends the tasks; the automatic re-login keeps them.
  if (!relogin) engine_.Clear();
}

void AutoOrders::ConfirmTasksPage() { engine_.XPButton19Click(); }
