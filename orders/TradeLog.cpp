/*
 * Implements the trade event log: helpers that read the adapter's investor id and check yyyymmdd
 * dates, a printf-style formatter that every record text passes through, and the TradeEventLog
 * methods. OpenTradeLog is the single place a log file is opened. OpenLoginLog opens a log under
 * the typed account for today's local date. ReopenAfterLogin later purges old logs, reopens under
 * the investor and the trading day, and writes the opening records. Every writer shares the handle
 * TradeLogFile, which is reset to 0 whenever no log is open. Writes are skipped while the logger
 * library's entry is null.
 */
#include "orders/TradeLog.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "core/base/Directory.h"
#include "core/env/UserFolder.h"
#include "core/logger/LoggerDll.h"
#include "core/time/CTime64.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/Profile.h"
#include "platform/kernel/TimeApi.h"
#include "trading/link/TraderDllApi.h"

namespace {

// Days a log is kept after its date.
constexpr int kKeepDays = 30;

// The investor folder name of the adapter's session; empty when there is
// none or it cannot name a folder. The password is never asked for.
std::string InvestorFolder() {
  // Without the adapter's entry there is no session to name a folder.
  if (TraderDllApi.GetInvestor == nullptr) return std::string();
  char id[64] = {};
  // Only the id is asked for, and the other outputs are passed as null, so no password is read.
  TraderDllApi.GetInvestor(nullptr, id, nullptr);
  // The last byte is forced to a terminator so that a full buffer still ends the string.
  id[sizeof id - 1] = '\0';
  // The id becomes a folder name, so anything IsValidInvestorID refuses yields the empty string,
  // which callers treat as no investor.
  return IsValidInvestorID(id) ? std::string(id) : std::string();
}

// A date yyyymmdd that names a real calendar day.
bool SplitDate(long value, int *year, int *month, int *day) {
  if (value < 19000101 || value > 40951231) return false;
  *year = static_cast<int>(value / 10000);
  *month = static_cast<int>(value / 100 % 100);
  *day = static_cast<int>(value % 100);
  // yyyymmdd is split by decimal place: value / 10000 is the year, value / 100 % 100 the month and
  // value % 100 the day, and the month must fall in 1..12 and the day in 1..31.
  return *month >= 1 && *month <= 12 && *day >= 1 && *day <= 31;
}

// Free bytes available to the caller on the file system of a folder.
bool FreeBytes(const char *folder, unsigned long long *bytes) {
  ULARGE_INTEGER free{};
  // The first output is the space available to the calling user, which can be less than the
  // volume's total free space when quotas apply.
  if (!GetDiskFreeSpaceExA(folder, &free, nullptr, nullptr)) return false;
  *bytes = free.QuadPart;
  return true;
}

}  // namespace

// Formats in two passes: the first vsnprintf, given no buffer, only measures the length, and the
// second writes into a string sized for it.
std::string TradeLogFormat(const char *format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // A va_list can be walked only once, so the measuring pass gets a copy and the original is kept
  // for the writing pass.
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  // A format error (a negative result) or an empty result leaves the text empty.
  if (n > 0) {
    // One extra byte holds the terminator that vsnprintf writes; it is cut off again afterwards.
    text.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(n));
  }
  va_end(args);
  return text;
}

std::string VersionLogText(unsigned version) {
  // The digits are split by place: 10020003 gives 1, 1002 % 1000 = 2 and 3, so the text is
  // "0|1.2.3".
  return TradeLogFormat("0|%u.%u.%u", version / 10000000u, version / 10000u % 1000u, version % 10000u);
}

TradeEventLog::TradeEventLog(TradeLogHost *host) : host_(host) {}

TradeEventLog::~TradeEventLog() { CloseTradeLog(); }

int TradeEventLog::OpenTradeLog(const char *folderName, int tradingDay) {
  // Any earlier handle is closed first, so each open replaces it and none is left open.
  CloseTradeLog();
  // Without the library logging is off; the caller goes on.
  if (LoggerDllApi.Open == nullptr) return 1;
  // The paths are built before the name is checked so that the error box can show the path.
  const std::string folder = std::string(UserFolder) + (folderName != nullptr ? folderName : "") + "\\";
  const std::string logFolder = folder + "tradelog\\";
  const std::string path = logFolder + std::to_string(tradingDay) + ".phl";
  // The name becomes a folder: one safe path component only.
  if (!IsValidInvestorID(folderName)) {
    if (host_ != nullptr) {
      host_->ShowErrorBox(TradeLogFormat("无法创建日志，%s。\n\n%s", "客户号无效", path.c_str()), "错误");
    }
    return 0;
  }
  CreateDirectoryPath(folder.c_str());
  CreateDirectoryPath(logFolder.c_str());
  const int result = LoggerDllApi.Open(path.c_str(), 1, &TradeLogFile);
  if (result == 0) return 1;
  // The handle is reset so that 0 still means no log after a failed open.
  TradeLogFile = 0;
  const char *error = LoggerDllApi.GetErrorMsg(result);
  if (host_ != nullptr) {
    host_->ShowErrorBox(TradeLogFormat("无法创建日志，%s。\n\n%s", error != nullptr ? error : "", path.c_str()),
                        "错误");
  }
  return 0;
}

int TradeEventLog::OpenLoginLog(const TradeSession::LoginInput &input) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  // The local date becomes yyyymmdd as year × 10000 + month × 100 + day.
  return OpenTradeLog(input.account.c_str(), now.wYear * 10000 + now.wMonth * 100 + now.wDay);
}

int TradeEventLog::ReopenAfterLogin(bool quoteLinkUp, unsigned version) {
  char date[64] = {};
  // While the adapter's entry is unbound the date stays empty and atoi yields 0, which
  // PurgeTradeLogs refuses as a date.
  if (TraderDllApi.GetTradeDate != nullptr) TraderDllApi.GetTradeDate(date);
  date[sizeof date - 1] = '\0';
  const int tradingDay = std::atoi(date);
  // Purging runs before the reopen and uses the adapter's trading day, not the local date used at
  // the login button.
  PurgeTradeLogs(tradingDay);
  // When the reopen fails, none of the opening records are written.
  if (OpenTradeLog(InvestorFolder().c_str(), tradingDay) == 0) return 0;
  TradeLog(tradelog::kQuoteLink, quoteLinkUp ? "1|1|" : "1|0|");
  LogDiskFreeSpace();
  TradeLog(tradelog::kVersion, VersionLogText(version));
  TradeLog(tradelog::kKeptChannel, "3|");
  TradeLog(tradelog::kStopChannel, "3|");
  TradeLog(tradelog::kConditionChannel, "3|");
  return 1;
}

void TradeEventLog::CloseTradeLog() {
  // With no log open the call does nothing, so it can be repeated, as the destructor and
  // OpenTradeLog do.
  if (TradeLogFile == 0) return;
  if (LoggerDllApi.Close != nullptr) LoggerDllApi.Close(TradeLogFile);
  TradeLogFile = 0;
}

void TradeEventLog::PurgeTradeLogs(int tradingDay) {
  int year, month, day;
  // A trading day that is not a date, such as 0, deletes nothing.
  if (!SplitDate(tradingDay, &year, &month, &day)) return;
  const CTime64 limit(static_cast<short>(year), static_cast<uint8_t>(month), static_cast<uint8_t>(day));
  const std::string investor = InvestorFolder();
  if (investor.empty()) return;
  const std::string folder = std::string(UserFolder) + investor + "\\tradelog\\";
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA((folder + "*.phl").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    // Folders that match the pattern are skipped.
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    entry.cFileName[sizeof entry.cFileName - 1] = '\0';
    // A name that does not begin with a real date is not a log of ours.
    int y, m, d;
    // strtol reads only the leading digits, so "yyyymmdd.phl" yields the date and stops at the
    // dot.
    if (!SplitDate(std::strtol(entry.cFileName, nullptr, 10), &y, &m, &d)) continue;
    CTime64 expiry(static_cast<short>(y), static_cast<uint8_t>(m), static_cast<uint8_t>(d));
    // Adding the days one at a time lets CTime64 carry over month and year ends.
    for (int i = 0; i < kKeepDays; ++i) expiry.NextDay();
    // A log goes only when its date plus 30 days falls strictly before the trading day: a log 30
    // days old is kept, and one 31 days old is deleted.
    if (expiry < limit) DeleteFileA((folder + entry.cFileName).c_str());
  } while (FindNextFileA(find, &entry));
  FindClose(find);
}

void TradeEventLog::LogDiskFreeSpace() {
  unsigned long long bytes = 0;
  if (!FreeBytes(UserFolder, &bytes)) return;
  // Bytes become whole MiB, rounded down, and are clamped to INT_MAX because the text is formatted
  // with %i.
  const unsigned long long mib = bytes / 1048576ull;
  const int shown = mib > static_cast<unsigned long long>(INT_MAX) ? INT_MAX : static_cast<int>(mib);
  // The first character of the user folder is written as the drive letter.
  TradeLog(tradelog::kDiskFreeSpace, TradeLogFormat("1|%c:|%iM", UserFolder[0], shown));
}

void TradeEventLog::TradeLog(int code, const char *text) {
  if (LoggerDllApi.Log != nullptr) LoggerDllApi.Log(TradeLogFile, code, text, 0, 0);
}

void TradeEventLog::TradeLogValues(int code, const char *text1, const char *text2) {
  if (LoggerDllApi.Logs == nullptr) return;
  const char *const texts[2] = {text1, text2};
  LoggerDllApi.Logs(TradeLogFile, code, texts, 2, 0, 0);
}

std::string TradeSettingsLogText(const InvestorTradeSettings &s, char hedgeFlag) {
  // Every boolean setting is written as 0 or 1, whatever non-zero value it holds.
  const auto flag = [](int value) { return value != 0 ? 1 : 0; };
  const int fields[34] = {flag(s.expressOrder),
                          flag(s.directCancelOrder),
                          flag(s.resetToNow),
                          flag(s.resetToOpen),
                          0,
                          flag(s.autopending1),
                          0,
                          s.defaultPrice,
                          s.autoAdjustPrice,
                          hedgeFlag,
                          0,
                          s.priceOffset,
                          s.timeOut,
                          flag(s.reInputOrder),
                          0,
                          s.stopTriggerMethodL,
                          s.stopTrigger,
                          s.stopLPrice,
                          0,
                          s.timeOutS,
                          flag(s.reInputOrderS),
                          0,
                          s.stopTriggerMethodP,
                          s.stopTriggerP,
                          s.stopPPrice,
                          0,
                          s.timeOutS,
                          flag(s.reInputOrderS),
                          0,
                          s.stopExpiredDefault,
                          0,
                          0,
                          0,
                          0};
  std::string text;
  for (int i = 0; i < 34; ++i) {
    // Field 9 is written as the hedge character itself; the int array holds its code, so '1' would
    // otherwise appear as 49.
    if (i == 9) {
      text += hedgeFlag;
    } else {
      text += std::to_string(fields[i]);
    }
    text += '|';
  }
  return text;
}

void TradeEventLog::LogTradeSettings(const InvestorTradeSettings &settings, char hedgeFlag) {
  TradeLog(tradelog::kTradeSettings, TradeSettingsLogText(settings, hedgeFlag));
  TradeLog(tradelog::kTradeSettings, "");
}

void TradeEventLog::LogPendingOrders(const EArray<CZenkOrderField> &orders) {
  for (int i = 0; i < orders.GetCount(); ++i) {
    const CZenkOrderField &o = orders.GetData()[i];
    // Only orders kept locally are written; the rest of the list is passed over.
    if (o.OrderStatus != tradecode::kKeptLocally) continue;
    // The copy buffer is one byte longer than the fixed-width field, leaving room for the
    // terminator.
    char code[sizeof o.InstrumentID + 1];
    CopyText(code, o.InstrumentID);
    TradeLog(tradelog::kKeptOrders,
             TradeLogFormat("%s|%.3f|%c|%c|%i", code, o.LimitPrice, o.Direction, o.OffsetFlag, o.VolumeOrdered));
  }
  TradeLog(tradelog::kKeptOrders, "");
}

void TradeEventLog::LogAutoStopDefaults(const std::vector<std::string> &settingKeys) {
  const std::string investor = InvestorFolder();
  if (investor.empty()) return;
  // The keys are copied, sorted and deduplicated; the sort is needed because unique removes only
  // adjacent repeats.
  std::vector<std::string> keys = settingKeys;
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  const std::string file = std::string(UserFolder) + investor + "\\Consign.ini";
  static const struct {
    const char *section;
    char side;
  } kSides[] = {{"AutoBuyStop", tradecode::kLong}, {"AutoSellStop", tradecode::kShort}};
  for (const std::string &key : keys) {
    for (const auto &side : kSides) {
      char value[256] = {};
      // A missing key reads as "0,0,0", which parses to zeros and is then dropped by
      // LogAutoStopSetting.
      GetPrivateProfileStringA(side.section, key.c_str(), "0,0,0", value, sizeof value, file.c_str());
      unsigned stop = 0, profit = 0, trailing = 0;
      // A value that does not hold three numbers is skipped for that side only.
      if (std::sscanf(value, "%u,%u,%u", &stop, &profit, &trailing) != 3) continue;
      LogAutoStopSetting(key.c_str(), side.side, stop, profit, trailing);
    }
  }
  TradeLog(tradelog::kAutoStopDefaults, "");
}

void TradeEventLog::LogAutoStopSetting(const char *key, char side, unsigned stopLoss, unsigned takeProfit,
                                       unsigned trailing) {
  // Trailing points count only with a stop loss, so stop 0, profit 5, trailing 3 is written as
  // "key|side|0|5|0", and a line of all zeros is not written.
  if (stopLoss == 0) trailing = 0;
  if (stopLoss == 0 && takeProfit == 0 && trailing == 0) return;
  TradeLog(tradelog::kAutoStopDefaults, TradeLogFormat("%s|%c|%u|%u|%u", key, side, stopLoss, takeProfit, trailing));
}
