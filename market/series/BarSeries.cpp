// Bar agents: the bars of a period from the bar file, completed by today's
// bars made from the trend agent they derive from (minute periods) or from
// the quote (day-based periods).
#include <algorithm>
#include <cstring>
#include <vector>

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

// How today's last minute bar was made: from the trend's last point alone,
// as the last of the day buffer's bars, on this market date.
struct TodayMinuteState {
  bool tracked = false;
  const TMarketData *store = nullptr;
  const void *trendRecords = nullptr;
  int32_t trendCount = 0;
  int32_t minutes = 0;  // TodayMinuteCount
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  int32_t fridayValue = 0;
  int32_t unit = 1;
  int32_t made = 0;  // grouped bars in the day buffer
  LastGroupHead head;
};

// What the last build of a bar agent left: its bars [0, total) are in
// order, their times normalised and their prices cleared, and today's last
// minute bar may be tracked. The build of the next live quote (one per
// quote) then redoes only what that quote can have changed.
struct BuildMemo {
  uint32_t requestId = 0;  // 0: nothing remembered
  const void *records = nullptr;
  const KLineRecord *dayBuffer = nullptr;
  int32_t capacity = 0;
  uint64_t revision = 0;
  int32_t historyCount = 0;
  int32_t total = 0;
  TodayMinuteState today;
};

// By pool index.
std::vector<BuildMemo> g_memos;

// What one build of a bar agent works with.
struct BarBuild {
  TMarketData *store = nullptr;
  int32_t cycle = 0;
  int32_t n = 1;
  int32_t unit = 1;  // the instrument's trade unit (0 counts as 1)
  bool minuteCycle = false;
  int32_t maxRecords = 1;
  // The last build's memo when it still holds; null otherwise.
  const BuildMemo *memo = nullptr;
  // Bars [0, ordered) are the last build's, untouched by this one.
  int32_t ordered = 0;
  TodayMinuteState today;
};

BuildMemo *MemoOf(const CDataAgent &a) {
  const int32_t index = IndexOf(&a);
  if (index < 0) {
    return nullptr;
  }
  if (g_memos.size() <= static_cast<size_t>(index)) {
    g_memos.resize(static_cast<size_t>(index) + 1);
  }
  return &g_memos[static_cast<size_t>(index)];
}

// The memo when it is this agent's, of the current series revision, and its
// bars are as that build left them.
const BuildMemo *CurrentMemo(const CDataAgent &a, const BuildMemo *memo) {
  if (memo == nullptr || memo->requestId == 0 || memo->requestId != a.requestId || memo->records != a.records ||
      memo->dayBuffer != a.dayBuffer || memo->capacity != CapacityOf(a.records, sizeof(KLineRecord)) ||
      memo->revision != SeriesRevision() || memo->historyCount != a.historyCount ||
      memo->total > memo->capacity) {
    return nullptr;
  }
  return memo;
}

void Remember(BuildMemo *memo, const CDataAgent &a, const BarBuild &b, int32_t total, bool lastKept) {
  if (memo == nullptr) {
    return;
  }
  memo->requestId = a.requestId;
  memo->records = a.records;
  memo->dayBuffer = a.dayBuffer;
  memo->capacity = CapacityOf(a.records, sizeof(KLineRecord));
  memo->revision = SeriesRevision();
  memo->historyCount = a.historyCount;
  memo->total = total;
  memo->today = b.today;
  // Tracked only while today's last bar is the last of all bars.
  memo->today.tracked = b.today.tracked && lastKept && total > a.historyCount;
}

void Forget(BuildMemo *memo) {
  if (memo != nullptr) {
    *memo = BuildMemo{};
  }
}

KLineRecord *BarsOf(const CDataAgent &a) { return static_cast<KLineRecord *>(a.records); }

// The day buffer and room for MaxDataRecords bars; when either cannot be
// had the agent lets both go and has no bars.
bool PrepareBarBuffers(CDataAgent &a, int32_t maxRecords) {
  void *day = a.dayBuffer;
  const bool dayReady = EnsureBlock(day, static_cast<size_t>(kDayBufferBars) * sizeof(KLineRecord));
  a.dayBuffer = static_cast<KLineRecord *>(day);
  if (dayReady && GrowRecords(a.records, maxRecords)) {
    return true;
  }
  MemFree(a.records);
  MemFree(a.dayBuffer);
  a.records = nullptr;
  a.dayBuffer = nullptr;
  a.recordCount = 0;
  a.historyCount = 0;
  return false;
}

// The cycle, store and trade unit of the build; false (no bars) for a type
// that builds nothing or a handle that names no instrument.
bool StartBarBuild(CDataAgent &a, BarBuild &b) {
  if (!CycleOfSeries(a.type, a.period, b.cycle, b.n)) {
    a.recordCount = 0;
    return false;
  }
  b.store = StoreOf(a.handle);
  const StkNameRecord *name = a.handle.GetNameRecord();
  if (b.store == nullptr || name == nullptr) {
    a.recordCount = 0;
    a.historyCount = 0;
    return false;
  }
  b.unit = name->tradeUnit != 0 ? name->tradeUnit : 1;
  b.minuteCycle = IsMinuteCycle(b.cycle);
  return true;
}

// Cycles shorter than an hour, whose history "TodayMinOnly" leaves out.
bool BelowHour(const BarBuild &b) {
  const bool hourly = b.cycle == kCycleMin60 || b.cycle == kCycleMin120 || b.cycle == kCycleMin240;
  return (b.minuteCycle && !hourly && b.cycle != kCycleMinutesN) || (b.cycle == kCycleMinutesN && b.n < 60);
}

void TakeBaseOfLastHistoryBar(CDataAgent &a) {
  const KLineRecord *bars = BarsOf(a);
  a.baseVolume = a.historyCount > 0 ? bars[a.historyCount - 1].volume : 0;
  a.baseAmount = a.historyCount > 0 ? bars[a.historyCount - 1].amount : 0;
}

// The history: none with "TodayMinOnly" for short cycles while the market
// is not initialising, the bar file again on a reload, else the bars read
// before. False (no bars) when the records cannot be had.
bool LoadHistoryBars(CDataAgent &a, const BarBuild &b, bool reload, int32_t force, int32_t backfill) {
  const int32_t todayOnly = TodayMinOnly(reload);
  if (BelowHour(b) && b.store->IsNotInitializing() && todayOnly != 0) {
    a.historyCount = 0;
    a.lastHistoryComplete = 1;
    a.baseVolume = 0;
    a.baseAmount = 0;
  } else if (reload) {
    KLineRecord *bars = BarsOf(a);
    int32_t read = 0;
    int32_t incomplete = 0;
    const StkNameRecord *name = a.handle.GetNameRecord();
    LoadKLineSeries(bars, a.handle.market, name->code, read, b.cycle, b.n, b.maxRecords, incomplete, a.requestId,
                    force, backfill);
    a.records = bars;
    if (bars == nullptr || !GrowRecords(a.records, b.maxRecords)) {
      a.recordCount = 0;
      a.historyCount = 0;
      return false;
    }
    a.historyCount = std::clamp(read, 0, CapacityOf(a.records, sizeof(KLineRecord)));
    a.lastHistoryComplete = incomplete != 0 ? 0 : 1;
    DivideByTradeUnit(BarsOf(a), a.historyCount, b.unit, DividesOpenInterest(*b.store));
    TakeBaseOfLastHistoryBar(a);
  }
  a.historyCount = std::clamp(a.historyCount, 0, CapacityOf(a.records, sizeof(KLineRecord)));
  return true;
}

int32_t TrendCount(const CDataAgent &trend) {
  return std::min(trend.recordCount, CapacityOf(trend.records, sizeof(TrendPoint)));
}

// The state today's minute bars are made in, untracked.
TodayMinuteState TodayStateOf(const CDataAgent &a, const BarBuild &b, const CDataAgent &trend) {
  TodayMinuteState t;
  t.store = b.store;
  t.trendRecords = trend.records;
  t.trendCount = TrendCount(trend);
  t.minutes = TodayMinuteCount(*b.store, a.handle.kind);
  t.year = b.store->marketTime.year;
  t.month = b.store->marketTime.month;
  t.day = b.store->marketTime.day;
  t.fridayValue = b.store->GetFridayValue();
  t.unit = b.unit;
  return t;
}

// Whether two states make the same minute bars from the same points, the
// last one aside.
bool SameTodayState(const TodayMinuteState &x, const TodayMinuteState &y) {
  return x.store == y.store && x.trendRecords == y.trendRecords && x.trendCount == y.trendCount &&
         x.minutes == y.minutes && x.year == y.year && x.month == y.month && x.day == y.day &&
         x.fridayValue == y.fridayValue && x.unit == y.unit;
}

// The last point alone makes the last bar when at least three points reach
// exactly to the current minute (the opening point stays out of it).
bool LastPointMakesLastBar(const TodayMinuteState &t) {
  return t.trendCount >= 3 && t.minutes == t.trendCount - 1;
}

// Today's minute bars from the trend agent, behind the history (whose
// oldest bars make room when needed). Returns the bars in all.
int32_t AppendTodayMinuteBars(CDataAgent &a, BarBuild &b, const CDataAgent &trend) {
  KLineRecord *bars = BarsOf(a);
  const int32_t capacity = CapacityOf(a.records, sizeof(KLineRecord));
  const int32_t minutes = KindMinutes(*b.store, a.handle.kind);
  int32_t drop = 0;
  if (a.historyCount + minutes > capacity) {
    drop = std::min(a.historyCount, a.historyCount + minutes - capacity);
    std::memmove(static_cast<void *>(bars), bars + drop,
                 static_cast<size_t>(a.historyCount - drop) * sizeof(KLineRecord));
    a.historyCount -= drop;
  }
  b.ordered = std::max(0, std::min(b.ordered - drop, a.historyCount));
  b.today = TodayStateOf(a, b, trend);
  const int32_t points =
      TrendToMinuteBars(a.handle, static_cast<const TrendPoint *>(trend.records), TrendCount(trend), a.dayBuffer);
  const int32_t made = BuildMinuteBars(b.store, b.cycle, b.n, a.dayBuffer, points, a.dayBuffer, b.today.head);
  const int32_t taken = std::clamp(made, 0, capacity - a.historyCount);
  std::memcpy(static_cast<void *>(bars + a.historyCount), a.dayBuffer + (made - taken),
              static_cast<size_t>(taken) * sizeof(KLineRecord));
  DivideByTradeUnit(bars + a.historyCount, taken, b.unit, DividesOpenInterest(*b.store));
  b.today.made = made;
  b.today.tracked = LastPointMakesLastBar(b.today) && points == b.today.minutes && taken > 0;
  return a.historyCount + taken;
}

// A live quote within the minute of today's last bar: only the trend's last
// point changed since the last build, so only the last bar is made again
// (the same bar the whole build would make). False when the last build
// left nothing to start from; total out the bars in all.
bool UpdateLastMinuteBar(CDataAgent &a, BarBuild &b, const CDataAgent &trend, int32_t &total) {
  if (b.memo == nullptr || !b.memo->today.tracked) {
    return false;
  }
  const TodayMinuteState now = TodayStateOf(a, b, trend);
  const TodayMinuteState &was = b.memo->today;
  const int32_t capacity = CapacityOf(a.records, sizeof(KLineRecord));
  if (!SameTodayState(now, was) || !LastPointMakesLastBar(now) || was.made < 1 ||
      a.historyCount + KindMinutes(*b.store, a.handle.kind) > capacity) {
    return false;
  }
  KLineRecord bar = LastMinuteBar(static_cast<const TrendPoint *>(trend.records), now.trendCount);
  KLineRecord &grouped = a.dayBuffer[was.made - 1];
  bar.time = grouped.time;
  if (was.head.present) {
    KLineRecord head = was.head.bar;
    FoldIntoGroup(head, bar);
    bar = head;
  }
  grouped = bar;
  total = b.memo->total;
  KLineRecord &last = BarsOf(a)[total - 1];
  last = bar;
  DivideByTradeUnit(&last, 1, b.unit, DividesOpenInterest(*b.store));
  b.ordered = total - 1;
  b.today = was;
  return true;
}

// Whether today's quote goes into the last history bar: a week, month or
// quarter that today belongs to, or an unfinished N-day group.
bool QuoteExtendsLastBar(const CDataAgent &a, int32_t cycle, PackedMinuteStamp today) {
  if (a.historyCount <= 0) {
    return false;
  }
  const PackedMinuteStamp lastTime = BarsOf(a)[a.historyCount - 1].time;
  switch (cycle) {
    case kCycleWeek:
      return IsSameWeek(lastTime, today);
    case kCycleMonth:
      return IsSameMonth(lastTime, today);
    case kCycleQuarter:
      return IsSameQuarter(lastTime, today);
    case kCycleDaysN:
      return a.lastHistoryComplete == 0;
    default:
      return false;
  }
}

// Today's bar of a day-based cycle from the quote: merged into the last
// history bar or appended (the oldest bar makes room). Returns the bars in
// all.
int32_t AppendTodayQuoteBar(CDataAgent &a, BarBuild &b, const StkQuoteRecord &quote, PackedMinuteStamp today,
                            int32_t total) {
  // The last history bar may take the quote; nothing before it changes.
  b.ordered = std::max(0, std::min(b.ordered, a.historyCount - 1));
  KLineRecord *bars = BarsOf(a);
  const int32_t capacity = CapacityOf(a.records, sizeof(KLineRecord));
  const int32_t last = ValidValue(quote.last);
  const int32_t open = ValidValue(quote.open) != 0 ? ValidValue(quote.open) : last;
  const int32_t high = ValidValue(quote.high) != 0 ? ValidValue(quote.high) : last;
  const int32_t low = ValidValue(quote.low) != 0 ? ValidValue(quote.low) : last;
  if (QuoteExtendsLastBar(a, b.cycle, today)) {
    KLineRecord &bar = bars[a.historyCount - 1];
    bar.time = today;
    bar.high = MaxOf(bar.high, high);
    bar.low = MinOf(bar.low, low);
    bar.close = last;
    bar.volume = quote.volume / b.unit + a.baseVolume;
    bar.openInt = static_cast<int32_t>(quote.openInt / static_cast<uint32_t>(b.unit));
    bar.amount = static_cast<float>(quote.amount + a.baseAmount);
    return total;
  }
  if (total >= capacity) {
    std::memmove(static_cast<void *>(bars), bars + 1, static_cast<size_t>(total - 1) * sizeof(KLineRecord));
    --total;
    a.historyCount = std::max(a.historyCount - 1, 0);
    b.ordered = std::max(b.ordered - 1, 0);
  }
  KLineRecord &bar = bars[total];
  std::memset(static_cast<void *>(&bar), 0, sizeof bar);
  bar.time = today;
  bar.open = open;
  bar.high = high;
  bar.low = low;
  bar.close = last;
  bar.settle = ValidValue(quote.avgPrice) != 0 ? ValidValue(quote.avgPrice) : last;
  bar.volume = quote.volume;
  bar.openInt = static_cast<int32_t>(quote.openInt);
  bar.amount = static_cast<float>(quote.amount);
  DivideByTradeUnit(&bar, 1, b.unit, DividesOpenInterest(*b.store));
  return total + 1;
}

// Today's bars behind the history, when the trend agent has a series, the
// market is not initialising, history-only is off and the history is not
// ahead of the trading day. Returns the bars in all.
int32_t AppendTodayBars(CDataAgent &a, BarBuild &b) {
  const int32_t total = a.historyCount;
  const DateTimeRecord tradeDay = b.store->GetTradeDayOfDate();
  const PackedMinuteStamp today = PackedMinuteStamp::Make(
      static_cast<uint32_t>(tradeDay.year), static_cast<uint32_t>(tradeDay.month), static_cast<uint32_t>(tradeDay.day));
  const bool notBehind =
      a.historyCount == 0 || DateKey(tradeDay) >= BarTradingDay(b.store, BarsOf(a)[a.historyCount - 1].time);
  const CDataAgent *trend = AgentAt(a.parent);
  const SeriesAgentHooks &hooks = GetSeriesAgentHooks();
  const bool historyOnly = hooks.historyBarsOnly && hooks.historyBarsOnly();
  if (trend == nullptr || trend->records == nullptr || trend->recordCount <= 0 || !b.store->IsNotInitializing() ||
      historyOnly || !notBehind) {
    return total;
  }
  if (b.minuteCycle) {
    int32_t updated = 0;
    if (UpdateLastMinuteBar(a, b, *trend, updated)) {
      return updated;
    }
    return AppendTodayMinuteBars(a, b, *trend);
  }
  const StkQuoteRecord *quote = a.handle.GetQuote();
  if (quote == nullptr || ValidValue(quote->last) == 0) {
    return total;
  }
  return AppendTodayQuoteBar(a, b, *quote, today, total);
}

// Night hours onto their calendar day (minute cycles) or the time cleared
// (day-based).
void NormaliseBarTimes(KLineRecord *bars, int32_t total, bool minuteCycle) {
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
}

// Removes every run of bars not later than the bar before it. A run that
// starts in the history and reaches today's bars makes the last history bar
// a finished period and the base of today's volume. Bars before `from` are
// in order already: none of them starts a run. Returns the bars kept;
// lastKept out whether the last bar was among them.
int32_t DropBarsOutOfOrder(CDataAgent &a, int32_t total, int32_t from, bool &lastKept) {
  KLineRecord *bars = BarsOf(a);
  int32_t kept = from;
  int32_t removedHistory = 0;
  bool inRun = false;
  bool runFromHistory = false;
  bool reachedToday = false;
  lastKept = total > 0 && from >= total;
  for (int32_t i = from; i < total; ++i) {
    lastKept = false;
    if (kept > 0 && bars[i].time <= bars[kept - 1].time) {
      if (!inRun) {
        inRun = true;
        runFromHistory = i < a.historyCount;
      }
      if (i < a.historyCount) {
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
    lastKept = true;
  }
  a.historyCount -= removedHistory;
  if (reachedToday) {
    a.lastHistoryComplete = 1;
    TakeBaseOfLastHistoryBar(a);
  }
  return kept;
}

// Prices holding the no-number marker read as 0.
void ClearNoNumberPrices(KLineRecord *bars, int32_t total) {
  for (int32_t i = 0; i < total; ++i) {
    bars[i].open = ValidValue(bars[i].open);
    bars[i].high = ValidValue(bars[i].high);
    bars[i].low = ValidValue(bars[i].low);
    bars[i].close = ValidValue(bars[i].close);
    bars[i].settle = ValidValue(bars[i].settle);
  }
}

}  // namespace

bool CDataAgent::BuildKLine(bool reload, int32_t force, int32_t backfill) {
  BarBuild build;
  build.maxRecords = std::max(MaxDataRecords, 1);
  BuildMemo *memo = MemoOf(*this);
  if (!PrepareBarBuffers(*this, build.maxRecords) || !StartBarBuild(*this, build) ||
      !LoadHistoryBars(*this, build, reload, force, backfill)) {
    Forget(memo);
    return false;
  }
  build.memo = reload ? nullptr : CurrentMemo(*this, memo);
  build.ordered = build.memo != nullptr ? std::min(build.memo->total, historyCount) : 0;
  int32_t total = AppendTodayBars(*this, build);
  // Bars the last build left in order need no second pass.
  const int32_t from = std::clamp(build.ordered, 0, total);
  NormaliseBarTimes(BarsOf(*this) + from, total - from, build.minuteCycle);
  bool lastKept = false;
  total = DropBarsOutOfOrder(*this, total, from, lastKept);
  ClearNoNumberPrices(BarsOf(*this) + from, total - from);
  Remember(memo, *this, build, total, lastKept);

  recordCount = total;
  const SeriesAgentHooks &hooks = GetSeriesAgentHooks();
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
  SeriesRequestHost *host = GetSeriesRequestHost();
  if (InfoClientExists() && host != nullptr) {
    // Older bars: the backward request (force 0, backfill 1).
    host->RequestKLine(handle.market, handle.index, 0, cycle, count, 1, requestId);
  }
}
