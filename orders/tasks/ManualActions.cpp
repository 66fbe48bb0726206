/*
 * Each handler works the same way. It checks the row indexes against the order or position list it
 * shares by reference with the window, then sorts each order by IsKept, HasOrderId and
 * IsOrderCancellable. A kept order gets a submit-status mark, and every other order goes through
 * Cancel to OrderAction. SweepKeptOrders then runs once at the end of the handler. The quick
 * actions build tasks through QueuePosition or QueueOrder into the shared engine and then start
 * it. host_ is never null, so handlers call it without checks.
 */
#include "orders/tasks/ManualActions.h"

#include <cstdio>
#include <cstring>

#include "orders/TradeLog.h"
#include "platform/kernel/Profile.h"
#include "platform/user/MessageBox.h"
#include "trading/contracts/ContractTable.h"
#include "trading/link/TraderDllApi.h"
#include "trading/records/TradeVocabulary.h"

namespace {

constexpr const char *kFrozenText = "现有的转让委托还未成交，持仓被冻结，不可转让。";

// strnlen bounds the read by the field size, so a char field filled to its end with no terminating
// zero still yields all its characters and no more.
std::string Field(const char *text, size_t size) { return std::string(text, strnlen(text, size)); }

bool IsKept(const CZenkOrderField &o) { return o.OrderStatus == tradecode::kKeptLocally; }

// Every box has no owner window; the result is the MessageBoxA button id, compared with IDYES by
// the questions below.
int Box(const std::string &text, const char *title, UINT type) { return MessageBoxA(nullptr, text.c_str(), title, type); }

}  // namespace

ManualActionSettings LoadManualActionSettings(const std::string &investorConsign) {
  const char *file = investorConsign.c_str();
  ManualActionSettings s;
  // GetPrivateProfileIntA returns the default when the key is absent, so a missing file gives
  // true, true, false. Any nonzero value counts as set, e.g. 2 reads as true.
  s.directCancelOrder = GetPrivateProfileIntA("Script", "DirectCancelOrder", 1, file) != 0;
  s.clickOrderToClose = GetPrivateProfileIntA("Script", "ClickOrderToClose", 1, file) != 0;
  s.fastClosePosition = GetPrivateProfileIntA("Script", "FastClosePosition", 0, file) != 0;
  return s;
}

ManualOrderActions::ManualOrderActions(EArray<CZenkOrderField> &orders, EArray<InvestorPosition_Lite> &positions,
                                       OrderScriptEngine &engine, ManualActionsHost *host)
    : orders_(orders), positions_(positions), engine_(engine), host_(host != nullptr ? host : &noHost_) {}

void ManualOrderActions::SetHost(ManualActionsHost *host) { host_ = host != nullptr ? host : &noHost_; }

bool ManualOrderActions::HasOrderId(const CZenkOrderField &order) {
  // Only the first character of each field is tested: any non-empty second reference or order
  // number counts as an id.
  return order.SecondRef[0] != '\0' || order.OrderNo[0] != '\0';
}

bool ManualOrderActions::IsFilledOpenOrder(const CZenkOrderField &order) {
  // A cancelled open order counts only if something traded, e.g. cancelled with VolumeTraded 3 is
  // filled, cancelled with 0 is not.
  return order.OffsetFlag == tradecode::kOpen &&
         (order.OrderStatus == tradecode::kAllTraded ||
          (order.OrderStatus == tradecode::kCanceled && order.VolumeTraded > 0));
}

int ManualOrderActions::Cancel(const CZenkOrderField &order, const char *logText) {
  // Log record 3013 is the order number followed by the caller's tag.
  host_->TradeLog(3013, Field(order.OrderNo, sizeof order.OrderNo) + logText);
  // The adapter gets a copy: nothing may keep a pointer into the list.
  CZenkOrderField copy = order;
  // Without an OrderAction entry the result is -1, which callers treat like any other refusal
  // code.
  return TraderDllApi.OrderAction != nullptr ? TraderDllApi.OrderAction(&copy, "手工撤单") : -1;
}

void ManualOrderActions::ReportRefusals(int refused, int firstCode) {
  if (refused == 0) return;
  std::string text = TradeLogFormat("撤单出错 (%i) ", firstCode);
  // Only the first refusal code is shown: one refusal gives just the code, three refusals add the
  // count 3 after it.
  if (refused > 1) text += TradeLogFormat("，共 %i 笔委托撤单出错。", refused);
  Box(text, "提示", MB_ICONERROR);
  // Refusals bring the order panel forward, while the other failures below bring the trade panel
  // forward.
  host_->ActivateOrderPanel();
}

// --- Cancels ----------------------------------------------------------------------------

void ManualOrderActions::OnOrderCancelClick(const std::vector<int> &selected) {
  if (selected.empty()) {
    Box("请先选择需要撤单的委托。  ", "提示", MB_ICONINFORMATION);
    host_->ActivateTradePanel();
    return;
  }
  // done counts kept orders marked and orders sent to the adapter, refused ones included. failed
  // counts orders with no id or a non-cancellable state. An index out of range is in neither
  // count.
  int done = 0;
  int failed = 0;
  int refused = 0;
  int firstCode = 0;
  for (int index : selected) {
    if (index < 0 || index >= orders_.GetCount()) continue;
    CZenkOrderField &o = orders_.GetData()[index];
    if (IsKept(o)) {
      o.SubmitStatus = tradecode::kCancelSubmitted;
      ++done;
    } else if (HasOrderId(o) && IsOrderCancellable(o)) {
      ++done;
      const int r = Cancel(o, "|手动");
      if (r != 0) {
        // Reported after the loop; the other orders are still cancelled.
        host_->TradeLog(3014, TradeLogFormat("1|%i", r));
        // The post-increment tests the old count, so only the first refusal's code is kept.
        if (refused++ == 0) firstCode = r;
      }
    } else {
      ++failed;
    }
  }
  // The sweep runs once after the loop even when no kept order was marked.
  host_->SweepKeptOrders();
  ReportRefusals(refused, firstCode);
  if (failed > 0) {
    // The all-failed text is chosen when no cancel got through. E.g. two selected, one refused and
    // one not cancellable: done 1, refused 1, so 0 picks the all-failed text.
    Box(done - refused <= 0 ? "撤单失败，委托号为空或处于不可撤状态。  " : "部分委托撤单失败，委托号为空或处于不可撤状态。  ",
        "失败", MB_ICONERROR);
    host_->ActivateTradePanel();
  }
}

void ManualOrderActions::OnOrderCancelAllClick() {
  int refused = 0;
  int firstCode = 0;
  for (int i = 0; i < orders_.GetCount(); ++i) {
    CZenkOrderField &o = orders_.GetData()[i];
    if (IsKept(o)) {
      o.SubmitStatus = tradecode::kCancelSubmitted;
      continue;
    }
    // Unlike the selected cancel, orders without an id or in a non-cancellable state are passed
    // over silently, with no failure box.
    if (!HasOrderId(o) || !IsOrderCancellable(o)) continue;
    const int r = Cancel(o, "|手动");
    if (r != 0) {
      host_->TradeLog(3014, TradeLogFormat("1|%i", r));
      if (refused++ == 0) firstCode = r;
    }
  }
  host_->SweepKeptOrders();
  ReportRefusals(refused, firstCode);
}

bool ManualOrderActions::XPButton30Click(int index, CZenkOrderField *order) {
  if (index < 0 || index >= orders_.GetCount()) {
    Box("请先选择需要修改的委托。  ", "提示", MB_ICONINFORMATION);
    host_->ActivateTradePanel();
    return false;
  }
  // A copy: a box runs a message loop, whose order returns may move the list.
  const CZenkOrderField snapshot = orders_.GetData()[index];
  // A fully traded or cancelled order skips the cancel step and goes straight to loading.
  if (snapshot.OrderStatus != tradecode::kAllTraded && snapshot.OrderStatus != tradecode::kCanceled) {
    if (IsKept(snapshot)) {
      // No box has run since the bounds check, so the index still names the snapshot's order.
      orders_.GetData()[index].SubmitStatus = tradecode::kCancelSubmitted;
    } else {
      const bool hasId = HasOrderId(snapshot);
      // The two questions are exclusive: one asks about a missing id, the other about a
      // non-cancellable state, and answering anything but yes ends the modify.
      if (!hasId && Box("需要修改的委托编号为空，无法撤单。是否继续修改？  ", " 确认", MB_YESNO | MB_ICONWARNING) != IDYES) {
        return false;
      }
      if (hasId && !IsOrderCancellable(snapshot) &&
          Box("需要修改的委托处于不可撤状态。是否继续修改？  ", " 确认", MB_YESNO | MB_ICONWARNING) != IDYES) {
        return false;
      }
      const int r = Cancel(snapshot, "|手动改单");
      if (r != 0) {
        host_->TradeLog(3014, TradeLogFormat("1|%i", r));
        // A refused cancel is logged as 3014 and the user may still go on with the modify.
        if (Box("需要修改的委托撤单失败。是否继续修改？  ", " 确认", MB_YESNO | MB_ICONERROR) != IDYES) return false;
      }
    }
  }
  if (order != nullptr) {
    // The boxes above may have moved the list, so the current entry is copied when it is still
    // found by number; otherwise the snapshot is used.
    const int now = Refind(snapshot);
    *order = now >= 0 ? orders_.GetData()[now] : snapshot;
  }
  host_->SweepKeptOrders();
  return true;
}

int ManualOrderActions::Refind(const CZenkOrderField &order) const {
  // An order without a number cannot be matched and gives -1, even when it is kept.
  if (order.OrderNo[0] == '\0') return -1;
  for (int i = 0; i < orders_.GetCount(); ++i) {
    const CZenkOrderField &o = orders_.GetData()[i];
    // The match needs the same kept-or-not state and the same number within the field size; the
    // first such order wins.
    if (IsKept(o) == IsKept(order) && std::strncmp(o.OrderNo, order.OrderNo, sizeof o.OrderNo) == 0) return i;
  }
  return -1;
}

// --- Tasks from positions --------------------------------------------------------------------

void ManualOrderActions::Add(const OrderScript &task) {
  // A task the list cannot take is left out; the others go on.
  engine_.Add(task);
}

void ManualOrderActions::QueuePosition(const InvestorPosition_Lite &p, Quick quick, int *frozen) {
  // Positions that are neither long nor short queue nothing and add nothing to the frozen count.
  if (p.Direction != tradecode::kLong && p.Direction != tradecode::kShort) return;
  const bool isLong = p.Direction == tradecode::kLong;
  const std::string code = Field(p.InstrumentID, sizeof p.InstrumentID);
  const char *side = isLong ? "买" : "卖";
  const char closeDirection = isLong ? tradecode::kSell : tradecode::kBuy;
  if (quick == Quick::kLock) {
    // A lock opens the full Volume on the opposite side, frozen units included, and frozen volume
    // is not counted.
    if (p.Volume <= 0) return;
    Add(MakeOrderScript(code.c_str(), TradeLogFormat("对 %s(%s) 快捷锁仓", code.c_str(), side).c_str(), closeDirection,
                        tradecode::kOpen, p.HedgeFlag, p.Volume, scriptprice::kCounterparty, scriptsource::kManual));
    return;
  }
  *frozen += p.FrozenVolume;
  // E.g. Volume 5 with 2 frozen closes 3; Volume 2 with 2 frozen queues nothing.
  const int closable = p.Volume - p.FrozenVolume;
  if (closable <= 0) return;
  // PositionDate 2 selects the close-today offset; any other value selects the plain close.
  const char offset = p.PositionDate == 2 ? tradecode::kCloseToday : tradecode::kClose;
  const char *name = quick == Quick::kReverse    ? "对 %s(%s) 快捷反手（转让）"
                     : quick == Quick::kCloseAll ? "对 %s(%s) 执行全部转让"
                                                 : "对 %s(%s) 快捷转让";
  Add(MakeOrderScript(code.c_str(), TradeLogFormat(name, code.c_str(), side).c_str(), closeDirection, offset,
                      p.HedgeFlag, closable, scriptprice::kCounterparty, scriptsource::kManual));
  if (quick == Quick::kReverse) {
    OrderScript open =
        MakeOrderScript(code.c_str(), TradeLogFormat("对 %s(%s) 快捷反手（反向订立）", code.c_str(), side).c_str(),
                        closeDirection, tradecode::kOpen, p.HedgeFlag, closable, scriptprice::kCounterparty,
                        scriptsource::kManual);
    // The reverse's open task has the same units as the close and is queued right after it, marked
    // WaitPrevious.
    open.WaitPrevious = 1;
    Add(open);
  }
}

void ManualOrderActions::QueuePositions(const std::vector<int> &selected, bool listHasRows, Quick quick,
                                        const char *hint) {
  if (selected.empty()) {
    // With no selection the hint appears only when the list shows rows; an empty list ends
    // silently.
    if (listHasRows) {
      Box(hint, "提示", MB_ICONINFORMATION);
      host_->ActivateTradePanel();
    }
    return;
  }
  int frozen = 0;
  for (int index : selected) {
    if (index < 0 || index >= positions_.GetCount()) continue;
    QueuePosition(positions_.GetData()[index], quick, &frozen);
  }
  // The engine starts whenever its task list is non-empty after the loop. The frozen notice
  // appears only when nothing was queued.
  if (engine_.Tasks().GetCount() > 0) {
    engine_.StartOrderScripts();
  } else if (frozen > 0 && quick != Quick::kLock) {
    Box(kFrozenText, "提示", MB_ICONINFORMATION);
  }
}

void ManualOrderActions::OnPositionCloseClick(const std::vector<int> &selected, bool listHasRows) {
  QueuePositions(selected, listHasRows, Quick::kClose, "请先选中需要转让的商品。按住 Ctrl 键可进行多选。  ");
}

void ManualOrderActions::OnPositionReverseClick(const std::vector<int> &selected, bool listHasRows) {
  QueuePositions(selected, listHasRows, Quick::kReverse, "请先选中需要反手的商品。按住 Ctrl 键可进行多选。  ");
}

void ManualOrderActions::OnPositionLockClick(const std::vector<int> &selected, bool listHasRows) {
  QueuePositions(selected, listHasRows, Quick::kLock, "请先选中需要锁仓的商品。按住 Ctrl 键可进行多选。  ");
}

void ManualOrderActions::XPButton60Click() {
  // With no positions nothing is asked; otherwise the question comes before any task is queued.
  if (positions_.GetCount() == 0) return;
  if (Box("对所有持仓执行转让操作，是否确认？  ", "提示", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  int frozen = 0;
  for (int i = 0; i < positions_.GetCount(); ++i) QueuePosition(positions_.GetData()[i], Quick::kCloseAll, &frozen);
  if (engine_.Tasks().GetCount() > 0) {
    engine_.StartOrderScripts();
  } else if (frozen > 0) {
    Box(kFrozenText, "提示", MB_ICONINFORMATION);
  }
}

// --- Tasks from filled open orders -----------------------------------------------------------

void ManualOrderActions::QueueOrder(const CZenkOrderField &o, Quick quick) {
  const std::string code = Field(o.InstrumentID, sizeof o.InstrumentID);
  const bool buy = o.Direction == tradecode::kBuy;
  const char *side = buy ? "买" : "卖";
  const char opposite = buy ? tradecode::kSell : tradecode::kBuy;
  // VolumeTraded is used, so an open order cancelled after a partial fill closes only the filled
  // units.
  const int volume = o.VolumeTraded;
  if (quick == Quick::kLock) {
    Add(MakeOrderScript(code.c_str(), TradeLogFormat("对 %s(%s) 快捷锁仓", code.c_str(), side).c_str(), opposite,
                        tradecode::kOpen, o.HedgeFlag, volume, scriptprice::kCounterparty, scriptsource::kManual));
    return;
  }
  const std::string exchange = Field(o.ExchangeID, sizeof o.ExchangeID);
  // The close offset follows the exchange, not the position date used for positions.
  const char offset = IsCloseTodayExchange(exchange.c_str()) ? tradecode::kCloseToday : tradecode::kClose;
  const char *name = quick == Quick::kReverse ? "对 %s(%s) 快捷反手（转让）" : "对 %s(%s) 快捷转让";
  Add(MakeOrderScript(code.c_str(), TradeLogFormat(name, code.c_str(), side).c_str(), opposite, offset, o.HedgeFlag,
                      volume, scriptprice::kCounterparty, scriptsource::kManual));
  if (quick == Quick::kReverse) {
    OrderScript open =
        MakeOrderScript(code.c_str(), TradeLogFormat("对 %s(%s) 快捷反手（反向订立）", code.c_str(), side).c_str(),
                        opposite, tradecode::kOpen, o.HedgeFlag, volume, scriptprice::kCounterparty,
                        scriptsource::kManual);
    open.WaitPrevious = 1;
    Add(open);
  }
}

void ManualOrderActions::QueueOrders(const std::vector<int> &selected, Quick quick, const char *hint) {
  // queued stays false when no selected row is a filled open order, including an empty selection;
  // the hint is then shown instead of starting the engine.
  bool queued = false;
  for (int index : selected) {
    if (index < 0 || index >= orders_.GetCount()) continue;
    const CZenkOrderField &o = orders_.GetData()[index];
    if (!IsFilledOpenOrder(o)) continue;
    QueueOrder(o, quick);
    queued = true;
  }
  if (!queued) {
    Box(hint, "提示", MB_ICONINFORMATION);
    host_->ActivateTradePanel();
    return;
  }
  engine_.StartOrderScripts();
}

void ManualOrderActions::XPButton40Click(const std::vector<int> &selected) {
  QueueOrders(selected, Quick::kClose, "请先选中需要转让的“已成交订立委托”。按住 Ctrl 键可进行多选。  ");
}

void ManualOrderActions::XPButton26Click(const std::vector<int> &selected) {
  QueueOrders(selected, Quick::kReverse, "请先选中需要反手的“已成交订立委托”。按住 Ctrl 键可进行多选。  ");
}

void ManualOrderActions::XPButton41Click(const std::vector<int> &selected) {
  QueueOrders(selected, Quick::kLock, "请先选中需要锁仓的“已成交订立委托”。按住 Ctrl 键可进行多选。  ");
}

// --- Double-clicks -----------------------------------------------------------------------------

DoubleClickResult ManualOrderActions::XPListView3LButtonDblClk(int index, const ManualActionSettings &settings) {
  if (index < 0 || index >= positions_.GetCount()) return DoubleClickResult::kNothing;
  const InvestorPosition_Lite &p = positions_.GetData()[index];
  // The closable-units check runs before the direction check, so a fully frozen row gets the
  // frozen notice whatever its direction.
  if (p.Volume - p.FrozenVolume < 1) {
    Box(kFrozenText, "提示", MB_ICONINFORMATION);
    host_->ActivateTradePanel();
    return DoubleClickResult::kNothing;
  }
  if (p.Direction != tradecode::kLong && p.Direction != tradecode::kShort) return DoubleClickResult::kNothing;
  // Without FastClosePosition the row is left for the panel to prepare a close; nothing is queued
  // here.
  if (!settings.fastClosePosition) return DoubleClickResult::kPrepareClose;
  int frozen = 0;
  // The frozen count is discarded here, since the check above already ensured at least one
  // closable unit.
  QueuePosition(p, Quick::kClose, &frozen);
  engine_.StartOrderScripts();
  return DoubleClickResult::kQueued;
}

DoubleClickResult ManualOrderActions::XPListView1LButtonDblClk(int index, const ManualActionSettings &settings) {
  if (index < 0 || index >= orders_.GetCount()) return DoubleClickResult::kNothing;
  // A copy: the question's message loop may merge order returns.
  const CZenkOrderField o = orders_.GetData()[index];
  // A kept order needs no id, because it is never sent to the adapter.
  if (!IsKept(o) && !HasOrderId(o)) {
    Box("由于委托号为空，撤单失败。  ", "失败", MB_ICONERROR);
    host_->ActivateTradePanel();
    return DoubleClickResult::kNothing;
  }
  // With ClickOrderToClose, a filled open order is handed to the panel before any cancel check, so
  // it is never cancelled by a double-click.
  if (settings.clickOrderToClose && IsFilledOpenOrder(o)) return DoubleClickResult::kPrepareClose;
  if (!IsOrderCancellable(o)) {
    Box("撤单失败，委托处于不可撤状态。  ", "失败", MB_ICONERROR);
  } else if (settings.directCancelOrder || Box("撤销选中的委托吗？  ", "确认", MB_YESNO | MB_ICONQUESTION) == IDYES) {
    if (IsKept(o)) {
      // The sweep logs record 3008 of kind 2, removes it and saves the file;
      // a kept order sent or removed meanwhile is gone from the list.
      const int now = Refind(o);
      if (now >= 0) {
        orders_.GetData()[now].SubmitStatus = tradecode::kCancelSubmitted;
        host_->SweepKeptOrders();
      }
    } else {
      const int r = Cancel(o, "|手动");
      if (r != 0) {
        host_->TradeLog(3014, TradeLogFormat("1|%i", r));
        // A refused cancel is reported at once with its code, since only one order is involved.
        Box(TradeLogFormat("撤单出错 (%i) ", r), "提示", MB_ICONERROR);
      }
    }
  }
  // The trade panel is brought forward on every path that reaches here, whether the order was
  // cancelled, refused or left.
  host_->ActivateTradePanel();
  return DoubleClickResult::kNothing;
}
