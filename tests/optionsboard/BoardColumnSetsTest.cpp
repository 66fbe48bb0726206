// The boards' shared column set: reading Setting.ini, the board's copy both
// ways and the save at exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/config/Configure.h"
#include "tests/optionsboard/BoardFixture.h"

namespace boardtest {
namespace {

constexpr char kSection[] = "OpCTableDef";

class BoardColumnSetsTest : public BoardFixture {
 protected:
  static void SetInt(const char *key, int32_t v) { ConfigureMgr::Instance()->SetInt(0, kSection, key, v); }
  static void SetText(const char *key, const char *v) { ConfigureMgr::Instance()->SetString(0, kSection, key, v); }
  static std::string Text(const char *key, const char *def = "?") {
    return ConfigureMgr::Instance()->GetString(0, kSection, key, def, false);
  }
  static std::vector<int32_t> Ids(const TReportTStl &b) { return {b.ColIds, b.ColIds + b.ColCount}; }
  static std::vector<int32_t> Widths(const TReportTStl &b) { return {b.ColWidths, b.ColWidths + b.ColCount}; }
};

// The default count of 16 over the 11 default ids: the set keeps 16
// entries, the board shows the 11 filled ones (the five of id 0 and width
// 0 are no columns), on both sides.
TEST_F(BoardColumnSetsTest, DefaultsShowTheElevenFilledOfSixteenEntries) {
  TReportTStl *board = MakeBoard(Option(0), 800, 400);
  ASSERT_NE(TStlColumnSets, nullptr);
  EXPECT_EQ(TStlColumnSets->Count[0], 16);
  EXPECT_EQ(board->ColCount, 11);
  EXPECT_EQ(Ids(*board), (std::vector<int32_t>{6, 10, 11, 7, 59, 30, 24, 25, 28, 26, 29}));
  EXPECT_EQ(Widths(*board), (std::vector<int32_t>{8, 8, 8, 8, 8, 6, 6, 6, 6, 7, 8}));
  EXPECT_EQ(board->DrawGrid1->ColCount, 11);
  EXPECT_EQ(board->DrawGrid2->ColCount, 11);
  EXPECT_EQ(board->FixedCols, 0);
  EXPECT_EQ(board->LeftCol, 0);
  delete board;
}

// Only entries without id and width drop out: a 序 column with a width
// stays, wherever an unfilled entry stands.
TEST_F(BoardColumnSetsTest, UnfilledEntriesAreNoColumns) {
  struct Case {
    const char *ids;
    const char *widths;
    std::vector<int32_t> shown;
  };
  const Case cases[] = {
      {"6,0,7", "8,0,8", {6, 7}},
      {"6,0,7", "8,5,8", {6, 0, 7}},
      {"0,6", "0,8", {6}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ids);
    FreeTStlColumnSets();
    SetInt("Count", 3);
    SetText("Id", c.ids);
    SetText("ColWidth", c.widths);
    TReportTStl *board = MakeBoard(Option(0), 800, 400, false);
    EXPECT_EQ(Ids(*board), c.shown);
    delete board;
  }
}

// What the board takes from the stored keys.
TEST_F(BoardColumnSetsTest, StoredKeysAsTheBoardReadsThem) {
  struct Case {
    const char *what;
    int32_t count;
    const char *ids;
    int32_t fixed;
    int32_t ver;
    int32_t colCount;
    std::vector<int32_t> firstIds;
    int32_t sortCol, sortSide, leftCol;
    uint8_t descending;
  };
  // ver: sort column | descending << 8 | (side | left column << 8) << 16.
  const Case cases[] = {
      // The set keeps 128; the entries after the 11 default widths are empty.
      {"a count above 128 is cut", 200, "6,7", 0, 0, 11, {6, 7, 0}, 0, 0, 0, 0},
      {"an empty field is skipped", 3, "6,,7,8", 0, 0, 3, {6, 7, 8}, 0, 2, 0, 0},
      {"a sort column not in the set sorts by strike, direction kept", 2, "6,7", 0, 59 | 256 | (1 << 16), 2, {6, 7},
       59, 2, 0, 1},
      {"a known sort column keeps its side", 2, "6,59", 0, 59 | (1 << 16) | (1 << 24), 2, {6, 59}, 59, 1, 1, 0},
      {"the first scrolled column is at least the fixed ones", 4, "6,7,8,9", 2, 6 | (1 << 24), 4, {6, 7, 8, 9}, 6, 0,
       2, 0},
      {"a direction byte other than 1 is ascending", 2, "6,7", 0, 6 | (0xFF << 8), 2, {6, 7}, 6, 0, 0, 0},
      {"a count below 1 leaves no columns", 0, "6,7", 0, 6, 0, {}, 0, 2, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    FreeTStlColumnSets();
    SetInt("Count", c.count);
    SetText("Id", c.ids);
    SetInt("FixedCol", c.fixed);
    SetInt("ver", c.ver);
    TReportTStl *board = MakeBoard(Option(0), 800, 400, false);
    EXPECT_EQ(TStlColumnSets->Count[0], std::min(c.count, 128));
    EXPECT_EQ(board->ColCount, c.colCount);
    for (size_t i = 0; i < c.firstIds.size(); ++i) EXPECT_EQ(board->ColIds[i], c.firstIds[i]) << i;
    EXPECT_EQ(board->SavedSortCol, c.sortCol);
    EXPECT_EQ(board->SavedSortSide, c.sortSide);
    EXPECT_EQ(board->LeftCol, c.leftCol);
    EXPECT_EQ(board->SavedDescending, c.descending);
    delete board;
  }
}

TEST_F(BoardColumnSetsTest, SavingElevenColumnsWritesElevenValues) {
  SetInt("Count", 11);
  SetText("Id", "6,10,11,7,59,30,24,25,28,26,29");
  SetText("ColWidth", "8,8,8,8,8,6,6,6,6,7,9");
  TReportTStl *board = MakeBoard(Option(0), 800, 400, false);
  board->SavedSortCol = 59;
  board->SavedSortSide = 1;
  board->SavedDescending = 1;
  board->LeftCol = 3;
  board->SyncColumnSet(1);
  delete board;
  SaveTStlColumnSets();
  EXPECT_EQ(Text("Id"), "6,10,11,7,59,30,24,25,28,26,29");
  EXPECT_EQ(Text("ColWidth"), "8,8,8,8,8,6,6,6,6,7,9");
  EXPECT_EQ(Text("Count"), "11");
  EXPECT_EQ(Text("ver"), std::to_string(59 | 256 | (1 << 16) | (3 << 24)));
}

TEST_F(BoardColumnSetsTest, SavedListsCutAtTheCount) {
  struct Case {
    int32_t count;
    const char *ids;
  };
  const Case cases[] = {{0, ""}, {2, "6,7"}, {128, nullptr}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.count);
    FreeTStlColumnSets();
    ASSERT_TRUE(LoadTStlColumnSets());
    TStlColumnSets->Count[0] = c.count;
    for (int i = 0; i < kTStlColumnSlotSize; ++i) TStlColumnSets->Id[0][i] = 6 + i % 2;
    SaveTStlColumnSets();
    if (c.ids != nullptr) {
      EXPECT_EQ(Text("Id", ""), c.ids);
    } else {
      const std::string text = Text("Id");
      EXPECT_EQ(std::count(text.begin(), text.end(), ','), 127);
    }
  }
}

TEST_F(BoardColumnSetsTest, NothingIsSavedWithoutABoard) {
  SaveTStlColumnSets();
  EXPECT_EQ(Text("Id"), "?");
}

TEST_F(BoardColumnSetsTest, ASecondBoardSeesTheFirstOnesChange) {
  TReportTStl *first = MakeBoard(Option(0), 800, 400, false);
  first->ColCount = 3;
  first->ColIds[0] = 81;
  first->ColIds[1] = 6;
  first->ColIds[2] = 85;
  first->ColWidths[2] = 12;
  first->FixedCols = 1;
  first->SyncColumnSet(1);
  TReportTStl *second = MakeBoard(Option(0), 800, 400, false);
  EXPECT_EQ(Ids(*second), (std::vector<int32_t>{81, 6, 85}));
  EXPECT_EQ(second->ColWidths[2], 12);
  EXPECT_EQ(second->FixedCols, 1);
  EXPECT_EQ(second->LeftCol, 1);
  delete second;
  delete first;
}

// An empty set: side grids without columns, and the rows still come.
TEST_F(BoardColumnSetsTest, AnEmptySetStillShowsTheRows) {
  SetInt("Count", 0);
  TReportTStl *board = MakeBoard(Option(3));
  EXPECT_EQ(board->ColCount, 0);
  EXPECT_EQ(board->RowOrder.size(), 4u);
  EXPECT_EQ(board->CurrentRow, 2);
  delete board;
}

}  // namespace
}  // namespace boardtest
