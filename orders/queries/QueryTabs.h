// The tabs of the queries page: which query each caption stands for, and
// how the page is set up when a tab is chosen (the form applies the set-up:
// which date fields are shown, their labels and texts, the statement-kind
// radio buttons and the hint of the status label).
//
// Dates are texts yyyymmdd (a month yyyymm) compared as decimal numbers.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The item number of a tab: the key Item1..Item7 of usersetting.ini
// section chaxun whose text is the tab's caption.
namespace queryitem {
inline constexpr int kNone = 0;
inline constexpr int kFunds = 1;
inline constexpr int kSettlement = 2;
inline constexpr int kPositionDetails = 3;
inline constexpr int kHistoryTrades = 4;
inline constexpr int kTradeStatistics = 5;
inline constexpr int kMoneyHistory = 6;
inline constexpr int kOtherPage = 7;
inline constexpr int kCount = 7;
}  // namespace queryitem

// The hints of the status label.
inline constexpr const char *kDateHint = "日期格式为YYYYMMDD，如20070801。";
inline constexpr const char *kMonthHint = "月份格式为YYYYMM，如200708。";

// The seven captions Item1..Item7 (an empty text for a missing key).
std::vector<std::string> LoadQueryItemCaptions();
// The item of a caption: the first non-empty Item text equal to it; 0 when
// none is.
int FindQueryItem(const std::vector<std::string> &captions, const std::string &caption);

// A date text as a decimal number (atoi: leading digits; 0 for none).
int DateNumber(const std::string &text);
// The adapter's trading day (GetTradeDate) as yyyymmdd; empty while it is
// not bound or answers no date of eight digits.
std::string TradeDateText();
// The date `days` calendar days before a yyyymmdd text, as "%u%02u%02u";
// empty for a text that is not a date.
std::string DateDaysBefore(const std::string &yyyymmdd, int days);

// One date edit with its label. A text that is not set leaves the edit's
// text as it is.
struct QueryDateField {
  bool visible = false;
  std::string label;
  std::optional<std::string> text;
  bool readOnly = false;
};

// The page for a tab.
struct QueryTabSetup {
  int item = queryitem::kNone;
  // Item7: the query panel is hidden and the other page shown and focused.
  bool showOtherPage = false;
  // The margin-monitoring-center button (settlement statement only, when
  // the adapter offers QueryCFMMC).
  bool marginCenterVisible = false;
  QueryDateField start;
  QueryDateField end;
  // The daily and monthly radio buttons; when shown, daily is checked.
  bool radiosVisible = false;
  // The blue hint shown in the status label; none for position details,
  // Item7 and an unknown caption.
  std::optional<std::string> hint;
};

// The set-up of an item: tradeDate is TradeDateText(); queryDateEditable
// is ..\cfg\consign.ini UI/QueryDate (default 1) not 0; cfmmcOffered when
// the adapter has QueryCFMMC.
QueryTabSetup MakeQueryTabSetup(int item, const std::string &tradeDate, bool queryDateEditable, bool cfmmcOffered);

// The daily (日结单) and monthly (月结单) buttons of the statement: the end
// date is emptied, its label and the blue hint follow the kind.
struct StatementKindSetup {
  std::string endLabel;
  std::string hint;
};
StatementKindSetup MakeStatementKindSetup(bool monthly);
