// The column-set editor: the working copies, the list commands and their
// limits, restore from shipped values, option mode and the round trip
// through OK and the save at exit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/config/Configure.h"
#include "platform/kernel/Profile.h"
#include "platform/user/Beep.h"
#include "quotetable/Adjtt/Adjtt.h"
#include "quotetable/ColumnSets.h"
#include "tests/quotetable/ColumnFixture.h"

namespace adjtttest {
namespace {

class AdjttTest : public columntest::ColumnFixture {
 protected:
  // Loads the shared column sets with the test's fallback view, and clears any beeps left from
  // before so counts start at zero.
  void SetUp() override {
    columntest::ColumnFixture::SetUp();
    LoadColumnSets(View());
    ClearRecordedBeeps();
  }
  // The form is destroyed first, while the shared table it was opened on still exists. The static
  // option pointer is cleared because it can point at a local variable of the test that just ran.
  void TearDown() override {
    form_.reset();
    TAdjTitle::OptionColumnSets = nullptr;
    FreeColumnSets();
    columntest::ColumnFixture::TearDown();
  }
  // A fallback of two ids, 0 and 9, which a set emptied in the editor takes when the sets are
  // loaded again.
  ColumnSetFallback View() const { return {2, viewIds_, 1}; }

  // Each call replaces the previous form. Mode 1 opens option mode, which edits OptionColumnSets.
  TAdjTitle &Open(int tab, int mode = 0) {
    form_ = std::make_unique<TAdjTitle>(nullptr);
    form_->ShowColumnSets(tab, mode);
    return *form_;
  }
  // Clears every row first, so only the given rows end up selected.
  static void SelectOnly(TListBox *list, const std::vector<int> &rows) {
    for (int i = 0; i < list->Count; ++i) list->Selected[i] = false;
    for (int r : rows) list->Selected[r] = true;
  }
  // Copies only the first count ids of the working set.
  static std::vector<int> Ids(const EditorColumnSet &set) { return {set.ids, set.ids + set.count}; }
  static std::vector<std::string> Items(TListBox *list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->Count; ++i) out.push_back(AnsiString(list->Items->Strings[i]).c_str());
    return out;
  }
  static void Ship(const char *section, const char *key, const char *value) {
    // Writes into the shipped defaults profile, the only source that restore reads.
    WritePrivateProfileStringA(section, key, value, ConfigureMgr::GetDefaultPath(0).c_str());
  }

  const uint8_t viewIds_[2] = {0, 9};
  std::unique_ptr<TAdjTitle> form_;
};

TEST_F(AdjttTest, OpensOnTheGivenSetWithItsColumns) {
  TAdjTitle &f = Open(3);
  EXPECT_EQ(f.XPTabControl1->Tabs->Count, kColumnSetCount);
  EXPECT_EQ(f.CurrentSet, 3);
  EXPECT_EQ(f.ClientWidth, 676);
  EXPECT_EQ(f.ClientHeight, 480);
  EXPECT_STREQ(AnsiString(f.XPTabControl1->Tabs->Strings[3]).c_str(), "未命名");
  EXPECT_EQ(f.ListBox1->Count, 16);
  // The editor knows 90 columns: 16 in the set and the other 74 in the available list.
  EXPECT_EQ(f.ListBox2->Count, 90 - 16);
  EXPECT_STREQ(AnsiString(f.ListBox1->Items->Strings[4]).c_str(), "最新");
  EXPECT_TRUE(f.ListBox1->Selected[0]);
  EXPECT_TRUE(f.ListBox2->Selected[0]);
  EXPECT_TRUE(f.Edit4->Visible);
}

TEST_F(AdjttTest, SpotSetTitlesSomeColumnsItsOwnWay) {
  struct Case {
    int set;
    const char *title;
  } cases[] = {{7, "现价"}, {0, "最新"}, {6, "最新"}};
  for (const Case &c : cases) {
    TAdjTitle &f = Open(c.set);
    EXPECT_STREQ(AnsiString(f.ListBox1->Items->Strings[4]).c_str(), c.title) << c.set;
  }
  EXPECT_STREQ(EditorColumnTitle(7, 59), "订货量");
  // An id past the last column gives an empty title.
  EXPECT_STREQ(EditorColumnTitle(7, 90), "");
}

TEST_F(AdjttTest, AddAppendsWithWidthEightAndSelectsTheLast) {
  TAdjTitle &f = Open(0);
  // The available list is in id order: 14 and 15 are its first items.
  SelectOnly(f.ListBox2, {0, 1});
  f.Button3Click(nullptr);
  const EditorColumnSet &set = f.Sets[0];
  // The two ids are appended after the existing 16, giving 18, with the default width of 8.
  ASSERT_EQ(set.count, 18);
  EXPECT_EQ(set.ids[16], 14);
  EXPECT_EQ(set.ids[17], 15);
  EXPECT_EQ(set.widths[17], 8);
  EXPECT_EQ(f.ListBox1->Count, 18);
  EXPECT_EQ(f.ListBox2->Count, 72);
  EXPECT_TRUE(f.ListBox1->Selected[17]);
  EXPECT_FALSE(f.ListBox1->Selected[0]);
}

TEST_F(AdjttTest, AddToAFullSetBeepsAndStops) {
  // The set starts one short of full with ids outside the editor's 90, so all 90 columns are
  // available to add.
  ReportColumnSets->count[2] = kMaxSetColumns - 1;
  for (int c = 0; c < kMaxSetColumns - 1; ++c) ReportColumnSets->ids[2][c] = 200 + c;
  TAdjTitle &f = Open(2);
  SelectOnly(f.ListBox2, {0, 1, 2});
  f.Button3Click(nullptr);
  // Only the first of the three selected columns (id 0) fits. The add then beeps once and stops,
  // and 89 columns are left available.
  EXPECT_EQ(f.Sets[2].count, kMaxSetColumns);
  EXPECT_EQ(f.Sets[2].ids[kMaxSetColumns - 1], 0);
  EXPECT_EQ(RecordedBeepCount(), 1u);
  EXPECT_EQ(f.ListBox2->Count, 89);
}

TEST_F(AdjttTest, RemoveShiftsLaterColumnsAndLeavesMinusOne) {
  TAdjTitle &f = Open(0);
  // The width of row 2 must travel with its column when the two rows above it are removed.
  f.Sets[0].widths[2] = 5;
  SelectOnly(f.ListBox1, {0, 1});
  f.Button4Click(nullptr);
  const EditorColumnSet &set = f.Sets[0];
  // Removing 2 of 16 leaves 14; the freed tail slots hold -1 in both ids and widths.
  ASSERT_EQ(set.count, 14);
  EXPECT_EQ(set.ids[0], 1);
  EXPECT_EQ(set.widths[0], 5);
  EXPECT_EQ(set.ids[14], -1);
  EXPECT_EQ(set.widths[15], -1);
  EXPECT_EQ(f.ListBox2->Count, 76);
  // The 74 available columns gain the 2 removed ones, and the last row of the list reads 代码.
  EXPECT_STREQ(AnsiString(f.ListBox2->Items->Strings[75]).c_str(), "代码");

  SelectOnly(f.ListBox1, {});
  for (int i = 0; i < f.ListBox1->Count; ++i) f.ListBox1->Selected[i] = true;
  f.Button4Click(nullptr);
  // Removing every row leaves an empty set.
  EXPECT_EQ(f.Sets[0].count, 0);
  EXPECT_EQ(f.ListBox1->Count, 0);
}

TEST_F(AdjttTest, MovesRunsAsBlocks) {
  // Default ids: 0,9,1,3,6,...
  struct Case {
    bool up;
    std::vector<int> selected;
    std::vector<int> firstFive;
    std::vector<int> selectedAfter;
  } cases[] = {
      {true, {2, 3}, {0, 1, 3, 9, 6}, {1, 2}},
      {true, {0, 1, 3}, {0, 9, 3, 1, 6}, {0, 1, 2}},
      {false, {1, 2}, {0, 3, 9, 1, 6}, {2, 3}},
      {false, {3, 4}, {0, 9, 1, 10, 3}, {4, 5}},
  };
  for (const Case &c : cases) {
    TAdjTitle &f = Open(1);
    SelectOnly(f.ListBox1, c.selected);
    if (c.up) f.Button7Click(nullptr);
    else f.Button8Click(nullptr);
    std::vector<int> ids = Ids(f.Sets[1]);
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + 5), c.firstFive);
    std::vector<int> sel;
    for (int i = 0; i < f.ListBox1->Count; ++i)
      if (f.ListBox1->Selected[i]) sel.push_back(i);
    EXPECT_EQ(sel, c.selectedAfter);
    // The list text is refreshed from the moved ids.
    EXPECT_STREQ(AnsiString(f.ListBox1->Items->Strings[1]).c_str(), EditorColumnTitle(1, ids[1]));
  }
}

TEST_F(AdjttTest, BottomRowStaysOnMoveDown) {
  TAdjTitle &f = Open(1);
  SelectOnly(f.ListBox1, {15});
  f.Button8Click(nullptr);
  // Moving the bottom row down leaves it in place.
  EXPECT_EQ(f.Sets[1].ids[15], 2);
}

TEST_F(AdjttTest, WidthAndFixedCountKeepTheirLimits) {
  struct Case {
    const char *text;
    int width;
    int fixed;
  } cases[] = {{"0", 1, 0}, {"7", 7, 5}, {"25", 20, 5}, {"x", 9, 0}, {"", 9, 0}, {"-3", 1, 0}, {"3", 3, 3}};
  TAdjTitle &f = Open(0);
  // Edits apply to the focused column, row 2.
  f.ListBox1->ItemIndex = 2;
  for (const Case &c : cases) {
    f.Edit1->Text = c.text;
    f.Edit1Change(nullptr);
    EXPECT_EQ(f.Sets[0].widths[2], c.width) << c.text;
    EXPECT_EQ(std::string(AnsiString(f.Edit1->Text).c_str()), std::to_string(c.width)) << c.text;
    f.Edit2->Text = c.text;
    f.Edit2Change(nullptr);
    EXPECT_EQ(f.Sets[0].fixed, c.fixed) << c.text;
  }
  EXPECT_EQ(f.Sets[0].widths[1], 8);  // only the focused column changes
}

TEST_F(AdjttTest, TheWidthFieldFollowsTheFocusedColumnAndTheTab) {
  ReportColumnSets->widths[0][3] = 13;
  ReportColumnSets->widths[2][0] = 4;
  ReportColumnSets->fixed[2] = 3;
  TAdjTitle &f = Open(0);
  EXPECT_STREQ(AnsiString(f.Edit1->Text).c_str(), "8");
  f.ListBox1->ItemIndex = 3;
  // Clicking a row loads that column's width into the field.
  f.ListBox1Click(nullptr);
  EXPECT_STREQ(AnsiString(f.Edit1->Text).c_str(), "13");
  EXPECT_EQ(f.Sets[0].widths[3], 13);

  f.XPTabControl1->TabIndex = 2;
  // Changing the tab loads the new set's first width and its fixed count.
  f.XPTabControl1Change(nullptr);
  EXPECT_EQ(f.CurrentSet, 2);
  EXPECT_STREQ(AnsiString(f.Edit1->Text).c_str(), "4");
  EXPECT_STREQ(AnsiString(f.Edit2->Text).c_str(), "3");
  EXPECT_EQ(f.Sets[2].fixed, 3);
}

TEST_F(AdjttTest, NameIsCutAtACharacterBoundary) {
  TAdjTitle &f = Open(4);
  // 7 double-byte characters and one more byte, then a double-byte one.
  f.Edit4->Text = "一二三四五六七a八";
  f.Edit4Change(nullptr);
  EXPECT_STREQ(f.Sets[4].name, "一二三四五六七a");
  EXPECT_STREQ(AnsiString(f.XPTabControl1->Tabs->Strings[4]).c_str(), "一二三四五六七a");
  // Empty text leaves the previous name in place.
  f.Edit4->Text = "";
  f.Edit4Change(nullptr);
  EXPECT_STREQ(f.Sets[4].name, "一二三四五六七a");
}

TEST_F(AdjttTest, RestoreReadsShippedValuesOnlyAndCancelKeepsTheTable) {
  // TableDefN describes set N-1: TableDef2 is set 1 and TableDef1 is set 0.
  Ship("TableDef2", "Count", "3");
  Ship("TableDef2", "Id", "9,1,6");
  Ship("TableDef2", "ColWidth", "6,7,9");
  Ship("TableDef2", "Name", "证券");
  // Values stored through ConfigureMgr are the user's own. Restore ignores them, so set 0 returns
  // to its default name and columns.
  ConfigureMgr::Instance()->SetString(0, "TableDef1", "Name", "用户的");
  ConfigureMgr::Instance()->SetString(0, "TableDef1", "Count", "2");
  TAdjTitle &f = Open(0);
  EXPECT_STREQ(f.Sets[0].name, "用户的");
  f.RestoreDefaultSets();
  EXPECT_STREQ(f.Sets[0].name, "未命名");
  EXPECT_EQ(f.Sets[0].count, 16);
  EXPECT_EQ(f.Sets[1].count, 3);
  EXPECT_EQ(Ids(f.Sets[1]), (std::vector<int>{9, 1, 6}));
  EXPECT_EQ(f.Sets[1].widths[2], 9);
  EXPECT_STREQ(AnsiString(f.XPTabControl1->Tabs->Strings[1]).c_str(), "证券");
  // Cancel: nothing of the restore reaches the shared table.
  form_.reset();
  EXPECT_EQ(ReportColumnSets->count[1], 16);
  EXPECT_EQ(ReportColumnSets->ids[1][0], 0);
}

TEST_F(AdjttTest, OptionModeShowsOneSetWithoutNameAndOnlyOptionColumns) {
  ColumnSetTable option{};
  option.count[0] = 2;
  option.ids[0][0] = 6;
  option.ids[0][1] = 10;
  option.widths[0][0] = option.widths[0][1] = 8;
  // Option mode edits this local table, so TearDown clears the static pointer to it.
  TAdjTitle::OptionColumnSets = &option;
  TAdjTitle &f = Open(0, 1);
  EXPECT_EQ(f.XPTabControl1->Tabs->Count, 1);
  EXPECT_FALSE(f.Edit4->Visible);
  EXPECT_FALSE(f.Label9->Visible);
  // Each available row stores its column id in the item's object pointer.
  for (int i = 0; i < f.ListBox2->Count; ++i) {
    TObject *object = f.ListBox2->Items->Objects[i];
    const int id = static_cast<int>(reinterpret_cast<intptr_t>(object));
    EXPECT_TRUE(IsOptionColumnId(id)) << id;
  }
  // The available list holds the option columns from the listed groups, minus the 2 already in the
  // set.
  EXPECT_EQ(f.ListBox2->Count, 13 + 1 + 10 + 3 + 3 + 14 - 2);
  f.RestoreDefaultSets();
  // Restore in option mode gives the 11 default option columns.
  EXPECT_EQ(Ids(f.Sets[0]), (std::vector<int>{6, 10, 11, 7, 59, 30, 24, 25, 28, 26, 29}));
  // OK writes the working set into the option table, including the restored width of 6 for column
  // 5.
  f.Button5Click(nullptr);
  EXPECT_EQ(option.count[0], 11);
  EXPECT_EQ(option.widths[0][5], 6);
  EXPECT_EQ(ReportColumnSets->count[0], 16);  // the quote tables' sets untouched
}

TEST_F(AdjttTest, OkStoresNamesNowAndSetsAtExitAndTheNextStartReadsThem) {
  TAdjTitle &f = Open(5);
  // Row 9 holds id 8, which the check after reloading must not find.
  SelectOnly(f.ListBox1, {9});  // 成交金额
  f.Button4Click(nullptr);
  f.Edit4->Text = "我的";
  f.Edit4Change(nullptr);
  f.XPTabControl1->TabIndex = 6;
  f.XPTabControl1Change(nullptr);
  for (int i = 0; i < f.ListBox1->Count; ++i) f.ListBox1->Selected[i] = true;
  f.Button4Click(nullptr);
  f.Button5Click(nullptr);
  EXPECT_EQ(f.ModalResult, mrOk);
  EXPECT_EQ(ConfigureMgr::Instance()->GetString(0, "TableDef6", "Name", ""), "我的");
  // OK writes names at once; column counts and ids reach the profile only through SaveColumnSets.
  EXPECT_EQ(ConfigureMgr::Instance()->GetInt(0, "TableDef6", "Count", -5), -5);  // not before exit
  EXPECT_EQ(ReportColumnSets->count[5], 15);
  // After the removal the next column, id 4, moves up into slot 9.
  EXPECT_EQ(ReportColumnSets->ids[5][9], 4);

  SaveColumnSets();
  FreeColumnSets();
  // The emptied set 6 is saved as TableDef7 with a count of 0.
  EXPECT_EQ(ConfigureMgr::Instance()->GetInt(0, "TableDef7", "Count", -5), 0);
  LoadColumnSets(View());
  EXPECT_EQ(ReportColumnSets->count[5], 15);
  for (int c = 0; c < 15; ++c) EXPECT_NE(ReportColumnSets->ids[5][c], 8);
  // The emptied set takes the first table's own columns.
  EXPECT_EQ(ReportColumnSets->count[6], 2);
  EXPECT_EQ(ReportColumnSets->ids[6][1], 9);
  TAdjTitle &again = Open(5);
  EXPECT_STREQ(AnsiString(again.XPTabControl1->Tabs->Strings[5]).c_str(), "我的");
  EXPECT_EQ(again.ListBox1->Count, 15);
}

}  // namespace
}  // namespace adjtttest
