#include "trading/returns/TradeBook.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/latency/TimeRecorder.h"
#include "platform/kernel/TimeApi.h"
#include "trading/positions/FrozenVolumes.h"
#include "trading/records/TradeVocabulary.h"

namespace {

bool IsFinalStatus(char status) { return status == tradecode::kAllTraded || status == tradecode::kCanceled; }

// Trade numbers compare without blanks and without regard to case.
bool SameNumber(const char *a, const char *b) {
  size_t i = 0, j = 0;
  for (;;) {
    while (i < 32 && a[i] == ' ') ++i;
    while (j < 32 && b[j] == ' ') ++j;
    const char x = i < 32 ? a[i] : '\0';
    const char y = j < 32 ? b[j] : '\0';
    if (x == '\0' || y == '\0') return x == y;
    const char lx = x >= 'A' && x <= 'Z' ? static_cast<char>(x - 'A' + 'a') : x;
    const char ly = y >= 'A' && y <= 'Z' ? static_cast<char>(y - 'A' + 'a') : y;
    if (lx != ly) return false;
    ++i;
    ++j;
  }
}

bool HasNumber(const char *number) {
  for (size_t i = 0; i < 32 && number[i] != '\0'; ++i) {
    if (number[i] != ' ') return true;
  }
  return false;
}

// The trade of an incremental order return: its one fill.
Trade_Lite TradeFromReturn(const CZenkOrderField &r) {
  CZenkTradeField t;
  std::memset(&t, 0, sizeof t);
  CopyText(t.InstrumentID, r.InstrumentID);
  CopyText(t.OrderNo, r.OrderNo);
  CopyText(t.TradeNo, r.TradeNo);
  CopyText(t.SecondRef, r.SecondRef);
  CopyText(t.TradeTime, r.InsertTime);
  t.Direction = r.Direction;
  t.OffsetFlag = r.OffsetFlag;
  t.HedgeFlag = r.HedgeFlag;
  t.Price = r.LimitPrice;
  t.Volume = r.VolumeTraded;
  return MakeTradeLite(t);
}

// What an incremental return changes of the stored order it reports on.
void TakeIncremental(CZenkOrderField &s, const CZenkOrderField &r) {
  s.OrderStatus = r.OrderStatus;
  s.SubmitStatus = r.SubmitStatus;
  std::memcpy(s.StatusMsg, r.StatusMsg, sizeof s.StatusMsg);
  std::memcpy(s.SecondRef, r.SecondRef, sizeof s.SecondRef);
}

}  // namespace

TradeBook::TradeBook(EArray<CZenkOrderField> &orders, EArray<Trade_Lite> &trades,
                     EArray<InvestorPosition_Lite> &positions)
    : orders_(orders), trades_(trades), positions_(positions), keeper_(orders, trades, positions) {}

void TradeBook::SetHost(TradeBookHost *host) {
  host_ = host != nullptr ? host : &noHost_;
  keeper_.SetHost(host);
}

void TradeBook::SetInvestorFolder(const std::string &folder) {
  orderTimes_.SetPath(folder.empty() ? std::string() : folder + "ordrtime.ini");
  keeper_.SetOriginFile(folder.empty() ? std::string() : folder + "scriptorder.ini");
}

std::string TradeBook::LocalTimeText() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char text[32];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", now.wHour % 100u, now.wMinute % 100u, now.wSecond % 100u);
  return text;
}

// --- Lookups ----------------------------------------------------------------------

int TradeBook::FindOrder(const char *orderNo) const {
  const CZenkOrderField *o = orders_.GetData();
  for (int i = 0; i < orders_.GetCount(); ++i) {
    // A kept order's local number is not the adapter's: never the same order.
    if (o[i].OrderStatus != tradecode::kKeptLocally && SameCode(o[i].OrderNo, orderNo)) return i;
  }
  return -1;
}

bool TradeBook::SecondRefOf(const char *orderNo, char *ref) const {
  const int i = FindOrder(orderNo);
  if (i < 0) return false;
  std::memcpy(ref, orders_.GetData()[i].SecondRef, 32);
  return true;
}

bool TradeBook::IsTradeListed(const Trade_Lite &trade) const {
  if (!HasNumber(trade.TradeNo)) return false;
  const Trade_Lite *t = trades_.GetData();
  for (int i = trades_.GetCount() - 1; i >= 0; --i) {
    if (t[i].Direction == trade.Direction && SameNumber(t[i].TradeNo, trade.TradeNo) &&
        SameCode(t[i].InstrumentID, trade.InstrumentID)) {
      return true;
    }
  }
  return false;
}

void TradeBook::SortOrders() {
  CZenkOrderField *o = orders_.GetData();
  std::stable_sort(o, o + orders_.GetCount(), [](const CZenkOrderField &a, const CZenkOrderField &b) {
    return CompareOrdersByNumber(a, b) < 0;
  });
}

void TradeBook::RecomputeFrozenVolumes() {
  ::RecomputeFrozenVolumes(orders_, positions_);
  host_->ClosableChanged();
}

void TradeBook::RecomputeOrderFrozenVolumes(const CZenkOrderField &order) {
  if (::RecomputeOrderFrozenVolumes(order, orders_, positions_)) host_->ClosableChanged();
}

// --- Kind 13 --------------------------------------------------------------------------

bool TradeBook::OrderStreamRecord(const CZenkOrderField &record) {
  CZenkOrderField order = record;
  if (order.InsertTime[0] == '\0') {
    const std::string time = orderTimes_.Read(order.OrderNo);
    CopyTextField(order.InsertTime, sizeof order.InsertTime, time.c_str(), time.size() + 1);
  }
  // An order listed already (a refresh while pushes arrive) is merged, and
  // an older state does not downgrade it.
  const int known = FindOrder(order.OrderNo);
  if (known >= 0) {
    CZenkOrderField &s = orders_.GetData()[known];
    const bool older = s.VolumeTraded > order.VolumeTraded ||
                       (IsFinalStatus(s.OrderStatus) && !IsFinalStatus(order.OrderStatus));
    if (!older) MergeOrder(s, order);
    return true;
  }
  if (AddConverted(orders_, order) >= 0) return true;
  ordersFailed_ = true;
  return false;
}

void TradeBook::OrderStreamEnd() {
  if (ordersFailed_) host_->TradeLog(0, "2|内存不足，部分委托未能保存");
  ordersFailed_ = false;
  SortOrders();
  RecomputeFrozenVolumes();
  host_->OrdersRebuilt();
}

// --- Kind 12 ----------------------------------------------------------------------------

int TradeBook::AppendTrade(Trade_Lite &trade, bool *failed) {
  *failed = false;
  trade.OffsetFlag = NormaliseOffset(trade.OffsetFlag, trade.InstrumentID);
  if (IsTradeListed(trade)) return -1;
  const int index = trades_.Add(trade);
  *failed = index < 0;
  return index;
}

bool TradeBook::TradeStreamRecord(const Trade_Lite &record) {
  Trade_Lite trade = record;
  if (trade.SecondRef[0] == '\0') SecondRefOf(trade.OrderNo, trade.SecondRef);
  bool failed = false;
  AppendTrade(trade, &failed);
  if (failed) {
    tradesFailed_ = true;
    host_->ShowTradesFailure("内存不足，部分成交未能保存，程序可能无法正常运行。");
  }
  return !failed;
}

void TradeBook::TradeStreamEnd() {
  if (tradesFailed_) {
    host_->TradeLog(0, "2|内存不足，部分成交未能保存");
  } else {
    host_->ShowTradesFailure("");
  }
  tradesFailed_ = false;
  Trade_Lite *t = trades_.GetData();
  std::stable_sort(t, t + trades_.GetCount(),
                   [](const Trade_Lite &a, const Trade_Lite &b) { return CompareTradesByTime(a, b) < 0; });
  host_->TradesRebuilt();
}

// --- Kind 22 -----------------------------------------------------------------------------

void TradeBook::TradeReturn(const Trade_Lite &record) {
  TimeRecorder &latency = TimeRecorder::Instance();
  latency.Stamp(kTradeLatencyKey, true, 0);
  if (record.Volume <= 0) return;
  Trade_Lite trade = record;
  trade.OffsetFlag = NormaliseOffset(trade.OffsetFlag, trade.InstrumentID);
  // The same trade again: listed and counted already.
  if (IsTradeListed(trade)) return;
  host_->DealArrived(trade);
  latency.Stamp(kTradeLatencyKey, false, 1);
  const int index = trades_.Add(trade);
  if (index < 0) {
    host_->ShowTradesFailure("内存不足，部分成交未能保存，程序可能无法正常运行。");
    host_->TradeLog(0, "2|内存不足，部分成交未能保存");
    return;
  }
  latency.Stamp(kTradeLatencyKey, false, 2);
  host_->TradeAdded(index);
  latency.Stamp(kTradeLatencyKey, false, 3);
  keeper_.UpdatePositionsFromTrade(trade);
  latency.Stamp(kTradeLatencyKey, false, 4);
}

// --- Kind 21 -----------------------------------------------------------------------------

void TradeBook::OrderReturn(const CZenkOrderField &record) {
  CZenkOrderField r = record;
  int known = FindOrder(r.OrderNo);
  if (r.VolumeOrdered != 0) {
    // A full return older than the stored order leaves it as it is.
    if (known >= 0) {
      const CZenkOrderField &s = orders_.GetData()[known];
      if (s.VolumeTraded > r.VolumeTraded || (IsFinalStatus(s.OrderStatus) && !IsFinalStatus(r.OrderStatus))) {
        MergeOrder(r, s);
      }
    }
  } else {
    // An incremental return: one fill, and what of the order is still open.
    const Trade_Lite fill = TradeFromReturn(r);
    if (known < 0) {
      TradeReturn(fill);
    } else {
      CZenkOrderField &s = orders_.GetData()[known];
      const long long remaining = static_cast<long long>(s.VolumeOrdered) - s.VolumeTraded;
      const long long reported = static_cast<long long>(r.VolumeOpen) + r.VolumeTraded;
      if (remaining < reported) {
        // Reports a state the stored order is past already.
        MergeOrder(r, s);
      } else {
        TakeIncremental(s, r);
        // What is not open any more was traded (after a missed fill too):
        // never less than nothing nor more than the order, whatever open
        // volume the return reports.
        const long long traded = static_cast<long long>(s.VolumeOrdered) - r.VolumeOpen;
        s.VolumeTraded = static_cast<int32_t>(std::clamp<long long>(traded, 0, std::max(s.VolumeOrdered, 0)));
        s.VolumeOpen = 0;
        MergeOrder(r, s);
        TradeReturn(fill);
      }
    }
  }
  // The insert time survives a restart through the insert-time file.
  if (r.InsertTime[0] != '\0') {
    orderTimes_.Write(r.OrderNo, r.InsertTime);
  } else {
    std::string time = orderTimes_.Read(r.OrderNo);
    if (time.empty()) time = LocalTimeText();
    CopyTextField(r.InsertTime, sizeof r.InsertTime, time.c_str(), time.size() + 1);
  }
  // The fill above may not have moved the list, but look again.
  known = FindOrder(r.OrderNo);
  if (known >= 0) {
    CZenkOrderField &s = orders_.GetData()[known];
    MergeOrder(s, r);
    s.TickStamp = 0;
    r = s;
    host_->OnScriptOrderStatus(&r);
    host_->OrderChanged(known);
  } else if (r.VolumeTraded >= 0) {
    // A limit order at price 0 is a market order.
    if (r.LimitPrice == 0 && r.PriceKind == tradecode::kLimitPrice) r.PriceKind = tradecode::kMarketPrice;
    CZenkOrderField order;
    std::memset(&order, 0, sizeof order);
    MergeOrder(order, r);
    if (order.OrderStatus == tradecode::kNoTradeQueueing && order.SubmitStatus == tradecode::kInsertSubmitted) {
      const uint32_t tick = GetTickCount();
      order.TickStamp = tick != 0 ? tick : 1;
    } else {
      order.TickStamp = 0;
    }
    const int index = orders_.Add(order);
    host_->OnScriptOrderStatus(index >= 0 ? &order : nullptr);
    if (index < 0) {
      host_->TradeLog(0, "2|内存不足，部分委托未能保存");
    } else {
      bool kept = false;
      for (int i = 0; i < orders_.GetCount() && !kept; ++i) kept = orders_.GetData()[i].OrderStatus == tradecode::kKeptLocally;
      if (kept) {
        SortOrders();
        host_->OrdersRebuilt();
      } else {
        host_->OrderAdded(index);
      }
    }
  }
  if (known >= 0 || r.VolumeTraded >= 0) RecomputeOrderFrozenVolumes(r);
}
