// The trade event log: a per-investor, per-trading-day journal of what the
// trading side does, written through the trade event logger library (the
// table LoggerDllApi). This unit decides when a log is opened, closed and
// purged, and writes the records whose texts it composes itself; the other
// writers compose their texts and call TradeLog or TradeLogValues.
//
// A log lives at <user folder><investor folder>\tradelog\<yyyymmdd>.phl. While
// the logger library is not bound, logging is off: opening succeeds without a
// file and every record is dropped, so that trading goes on without a log.
//
// Passwords never reach a log: nothing here takes or asks for one.
// GUI thread only.
#pragma once

#include <string>
#include <vector>

#include "core/containers/EArray.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/records/InvestorTradeSettings.h"
#include "trading/records/TradeRecords.h"

// Record codes.
namespace tradelog {
inline constexpr int kMessage = 0;           // "level|message"
inline constexpr int kDiskFreeSpace = 3001;  // "1|%c:|%iM"
inline constexpr int kVersion = 3002;        // "0|%u.%u.%u"
inline constexpr int kQuoteSnapshot = 3003;
inline constexpr int kTradeSettings = 3004;
inline constexpr int kKeptOrders = 3005;
inline constexpr int kStopItems = 3006;
inline constexpr int kConditionOrders = 3007;
inline constexpr int kKeptChannel = 3008;
inline constexpr int kStopChannel = 3009;
inline constexpr int kConditionChannel = 3010;
inline constexpr int kOrderSent = 3011;
inline constexpr int kInsertResult = 3012;
inline constexpr int kCancelRequest = 3013;
inline constexpr int kCancelError = 3014;
inline constexpr int kTaskEvent = 3015;
inline constexpr int kSystemStatus = 3016;
inline constexpr int kAutoStopDefaults = 3018;
inline constexpr int kQuoteLink = 3072;  // "1|1|" up, "1|0|" down
}  // namespace tradelog

// What the log needs of the main window.
class TradeLogHost {
 public:
  virtual ~TradeLogHost() = default;
  // A topmost error box with the error icon.
  virtual void ShowErrorBox(const std::string &text, const std::string &title) = 0;
};

// printf into a std::string (texts are code page 936 bytes, passed through).
std::string TradeLogFormat(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The program version number major × 10,000,000 + minor × 10,000 + build as
// the text of record 3002.
std::string VersionLogText(unsigned version);
// The text of record 3004.
std::string TradeSettingsLogText(const InvestorTradeSettings &settings, char hedgeFlag);

class TradeEventLog {
 public:
  explicit TradeEventLog(TradeLogHost *host);
  ~TradeEventLog();
  TradeEventLog(const TradeEventLog &) = delete;
  TradeEventLog &operator=(const TradeEventLog &) = delete;

  // Closes any open log and opens the log of folderName (the account or the
  // investor id, one path component) for the trading day (yyyymmdd),
  // creating its folders. 1 on success; 0 after the error box. 1 without a
  // file while the logger library is not bound.
  int OpenTradeLog(const char *folderName, int tradingDay);
  // At the login button: the log of the typed account for today's local
  // date. Only the account is taken from the input.
  int OpenLoginLog(const TradeSession::LoginInput &input);
  // When the trade login succeeded: purges the investor's old logs, reopens
  // the log for the investor and the adapter's trading day, and writes the
  // link state, free disk space, version and "3|" on the three automatic
  // channels. 0 when the log could not be reopened.
  int ReopenAfterLogin(bool quoteLinkUp, unsigned version);
  void CloseTradeLog();

  // Deletes the current investor's logs dated more than 30 days before the
  // trading day (yyyymmdd).
  void PurgeTradeLogs(int tradingDay);
  // Record 3001; nothing when the free space cannot be read.
  void LogDiskFreeSpace();

  // One record of one text, or of two texts; the results are ignored. No
  // check of the handle: the library ignores handle 0.
  void TradeLog(int code, const char *text);
  void TradeLog(int code, const std::string &text) { TradeLog(code, text.c_str()); }
  void TradeLogValues(int code, const char *text1, const char *text2);

  // Record 3004: the investor's trading settings in one record of 34
  // fields and a trailing '|' (hedgeFlag: the character of new orders'
  // hedge flag), then the empty record.
  void LogTradeSettings(const InvestorTradeSettings &settings, char hedgeFlag);
  // Record 3005: the orders kept locally (status 'p') in list order, then
  // the empty record.
  void LogPendingOrders(const EArray<CZenkOrderField> &orders);
  // Record 3018: for each distinct setting key in sorted order, its
  // AutoBuyStop and AutoSellStop values of the investor's Consign.ini, then
  // the empty record. Nothing without an investor.
  void LogAutoStopDefaults(const std::vector<std::string> &settingKeys);
  // One line of record 3018: side '2' buy stop, '3' sell stop; written only
  // when a value is non-zero, the trailing points taken as 0 without a stop
  // loss.
  void LogAutoStopSetting(const char *key, char side, unsigned stopLoss, unsigned takeProfit, unsigned trailing);

  // The handle of the open log; 0 when none.
  int TradeLogFile = 0;

 private:
  TradeLogHost *host_;
};
