// The column-set table: defaults, the round trip through Setting.ini, the
// integer lists and the set chosen for a block.
#include <gtest/gtest.h>

#include <cstring>

#include "market/blocks/BlockGroup.h"
#include "quotetable/ColumnSets.h"
#include "tests/quotetable/ColumnFixture.h"

namespace columntest {
namespace {

class ColumnSetsTest : public ColumnFixture {
 protected:
  void TearDown() override {
    // Freeing lets the next test read Setting.ini again; a table that stays loaded is not read a
    // second time, as the end of the round-trip test shows.
    FreeColumnSets();
    ColumnFixture::TearDown();
  }
  // Fallback for a set stored empty: the round-trip test shows it yields these two ids, each at
  // width 8, with one fixed column.
  const uint8_t viewIds_[2] = {0, 9};
  ColumnSetFallback View() const { return {2, viewIds_, 1}; }
};

TEST_F(ColumnSetsTest, DefaultsWhenNothingIsStored) {
  LoadColumnSets(View());
  ASSERT_NE(ReportColumnSets, nullptr);
  // Sixteen default ids per set, each at width 8, with -1 after the last one at index 16.
  const int32_t ids[] = {0, 9, 1, 3, 6, 10, 11, 7, 24, 8, 4, 5, 12, 13, 21, 2};
  for (int set = 0; set < kColumnSetCount; ++set) {
    EXPECT_EQ(ReportColumnSets->count[set], 16);
    EXPECT_EQ(ReportColumnSets->fixed[set], 0);
    EXPECT_EQ(ReportColumnSets->sortColumn[set], 0);
    for (int c = 0; c < 16; ++c) {
      EXPECT_EQ(ReportColumnSets->ids[set][c], ids[c]);
      EXPECT_EQ(ReportColumnSets->widths[set][c], 8);
    }
    EXPECT_EQ(ReportColumnSets->ids[set][16], -1);
  }
}

TEST_F(ColumnSetsTest, RoundTripAndEmptySetTakesTheViewsColumns) {
  LoadColumnSets(View());
  ColumnSetTable &t = *ReportColumnSets;
  // Set 3 gets three columns, two of them fixed; set 5 is emptied so that the fallback has to fill
  // it.
  t.count[3] = 3;
  t.fixed[3] = 2;
  const int32_t ids[] = {1, 62, 89};
  const int32_t widths[] = {5, 20, 1};
  for (int c = 0; c < 3; ++c) {
    t.ids[3][c] = ids[c];
    t.widths[3][c] = widths[c];
  }
  t.count[5] = 0;
  // Saving and then freeing makes the next load read back what was just written.
  SaveColumnSets();
  FreeColumnSets();

  LoadColumnSets(View());
  const ColumnSetTable &r = *ReportColumnSets;
  EXPECT_EQ(r.count[3], 3);
  EXPECT_EQ(r.fixed[3], 2);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(r.ids[3][c], ids[c]);
    EXPECT_EQ(r.widths[3][c], widths[c]);
  }
  // -1 ends the list right after the stored count.
  EXPECT_EQ(r.ids[3][3], -1);
  // The emptied set comes back with View()'s two ids, width 8 and one fixed column instead of zero
  // columns.
  EXPECT_EQ(r.count[5], 2);
  EXPECT_EQ(r.ids[5][0], 0);
  EXPECT_EQ(r.ids[5][1], 9);
  EXPECT_EQ(r.widths[5][1], 8);
  EXPECT_EQ(r.fixed[5], 1);
  EXPECT_EQ(r.count[0], 16);

  // Read once a run: a later table does not read the file again.
  ReportColumnSets->count[3] = 7;
  LoadColumnSets(View());
  EXPECT_EQ(ReportColumnSets->count[3], 7);
}

TEST_F(ColumnSetsTest, StoredCountsAreLimited) {
  // [TableDef2] fills set 1: Count 500 is cut to 128, the non-numeric "x" becomes 0, and only the
  // three written ids and the one width are kept, with -1 following each list.
  tree.Write("ZenkUser/Setting.ini", "[TableDef2]\r\nCount=500\r\nId=4,x,6\r\nColWidth=3\r\n");
  tree.Write("Zenk/cfg/Setting.ini", "[TableDef2]\r\nCount=500\r\nId=4,x,6\r\nColWidth=3\r\n");
  LoadColumnSets(View());
  const ColumnSetTable &r = *ReportColumnSets;
  EXPECT_EQ(r.count[1], 128);
  EXPECT_EQ(r.ids[1][0], 4);
  EXPECT_EQ(r.ids[1][1], 0);
  EXPECT_EQ(r.ids[1][2], 6);
  EXPECT_EQ(r.ids[1][3], -1);
  EXPECT_EQ(r.widths[1][0], 3);
  EXPECT_EQ(r.widths[1][1], -1);
}

TEST(ColumnIntListTest, ParseAndJoin) {
  struct Case {
    const char *text;
    int n;
    std::vector<int32_t> expected;  // from values[0], starting at 99 each
  };
  // ParseIntList writes at most n values and leaves the rest at 99; a non-number gives 0, an empty
  // field is skipped so later values move up, and a too-large number stops at 2147483647.
  const Case cases[] = {
      {"1,2,3", 5, {1, 2, 3, 99, 99}}, {"1,2,3", 2, {1, 2, 99}}, {"", 3, {99, 99, 99}},
      {"7,abc,-4", 3, {7, 0, -4}},     {"5,,6", 3, {5, 6, 99}},  {"99999999999,3", 2, {2147483647, 3}},
  };
  for (const Case &c : cases) {
    std::vector<int32_t> v(c.expected.size(), 99);
    ParseIntList(v.data(), c.n, c.text);
    EXPECT_EQ(v, c.expected) << c.text;
  }
  const int32_t values[] = {0, 9, -1, 128};
  // JoinIntList writes the values comma-separated, and nothing at all for a count of 0.
  EXPECT_EQ(JoinIntList(values, 4), "0,9,-1,128");
  EXPECT_EQ(JoinIntList(values, 0), "");
}

TEST_F(ColumnSetsTest, SetOfABlock) {
  auto block = [](uint16_t market, uint8_t kind, uint8_t blockKind, const char *name) {
    BlockRecord b{};
    // b starts zeroed, so copying at most size - 1 bytes keeps the name terminated.
    std::strncpy(b.name, name, sizeof b.name - 1);
    b.market = market;
    b.kind = kind;
    b.blockKind = blockKind;
    b.groupId = 0xFFFF;
    return b;
  };
  struct Case {
    BlockRecord block;
    int set;
  };
  // User and ini blocks take set 6, as does a market with no entry (99); kind blocks of markets 2
  // and 3 take 12 and 13; the name 沪深300 picks 10 only as an exact match and only in market 0,
  // while market 0's other blocks take 1 and market 1's take 0.
  const Case cases[] = {
      {block(0, 1, kUserBlock, "mine"), 6},     {block(0, 1, kIniBlock, "ini"), 6},
      {block(2, 0, kKindBlock, "tf"), 12},       {block(3, 0, kKindBlock, "bonds"), 13},
      {block(0, 1, kKindBlock, "沪深300"), 10},  {block(0, 1, kKindBlock, "沪深3000"), 1},
      {block(0, 0, kMarketBlock, "SH"), 1},      {block(1, 0, kKindBlock, "沪深300"), 0},
      {block(99, 0, kKindBlock, "none"), 6},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ColumnSetForBlock(&c.block), c.set) << c.block.name << " " << c.block.market;
  }
}

}  // namespace
}  // namespace columntest
