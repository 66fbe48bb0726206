/*
 * Keeps the shared position list in step with the adapter's position stream and with each trade.
 * Stream records are gathered in staging_ and replace the list only at EndStream, which sorts the
 * list, recomputes frozen volumes, tells the host and may ask for a re-query. A trade goes through
 * FindPosition to choose the row it opens or closes, and is then averaged into that row (with
 * stops from AddStops), taken off rows through ClosePosition, or appended as a new row. On
 * close-today exchanges a holding is split into an earlier-days row (PositionDate 1) and a today
 * row (2), using GetTodayOpenPart, which rebuilds today's opens from the trade list. Other rows
 * (date 0) keep Earlier averages instead, and RefreshSinglePosition rewrites the averages of
 * listed rows from a single-position answer.
 */
#include "trading/positions/PositionKeeping.h"

#include <algorithm>
#include <cstring>

#include "market/store/MarketLookup.h"
#include "platform/kernel/Profile.h"
#include "trading/contracts/ContractTable.h"
#include "trading/positions/FrozenVolumes.h"
#include "trading/positions/PositionFigures.h"
#include "trading/records/TradeVocabulary.h"

namespace {

// EndStream asks for a re-query at most this many times in a row; requeries_ goes back to 0
// whenever a stream ends without asking.
constexpr int kMaxRequeries = 2;

bool IsLong(char direction) { return direction == tradecode::kLong; }

// The order direction that opens a position of this side, and the one that
// closes it.
char OpeningDirection(char side) { return IsLong(side) ? tradecode::kBuy : tradecode::kSell; }
char ClosingDirection(char side) { return IsLong(side) ? tradecode::kSell : tradecode::kBuy; }

STKPTR ResolveInstrument(const char *code) {
  STKPTR handle(MapContractCodeAnyMarket(code));
  // A failed lookup leaves the handle marked with the no-market and no-kind values, not with
  // whatever the lookup left in it.
  if (!handle.IsValid()) {
    handle.market = kNoMarket;
    handle.kind = kNoKind;
    handle.index = 0xFFFF;
  }
  return handle;
}

bool SplitsCloseToday(const CContractInfo *contract) {
  // A null contract never splits, so an unknown instrument is kept as a single date-0 row.
  return contract != nullptr && IsCloseTodayExchange(contract->ExchangeID);
}

}  // namespace

PositionKeeper::PositionKeeper(const EArray<CZenkOrderField> &orders, const EArray<Trade_Lite> &trades,
                               EArray<InvestorPosition_Lite> &positions)
    : orders_(orders), trades_(trades), positions_(positions) {}

void PositionKeeper::SortPositions() {
  InvestorPosition_Lite *p = positions_.GetData();
  // A stable sort, so rows that ComparePositions rates equal keep their present list order.
  std::stable_sort(p, p + positions_.GetCount(), [](const InvestorPosition_Lite &a, const InvestorPosition_Lite &b) {
    return ComparePositions(a, b) < 0;
  });
}

// --- Stream ---------------------------------------------------------------------

void PositionKeeper::BeginStream() {
  inStream_ = true;
  streamFailed_ = false;
  tradesDuringStream_ = 0;
  // Clearing here drops the records of an earlier stream that never reached EndStream.
  staging_.Clear();
}

void PositionKeeper::ConvertPrices(InvestorPosition_Lite &p, const CZenkInvestorPositionField &field,
                                   int multiple) const {
  // units is volume × multiple; a multiple of 0 (no contract) makes every average 0 instead of
  // dividing by zero. Form 1, volume 3, multiple 10, OpenPrice 36000: 36000 / 30 = 1200.
  const double units = multiple != 0 ? static_cast<double>(p.Volume) * multiple : 0.0;
  if (field.PriceForm == 1) {
    p.OpenAvgPrice = units != 0 ? field.OpenPrice / units : 0;
    p.HoldAvgPrice = units != 0 ? field.HoldPrice / units : 0;
  } else if (field.PriceForm == 2) {
    const double difference = units != 0 ? field.HoldPrice / units : 0;
    p.HoldAvgPrice = units == 0 ? 0 : (IsLong(p.Direction) ? field.RefPrice - difference : field.RefPrice + difference);
  }
}

PositionKeeper::Stored PositionKeeper::StreamRecord(const CZenkInvestorPositionField &field, bool split) {
  // A record arriving with no stream running starts one.
  if (!inStream_) BeginStream();
  // Empty records count as stored, so the caller does not take them for a failure.
  if (field.Volume <= 0) return Stored::kStored;
  InvestorPosition_Lite p = MakePositionLite(field);
  // Kind 17 records are staged without price conversion or any today's split.
  if (!split) {
    if (staging_.Add(p) >= 0) return Stored::kStored;
    streamFailed_ = true;
    return Stored::kFailed;
  }
  const CContractInfo *contract = FindContractInfo(p.InstrumentID);
  const int multiple = contract != nullptr ? contract->VolumeMultiple : 0;
  ConvertPrices(p, field, multiple);
  const bool side = p.Direction == tradecode::kLong || p.Direction == tradecode::kShort;
  if (side && SplitsCloseToday(contract)) {
    // Mode 1: today's opens less today's close-today closes. t becomes the today row at their
    // average, and p keeps the remainder as the earlier-days row.
    const TodayOpenPart today = GetTodayOpenPart(p, 1);
    InvestorPosition_Lite t = p;
    t.PositionDate = 2;
    t.Volume = today.volume;
    t.OpenAvgPrice = t.HoldAvgPrice = t.OpenAvgPriceEarlier = t.HoldAvgPriceEarlier = today.price;
    const int old = p.Volume;
    p.PositionDate = 1;
    p.Volume = old - today.volume;
    if (p.Volume != 0) {
      // The today part is taken out of the whole: old 5 at 100, today 2 at 110 give 3 at (500 −
      // 220) / 3 = 93.33.
      p.OpenAvgPrice = (old * p.OpenAvgPrice - today.volume * today.price) / p.Volume;
      p.HoldAvgPrice = (old * p.HoldAvgPrice - today.volume * today.price) / p.Volume;
    } else {
      // All of the volume is today's; the earlier row keeps 0 averages and is not staged (see the
      // volume checks below).
      p.OpenAvgPrice = p.HoldAvgPrice = 0;
    }
    p.OpenAvgPriceEarlier = p.OpenAvgPrice;
    p.HoldAvgPriceEarlier = p.HoldAvgPrice;
    // The margin shared by volume, so that the two parts add up to it.
    t.Extra = old > 0 ? p.Extra * today.volume / old : 0;
    // Extra 1000, old 5, today 2: t gets 400 and p keeps 600.
    p.Extra -= t.Extra;
    // Each part is staged only when it has volume. If the second append fails, the first stays
    // staged and the stream is marked failed.
    if ((p.Volume > 0 && staging_.Add(p) < 0) || (t.Volume > 0 && staging_.Add(t) < 0)) {
      streamFailed_ = true;
      return Stored::kFailedSplit;
    }
    return Stored::kStored;
  }
  // Mode 0 takes today's part as the newest opens that make up the volume. Volume 5 at 100 with
  // today 2 at 110 leaves Earlier averages of 93.33 over 3. With no today opens the Earlier
  // averages equal the whole.
  const TodayOpenPart today = GetTodayOpenPart(p, 0);
  if (today.volume < p.Volume) {
    const int earlier = p.Volume - today.volume;
    p.OpenAvgPriceEarlier = (p.OpenAvgPrice * p.Volume - today.volume * today.price) / earlier;
    p.HoldAvgPriceEarlier = (p.HoldAvgPrice * p.Volume - today.volume * today.price) / earlier;
  } else {
    // The whole volume is today's, so the Earlier averages copy the current ones rather than
    // dividing by zero.
    p.OpenAvgPriceEarlier = p.OpenAvgPrice;
    p.HoldAvgPriceEarlier = p.HoldAvgPrice;
  }
  if (staging_.Add(p) >= 0) return Stored::kStored;
  streamFailed_ = true;
  return Stored::kFailed;
}

bool PositionKeeper::EndStream() {
  // With no stream running, this begins an empty one, so the list ends up emptied.
  if (!inStream_) BeginStream();
  inStream_ = false;
  positions_.Clear();
  for (int i = 0; i < staging_.GetCount(); ++i) {
    // The first failed append drops the remaining records; the loss is logged below.
    if (positions_.Add(staging_.GetData()[i]) < 0) {
      streamFailed_ = true;
      break;
    }
  }
  staging_.Clear();
  if (streamFailed_) host_->TradeLog(0, "2|内存不足，部分持仓未能保存");
  // Sorting comes before the frozen volumes and the host calls, so the host sees final row
  // indices.
  SortPositions();
  RecomputeFrozenVolumes(orders_, positions_);
  host_->LoadStopOrders();
  host_->PositionsRebuilt();
  host_->HoldingsChanged();
  // requeries_ 0 with trades seen: true, 1; again true, 2; a third time false, back to 0.
  const bool again = tradesDuringStream_ > 0 && requeries_ < kMaxRequeries;
  requeries_ = again ? requeries_ + 1 : 0;
  return again;
}

// --- Today's part ---------------------------------------------------------------------

TodayOpenPart PositionKeeper::GetTodayOpenPart(const InvestorPosition_Lite &position, int mode) const {
  // The trade list is scanned for trades of the same instrument and hedge flag only.
  const Trade_Lite *t = trades_.GetData();
  const int n = trades_.GetCount();
  const char opening = OpeningDirection(position.Direction);
  const char closing = ClosingDirection(position.Direction);
  const auto same = [&position](const Trade_Lite &trade) {
    return trade.HedgeFlag == position.HedgeFlag && SameCode(trade.InstrumentID, position.InstrumentID);
  };
  const auto opens = [&](const Trade_Lite &trade) {
    return trade.OffsetFlag == tradecode::kOpen && trade.Direction == opening && same(trade);
  };
  long long opened = 0;
  long long closedToday = 0;
  for (int i = 0; i < n; ++i) {
    if (opens(t[i])) opened += t[i].Volume;
    if (t[i].OffsetFlag == tradecode::kCloseToday && t[i].Direction == closing && same(t[i])) closedToday += t[i].Volume;
  }
  TodayOpenPart part;
  if (opened == 0) return part;
  // rest is the volume of opens already consumed, skipped from the oldest. Mode 1 uses today's
  // closes; mode 0 uses the opens beyond the position. Opens 3@100 then 2@110 against volume 2
  // give rest 3, so the part is 2@110.
  long long rest = mode == 1 ? closedToday : std::max<long long>(0, opened - position.Volume);
  long long volume = 0;
  double amount = 0;
  for (int i = 0; i < n; ++i) {
    if (!opens(t[i])) continue;
    long long take = t[i].Volume;
    if (rest > 0) {
      const long long used = std::min<long long>(rest, take);
      rest -= used;
      take -= used;
    }
    volume += take;
    amount += static_cast<double>(take) * t[i].Price;
  }
  if (volume <= 0) return part;
  // The remainder can still exceed the position (mode 1: opens 3@100, 2@110, volume 4). It is then
  // rebuilt from the newest, here 2@110 and 2@100, which is 4@105.
  if (volume > position.Volume) {
    // Only the newest opens that make up the position.
    long long left = position.Volume;
    volume = 0;
    amount = 0;
    for (int i = n - 1; i >= 0 && left > 0; --i) {
      if (!opens(t[i])) continue;
      const long long take = std::min<long long>(left, t[i].Volume);
      left -= take;
      volume += take;
      amount += static_cast<double>(take) * t[i].Price;
    }
    if (volume <= 0) return part;
  }
  part.volume = static_cast<int>(volume);
  part.price = amount / static_cast<double>(volume);
  return part;
}

// --- Trades -------------------------------------------------------------------------------

int PositionKeeper::FindPosition(const Trade_Lite &trade, bool *opens, int skip) const {
  const InvestorPosition_Lite *p = positions_.GetData();
  // Pass 0 runs only for close-today-first and looks for a today row; pass 1 runs for every flag.
  // The skip index excludes one row, and callers here pass -1.
  const char f = trade.OffsetFlag;
  // Close-today-first takes today's part before the earlier days'.
  for (int pass = f == tradecode::kCloseTodayFirst ? 0 : 1; pass < 2; ++pass) {
    for (int i = 0; i < positions_.GetCount(); ++i) {
      if (i == skip || p[i].HedgeFlag != trade.HedgeFlag || !SameCode(p[i].InstrumentID, trade.InstrumentID)) continue;
      if (p[i].Direction != tradecode::kLong && p[i].Direction != tradecode::kShort) continue;
      const int date = p[i].PositionDate;
      if (trade.Direction == OpeningDirection(p[i].Direction)) {
        // A trade in a row's opening direction matches only as an open, and only a date 0 or today
        // row. New volume never joins an earlier-days row.
        if (pass == 1 && f == tradecode::kOpen && (date == 0 || date == 2)) {
          *opens = true;
          return i;
        }
        continue;
      }
      // Any trade not in the row's opening direction is treated as closing it.
      if (pass == 0) {
        if (date == 2) {
          *opens = false;
          return i;
        }
        continue;
      }
      // A close takes an unsplit or earlier row, a close-today takes a today row, and
      // close-today-first in pass 1 takes any row left.
      if ((f == tradecode::kClose && (date == 0 || date == 1)) || (f == tradecode::kCloseToday && date == 2) ||
          f == tradecode::kCloseTodayFirst) {
        *opens = false;
        return i;
      }
    }
  }
  // *opens is not written when nothing matches, so callers initialise it.
  return -1;
}

bool PositionKeeper::AddStops(InvestorPosition_Lite &position, const Trade_Lite &trade, const CContractInfo &contract,
                              NewHoldingStop *added) {
  NewHoldingStop &stop = *added;
  stop = NewHoldingStop{};
  stop.volume = trade.Volume;
  OrderOriginStops origin;
  char value[257] = {};
  // The zeroed value buffer stays empty unless the origin file is set and the trade has an order
  // number.
  if (!originFile_.empty()) {
    char key[33];
    CopyText(key, trade.OrderNo);
    if (key[0] != '\0') GetPrivateProfileStringA("Order", key, "", value, sizeof value, originFile_.c_str());
  }
  // A stop recorded at the order's origin comes before the contract's automatic stops and needs no
  // stop-order right.
  if (value[0] != '\0' && ParseOrderOrigin(value, &origin)) {
    host_->TradeLog(3009, "0|条件单");
    stop.stop = origin.stop;
    stop.trail = origin.trail;
    stop.target = origin.target;
    stop.entry = trade.Price;
    stop.scripted = true;
    host_->AddStopOrder(position, stop);
    return true;
  }
  if (!host_->HasStopOrderRight()) return false;
  // A buy puts the stop below and the target above. At 100 with tick 0.5, 4 loss ticks, 6 profit
  // ticks and 2 trail ticks: stop 98, target 103, trail 1.0. A sell gives stop 102 and target 97.
  const bool buy = trade.Direction == tradecode::kBuy;
  const unsigned lossTicks = buy ? contract.StopLossLong : contract.StopLossShort;
  const unsigned profitTicks = buy ? contract.TakeProfitLong : contract.TakeProfitShort;
  const unsigned trailTicks = buy ? contract.TrailingLong : contract.TrailingShort;
  const double tick = contract.PriceTick;
  const double sign = buy ? 1.0 : -1.0;
  const double target = profitTicks != 0 ? trade.Price + sign * profitTicks * tick : 0;
  if (lossTicks != 0) {
    stop.stop = trade.Price - sign * lossTicks * tick;
    stop.trail = trailTicks * tick;
    stop.target = target;
    stop.entry = trade.Price;
  } else if (profitTicks != 0) {
    // A take-profit-only stop leaves entry at 0.
    stop.target = target;
  } else {
    return false;
  }
  host_->TradeLog(3009, "0|自动");
  host_->AddStopOrder(position, stop);
  return true;
}

bool PositionKeeper::ClosePosition(int index, int volume) {
  InvestorPosition_Lite &p = positions_.GetData()[index];
  p.Volume -= volume;
  // RequeryB marks the row for the trading tick's next single-position query.
  p.RequeryB = 1;
  if (p.Volume > 0) {
    // An earlier-days row keeps its averages; RequeryA leaves them to the query's answer.
    if (p.PositionDate == 1) {
      p.RequeryA = 1;
    } else if (p.PositionDate == 2) {
      const TodayOpenPart today = GetTodayOpenPart(p, 1);
      if (today.volume > 0) p.OpenAvgPrice = p.HoldAvgPrice = today.price;
    } else {
      // An unsplit row blends its Earlier averages with today's part. Volume 4 left, today 2@110,
      // earlier 93.33: (186.67 + 220) / 4 = 101.67.
      const TodayOpenPart today = GetTodayOpenPart(p, 0);
      const int earlier = p.Volume - today.volume;
      p.OpenAvgPrice = (earlier * p.OpenAvgPriceEarlier + today.volume * today.price) / p.Volume;
      p.HoldAvgPrice = (earlier * p.HoldAvgPriceEarlier + today.volume * today.price) / p.Volume;
      if (today.volume < p.Volume) p.RequeryA = 1;
    }
    host_->PositionReduced(p, false);
    SyncStopDialog(p, nullptr);
    return false;
  }
  // A row at volume 0 or below is reported and synced while still in the list, then removed.
  host_->PositionReduced(p, true);
  SyncStopDialog(p, nullptr);
  positions_.RemoveAt(index, 1);
  return true;
}

void PositionKeeper::UpdatePositionsFromTrade(const Trade_Lite &trade) {
  // Counted before the checks below, so any trade seen during a stream leads to a re-query
  // request.
  if (inStream_) ++tradesDuringStream_;
  const CContractInfo *contract = FindContractInfo(trade.InstrumentID);
  if (contract == nullptr || trade.Volume <= 0) return;
  const bool split = SplitsCloseToday(contract);
  bool opens = false;
  int index = FindPosition(trade, &opens, -1);
  if (index >= 0 && opens) {
    InvestorPosition_Lite &p = positions_.GetData()[index];
    // 3@100 plus a trade of 2@110: (300 + 220) / 5 = 104.
    const double total = static_cast<double>(p.Volume) + trade.Volume;
    p.OpenAvgPrice = (p.Volume * p.OpenAvgPrice + trade.Volume * trade.Price) / total;
    p.HoldAvgPrice = (p.Volume * p.HoldAvgPrice + trade.Volume * trade.Price) / total;
    p.Volume += trade.Volume;
    p.RequeryB = 1;
    NewHoldingStop stop;
    const bool added = AddStops(p, trade, *contract, &stop);
    host_->PositionChanged(index);
    SyncStopDialog(positions_.GetData()[index], added ? &stop : nullptr);
    return;
  }
  if (index >= 0) {
    // A close-today-first trade larger than today's part closes the rest
    // from the earlier days.
    int rest = trade.Volume;
    bool removed = false;
    while (index >= 0 && rest > 0) {
      const int volume = positions_.GetData()[index].Volume;
      // Close-today-first takes at most the row's volume and carries the rest on. Other flags put
      // the whole remainder on the found row.
      const int take = trade.OffsetFlag == tradecode::kCloseTodayFirst ? std::min(rest, volume) : rest;
      rest -= take;
      if (ClosePosition(index, take)) {
        removed = true;
      } else {
        host_->PositionChanged(index);
      }
      if (rest <= 0) break;
      Trade_Lite left = trade;
      left.Volume = rest;
      bool unused = false;
      // The remainder is searched for again from the start, because a removed row shifts the
      // indices of those after it.
      index = FindPosition(left, &unused, -1);
      if (unused) break;
    }
    // Rows that only shrank were already reported one by one; a removal needs the whole view
    // rebuilt.
    if (removed) {
      host_->PositionsRebuilt();
      host_->HoldingsChanged();
    }
    return;
  }
  if (trade.OffsetFlag != tradecode::kOpen) return;  // a close without a position
  InvestorPosition_Lite p;
  std::memset(static_cast<void *>(&p), 0, sizeof p);
  CopyText(p.InstrumentID, trade.InstrumentID);
  p.Direction = trade.Direction == tradecode::kBuy ? tradecode::kLong : tradecode::kShort;
  p.HedgeFlag = trade.HedgeFlag;
  // A new holding on a close-today exchange is today's row; elsewhere it is unsplit.
  p.PositionDate = split ? 2 : 0;
  p.Volume = trade.Volume;
  p.OpenAvgPrice = p.HoldAvgPrice = p.OpenAvgPriceEarlier = p.HoldAvgPriceEarlier = trade.Price;
  p.Instrument = ResolveInstrument(p.InstrumentID);
  p.RequeryB = 1;
  NewHoldingStop stop;
  // Stops are set against the local record before it is appended.
  const bool added = AddStops(p, trade, *contract, &stop);
  // On a failed append, nothing is sorted and the stop dialog is not told.
  if (positions_.Add(p) < 0) {
    host_->TradeLog(0, "2|内存不足，部分持仓未能保存");
    return;
  }
  // After sorting, the new row's index is unknown, so the whole view is rebuilt.
  SortPositions();
  host_->PositionsRebuilt();
  host_->HoldingsChanged();
  SyncStopDialog(p, added ? &stop : nullptr);
}

// --- Kind 16 ----------------------------------------------------------------------------------

void PositionKeeper::RefreshSinglePosition(const CZenkInvestorPositionField &field, bool tsys2) {
  if (field.Volume <= 0) return;
  InvestorPosition_Lite *p = positions_.GetData();
  const int n = positions_.GetCount();
  long long sum = 0;
  const auto same = [&field](const InvestorPosition_Lite &x) {
    return x.Direction == field.Direction && x.HedgeFlag == field.HedgeFlag && SameCode(x.InstrumentID, field.InstrumentID);
  };
  // Both split parts of a holding are summed. With tsys2, Extra is copied onto every matching row
  // even when the volume check below fails.
  for (int i = 0; i < n; ++i) {
    if (!same(p[i])) continue;
    sum += p[i].Volume;
    if (tsys2) p[i].Extra = field.Extra;
  }
  // A volume that differs waits for the next full query.
  if (sum != field.Volume) return;
  const CContractInfo *contract = FindContractInfo(field.InstrumentID);
  if (contract == nullptr) return;
  InvestorPosition_Lite r = MakePositionLite(field);
  ConvertPrices(r, field, contract->VolumeMultiple);
  const bool side = r.Direction == tradecode::kLong || r.Direction == tradecode::kShort;
  int target = -1;
  if (side && SplitsCloseToday(contract)) {
    // The answer averages both parts together; removing today's part leaves the earlier-days
    // averages. Volume 5 at 100 with today 2@110 gives 93.33 for the date-1 row.
    const TodayOpenPart today = GetTodayOpenPart(r, 1);
    const int v = r.Volume - today.volume;
    // Everything is today's, so there is no earlier row to update.
    if (v <= 0) return;
    const double open = (static_cast<double>(r.Volume) * r.OpenAvgPrice - today.volume * today.price) / v;
    const double hold = (static_cast<double>(r.Volume) * r.HoldAvgPrice - today.volume * today.price) / v;
    for (int i = 0; i < n && target < 0; ++i) {
      if (same(p[i]) && p[i].PositionDate == 1) target = i;
    }
    if (target < 0) return;
    p[target].OpenAvgPrice = p[target].OpenAvgPriceEarlier = open;
    p[target].HoldAvgPrice = p[target].HoldAvgPriceEarlier = hold;
  } else {
    // The unsplit row takes the answer's averages and derives its Earlier ones the same way
    // StreamRecord does.
    const TodayOpenPart today = GetTodayOpenPart(r, 0);
    double openEarlier = r.OpenAvgPrice;
    double holdEarlier = r.HoldAvgPrice;
    if (today.volume < r.Volume) {
      const int earlier = r.Volume - today.volume;
      openEarlier = (r.Volume * r.OpenAvgPrice - today.volume * today.price) / earlier;
      holdEarlier = (r.Volume * r.HoldAvgPrice - today.volume * today.price) / earlier;
    }
    for (int i = 0; i < n && target < 0; ++i) {
      if (same(p[i]) && p[i].PositionDate == 0) target = i;
    }
    if (target < 0) return;
    p[target].OpenAvgPrice = r.OpenAvgPrice;
    p[target].HoldAvgPrice = r.HoldAvgPrice;
    p[target].OpenAvgPriceEarlier = openEarlier;
    p[target].HoldAvgPriceEarlier = holdEarlier;
  }
  // The re-query flags are cleared only when a row was actually updated.
  p[target].RequeryA = 0;
  p[target].RequeryB = 0;
  host_->PositionChanged(target);
}
