// The per-instrument cache files of a market store, under its data folder:
// paths, the day's tick and trend files, bar files and the multi-day
// history trend. Each function takes the store whose files it works on.
//
// A path is empty, and nothing is read or written, when the store's files
// are unusable or the code is not a safe path component. Index arguments at
// or above the instrument count read nothing.
#pragma once

#include <cstdint>
#include <cstddef>
#include <string>
#include <string_view>

#include "market/calendar/PackedTime.h"
#include "market/series/HistoryRecords.h"
#include "market/series/KLineRecord.h"
#include "market/store/STKPTR.h"

class TMarketData;

// --- Paths -------------------------------------------------------------------
// ..\data\<folder>\<subFolder>\<code><extension> (extension with its dot).
std::string InstrumentFilePath(const TMarketData &store, const char *subFolder, const char *code,
                               const char *extension);
// The same into a caller's buffer of size bytes, without allocating; false
// (out "") where the other gives an empty path or the path does not fit.
bool InstrumentFilePath(const TMarketData &store, const char *subFolder, std::string_view code, const char *extension,
                        char *out, size_t size);
// The bar file of a file kind (1 min1, 4 min5, 7 min60, 8 day); empty for
// any other kind.
std::string BarFilePath(const TMarketData &store, const char *code, int32_t fileKind);
// htrend\<code><stamp>.ot4 of one received day; the stamp is the date with
// hour and minute 0, in unsigned decimal.
std::string HistoryDayFilePath(const TMarketData &store, const char *code, PackedMinuteStamp date);
// Points per day of the instrument's history trend: its kind's total
// minutes, at most 1443, plus 1.
int32_t HistoryPointsPerDay(const TMarketData &store, uint32_t index);

// --- The day's ticks and trend -------------------------------------------------
// Stale rule: the tick (.tk1), recent-tick (.nt2) or trend (.tr4) file is
// deleted when its header date is not the market time's date, or, outside
// initialisation, when its header time is before the day open (a header
// that cannot be read counts as stale).
void DropStaleTicks(const TMarketData &store, uint32_t index);
void DropStaleRecentTicks(const TMarketData &store, uint32_t index);
void DropStaleTrend(const TMarketData &store, uint32_t index);
// Whole records of the file after dropping a stale one; 0 when absent.
int32_t CountTicks(const TMarketData &store, uint32_t index);
int32_t CountRecentTicks(const TMarketData &store, uint32_t index);
int32_t CountTrendPoints(const TMarketData &store, uint32_t index);
// count in: the records the buffer holds; out: the records read (from
// offset 28). False, count 0, when the file is absent or stale.
bool ReadTicks(const TMarketData &store, TickRecord *buffer, uint32_t index, int32_t &count);
bool ReadRecentTicks(const TMarketData &store, TickRecord *buffer, uint32_t index, int32_t &count);
// count in: the points the buffer holds; out: min(that, points in the
// file), the points read when a buffer is given. header (may be null) gets
// the file's header. False when the file holds no header.
bool ReadTrend(const TMarketData &store, TrendPoint *points, uint32_t index, int32_t &count, TrendHeader *header);

// --- Bar files ---------------------------------------------------------------
// Reads the newest bars of a bar file (kind as BarFilePath) into buffer: a
// MemAlloc block, whose real size bounds the read, or null, in which case a
// block with room for the longest day plus 16 bars behind the bars read is
// allocated (also when the file is absent). wanted 0 reads every bar;
// otherwise wanted - (longest day + 16) bars. count out: bars read. False
// when the file is absent or unreadable or the allocation failed.
bool ReadKLineFile(const TMarketData &store, KLineRecord *&buffer, const char *code, int32_t &count, int32_t fileKind,
                   int32_t wanted);
// The day bar whose time equals stamp exactly into out[1] and its
// predecessor into out[0]; for the file's first bar out[0] is zero with
// close and settle set to the found bar's open.
bool ReadDayBar(const TMarketData &store, const char *code, PackedMinuteStamp stamp, KLineRecord out[2]);

// --- The multi-day history trend ------------------------------------------------
// One day of htrend\<code>.ot4. points (may be null) must hold
// HistoryPointsPerDay(store, index) points; count out: that number;
// reference out: the day's previous settlement (settlement-priced
// instruments) or previous close; header (may be null) the day's header. A
// corrupt file is cut back to its last readable block or emptied.
bool ReadHistoryTrend(const TMarketData &store, uint32_t index, PackedMinuteStamp date, HistoryTrendPoint *points,
                      int32_t &count, int32_t &reference, TrendHeader *header);
// Moves the received day file of date into the multi-day file (inserted in
// date order or replacing that day). A day file without a whole point is
// skipped and the multi-day file kept. The caller deletes the day file.
bool MergeHistoryTrendDay(const TMarketData &store, uint32_t index, PackedMinuteStamp date);
// The header of today's trend when date is the market time's date, else of
// that history day.
bool ReadTrendHeader(const TMarketData &store, const char *code, PackedMinuteStamp date, TrendHeader &header);

// --- The same by instrument handle -----------------------------------------------
// MergeHistoryTrendDay of the handle's market and instrument; false for a
// handle that names no instrument (the information client calls it when a
// history day has arrived).
bool MergeHistoryTrendDay(STKPTR handle, PackedMinuteStamp date);
// ReadHistoryTrend of the handle's instrument; when nothing is cached and
// request is not 0, that day is requested from the information client (when
// it exists). header may be null.
bool ReadHistoryTrend(STKPTR handle, PackedMinuteStamp date, HistoryTrendPoint *points, int32_t &count,
                      int32_t &reference, uint32_t request, TrendHeader *header);
