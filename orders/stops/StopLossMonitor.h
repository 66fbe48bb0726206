// The stop-loss monitor: the trading side's hook on every real-time quote
// (TMFrame::CheckStopOrders). For the positions held in the quote's
// instrument it moves trailing stops and, for items whose stop-loss or
// take-profit is confirmed by the recent trades, queues closing order-script
// tasks; then the condition orders get the quote, and the task engine is
// started or advanced.
//
// While the trade link is down (link state below 0) nothing fires: the items
// stay armed (trailing stops still follow the market) and fire on the first
// confirming quote once the link is back. An item that fires with nothing
// available to close (units frozen by working close orders, on its record or
// on every record of its key) is kept and retried on later quotes; the user
// is told once, until a firing on the key finds units again. Notices and
// failed saves are told at the end of the call, never in the middle of the
// walk over the lists.
//
// The monitor keeps no state between calls beyond that notice. GUI thread
// only.
#pragma once

#include <set>
#include <string>

#include "core/containers/EArray.h"
#include "market/store/MarketRecords.h"
#include "market/store/STKPTR.h"
#include "orders/stops/StopDialogLink.h"
#include "orders/stops/StopOrderBook.h"
#include "orders/tasks/OrderScript.h"
#include "trading/records/TradeRecords.h"

// The [Script] settings the monitor reads (investor trading file).
struct StopMonitorSettings {
  int triggerMethodL = 0;  // StopTriggerMethodL: 1 the closing-side book price, else the last price
  int trigger = 2;         // StopTrigger: confirmation count of stop-losses
  int triggerMethodP = 1;  // StopTriggerMethodP
  int triggerP = 1;        // StopTriggerP
  int stopLPrice = 0;      // StopLPrice: price rule of a stop-loss's order
  int stopPPrice = 0;      // StopPPrice
  int priceOffsetS = 0;     // closing buys (short positions), in ticks
  int priceOffsetSSell = 0;  // closing sells (long positions), in ticks
};

// Where fired stops go: the order-script task list.
class StopTaskQueue {
 public:
  virtual ~StopTaskQueue() = default;
  virtual bool IsEmpty() = 0;
  // The new task's index, or −1 when it could not be queued.
  virtual int Add(const OrderScript &task) = 0;
  virtual void StartOrderScripts() = 0;
  virtual void RunOrderScript() = 0;
};

// What the monitor needs of the main window besides the stop lists.
class StopMonitorHost {
 public:
  virtual ~StopMonitorHost() = default;
  // TMFrame::TradeReady: automatic orders enabled after the login.
  virtual bool TradeReady() { return false; }
  // The last link state of kind 2 is not below 0.
  virtual bool TradeLinkUp() { return true; }
  // Bit 0x04 of the user's rights.
  virtual bool HasStopOrderRight() { return false; }
  // Whether the instrument's market keeps mapped codes (only the trading
  // markets do); default: the market store's table.
  virtual bool IsTradingMarket(STKPTR handle);
  // The contract of a quote instrument (the first whose handle has its
  // market and instrument index); default: the contract table.
  virtual const CContractInfo *FindContract(STKPTR handle);
  // The key (handle, direction, hedge flag) open in the stop-order dialog;
  // default: the dialog being shown (ShownStopDialog).
  virtual bool IsKeyInDialog(const InvestorPosition_Lite &position);
  // The quote relayed to the link port; the profit cells of the positions
  // page; the price triggers of the condition orders.
  virtual void LinkPortSendQuote(STKPTR /*handle*/, const StkQuoteRecord & /*quote*/) {}
  virtual void UpdateProfitCells(STKPTR /*handle*/, const StkQuoteRecord & /*quote*/) {}
  virtual void CheckConditionOrders(STKPTR /*handle*/, const StkQuoteRecord & /*quote*/,
                                    const RecentTradesRecord * /*recent*/) {}
  // A stop that could not be ordered; the default shows a warning box.
  // Called at the end of a quote's work.
  virtual void NotifyUser(const std::string &text);
};

// The prices of one quote as the monitor uses them.
struct StopQuotePrices {
  double last = 0;  // L (0 when the raw last price is 0)
  double bid = 0;   // bid 1, 0 when none
  double ask = 0;
  bool hasLast = false;
};

class StopLossMonitor {
 public:
  StopLossMonitor(StopOrderBook &book, StopTaskQueue *tasks, StopMonitorHost *host);
  StopLossMonitor(const StopLossMonitor &) = delete;
  StopLossMonitor &operator=(const StopLossMonitor &) = delete;

  void SetHost(StopMonitorHost *host) { host_ = host != nullptr ? host : &noHost_; }
  void SetTaskQueue(StopTaskQueue *tasks) { tasks_ = tasks; }
  StopMonitorSettings &Settings() { return settings_; }

  // One quote notice of an instrument: its quote record and recent trades
  // from the market store.
  void CheckStopOrders(STKPTR handle, const StkQuoteRecord &quote);
  // The same with the recent trades (may be null: no entries) and the
  // instrument's price divisor given.
  void CheckStopOrders(STKPTR handle, const StkQuoteRecord &quote, const RecentTradesRecord *recent,
                       uint32_t divisor);

 private:
  struct Call;
  // The stop items of the records held in the call's instrument.
  void CheckPositions(Call &call);
  // The units the records sharing the list have available, together.
  int KeyAvailable(const StopOrderPointer *list) const;
  void CheckRecord(Call &call, InvestorPosition_Lite &r, const CContractInfo &contract);
  // Fires item (on r); true when the item was removed.
  bool Fire(Call &call, InvestorPosition_Lite &r, const CContractInfo &contract, StopItem *prev, StopItem *item,
            bool takeProfit);
  void LogQuoteSnapshot(const Call &call, const CContractInfo &contract);

  StopOrderBook &book_;
  StopTaskQueue *tasks_;
  StopMonitorHost noHost_;
  StopMonitorHost *host_;
  StopMonitorSettings settings_;
  // Keys told that nothing was available; cleared once a firing on the key
  // finds units.
  std::set<std::string> shortKeys_;
};

// Whether a price condition holds for the current price and the first
// count − 1 entries (at most five) of a recent-trades array (raw integers
// divided by the divisor; an entry of 0 fails). atOrBelow: price ≤ level,
// else price ≥ level.
bool StopConfirmed(double price, double level, bool atOrBelow, int count, const int32_t *entries, uint32_t divisor);

// The trailing move of an item for the last price: whole steps, possibly
// several at once; a reference not set takes the last price. True when the
// item moved.
bool MoveTrailingStop(StopOrder &item, char direction, double last);
