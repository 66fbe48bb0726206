/*
 * Runs the stop-loss and take-profit checks on each quote of an instrument. CheckStopOrders relays
 * the quote to the host, then CheckPositions walks that instrument's position records in two
 * passes. For each stop item, CheckRecord moves the trailing stop and tests the trigger against
 * the price and recent trades (StopConfirmed). Fire turns a confirmed item into an order-script
 * task and then removes the item or shrinks its volume. Changed lists are repainted and saved at
 * once. Notices are collected in the Call and shown only after the condition orders and task
 * engine have had the quote. shortKeys_ is the only state kept between calls.
 */
#include "orders/stops/StopLossMonitor.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/base/SplitString.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "orders/TradeLog.h"
#include "orders/conditions/ConditionOrders.h"
#include "platform/user/MessageBox.h"
#include "trading/contracts/ContractTable.h"

namespace {

// Turns a raw market integer into a price, e.g. raw 12345 with divisor 100 gives 123.45. A divisor
// of 0 yields 0 instead of dividing by zero.
double Scaled(int32_t raw, uint32_t divisor) { return divisor == 0 ? 0 : static_cast<double>(raw) / divisor; }

// The shortKeys_ key is the instrument ID up to its first NUL or full field length, upper-cased in
// ASCII, followed by the direction and hedge flag characters. So "rb2410" and "RB2410" with the
// same flags share one key.
std::string KeyOf(const InvestorPosition_Lite &r) {
  std::string key(r.InstrumentID, strnlen(r.InstrumentID, sizeof r.InstrumentID));
  for (char &c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  key += r.Direction;
  key += r.HedgeFlag;
  return key;
}

// The notice of an item that fired with nothing available to close.
std::string ShortNotice(const InvestorPosition_Lite &r, bool takeProfit) {
  return TradeLogFormat("%s %s的%s已触发，但可用数量为0，未能下单。\n\n该设置仍然保留，将在后续行情中继续尝试。  ",
                        r.InstrumentID, r.Direction == tradecode::kLong ? "买持仓" : "卖持仓",
                        takeProfit ? "止盈" : "止损");
}

}  // namespace

// The current price must meet the condition, and so must the first n recent entries, where n is
// count − 1 capped at 5. So count 2 checks one entry, count 1 or 0 checks none, and count 8 checks
// five. When n > 0, a null array or any zero entry fails.
bool StopConfirmed(double price, double level, bool atOrBelow, int count, const int32_t *entries, uint32_t divisor) {
  const auto holds = [&](double p) { return atOrBelow ? p <= level : p >= level; };
  if (!holds(price)) return false;
  const int n = count > 6 ? 5 : count - 1;
  for (int i = 0; i < n; ++i) {
    if (entries == nullptr || entries[i] == 0 || !holds(Scaled(entries[i], divisor))) return false;
  }
  return true;
}

// Only items with a stop and a trailing step above kStopPriceSet move. With no reference yet, the
// last price becomes the reference and this counts as a move, so the item is saved.
bool MoveTrailingStop(StopOrder &item, char direction, double last) {
  if (!HasStop(item) || !(item.Trailing > kStopPriceSet)) return false;
  if (!(item.Reference > kStopPriceSet)) {
    item.Reference = last;
    return true;
  }
  const double step = item.Trailing;
  const double distance = direction == tradecode::kLong ? last - item.Reference : item.Reference - last;
  // Moves only after the price has gone at least one full step in the position's favour. A move
  // against the position never pulls the stop back.
  if (!(distance >= step)) return false;
  // Whole steps, as many as fit: reference ± k × step stays within L.
  double k = std::floor(distance / step);
  if (k > 1e9) k = 1e9;
  if (distance < k * step) k -= 1;
  if (distance >= (k + 1) * step) k += 1;
  if (k < 1) return false;
  const double move = direction == tradecode::kLong ? k * step : -k * step;
  item.Reference += move;
  item.StopPrice += move;
  return true;
}

void StopMonitorHost::NotifyUser(const std::string &text) {
  MessageBoxA(nullptr, text.c_str(), "警告", MB_ICONWARNING | MB_TOPMOST);
}

// A market index outside the store gives false rather than indexing past the table.
bool StopMonitorHost::IsTradingMarket(STKPTR handle) {
  if (handle.market >= GetMarketCount()) return false;
  const TMarketData *store = GetMarketData(handle.market);
  return store != nullptr && store->mappedCodes != nullptr;
}

StopDialogLink *ShownStopDialog = nullptr;

bool StopMonitorHost::IsKeyInDialog(const InvestorPosition_Lite &position) {
  return ShownStopDialog != nullptr && ShownStopDialog->IsDialogKey(position);
}

const CContractInfo *StopMonitorHost::FindContract(STKPTR handle) {
  for (int i = 0; i < ContractCount; ++i) {
    if (SameInstrument(ContractTable[i].Instrument, handle)) return &ContractTable[i];
  }
  return nullptr;
}

// What one call keeps: the quote and whether the stop-order volumes were
// reset.
struct StopLossMonitor::Call {
  STKPTR handle;
  const StkQuoteRecord *quote;
  const RecentTradesRecord *recent;
  uint32_t divisor;
  double last;
  bool linkUp;
  // Set by the first Fire of a call. StopOrderVolume is then zeroed once per quote and afterwards
  // only counts units queued during this call.
  bool volumesReset = false;
  // Told to the user once the call's work is over.
  std::vector<std::string> notices;
};

// Adds only positive availability (volume less frozen and queued units) of each record on the same
// list, so one record's shortfall does not cancel another's units. For example, records with 3 and
// −1 available give 3. The sum is clamped to INT_MAX.
int StopLossMonitor::KeyAvailable(const StopOrderPointer *list) const {
  const EArray<InvestorPosition_Lite> &positions = book_.Positions();
  int64_t sum = 0;
  for (int i = 0; i < positions.GetCount(); ++i) {
    const InvestorPosition_Lite &p = positions.GetData()[i];
    if (p.Stops != list) continue;
    const int64_t available = static_cast<int64_t>(p.Volume) - p.FrozenVolume - p.StopOrderVolume;
    if (available > 0) sum += available;
  }
  return sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

// A null host falls back to noHost_, whose TradeReady is false, so no item is ever checked or
// fired.
StopLossMonitor::StopLossMonitor(StopOrderBook &book, StopTaskQueue *tasks, StopMonitorHost *host)
    : book_(book), tasks_(tasks), host_(host != nullptr ? host : &noHost_) {}

void StopLossMonitor::CheckStopOrders(STKPTR handle, const StkQuoteRecord &quote) {
  const StkNameRecord *name = handle.GetNameRecord();
  // recent is taken only when the market and instrument index are inside the store. Otherwise it
  // stays null, and only a confirmation count of 1 or less can fire. A missing name record gives
  // divisor 0, which skips the position checks.
  const TMarketData *store = handle.market < GetMarketCount() ? GetMarketData(handle.market) : nullptr;
  const RecentTradesRecord *recent =
      store != nullptr && store->recentTrades != nullptr && handle.index < store->instrumentCount
          ? &store->recentTrades[handle.index]
          : nullptr;
  CheckStopOrders(handle, quote, recent, name != nullptr ? name->priceDivisor : 0);
}

void StopLossMonitor::CheckStopOrders(STKPTR handle, const StkQuoteRecord &quote, const RecentTradesRecord *recent,
                                      uint32_t divisor) {
  if (!host_->IsTradingMarket(handle)) return;
  // No box in the middle of the work: notices are told at the end of the
  // call (a box may run a message loop, and with it another quote).
  StopNoticeHold hold(book_);
  std::vector<std::string> notices;
  host_->LinkPortSendQuote(handle, quote);
  // Sampled before any task is queued. A quote that queues the first tasks starts the engine,
  // while a quote arriving with tasks already pending only advances it.
  const bool tasksWereEmpty = tasks_ == nullptr || tasks_->IsEmpty();
  const bool ready = host_->TradeReady();
  // The profit cells and condition orders get the quote even when these checks are skipped.
  if (ready && host_->HasStopOrderRight() && quote.last != 0 && divisor != 0) {
    Call call{handle, &quote, recent, divisor, Scaled(ValidValue(quote.last), divisor), host_->TradeLinkUp(), false, {}};
    CheckPositions(call);
    notices = std::move(call.notices);
  }
  host_->UpdateProfitCells(handle, quote);
  host_->CheckConditionOrders(handle, quote, recent);
  if (ready && tasks_ != nullptr && !tasks_->IsEmpty()) {
    if (tasksWereEmpty) {
      tasks_->StartOrderScripts();
    } else {
      tasks_->RunOrderScript();
    }
  }
  for (const std::string &text : notices) host_->NotifyUser(text);
}

void StopLossMonitor::CheckPositions(Call &call) {
  EArray<InvestorPosition_Lite> &positions = book_.Positions();
  // Today's parts and whole positions first, then the earlier days'.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < positions.GetCount(); ++i) {
      InvestorPosition_Lite &r = positions.GetData()[i];
      if ((r.PositionDate == 1) != (pass == 1)) continue;
      if (!SameInstrument(r.Instrument, call.handle) || r.Stops == nullptr || r.Stops->first == nullptr) continue;
      if (r.Volume <= 0 || host_->IsKeyInDialog(r)) continue;
      if (r.Direction != tradecode::kLong && r.Direction != tradecode::kShort) continue;
      const CContractInfo *contract = host_->FindContract(call.handle);
      if (contract == nullptr) continue;
      CheckRecord(call, r, *contract);
    }
  }
}

void StopLossMonitor::CheckRecord(Call &call, InvestorPosition_Lite &r, const CContractInfo &contract) {
  const bool longSide = r.Direction == tradecode::kLong;
  const StkQuoteRecord &q = *call.quote;
  const double bid = Scaled(q.bid[0].price, call.divisor);
  const double ask = Scaled(q.ask[0].price, call.divisor);
  const RecentTradesRecord *recent = call.recent;
  StopItem *prev = nullptr;
  // next is read before Fire may unlink item. prev advances only past items that stay, so Remove
  // always gets the item's true predecessor.
  StopItem *item = r.Stops->first;
  while (item != nullptr) {
    StopItem *next = item->next;
    StopOrder &o = item->order;
    const bool moved = MoveTrailingStop(o, r.Direction, call.last);
    bool fired = false;
    bool takeProfit = false;
    // The stop-loss is tested first, and take-profit only when it did not fire. An item hit on
    // both sides therefore fires as a stop-loss.
    if (HasStop(o)) {
      // With method 1, a long tests bid 1 and a short tests ask 1, falling back to the last price
      // when that side is empty, and confirmation uses the matching recent bids or asks. Otherwise
      // it uses the last price and the recent trade prices.
      const bool book = settings_.triggerMethodL == 1;
      const double p = !book ? call.last : (longSide ? (q.bid[0].price != 0 ? bid : call.last)
                                                     : (q.ask[0].price != 0 ? ask : call.last));
      const int32_t *entries = recent == nullptr ? nullptr : !book ? recent->prices : (longSide ? recent->bids : recent->asks);
      fired = StopConfirmed(p, o.StopPrice, longSide, settings_.trigger, entries, call.divisor);
    }
    if (!fired && HasTakeProfit(o)) {
      const bool book = settings_.triggerMethodP == 1;
      const double p = !book ? call.last : (longSide ? (q.bid[0].price != 0 ? bid : call.last)
                                                     : (q.ask[0].price != 0 ? ask : call.last));
      const int32_t *entries = recent == nullptr ? nullptr : !book ? recent->prices : (longSide ? recent->bids : recent->asks);
      // Take-profit reverses the side: a long takes profit at or above its level, a short at or
      // below.
      fired = StopConfirmed(p, o.TakeProfit, !longSide, settings_.triggerP, entries, call.divisor);
      takeProfit = fired;
    }
    bool changed = moved;
    bool removed = false;
    // While the trade link is down the item stays armed: it fires on the
    // first confirming quote once the link is back.
    if (fired && call.linkUp) {
      const int before = o.Volume;
      removed = Fire(call, r, contract, prev, item, takeProfit);
      changed = changed || removed || o.Volume != before;
    }
    // A fired item whose volume did not change and which was not removed (short of units, link
    // kept it armed, queue full) is neither repainted nor saved.
    if (changed) {
      book_.Host().StopCellsChanged(r);
      book_.SaveStopOrders(&r, true);
    }
    if (!removed) prev = item;
    item = next;
  }
}

void StopLossMonitor::LogQuoteSnapshot(const Call &call, const CContractInfo &contract) {
  // Prices by the instrument's own divisor, as everywhere in the journal.
  static const RecentTradesRecord kNoTrades{};
  book_.Host().TradeLog(tradelog::kQuoteSnapshot,
                        QuoteSnapshotText(contract.InstrumentID, *call.quote,
                                          call.recent != nullptr ? *call.recent : kNoTrades, call.divisor));
}

bool StopLossMonitor::Fire(Call &call, InvestorPosition_Lite &r, const CContractInfo &contract, StopItem *prev,
                           StopItem *item, bool takeProfit) {
  EArray<InvestorPosition_Lite> &positions = book_.Positions();
  // Stop volumes are reset once per call, and only once something fires.
  if (!call.volumesReset) {
    for (int i = 0; i < positions.GetCount(); ++i) positions.GetData()[i].StopOrderVolume = 0;
    call.volumesReset = true;
  }
  StopOrderPointer *list = r.Stops;
  StopOrder &o = item->order;
  const int available = r.Volume - r.FrozenVolume - r.StopOrderVolume;
  // The list is shared when its count is other than 1. Its units may then come from any record of
  // the key.
  const bool shared = list->count != 1;
  const std::string key = KeyOf(r);
  StopOrderHost &log = book_.Host();
  const bool told = shortKeys_.count(key) != 0;
  if (available <= 0 && shared) {
    // The key's other record may order it. When no record of the key has
    // anything available the item waits all the same, and the user is told.
    if (told || KeyAvailable(list) > 0) return false;
    shortKeys_.insert(key);
    log.TradeLog(tradelog::kMessage, "1|可用数量为0，未能转让");
    call.notices.push_back(ShortNotice(r, takeProfit));
    return false;
  }
  // nothing means an unshared record with no units. On the first firing for the key, the snapshot
  // and trigger line are still logged before the notice.
  const bool nothing = !shared && available < 1;
  if (!nothing || !told) {
    LogQuoteSnapshot(call, contract);
    // The logged volume is capped by available only when exactly two records share the list.
    // Otherwise it is the item's full volume, even if the task gets less.
    const int volume = shared && list->count == 2 ? std::min(o.Volume, available) : o.Volume;
    const CTime32 t = o.SetTime;
    log.TradeLog(tradelog::kStopChannel,
                 TradeLogFormat(takeProfit ? "8|%s|%s|%c|%c|%i|%i|%.3f|%.3f|%.3f|%u-%02u-%02u %02u:%02u:%02u"
                                           : "7|%s|%s|%c|%c|%i|%i|%.3f|%.3f|%.3f|%u-%02u-%02u %02u:%02u:%02u",
                                "自动", r.InstrumentID, r.Direction, r.HedgeFlag, static_cast<int>(r.PositionDate),
                                volume, takeProfit ? 0.0 : o.StopPrice, takeProfit ? 0.0 : o.Trailing,
                                takeProfit ? o.TakeProfit : 0.0, t.Year(), t.Month(), t.Day(), t.Hour(), t.Minute(),
                                t.Second()));
  }
  if (nothing) {
    // Nothing to close with (units frozen by working close orders): the
    // item stays and is tried again on the next quotes.
    if (!told) {
      shortKeys_.insert(key);
      log.TradeLog(tradelog::kMessage, "1|可用数量为0，未能转让");
      call.notices.push_back(ShortNotice(r, takeProfit));
    }
    return false;
  }
  // An unshared record short of units orders what it has. For example, item 5 with available 2
  // queues 2, and the item is still removed.
  if (!shared && available < o.Volume) {
    log.TradeLog(tradelog::kMessage, TradeLogFormat(takeProfit ? "1|可用数量（%i）小于止盈数量，以可用数量下单"
                                                               : "1|可用数量（%i）小于止损数量，以可用数量下单",
                                                    available));
  }
  const bool longSide = r.Direction == tradecode::kLong;
  // A long closes with a sell and takes the sell offset. A short closes with a buy.
  const int offset = longSide ? settings_.priceOffsetSSell : settings_.priceOffsetS;
  const int rule = takeProfit ? settings_.stopPPrice : settings_.stopLPrice;
  const char *side = longSide ? "买" : "卖";
  const char *part = r.PositionDate == 1 ? ",昨仓" : (r.PositionDate == 2 ? ",今仓" : "");
  OrderScript task;
  std::memset(static_cast<void *>(&task), 0, sizeof task);
  std::snprintf(task.InstrumentID, sizeof task.InstrumentID, "%s", r.InstrumentID);
  if (takeProfit) {
    std::snprintf(task.Description, sizeof task.Description, "对 %s(%s%s) 执行止盈（止盈触发: %.3f，方式: %d,%d）",
                  r.InstrumentID, side, part, o.TakeProfit, rule, offset);
  } else {
    std::snprintf(task.Description, sizeof task.Description,
                  "对 %s(%s%s) 执行止损（止损触发: %.3f，浮动: %.3f，方式: %d,%d）", r.InstrumentID, side, part,
                  o.StopPrice, o.Trailing, rule, offset);
  }
  task.Direction = longSide ? tradecode::kSell : tradecode::kBuy;
  // PositionDate 2 closes with the close-today flag. Date 1 and whole positions use the plain
  // close flag.
  task.OffsetFlag = r.PositionDate == 2 ? tradecode::kCloseToday : tradecode::kClose;
  task.HedgeFlag = r.HedgeFlag;
  task.WaitPrevious = 0;
  task.Source = scriptsource::kStop;
  task.Volume = std::min(o.Volume, available);
  const double tick = contract.PriceTick;
  const double trigger = takeProfit ? o.TakeProfit : o.StopPrice;
  // Rule 1 orders at the queue price and rule 2 at the limit price against the position, both with
  // TimeOut −1. Rule 3 uses a fixed price, and any other rule uses the counterparty price plus the
  // offset.
  switch (rule) {
    case 1:
      task.PriceKind = scriptprice::kQueue;
      task.TimeOut = -1;
      break;
    case 2:
      task.PriceKind = longSide ? scriptprice::kLimitDown : scriptprice::kLimitUp;
      task.TimeOut = -1;
      break;
    // Example: trigger 3512.7 with tick 0.5 gives 7025.4 ticks, truncated to 7025, so 3512.5. The
    // 0.000001 keeps an exact multiple from computing just under and losing a tick.
    case 3:
      task.PriceKind = scriptprice::kFixed;
      task.TimeOut = -1;
      // On the tick grid; a contract without a tick orders at the trigger.
      task.PriceValue = tick > 0 ? std::trunc(trigger / tick + 0.000001) * tick : trigger;
      break;
    default:
      task.PriceKind = scriptprice::kCounterpartyPlus;
      task.TimeOut = 0;
      // For example, offset 2 with tick 0.2 adds 0.4. A contract without a tick adds nothing.
      task.PriceValue = offset * (tick > 0 ? tick : 0);
      break;
  }
  if (tasks_ == nullptr || tasks_->Add(task) < 0) {
    // Not queued: the item stays armed.
    log.TradeLog(tradelog::kMessage, "2|内存不足，添加止损任务失败");
    return false;
  }
  // A successful queue clears the key's notice, so a later shortfall is told again.
  shortKeys_.erase(key);
  // Counted so that later items of this record, and KeyAvailable for shared lists, see these units
  // as taken within this call.
  r.StopOrderVolume += task.Volume;
  if (!shared || available >= o.Volume) {
    list->Remove(prev, item);
    return true;
  }
  // Only a shared item with fewer units than its volume gets here. For example, volume 5 and
  // available 3 queues 3, and the item stays armed with 2.
  o.Volume -= available;
  return false;
}
