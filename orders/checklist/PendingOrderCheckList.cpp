/*
 * Builds and edits the rows of a check list of orders that wait to be sent automatically. The rows
 * come from three sources: the locally kept orders in the session's orders list, the stop items
 * hung on positions in the stop order book, and the armed condition orders. Each row carries a
 * data number that encodes its source and its index in that source, and empty separator rows stand
 * between groups. Deleting a row refills the list, checks that the clicked row is unchanged,
 * decodes the number and removes the entry from its source, which is then saved and logged with
 * "2|登录前" on its channel. The free functions compose the condition texts that the rows show.
 */
#include "orders/checklist/PendingOrderCheckList.h"

#include <cstring>

#include "core/time/CTime32.h"
#include "orders/KeptOrders.h"
#include "orders/TradeLog.h"
#include "orders/conditions/ConditionOrders.h"
#include "orders/stops/StopOrderBook.h"
#include "platform/kernel/Gbk.h"
#include "trading/contracts/ContractTable.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/records/TradeVocabulary.h"
#include "trading/submit/OrderPrice.h"

namespace {

// Fixed-width fields need not be terminated, so the length is capped at the field size.
std::string Text(const char *field, size_t size) { return std::string(field, strnlen(field, size)); }

bool IsKept(const CZenkOrderField &order) { return order.OrderStatus == tradecode::kKeptLocally; }

// Any direction other than buy reads as sell.
const char *DirectionWord(char direction) { return direction == tradecode::kBuy ? "买" : "卖"; }

// A trigger kind of 128 and above reads as negative (pre-placed orders).
bool IsListedCondition(const ConditionOrder &order) {
  // Paused condition orders are left out of the list as well.
  return static_cast<int8_t>(order.TriggerKind) >= 0 && (order.Flags & kConditionPaused) == 0;
}

// Positions of one key are listed next to each other and share one list:
// only the first of them shows it.
bool SameStopKey(const InvestorPosition_Lite &a, const InvestorPosition_Lite &b) {
  // Instrument ids compare without case under GBK rules, so ids that differ only in case count as
  // one key.
  return GbkEqualNoCase(Text(a.InstrumentID, sizeof a.InstrumentID), Text(b.InstrumentID, sizeof b.InstrumentID)) &&
         a.Direction == b.Direction && a.HedgeFlag == b.HedgeFlag;
}

CheckListRow DataRow(const char *caption, const std::string &code, int volume, const std::string &condition, int data) {
  // The volume becomes text and the fifth column is always "-"; data is the row's encoded source.
  return CheckListRow{caption, code, TradeLogFormat("%i", volume), condition, "-", data};
}

int Decimals(const ConditionOrder &order) {
  // The instrument's decimals drive %.*f and are clamped to 0..9, so an absent or unusual record
  // still gives a usable precision.
  int decimals = PriceDecimals(order.Instrument.IsValid() ? order.Instrument.GetNameRecord() : nullptr);
  if (decimals < 0) decimals = 0;
  if (decimals > 9) decimals = 9;
  return decimals;
}

}  // namespace

std::string OffsetWord(char offset) {
  // Each listed offset flag has its own word, and every other flag falls to the close-today word.
  switch (offset) {
    case tradecode::kOpen:
      return MapOffsetFlagText("订立");
    case tradecode::kClose:
      return OffsetFlagName(tradecode::kClose);
    case tradecode::kCloseTodayFirst:
      return "转今优先";
    case tradecode::kCloseYesterday:
      return MapOffsetFlagText("转昨");
    default:
      return MapOffsetFlagText("转今");
  }
}

std::string KeptOrderCondition(const CZenkOrderField &order) {
  // A buy at 3521.5 reads "开盘后, 以价格 3521.500 买", followed by the offset word.
  return TradeLogFormat("开盘后, 以价格 %.3f %s%s", order.LimitPrice, DirectionWord(order.Direction),
                        OffsetWord(order.OffsetFlag).c_str());
}

std::string StopItemCondition(const StopOrder &item) {
  // A value not above kStopPriceSet counts as unset and shows as "---".
  const std::string stop = item.StopPrice > kStopPriceSet ? TradeLogFormat("止损: %.3f", item.StopPrice) : "止损: ---";
  const std::string trail =
      item.Trailing > kStopPriceSet ? TradeLogFormat("浮动止损: %.3f", item.Trailing) : "浮动止损: ---";
  const std::string target =
      item.TakeProfit > kStopPriceSet ? TradeLogFormat("止盈: %.3f", item.TakeProfit) : "止盈: ---";
  // Each part is padded to a fixed width counted in bytes so that the three parts line up in
  // columns; a GBK character takes two bytes.
  return TradeLogFormat("%-16s%-20s%-16s", stop.c_str(), trail.c_str(), target.c_str());
}

const char *ConditionCaption(int triggerKind) {
  // Both price comparisons share one caption, and any unknown kind reads "未知".
  switch (triggerKind) {
    case conditiontrigger::kPriceAtLeast:
    case conditiontrigger::kPriceAtMost:
      return "价格触发";
    case conditiontrigger::kAtOpening:
      return "开盘触发";
    case conditiontrigger::kAtTime:
      return "时间触发";
    default:
      return "未知";
  }
}

std::string ConditionOrderCondition(const ConditionOrder &order, int decimals) {
  std::string text;
  // The trigger clause comes first; an unknown trigger kind leaves it empty, so the text starts
  // with the price.
  switch (order.TriggerKind) {
    case conditiontrigger::kPriceAtLeast:
    case conditiontrigger::kPriceAtMost: {
      // Bid 1 and ask 1 have their own words, and any other price word reads as the last price.
      const char *word = order.PriceWord == conditionprice::kBid1   ? "买一价"
                         : order.PriceWord == conditionprice::kAsk1 ? "卖一价"
                                                                    : "最新价";
      const char *relation = order.TriggerKind == conditiontrigger::kPriceAtMost ? "<=" : ">=";
      text = TradeLogFormat("当 %s%s%.*f 时以 ", word, relation, decimals, order.TriggerPrice);
      break;
    }
    case conditiontrigger::kAtOpening:
      text = "当开盘时以 ";
      break;
    case conditiontrigger::kAtTime: {
      CTime32 t;
      // TriggerTime is read as a CTime32 value to get its hour, minute and second.
      t.value = order.TriggerTime;
      text = TradeLogFormat("当时间到达 %02u:%02u:%02u 时以 ", t.Hour(), t.Minute(), t.Second());
      break;
    }
    default:
      break;
  }
  // The price comes next: kind 2 prints the order price at the instrument's decimals, kinds 3, 5
  // and 6 print fixed words, and any other kind is the counterparty price, with its tick
  // adjustment when PriceTicks is non-zero (2 gives "对手价 调整2价位").
  switch (order.PriceKind) {
    case 2:
      text += TradeLogFormat("%.*f", decimals, order.OrderPrice);
      break;
    case 3:
      text += "挂单价";
      break;
    case 5:
      text += "涨停价";
      break;
    case 6:
      text += "跌停价";
      break;
    default:
      text += order.PriceTicks != 0 ? TradeLogFormat("%s 调整%i价位", "对手价", order.PriceTicks) : "对手价";
      break;
  }
  text += TradeLogFormat(" %s%s", DirectionWord(order.Direction), OffsetWord(order.OffsetFlag).c_str());
  return text;
}

// Keeps the scroll position inside the list: 0 rows give -1, a negative position gives 0, and
// position 12 with 10 rows gives 9.
int CheckListScrollRow(int lastVisibleRow, int rowCount) {
  if (rowCount <= 0) return -1;
  if (lastVisibleRow < 0) return 0;
  return lastVisibleRow < rowCount ? lastVisibleRow : rowCount - 1;
}

// A null host is replaced by noHost_, so host_ is never null and the methods call it without
// checks.
PendingOrderCheckList::PendingOrderCheckList(TradeSession *session, KeptOrders *kept, StopOrderBook *stops,
                                             ConditionOrders *conditions, CheckListHost *host)
    : session_(session),
      kept_(kept),
      stops_(stops),
      conditions_(conditions),
      host_(host != nullptr ? host : &noHost_) {}

void PendingOrderCheckList::Log(int code, const std::string &text) { host_->TradeLog(code, text); }

void PendingOrderCheckList::FillPendingOrderList() {
  // The rows are rebuilt from scratch, so the list mirrors the sources as they stand at the time
  // of the call.
  rows_.clear();
  // 1. Orders kept until login or opening.
  bool keptListed = false;
  if (session_ != nullptr && kept_ != nullptr) {
    const EArray<CZenkOrderField> &orders = session_->Orders();
    for (int i = 0; i < orders.GetCount(); ++i) {
      const CZenkOrderField &o = orders.GetData()[i];
      if (!IsKept(o)) continue;
      // i is the index in the whole orders list, not among kept orders only, so DeleteKeptOrder
      // and RowInstrument can use it on the list directly.
      rows_.push_back(DataRow("开盘触发", Text(o.InstrumentID, sizeof o.InstrumentID), o.VolumeOrdered,
                              KeptOrderCondition(o), checklistdata::kKeptOrder + i * checklistdata::kIndexStep));
      keptListed = true;
    }
  }
  // 2. Stop items, each key's list once.
  bool stopsListed = false;
  if (stops_ != nullptr) {
    const EArray<InvestorPosition_Lite> &positions = stops_->Positions();
    for (int i = 0; i < positions.GetCount(); ++i) {
      const InvestorPosition_Lite &p = positions.GetData()[i];
      // The encoded index is that of the first position in a run of one key, and deletion reaches
      // the shared list through it.
      if (i > 0 && SameStopKey(p, positions.GetData()[i - 1])) continue;
      if (p.Stops == nullptr || p.Stops->first == nullptr) continue;
      // An empty row separates the stop group from the kept orders; it is added once, and only
      // when kept rows exist.
      if (keptListed && !stopsListed) rows_.emplace_back();
      int k = 0;
      for (const StopItem *item = p.Stops->first; item != nullptr; item = item->next, ++k) {
        // The data adds the item's place k in the chain to the position's encoded index.
        rows_.push_back(DataRow("止损止盈", Text(p.InstrumentID, sizeof p.InstrumentID), item->order.Volume,
                                StopItemCondition(item->order),
                                checklistdata::kStopItem + i * checklistdata::kIndexStep + k));
      }
      stopsListed = true;
    }
  }
  // 3. Armed condition orders, last first.
  if (conditions_ != nullptr) {
    EArray<ConditionOrder> &list = conditions_->List();
    bool separated = false;
    // Condition orders are walked from the end of the list, so the last one appears first, while
    // each row keeps its own list index.
    for (int i = list.GetCount() - 1; i >= 0; --i) {
      const ConditionOrder &o = list.GetData()[i];
      if (!IsListedCondition(o)) continue;
      // The separator before this group is added only when stop rows were listed and at least one
      // condition order follows.
      if (stopsListed && !separated) {
        rows_.emplace_back();
        separated = true;
      }
      rows_.push_back(DataRow(ConditionCaption(o.TriggerKind), Text(o.InstrumentID, sizeof o.InstrumentID), o.Volume,
                              ConditionOrderCondition(o, Decimals(o)),
                              checklistdata::kConditionOrder + i * checklistdata::kIndexStep));
    }
  }
}

bool PendingOrderCheckList::DeleteKeptOrder(int index) {
  if (session_ == nullptr || kept_ == nullptr) return false;
  EArray<CZenkOrderField> &orders = session_->Orders();
  // The index is checked against the current list and the order must still be kept, so a stale row
  // deletes nothing.
  if (index < 0 || index >= orders.GetCount() || !IsKept(orders.GetData()[index])) return false;
  const CZenkOrderField &o = orders.GetData()[index];
  // The order number is logged before RemoveAt because o refers into the list and is no longer
  // valid after the removal.
  Log(tradelog::kKeptChannel, TradeLogFormat("2|登录前|%s", Text(o.OrderNo, sizeof o.OrderNo).c_str()));
  orders.RemoveAt(index, 1);
  // The file without the order is saved before the orders view is rebuilt.
  kept_->SavePendingOrders();
  host_->OrdersViewChanged();
  return true;
}

bool PendingOrderCheckList::DeleteStopItem(int position, int item) {
  if (stops_ == nullptr) return false;
  EArray<InvestorPosition_Lite> &positions = stops_->Positions();
  if (position < 0 || position >= positions.GetCount()) return false;
  InvestorPosition_Lite &p = positions.GetData()[position];
  if (p.Stops == nullptr) return false;
  StopItem *target = p.Stops->ItemAt(item);
  if (target == nullptr) return false;
  // Remove takes the preceding item, or null for the head, to unlink the target from the chain.
  p.Stops->Remove(item > 0 ? p.Stops->ItemAt(item - 1) : nullptr, target);
  Log(tradelog::kStopChannel, "2|登录前");
  stops_->SaveStopOrders(&p, false);
  return true;
}

bool PendingOrderCheckList::DeleteConditionOrder(int index) {
  if (conditions_ == nullptr) return false;
  EArray<ConditionOrder> &list = conditions_->List();
  if (index < 0 || index >= list.GetCount()) return false;
  list.RemoveAt(index, 1);
  Log(tradelog::kConditionChannel, "2|登录前");
  // The list is saved after the removal so that the file matches it.
  conditions_->SaveConditionOrders();
  return true;
}

int PendingOrderCheckList::DeleteRow(int row, int lastVisibleRow) {
  const int count = static_cast<int>(rows_.size());
  // A click outside the rows, or on a row whose data is 0, deletes nothing.
  if (row < 0 || row >= count || rows_[row].data == 0) return CheckListScrollRow(lastVisibleRow, count);
  // The clicked row is copied because refilling clears rows_.
  const CheckListRow clicked = rows_[row];
  FillPendingOrderList();
  // The refill picks up changes made since the list was shown; if the clicked row no longer sits
  // at the same place with the same contents, nothing is deleted.
  if (row >= static_cast<int>(rows_.size()) || !(rows_[row] == clicked)) {
    return CheckListScrollRow(lastVisibleRow, static_cast<int>(rows_.size()));
  }
  const int data = clicked.data;
  // The source index is data modulo kKeptOrder divided by kIndexStep, and a stop item's place is
  // data modulo kIndexStep; the kinds are tested from the highest base down.
  const int index = data % checklistdata::kKeptOrder / checklistdata::kIndexStep;
  bool deleted = false;
  if (data >= checklistdata::kConditionOrder) {
    deleted = DeleteConditionOrder(index);
  } else if (data >= checklistdata::kStopItem) {
    deleted = DeleteStopItem(index, data % checklistdata::kIndexStep);
  } else if (data >= checklistdata::kKeptOrder) {
    deleted = DeleteKeptOrder(index);
  }
  // Only a successful delete needs a second refill, and the return value is the scroll row for the
  // new row count.
  if (deleted) FillPendingOrderList();
  return CheckListScrollRow(lastVisibleRow, static_cast<int>(rows_.size()));
}

void PendingOrderCheckList::DeleteAll() {
  if (session_ != nullptr && kept_ != nullptr) {
    Log(tradelog::kKeptChannel, "2|登录前|");
    EArray<CZenkOrderField> &orders = session_->Orders();
    // Kept orders are removed from the end so that each removal leaves the indices still to visit
    // unchanged.
    for (int i = orders.GetCount() - 1; i >= 0; --i) {
      if (IsKept(orders.GetData()[i])) orders.RemoveAt(i, 1);
    }
    kept_->SavePendingOrders();
    host_->OrdersViewChanged();
  }
  if (stops_ != nullptr) {
    Log(tradelog::kStopChannel, "2|登录前");
    EArray<InvestorPosition_Lite> &positions = stops_->Positions();
    for (int i = 0; i < positions.GetCount(); ++i) {
      InvestorPosition_Lite &p = positions.GetData()[i];
      // The stop items are freed position by position, and the positions themselves stay.
      if (p.Stops != nullptr) p.Stops->FreeItems();
    }
    stops_->SaveStopOrders(nullptr, false);
  }
  if (conditions_ != nullptr) {
    Log(tradelog::kConditionChannel, "2|登录前");
    conditions_->List().Clear();
    conditions_->SaveConditionOrders();
  }
  // The rows are cleared without a refill.
  rows_.clear();
}

bool PendingOrderCheckList::RowInstrument(int row, STKPTR *instrument) const {
  if (row < 0 || row >= static_cast<int>(rows_.size()) || instrument == nullptr) return false;
  const int data = rows_[row].data;
  const int index = data % checklistdata::kKeptOrder / checklistdata::kIndexStep;
  if (data >= checklistdata::kConditionOrder) {
    // Only the upper bound is checked, since rows built by FillPendingOrderList hold non-negative
    // indices.
    if (conditions_ == nullptr || index >= conditions_->List().GetCount()) return false;
    *instrument = conditions_->List().GetData()[index].Instrument;
    return true;
  }
  if (data >= checklistdata::kStopItem) {
    if (stops_ == nullptr || index >= stops_->Positions().GetCount()) return false;
    *instrument = stops_->Positions().GetData()[index].Instrument;
    return true;
  }
  if (data >= checklistdata::kKeptOrder) {
    if (session_ == nullptr || index >= session_->Orders().GetCount()) return false;
    const CZenkOrderField &o = session_->Orders().GetData()[index];
    // The kept order's instrument is looked up by its id in the contract table, and an unknown id
    // gives false.
    const CContractInfo *contract = FindContractInfo(Text(o.InstrumentID, sizeof o.InstrumentID).c_str());
    if (contract == nullptr) return false;
    *instrument = contract->Instrument;
    return true;
  }
  // A row whose data is below kKeptOrder has no instrument.
  return false;
}
