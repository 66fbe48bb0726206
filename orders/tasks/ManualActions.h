// The user's actions on the orders and positions lists, without their
// forms: cancel, cancel all and the cancel step of a modify go straight to
// the adapter's OrderAction; quick close, quick reverse, quick lock and
// close all queue order-script tasks (source 0) and start the task engine.
//
// A cancel the adapter refuses is always reported, and the other selected
// orders are still cancelled; the refusals are summed up in one box after
// the loop. Orders kept locally are never sent to OrderAction: they are
// marked (submit status '1') and the kept-order sweep removes them.
//
// Row indexes are indexes into the order list or the position list; an
// index out of range is skipped. A box runs a message loop that may merge
// order returns and move the lists: no reference into a list is held across
// one. GUI thread only.
#pragma once

#include <string>
#include <vector>

#include "core/containers/EArray.h"
#include "orders/tasks/OrderScript.h"
#include "trading/records/TradeRecords.h"

// What the actions need of the main window.
class ManualActionsHost {
 public:
  virtual ~ManualActionsHost() = default;
  // The trading login state (12: the normal order state).
  virtual int LoginState() { return 12; }
  virtual void ActivateTradePanel() {}
  virtual void ActivateOrderPanel() {}
  virtual void TradeLog(int /*code*/, const std::string & /*text*/) {}
  // Removes the kept orders marked for removal, saves Pending.dat and
  // refreshes the orders view.
  virtual void SweepKeptOrders() {}
};

// Settings of the investor's Consign.ini section Script.
struct ManualActionSettings {
  bool directCancelOrder = true;  // DirectCancelOrder: cancel without asking
  bool clickOrderToClose = true;  // ClickOrderToClose: double-click on a filled open order prepares its close
  bool fastClosePosition = false;  // FastClosePosition: double-click on a position closes it at once
};
ManualActionSettings LoadManualActionSettings(const std::string &investorConsign);

// What a double-click leaves to the order panel.
enum class DoubleClickResult {
  kNothing,       // done here (or refused)
  kQueued,        // a close task was queued and the engine started
  kPrepareClose,  // the panel prepares a close of the row
};

class ManualOrderActions {
 public:
  ManualOrderActions(EArray<CZenkOrderField> &orders, EArray<InvestorPosition_Lite> &positions,
                     OrderScriptEngine &engine, ManualActionsHost *host);

  void SetHost(ManualActionsHost *host);

  // 撤单: the selected orders.
  void OnOrderCancelClick(const std::vector<int> &selected);
  // 全部撤单: every working order of the list.
  void OnOrderCancelAllClick();
  // 改单: the cancel step of a modify. True when the panel goes on to load
  // the order (copied into *order before the kept-order sweep).
  bool XPButton30Click(int index, CZenkOrderField *order);

  // Position actions on the selected positions; listHasRows: the positions
  // list shows rows (the hint is shown only then).
  void OnPositionCloseClick(const std::vector<int> &selected, bool listHasRows);
  void OnPositionReverseClick(const std::vector<int> &selected, bool listHasRows);
  void OnPositionLockClick(const std::vector<int> &selected, bool listHasRows);
  // 全部转让: every position, after the question.
  void XPButton60Click();

  // Quick actions on selected filled open orders: close, reverse, lock.
  void XPButton40Click(const std::vector<int> &selected);
  void XPButton26Click(const std::vector<int> &selected);
  void XPButton41Click(const std::vector<int> &selected);

  // Double-clicks on a position row and on an order row.
  DoubleClickResult XPListView3LButtonDblClk(int index, const ManualActionSettings &settings);
  DoubleClickResult XPListView1LButtonDblClk(int index, const ManualActionSettings &settings);

  // An order has an id when its second reference or its number is set.
  static bool HasOrderId(const CZenkOrderField &order);
  // A filled open order: offset '0', all traded, or cancelled after a fill.
  static bool IsFilledOpenOrder(const CZenkOrderField &order);

 private:
  enum class Quick { kClose, kReverse, kLock, kCloseAll };
  // Queues the tasks of one position; frozen receives its frozen volume.
  void QueuePosition(const InvestorPosition_Lite &position, Quick quick, int *frozen);
  void QueueOrder(const CZenkOrderField &order, Quick quick);
  void QueuePositions(const std::vector<int> &selected, bool listHasRows, Quick quick, const char *hint);
  void QueueOrders(const std::vector<int> &selected, Quick quick, const char *hint);
  void Add(const OrderScript &task);
  // OrderAction on a copy of the order; its result.
  int Cancel(const CZenkOrderField &order, const char *logText);
  // The index of the list's order of the same number and kind (kept or
  // not) as a copy taken before a box; -1 when it has left the list.
  int Refind(const CZenkOrderField &order) const;
  // The box of the refused cancels of one action.
  void ReportRefusals(int refused, int firstCode);

  EArray<CZenkOrderField> &orders_;
  EArray<InvestorPosition_Lite> &positions_;
  OrderScriptEngine &engine_;
  ManualActionsHost noHost_;
  ManualActionsHost *host_;
};
