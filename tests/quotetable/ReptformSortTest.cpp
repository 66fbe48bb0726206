/*
 * Tests how the quote table orders its rows. Some columns are sorted locally from block order,
 * codes and stored values. Others are ranked from result files whose records each start with an
 * instrument reference (market code, index) followed by the column's fields. The fixture shows an
 * OwnBlock's members as rows (Show), sorts with SortBy or loads ranking bytes with Rank, and reads
 * the key each row received (KeyOf). Rows without a value receive a missing key, −1e15 when
 * descending and +1e15 when ascending, so they sort last either way. Request sending, reply
 * handling and the free sort helpers are checked separately.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/base/FileIO.h"
#include "net/info/InfoReplies.h"
#include "options/bond/BondTables.h"
#include "quotetable/ColumnValue.h"
#include "quotetable/Ranking/RankingKeyReader.h"
#include "quotetable/Ranking/RowSorts.h"
#include "quotetable/Ranking/StoreRankingSources.h"
#include "tests/quotetable/ReportFixture.h"
#include "tests/quotetable/ReportSortSupport.h"

namespace reporttest {
namespace {

using reportsorttest::OwnBlock;
using reportsorttest::RecordBytes;

// Key given to a row without a value in a descending ranking.
constexpr double kMissingDown = -1e15;

class ReportSort : public ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    report = MakeReport(PaneData({shfe}));
  }

  // The block's members become the rows, in member order.
  void Show(OwnBlock &block) {
    report->CurrentBlock = &block.record;
    report->RowCount = block.record.count;
    std::copy(block.members.begin(), block.members.end(), report->Rows);
    // Show only copies rows and never sorts; the grid keeps one fixed row and at least two rows in
    // all.
    report->DrawGrid1->RowCount = std::max(report->RowCount + 1, 2);
  }

  // Sorts by a column the table sorts itself.
  void SortBy(int column, uint8_t descending) {
    report->Attr.SortColumn = column;
    report->SortDescending = descending;
    report->SortRows(false);
  }

  std::vector<std::pair<int, int>> RowInstruments() const {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < report->RowCount; ++i) out.emplace_back(int{report->Rows[i].market}, int{report->Rows[i].index});
    return out;
  }

  // Applies a ranking result of these bytes for a column.
  void Rank(OwnBlock &block, int column, uint8_t descending, const std::string &bytes) {
    report->CurrentBlock = &block.record;
    report->Attr.SortColumn = column;
    report->SortDescending = descending;
    tree.Write("ZenkUser/rank.tmp", bytes);
    // The path is relative to the folder the loader reads from and resolves to the fixture tree's
    // ZenkUser folder.
    ASSERT_TRUE(report->LoadRankingFile("..\\..\\ZenkUser\\rank.tmp"));
  }

  // The key of the row showing an instrument.
  double KeyOf(int market, int index) const {
    for (int i = 0; i < report->RowCount; ++i) {
      if (report->Rows[i].market == market && report->Rows[i].index == index) return report->SortKeys[i];
    }
    // The failure is non-fatal; 0 is returned so the calling expectation fails as well.
    ADD_FAILURE() << "no row of " << market << "," << index;
    return 0;
  }

  TReport *report = nullptr;
};

TEST_F(ReportSort, ColumnZeroGivesTheBlockOrderDescendingAndTheReverseAscending) {
  OwnBlock block(kUserBlock, {{0, 0}, {0, 1}, {0, 2}, {1, 0}});
  // The swaps make member order differ from position order, so a sort by position is observable.
  std::swap(block.members[0], block.members[2]);
  std::swap(block.members[1], block.members[3]);
  for (uint8_t descending : {1, 0}) {
    // Show is repeated so each direction starts from the swapped member order.
    Show(block);
    SortBy(0, descending);
    std::vector<int> positions;
    for (int i = 0; i < report->RowCount; ++i) positions.push_back(int{report->Rows[i].position});
    EXPECT_EQ(positions, descending ? std::vector<int>({0, 1, 2, 3}) : std::vector<int>({3, 2, 1, 0}));
  }
}

TEST_F(ReportSort, CodesSortByMarketKindAndCodeWithUnresolvedRowsLastBothWays) {
  OwnBlock block(kUserBlock, {{1, 0}, {0, 99}, {0, 1}, {0, 0}});
  Show(block);
  SortBy(1, 1);
  // Column 1 orders market 0 before market 1, then by code. {0, 99} resolves to no instrument and
  // goes last.
  EXPECT_EQ(RowInstruments(), (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {0, 99}}));
  Show(block);
  // Column 9 with the ascending flag reverses the resolved rows, while the unresolved row still
  // stays last.
  SortBy(9, 0);
  EXPECT_EQ(RowInstruments(), (std::vector<std::pair<int, int>>{{1, 0}, {0, 1}, {0, 0}, {0, 99}}));
}

TEST_F(ReportSort, LocalValuesWithoutAValueStayLastBothWays) {
  BondInfoFields b{};
  b.marketCode = 5000;
  std::strcpy(b.code, "010303");
  b.accruedInterest = 1.2;
  WriteBondInfo(Store(3).bondInfo[0], b);
  OwnBlock block(kUserBlock, {{0, 1}, {3, 0}, {1, 0}});
  for (uint8_t descending : {1, 0}) {
    Show(block);
    SortBy(63, descending);
    // Only bond {3, 0} has an accrued-interest value; the others keep their member order after it
    // in both directions.
    EXPECT_EQ(RowInstruments(), (std::vector<std::pair<int, int>>{{3, 0}, {0, 1}, {1, 0}}));
  }
}

TEST_F(ReportSort, FinanceValuesSortAsStoredAndZeroWithoutFinanceRecords) {
  ASSERT_NE(Store(0).finance, nullptr);
  Store(0).finance[1].netAssetsPerShare = 5;
  Store(0).finance[0].netAssetsPerShare = -1;
  OwnBlock block(kUserBlock, {{0, 0}, {1, 0}, {0, 1}});
  Show(block);
  SortBy(46, 1);
  // Keys are 5 for {0, 1}, 0 for market 1 (no finance records) and −1 for {0, 0}, giving that
  // order descending.
  EXPECT_EQ(RowInstruments(), (std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {0, 0}}));
}

TEST_F(ReportSort, SelectsTheViewsInstrumentOrTheFirstRowAfterResetToTop) {
  OwnBlock block(kUserBlock, {{0, 0}, {0, 1}, {1, 0}});
  Show(block);
  report->Attr.Instrument = H(0, 0);
  SortBy(0, 0);
  // Ascending puts {0, 0} last, in grid row 3, and the selection follows the view's instrument
  // there.
  EXPECT_EQ(report->DrawGrid1->Row, 3);
  EXPECT_EQ(report->Attr.Instrument.market, 0);
  EXPECT_EQ(report->Attr.Instrument.index, 0);
  report->ResetToTop = 1;
  SortBy(0, 1);
  // ResetToTop selects the first data row instead and is cleared once used.
  EXPECT_EQ(report->DrawGrid1->Row, 1);
  EXPECT_EQ(report->ResetToTop, 0);
  EXPECT_EQ(report->Attr.Instrument.index, 0);
}

TEST_F(ReportSort, OnlyColumnsWithKeysAreSortable) {
  for (int c : {15, 16, 17, 18, 19, 22, 23, 31, 35, 44, 54, 55, 56, 58, -1, 90, 255}) {
    EXPECT_FALSE(TReport::IsSortableColumn(c)) << c;
  }
  for (int c : {0, 1, 2, 9, 11, 14, 20, 21, 30, 45, 46, 53, 57, 59, 63, 74, 81, 87, 89}) {
    EXPECT_TRUE(TReport::IsSortableColumn(c)) << c;
  }
}

struct KeyCase {
  int column;
  std::pair<int, int> member;
  std::string record;  // after the instrument reference
  double key;
};

// Builds a record's fields from 32-bit integers.
std::string Fields(std::initializer_list<int32_t> ints) {
  RecordBytes r;
  for (int32_t v : ints) r.I32(v);
  return r.str();
}

std::string Doubles(std::initializer_list<double> values) {
  RecordBytes r;
  for (double v : values) r.F64(v);
  return r.str();
}

TEST_F(ReportSort, RankingRecordsOfEverySizeGiveTheirKeys) {
  // Trade unit 10 and 240 total minutes for {0, 1} enter column 13's expected key: 240 × 600 / 10
  // / 10 = 144.
  Store(0).names[1].tradeUnit = 10;
  Store(0).info.kinds[1].totalMinutes = 240;
  Store(0).info.kinds[1].currentMinuteIndex = 9;
  // Examples traced from the numbers: column 6 turns 1234 into 12.34 for {0, 1}, but {0, 2} has
  // price divisor 0. Column 11 gives (1100 − 1000) / 1000 × 100 = 10, and column 12 gives (1100 −
  // 900) / 1000 × 100 = 20. A zero divisor field gives the missing key, while column 21 with a
  // zero first field yields 0.
  const std::vector<KeyCase> cases = {
      {6, {0, 1}, Fields({1234}), 12.34},
      {2, {0, 2}, Fields({1234}), kMissingDown},  // price divisor 0
      {59, {0, 1}, Fields({77}), 77},
      {88, {0, 1}, Fields({1234}), 12.34},
      {7, {0, 1}, Doubles({5000}), 500},
      {8, {0, 1}, Doubles({5000}), 5000},
      {10, {0, 1}, Fields({1100, 1000}), 1},
      {10, {0, 1}, Fields({0, 1000}), kMissingDown},
      {10, {0, 2}, Fields({1100, 1000}), kMissingDown},  // price divisor 0
      {11, {0, 1}, Fields({1100, 1000}), 10},
      {11, {0, 1}, Fields({1100, 0}), kMissingDown},
      {30, {1, 0}, Fields({500, 300}), 200},
      {30, {0, 1}, Fields({500, 300}), kMissingDown},  // not a futures-type market
      {12, {0, 1}, Fields({1100, 900, 1000}), 20},
      {12, {0, 1}, Fields({1100, 900, 0}), kMissingDown},
      {13, {0, 1}, Doubles({600, 10}), 240.0 * 600 / 10 / 10},
      {13, {0, 1}, Doubles({600, 0.005}), kMissingDown},
      {20, {0, 1}, Doubles({30, 10}), 50},
      {20, {0, 1}, Doubles({0, 0}), kMissingDown},
      {21, {0, 1}, Fields({0, 1000}), 0},
      {84, {0, 1}, Doubles({0.5}), kMissingDown},  // no option data
      {87, {0, 1}, Fields({0, 0}) + Doubles({0.5}), kMissingDown},
  };
  for (const KeyCase &c : cases) {
    OwnBlock block(kUserBlock, {c.member});
    const int16_t code = Store(c.member.first).marketCode;
    // Store(market).marketCode translates the row's market into the code the reference carries.
    Rank(block, c.column, 1, RecordBytes().Ref(code, static_cast<uint16_t>(c.member.second)).str() + c.record);
    EXPECT_DOUBLE_EQ(KeyOf(c.member.first, c.member.second), c.key) << "column " << c.column;
  }
}

TEST_F(ReportSort, StrengthIsAgainstTheStockMarketsChangeAndZeroElsewhere) {
  OwnBlock block(kUserBlock, {{0, 1}, {1, 0}, {0, 0}});
  RecordBytes file;
  // {0, 1} gains 20% against the market's 10%, so its key is 10. Market 1 is not the stock market
  // and gets 0, and the zero price of {0, 0} gives the missing key.
  file.Ref(1000, 0).I32(1100).I32(1000);  // market 1000: +10%
  file.Ref(1001, 0).I32(0).I32(0);
  file.Ref(1000, 1).I32(1200).I32(1000);
  file.Ref(2200, 0).I32(1200).I32(1000);
  file.Ref(1000, 0).I32(0).I32(1000);
  Rank(block, 14, 1, file.str());
  EXPECT_DOUBLE_EQ(KeyOf(0, 1), 10);
  EXPECT_DOUBLE_EQ(KeyOf(1, 0), 0);
  EXPECT_DOUBLE_EQ(KeyOf(0, 0), kMissingDown);
}

TEST_F(ReportSort, AShortFileLeavesTheUnreadRowsLastBothWays) {
  OwnBlock block(kUserBlock, {{1, 0}, {0, 1}, {0, 0}});
  RecordBytes file;
  // One whole record for {1, 0}, then a reference and a 3-byte fragment. Only the market-1 row
  // gets a key and sorts first.
  file.Ref(2200, 0).I32(100).Ref(1000, 1).Partial(3);
  for (uint8_t descending : {1, 0}) {
    Rank(block, 6, descending, file.str());
    ASSERT_EQ(report->RowCount, 3);
    EXPECT_EQ(int{report->Rows[0].market}, 1);
    EXPECT_EQ(report->SortKeys[1], descending ? -1e15 : 1e15);
    EXPECT_EQ(report->SortKeys[2], descending ? -1e15 : 1e15);
  }
}

TEST_F(ReportSort, TheFastChangeIsStoredOnlyForAReferenceOfAKnownInstrument) {
  OwnBlock block(kUserBlock, {{0, 1}});
  // Each record is read into the row's key whatever its reference names. Only {2200, 0}, a known
  // instrument, also stores the fast change in its quote; the unknown code 9999 and index 50 store
  // nothing.
  for (auto [code, index] : {std::pair<int16_t, uint16_t>{9999, 0}, {1000, 50}, {2200, 0}}) {
    Rank(block, 21, 1, RecordBytes().Ref(code, index).I32(1100).I32(1000).str());
    EXPECT_DOUBLE_EQ(KeyOf(0, 1), 10);
  }
  EXPECT_FLOAT_EQ(float{Q(1, 0).fastChange}, 10.0f);
  EXPECT_FLOAT_EQ(float{Q(0, 1).fastChange}, 0.0f);
}

TEST_F(ReportSort, MembersOfUnknownInstrumentsAreSkippedWithoutWrites) {
  OwnBlock block(kUserBlock, {{0, 99}, {77, 0}, {0, 1}});
  RecordBytes file;
  for (int i = 0; i < 3; ++i) file.Ref(1000, 1).I32(555).I32(444);
  // Members {0, 99} and {77, 0} name no instrument; they take the missing key and their records
  // write no prices.
  Rank(block, 75, 1, file.str());
  ASSERT_EQ(report->RowCount, 3);
  EXPECT_DOUBLE_EQ(KeyOf(0, 99), kMissingDown);
  EXPECT_DOUBLE_EQ(KeyOf(77, 0), kMissingDown);
  EXPECT_EQ(int32_t{Q(0, 1).last}, 555);  // the row's own instrument takes the prices
  EXPECT_EQ(int32_t{Q(0, 1).preSettle}, 444);
}

TEST_F(ReportSort, AFourHundredMemberBlockIsRankedByItsFirst320Members) {
  std::vector<std::pair<int, int>> members;
  for (int i = 0; i < 400; ++i) members.emplace_back(0, i % 2);
  OwnBlock block(3, members);
  RecordBytes file;
  // Values rise with m, so the descending ranking puts positions 319 .. 0 first, and the 80
  // unranked members follow.
  for (int m = 0; m < 320; ++m) file.Ref(1000, static_cast<uint16_t>(m % 2)).I32(100 + m);
  Rank(block, 6, 1, file.str());
  ASSERT_EQ(report->RowCount, 400);
  for (int r = 0; r < 320; ++r) EXPECT_EQ(int{report->Rows[r].position}, 319 - r);
  std::set<int> last;
  for (int r = 320; r < 400; ++r) last.insert(int{report->Rows[r].position});
  EXPECT_EQ(last.size(), 80u);
  EXPECT_EQ(*last.begin(), 320);
}

class ReportRankingRequest : public ReportSort {
 protected:
  void SetUp() override {
    ReportSort::SetUp();
    // The loopback client captures the ranking requests the sort sends.
    ASSERT_NO_FATAL_FAILURE(info.Start());
  }
  reportsorttest::LoopbackInfoClient info;
};

TEST_F(ReportRankingRequest, ListBlocksSendAtMost320MembersOtherBlocksTheirId) {
  std::vector<std::pair<int, int>> members;
  for (int i = 0; i < 400; ++i) members.emplace_back(0, i % 3);
  OwnBlock list(3, members);
  BlockRecord *market = FindBlockById(shfe);
  ASSERT_NE(market, nullptr);
  struct Case {
    BlockRecord *block;
    int column;
    int requests;
    int countOrBlock;
  };
  report->RankingRequestSeq = 7;
  // A 400-member list block sends one request with its count capped at 320, and the market block
  // sends its id. Column 17 is not sortable and sends nothing.
  for (const Case &c : {Case{&list.record, 11, 1, 320}, Case{market, 11, 1, shfe}, Case{&list.record, 17, 0, 0}}) {
    // The queue is reset so each case counts only its own requests.
    ResetRequestQueue();
    report->CurrentBlock = c.block;
    report->RowCount = c.block->count;
    report->DrawGrid1->RowCount = c.block->count + 1;
    SortBy(c.column, 1);
    const std::vector<RequestSlot> slots = reportsorttest::LoopbackInfoClient::RankingSlots();
    ASSERT_EQ(static_cast<int>(slots.size()), c.requests) << c.column;
    if (c.requests == 0) continue;
    EXPECT_EQ(slots[0].param, static_cast<uint32_t>(c.column));
    EXPECT_EQ(slots[0].shortArg3, c.countOrBlock);
    // The sequence set above is echoed as the result parameter so the reply can be matched.
    EXPECT_EQ(slots[0].resultParam, 7);
    EXPECT_EQ(slots[0].replyWindow, reinterpret_cast<HWND>(static_cast<intptr_t>(report->ViewId)));
  }
}

TEST_F(ReportSort, OnlyTheCurrentRequestsFileIsReadAndEveryFileIsDeleted) {
  ASSERT_TRUE(EnsurePrivateTempFolder());
  OwnBlock block(kUserBlock, {{0, 1}});
  report->CurrentBlock = &block.record;
  report->Attr.SortColumn = 6;
  report->RankingRequestSeq = 5;
  const std::string path = RankingResultPath(123);
  auto write = [&] {
    const int32_t f = FileOpen(path.c_str(), "wb", 0);
    ASSERT_GT(f, 0);
    const std::string bytes = RecordBytes().Ref(1000, 1).I32(100).str();
    FileWrite(f, bytes.data(), 1, bytes.size());
    FileClose(f);
  };
  struct Case {
    WPARAM wParam;
    LPARAM seq;
    int rows;
  };
  // The first reply carries sequence 4, not the current 5, and is not read. The second carries 5
  // with the 0x10000 bit and yields the one row.
  for (const Case &c : {Case{123, 4, 0}, Case{0x10000 | 123, 5, 1}}) {
    report->RowCount = 0;
    write();
    SendMessageA(report->Handle, kMsgRankingReady, c.wParam, c.seq);
    EXPECT_EQ(report->RowCount, c.rows);
    // FileOpen failing shows the result file is deleted after either reply.
    EXPECT_LE(FileOpen(path.c_str(), "rb", 0), 0);
  }
  RemovePrivateTempFolder();
}

TEST(RankingKeyReaderTest, ColumnsWithoutKeyRulesWriteNothing) {
  StoreRankingSources sources;
  BLKSTKPTR member{};
  BLKSTKPTR row{};
  row.position = 77;
  double key = 3;
  const uint8_t bytes[32] = {};
  // Read returns false for these columns and leaves both the row and the key untouched.
  for (int c : {0, 1, 9, 15, 22, 31, 46, 63, 74, 90}) {
    RankingKeyReader reader(sources, c, true);
    EXPECT_FALSE(reader.Read(bytes, sizeof bytes, &member, 1, &row, &key)) << c;
    EXPECT_EQ(int{row.position}, 77);
    EXPECT_EQ(key, 3);
  }
}

TEST(RowSortsTest, RankRowsByKeysMovesRowsWithTheirKeysEitherWay) {
  for (bool descending : {true, false}) {
    std::vector<double> keys = {3, -1e15, 7, 1, 7, 0, 5, 2, 9};
    std::vector<BLKSTKPTR> rows(keys.size());
    // Positions encode the keys (99 stands for −1e15), so after the sort each row must still match
    // its key; the duplicate 7s test ties.
    for (size_t i = 0; i < rows.size(); ++i) rows[i].position = static_cast<uint16_t>(keys[i] < -1 ? 99 : keys[i]);
    RankRowsByKeys(rows.data(), keys.data(), static_cast<int>(keys.size()), descending);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end(), [&](double a, double b) { return descending ? a > b : a < b; }));
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(int{rows[i].position}, keys[i] < -1 ? 99 : static_cast<int>(keys[i]));
    }
  }
}

TEST(RowSortsTest, SortInstrumentsByValueBringsTheFirstPassesExtremesInOrder) {
  struct Case {
    int passes;
    bool descending;
    std::vector<double> values;
    std::vector<uint16_t> order;  // instrument indexes after the sort
  };
  const std::vector<Case> cases = {
      {2, true, {1, 5, 3, 5, 4}, {1, 3, 0, 4, 2}},
      {2, false, {4, 1, 3, 1, 0}, {4, 1, 0, 3, 2}},
      {0, true, {1, 5, 3}, {0, 1, 2}},
      {9, true, {1, 5, 3}, {1, 2, 0}},
  };
  for (const Case &c : cases) {
    std::vector<double> values = c.values;
    std::vector<STKPTR> handles(values.size());
    for (size_t i = 0; i < handles.size(); ++i) handles[i].index = static_cast<uint16_t>(i);
    SortInstrumentsByValue(handles.data(), values.data(), static_cast<int>(values.size()), c.passes, c.descending);
    std::vector<uint16_t> order;
    for (const STKPTR &h : handles) order.push_back(h.index);
    EXPECT_EQ(order, c.order) << c.passes << " " << c.descending;
  }
}

TEST_F(ReportSort, TreasuryFuturesRanksWithoutAValueGetTheMissingKey) {
  const StkNameRecord *bond = &Store(3).names[0];
  const BondInfoRecord *info = &Store(3).bondInfo[0];
  const BondValueRecord *value = &Store(3).bondValues[0];
  // Each rank function returns its last argument, the missing value, whenever bond information,
  // the conversion factor or the bond itself is absent.
  EXPECT_EQ(RankTFNetBasis(bond, info, value, 100000, 1, kMissingDown), kMissingDown);  // no bond information
  BondInfoFields b{};
  std::strcpy(b.code, "010303");
  WriteBondInfo(Store(3).bondInfo[0], b);
  EXPECT_EQ(RankTFBasisReturn(bond, info, value, 100000, 1, 1e15), 1e15);  // no conversion factor
  EXPECT_EQ(RankTFNetBasis(nullptr, info, value, 100000, 1, kMissingDown), kMissingDown);
}

TEST_F(ReportSort, TreasuryFuturesRanksUseTheRecordsBondPrice) {
  BondInfoFields b{};
  b.marketCode = 5000;
  std::strcpy(b.code, "010303");
  b.couponRate = 3.5f;
  WriteBondInfo(Store(3).bondInfo[0], b);
  const int32_t tf06 = 1020000;
  std::memcpy(reinterpret_cast<uint8_t *>(&Store(3).bondValues[0]) + 47, &tf06, 4);
  Q(2, 0).last = 98000;
  Q(3, 0).last = 102000;
  const double net = CalcTFNetBasis(&Store(3).names[0], &Q(3, 0), &Store(3).bondInfo[0], GetTFContractCode(1), tf06);
  const double back = CalcTFBasisReturn(&Store(3).names[0], &Q(3, 0), &Store(3).bondInfo[0], GetTFContractCode(1), tf06);
  ASSERT_NE(net, 0);
  // The live price is changed after the expected values are computed, so the ranks must take the
  // record's 102000, not the quote.
  Q(3, 0).last = 101500;
  OwnBlock block(kUserBlock, {{3, 0}});
  // Column 67 reads the bond price from the record's first field, column 71 from its second.
  Rank(block, 67, 1, RecordBytes().Ref(5000, 0).I32(102000).I32(0).str());
  EXPECT_NEAR(KeyOf(3, 0), net, 1e-9);
  Rank(block, 71, 1, RecordBytes().Ref(5000, 0).I32(0).I32(102000).str());
  EXPECT_NEAR(KeyOf(3, 0), back, 1e-9);
  // Column 68 has no TF09 conversion factor and gets the missing key.
  Rank(block, 68, 1, RecordBytes().Ref(5000, 0).I32(102000).I32(0).str());  // no TF09 factor
  EXPECT_EQ(KeyOf(3, 0), kMissingDown);
}

}  // namespace
}  // namespace reporttest
