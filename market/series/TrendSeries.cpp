// Trend agents: today's trend, one point per trading minute after the
// opening point, built from the trend file and brought up to date by every
// live quote; and today's 1-minute bars made from it.
#include "market/series/TrendSeries.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/base/SplitString.h"
#include "market/series/DataAgent.h"
#include "market/series/DataAgentInternal.h"
#include "market/series/HistoryFiles.h"
#include "market/store/MarketData.h"
#include "market/store/TradeSide.h"

using namespace agent_internal;

namespace {

// The point of the current minute: in state 2 none before the kind's first
// open, else the minute index + 1; in state 0 the day's last point; while
// initialising the opening point.
int32_t CurrentPoint(const TMarketData &store, uint8_t kind) {
  switch (store.marketState) {
    case kMarketTrading:
      return store.IsBeforeKindOpen(kind) ? 0 : CurrentMinuteIndex(store, kind) + 1;
    case kMarketDormant:
      return KindMinutes(store, kind);
    default:
      return 0;
  }
}

void CopyCounters(TrendPoint &p, const StkQuoteRecord &q) {
  p.counter1 = q.counter1;
  p.counter2 = q.counter2;
  p.counter3 = q.counter3;
}

// Volume and amount of point e from the quote, keeping the series
// non-decreasing where the quote's volume fell back.
void TakeQuoteVolume(TrendPoint *points, int32_t e, const StkQuoteRecord &q) {
  TrendPoint &p = points[e];
  if (e > 0 && p.amount <= 0.000001) {
    p.amount = points[e - 1].amount;
  }
  if (e == 0 || q.volume >= points[e - 1].volume) {
    p.volume = q.volume;
    p.amount = q.amount;
  } else if (e == 1) {
    p.volume = points[0].volume;
    p.amount = points[0].amount;
  } else if (q.volume >= points[e - 2].volume) {
    // A point before the last one changes: what was made of it is stale.
    NewSeriesRevision();
    points[e - 1].volume = points[e - 2].volume;
    points[e - 1].amount = points[e - 2].amount;
    p.volume = q.volume;
    p.amount = q.amount;
  }
}

KLineRecord MapPoint(const TrendPoint &p) {
  KLineRecord b;
  std::memset(static_cast<void *>(&b), 0, sizeof b);
  b.close = p.price;
  b.open = p.open;
  b.high = p.high;
  b.low = p.low;
  b.volume = p.volume;
  b.openInt = p.openInt;
  b.amount = static_cast<float>(p.amount);
  return b;
}

// The bar of a point after the opening point: a zero open, high or low
// takes the point's price.
KLineRecord MinuteBarOf(const TrendPoint &p) {
  KLineRecord b = MapPoint(p);
  if (b.open == 0) b.open = p.price;
  if (b.high == 0) b.high = p.price;
  if (b.low == 0) b.low = p.price;
  return b;
}

// The larger or smaller of two prices, a zero counting as no price.
int32_t HighOf(int32_t a, int32_t b) { return a == 0 ? b : (b == 0 ? a : MaxOf(a, b)); }
int32_t LowOf(int32_t a, int32_t b) { return a == 0 ? b : (b == 0 ? a : MinOf(a, b)); }

// The stamp one minute later: minute 59 rolls into the next hour, 23:59
// into the next day.
PackedMinuteStamp NextMinute(PackedMinuteStamp s) {
  if (s.Minute() < 59) {
    return PackedMinuteStamp::Make(s.Year(), s.Month(), s.Day(), s.Hour(), s.Minute() + 1);
  }
  if (s.Hour() < 23) {
    return PackedMinuteStamp::Make(s.Year(), s.Month(), s.Day(), s.Hour() + 1, 0);
  }
  PackedMinuteStamp next = PackedMinuteStamp::Make(s.Year(), s.Month(), s.Day(), 0, 0);
  next.NextDay();
  return next;
}

}  // namespace

bool CDataAgent::BuildTrend(bool requests) {
  NewSeriesRevision();
  recordCount = 0;
  firstSideVolume = 0;
  secondSideVolume = 0;
  avgNumerator = 0;
  avgDenominator = 0;
  if (!EnsureBlock(records, static_cast<size_t>(kTrendAgentPoints) * sizeof(TrendPoint))) {
    records = nullptr;
    return false;
  }
  TrendPoint *points = static_cast<TrendPoint *>(records);
  int32_t n = 0;
  TrendHeader header;
  std::memset(static_cast<void *>(&header), 0, sizeof header);
  LoadTrend(points, handle, n, &header, requests ? requestId : 0);
  records = points;
  if (points == nullptr) {
    return false;
  }
  TMarketData *store = StoreOf(handle);
  StkQuoteRecord *quote = handle.GetQuote();
  const StkNameRecord *name = handle.GetNameRecord();
  if (store == nullptr || quote == nullptr || name == nullptr) {
    return true;
  }
  n = std::clamp(n, 0, CapacityOf(points, sizeof(TrendPoint)));

  int32_t headerReference = 0;
  if (n > 0) {
    firstSideVolume = header.firstSideVolume;
    secondSideVolume = header.secondSideVolume;
    headerReference = IsSettlementPriced(name) ? int32_t{header.prevSettle} : int32_t{header.prevClose};
  }
  n = std::min(n, CurrentPoint(*store, handle.kind) + 1);

  const int32_t reference = headerReference != 0 ? headerReference : handle.GetRefPrice();
  const uint32_t openingInterest = header.prevOpenInt != 0 ? uint32_t{header.prevOpenInt} : uint32_t{quote->preOpenInt};
  bool anyPrice = false;
  for (int32_t i = 0; i < n; ++i) {
    TrendPoint &p = points[i];
    // The no-number marker counts as no price before it reaches the quote.
    p.price = ValidValue(p.price);
    p.open = ValidValue(p.open);
    p.high = ValidValue(p.high);
    p.low = ValidValue(p.low);
    p.avgPrice = ValidValue(p.avgPrice);
    anyPrice = anyPrice || p.price != 0;
    if (p.high != 0 && quote->high != 0 && p.high > quote->high) quote->high = p.high;
    if (p.low != 0 && quote->low != 0 && p.low < quote->low) quote->low = p.low;
    if (quote->last == 0) quote->last = p.price;

    const bool edge = i == 0 || i == n - 1;
    if (p.price == 0 && n > 1) {
      // A minute without a trade repeats its predecessor without volume;
      // the opening point takes the day's reference.
      if (i == 0) {
        p.price = reference;
        p.openInt = static_cast<int32_t>(openingInterest);
      } else {
        const TrendPoint &prev = points[i - 1];
        p.price = prev.price;
        p.volume = prev.volume;
        p.openInt = prev.openInt;
        p.amount = prev.amount;
        p.counter1 = prev.counter1;
        p.counter2 = prev.counter2;
        p.counter3 = prev.counter3;
        p.avgPrice = prev.avgPrice;
      }
      p.open = p.high = p.low = edge ? 0 : p.price;
      p.otherVolume = 0;
      p.sideVolume = 0;
    }
    if (!edge) {
      if (p.open == 0) p.open = points[i - 1].price;
      if (p.low == 0) p.low = MinOf(p.open, p.price);
      if (p.high == 0) p.high = MaxOf(p.open, p.price);
    }
    const double prevVolume = i > 0 ? points[i - 1].volume : 0.0;
    const double prevAmount = i > 0 ? points[i - 1].amount : 0.0;
    if (i > 0 && !(p.volume >= prevVolume)) p.volume = prevVolume;
    if (i == 0 && !std::isfinite(p.volume)) p.volume = 0;
    if (!std::isfinite(p.amount)) {
      p.amount = prevAmount;
    } else if (i > 0 && p.amount < prevAmount) {
      p.amount = prevAmount;
    }
    if (p.avgPrice == 0) p.avgPrice = i > 0 ? int32_t{points[i - 1].avgPrice} : int32_t{p.price};
  }
  if (!anyPrice || (n == 1 && points[0].open == 0)) {
    n = 0;
  }

  if (n > 0) {
    const TrendPoint &last = points[n - 1];
    const double divisor = name->priceDivisor != 0 ? name->priceDivisor : 1;
    const double unit = name->volumeUnit != 0 ? name->volumeUnit : 1;
    switch (store->GetAvgSet()) {
      case 1:
        avgNumerator = last.amount;
        avgDenominator = last.volume;
        break;
      case 2:
        avgNumerator = last.avgPrice * last.volume * unit / divisor;
        avgDenominator = last.volume;
        if (quote->volume < last.volume) quote->volume = last.volume;
        break;
      default:
        avgNumerator = static_cast<double>(header.dayVolume) * last.avgPrice * unit / divisor;
        avgDenominator = header.dayVolume;
        break;
    }
  }
  recordCount = n;
  return true;
}

bool CDataAgent::UpdateTrend(StkQuoteRecord &quote, int32_t mask, int32_t &progress) {
  progress = 0;
  TMarketData *store = StoreOf(handle);
  const StkNameRecord *name = handle.GetNameRecord();
  if (store == nullptr || name == nullptr || !store->IsMarketTradingNow() || records == nullptr) {
    return false;
  }
  TrendPoint *points = static_cast<TrendPoint *>(records);
  const int32_t capacity = CapacityOf(records, sizeof(TrendPoint));
  const bool noVolume = TMarketData::IsNoVolumeKind(handle.market, handle.kind);
  int32_t count = std::clamp(recordCount, 0, capacity);
  const int32_t before = count;

  if ((mask & kChangeNewTrade) != 0 &&
      (count == 0 || points[count - 1].volume < quote.volume || noVolume)) {
    const int32_t e = std::min(CurrentPoint(*store, handle.kind), capacity - 1);
    if (e >= count - 1 && e >= 0) {
      const int32_t last = ValidValue(quote.last);
      const bool stockLike = store->info.type == 0 || store->info.type == 6;
      const double divisor = name->priceDivisor != 0 ? name->priceDivisor : 1;
      const double unit = name->volumeUnit != 0 ? name->volumeUnit : 1;
      double interestChange = 0;
      if (count == e + 1) {
        TrendPoint &p = points[e];
        const int32_t interestBefore = p.openInt;
        p.price = last;
        p.openInt = static_cast<int32_t>(quote.openInt);
        CopyCounters(p, quote);
        TakeQuoteVolume(points, e, quote);
        if (p.open == 0) p.open = last;
        p.high = p.high == 0 ? last : MaxOf(p.high, last);
        p.low = p.low == 0 ? last : MinOf(p.low, last);
        interestChange = static_cast<double>(quote.openInt) - interestBefore;
      } else {
        // Minutes without a trade repeat their predecessor.
        const int32_t reference = handle.GetRefPrice();
        for (int32_t i = count; i < e; ++i) {
          TrendPoint &p = points[i];
          std::memset(static_cast<void *>(&p), 0, sizeof p);
          if (i > 0) {
            const TrendPoint &prev = points[i - 1];
            p.price = prev.price;
            p.volume = prev.volume;
            p.amount = prev.amount;
            p.openInt = stockLike ? 0 : prev.openInt;
            p.avgPrice = prev.avgPrice;
            p.counter1 = prev.counter1;
            p.counter2 = prev.counter2;
            p.counter3 = prev.counter3;
          } else {
            const int32_t open = ValidValue(quote.open);
            p.price = e == 1 && open != 0 ? open : (reference != 0 ? reference : static_cast<int32_t>(divisor));
            p.openInt = stockLike ? 0 : static_cast<int32_t>(quote.preOpenInt);
            p.avgPrice = p.price;
          }
          p.open = p.high = p.low = p.price;
        }
        TrendPoint &p = points[e];
        std::memset(static_cast<void *>(&p), 0, sizeof p);
        p.price = last;
        p.openInt = static_cast<int32_t>(quote.openInt);
        CopyCounters(p, quote);
        p.open = p.high = p.low = last;
        TakeQuoteVolume(points, e, quote);
        count = e + 1;
        recordCount = count;
        interestChange = e == 0 ? 0.0 : static_cast<double>(quote.openInt) - points[e - 1].openInt;
      }

      if (store->info.type == 1 && e >= 1 && std::fabs(interestChange) > quote.curVolume) {
        RequestTrendAgain(handle, requestId);
      }
      if (quote.curVolume > 0) {
        AddToSides(*this, TradeDirectionFromMask(mask), quote.curVolume);
      }
      switch (store->GetAvgSet()) {
        case 1:
          avgNumerator = quote.amount;
          avgDenominator = quote.volume;
          break;
        case 2:
          if (quote.volume > avgDenominator) {
            avgNumerator += unit * (quote.volume - avgDenominator) * last / divisor;
            avgDenominator = quote.volume;
          }
          break;
        default:
          avgNumerator += last * unit / divisor;
          avgDenominator += 1;
          break;
      }
      TrendPoint &p = points[e];
      if (avgDenominator > 0) {
        p.avgPrice = ToPrice(divisor * avgNumerator / (avgDenominator * unit));
      } else {
        p.avgPrice = e == 0 ? int32_t{p.price} : int32_t{points[e - 1].avgPrice};
      }
      if (ReachedRebuildMargin(before, count, capacity)) {
        BuildTrend(true);
      }
    }
  }

  points = static_cast<TrendPoint *>(records);
  if (points != nullptr && recordCount > 0 && points[0].price == 0 && (quote.volume > 0 || noVolume) &&
      (quote.preClose != 0 || quote.preSettle != 0)) {
    BuildTrend(false);
    progress = 100;
  }
  return true;
}

int32_t TrendToMinuteBars(STKPTR handle, const TrendPoint *r, int32_t c, KLineRecord *output) {
  if (c < 1 || r == nullptr || output == nullptr) {
    return 0;
  }
  handle.Resolve();
  TMarketData *store = StoreOf(handle);
  if (store == nullptr) {
    return 0;
  }
  const uint8_t kind = handle.kind;
  const int32_t n = TodayMinuteCount(*store, kind);
  if (n == 0) {
    return 0;
  }
  std::memset(static_cast<void *>(output), 0, static_cast<size_t>(n) * sizeof(KLineRecord));

  // The opening point, when it has an open, is merged into the first bar.
  int32_t start = 1;
  if (r[0].open != 0) {
    output[0] = MapPoint(r[0]);
    if (c > 1) {
      output[0].close = r[1].price;
      output[0].volume = r[1].volume;
      output[0].openInt = r[1].openInt;
      output[0].amount = static_cast<float>(r[1].amount);
      output[0].high = HighOf(output[0].high, r[1].high);
      output[0].low = LowOf(output[0].low, r[1].low);
      start = 2;
    }
  } else if (c == 1) {
    output[0] = MapPoint(r[0]);
  }
  // The points after the opening point land one bar earlier.
  for (int32_t i = start; i < c && i - 1 < n; ++i) {
    output[i - 1] = MinuteBarOf(r[i]);
  }
  // Minutes after the last point stay at the last price.
  for (int32_t j = std::max(c - 1, 1); j < n; ++j) {
    const KLineRecord &prev = output[j - 1];
    KLineRecord &b = output[j];
    b.open = b.close = b.high = b.low = prev.close;
    b.volume = prev.volume;
    b.openInt = prev.openInt;
    b.amount = prev.amount;
  }

  // Each bar is stamped with the end of its minute.
  const int32_t fridayValue = store->GetFridayValue();
  for (int32_t k = 0; k < n; ++k) {
    const int32_t t = store->MinuteIndexToTime(k, kind);
    DateTimeRecord d = store->marketTime;
    d.hour = t / 60;
    d.minute = t % 60;
    d.second = 0;
    PackedMinuteStamp stamp = d.FoldNightHours(fridayValue).ToMinuteStamp();
    if (stamp.IsValid()) {
      stamp = NextMinute(stamp);
    }
    output[k].time = stamp;
  }

  // Cumulative volume and amount to per-minute values.
  for (int32_t j = n - 1; j >= 1; --j) {
    output[j].volume -= output[j - 1].volume;
    output[j].amount -= output[j - 1].amount;
  }
  return n;
}

int32_t TodayMinuteCount(const TMarketData &store, uint8_t kind) {
  const int32_t total = KindMinutes(store, kind);
  int32_t n = total;
  if (store.IsNotInitializing() && total > 0) {
    n = CurrentMinuteIndex(store, kind) + 1;
  }
  return std::clamp(n, 0, kDayBufferBars);
}

KLineRecord LastMinuteBar(const TrendPoint *r, int32_t c) {
  // Bar c - 2 is the mapping of the last point alone; the bar before it
  // holds the cumulative values of point c - 2 before they become
  // per-minute ones.
  KLineRecord b = MinuteBarOf(r[c - 1]);
  b.volume -= r[c - 2].volume;
  b.amount -= static_cast<float>(r[c - 2].amount);
  return b;
}
