// The simulated broker's end of day: the settlement arithmetic (mark to
// market, today's lots rolled to earlier ones), the statement stored per
// date in the framed layout, "未生成" for dates without one, working orders
// cancelled at the close, and the confirmation per trading day.
#include <cmath>
#include <cstring>
#include <map>

#include "tests/trading/SimBrokerHarness.h"

namespace {

using simtest::Posted;

// Monday 14 December 2026, inside the morning session of every exchange.
using tradingtest::kMorning;
constexpr int kCopperLot = 5;  // cu: 5 tonnes a lot

class SimBrokerSettlementTest : public simtest::SimBrokerHarness {
 protected:
  void SetUp() override {
    SimBrokerHarness::SetUp();
    // Long 2 cu2701 from earlier days at 85000, 3 per lot to open or close,
    // 6 to close today, margin 10%.
    Configure("8501", {"Balance=1000000", "Position1=cu2701,SHFE,2,1,2,85000", "[Product.cu]", "Margin=0.1",
                       "OpenFee=3", "CloseFee=3", "CloseTodayFee=6"});
    ASSERT_EQ(Control("set-price", "cu2701 86000 85990 86010 90000 80000"), "");
    ASSERT_EQ(Control("set-price", "m2705 3000 2999 3001 3200 2800"), "");
  }

  // "name=value ..." answers by name.
  static double Figure(const std::string &text, const std::string &name) {
    const size_t at = (" " + text).find(" " + name + "=");
    EXPECT_NE(at, std::string::npos) << name << " in " << text;
    return at == std::string::npos ? -1e300 : std::atof(text.c_str() + at + name.size() + 1);
  }

  // The statement the broker serves for a date: its text, or the failure
  // text with the code.
  std::string Statement(const std::string &date, int *code) {
    Take();
    EXPECT_EQ(TraderDllApi.QuerySettlementInfo(date.c_str(), 1, 0), 0);
    Pump();
    const std::vector<Posted> posted = Take(4);
    EXPECT_EQ(posted.size(), 1u);
    if (posted.empty()) return "";
    *code = posted[0].code;
    if (posted[0].code != 0) return posted[0].Text();
    const std::string host = MapPathToHost(posted[0].Text().c_str());
    const std::string text = ReadHostFile(host);
    std::remove(host.c_str());
    return text;
  }
};

TEST_F(SimBrokerSettlementTest, TheDayIsMarkedToMarketAndItsStatementStored) {
  Login("8501", kMorning);
  // Open 2 today at the ask, close 1 of the earlier lots at the bid, and
  // leave a buy resting below the market.
  ASSERT_EQ(Insert("cu2701", 86010, 2, '0', '0').result, 0);
  const simtest::Inserted close = Insert("cu2701", 85990, 1, '1', '1');
  ASSERT_EQ(close.result, 0);
  const simtest::Inserted resting = Insert("cu2701", 85000, 1, '0', '0');
  ASSERT_EQ(resting.result, 0);
  std::string openTrade, closeTrade;
  for (const Posted &p : Take(22)) (p.Trade().OffsetFlag == '0' ? openTrade : closeTrade) = p.Trade().TradeNo;
  ASSERT_FALSE(openTrade.empty());
  ASSERT_FALSE(closeTrade.empty());

  const std::string answer = Control("settle", "CU2701=86500");
  Pump();
  ASSERT_EQ(answer.find("error"), std::string::npos) << answer;
  const double closeProfit = (85990 - 85000) * 1 * kCopperLot;
  const double positionProfit = (86500 - 85000) * 1 * kCopperLot + (86500 - 86010) * 2 * kCopperLot;
  const double fees = 3 * 2 + 3 * 1;
  const double balance = 1000000 + closeProfit + positionProfit - fees;
  const double margin = 86500.0 * kCopperLot * 3 * 0.1;
  EXPECT_EQ(answer.substr(0, 28), "date=20261214 next=20261215 ") << answer;
  EXPECT_NEAR(Figure(answer, "prebalance"), 1000000, 0.005);
  EXPECT_NEAR(Figure(answer, "closeprofit"), closeProfit, 0.005);
  EXPECT_NEAR(Figure(answer, "positionprofit"), positionProfit, 0.005);
  EXPECT_NEAR(Figure(answer, "fees"), fees, 0.005);
  EXPECT_NEAR(Figure(answer, "balance"), balance, 0.005);
  EXPECT_NEAR(Figure(answer, "margin"), margin, 0.005);
  EXPECT_NEAR(Figure(answer, "available"), balance - margin, 0.005);

  // The resting order was cancelled at the close.
  const std::vector<Posted> pushed = Take(21);
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].Order().OrderNo, resting.orderNo);
  EXPECT_EQ(pushed[0].Order().OrderStatus, '5');
  EXPECT_STREQ(pushed[0].Order().StatusMsg, "收盘撤单");

  // Every lot is now an earlier one, valued at the settlement price; the
  // next day starts from the settled balance with nothing of its own.
  EXPECT_EQ(Control("lots", "cu2701"), "21 E 1@85000/86500 #Y1;21 E 2@86010/86500 #" + openTrade + ";");
  ASSERT_EQ(Control("set-price", "cu2701 86500 86490 86510 90000 80000"), "");
  EXPECT_NEAR(Funds("balance"), balance, 0.005);
  EXPECT_NEAR(Funds("closeprofit"), 0, 0.005);
  EXPECT_NEAR(Funds("fees"), 0, 0.005);
  EXPECT_NEAR(Funds("margin"), margin, 0.005);
  Take();
  ASSERT_EQ(TraderDllApi.QueryOrder(1), 0);
  ASSERT_EQ(TraderDllApi.QueryTrade("", "", 1), 0);
  Pump();
  EXPECT_EQ(Sequence(Take()), "13/0 12/0");  // both streams empty
  // Numbers start again on the new day.
  EXPECT_EQ(Control("clock", "20261214 213000"), "");
  EXPECT_EQ(Insert("cu2701", 86510, 1, '0', '0').orderNo, "1");

  // The stored statement, in the framed layout.
  EXPECT_EQ(Control("statements"), "20261214");
  int code = -1;
  const std::string text = Statement("20261214", &code);
  ASSERT_EQ(code, 0) << text;
  EXPECT_NE(text.find("客户号：8501        客户名称：8501\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n日期：20261214\r\n"), std::string::npos) << text;
  char line[256];
  std::snprintf(line, sizeof line, "\r\n期初结存   1000000.00\r\n出 入 金   0.00   期末结存   %.2f   可用资金   %.2f\r\n",
                balance, balance - margin);
  EXPECT_NE(text.find(line), std::string::npos) << line << text;
  std::snprintf(line, sizeof line, "\r\n手 续 费   9.00   保证金占用   %.2f\r\n转让盈亏   %.2f   质押金   0.00\r\n持仓盯市盈亏   %.2f\r\n",
                margin, closeProfit, positionProfit);
  EXPECT_NE(text.find(line), std::string::npos) << line << text;
  const std::string rows[] = {
      "\r\n|20261214|SHFE|cu|2701|买|投|86010.00|2|860100.00|开|6.00|0.00|" + openTrade + "|\r\n",
      "\r\n|20261214|SHFE|cu|2701|卖|投|85990.00|1|429950.00|平|3.00|4950.00|" + closeTrade + "|\r\n|共 2 条|\r\n",
      "\r\n|20261214|SHFE|cu|2701|20261211|卖|1|85000.00|85000.00|85990.00|4950.00|\r\n|共 1 条|\r\n",
      "\r\n|cu  |2701|3|85673.33|0|0.00|85000.00|86500.00|12400.00|129750.00|投|\r\n|共 1 条|\r\n",
  };
  for (const std::string &row : rows) EXPECT_NE(text.find(row), std::string::npos) << row << text;
  // The sections end before the next begins, in the order the readers expect.
  EXPECT_LT(text.find("成交记录"), text.find("转让明细"));
  EXPECT_LT(text.find("转让明细"), text.find("持仓汇总"));
  EXPECT_EQ(text, ReadHostFile(Control("statement", "20261214")));

  // Other dates have none; without a date the last one before the day.
  for (const char *date : {"20261211", "20261215", "2026121", "../../x"}) {
    SCOPED_TRACE(date);
    const std::string missing = Statement(date, &code);
    EXPECT_NE(code, 0);
    EXPECT_NE(missing.find("未生成"), std::string::npos) << missing;
  }
  EXPECT_EQ(Statement("", &code), text);
  EXPECT_EQ(code, 0);
}

TEST_F(SimBrokerSettlementTest, ShortPositionsAndCloseTodayAreMarkedFromTheirBasis) {
  Configure("8502", {"Balance=500000", "[Product.m]", "MarginShort=0.12", "OpenFee=2", "CloseFee=2",
                     "CloseTodayFee=2"});
  Login("8502", kMorning);
  // Short 3 m2705 at the bid, then buy 1 back: the plain exchange closes
  // the oldest lot first.
  ASSERT_EQ(Insert("m2705", 2999, 3, '1', '0').result, 0);
  ASSERT_EQ(Insert("m2705", 3001, 1, '0', '3').result, 0);
  const std::string first = Control("settle", "m2705=2990");
  const double closeProfit = -(3001 - 2999) * 1 * 10.0;
  const double positionProfit = -(2990 - 2999) * 2 * 10.0;
  const double balance = 500000 + closeProfit + positionProfit - 8;
  EXPECT_NEAR(Figure(first, "balance"), balance, 0.005) << first;
  EXPECT_NEAR(Figure(first, "margin"), 2990 * 10 * 2 * 0.12, 0.005) << first;
  EXPECT_EQ(Control("lots", "m2705"), "31 E 2@2999/2990 #1;");

  // The next day marks from the settlement price, not the open price.
  ASSERT_EQ(Control("clock", "20261215 100000"), "");
  const std::string second = Control("settle", "m2705=3010");
  EXPECT_EQ(second.substr(0, 28), "date=20261215 next=20261216 ") << second;
  EXPECT_NEAR(Figure(second, "prebalance"), balance, 0.005) << second;
  EXPECT_NEAR(Figure(second, "positionprofit"), -(3010 - 2990) * 2 * 10.0, 0.005) << second;
  EXPECT_NEAR(Figure(second, "balance"), balance - 400, 0.005) << second;
  EXPECT_EQ(Control("statements"), "20261214 20261215");
  int code = -1;
  const std::string text = Statement("20261215", &code);
  ASSERT_EQ(code, 0);
  EXPECT_NE(text.find("\r\n|m   |2705|0|0.00|2|2999.00|2990.00|3010.00|-400.00|7224.00|投|\r\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("\r\n|共 0 条|\r\n"), std::string::npos);
}

TEST_F(SimBrokerSettlementTest, WorkingOrdersAreCancelledAtTheCloseOfTheDaySession) {
  Login("8501", kMorning);
  const simtest::Inserted copper = Insert("cu2701", 85000, 1, '0', '0');
  const simtest::Inserted meal = Insert("m2705", 2900, 1, '0', '0');
  ASSERT_EQ(copper.result, 0);
  ASSERT_EQ(meal.result, 0);
  Take();
  // The morning break is no end of the day.
  ASSERT_EQ(Control("clock", "20261214 101500"), "");
  Pump();
  EXPECT_TRUE(Take(21).empty());
  ASSERT_EQ(Control("clock", "20261214 150000"), "");
  Pump();
  std::map<std::string, std::string> cancelled;
  for (const Posted &p : Take(21)) cancelled[p.Order().OrderNo] = std::string(1, p.Order().OrderStatus) + p.Order().StatusMsg;
  EXPECT_EQ(cancelled.size(), 2u);
  EXPECT_EQ(cancelled[copper.orderNo], "5收盘撤单");
  EXPECT_EQ(cancelled[meal.orderNo], "5收盘撤单");
  // Reserved and frozen amounts are free again; nothing was settled yet.
  EXPECT_NEAR(Funds("frozenmargin"), 0, 0.005);
  EXPECT_EQ(Control("statements"), "");
}

TEST_F(SimBrokerSettlementTest, TheConfiguredTimeSettlesAndALaterLoginCatchesUp) {
  std::string text = ReadHostFile(ConfigPath());
  text += "[System]\r\nSettleTime=153000\r\n";
  WriteHostFile(ConfigPath(), text);
  ASSERT_EQ(Control("config", ConfigPath()), "");
  Login("8501", kMorning);
  ASSERT_EQ(Insert("cu2701", 86010, 1, '0', '0').result, 0);
  ASSERT_EQ(Control("clock", "20261214 152959"), "");
  Pump();
  EXPECT_EQ(Control("statements"), "");
  ASSERT_EQ(Control("clock", "20261214 153000"), "");
  Pump();
  EXPECT_EQ(Control("statements"), "20261214");
  EXPECT_EQ(Control("lots", "cu2701").find("T"), std::string::npos) << Control("lots", "cu2701");

  // Logged out over Tuesday: Tuesday is settled at the login of Thursday
  // (no statement for Wednesday, when the broker never ran).
  TraderDllApi.TradeFinalize();
  Pump();
  ASSERT_EQ(Control("restart"), "");
  Login("8501", "20261217 100000");
  EXPECT_EQ(Control("statements"), "20261214 20261215");
  char date[16] = {};
  TraderDllApi.GetTradeDate(date);
  EXPECT_STREQ(date, "20261217");
  int code = -1;
  EXPECT_NE(Statement("20261216", &code).find("未生成"), std::string::npos);
  EXPECT_NE(code, 0);
}

TEST_F(SimBrokerSettlementTest, TheStatementIsConfirmedOncePerTradingDay) {
  ASSERT_EQ(Control("add-account", "8503,secret,,1"), "");
  auto loginDigit = [this](const char *clock) {
    EXPECT_EQ(Control("clock", clock), "");
    EXPECT_EQ(TraderDllApi.TradeInitialize(hwnd_, 2566, 0, "8503", "secret", "", ""), 0);
    Pump();
    const std::vector<Posted> investor = Take(9);
    EXPECT_EQ(investor.size(), 1u);
    return investor.empty() ? '?' : reinterpret_cast<const CZenkInvestorInfoField *>(investor[0].bytes.data())->ConfirmDigit1;
  };
  EXPECT_EQ(loginDigit(kMorning), '1');
  ASSERT_EQ(TraderDllApi.SettlementInfoConfirm(), 0);
  Pump();
  EXPECT_EQ(Sequence(Take()), "5/0");
  EXPECT_EQ(loginDigit("20261214 140000"), '0');  // the same day: confirmed
  // Settled: the next day's statement needs its own confirmation, which
  // the broker still knows after a restart.
  ASSERT_EQ(Control("settle").find("error"), std::string::npos);
  EXPECT_EQ(loginDigit("20261215 090000"), '1');
  ASSERT_EQ(TraderDllApi.SettlementInfoConfirm(), 0);
  Pump();
  EXPECT_EQ(Sequence(Take()), "5/0");
  TraderDllApi.TradeFinalize();
  ASSERT_EQ(Control("restart"), "");
  EXPECT_EQ(loginDigit("20261215 100000"), '0');
}

}  // namespace
