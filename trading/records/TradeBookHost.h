// What the order, trade and position keeping needs of the main window beyond
// the three lists: the trade event log, the list views, the order panel, the
// order-script tasks and the stop-loss engine. Every
// operation has a default that does nothing, so that a window (or a test)
// implements only what it shows.
#pragma once

#include "trading/records/TradeRecords.h"

// A stop for a new holding, before the stop-loss engine keeps it. Prices of
// 0 are unset; the trailing distance is in price units.
struct NewHoldingStop {
  int volume = 0;
  double stop = 0;
  double trail = 0;
  double target = 0;
  double entry = 0;     // trade price; 0 for a take-profit-only stop
  bool scripted = false;  // from the order's origin, else automatic
};

class TradeBookHost {
 public:
  virtual ~TradeBookHost() = default;

  // One trade event log record.
  virtual void TradeLog(int /*code*/, const char * /*text*/) {}

  // Orders view: a row's order changed, an order was appended at index, or
  // the list was re-sorted (rebuild the whole view).
  virtual void OrderChanged(int /*index*/) {}
  virtual void OrderAdded(int /*index*/) {}
  virtual void OrdersRebuilt() {}
  // Trades view: a trade was appended at index, or the list was sorted.
  virtual void TradeAdded(int /*index*/) {}
  virtual void TradesRebuilt() {}
  // The trades page's memory-failure text (empty: hide it).
  virtual void ShowTradesFailure(const char * /*text*/) {}
  // Positions view: one row changed, or the list changed shape.
  virtual void PositionChanged(int /*index*/) {}
  virtual void PositionsRebuilt() {}
  // Frozen volumes changed: the closable column and the order panel's
  // closable text.
  virtual void ClosableChanged() {}
  // The set of held instruments may have changed: rebuild the real-time
  // subscription.
  virtual void HoldingsChanged() {}
  // A trade of volume above 0 arrived: the order panel's deal texts and the
  // deal sound.
  virtual void DealArrived(const Trade_Lite & /*trade*/) {}

  // An order return for the order-script tasks; null when it could not be
  // stored.
  virtual void OnScriptOrderStatus(const CZenkOrderField * /*order*/) {}
  // A failed cancel (kind 7): true when an order-script task took it; the
  // dispatcher reports the others itself.
  virtual bool OnScriptCancelReturn(const CZenkCancelErrorField * /*record*/) { return false; }
  // The trade link came back after a disconnect (kind 2 from below 0 to
  // above 0): the query throttle forgets its last query.
  virtual void LinkReconnected() {}

  // The stop-loss engine: whether the user holds the stop-order right, a
  // stop for a new holding, and a position that shrank (removed: it is about
  // to leave the list) so that its stops are trimmed and saved.
  virtual bool HasStopOrderRight() { return false; }
  virtual void AddStopOrder(InvestorPosition_Lite & /*position*/, const NewHoldingStop & /*stop*/) {}
  virtual void PositionReduced(InvestorPosition_Lite & /*position*/, bool /*removed*/) {}
  // The stop lists of the trading day, after the position stream.
  virtual void LoadStopOrders() {}

  // The trading tick's neighbours: task time-outs and time-triggered
  // condition orders.
  virtual void CheckOrderScriptTimeouts() {}
  virtual void FireConditionOrdersByTime() {}

  // Condition orders: loaded for the trading date (YYYYMMDD) when the
  // contract stream of a login ends, fired at an exchange's opening,
  // emptied at logout; and whether one is armed (not paused, not
  // pre-placed), for the check list at the end of the login.
  virtual void LoadConditionOrders(int /*tradeDate*/) {}
  virtual void FireConditionOrdersAtOpen(const char * /*exchange*/) {}
  virtual void ClearConditionOrders() {}
  virtual bool HasArmedConditionOrders() { return false; }
  // Condition-order view: triggers fired orders out of the active list.
  virtual void ConditionOrdersFired() {}
};
