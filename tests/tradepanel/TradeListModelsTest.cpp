// The fills of the orders, trades and positions lists: the cancellable
// filter, newest rows on top, the summary merges of trades, the stop cells
// and the row refresh of one position.
#include "trading/panel/TradeLists/TradeListModels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/trading/returns/BookTestSupport.h"
#include "tests/trading/submit/SubmitTestSupport.h"

namespace {

using booktest::Order;
using booktest::Position;
using booktest::Trade;

// The cells of one column, rows from the top.
std::vector<std::string> Column(const TradeListRowStore &rows, int column) {
  std::vector<std::string> cells;
  for (int r = 0; r < rows.Count(); ++r) cells.push_back(rows.Row(r).cells[static_cast<size_t>(column)]);
  return cells;
}

// Row data holds the index of the source record, so {5, 4, 3, 2, 1, 0} for six orders means the
// newest is on top.
std::vector<int> Data(const TradeListRowStore &rows) {
  std::vector<int> data;
  for (int r = 0; r < rows.Count(); ++r) data.push_back(rows.Row(r).data);
  return data;
}

using Strings = std::vector<std::string>;

TEST(TradeListModelsTest, OrdersNewestFirstAndTheCancellableFilter) {
  const CZenkOrderField orders[] = {
      Order("1", "sr705", '0', '0', 6000, 1, 1, '0'),         // all traded
      Order("2", "sr705", '0', '0', 6000, 2, 0, '3'),         // working
      Order("3", "sr705", '1', '1', 6000, 2, 1, '5'),         // cancelled
      Order("4", "sr705", '1', '1', 6000, 2, 0, '4', '4'),    // refused at insertion
      Order("K7", "cu2701", '0', '0', 86000, 1, 0, 'p'),      // kept until login
      Order("5", "cu2701", '1', '0', 86000, 1, 0, '4', '3'),  // not traded, not queueing
  };
  TradeListRowStore rows(true);
  // Without the filter all six orders are listed. Column 12 shows "-" for K7, which is kept until
  // login.
  FillOrderRows(orders, 6, false, rows);
  EXPECT_EQ(Data(rows), (std::vector<int>{5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(Column(rows, 12), (Strings{"5", "-", "4", "3", "2", "1"}));

  // The cancellable filter keeps order 5 (not traded, not queueing), K7 and the working order 2.
  // It drops the fully traded, cancelled and refused ones.
  FillOrderRows(orders, 6, true, rows);
  EXPECT_EQ(Data(rows), (std::vector<int>{5, 4, 1}));
  EXPECT_EQ(Column(rows, 12), (Strings{"5", "-", "2"}));
  EXPECT_EQ(Column(rows, 8), (Strings{"未成交 (NQ)", "等待申报", "已申报，未成交"}));

  // A refill after an order left the list reuses the rows without old texts.
  FillOrderRows(orders, 1, false, rows);
  EXPECT_EQ(Column(rows, 12), (Strings{"1"}));
  FillOrderRows(orders, 0, false, rows);
  EXPECT_EQ(rows.Count(), 0);
}

TEST(TradeListModelsTest, TradeSummaries) {
  struct Case {
    const char *name;
    TradeListMode mode;
    std::vector<Trade_Lite> trades;
    Strings times, prices, volumes, profits, commissions;
    std::vector<int> data;
  };
  // Extra1 ends up in the profit column (8) and Extra2 in the commission column (9).
  auto withMoney = [](Trade_Lite t, double profit, double fee) {
    t.Extra1 = profit;
    t.Extra2 = fee;
    return t;
  };
  const Trade_Lite a1 = withMoney(Trade("100", "cu2701", '0', '0', 86000, 1, "7", "09:30:01"), 0, 3.5);
  const Trade_Lite a2 = withMoney(Trade("101", "cu2701", '0', '0', 86030, 2, "7", "09:30:02"), 0, 7);
  const Trade_Lite b1 = withMoney(Trade("102", "cu2701", '1', '1', 86100, 1, "8", "09:31:00"), 500.25, 3.5);
  Trade_Lite a3 = withMoney(Trade("103", "CU2701", '0', '0', 86060, 1, "7", "09:32:00"), 0, 3.5);
  const Trade_Lite c1 = withMoney(Trade("104", "cu2701", '0', '3', 86200, 1, "9", "09:33:00"), 0, 0.125);
  // Merged rows sum volume and commission and show a volume-weighted price and the latest time.
  // Example, order 7: (86000×1 + 86030×2)/3 = 86020, volume 3, commission 10.5. Adding a3 gives
  // 344120/4 = 86030, volume 4, commission 14. Rows are ordered newest first by the index of each
  // group's first trade, hence data {1, 0}.
  const Case cases[] = {
      {"detail: one row each, newest first", TradeListMode::kDetail, {a1, a2, b1},
       {"09:31:00", "09:30:02", "09:30:01"}, {"86100", "86030", "86000"}, {"1", "2", "1"},
       {"500.25", "0", "0"}, {"3.5", "7", "3.5"}, {2, 1, 0}},
      {"by order: two trades of one order make one row", TradeListMode::kByOrder, {a1, a2, b1},
       {"09:31:00", "09:30:02"}, {"86100", "86020"}, {"1", "3"}, {"500.25", "0"}, {"3.5", "10.5"}, {2, 0}},
      {"by order: the instrument without case", TradeListMode::kByOrder, {a1, b1, a2, a3},
       {"09:31:00", "09:32:00"}, {"86100", "86030"}, {"1", "4"}, {"500.25", "0"}, {"3.5", "14"}, {1, 0}},
      {"by instrument: direction, offset and hedge apart", TradeListMode::kByInstrument, {a1, b1, c1, a2, a3},
       {"09:33:00", "09:31:00", "09:32:00"}, {"86200", "86100", "86030"}, {"1", "1", "4"},
       {"0", "500.25", "0"}, {"0.125", "3.5", "14"}, {2, 1, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TradeRowsModel model;
    model.Fill(c.trades.data(), static_cast<int>(c.trades.size()), c.mode);
    EXPECT_EQ(Column(model.Rows(), 0), c.times);
    EXPECT_EQ(Column(model.Rows(), 4), c.prices);
    EXPECT_EQ(Column(model.Rows(), 5), c.volumes);
    EXPECT_EQ(Column(model.Rows(), 8), c.profits);
    EXPECT_EQ(Column(model.Rows(), 9), c.commissions);
    EXPECT_EQ(Data(model.Rows()), c.data);

    // A pushed trade merges as a refill would.
    TradeRowsModel pushed;
    // A fill of all but the last trade, followed by Add of the last with its index, must match the
    // full fill in every column.
    pushed.Fill(c.trades.data(), static_cast<int>(c.trades.size()) - 1, c.mode);
    pushed.Add(c.trades.back(), static_cast<int>(c.trades.size()) - 1);
    for (int col = 0; col < kTradeColumnCount; ++col) {
      EXPECT_EQ(Column(pushed.Rows(), col), Column(model.Rows(), col)) << "column " << col;
    }
  }
}

TEST(TradeListModelsTest, ARefillInAnotherModeForgetsTheMerges) {
  const Trade_Lite trades[] = {Trade("1", "sr705", '0', '0', 6000, 1, "5"), Trade("2", "sr705", '0', '0', 6010, 1, "5")};
  TradeRowsModel model;
  // Two trades of one order merge into one row. A detail refill then shows them apart again
  // (volume 1 each), and a by-instrument fill plus Add gives volume 2 at (6000 + 6010)/2 = 6005.
  model.Fill(trades, 2, TradeListMode::kByOrder);
  ASSERT_EQ(model.Rows().Count(), 1);
  model.Fill(trades, 2, TradeListMode::kDetail);
  EXPECT_EQ(Column(model.Rows(), 5), (Strings{"1", "1"}));
  model.Fill(trades, 1, TradeListMode::kByInstrument);
  model.Add(trades[1], 1);
  EXPECT_EQ(Column(model.Rows(), 5), (Strings{"2"}));
  EXPECT_EQ(Column(model.Rows(), 4), (Strings{"6005"}));
}

// Facts that give every position the same multiple and price (one more
// when the pre-close is asked for) and a stop 10 away from it for the
// whole volume.
PositionFactsSource FixedFacts(double price, std::vector<bool> *preCloseAsked = nullptr) {
  // Records every pre-close flag it is asked with, so tests can see which price the list wanted.
  // The stop is 10 below the price for direction '2' and 10 above for the other direction.
  return [price, preCloseAsked](const InvestorPosition_Lite &p, bool preClose) {
    if (preCloseAsked != nullptr) preCloseAsked->push_back(preClose);
    PositionRowFacts f;
    f.multiple = 10;
    f.hasPrice = true;
    f.price = preClose ? price + 1 : price;
    f.stopPrice = p.Direction == '2' ? price - 10 : price + 10;
    f.stopVolume = p.Volume;
    return f;
  };
}

TEST(TradeListModelsTest, PositionRowsFollowTheListAndStopCellsTheirKey) {
  InvestorPosition_Lite positions[] = {
      Position("sr705", '2', 1, 2, 6000), Position("sr705", '2', 2, 1, 6020), Position("SR705", '3', 0, 4, 6050),
      Position("m2705", '2', 0, 3, 3000)};
  TradeListRowStore rows(false);
  FillPositionRows(positions, 4, FixedFacts(6010), false, rows);
  EXPECT_EQ(Data(rows), (std::vector<int>{0, 1, 2, 3}));
  // Profit is (price − open) × volume × 10 for direction '2' and reversed otherwise:
  // (6010−6000)×2×10 = 200, (6010−6020)×1×10 = −100, (6050−6010)×4×10 = 1600.
  EXPECT_EQ(Column(rows, 7), (Strings{"200", "-100", "1600", "90300"}));
  EXPECT_EQ(Column(rows, 9), (Strings{"6000.00/2", "6000.00/1", "6020.00/4", "6000.00/3"}));

  // New stop levels for the long sr705 key: both of its rows, no other.
  auto moved = [](const InvestorPosition_Lite &p, bool) {
    PositionRowFacts f;
    f.stopPrice = 5990;
    f.stopVolume = 3;
    f.decimals = 0;
    f.takeProfit = p.Volume;
    return f;
  };
  // The key in upper case still matches both sr705 long rows, and direction '2' leaves the SR705
  // short row out. Decimals 0 prints "5990/3".
  InvestorPosition_Lite key = Position("SR705", '2', 0, 0, 0);
  UpdatePositionStopCells(positions, 4, key, moved, rows);
  EXPECT_EQ(Column(rows, 9), (Strings{"5990/3", "5990/3", "6020.00/4", "6000.00/3"}));
  // Only the given row; a hedge flag of another kind is another key.
  FillPositionRows(positions, 4, FixedFacts(6010), false, rows);
  // The last argument restricts the update to row 1.
  UpdatePositionStopCells(positions, 4, key, moved, rows, 1);
  EXPECT_EQ(Column(rows, 9), (Strings{"6000.00/2", "5990/3", "6020.00/4", "6000.00/3"}));
  // A key with hedge flag '3' matches none of these rows, so every stop cell is left unchanged.
  key.HedgeFlag = '3';
  FillPositionRows(positions, 4, FixedFacts(6010), false, rows);
  UpdatePositionStopCells(positions, 4, key, moved, rows);
  EXPECT_EQ(Column(rows, 9), (Strings{"6000.00/2", "6000.00/1", "6020.00/4", "6000.00/3"}));
}

TEST(TradeListModelsTest, DetailColumnsLeaveWithTheDetailMode) {
  InvestorPosition_Lite p = Position("sr705", '2', 0, 2, 6000);
  std::strcpy(p.Text1, "20261211");
  std::strcpy(p.Text2, "88");
  TradeListRowStore rows(false);
  // Columns 13 and 14 are filled from Text1 and Text2 only in detail mode. A non-detail refill of
  // the same store blanks them rather than keeping the old text.
  FillPositionRows(&p, 1, FixedFacts(6010), true, rows);
  EXPECT_EQ(rows.Row(0).cells[13], "20261211");
  FillPositionRows(&p, 1, FixedFacts(6010), false, rows);
  EXPECT_EQ(rows.Row(0).cells[13], "");
  EXPECT_EQ(rows.Row(0).cells[14], "");
}

// The positions list over a trade book: the panel's host rewrites a row
// when the book says its position changed.
class PositionRefreshTest : public booktest::BookTest {
 protected:
  // Records each change notice through the base class, then rewrites that row from the list's
  // entry at the same index with the shared facts. This is the work the panel's host does.
  class RowHost : public booktest::RecordingHost {
   public:
    explicit RowHost(PositionRefreshTest &test) : test_(test) {}
    void PositionChanged(int index) override {
      RecordingHost::PositionChanged(index);
      RefreshPositionRow(test_.positions.GetData()[index], index, test_.facts, test_.rows);
    }

   private:
    PositionRefreshTest &test_;
  };

  void SetUp() override {
    BookTest::SetUp();
    book.SetHost(&rowHost);
  }
  void Fill() { FillPositionRows(positions.GetData(), positions.GetCount(), facts, false, rows); }
  std::vector<Strings> AllCells() {
    std::vector<Strings> cells;
    for (int c = 0; c < kPositionColumnCount; ++c) cells.push_back(Column(rows, c));
    return cells;
  }

  std::vector<bool> preCloseAsked;
  // facts pushes into preCloseAsked, and rowHost reaches positions, facts and rows through the
  // test.
  PositionFactsSource facts = FixedFacts(6100, &preCloseAsked);
  TradeListRowStore rows{false};
  RowHost rowHost{*this};
};

TEST_F(PositionRefreshTest, AMismatchedVolumeLeavesTheListAsItIs) {
  positions.Add(Position("sr705", '2', 0, 3, 6000));
  positions.Add(Position("IF2612", '3', 0, 1, 4000));
  Fill();
  const std::vector<Strings> before = AllCells();
  // An answer of volume 4 against a listed volume of 3 raises no change notice and leaves every
  // cell as it was.
  book.Positions().RefreshSinglePosition(booktest::PositionRecord("sr705", '2', 4, 6030, 6040), false);
  EXPECT_TRUE(rowHost.changedPositions.empty());
  EXPECT_EQ(AllCells(), before);
}

TEST_F(PositionRefreshTest, AMatchingAnswerRewritesTheFiguresAtThePreClose) {
  positions.Add(Position("sr705", '2', 0, 3, 6000));
  positions.Add(Position("IF2612", '3', 0, 1, 4000));
  Fill();
  const std::vector<Strings> before = AllCells();
  // Cleared after Fill so that only the refresh's request is recorded.
  preCloseAsked.clear();
  CZenkInvestorPositionField answer = booktest::PositionRecord("sr705", '2', 3, 6030, 6040);
  book.Positions().RefreshSinglePosition(answer, false);
  ASSERT_EQ(rowHost.changedPositions, std::vector<int>{0});
  EXPECT_EQ(preCloseAsked, std::vector<bool>{true});
  const std::vector<Strings> after = AllCells();
  for (int c = 0; c < kPositionColumnCount; ++c) {
    SCOPED_TRACE(c);
    // Only columns 5 to 8 and 12 of the changed row may differ from before.
    const bool renewed = (c >= 5 && c <= 8) || c == 12;
    EXPECT_EQ(after[c][1], before[c][1]);  // the other position's row stays
    if (!renewed) {
      EXPECT_EQ(after[c][0], before[c][0]);
    }
  }
  // (6101 - 6030) × 3 × 10 and (6101 - 6040) × 3 × 10.
  EXPECT_EQ(after[5][0], "6030");
  EXPECT_EQ(after[6][0], "6040");
  EXPECT_EQ(after[7][0], "2130");
  EXPECT_EQ(after[8][0], "1830");
}

TEST_F(PositionRefreshTest, NoQuoteMeansEmptyProfits) {
  // The contracts of the book's table resolve to no quote instrument.
  positions.Add(Position("sr705", '2', 0, 3, 6000));
  positions.Add(Position("zz999", '2', 0, 1, 10));
  // An empty instrument makes TradingPositionFacts find no quote, so the profit and stop cells
  // stay empty rather than showing 0.
  for (int i = 0; i < positions.GetCount(); ++i) positions.GetData()[i].Instrument = STKPTR();
  FillPositionRows(positions.GetData(), positions.GetCount(), TradingPositionFacts(nullptr), false, rows);
  EXPECT_EQ(Column(rows, 5), (Strings{"6000", ""}));
  EXPECT_EQ(Column(rows, 7), (Strings{"", ""}));
  EXPECT_EQ(Column(rows, 8), (Strings{"", ""}));
  EXPECT_EQ(Column(rows, 9), (Strings{"", ""}));
}

// Profit prices over the demo market's quotes.
class ProfitPriceTest : public submittest::MarketTest {};

TEST_F(ProfitPriceTest, LastPriceElseTheFallbackOfTheFillOrTheRefresh) {
  SetContracts({submittest::Instrument("m2705", "DCE", 1)});
  const CContractInfo *c = FindContractInfo("m2705");
  ASSERT_NE(c, nullptr);
  StkQuoteRecord *q = c->Instrument.GetQuote();
  ASSERT_NE(q, nullptr);
  const double d = PriceDivisor(c->Instrument.GetNameRecord());
  // Converts a price into the quote's integer units, rounding to the nearest unit for positive
  // prices.
  auto units = [d](double v) { return static_cast<int32_t>(v * d + 0.5); };
  struct Case {
    double last, preClose, preSettle;
    bool preCloseAsked;
    bool has;
    double price;
  };
  // A nonzero last price is always used. At last 0 the fallback is the pre-settle without the flag
  // and the pre-close with it. A zero fallback leaves hasPrice false.
  const Case cases[] = {
      {3010, 3000, 2990, false, true, 3010}, {3010, 3000, 2990, true, true, 3010},
      {0, 3000, 2990, false, true, 2990},    {0, 3000, 2990, true, true, 3000},
      {0, 3000, 0, false, false, 0},         {0, 0, 2990, true, false, 0},
  };
  InvestorPosition_Lite p = Position("m2705", '2', 0, 2, 2980);
  p.Instrument = c->Instrument;
  const PositionFactsSource facts = TradingPositionFacts(nullptr);
  for (const Case &k : cases) {
    SCOPED_TRACE(::testing::Message() << k.last << " " << k.preClose << " " << k.preSettle << " " << k.preCloseAsked);
    q->last = units(k.last);
    q->preClose = units(k.preClose);
    q->preSettle = units(k.preSettle);
    const PositionRowFacts f = facts(p, k.preCloseAsked);
    EXPECT_EQ(f.multiple, 10);
    EXPECT_EQ(f.hasPrice, k.has);
    if (k.has) {
      EXPECT_DOUBLE_EQ(f.price, k.price);
    }
  }
}

}  // namespace
