/*
 * Prepares the query tabs: it maps configured captions to query items, reads the trade date from
 * the adapter and works out a date some days earlier for the range tabs. Captions come from the
 * chaxun section of the user settings file, keys Item1 up to the item count, with an empty string
 * as the default. Dates are handled as eight-digit yyyymmdd strings, and anything else comes back
 * as an empty string rather than an error.
 */
#include "orders/queries/QueryTabs.h"

#include <cstdio>
#include <cstdlib>

#include "core/config/Configure.h"
#include "core/time/Calendar.h"
#include "trading/link/TraderDllApi.h"

namespace {

// The settings file index passed to ConfigureMgr.
constexpr uint8_t kUserSettingIni = 7;

// Exactly eight ASCII digits; signs, spaces and any other length fail.
bool IsEightDigits(const std::string &text) {
  if (text.size() != 8) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> LoadQueryItemCaptions() {
  std::vector<std::string> captions;
  // Index 0 holds Item1, so positions in the list are one below the item numbers.
  for (int i = 1; i <= queryitem::kCount; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "Item%i", i);
    captions.push_back(ConfigureMgr::Instance()->GetString(kUserSettingIni, "chaxun", key, ""));
  }
  return captions;
}

// Returns the 1-based item of the first match, so on duplicate captions the lower item wins; empty
// captions never match, and kNone means no match.
int FindQueryItem(const std::vector<std::string> &captions, const std::string &caption) {
  for (size_t i = 0; i < captions.size() && i < static_cast<size_t>(queryitem::kCount); ++i) {
    if (!captions[i].empty() && captions[i] == caption) return static_cast<int>(i) + 1;
  }
  return queryitem::kNone;
}

// atoi gives 0 for text with no leading digits.
int DateNumber(const std::string &text) { return std::atoi(text.c_str()); }

std::string TradeDateText() {
  if (TraderDllApi.GetTradeDate == nullptr) return std::string();
  char date[64] = {};
  TraderDllApi.GetTradeDate(date);
  date[sizeof date - 1] = '\0';
  const std::string text(date);
  // An unbound function or any date that is not eight digits gives an empty string.
  return IsEightDigits(text) ? text : std::string();
}

std::string DateDaysBefore(const std::string &yyyymmdd, int days) {
  if (!IsEightDigits(yyyymmdd)) return std::string();
  const int value = DateNumber(yyyymmdd);
  int64_t year = value / 10000, month = value / 100 % 100, day = value % 100;
  // The date must be a real calendar day, e.g. day 31 in a 30-day month is refused. StepPrevDay
  // crosses month and year borders one day at a time, and a day count of 0 or below returns the
  // date unchanged.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::string();
  for (int i = 0; i < days; ++i) StepPrevDay(year, month, day);
  char text[32];
  std::snprintf(text, sizeof text, "%u%02u%02u", static_cast<unsigned>(year), static_cast<unsigned>(month),
                static_cast<unsigned>(day));
  return text;
}

// Funds shows one start field set to the trade date, its fourth flag the opposite of
// queryDateEditable. Settlement shows an empty end field, the radios and, when offered, the
// margin-centre option. History trades start 6 days back, trade statistics and money history 30.
// Position details and unknown items keep the defaults.
QueryTabSetup MakeQueryTabSetup(int item, const std::string &tradeDate, bool queryDateEditable, bool cfmmcOffered) {
  QueryTabSetup s;
  s.item = item;
  switch (item) {
    case queryitem::kFunds:
      s.start = {true, "查询日期:", tradeDate, !queryDateEditable};
      s.hint = kDateHint;
      break;
    case queryitem::kSettlement:
      s.marginCenterVisible = cfmmcOffered;
      s.end = {true, "查询日期:", std::string(), false};
      s.radiosVisible = true;
      s.hint = kDateHint;
      break;
    case queryitem::kPositionDetails:
      break;
    case queryitem::kHistoryTrades:
    case queryitem::kTradeStatistics:
    case queryitem::kMoneyHistory: {
      const int back = item == queryitem::kHistoryTrades ? 6 : 30;
      s.start = {true, "起始日期:", DateDaysBefore(tradeDate, back), false};
      s.end = {true, "结束日期:", tradeDate, false};
      s.hint = kDateHint;
      break;
    }
    case queryitem::kOtherPage:
      s.showOtherPage = true;
      break;
    default:
      break;
  }
  return s;
}

StatementKindSetup MakeStatementKindSetup(bool monthly) {
  // Monthly statements ask for a month and daily ones for a date, each with its own hint.
  return monthly ? StatementKindSetup{"查询月份:", kMonthHint} : StatementKindSetup{"查询日期:", kDateHint};
}
