// The history files of the instruments: the handle-level loaders the series
// agents and chart views read through, the merge of received bars into the
// bar files, and the building of longer periods from shorter bars.
//
// Buffers handed to the loaders are heap blocks of MemAlloc (or null): a
// loader frees and reallocates a block smaller than the records to read,
// and on an allocation failure returns false with count 0. Each loader reads
// the cache and, when its request value is not 0 and the information client
// exists, also queues a fresh request through the series hooks.
#pragma once

#include <cstdint>

#include "market/calendar/PackedTime.h"
#include "market/series/HistoryRecords.h"
#include "market/series/KLineRecord.h"
#include "market/store/MarketData.h"
#include "market/store/STKPTR.h"

class TMarketData;

// (kMaxTotalMinutes: market/store/MarketData.h.)
inline constexpr int32_t kMaxHistoryTrendPoints = kMaxTotalMinutes + 1;

// Chart cycles of LoadKLineSeries and BuildPeriodBars.
enum : int32_t {
  kCycleMin1 = 1,
  kCycleMin3 = 2,
  kCycleMinutesN = 3,
  kCycleMin5 = 4,
  kCycleMin15 = 5,
  kCycleMin30 = 6,
  kCycleMin60 = 7,
  kCycleDay = 8,
  kCycleWeek = 9,
  kCycleMonth = 10,
  kCycleQuarter = 11,
  kCycleDaysN = 12,
  kCycleMin120 = 13,
  kCycleMin240 = 14,
};

// --- Ticks and trend of a handle -------------------------------------------
// Each returns true when at least one record was read; count out: records
// read. r: the request value (0: no request).
// The latest ticks (.nt2); requests 50 recent ticks.
bool LoadRecentTicks(TickRecord *&buffer, STKPTR handle, int32_t &count, uint32_t r);
// The day's ticks (.tk1); requests the day's ticks.
bool LoadTicks(TickRecord *&buffer, STKPTR handle, int32_t &count, uint32_t r);
// Today's trend (.tr4); header (may be null) gets its header when the file
// has one. Requests the day's trend.
bool LoadTrend(TrendPoint *&buffer, STKPTR handle, int32_t &count, TrendHeader *header, uint32_t r);
// CountTicks (StoreFiles.h) of the handle's instrument; 0 for a handle without
// a name record.
int32_t CountTicksOf(STKPTR handle);

// --- Day bars and trend headers by code ------------------------------------
// False for a market index without a store, a null or empty code or a null
// output; otherwise the store's reader.
bool ReadDayBarOf(uint32_t market, const char *code, PackedMinuteStamp stamp, KLineRecord out[2]);
bool ReadTrendHeaderOf(uint32_t market, const char *code, PackedMinuteStamp date, TrendHeader *header);

// --- Bar series ------------------------------------------------------------
// Reads the bar file that serves the chart cycle (day file for cycles 8-12,
// min5 for 4, 5, 6 and N-minute cycles with a five-minute unit, min60 for 7,
// 13, 14 and N-minute cycles with an hour unit, min1 otherwise) into the
// shared scratch buffer and builds the cycle's bars into output (a MemAlloc
// block or null; allocated with room for MaxDataRecords bars when null).
// count out: bars built; incomplete out: 1 when the last bar is an
// unfinished N-day group, else 0. When request is not 0, also queues a
// K-line request for the instrument with the cycle, N and the two flags
// force and backfill. True when bars were built.
bool LoadKLineSeries(KLineRecord *&output, uint32_t market, const char *code, int32_t &count, int32_t cycle, int32_t n,
                     int32_t wanted, int32_t &incomplete, uint32_t request, int32_t force, int32_t backfill);

// The trading day of a bar time as year * 10000 + month * 100 + day: the time
// unfolded with the market's Friday value, night-session flag and day close
// (the date itself without a store).
int32_t BarTradingDay(const TMarketData *store, PackedMinuteStamp time);

// Builds the bars of a chart cycle from the bars of the file that serves it;
// output must hold count bars (it may be the source). Returns the bars
// built. incomplete out: 1 when the last N-day group holds fewer than N
// bars, else 0. store gives the trading days (may be null: calendar dates).
int32_t BuildPeriodBars(const TMarketData *store, int32_t cycle, int32_t n, const KLineRecord *source, int32_t count,
                        KLineRecord *output, int32_t &incomplete);

// The agents' minute series of a series kind from 1-minute bars, grouped
// within trading days: kinds 1 and 3 with N = 1 copy; group sizes 2 -> 3,
// 3 -> N, 4 -> 5, 5 -> 15, 6 -> 30, 7 -> 60, 13 -> 120, 14 -> 240.
int32_t BuildMinuteBars(const TMarketData *store, int32_t kind, int32_t n, const KLineRecord *source, int32_t count,
                        KLineRecord *output);
// The last group as it stood before its last bar was folded into it; none
// when that bar opened the group.
struct LastGroupHead {
  bool present = false;
  KLineRecord bar{};
};
// The same, giving the head of the last group: the last group is then the
// head with the last bar folded in (FoldIntoGroup), or the last bar alone.
int32_t BuildMinuteBars(const TMarketData *store, int32_t kind, int32_t n, const KLineRecord *source, int32_t count,
                        KLineRecord *output, LastGroupHead &head);
// Folds a later bar into its group's bar: the later bar's time, close, open
// interest and settlement, the higher high and lower low, the volumes and
// amounts added.
void FoldIntoGroup(KLineRecord &group, const KLineRecord &bar);

// --- Writer ----------------------------------------------------------------
// Merges received bars into the bar file at path: kinds 8-12 lose hour and
// minute; a bar of year 0 ends the merge with the file untouched; a bar not
// later than the last kept one is dropped. At most the newest MaxDataRecords
// stored bars are kept, and a new bar replaces a stored bar of the same time.
// The merged file replaces the old one whole (a failure keeps the old file),
// and its last-write time becomes the market's current time in UTC (store
// may be null: the time is left as written). True when the file was written.
bool MergeKLineBars(const char *path, const WireBar *bars, int32_t kind, int32_t count, TMarketData *store);
