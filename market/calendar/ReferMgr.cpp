#include "market/calendar/ReferMgr.h"

#include <cstdio>
#include <set>

#include "core/config/Configure.h"
#include "market/calendar/ProfileSection.h"
#include "market/calendar/SectionLookup.h"
#include "market/calendar/WorkdayMgr.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "platform/kernel/Profile.h"

namespace {

constexpr char kTimeZoneFile[] = "..\\cfg\\TimeZone.ini";
constexpr char kDaylightFile[] = "..\\cfg\\daylight.ini";
constexpr char kExchangeName[] = "交易所";
constexpr uint8_t kSettingKind = 4;  // Setting.ini

constexpr bool kAdd = true;
constexpr bool kRemove = false;

CReferInfo ExchangeRefer() {
  CReferInfo r;
  r.zone = kNoZone;
  r.name = kExchangeName;
  return r;
}

bool Converts(int32_t zone) { return zone >= -23 && zone <= 23; }

int32_t WrapHour(int64_t h) { return static_cast<int32_t>(((h % 24) + 24) % 24); }

CDaylightInfo ReadRule(const ProfileSection &entries) {
  CDaylightInfo rule;
  rule.begin = entries.Int("begin", 0);
  rule.end = entries.Int("end", 0);
  rule.bias = entries.Int("bias", 0);
  return rule;
}

// The numbers n of sections named "Refer<n>" (n written as "%d" writes it)
// with 1 <= n <= total, ascending. Reading only the sections that exist gives
// what a walk over 1..total would, whatever total the file claims.
std::set<int32_t> ReferNumbers(const std::vector<std::string> &sections, int32_t total) {
  std::set<int32_t> numbers;
  for (const std::string &s : sections) {
    if (s.size() <= 5 || s.size() > 15 || !calendar_text::EqualNoCase(std::string_view(s).substr(0, 5), "Refer") ||
        s[5] == '0') {
      continue;
    }
    int64_t n = 0;
    bool digits = true;
    for (size_t i = 5; i < s.size(); ++i) {
      if (s[i] < '0' || s[i] > '9') {
        digits = false;
        break;
      }
      n = n * 10 + (s[i] - '0');
    }
    if (digits && n >= 1 && n <= total) {
      numbers.insert(static_cast<int32_t>(n));
    }
  }
  return numbers;
}

// The stamp's date one day forward or back; the hour is set afterwards by
// the caller, so only the date has to be valid for the step.
PackedMinuteStamp StepStampDate(PackedMinuteStamp s, bool forward) {
  PackedMinuteStamp d = PackedMinuteStamp::Make(s.Year(), s.Month(), s.Day());
  if (forward) {
    d.NextDay();
  } else {
    d.PrevDay();
  }
  return PackedMinuteStamp::Make(d.Year(), d.Month(), d.Day(), s.Hour(), s.Minute());
}

}  // namespace

// --- CDaylightInfo -----------------------------------------------------------------

bool CDaylightInfo::InWindow(int64_t year, int64_t month, int64_t day) const {
  const int64_t date = year * 10000 + month * 100 + day;
  return begin <= date && date < end;
}

PackedMinuteStamp CDaylightInfo::ApplyToStamp(const CDaylightInfo *rule, PackedMinuteStamp stamp, bool add) {
  if (rule == nullptr || rule->bias != 60 || !rule->InWindow(stamp.Year(), stamp.Month(), stamp.Day()) ||
      stamp.IsValid() == 0) {
    return stamp;
  }
  const uint32_t hour = stamp.Hour();
  if (add) {
    if (hour == 23) {
      stamp.NextDay();
      return PackedMinuteStamp::Make(stamp.Year(), stamp.Month(), stamp.Day(), 0, stamp.Minute());
    }
    return PackedMinuteStamp::Make(stamp.Year(), stamp.Month(), stamp.Day(), hour + 1, stamp.Minute());
  }
  if (hour == 0) {
    stamp.PrevDay();
    return PackedMinuteStamp::Make(stamp.Year(), stamp.Month(), stamp.Day(), 23, stamp.Minute());
  }
  return PackedMinuteStamp::Make(stamp.Year(), stamp.Month(), stamp.Day(), hour - 1, stamp.Minute());
}

DateTimeRecord CDaylightInfo::ApplyToTime(const CDaylightInfo *rule, const DateTimeRecord &time, bool add) {
  DateTimeRecord r = time;
  if (rule == nullptr || rule->bias != 60 || !rule->InWindow(time)) {
    return r;
  }
  if (add) {
    r.NextHour();
  } else {
    r.PrevHour();
  }
  return r;
}

int32_t CDaylightInfo::ApplyToHour(const CDaylightInfo *rule, int32_t hour, const DateTimeRecord &date, bool add) {
  if (rule == nullptr || !rule->InWindow(date)) {
    return hour;
  }
  int64_t h = hour;
  if (rule->bias == 60) {
    h += add ? 1 : -1;
  }
  return WrapHour(h);
}

// --- CReferMgr -----------------------------------------------------------------------

CReferMgr *CReferMgr::Instance() {
  static CReferMgr instance;
  return &instance;
}

CReferMgr::CReferMgr() { refers_.push_back(ExchangeRefer()); }

void CReferMgr::Load() {
  // Each file is read once, all its sections together.
  const std::vector<ProfileSectionEntries> zones = ReadProfileSections(kTimeZoneFile);
  const int32_t total = ProfileSection(zones, "Parameter").Int("TotalNum", 0);
  refers_.clear();
  refers_.push_back(ExchangeRefer());
  std::vector<std::string> sections;
  for (const ProfileSectionEntries &section : zones) sections.push_back(section.name);
  for (const int32_t n : ReferNumbers(sections, total)) {
    char section[24];
    std::snprintf(section, sizeof section, "Refer%d", n);
    const ProfileSection entries(zones, section);
    CReferInfo refer;
    refer.zone = entries.Int("TimeZone", 0);
    refer.name = entries.String("Name", "", 32);
    if (refer.name.empty()) {
      continue;
    }
    refer.daylight = ReadRule(entries);
    refers_.push_back(std::move(refer));
  }

  current_ = ConfigureMgr::Instance()->GetInt(kSettingKind, "Parameter", "TimeZone", 0);
  if (current_ < 0 || current_ >= GetReferCount()) {
    current_ = 0;
  }

  marketRules_.clear();
  for (const ProfileSectionEntries &section : ReadProfileSections(kDaylightFile)) {
    marketRules_[section.name] = ReadRule(ProfileSection(section.entries));
  }
}

const char *CReferMgr::GetReferName(int32_t index) const {
  if (index < 0 || index >= GetReferCount()) {
    index = 0;
  }
  return refers_[static_cast<size_t>(index)].name.c_str();
}

void CReferMgr::SelectRefer(int32_t index) {
  current_ = (index >= 0 && index < GetReferCount()) ? index : 0;
  SaveCurrentRefer();
}

void CReferMgr::SaveCurrentRefer() const {
  ConfigureMgr::Instance()->SetInt(kSettingKind, "Parameter", "TimeZone", current_);
}

int32_t CReferMgr::GetMarketZoneName(uint32_t market, char *buffer, int32_t size) const {
  const MarketInfoRecord *info = GetMarketInfo(market);
  if (info == nullptr || buffer == nullptr || size <= 0) {
    return 0;
  }
  return static_cast<int32_t>(GetPrivateProfileStringA(MarketFolderName(*info).c_str(), "Name", kExchangeName,
                                                       buffer, static_cast<DWORD>(size), kTimeZoneFile));
}

const CDaylightInfo *CReferMgr::GetMarketDaylight(uint32_t market) const {
  const MarketInfoRecord *info = GetMarketInfo(market);
  if (info == nullptr) {
    return nullptr;
  }
  return calendar_text::FindSection(marketRules_, MarketFolderName(*info));
}

int32_t CReferMgr::CurrentZone() const { return refers_[static_cast<size_t>(current_)].zone; }

bool CReferMgr::MarketTradeDay(uint32_t market, DateTimeRecord &day) {
  const TMarketData *store = GetMarketData(market);
  if (store == nullptr) {
    return false;
  }
  day = CWorkdayMgr::Instance()->ToTradeDate(market, store->marketTime);
  return true;
}

// --- Conversions ---------------------------------------------------------------------

PackedMinuteStamp CReferMgr::MarketToDisplayStamp(uint32_t market, PackedMinuteStamp stamp) const {
  const MarketInfoRecord *info = GetMarketInfo(market);
  if (info == nullptr) {
    return stamp;
  }
  return ShiftStamp(stamp, info->timeZone, CurrentZone(), kRemove, GetMarketDaylight(market));
}

PackedMinuteStamp CReferMgr::MarketToUtcStamp(uint32_t market, PackedMinuteStamp stamp) const {
  const MarketInfoRecord *info = GetMarketInfo(market);
  if (info == nullptr) {
    return stamp;
  }
  return ShiftStamp(stamp, info->timeZone, 0, kRemove, GetMarketDaylight(market));
}

PackedMinuteStamp CReferMgr::UtcToMarketStamp(uint32_t market, PackedMinuteStamp stamp) const {
  const MarketInfoRecord *info = GetMarketInfo(market);
  if (info == nullptr) {
    return stamp;
  }
  return ShiftStamp(stamp, 0, info->timeZone, kAdd, GetMarketDaylight(market));
}

PackedMinuteStamp CReferMgr::UtcToDisplayStamp(PackedMinuteStamp stamp) const {
  return ShiftStamp(stamp, 0, CurrentZone(), kAdd, &refers_[static_cast<size_t>(current_)].daylight);
}

DateTimeRecord CReferMgr::MarketToDisplayTime(uint32_t market, const DateTimeRecord &time) const {
  const DateTimeRecord folded = time.FoldNightHours(CWorkdayMgr::Instance()->GetFridayValue(market));
  const MarketInfoRecord *info = GetMarketInfo(market);
  if (info == nullptr) {
    return folded;
  }
  return ShiftTime(folded, info->timeZone, CurrentZone(), kRemove, GetMarketDaylight(market));
}

DateTimeRecord CReferMgr::DisplayToMarketTime(uint32_t market, const DateTimeRecord &time) const {
  const MarketInfoRecord *info = GetMarketInfo(market);
  if (info == nullptr) {
    return time;
  }
  const DateTimeRecord folded = time.FoldNightHours(CWorkdayMgr::Instance()->GetFridayValue(market));
  return ShiftTime(folded, CurrentZone(), info->timeZone, kAdd, GetMarketDaylight(market));
}

DateTimeRecord CReferMgr::UtcToMarketTime(uint32_t market, const DateTimeRecord &time) const {
  const MarketInfoRecord *info = GetMarketInfo(market);
  if (info == nullptr) {
    return time;
  }
  const DateTimeRecord folded = time.FoldNightHours(CWorkdayMgr::Instance()->GetFridayValue(market));
  return ShiftTime(folded, 0, info->timeZone, kAdd, GetMarketDaylight(market));
}

int32_t CReferMgr::MarketToDisplayHour(uint32_t market, int32_t hour) const {
  const MarketInfoRecord *info = GetMarketInfo(market);
  if (info == nullptr) {
    return hour;
  }
  DateTimeRecord day{};
  const CDaylightInfo *rule = MarketTradeDay(market, day) ? GetMarketDaylight(market) : nullptr;
  return ShiftHour(hour, info->timeZone, CurrentZone(), kRemove, rule, day);
}

PackedSecondStamp CReferMgr::MarketToDisplayStampOfDay(uint32_t market, PackedSecondStamp stamp) const {
  int32_t hour = static_cast<int32_t>(stamp.Hour());
  while (hour >= 24) {
    hour -= 24;
  }
  const MarketInfoRecord *info = GetMarketInfo(market);
  if (info != nullptr) {
    DateTimeRecord day{};
    const CDaylightInfo *rule = MarketTradeDay(market, day) ? GetMarketDaylight(market) : nullptr;
    hour = ShiftHour(hour, info->timeZone, CurrentZone(), kRemove, rule, day);
  }
  constexpr uint32_t kHourBits = 0x3Fu << 12;
  return PackedSecondStamp((stamp.value & ~kHourBits) | (static_cast<uint32_t>(hour) & 0x3Fu) << 12);
}

// --- Zone shifts ---------------------------------------------------------------------

PackedMinuteStamp CReferMgr::ShiftStamp(PackedMinuteStamp stamp, int32_t from, int32_t to, bool add,
                                        const CDaylightInfo *rule) {
  if (!Converts(from) || !Converts(to)) {
    return stamp;
  }
  PackedMinuteStamp s = CDaylightInfo::ApplyToStamp(rule, stamp, add);
  int32_t h = static_cast<int32_t>(s.Hour()) + to - from;  // within -46..77
  while (h > 23) {
    s = StepStampDate(s, true);
    h -= 24;
  }
  while (h < 0) {
    s = StepStampDate(s, false);
    h += 24;
  }
  return PackedMinuteStamp::Make(s.Year(), s.Month(), s.Day(), static_cast<uint32_t>(h), s.Minute());
}

DateTimeRecord CReferMgr::ShiftTime(const DateTimeRecord &time, int32_t from, int32_t to, bool add,
                                    const CDaylightInfo *rule) {
  if (!Converts(from) || !Converts(to) || time.hour < 0 || time.hour > 47) {
    return time;
  }
  DateTimeRecord r = CDaylightInfo::ApplyToTime(rule, time, add);
  int32_t h = r.hour + to - from;  // within -47..94
  while (h > 23) {
    r.NextDay();
    h -= 24;
  }
  while (h < 0) {
    r.PrevDay();
    h += 24;
  }
  r.hour = h;
  return r;
}

int32_t CReferMgr::ShiftHour(int32_t hour, int32_t from, int32_t to, bool add, const CDaylightInfo *rule,
                             const DateTimeRecord &date) {
  if (!Converts(from) || !Converts(to)) {
    return hour;
  }
  const int32_t h = CDaylightInfo::ApplyToHour(rule, hour, date, add);
  return WrapHour(static_cast<int64_t>(h) + to - from);
}
