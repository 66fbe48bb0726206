// Condition orders: orders prepared in advance that the terminal places on
// the user's behalf when a price condition holds on a number of consecutive
// ticks, when the instrument's exchange opens, when a local time of day is
// reached, or (pre-placed orders) when the user fires them by hand. A fired
// order becomes an order-script task of source 2, leaves the active list and
// is appended to the fired-order file.
//
// Files, per investor folder: DEALLIST.SET (the active list) and Dealed.dat
// (the fired orders, trimmed to the newest 100 through Dealed2.dat once it
// holds 151). Both are replaced whole (temporary file and rename), so that
// an interrupted save leaves the old or the new file; the formats are those
// of ConditionOrderFile.h. A save that fails is reported.
//
// A firing leaves DEALLIST.SET before its task can reach the adapter, so an
// order that was sent is never still in the file after a crash or a failed
// save, and a restart never sends it again. A crash between the save and the
// sending drops the order unsent.
//
// No trigger fires without the condition-order right, before trading is
// ready, or while the trade link is reconnecting (link state below 0): the
// orders stay armed and fire again once the link is back.
//
// GUI thread only.
#pragma once

#include <string>
#include <vector>

#include "core/containers/EArray.h"
#include "market/store/STKPTR.h"
#include "orders/conditions/ConditionOrderFile.h"
#include "platform/kernel/WinTypes.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/records/TradeRecords.h"

class OrderScriptEngine;
struct OrderScript;

// One condition order in memory: the stored record and the quote
// instrument of its contract, taken from the contract table when the order
// is loaded or added.
struct ConditionOrder : ConditionOrder_Save_14 {
  STKPTR Instrument;
};

// The process-wide active list (initial capacity 16).
inline constexpr int kConditionOrderCapacity = 16;
EArray<ConditionOrder> &ConditionOrderList();

// What the condition orders need of the main window. Every operation has a
// default so that a test overrides only what it watches.
class ConditionOrderHost {
 public:
  virtual ~ConditionOrderHost() = default;
  // The condition-order right: bit 0x08 of the quote login's user rights.
  virtual bool HasConditionOrderRight() { return false; }
  // One trade event log record.
  virtual void TradeLog(int /*code*/, const std::string & /*text*/) {}
  // The active list changed by a firing: the condition-order page refills
  // its first tab when that tab is shown (XPTabControl4Change).
  virtual void ConditionOrdersFired() {}
  // Local time now (tests fix it).
  virtual SYSTEMTIME LocalTime();
};

// The quote snapshot record (3003) of an instrument: code, last, bid 1 and
// its volume, ask 1 and its volume, then price, bid 1 and ask 1 of each of
// the five recent trades, newest first. Prices are divided by the
// instrument's price divisor; volumes are unscaled.
std::string QuoteSnapshotText(const char *code, const StkQuoteRecord &quote, const RecentTradesRecord &recent,
                              uint32_t divisor);

// The description of the task a fired order becomes, with the instrument's
// price decimals.
std::string ConditionTaskDescription(const ConditionOrder_Save_14 &order, int decimals);

class ConditionOrders {
 public:
  // The session gives the investor, the trade-ready flag and the link
  // state; tasks receives the fired orders; host may be null (the defaults
  // of ConditionOrderHost: no right, nothing logged).
  ConditionOrders(HWND mainWindow, TradeSession *session, OrderScriptEngine *tasks, ConditionOrderHost *host);
  ConditionOrders(const ConditionOrders &) = delete;
  ConditionOrders &operator=(const ConditionOrders &) = delete;

  void SetHost(ConditionOrderHost *host) { host_ = host != nullptr ? host : &noHost_; }
  void SetTasks(OrderScriptEngine *tasks) { tasks_ = tasks; }

  // The process-wide list.
  EArray<ConditionOrder> &List() { return ConditionOrderList(); }

  // The investor's files; empty while no valid investor id is known.
  std::string ListFilePath() const;   // DEALLIST.SET
  std::string FiredFilePath() const;  // Dealed.dat

  // After the contract stream of a trade login, with the trading date
  // YYYYMMDD: the list becomes the file's orders that have not expired, whose
  // contract is tradable and whose record is usable. A file with another
  // magic is replaced by an empty list.
  void LoadConditionOrders(int tradeDate);
  // Writes the list (nothing while the contract table is empty) and logs
  // its snapshot. False, after the box, when the file could not be replaced.
  bool SaveConditionOrders();
  // The trade-log snapshot of the list (3007), last order first, then the
  // empty record.
  void LogConditionOrders();

  // Fires order `index`: queues its task (not started), saves the list
  // without it and appends it to the fired file; when the list cannot be
  // saved the task is withdrawn. A null contract means by hand: the
  // contract is looked up and an opening order is refused while the market
  // has passed its stops. True when the order is gone (fired, or dropped as
  // untradable) or the index is not valid; false when it stays (refused, or
  // the list could not be saved: nothing is queued and the user is told).
  bool FireConditionOrder(int index, const CContractInfo *contract);
  // Price triggers on a quote of an instrument (from the quote check of the
  // stop-loss monitor). True when any order fired.
  bool CheckConditionPrices(const STKPTR &instrument);
  // Orders to fire at an exchange's opening (result kind 30).
  void FireConditionOrdersAtOpen(const char *exchange);
  // Time triggers, once a second from the trading tick: orders whose time
  // of day lies in the minute up to now.
  void FireConditionOrdersByTime();

  // True when an order is armed: not paused and not pre-placed.
  bool HasArmedConditionOrders() const;
  // Whether triggers may fire now: the right, trading ready, the link up.
  bool TriggersEnabled();

  // The fired tab: the newest 100 fired records, oldest first (empty when
  // the file is missing or foreign). A file of 151 records or more is cut
  // back to those records through Dealed2.dat.
  std::vector<ConditionOrder_Save_14> ReadFiredOrders();
  // "全部删除" on the fired tab.
  void DeleteFiredOrders();

 private:
  void Log(int code, const std::string &text);
  SYSTEMTIME Now() { return host_->LocalTime(); }
  // Replaces DEALLIST.SET by the list without the order at `skip` (-1: the
  // whole list). False when the file could not be replaced.
  bool WriteConditionList(int skip);
  void ReportSaveFailure();
  // The fired order's task, not queued yet.
  OrderScript ConditionTask(const ConditionOrder &order, const CContractInfo &contract) const;
  // Fires order `index` with its contract; `snapshot` (may be empty) is the
  // quote record written with the firing.
  bool FireOrder(int index, const CContractInfo &contract, bool byHand, const std::string &snapshot);
  // The channel record of a firing (3010 kind 7).
  void LogFiring(const ConditionOrder &order, bool byHand);
  // The index of the queued task, or -1, with a line in the trade log, when
  // a fired order could not be handed over as a task.
  int QueueConditionTask(const OrderScript &task);
  void AppendFiredOrder(const ConditionOrder_Save_14 &order, bool byHand);
  bool RefusedByStops(const ConditionOrder &order, const CContractInfo &contract);
  // The ending shared by the triggers after a firing.
  void AfterFiring(bool tasksWereEmpty);
  bool TasksEmpty() const;

  HWND mainWindow_;
  TradeSession *session_;
  OrderScriptEngine *tasks_;
  ConditionOrderHost noHost_;
  ConditionOrderHost *host_;
  // A firing could not be saved and the user was told; cleared by the next
  // save that succeeds, so that a trigger that holds on every quote does not
  // raise a box each time.
  bool unsavedFiringTold_ = false;
};
