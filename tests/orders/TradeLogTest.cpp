/*
 * Checks the trade log: it opens a per-folder, per-day .phl file under the user folder, writes
 * tab-separated records, closes, purges old files after login and reports failures to open through
 * its host's error box. The fixture points the user folder at a temporary folder and puts local
 * functions into TraderDllApi for GetInvestor and GetTradeDate, which report investor inv7 and
 * trading day 20240315. It also binds the logger library, and TearDown puts every global back.
 * ReadRecords parses a written file back into codes and texts, so each test compares the whole
 * list of records.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "core/logger/LoggerDll.h"
#include "orders/TradeLog.h"
#include "platform/kernel/TimeApi.h"
#include "tests/support/TempFolder.h"
#include "trading/link/TraderDllApi.h"
#include "TestPaths.h"

namespace trade_log_test {

namespace {

#ifdef ZK_LOGGER_DIR
// Folder holding the logger library, set by the build; SetUp appends the library's file name to
// it.
const char *const kLoggerDir = ZK_LOGGER_DIR;
#else
// With no build setting the prefix is empty, and the name SetUp builds starts with a slash.
const char *const kLoggerDir = "";
#endif

// The adapter's session as the fake entry points report it.
std::string fakeInvestor;
// Read by FakeGetTradeDate each time it is called, so a test can change the trading day before the
// log asks for it.
std::string fakeTradeDate;
// Written into the password buffer on every GetInvestor call; the login test searches every log
// for it to show it never reaches a file.
const char kAdapterPassword[] = "AdapterPw#31";

// Copies into each non-null buffer and returns 0; the id comes from fakeInvestor, so a test can
// clear it to leave no investor. strcpy does no length check, so each caller's buffer must be
// large enough.
int FakeGetInvestor(char *name, char *id, char *password) {
  if (name != nullptr) std::strcpy(name, "name");
  if (id != nullptr) std::strcpy(id, fakeInvestor.c_str());
  if (password != nullptr) std::strcpy(password, kAdapterPassword);
  return 0;
}
// Unlike FakeGetInvestor there is no null check; the caller must always pass a buffer.
int FakeGetTradeDate(char *date) {
  std::strcpy(date, fakeTradeDate.c_str());
  return 0;
}

// One parsed log line without its time stamp; the defaulted == lets tests compare whole vectors of
// records.
struct Record {
  std::string code;
  std::vector<std::string> texts;
  bool operator==(const Record &) const = default;
};

// The records of a log file: one a line, time stamp, code and texts apart
// at tabs.
std::vector<Record> ReadRecords(const std::filesystem::path &file) {
  const std::string content = ReadHostFile(file);
  std::vector<Record> records;
  size_t start = 0;
  // One pass per line; a last line with no newline is still read because end is clamped to the
  // content size.
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::vector<std::string> fields;
    size_t from = start;
    for (;;) {
      const size_t tab = content.find('\t', from);
      // A tab past the line end belongs to a later line, so the field stops at the line end;
      // "t\t3001\tA\n" gives "t", "3001", "A".
      if (tab == std::string::npos || tab > end) {
        fields.push_back(content.substr(from, end - from));
        break;
      }
      fields.push_back(content.substr(from, tab - from));
      from = tab + 1;
    }
    Record r;
    // Field 0 is the time stamp and is dropped; a line with no tab gives an empty code and no
    // texts.
    if (fields.size() > 1) r.code = fields[1];
    if (fields.size() > 2) r.texts.assign(fields.begin() + 2, fields.end());
    records.push_back(r);
    // Skips the newline; after the last line start goes past the size and the loop ends.
    start = end + 1;
  }
  return records;
}

Record R(int code, std::vector<std::string> texts) { return Record{std::to_string(code), std::move(texts)}; }

// Keeps each box as "title/text", so a test can check the exact message and how many boxes
// appeared.
class RecordingHost : public TradeLogHost {
 public:
  void ShowErrorBox(const std::string &text, const std::string &title) override { boxes.push_back(title + "/" + text); }
  std::vector<std::string> boxes;
};

class TradeLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The global table and folder are saved before they change, so TearDown can restore them for
    // later tests.
    savedTrader_ = TraderDllApi;
    savedUserFolder_ = UserFolder;
    SetUserFolder(tmp_.Win().c_str());
    TraderDllApi.GetInvestor = FakeGetInvestor;
    TraderDllApi.GetTradeDate = FakeGetTradeDate;
    fakeInvestor = "inv7";
    fakeTradeDate = "20240315";
    // The library must load (1), or the test stops here; MissingLibraryLeavesLoggingOff binds a
    // missing file itself afterwards.
    ASSERT_EQ(BindLoggerDllFile((std::string(kLoggerDir) + "/zudivaze.dll").c_str()), 1);
  }
  void TearDown() override {
    // Closes any log still open before the library is unbound and the globals are restored,
    // undoing SetUp in reverse.
    log_.CloseTradeLog();
    BindLoggerDllFile(nullptr);
    TraderDllApi = savedTrader_;
    SetUserFolder(savedUserFolder_.c_str());
  }
  // The file a log for folder and day is expected at, e.g. acct01/tradelog/20240102.phl in the
  // temporary folder.
  std::filesystem::path LogFile(const std::string &folder, const std::string &day) {
    return tmp_.Host(folder + "/tradelog/" + day + ".phl");
  }

  TempFolder tmp_{"zk_tradelog"};
  RecordingHost host_;
  // host_ is declared before log_, so it already exists when log_ takes its address.
  TradeEventLog log_{&host_};
  TraderDllTable savedTrader_{};
  std::string savedUserFolder_;
};

// One-text cases go through TradeLog, two-text cases through TradeLogValues; each text becomes its
// own tab field of one record.
TEST_F(TradeLogTest, RecordsOfEveryCodeReachTheFileInOrder) {
  ASSERT_EQ(log_.OpenTradeLog("acct01", 20240102), 1);
  EXPECT_NE(log_.TradeLogFile, 0);
  struct Case {
    int code;
    std::vector<std::string> texts;  // one text: TradeLog; two: TradeLogValues
  };
  const std::vector<Case> cases = {
      {tradelog::kMessage, {"2|内存不足，部分委托未能保存"}},
      {tradelog::kDiskFreeSpace, {"1|C:|1024M"}},
      {tradelog::kVersion, {VersionLogText(30020015)}},
      {tradelog::kQuoteSnapshot, {"IF2401|3500.200|3500.000|3|3500.400|5|0.000|0.000|0.000"}},
      {tradelog::kTradeSettings, {"1|0|1|0|0|1|0|0|1|1|0|2|5|1|0|0|1|"}},
      {tradelog::kKeptOrders, {""}},
      {tradelog::kStopItems, {"IF2401|2|1|1|3490.000|0.000|0.000|0.000|0"}},
      {tradelog::kConditionOrders, {""}},
      {tradelog::kKeptChannel,
       {TradeLogFormat("0|手动|%s|%s|%.3f|%c|%c|%c|%i", "10000001", "IF2401", 3500.2, '0', '0', '1', 2)}},
      {tradelog::kStopChannel, {"3|手动修改|IF2401|2|1"}},
      {tradelog::kConditionChannel, {"5|"}},
      {tradelog::kOrderSent, {"IF2401|0|0|1|3500.200|2|手动"}},
      {tradelog::kInsertResult, {"0|", "123"}},
      {tradelog::kInsertResult, {"1||", "资金不足"}},
      {tradelog::kCancelRequest, {"123|手动改单"}},
      {tradelog::kCancelError, {"1|", "委托已全部成交，不可撤单"}},
      {tradelog::kTaskEvent, {"0||1|用户中止了所有任务"}},
      {tradelog::kSystemStatus, {"1|SHFE"}},
      {tradelog::kAutoStopDefaults, {"IF|2|10|0|3"}},
      {tradelog::kQuoteLink, {"1|0|"}},
      // A percent sign and a line end stay inside their record.
      {tradelog::kMessage, {"0|100%\nnext"}},
  };
  for (const Case &c : cases) {
    if (c.texts.size() == 1) {
      log_.TradeLog(c.code, c.texts[0]);
    } else {
      log_.TradeLogValues(c.code, c.texts[0].c_str(), c.texts[1].c_str());
    }
  }
  // After closing, TradeLogFile is 0, and the write below must not add a line to the file.
  log_.CloseTradeLog();
  EXPECT_EQ(log_.TradeLogFile, 0);
  // Records written with no log open are dropped.
  log_.TradeLog(tradelog::kMessage, "0|late");

  std::vector<Record> expected;
  for (const Case &c : cases) expected.push_back(R(c.code, c.texts));
  // '%' becomes "%25" and the line end "%0A", so "0|100%\nnext" is read back as "0|100%25%0Anext"
  // on a single line.
  expected.back().texts[0] = "0|100%25%0Anext";
  EXPECT_EQ(ReadRecords(LogFile("acct01", "20240102")), expected);
  EXPECT_EQ(VersionLogText(30020015), "0|3.2.15");
  // A run with no failure shows no error box.
  EXPECT_TRUE(host_.boxes.empty());
}

// OpenLoginLog opens a log under the typed account for today's local date. ReopenAfterLogin then
// moves to the investor's folder and the trading day from GetTradeDate, writes six records and
// purges old files.
TEST_F(TradeLogTest, LoginOpensTodaysLogThenTheTradingDaysLogAndPurges) {
  TradeSession::LoginInput input;
  input.account = "acct01";
  input.password = "TypedPw#77";
  input.securityCode = "4321";
  ASSERT_EQ(log_.OpenLoginLog(input), 1);
  log_.TradeLog(tradelog::kMessage, "0|登录");
  SYSTEMTIME now;
  GetLocalTime(&now);
  // Same day number as the file names: 2024-03-15 gives 2024*10000 + 3*100 + 15 = 20240315.
  const std::string today = std::to_string(now.wYear * 10000 + now.wMonth * 100 + now.wDay);

  // Old logs of the investor: 30 days before 2024-03-15 is 2024-02-14.
  std::filesystem::create_directories(tmp_.Host("inv7/tradelog/20240101.phl"));  // a folder: kept
  // Old and new dated files around the cut-off, names that are not plain dates, a dated name with
  // extra characters and a different extension.
  for (const char *name :
       {"20240213.phl", "20240214.phl", "20240401.phl", "notes.phl", "20231201x.phl", "20231201.txt"}) {
    WriteHostFile(tmp_.Host(std::string("inv7/tradelog/") + name), "x");
  }
  ASSERT_EQ(log_.ReopenAfterLogin(true, 30020015), 1);
  log_.CloseTradeLog();

  // Today's login log holds only the one record written before the reopen.
  EXPECT_EQ(ReadRecords(LogFile("acct01", today)), std::vector<Record>{R(0, {"0|登录"})});
  const std::vector<Record> records = ReadRecords(LogFile("inv7", "20240315"));
  ASSERT_EQ(records.size(), 6u);
  EXPECT_EQ(records[0], R(3072, {"1|1|"}));
  EXPECT_EQ(records[1].code, "3001");
  ASSERT_EQ(records[1].texts.size(), 1u);
  // The first character of the data folder, then whole MiB.
  EXPECT_TRUE(std::regex_match(records[1].texts[0], std::regex(R"(1\|\\:\|[0-9]+M)"))) << records[1].texts[0];
  EXPECT_EQ(records[2], R(3002, {"0|3.2.15"}));
  EXPECT_EQ(records[3], R(3008, {"3|"}));
  EXPECT_EQ(records[4], R(3009, {"3|"}));
  EXPECT_EQ(records[5], R(3010, {"3|"}));

  // 20240213 is removed and 20240214 kept, so the 30-day cut-off is inclusive. notes.phl, the .txt
  // file and the folder named like a date stay; 20231201x.phl is removed.
  const struct {
    const char *name;
    bool kept;
  } files[] = {{"20240213.phl", false},  {"20240214.phl", true}, {"20240401.phl", true}, {"notes.phl", true},
               {"20231201x.phl", false}, {"20231201.txt", true}, {"20240101.phl", true}};
  for (const auto &f : files) {
    EXPECT_EQ(HostExists(tmp_.Host(std::string("inv7/tradelog/") + f.name)), f.kept) << f.name;
  }

  // No password of the login input or of the adapter's session in any log.
  for (const auto &entry : std::filesystem::recursive_directory_iterator(tmp_.Host())) {
    if (!entry.is_regular_file() || entry.path().extension() != ".phl") continue;
    const std::string content = ReadHostFile(entry.path());
    EXPECT_EQ(content.find(input.password), std::string::npos) << entry.path();
    EXPECT_EQ(content.find(kAdapterPassword), std::string::npos) << entry.path();
    EXPECT_EQ(content.find(input.securityCode), std::string::npos) << entry.path();
  }
}

TEST_F(TradeLogTest, TradingDayOnLeapYearBoundaryKeepsExactlyThirtyDays) {
  // Counting back 30 days from 2024-03-01 through the 29 days of February 2024 lands on
  // 2024-01-31, so that file stays and 20240130 goes.
  fakeTradeDate = "20240301";  // 2024-01-31 + 30 days = 2024-03-01
  std::filesystem::create_directories(tmp_.Host("inv7/tradelog"));
  for (const char *name : {"20240130.phl", "20240131.phl"}) WriteHostFile(tmp_.Host("inv7/tradelog") / name, "x");
  log_.PurgeTradeLogs(20240301);
  EXPECT_FALSE(HostExists(tmp_.Host("inv7/tradelog/20240130.phl")));
  EXPECT_TRUE(HostExists(tmp_.Host("inv7/tradelog/20240131.phl")));
}

TEST_F(TradeLogTest, OpenFailureShowsTheLibrarysTextAndPath) {
  // The log's path is a folder: the library refuses it.
  std::filesystem::create_directories(tmp_.Host("acct01/tradelog/20240102.phl"));
  // On failure the call returns 0, no file handle is kept, and exactly one box carries the
  // library's text and the Windows path with backslashes.
  EXPECT_EQ(log_.OpenTradeLog("acct01", 20240102), 0);
  EXPECT_EQ(log_.TradeLogFile, 0);
  ASSERT_EQ(host_.boxes.size(), 1u);
  EXPECT_EQ(host_.boxes[0],
            std::string("错误/无法创建日志，日志路径不是文件。\n\n") + tmp_.Win() + "\\acct01\\tradelog\\20240102.phl");

  // A name that is not one folder never becomes a path.
  for (const char *bad : {"..", "a\\b", "a/b", ""}) {
    host_.boxes.clear();
    EXPECT_EQ(log_.OpenTradeLog(bad, 20240102), 0) << bad;
    EXPECT_EQ(host_.boxes.size(), 1u) << bad;
  }
  EXPECT_FALSE(HostExists(tmp_.Host("tradelog")));
}

TEST_F(TradeLogTest, MissingLibraryLeavesLoggingOff) {
  // Binding a missing file returns 0, and opening still reports 1 but leaves TradeLogFile at 0.
  EXPECT_EQ(BindLoggerDllFile((tmp_.Host().string() + "/zudivaze.dll").c_str()), 0);
  EXPECT_EQ(log_.OpenTradeLog("acct01", 20240102), 1);
  EXPECT_EQ(log_.TradeLogFile, 0);
  // Every call below must do nothing: no box, no account folder and no investor log.
  log_.TradeLog(tradelog::kMessage, "0|x");
  log_.TradeLogValues(tradelog::kInsertResult, "0|", "1");
  log_.LogDiskFreeSpace();
  EXPECT_EQ(log_.ReopenAfterLogin(false, 1), 1);
  log_.CloseTradeLog();
  EXPECT_TRUE(host_.boxes.empty());
  EXPECT_FALSE(HostExists(tmp_.Host("acct01")));
  EXPECT_FALSE(HostExists(tmp_.Host("inv7/tradelog/20240315.phl")));
}

TEST_F(TradeLogTest, KeptOrdersSnapshotWritesLocalOrdersAndTheClosingRecord) {
  ASSERT_EQ(log_.OpenTradeLog("acct01", 20240102), 1);
  EArray<CZenkOrderField> orders(4);
  // Even with no orders the closing empty record is written.
  log_.LogPendingOrders(orders);  // empty: only the closing record
  const struct {
    const char *code;
    char status;
    double price;
    char direction;
    char offset;
    int volume;
  } rows[] = {
      {"IF2401", 'p', 3500.2, '0', '0', 2}, {"rb2405", '3', 3800, '1', '1', 1}, {"cu2402", 'p', 68000, '1', '3', 5}};
  for (const auto &r : rows) {
    CZenkOrderField o{};
    std::strcpy(o.InstrumentID, r.code);
    o.OrderStatus = r.status;
    o.LimitPrice = r.price;
    o.Direction = r.direction;
    o.OffsetFlag = r.offset;
    o.VolumeOrdered = r.volume;
    orders.Add(o);
  }
  // The second snapshot writes its orders and then the closing record again.
  log_.LogPendingOrders(orders);
  log_.CloseTradeLog();
  const std::vector<Record> expected = {R(3005, {""}), R(3005, {"IF2401|3500.200|0|0|2"}),
                                        R(3005, {"cu2402|68000.000|1|3|5"}), R(3005, {""})};
  EXPECT_EQ(ReadRecords(LogFile("acct01", "20240102")), expected);
}

// Two settings, each checked for its full text and for 34 '|' separators. Flag fields print as 0
// or 1 (expressOrder 7 gives "1"), while value fields such as priceOffset -2 print as they are.
TEST(TradeSettingsLogTextTest, ThirtyFourFieldsWithFlagsAsZeroOrOne) {
  InvestorTradeSettings changed;
  changed.expressOrder = 7;
  changed.directCancelOrder = 0;
  changed.resetToNow = 3;
  changed.autopending1 = 2;
  changed.defaultPrice = 1;
  changed.autoAdjustPrice = 4;
  changed.priceOffset = -2;
  changed.timeOut = 9;
  changed.reInputOrder = 0;
  changed.stopTriggerMethodL = 1;
  changed.stopTrigger = 3;
  changed.stopLPrice = 12;
  changed.timeOutS = 11;
  changed.reInputOrderS = 5;
  changed.stopTriggerMethodP = 0;
  changed.stopTriggerP = 2;
  changed.stopPPrice = 20;
  changed.stopExpiredDefault = 0;
  struct Case {
    InvestorTradeSettings settings;
    char hedge;
    const char *text;
  };
  const Case cases[] = {
      {InvestorTradeSettings{}, '1', "0|1|0|1|0|0|0|0|0|1|0|0|5|1|0|0|2|0|0|5|1|0|1|1|0|0|5|1|0|1|0|0|0|0|"},
      {changed, '3', "1|0|1|1|0|1|0|1|4|3|0|-2|9|0|0|1|3|12|0|11|1|0|0|2|20|0|11|1|0|0|0|0|0|0|"},
  };
  for (const Case &c : cases) {
    const std::string text = TradeSettingsLogText(c.settings, c.hedge);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(std::count(text.begin(), text.end(), '|'), 34);
  }
}

TEST_F(TradeLogTest, TradeSettingsSnapshotEndsWithItsEmptyRecord) {
  ASSERT_EQ(log_.OpenTradeLog("acct01", 20240102), 1);
  // Writes the settings text and then an empty record with the same code 3004.
  log_.LogTradeSettings(InvestorTradeSettings{}, '1');
  log_.CloseTradeLog();
  const std::vector<Record> expected = {R(3004, {"0|1|0|1|0|0|0|0|0|1|0|0|5|1|0|0|2|0|0|5|1|0|1|1|0|0|5|1|0|1|0|0|0|0|"}),
                                        R(3004, {""})};
  EXPECT_EQ(ReadRecords(LogFile("acct01", "20240102")), expected);
}

TEST_F(TradeLogTest, AutoStopDefaultsFromTheInvestorsSettings) {
  std::filesystem::create_directories(tmp_.Host("inv7"));
  // Consign.ini holds one buy-stop and one sell-stop section. rb has all zeros on the buy side and
  // cu has an unreadable value.
  WriteHostFile(tmp_.Host("inv7/Consign.ini"),
                "[AutoBuyStop]\r\nIF=0,5,7\r\nrb=0,0,0\r\n[AutoSellStop]\r\nrb="
                "10,0,3\r\ncu=garbage\r\n");
  ASSERT_EQ(log_.OpenTradeLog("inv7", 20240102), 1);
  // rb is asked for first and IF twice, yet the file holds IF once, then rb, then the closing
  // empty record. The all-zero and unreadable entries add nothing.
  log_.LogAutoStopDefaults({"rb", "IF", "cu", "IF"});
  log_.LogAutoStopSetting("ag", '3', 0, 0, 9);  // trailing alone: nothing
  log_.LogAutoStopSetting("ag", '3', 4, 0, 9);
  fakeInvestor.clear();
  // With the investor cleared not even the closing record is written, so the expected list ends
  // with the ag record.
  log_.LogAutoStopDefaults({"IF"});  // no investor: nothing at all
  log_.CloseTradeLog();
  const std::vector<Record> expected = {R(3018, {"IF|2|0|5|0"}), R(3018, {"rb|3|10|0|3"}), R(3018, {""}),
                                        R(3018, {"ag|3|4|0|9"})};
  EXPECT_EQ(ReadRecords(LogFile("inv7", "20240102")), expected);
}

}  // namespace

}  // namespace trade_log_test
