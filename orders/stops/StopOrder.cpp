/*
 * Keeps one key's stop items as a singly linked chain inside a reference-counted StopOrderPointer.
 * Items enter through AddItem, which merges a request into a matching item or appends a copy made
 * by NewItem. Sort orders the chain with CompareStopItems, and TrimToVolume then cuts volumes from
 * the head so they do not exceed the holding. The free helpers supply the trading date, the clock,
 * the last price and the integer price key used for matching.
 */
#include "orders/stops/StopOrder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/kernel/TimeApi.h"
#include "trading/link/TraderDllApi.h"

namespace {

// Volume sums are taken in 64 bits and saturated here, so a chain whose volumes add past INT_MAX
// reports INT_MAX instead of wrapping.
int ClampVolume(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

StopItem *NewItem(const StopOrder &order) {
  // Allocation failure yields null instead of throwing, and callers turn it into a false result.
  // The copy's Link field and next are both cleared, so the new link carries nothing over from the
  // order it was made from.
  StopItem *item = new (std::nothrow) StopItem;
  if (item == nullptr) return nullptr;
  item->order = order;
  item->order.Link = 0;
  item->next = nullptr;
  return item;
}

}  // namespace

int32_t StopTradeDate() {
  if (TraderDllApi.GetTradeDate != nullptr) {
    char text[64] = {};
    TraderDllApi.GetTradeDate(text);
    // The last byte is forced to zero so strtol stops inside the buffer even if the adapter filled
    // it.
    text[sizeof text - 1] = '\0';
    const long value = std::strtol(text, nullptr, 10);
    // Only a value strictly between 19000000 and 30000000 counts as a date. An empty or
    // non-numeric answer parses as 0 and falls through to the local date.
    if (value > 19000000 && value < 30000000) return static_cast<int32_t>(value);
  }
  SYSTEMTIME now;
  GetLocalTime(&now);
  // Packs yyyymmdd: month 3, day 5 of year Y gives Y × 10000 + 305.
  return now.wYear * 10000 + now.wMonth * 100 + now.wDay;
}

CTime32 StopTimeNow() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return CTime32(now);
}

double StopLastPrice(STKPTR handle) {
  const StkNameRecord *name = handle.GetNameRecord();
  const StkQuoteRecord *quote = handle.GetQuote();
  // A zero divisor would divide by zero, and a zero last price means none is quoted. Both give 0,
  // which AddItem reads as no price.
  if (name == nullptr || quote == nullptr || name->priceDivisor == 0 || quote->last == 0) return 0;
  // Example: last 35120 with divisor 100 gives 351.2.
  return static_cast<double>(quote->last) / static_cast<double>(name->priceDivisor);
}

int64_t StopPriceKey(double x) {
  // The 0.01 absorbs binary rounding. A 12.345 stored slightly below 12.345 scales to about
  // 12344.99999, and the nudge carries it to 12345.00999, which truncates to 12345.
  const double k = x * 1000 + 0.01;
  // NaN fails both bounds and is neither above nor below zero, so it maps to 0, the same key as an
  // unset price.
  if (!(k > -9.0e18 && k < 9.0e18)) return k > 0 ? INT64_MAX : (k < 0 ? INT64_MIN : 0);
  return static_cast<int64_t>(k);
}

int CompareStopItems(char direction, const StopOrder &a, const StopOrder &b) {
  const bool longSide = direction == tradecode::kLong;
  const bool aStop = HasStop(a);
  const bool bStop = HasStop(b);
  if (aStop && bStop) {
    // Equal prices give 0, so Sort leaves such items in their order.
    if (a.StopPrice == b.StopPrice) return 0;
    // Long side: the higher stop is nearer the market, so a comes first when its stop is higher.
    if (longSide) return a.StopPrice > b.StopPrice ? -1 : 1;
    return a.StopPrice < b.StopPrice ? -1 : 1;
  }
  if (aStop) return -1;
  if (bStop) return 1;
  // Two items without stops are ordered by take-profit: the lower target first on the long side,
  // the higher otherwise.
  if (a.TakeProfit == b.TakeProfit) return 0;
  if (longSide) return a.TakeProfit < b.TakeProfit ? -1 : 1;
  return a.TakeProfit > b.TakeProfit ? -1 : 1;
}

void StopOrderPointer::FreeItems() {
  StopItem *item = first;
  while (item != nullptr) {
    StopItem *next = item->next;
    delete item;
    item = next;
  }
  // Only the chain is freed. count is untouched, so the list object stays usable.
  first = nullptr;
}

void StopOrderPointer::Init(const StopOrderPointer *source) {
  // first is cleared without freeing, so CopyFrom's FreeItems finds nothing to walk. Whatever the
  // list held before is not freed here.
  first = nullptr;
  count = 1;
  CopyFrom(source);
}

void StopOrderPointer::CopyFrom(const StopOrderPointer *source) {
  // Copying a list onto itself must not free the source first. Compact(-1) instead drops the
  // non-live items in place, which gives the same chain a copy would.
  if (source == this) {
    Compact(-1);
    return;
  }
  FreeItems();
  if (source == nullptr) return;
  for (const StopItem *item = source->first; item != nullptr; item = item->next) {
    // A failed Append is ignored, so the copy can hold fewer items than the source's live ones.
    if (IsLiveStopItem(item->order)) Append(item->order);
  }
}

bool StopOrderPointer::Release() {
  // count never goes below 0. A Release on a list already at 0 frees the (empty) chain again and
  // again reports true.
  if (count > 0) --count;
  if (count != 0) return false;
  FreeItems();
  return true;
}

bool StopOrderPointer::Append(const StopOrder &order) {
  StopItem *item = NewItem(order);
  if (item == nullptr) return false;
  // Each append walks to the last link, so insertion order is kept at a cost linear in the chain
  // length.
  StopItem **tail = &first;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = item;
  return true;
}

bool StopOrderPointer::AddItem(STKPTR handle, int volume, double stop, double trailing, double target,
                               double reference, int dayFlag) {
  // This is the same test the other AddItem uses to take a reference from the last price, so the
  // quote is read only when it will be used. The trading date is likewise fetched only for day
  // items.
  const bool needsLast = trailing > kStopPriceSet && !(reference > kStopPriceSet);
  return AddItem(volume, stop, trailing, target, reference, dayFlag, needsLast ? StopLastPrice(handle) : 0,
                 dayFlag != 0 ? StopTradeDate() : 0, StopTimeNow());
}

bool StopOrderPointer::AddItem(int volume, double stop, double trailing, double target, double reference,
                               int dayFlag, double lastPrice, int32_t tradeDate, CTime32 now) {
  const int64_t kS = StopPriceKey(stop);
  int64_t kT = StopPriceKey(trailing);
  const int64_t kP = StopPriceKey(target);
  // Without a stop a trailing step has nothing to trail, so both the step and its key are dropped
  // before matching.
  if (kS == 0) {
    trailing = 0;
    kT = 0;
  }
  const bool day = dayFlag != 0;
  if (kS != 0 || kP != 0) {
    for (StopItem *x = first; x != nullptr; x = x->next) {
      StopOrder &o = x->order;
      // Merging stops at a combined volume of 100. An item of 60 plus 50 more would make 110, so a
      // new item is appended instead.
      if (static_cast<int64_t>(o.Volume) + volume > 100) continue;
      if (StopPriceKey(o.StopPrice) != kS || StopPriceKey(o.Trailing) != kT || StopPriceKey(o.TakeProfit) != kP) {
        continue;
      }
      // Only day versus permanent is compared, not the date carried. A merged item keeps its
      // Reference and Validity and only gains volume and a new SetTime.
      if ((o.Validity != 0) != day) continue;
      o.Volume += volume;
      o.SetTime = now;
      return true;
    }
  }
  StopOrder order;
  std::memset(static_cast<void *>(&order), 0, sizeof order);
  order.StopPrice = stop;
  order.Trailing = trailing;
  order.TakeProfit = target;
  order.Reference = reference;
  if (trailing > kStopPriceSet && !(reference > kStopPriceSet)) {
    // Example: trailing 2 with no reference and a last price of 351.2 takes 351.2 as reference.
    // With no last price the item keeps its stop but loses its step.
    if (lastPrice > 0) {
      order.Reference = lastPrice;
    } else {
      order.Trailing = 0;
    }
  }
  order.SetTime = now;
  order.Volume = volume;
  // A day item carries the trading date, so that it lives until the date
  // moves on.
  order.Validity = day ? tradeDate : 0;
  return Append(order);
}

void StopOrderPointer::Remove(StopItem *prev, StopItem *item) {
  if (prev == nullptr) {
    first = item->next;
  } else {
    prev->next = item->next;
  }
  delete item;
}

void StopOrderPointer::Compact(int keep) {
  StopItem *prev = nullptr;
  StopItem *item = first;
  int index = 0;
  while (item != nullptr) {
    StopItem *next = item->next;
    // index counts every position of the chain as it stood, removed ones included, so keep names
    // an original position.
    if (index != keep && !IsLiveStopItem(item->order)) {
      Remove(prev, item);
    } else {
      prev = item;
    }
    item = next;
    ++index;
  }
}

void StopOrderPointer::Sort(char direction) {
  // Passes of adjacent swaps until one swaps nothing: the first out-of-order
  // pair is swapped and the next pass starts from the head.
  for (;;) {
    bool swapped = false;
    StopItem **link = &first;
    while (*link != nullptr && (*link)->next != nullptr) {
      StopItem *a = *link;
      StopItem *b = a->next;
      // Only a strictly positive result swaps, so equal items never pass each other. Swapping
      // through link also updates first when the pair is at the head.
      if (CompareStopItems(direction, a->order, b->order) > 0) {
        a->next = b->next;
        b->next = a;
        *link = b;
        swapped = true;
        break;
      }
      link = &a->next;
    }
    if (!swapped) return;
  }
}

bool StopOrderPointer::TrimToHolding(const EArray<InvestorPosition_Lite> &positions, STKPTR handle, char direction,
                                     char hedge) {
  if (first == nullptr) return false;
  int64_t held = 0;
  for (int i = 0; i < positions.GetCount(); ++i) {
    const InvestorPosition_Lite &p = positions.GetData()[i];
    // Each matching record adds its volume. Records of the same instrument with another direction
    // or hedge flag are left out.
    if (SameInstrument(p.Instrument, handle) && p.Direction == direction && p.HedgeFlag == hedge) held += p.Volume;
  }
  return TrimToVolume(held);
}

bool StopOrderPointer::TrimToVolume(int64_t held) {
  if (first == nullptr) return false;
  // A negative holding is treated as none, so every unit is excess.
  if (held < 0) held = 0;
  bool changed = false;
  // Stop part: stop items from the head.
  int64_t excess = GetStopVolume() - held;
  StopItem *prev = nullptr;
  StopItem *item = first;
  while (excess > 0 && item != nullptr) {
    StopItem *next = item->next;
    if (HasStop(item->order) && item->order.Volume > 0) {
      const int64_t take = std::min<int64_t>(item->order.Volume, excess);
      item->order.Volume -= static_cast<int32_t>(take);
      excess -= take;
      changed = true;
      if (item->order.Volume <= 0) {
        // An item cut to zero is unlinked. prev stays where it is, since it is still the link
        // before next.
        Remove(prev, item);
        item = next;
        continue;
      }
    }
    prev = item;
    item = next;
  }
  // Take-profit part: take-profit-only items, counted after the stop part.
  excess = GetTakeProfitVolume() - held;
  prev = nullptr;
  item = first;
  while (excess > 0 && item != nullptr) {
    StopItem *next = item->next;
    if (HasTakeProfit(item->order) && !HasStop(item->order) && item->order.Volume > 0) {
      const int64_t take = std::min<int64_t>(item->order.Volume, excess);
      item->order.Volume -= static_cast<int32_t>(take);
      excess -= take;
      changed = true;
      if (item->order.Volume <= 0) {
        Remove(prev, item);
        item = next;
        continue;
      }
    }
    prev = item;
    item = next;
  }
  return changed;
}

int StopOrderPointer::GetStopVolume() const {
  int64_t sum = 0;
  for (const StopItem *i = first; i != nullptr; i = i->next) {
    if (HasStop(i->order)) sum += i->order.Volume;
  }
  return ClampVolume(sum);
}

int StopOrderPointer::GetTakeProfitVolume() const {
  int64_t sum = 0;
  for (const StopItem *i = first; i != nullptr; i = i->next) {
    if (HasTakeProfit(i->order)) sum += i->order.Volume;
  }
  return ClampVolume(sum);
}

int StopOrderPointer::GetEffectiveVolume() const {
  int64_t sum = 0;
  for (const StopItem *i = first; i != nullptr; i = i->next) {
    // An item with both a stop and a take-profit counts once here, unlike in the two sums above
    // taken together.
    if (HasStop(i->order) || HasTakeProfit(i->order)) sum += i->order.Volume;
  }
  return ClampVolume(sum);
}

int StopOrderPointer::GetTotalVolume() const {
  int64_t sum = 0;
  for (const StopItem *i = first; i != nullptr; i = i->next) sum += i->order.Volume;
  return ClampVolume(sum);
}

int StopOrderPointer::CountItems() const {
  int n = 0;
  for (const StopItem *i = first; i != nullptr; i = i->next) ++n;
  return n;
}

StopItem *StopOrderPointer::ItemAt(int index) const {
  StopItem *item = first;
  for (int i = 0; item != nullptr && i < index; ++i) item = item->next;
  // A negative index skips the loop and is rejected here. An index at or past the length runs off
  // the end and yields null.
  return index < 0 ? nullptr : item;
}
