/*
 * Runs one statistics report. GenerateReport clears the shared state, fixes the date range, and
 * takes the first trading day's statement from the store or asks the adapter for it. Each answer
 * arrives in AddSettlementStatement, which feeds TakeStatements; that loop parses, stores adapter
 * texts, and walks on through stored days until a day must be queried or the range ends. The end
 * posts a message, so OnStatementsDone builds the statistics and writes the report on the dialog's
 * own message turn; failures queue their text for OnQueryFailed. NextStatementDate and
 * StatementDateStep carry the walk's position between these calls.
 */
#include "orders/statements/TongJiFlow.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/base/Directory.h"
#include "core/base/SafeFiles.h"
#include "orders/statements/StatementStore.h"
#include "orders/statements/TradeStatistics.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/PathMap.h"
#include "platform/user/MessageBox.h"

namespace {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Years are counted from March so that a leap day falls last; the month index below is 0 for
  // March and 11 for February. Worked example: 1970-01-01 gives y 1969, era 4, yoe 369, doy 306,
  // doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
  y -= m <= 2 ? 1 : 0;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

DateTimeRecord CivilFromDays(int64_t z) {
  // This is the inverse of DaysFromCivil: it shifts the epoch to a March 1 and splits the count
  // into 400-year eras of 146097 days, so day 0 comes back as 1970-01-01.
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  // mp counts months from March, so a January or February result belongs to the next civil year.
  const int64_t m = mp + (mp < 10 ? 3 : -9);
  DateTimeRecord date{};
  date.SetDate(static_cast<int32_t>(yoe + era * 400 + (m <= 2 ? 1 : 0)), static_cast<int32_t>(m),
               static_cast<int32_t>(d));
  return date;
}

int64_t DayNumber(const DateTimeRecord &date) { return DaysFromCivil(date.year, date.month, date.day); }

int64_t DateKey(const DateTimeRecord &date) {
  return static_cast<int64_t>(date.year) * 10000 + static_cast<int64_t>(date.month) * 100 + date.day;
}

void FormatDate(const DateTimeRecord &date, char *buffer) {
  std::snprintf(buffer, 16, "%04d%02d%02d", date.year, date.month, date.day);
}

// A text without its statement: the adapter's word that none exists.
bool SaysNoStatement(const char *text) {
  return std::strstr(text, "未发布") != nullptr || std::strstr(text, "未生成") != nullptr;
}

bool FileExists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The host path of a Windows-form path with its links resolved; empty when
// it does not exist.
std::string ResolvedHostPath(const char *path) {
  const std::string host = MapPathToHost(path);
  char resolved[PATH_MAX];
  if (realpath(host.c_str(), resolved) == nullptr) return std::string();
  return resolved;
}

}  // namespace

bool IsInsideTempFolder(const char *path) {
  if (path == nullptr || *path == '\0') return false;
  char temp[MAX_PATH * 4];
  const DWORD n = GetTempPathA(sizeof temp, temp);
  if (n == 0 || n >= sizeof temp) return false;
  const std::string folder = ResolvedHostPath(temp);
  const std::string file = ResolvedHostPath(path);
  if (folder.empty() || file.empty()) return false;
  // The trailing separator keeps a sibling folder such as /tmpx from matching /tmp, and the size
  // test keeps the folder itself from counting as inside.
  const std::string prefix = folder == "/" ? folder : folder + "/";
  return file.size() > prefix.size() && file.compare(0, prefix.size(), prefix) == 0;
}

TongJiFlow::TongJiFlow(TongJiHost &host, StatementState &state) : host_(host), state_(state) {
  PickerEnd = host_.Today();
  PickerEnd.hour = PickerEnd.minute = PickerEnd.second = 0;
  PickerStart = CivilFromDays(DayNumber(PickerEnd) - 30);
}

void TongJiFlow::SetPickers(const DateTimeRecord &from, const DateTimeRecord &to) {
  PickerStart = from;
  PickerEnd = to;
}

void TongJiFlow::GenerateReport() {
  StatisticsTables &tables = state_.tables;
  tables.PriceBegin.Clear();
  tables.PriceEnd.Clear();
  // What a failed run left behind would be counted twice.
  tables.ClearAfterReport();
  // Section flags otherwise carry across files, so without this reset they would leak in from the
  // previous run.
  state_.sections = SectionStates{};
  state_.StatementDateStep = 0;
  std::memset(state_.StatementDateText, 0, sizeof state_.StatementDateText);

  const std::string investor = host_.InvestorID();
  const std::string folder = StatementStoreFolder(investor.c_str());
  if (!folder.empty()) CreateDirectoryPath(folder.c_str());

  const DateTimeRecord today = host_.Today();
  if (RangeMode == kRangePickers) {
    // The count is inclusive: pickers on the 1st and the 7th differ by 6 days and give DayCount 7.
    const int64_t days = DayNumber(PickerEnd) - DayNumber(PickerStart);
    if (days < 0) {
      host_.ShowMessage("开始日期必须早于结束日期。  ", "提示", MB_OK, false);
      return;
    }
    DayCount = static_cast<int32_t>(days + 1);
    FormatDate(PickerStart, StartDateText);
    FormatDate(PickerEnd, EndDateText);
  } else {
    const bool month = RangeMode == kRangeLastMonth;
    // A week runs from today minus 7 to yesterday, seven days; a month runs from today minus 30 to
    // yesterday, thirty days.
    FormatDate(CivilFromDays(DayNumber(today) - (month ? 30 : 7)), StartDateText);
    FormatDate(CivilFromDays(DayNumber(today) - 1), EndDateText);
    DayCount = month ? 30 : 7;
  }

  // This must come before the walk, because NextStatementDate stops at the first date not before
  // CurrentTradeDay.
  LoadCurrentTradeDay();
  if (!NextStatementDate(state_.StatementDateText)) {
    host_.ShowMessage("当前日期区间内没有结算信息", "提示", MB_OK, true);
    return;
  }
  const std::string stored = StoredStatementPath(investor.c_str(), state_.StatementDateText);
  std::string text;
  // A stored day is parsed at once without a query; only a file that does not open goes to the
  // adapter.
  if (!stored.empty() && LoadStoredStatement(stored.c_str(), &text)) {
    if (!TakeStatements(std::move(text), false)) return;
  } else if (!SendQuery()) {
    return;
  }
  // Posted messages run only after this returns. So even a walk that has already posted its end
  // has the button switched back to usable later, by OnStatementsDone.
  host_.SetButtonWaiting(true);
}

bool TongJiFlow::SendQuery() {
  if (host_.QuerySettlementInfo(state_.StatementDateText) == 0) return true;
  // Nothing will answer: the run ends here and the button is usable again.
  host_.ShowMessage("查询交易日失败，请稍后重试", "提示", MB_OK, true);
  host_.SetButtonWaiting(false);
  return false;
}

void TongJiFlow::LoadCurrentTradeDay() {
  DateTimeRecord day{};
  if (!host_.CurrentTradeDay(&day)) return;
  day.hour = day.minute = day.second = 0;
  CurrentTradeDay = day;
}

bool TongJiFlow::NextStatementDate(char *buffer) {
  auto finish = [&] {
    state_.StatementDateStep = 0;
    buffer[0] = '\0';
    return false;
  };
  int year = 0, month = 0, day = 0;
  if (std::sscanf(EndDateText, "%4d%2d%2d", &year, &month, &day) != 3) return finish();
  const int64_t end = DaysFromCivil(year, month, day);
  for (;;) {
    // The previous buffer held the last day of the range, so the walk is over.
    if (std::strncmp(buffer, EndDateText, sizeof EndDateText) == 0) return finish();
    state_.StatementDateStep += 1;
    // Never past the end of the range, whatever the buffer was set to.
    if (state_.StatementDateStep > DayCount) return finish();
    // Steps count toward the end: with DayCount 7, step 1 is the end minus 6 days and step 7 is
    // the end itself.
    const DateTimeRecord date = CivilFromDays(end - (DayCount - state_.StatementDateStep));
    FormatDate(date, buffer);
    // A date on or after CurrentTradeDay ends the walk instead of being fetched.
    if (DateKey(date) >= DateKey(CurrentTradeDay)) return finish();
    if (host_.IsTradeDay(date)) return true;
  }
}

void TongJiFlow::AddSettlementStatement(const char *path) {
  if (path == nullptr) return;
  std::string text;
  bool fromAdapter = false;
  // When the path contains either of the adapter's marker texts, nothing is read, and an empty
  // text walks on to the next day.
  if (!SaysNoStatement(path)) {
    // A failed read leaves the text empty and counts as not from the adapter, so nothing is stored
    // for that day.
    fromAdapter = ReadStatementText(path, &text);
    if (IsInsideTempFolder(path)) DeleteFileA(path);
  }
  TakeStatements(std::move(text), fromAdapter);
}

bool TongJiFlow::TakeStatements(std::string text, bool fromAdapter) {
  const std::string investor = host_.InvestorID();
  for (;;) {
    layoutKind_ = host_.StatementLayoutKind();
    // An empty text (none from the adapter, a damaged or empty stored file)
    // has nothing to parse; only the adapter's own statements are stored.
    if (!text.empty() || fromAdapter) {
      // When no date is set yet, the range's start date names the statement until a parser sets
      // one.
      if (state_.StatementDateText[0] == '\0') {
        std::memcpy(state_.StatementDateText, StartDateText, sizeof StartDateText);
      }
    }
    if (!text.empty()) {
      if (layoutKind_ == kFramedStatement) state_.tables.ChiCangMingXi.Clear();  // the last statement's rows
      ParseStatement(layoutKind_, text, state_, Customer);
    }
    if (fromAdapter) {
      const std::string stored = StoredStatementPath(investor.c_str(), state_.StatementDateText);
      // An existing stored file is never overwritten, and an empty adapter text is stored as an
      // empty file.
      if (!stored.empty() && !FileExists(stored)) SaveStoredStatement(stored.c_str(), text);
    }
    if (!NextStatementDate(state_.StatementDateText)) {
      host_.PostToDialog(kMsgStatementsDone, 0, 0);
      return true;
    }
    // A closed dialog ends the walk with neither a query nor a post.
    if (!host_.DialogAlive()) return true;
    const std::string stored = StoredStatementPath(investor.c_str(), state_.StatementDateText);
    // LoadStoredStatement is false only when no file opens, so a damaged file is taken as an empty
    // day rather than queried again.
    if (stored.empty() || !LoadStoredStatement(stored.c_str(), &text)) return SendQuery();
    fromAdapter = false;
  }
}

void TongJiFlow::StatementQueryFailed(const char *text) {
  // Each posted failure message later takes the text queued first, so texts are shown in the order
  // they arrived.
  failures_.push_back(text != nullptr ? std::string(text) : std::string());
  host_.PostToDialog(kMsgStatementFailed, 0, 0);
}

bool TongJiFlow::HandleMessage(UINT message, WPARAM, LPARAM) {
  if (message == kMsgStatementsDone) {
    OnStatementsDone();
    return true;
  }
  if (message == kMsgStatementFailed) {
    OnQueryFailed();
    return true;
  }
  return false;
}

void TongJiFlow::OnStatementsDone() {
  StatisticsTables &tables = state_.tables;
  layoutKind_ = host_.StatementLayoutKind();
  SortCloseDetails(tables);
  BuildCloseStatistics(tables, layoutKind_);
  ComputeMarkToMarketSummary(tables);
  host_.DrawFundsCurve(*this);
  std::string report;
  host_.WriteReport(*this, &report);
  // The report and its copy are made afresh from the stored statements on
  // every run: replaced whole, without waiting for the disk.
  if (!WriteFileReplacing(".\\toji.txt", report.data(), report.size(), ReplaceSync::kRegenerated)) {
    host_.ShowMessage("创建交易成交报告出错，请检查磁盘空间是否足够", "提示", MB_OK, false);
    return;
  }
  char folder[257] = {};
  const DWORD n = GetCurrentDirectoryA(sizeof folder, folder);
  if (n > 0 && n < sizeof folder) {
    // The copy of toji.txt, written from the same bytes.
    const std::string html = std::string(folder) + "\\toji.html";
    if (WriteFileReplacing(html.c_str(), report.data(), report.size(), ReplaceSync::kRegenerated)) {
      host_.ShowReport(html);
    }
  }
  tables.ClearAfterReport();
  host_.SetButtonWaiting(false);
}

void TongJiFlow::OnQueryFailed() {
  std::string text;
  if (!failures_.empty()) {
    text = failures_.front();
    failures_.pop_front();
  }
  if (text.empty()) text = "查询结算单失败，系统内存不足。";
  host_.ShowMessage(text.c_str(), "错误", MB_ICONERROR, true);
  host_.SetButtonWaiting(false);
}
