// Time references: the named display zones of ..\cfg\TimeZone.ini, the one
// the user selected, the daylight-saving rules of the markets from
// ..\cfg\daylight.ini, and the conversions between market time (each
// market's own zone), UTC (zone 0) and display time (the selected zone).
//
// Zones are whole hours east of UTC; -24 means no conversion, and so does
// any zone outside -23..23, which no place on earth has. Reference 0 is
// always the exchange reference "交易所" with zone -24: with it selected,
// views show market time. No lock: the market-store loader fills the tables
// and afterwards only the GUI thread converts.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "market/calendar/PackedTime.h"

inline constexpr int32_t kNoZone = -24;

// One daylight-saving rule, all zero when cleared. It acts on dates with
// begin <= YYYYMMDD < end, and only when bias is exactly 60 (minutes).
struct CDaylightInfo {
  int32_t begin = 0;
  int32_t end = 0;
  int32_t bias = 0;

  bool InWindow(int64_t year, int64_t month, int64_t day) const;
  bool InWindow(const DateTimeRecord &date) const { return InWindow(date.year, date.month, date.day); }

  // One hour added or removed, for a rule (null: none) whose window holds
  // the stamp's date, with bias 60, on a valid stamp; the date follows the
  // hour across midnight.
  static PackedMinuteStamp ApplyToStamp(const CDaylightInfo *rule, PackedMinuteStamp stamp, bool add);
  // The same on a record: DateTimeRecord::NextHour or PrevHour.
  static DateTimeRecord ApplyToTime(const CDaylightInfo *rule, const DateTimeRecord &time, bool add);
  // An hour of day on the given date: unchanged outside the window; inside
  // it one hour more or less with bias 60, wrapped into 0-23.
  static int32_t ApplyToHour(const CDaylightInfo *rule, int32_t hour, const DateTimeRecord &date, bool add);
};

// One time reference.
struct CReferInfo {
  int32_t zone = kNoZone;
  std::string name;  // at most 31 characters
  CDaylightInfo daylight;
};

class CReferMgr {
 public:
  // The process-wide manager: only the exchange reference until the first
  // Load.
  static CReferMgr *Instance();

  // Only the exchange reference, current index 0, no market rules.
  CReferMgr();
  virtual ~CReferMgr() = default;

  // Rereads the references, the selected index (Setting.ini "Parameter" /
  // "TimeZone"; an index outside the list selects 0) and the market rules.
  void Load();

  int32_t GetReferCount() const { return static_cast<int32_t>(refers_.size()); }
  // The name of reference 0 for an index outside the list.
  const char *GetReferName(int32_t index) const;
  int32_t GetCurrentRefer() const { return current_; }
  // Selects the index (0 when outside the list) and saves it.
  void SelectRefer(int32_t index);
  void SaveCurrentRefer() const;
  const std::vector<CReferInfo> &References() const { return refers_; }

  // Copies TimeZone.ini "Name" of the market's folder section (default
  // "交易所") into the buffer and returns its length; 0 for a market index at
  // or above the count.
  int32_t GetMarketZoneName(uint32_t market, char *buffer, int32_t size) const;
  // The market's daylight.ini rule (folder name, exact text first, then
  // without regard to case); null when it has none or the index is at or
  // above the count.
  const CDaylightInfo *GetMarketDaylight(uint32_t market) const;

  // Conversions. A market index at or above the count returns the input
  // unchanged unless said otherwise.
  PackedMinuteStamp MarketToDisplayStamp(uint32_t market, PackedMinuteStamp stamp) const;
  PackedMinuteStamp MarketToUtcStamp(uint32_t market, PackedMinuteStamp stamp) const;
  PackedMinuteStamp UtcToMarketStamp(uint32_t market, PackedMinuteStamp stamp) const;
  // Needs no market; the current reference's own rule applies.
  PackedMinuteStamp UtcToDisplayStamp(PackedMinuteStamp stamp) const;
  // Night hours are folded first with the market's Friday value; for a
  // market index outside the table only the fold is done.
  DateTimeRecord MarketToDisplayTime(uint32_t market, const DateTimeRecord &time) const;
  // Night hours folded first.
  DateTimeRecord DisplayToMarketTime(uint32_t market, const DateTimeRecord &time) const;
  DateTimeRecord UtcToMarketTime(uint32_t market, const DateTimeRecord &time) const;
  // An hour of day (0-23) on the market's trading day, wrapped into 0-23.
  int32_t MarketToDisplayHour(uint32_t market, int32_t hour) const;
  // A quote time: hours of 24 and more reduced first (for any index), then
  // only the hour field shifted as by MarketToDisplayHour.
  PackedSecondStamp MarketToDisplayStampOfDay(uint32_t market, PackedSecondStamp stamp) const;

  // Zone shifts from one zone to another, with the daylight step first. No
  // change at all when either zone is -24 (or outside -23..23). A record
  // whose hour is outside 0-47 is returned unchanged.
  static PackedMinuteStamp ShiftStamp(PackedMinuteStamp stamp, int32_t from, int32_t to, bool add,
                                      const CDaylightInfo *rule);
  static DateTimeRecord ShiftTime(const DateTimeRecord &time, int32_t from, int32_t to, bool add,
                                  const CDaylightInfo *rule);
  static int32_t ShiftHour(int32_t hour, int32_t from, int32_t to, bool add, const CDaylightInfo *rule,
                           const DateTimeRecord &date);

 private:
  int32_t CurrentZone() const;
  // The market's zone and the date of its trading day (false without a store).
  static bool MarketTradeDay(uint32_t market, DateTimeRecord &day);

  int32_t current_ = 0;
  std::vector<CReferInfo> refers_;
  std::map<std::string, CDaylightInfo> marketRules_;
};
