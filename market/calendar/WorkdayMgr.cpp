#include "market/calendar/WorkdayMgr.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "core/base/FileIO.h"
#include "core/base/FileTimes.h"
#include "core/config/Configure.h"
#include "market/calendar/ProfileSection.h"
#include "market/calendar/SectionLookup.h"
#include "market/store/MarketTables.h"
#include "platform/kernel/Profile.h"

namespace {

constexpr int32_t kNightClose = 1440;  // a close at or after midnight means a night session

void StepDays(DateTimeRecord &d, int n) {
  for (int i = 0; i < n; ++i) {
    d.NextDay();
  }
  for (int i = 0; i > n; --i) {
    d.PrevDay();
  }
}

// True when the digits of text, read as whole numbers separated by any
// non-digit, include value.
bool ListsNumber(const char *text, uint32_t value) {
  const char *p = text;
  while (*p != '\0') {
    if (*p < '0' || *p > '9') {
      ++p;
      continue;
    }
    uint64_t n = 0;
    bool tooLong = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
      n = n * 10 + static_cast<uint64_t>(*p - '0');
      if (n > 0xFFFFFFFFull) {
        tooLong = true;
        n = 0xFFFFFFFFull;  // keeps the sum bounded; such a run names no code
      }
    }
    if (!tooLong && n == value) {
      return true;
    }
  }
  return false;
}

// "01" .. "31": two digits of a number below 100.
void TwoDigits(int32_t n, char *out) {
  out[0] = static_cast<char>('0' + n / 10);
  out[1] = static_cast<char>('0' + n % 10);
}

// What a thread remembers of each market: the last date asked for with its
// trading-day answer, and the Friday threshold, each with the tables and the
// market folder it was found with. A market's quotes ask the same questions
// over and over; a remembered answer costs a few comparisons. Per thread:
// the queries themselves take no lock.
constexpr size_t kFolderSize = sizeof(MarketInfoRecord::folder);

struct TradeDayMemo {
  uint64_t tablesId = 0;  // 0: nothing remembered
  char folder[kFolderSize] = {};
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  bool tradeDay = false;
};

struct FridayMemo {
  uint64_t tablesId = 0;
  char folder[kFolderSize] = {};
  int32_t value = -1;
};

thread_local std::array<TradeDayMemo, kMaxMarkets> t_tradeDays;
thread_local std::array<FridayMemo, kMaxMarkets> t_fridayValues;

// The open-day list of usersetting.ini as a thread last read it, with the
// settings generation it was read in: each conversion of a night market's
// dates asks for it, and reading the file costs far more than the rest.
std::atomic<uint64_t> g_userSettingsGeneration{1};

constexpr uint8_t kUserSettingsKind = 7;  // ..\cfg\usersetting.ini

// The file's stamp at the last check; the first check counts as a change.
// GUI thread only.
struct UserSettingsWatch {
  bool looked = false;
  FileStamp stamp;
};

UserSettingsWatch g_userSettingsWatch;

struct OpenDayListMemo {
  uint64_t generation = 0;  // 0: not read yet
  char list[256] = {};
};

thread_local OpenDayListMemo t_openDayList;

const char *OpenDayList() {
  OpenDayListMemo &memo = t_openDayList;
  const uint64_t generation = g_userSettingsGeneration.load(std::memory_order_acquire);
  if (memo.generation != generation) {
    std::memset(memo.list, 0, sizeof memo.list);
    GetPrivateProfileStringA("MktID", "OpenDayAsTradeDay", "", memo.list, sizeof memo.list,
                            ConfigureMgr::GetDefaultsReadPath(kUserSettingsKind).c_str());
    memo.generation = generation;
  }
  return memo.list;
}

bool SameFolder(const char (&folder)[kFolderSize], const MarketInfoRecord &info) {
  return std::memcmp(folder, info.folder, kFolderSize) == 0;
}

bool SameDate(const TradeDayMemo &m, const DateTimeRecord &date) {
  return m.year == date.year && m.month == date.month && m.day == date.day;
}

std::array<int32_t, kHolidayDateCount> &HolidayDates() {
  static std::array<int32_t, kHolidayDateCount> table{};
  return table;
}

std::array<HolidayPair, kWeekendPairCount> &WeekendPairs() {
  static std::array<HolidayPair, kWeekendPairCount> table{};
  return table;
}

}  // namespace

// --- CXDayInfo -----------------------------------------------------------------

void CXDayInfo::Split(const char *text, std::vector<std::string> &items) {
  const char *start = text;
  for (const char *p = text;; ++p) {
    if (*p == ',' || *p == '\0') {
      items.emplace_back(start, static_cast<size_t>(p - start));
      if (*p == '\0') {
        return;
      }
      start = p + 1;
    }
  }
}

void CXDayInfo::Load(const char *file, const char *section) { Load(ProfileSection(file, section)); }

void CXDayInfo::Load(const ProfileSection &entries) {
  days.clear();
  for (int month = 1; month <= 12; ++month) {
    char key[3] = {};
    TwoDigits(month, key);
    const std::string value = entries.String(key, "", 1024);
    if (value.empty()) {
      continue;
    }
    std::vector<std::string> items;
    Split(value.c_str(), items);
    for (const std::string &item : items) {
      const int32_t day = calendar_text::LeadingInt(item.c_str());
      if (day < 1 || day > 31) {
        continue;  // names no day of a month; its key would not be "MMDD"
      }
      char dayKey[5] = {};
      TwoDigits(month, dayKey);
      TwoDigits(day, dayKey + 2);
      days[dayKey] = day;
    }
  }
}

bool CXDayInfo::Contains(const DateTimeRecord &date) const {
  if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) {
    return false;
  }
  char key[8];
  std::snprintf(key, sizeof key, "%02d%02d", date.month, date.day);
  const auto it = days.find(key);
  return it != days.end() && it->second == date.day;
}

// --- CWorkdayMgr ---------------------------------------------------------------

CWorkdayMgr *CWorkdayMgr::Instance() {
  static CWorkdayMgr instance;
  return &instance;
}

uint64_t CWorkdayMgr::NewTablesId() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

void CWorkdayMgr::LoadFiles(const char *holidayFile, const char *extraWorkdayFile, const char *fridayFile) {
  LoadDaySets(holidayFile, holidays_);
  LoadDaySets(extraWorkdayFile, extraWorkdays_);
  LoadFridayValues(fridayFile);
  tablesId_ = NewTablesId();
  ReloadUserSettings();
}

void CWorkdayMgr::ReloadUserSettings() { g_userSettingsGeneration.fetch_add(1, std::memory_order_acq_rel); }

bool CWorkdayMgr::CheckUserSettingsFile() {
  const FileStamp now = StampOfFile(ConfigureMgr::GetDefaultsReadPath(kUserSettingsKind).c_str());
  UserSettingsWatch &watch = g_userSettingsWatch;
  if (watch.looked && watch.stamp == now) {
    return false;
  }
  watch.looked = true;
  watch.stamp = now;
  ReloadUserSettings();
  return true;
}

void CWorkdayMgr::LoadDaySets(const char *file, DaySets &table) {
  table.clear();
  for (const ProfileSectionEntries &section : ReadProfileSections(file)) {
    CXDayInfo set;
    set.Load(ProfileSection(section.entries));
    table[section.name] = std::move(set);
  }
}

void CWorkdayMgr::LoadFridayValues(const char *file) {
  fridayValues_.clear();
  for (const ProfileSectionEntries &section : ReadProfileSections(file)) {
    const ProfileSection entries(section.entries);
    const int32_t flag = entries.Int("Flag", 0);
    const int32_t value = entries.Int("Value", -1);
    if (flag == 0 || value < 0) {
      continue;
    }
    // HHMM after the evening's midnight; 64-bit so that no value overflows.
    const int64_t minutes = static_cast<int64_t>(value) / 100 * 60 + value % 100 + 1440;
    fridayValues_[section.name] = minutes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(minutes);
  }
  tablesId_ = NewTablesId();
}

bool CWorkdayMgr::IsListedDay(uint32_t market, const DateTimeRecord &date, const DaySets &table) const {
  const MarketInfoRecord *info = GetMarketInfo(market);
  if (info == nullptr) {
    return false;
  }
  char key[64];
  std::snprintf(key, sizeof key, "%s-%04d", MarketFolderName(*info).c_str(), date.year);
  const CXDayInfo *set = calendar_text::FindSection(table, key);
  return set != nullptr && set->Contains(date);
}

bool CWorkdayMgr::IsHoliday(uint32_t market, const DateTimeRecord &date) const {
  return IsListedDay(market, date, holidays_);
}

bool CWorkdayMgr::IsExtraWorkday(uint32_t market, const DateTimeRecord &date) const {
  return IsListedDay(market, date, extraWorkdays_);
}

bool CWorkdayMgr::IsTradeDay(uint32_t market, const DateTimeRecord &date) const {
  const MarketInfoRecord *info = GetMarketInfo(market);
  if (info == nullptr || market >= kMaxMarkets) {
    return LookUpTradeDay(market, date);
  }
  TradeDayMemo &memo = t_tradeDays[market];
  if (memo.tablesId != tablesId_ || !SameDate(memo, date) || !SameFolder(memo.folder, *info)) {
    memo.tradeDay = LookUpTradeDay(market, date);
    memo.tablesId = tablesId_;
    std::memcpy(memo.folder, info->folder, kFolderSize);
    memo.year = date.year;
    memo.month = date.month;
    memo.day = date.day;
  }
  return memo.tradeDay;
}

bool CWorkdayMgr::LookUpTradeDay(uint32_t market, const DateTimeRecord &date) const {
  if (IsHoliday(market, date)) {
    return false;
  }
  if (IsExtraWorkday(market, date)) {
    return true;
  }
  return !date.IsWeekend();
}

int32_t CWorkdayMgr::GetFridayValue(uint32_t market) const {
  const MarketInfoRecord *info = GetMarketInfo(market);
  if (info == nullptr) {
    return 0;
  }
  if (market >= kMaxMarkets) {
    return LookUpFridayValue(MarketFolderName(*info));
  }
  FridayMemo &memo = t_fridayValues[market];
  if (memo.tablesId != tablesId_ || !SameFolder(memo.folder, *info)) {
    memo.value = LookUpFridayValue(MarketFolderName(*info));
    memo.tablesId = tablesId_;
    std::memcpy(memo.folder, info->folder, kFolderSize);
  }
  return memo.value;
}

int32_t CWorkdayMgr::LookUpFridayValue(const std::string &folder) const {
  const int32_t *value = calendar_text::FindSection(fridayValues_, folder);
  return value != nullptr ? *value : -1;
}

bool CWorkdayMgr::IsOpenDayAsTradeDay(uint32_t market) {
  const MarketInfoRecord *info = GetMarketInfo(market);
  if (info == nullptr) {
    return false;
  }
  return ListsNumber(OpenDayList(), static_cast<uint16_t>(info->code));
}

DateTimeRecord CWorkdayMgr::ToTradeDate(uint32_t market, const DateTimeRecord &openDay) const {
  const MarketInfoRecord *info = GetMarketInfo(market);
  if (info == nullptr) {
    return openDay;
  }
  DateTimeRecord p = openDay;
  p.ClearTime();
  if (info->dayClose < kNightClose) {
    return p;
  }
  if (!IsOpenDayAsTradeDay(market)) {
    StepDays(p, 1);
  }
  if (GetFridayValue(market) >= 0) {
    const int32_t dow = openDay.DayOfWeek();
    if (dow == 5) {
      StepDays(p, 2);
    } else if (dow == 6) {
      StepDays(p, 1);
    }
  }
  return p;
}

DateTimeRecord CWorkdayMgr::FromTradeDate(uint32_t market, const DateTimeRecord &tradeDay) const {
  const MarketInfoRecord *info = GetMarketInfo(market);
  if (info == nullptr) {
    return tradeDay;
  }
  DateTimeRecord p = tradeDay;
  p.ClearTime();
  if (info->dayClose < kNightClose) {
    return p;
  }
  if (!IsOpenDayAsTradeDay(market)) {
    StepDays(p, -1);
  }
  if (GetFridayValue(market) >= 0) {
    const int32_t dow = tradeDay.DayOfWeek();
    if (dow == 1) {
      StepDays(p, -2);
    } else if (dow == 0) {
      StepDays(p, -1);
    }
  }
  return p;
}

// --- Holiday tables ----------------------------------------------------------------

void LoadHolidayTables() {
  std::array<int32_t, kHolidayDateCount> &dates = HolidayDates();
  dates.fill(0);
  for (unsigned i = 1; i <= kHolidayDateCount; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "%u", i);
    const auto value = static_cast<int32_t>(GetPrivateProfileIntA("JJR", key, 0, "..\\cfg\\hldy.ini"));
    if (value == 0) {
      break;
    }
    dates[i - 1] = value;
  }

  std::array<HolidayPair, kWeekendPairCount> &pairs = WeekendPairs();
  pairs.fill(HolidayPair{0, 0});
  for (unsigned j = 1; j < kWeekendPairCount; ++j) {
    char key[16];
    std::snprintf(key, sizeof key, "%u", j);
    char value[16] = {};
    GetPrivateProfileStringA("WKND", key, "", value, sizeof value, "..\\cfg\\hldyex.ini");
    const char *comma = value[0] != '\0' ? std::strchr(value, ',') : nullptr;
    if (comma == nullptr) {
      break;
    }
    pairs[j] = HolidayPair{calendar_text::LeadingInt(comma + 1), calendar_text::LeadingInt(value)};
  }
}

const std::array<int32_t, kHolidayDateCount> &GetHolidayDates() { return HolidayDates(); }

const std::array<HolidayPair, kWeekendPairCount> &GetWeekendPairs() { return WeekendPairs(); }
