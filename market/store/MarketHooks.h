// Seams between the market stores and the subsystems they call: the
// time-zone references and trading-day calendars (filled in from the start,
// replaceable in tests), and the information client, the bond analytics and
// the progress window, which are built on top of the stores. Each member is
// filled in by the subsystem that provides it; an empty member takes the
// stated fallback.
#pragma once

#include <cstdint>
#include <functional>

#include "market/calendar/PackedTime.h"
#include "platform/kernel/WinTypes.h"

class TMarketData;

// Calendar and clock queries of the market stores. The process-wide hooks
// start as CalendarHooks(): the calendars answer.
struct MarketCalendarHooks {
  // The process-wide current time in UTC. Empty: the system clock in UTC.
  std::function<PackedMinuteStamp()> currentStamp;
  // UTC stamp to the market's own time. Empty: shift by the market's whole
  // hours east of UTC (no shift for -24 or an impossible zone).
  std::function<DateTimeRecord(uint8_t market, PackedMinuteStamp utc)> utcToMarketTime;
  // Trading day of an open day, time cleared. Empty: the date itself.
  std::function<DateTimeRecord(uint8_t market, const DateTimeRecord &openDay)> toTradeDate;
  // Open day of a trading day. Empty: the date itself.
  std::function<DateTimeRecord(uint8_t market, const DateTimeRecord &tradeDay)> fromTradeDate;
  // Whether the date is a trading day of the market. Empty: Monday to Friday.
  std::function<bool(uint8_t market, const DateTimeRecord &date)> isTradeDay;
  // Friday-night threshold in minutes, negative when unset. Empty: -1.
  std::function<int32_t(uint8_t market)> fridayValue;
};

// What the loader asks of other subsystems while it builds the stores.
struct MarketLoadHooks {
  // The information client: whether it exists, the market-state query, the
  // code and name table download of one market, the finance table download
  // of a stock market, the bond-value download of a market code, and the
  // deletion of the client after a failed download.
  std::function<bool()> infoClientExists;
  std::function<void()> queryMarketStates;
  std::function<bool(TMarketData &store)> downloadTables;
  std::function<bool(TMarketData &store)> downloadFinance;
  std::function<void(int16_t marketCode)> downloadBondValues;
  std::function<void()> dropInfoClient;

  // Treasury-futures contract codes, bond information and bond values.
  std::function<void()> loadTFContractCodes;
  std::function<void()> loadBondsInfo;
  std::function<void()> loadBondValues;

  // Posts a progress message to the progress window; false when it was not
  // posted. Empty: PostMessageA.
  std::function<bool(HWND window, UINT message, WPARAM wParam, LPARAM lParam)> postMessage;
};

// Hooks answered by the time-zone references (CReferMgr) and the
// trading-day calendar (CWorkdayMgr); the current time stays empty (system
// clock).
MarketCalendarHooks CalendarHooks();

// The process-wide hooks: the calendar hooks start as CalendarHooks(), the
// load hooks empty until the providing subsystems fill them in.
MarketCalendarHooks &GetMarketCalendarHooks();
MarketLoadHooks &GetMarketLoadHooks();
