// The quote table's row commands: deleting rows of a user block, hiding
// rows of other blocks and showing them again, the menu captions and the
// column-set editor opened from the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/env/HotKey.h"
#include "platform/kernel/Profile.h"
#include "platform/user/MessageBox.h"
#include "quotetable/Adjtt/Adjtt.h"
#include "quotetable/HideCodes/HideCodes.h"
#include "tests/quotetable/ReportTabsSupport.h"
#include "tests/views/support/RecordingMainFrame.h"
#include "views/helpers/PriceAlarm.h"
#include "views/helpers/ViewFlags.h"
#include "core/base/WindowMessages.h"

namespace reporttest {
namespace {

// Fixture that empties the hot-key table so menu captions start without shortcuts. It also routes
// message boxes into `boxes` as "caption|text" and answers IDOK, so no real box blocks a test.
class ReportRows : public ReportTabsFixture {
 protected:
  void SetUp() override {
    ReportTabsFixture::SetUp();
    std::memcpy(savedHotKeys_, HotKeyTable, sizeof savedHotKeys_);
    std::memset(HotKeyTable, 0, sizeof HotKeyTable);
    // The sink captures this; TearDown reinstalls the previous sink before the fixture goes away.
    previousSink_ = SetMessageBoxSink([this](HWND, const char *text, const char *caption, UINT) {
      boxes.push_back(std::string(caption) + "|" + text);
      return IDOK;
    });
  }
  void TearDown() override {
    SetMessageBoxSink(previousSink_);
    std::memcpy(HotKeyTable, savedHotKeys_, sizeof savedHotKeys_);
    // RunColumnEditor is static; left set, it would run the editor hook in later tests.
    TReport::RunColumnEditor = nullptr;
    ReportTabsFixture::TearDown();
  }

  // A user block of n members of market 1 (indexes 100 + i, no names needed).
  static int32_t UserBlockOf(int n) {
    std::vector<BLKSTKPTR> members;
    for (int i = 0; i < n; ++i) members.push_back(Member(1, 100 + i));
    const int32_t id = AddSavedUserBlock("Mine", members);
    BlockRecord *block = FindBlockById(id);
    // Positions are set to 0 .. n − 1 in member order so the deletion test can check that they are
    // renumbered.
    for (int i = 0; i < n; ++i) block->members[i].position = static_cast<uint16_t>(i);
    return id;
  }
  static void SelectDataRow(TReport *report, int r) {
    // Data row r is grid row FixedRows + r; with one fixed row, data row 0 is grid row 1.
    report->DrawGrid1->Row = report->DrawGrid1->FixedRows + r;
  }
  static int CurrentDataRow(const TReport *report) { return report->DrawGrid1->Row - report->DrawGrid1->FixedRows; }
  static std::vector<int> RowIndexes(const TReport *report) {
    std::vector<int> out;
    for (int i = 0; i < report->RowCount; ++i) out.push_back(report->Rows[i].index);
    return out;
  }
  static std::string Hidden(const char *block) {
    char list[kHiddenListSize] = {};
    GetPrivateProfileStringA("Hide", block, "<none>", list, sizeof list, HiddenCodesFile().c_str());
    return list;
  }
  // Each call rewrites the whole file, so keys from earlier calls disappear.
  void HideCodes(const std::string &entries) { tree.Write("ZenkUser/HideCode.ini", "[Hide]\r\n" + entries); }

  std::vector<std::string> boxes;

 private:
  HotKeyEntry savedHotKeys_[kHotKeyTableSize];
  MessageBoxSink previousSink_;
};

TEST_F(ReportRows, DeletingARowOfAUserBlock) {
  struct Case {
    int members;
    int deleted;
    int rowsLeft;
    int current;
  } cases[] = {{10, 5, 9, 4}, {10, 0, 9, 0}, {10, 9, 9, 8}, {1, 0, 0, 0}};
  for (const Case &c : cases) {
    const int32_t mine = UserBlockOf(c.members);
    TReport *report = ShownReport({mine});
    const int seq = report->RankingRequestSeq;
    SelectDataRow(report, c.deleted);
    report->N9Click(nullptr);
    const BlockRecord *block = FindBlockById(mine);
    ASSERT_EQ(+block->count, c.rowsLeft) << c.deleted;
    EXPECT_EQ(report->RowCount, c.rowsLeft);
    // An empty block still keeps one fixed row and one blank row, hence the minimum of 2.
    EXPECT_EQ(report->DrawGrid1->RowCount, std::max(c.rowsLeft + 1, 2));
    EXPECT_EQ(CurrentDataRow(report), c.current) << c.deleted;
    // Each deletion bumps the ranking request sequence exactly once.
    EXPECT_EQ(report->RankingRequestSeq, seq + 1);
    for (int i = 0; i < block->count; ++i) {
      EXPECT_EQ(+block->members[i].position, i);
      EXPECT_NE(+block->members[i].index, 100 + c.deleted);
      EXPECT_EQ(+report->Rows[i].index, +block->members[i].index);
      EXPECT_EQ(+report->Rows[i].position, i);
    }
    if (c.rowsLeft > 0) {
      EXPECT_EQ(+report->Attr.Instrument.index, +report->Rows[c.current].index);
    }
    page.reset();
    // A fresh page and empty blocks let every case start from the same state.
    page = std::make_unique<viewtest::TestPage>(800, 400);
    ClearBlocks(true);
  }
}

TEST_F(ReportRows, DeleteKeyDeletesAndOtherBlocksKeepTheirRows) {
  const int32_t mine = UserBlockOf(3);
  TReport *report = ShownReport({mine, shares});
  SelectDataRow(report, 1);
  // The Delete key reaches the same handler as N9: data row 1 (index 101) goes, leaving 100 and
  // 102.
  SendMessageA(report->DrawGrid1->Handle, WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(RowIndexes(report), (std::vector<int>{100, 102}));
  EXPECT_EQ(+FindBlockById(mine)->count, 2);

  bool allow = true;
  // Tab 1 shows a block that is not a user block, so the delete command leaves its rows alone.
  report->TabsChange(nullptr, 1, allow);
  const int rows = report->RowCount;
  report->N9Click(nullptr);
  EXPECT_EQ(report->RowCount, rows);
}

TEST_F(ReportRows, HidingARowListsItsCode) {
  struct Case {
    const char *before;
    const char *after;
  } cases[] = {
      {"", "600000"},
      {"a600000", "a600000,600000"},
      {"600000", "600000"},
      {"x,600000,y", "x,600000,y"},
  };
  for (const Case &c : cases) {
    // The list changes after the tab was loaded (another table hid it).
    HideCodes("");
    TReport *report = ShownReport({shares});
    // The list is rewritten after the tab loaded, so H1Click must read the current file rather
    // than the list seen at load.
    HideCodes(std::string("Shares=") + c.before + "\r\n");
    const int rows = report->RowCount;
    // Selects the data row holding instrument index 1, the row the cases expect to be hidden as
    // 600000.
    const int at = report->Rows[0].index == 1 ? 0 : 1;
    SelectDataRow(report, at);
    report->H1Click(nullptr);
    EXPECT_EQ(Hidden("Shares"), c.after) << c.before;
    EXPECT_EQ(report->RowCount, rows - 1) << c.before;
    EXPECT_TRUE(boxes.empty());
  }
  // The next load of the tab leaves the code out.
  HideCodes("Shares=ta1505,600000\r\n");
  TReport *report = ShownReport({shares});
  for (int i = 0; i < report->RowCount; ++i) EXPECT_NE(+report->Rows[i].index, 1);
}

TEST_F(ReportRows, AHideThatCannotBeKeptKeepsTheRowAndSaysSo) {
  // A list only four characters short of the limit leaves no room for ",600000", so the hide
  // cannot be stored.
  const std::string full(kHiddenListSize - 4, 'x');
  HideCodes("Shares=" + full + "\r\n");
  TReport *report = ShownReport({shares});
  const int rows = report->RowCount;
  report->H1Click(nullptr);
  EXPECT_EQ(report->RowCount, rows);
  EXPECT_EQ(Hidden("Shares"), full);
  EXPECT_EQ(boxes, (std::vector<std::string>{"提示|无法隐藏该商品。  "}));

  // A block name that cannot be a key.
  boxes.clear();
  // The '=' in the name cannot appear in a profile key, so this hide fails too and one box is
  // shown.
  const int32_t odd = AddBlock("a=b", kKindBlock, {Member(0, 1)});
  report = ShownReport({odd});
  report->H1Click(nullptr);
  EXPECT_EQ(report->RowCount, 1);
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(ReportRows, ShowingHiddenRowsEmptiesTheKeyAndReloads) {
  HideCodes("Shares=600000,600001\r\nSHFE=cu1509\r\n");
  TReport *report = ShownReport({shares});
  EXPECT_EQ(report->RowCount, 0);
  // Only the current block's key is emptied (SHFE keeps cu1509), and the reload brings back both
  // hidden rows.
  report->W1Click(nullptr);
  EXPECT_EQ(Hidden("Shares"), "");
  EXPECT_EQ(Hidden("SHFE"), "cu1509");
  EXPECT_EQ(report->RowCount, 2);
}

TEST_F(ReportRows, UserBlocksNeitherHideNorShow) {
  const int32_t mine = UserBlockOf(2);
  HideCodes("Mine=x\r\n");
  TReport *report = ShownReport({mine});
  report->H1Click(nullptr);
  report->W1Click(nullptr);
  EXPECT_EQ(report->RowCount, 2);
  // The user block's key stays as written.
  EXPECT_EQ(Hidden("Mine"), "x");
}

// 加入预警: the registered alarm editor, owned by the table, on the
// table's current instrument.
TEST_F(ReportRows, AddAlarmOpensTheEditorOnTheCurrentInstrument) {
  TReport *report = ShownReport({shares});
  ASSERT_GE(report->RowCount, 2);
  // The current instrument is set to the second row so the test shows the editor follows
  // Attr.Instrument.
  report->Attr.Instrument = STKPTR(static_cast<uint8_t>(report->Rows[1].market), report->Rows[1].index);
  TComponent *owner = nullptr;
  std::vector<STKPTR> opened;
  SetPriceAlarmOpener([&](TComponent *o, STKPTR instrument) {
    owner = o;
    opened.push_back(instrument);
  });
  report->N8Click(nullptr);
  // The hook is removed before the assertions, since a failing ASSERT returns early.
  SetPriceAlarmOpener({});
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(owner, report);
  EXPECT_EQ(+opened[0].market, +report->Rows[1].market);
  EXPECT_EQ(+opened[0].index, +report->Rows[1].index);
}

TEST_F(ReportRows, MenuCaptionsCarryTheShortcutTexts) {
  TReport *report = ShownReport({shares});
  report->UpdateMenuCaptions();
  EXPECT_STREQ(AnsiString(report->N8->Caption).c_str(), "加入预警(&A)");
  EXPECT_STREQ(AnsiString(report->N1->Caption).c_str(), "添加板块      ");
  EXPECT_STREQ(AnsiString(report->N6->Caption).c_str(), "新闻资讯      ");

  auto set = [](int command, uint32_t flags, const char *keys) {
    HotKeyEntry &e = HotKeyTable[command - 1];
    e.command = static_cast<int16_t>(command);
    e.code.flags = flags;
    // No terminator is copied; SetUp zeroed the table, so the remaining key bytes are 0.
    std::memcpy(e.code.keys, keys, std::strlen(keys));
  };
  set(81, 0, "88");
  set(63, 0, "11");
  report->UpdateMenuCaptions();
  EXPECT_STREQ(AnsiString(report->N8->Caption).c_str(), "加入预警      88");
  EXPECT_STREQ(AnsiString(report->N1->Caption).c_str(), "添加板块      11");
  EXPECT_STREQ(AnsiString(report->N3->Caption).c_str(), "关闭板块      ");
}

TEST_F(ReportRows, TheColumnEditorOpensOnTheBlocksSetAndOkRebuilds) {
  TReport *report = ShownReport({shares});
  const int set = ColumnSetForBlock(report->CurrentBlock);
  const int columns = report->DrawGrid1->ColCount;
  int shownSet = -1;
  // The hook records the set the editor opened on, selects the first list entry and presses
  // Button4 then Button5. It also checks that the modal flag is raised while the editor runs.
  TReport::RunColumnEditor = [&](TAdjTitle &editor) {
    shownSet = editor.CurrentSet;
    editor.ListBox1->Selected[0] = true;
    editor.Button4Click(nullptr);
    editor.Button5Click(nullptr);
    EXPECT_TRUE(ModalDialogOpen);
    return static_cast<int>(editor.ModalResult);
  };
  report->N10Click(nullptr);
  EXPECT_EQ(shownSet, set);
  EXPECT_FALSE(ModalDialogOpen);
  EXPECT_EQ(ReportColumnSets->count[set], 15);
  // OK leaves 15 columns in the set and one grid column fewer.
  EXPECT_EQ(report->DrawGrid1->ColCount, columns - 1);

  TReport::RunColumnEditor = [](TAdjTitle &editor) {
    editor.RestoreDefaultSets();
    return static_cast<int>(mrCancel);
  };
  report->N10Click(nullptr);
  // A cancelled editor does not store RestoreDefaultSets' changes, so the set keeps 15 columns.
  EXPECT_EQ(ReportColumnSets->count[set], 15);
}

TEST_F(ReportRows, TheOptionBoardItemAsksThePage) {
  TReport *report = ShownReport({shares});
  page->commands.clear();
  report->RPToO1Click(nullptr);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  ASSERT_EQ(page->commands.size(), 1u);
  EXPECT_EQ(page->commands[0].message, kMsgPaneOptionBoard);
}

}  // namespace
}  // namespace reporttest
