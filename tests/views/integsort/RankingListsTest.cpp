// The ranking view's lists: the six file layouts with short records and
// zero denominators, the partial sort, the second passes, the colour bits,
// the layout figures and the cursor moves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "quotetable/Ranking/RowSorts.h"
#include "views/Integsort/RankingLists.h"

namespace {

using namespace ranking;

// A ranking file built record by record: 4 unread bytes, then the fields.
class FileBytes {
 public:
  // Values are appended as raw host-order bytes. Head fills the four unread bytes with a nonzero
  // pattern, so the expected values hold only if the reader skips them.
  FileBytes &Int(int32_t v) { return Put(&v, sizeof v); }
  FileBytes &Dbl(double v) { return Put(&v, sizeof v); }
  FileBytes &Head() { return Int(0x5A5A5A5A); }
  FileBytes &Cut(size_t bytes) {
    bytes_.resize(bytes_.size() - bytes);
    return *this;
  }
  const std::vector<uint8_t> &Bytes() const { return bytes_; }

 private:
  FileBytes &Put(const void *p, size_t n) {
    const auto *b = static_cast<const uint8_t *>(p);
    bytes_.insert(bytes_.end(), b, b + n);
    return *this;
  }
  std::vector<uint8_t> bytes_;
};

// Builds n zeroed quotes with a pointer to each. Values start at 42, so a slot the reader never
// writes shows up in TagsOutsideTheChainWriteNothing.
struct Rows {
  explicit Rows(int n) : quotes(static_cast<size_t>(n)), pointers(static_cast<size_t>(n)), values(static_cast<size_t>(n), 42) {
    for (size_t i = 0; i < quotes.size(); ++i) {
      std::memset(static_cast<void *>(&quotes[i]), 0, sizeof quotes[i]);
      pointers[i] = &quotes[i];
    }
  }
  // Returns ReadValues' result: the number of records taken, or -1 for an unknown tag, as the
  // cases below show.
  int Read(int tag, const FileBytes &file, KindMinutes minutes = {240, 59}) {
    return ReadValues(tag, file.Bytes().data(), file.Bytes().size(), pointers.data(), static_cast<int>(quotes.size()),
                      minutes, values.data());
  }
  std::vector<StkQuoteRecord> quotes;
  std::vector<StkQuoteRecord *> pointers;
  std::vector<double> values;
};

struct OneRecordCase {
  const char *what;
  int tag;
  FileBytes file;
  double value;
};

// Traced values: change (1100-1000)/1000*100 = 10; imbalance (300-100)/(300+100)*100 = 50;
// amplitude (1100-900)/1000*100 = 20; volume ratio 240*600/5/60 = 480 with minutes {240, 59};
// amount 123456789/1e4. An average of 0, 0.01 or 1e8 gives a ratio of 1. NaN, infinite and
// zero-sum inputs give the fallback.
TEST(RankingFile, OneRecordPerTag) {
  const OneRecordCase cases[] = {
      {"change", 1, FileBytes().Head().Int(1100).Int(1000), 10},
      {"change, last 0", 1, FileBytes().Head().Int(0).Int(1000), -kNoValue},
      {"change, reference 0", 1, FileBytes().Head().Int(1100).Int(0), -kNoValue},
      {"change, falling", 1, FileBytes().Head().Int(950).Int(1000), -5},
      {"five minutes", 6, FileBytes().Head().Int(1010).Int(1000), 1},
      {"five minutes, before 0", 6, FileBytes().Head().Int(1010).Int(0), 0},
      {"imbalance", 2, FileBytes().Head().Dbl(300).Dbl(100), 50},
      {"imbalance, no volumes", 2, FileBytes().Head().Dbl(0).Dbl(0), 0},
      {"imbalance, opposite volumes", 2, FileBytes().Head().Dbl(5).Dbl(-5), 0},
      {"amplitude", 3, FileBytes().Head().Int(1100).Int(900).Int(1000), 20},
      {"amplitude, reference 0", 3, FileBytes().Head().Int(1100).Int(900).Int(0), 0},
      {"volume ratio", 4, FileBytes().Head().Dbl(600).Dbl(5), 240.0 * 600 / 5 / 60},
      {"volume ratio, average at 0.01", 4, FileBytes().Head().Dbl(600).Dbl(0.01), 1},
      {"volume ratio, average at 1e8", 4, FileBytes().Head().Dbl(600).Dbl(1e8), 1},
      {"volume ratio, average 0", 4, FileBytes().Head().Dbl(600).Dbl(0), 1},
      {"amount", 5, FileBytes().Head().Dbl(123456789), 12345.6789},
      {"amount not a number", 5, FileBytes().Head().Dbl(std::nan("")), 0},
      {"imbalance of infinite volumes", 2, FileBytes().Head().Dbl(HUGE_VAL).Dbl(1), 0},
      {"volume ratio of an infinite volume", 4, FileBytes().Head().Dbl(HUGE_VAL).Dbl(5), 1},
  };
  for (const auto &c : cases) {
    Rows rows(1);
    // Each case has one row, so one whole record is read and the count is 1.
    EXPECT_EQ(rows.Read(c.tag, c.file), 1) << c.what;
    EXPECT_DOUBLE_EQ(rows.values[0], c.value) << c.what;
  }
}

// Rows 2 and 3 both keep the fallback, though only row 2 has any bytes. Traced: imbalance
// (1-3)/4*100 = -50; amplitude (2-1)/10*100 = 10; volume ratio 240*20/1/60 = 80; amount 2e4/1e4 =
// 2.
TEST(RankingFile, ShortRecordEndsTheReading) {
  struct Case {
    int tag;
    FileBytes file;  // two complete records, then a short one, then bytes
    double first, second, fallback;
  };
  const Case cases[] = {
      {1, FileBytes().Head().Int(110).Int(100).Head().Int(90).Int(100).Head().Int(1), 10, -10, -kNoValue},
      {6, FileBytes().Head().Int(110).Int(100).Head().Int(90).Int(100).Head().Int(1), 10, -10, 0},
      {2, FileBytes().Head().Dbl(3).Dbl(1).Head().Dbl(1).Dbl(3).Head().Dbl(1).Int(7), 50, -50, 0},
      {3, FileBytes().Head().Int(3).Int(1).Int(10).Head().Int(2).Int(1).Int(10).Head().Int(3).Int(1), 20, 10, 0},
      {4, FileBytes().Head().Dbl(10).Dbl(1).Head().Dbl(20).Dbl(1).Head().Dbl(1).Int(1), 40, 80, 1},
      {5, FileBytes().Head().Dbl(1e4).Head().Dbl(2e4).Head().Int(1), 1, 2, 0},
  };
  for (const auto &c : cases) {
    Rows rows(4);
    EXPECT_EQ(rows.Read(c.tag, c.file, {240, 59}), 2) << c.tag;
    EXPECT_DOUBLE_EQ(rows.values[0], c.first) << c.tag;
    EXPECT_DOUBLE_EQ(rows.values[1], c.second) << c.tag;
    EXPECT_DOUBLE_EQ(rows.values[2], c.fallback) << c.tag;
    EXPECT_DOUBLE_EQ(rows.values[3], c.fallback) << c.tag;
  }
}

// One row stops the reading after the first record, so 5e4 is never taken.
TEST(RankingFile, RecordsPastTheRowsAreNotRead) {
  Rows rows(1);
  EXPECT_EQ(rows.Read(5, FileBytes().Head().Dbl(1e4).Head().Dbl(5e4)), 1);
  EXPECT_DOUBLE_EQ(rows.values[0], 1);
}

// A null quote pointer gives its row the fallback 0, but its record (120 against 100) is still
// consumed. So row 2 reads 130 against 100, giving 30, and the count of 3 includes the skipped
// row.
TEST(RankingFile, SkippedRowKeepsFallbackAndTheNextRowItsRecord) {
  Rows rows(3);
  rows.pointers[1] = nullptr;
  EXPECT_EQ(rows.Read(6, FileBytes().Head().Int(110).Int(100).Head().Int(120).Int(100).Head().Int(130).Int(100)), 3);
  EXPECT_DOUBLE_EQ(rows.values[0], 10);
  EXPECT_DOUBLE_EQ(rows.values[1], 0);
  EXPECT_DOUBLE_EQ(rows.values[2], 30);
}

// Unknown tags return -1 and write nothing, so both values stay 42.
TEST(RankingFile, TagsOutsideTheChainWriteNothing) {
  for (int tag : {0, 7, -1, 11}) {
    Rows rows(2);
    EXPECT_EQ(rows.Read(tag, FileBytes().Head().Int(1).Int(2)), -1) << tag;
    EXPECT_EQ(rows.values[0], 42) << tag;
    EXPECT_EQ(rows.values[1], 42) << tag;
  }
}

TEST(RankingFile, EmptyFileGivesFallbacks) {
  Rows rows(2);
  // A null buffer of size 0 reads no record. Every row gets the volume-ratio fallback 1.
  EXPECT_EQ(ReadValues(4, nullptr, 0, rows.pointers.data(), 2, {240, 10}, rows.values.data()), 0);
  EXPECT_EQ(rows.values[0], 1);
  EXPECT_EQ(rows.values[1], 1);
}

// With -1 as the second minutes field, the ratio is 1 rather than the 240*600/5/60 of the
// one-record case.
TEST(RankingFile, VolumeRatioBeforeTheFirstMinuteIsOne) {
  Rows rows(1);
  rows.Read(4, FileBytes().Head().Dbl(600).Dbl(5), {240, -1});
  EXPECT_DOUBLE_EQ(rows.values[0], 1);
}

// The file's prices fill only the quote fields that are zero, and only when both file prices are
// nonzero. A present last or settle is never overwritten.
TEST(RankingFile, ChangeFillsMissingQuotePrices) {
  struct Case {
    const char *what;
    int32_t fileLast, fileRef;
    int32_t quoteLast, quoteSettle;
    int32_t wantLast, wantSettle;
  };
  const Case cases[] = {
      {"both missing", 1100, 1000, 0, 0, 1100, 1000},
      {"last missing", 1100, 1000, 0, 990, 1100, 990},
      {"settle missing", 1100, 1000, 1050, 0, 1050, 1000},
      {"both present", 1100, 1000, 1050, 990, 1050, 990},
      {"file last 0", 0, 1000, 0, 0, 0, 0},
      {"file reference 0", 1100, 0, 0, 0, 0, 0},
  };
  for (const auto &c : cases) {
    Rows rows(1);
    rows.quotes[0].last = c.quoteLast;
    rows.quotes[0].preSettle = c.quoteSettle;
    rows.Read(1, FileBytes().Head().Int(c.fileLast).Int(c.fileRef));
    const int32_t last = rows.quotes[0].last;  // copies: the record is packed
    const int32_t settle = rows.quotes[0].preSettle;
    EXPECT_EQ(last, c.wantLast) << c.what;
    EXPECT_EQ(settle, c.wantSettle) << c.what;
  }
}

// Any of a null quote, a zero settle or a zero last gives kNoValue. Otherwise 90 against 100 gives
// -10.
TEST(RankingFile, QuoteChangeForTheFallingList) {
  StkQuoteRecord q{};
  EXPECT_EQ(QuoteChangeValue(nullptr), kNoValue);
  EXPECT_EQ(QuoteChangeValue(&q), kNoValue);
  q.last = 90;
  EXPECT_EQ(QuoteChangeValue(&q), kNoValue);
  q.preSettle = 100;
  EXPECT_DOUBLE_EQ(QuoteChangeValue(&q), -10);
  q.last = 0;
  EXPECT_EQ(QuoteChangeValue(&q), kNoValue);
}

TEST(RankingFile, ChainOrderAndPanes) {
  std::vector<std::pair<int, int>> chain;
  // The chain runs from FirstRequest through NextRequest until tag 0. It pairs each tag with a
  // column: 1, 6, 2, 3, 4, 5 in that order.
  for (ChainStep s = FirstRequest(); s.tag != 0; s = NextRequest(s.tag)) chain.emplace_back(s.tag, s.column);
  const std::vector<std::pair<int, int>> want = {{1, 11}, {6, 21}, {2, 20}, {3, 12}, {4, 13}, {5, 8}};
  EXPECT_EQ(chain, want);
  const int panes[] = {-1, 0, 2, 6, 7, 8, 1, -1};
  // FirstPaneOf gives -1 for tags 0 and 7, the tags outside the chain.
  for (int tag = 0; tag < 8; ++tag) EXPECT_EQ(FirstPaneOf(tag), panes[tag]) << tag;
}

// The partial sort ranks the first Q values; a value sorted into place by
// the falling-list pass and an unranked fallback sorted last.
TEST(RankingSort, PartialPassesAndEqualValues) {
  struct Case {
    const char *what;
    std::vector<double> values;
    int passes;
    bool descending;
    std::vector<double> wantValues;  // the first `passes` only
    std::vector<uint16_t> wantIndexes;
  };
  // For {1, 5, 3, 5, 2} with three passes, the two 5s keep their original order, so the indexes
  // read 1, 3, 2. The value -1e15 sorts last when highest first, and 1e15 sorts last when lowest
  // first. Twenty passes over two values sort both.
  const Case cases[] = {
      {"highest first", {1, 5, 3, 5, 2}, 3, true, {5, 5, 3}, {1, 3, 2}},
      {"lowest first", {1, 5, 3, 5, 2}, 2, false, {1, 2}, {0, 4}},
      {"fallback last", {-1e15, 2, 1}, 3, true, {2, 1, -1e15}, {1, 2, 0}},
      {"no value last in the falling list", {1e15, -2, 1}, 3, false, {-2, 1, 1e15}, {1, 2, 0}},
      {"passes above the count", {2, 1}, 20, false, {1, 2}, {1, 0}},
  };
  for (const auto &c : cases) {
    std::vector<double> values = c.values;
    std::vector<STKPTR> handles(values.size());
    for (size_t i = 0; i < handles.size(); ++i) {
      handles[i].market = 0;
      handles[i].index = static_cast<uint16_t>(i);
    }
    // Only the first `passes` slots are checked; the order behind them is left to the sort.
    SortInstrumentsByValue(handles.data(), values.data(), static_cast<int>(values.size()), c.passes, c.descending);
    for (size_t i = 0; i < c.wantValues.size(); ++i) {
      EXPECT_EQ(values[i], c.wantValues[i]) << c.what << " " << i;
      EXPECT_EQ(handles[i].index, c.wantIndexes[i]) << c.what << " " << i;
    }
  }
}

TEST(RankingSort, RankedCount) {
  const int cases[][3] = {{5, 12, 5}, {100, 12, 20}, {100, 21, 21}, {7168, 0, 20}, {0, 30, 0}, {15, 30, 15}};
  // Every case equals the smaller of the count and the larger of the second argument and 20. For
  // example, 100 and 12 give 20, and 15 and 30 give 15.
  for (const auto &c : cases) EXPECT_EQ(RankedCount(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

TEST(RankingRow, PriceFlags) {
  StkQuoteRecord q{};
  q.preSettle = 100;
  const struct {
    bool hasPrice;
    int32_t last;
    uint32_t flags;
  } cases[] = {{false, 110, kPriceNone}, {true, 110, kPriceUp}, {true, 100, kPriceEqual}, {true, 90, 0}};
  for (const auto &c : cases) {
    q.last = c.last;
    EXPECT_EQ(PriceFlags(c.hasPrice, &q), c.flags) << c.last;
  }
  EXPECT_EQ(PriceFlags(true, nullptr), kPriceNone);
}

// In panes 0 and 3 the bits follow the price flag, not the value: up is rising, equal is
// unchanged, none is neutral. Panes 1, 2, 4 and 5 go by value against 0.001: 0.001 is rising,
// 0.0009 and -0.0009 are unchanged, -0.001 sets nothing.
TEST(RankingRow, ValueBitsPerPane) {
  const struct {
    int pane;
    double value;
    uint32_t price, bits;
  } cases[] = {
      {0, -3, kPriceUp, kValueRising},  {3, 3, kPriceEqual, kValueUnchanged}, {0, 1, kPriceNone, kValueNeutral},
      {3, 1, 0, 0},                     {1, 0.001, 0, kValueRising},          {4, 0.0009, 0, kValueUnchanged},
      {2, -0.0009, 0, kValueUnchanged}, {5, -0.001, 0, 0},                    {2, 50, kPriceNone, kValueRising},
      {6, -1, 0, kValueRising},         {7, 5, kPriceUp, kValueNeutral},      {8, 0, 0, kValueNeutral},
  };
  for (const auto &c : cases) EXPECT_EQ(ValueBits(c.pane, c.value, c.price), c.bits) << c.pane << " " << c.value;
}

TEST(RankingLayout, FontSizeAndRows) {
  const int fonts[][2] = {{1200, 25}, {600, 15}, {300, 15}, {0, 15}, {900, 22}, {1000, 25}};
  for (const auto &c : fonts) EXPECT_EQ(FontSize(c[0]), c[1]) << c[0];
  // A zero row height gives 0 rows, as does a height too small for one row.
  const int rows[][3] = {{900, 20, 14}, {480, 20, 7}, {59, 20, 0}, {10, 20, 0}, {100, 0, 0}};
  for (const auto &c : rows) EXPECT_EQ(RowsPerPane(c[0], c[1]), c[2]) << c[0];
}

TEST(RankingRow, TextsAndColours) {
  const struct {
    int pane;
    double value;
    const char *text;
  } values[] = {{0, 1.234, "1.23"}, {2, 1.2345, "1.234"}, {5, -0.5, "-0.500"}, {7, 2, "2.000"},
                {8, 12345.6789, "12345.68"}, {0, -kNoValue, "---"}, {3, kNoValue, "---"}, {4, 0, "0.00"}};
  for (const auto &c : values) EXPECT_EQ(ValueText(c.pane, c.value), c.text) << c.pane << " " << c.value;
  EXPECT_EQ(PriceText(0), "---");
  EXPECT_EQ(PriceText(12345678.90), "12345678.90");
  // The digits are printf's, halfway cases and long texts included.
  const double awkward[] = {0.125, 0.375, 2.675, 1.005, -0.0, -0.001, 1e15 + 1, -1e15 + 1, 1e22, 1e300, 0.1 + 0.2};
  for (double v : awkward) {
    for (int decimals : {2, 3}) {
      char expected[64];
      std::snprintf(expected, sizeof expected, "%.*f", decimals, v);
      // Pane 2 stands for three decimals and pane 0 for two, checked against snprintf with the
      // same precision.
      EXPECT_EQ(ValueText(decimals == 3 ? 2 : 0, v), expected) << v;
    }
    // A zero price prints as dashes (the comparison also holds for -0.0), so zero is left out of
    // the price check.
    if (v != 0) {
      char expected[64];
      std::snprintf(expected, sizeof expected, "%.2f", v);
      EXPECT_EQ(PriceText(v), expected) << v;
    }
  }
  const struct {
    uint32_t flags;
    int price, value;
  } colours[] = {{kPriceEqual | kPriceUp, 20, 19}, {kPriceNone, 48, 19}, {kPriceUp, 21, 19}, {0, 19, 19},
                 {kValueUnchanged | kValueRising, 19, 20}, {kValueNeutral, 19, 48}, {kValueRising, 19, 21}};
  for (const auto &c : colours) {
    EXPECT_EQ(PriceColour(c.flags), c.price) << c.flags;
    EXPECT_EQ(ValueColour(c.flags), c.value) << c.flags;
  }
}

TEST(RankingLayout, RowUnderTheMouse) {
  // With 20-pixel rows and 12 rows, each case fits y/20 - 1 held between 0 and 11: 40 is row 1 and
  // 239 is row 10. A zero row height or zero rows gives 0.
  const int cases[][4] = {{0, 20, 12, 0},   {19, 20, 12, 0},  {20, 20, 12, 0}, {39, 20, 12, 0},
                          {40, 20, 12, 1},  {239, 20, 12, 10}, {240, 20, 12, 11}, {900, 20, 12, 11},
                          {50, 0, 12, 0},   {500, 20, 0, 0}};
  for (const auto &c : cases) EXPECT_EQ(RowAt(c[0], c[1], c[2]), c[3]) << c[0] << " " << c[1] << " " << c[2];
}

// Cursor moves over the grid of lists, with 12 rows per pane.
TEST(RankingKeys, MovesAndWraps) {
  // These are the Windows virtual-key codes for the left, up, right and down arrows.
  constexpr unsigned L = 0x25, U = 0x26, R = 0x27, D = 0x28;
  const struct {
    const char *what;
    int pane, row;
    unsigned key;
    int wantPane, wantRow;
  } cases[] = {
      {"left wraps to the third column", 0, 4, L, 2, 4},
      {"left", 4, 7, L, 3, 7},
      {"right wraps to the first column", 5, 3, R, 3, 3},
      {"right", 6, 0, R, 7, 0},
      {"up within the pane", 4, 3, U, 4, 2},
      {"up from row 0 to the pane above", 4, 0, U, 1, 11},
      {"up wraps to the bottom row", 2, 0, U, 8, 11},
      {"down within the pane", 1, 5, D, 1, 6},
      {"down through an empty row", 1, 10, D, 1, 11},
      {"down from the last row", 1, 11, D, 4, 0},
      {"down wraps to the top row", 7, 11, D, 1, 0},
  };
  for (const auto &c : cases) {
    GridCursor grid;
    // A fresh GridCursor starts on pane 0 row 0, as the last check shows, so row 0 is cleared
    // before each case puts the cursor on its own pane.
    grid.rows[0] = -1;
    grid.current = c.pane;
    grid.rows[c.pane] = c.row;
    EXPECT_TRUE(MoveCursor(grid, c.key, 12)) << c.what;
    EXPECT_EQ(grid.current, c.wantPane) << c.what;
    EXPECT_EQ(grid.rows[c.wantPane], c.wantRow) << c.what;
    for (int p = 0; p < kPaneCount; ++p) {
      if (p == c.wantPane) continue;
      // After a move, only the pane reached keeps a row; every other pane, including the one left,
      // holds -1.
      EXPECT_EQ(grid.rows[p], -1) << c.what << " pane " << p;
    }
  }
  GridCursor grid;
  // The Return key is not a move: the call returns false and the cursor stays on pane 0 row 0.
  EXPECT_FALSE(MoveCursor(grid, 0x0D, 12));
  EXPECT_EQ(grid.current, 0);
  EXPECT_EQ(grid.rows[0], 0);
}

}  // namespace
