// The simulated broker's dated queries: the trades, the trade statistics
// and the deposits of earlier days answered as texts (a statement result,
// never trade records) made from its stored statements; ranges starting on
// the trading day, or without dates, refused with code 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/trading/EndToEndHarness.h"

namespace {

// Takes the text results of the dispatcher (the statistics dialog's road).
class TextResults : public StatementDialogLink {
 public:
  // Read and then deleted, as the terminal does with the files it is given.
  void AddSettlementStatement(const char *path) override {
    texts.push_back(path != nullptr ? ReadHostFile(MapPathToHost(path)) : std::string());
    if (path != nullptr) std::filesystem::remove(MapPathToHost(path));
  }
  void StatementQueryFailed(const char *text) override { failures.push_back(text != nullptr ? text : ""); }
  std::vector<std::string> texts;
  std::vector<std::string> failures;
};

class BrokerHistoryTest : public e2e::EndToEndHarness {
 protected:
  void StartDay(const std::string &clock) {
    if (session_->LoginState() != loginstate::kLoggedOut) session_->Logout();
    Settle();
    NewSession();
    ASSERT_EQ(Control("clock", clock), "");
    Login("8602");
  }

  // One dated query through the adapter; its text, or the code when it
  // was not sent.
  std::string Ask(int (*query)(const char *, const char *), const char *from, const char *to) {
    TextResults results;
    session_->SetStatementDialog(&results);
    const int sent = query(from, to);
    Settle();
    session_->SetStatementDialog(nullptr);
    if (sent != 0) return "code " + std::to_string(sent);
    EXPECT_EQ(results.texts.size(), 1u);
    EXPECT_TRUE(results.failures.empty());
    return results.texts.empty() ? std::string() : results.texts[0];
  }

  static int Trades(const char *from, const char *to) { return TraderDllApi.QueryTrade(from, to, 0); }
  static int Statistics(const char *from, const char *to) { return TraderDllApi.QueryTradeStatistics(from, to); }
  static int Money(const char *from, const char *to) { return TraderDllApi.QueryMoneyHistory(from, to); }
};

size_t Count(const std::string &text, const std::string &part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(BrokerHistoryTest, EarlierDaysAnsweredAsTexts) {
  Configure("8602", {"Balance=1000000", "[Product.cu]", "Margin=0.1", "OpenFee=3", "CloseFee=3",
                     "CloseTodayFee=6"});
  // Monday: two buys; Tuesday: one sold back.
  StartDay("20261214 100000");
  ASSERT_EQ(Control("set-price", "cu2701 86000 85990 86010 90000 80000"), "");
  ASSERT_FALSE(Insert("cu2701", 86010, 2, '0', '0').empty());
  ASSERT_FALSE(Insert("cu2701", 86010, 1, '0', '0').empty());
  ASSERT_EQ(Control("settle", "cu2701=86500").substr(0, 13), "date=20261214");
  StartDay("20261215 100000");
  ASSERT_EQ(Control("set-price", "cu2701 86600 86590 86610 90000 80000"), "");
  ASSERT_FALSE(Insert("cu2701", 86590, 1, '1', '1').empty());
  ASSERT_EQ(Control("settle", "").substr(0, 13), "date=20261215");
  StartDay("20261216 100000");
  const size_t tradesBefore = session_->Trades().GetCount();

  const std::string both = Ask(Trades, "20261214", "20261215");
  EXPECT_EQ(both.rfind("历史成交  客户号：8602  起止日期：20261214-20261215\r\n", 0), 0u) << both;
  EXPECT_EQ(Count(both, "|20261214|"), 2u) << both;
  EXPECT_EQ(Count(both, "|20261215|"), 1u);
  EXPECT_NE(both.find("|共 3 条|"), std::string::npos);
  // The trading day itself is not among them: the end is the day before.
  const std::string monday = Ask(Trades, "20261214", "20261216");
  EXPECT_EQ(Count(monday, "|20261214|"), 2u);
  EXPECT_EQ(Count(Ask(Trades, "20261215", "20261215"), "|20261214|"), 0u);
  // Nothing of it joined today's trades.
  EXPECT_EQ(session_->Trades().GetCount(), tradesBefore);

  const std::string statistics = Ask(Statistics, "20261214", "20261215");
  EXPECT_NE(statistics.find("|cu2701|3|1|"), std::string::npos) << statistics;
  EXPECT_NE(statistics.find("|合计|3|1|"), std::string::npos);

  const std::string money = Ask(Money, "20261214", "20261215");
  EXPECT_EQ(money.rfind("出入金查询", 0), 0u);
  EXPECT_NE(money.find("|共 0 条|"), std::string::npos);  // no deposits in these days

  // Today, a range backwards or not made of dates: code 2 (trades
  // without dates are today's, as records).
  const std::pair<const char *, const char *> refused[] = {
      {"20261216", "20261216"}, {"20261215", "20261214"}, {"2026121", "20261215"}, {"abc", ""}};
  for (const auto &[from, to] : refused) {
    EXPECT_EQ(Ask(Trades, from, to), "code 2") << from << "-" << to;
    EXPECT_EQ(Ask(Statistics, from, to), "code 2") << from << "-" << to;
    EXPECT_EQ(Ask(Money, from, to), "code 2") << from << "-" << to;
  }
  EXPECT_EQ(Ask(Statistics, "", ""), "code 2");
  EXPECT_EQ(Ask(Money, "", ""), "code 2");
}

TEST_F(BrokerHistoryTest, SeededWeekOfAnAccountWithoutStatements) {
  Configure("8602", {"Balance=500000"});
  ASSERT_EQ(Control("seed-week", "8602 2026121"), "error: usage: <account> <YYYYMMDD>");
  ASSERT_EQ(Control("seed-week", "9999 20261218"), "error: no such account");
  // Friday the 18th: the week before it is Friday the 11th to Thursday.
  ASSERT_EQ(Control("seed-week", "8602 20261218"), "20261211 20261214 20261215 20261216 20261217");
  EXPECT_EQ(Control("statements", "8602"), "20261211 20261214 20261215 20261216 20261217");
  EXPECT_EQ(Control("seed-week", "8602 20261218"), "error: has statements");

  StartDay("20261218 100000");
  ASSERT_EQ(Control("seed-week", "8602 20261225"), "error: logged in");
  // Ten scripted fills, closes among them, and two copper lots kept over.
  const std::string week = Ask(Trades, "20261211", "20261217");
  EXPECT_NE(week.find("|共 10 条|"), std::string::npos) << week;
  EXPECT_EQ(Count(week, "|20261211|"), 3u);
  EXPECT_EQ(Count(week, "|20261217|"), 1u);
  const std::string statistics = Ask(Statistics, "20261211", "20261217");
  EXPECT_NE(statistics.find("|合计|8|6|"), std::string::npos) << statistics;
  int copper = 0;
  for (int i = 0; i < session_->Positions().GetCount(); ++i) {
    const InvestorPosition_Lite &p = session_->Positions().GetData()[i];
    if (std::string(p.InstrumentID).rfind("cu", 0) == 0) copper += p.Volume;
  }
  EXPECT_EQ(copper, 2);
}

}  // namespace
