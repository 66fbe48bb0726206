// The texts and colours of the rows of the orders, trades and positions
// lists, and the orders filter kept in the list's tag.
#include "trading/panel/TradeLists/TradeListRows.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/trading/returns/BookTestSupport.h"
#include "trading/records/TradeVocabulary.h"

namespace {

using booktest::Order;
using booktest::Trade;

// Sets the two wording switches for one test and puts them back after.
class Wording {
 public:
  // The current values of both global switches are copied in the initialiser list before they are
  // overwritten. The destructor then restores them even when an ASSERT leaves the test early.
  Wording(bool wording, bool closeYesterday) : w_(OffsetWordingSwitch), y_(CloseYesterdaySwitch) {
    OffsetWordingSwitch = wording;
    CloseYesterdaySwitch = closeYesterday;
  }
  ~Wording() {
    OffsetWordingSwitch = w_;
    CloseYesterdaySwitch = y_;
  }

 private:
  // w_ holds the saved OffsetWordingSwitch and y_ holds the saved CloseYesterdaySwitch.
  bool w_, y_;
};

// Every order row has 13 cells. Cell 0 is the time set by the helper, cell 7 is always empty,
// cells 9 and 10 copy SecondTime and StatusMsg, and cell 12 is the order number.
TEST(TradeListRowsTest, OrderRowTexts) {
  struct Case {
    const char *name;
    CZenkOrderField order;
    const char *direction, *offset, *price, *volume, *traded, *status, *hedge, *number;
  };
  // Price 0 makes the price cell read 市价, whatever the price kind.
  CZenkOrderField market = Order("12", "sr705", '1', '1', 0, 2, 0, '3');
  CZenkOrderField best = Order("13", "sr705", '0', '3', 6001, 1, 0, '3');
  // Price kind '3' gives 最优价 even though the price is 6001. Kind '1' below gives 市价 in the same
  // way.
  best.PriceKind = '3';
  CZenkOrderField marketKind = Order("14", "sr705", '0', '0', 6001, 1, 0, '1');
  marketKind.PriceKind = '1';
  // Status 'p' is shown as 等待申报, and its number cell becomes "-" in place of "K1". Hedge flag '2'
  // shows as "  套", with two leading spaces.
  CZenkOrderField kept = Order("K1", "cu2701", '0', '0', 86000.5, 3, 0, 'p');
  kept.HedgeFlag = '2';
  CZenkOrderField hedged = Order("15", "IF2612", '1', '4', 4000.2, 5, 2, '5');
  hedged.HedgeFlag = '3';
  // Direction 'x' and offset '9' are not known codes, so both cells come out empty while the other
  // cells are still filled.
  CZenkOrderField odd = Order("16", "IF2612", 'x', '9', 4000.25, 1, 1, '0');
  const Case cases[] = {
      {"buy open at a limit", Order("11", "cu2701", '0', '0', 86010, 4, 1, '1'), "买　", "订立", "86010", "4", "1",
       "部分成交", "投", "11"},
      {"price 0 is a market order", market, "　卖", "转让", "市价", "2", "0", "已申报，未成交", "投", "12"},
      {"best price kind", best, "买　", "转今", "最优价", "1", "0", "已申报，未成交", "投", "13"},
      {"market price kind", marketKind, "买　", "订立", "市价", "1", "0", "部分成交", "投", "14"},
      {"kept order shows -", kept, "买　", "订立", "86000.5", "3", "0", "等待申报", "  套", "-"},
      {"cancelled after a fill", hedged, "　卖", "转昨", "4000.2", "5", "2", "部分成交，已撤单", "  保", "15"},
      {"unknown codes", odd, "", "", "4000.25", "1", "1", "已成交", "投", "16"},
  };
  // Both switches stay off for the whole loop, so offsets read 订立/转让/转今/转昨 and not 开仓/平仓 words.
  Wording words(false, false);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CZenkOrderField o = c.order;
    // strcpy writes into the record's fixed char arrays, and both strings fit inside them.
    std::strcpy(o.SecondTime, "09:31:05");
    std::strcpy(o.StatusMsg, "note");
    TradeListRow row;
    // The value 7 is only carried into row.data, so the caller can map a row back to its record.
    MakeOrderRow(o, 7, row);
    EXPECT_EQ(row.data, 7);
    EXPECT_EQ(row.cells[0], "09:30:00");
    EXPECT_EQ(row.cells[1], o.InstrumentID);
    EXPECT_EQ(row.cells[2], c.direction);
    EXPECT_EQ(row.cells[3], c.offset);
    EXPECT_EQ(row.cells[4], c.price);
    EXPECT_EQ(row.cells[5], c.volume);
    EXPECT_EQ(row.cells[6], c.traded);
    EXPECT_EQ(row.cells[7], "");
    EXPECT_EQ(row.cells[8], c.status);
    EXPECT_EQ(row.cells[9], "09:31:05");
    EXPECT_EQ(row.cells[10], "note");
    EXPECT_EQ(row.cells[11], c.hedge);
    EXPECT_EQ(row.cells[12], c.number);
  }
}

// Only some flags react to a switch. '1' becomes 转昨 when close-yesterday is on and 平昨 when wording
// is also on. '0', '3' and '4' change with wording alone. '8' and the zero character give an empty
// text.
TEST(TradeListRowsTest, OffsetWordsFollowTheWordingSwitches) {
  struct Case {
    char flag;
    bool wording, closeYesterday;
    const char *text;
  };
  const Case cases[] = {
      {'0', false, false, "订立"}, {'0', true, false, "开仓"},  {'1', false, false, "转让"},
      {'1', false, true, "转昨"},  {'1', true, true, "平昨"},   {'2', true, false, "强转"},
      {'3', false, false, "转今"}, {'3', true, false, "平今"},  {'4', false, false, "转昨"},
      {'4', true, false, "平昨"},  {'5', true, false, "转让"},  {'6', true, false, "转今优先"},
      {'7', false, false, "指定转让"}, {'8', false, false, ""}, {'\0', true, true, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << "flag " << static_cast<int>(c.flag) << " W " << c.wording << " Y "
                                      << c.closeYesterday);
    Wording words(c.wording, c.closeYesterday);
    EXPECT_EQ(OffsetText(c.flag), c.text);
  }
}

TEST(TradeListRowsTest, TradeRowTextsInTheDetailMode) {
  // With hedge '2' the cell shows "  套". Extra1 -125.5 is printed as "-125.5" and Extra2 0 as "0",
  // without trailing zeros.
  Trade_Lite t = Trade("900", "sr705", '1', '3', 6012.5, 3, "77", "21:05:00");
  t.HedgeFlag = '2';
  t.Extra1 = -125.5;
  t.Extra2 = 0;
  TradeListRow row;
  MakeTradeRow(t, 4, row);
  const char *expect[kTradeColumnCount] = {"21:05:00", "sr705", "　卖", "转今", "6012.5", "3", "  套", "77", "-125.5", "0"};
  EXPECT_EQ(row.data, 4);
  for (int i = 0; i < kTradeColumnCount; ++i) EXPECT_EQ(row.cells[i], expect[i]) << "column " << i;
}

// Only the multiple, the price flag and the price are set. Stop and take-profit fields keep the
// defaults of PositionRowFacts.
PositionRowFacts Facts(int multiple, bool hasPrice, double price) {
  PositionRowFacts f;
  f.multiple = multiple;
  f.hasPrice = hasPrice;
  f.price = price;
  return f;
}

// Worked profits for longToday with multiple 5 and price 86500: column 7 is (86500-86000)×3×5 =
// 7500 and column 8 is (86500-86100)×3×5 = 6000. For the short, (6000-6010)×2×10 = -200 in both
// columns.
TEST(TradeListRowsTest, PositionRowTexts) {
  struct Case {
    const char *name;
    InvestorPosition_Lite position;
    PositionRowFacts facts;
    bool detail;
    const char *expect[kPositionColumnCount];
  };
  InvestorPosition_Lite longToday = booktest::Position("cu2701", '2', 2, 3, 86000);
  longToday.FrozenVolume = 1;
  longToday.HoldAvgPrice = 86100;
  longToday.Extra = 12900.125;
  std::strcpy(longToday.Text1, "20261214");
  std::strcpy(longToday.Text2, "T0001");
  InvestorPosition_Lite shortEarlier = booktest::Position("sr705", '3', 1, 2, 6000);
  shortEarlier.HedgeFlag = '3';
  InvestorPosition_Lite noHold = booktest::Position("IF2612", '3', 0, 1, 4000);
  noHold.HoldAvgPrice = 0;
  InvestorPosition_Lite odd = booktest::Position("IF2612", '9', 0, 1, 4000);
  // With decimals 1 the stop reads 85500.0/2 and the take-profit 87000.25 reads 87000.2/3.
  PositionRowFacts stops = Facts(5, true, 86500);
  stops.stopPrice = 85500;
  stops.stopVolume = 2;
  stops.takeProfit = 87000.25;
  stops.takeProfitVolume = 3;
  stops.decimals = 1;
  // When detail is false, cells 13 and 14 (Text1 and Text2) are emptied, and everything else
  // matches. A multiple of 0, or a direction that is neither long nor short, empties the figure
  // cells 5 to 10. hasPrice false empties only the profits.
  const Case cases[] = {
      {"long today in the detail mode", longToday, stops, true,
       {"cu2701", "买　", "今仓", "3", "2", "86000", "86100", "7500", "6000", "85500.0/2", "87000.2/3", "投机",
        "12900.125", "20261214", "T0001"}},
      {"the same by product hides the open trade", longToday, stops, false,
       {"cu2701", "买　", "今仓", "3", "2", "86000", "86100", "7500", "6000", "85500.0/2", "87000.2/3", "投机",
        "12900.125", "", ""}},
      {"short from earlier days loses as the price rises", shortEarlier, Facts(10, true, 6010), false,
       {"sr705", "　卖", "昨仓", "2", "2", "6000", "6000", "-200", "-200", "", "", "保值", "0", "", ""}},
      {"no price: empty profits", noHold, Facts(300, false, 0), false,
       {"IF2612", "　卖", "-", "1", "1", "4000", "", "", "", "", "", "投机", "0", "", ""}},
      {"not tradable: no figures", shortEarlier, Facts(0, true, 6010), false,
       {"sr705", "　卖", "昨仓", "2", "2", "", "", "", "", "", "", "保值", "0", "", ""}},
      {"neither long nor short: no figures", odd, Facts(300, true, 4001), false,
       {"IF2612", "", "-", "1", "1", "", "", "", "", "", "", "投机", "0", "", ""}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TradeListRow row;
    MakePositionRow(c.position, 3, c.facts, c.detail, row);
    EXPECT_EQ(row.data, 3);
    for (int i = 0; i < kPositionColumnCount; ++i) EXPECT_EQ(row.cells[i], c.expect[i]) << "column " << i;
  }
}

// A volume of 0 empties the cell whatever the price. Otherwise the price is printed with the given
// number of decimals and joined to the volume by "/": 3500.26 with 1 decimal becomes 3500.3/1.
TEST(TradeListRowsTest, StopCellIsEmptyWithoutVolumeAndTakesTheInstrumentsDecimals) {
  struct Case {
    double price;
    int volume, decimals;
    const char *text;
  };
  const Case cases[] = {
      {3500.2, 2, 2, "3500.20/2"}, {3500.26, 1, 1, "3500.3/1"}, {86000, 5, 0, "86000/5"},
      {3500.2, 0, 2, ""},          {0, 0, 2, ""},
  };
  for (const Case &c : cases) EXPECT_EQ(StopCellText(c.price, c.volume, c.decimals), c.text) << c.price;
  // A list without stop items leaves the stop cell empty beside a take-profit.
  PositionRowFacts f = Facts(5, false, 0);
  f.takeProfit = 87000;
  f.takeProfitVolume = 1;
  TradeListRow row;
  MakePositionRow(booktest::Position("cu2701", '2', 0, 1, 86000), 0, f, false, row);
  EXPECT_EQ(row.cells[9], "");
  EXPECT_EQ(row.cells[10], "87000.00/1");
}

// The offset column depends on the wording switch: 订立 is black with the switch off but blue with
// it on, while 开仓 is black with it on. An empty direction is green and an empty offset is blue.
// Position profit columns are green below zero and red at zero or above.
TEST(TradeListRowsTest, CellColoursByColumn) {
  struct Case {
    TradeListKind kind;
    int column;
    const char *text;
    bool wording;
    uint32_t colour;
  };
  const TradeListKind O = TradeListKind::kOrders, T = TradeListKind::kTrades, P = TradeListKind::kPositions;
  const Case cases[] = {
      {O, 2, "买　", false, kCellRed},        {O, 2, "　卖", false, kCellGreen},
      {O, 2, "", false, kCellGreen},          {T, 2, "买　", false, kCellRed},
      {O, 3, "订立", false, kCellBlack},      {O, 3, "开仓", true, kCellBlack},
      {O, 3, "订立", true, kCellBlue},        {T, 3, "转让", false, kCellPurple},
      {O, 3, "转昨", false, kCellPurple},     {O, 3, "平昨", true, kCellPurple},
      {O, 3, "转今优先", false, kCellRed},    {T, 3, "转今", false, kCellBlue},
      {O, 3, "强转", false, kCellBlue},       {O, 3, "", false, kCellBlue},
      {O, 0, "09:30:00", false, kListFontColor}, {T, 8, "-12", false, kListFontColor},
      {P, 1, "买　", false, kCellRed},        {P, 1, "　卖", false, kCellGreen},
      {P, 2, "昨仓", false, kCellPurple},     {P, 2, "今仓", false, kCellBlue},
      {P, 2, "-", false, kCellBlack},         {P, 7, "-12.5", false, kCellGreen},
      {P, 7, "30", false, kCellRed},          {P, 8, "-0.01", false, kCellGreen},
      {P, 8, "0", false, kCellRed},           {P, 3, "5", false, kListFontColor},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.kind) << " column " << c.column << " W " << c.wording);
    Wording words(c.wording, false);
    EXPECT_EQ(CellTextColor(c.kind, c.column, c.text), c.colour);
  }
}

TEST(TradeListRowsTest, RowColoursAlternateAndSelectionTakesTheSystemColours) {
  // SystemRowColors takes the focused selection background and text first, then the unfocused
  // selection background and text, as the two selected cases show.
  const SystemRowColors system{0x112233, 0x445566, 0x778899, 0x000001};
  struct Case {
    int row;
    bool selected, focused;
    RowColors expect;
  };
  // Unselected rows alternate by index parity whatever the focus, so row 6 is white. Only a
  // selection in a focused list switches columnRules off.
  const Case cases[] = {
      {0, false, true, {kRowWhite, kListFontColor, true}},
      {1, false, true, {kRowGrey, kListFontColor, true}},
      {6, false, false, {kRowWhite, kListFontColor, true}},
      {3, true, true, {0x112233, 0x445566, false}},
      {3, true, false, {0x778899, 0x000001, true}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << "row " << c.row << " selected " << c.selected << " focused " << c.focused);
    const RowColors got = TradeListRowColors(c.row, c.selected, c.focused, system);
    EXPECT_EQ(got.background, c.expect.background);
    EXPECT_EQ(got.text, c.expect.text);
    EXPECT_EQ(got.columnRules, c.expect.columnRules);
  }
}

// The tag holds one digit per layout. States 12 and 15 set the tens digit and states 13 and 14 set
// the ones digit: tag 0 with state 12 becomes 10, and tag 11 with state 13 cleared becomes 10.
TEST(TradeListRowsTest, OrdersFilterIsKeptPerLayoutInTheTag) {
  struct Case {
    int tag, state;
    bool cancellable;
    int newTag;
  };
  const Case cases[] = {
      {0, 12, true, 10}, {0, 13, true, 1}, {11, 12, false, 1}, {11, 13, false, 10}, {10, 13, true, 11},
      {1, 12, false, 1}, {10, 12, true, 10}, {10, 14, true, 11}, {11, 14, false, 10}, {0, 15, true, 10},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << "tag " << c.tag << " state " << c.state);
    const int tag = SetOrdersFilter(c.tag, c.state, c.cancellable);
    EXPECT_EQ(tag, c.newTag);
    EXPECT_EQ(OrdersFilterCancellable(tag, c.state), c.cancellable);
    // The other layout's digit is left as it was.
    const int other = c.state == 13 || c.state == 14 ? 12 : 13;
    EXPECT_EQ(OrdersFilterCancellable(tag, other), OrdersFilterCancellable(c.tag, other));
  }
}

// TSYS1 and TSYS3 share one caption set, while TSYS2 and an empty name fall back to the other. The
// column tables give the orders' always-empty column 7 and the positions' column 6 a width of 0.
TEST(TradeListRowsTest, CaptionsByTradeSystem) {
  struct Case {
    const char *system, *available, *holdPrice, *holdVolume;
  };
  const Case cases[] = {
      {"TSYS1", "可用", "订立均价", "购货量"}, {"TSYS3", "可用", "订立均价", "购货量"},
      {"TSYS2", "可转", "订货均价", "订货量"}, {"", "可转", "订货均价", "订货量"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.system);
    EXPECT_STREQ(AvailableCaption(c.system), c.available);
    EXPECT_STREQ(HoldPriceCaption(c.system), c.holdPrice);
    EXPECT_STREQ(HoldVolumeCaption(c.system), c.holdVolume);
  }
  int count = 0;
  const TradeListColumn *orders = TradeListColumns(TradeListKind::kOrders, &count);
  ASSERT_EQ(count, kOrderColumnCount);
  EXPECT_STREQ(orders[12].caption, "委托号");
  EXPECT_EQ(orders[7].width, 0);
  const TradeListColumn *positions = TradeListColumns(TradeListKind::kPositions, &count);
  ASSERT_EQ(count, kPositionColumnCount);
  EXPECT_EQ(positions[13].width, 90);
  EXPECT_EQ(positions[6].width, 0);
}

}  // namespace
