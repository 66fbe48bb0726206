// The check list of automatic orders shown after a trade login, before any
// of them may act, without its form: the rows of the orders kept until login
// or opening, of the stop-loss and take-profit items of the positions and of
// the armed condition orders; deleting one row or all of them, each with its
// trade-log record and the save of its file.
//
// A row's data value tells what it shows: 100000000 + i × 10000 the kept
// order at index i of the orders list, 200000000 + i × 10000 + k stop item k
// of the position at index i, 300000000 + i × 10000 the condition order at
// index i, 0 an empty separator row.
//
// GUI thread only.
#pragma once

#include <string>
#include <vector>

#include "market/store/STKPTR.h"

class TradeSession;
class KeptOrders;
class StopOrderBook;
class ConditionOrders;
struct CZenkOrderField;
struct InvestorPosition_Lite;
struct StopOrder;
struct ConditionOrder;

namespace checklistdata {
inline constexpr int kKeptOrder = 100000000;
inline constexpr int kStopItem = 200000000;
inline constexpr int kConditionOrder = 300000000;
inline constexpr int kIndexStep = 10000;
}  // namespace checklistdata

// The texts of the page: the heading, the columns (a click in the fifth
// deletes the row), the two parts of the delete link and the popup menu.
inline constexpr const char *kCheckListHeading =
    "为防止误触发，请检查以下各项“止损止盈”及“条件单”。要删除其中某项，点击其右侧的“删除”即可。检查完毕请点击“确认”按钮。";
inline constexpr const char *kCheckListColumns[5] = {"类型", "商品", "数量", "触发条件", "操作"};
inline constexpr int kCheckListOperationColumn = 4;
inline constexpr const char *kCheckListLinkParts[2] = {"&删", "&除"};
inline constexpr const char *kCheckListMenuDelete = "删除    (&D)";
inline constexpr const char *kCheckListMenuDeleteAll = "全部删除(&A)";

struct CheckListRow {
  std::string caption;    // 类型
  std::string code;       // 商品
  std::string volume;     // 数量
  std::string condition;  // 触发条件
  std::string operation;  // 操作: "-" on a data row (drawn as the delete link)
  int data = 0;
  bool operator==(const CheckListRow &) const = default;
};

// What the check list needs of the main window.
class CheckListHost {
 public:
  virtual ~CheckListHost() = default;
  // One trade event log record.
  virtual void TradeLog(int /*code*/, const std::string & /*text*/) {}
  // The orders view is to be rebuilt (kept orders were removed).
  virtual void OrdersViewChanged() {}
};

// The texts of the rows.
std::string OffsetWord(char offset);
std::string KeptOrderCondition(const CZenkOrderField &order);
std::string StopItemCondition(const StopOrder &item);
// The trigger-kind caption of a condition order.
const char *ConditionCaption(int triggerKind);
// decimals: of the instrument's prices.
std::string ConditionOrderCondition(const ConditionOrder &order, int decimals);

// The row to keep in view after a deletion: the row that was the last
// visible one, clamped to the refilled list; -1 for an empty list.
int CheckListScrollRow(int lastVisibleRow, int rowCount);

class PendingOrderCheckList {
 public:
  // Any unit may be null: its rows are left out and nothing of it is
  // deleted. host may be null (nothing logged).
  PendingOrderCheckList(TradeSession *session, KeptOrders *kept, StopOrderBook *stops, ConditionOrders *conditions,
                        CheckListHost *host);
  PendingOrderCheckList(const PendingOrderCheckList &) = delete;
  PendingOrderCheckList &operator=(const PendingOrderCheckList &) = delete;

  // Empties the list and fills it again.
  void FillPendingOrderList();
  const std::vector<CheckListRow> &Rows() const { return rows_; }

  // A left click in the operation column of a row: deletes what the row
  // shows and fills the list again. lastVisibleRow: the last row in view
  // before. Returns the row to scroll into view (-1: the list is empty).
  // A row without data (or out of range) changes nothing. The lists may
  // have changed since the list was filled (order and trade pushes move
  // indexes): the list is filled again first, and nothing is deleted when
  // the row no longer shows what the user clicked.
  int DeleteRow(int row, int lastVisibleRow);
  // "全部删除": every kept order, stop item and condition order.
  void DeleteAll();

  // The instrument of a row for the contract synchronisation (a kept order
  // through the contract table); false when the row shows none.
  bool RowInstrument(int row, STKPTR *instrument) const;

 private:
  void Log(int code, const std::string &text);
  bool DeleteKeptOrder(int index);
  bool DeleteStopItem(int position, int item);
  bool DeleteConditionOrder(int index);

  TradeSession *session_;
  KeptOrders *kept_;
  StopOrderBook *stops_;
  ConditionOrders *conditions_;
  CheckListHost noHost_;
  CheckListHost *host_;
  std::vector<CheckListRow> rows_;
};
