// The request operations of the information client: what the series agents,
// the main window, the quote table and the ranking views ask for. Each checks
// the user's rights and the local files, fills a request slot and queues it
// in the request ring (RequestRing.h); none returns anything, and none blocks.
//
// Instruments are named by market index and instrument index. An instrument
// whose code cannot stand as a file name (the replies write files named after
// it) is never requested.
#pragma once

#include <cstdint>

#include "market/calendar/PackedTime.h"
#include "net/info/RequestSlot.h"
#include "platform/kernel/WinTypes.h"

// Period codes of the bar files (kind-8 `param`).
constexpr uint32_t kPeriodCodeMin1 = 1;
constexpr uint32_t kPeriodCodeMin5 = 4;
constexpr uint32_t kPeriodCodeMin60 = 7;
constexpr uint32_t kPeriodCodeDay = 8;

// The bar file of a chart period: period 3 (N minutes) is the 60-minute file
// when N is a multiple of 60, else the 5-minute file when a multiple of 5,
// else the 1-minute file; periods 8-12 the day file; 0-3 and 128-255 the
// 1-minute file; 7, 13 and 14 the 60-minute file; all others the 5-minute
// file.
uint32_t PeriodFileCode(int32_t period, int32_t minutes);

// Bars of a chart period. Nothing without the market right for the
// instrument's kind or while the same bar file is requested already. An
// existing file last written before today's trading date first loses its
// stale tail (a day file its last 5 bars, a minute file its last day), its
// last-write time kept. Then: no bars, the latest bars; forward (force, or a
// gap of a whole trading day without backfill) from the minute after the last
// bar; backward (backfill, fewer than MaxDataRecords bars) up to the minute
// before the first bar; otherwise nothing.
void RequestKLineData(uint32_t market, int32_t instrument, int32_t force, int32_t period,
                      int32_t minutes, int32_t backfill, HWND window);
// The day's ticks from the ticks already held in the tick file; a file of
// another day, or one started before the market's opening (unless the market
// is initialising), is deleted and the ticks asked for from the start.
void RequestTickData(uint32_t market, int32_t instrument, HWND window);
// The day's trend from the last point held, with the same rules for a stale
// file; while the market initialises, none. The last point held first
// refreshes the quote when it is newer.
void RequestTrendData(uint32_t market, int32_t instrument, HWND window);
// The latest `count` ticks (the series loaders ask for 50).
void RequestRecentTicks(uint32_t market, int32_t instrument, int32_t count, HWND window);
// One history trend day (hour and minute of the date are dropped).
void RequestHistoryTrend(uint32_t market, int32_t instrument, PackedMinuteStamp date, HWND window);
// The weight (ex-rights) file, unless it was written on the current trading
// day; an older file is deleted first.
void RequestWeightData(uint32_t market, int32_t instrument, HWND window);
// A ranking by quote column: of the block `blockOrCount` when list is null,
// else of the `blockOrCount` instruments of list (allocated with MemAlloc;
// the ring owns and frees it). mode is the result mode (0, 1, 2); the result
// goes to window with resultParam.
void RequestSortData(LPARAM resultParam, uint32_t column, uint16_t blockOrCount, RankingItem *list,
                     HWND window, uint16_t mode);
// Messages of a class (1 system list, 2 real-time, 3 slow-network notice),
// only when Setting.ini [Parameter] EnableWebMsg is at least 1.
void RequestMessages(uint16_t messageClass, uint16_t mode);
void RequestSysMsgList();
// All real-time messages, or those after the newest one held.
void RequestRealTimeMsgs(bool all);
void RequestSlowNetworkNotice();
// Password change: the first 11 characters of the new password; the body
// gets the user name and the session's password when it is sent.
void ChangePassword(const char *newPassword);
// The code table of a market: from the 14-byte header of the previous reply
// (version, first record, count, total) the next records, or with no header
// the whole table (the market's codetemp file is deleted first).
void RequestCodeTable(uint32_t market, const uint8_t *header);
void RequestNameTable(uint32_t market);
// Bond values of the market index when Setting.ini [Parameter] EnableBonds
// (default 1) is set.
void RequestBondValues(uint32_t market);

// Installs these operations as the series loaders' requests
// (SeriesHooks.h); the loaders' request value becomes the reply window.
void InstallSeriesRequestHooks();
