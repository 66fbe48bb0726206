// A week of settlement statements from the simulated broker read by the
// statistics report's run: trades on several days, each day settled by the
// broker's control command (one day caught up at a later login, one day
// without a statement), the statements fetched through the trade session's
// dispatcher into the run, stored per date and not asked for again, and the
// report's figures compared with the broker's own settlement arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "orders/statements/StatementStore.h"
#include "orders/statements/TongJiFlow.h"
#include "orders/statements/TradeStatistics.h"
#include "tests/trading/EndToEndHarness.h"

namespace {

constexpr double kCopper = 5;  // cu: 5 tonnes a lot
constexpr double kMeal = 10;   // m: 10 tonnes a lot

DateTimeRecord Date(int ymd) {
  DateTimeRecord d{};
  d.SetDate(ymd / 10000, ymd / 100 % 100, ymd % 100);
  return d;
}

// "name=value ..." answers of the broker by name.
double Figure(const std::string &text, const std::string &name) {
  const size_t at = (" " + text).find(" " + name + "=");
  EXPECT_NE(at, std::string::npos) << name << " in " << text;
  return at == std::string::npos ? -1e300 : std::atof(text.c_str() + at + name.size() + 1);
}

// What the report saw when it was written.
struct ReportSeen {
  AccountSummary summary{};
  std::vector<std::string> dates;
  std::vector<double> balances;
  std::vector<PingCangTongJiRecord> rows;
  StatCounter total{};
  PositionTotals positions{};
  double closeRecords = 0;
  std::string customerNo;
};

// The dialog's side of the run, bound to the logged-in broker: investor,
// layout kind, statement queries and trading day from the adapter; trading
// days Monday to Friday, as the broker's calendar has them in December.
class SimStatementsHost : public TongJiHost {
 public:
  SimStatementsHost(TradeSession *session, int today) : session_(session), today_(Date(today)) {}

  std::string InvestorID() override { return session_->InvestorID(); }
  int StatementLayoutKind() override {
    char shortName[12] = {};
    return TraderDllApi.GetShortNameOfTradeSystem(shortName);
  }
  int QuerySettlementInfo(const char *date) override {
    queries.push_back(date);
    return TraderDllApi.QuerySettlementInfo(date, 1, 0);
  }
  DateTimeRecord Today() override { return today_; }
  bool CurrentTradeDay(DateTimeRecord *day) override {
    char date[16] = {};
    if (TraderDllApi.GetTradeDate(date) != 0) return false;
    *day = Date(std::atoi(date));
    return day->year > 0;
  }
  bool IsTradeDay(const DateTimeRecord &day) override { return !day.IsWeekend(); }
  bool DialogAlive() override { return true; }
  void PostToDialog(UINT message, WPARAM, LPARAM) override { posted.push_back(message); }
  void SetButtonWaiting(bool on) override { waiting = on; }
  void ShowMessage(const char *text, const char *title, UINT, bool) override {
    boxes.push_back(std::string(title) + "/" + text);
  }
  void DrawFundsCurve(const TongJiFlow &) override {}
  void WriteReport(const TongJiFlow &flow, std::string *report) override {
    const StatisticsTables &t = flow.State().tables;
    seen = ReportSeen{};
    seen.summary = ComputeAccountSummary(t);
    for (int i = 0; i < t.TongJiRiQi.GetCount(); ++i) seen.dates.push_back(t.TongJiRiQi.GetData()[i].date);
    for (int i = 0; i < t.PriceBegin.GetCount(); ++i) seen.balances.push_back(t.PriceBegin.GetData()[i].balance);
    for (int i = 0; i < t.PingCangTongJi.GetCount(); ++i) seen.rows.push_back(t.PingCangTongJi.GetData()[i]);
    seen.total = CloseStatisticsTotal(t);
    seen.positions = ClosingPositionTotals(t, flow.LayoutKind());
    seen.closeRecords = CloseRecordsProfit(t);
    seen.customerNo = flow.Customer.CustomerNo;
    *report = "report\n";
  }
  void ShowReport(const std::string &) override {}

  std::vector<std::string> queries;
  std::vector<UINT> posted;
  std::vector<std::string> boxes;
  bool waiting = false;
  ReportSeen seen;

 private:
  TradeSession *session_;
  DateTimeRecord today_;
};

class StatementsWeekTest : public e2e::EndToEndHarness {
 protected:
  // A new start of the program, logged in at the clock given.
  void StartDay(const std::string &clock) {
    if (session_->LoginState() != loginstate::kLoggedOut) session_->Logout();
    Settle();
    NewSession();
    ASSERT_EQ(Control("clock", clock), "");
    Login("8601");
  }

  // The statistics run of the day through the session's dispatcher, up to
  // the written report.
  void RunReport(SimStatementsHost &dialog, int32_t mode) {
    const std::vector<std::string> before = BrokerFiles();
    TongJiFlow flow(dialog, state_);
    flow.SetRangeMode(mode);
    session_->SetStatementDialog(&flow);
    flow.GenerateReport();
    Settle();
    session_->SetStatementDialog(nullptr);
    ASSERT_EQ(dialog.posted, std::vector<UINT>{kMsgStatementsDone});
    ASSERT_TRUE(dialog.boxes.empty()) << dialog.boxes[0];
    ASSERT_TRUE(flow.HandleMessage(kMsgStatementsDone, 0, 0));
    EXPECT_FALSE(dialog.waiting);
    // The statement files the broker handed over were used up.
    EXPECT_EQ(BrokerFiles(), before);
  }

  // The files in the broker's temporary folder.
  std::vector<std::string> BrokerFiles() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(MapPathToHost(Control("temp").c_str()), error)) {
      names.push_back(entry.path().filename().string());
    }
    EXPECT_FALSE(error) << Control("temp");
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string Open(const std::string &code, double price, int volume, char direction) {
    return Insert(code, price, volume, direction, '0');
  }

  double Funds(const std::string &name) { return Figure(Control("funds"), name); }

  StatementState state_;
};

void ExpectBlock(const StatCounter &block, int count, int volume, double profit) {
  EXPECT_EQ(block.count, count);
  EXPECT_EQ(block.volume, volume);
  EXPECT_NEAR(block.profit, profit, 0.005);
}

TEST_F(StatementsWeekTest, AWeekOfStatementsMatchesTheBrokersSettlements) {
  Configure("8601", {"Balance=1000000", "[Product.cu]", "Margin=0.1", "OpenFee=3", "CloseFee=3", "CloseTodayFee=6",
                     "[Product.m]", "MarginShort=0.12", "OpenFee=2", "CloseFee=2", "CloseTodayFee=2"});

  // Monday: long 2 cu, short 3 m and 1 of them bought back the same day.
  StartDay("20261214 100000");
  ASSERT_EQ(Control("set-price", "cu2701 86000 85990 86010 90000 80000"), "");
  ASSERT_EQ(Control("set-price", "m2705 3000 2999 3001 3200 2800"), "");
  ASSERT_FALSE(Open("cu2701", 86010, 2, '0').empty());
  ASSERT_FALSE(Open("m2705", 2999, 3, '1').empty());
  ASSERT_FALSE(Insert("m2705", 3001, 1, '0', '3').empty());
  const std::string monday = Control("settle", "cu2701=86500 m2705=2990");
  ASSERT_EQ(monday.substr(0, 28), "date=20261214 next=20261215 ") << monday;

  // Tuesday: everything closed, marked from Monday's settlement prices.
  StartDay("20261215 100000");
  ASSERT_EQ(Control("set-price", "cu2701 86600 86590 86610 90000 80000"), "");
  ASSERT_EQ(Control("set-price", "m2705 2980 2979 2981 3200 2800"), "");
  ASSERT_FALSE(Insert("cu2701", 86590, 2, '1', '1').empty());
  ASSERT_FALSE(Insert("m2705", 2981, 2, '0', '1').empty());
  const std::string tuesday = Control("settle", "");
  ASSERT_EQ(tuesday.substr(0, 28), "date=20261215 next=20261216 ") << tuesday;

  // The broker does not run on Wednesday and Thursday: Friday's login
  // settles Wednesday, Thursday has no statement.
  StartDay("20261218 090500");
  const double wednesdayBalance = Funds("balance");
  EXPECT_EQ(Control("statements"), "20261214 20261215 20261216");

  // The first report, on Friday: the week before it.
  {
    SimStatementsHost dialog(session_.get(), 20261218);
    RunReport(dialog, kRangeLastWeek);
    EXPECT_EQ(dialog.queries, (std::vector<std::string>{"20261211", "20261214", "20261215", "20261216", "20261217"}));
    EXPECT_EQ(dialog.seen.dates, (std::vector<std::string>{"20261214", "20261215", "20261216"}));
    EXPECT_NEAR(dialog.seen.summary.openingBalance, Figure(monday, "prebalance"), 0.005);
    EXPECT_NEAR(dialog.seen.summary.closingBalance, wednesdayBalance, 0.005);
    EXPECT_EQ(dialog.seen.customerNo, "8601");
  }
  for (const char *date : {"20261214", "20261215", "20261216"}) {
    EXPECT_TRUE(tree_.Exists(std::string("ZenkUser/8601/settle/") + date)) << date;
  }
  EXPECT_FALSE(tree_.Exists("ZenkUser/8601/settle/20261211"));
  EXPECT_FALSE(tree_.Exists("ZenkUser/8601/settle/20261217"));

  // Friday: a loss closed the same day, and a long held over the weekend.
  ASSERT_EQ(Control("clock", "20261218 100000"), "");
  ASSERT_EQ(Control("set-price", "cu2701 87000 86990 87010 90000 80000"), "");
  ASSERT_FALSE(Open("cu2701", 87010, 1, '0').empty());
  ASSERT_FALSE(Insert("cu2701", 86990, 1, '1', '3').empty());
  ASSERT_FALSE(Open("cu2701", 87010, 1, '0').empty());
  const std::string friday = Control("settle", "cu2701=87100");
  ASSERT_EQ(friday.substr(0, 28), "date=20261218 next=20261221 ") << friday;

  // The report of the next Monday: only Thursday (none) and Friday are
  // asked for; the days stored on Friday come from the store.
  StartDay("20261221 100000");
  SimStatementsHost dialog(session_.get(), 20261221);
  RunReport(dialog, kRangeLastWeek);
  EXPECT_EQ(dialog.queries, (std::vector<std::string>{"20261217", "20261218"}));
  EXPECT_TRUE(tree_.Exists("ZenkUser/8601/settle/20261218"));
  const ReportSeen &seen = dialog.seen;
  EXPECT_EQ(seen.dates, (std::vector<std::string>{"20261214", "20261215", "20261216", "20261218"}));

  // The broker's arithmetic, day by day.
  const double fees[] = {Figure(monday, "fees"), Figure(tuesday, "fees"), Figure(friday, "fees")};
  const double closeProfit[] = {Figure(monday, "closeprofit"), Figure(tuesday, "closeprofit"),
                                Figure(friday, "closeprofit")};
  const double positionProfit[] = {Figure(monday, "positionprofit"), Figure(tuesday, "positionprofit"),
                                   Figure(friday, "positionprofit")};
  // ... and the same figures worked out from the fills here.
  EXPECT_NEAR(fees[0], 3 * 2 + 2 * 3 + 2 * 1, 0.005);
  EXPECT_NEAR(fees[1], 3 * 2 + 2 * 2, 0.005);
  EXPECT_NEAR(fees[2], 3 + 6 + 3, 0.005);
  EXPECT_NEAR(closeProfit[0], -(3001 - 2999) * kMeal, 0.005);
  EXPECT_NEAR(closeProfit[1], (86590 - 86500) * 2 * kCopper + (2990 - 2981) * 2 * kMeal, 0.005);
  EXPECT_NEAR(closeProfit[2], (86990 - 87010) * kCopper, 0.005);
  EXPECT_NEAR(positionProfit[0], (86500 - 86010) * 2 * kCopper + (2999 - 2990) * 2 * kMeal, 0.005);
  EXPECT_NEAR(positionProfit[1], 0, 0.005);
  EXPECT_NEAR(positionProfit[2], (87100 - 87010) * kCopper, 0.005);
  EXPECT_NEAR(Figure(tuesday, "prebalance"), Figure(monday, "balance"), 0.005);
  EXPECT_NEAR(wednesdayBalance, Figure(tuesday, "balance"), 0.005);
  EXPECT_NEAR(Figure(friday, "prebalance"), wednesdayBalance, 0.005);

  // The balance series: the first opening balance, then each day's close.
  ASSERT_EQ(seen.balances.size(), 5u);
  EXPECT_NEAR(seen.balances[0], 1000000, 0.005);
  EXPECT_NEAR(seen.balances[1], Figure(monday, "balance"), 0.005);
  EXPECT_NEAR(seen.balances[2], Figure(tuesday, "balance"), 0.005);
  EXPECT_NEAR(seen.balances[3], wednesdayBalance, 0.005);
  EXPECT_NEAR(seen.balances[4], Figure(friday, "balance"), 0.005);

  // The account summary.
  const AccountSummary &s = seen.summary;
  EXPECT_NEAR(s.openingBalance, Figure(monday, "prebalance"), 0.005);
  EXPECT_NEAR(s.closingBalance, Figure(friday, "balance"), 0.005);
  EXPECT_NEAR(s.available, Figure(friday, "available"), 0.005);
  EXPECT_NEAR(s.margin, Figure(friday, "margin"), 0.005);
  EXPECT_NEAR(s.margin, 87100 * kCopper * 0.1, 0.005);
  EXPECT_NEAR(s.fees, fees[0] + fees[1] + fees[2], 0.005);
  EXPECT_NEAR(s.closeProfit, closeProfit[0] + closeProfit[1] + closeProfit[2], 0.005);
  EXPECT_NEAR(s.deposits, 0, 0.005);
  EXPECT_NEAR(s.positionProfit, positionProfit[2], 0.005);
  // What is left of the balance's change after fees and closes is the
  // marking to market of the positions, day by day.
  EXPECT_NEAR(s.markToMarket, positionProfit[0] + positionProfit[1] + positionProfit[2], 0.005);
  EXPECT_NEAR(s.closingBalance - s.openingBalance, s.closeProfit + s.markToMarket - s.fees, 0.005);

  // The close statistics from the trades' close profits: meal's short
  // first (met on Monday), then copper's long.
  ASSERT_EQ(seen.rows.size(), 2u);
  EXPECT_STREQ(seen.rows[0].key, "m2705");
  ExpectBlock(seen.rows[0].total, 2, 3, closeProfit[0] + (2990 - 2981) * 2 * kMeal);
  ExpectBlock(seen.rows[0].shortSide, 2, 3, closeProfit[0] + (2990 - 2981) * 2 * kMeal);
  ExpectBlock(seen.rows[0].shortWins, 1, 2, (2990 - 2981) * 2 * kMeal);
  ExpectBlock(seen.rows[0].shortLosses, 1, 1, closeProfit[0]);
  ExpectBlock(seen.rows[0].longSide, 0, 0, 0);
  EXPECT_STREQ(seen.rows[1].key, "cu2701");
  ExpectBlock(seen.rows[1].longSide, 2, 3, (86590 - 86500) * 2 * kCopper + closeProfit[2]);
  ExpectBlock(seen.rows[1].longWins, 1, 2, (86590 - 86500) * 2 * kCopper);
  ExpectBlock(seen.rows[1].longLosses, 1, 1, closeProfit[2]);
  ExpectBlock(seen.rows[1].shortSide, 0, 0, 0);
  ExpectBlock(seen.total, 4, 6, s.closeProfit);
  EXPECT_NEAR(seen.closeRecords, s.closeProfit, 0.005);
  // The positions at the end of the range: Friday's long.
  EXPECT_NEAR(seen.positions.positionProfit, positionProfit[2], 0.005);
  EXPECT_NEAR(seen.positions.margin, Figure(friday, "margin"), 0.005);

  // The tables are emptied after the report.
  EXPECT_EQ(state_.tables.ChengJiaoJiLu.GetCount(), 0);
  EXPECT_EQ(state_.tables.PingCangTongJi.GetCount(), 0);
  ExpectEveryRecordHandedBack();
}

}  // namespace
