// The trading-day calendars of the markets: holidays, extra workdays on
// weekends and the Friday-night thresholds, with the conversions between the
// open day of a night session and the trading day it counts for.
//
// The tables come from ..\cfg\holiday.ini, ..\cfg\exwkday.ini and
// ..\cfg\FridayEx.ini; the market-store loader refills them on every load.
// No lock: after loading only the GUI thread asks.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "market/calendar/PackedTime.h"

class ProfileSection;

// The days of one day-list section (one market, one year): key "MMDD" of
// month and day, value the day of month.
class CXDayInfo {
 public:
  virtual ~CXDayInfo() = default;

  // Reads keys "01" to "12" of the section (each a comma list of day
  // numbers, at most 1023 characters); items without a day 1-31 are skipped.
  void Load(const char *file, const char *section);
  // The same from the section's entries already read.
  void Load(const ProfileSection &entries);
  // Whether the date's "MMDD" key is present with the date's day as value.
  bool Contains(const DateTimeRecord &date) const;
  // Appends the items of a comma-separated text (empty items included).
  static void Split(const char *text, std::vector<std::string> &items);

  std::map<std::string, int32_t> days;
};

class CWorkdayMgr {
 public:
  using DaySets = std::map<std::string, CXDayInfo>;

  // The process-wide calendar; it holds no days before the first LoadFiles
  // (every weekday is then a trading day).
  static CWorkdayMgr *Instance();

  CWorkdayMgr() = default;
  virtual ~CWorkdayMgr() = default;

  // Day sets of the holiday and extra-workday files, then the Friday file.
  void LoadFiles(const char *holidayFile, const char *extraWorkdayFile, const char *fridayFile);
  // Empties the table and fills it with one set per section of the file.
  static void LoadDaySets(const char *file, DaySets &table);
  // Empties the Friday table and fills it from the sections whose "Flag" is
  // not 0 and whose "Value" (HHMM) is 0 or above.
  void LoadFridayValues(const char *file);

  // Whether the date is listed in the table for the market's folder and the
  // date's year ("%s-%04d"); false for a market index at or above the count.
  bool IsListedDay(uint32_t market, const DateTimeRecord &date, const DaySets &table) const;
  bool IsHoliday(uint32_t market, const DateTimeRecord &date) const;
  bool IsExtraWorkday(uint32_t market, const DateTimeRecord &date) const;
  // Not a holiday, and an extra workday or Monday to Friday.
  bool IsTradeDay(uint32_t market, const DateTimeRecord &date) const;

  // Friday-night threshold in minutes from the evening's midnight (1440 +
  // minutes after midnight); -1 when the market has none, 0 for a market
  // index at or above the count.
  int32_t GetFridayValue(uint32_t market) const;

  // Whether usersetting.ini "MktID" / "OpenDayAsTradeDay" lists the market's
  // code: the text is read as a list of whole numbers (any non-digit
  // separates them). The list is read once per thread and kept until the
  // next LoadFiles (the market-store load, which follows the login's
  // download of the settings files), ReloadUserSettings or a
  // CheckUserSettingsFile that finds the file changed.
  static bool IsOpenDayAsTradeDay(uint32_t market);
  // Makes the next IsOpenDayAsTradeDay of every thread read usersetting.ini
  // again; for a writer of the file outside the market-store load.
  static void ReloadUserSettings();
  // ReloadUserSettings when usersetting.ini was written, created or removed
  // since the last check (its write time, size or presence differ); true
  // when it was. The first check counts as a change. For the main window's
  // one-second timer: the conversions, asked on every quote, never look at
  // the file themselves. GUI thread only.
  static bool CheckUserSettingsFile();

  // The trading day of an open day (time cleared); the date unchanged for a
  // market index at or above the count.
  DateTimeRecord ToTradeDate(uint32_t market, const DateTimeRecord &openDay) const;
  // The open day of a trading day (time cleared); the date unchanged for a
  // market index at or above the count.
  DateTimeRecord FromTradeDate(uint32_t market, const DateTimeRecord &tradeDay) const;

  const DaySets &Holidays() const { return holidays_; }
  const DaySets &ExtraWorkdays() const { return extraWorkdays_; }
  const std::map<std::string, int32_t> &FridayValues() const { return fridayValues_; }

 private:
  // A value no other load of any calendar had: the answers remembered for
  // the tables as loaded carry it, so that they never outlive a load.
  static uint64_t NewTablesId();
  // The answers without the remembered ones.
  bool LookUpTradeDay(uint32_t market, const DateTimeRecord &date) const;
  int32_t LookUpFridayValue(const std::string &folder) const;

  DaySets holidays_;
  DaySets extraWorkdays_;
  std::map<std::string, int32_t> fridayValues_;
  uint64_t tablesId_ = NewTablesId();
};

// The two holiday tables of ..\cfg\hldy.ini and ..\cfg\hldyex.ini. They are
// loaded and kept; no calendar operation reads them.
struct HolidayPair {
  int32_t first;   // the integer after the comma
  int32_t second;  // the integer before it
};
inline constexpr int kHolidayDateCount = 64;
inline constexpr int kWeekendPairCount = 128;

// Section "JJR" keys "1" to "64" into entries 0-63, up to the first 0; then
// section "WKND" keys "1" to "127" into entries 1-127, up to the first value
// that is empty or has no comma.
void LoadHolidayTables();
const std::array<int32_t, kHolidayDateCount> &GetHolidayDates();
const std::array<HolidayPair, kWeekendPairCount> &GetWeekendPairs();
