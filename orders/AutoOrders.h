// The main window's automatic orders bound to its trade session: the stop
// lists and the stop-loss monitor, the order-script task engine, the
// condition orders, the orders kept until login or opening, the manual
// order actions and the trade event log, as the main window owns them.
//
// AutoOrders is the session's trade-book host: it takes what the dispatcher
// and the trade book report (order returns, failed cancels, position
// changes, the end of the position stream, the trading tick, exchange
// openings, logins and logouts) and hands each to the engine it concerns;
// the view operations go on to the main window's views (null: none). The
// quote fan-out calls CheckStopOrders for every real-time quote notice.
//
// Automatic orders fire only while trading is ready, the user holds the
// right (bit 0x04 stops, bit 0x08 condition orders of the quote login's
// rights) and the trade link is not reconnecting (link state below 0):
// during an outage the items stay armed and fire on the first confirming
// quote after it. Working tasks survive a refill of the orders list and the
// automatic re-login: they find their orders again by number.
//
// GUI thread only. The session must outlive the object.
#pragma once

#include <cstdint>
#include <string>

#include "market/store/MarketRecords.h"
#include "market/store/STKPTR.h"
#include "orders/KeptOrders.h"
#include "orders/TradeLog.h"
#include "orders/conditions/ConditionOrders.h"
#include "orders/stops/StopLossMonitor.h"
#include "orders/stops/StopOrderBook.h"
#include "orders/stops/StopTaskEngine.h"
#include "orders/tasks/ManualActions.h"
#include "orders/tasks/OrderScript.h"
#include "platform/kernel/WinTypes.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/records/TradeBookHost.h"

class TradeQueries;

// Bits of the quote login's user rights.
namespace userright {
inline constexpr uint32_t kStopOrders = 0x04;
inline constexpr uint32_t kConditionOrders = 0x08;
}  // namespace userright

// Reads the stop-loss monitor's settings from section Script of an
// investor's Consign.ini (the closing offsets default to PriceOffset).
StopMonitorSettings LoadStopMonitorSettings(const std::string &investorConsign);

class AutoOrders : public TradeBookHost, public AutoOrderHooks {
 public:
  // views: the main window's list views and panel (null: nothing shown).
  AutoOrders(HWND mainWindow, TradeSession &session, TradeBookHost *views);
  ~AutoOrders() override;
  AutoOrders(const AutoOrders &) = delete;
  AutoOrders &operator=(const AutoOrders &) = delete;

  // Binds the engines to the session (trade-book host, kept orders, the
  // dispatcher's hooks); Unbind takes them off again.
  void Bind();
  void Unbind();

  // The rights of the quote login.
  void SetUserRights(uint32_t rights) { rights_ = rights; }
  uint32_t UserRights() const { return rights_; }
  // For the trade event log opened at each login: whether the real-time
  // quote client exists (record 3072) and the program version (3002).
  void SetQuoteClientRunning(bool running) { quoteClient_ = running; }
  void SetProgramVersion(unsigned version) { version_ = version; }
  // The refreshes and queries of the trading panel, whose shared throttle
  // forgets its last query when the link comes back (null: none).
  void SetQueries(TradeQueries *queries) { queries_ = queries; }
  // The main window's list views and panel (null: nothing shown).
  void SetViews(TradeBookHost *views) { views_ = views != nullptr ? views : &noViews_; }

  // One real-time quote notice of an instrument (TMFrame::CheckStopOrders).
  void CheckStopOrders(STKPTR handle, const StkQuoteRecord &quote);

  TradeSession &Session() { return session_; }
  KeptOrders &Kept() { return kept_; }
  StopOrderBook &Stops() { return stops_; }
  StopLossMonitor &Monitor() { return monitor_; }
  OrderScriptEngine &Tasks() { return engine_; }
  ConditionOrders &Conditions() { return conditions_; }
  ManualOrderActions &Actions() { return actions_; }
  TradeEventLog &EventLog() { return log_; }

  // --- TradeBookHost -------------------------------------------------------------
  void TradeLog(int code, const char *text) override;
  // A record of two texts (the engines' TradeLogValues).
  virtual void TradeLogValues(int code, const char *text1, const char *text2);
  void OrderChanged(int index) override;
  void OrderAdded(int index) override;
  void OrdersRebuilt() override;
  void TradeAdded(int index) override;
  void TradesRebuilt() override;
  void ShowTradesFailure(const char *text) override;
  void PositionChanged(int index) override;
  void PositionsRebuilt() override;
  void ClosableChanged() override;
  void HoldingsChanged() override;
  void DealArrived(const Trade_Lite &trade) override;
  void OnScriptOrderStatus(const CZenkOrderField *order) override;
  bool OnScriptCancelReturn(const CZenkCancelErrorField *record) override;
  void LinkReconnected() override;
  bool HasStopOrderRight() override { return (rights_ & userright::kStopOrders) != 0; }
  void AddStopOrder(InvestorPosition_Lite &position, const NewHoldingStop &stop) override;
  void PositionReduced(InvestorPosition_Lite &position, bool removed) override;
  void LoadStopOrders() override;
  void CheckOrderScriptTimeouts() override;
  void FireConditionOrdersByTime() override;
  void LoadConditionOrders(int tradeDate) override;
  void FireConditionOrdersAtOpen(const char *exchange) override;
  void ClearConditionOrders() override;
  bool HasArmedConditionOrders() override;

  // --- AutoOrderHooks ---------------------------------------------------------
  bool InvestorKnown() override;
  bool HasArmedAutoOrders() override;
  void OrdersReloaded() override;
  void TradingClosed(bool relogin) override;
  void ConfirmTasksPage() override;

  // --- What the main window shows and its clock (defaults: nothing shown,
  // the system clock) -------------------------------------------------------------
  // One line of the task log; empty: the empty line.
  virtual void TaskLogLine(const std::string & /*line*/) {}
  virtual void ClearTaskLog() {}
  virtual void SetConfirmCaption(const char * /*caption*/) {}
  virtual uint32_t TickCount();
  virtual SYSTEMTIME LocalTime();
  // A warning of the automatic orders; the default shows a box.
  virtual void NotifyUser(const std::string &text);

 private:
  // The adapters of the engines' host interfaces onto this object.
  class StopsHost : public StopOrderHost {
   public:
    explicit StopsHost(AutoOrders &owner) : owner_(owner) {}
    void TradeLog(int code, const std::string &text) override { owner_.TradeLog(code, text.c_str()); }
    void StopCellsChanged(const InvestorPosition_Lite &position) override;

   private:
    AutoOrders &owner_;
  };
  class MonitorHost : public StopMonitorHost {
   public:
    explicit MonitorHost(AutoOrders &owner) : owner_(owner) {}
    bool TradeReady() override { return owner_.session_.TradeReady(); }
    bool TradeLinkUp() override { return owner_.session_.LinkState() >= 0; }
    bool HasStopOrderRight() override { return owner_.HasStopOrderRight(); }
    void UpdateProfitCells(STKPTR handle, const StkQuoteRecord &quote) override;
    void CheckConditionOrders(STKPTR handle, const StkQuoteRecord &quote, const RecentTradesRecord *recent) override;
    void NotifyUser(const std::string &text) override { owner_.NotifyUser(text); }

   private:
    AutoOrders &owner_;
  };
  class ScriptHost : public OrderScriptHost {
   public:
    explicit ScriptHost(AutoOrders &owner) : owner_(owner) {}
    void TaskLogLine(const std::string &line) override { owner_.TaskLogLine(line); }
    void ClearTaskLog() override { owner_.ClearTaskLog(); }
    void TradeLog(int code, const std::string &text) override { owner_.TradeLog(code, text.c_str()); }
    void TradeLogValues(int code, const std::string &text1, const std::string &text2) override;
    int LoginState() override { return owner_.session_.LoginState(); }
    // The task page exists only while logged in: a login under way keeps
    // its own states.
    void SetLoginState(int state) override {
      if (owner_.session_.LoginState() >= loginstate::kTrading) owner_.session_.SetLoginState(state);
    }
    void SetConfirmCaption(const char *caption) override { owner_.SetConfirmCaption(caption); }
    uint32_t TickCount() override { return owner_.TickCount(); }
    SYSTEMTIME LocalTime() override { return owner_.LocalTime(); }
    void OrdersChanged() override { owner_.OrdersRebuilt(); }

   private:
    AutoOrders &owner_;
  };
  class ConditionsHost : public ConditionOrderHost {
   public:
    explicit ConditionsHost(AutoOrders &owner) : owner_(owner) {}
    bool HasConditionOrderRight() override { return (owner_.rights_ & userright::kConditionOrders) != 0; }
    void TradeLog(int code, const std::string &text) override { owner_.TradeLog(code, text.c_str()); }
    SYSTEMTIME LocalTime() override { return owner_.LocalTime(); }
    void ConditionOrdersFired() override { owner_.views_->ConditionOrdersFired(); }

   private:
    AutoOrders &owner_;
  };
  class ActionsHost : public ManualActionsHost {
   public:
    explicit ActionsHost(AutoOrders &owner) : owner_(owner) {}
    int LoginState() override { return owner_.session_.LoginState(); }
    void TradeLog(int code, const std::string &text) override { owner_.TradeLog(code, text.c_str()); }
    void SweepKeptOrders() override { owner_.kept_.RemoveCancelledPendingOrders(); }

   private:
    AutoOrders &owner_;
  };
  class LogHost : public TradeLogHost {
   public:
    explicit LogHost(HWND window) : window_(window) {}
    void ShowErrorBox(const std::string &text, const std::string &title) override;

   private:
    HWND window_;
  };

  int32_t TradeDate() const;

  HWND mainWindow_;
  TradeSession &session_;
  TradeBookHost noViews_;
  TradeBookHost *views_;
  TradeQueries *queries_ = nullptr;
  uint32_t rights_ = 0;
  bool quoteClient_ = false;
  unsigned version_ = 0;
  bool bound_ = false;

  StopsHost stopsHost_{*this};
  MonitorHost monitorHost_{*this};
  ScriptHost scriptHost_{*this};
  ConditionsHost conditionsHost_{*this};
  ActionsHost actionsHost_{*this};
  LogHost logHost_;

  TradeEventLog log_;
  KeptOrders kept_;
  StopOrderBook stops_;
  OrderScriptEngine engine_;
  EngineStopTasks stopTasks_;
  StopLossMonitor monitor_;
  ConditionOrders conditions_;
  ManualOrderActions actions_;
};
