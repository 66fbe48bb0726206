// Tick agents: the day's ticks and the latest ticks, built from their files
// and extended by every live trade.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/base/Memory.h"
#include "core/base/SplitString.h"
#include "market/series/DataAgent.h"
#include "market/series/DataAgentInternal.h"
#include "market/series/HistoryFiles.h"
#include "market/store/MarketData.h"
#include "market/store/TradeSide.h"

using namespace agent_internal;

namespace {

// Markets whose second quantity and average price follow stock rules.
bool IsStockLikeMarket(const TMarketData &store) { return store.info.type == 0 || store.info.type == 6; }

// A file tick's time with the year of the market time, folded to its
// calendar day.
PackedSecondStamp FoldTickTime(PackedSecondStamp time, int32_t year, int32_t fridayValue) {
  DateTimeRecord d{};
  d.FromSecondStamp(time);
  d.year = year;
  return d.FoldNightHours(fridayValue).ToSecondStamp();
}

// Makes the agent's block hold capacity records with its newest `live`
// records (of the first `held`) parked at the block's end, where reading
// the file into the front reaches them last: a rebuild needs no second
// buffer. False (the block freed) when a larger block could not be had.
bool ParkLiveTicks(CDataAgent &a, int32_t held, int32_t live, int32_t capacity) {
  const size_t bytes = static_cast<size_t>(capacity) * sizeof(TickRecord);
  void *block = a.records;
  if (block == nullptr || MemSize(block) < bytes) {
    block = MemAlloc(std::max<size_t>(bytes, 1));
  }
  if (block == nullptr) {
    MemFree(a.records);
    a.records = nullptr;
    return false;
  }
  if (live > 0) {
    const int32_t room = CapacityOf(block, sizeof(TickRecord));
    const TickRecord *from = static_cast<const TickRecord *>(a.records) + (held - live);
    std::memmove(static_cast<TickRecord *>(block) + (room - live), from, static_cast<size_t>(live) * sizeof(TickRecord));
  }
  if (block != a.records) {
    MemFree(a.records);
    a.records = block;
  }
  return true;
}

bool BuildTickSeries(CDataAgent &a, bool requests, bool recent) {
  // The live ticks appended since the last build, to be put back behind
  // the file's ticks when the file does not hold them yet.
  int32_t live = 0;
  int32_t held = 0;
  if (a.records != nullptr && a.recordCount > 0) {
    held = std::min(a.recordCount, CapacityOf(a.records, sizeof(TickRecord)));
    live = static_cast<int32_t>(std::min<uint32_t>(a.period, static_cast<uint32_t>(held)));
  }
  a.recordCount = 0;
  a.period = 0;
  a.firstSideVolume = 0;
  a.secondSideVolume = 0;
  a.avgNumerator = 0;
  a.avgDenominator = 0;

  const int32_t capacity =
      recent ? kRecentTickCapacity : std::max(CountTicksOf(a.handle) + kTickSpareRecords, kTickMinCapacity);
  if (!ParkLiveTicks(a, held, live, capacity)) {
    return false;
  }
  TickRecord *ticks = static_cast<TickRecord *>(a.records);
  const int32_t parkedRoom = CapacityOf(ticks, sizeof(TickRecord));
  int32_t n = 0;
  const uint32_t request = requests ? a.requestId : 0;
  if (recent) {
    LoadRecentTicks(ticks, a.handle, n, request);
  } else {
    LoadTicks(ticks, a.handle, n, request);
  }
  const bool moved = ticks != a.records;
  a.records = ticks;
  if (ticks == nullptr) {
    return false;
  }
  const int32_t room = CapacityOf(ticks, sizeof(TickRecord));
  n = std::clamp(n, 0, room);
  // The parked ticks the file's ticks did not reach, newest last; none when
  // the file needed another block.
  const int32_t kept = moved || n > parkedRoom ? 0 : std::min(live, parkedRoom - n);
  const TickRecord *parked = ticks + (parkedRoom - kept);

  TMarketData *store = StoreOf(a.handle);
  StkQuoteRecord *quote = a.handle.GetQuote();
  const StkNameRecord *name = a.handle.GetNameRecord();
  if (store == nullptr || quote == nullptr || name == nullptr) {
    return true;  // no instrument: nothing to read
  }
  const bool stockLike = IsStockLikeMarket(*store);
  const int32_t fridayValue = store->GetFridayValue();
  const int32_t instrumentReference = a.handle.GetRefPrice();
  const int32_t reference =
      instrumentReference != 0 ? instrumentReference : static_cast<int32_t>(name->priceDivisor);

  for (int32_t i = 0; i < n; ++i) {
    TickRecord &t = ticks[i];
    t.time = FoldTickTime(t.time, store->marketTime.year, fridayValue);
    // The no-number marker counts as no price before it can reach the
    // quote's high and low.
    int32_t price = ValidValue(t.price);
    if (price != 0) {
      if (quote->high != 0 && price > quote->high) quote->high = price;
      if (quote->low != 0 && price < quote->low) quote->low = price;
    } else {
      price = i > 0 ? int32_t{ticks[i - 1].price} : reference;
    }
    t.price = price;
    const double previous = i > 0 ? ticks[i - 1].volume : 0.0;
    if (!(t.volume >= previous)) {
      t.volume = previous;  // never falls; a value that is no number neither
    }
    if (stockLike && i > 0 && !(t.secondQuantity >= ticks[i - 1].secondQuantity)) {
      t.secondQuantity = ticks[i - 1].secondQuantity;
    }
  }

  // Live ticks beyond the file's last volume, as far as the quote's day
  // volume covers them.
  if (quote->last != 0) {
    const double base = n > 0 ? ticks[n - 1].volume : 0.0;
    if (base < quote->volume) {
      double sum = base;
      int32_t fit = 0;
      for (int32_t j = kept - 1; j >= 0; --j) {
        if (!(sum + parked[j].volume <= quote->volume)) {
          break;
        }
        sum += parked[j].volume;
        ++fit;
      }
      fit = std::min(fit, room - n);
      // Moved down in order: a tick's new place is never above its parked
      // one.
      double cumulative = base;
      for (int32_t j = kept - fit; j < kept; ++j) {
        TickRecord t = parked[j];
        cumulative += t.volume;
        t.volume = cumulative;
        ticks[n++] = t;
      }
      a.period = static_cast<uint32_t>(fit);
    }
  }

  // Cumulative volumes to per-tick volumes.
  for (int32_t i = n - 1; i >= 1; --i) {
    const double d = ticks[i].volume - ticks[i - 1].volume;
    ticks[i].volume = d < 0 ? 0 : d;
  }
  if (!recent) {
    // The same side rule as the live trades (TradeSide.h), so that the side
    // volumes do not jump at a rebuild.
    double first = 0;
    double second = 0;
    double neutral = 0;
    for (int32_t i = 0; i < n; ++i) {
      switch (SideOfDirection(ticks[i].direction)) {
        case TradeSide::kFirst:
          first += ticks[i].volume;
          break;
        case TradeSide::kSecond:
          second += ticks[i].volume;
          break;
        case TradeSide::kNeutral:
          neutral += ticks[i].volume;
          break;
      }
    }
    a.firstSideVolume = static_cast<float>(first + neutral / 2);
    a.secondSideVolume = static_cast<float>(second + neutral / 2);
    if (!stockLike && quote->volume > 0) {
      for (int32_t i = 0; i < n; ++i) {
        a.avgNumerator += static_cast<double>(ticks[i].price) * ticks[i].volume;
        a.avgDenominator += ticks[i].volume;
      }
    }
  }
  a.recordCount = n;
  return true;
}

}  // namespace

bool CDataAgent::BuildTicks(bool requests) { return BuildTickSeries(*this, requests, false); }

bool CDataAgent::BuildRecentTicks(bool requests) { return BuildTickSeries(*this, requests, true); }

bool CDataAgent::AppendTick(const StkQuoteRecord &quote, int32_t mask) {
  TMarketData *store = StoreOf(handle);
  if (store == nullptr || !store->IsMarketTradingNow() || records == nullptr) {
    return false;
  }
  TickRecord *ticks = static_cast<TickRecord *>(records);
  const int32_t capacity = CapacityOf(records, sizeof(TickRecord));
  const int32_t count = std::clamp(recordCount, 0, capacity);
  if (count >= capacity || (mask & kChangeNewTrade) == 0) {
    return true;
  }
  if (count > 0 && ticks[count - 1].volume >= quote.volume &&
      !TMarketData::IsNoVolumeKind(handle.market, handle.kind)) {
    return true;
  }

  TickRecord t{};
  t.time = store->marketTime.FoldNightHours(store->GetFridayValue()).ToSecondStamp();
  t.price = ValidValue(quote.last);
  t.volume = quote.curVolume;
  t.secondQuantity = static_cast<float>(quote.openInt);
  t.direction = 0;

  // A jump of the open interest beyond the trade's volume means trades
  // were missed: the change stands for them and the file is asked again.
  if (store->info.type == 1 && count > 0) {
    const double change = std::fabs(static_cast<double>(quote.openInt) - ticks[count - 1].secondQuantity);
    if (change > quote.curVolume) {
      t.volume = change;
      if (type == kSeriesTicks) {
        RequestTicksAgain(handle, requestId);
      } else {
        RequestRecentTicksAgain(handle, requestId);
      }
    }
  }

  const uint8_t direction = TradeDirectionFromMask(mask);
  if (type == kSeriesTicks) {
    if (count > 0 && t.volume > 0) {
      if (store->info.type != 0 && store->info.type != 6) {
        avgNumerator += static_cast<double>(t.price) * t.volume;
        avgDenominator += t.volume;
      }
      t.direction = direction;
      AddToSides(*this, direction, t.volume);
    }
  } else {
    t.direction = direction;
  }

  ticks[count] = t;
  recordCount = count + 1;
  ++period;
  if (ReachedRebuildMargin(count, recordCount, capacity)) {
    if (type == kSeriesTicks) {
      BuildTicks(true);
    } else {
      BuildRecentTicks(true);
    }
  }
  return true;
}
