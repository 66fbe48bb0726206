// The statistics report's run without its form: the date range and the walk
// over trading days, statements taken from the investor's store or asked of
// the adapter (stored dates are not asked again, dates without a statement
// are skipped), each fetched statement stored once, the adapter's file
// deleted only inside the temporary folder, requests that are not sent,
// failed queries, a dialog closed half way, and the report at the end.
#include "orders/statements/TongJiFlow.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "orders/statements/StatementStore.h"
#include "orders/statements/TradeStatistics.h"
#include "platform/user/MessageBox.h"
#include "tests/orders/statements/fixtures/StatementFixtures.h"
#include "tests/support/TempFolder.h"

namespace tong_ji_flow_test {

namespace {

using namespace statementfixtures;

// Splits a yyyymmdd number: 20261214 gives year 2026, month 12, day 14.
DateTimeRecord Date(int ymd) {
  DateTimeRecord d{};
  d.SetDate(ymd / 10000, ymd / 100 % 100, ymd % 100);
  return d;
}

// The inverse of Date, ignoring the time fields.
int Ymd(const DateTimeRecord &d) { return d.year * 10000 + d.month * 100 + d.day; }

// What the report saw when it was written.
struct ReportSeen {
  AccountSummary summary{};
  std::vector<std::string> dates;
  // Rows of PingCangTongJi at report time.
  int closeRows = 0;
  // Rows of ChiCangMingXi at report time.
  int framedPositions = 0;
  std::string customer;
};

// Each host call is recorded in a public field or answered from one, so a test sets the answers
// beforehand and reads the calls afterwards.
class FakeHost : public TongJiHost {
 public:
  std::string investor = "8501";
  int kind = kFramedStatement;
  std::vector<std::string> queries;
  // Each query takes the next result. A non-zero result is a request that was not sent; the flow
  // then shows a box and ends the run.
  std::deque<int> queryResults;  // empty: sent
  DateTimeRecord today = Date(20261214);  // a Monday
  // The day CurrentTradeDay returns; with hasTradeDay false the call fails and the flow keeps its
  // previous value.
  DateTimeRecord tradeDay = Date(20261214);
  bool hasTradeDay = true;
  std::set<int> holidays;
  bool alive = true;
  std::vector<UINT> posted;
  std::vector<bool> waiting;
  std::vector<std::string> boxes;
  int curves = 0;
  std::vector<ReportSeen> reports;
  std::string shown;

  std::string InvestorID() override { return investor; }
  int StatementLayoutKind() override { return kind; }
  // The date is recorded before the result is chosen, so requests that were not sent also appear
  // in queries.
  int QuerySettlementInfo(const char *date) override {
    queries.push_back(date);
    if (queryResults.empty()) return 0;
    const int result = queryResults.front();
    queryResults.pop_front();
    return result;
  }
  DateTimeRecord Today() override { return today; }
  bool CurrentTradeDay(DateTimeRecord *day) override {
    if (!hasTradeDay) return false;
    *day = tradeDay;
    day->hour = 15;  // the flow clears the time
    return true;
  }
  // A trading day is any weekday not listed in holidays.
  bool IsTradeDay(const DateTimeRecord &day) override { return !day.IsWeekend() && holidays.count(Ymd(day)) == 0; }
  bool DialogAlive() override { return alive; }
  void PostToDialog(UINT message, WPARAM, LPARAM) override { posted.push_back(message); }
  void SetButtonWaiting(bool w) override { waiting.push_back(w); }
  void ShowMessage(const char *text, const char *title, UINT, bool) override {
    // Title and text are joined with "/" so a test compares one string per box.
    boxes.push_back(std::string(title) + "/" + text);
  }
  void DrawFundsCurve(const TongJiFlow &) override { ++curves; }
  // Captures the tables when the report is written, because the flow empties them afterwards. The
  // report text carries the call count, so the written files show which report they hold.
  void WriteReport(const TongJiFlow &flow, std::string *report) override {
    const StatisticsTables &t = flow.State().tables;
    ReportSeen seen;
    seen.summary = ComputeAccountSummary(t);
    for (int i = 0; i < t.TongJiRiQi.GetCount(); ++i) seen.dates.push_back(t.TongJiRiQi.GetData()[i].date);
    seen.closeRows = t.PingCangTongJi.GetCount();
    seen.framedPositions = t.ChiCangMingXi.GetCount();
    seen.customer = flow.Customer.CustomerName;
    reports.push_back(seen);
    *report = "<html>report " + std::to_string(reports.size()) + "</html>\n";
  }
  void ShowReport(const std::string &htmlPath) override { shown = htmlPath; }
};

// A day of the simulated broker's framed layout: one opening and one
// closing trade, a close, a position; the balance grows by 100 a day.
std::string DayStatement(const std::string &date, double opening) {
  // Each day's closing balance is its opening balance plus 100, its fee is 10 and its close profit
  // is 110, which the summaries in the tests add up.
  FramedDay d;
  d.customerName = "王五";
  d.date = date;
  d.opening = opening;
  d.closing = opening + 100;
  d.available = opening / 2;
  d.fee = 10;
  d.margin = 20000;
  d.closeProfit = 110;
  d.markToMarket = 0;
  d.trades = {{date, "SHFE", "cu", "2701", "买", "投", 85000, 1, 425000, "开", 5, 0, "1"},
              {date, "SHFE", "cu", "2701", "卖", "投", 85022, 1, 425110, "平", 5, 110, "2"}};
  d.closes = {{date, "SHFE", "cu", "2701", date, "卖", 1, 85000, 85000, 85022, 110}};
  d.positions = {{"cu", "2701", 1, 85000, 0, 0, 85000, 85000, 0, 20000, "投"}};
  return Framed(d);
}

class TongJiFlowTest : public ::testing::Test {
 protected:
  // TMPDIR is pointed at the "temp" folder, which the flow treats as its temporary folder. The
  // current folder is "program", where the report files are written. The message box sink answers
  // IDOK so no real dialog opens.
  void SetUp() override {
    savedUser_ = UserFolder;
    SetUserFolder(tmp_.Win("user").c_str());
    MakeHostDir(tmp_.Host("user"));
    MakeHostDir(tmp_.Host("temp"));
    MakeHostDir(tmp_.Host("elsewhere"));
    MakeHostDir(tmp_.Host("program"));
    const char *tmpdir = std::getenv("TMPDIR");
    hadTmpdir_ = tmpdir != nullptr;
    if (hadTmpdir_) savedTmpdir_ = tmpdir;
    setenv("TMPDIR", tmp_.Host("temp").c_str(), 1);
    current_ = std::make_unique<CurrentFolder>(tmp_.Host("program"));
    previousSink_ = SetMessageBoxSink([](HWND, const char *, const char *, UINT) { return IDOK; });
    state_ = std::make_unique<StatementState>();
    // The flow is created last because it keeps references to host_ and *state_.
    flow_ = std::make_unique<TongJiFlow>(host_, *state_);
  }
  void TearDown() override {
    // The flow is destroyed before the state it refers to; the globals are then restored in
    // reverse order of SetUp.
    flow_.reset();
    state_.reset();
    SetMessageBoxSink(previousSink_);
    current_.reset();
    if (hadTmpdir_) {
      setenv("TMPDIR", savedTmpdir_.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
    SetUserFolder(savedUser_.c_str());
  }

  std::filesystem::path StoredHost(const std::string &date) { return tmp_.Host("user/8501/settle/" + date); }
  // Creates the investor's folder first, since saving writes only the file.
  void Store(const std::string &date, const std::string &text) {
    std::filesystem::create_directories(tmp_.Host("user/8501/settle"));
    ASSERT_TRUE(SaveStoredStatement(tmp_.Win("user\\8501\\settle\\" + date).c_str(), text));
  }
  std::string Stored(const std::string &date) {
    std::string text;
    EXPECT_TRUE(LoadStoredStatement(tmp_.Win("user\\8501\\settle\\" + date).c_str(), &text)) << date;
    return text;
  }

  // The adapter answers with a file in a folder ("temp" or "elsewhere").
  void Answer(const std::string &text, const std::string &folder = "temp") {
    const std::string name = folder + "\\settle-" + std::to_string(++answers_) + ".txt";
    WriteHostFile(tmp_.Host(folder + "/settle-" + std::to_string(answers_) + ".txt"), text);
    lastAnswer_ = tmp_.Win(name);
    flow_->AddSettlementStatement(lastAnswer_.c_str());
  }

  TempFolder tmp_{"zk_tongji"};
  FakeHost host_;
  std::unique_ptr<StatementState> state_;
  std::unique_ptr<TongJiFlow> flow_;
  std::unique_ptr<CurrentFolder> current_;
  MessageBoxSink previousSink_;
  std::string savedUser_, savedTmpdir_, lastAnswer_;
  bool hadTmpdir_ = false;
  int answers_ = 0;
};

using Texts = std::vector<std::string>;

// Today is a Monday, so the default range is the previous Monday to Sunday: seven days. Only the
// first trading day is queried at the press, and each later query follows an answer.
TEST_F(TongJiFlowTest, ALastWeekRunFetchesEachTradingDayAndStoresIt) {
  flow_->GenerateReport();
  EXPECT_STREQ(flow_->StartDateText, "20261207");
  EXPECT_STREQ(flow_->EndDateText, "20261213");
  EXPECT_EQ(flow_->DayCount, 7);
  EXPECT_EQ(Ymd(flow_->CurrentTradeDay), 20261214);
  EXPECT_EQ(flow_->CurrentTradeDay.hour, 0);
  EXPECT_TRUE(HostExists(tmp_.Host("user/8501/settle")));  // made at the press
  EXPECT_EQ(host_.queries, Texts{"20261207"});
  EXPECT_EQ(host_.waiting, std::vector<bool>{true});

  // Monday to Friday; Saturday, Sunday and today are never asked for.
  double opening = 100000;
  // Each answer is stored as it was received, its file in the temporary folder is deleted, and the
  // next weekday is queried. The weekend and today are never queried.
  for (const char *date : {"20261207", "20261208", "20261209", "20261210", "20261211"}) {
    SCOPED_TRACE(date);
    EXPECT_EQ(host_.queries.back(), date);
    Answer(DayStatement(date, opening));
    opening += 100;
    EXPECT_EQ(Stored(date), DayStatement(date, opening - 100));
    EXPECT_FALSE(HostExists(tmp_.Host("temp/settle-" + std::to_string(answers_) + ".txt")));  // used up
  }
  EXPECT_EQ(host_.queries, (Texts{"20261207", "20261208", "20261209", "20261210", "20261211"}));
  // After the last weekday the done message is posted once and the walk's date text is emptied.
  EXPECT_EQ(host_.posted, std::vector<UINT>{kMsgStatementsDone});
  EXPECT_EQ(state_->StatementDateText[0], '\0');

  // Handling the posted message writes the report, draws the curve and frees the button.
  EXPECT_TRUE(flow_->HandleMessage(kMsgStatementsDone, 0, 0));
  ASSERT_EQ(host_.reports.size(), 1u);
  const ReportSeen &seen = host_.reports[0];
  EXPECT_EQ(seen.dates, (Texts{"20261207", "20261208", "20261209", "20261210", "20261211"}));
  // Five days give a closing balance of 100000 + 5 × 100 = 100500, fees of 5 × 10 = 50 and close
  // profit of 5 × 110 = 550. So the mark-to-market is 100500 + 50 − 100000 − 0 − 550 = 0.
  EXPECT_EQ(seen.summary.openingBalance, 100000);
  EXPECT_EQ(seen.summary.closingBalance, 100500);
  EXPECT_EQ(seen.summary.fees, 50);
  EXPECT_EQ(seen.summary.closeProfit, 550);
  // Closing balance + fees - opening balance - deposits - close profit.
  EXPECT_EQ(seen.summary.markToMarket, 0);
  EXPECT_EQ(seen.closeRows, 1);
  EXPECT_EQ(seen.framedPositions, 1);  // the last statement's positions
  EXPECT_EQ(seen.customer, "王五");
  EXPECT_EQ(host_.curves, 1);
  EXPECT_EQ(ReadHostFile(tmp_.Host("program/toji.txt")), "<html>report 1</html>\n");
  EXPECT_EQ(ReadHostFile(tmp_.Host("program/toji.html")), "<html>report 1</html>\n");
  EXPECT_EQ(host_.shown, tmp_.Win("program\\toji.html"));
  EXPECT_EQ(host_.waiting, (std::vector<bool>{true, false}));
  // The tables are emptied after the report, but the balances.
  EXPECT_EQ(state_->tables.ChengJiaoJiLu.GetCount(), 0);
  EXPECT_EQ(state_->tables.PingCangTongJi.GetCount(), 0);
  EXPECT_EQ(state_->tables.TongJiRiQi.GetCount(), 0);
  // PriceEnd keeps its one row after the report, unlike the other tables.
  EXPECT_EQ(state_->tables.PriceEnd.GetCount(), 1);
  EXPECT_TRUE(host_.boxes.empty());
}

TEST_F(TongJiFlowTest, StoredDatesAreNotAskedForAndDatesWithoutAStatementAreSkipped) {
  // With the first and third weekdays stored, the press reads both from the store and first
  // queries the day between them.
  Store("20261207", DayStatement("20261207", 100000));
  Store("20261209", DayStatement("20261209", 100200));
  flow_->GenerateReport();
  EXPECT_EQ(host_.queries, Texts{"20261208"});
  Answer(DayStatement("20261208", 100100));
  EXPECT_EQ(host_.queries, (Texts{"20261208", "20261210"}));
  // The adapter has none for the 10th: nothing is stored, the walk goes on.
  flow_->AddSettlementStatement("查询结算单失败：20261210结算单未生成。");
  EXPECT_FALSE(HostExists(StoredHost("20261210")));
  EXPECT_EQ(host_.queries, (Texts{"20261208", "20261210", "20261211"}));
  flow_->AddSettlementStatement("结算单未发布");
  EXPECT_FALSE(HostExists(StoredHost("20261211")));
  EXPECT_EQ(host_.posted, std::vector<UINT>{kMsgStatementsDone});
  flow_->HandleMessage(kMsgStatementsDone, 0, 0);
  ASSERT_EQ(host_.reports.size(), 1u);
  EXPECT_EQ(host_.reports[0].dates, (Texts{"20261207", "20261208", "20261209"}));
  // The last statement read is the one opening at 100200, so its closing balance is 100300.
  EXPECT_EQ(host_.reports[0].summary.closingBalance, 100300);

  // The next run takes the three stored days from the store alone.
  host_.queries.clear();
  host_.posted.clear();
  // The holidays remove the two days that had no statement, so every remaining day comes from the
  // store. No query is sent and the done message is already posted during the press.
  host_.holidays = {20261210, 20261211};
  flow_->GenerateReport();
  EXPECT_TRUE(host_.queries.empty());
  EXPECT_EQ(host_.posted, std::vector<UINT>{kMsgStatementsDone});
  EXPECT_EQ(host_.waiting.back(), true);  // until the posted message is handled
  flow_->HandleMessage(kMsgStatementsDone, 0, 0);
  ASSERT_EQ(host_.reports.size(), 2u);
  EXPECT_EQ(host_.reports[1].dates, host_.reports[0].dates);
  EXPECT_EQ(host_.reports[1].summary.closingBalance, 100300);
  // Three days at a fee of 10 each.
  EXPECT_EQ(host_.reports[1].summary.fees, 30);
  EXPECT_EQ(host_.waiting.back(), false);
}

TEST_F(TongJiFlowTest, AStoredStatementIsNeverReplaced) {
  flow_->GenerateReport();
  ASSERT_EQ(host_.queries, Texts{"20261207"});
  // Stored meanwhile (another run): the answer is parsed but not stored.
  Store("20261207", "earlier text");
  // The answer is parsed into the tables, but the file stored in the meantime keeps its text.
  Answer(DayStatement("20261207", 100000));
  EXPECT_EQ(Stored("20261207"), "earlier text");
  EXPECT_EQ(state_->tables.TongJiRiQi.GetCount(), 1);
}

TEST_F(TongJiFlowTest, DamagedStoredFilesGiveAnEmptyStatement) {
  Store("20261207", DayStatement("20261207", 100000));
  // Neither this file nor the empty one below is a valid image; both count as stored and give
  // empty texts, so they are not queried.
  WriteHostFile(StoredHost("20261208"), std::string("\xff\xff\xff\x7f garbage", 13));
  WriteHostFile(StoredHost("20261209"), "");
  flow_->GenerateReport();
  // Stored dates are taken as they are, damaged or not.
  EXPECT_EQ(host_.queries, Texts{"20261210"});
  EXPECT_EQ(state_->tables.TongJiRiQi.GetCount(), 1);
  // The empty texts of the later days do not clear the position row parsed from the first day.
  EXPECT_EQ(state_->tables.ChiCangMingXi.GetCount(), 1);  // not emptied by the empty texts
}

TEST_F(TongJiFlowTest, AFirstRequestThatIsNotSentEndsTheRunAndFreesTheButton) {
  // The first query reports not sent: a box is shown, the button is freed at once and no message
  // is posted.
  host_.queryResults = {1};
  flow_->GenerateReport();
  EXPECT_EQ(host_.queries, Texts{"20261207"});
  EXPECT_EQ(host_.boxes, Texts{"提示/查询交易日失败，请稍后重试"});
  EXPECT_EQ(host_.waiting, std::vector<bool>{false});
  EXPECT_TRUE(host_.posted.empty());
  // A second press works.
  host_.boxes.clear();
  // queryResults is now empty, so this press sends its request and waits.
  flow_->GenerateReport();
  EXPECT_EQ(host_.waiting.back(), true);
  EXPECT_TRUE(host_.boxes.empty());
}

TEST_F(TongJiFlowTest, ALaterRequestThatIsNotSentEndsTheRunToo) {
  // After a stored date, at the press.
  Store("20261207", DayStatement("20261207", 100000));
  // With the first weekday stored, the press's first request is already for the next day, and it
  // fails.
  host_.queryResults = {1};
  flow_->GenerateReport();
  EXPECT_EQ(host_.queries, Texts{"20261208"});
  EXPECT_EQ(host_.boxes, Texts{"提示/查询交易日失败，请稍后重试"});
  EXPECT_EQ(host_.waiting, std::vector<bool>{false});
  // After an adapter's statement.
  host_.boxes.clear();
  host_.waiting.clear();
  // The press's request is sent; the one after the answer is not, which ends the run there.
  host_.queryResults = {0, 1};
  flow_->GenerateReport();
  EXPECT_EQ(host_.waiting, std::vector<bool>{true});
  Answer(DayStatement("20261208", 100000));
  EXPECT_EQ(host_.queries.back(), "20261209");
  EXPECT_EQ(host_.boxes, Texts{"提示/查询交易日失败，请稍后重试"});
  EXPECT_EQ(host_.waiting, (std::vector<bool>{true, false}));
  EXPECT_TRUE(host_.posted.empty());
}

TEST_F(TongJiFlowTest, AFailedQueryShowsTheAdaptersTextAndFreesTheButton) {
  flow_->GenerateReport();
  Answer(DayStatement("20261207", 100000));
  // Each failure posts kMsgStatementFailed. Handling it shows the adapter's text, or a fixed text
  // for null, and frees the button.
  flow_->StatementQueryFailed("查询结算单失败：模拟交易系统故障。");
  flow_->StatementQueryFailed(nullptr);
  EXPECT_EQ(host_.posted, (std::vector<UINT>{kMsgStatementFailed, kMsgStatementFailed}));
  EXPECT_TRUE(flow_->HandleMessage(kMsgStatementFailed, 0, 0));
  EXPECT_TRUE(flow_->HandleMessage(kMsgStatementFailed, 0, 0));
  EXPECT_EQ(host_.boxes, (Texts{"错误/查询结算单失败：模拟交易系统故障。", "错误/查询结算单失败，系统内存不足。"}));
  EXPECT_EQ(host_.waiting, (std::vector<bool>{true, false, false}));
  // The tables keep what was parsed; the next run starts from nothing.
  EXPECT_EQ(state_->tables.TongJiRiQi.GetCount(), 1);
  // The new run starts from empty tables and reads the stored first day once, so the count stays 1
  // rather than 2.
  flow_->GenerateReport();
  EXPECT_EQ(state_->tables.TongJiRiQi.GetCount(), 1);  // the stored 7th again, once
  // A message number the flow does not handle returns false.
  EXPECT_FALSE(flow_->HandleMessage(2566, 0, 0));
}

TEST_F(TongJiFlowTest, ADialogClosedHalfWayAsksForNothingMore) {
  flow_->GenerateReport();
  // With the dialog gone, the answer is still stored, but nothing more is queried or posted.
  host_.alive = false;
  Answer(DayStatement("20261207", 100000));
  EXPECT_EQ(host_.queries, Texts{"20261207"});
  EXPECT_TRUE(host_.posted.empty());
  EXPECT_TRUE(HostExists(StoredHost("20261207")));
}

TEST_F(TongJiFlowTest, OnlyFilesInsideTheTemporaryFolderAreDeleted) {
  flow_->GenerateReport();
  // A file outside the temporary folder is read and stored but not deleted.
  Answer(DayStatement("20261207", 100000), "elsewhere");
  EXPECT_TRUE(HostExists(tmp_.Host("elsewhere/settle-1.txt")));
  EXPECT_EQ(Stored("20261207"), DayStatement("20261207", 100000));
  // A link inside the temporary folder to a file outside it.
  WriteHostFile(tmp_.Host("elsewhere/outside.txt"), DayStatement("20261208", 100100));
  // The link lies inside the temporary folder but points outside it, so it does not count as
  // inside. Neither does a path that climbs out with "..", the folder itself, an empty path or
  // null.
  std::filesystem::create_symlink(tmp_.Host("elsewhere/outside.txt"), tmp_.Host("temp/link.txt"));
  EXPECT_FALSE(IsInsideTempFolder(tmp_.Win("temp\\link.txt").c_str()));
  EXPECT_FALSE(IsInsideTempFolder(tmp_.Win("temp\\..\\elsewhere\\outside.txt").c_str()));
  EXPECT_FALSE(IsInsideTempFolder(tmp_.Win("temp").c_str()));
  EXPECT_FALSE(IsInsideTempFolder(""));
  EXPECT_FALSE(IsInsideTempFolder(nullptr));
  // The link's content is stored, and the file it points at is kept.
  flow_->AddSettlementStatement(tmp_.Win("temp\\link.txt").c_str());
  EXPECT_TRUE(HostExists(tmp_.Host("elsewhere/outside.txt")));
  EXPECT_EQ(Stored("20261208"), DayStatement("20261208", 100100));
  // A missing file stores nothing and the walk goes on.
  flow_->AddSettlementStatement(tmp_.Win("temp\\missing.txt").c_str());
  EXPECT_FALSE(HostExists(StoredHost("20261209")));
  EXPECT_EQ(host_.queries.back(), "20261210");
}

TEST_F(TongJiFlowTest, RangesFromThePickers) {
  struct Case {
    const char *what;
    int from, to, tradeDay;
    Texts queries;
    Texts boxes;
  };
  // An end before the start, or a range without trading days before the current trading day, shows
  // a box and sends nothing. Ranges across a month or a year end query their first trading day.
  const Case cases[] = {
      {"end before start", 20261210, 20261209, 20261214, {}, {"提示/开始日期必须早于结束日期。  "}},
      {"one day", 20261209, 20261209, 20261214, {"20261209"}, {}},
      {"only a weekend", 20261212, 20261213, 20261214, {}, {"提示/当前日期区间内没有结算信息"}},
      {"from the trading day on", 20261214, 20261218, 20261214, {}, {"提示/当前日期区间内没有结算信息"}},
      {"over the month end", 20261130, 20261202, 20261214, {"20261130"}, {}},
      {"over the year end", 20261231, 20270101, 20270105, {"20261231"}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    host_.queries.clear();
    host_.boxes.clear();
    host_.tradeDay = Date(c.tradeDay);
    flow_->SetRangeMode(kRangePickers);
    flow_->SetPickers(Date(c.from), Date(c.to));
    flow_->GenerateReport();
    EXPECT_EQ(host_.queries, c.queries);
    EXPECT_EQ(host_.boxes, c.boxes);
  }
}

TEST_F(TongJiFlowTest, TheDateWalkSkipsNonTradingDaysAndStopsBeforeTheTradingDay) {
  // The last-month range counts back 30 days from today, ending the day before it.
  flow_->SetRangeMode(kRangeLastMonth);
  // The walk stops before this day. The range starts on a Saturday, so the first query is for the
  // following Monday.
  host_.tradeDay = Date(20261211);  // a statement of the 11th does not exist yet
  host_.holidays = {20261125};
  flow_->GenerateReport();
  EXPECT_STREQ(flow_->StartDateText, "20261114");
  EXPECT_STREQ(flow_->EndDateText, "20261213");
  EXPECT_EQ(flow_->DayCount, 30);
  Texts walked = host_.queries;
  char buffer[16];
  // Walks on from the flow's next date until NextStatementDate returns false, which empties the
  // buffer and resets the step. Weekends and the holiday are skipped.
  std::memcpy(buffer, state_->StatementDateText, sizeof buffer);
  while (flow_->NextStatementDate(buffer)) walked.push_back(buffer);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(state_->StatementDateStep, 0);
  const Texts expected = {"20261116", "20261117", "20261118", "20261119", "20261120", "20261123", "20261124",
                          "20261126", "20261127", "20261130", "20261201", "20261202", "20261203", "20261204",
                          "20261207", "20261208", "20261209", "20261210"};
  EXPECT_EQ(walked, expected);
  // Without a futures market the trading day stays as it was.
  host_.hasTradeDay = false;
  // Without a trading day from the host, the previous value is kept.
  flow_->LoadCurrentTradeDay();
  EXPECT_EQ(Ymd(flow_->CurrentTradeDay), 20261211);
}

TEST_F(TongJiFlowTest, AReportFileThatCannotBeWrittenIsReported) {
  // A folder where toji.txt should be makes writing the report fail. A box is shown, the button
  // stays waiting, nothing is shown and the tables are not emptied.
  MakeHostDir(tmp_.Host("program/toji.txt"));  // a folder in its place
  Store("20261211", DayStatement("20261211", 100000));
  host_.holidays = {20261207, 20261208, 20261209, 20261210};
  flow_->GenerateReport();
  ASSERT_EQ(host_.posted, std::vector<UINT>{kMsgStatementsDone});
  flow_->HandleMessage(kMsgStatementsDone, 0, 0);
  EXPECT_EQ(host_.boxes, Texts{"提示/创建交易成交报告出错，请检查磁盘空间是否足够"});
  EXPECT_EQ(host_.waiting, std::vector<bool>{true});
  EXPECT_TRUE(host_.shown.empty());
  EXPECT_EQ(state_->tables.TongJiRiQi.GetCount(), 1);
}

TEST_F(TongJiFlowTest, AnInvestorThatCannotNameAFolderStoresNothing) {
  // A parent-folder investor gives no store path. Answers are not stored and the walk still goes
  // on, and no settle folder is made above or in the user folder.
  host_.investor = "..";
  flow_->GenerateReport();
  EXPECT_EQ(host_.queries, Texts{"20261207"});
  Answer(DayStatement("20261207", 100000));
  EXPECT_EQ(host_.queries.back(), "20261208");
  EXPECT_FALSE(HostExists(tmp_.Host("settle")));
  EXPECT_FALSE(HostExists(tmp_.Host("user/settle")));
}

}  // namespace

}  // namespace tong_ji_flow_test
