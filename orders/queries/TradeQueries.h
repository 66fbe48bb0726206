// The user's refreshes of the day's orders, trades and positions and the
// account queries of the queries page (funds, settlement statement,
// position details, history trades, trade statistics, money in and out),
// without their forms. The answers arrive later through the dispatcher
// (message 2566) and fill the lists or the query memo.
//
// All of them share one QueryThrottle. A user refresh sets the session's
// chained-refresh flag (the pending flag): the dispatcher goes on from the
// orders stream to trades and positions and clears the flag when the chain
// is complete or a query of it fails; a second user refresh meanwhile is
// refused.
//
// Position details are asked as the positions refresh by open trade: the
// position list and its stop lists are cleared first and the stream then
// rebuilds them, so that the details never add to the live list.
//
// GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orders/queries/QueryThrottle.h"
#include "orders/queries/QueryTabs.h"
#include "platform/kernel/WinTypes.h"

class TradeSession;
class TradePanelView;
class StopOrderBook;

// What the refreshes and queries need of the main window beyond the
// session and the trading panel. Every operation but the market-hours
// question defaults to nothing, so that a form (or a test) implements only
// what it shows.
class QueryPageHost {
 public:
  virtual ~QueryPageHost() = default;

  // Whether any trading market is in session now.
  virtual bool IsAnyTradeMarketOpen() = 0;

  // The stop-order dialog is closed before a refresh of the orders.
  virtual void CloseStopOrderDialog() {}
  // Focus back on the order panel after a refusal box.
  virtual void ActivateOrderPanel() {}
  // The three list views were emptied with their lists.
  virtual void OrdersViewCleared() {}
  virtual void TradesViewCleared() {}
  virtual void PositionsViewCleared() {}
  // The trade page's status label.
  virtual void ShowTradeStatus(const std::string & /*text*/, uint32_t /*color*/) {}
  // The positions page's mode: true by product, false by open trade (按单子).
  virtual bool PositionsByProduct() { return true; }
  // The position list now comes by open trade: the positions page switches
  // to that mode (its mode flag and columns).
  virtual void PositionsShownByOpenTrade() {}

  // The queries page: the result memo, the date edits changed by a query
  // (history trades up to the trading day), a tab's set-up.
  virtual void ClearQueryMemo() {}
  virtual void SetQueryDates(const std::string & /*start*/, const std::string & /*end*/) {}
  virtual void ApplyQueryTab(const QueryTabSetup & /*setup*/) {}
  // The statement-kind buttons: the end date emptied, its label.
  virtual void ApplyStatementKind(const StatementKindSetup & /*setup*/) {}
};

// What became of a refresh or a query.
enum class QueryOutcome {
  kThrottled,  // within the interval after the last query
  kPending,    // a user refresh is still in its chain
  kNoItem,     // no query belongs to the tab
  kRefused,    // market hours or the order of the dates
  kFailed,     // the adapter refused the call
  kSent,
};

// The date edits and the statement kind of the queries page as the user
// left them.
struct QueryForm {
  std::string caption;    // the current tab's caption
  std::string startDate;  // yyyymmdd
  std::string endDate;    // yyyymmdd (a month yyyymm for the monthly statement)
  bool daily = true;      // 日结单 checked (else 月结单)
};

class TradeQueries {
 public:
  // stops may be null (no stop lists to release); host must not be null.
  TradeQueries(HWND mainWindow, TradeSession *session, TradePanelView *panel, StopOrderBook *stops,
               QueryPageHost *host);
  TradeQueries(const TradeQueries &) = delete;
  TradeQueries &operator=(const TradeQueries &) = delete;

  QueryThrottle &Throttle() { return throttle_; }
  // The tab captions: read at construction (LoadQueryItemCaptions), again
  // with LoadQueryItems, or set by a test.
  void SetQueryItems(std::vector<std::string> captions) { captions_ = std::move(captions); }
  void LoadQueryItems() { captions_ = LoadQueryItemCaptions(); }
  int FindItem(const std::string &caption) const { return FindQueryItem(captions_, caption); }

  // --- Refreshes -------------------------------------------------------------------
  // user: clicked by the user (throttled, guarded by the pending flag);
  // false: a step of the login or of the chain. Each of the trades and
  // positions refreshes of the user starts with the whole orders refresh
  // and goes on only when that was sent.
  QueryOutcome RefreshOrders(bool user);
  QueryOutcome RefreshTrades(bool user);
  QueryOutcome RefreshPositions(bool user);

  // --- Queries page ------------------------------------------------------------------
  // The query button. The form's dates may be changed (history trades are
  // asked up to the trading day); the edits are told through the host.
  QueryOutcome Query(QueryForm &form);
  // A tab was chosen: memo cleared, the margin-center button hidden, the
  // page set up and the hint shown. Returns the set-up the host applied.
  QueryTabSetup TabChanged(const std::string &caption);
  // The daily or monthly statement button.
  StatementKindSetup StatementKindChanged(bool monthly);

  // The trade link came back after a disconnect: the throttle forgets the
  // last query.
  void LinkReconnected() { throttle_.Reset(); }

 private:
  // The flag of the list queries: 1 during the login sequence (panel state
  // 10 or lower), 0 after it.
  int StateFlag() const;
  void ClearPositions();
  void RefusalBox(const std::string &text);
  void QueryStatus(const std::string &text, bool failed);
  bool DatesInOrder(const QueryForm &form);

  HWND mainWindow_;
  TradeSession *session_;
  TradePanelView *panel_;
  StopOrderBook *stops_;
  QueryPageHost *host_;
  QueryThrottle throttle_;
  std::vector<std::string> captions_;
};
