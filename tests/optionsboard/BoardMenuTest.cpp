// The board's pop-up menu and view operations: the user-block submenu and
// adding the current option to a block, the captions with the hot keys,
// the column-set editor, the subscription list, the order entry and the
// tool bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "core/env/HotKey.h"
#include "market/blocks/BlockGroup.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/Forms.h"
#include "quotetable/Adjtt/Adjtt.h"
#include "tests/optionsboard/BoardFixture.h"
#include "views/base/MainFrameServices.h"
#include "views/base/ViewEventCode.h"
#include "views/helpers/PriceAlarm.h"
#include "views/helpers/ViewFlags.h"

namespace boardtest {
namespace {

// Records what the board asks of the main window.
class RecordingHost : public WindowOnlyMainFrame {
 public:
  HWND MainWindow() const override { return nullptr; }
  void NotifyViews(int32_t code, STKPTR instrument, int32_t param, int32_t) override {
    notices.push_back({code, instrument, param});
  }
  void SetOrderPanelFromQuote(STKPTR instrument, int announce) override {
    orderEntry = instrument;
    announced = announce;
  }
  void ReleasePeriodTools() override { calls += "release;"; }
  void PressQuoteTableTool() override { calls += "quote;"; }
  void UncheckLinkItem() override { calls += "unlink;"; }

  struct Notice {
    int32_t code;
    STKPTR instrument;
    int32_t param;
  };
  std::vector<Notice> notices;
  STKPTR orderEntry;
  int announced = -1;
  std::string calls;
};

class BoardMenuTest : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    savedHotKeys_ = std::to_array(HotKeyTable);
    previous_ = SetMainFrameServices(&host);
  }
  void TearDown() override {
    SetMainFrameServices(previous_);
    std::copy(savedHotKeys_.begin(), savedHotKeys_.end(), HotKeyTable);
    TReportTStl::RunColumnEditor = nullptr;
    ClearBlocks(true);
    BlockTableCount = 0;
    BlockGroupTableCount = 0;
    BoardFixture::TearDown();
  }

  // A user block in a user group written to `file` (program path form).
  static BlockRecord *UserBlock(const char *name, const char *file) {
    BlockGroupRecord *group = FindUserBlockGroup();
    if (group == nullptr) group = NewBlockGroup(kUserGroup, "自选");
    std::snprintf(group->file, sizeof group->file, "%s", file);
    return AddUserBlock(name, nullptr, 0);
  }
  static std::string Caption(const TMenuItem *item) { return AnsiString(item->Caption).c_str(); }
  static void SetHotKey(int command, const char *keys) {
    HotKeyEntry &e = HotKeyTable[command - 1];
    e.command = static_cast<int16_t>(command);
    e.code.flags = 0;
    std::memset(e.code.keys, 0, sizeof e.code.keys);
    std::memcpy(e.code.keys, keys, std::strlen(keys));
  }

  RecordingHost host;

 private:
  std::array<HotKeyEntry, kHotKeyTableSize> savedHotKeys_{};
  MainFrameServices *previous_ = nullptr;
};

// The submenu lists the user blocks in use, each tagged with its id; the
// link item shows the pane's flag.
TEST_F(BoardMenuTest, TheBlockSubmenuListsUserBlocksInUse) {
  TReportTStl *board = MakeBoard(Option(0));
  BlockRecord *mine = UserBlock("我的", "..\\..\\ZenkUser\\blocks.ini");
  BlockRecord *gone = UserBlock("旧的", "..\\..\\ZenkUser\\blocks.ini");
  BlockRecord *other = UserBlock("期权", "..\\..\\ZenkUser\\blocks.ini");
  ASSERT_TRUE(mine && gone && other);
  gone->inUse = 0;
  board->Linked = true;
  board->PopupMenu1Popup(board->PopupMenu1);
  ASSERT_EQ(board->A1->Count, 2);
  EXPECT_EQ(Caption(board->A1->Items[0]), "我的");
  EXPECT_EQ(board->A1->Items[0]->Tag, mine->blockId);
  EXPECT_EQ(Caption(board->A1->Items[1]), "期权");
  EXPECT_TRUE(board->NSync->Checked);
  // Opened again it is built afresh.
  board->PopupMenu1Popup(board->PopupMenu1);
  EXPECT_EQ(board->A1->Count, 2);
  // Without a display-settings opener 属性 stays disabled.
  EXPECT_FALSE(board->O1->Enabled);
  EXPECT_FALSE(board->N9->Visible);
  EXPECT_TRUE(board->N10->Visible);
}

// A member is added once; the views are told every time. A block that is
// missing is left alone.
TEST_F(BoardMenuTest, AddingToABlockOnceAndTellingTheViews) {
  TReportTStl *board = MakeBoard(Option(0));
  BlockRecord *block = UserBlock("我的", "..\\..\\ZenkUser\\blocks.ini");
  board->SelectRow(2, board->DrawGrid2, false);
  ASSERT_TRUE(Is(board->Attr.Instrument, Option(3)));
  board->PopupMenu1Popup(board->PopupMenu1);
  board->A1->Items[0]->Click();
  board->AddCurrentToBlock(block->blockId);
  ASSERT_EQ(block->count, 1);
  // The member record is packed: its fields are copied out.
  const BLKSTKPTR member = block->members[0];
  const int market = member.market, index = member.index, kind = member.kind, position = member.position;
  const int nameKind = Option(3).GetNameRecord()->kindIndex;
  EXPECT_EQ(market, kOptionMarket);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(kind, nameKind);
  EXPECT_EQ(position, 0);
  ASSERT_EQ(host.notices.size(), 2u);
  for (const auto &n : host.notices) {
    EXPECT_EQ(n.code, kEventBlockChanged);
    EXPECT_EQ(n.param, block->blockId);
    EXPECT_TRUE(Is(n.instrument, Option(3)));
  }
  EXPECT_TRUE(tree.Exists("ZenkUser/blocks.ini"));
  board->AddCurrentToBlock(block->blockId + 50);
  EXPECT_EQ(host.notices.size(), 2u);
}

// A block file that cannot be written: the member stays in memory, the
// views are told, and the user reads why.
TEST_F(BoardMenuTest, AFailedSaveIsShown) {
  TReportTStl *board = MakeBoard(Option(0));
  tree.Write("ZenkUser/plain", "a file, not a folder");
  BlockRecord *block = UserBlock("我的", "..\\..\\ZenkUser\\plain\\blocks.ini");
  std::vector<std::pair<std::string, std::string>> boxes;
  MessageBoxSink previous = SetMessageBoxSink([&](HWND, const char *text, const char *caption, UINT) {
    boxes.emplace_back(text, caption);
    return IDOK;
  });
  board->AddCurrentToBlock(block->blockId);
  SetMessageBoxSink(previous);
  EXPECT_EQ(block->count, 1);
  EXPECT_EQ(host.notices.size(), 1u);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first, "保存自选板块失败。  ");
  EXPECT_EQ(boxes[0].second, "错误");
}

TEST_F(BoardMenuTest, CaptionsWithAndWithoutHotKeys) {
  for (int command : {44, 65, 81}) SetHotKey(command, "");
  TReportTStl *board = MakeBoard(Option(0));
  EXPECT_EQ(Caption(board->N6), "新闻资讯      ");
  EXPECT_EQ(Caption(board->A1), "加入自选      ");
  EXPECT_EQ(Caption(board->N8), "加入预警(&A)");
  SetHotKey(44, "44");
  SetHotKey(65, "65");
  SetHotKey(81, "81");
  board->UpdateMenuCaptions();
  EXPECT_EQ(Caption(board->N6), "新闻资讯      44");
  EXPECT_EQ(Caption(board->A1), "加入自选      65");
  EXPECT_EQ(Caption(board->N8), "加入预警      81");
}

// 加入预警: the registered alarm editor, owned by the board, on its
// current option.
TEST_F(BoardMenuTest, AddAlarmOpensTheEditorOnTheCurrentOption) {
  TReportTStl *board = MakeBoard(Option(0));
  TComponent *owner = nullptr;
  std::vector<STKPTR> opened;
  SetPriceAlarmOpener([&](TComponent *o, STKPTR instrument) {
    owner = o;
    opened.push_back(instrument);
  });
  board->N8Click(nullptr);
  SetPriceAlarmOpener({});
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(owner, board);
  EXPECT_EQ(opened[0], board->Attr.Instrument);
}

// The view items ask the page for another view of the pane.
TEST_F(BoardMenuTest, ViewItemsAskThePage) {
  TReportTStl *board = MakeBoard(Option(0));
  page->commands.clear();
  for (TMenuItem *item : {board->TROToP, board->T1, board->M1, board->KK1, board->N6}) item->Click();
  Application->ProcessMessages();
  std::vector<UINT> messages;
  for (const auto &c : page->commands) messages.push_back(c.message);
  EXPECT_EQ(messages, (std::vector<UINT>{2539, 2540, 2541, 2542, 2544}));
}

TEST_F(BoardMenuTest, LinkItemTogglesAndUnchecksTheMainItem) {
  TReportTStl *board = MakeBoard(Option(0));
  board->NSyncClick(nullptr);
  EXPECT_TRUE(board->Linked);
  EXPECT_EQ(host.calls, "");
  board->NSyncClick(nullptr);
  EXPECT_FALSE(board->Linked);
  EXPECT_EQ(host.calls, "unlink;");
}

// The editor opens on the board's set in option mode; OK loads it into the
// board and lays the grids out again, Cancel changes nothing.
TEST_F(BoardMenuTest, TheColumnEditorEditsTheBoardsSet) {
  TReportTStl *board = MakeBoard(Option(0));
  const int columns = board->ColCount;
  ASSERT_GT(columns, 1);
  const int entries = TStlColumnSets->Count[0];  // with the unfilled ones the board leaves out
  int mode = -1;
  TReportTStl::RunColumnEditor = [&](TAdjTitle &editor) {
    mode = editor.Mode;
    EXPECT_TRUE(ModalDialogOpen);
    editor.ListBox1->Selected[0] = true;
    editor.Button4Click(nullptr);
    editor.Button5Click(nullptr);
    return static_cast<int>(editor.ModalResult);
  };
  board->N10Click(nullptr);
  EXPECT_EQ(mode, 1);
  EXPECT_FALSE(ModalDialogOpen);
  EXPECT_EQ(TStlColumnSets->Count[0], entries - 1);
  EXPECT_EQ(board->ColCount, columns - 1);
  EXPECT_EQ(board->DrawGrid1->ColCount, columns - 1);
  EXPECT_EQ(board->DrawGrid2->ColCount, columns - 1);

  TReportTStl::RunColumnEditor = [](TAdjTitle &editor) {
    editor.ListBox1->Selected[0] = true;
    editor.Button4Click(nullptr);
    return static_cast<int>(mrCancel);
  };
  board->N10Click(nullptr);
  EXPECT_EQ(board->ColCount, columns - 1);
  // The editor never keeps a freed table.
  FreeTStlColumnSets();
  EXPECT_EQ(TAdjTitle::OptionColumnSets, nullptr);
}

// Only the rows in sight: each option once, a call-only row one item, and
// the underlying last.
TEST_F(BoardMenuTest, SubscriptionsOfTheRowsInSight) {
  TReportTStl *board = MakeBoard(Option(0));
  const int h = board->DrawGrid1->DefaultRowHeight;
  board->SetBounds(0, 0, 800, board->HeaderHeight + 3 * h + board->ScrollBar1->Height + 2);
  board->LayoutGrids();
  ASSERT_TRUE(board->Panel1->Visible);
  board->SetTopRow(3);
  ASSERT_EQ(board->DrawGrid1->TopRow, 3);
  EArray<STKMS> list(8);
  list.Add(STKMS(static_cast<short>(kOptionMarket), 6));  // already there
  board->CollectSubscriptions(&list);
  std::vector<std::pair<int, int>> items;
  for (int i = 0; i < list.GetCount(); ++i) items.emplace_back(list.GetAt(i).market, list.GetAt(i).index);
  const STKPTR underlying = Future(0);
  EXPECT_EQ(items, (std::vector<std::pair<int, int>>{{kOptionMarket, 6},
                                                     {kOptionMarket, 4},
                                                     {kOptionMarket, 5},
                                                     {underlying.market, underlying.index}}));
  // Another pane zoomed: nothing.
  TReportTStl *other = MakeBoard(Option(0));
  other->IsZoomed = true;
  EArray<STKMS> none(8);
  board->CollectSubscriptions(&none);
  EXPECT_EQ(none.GetCount(), 0);
  // The zoomed pane itself still subscribes.
  other->CollectSubscriptions(&none);
  EXPECT_GT(none.GetCount(), 0);
}

TEST_F(BoardMenuTest, OrderEntryAndToolBar) {
  TReportTStl *board = MakeBoard(Option(0));
  board->SelectRow(3, board->DrawGrid2, false);
  EXPECT_TRUE(Is(host.orderEntry, Option(5)));
  EXPECT_EQ(host.announced, 1);
  host.calls.clear();
  board->SyncToolbar();
  EXPECT_EQ(host.calls, "release;quote;");
}

}  // namespace
}  // namespace boardtest
