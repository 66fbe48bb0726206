// What the market stores ask of the subsystems around them: the time-zone
// references and trading-day calendars and the process clock (filled in from
// the start: CalendarHooks and InitCoreGlobals; a store used without them,
// in the tools and tests, takes each stated fallback), and the information
// client and the bond tables, which are built on top of the stores and
// implement the interfaces below.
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

// The information client as the loader uses it (the network side).
class MarketLoadClient {
 public:
  virtual ~MarketLoadClient() = default;
  virtual bool InfoClientExists() = 0;
  virtual void QueryMarketStates() = 0;
  // The code and name table download of one market.
  virtual bool DownloadTables(TMarketData &store) = 0;
  // The finance table download of a stock market.
  virtual bool DownloadFinance(TMarketData &store) = 0;
  // The bond-value download of a market code.
  virtual void DownloadBondValues(int16_t marketCode) = 0;
  // Deletes the client after a failed download.
  virtual void DropInfoClient() = 0;
};

// The bond analytics' tables, read after every load.
class MarketBondTables {
 public:
  virtual ~MarketBondTables() = default;
  // Treasury-futures contract codes, bond information and bond values.
  virtual void LoadTFContractCodes() = 0;
  virtual void LoadBondsInfo() = 0;
  virtual void LoadBondValues() = 0;
};

// What the loader asks of other subsystems while it builds the stores.
struct MarketLoadHooks {
  // The information client the network side installs at a login; null:
  // offline, the stores read their files.
  MarketLoadClient *client = nullptr;
  // The bond tables the options subsystem installs at start; null in a
  // program without it (the tools).
  MarketBondTables *bonds = nullptr;
  // Posts a progress message to the progress window; false when it was not
  // posted. Empty in the program, which posts with PostMessageA; tests
  // record the messages here.
  std::function<bool(HWND window, UINT message, WPARAM wParam, LPARAM lParam)> postMessage;
};

// Hooks answered by the time-zone references (CReferMgr) and the
// trading-day calendar (CWorkdayMgr); the current time stays empty (system
// clock).
MarketCalendarHooks CalendarHooks();

// The process-wide hooks: the calendar hooks start as CalendarHooks(); the
// load hooks hold no client and no bond tables before their subsystems
// install them.
MarketCalendarHooks &GetMarketCalendarHooks();
MarketLoadHooks &GetMarketLoadHooks();
