// Bar agents: the bars of a period from the bar file, completed by today's
// bars made from the trend agent they derive from (minute periods) or from
// the quote (day-based periods).
#include <algorithm>
#include <cstring>

#include "core/base/Memory.h"
#include "core/base/SplitString.h"
#include "core/config/Configure.h"
#include "core/env/UtilData.h"
#include "market/series/DataAgent.h"
#include "market/series/DataAgentInternal.h"
#include "market/series/HistoryFiles.h"
#include "market/series/SeriesHooks.h"
#include "market/series/TrendSeries.h"
#include "market/store/MarketData.h"

using namespace agent_internal;

namespace {

// defui.ini "UI" "TodayMinOnly", read again at every build that reloads the
// bar file; the builds in between (one per live quote) use the value read.
int32_t g_todayMinOnly = 0;
bool g_todayMinOnlyRead = false;

int32_t TodayMinOnly(bool reload) {
  if (reload || !g_todayMinOnlyRead) {
    g_todayMinOnly = ConfigureMgr::Instance()->GetInt(6, "UI", "TodayMinOnly", 0);
    g_todayMinOnlyRead = true;
  }
  return g_todayMinOnly;
}

// Chart cycle and N of a bar series; false for types that build nothing.
bool CycleOfSeries(uint8_t type, uint32_t period, int32_t &cycle, int32_t &n) {
  n = 1;
  switch (type) {
    case kSeriesMinuteBars:
      switch (period) {
        case 240:
          cycle = kCycleMin240;
          return true;
        case 120:
          cycle = kCycleMin120;
          return true;
        case 60:
          cycle = kCycleMin60;
          return true;
        case 30:
          cycle = kCycleMin30;
          return true;
        case 15:
          cycle = kCycleMin15;
          return true;
        case 5:
          cycle = kCycleMin5;
          return true;
        case 3:
          cycle = kCycleMin3;
          return true;
        case 1:
          cycle = kCycleMin1;
          return true;
        default:
          cycle = kCycleMinutesN;
          n = static_cast<int32_t>(std::min<uint32_t>(period, 0x7FFFFFFF));
          return true;
      }
    case kSeriesDayBars:
      if (period == 1) {
        cycle = kCycleDay;
      } else {
        cycle = kCycleDaysN;
        n = static_cast<int32_t>(std::min<uint32_t>(period, 0x7FFFFFFF));
      }
      return true;
    case kSeriesWeekBars:
      cycle = kCycleWeek;
      return true;
    case kSeriesMonthBars:
      cycle = kCycleMonth;
      return true;
    case kSeriesQuarterBars:
      cycle = kCycleQuarter;
      return true;
    default:
      return false;
  }
}

bool IsMinuteCycle(int32_t cycle) {
  return (cycle >= kCycleMin1 && cycle <= kCycleMin60) || cycle == kCycleMin120 || cycle == kCycleMin240;
}

// Markets whose open interest is counted in trade units as the volume.
bool DividesOpenInterest(const TMarketData &store) {
  return store.info.type == 1 || store.info.type == 4 || store.info.type == 5;
}

void DivideByTradeUnit(KLineRecord *bars, int32_t count, int32_t unit, bool openInterest) {
  if (unit == 1) {
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    bars[i].volume /= unit;
    if (openInterest) {
      bars[i].openInt /= unit;
    }
  }
}

// Makes the records hold at least `bars` bars, keeping the bars they hold.
bool GrowRecords(void *&records, int32_t bars) {
  const size_t bytes = static_cast<size_t>(std::max(bars, 1)) * sizeof(KLineRecord);
  if (records != nullptr && MemSize(records) >= bytes) {
    return true;
  }
  void *grown = MemAlloc(bytes);
  if (grown == nullptr) {
    return false;
  }
  if (records != nullptr) {
    std::memcpy(grown, records, MemSize(records));
    MemFree(records);
  }
  records = grown;
  return true;
}

// The date of a stamp as year * 10000 + month * 100 + day.
int32_t DateKey(const DateTimeRecord &d) { return d.year * 10000 + d.month * 100 + d.day; }

}  // namespace

bool CDataAgent::BuildKLine(bool reload, int32_t force, int32_t backfill) {
  const int32_t maxRecords = std::max(MaxDataRecords, 1);
  void *day = dayBuffer;
  const bool dayReady = EnsureBlock(day, static_cast<size_t>(kDayBufferBars) * sizeof(KLineRecord));
  dayBuffer = static_cast<KLineRecord *>(day);
  if (!dayReady || !GrowRecords(records, maxRecords)) {
    MemFree(records);
    MemFree(dayBuffer);
    records = nullptr;
    dayBuffer = nullptr;
    recordCount = 0;
    historyCount = 0;
    return false;
  }
  int32_t cycle = 0;
  int32_t n = 1;
  if (!CycleOfSeries(type, period, cycle, n)) {
    recordCount = 0;
    return false;
  }
  TMarketData *store = StoreOf(handle);
  const StkNameRecord *name = handle.GetNameRecord();
  if (store == nullptr || name == nullptr) {
    recordCount = 0;
    historyCount = 0;
    return false;
  }
  const int32_t unit = name->tradeUnit != 0 ? name->tradeUnit : 1;
  const bool minuteCycle = IsMinuteCycle(cycle);

  // History from the bar file.
  const bool belowHour = (minuteCycle && cycle != kCycleMin60 && cycle != kCycleMin120 && cycle != kCycleMin240 &&
                          cycle != kCycleMinutesN) ||
                         (cycle == kCycleMinutesN && n < 60);
  const int32_t todayOnly = TodayMinOnly(reload);
  KLineRecord *bars = static_cast<KLineRecord *>(records);
  if (belowHour && store->IsNotInitializing() && todayOnly != 0) {
    historyCount = 0;
    lastHistoryComplete = 1;
    baseVolume = 0;
    baseAmount = 0;
  } else if (reload) {
    int32_t read = 0;
    int32_t incomplete = 0;
    LoadKLineSeries(bars, handle.market, name->code, read, cycle, n, maxRecords, incomplete, requestId, force,
                    backfill);
    records = bars;
    if (bars == nullptr || !GrowRecords(records, maxRecords)) {
      recordCount = 0;
      historyCount = 0;
      return false;
    }
    bars = static_cast<KLineRecord *>(records);
    historyCount = std::clamp(read, 0, CapacityOf(records, sizeof(KLineRecord)));
    lastHistoryComplete = incomplete != 0 ? 0 : 1;
    DivideByTradeUnit(bars, historyCount, unit, DividesOpenInterest(*store));
    baseVolume = historyCount > 0 ? bars[historyCount - 1].volume : 0;
    baseAmount = historyCount > 0 ? bars[historyCount - 1].amount : 0;
  }
  const int32_t capacity = CapacityOf(records, sizeof(KLineRecord));
  historyCount = std::clamp(historyCount, 0, capacity);
  int32_t total = historyCount;

  // Today's bars.
  const DateTimeRecord tradeDay = store->GetTradeDayOfDate();
  const PackedMinuteStamp today = PackedMinuteStamp::Make(static_cast<uint32_t>(tradeDay.year),
                                                          static_cast<uint32_t>(tradeDay.month),
                                                          static_cast<uint32_t>(tradeDay.day));
  const bool notBehind = historyCount == 0 || DateKey(tradeDay) >= BarTradingDay(store, bars[historyCount - 1].time);
  const CDataAgent *trend = AgentAt(parent);
  const SeriesAgentHooks &hooks = GetSeriesAgentHooks();
  const bool historyOnly = hooks.historyBarsOnly && hooks.historyBarsOnly();
  if (trend != nullptr && trend->records != nullptr && trend->recordCount > 0 && store->IsNotInitializing() &&
      !historyOnly && notBehind) {
    if (minuteCycle) {
      const int32_t minutes = KindMinutes(*store, handle.kind);
      if (historyCount + minutes > capacity) {
        const int32_t drop = std::min(historyCount, historyCount + minutes - capacity);
        std::memmove(static_cast<void *>(bars), bars + drop,
                     static_cast<size_t>(historyCount - drop) * sizeof(KLineRecord));
        historyCount -= drop;
      }
      int32_t made = TrendToMinuteBars(handle, static_cast<const TrendPoint *>(trend->records),
                                       std::min(trend->recordCount, CapacityOf(trend->records, sizeof(TrendPoint))),
                                       dayBuffer);
      made = BuildMinuteBars(store, cycle, n, dayBuffer, made, dayBuffer);
      const int32_t taken = std::clamp(made, 0, capacity - historyCount);
      std::memcpy(static_cast<void *>(bars + historyCount), dayBuffer + (made - taken),
                  static_cast<size_t>(taken) * sizeof(KLineRecord));
      DivideByTradeUnit(bars + historyCount, taken, unit, DividesOpenInterest(*store));
      total = historyCount + taken;
    } else if (const StkQuoteRecord *quote = handle.GetQuote(); quote != nullptr && ValidValue(quote->last) != 0) {
      const int32_t last = ValidValue(quote->last);
      const int32_t open = ValidValue(quote->open) != 0 ? ValidValue(quote->open) : last;
      const int32_t high = ValidValue(quote->high) != 0 ? ValidValue(quote->high) : last;
      const int32_t low = ValidValue(quote->low) != 0 ? ValidValue(quote->low) : last;
      bool update = false;
      if (historyCount > 0) {
        const PackedMinuteStamp lastTime = bars[historyCount - 1].time;
        switch (cycle) {
          case kCycleWeek:
            update = IsSameWeek(lastTime, today);
            break;
          case kCycleMonth:
            update = IsSameMonth(lastTime, today);
            break;
          case kCycleQuarter:
            update = IsSameQuarter(lastTime, today);
            break;
          case kCycleDaysN:
            update = lastHistoryComplete == 0;
            break;
          default:
            break;
        }
      }
      if (update) {
        KLineRecord &b = bars[historyCount - 1];
        b.time = today;
        b.high = MaxOf(b.high, high);
        b.low = MinOf(b.low, low);
        b.close = last;
        b.volume = quote->volume / unit + baseVolume;
        b.openInt = static_cast<int32_t>(quote->openInt / static_cast<uint32_t>(unit));
        b.amount = static_cast<float>(quote->amount + baseAmount);
      } else {
        if (total >= capacity) {
          std::memmove(static_cast<void *>(bars), bars + 1, static_cast<size_t>(total - 1) * sizeof(KLineRecord));
          --total;
          historyCount = std::max(historyCount - 1, 0);
        }
        KLineRecord &b = bars[total];
        std::memset(static_cast<void *>(&b), 0, sizeof b);
        b.time = today;
        b.open = open;
        b.high = high;
        b.low = low;
        b.close = last;
        b.settle = ValidValue(quote->avgPrice) != 0 ? ValidValue(quote->avgPrice) : last;
        b.volume = quote->volume;
        b.openInt = static_cast<int32_t>(quote->openInt);
        b.amount = static_cast<float>(quote->amount);
        DivideByTradeUnit(&b, 1, unit, DividesOpenInterest(*store));
        ++total;
      }
    }
  }

  // Normalise: night hours onto their calendar day (minute cycles) or the
  // time cleared (day-based), then every run of bars not later than the bar
  // before it is removed.
  for (int32_t i = 0; i < total; ++i) {
    PackedMinuteStamp &t = bars[i].time;
    if (minuteCycle) {
      if (t.Hour() >= 24) {
        t = NextDay(PackedMinuteStamp::Make(t.Year(), t.Month(), t.Day(), t.Hour() - 24, t.Minute()));
      }
    } else {
      t = PackedMinuteStamp::Make(t.Year(), t.Month(), t.Day());
    }
  }
  int32_t kept = 0;
  int32_t removedHistory = 0;
  bool inRun = false;
  bool runFromHistory = false;
  bool reachedToday = false;
  for (int32_t i = 0; i < total; ++i) {
    if (kept > 0 && bars[i].time <= bars[kept - 1].time) {
      if (!inRun) {
        inRun = true;
        runFromHistory = i < historyCount;
      }
      if (i < historyCount) {
        ++removedHistory;
      } else if (runFromHistory) {
        reachedToday = true;
      }
      continue;
    }
    inRun = false;
    if (kept != i) {
      bars[kept] = bars[i];
    }
    ++kept;
  }
  historyCount -= removedHistory;
  if (reachedToday) {
    lastHistoryComplete = 1;
    baseVolume = historyCount > 0 ? bars[historyCount - 1].volume : 0;
    baseAmount = historyCount > 0 ? bars[historyCount - 1].amount : 0;
  }
  total = kept;
  for (int32_t i = 0; i < total; ++i) {
    bars[i].open = ValidValue(bars[i].open);
    bars[i].high = ValidValue(bars[i].high);
    bars[i].low = ValidValue(bars[i].low);
    bars[i].close = ValidValue(bars[i].close);
    bars[i].settle = ValidValue(bars[i].settle);
  }

  recordCount = total;
  if (hooks.halveBarCount && hooks.halveBarCount()) {
    recordCount = total / 2;
  }
  return true;
}

void CDataAgent::RequestHistory() const {
  if (recordCount >= MaxDataRecords) {
    return;
  }
  int32_t cycle = 0;
  int32_t count = 1;
  const int32_t n = static_cast<int32_t>(std::min<uint32_t>(period, 0x7FFFFFFF));
  switch (type) {
    case kSeriesMinuteBars:
      if (n % 60 == 0) {
        cycle = kCycleMin60;
        count = n / 60;
      } else if (n % 5 == 0) {
        cycle = kCycleMin5;
        count = n / 5;
      } else {
        cycle = kCycleMin1;
        count = n;
      }
      break;
    case kSeriesDayBars:
      cycle = kCycleDay;
      count = n;
      break;
    case kSeriesWeekBars:
      cycle = kCycleWeek;
      break;
    case kSeriesMonthBars:
      cycle = kCycleMonth;
      break;
    case kSeriesQuarterBars:
      cycle = kCycleQuarter;
      break;
    default:
      return;
  }
  const SeriesRequestHooks &hooks = GetSeriesRequestHooks();
  if (InfoClientExists() && hooks.requestKLine) {
    // Older bars: the backward request (force 0, backfill 1).
    hooks.requestKLine(handle.market, handle.index, 0, cycle, count, 1, requestId);
  }
}
