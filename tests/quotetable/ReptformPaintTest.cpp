/*
 * Checks how the quote table turns a row and a column id into cell text and colour, and how it
 * paints those cells on a grid. ReportCellRules resolves a row to its source and formats one cell;
 * each case starts from zeroed quotes and the names as loaded. ReportPaint paints single cells
 * onto a GridSurface and reads pixels back, with C mapping a scheme index to the colour compared
 * against. Change marks pair a ChangeMask with the HighlightTick at which it was set; Timer1Timer
 * advances and wraps the tick and clears expired marks on visible rows. Closing frees the row
 * arrays and leaves a view that still paints.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/Draw.h"
#include "platform/user/Paint.h"
#include "platform/user/WindowCapture.h"
#include "quotetable/ReportCell/ReportCellText.h"
#include "tests/quotetable/ReportFixture.h"
#include "tests/quotetable/ReportPaintSupport.h"

namespace reporttest {
namespace {

using reportpaint::CellBox;
using reportpaint::DisplayOptions;
using reportpaint::DistinctScheme;
using reportpaint::GridSurface;
using reportpaint::PaintCell;
using reportpaint::SetUpGrid;

// ---- Cell text and colour by column rule --------------------------------------

class ReportCellRules : public columntest::ColumnFixture {
 protected:
  void SetUp() override {
    columntest::ColumnFixture::SetUp();
    // nameFlags sets the decimals: 2 gives two places and 3 gives three.
    Store(0).names[1].nameFlags = 2;  // bank: two decimals
    Store(1).names[0].nameFlags = 2;  // cu
    Store(2).names[0].nameFlags = 3;  // tf
    // cu1509 is known by its mapped code
    tree.Write("Zenk/cfg/CustomColumn.ini", "[TAXRATE]\r\nab1509=2\r\n");
    // Cached tax rates and cell results are dropped, so the ini just written and the changed
    // decimal flags take effect.
    ResetColumnTaxRates();
    ForgetReportCellMemo();
  }

  // The row must resolve, or the test fails. gridRow is what id 0 prints as the row number.
  static ReportCellText Format(STKPTR h, int id, int gridRow = 1) {
    BLKSTKPTR row{};
    row.market = h.market;
    row.kind = h.kind;
    row.index = h.index;
    ReportRowSource src;
    EXPECT_TRUE(ResolveReportRow(row, src));
    ReportCellText cell;
    FormatReportCell(src, id, gridRow, cell);
    return cell;
  }

  struct Case {
    const char *what;
    STKPTR handle;
    std::function<void()> setUp;
    int id;
    std::string text;
    int colour;
  };

  // Each case starts from zeroed quotes and the names as loaded.
  void Run(const std::vector<Case> &cases) {
    // Names are snapshotted after SetUp's flag changes, so restoring them per case undoes any name
    // edit a case made, such as a trade unit or a code.
    std::vector<StkNameRecord> names[4];
    for (int m = 0; m < 4; ++m) names[m].assign(Store(m).names, Store(m).names + Store(m).instrumentCount);
    for (const Case &c : cases) {
      for (int m = 0; m < 4; ++m) {
        std::memcpy(static_cast<void *>(Store(m).names), names[m].data(), names[m].size() * sizeof(StkNameRecord));
        // Quotes of all four markets are zeroed, so fields one case sets cannot leak into the
        // next.
        std::memset(static_cast<void *>(Store(m).quotes), 0, Store(m).instrumentCount * sizeof(StkQuoteRecord));
      }
      // Cases with no setUp format the zeroed quotes.
      if (c.setUp) c.setUp();
      const ReportCellText cell = Format(c.handle, c.id);
      EXPECT_EQ(cell.text, c.text) << c.what;
      EXPECT_EQ(cell.colour, c.colour) << c.what;
    }
  }
};

// Prices are stored in hundredths here, so 4510000 is 45100.00. Against the 45000 settlement the
// change is 100.00 and its percentage 100 / 45000 = 0.222, shown as 0.22. Colour 21 marks above,
// 19 below, and 20 level or no price. The tax-included last doubles 45100 to 90200 by the rate of
// 2 set in SetUp.
TEST_F(ReportCellRules, PricesOfAFuturesContractAgainstItsPreviousSettlement) {
  const STKPTR cu = H(1, 0);
  auto at = [](int32_t last) {
    return [last] {
      Q(1, 0).preSettle = 4500000;
      Q(1, 0).last = last;
    };
  };
  Run({
      {"last above", cu, at(4510000), 6, "45100.00", 21},
      {"last below", cu, at(4490000), 6, "44900.00", 19},
      {"no last", cu, at(0), 6, "---", 20},
      {"previous settlement", cu, at(0), 2, "45000.00", 20},
      {"change", cu, at(4510000), 10, "100.00", 21},
      {"change percent", cu, at(4510000), 11, "0.22", 21},
      {"open below", cu, [] { Q(1, 0).preSettle = 4500000; Q(1, 0).open = 4490000; }, 3, "44900.00", 19},
      {"average price", cu, [] { Q(1, 0).preSettle = 4500000; Q(1, 0).avgPrice = 4500000; }, 60, "45000.00", 20},
      {"settlement", cu, [] { Q(1, 0).preSettle = 4500000; Q(1, 0).settle = 4510000; }, 27, "45100.00", 21},
      {"limit up", cu, [] { Q(1, 0).preSettle = 4500000; Q(1, 0).limitUp = 4950000; }, 39, "49500.00", 21},
      {"limit down", cu, [] { Q(1, 0).preSettle = 4500000; Q(1, 0).limitDown = 4050000; }, 40, "40500.00", 19},
      {"recent trade", cu,
       [] {
         Q(1, 0).preSettle = 4500000;
         Store(1).recentTrades[0].prices[0] = 4510000;
       },
       34, "45100.00", 21},
      {"tax-included last", cu, at(4510000), 88, "90200.00", 21},
      {"tax-included settlement", cu, [] { Q(1, 0).preSettle = 4500000; Q(1, 0).settle = 4490000; }, 89,
       "89800.00", 19},
  });
}

// A trade unit of 10 turns 1234 lots into 123. Stock turnover is scaled: 123456789 becomes 1.23亿,
// 1.5e12 becomes 1.50万亿, 12345 becomes 1.23万, and 99.5 keeps two decimals. The futures contract
// shows its turnover unscaled.
TEST_F(ReportCellRules, VolumesAmountsAndCounts) {
  const STKPTR cu = H(1, 0);
  const STKPTR bank = H(0, 1);
  Run({
      {"volume", cu, [] { Q(1, 0).volume = 1234; }, 7, "1234", 48},
      {"volume in lots of ten", cu,
       [] {
         Q(1, 0).volume = 1234;
         Store(1).names[0].tradeUnit = 10;
       },
       7, "123", 48},
      {"last volume", cu, [] { Q(1, 0).curVolume = 5; }, 24, "5", 50},
      {"open interest", cu, [] { Q(1, 0).openInt = 77; }, 59, "77", 49},
      {"open interest change", cu, [] { Q(1, 0).openInt = 120; Q(1, 0).preOpenInt = 100; }, 30, "20", 49},
      {"futures turnover as a volume", cu, [] { Q(1, 0).amount = 123456789; }, 8, "123456789", 49},
      {"turnover in 100 millions", bank, [] { Q(0, 1).amount = 123456789; }, 8, "1.23亿", 49},
      {"turnover in 10^12", bank, [] { Q(0, 1).amount = 1.5e12; }, 8, "1.50万亿", 49},
      {"turnover in 10,000s", bank, [] { Q(0, 1).amount = 12345; }, 8, "1.23万", 49},
      {"small turnover", bank, [] { Q(0, 1).amount = 99.5; }, 8, "99.50", 49},
      {"negative amount", bank, [] { Q(0, 1).amount = -2e8; }, 8, "-2.00亿", 49},
      {"volume ratio of a futures market", cu, [] { Q(1, 0).volume = 10; }, 13, "---", 20},
  });
}

TEST_F(ReportCellRules, SignedFiguresNamesAndFixedTexts) {
  const STKPTR bank = H(0, 1);
  const STKPTR cu = H(1, 0);
  // The market index stays flat at 1000. The bank going from 1000 to 1100 is therefore 10%
  // stronger, shown as +10.00, and 950 gives -5.00. Amplitude is (1100 - 1000) / 1000 = 10.00.
  auto strength = [](int32_t last) {
    return [last] {
      Q(0, 0).preClose = Q(0, 0).last = 1000;
      Q(0, 1).preClose = 1000;
      Q(0, 1).last = last;
    };
  };
  Run({
      {"stronger than the market", bank, strength(1100), 14, "+10.00", 21},
      {"weaker than the market", bank, strength(950), 14, "-5.00", 19},
      {"fast change down", bank, [] { Q(0, 1).fastChange = -0.5f; }, 21, "-0.50", 19},
      {"fast change flat", bank, [] { Q(0, 1).fastChange = 0; }, 21, "+0.00", 20},
      {"amplitude", bank, [] { Q(0, 1).preClose = 1000; Q(0, 1).high = 1100; Q(0, 1).low = 1000; }, 12, "10.00", 20},
      {"earnings per share", bank, [] { Store(0).finance[1].earningsPerShare = 0.5f; }, 47, "0.5000", 20},
      {"name", bank, nullptr, 1, "bank", 47},
      {"code", bank, nullptr, 9, "600000", 47},
      {"mapped code of a futures contract", cu, nullptr, 9, "AB1509", 47},
      {"mapped code", H(2, 0), nullptr, 9, "TF1506", 47},
      {"long-short balance", cu, nullptr, 15, "---", 20},
      {"average bid", cu, nullptr, 41, "---", 20},
      {"id without a title", cu, nullptr, 90, "---", 20},
      {"id 255", cu, nullptr, 255, "---", 20},
      {"intrinsic value without option data", cu, nullptr, 74, "---", 20},
      {"expiry without option data", cu, nullptr, 76, "---", 20},
      {"exercise style without option data", cu, nullptr, 79, "---", 20},
      {"exercise ratio without option data", cu, nullptr, 80, "---", 20},
  });
  // Id 0 prints the grid row passed in, here 7, in colour 18.
  EXPECT_STREQ(Format(bank, 0, 7).text, "7");
  EXPECT_EQ(Format(bank, 0, 7).colour, 18);
}

// What printf writes for the value, cut at a cell's size.
std::string Printed(const char *format, double value) {
  char text[kReportCellTextSize];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Every expectation comes from the C library's own printf. The cell must therefore round ties,
// keep a negative zero and cut overlong text the same way. 1e300 of turnover lands in the 万亿 scale
// before it is cut.
TEST_F(ReportCellRules, NumbersReadAsPrintfWritesThemTiesSignsAndOverlongOnesIncluded) {
  const STKPTR bank = H(0, 1);
  const STKPTR cu = H(1, 0);
  auto turnover = [](double amount) { return [amount] { Q(0, 1).amount = amount; }; };
  auto volume = [](double lots) { return [lots] { Q(1, 0).volume = lots; }; };
  Run({
      {"a tie rounds to even", bank, turnover(0.125), 8, Printed("%.2f", 0.125), 49},
      {"a tie rounds up to even", bank, turnover(0.375), 8, Printed("%.2f", 0.375), 49},
      {"a negative tie", bank, turnover(-0.625), 8, Printed("%.2f", -0.625), 49},
      {"minus zero keeps its sign", bank, [] { Q(0, 1).fastChange = -0.0f; }, 21, Printed("%+.2f", -0.0), 20},
      {"a volume ending in a half", cu, volume(2.5), 7, Printed("%.0f", 2.5), 48},
      {"a turnover too long for a cell is cut", bank, turnover(1e300), 8, Printed("%.2f万亿", 1e300 * 1e-12), 49},
      {"a volume too long for a cell is cut", cu, volume(-1e80), 7, Printed("%.0f", -1e80), 48},
      {"sixty decimals are cut", cu,
       [] {
         Store(1).names[0].nameFlags = 60;
         Q(1, 0).preSettle = 4500000;
         Q(1, 0).last = 4510000;
       },
       6, Printed("%.60f", 45100.0), 21},
  });
}

// nameFlags 3 gives the settlement three decimals. A code starting 0401 drops to two decimals when
// the value is not a whole hundred, so 97150 reads 97.15 while 97100 keeps 97.100; the
// tax-included settlement follows the same rule.
TEST_F(ReportCellRules, SettlementOfA0401ContractShowsTwoDecimalsWhenNotAWholeHundred) {
  const STKPTR tf = H(2, 0);
  auto settle = [](const char *code, int32_t value) {
    return [code, value] {
      std::strcpy(Store(2).names[0].code, code);
      Q(2, 0).preSettle = 97000;
      Q(2, 0).settle = value;
    };
  };
  Run({
      {"0401 off the hundred", tf, settle("040106", 97150), 27, "97.15", 21},
      {"0401 on the hundred", tf, settle("040106", 97100), 27, "97.100", 21},
      {"another code", tf, settle("040206", 97150), 27, "97.150", 21},
      {"tax-included 0401", tf, settle("040106", 97150), 89, "97.15", 21},
  });
}

// H(0, 2) has a divisor of zero. Its price cells show --- but still take the rising colour,
// because the last of 1000 is above the previous close of 900. The bid/ask pair shows - in both
// halves.
TEST_F(ReportCellRules, ADivisorOfZeroShowsNoValue) {
  const STKPTR zero = H(0, 2);
  auto quoted = [] {
    Q(0, 2).preClose = 900;
    Q(0, 2).last = 1000;
    Q(0, 2).bid[0] = {1000, 3};
  };
  Run({
      {"last", zero, quoted, 6, "---", 21},
      {"tax-included last", zero, quoted, 88, "---", 21},
      {"change", zero, quoted, 10, "---", 21},
  });
  quoted();
  const ReportCellText pair = Format(zero, 32);
  EXPECT_STREQ(pair.text, "-");
  EXPECT_STREQ(pair.text2, "-");
}

// Column 32 pairs bid and ask. The bid of 45005, above the 45000 settlement, is 21; the ask of
// 44990, below it, is 19; an ask price of 0 shows - in 20. Column 33 pairs their volumes, both in
// 48.
TEST_F(ReportCellRules, PairColumnsShowBothHalvesInTheirOwnColours) {
  StkQuoteRecord &q = Q(1, 0);
  q.preSettle = 4500000;
  q.bid[0] = {4500500, 3};
  q.ask[0] = {4499000, 0};
  ReportCellText prices = Format(H(1, 0), 32);
  EXPECT_TRUE(prices.pair);
  EXPECT_STREQ(prices.text, "45005.00");
  EXPECT_EQ(prices.colour, 21);
  EXPECT_STREQ(prices.text2, "44990.00");
  EXPECT_EQ(prices.colour2, 19);
  q.ask[0].price = 0;
  prices = Format(H(1, 0), 32);
  EXPECT_STREQ(prices.text2, "-");
  EXPECT_EQ(prices.colour2, 20);
  const ReportCellText volumes = Format(H(1, 0), 33);
  EXPECT_STREQ(volumes.text, "3");
  EXPECT_STREQ(volumes.text2, "0");
  EXPECT_EQ(volumes.colour, 48);
  EXPECT_EQ(volumes.colour2, 48);
}

TEST_F(ReportCellRules, TheQuoteTimeShowsHoursMinutesAndSeconds) {
  Q(1, 0).time = PackedSecondStamp::Make(6, 1, 10, 30, 5);
  // Only the text length, minutes and seconds are compared; the hour digits are not.
  const ReportCellText cell = Format(H(1, 0), 31);
  EXPECT_EQ(std::strlen(cell.text), 8u) << cell.text;
  EXPECT_STREQ(cell.text + 2, ":30:05");
  EXPECT_EQ(cell.colour, 18);
}

TEST(ReportCellColours, LitTextColoursAndLimitColumns) {
  struct {
    int id, colour, lit;
  } const cases[] = {
      {25, 21, 38}, {25, 19, 36}, {26, 20, 37}, {26, 47, 47}, {7, 48, 39},
      {28, 48, 39}, {29, 48, 39}, {6, 21, 21},  {24, 50, 50},
  };
  // ReportLitTextColour gives the text colour a changed cell uses for its column and normal
  // colour, such as 38 for a bid shown in 21. ReportLitColumn maps the tax-included last 88 onto
  // the last price 6, and gives -1 for columns that never light.
  for (const auto &c : cases) EXPECT_EQ(ReportLitTextColour(c.id, c.colour), c.lit) << c.id << " " << c.colour;
  EXPECT_EQ(ReportLitColumn(88), 6);
  EXPECT_EQ(ReportLitColumn(24), 24);
  EXPECT_EQ(ReportLitColumn(32), -1);
  EXPECT_EQ(ReportLitColumn(27), -1);
}

// ---- Pixels of painted cells ---------------------------------------------------

class ReportPaint : public ReportFixture {
 protected:
  // Four rows alternate cu and bank under the header, with one fixed column. Grid row 4 is
  // selected, and grid lines and inverted display start off.
  void SetUp() override {
    ReportFixture::SetUp();
    ForgetReportCellMemo();
    Store(1).names[0].nameFlags = 2;
    Q(1, 0).preSettle = 4500000;
    report = MakeReport(PaneData({shfe}));
    report->GridLines = 0;
    report->InvertDisplay = 0;
    // grid columns: code, last, bid, volume, tax-included last, pair of prices
    SetUpGrid(report, {9, 6, 25, 7, 88, 32}, 1, {H(1, 0), H(0, 1), H(1, 0), H(0, 1)});
    report->DrawGrid1->Row = 4;
  }

  // Maps a scheme index to the colour its pixels carry, so the checks read as indices.
  static COLORREF C(int n) { return DistinctScheme::Of(n); }
  // A pixel of the cell that no text reaches.
  COLORREF Corner(const GridSurface &s, int col, int row) const {
    const RECT r = CellBox(col, row);
    return s.At(r.left + 1, r.top + 1);
  }
  // Stamping the mark with the current tick makes it fresh, so it shows until enough ticks pass.
  void Mark(int rowIndex, uint32_t mask) {
    report->Rows[rowIndex].ChangeMask = mask;
    report->Rows[rowIndex].ChangeTick = report->HighlightTick;
  }

  DistinctScheme scheme;
  TReport *report = nullptr;
};

// Row 2 is even (63) and row 3 odd (17). The selected row 4 uses 64 only when the first option is
// 1, and its fixed column 0 keeps the even colour. The fill reaches r.right, one pixel past
// CellBox's right edge, and stops there.
TEST_F(ReportPaint, BackgroundsOfHeaderRowsAndTheSelectedRow) {
  struct {
    int32_t param;
    int col, row;
    int colour;
  } const cases[] = {
      {1, 1, 0, 34},  // header
      {1, 1, 2, 63},  // even row
      {1, 1, 3, 17},  // odd row
      {1, 1, 4, 64},  // selected row with its own colour
      {0, 1, 4, 17},  // selected row without it
      {1, 0, 4, 63},  // a fixed column of the selected row keeps the row's colour
  };
  for (const auto &c : cases) {
    DisplayOptions options(c.param, 0);
    GridSurface s(report);
    PaintCell(report, c.col, c.row);
    const RECT r = CellBox(c.col, c.row);
    EXPECT_EQ(Corner(s, c.col, c.row), C(c.colour)) << c.col << "," << c.row;
    EXPECT_EQ(s.At(r.right, r.top + 1), C(c.colour)) << "one pixel wider";
    EXPECT_EQ(s.At(r.right + 1, r.top + 1), reportpaint::kUntouched);
  }
}

TEST_F(ReportPaint, PriceTextTakesTheColourOfItsRule) {
  DisplayOptions options(0, 0);
  Q(1, 0).last = 4510000;
  GridSurface s(report);
  PaintCell(report, 1, 1);
  EXPECT_TRUE(s.Holds(CellBox(1, 1), C(21)));
  Q(1, 0).last = 4490000;
  PaintCell(report, 1, 1);
  EXPECT_TRUE(s.Holds(CellBox(1, 1), C(19)));
  EXPECT_FALSE(s.Holds(CellBox(1, 1), C(21)));
}

// Mask bit 1 marks a new last price. The last cell and the tax-included last, which
// ReportLitColumn ties to it, get fill 25 and text 42 in both display modes. The bid cell in the
// same row keeps the normal background.
TEST_F(ReportPaint, ALastPriceChangeIsFilledWhateverInvertDisplaySays) {
  ASSERT_TRUE(reportpaint::ChangeMarksWork(report));
  DisplayOptions options(0, 0);
  Q(1, 0).last = 4510000;
  Q(1, 0).bid[0] = {4510000, 1};
  Mark(0, 1);
  for (int invert : {0, 1}) {
    report->InvertDisplay = invert;
    GridSurface s(report);
    for (int col : {1, 2, 4}) PaintCell(report, col, 1);
    for (int col : {1, 4}) {
      EXPECT_EQ(Corner(s, col, 1), C(25)) << "column " << col << " invert " << invert;
      EXPECT_TRUE(s.Holds(CellBox(col, 1), C(42))) << "column " << col;
    }
    EXPECT_EQ(Corner(s, 2, 1), C(17)) << "the bid stays normal";
  }
}

// Bit 8 marks the bid. Normally only its text lights, in 38 instead of the rising 21, on both the
// bid cell and the bid half of the pair. With inverted display the cell is filled in 25 with text
// 42.
TEST_F(ReportPaint, ARisingBidIsLitInTextOrFilledByInvertDisplay) {
  ASSERT_TRUE(reportpaint::ChangeMarksWork(report));
  DisplayOptions options(0, 0);
  Q(1, 0).bid[0] = {4510000, 1};
  Mark(0, 8);
  {
    GridSurface s(report);
    PaintCell(report, 2, 1);
    EXPECT_EQ(Corner(s, 2, 1), C(17));
    EXPECT_TRUE(s.Holds(CellBox(2, 1), C(38)));
    EXPECT_FALSE(s.Holds(CellBox(2, 1), C(21)));
    PaintCell(report, 5, 1);  // the bid half of the pair
    EXPECT_TRUE(s.Holds(CellBox(5, 1), C(38)));
  }
  report->InvertDisplay = 1;
  GridSurface s(report);
  PaintCell(report, 2, 1);
  EXPECT_EQ(Corner(s, 2, 1), C(25));
  EXPECT_TRUE(s.Holds(CellBox(2, 1), C(42)));
}

// Bit 128 marks the volume, which lights in 39 instead of the volume colour 48.
TEST_F(ReportPaint, AVolumeChangeLightsItsText) {
  ASSERT_TRUE(reportpaint::ChangeMarksWork(report));
  DisplayOptions options(0, 0);
  Q(1, 0).volume = 1234;
  Mark(0, 128);
  GridSurface s(report);
  PaintCell(report, 3, 1);
  EXPECT_TRUE(s.Holds(CellBox(3, 1), C(39)));
  EXPECT_FALSE(s.Holds(CellBox(3, 1), C(48)));
}

// With option 4, a last at the limit up fills 21 and at the limit down fills 19, replacing the
// change fill 25. With option 0, or a last of 45000.01 off both limits, the change fill shows. The
// text stays 42 in every case.
TEST_F(ReportPaint, APriceAtItsLimitIsFilledAndShowsNoChangeHighlight) {
  Q(1, 0).limitUp = 4950000;
  Q(1, 0).limitDown = 4050000;
  Mark(0, 1);
  struct {
    int32_t param;
    int32_t last;
    int fill;
  } const cases[] = {{4, 4950000, 21}, {4, 4050000, 19}, {0, 4950000, 25}, {4, 4500001, 25}};
  ASSERT_TRUE(reportpaint::ChangeMarksWork(report));
  for (const auto &c : cases) {
    DisplayOptions options(c.param, 0);
    Q(1, 0).last = c.last;
    GridSurface s(report);
    PaintCell(report, 1, 1);
    PaintCell(report, 4, 1);
    // Off a limit, or with the limit fill off, the change highlight shows.
    EXPECT_EQ(Corner(s, 1, 1), C(c.fill)) << c.param << " " << c.last;
    EXPECT_EQ(Corner(s, 4, 1), C(c.fill)) << "tax-included " << c.param << " " << c.last;
    EXPECT_TRUE(s.Holds(CellBox(1, 1), C(42))) << c.param << " " << c.last;
  }
}

// Option 4 fills a high at the limit up in 21. The low of 40600, just above the limit down, stays
// 17 and turns 19 only once it reaches the limit.
TEST_F(ReportPaint, HighAndLowAtTheirLimits) {
  DisplayOptions options(4, 0);
  SetUpGrid(report, {9, 4, 5}, 1, {H(1, 0)});
  Q(1, 0).limitUp = Q(1, 0).high = 4950000;
  Q(1, 0).limitDown = 4050000;
  Q(1, 0).low = 4060000;
  GridSurface s(report);
  PaintCell(report, 1, 1);
  PaintCell(report, 2, 1);
  EXPECT_EQ(Corner(s, 1, 1), C(21));
  EXPECT_EQ(Corner(s, 2, 1), C(17));
  Q(1, 0).low = 4050000;
  PaintCell(report, 2, 1);
  EXPECT_EQ(Corner(s, 2, 1), C(19));
}

// Lines are checked along the cell's last pixel row and column. Without grid lines those pixels
// carry the even row's background 63, and the interior never shows colour 26.
TEST_F(ReportPaint, GridLinesRunAlongTheBottomAndUpTheRightEdge) {
  DisplayOptions options(0, 0);
  const RECT r = CellBox(1, 2);
  for (uint8_t lines : {0, 1}) {
    report->GridLines = lines;
    GridSurface s(report);
    PaintCell(report, 1, 2);
    const COLORREF want = lines != 0 ? C(26) : C(63);
    for (int x = r.left; x < r.right; ++x) EXPECT_EQ(s.At(x, r.bottom - 1), want) << x;
    for (int y = r.top; y < r.bottom; ++y) EXPECT_EQ(s.At(r.right - 1, y), want) << y;
    EXPECT_EQ(s.Holds(RECT{r.left, r.top, r.right - 1, r.bottom - 1}, C(26)), false);
  }
}

// Option 2 frames the selected row. Across the three columns the frame spans x 0 to 299 and y 24
// to 47, with no vertical edge at the cell borders x 100 and 200.
TEST_F(ReportPaint, TheSelectedRowHasAYellowFrame) {
  const COLORREF yellow = RGB(255, 255, 0);
  DisplayOptions options(2, 0);
  SetUpGrid(report, {9, 6, 7}, 0, {H(1, 0), H(0, 1)});
  report->DrawGrid1->Row = 1;
  GridSurface s(report);
  for (int col = 0; col < 3; ++col) PaintCell(report, col, 1);
  const RECT all{0, 24, 300, 48};
  for (int x = all.left; x < all.right; ++x) {
    EXPECT_EQ(s.At(x, all.top), yellow) << x;
    EXPECT_EQ(s.At(x, all.bottom - 1), yellow) << x;
  }
  for (int y = all.top; y < all.bottom; ++y) {
    EXPECT_EQ(s.At(0, y), yellow) << y;
    EXPECT_EQ(s.At(all.right - 1, y), yellow) << y;
  }
  EXPECT_NE(s.At(100, all.top + 5), yellow) << "no edge between cells";
  EXPECT_NE(s.At(200, all.top + 5), yellow);
  PaintCell(report, 1, 2);
  EXPECT_FALSE(s.Holds(CellBox(1, 2), yellow)) << "only the selected row";
  // With a fixed column the frame has no left edge.
  SetUpGrid(report, {9, 6, 7}, 1, {H(1, 0), H(0, 1)});
  report->DrawGrid1->Row = 1;
  s.Clear();
  for (int col = 0; col < 3; ++col) PaintCell(report, col, 1);
  EXPECT_FALSE(s.Holds(CellBox(0, 1), yellow));
  EXPECT_EQ(s.At(101, all.top), yellow);
}

// A report with no rows paints only the odd-row background, with no text.
TEST_F(ReportPaint, AViewWithoutRowsPaintsOnlyBackgrounds) {
  DisplayOptions options(0, 0);
  SetUpGrid(report, {9, 6, 7}, 1, {});
  GridSurface s(report);
  PaintCell(report, 1, 1);
  const auto colours = s.Colours(CellBox(1, 1));
  ASSERT_EQ(colours.size(), 1u);
  EXPECT_EQ(colours.begin()->first, C(17));
}

// With LeftCol 3, columns 1 and 2 scroll out. Column 2 and the column two past the counted visible
// span stay untouched, while fixed column 0, column 3 and the column just after the span paint.
// The 2000-pixel surface keeps an unpainted column from being merely off the surface.
TEST_F(ReportPaint, CellsOutsideTheVisibleColumnsAreNotPainted) {
  DisplayOptions options(0, 0);
  SetUpGrid(report, {9, 6, 25, 7, 88, 32, 24, 59, 61, 2, 3, 4, 5, 27, 28, 29, 30, 31, 39, 40}, 1, {H(1, 0)});
  report->DrawGrid1->LeftCol = 3;
  const int visible = report->DrawGrid1->VisibleColCount;
  ASSERT_GT(visible, 0);
  const int beyond = 3 + visible + 1;
  ASSERT_LT(beyond, 20);
  GridSurface s(report, 2000);
  for (int col : {2, beyond}) {
    PaintCell(report, col, 1);
    EXPECT_EQ(Corner(s, col, 1), reportpaint::kUntouched) << "column " << col;
  }
  for (int col : {0, 3, beyond - 1}) {
    PaintCell(report, col, 1);
    EXPECT_EQ(Corner(s, col, 1), C(17)) << "column " << col;
  }
}

// ---- The highlight clock ------------------------------------------------------

TEST_F(ReportPaint, TheHighlightTickWrapsAt65000) {
  // The tick runs from 0 to 64999, and one step from 64999 returns it to 0.
  report->HighlightTick = 64998;
  report->Timer1Timer(nullptr);
  EXPECT_EQ(report->HighlightTick, 64999);
  report->Timer1Timer(nullptr);
  EXPECT_EQ(report->HighlightTick, 0);
}

// Fifteen ticks from 64990 wrap to 5, and the mark still shows. The sixteenth tick expires it,
// repaints the cell normal and clears its mask, so the mark's age is counted across the wrap.
TEST_F(ReportPaint, AMarkSetAtTick64990ShowsAtTick5AndIsGoneAtTick6) {
  ASSERT_TRUE(reportpaint::ChangeMarksWork(report));
  DisplayOptions options(0, 0);
  Q(1, 0).last = 4510000;
  report->HighlightTick = 64990;
  Mark(0, 1);
  for (int i = 0; i < 15; ++i) report->Timer1Timer(nullptr);
  ASSERT_EQ(report->HighlightTick, 5);
  GridSurface s(report);
  PaintCell(report, 1, 1);
  EXPECT_EQ(Corner(s, 1, 1), C(25));
  report->Timer1Timer(nullptr);
  PaintCell(report, 1, 1);
  EXPECT_EQ(Corner(s, 1, 1), C(17));
  EXPECT_EQ(uint32_t{report->Rows[0].ChangeMask}, 0u);
}

// Row index i is grid row i + 1, so with TopRow 5 the index top - 1 is the first visible row. At
// tick 100 a mark from tick 80 is 20 ticks old and expired, while one from tick 99 is live. The
// grid is flooded magenta before one timer step; only a repainted row loses the magenta at the
// sampled pixel, 2 pixels into the row below a header h high.
TEST_F(ReportPaint, TheSweepRepaintsOnlyExpiredVisibleRows) {
  ASSERT_TRUE(reportpaint::ChangeMarksWork(report));
  DisplayOptions options(0, 0);
  std::vector<STKPTR> many(60, H(1, 0));
  SetUpGrid(report, {9, 6, 7}, 1, {});
  for (const STKPTR &h : many) {
    BLKSTKPTR &row = report->Rows[report->RowCount++];
    row = BLKSTKPTR{};
    row.market = h.market;
    row.kind = h.kind;
    row.index = h.index;
  }
  report->DrawGrid1->RowCount = report->RowCount + 1;
  report->DrawGrid1->TopRow = 5;
  const int top = report->DrawGrid1->TopRow;
  const int visible = report->DrawGrid1->VisibleRowCount;
  ASSERT_GT(visible, 4);
  report->HighlightTick = 100;
  auto mark = [&](int rowIndex, uint16_t tick) {
    report->Rows[rowIndex].ChangeMask = 1;
    report->Rows[rowIndex].ChangeTick = tick;
  };
  const int expired = top - 1;    // first visible row
  const int live = top + 1;       // third visible row
  const int above = top - 3;      // scrolled out above
  const int below = top + visible + 5;  // scrolled out below
  for (int i : {expired, above, below}) mark(i, 80);
  mark(live, 99);
  HWND grid = report->DrawGrid1->Handle();
  HDC dc = GetDC(grid);
  const COLORREF magenta = RGB(255, 0, 255);
  HBRUSH brush = CreateSolidBrush(magenta);
  RECT client{0, 0, 2000, 2000};
  FillRect(dc, &client, brush);
  DeleteObject(HGDI(brush));
  ReleaseDC(grid, dc);
  report->Timer1Timer(nullptr);
  std::shared_ptr<PixelBuffer> shot = CaptureWindow(grid);
  ASSERT_TRUE(shot);
  const int h = report->DrawGrid1->DefaultRowHeight;
  auto rowPixel = [&](int gridRow) {
    return PixelToColor(ReadPixel(*shot, 150, (1 + gridRow - top) * h + 2));
  };
  EXPECT_NE(rowPixel(expired + 1), magenta) << "expired and visible: repainted";
  EXPECT_EQ(rowPixel(live + 1), magenta) << "live: left alone";
  EXPECT_EQ(uint32_t{report->Rows[expired].ChangeMask}, 0u);
  EXPECT_EQ(uint32_t{report->Rows[live].ChangeMask}, 1u);
  EXPECT_EQ(uint32_t{report->Rows[above].ChangeMask}, 1u) << "not visible: not looked at";
  EXPECT_EQ(uint32_t{report->Rows[below].ChangeMask}, 1u);
}

// ---- Closing --------------------------------------------------------------------

TEST_F(ReportPaint, CloseFreesTheRowsOnceAndLeavesAViewThatStillPaintsAndTicks) {
  TCloseAction action = caNone;
  report->FormClose(nullptr, action);
  EXPECT_EQ(action, caFree);
  EXPECT_EQ(report->Rows, nullptr);
  EXPECT_EQ(report->SortKeys, nullptr);
  EXPECT_EQ(report->RowCount, 0);
  report->FormClose(nullptr, action);  // a second close finds nothing to free
  GridSurface s(report);
  PaintCell(report, 1, 1);
  report->Timer1Timer(nullptr);
  EXPECT_EQ(Corner(s, 1, 1), C(17));
  // The page deletes the view at the end: the destructor frees nothing twice.
}

// After ConnectPaintEvents, the OnClose event reaches the same handler as FormClose, freeing the
// rows and asking for caFree.
TEST_F(ReportPaint, TheCloseEventRunsTheViewsCloseHandler) {
  report->ConnectPaintEvents();
  TCloseAction action = caNone;
  report->OnClose(report, action);
  EXPECT_EQ(report->Rows, nullptr);
  EXPECT_EQ(action, caFree);
}

}  // namespace
}  // namespace reporttest
