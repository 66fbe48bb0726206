// The statistics report page written from the tables: the trade statistics
// of a range without closes, the close records' previous settlement cell,
// a position with only a short side, statement texts holding markup; and
// the balance curve: its scale and labels, its points, grid, ticks and the
// single-balance and negative cases, read back from the saved picture.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "orders/forms/Tojidlg/FundsCurve.h"
#include "orders/forms/Tojidlg/TongJiReport.h"
#include "orders/statements/StatementParsers.h"
#include "orders/statements/TongJiFlow.h"
#include "orders/statements/TradeStatistics.h"
#include "platform/vcl/Graphics.h"
#include "tests/support/TempFolder.h"

namespace {

// The run's host does nothing here: the tests fill the tables themselves.
class QuietHost : public TongJiHost {
 public:
  int kind = kSpacedStatement;
  std::string page;  // the last report written
  std::string InvestorID() override { return "8501"; }
  int StatementLayoutKind() override { return kind; }
  int QuerySettlementInfo(const char *) override { return 0; }
  DateTimeRecord Today() override {
    DateTimeRecord d{};
    d.SetDate(2026, 12, 14);
    return d;
  }
  bool CurrentTradeDay(DateTimeRecord *) override { return false; }
  bool IsTradeDay(const DateTimeRecord &) override { return true; }
  bool DialogAlive() override { return true; }
  void PostToDialog(UINT, WPARAM, LPARAM) override {}
  void SetButtonWaiting(bool) override {}
  void ShowMessage(const char *, const char *, UINT, bool) override {}
  void DrawFundsCurve(const TongJiFlow &) override {}
  void WriteReport(const TongJiFlow &flow, std::string *report) override {
    page = WriteWholeReport(flow);
    *report = page;
  }
  void ShowReport(const std::string &) override {}
};

template <size_t N>
void Put(char (&field)[N], const char *text) {
  std::memset(field, 0, N);
  std::memcpy(field, text, strnlen(text, N - 1));
}

std::string TitleBar(const std::string &title) { return "<div class=\"report_contect_nav\">" + title + "</div>"; }

// The rows of the first table after a section's title bar, each as the
// texts of its cells.
std::vector<std::vector<std::string>> SectionRows(const std::string &page, const std::string &title) {
  std::vector<std::vector<std::string>> rows;
  size_t at = page.find(TitleBar(title));
  if (at == std::string::npos) return rows;
  const size_t end = page.find("</table>", at);
  while ((at = page.find("<tr", at)) != std::string::npos && at < end) {
    const size_t rowEnd = page.find("</tr>", at);
    std::vector<std::string> cells;
    size_t cell = at;
    while ((cell = page.find("<td", cell)) != std::string::npos && cell < rowEnd) {
      const size_t open = page.find('>', cell) + 1;
      const size_t close = page.find("</td>", open);
      cells.push_back(page.substr(open, close - open));
      cell = close;
    }
    rows.push_back(cells);
    at = rowEnd;
  }
  return rows;
}

class ReportPageTest : public ::testing::Test {
 protected:
  ReportPageTest() : flow_(host_, state_) {
    Put(flow_.StartDateText, "20261207");
    Put(flow_.EndDateText, "20261211");
  }

  // The end of a run: the statistics computed and the page written (into
  // a folder of its own).
  std::string Page() {
    TempFolder folder("zk_report");
    CurrentFolder here(folder.Host());
    flow_.HandleMessage(kMsgStatementsDone, 0, 0);
    return host_.page;
  }

  void AddTrade(const char *contract, const char *direction, const char *offset, int volume) {
    ChengJiaoJiLuRecord t{};
    Put(t.contract, contract);
    Put(t.direction, direction);
    Put(t.offsetFlag, offset);
    Put(t.tradeNo, "17");
    t.volume = volume;
    t.price = 41000;
    state_.tables.ChengJiaoJiLu.Add(t);
  }

  void AddClose(const char *direction, const char *openDate, const char *closeDate, double profit) {
    PingCangMingXiRecord c{};
    Put(c.exchange, "SHFE");
    Put(c.contract, "cu1507");
    Put(c.direction, direction);
    Put(c.openDate, openDate);
    Put(c.closeDate, closeDate);
    c.volume = 1;
    c.openPrice = 41000;
    c.closePrice = 41200;
    c.prevSettlement = 40900;
    c.closeProfit = profit;
    state_.tables.PingCangMingXi.Add(c);
  }

  QuietHost host_;
  StatementState state_;
  TongJiFlow flow_;
};

TEST_F(ReportPageTest, TradesWithoutClosesGiveZeroTotalsAndNoCloseRecords) {
  AddTrade("cu1507", "买", "开", 2);
  AddTrade("m1509", "卖", "开", 3);
  const std::string page = Page();
  const auto rows = SectionRows(page, "交易统计");
  ASSERT_EQ(rows.size(), 2u) << page;  // the header and the sum row only
  EXPECT_EQ(rows[0][0], "<span class=\"write\">品种</span>");
  EXPECT_EQ(rows[1], (std::vector<std::string>{"<b>总计</b>", "&nbsp;", "&nbsp;", "<b>0</b>", "<b>0</b>",
                                               "<b>0</b>", "<b>0.00</b>", "<b>0.00</b>"}));
  EXPECT_EQ(page.find(TitleBar("转让记录")), std::string::npos);
  EXPECT_NE(page.find(TitleBar("账户概要")), std::string::npos);
  EXPECT_NE(page.find("报告说明:"), std::string::npos);
  EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
}

TEST_F(ReportPageTest, NoTradesLeaveOutTheTradeStatistics) {
  const std::string page = Page();
  EXPECT_EQ(page.find(TitleBar("交易统计")), std::string::npos);
  EXPECT_EQ(page.find(TitleBar("期末持仓")), std::string::npos);
  // The account summary is always there, with 0 for what is absent.
  EXPECT_NE(page.find("最初账户净值</td>\n<td bgcolor=\"#FFFFFF\">0.00</td>"), std::string::npos) << page;
}

TEST_F(ReportPageTest, PreviousSettlementShownOnlyForClosesOfAnotherDay) {
  struct Case {
    const char *direction;
    const char *openDate;
    std::vector<std::string> openRow, closeRow;
  };
  const Case cases[] = {
      // A sell close: the opening buy under 买入, the close under 卖出.
      {"卖", "20261208",
       {"SHFE", "cu1507", "1", "20261208", "41000", "&nbsp;", "&nbsp;", "&nbsp;"},
       {"&nbsp;", "&nbsp;", "&nbsp;", "20261209", "&nbsp;", "40900", "41200", "<span class=\"red\">200</span>"}},
      // The same day: 昨结 is empty.
      {"卖", "20261209",
       {"SHFE", "cu1507", "1", "20261209", "41000", "&nbsp;", "&nbsp;", "&nbsp;"},
       {"&nbsp;", "&nbsp;", "&nbsp;", "20261209", "&nbsp;", "&nbsp;", "41200", "<span class=\"red\">200</span>"}},
      // A buy close: the opening sell under 卖出, the close under 买入.
      {"买", "20261209",
       {"SHFE", "cu1507", "1", "20261209", "&nbsp;", "&nbsp;", "41000", "&nbsp;"},
       {"&nbsp;", "&nbsp;", "&nbsp;", "20261209", "41200", "&nbsp;", "&nbsp;", "<span class=\"red\">200</span>"}},
  };
  for (const Case &c : cases) {
    state_.tables.PingCangMingXi.Clear();
    AddClose(c.direction, c.openDate, "20261209", 200);
    const auto rows = SectionRows(Page(), "转让记录");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1], c.openRow) << c.openDate;
    EXPECT_EQ(rows[2], c.closeRow) << c.openDate;
    EXPECT_EQ(rows[3].back(), "<b>200</b>");
  }
}

TEST_F(ReportPageTest, ShortOnlyPositionShowsOnlyItsShortSide) {
  ChiCangMingXiJsdRecord p{};
  Put(p.exchange, "DCE");
  Put(p.contract, "m1509");
  Put(p.statementDate, "20261211");
  Put(p.hedgeFlag, "投");
  p.shortVolume = 3;
  p.shortAvgPrice = 2850;
  p.longAvgPrice = 9999;  // no long side: never shown
  p.settlementPrice = 2840;
  p.positionProfit = -300;
  p.margin = 8000;
  state_.tables.ChiCangMingXiJsd.Add(p);
  const auto rows = SectionRows(Page(), "期末持仓");
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1], (std::vector<std::string>{"DCE", "m1509", "&nbsp;", "3", "20261211", "&nbsp;", "2850",
                                               "&nbsp;", "8000", "投"}));
  EXPECT_EQ(rows[2], (std::vector<std::string>{"&nbsp;", "&nbsp;", "&nbsp;", "&nbsp;", "期末结算价", "&nbsp;",
                                               "2840", "<span class=\"green\">-300</span>", "&nbsp;",
                                               "&nbsp;"}));
  EXPECT_EQ(rows[3], (std::vector<std::string>{"<b>合计</b>", "&nbsp;", "&nbsp;", "&nbsp;", "&nbsp;", "&nbsp;",
                                               "&nbsp;", "<b>-300</b>", "<b>8000</b>", "&nbsp;"}));
}

TEST_F(ReportPageTest, StatementTextsHoldingMarkupAreWrittenAsEntities) {
  Put(flow_.Customer.CustomerName, "<script>&\"x\"");
  Put(flow_.Customer.CustomerNo, "8501<b>");
  AddClose("卖", "<i>", "20261209", -50);
  const std::string page = Page();
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  EXPECT_EQ(page.find("<i>"), std::string::npos);
  EXPECT_EQ(page.find("8501<b>"), std::string::npos);
  EXPECT_NE(page.find("姓名: &lt;script&gt;&amp;&quot;x&quot;</td>"), std::string::npos);
  EXPECT_NE(page.find("账号: 8501&lt;b&gt;<br /></td>"), std::string::npos);
  EXPECT_NE(page.find("<td>&lt;i&gt;</td>"), std::string::npos);
}

// --- The balance curve -------------------------------------------------------------------

// A balance table, one date per balance from the 7th on.
struct Balances {
  explicit Balances(std::initializer_list<double> values) {
    int day = 7;
    for (const double v : values) {
      BalanceRecord b{};
      std::snprintf(b.date, sizeof b.date, "202612%02d", (day++) % 100);
      b.balance = v;
      table.Add(b);
    }
  }
  operator const EArray<BalanceRecord> &() const { return table; }
  EArray<BalanceRecord> table{128};
};

TEST(FundsCurveLayoutTest, ScaleAndLabels) {
  struct Case {
    std::initializer_list<double> balances;
    double min, max;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {{100000, 123456}, 100000, 130000, {"10.60", "11.20", "11.80", "12.40", "13.00"}},
      // All below 0.01: the top becomes 10000.
      {{0.001, 0.004}, 0.001, 10000, {"0.20", "0.40", "0.60", "0.80", "1.00"}},
      {{-1, -2}, -2, 10000, {"0.20", "0.40", "0.60", "0.80", "1.00"}},
      // A negative bottom is rounded down towards minus infinity.
      {{-5123, 20000}, -5200, 20000, {"-0.02", "0.49", "0.99", "1.50", "2.00"}},
      // A bottom of 0 stays 0; one balance equal to both ends.
      {{0, 5000}, 0, 5000, {"0.10", "0.20", "0.30", "0.40", "0.50"}},
  };
  for (const Case &c : cases) {
    const FundsCurveLayout layout = LayOutFundsCurve(Balances(c.balances), 60);
    EXPECT_NEAR(layout.min, c.min, 1e-9) << c.max;
    EXPECT_NEAR(layout.max, c.max, 1e-9);
    EXPECT_EQ(layout.labels, c.labels);
  }
}

TEST(FundsCurveLayoutTest, PointsFromTheNewestBack) {
  const FundsCurveLayout layout = LayOutFundsCurve(Balances({100000, 123456, 130000, 110000, 100000}), 70);
  ASSERT_EQ(layout.points.size(), 5u);
  const int xs[] = {60, 136, 212, 288, 365};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(layout.points[i].x, xs[i]) << i;
  EXPECT_EQ(layout.points[4].y, 182);
  EXPECT_EQ(layout.points[2].y, 25);
  EXPECT_EQ(layout.points[1].y, static_cast<int>(182 - 23456.0 / 30000 * 157));
  // A label takes 70 + 10 pixels: 365, then 288 is too close, 212 fits,
  // 136 is too close, 60 fits.
  const bool labelled[] = {true, false, true, false, true};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(layout.points[i].labelled, labelled[i]) << i;

  const FundsCurveLayout single = LayOutFundsCurve(Balances({123456}), 60);
  ASSERT_EQ(single.points.size(), 1u);
  EXPECT_EQ(single.points[0].x, 365);
  EXPECT_TRUE(single.points[0].labelled);
  EXPECT_TRUE(LayOutFundsCurve(Balances(std::initializer_list<double>{}), 60).points.empty());
}

class FundsCurvePictureTest : public ::testing::Test {
 protected:
  FundsCurvePictureTest() : here_(folder_.Host()) {
    MakeHostDir(folder_.Host("images"));
    TBitmap blank;
    blank.PixelFormat = pf24bit;
    blank.SetSize(380, 220);
    blank.SaveToFile(".\\images\\Sample.bmp");
  }

  // Draws the balances and reads the picture back.
  void Draw(const EArray<BalanceRecord> &balances) {
    ASSERT_TRUE(DrawFundsCurve(balances, ".\\images\\Sample.bmp", ".\\images\\Report_05.bmp"));
    picture_.LoadFromFile(".\\images\\Report_05.bmp");
    ASSERT_EQ(picture_.Width, 380);
  }

  COLORREF At(int x, int y) { return static_cast<COLORREF>(static_cast<TColor>(picture_.Canvas->Pixels[x][y])); }
  // The colour somewhere within one pixel of (x, y).
  bool Near(int x, int y, COLORREF colour) {
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (At(x + dx, y + dy) == colour) return true;
    return false;
  }

  TempFolder folder_{"zk_curve"};
  CurrentFolder here_;
  TBitmap picture_;
};

constexpr COLORREF kOrange = RGB(255, 127, 40);
constexpr COLORREF kGrid = RGB(219, 217, 218);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

TEST_F(FundsCurvePictureTest, CurveGridAndTicks) {
  // Nine balances 38 pixels apart; a date label (about 50 pixels and a gap
  // of 10) leaves every other point without one.
  const Balances balances({100000, 123456, 128000, 110000, 100000, 104000, 121000, 118000, 100500});
  Draw(balances);
  const FundsCurveLayout layout = LayOutFundsCurve(balances, 50);
  for (int i = 0; i + 1 < 9; ++i) {
    const CurvePoint &a = layout.points[i];
    const CurvePoint &b = layout.points[i + 1];
    // Half way along each segment, and a quarter of the way.
    EXPECT_TRUE(Near((a.x + b.x) / 2, (a.y + b.y) / 2, kOrange)) << i;
    EXPECT_TRUE(Near((3 * a.x + b.x) / 4, (3 * a.y + b.y) / 4, kOrange)) << i;
  }
  // The labelled points: a grid line up to the top and a black tick under
  // the zero line; the others neither.
  for (const int x : {365, 288, 212, 136, 60}) {
    EXPECT_EQ(At(x, 26), kGrid) << x;
    EXPECT_EQ(At(x, 184), kBlack) << x;
  }
  for (const int x : {326, 250, 174, 98}) {
    EXPECT_EQ(At(x, 26), kWhite) << x;
    EXPECT_EQ(At(x, 184), kWhite) << x;
  }
  // Value labels are drawn in the band left of the plot, dates under it.
  bool text = false;
  for (int x = 0; x < 60 && !text; ++x)
    for (int y = 25; y < 40 && !text; ++y) text = At(x, y) != kWhite;
  EXPECT_TRUE(text);
  text = false;
  for (int x = 330; x < 380 && !text; ++x)
    for (int y = 190; y < 213 && !text; ++y) text = At(x, y) != kWhite;
  EXPECT_TRUE(text);
}

TEST_F(FundsCurvePictureTest, SingleBalanceAtTheRightEdge) {
  Draw(Balances({123456}));
  const FundsCurveLayout layout = LayOutFundsCurve(Balances({123456}), 60);
  EXPECT_TRUE(Near(365, layout.points[0].y, kOrange));
  EXPECT_EQ(At(365, 26), kGrid);
  EXPECT_EQ(At(365, 184), kBlack);
}

TEST_F(FundsCurvePictureTest, NegativeMinimumStaysInsideThePlot) {
  const Balances balances({-5123, 20000, 8000});
  Draw(balances);
  const FundsCurveLayout layout = LayOutFundsCurve(balances, 60);
  for (const CurvePoint &p : layout.points) {
    EXPECT_GE(p.y, 25);
    EXPECT_LE(p.y, 182);
  }
  EXPECT_TRUE(Near((layout.points[0].x + layout.points[1].x) / 2,
                   (layout.points[0].y + layout.points[1].y) / 2, kOrange));
}

TEST_F(FundsCurvePictureTest, NoBalancesSaveTheTemplateUnchanged) {
  Draw(Balances(std::initializer_list<double>{}));
  for (const int x : {0, 60, 200, 365})
    for (const int y : {25, 100, 182, 200}) EXPECT_EQ(At(x, y), kWhite);
}

TEST_F(FundsCurvePictureTest, MissingTemplateDrawsOnAWhitePicture) {
  std::filesystem::remove(folder_.Host("images/Sample.bmp"));
  const Balances balances({100000, 123456});
  Draw(balances);
  EXPECT_EQ(At(10, 10), kWhite);
  const FundsCurveLayout layout = LayOutFundsCurve(balances, 50);
  EXPECT_TRUE(Near((layout.points[0].x + layout.points[1].x) / 2,
                   (layout.points[0].y + layout.points[1].y) / 2, kOrange));
}

}  // namespace
