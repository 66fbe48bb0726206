// The trading statistics over small known tables: per-contract close
// counts by side and sign, the fill pass that gives closing trades the
// profit of their close details, the mark-to-market summary, the account
// summary, the totals and averages as the report writes them, the close
// details sorted by date, and the texts escaped for the report page.
#include "orders/statements/TradeStatistics.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <cstring>
#include <string>
#include <vector>

#include "orders/statements/ReportText.h"

namespace {

// Clears the whole array and then copies at most N - 1 bytes, so every field ends with a NUL even
// when the text is too long: an 11-byte text put into a char[8] keeps its first 7 bytes. An empty
// text leaves the field all zero.
template <size_t N>
void Set(char (&field)[N], const std::string &text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// Builds a close detail in which every field not given stays zero. The trade number and close date
// default to empty, which leaves those fields all zero.
PingCangMingXiRecord Close(const std::string &contract, const std::string &direction, int volume, double profit,
                           const std::string &tradeNo = "", const std::string &closeDate = "") {
  PingCangMingXiRecord r{};
  Set(r.contract, contract);
  Set(r.direction, direction);
  Set(r.closeTradeNo, tradeNo);
  Set(r.closeDate, closeDate);
  r.volume = volume;
  r.closeProfit = profit;
  return r;
}

// The offset text decides whether the fill pass treats the trade as closing. In these tests "开仓"
// takes no profit, while "平仓", "平今" and "平" are filled and counted.
ChengJiaoJiLuRecord Trade(const std::string &contract, const std::string &direction, const std::string &offset,
                          int volume, double profit, const std::string &tradeNo) {
  ChengJiaoJiLuRecord r{};
  Set(r.contract, contract);
  Set(r.direction, direction);
  Set(r.offsetFlag, offset);
  Set(r.tradeNo, tradeNo);
  r.volume = volume;
  r.closeProfit = profit;
  return r;
}

// Every row gets the same date, so the summaries tested below can depend only on the rows' order
// and values.
BalanceRecord Balance(double v) {
  BalanceRecord r{};
  Set(r.date, "20150512");
  r.balance = v;
  return r;
}

// One counter block holds the number of records, their summed volume and their summed profit. The
// profit is compared with the small tolerance EXPECT_DOUBLE_EQ allows for doubles.
void ExpectBlock(const StatCounter &block, int count, int volume, double profit) {
  EXPECT_EQ(block.count, count);
  EXPECT_EQ(block.volume, volume);
  EXPECT_DOUBLE_EQ(block.profit, profit);
}

// Each test gets a fresh, empty set of tables.
class TradeStatisticsTest : public ::testing::Test {
 protected:
  StatisticsTables t;
};

// Two details on one contract make one row. The total is count 2, volume 2 + 1 = 3 and profit 500
// - 200 = 300, giving averages of 300 / 2 = 150 per close and 300 / 3 = 100 per lot. The block
// form prints them without decimals.
TEST_F(TradeStatisticsTest, CloseDetailsAreCountedBySideAndSign) {
  t.PingCangMingXi.Add(Close("cu1507", "卖", 2, 500));
  t.PingCangMingXi.Add(Close("cu1507", "买", 1, -200));
  BuildCloseStatistics(t, kCloseDetailKind);
  ASSERT_EQ(t.PingCangTongJi.GetCount(), 1);
  const PingCangTongJiRecord &row = t.PingCangTongJi.GetData()[0];
  EXPECT_STREQ(row.key, "cu1507");
  ExpectBlock(row.total, 2, 3, 300);
  ExpectBlock(row.longSide, 1, 2, 500);  // a selling close ends a long position
  ExpectBlock(row.longWins, 1, 2, 500);
  ExpectBlock(row.longLosses, 0, 0, 0);
  // A buying close is counted on the short side.
  ExpectBlock(row.shortSide, 1, 1, -200);
  ExpectBlock(row.shortWins, 0, 0, 0);
  ExpectBlock(row.shortLosses, 1, 1, -200);
  EXPECT_EQ(FormatBlockAverage(row.total.profit, row.total.count), "150");
  EXPECT_EQ(FormatBlockAverage(row.total.profit, row.total.volume), "100");
}

// Rows appear in the order each key is first met. Keys are compared with case, so "CU1507" gets a
// row of its own.
TEST_F(TradeStatisticsTest, RowsFollowTheFirstMeetingOfEachContractExactly) {
  t.PingCangMingXi.Add(Close("m1509", "买", 1, 0));  // a profit of 0 is a win
  t.PingCangMingXi.Add(Close("cu1507", "卖", 1, -1));
  t.PingCangMingXi.Add(Close("CU1507", "卖", 1, 1));
  t.PingCangMingXi.Add(Close("m1509", "买", 4, -40));
  BuildCloseStatistics(t, kCloseDetailKind);
  ASSERT_EQ(t.PingCangTongJi.GetCount(), 3);
  EXPECT_STREQ(t.PingCangTongJi.GetData()[0].key, "m1509");
  EXPECT_STREQ(t.PingCangTongJi.GetData()[1].key, "cu1507");
  EXPECT_STREQ(t.PingCangTongJi.GetData()[2].key, "CU1507");
  const PingCangTongJiRecord &m = t.PingCangTongJi.GetData()[0];
  // Buying closes of m1509 land on the short side. The zero-profit close counts as a win and the
  // -40 one as a loss.
  ExpectBlock(m.shortWins, 1, 1, 0);
  ExpectBlock(m.shortLosses, 1, 4, -40);
  ExpectBlock(t.PingCangTongJi.GetData()[1].longLosses, 1, 1, -1);
  // The total spans all rows: count 4, volume 1 + 1 + 1 + 4 = 7, profit 0 - 1 + 1 - 40 = -40. The
  // total form keeps two decimals, so -40 / 4 gives "-10.00" and -40 / 7 = -5.714... gives
  // "-5.71".
  const StatCounter total = CloseStatisticsTotal(t);
  ExpectBlock(total, 4, 7, -40);
  EXPECT_EQ(FormatTotalAverage(total.profit, total.count), "-10.00");
  EXPECT_EQ(FormatTotalAverage(total.profit, total.volume), "-5.71");
}

// With a kind other than kCloseDetailKind, the rows count trades instead of close details. T2 sums
// its two details, 300 + 200 = 500, and T3 takes -50. The opening trade T1 keeps 0 and is not
// counted, so the row is count 2, volume 3 + 1 = 4, profit 450.
TEST_F(TradeStatisticsTest, OtherKindsCountClosingTradesAfterTheFillPass) {
  // Closing trades without a profit get the profit of their close details.
  t.ChengJiaoJiLu.Add(Trade("cu1507", "买", "开仓", 3, 0, "T1"));
  t.ChengJiaoJiLu.Add(Trade("cu1507", "卖", "平仓", 3, 0, "T2"));
  t.ChengJiaoJiLu.Add(Trade("cu1507", "买", "平今", 1, 0, "T3"));
  t.PingCangMingXi.Add(Close("cu1507", "卖", 2, 300, "T2"));
  t.PingCangMingXi.Add(Close("cu1507", "卖", 1, 200, "T2"));
  t.PingCangMingXi.Add(Close("cu1507", "买", 1, -50, "T3"));
  t.PingCangMingXi.Add(Close("cu1507", "买", 1, -999, "T1"));  // an opening trade takes nothing
  BuildCloseStatistics(t, 0);
  EXPECT_EQ(t.ChengJiaoJiLu.GetData()[0].closeProfit, 0);
  EXPECT_EQ(t.ChengJiaoJiLu.GetData()[1].closeProfit, 500);
  EXPECT_EQ(t.ChengJiaoJiLu.GetData()[2].closeProfit, -50);
  ASSERT_EQ(t.PingCangTongJi.GetCount(), 1);
  const PingCangTongJiRecord &row = t.PingCangTongJi.GetData()[0];
  ExpectBlock(row.total, 2, 4, 450);
  ExpectBlock(row.longWins, 1, 3, 500);
  ExpectBlock(row.shortLosses, 1, 1, -50);
}

// In every case the second trade, T3, keeps 0 even though a detail for T3 exists. A first closing
// trade that already has a profit, or that has no number, stops the filling for the trades after
// it. Both trades are still counted.
TEST_F(TradeStatisticsTest, TheFillPassStopsWhereTheStatementGivesProfits) {
  struct Case {
    const char *what;
    double firstProfit;
    const char *firstNumber;
  };
  const Case cases[] = {
      {"profit given", 500, "T2"},
      {"profit given, negative", -0.01, "T2"},
      {"no trade number", 0, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    StatisticsTables tables;
    tables.ChengJiaoJiLu.Add(Trade("cu1507", "卖", "平", 1, c.firstProfit, c.firstNumber));
    tables.ChengJiaoJiLu.Add(Trade("cu1507", "卖", "平", 1, 0, "T3"));
    tables.PingCangMingXi.Add(Close("cu1507", "卖", 1, 70, "T2"));
    tables.PingCangMingXi.Add(Close("cu1507", "卖", 1, 80, "T3"));
    BuildCloseStatistics(tables, 1);
    // The -0.01 case shows that any nonzero profit, however small or negative, counts as given.
    EXPECT_EQ(tables.ChengJiaoJiLu.GetData()[0].closeProfit, c.firstProfit);
    EXPECT_EQ(tables.ChengJiaoJiLu.GetData()[1].closeProfit, 0);
    ASSERT_EQ(tables.PingCangTongJi.GetCount(), 1);
    EXPECT_EQ(tables.PingCangTongJi.GetData()[0].total.count, 2);
  }
}

// Two volumes of INT32_MAX would overflow an int. The row total stays at INT32_MAX, and the two
// INT32_MIN volumes stay at INT32_MIN, so the sums are held to the int range.
TEST_F(TradeStatisticsTest, HugeVolumesDoNotOverflowTheCounters) {
  t.PingCangMingXi.Add(Close("cu1507", "卖", INT32_MAX, 1));
  t.PingCangMingXi.Add(Close("cu1507", "卖", INT32_MAX, 1));
  t.PingCangMingXi.Add(Close("al1508", "买", INT32_MIN, 1));
  t.PingCangMingXi.Add(Close("al1508", "买", INT32_MIN, 1));
  BuildCloseStatistics(t, kCloseDetailKind);
  EXPECT_EQ(t.PingCangTongJi.GetData()[0].total.volume, INT32_MAX);
  EXPECT_EQ(t.PingCangTongJi.GetData()[1].total.volume, INT32_MIN);
  const StatCounter total = CloseStatisticsTotal(t);
  EXPECT_EQ(total.count, 4);
  EXPECT_EQ(FormatTotalAverage(total.profit, total.volume), "0.00");  // a divisor below 1
}

// The expected -464.8 matches 98000 - 100000 + 2000 + 35.2 - 500: closing balance minus the first
// opening row, minus deposits, plus fees, minus close profit. The opening balance is the first
// PriceBegin row, not the last.
TEST_F(TradeStatisticsTest, TheMarkToMarketSummaryAndTheAccountSummary) {
  t.PriceBegin.Add(Balance(100000));
  t.PriceBegin.Add(Balance(99000));
  t.PriceBegin.Add(Balance(98000));
  t.PriceEnd.Add(Balance(98000));
  t.ShouXuFei.Add(20);
  t.ShouXuFei.Add(15.2);
  t.ChuRuJin.Add(-2000);
  t.PingCangYingKui.Add(500);
  t.KeYongZiJin.Add(60000);
  t.BaoZhengJin.Add(36000);
  t.ChiCangYingKui.Add(1200);
  t.DingShiYingKuiHuiZong.Add(12345);  // replaced
  EXPECT_NEAR(ComputeMarkToMarketSummary(t), -464.8, 1e-9);
  // Computing the summary leaves exactly one row in its table in place of the 12345 put there
  // earlier.
  ASSERT_EQ(t.DingShiYingKuiHuiZong.GetCount(), 1);
  const AccountSummary s = ComputeAccountSummary(t);
  EXPECT_EQ(s.openingBalance, 100000);
  EXPECT_EQ(s.closingBalance, 98000);
  EXPECT_EQ(s.available, 60000);
  EXPECT_EQ(s.margin, 36000);
  EXPECT_NEAR(s.markToMarket, -464.8, 1e-9);
  EXPECT_EQ(s.closeProfit, 500);
  // Fees are summed over the table: 20 + 15.2.
  EXPECT_NEAR(s.fees, 35.2, 1e-9);
  EXPECT_EQ(s.deposits, -2000);
  EXPECT_EQ(s.positionProfit, 1200);
}

// Empty tables give zeros everywhere. An average with a zero divisor still prints its form's
// decimals: "0.00" in the total form and "0.0" in the block form.
TEST_F(TradeStatisticsTest, EmptyTablesGiveZeros) {
  EXPECT_EQ(ComputeMarkToMarketSummary(t), 0);
  const AccountSummary s = ComputeAccountSummary(t);
  EXPECT_EQ(s.openingBalance, 0);
  EXPECT_EQ(s.closingBalance, 0);
  EXPECT_EQ(s.available, 0);
  EXPECT_EQ(s.positionProfit, 0);
  BuildCloseStatistics(t, 0);
  BuildCloseStatistics(t, kCloseDetailKind);
  EXPECT_EQ(t.PingCangTongJi.GetCount(), 0);
  const StatCounter total = CloseStatisticsTotal(t);
  EXPECT_EQ(FormatTotalAverage(total.profit, total.count), "0.00");
  EXPECT_EQ(FormatBlockAverage(5, 0), "0.0");
  const PositionTotals p = ClosingPositionTotals(t, 0);
  EXPECT_EQ(p.positionProfit, 0);
  EXPECT_EQ(p.margin, 0);
  EXPECT_EQ(CloseRecordsProfit(t), 0);
}

// Layout 0 reads the first position table, layout 1 sums the other table (-75 × 2 = -150), and
// layout 2 gives the same margin as layout 0.
TEST_F(TradeStatisticsTest, PositionAndCloseRecordTotalsFollowTheLayout) {
  ChiCangMingXiRecord framed{};
  framed.positionProfit = 200;
  framed.margin = 18000;
  t.ChiCangMingXi.Add(framed);
  ChiCangMingXiJsdRecord other{};
  other.positionProfit = -75;
  other.margin = 9000;
  t.ChiCangMingXiJsd.Add(other);
  t.ChiCangMingXiJsd.Add(other);
  EXPECT_EQ(ClosingPositionTotals(t, 0).positionProfit, 200);
  EXPECT_EQ(ClosingPositionTotals(t, 0).margin, 18000);
  EXPECT_EQ(ClosingPositionTotals(t, 1).positionProfit, -150);
  EXPECT_EQ(ClosingPositionTotals(t, 2).margin, 18000);
  t.PingCangMingXi.Add(Close("cu1507", "卖", 1, 500));
  t.PingCangMingXi.Add(Close("cu1507", "卖", 1, -120.5));
  // The close records' profit is 500 - 120.5.
  EXPECT_EQ(CloseRecordsProfit(t), 379.5);
}

// Report numbers follow printf's "%g": six significant digits, and an exponent once the magnitude
// reaches 1e6.
TEST_F(TradeStatisticsTest, ReportNumbersUseTheGeneralForm) {
  EXPECT_EQ(FormatReportNumber(0.1), "0.1");
  EXPECT_EQ(FormatReportNumber(150), "150");
  EXPECT_EQ(FormatReportNumber(1234567), "1.23457e+06");
  EXPECT_EQ(FormatReportNumber(-464.8), "-464.8");
  // Every figure as "%g" writes it: whole numbers up to the form's change,
  // negative zero, fractions, large and small magnitudes.
  const double values[] = {0.0,     -0.0,      1,        -1,         999999,   -999999,   1000000,   -1000000,
                           86000,   43000.5,   0.0001,   0.00001,    123456.7, 1e15,      -2147483648.0,
                           4294967296.0, 1.5e-300, 1e300, 2.675, -0.125, 100000, 99999.95, 999999.5};
  for (const double v : values) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%g", v);
    EXPECT_EQ(FormatReportNumber(v), expected) << v;
  }
  // The block average uses the same general form, while the total average keeps two decimals.
  EXPECT_EQ(FormatBlockAverage(1, 3), "0.333333");
  EXPECT_EQ(FormatTotalAverage(1, 3), "0.33");
}

// The expected "ebfacd" comes from this ordering. The empty date sorts first, and the two 20150512
// rows keep their insertion order (b before f). Letters sort after digits. "2015051a" and
// "2015051A" compare equal, so c stays before d; with case, 'A' would sort before 'a'.
TEST_F(TradeStatisticsTest, CloseDetailsAreSortedByDateWithoutRegardToCase) {
  t.PingCangMingXi.Add(Close("a", "卖", 1, 1, "", "20150513"));
  t.PingCangMingXi.Add(Close("b", "卖", 1, 1, "", "20150512"));
  t.PingCangMingXi.Add(Close("c", "卖", 1, 1, "", "2015051a"));
  t.PingCangMingXi.Add(Close("d", "卖", 1, 1, "", "2015051A"));
  t.PingCangMingXi.Add(Close("e", "卖", 1, 1, "", ""));
  t.PingCangMingXi.Add(Close("f", "卖", 1, 1, "", "20150512"));
  SortCloseDetails(t);
  std::string order;
  for (int i = 0; i < t.PingCangMingXi.GetCount(); ++i) order += t.PingCangMingXi.GetData()[i].contract;
  EXPECT_EQ(order, "ebfacd");
}

// Only <, >, & and " become entities. Apostrophes, spaces and non-ASCII bytes pass unchanged.
TEST(ReportTextTest, MarkupCharactersBecomeEntities) {
  EXPECT_EQ(EscapeReportText("<script>alert(\"x&y\")</script>"),
            "&lt;script&gt;alert(&quot;x&amp;y&quot;)&lt;/script&gt;");
  EXPECT_EQ(EscapeReportText("张三 cu1507 '1'"), "张三 cu1507 '1'");
  // Double-byte characters whose trail byte is '\' or '|' pass unchanged.
  EXPECT_EQ(EscapeReportText("\x95\x5C\x81\x7C"), "\x95\x5C\x81\x7C");
  // The field form stops at the array's first NUL, so the '&' bytes after it are ignored.
  char name[8] = {'<', 'b', '>', '\0', '&', '&', '&', '&'};
  EXPECT_EQ(EscapeReportField(name), "&lt;b&gt;");
  char full[4] = {'a', '"', 'b', 'c'};  // no NUL: the whole array
  EXPECT_EQ(EscapeReportField(full), "a&quot;bc");
  // With an explicit length, an embedded NUL is kept and escaping goes on past it.
  EXPECT_EQ(EscapeReportText(std::string_view("a\0<", 3)), std::string("a\0&lt;", 6));
}

}  // namespace
