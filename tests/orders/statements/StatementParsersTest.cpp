// The four statement parsers against small statements of each layout (the
// framed one as the simulated broker writes it), the section states that
// carry from one file to the next, and hostile texts: over-long columns and
// lines, rows without their separators, double-byte characters whose trail
// byte is '\' or '|', NUL bytes and lone lead bytes. Every field stays
// inside its record and is cut at a character boundary.
#include "orders/statements/StatementParsers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/orders/statements/fixtures/StatementFixtures.h"

namespace {

using namespace statementfixtures;

// A fixed field as a text, checked to be NUL-terminated inside its array.
template <size_t N>
std::string F(const char (&field)[N]) {
  // Finds the first NUL anywhere in the N-byte array. When none is there, the check fails but the
  // whole array is still returned as text, so the report can show the unterminated bytes. A plain
  // std::string(field) would read past the array instead.
  const void *nul = std::memchr(field, '\0', N);
  EXPECT_NE(nul, nullptr) << "field not terminated";
  return nul == nullptr ? std::string(field, N) : std::string(field);
}

// Copies a table of doubles into a vector so that one EXPECT_EQ compares the whole series in order
// and prints every value if it fails.
std::vector<double> Values(const EArray<double> &table) {
  std::vector<double> out;
  for (int i = 0; i < table.GetCount(); ++i) out.push_back(table.GetAt(i));
  return out;
}

// Pairs each record's date, taken through F so the date is also checked for termination, with its
// balance, in table order. This lets a balance series be compared against a BalanceList literal.
std::vector<std::pair<std::string, double>> Balances(const EArray<BalanceRecord> &table) {
  std::vector<std::pair<std::string, double>> out;
  for (int i = 0; i < table.GetCount(); ++i) out.emplace_back(F(table.GetData()[i].date), table.GetData()[i].balance);
  return out;
}

using BalanceList = std::vector<std::pair<std::string, double>>;

// Builds one framed day with fixed amounts that the tests below expect back exactly. The two
// trades open 2 lots at 41000 and close them at 41250 for a close profit of 500. The close row
// repeats that 500, and the single long position carries a profit of 200.
FramedDay Day(const std::string &date) {
  FramedDay d;
  d.date = date;
  // The deposit of 5000 is at least 1, so it appears in ChuRuJin. A later test sets it to 0 to
  // show that such a deposit is skipped.
  d.opening = 100000;
  d.deposit = 5000;
  d.closing = 120000;
  d.available = 80000;
  d.fee = 35.2;
  d.margin = 36000;
  d.closeProfit = 500;
  d.markToMarket = 1200;
  // The trade columns are date, exchange, product, month, direction, hedge, price, volume, amount,
  // offset, fee, close profit and trade number. The parser joins product and month into the
  // contract, giving "cu1507".
  d.trades = {{date, "SHFE", "cu", "1507", "买", "投", 41000, 2, 410000, "开", 12.5, 0, "123"},
              {date, "SHFE", "cu", "1507", "卖", "投", 41250, 2, 412500, "平", 12.5, 500, "124"}};
  d.closes = {{date, "SHFE", "cu", "1507", "20150511", "卖", 2, 41000, 41100, 41250, 500}};
  d.positions = {{"cu", "1507", 1, 41000, 0, 0, 41100, 41200, 200, 18000, "投"}};
  return d;
}

// The fixture shares one StatementState across the parses in a test, so its tables and section
// flags carry over from call to call. t refers to state.tables. customer is value-initialized, so
// its character arrays start zeroed.
class StatementParsersTest : public ::testing::Test {
 protected:
  StatementState state;
  StatementCustomer customer{};
  StatisticsTables &t = state.tables;
};

// --- Framed layout ----------------------------------------------------------------------

TEST_F(StatementParsersTest, FramedStatementFillsEveryTable) {
  // The first statement into an empty state, parsed once.
  ParseFramedStatement(Framed(Day("20150512")), state, customer);
  EXPECT_EQ(F(customer.CustomerNo), "8001");
  EXPECT_EQ(F(customer.CustomerName), "张三");
  EXPECT_EQ(F(state.StatementDateText), "20150512");
  ASSERT_EQ(t.TongJiRiQi.GetCount(), 1);
  EXPECT_EQ(F(t.TongJiRiQi.GetData()[0].date), "20150512");
  // The first statement appends both its opening balance and its closing balance to PriceBegin,
  // each dated with the statement date. PriceEnd holds only the latest closing balance.
  EXPECT_EQ(Balances(t.PriceBegin), (BalanceList{{"20150512", 100000}, {"20150512", 120000}}));
  EXPECT_EQ(Balances(t.PriceEnd), (BalanceList{{"20150512", 120000}}));
  EXPECT_EQ(Values(t.ChuRuJin), std::vector<double>{5000});
  EXPECT_EQ(Values(t.KeYongZiJin), std::vector<double>{80000});
  EXPECT_EQ(Values(t.ShouXuFei), std::vector<double>{35.2});
  EXPECT_EQ(Values(t.BaoZhengJin), std::vector<double>{36000});
  EXPECT_EQ(Values(t.PingCangYingKui), std::vector<double>{500});
  EXPECT_EQ(Values(t.ChiCangYingKui), std::vector<double>{1200});

  // Both trade rows become records, in the order of the text.
  ASSERT_EQ(t.ChengJiaoJiLu.GetCount(), 2);
  const ChengJiaoJiLuRecord &open = t.ChengJiaoJiLu.GetData()[0];
  EXPECT_EQ(F(open.statementDate), "20150512");
  EXPECT_EQ(F(open.tradeDate), "20150512");
  EXPECT_EQ(F(open.exchange), "SHFE");
  EXPECT_EQ(F(open.contract), "cu1507");
  EXPECT_EQ(F(open.direction), "买");
  EXPECT_EQ(F(open.hedgeFlag), "投");
  EXPECT_EQ(open.price, 41000);
  EXPECT_EQ(open.volume, 2);
  EXPECT_EQ(open.amount, 410000);
  EXPECT_EQ(F(open.offsetFlag), "开");
  EXPECT_EQ(open.fee, 12.5);
  EXPECT_EQ(open.closeProfit, 0);
  EXPECT_EQ(F(open.tradeNo), "123");
  EXPECT_EQ(t.ChengJiaoJiLu.GetData()[1].closeProfit, 500);
  EXPECT_EQ(F(t.ChengJiaoJiLu.GetData()[1].tradeNo), "124");

  ASSERT_EQ(t.PingCangMingXi.GetCount(), 1);
  const PingCangMingXiRecord &close = t.PingCangMingXi.GetData()[0];
  EXPECT_EQ(F(close.statementDate), "");  // the framed layout gives none
  EXPECT_EQ(F(close.closeDate), "20150512");
  EXPECT_EQ(F(close.exchange), "SHFE");
  EXPECT_EQ(F(close.contract), "cu1507");
  EXPECT_EQ(F(close.openDate), "20150511");
  EXPECT_EQ(F(close.direction), "卖");
  EXPECT_EQ(close.volume, 2);
  EXPECT_EQ(close.openPrice, 41000);
  EXPECT_EQ(close.prevSettlement, 41100);
  EXPECT_EQ(close.closePrice, 41250);
  EXPECT_EQ(close.closeProfit, 500);

  // The framed layout fills ChiCangMingXi and leaves the Jsd position table empty.
  ASSERT_EQ(t.ChiCangMingXi.GetCount(), 1);
  const ChiCangMingXiRecord &position = t.ChiCangMingXi.GetData()[0];
  EXPECT_EQ(F(position.contract), "cu1507");  // "cu  " padded: spaces are dropped
  EXPECT_EQ(position.longVolume, 1);
  EXPECT_EQ(position.longAvgPrice, 41000);
  EXPECT_EQ(position.shortVolume, 0);
  EXPECT_EQ(position.shortAvgPrice, 0);
  EXPECT_EQ(position.positionProfit, 200);
  EXPECT_EQ(position.margin, 18000);
  EXPECT_EQ(F(position.hedgeFlag), "投");
  EXPECT_EQ(t.ChiCangMingXiJsd.GetCount(), 0);
  // Once a whole statement has been read, every section flag is clear again, so the next file
  // starts outside any section.
  EXPECT_EQ(state.sections.trades || state.sections.closes || state.sections.positions, false);
}

// For the second day, PriceBegin gains only that day's closing balance (118000), not its opening
// balance. KeYongZiJin keeps only the latest value, 70000. ShouXuFei gains one entry per day.
TEST_F(StatementParsersTest, FramedStatementsOfSeveralDaysMakeTheBalanceSeries) {
  FramedDay first = Day("20150512");
  FramedDay second = Day("20150513");
  second.opening = 120000;
  second.deposit = 0;  // below 1: no deposit
  second.closing = 118000;
  second.available = 70000;
  second.markToMarket = 0;  // below 1: the earlier value stays
  ParseFramedStatement(Framed(first), state, customer);
  ParseFramedStatement(Framed(second), state, customer);
  EXPECT_EQ(Balances(t.PriceBegin), (BalanceList{{"20150512", 100000}, {"20150512", 120000}, {"20150513", 118000}}));
  EXPECT_EQ(Balances(t.PriceEnd), (BalanceList{{"20150513", 118000}}));
  EXPECT_EQ(Values(t.ChuRuJin), std::vector<double>{5000});
  EXPECT_EQ(Values(t.KeYongZiJin), std::vector<double>{70000});
  EXPECT_EQ(Values(t.ChiCangYingKui), std::vector<double>{1200});
  EXPECT_EQ(Values(t.ShouXuFei), (std::vector<double>{35.2, 35.2}));
  // The second day's two trades are appended after the first day's, and they carry the second
  // statement date.
  EXPECT_EQ(t.ChengJiaoJiLu.GetCount(), 4);
  EXPECT_EQ(F(t.ChengJiaoJiLu.GetData()[3].statementDate), "20150513");
  EXPECT_EQ(t.TongJiRiQi.GetCount(), 2);

  // A statement of a date seen before is not read past its date line.
  ParseFramedStatement(Framed(second), state, customer);
  // The counts match those after the second parse, so nothing from the repeated statement was
  // added: no trades, no date entry, no balance.
  EXPECT_EQ(t.ChengJiaoJiLu.GetCount(), 4);
  EXPECT_EQ(t.TongJiRiQi.GetCount(), 2);
  EXPECT_EQ(t.PriceBegin.GetCount(), 3);
}

// Spaces around the bars are dropped from each column. The funds labels are matched even with
// spaces inside them.
TEST_F(StatementParsersTest, FramedRowsWithSpacesAroundTheBarsAndFundsLines) {
  ParseFramedStatement(
      "日期：20150512\r\n"
      "成交\r\n"
      "| 20150512 | SHFE | cu | 1507 | 买 | 投 | 41000 | 2 | 410000 | 开 | 12.5 | 0 | 123 |\r\n"
      "|共 1 条|\r\n"
      "出 入 金   0.00   期末结存   120000.00   可用资金   80000.00\r\n"
      "手 续 费   0.50   保证金占用   1.00   基础保证金   900.00   5000.00\r\n"
      "转让盈亏   0.00   质 押 金   300.00\r\n",
      state, customer);
  ASSERT_EQ(t.ChengJiaoJiLu.GetCount(), 1);
  const ChengJiaoJiLuRecord &r = t.ChengJiaoJiLu.GetData()[0];
  EXPECT_EQ(F(r.contract), "cu1507");
  EXPECT_EQ(r.volume, 2);
  EXPECT_EQ(r.price, 41000);
  EXPECT_EQ(F(r.offsetFlag), "开");
  EXPECT_EQ(r.fee, 12.5);
  EXPECT_EQ(F(r.tradeNo), "123");
  // By contrast, a deposit of -300 in the next test is kept.
  EXPECT_TRUE(Values(t.ChuRuJin).empty());  // 0.00 is not taken
  EXPECT_EQ(Balances(t.PriceEnd), (BalanceList{{"20150512", 120000}}));
  EXPECT_EQ(Values(t.KeYongZiJin), std::vector<double>{80000});
  // Fees below 1 are not taken; the margin search ends at the base margin.
  EXPECT_TRUE(Values(t.ShouXuFei).empty());
  // The margin line here reads 1.00.
  EXPECT_TRUE(Values(t.BaoZhengJin).empty());
  // The close-profit search ends at the pledge.
  EXPECT_TRUE(Values(t.PingCangYingKui).empty());
}

// A label that is directly followed by another label, or that ends the line, yields no value.
TEST_F(StatementParsersTest, FramedFundsLinesThatEndAtALabelAreDone) {
  ParseFramedStatement(
      "日期：20150512\r\n"
      "出 入 金   -300.00   期末结存\r\n"
      "出 入 金   期末结存   0.50   可用资金\r\n"
      "手 续 费   保证金占用\r\n"
      "期初结存\r\n"
      "日期\r\n",
      state, customer);
  // The second funds line adds nothing: its deposit label is directly followed by the
  // closing-balance label, and 0.50 after that label is not taken.
  EXPECT_EQ(Values(t.ChuRuJin), std::vector<double>{-300});
  EXPECT_TRUE(Balances(t.PriceBegin).empty());
  EXPECT_TRUE(Balances(t.PriceEnd).empty());
  EXPECT_TRUE(Values(t.KeYongZiJin).empty());
  EXPECT_TRUE(Values(t.BaoZhengJin).empty());
  // A date line with nothing after its label gives an empty date.
  EXPECT_EQ(t.TongJiRiQi.GetCount(), 2);
  // Both date lines added a TongJiRiQi entry. The later, empty date overwrote StatementDateText.
  EXPECT_EQ(F(state.StatementDateText), "");
}

TEST_F(StatementParsersTest, SectionStatesCarryFromOneFileToTheNext) {
  // The text ends inside the trade section, and its last row lacks the later columns. The row is
  // still recorded, and the trades flag stays set.
  ParseFramedStatement("日期：20150512\r\n成交记录\r\n|20150512|SHFE|cu|1507|买|投|41000|1|", state, customer);
  EXPECT_TRUE(state.sections.trades);
  EXPECT_EQ(t.ChengJiaoJiLu.GetCount(), 1);
  // The next file's rows still count as trades until the section ends.
  ParseFramedStatement("|20150513|DCE|m|1509|卖|投|3000|3|\r\n|共 2 条|\r\n日期：20150513\r\n", state, customer);
  // The "共" line closed the section. The date line that follows then adds the second date entry.
  EXPECT_FALSE(state.sections.trades);
  ASSERT_EQ(t.ChengJiaoJiLu.GetCount(), 2);
  EXPECT_EQ(F(t.ChengJiaoJiLu.GetData()[1].contract), "m1509");
  EXPECT_EQ(t.TongJiRiQi.GetCount(), 2);
}

// A run of 49 empty lines does not stop the parse, so the opening balance after it is read and
// dated 20150512. The following run of 50 empty lines stops it before the deposit line.
TEST_F(StatementParsersTest, FiftyEmptyLinesEndTheParse) {
  const std::string blanks(50, '\n');
  ParseFramedStatement("日期：20150512\r\n" + std::string(49, '\n') + "期初结存   100.00\r\n" + blanks +
                           "出 入 金   700.00\r\n",
                       state, customer);
  EXPECT_EQ(Balances(t.PriceBegin), (BalanceList{{"20150512", 100}}));
  EXPECT_TRUE(Values(t.ChuRuJin).empty());
}

// --- Hostile framed rows -----------------------------------------------------------------

TEST_F(StatementParsersTest, OverlongColumnsAreCutToTheirFields) {
  // The row has 22 bytes of date column and bars, plus 11 bytes of exchange column. That leaves 94
  // of the 127 bytes for the first 300-byte column, so the month column and everything after it
  // are cut off.
  const std::string longText(300, 'X');
  ParseFramedStatement("成交\r\n|" + std::string(20, '9') + "|ABCDEFGHIJ|" + longText + "|" + longText +
                           "|买卖买卖|投机投机|1|2|3|开仓开仓|4|5|" + longText + "|\r\n",
                       state, customer);
  ASSERT_EQ(t.ChengJiaoJiLu.GetCount(), 1);
  const ChengJiaoJiLuRecord &r = t.ChengJiaoJiLu.GetData()[0];
  // The row is cut to 127 bytes first: the columns after the contract are gone.
  EXPECT_EQ(F(r.tradeDate), std::string(11, '9'));
  // The exchange keeps 7 of its 10 letters, leaving room for the terminator. The trade date keeps
  // 11 of its 20 nines.
  EXPECT_EQ(F(r.exchange), "ABCDEFG");
  EXPECT_EQ(F(r.contract), std::string(31, 'X'));
  EXPECT_EQ(F(r.direction), "");
  EXPECT_EQ(r.price, 0);

  // Columns long enough for the row but not for their fields.
  t.ChengJiaoJiLu.Clear();
  // This text has no trade header. The trades flag left open by the first parse still routes the
  // row into ChengJiaoJiLu, and the "共" line then closes the section.
  ParseFramedStatement("|2015051212345|SSSSSSSSS|cu|1507|买卖|投机|1|2|3|开仓开仓|4|5|" + std::string(40, 'N') +
                           "|\r\n|共|\r\n",
                       state, customer);
  ASSERT_EQ(t.ChengJiaoJiLu.GetCount(), 1);
  const ChengJiaoJiLuRecord &s = t.ChengJiaoJiLu.GetData()[0];
  // Only the first 11 of the 13 date digits fit.
  EXPECT_EQ(F(s.tradeDate), "20150512123");
  EXPECT_EQ(F(s.exchange), "SSSSSSS");
  EXPECT_EQ(F(s.direction), "买");    // three bytes room: one whole character
  EXPECT_EQ(F(s.hedgeFlag), "投");
  EXPECT_EQ(F(s.offsetFlag), "开仓开");  // seven bytes room: three characters
  EXPECT_EQ(s.price, 1);
  EXPECT_EQ(s.volume, 2);
  EXPECT_EQ(s.amount, 3);
  EXPECT_EQ(s.fee, 4);
  EXPECT_EQ(s.closeProfit, 5);
  EXPECT_EQ(F(s.tradeNo), std::string(31, 'N'));
}

// Inside a close section, every line adds a record. That includes the line without bars, which
// adds an all-empty record.
TEST_F(StatementParsersTest, RowsWithoutTheirSeparatorsKeepTheFieldsReadSoFar) {
  ParseFramedStatement(
      "转让明细\r\n"
      "|20150512|SHFE|cu|1507|20150511|卖|abc|1|2|3|4|\r\n"
      "garbage without bars\r\n"
      "|20150512||cu|1507|\r\n"
      "|共|\r\n"
      "持仓汇总\r\n"
      "|cu|1507|1|41000|\r\n"
      "|共|\r\n",
      state, customer);
  // Three records come from the two rows and the line without bars. The "共" line and the header
  // lines add none.
  ASSERT_EQ(t.PingCangMingXi.GetCount(), 3);
  const PingCangMingXiRecord &a = t.PingCangMingXi.GetData()[0];
  EXPECT_EQ(F(a.direction), "卖");
  EXPECT_EQ(a.volume, 0);  // "abc" is no number: the scan stops there
  EXPECT_EQ(a.openPrice, 0);
  EXPECT_EQ(a.closeProfit, 0);
  EXPECT_EQ(F(t.PingCangMingXi.GetData()[1].closeDate), "");
  // An empty column does not match: only the date was read.
  const PingCangMingXiRecord &c = t.PingCangMingXi.GetData()[2];
  // The scan stopped at the empty exchange column. The record keeps the close date read before it
  // and nothing after.
  EXPECT_EQ(F(c.closeDate), "20150512");
  EXPECT_EQ(F(c.exchange), "");
  EXPECT_EQ(F(c.contract), "");
  ASSERT_EQ(t.ChiCangMingXi.GetCount(), 1);
  EXPECT_EQ(t.ChiCangMingXi.GetData()[0].longAvgPrice, 41000);
  // The position row ends after the average price, so the margin stays 0.
  EXPECT_EQ(t.ChiCangMingXi.GetData()[0].margin, 0);
}

TEST_F(StatementParsersTest, TrailBytesThatLookLikeSeparatorsStayInTheirCharacter) {
  // 0x81 0x7C and 0x95 0x5C are double-byte characters whose trail byte is
  // '|' and '\'.
  ParseFramedStatement(
      "客户号：80\x95\x5C" "1        客户名称：\x81\x7C\x95\x5C\r\n"
      "成交\r\n"
      "|20150512|SH\x81\x7C|c\x81\x7Cu|15\x95\x5C|\x81\x7C\x81\x7C|\x95\x5C|41000|2|410000|\x81\x7C|12.5|0|\x81\x7C" "7|\r\n"
      "|共|\r\n",
      state, customer);
  // The customer number runs up to the spaces before the name label. A '\' trail byte inside a
  // character does not end it.
  EXPECT_EQ(F(customer.CustomerNo), "80\x95\x5C" "1");
  EXPECT_EQ(F(customer.CustomerName), "\x81\x7C\x95\x5C");
  ASSERT_EQ(t.ChengJiaoJiLu.GetCount(), 1);
  const ChengJiaoJiLuRecord &r = t.ChengJiaoJiLu.GetData()[0];
  EXPECT_EQ(F(r.exchange), "SH\x81\x7C");
  // The contract is the product column followed by the month column, each kept whole, with their
  // trail bytes.
  EXPECT_EQ(F(r.contract), "c\x81\x7Cu15\x95\x5C");
  EXPECT_EQ(F(r.direction), "\x81\x7C");  // cut to one whole character
  EXPECT_EQ(F(r.hedgeFlag), "\x95\x5C");
  EXPECT_EQ(r.price, 41000);
  EXPECT_EQ(r.volume, 2);
  EXPECT_EQ(F(r.offsetFlag), "\x81\x7C");
  EXPECT_EQ(r.fee, 12.5);
  EXPECT_EQ(F(r.tradeNo), "\x81\x7C" "7");
}

// Six letters plus the two-byte character make 8 bytes and leave no room for the terminator, so
// the character is dropped whole rather than split.
TEST_F(StatementParsersTest, FieldsAreNeverCutInsideACharacter) {
  // Exchange char[8]: six bytes and a character that would end at byte 8.
  ParseFramedStatement("成交\r\n|1|ABCDEF\x81\x7C|c|1|\r\n", state, customer);
  ASSERT_EQ(t.ChengJiaoJiLu.GetCount(), 1);
  EXPECT_EQ(F(t.ChengJiaoJiLu.GetData()[0].exchange), "ABCDEF");
}

TEST_F(StatementParsersTest, HostileBytesNeverOverrunAnything) {
  // Very long lines, NUL bytes, lone lead bytes at the ends of columns,
  // lines and the text, in every layout.
  const std::string hostile[] = {
      std::string(10000, '|'),
      "成交\r\n" + std::string(5000, 'A') + "|" + std::string(5000, '\x81'),
      "成交\r\n|\x81|\x81|\x81\r\n|\x81",
      std::string("日期：\0\0\0", 9) + "\r\n" + std::string(3, '\0') + "成交\r\n|1|\0|2|",
      "客户号：\x81\r\n客户号：" + std::string(100, 'N') + " 客户名称：" + std::string(100, '\xB0'),
      "客户号:" + std::string(3000, 'n') + "客户名称:" + std::string(3000, '\xB0'),
      "日期：" + std::string(4000, '9'),
      "日  期:" + std::string(4000, '9'),
      "出入金:" + std::string(400, '9') + "客户权益:1e999999风险度:-",
      "上日结存: 当日结存: 可用资金:",
      "上日结存: 1 2 3 当日结存:",
      "资产帐号\r\n" + std::string(300, '\xB0') + "|\x81",
      "客户帐单_资金清单\r\n" + std::string(20, '%') + std::string(300, '1'),
      "期货客户帐单_资金清单\r\n期末权益:",
      "转让盈亏单\r\n转让日期 转让编号\r\n" + std::string(199, 'x') + " " + std::string(199, 'y'),
      "持仓盈亏单\r\n商品\r\n" + std::string(500, ' ') + "cu 1",
      "交易结算单（浮动）\r\n持仓盈亏单\r\n\x81",
      "1e308 1e308 1e308 -1e308 nan inf 0x1p3",
  };
  // Each of the three kind numbers is run with every hostile text. The only checks are F's
  // termination checks: nothing is compared against expected values.
  for (int kind : {0, 1, 2}) {
    for (const std::string &text : hostile) {
      SCOPED_TRACE(kind);
      // A fresh state for each text, so a section left open by one text cannot shape how the next
      // one is read.
      StatementState s;
      StatementCustomer c{};
      ParseStatement(kind, text, s, c);
      // F's result is discarded. Only its check that the field is terminated inside its array
      // matters here.
      F(c.CustomerName);
      F(c.CustomerNo);
      F(s.StatementDateText);
      for (int i = 0; i < s.tables.ChengJiaoJiLu.GetCount(); ++i) {
        const ChengJiaoJiLuRecord &r = s.tables.ChengJiaoJiLu.GetData()[i];
        F(r.tradeDate), F(r.exchange), F(r.contract), F(r.direction), F(r.tradeNo), F(r.offsetFlag);
      }
      for (int i = 0; i < s.tables.TongJiRiQi.GetCount(); ++i) F(s.tables.TongJiRiQi.GetData()[i].date);
    }
  }
}

// --- Spaced layout --------------------------------------------------------------------------

TEST_F(StatementParsersTest, SpacedStatementFillsEveryTable) {
  // The position is given as "cu 1507" and the last argument becomes its position profit. Both
  // come back below: the contract as "cu1507", and 200 in ChiCangYingKui.
  ParseSpacedStatement(Spaced("20150512", "cu 1507", 200), state, customer);
  EXPECT_EQ(F(customer.CustomerNo), "9001");
  EXPECT_EQ(F(customer.CustomerName), "李四");
  EXPECT_EQ(F(state.StatementDateText), "20150512");
  EXPECT_EQ(t.TongJiRiQi.GetCount(), 1);
  // The previous balance has no date.
  EXPECT_EQ(Balances(t.PriceBegin), (BalanceList{{"", 100000}, {"20150512", 98000}}));
  // As in the framed layout, PriceEnd holds only the closing balance.
  EXPECT_EQ(Balances(t.PriceEnd), (BalanceList{{"20150512", 98000}}));
  EXPECT_EQ(Values(t.KeYongZiJin), std::vector<double>{60000});
  EXPECT_EQ(Values(t.ChuRuJin), std::vector<double>{-2000});
  EXPECT_EQ(Values(t.ShouXuFei), std::vector<double>{35.2});
  EXPECT_EQ(Values(t.BaoZhengJin), std::vector<double>{36000});
  EXPECT_EQ(Values(t.PingCangYingKui), std::vector<double>{500});
  EXPECT_EQ(Values(t.ChiCangYingKui), std::vector<double>{200});

  ASSERT_EQ(t.ChengJiaoJiLu.GetCount(), 1);
  const ChengJiaoJiLuRecord &trade = t.ChengJiaoJiLu.GetData()[0];
  EXPECT_EQ(F(trade.statementDate), "20150512");
  EXPECT_EQ(F(trade.tradeDate), "20150512");
  EXPECT_EQ(F(trade.exchange), "SHFE");
  EXPECT_EQ(F(trade.contract), "cu1507");
  EXPECT_EQ(F(trade.direction), "卖");
  EXPECT_EQ(trade.price, 41250);
  EXPECT_EQ(trade.volume, 2);
  EXPECT_EQ(F(trade.offsetFlag), "平");
  EXPECT_EQ(trade.amount, 825000);
  EXPECT_EQ(trade.fee, 12.5);
  EXPECT_EQ(F(trade.hedgeFlag), "投");
  EXPECT_EQ(trade.closeProfit, 500);

  ASSERT_EQ(t.PingCangMingXi.GetCount(), 1);
  const PingCangMingXiRecord &close = t.PingCangMingXi.GetData()[0];
  EXPECT_EQ(F(close.statementDate), "20150512");
  EXPECT_EQ(F(close.contract), "cu1507");
  EXPECT_EQ(F(close.direction), "卖");
  EXPECT_EQ(close.closePrice, 41250);
  EXPECT_EQ(F(close.openDate), "20150511");
  EXPECT_EQ(close.openPrice, 41000);
  EXPECT_EQ(close.volume, 2);
  EXPECT_EQ(close.prevSettlement, 41100);  // its fraction dropped
  EXPECT_EQ(close.closeProfit, 500);

  ASSERT_EQ(t.ChiCangMingXiJsd.GetCount(), 1);
  const ChiCangMingXiJsdRecord &position = t.ChiCangMingXiJsd.GetData()[0];
  EXPECT_EQ(F(position.statementDate), "20150512");
  EXPECT_EQ(F(position.exchange), "SHFE");
  EXPECT_EQ(F(position.contract), "cu1507");
  EXPECT_EQ(position.longVolume, 1);
  EXPECT_EQ(position.longAvgPrice, 41000);
  EXPECT_EQ(position.shortVolume, 0);
  EXPECT_EQ(position.settlementPrice, 41200);
  EXPECT_EQ(position.positionProfit, 200);
  EXPECT_EQ(position.auxPrice, 7.5);
  EXPECT_EQ(position.margin, 18000);
  EXPECT_EQ(F(position.hedgeFlag), "投");
  // The spaced layout fills the Jsd position table, never ChiCangMingXi.
  EXPECT_EQ(t.ChiCangMingXi.GetCount(), 0);
}

// The second statement replaces the position table rather than appending to it, and ChiCangYingKui
// likewise holds only -75. Trades and dates are appended.
TEST_F(StatementParsersTest, TwoSpacedStatementsKeepTheSecondOnesPositions) {
  ParseSpacedStatement(Spaced("20150512", "cu 1507", 200), state, customer);
  ParseSpacedStatement(Spaced("20150513", "al 1508", -75), state, customer);
  ASSERT_EQ(t.ChiCangMingXiJsd.GetCount(), 1);
  EXPECT_EQ(F(t.ChiCangMingXiJsd.GetData()[0].contract), "al1508");
  EXPECT_EQ(Values(t.ChiCangYingKui), std::vector<double>{-75});
  // The undated previous balance appears only once, from the first statement. Each later statement
  // adds only its dated closing balance.
  EXPECT_EQ(Balances(t.PriceBegin), (BalanceList{{"", 100000}, {"20150512", 98000}, {"20150513", 98000}}));
  EXPECT_EQ(t.ChengJiaoJiLu.GetCount(), 2);
  EXPECT_EQ(t.TongJiRiQi.GetCount(), 2);  // no test for a date seen before
}

// --- Client bills -----------------------------------------------------------------------------

TEST_F(StatementParsersTest, ClientBillFillsEveryTable) {
  // With all three flags true, the bill carries every optional column that the parser reads.
  ParseClientBill(ClientBill(true, true, true), state, customer);
  EXPECT_EQ(F(customer.CustomerNo), "8001");
  EXPECT_EQ(F(customer.CustomerName), "张三");
  EXPECT_EQ(F(state.StatementDateText), "20150512");
  EXPECT_EQ(Balances(t.PriceBegin), (BalanceList{{"20150512", 100000}, {"20150512", 98000}}));
  EXPECT_EQ(Balances(t.PriceEnd), (BalanceList{{"20150512", 98000}}));
  EXPECT_EQ(Values(t.ChuRuJin), std::vector<double>{-2000});
  EXPECT_EQ(Values(t.ShouXuFei), std::vector<double>{35.2});
  EXPECT_EQ(Values(t.KeYongZiJin), std::vector<double>{60000});
  EXPECT_EQ(Values(t.BaoZhengJin), std::vector<double>{36000});
  // The totals of the file's close profits and position profits.
  EXPECT_EQ(Values(t.PingCangYingKui), std::vector<double>{500});
  // The sum of the two positions' profits: 200 for cu1507 plus -75 for al1508.
  EXPECT_EQ(Values(t.ChiCangYingKui), std::vector<double>{125});

  ASSERT_EQ(t.ChengJiaoJiLu.GetCount(), 1);
  const ChengJiaoJiLuRecord &trade = t.ChengJiaoJiLu.GetData()[0];
  EXPECT_EQ(F(trade.statementDate), "20150512");
  EXPECT_EQ(F(trade.contract), "cu1507");
  EXPECT_EQ(F(trade.tradeNo), "T7");
  EXPECT_EQ(F(trade.direction), "卖");
  EXPECT_EQ(trade.price, 41250);
  EXPECT_EQ(trade.volume, 2);
  EXPECT_EQ(trade.amount, 825000);
  EXPECT_EQ(F(trade.offsetFlag), "平");
  EXPECT_EQ(trade.fee, 12.5);
  // The bill's trade row carries no close profit. The 500 appears only in the close record below.
  EXPECT_EQ(trade.closeProfit, 0);

  ASSERT_EQ(t.PingCangMingXi.GetCount(), 1);
  const PingCangMingXiRecord &close = t.PingCangMingXi.GetData()[0];
  // The close record carries the trade number T7, which links it to the trade above.
  EXPECT_EQ(F(close.closeTradeNo), "T7");
  EXPECT_EQ(close.closePrice, 41250);
  EXPECT_EQ(close.openPrice, 41000);
  EXPECT_EQ(close.volume, 2);
  EXPECT_EQ(close.prevSettlement, 41100);
  EXPECT_EQ(close.closeProfit, 500);
  EXPECT_EQ(F(close.openDate), "20150511");

  // Both positions appear in file order. The second one is the short al1508 position.
  ASSERT_EQ(t.ChiCangMingXiJsd.GetCount(), 2);
  const ChiCangMingXiJsdRecord &p = t.ChiCangMingXiJsd.GetData()[1];
  EXPECT_EQ(F(p.contract), "al1508");
  EXPECT_EQ(p.shortVolume, 3);
  EXPECT_EQ(p.shortAvgPrice, 15000);
  EXPECT_EQ(p.settlementPrice, 15010);
  EXPECT_EQ(p.positionProfit, -75);
  EXPECT_EQ(p.margin, 9000);
}

TEST_F(StatementParsersTest, ClientBillColumnsFollowTheirHeaders) {
  // With all three flags false, the columns whose headers are missing are lost. The trade amount
  // stays 0 and the close record has no trade number.
  ParseClientBill(ClientBill(false, false, false), state, customer);
  ASSERT_EQ(t.ChengJiaoJiLu.GetCount(), 1);
  const ChengJiaoJiLuRecord &trade = t.ChengJiaoJiLu.GetData()[0];
  EXPECT_EQ(trade.amount, 0);
  EXPECT_EQ(F(trade.offsetFlag), "平");
  EXPECT_EQ(trade.fee, 12.5);
  ASSERT_EQ(t.PingCangMingXi.GetCount(), 1);
  const PingCangMingXiRecord &close = t.PingCangMingXi.GetData()[0];
  EXPECT_EQ(F(close.closeTradeNo), "");
  EXPECT_EQ(F(close.direction), "卖");
  EXPECT_EQ(close.closeProfit, 500);
  EXPECT_EQ(F(close.openDate), "20150511");
  // Without the commodity header the first column is dropped.
  ASSERT_EQ(t.ChiCangMingXiJsd.GetCount(), 2);
  // Here the first position still gets its contract and its profit of 200.
  EXPECT_EQ(F(t.ChiCangMingXiJsd.GetData()[0].contract), "cu1507");
  EXPECT_EQ(t.ChiCangMingXiJsd.GetData()[0].positionProfit, 200);
  // "al1508" took the place of the dropped column.
  EXPECT_EQ(F(t.ChiCangMingXiJsd.GetData()[1].contract), "0");
}

// The numbers on the values row are read by their position on the row. The last one keeps only its
// number part, without the percent sign.
TEST_F(StatementParsersTest, ClientBillValuesRowLosesItsPercentSign) {
  ParseClientBill(
      "客户帐单_资金清单\r\n"
      "100000.00 0.00 2000.00 35.20 0 98000.00 60000.00 0 36000.00 12.5%\r\n",
      state, customer);
  // The third value, 2000.00, comes back as a -2000 entry in ChuRuJin.
  EXPECT_EQ(Values(t.ChuRuJin), std::vector<double>{-2000});
  EXPECT_EQ(Values(t.ShouXuFei), std::vector<double>{35.2});
  EXPECT_EQ(Balances(t.PriceEnd), (BalanceList{{"", 98000}}));
  EXPECT_EQ(Values(t.KeYongZiJin), std::vector<double>{60000});
  EXPECT_EQ(Values(t.BaoZhengJin), std::vector<double>{36000});
  // The values row closes the funds section.
  EXPECT_FALSE(state.sections.funds);
  // The totals of a file without closes or positions are 0.
  EXPECT_EQ(Values(t.PingCangYingKui), std::vector<double>{0});
  // Both totals are still appended as 0, not left out.
  EXPECT_EQ(Values(t.ChiCangYingKui), std::vector<double>{0});
}

TEST_F(StatementParsersTest, AFloatingBillIsReadWhollyAsAFuturesClientBill) {
  // The floating bill passes through the same client-bill path and fills the same tables as a
  // futures client bill.
  ParseClientBill(FuturesBill(), state, customer);
  EXPECT_EQ(F(customer.CustomerNo), "8002");
  EXPECT_EQ(F(customer.CustomerName), "王五");
  EXPECT_EQ(F(state.StatementDateText), "20150513");
  EXPECT_EQ(Balances(t.PriceBegin), (BalanceList{{"20150513", 100000}, {"20150513", 98000}}));
  EXPECT_EQ(Balances(t.PriceEnd), (BalanceList{{"20150513", 98000}}));
  EXPECT_EQ(Values(t.ChuRuJin), std::vector<double>{-2000});  // the 0 deposit is left out
  EXPECT_EQ(Values(t.ShouXuFei), std::vector<double>{35.2});
  EXPECT_EQ(Values(t.BaoZhengJin), std::vector<double>{36000});
  EXPECT_EQ(Values(t.PingCangYingKui), std::vector<double>{500});
  EXPECT_EQ(Values(t.KeYongZiJin), std::vector<double>{60000});
  EXPECT_EQ(Values(t.ChiCangYingKui), std::vector<double>{125});

  ASSERT_EQ(t.ChengJiaoJiLu.GetCount(), 1);
  const ChengJiaoJiLuRecord &trade = t.ChengJiaoJiLu.GetData()[0];
  EXPECT_EQ(F(trade.tradeNo), "T9");
  EXPECT_EQ(F(trade.direction), "卖");
  EXPECT_EQ(F(trade.hedgeFlag), "");  // the hedge column is dropped
  EXPECT_EQ(trade.price, 41250);
  EXPECT_EQ(trade.volume, 2);
  EXPECT_EQ(trade.amount, 825000);
  EXPECT_EQ(F(trade.offsetFlag), "平");
  EXPECT_EQ(trade.fee, 12.5);
  EXPECT_EQ(F(trade.statementDate), "20150513");

  ASSERT_EQ(t.PingCangMingXi.GetCount(), 1);
  EXPECT_EQ(F(t.PingCangMingXi.GetData()[0].closeTradeNo), "T9");
  EXPECT_EQ(t.PingCangMingXi.GetData()[0].closeProfit, 500);
  EXPECT_EQ(t.PingCangMingXi.GetData()[0].prevSettlement, 41100);

  ASSERT_EQ(t.ChiCangMingXiJsd.GetCount(), 2);
  EXPECT_EQ(F(t.ChiCangMingXiJsd.GetData()[0].contract), "cu1507");
  EXPECT_EQ(t.ChiCangMingXiJsd.GetData()[0].settlementPrice, 41200);
  EXPECT_EQ(t.ChiCangMingXiJsd.GetData()[1].shortVolume, 3);
  // No section flag is left set after the bill.
  EXPECT_FALSE(state.sections.trades || state.sections.closes || state.sections.positions || state.sections.funds);
}

// The state is shared across all three calls, so the later layouts add to the earlier tables.
TEST_F(StatementParsersTest, LayoutKindsChooseTheParser) {
  ParseStatement(kFramedStatement, Framed(Day("20150512")), state, customer);
  EXPECT_EQ(t.ChiCangMingXi.GetCount(), 1);
  ParseStatement(kSpacedStatement, Spaced("20150513", "cu 1507", 200), state, customer);
  EXPECT_EQ(t.ChiCangMingXiJsd.GetCount(), 1);
  ParseStatement(7, ClientBill(true, true, true), state, customer);
  // The count is 2, not 3, so the bill's two positions replaced the spaced statement's single
  // position.
  EXPECT_EQ(t.ChiCangMingXiJsd.GetCount(), 2);
  EXPECT_EQ(F(customer.CustomerName), "张三");  // the last statement wins
}

// --- Text helpers ------------------------------------------------------------------------------

TEST(StatementTextHelpersTest, SpacesAreRemovedOrCollapsedWithinTheTarget) {
  // The target is 6 bytes, so at most 5 bytes of text fit before the terminator.
  char small[6];
  EXPECT_EQ(RemoveSpaces(small, sizeof small, " a b  c d e f"), 5u);
  EXPECT_STREQ(small, "abcde");
  // "ab" and the first character take 4 bytes. The second character would need bytes 5 and 6,
  // leaving no room for the terminator, so it is dropped whole.
  EXPECT_EQ(RemoveSpaces(small, sizeof small, "ab 买卖"), 4u);  // the second character has no room
  EXPECT_STREQ(small, "ab买");
  // Each run of spaces becomes a single separator, so 5 bytes are written.
  EXPECT_EQ(CollapseSpaces('|', small, sizeof small, "a   b c"), 5u);
  EXPECT_STREQ(small, "a|b|c");
  // The character after the separator would need 2 more bytes plus the terminator in a 6-byte
  // target, so it is dropped.
  EXPECT_EQ(CollapseSpaces('|', small, sizeof small, "abc   买"), 4u);
  EXPECT_STREQ(small, "abc|");
  char none[1] = {'x'};
  // A one-byte target receives only the terminator, and nothing is counted.
  EXPECT_EQ(RemoveSpaces(none, 1, "abc"), 0u);
  EXPECT_EQ(none[0], '\0');
}

// Numbers read exactly as the C library reads them, to the last bit, out of
// range included; whole numbers held to the int32 range.
TEST(StatementTextHelpersTest, NumbersReadAsTheLibraryReadsThem) {
  // The list covers overflow, underflow, subnormals, rounding on long digit strings, negative zero
  // and leading zeros. The check uses memcmp because EXPECT_EQ on doubles would treat -0.0 and 0.0
  // as equal.
  const char *texts[] = {"0.1",     "86150.00", "-120.00", "+7.25",  "1e999",   "-1e999",  "1e-400",
                         "4.9e-324", "2.2250738585072011e-308",    "0.1000000000000000055511151231257827",
                         "123456789012345678901234567890", "9007199254740993", "-0.0", "00012.5"};
  for (const char *text : texts) {
    SCOPED_TRACE(text);
    const double expected = std::strtod(text, nullptr);
    const double value = LeadingNumber(text);
    EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << value << " " << expected;
  }
  struct Case {
    const char *text;
    int32_t integer;
  } cases[] = {{"2147483647", INT32_MAX},  {"2147483648", INT32_MAX},   {"-2147483648", INT32_MIN},
               {"-2147483649", INT32_MIN}, {"+0042", 42},              {"-0", 0},
               {"99999999999999999999999", INT32_MAX}, {"-99999999999999999999999", INT32_MIN}};
  // Values beyond the int32 range are clamped to INT32_MAX or INT32_MIN instead of wrapping.
  for (const Case &c : cases) EXPECT_EQ(LeadingInteger(c.text), c.integer) << c.text;
}

TEST(StatementTextHelpersTest, LeadingNumbersAndLabels) {
  struct Case {
    const char *text;
    double value;
    int32_t integer;
  };
  // Leading spaces are skipped and reading stops at the first byte that cannot continue the
  // number. In "+3.5e2x" the double is 350, but the integer read stops at the point and gives 3. A
  // bare "1e" gives 1, and text with no digits gives 0.
  const Case cases[] = {
      {"  41000.50元", 41000.5, 41000}, {"-2000", -2000, -2000}, {"+3.5e2x", 350, 3},
      {"abc", 0, 0},                    {"", 0, 0},              {".5", 0.5, 0},
      {"99999999999", 99999999999.0, INT32_MAX}, {"-99999999999", -99999999999.0, INT32_MIN},
      {"1e", 1, 1},                     {"-", 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.value);
    EXPECT_EQ(LeadingInteger(c.text), c.integer);
  }
  // A label is found only at a character boundary.
  EXPECT_TRUE(ContainsLabel("ab买卖", "卖"));
  // The bytes here are 81 7C 7C 7C. The match at offset 1 starts inside the two-byte character and
  // is skipped. The match at offset 2 starts at a boundary.
  EXPECT_TRUE(ContainsLabel("\x81\x7C||", "\x7C|"));  // a later occurrence at a boundary
  EXPECT_FALSE(ContainsLabel("ab", "abc"));
  // The only match starts at offset 1, inside the character, so nothing is found.
  EXPECT_FALSE(ContainsLabel("\x81\x7C|", "\x7C|"));
  // The lone '|' at offset 2 stands at a character boundary.
  EXPECT_TRUE(ContainsLabel("\x81\x7C|", "|"));
}

}  // namespace
