// Series agents: one agent owns one series of one instrument (the day's
// ticks, the latest ticks, today's trend or bars of a period) and is shared
// by every window that shows that series. Agents build their series from the
// local history files, ask the information client for what is missing,
// follow the live quotes and tell their windows by the sent message 2559
// (wParam progress, lParam the agent's pool index).
//
// All agents live in one pool and are addressed by their pool index: that
// index is what windows keep and what 2559 carries. The pool grows by moving
// its agents, so a CDataAgent pointer (GetDataAgent) is valid only until the
// next attach; keep the index, not the pointer.
//
// Windows may attach and detach agents while handling 2559: such calls are
// queued and carried out when the outermost notification loop has ended.
// An attach made then already returns the index its agent will have; the
// window gets 2559 (100) for it only with the next rebuild, and reads an
// empty series until the loop has ended.
//
// GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>

#include "core/base/WindowMessages.h"
#include "market/series/HistoryRecords.h"
#include "market/series/KLineRecord.h"
#include "market/store/QuoteNotice.h"
#include "market/store/STKPTR.h"
#include "platform/kernel/WinTypes.h"


// Series types.
enum : uint8_t {
  kSeriesTicks = 1,        // the day's ticks (TickRecord, per-tick volume)
  kSeriesRecentTicks = 2,  // the latest ticks (a window reads at most 50)
  kSeriesTrend = 3,        // today's trend (TrendPoint)
  kSeriesNone = 4,         // nothing is built
  kSeriesBarsOther = 5,    // accepted as a bar type; nothing built
  kSeriesMinuteBars = 6,   // N-minute bars (KLineRecord)
  kSeriesDayBars = 7,      // N-day bars
  kSeriesWeekBars = 8,
  kSeriesMonthBars = 9,
  kSeriesQuarterBars = 10,
  kSeriesBarsLast = 11,    // accepted as a bar type; nothing built
};

// Attach modes: the subscriber is a window handle or the pool index of a
// derived agent.
inline constexpr int32_t kAttachWindow = 0;
inline constexpr int32_t kAttachDerived = 1;

inline constexpr int kAgentMaxWindows = 64;
inline constexpr int kAgentMaxDerived = 32;
// Records of a trend agent: 84,280 bytes.
inline constexpr int32_t kTrendAgentPoints = 1505;
// Today's 1-minute bars of a bar agent: 69,312 bytes.
inline constexpr int32_t kDayBufferBars = 1444;
// Fixed capacity of a recent-tick agent; tick agents hold at least this
// many and the file's ticks plus 516.
inline constexpr int32_t kRecentTickCapacity = 566;
inline constexpr int32_t kTickMinCapacity = 12800;
inline constexpr int32_t kTickSpareRecords = 516;
// A live series is rebuilt from its file when only this many records of
// room are left.
inline constexpr int32_t kAgentRebuildMargin = 64;
// Records a window reads of a recent-tick agent.
inline constexpr int32_t kRecentTicksShown = 50;

// Checked states of the main window's two bar commands, read at every bar
// build. Empty members count as unchecked.
struct SeriesAgentHooks {
  // "K线仅历史数据(&K)": today's bars are left out.
  std::function<bool()> historyBarsOnly;
  // "K线根数折半(&H)": an agent exposes half of its bars.
  std::function<bool()> halveBarCount;
};
SeriesAgentHooks &GetSeriesAgentHooks();

// One agent of the pool. Plain data: the pool moves agents as bytes; the two
// buffers are heap blocks (MemAlloc) owned by the agent.
struct CDataAgent {
  STKPTR handle;
  uint8_t type;
  // N of the N-minute and N-day types; the tick types count here the live
  // ticks appended since the last build.
  uint32_t period;
  void *records;            // the series, recordSize bytes a record
  KLineRecord *dayBuffer;   // bar types: today's 1-minute bars
  int32_t recordSize;       // 21 ticks, 56 trend, 48 bars
  int32_t recordCount;
  float firstSideVolume;    // day volume of trades of the first side
  float secondSideVolume;
  double avgNumerator;      // sum of price x volume for the average price
  double avgDenominator;    // sum of volume for the average price
  int32_t historyCount;     // bar types: bars that came from the bar file
  uint8_t lastHistoryComplete;  // 1: the last file bar is a finished period
  double baseVolume;        // bar types: the last file bar's volume at load
  double baseAmount;        // and its amount
  uint32_t requestId;       // sent with every request of this agent
  int32_t parent;           // pool index of the trend agent; -1 none
  HWND windows[kAgentMaxWindows];
  uint32_t windowCount;
  int32_t derived[kAgentMaxDerived];
  uint32_t derivedCount;

  // Active while a window or a derived agent is subscribed.
  bool IsActive() const { return windowCount != 0 || derivedCount != 0; }

  // The series: for type 2 at most the last 50 records. Null and 0 when the
  // agent has no series.
  void GetRecords(void *&out, int32_t &count) const;
  // Average price in units of 1 / divisor: 0 when the average denominator
  // is not above 0 or divisor is 0.
  double CalcAvgPrice(double divisor) const;

  // Rebuilds the series with requests and sends 2559 (100) to the windows
  // and, through their rebuild of today's part, to the derived agents'
  // windows. Bar agents refresh their trend agent first.
  void Refresh();
  // Queues a K-line request for more bars of a bar series (while it holds
  // fewer than MaxDataRecords bars); other types ask nothing.
  void RequestHistory() const;

  // --- Builders (no notification) ---------------------------------------
  // The day's ticks from the tick file and the live ticks it does not hold
  // yet; requests the day's ticks when requests is set. False when the
  // buffer could not be had (the agent then has no records).
  bool BuildTicks(bool requests);
  // The same for the recent-tick file (fixed capacity, no side volumes).
  bool BuildRecentTicks(bool requests);
  // Appends a live trade to a tick agent; true when its windows are to be
  // told.
  bool AppendTick(const StkQuoteRecord &quote, int32_t mask);
  // Today's trend from the trend file; requests the day's trend when
  // requests is set.
  bool BuildTrend(bool requests);
  // Brings today's trend up to the quote; true when the windows are to be
  // told, progress out 100 when the series was rebuilt (else 0).
  bool UpdateTrend(StkQuoteRecord &quote, int32_t mask, int32_t &progress);
  // Bars of the agent's period: with reload the bar file is read again (and
  // a K-line request queued with the two flags), otherwise only today's
  // bars are made again from the trend agent and the quote.
  bool BuildKLine(bool reload, int32_t force, int32_t backfill);
};
static_assert(std::is_trivially_copyable_v<CDataAgent>);

// --- Pool -------------------------------------------------------------------
// Attaches a subscriber to the shared agent of (instrument, type, period),
// creating and building the agent when none has room. Tick agents (types 1
// and 2) are shared whatever period is passed: they count their live ticks
// in that field. mode 0: subscriber is
// a window handle; mode 1: the pool index of a derived agent. Bar types
// (5-11) attach a trend agent of the instrument as their parent. Returns
// the pool index, or -1 when the pool cannot grow or the mode is unknown.
int32_t AttachDataAgent(STKPTR handle, uint8_t type, uint32_t period, intptr_t subscriber, int32_t mode);
// Removes a subscriber (first occurrence; mode 0 window, 1 derived agent);
// the last one frees the agent and releases its parent. Unknown indexes,
// subscribers and modes do nothing.
void DetachDataAgent(int32_t index, intptr_t subscriber, int32_t mode);

// The agent at a pool index (free slots included); null out of range. Valid
// until the next attach.
CDataAgent *GetDataAgent(int32_t index);
// Slots in the pool, free ones included.
int32_t GetDataAgentCount();

// Bar series of a chart cycle and its N: 1 -> (6, 1); 2 -> (6, 3);
// 3 -> (6, N); 4 -> (6, 5); 5 -> (6, 15); 6 -> (6, 30); 7 -> (6, 60);
// 13 -> (6, 120); 14 -> (6, 240); 9 -> (8, 1); 10 -> (9, 1); 11 -> (10, 1);
// 12 -> (7, N); any other -> (7, 1).
void CycleToSeriesType(int32_t cycle, int32_t n, uint8_t &type, uint32_t &period);

// A real-time quote notice (handle in integer form): tick agents append the
// trade, trend agents bring the current minute up to date, and the windows
// are told.
void UpdateAgentsOnQuote(uint32_t handle, const ZKMSGPKG *notice, int32_t mask);
// A written reply of the information client: type 6 with value 1, 5 or 60
// (minute bar file), 7 (day file), else the agent type with its period.
// Progress 100 (or reload) rebuilds the chosen agents, 255 rebuilds bar
// agents with their history and tells 0; 1-99 only tells.
void UpdateAgentsOnHistory(uint32_t handle, int32_t type, int32_t value, int32_t progress, int32_t reload);
// Refreshes every active agent of the market and kind (255 matches any).
void RefreshAgents(uint8_t market, uint8_t kind);

// Frees every agent's buffers and the pool (at exit; tests). Request ids
// start at 1 again.
void FreeDataAgents();
