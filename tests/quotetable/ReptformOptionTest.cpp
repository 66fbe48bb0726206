// Option rows of the quote table: repainted when their underlying's quote
// arrives, ranked by the option columns of a ranking result, and their
// underlyings added to the subscription.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "market/blocks/BlockGroup.h"
#include "net/info/NormalClnt.h"
#include "tests/quotetable/OptionFixture.h"
#include "tests/quotetable/ReportSortSupport.h"
#include "tests/quotetable/ReportViewSupport.h"
#include "views/base/ViewEventCode.h"

namespace reptformoptiontest {
namespace {

using optionfixture::kOptionMarket;
using optionfixture::WithOptionMarkets;
using reportsorttest::OwnBlock;
using reportsorttest::RecordBytes;
using Pair = std::pair<int, int>;
using Opt = std::optional<double>;

// Sort key for a row with no figure when ranking descending. Its ascending twin below keeps such
// rows after the priced ones in either direction, as the unknown-member test checks.
constexpr double kMissingDown = -1e15;
constexpr double kMissingUp = 1e15;

// Option markets over the report view, with the first underlying quoted at 3000. Every leverage
// and premium figure in the ranking cases divides by that price.
class OptionRows : public WithOptionMarkets<reporttest::ReportViewFixture> {
 protected:
  void SetUp() override {
    WithOptionMarkets<reporttest::ReportViewFixture>::SetUp();
    // A failed base setup leaves no markets to quote, so the price is set only after the base
    // setup succeeds.
    if (HasFatalFailure()) return;
    QuoteOf(Underlying(0)).last = 3000;  // m1509
  }
  void TearDown() override {
    // Market rights live in a global array that Grant in the subscription tests writes. It is
    // zeroed before the base teardown so later tests do not inherit rights.
    std::memset(MarketRights, 0, sizeof MarketRights);
    WithOptionMarkets<reporttest::ReportViewFixture>::TearDown();
  }

  // The call and the put both sit on the first underlying. The far call sits on the second
  // underlying, which has no quote.
  STKPTR Call() const { return Option(0); }
  STKPTR Put() const { return Option(1); }
  STKPTR FarCall() const { return Option(2); }  // on m1601, which has no quote
  // A listed future that no option refers to.
  STKPTR Copper() const { return H(1, 0); }

  // A table showing exactly these rows, 20 pixels each.
  TReport *Table(const std::vector<STKPTR> &rows) {
    return TableWithRows(static_cast<int>(rows.size()), rows);
  }

  // Rows and subscription items are compared as (market, index) pairs, and kind is left out.
  static Pair Of(const STKPTR &h) { return {h.market, h.index}; }
  static Pair Of(const STKMS &item) { return {item.market, item.index}; }
};

// --- Repaints on the underlying's quote -----------------------------------------

TEST_F(OptionRows, AnUnderlyingsNewLastPriceRepaintsItsOptionRowsListedBeforeIt) {
  // One quote event per case. painted holds 1-based grid rows because the header is row 0, so
  // element i of rows is grid row i + 1; in optionsOnly the call is row 1 and the put row 3, hence
  // {1, 3} for the first underlying.
  struct Case {
    const char *what;
    std::vector<STKPTR> rows;
    STKPTR quoted;
    uint32_t mask;
    std::vector<int> painted;  // grid rows
  };
  const std::vector<STKPTR> optionsOnly = {Call(), Copper(), Put(), FarCall()};
  const std::vector<STKPTR> withUnderlying = {Call(), Underlying(0), Put()};
  // Only mask bit 0x1 reaches the option rows. In withUnderlying the put in row 3 comes after its
  // underlying's row 2, so it is not repainted, and 0x10 alone repaints only the quoted row.
  const Case cases[] = {
      {"underlying not listed: both its options", optionsOnly, Underlying(0), 0x1, {1, 3}},
      {"last price among other changes", optionsOnly, Underlying(0), 0x1 | 0x8 | 0x80, {1, 3}},
      {"no new last price", optionsOnly, Underlying(0), 0x8 | 0x80, {}},
      {"mask 0", optionsOnly, Underlying(0), 0, {}},
      {"the other underlying: its one option", optionsOnly, Underlying(1), 0x1, {4}},
      {"a listed future with no options on it", optionsOnly, Copper(), 0x1, {2}},
      {"an instrument neither listed nor an underlying", optionsOnly, H(0, 1), 0x1, {}},
      {"an option's own quote: only its row", optionsOnly, Put(), 0x1, {3}},
      // The scan stops at the underlying's own row.
      {"underlying listed: the options above it and its row", withUnderlying, Underlying(0), 0x1, {1, 2}},
      {"underlying listed, no new last price: its row", withUnderlying, Underlying(0), 0x10, {2}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TReport *report = Table(c.rows);
    RecordPaints(report);
    // Paints recorded while the table was built are dropped, so only the event's paints are
    // compared.
    painted.clear();
    report->HighlightTick = 40;
    report->NotifyEvent(kEventQuote, c.quoted, 0, static_cast<int32_t>(c.mask));
    EXPECT_EQ(PaintedRows(), c.painted);
    // Only the quoted instrument's own row takes the mark.
    for (int i = 0; i < report->RowCount; ++i) {
      // Every row's ChangeMask is checked. The quoted row holds the whole event mask, including
      // bits that repaint nothing else, and option rows stay unmarked even when they are
      // repainted.
      const bool own = report->Rows[i].market == c.quoted.market && report->Rows[i].index == c.quoted.index;
      EXPECT_EQ(static_cast<uint32_t>(report->Rows[i].ChangeMask), own ? c.mask : 0u) << "row " << i + 1;
    }
  }
}

// Forty rows, with the put in grid row 2 and the call in grid row 40; fewer than 38 visible rows
// means row 40 starts out of view. After scrolling to row 30 the put is out of view instead, so
// each quote repaints only the option row in sight.
TEST_F(OptionRows, AnOptionRowOutOfViewIsNotRepainted) {
  std::vector<STKPTR> rows(40, Copper());
  rows[1] = Put();
  rows[39] = Call();
  TReport *report = Table(rows);
  ASSERT_LT(report->DrawGrid1->VisibleRowCount, 38);
  RecordPaints(report);
  report->NotifyEvent(kEventQuote, Underlying(0), 0, 0x1);
  EXPECT_EQ(PaintedRows(), std::vector<int>{2});
  painted.clear();
  report->DrawGrid1->TopRow = 30;
  report->NotifyEvent(kEventQuote, Underlying(0), 0, 0x1);
  EXPECT_EQ(PaintedRows(), std::vector<int>{40});
}

// --- Ranking by the option columns -----------------------------------------------

class OptionRanking : public OptionRows {
 protected:
  // The ranking tests share one report over the shfe pane, and each case points it at its own
  // block.
  void SetUp() override {
    OptionRows::SetUp();
    if (HasFatalFailure()) return;
    report = MakeReport(PaneData({shfe}));
  }

  // The record bytes are written into the test tree and loaded through a relative path. A failed
  // ASSERT ends only this helper, so the caller's checks still run.
  void Rank(OwnBlock &block, int column, uint8_t descending, const std::string &bytes) {
    report->CurrentBlock = &block.record;
    report->Attr.SortColumn = column;
    report->SortDescending = descending;
    tree.Write("ZenkUser/rank.tmp", bytes);
    ASSERT_TRUE(report->LoadRankingFile("..\\..\\ZenkUser\\rank.tmp"));
  }

  // Brace initialisation rejects narrowing, so this compiles only while market and index fit in an
  // int.
  Pair RowOf(int i) const { return {int{report->Rows[i].market}, int{report->Rows[i].index}}; }

  // SortKeys runs parallel to Rows, so a member's key sits at the index of its row. A missing
  // member fails the test and yields 0.
  double KeyOf(Pair member) const {
    for (int i = 0; i < report->RowCount; ++i) {
      if (RowOf(i) == member) return report->SortKeys[i];
    }
    ADD_FAILURE() << "no row of " << member.first << "," << member.second;
    return 0;
  }

  // The options' prices and deltas as before any ranking.
  void ClearOptions() {
    for (int i = 0; i < 3; ++i) {
      QuoteOf(Option(i)).last = 0;
      QuoteOf(Option(i)).preSettle = 0;
      Record(i)->delta = 0;
    }
  }

  // The calculator's figure for a ranking column, as the table would show it.
  static Opt Calculated(STKPTR option, int column) {
    const OptionsCalculator *calc = GetOptionsCalculator();
    double v = 0;
    bool ok = false;
    switch (column) {
      case 75: ok = calc->GetTimeValue(option, v); break;
      case 82: ok = calc->GetLeverage(option, v); break;
      case 83: ok = calc->GetPremiumRate(option, v); break;
      case 87: ok = calc->GetRealLeverage(option, v); break;
      default: break;
    }
    return ok ? Opt(v) : std::nullopt;
  }

  TReport *report = nullptr;
};

// Record of an option row: reference, last price, pre-settlement, and for
// column 87 the delta.
std::string OptionRecord(int column, int16_t code, uint16_t index, int32_t last, int32_t settle, double delta) {
  RecordBytes r;
  r.Ref(code, index).I32(last).I32(settle);
  if (column == 87) r.F64(delta);
  return r.str();
}

TEST_F(OptionRanking, EachOptionColumnKeysTheRowByTheRecordsPrices) {
  struct Case {
    const char *what;
    int column;
    int option;
    int32_t last, settle;  // in the option's units (divisor 10)
    double delta;
    double key;
    int32_t storedLast, storedSettle;
  };
  // With the underlying at 3000 and a strike of 2900 (as the premium cases show), the call's
  // intrinsic value is 100. A last of 120.5 therefore leaves a time value of 20.5, and a last of
  // 90 gives none. Leverage is 3000 / 120.5, about 24.9, and real leverage scales it by the delta.
  // The put has no intrinsic value, so its whole 25.5 is time value, taken from the settlement
  // when there is no last.
  const double s = 3000;
  const Case cases[] = {
      {"call time value", 75, 0, 1205, 1100, 0, 120.5 - 100, 1205, 1100},
      {"put time value at the settlement", 75, 1, 0, 255, 0, 25.5, 0, 255},
      {"call priced below its intrinsic value", 75, 0, 900, 0, 0, kMissingDown, 900, 0},
      {"call leverage", 82, 0, 1205, 0, 0, s / 120.5, 1205, 0},
      {"put leverage", 82, 1, 255, 240, 0, s / 25.5, 255, 240},
      {"call premium", 83, 0, 1205, 0, 0, ((2900 + 120.5) / s - 1) * 100, 1205, 0},
      {"put premium", 83, 1, 255, 0, 0, (1 - (2900 - 25.5) / s) * 100, 255, 0},
      {"call real leverage", 87, 0, 1205, 0, 0.6, s / 120.5 * 0.6, 1205, 0},
      {"put real leverage", 87, 1, 255, 0, -0.4, s / 25.5 * -0.4, 255, 0},
      {"no prices: nothing stored", 82, 0, 0, 0, 0, kMissingDown, 0, 0},
      // The prices are stored even when the underlying gives no figure.
      {"underlying without a quote", 82, 2, 500, 450, 0, kMissingDown, 500, 450},
      {"underlying without a quote, real leverage", 87, 2, 500, 0, 0.3, kMissingDown, 500, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The options are cleared first, so the stored-price checks see only this record's writes.
    ClearOptions();
    const STKPTR option = Option(c.option);
    OwnBlock block(kUserBlock, {Of(option)});
    // Records name their instrument by market code and index. 2101 is the option market's code,
    // and the 1 asks for descending order.
    Rank(block, c.column, 1, OptionRecord(c.column, 2101, option.index, c.last, c.settle, c.delta));
    EXPECT_NEAR(KeyOf(Of(option)), c.key, 1e-9);
    EXPECT_EQ(int32_t{QuoteOf(option).last}, c.storedLast);
    EXPECT_EQ(int32_t{QuoteOf(option).preSettle}, c.storedSettle);
    // A delta is stored only from a record that carries a price.
    if (c.column == 87 && (c.last != 0 || c.settle != 0)) {
      EXPECT_EQ(Record(c.option)->delta, c.delta);
    }
    // The key is the calculator's own figure over the stored prices.
    if (c.key != kMissingDown) {
      const Opt calculated = Calculated(option, c.column);
      ASSERT_TRUE(calculated.has_value());
      EXPECT_NEAR(KeyOf(Of(option)), *calculated, 1e-9);
    }
  }
}

TEST_F(OptionRanking, RecordsOfUnknownMarketsAndIndexesAreSkippedWithoutWrites) {
  // Members: the call, a market index beyond the table, the put, an index
  // beyond the option market, the call of the unquoted underlying.
  const std::vector<Pair> members = {Of(Call()), {9, 0}, Of(Put()), {kOptionMarket, 99}, Of(FarCall())};
  // Every option column is run in both directions, because the missing key's sign flips with the
  // direction.
  for (int column : {75, 82, 83, 87}) {
    for (uint8_t descending : {1, 0}) {
      SCOPED_TRACE("column " + std::to_string(column) + (descending ? " descending" : " ascending"));
      ClearOptions();
      OwnBlock block(kUserBlock, members);
      std::string file;
      file += OptionRecord(column, 2101, 0, 1205, 0, 0.6);
      // Market code 9999 and index 99 match no member. Their 7777, 8888 and 9 values are checked
      // below to have been written nowhere.
      file += OptionRecord(column, 9999, 0, 7777, 7777, 9);
      file += OptionRecord(column, 2101, 1, 255, 0, -0.4);
      file += OptionRecord(column, 2101, 99, 8888, 8888, 9);
      file += OptionRecord(column, 2101, 2, 500, 0, 0.3);
      Rank(block, column, descending, file);
      ASSERT_EQ(report->RowCount, 5);
      // FarCall keeps its record's prices but still gets the missing key, because its underlying
      // has no quote.
      const double missing = descending ? kMissingDown : kMissingUp;
      EXPECT_EQ(KeyOf({9, 0}), missing);
      EXPECT_EQ(KeyOf({kOptionMarket, 99}), missing);
      EXPECT_EQ(KeyOf(Of(FarCall())), missing);
      // The two priced rows first, in the key order; the rest after them.
      const double call = KeyOf(Of(Call()));
      const double put = KeyOf(Of(Put()));
      ASSERT_NE(call, missing);
      ASSERT_NE(put, missing);
      // In descending order the larger key leads, and in ascending order the smaller.
      const bool callFirst = descending ? call > put : call < put;
      EXPECT_EQ(RowOf(0), Of(callFirst ? Call() : Put()));
      EXPECT_EQ(RowOf(1), Of(callFirst ? Put() : Call()));
      // Each listed option took its own record's prices; the records of the
      // unknown members went nowhere.
      EXPECT_EQ(int32_t{QuoteOf(Call()).last}, 1205);
      EXPECT_EQ(int32_t{QuoteOf(Put()).last}, 255);
      EXPECT_EQ(int32_t{QuoteOf(FarCall()).last}, 500);
      for (int i = 0; i < 3; ++i) {
        EXPECT_NE(int32_t{QuoteOf(Option(i)).preSettle}, 7777);
        EXPECT_NE(int32_t{QuoteOf(Option(i)).preSettle}, 8888);
        EXPECT_NE(Record(i)->delta, 9);
      }
      for (int i = 0; i < 2; ++i) {
        EXPECT_NE(int32_t{QuoteOf(Underlying(i)).last}, 7777);
        EXPECT_NE(int32_t{QuoteOf(Underlying(i)).last}, 8888);
      }
    }
  }
}

// --- Subscriptions ------------------------------------------------------------------

class OptionSubscriptions : public OptionRows {
 protected:
  // A table of these rows from row 1, 20 pixels each.
  TReport *Listed(const std::vector<STKPTR> &rows) {
    // Rows are copied straight into the report, each zeroed first. There is one fixed header row
    // and no grid lines, so the visible row count follows from the 20-pixel height alone.
    TReport *report = MakeReport(PaneData({shfe}));
    for (size_t i = 0; i < rows.size(); ++i) {
      BLKSTKPTR &row = report->Rows[i];
      row = BLKSTKPTR{};
      row.market = rows[i].market;
      row.kind = rows[i].kind;
      row.index = rows[i].index;
    }
    report->RowCount = static_cast<int>(rows.size());
    report->DrawGrid1->GridLineWidth = 0;
    report->DrawGrid1->DefaultRowHeight = 20;
    report->DrawGrid1->RowCount = report->RowCount + 1;
    report->DrawGrid1->FixedRows = 1;
    report->DrawGrid1->TopRow = 1;
    return report;
  }

  // Rights to every kind of the markets with these codes, none to others.
  static void Grant(const std::vector<int16_t> &codes) {
    // Slots past the given codes stay zero, so only these markets carry rights; 0xFFFFFFFF covers
    // every kind.
    std::memset(MarketRights, 0, sizeof MarketRights);
    for (size_t i = 0; i < codes.size(); ++i) MarketRights[i] = MarketRight{codes[i], 0xFFFFFFFFu};
  }

  // from skips the entries that were already in the list before the collection.
  static std::vector<Pair> Items(const EArray<STKMS> &list, int from = 0) {
    std::vector<Pair> out;
    for (int i = from; i < list.GetCount(); ++i) out.push_back(Of(list.GetAt(i)));
    return out;
  }
};

TEST_F(OptionSubscriptions, EachUnderlyingOnceAfterTheRowsInSight) {
  struct Case {
    const char *what;
    std::vector<STKPTR> rows;
    std::vector<int16_t> rights;
    std::vector<Pair> items;
  };
  const Pair m1509 = Of(Underlying(0));
  const Pair m1601 = Of(Underlying(1));
  const Pair call = Of(Call()), put = Of(Put()), far = Of(FarCall()), cu = Of(Copper());
  std::vector<STKPTR> belowSight(30, Copper());
  belowSight.push_back(Put());
  // The repeated call and put add nothing, and each underlying follows once, in order of first
  // need. An underlying already in sight is not added again. Without the options' right the
  // options drop out but their underlyings stay. The put below sight still brings in the first
  // underlying, while the thirty copper rows give one entry.
  const Case cases[] = {
      {"two options on one underlying, one on another", {Call(), Put(), FarCall(), Call(), Put()}, {2100, 2101},
       {call, put, far, m1509, m1601}},
      {"the underlying already in sight", {Underlying(0), Call(), Put()}, {2100, 2101}, {m1509, call, put}},
      {"no right to the underlyings' market", {Call(), FarCall()}, {2101}, {call, far}},
      {"no right to the options' market", {Put(), Call(), FarCall()}, {2100}, {m1509, m1601}},
      {"an option below the rows in sight", belowSight, {2200, 2100, 2101}, {cu, m1509}},
      {"no options", {Copper(), Underlying(0)}, {2200, 2100, 2101}, {cu, m1509}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Grant(c.rights);
    TReport *report = Listed(c.rows);
    // Only the 31-row case needs the put out of view, and that is checked against the grid's own
    // visible count.
    if (c.rows.size() > 20) {
      ASSERT_LT(report->DrawGrid1->VisibleRowCount, 30);
    }
    // Collection appends to whatever the list holds; this list starts empty, so Items reads it
    // from the start.
    EArray<STKMS> list(4);
    report->CollectSubscriptions(&list);
    EXPECT_EQ(Items(list), c.items);
  }
}

// The list already holds 256 entries, so the three option rows add nothing, yet both underlyings
// are still appended after them.
TEST_F(OptionSubscriptions, UnderlyingsAreAddedBeyondTheLimitOfTheRowsInSight) {
  Grant({2100, 2101});
  TReport *report = Listed({Put(), FarCall(), Call()});
  EArray<STKMS> list(16);
  for (int i = 0; i < 256; ++i) list.Add(STKMS(3, static_cast<short>(i)));
  report->CollectSubscriptions(&list);
  EXPECT_EQ(Items(list, 256), (std::vector<Pair>{Of(Underlying(0)), Of(Underlying(1))}));
}

}  // namespace
}  // namespace reptformoptiontest
