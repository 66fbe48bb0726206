// The board's reading of ranking replies (every record layout, the
// reference records of column 14, matching by head) and its in-place sorts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "options/board/TStlRanking.h"
#include "options/board/TStlSorts.h"
#include "tests/optionsboard/RankingSupport.h"

namespace boardtest {
namespace {

// The bit pattern 0x80000000 as a signed value, the most negative int32; the column 2 case expects
// a field holding it to read as 0.
constexpr int32_t kInvalid = static_cast<int32_t>(0x80000000u);
// Ascending reads give a row without a usable value this sentinel. The descending read in
// RecordsLandOnTheirRowsByHead expects its negation instead.
constexpr double kMissing = 1e15;  // ascending

// Market 0 (code 2101, futures type 1): options 0-2, price divisor 10.
// Market 1 (code 1000, stock type 0) and market 2 (code 1001) one each.
class RankingReaderTest : public ::testing::Test {
 protected:
  // Rebuilds the instruments from nothing, so quotes, deltas and minute settings written by an
  // earlier case do not carry over. ValuesOfEveryLayout calls it again for each case.
  void SetUp() override {
    sources.Clear();
    // The reference into the deque stays valid through the later Add calls, since emplace_back on
    // a std::deque never moves existing elements. Divisor 10 turns a raw 12345 into 1234.5 in
    // column 6.
    option0 = &sources.Add(0, 0, 2101, 1, 10);
    for (uint16_t i = 1; i < 3; ++i) sources.Add(0, i, 2101, 1, 10);
    sources.Add(1, 0, 1000, 0, 100);
    sources.Add(2, 0, 1001, 0, 100);
  }
  // A filled cell for one instrument. The value-initialised cell used in
  // RecordsLandOnTheirRowsByHead stands for a row with no instrument.
  static TStlRankingCell Cell(uint8_t market, uint16_t index) { return {true, market, index}; }
  // Passes the string's bytes and length to the reader. It returns the per-cell values and reports
  // the reader's success through ok when one is given.
  std::vector<double> Read(int column, const std::string &bytes, const std::vector<TStlRankingCell> &cells,
                           bool descending = false, bool *ok = nullptr) {
    std::vector<double> values;
    const bool read = ReadTStlRanking(sources, column, descending, reinterpret_cast<const uint8_t *>(bytes.data()),
                                      bytes.size(), cells, values);
    if (ok != nullptr) *ok = read;
    return values;
  }
  // The result of Find is not checked, so the market and index must name an instrument added in
  // SetUp.
  StkQuoteRecord &Quote(uint8_t market, uint16_t index) {
    RankingInstrument in;
    sources.Find(market, index, in);
    return *in.quote;
  }
  FakeSources sources;
  FakeSources::Item *option0 = nullptr;
};

// One record of option 0 per case and the value it gives.
TEST_F(RankingReaderTest, ValuesOfEveryLayout) {
  struct Case {
    int column;
    std::string record;
    double value;
  };
  // Returns a fresh builder on each call, because I32 and F64 append to the builder they are
  // called on.
  auto head = [] { return RecordBytes(2101, 0); };
  // In the column 14 case, the 24 zero bytes are two all-zero reference records of 12 bytes each
  // (a 4-byte head and two int32 fields). A reference that gives no change counts as 0, so 130
  // over 100 reads as 30.
  const Case cases[] = {
      {6, head().I32(12345), 1234.5},
      {6, head().I32(0), kMissing},
      {2, head().I32(kInvalid), 0},
      {60, head().I32(20), 2},
      {59, head().I32(77), 77},
      {61, head().I32(-3), -3},
      {7, head().F64(1.5e6), 1.5e6},
      {86, head().F64(-0.25), -0.25},
      {10, head().I32(120).I32(100), 2},
      {10, head().I32(0).I32(100), kMissing},
      {11, head().I32(120).I32(100), 20},
      {11, head().I32(120).I32(kInvalid), kMissing},
      {11, head().I32(0).I32(100), kMissing},
      {14, std::string(24, '\0') + std::string(head().I32(130).I32(100)), 30},
      {21, head().I32(105).I32(100), 5},
      {21, head().I32(105).I32(0), kMissing},
      {30, head().I32(1200).I32(1195), 5},
      {12, head().I32(110).I32(90).I32(100), 20},
      {12, head().I32(110).I32(0).I32(100), kMissing},
      {13, head().F64(300).F64(100), 72},
      {13, head().F64(300).F64(0.001), kMissing},
      {13, head().F64(300).F64(1e9), kMissing},
      {20, head().F64(30).F64(10), 50},
      {20, head().F64(10).F64(-10), kMissing},
      {75, head().I32(50).I32(40), 10},
      {75, head().I32(40).I32(50), kMissing},
      {82, head().I32(40).I32(50), -10},
      {83, head().I32(0).I32(0), kMissing},
      {87, head().I32(50).I32(45).F64(0.5), 5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << "column " << c.column << ", value " << c.value);
    // Resets the fixture per case, because a read can write into option 0's quote or into the
    // delta store.
    SetUp();
    // Minute settings are restored after each SetUp, since Add leaves them zeroed.
    option0->kind.totalMinutes = 240;
    option0->kind.currentMinuteIndex = 9;
    bool ok = false;
    const std::vector<double> values = Read(c.column, c.record, {Cell(0, 0)}, false, &ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_DOUBLE_EQ(values[0], c.value);
  }
}

// The expected values fit 130 over 100 (30) less the reference change of each stock market. For
// code 1000 that is 110 over 100, giving 30 - 10 = 20. For code 1001 it is 95 over 100, giving 30
// + 5 = 35. Code 2101 has no reference and keeps 30.
TEST_F(RankingReaderTest, ColumnFourteenTakesTheReferenceOfItsMarket) {
  const std::string refs =
      std::string(RecordBytes(0, 0).I32(110).I32(100)) + std::string(RecordBytes(0, 0).I32(95).I32(100));
  const std::string body = std::string(RecordBytes(1000, 0).I32(130).I32(100)) +
                           std::string(RecordBytes(1001, 0).I32(130).I32(100)) +
                           std::string(RecordBytes(2101, 1).I32(130).I32(100));
  const std::vector<double> values = Read(14, refs + body, {Cell(1, 0), Cell(2, 0), Cell(0, 1)});
  EXPECT_EQ(values, (std::vector<double>{20, 35, 30}));
  // References that give no change (a or b not above 0) count as 0.
  const std::string flat =
      std::string(RecordBytes(0, 0).I32(0).I32(100)) + std::string(RecordBytes(0, 0).I32(95).I32(-1));
  EXPECT_EQ(Read(14, flat + body, {Cell(1, 0), Cell(2, 0)}), (std::vector<double>{30, 30}));
}

// Both quotes start at -1 as a marker. Option 0's 105 over 100 stores 5, while option 1, with no
// current price, keeps -1. The index 40000 and the market code -5 match no instrument and are
// skipped.
TEST_F(RankingReaderTest, FastChangeIsKeptOnlyWhenFormedAndItsHeadIsChecked) {
  Quote(0, 0).fastChange = -1;
  Quote(0, 1).fastChange = -1;
  const std::string bytes = std::string(RecordBytes(2101, 0).I32(105).I32(100)) +
                            std::string(RecordBytes(2101, 1).I32(0).I32(100)) +
                            std::string(RecordBytes(2101, 40000).I32(105).I32(100)) +
                            std::string(RecordBytes(-5, 0).I32(105).I32(100));
  const std::vector<double> values = Read(21, bytes, {Cell(0, 0), Cell(0, 1)});
  EXPECT_EQ(values, (std::vector<double>{5, kMissing}));
  EXPECT_FLOAT_EQ(float{Quote(0, 0).fastChange}, 5.0f);
  EXPECT_FLOAT_EQ(float{Quote(0, 1).fastChange}, -1.0f);
}

// Each type gets its own world with divisor 1. Only types 1, 4 and 5 give 10 - 4 = 6.
TEST_F(RankingReaderTest, OpenInterestChangeOnlyInFuturesTypeMarkets) {
  for (uint8_t type : {0, 1, 2, 3, 4, 5, 6}) {
    FakeSources world;
    world.Add(0, 0, 2101, type);
    std::vector<double> values;
    const std::string bytes = RecordBytes(2101, 0).I32(10).I32(4);
    ReadTStlRanking(world, 30, false, reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), {Cell(0, 0)},
                    values);
    EXPECT_EQ(values[0], type == 1 || type == 4 || type == 5 ? 6 : kMissing) << int{type};
  }
}

// With FakeSources, the option value is last less preSettle, so 50 - 44 = 6. A zero pre-settlement
// field in the record leaves the stored 44 alone. Option 1's last price is 0, so its value is
// missing and its delta 0.7 is not stored.
TEST_F(RankingReaderTest, OptionPricesAndDeltaGoIntoTheStores) {
  const std::string bytes = std::string(RecordBytes(2101, 0).I32(50).I32(0).F64(0.5)) +
                            std::string(RecordBytes(2101, 1).I32(0).I32(0).F64(0.7));
  Quote(0, 0).preSettle = 44;
  const std::vector<double> values = Read(87, bytes, {Cell(0, 0), Cell(0, 1)});
  EXPECT_EQ(values, (std::vector<double>{6, kMissing}));
  EXPECT_EQ(int32_t{Quote(0, 0).last}, 50);
  EXPECT_EQ(int32_t{Quote(0, 0).preSettle}, 44);
  EXPECT_EQ(sources.deltas.size(), 1u);
  EXPECT_EQ(sources.deltas[0], 0.5);
}

// Records find their rows by head: any order, foreign heads skipped, a
// second answer for one cell ignored, rows without a record or a cell at
// the sentinel of the direction.
TEST_F(RankingReaderTest, RecordsLandOnTheirRowsByHead) {
  const std::vector<TStlRankingCell> cells = {Cell(0, 0), {}, Cell(0, 1), Cell(0, 2)};
  // Option 2 gets 30 first; its second record of 70 is ignored. The foreign record of code 1000
  // has no cell. Option 1's record is cut to 7 bytes. Values are divided by 10, giving 1 and 3.
  const std::string bytes = std::string(RecordBytes(2101, 2).I32(30)) + std::string(RecordBytes(1000, 0).I32(99)) +
                            std::string(RecordBytes(2101, 0).I32(10)) + std::string(RecordBytes(2101, 2).I32(70)) +
                            std::string(RecordBytes(2101, 1).I32(20)).substr(0, 7);
  EXPECT_EQ(Read(6, bytes, cells), (std::vector<double>{1, kMissing, kMissing, 3}));
  EXPECT_EQ(Read(6, bytes, cells, true), (std::vector<double>{1, -kMissing, -kMissing, 3}));
}

// Each listed column has no layout and fails. Cell (0, 9) has no instrument in market 0, which
// holds only three.
TEST_F(RankingReaderTest, NoOrderWithoutALayoutOrForACellWithoutAnInstrument) {
  bool ok = true;
  const std::string bytes = RecordBytes(2101, 0).I32(1).I32(2);
  for (int column : {0, 1, 9, 62, 64, 73, 88, 89, 90}) {
    Read(column, bytes, {Cell(0, 0)}, false, &ok);
    EXPECT_FALSE(ok) << column;
  }
  Read(6, bytes, {Cell(0, 0), Cell(0, 9)}, false, &ok);
  EXPECT_FALSE(ok);
}

// ---- The sorts ------------------------------------------------------------------

// Equal values never swap with each other, but the Shell pass's swaps at a
// gap can carry one past another (the last case).
TEST(TStlSortsTest, ValuesSortWithTheirKeys) {
  struct Case {
    std::vector<double> values;
    bool descending;
    std::vector<int32_t> keys;  // keys start as 0, 1, 2, ...
  };
  // Third case: ascending puts 2, 5, 9 first and both sentinels last, in key order 1 then 3. Last
  // case: the three 1s come out as keys 3, 1, 5, the crossing noted above.
  const Case cases[] = {
      {{3, 1, 2}, false, {1, 2, 0}},
      {{3, 1, 2}, true, {0, 2, 1}},
      {{5, 1e15, 2, 1e15, 9}, false, {2, 0, 4, 1, 3}},
      {{5, -1e15, 2, -1e15, 9}, true, {4, 0, 2, 1, 3}},
      {{1, 1, 1, 1}, true, {0, 1, 2, 3}},
      {{2, 1, 2, 1, 2, 1}, false, {3, 1, 5, 0, 4, 2}},
      {{}, false, {}},
      {{7}, true, {0}},
  };
  for (const Case &c : cases) {
    std::vector<double> values = c.values;
    std::vector<int32_t> keys(values.size());
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = static_cast<int32_t>(i);
    // Keys and values are permuted together in place. The check below confirms each value still
    // sits with its key.
    TStlSortByValue(keys.data(), values.data(), static_cast<int>(values.size()), c.descending);
    EXPECT_EQ(keys, c.keys);
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(values[i], c.values[static_cast<size_t>(keys[i])]);
  }
}

// After the ascending pass, values read 0, 1, 1, 2, 2, 3 and equal ones keep their earlier order.
// The descending pass starts from that result, and its ties keep it too (0 before 2, 1 before 3).
TEST(TStlSortsTest, ShakerSortAloneIsStable) {
  std::vector<double> values = {2, 1, 2, 1, 3, 0};
  std::vector<int32_t> keys = {0, 1, 2, 3, 4, 5};
  TStlShakerSort(keys.data(), values.data(), 6, false);
  EXPECT_EQ(keys, (std::vector<int32_t>{5, 1, 3, 0, 2, 4}));
  TStlShakerSort(keys.data(), values.data(), 6, true);
  EXPECT_EQ(keys, (std::vector<int32_t>{4, 0, 2, 1, 3, 5}));
}

// The cases expect exactly -1, 0 or 1. "a" against "zzzzzz" is decided at the first byte, before
// length matters.
TEST(TStlSortsTest, CodeOrderIsASign) {
  EXPECT_EQ(TStlCodeOrder("a", "b"), -1);
  EXPECT_EQ(TStlCodeOrder("b", "a"), 1);
  EXPECT_EQ(TStlCodeOrder("IO2612", "IO2612"), 0);
  EXPECT_EQ(TStlCodeOrder("a", "zzzzzz"), -1);
  EXPECT_EQ(TStlCodeOrder("\xB0\xA1", "a"), 1);  // bytes compare unsigned
}

}  // namespace
}  // namespace boardtest
