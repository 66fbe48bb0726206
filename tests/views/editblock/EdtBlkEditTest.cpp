// The block dialog's edit modes: a new user block, a changed one and a
// deleted one, each written to the user block file at once, with the
// user-block menu, the panes and the main window told.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/WindowMessages.h"
#include "platform/user/Message.h"
#include "tests/support/DialogTestSupport.h"
#include "tests/views/editblock/ScriptedEdtBlkHost.h"
#include "tests/views/helpers/HelperBlockTree.h"
#include "views/Editblock/Edtblk.h"

namespace edtblkedittest {
namespace {

// A window that keeps the block-deleted messages it gets.
class MainWindowStandIn : public TForm {
 public:
  // Creates the window handle at once, so that SetUp can give the host a real handle before any
  // dialog opens.
  MainWindowStandIn() : TForm(nullptr) { HandleNeeded(); }
  void WndProc(TMessage &Message) override {
    // Keeps the block id carried in WParam, then passes the message on so the form's own handling
    // still runs.
    if (Message.Msg == kMsgBlockDeleted) deleted.push_back(static_cast<int32_t>(Message.WParam));
    TForm::WndProc(Message);
  }
  std::vector<int32_t> deleted;
};

// The block tree, Id, Block and ReloadBlocks come from HelperBlockTest; boxes and answer come from
// the base classes and hold the shown message boxes and the reply they get.
class EdtBlkEditTest : public helpertest::HelperBlockTest, protected dialogtest::MessageBoxRecorder {
 protected:
  void SetUp() override {
    HelperBlockTest::SetUp();
    host_ = std::make_unique<ScriptedEdtBlkHost>();
    // Stands in for the block editor: it logs the id it was opened with (-1 for a new block),
    // reports a cancel while confirm is false, and otherwise hands back edit.
    host_->editBlock = [this](TComponent *, int32_t n, EditedUserBlock &result) {
      opened.push_back(n);
      if (!confirm) return false;
      result = edit;
      return true;
    };
    // Deleted-block messages thus reach main_, where the tests read main_.deleted.
    host_->mainWindow = main_.Handle();
  }
  void TearDown() override {
    // The dialog goes first, while the host and the block data it was built against still exist.
    dialog_.reset();
    host_.reset();
    HelperBlockTest::TearDown();
  }

  TEdtBlk &Open(int32_t mode = TEdtBlk::kEditMode) {
    // Replaces any earlier dialog; the mode defaults to plain editing.
    dialog_ = std::make_unique<TEdtBlk>(nullptr, 5, 5, mode);
    return *dialog_;
  }
  std::vector<std::string> Items() const {
    std::vector<std::string> out;
    for (int i = 0; i < dialog_->ListBox1->Count(); ++i) out.push_back(dialog_->ListBox1->Items()->Strings[i]);
    return out;
  }
  // Only market, kind and index are copied; every other field is value-initialised, so position is
  // 0 unless a test sets it.
  static BLKSTKPTR Member(STKPTR s) {
    BLKSTKPTR m{};
    m.market = s.market;
    m.kind = s.kind;
    m.index = s.index;
    return m;
  }
  // The user blocks as the file gives them after a reload: "name: members".
  std::vector<std::string> Reloaded() {
    // Rereads the user block file, so the lines show what was written to disk rather than what is
    // held in memory; a block with no members gives a line such as "Empty:".
    ReloadBlocks();
    std::vector<std::string> out;
    for (const BlockRecord *b : GroupBlocks(FindUserBlockGroup())) {
      std::string line = std::string(b->name) + ":";
      for (const std::string &m : Members(b)) line += " " + m;
      out.push_back(line);
    }
    return out;
  }

  MainWindowStandIn main_;
  std::unique_ptr<TEdtBlk> dialog_;
  std::vector<int32_t> opened;
  std::unique_ptr<ScriptedEdtBlkHost> host_;
  bool confirm = true;
  EditedUserBlock edit;
};

TEST_F(EdtBlkEditTest, NewBlockIsSavedListedLastAndSelected) {
  edit.name = "Mine";
  edit.members = {Member(Sh(2)), Member(Cu1509())};
  // The first member keeps position 0 and the second gets 1, giving the order the file should
  // show.
  edit.members[1].position = 1;
  TEdtBlk &d = Open();
  d.Button3Click(nullptr);
  // Adding opens the editor with -1; the new block then takes list index 3 and block position 3
  // and sits last in the group.
  EXPECT_EQ(opened, std::vector<int32_t>{-1});
  EXPECT_EQ(Items(), (std::vector<std::string>{"Alpha", "Single", "Empty", "Mine"}));
  EXPECT_EQ(d.ListBox1->ItemIndex(), 3);
  const BlockRecord *mine = Block("Mine");
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(d.ListedIds[3], mine->blockId);
  EXPECT_EQ(mine->blockKind, kUserBlock);
  const BlockGroupRecord *group = FindUserBlockGroup();
  EXPECT_EQ(mine->groupId, static_cast<uint16_t>(group->groupId));
  EXPECT_EQ(mine->position, 3);
  EXPECT_EQ(group->blocks[group->count - 1], mine->blockId);
  EXPECT_EQ(host_->menuBuilds, 1);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Reloaded(), (std::vector<std::string>{"Alpha: SH 000001 SH 600000 SH 600519", "Single: SHFE cu1509",
                                                  "Empty:", "Mine: SH 600519 SHFE cu1509"}));
}

TEST_F(EdtBlkEditTest, NewBlockRefusedWhenAllSlotsWereUsed) {
  TEdtBlk &d = Open();
  const std::string before = tree.Read(helpertest::kUserBlockFile);
  // Freed slots count: the used length decides.
  const int32_t used = BlockTableCount;
  // A full used length is enough, even with freed slots. It is put back right after the click, so
  // a failing ASSERT below cannot leave the table looking full.
  BlockTableCount = kMaxBlocks;
  d.Button3Click(nullptr);
  BlockTableCount = used;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "自定义板块个数达到上限，无法添加。   ");
  EXPECT_EQ(boxes[0].caption, "错误");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR | MB_TOPMOST));
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(Items().size(), 3u);
  EXPECT_EQ(host_->menuBuilds, 0);
  EXPECT_EQ(tree.Read(helpertest::kUserBlockFile), before);
}

TEST_F(EdtBlkEditTest, CancelledEditorChangesNothing) {
  confirm = false;
  TEdtBlk &d = Open();
  const std::string before = tree.Read(helpertest::kUserBlockFile);
  d.Button3Click(nullptr);
  // Modify uses the default selection, Alpha at index 0, so the editor is opened twice and both
  // times nothing is stored.
  d.Button4Click(nullptr);
  EXPECT_EQ(opened, (std::vector<int32_t>{-1, Id("Alpha")}));
  EXPECT_EQ(Items(), (std::vector<std::string>{"Alpha", "Single", "Empty"}));
  EXPECT_TRUE(host_->changed.empty());
  EXPECT_EQ(host_->menuBuilds, 0);
  EXPECT_EQ(tree.Read(helpertest::kUserBlockFile), before);
}

TEST_F(EdtBlkEditTest, ModifyStoresSavesAndTellsThePanes) {
  const int32_t single = Id("Single");
  edit.name = "Copper";
  edit.members = {Member(Cu1509()), Member(Sh(0))};
  edit.members[1].position = 1;
  TEdtBlk &d = Open();
  d.ListBox1->ItemIndex = 1;
  // Renaming keeps the block's place in the list; the panes get its id through host_->changed.
  d.Button4Click(nullptr);
  EXPECT_EQ(opened, std::vector<int32_t>{single});
  EXPECT_EQ(Items(), (std::vector<std::string>{"Alpha", "Copper", "Empty"}));
  EXPECT_EQ(host_->changed, std::vector<int32_t>{single});
  EXPECT_EQ(BlockTable[single].count, 2);
  EXPECT_EQ(Reloaded(), (std::vector<std::string>{"Alpha: SH 000001 SH 600000 SH 600519",
                                                  "Copper: SHFE cu1509 SH 000001", "Empty:"}));
}

TEST_F(EdtBlkEditTest, DeleteAsksThenSavesAndTellsTheMainWindow) {
  struct Case {
    const char *name;
    int answer;
    std::vector<std::string> items;
    std::vector<std::string> file;
  } cases[] = {
      {"no", IDNO, {"Alpha", "Single", "Empty"}, {"Alpha: SH 000001 SH 600000 SH 600519", "Single: SHFE cu1509", "Empty:"}},
      {"yes", IDYES, {"Alpha", "Empty"}, {"Alpha: SH 000001 SH 600000 SH 600519", "Empty:"}},
  };
  // Case "no" runs first and leaves the file unchanged, so case "yes" starts from the same three
  // blocks. The recorders and counters are cleared each round.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ReloadBlocks();
    boxes.clear();
    main_.deleted.clear();
    host_->menuBuilds = 0;
    answer = c.answer;
    const int32_t single = Id("Single");
    TEdtBlk &d = Open();
    d.ListBox1->ItemIndex = 1;
    d.Button5Click(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "确实要删除选中的板块吗？  ");
    EXPECT_EQ(boxes[0].caption, "确认");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONWARNING | MB_TOPMOST));
    EXPECT_EQ(Items(), c.items);
    const bool yes = c.answer == IDYES;
    EXPECT_EQ(d.ListedCount, static_cast<int32_t>(c.items.size()));
    // After a delete the selection moves to index 0; after a refusal it stays on 1.
    EXPECT_EQ(d.ListBox1->ItemIndex(), yes ? 0 : 1);
    // A deleted block's slot is marked unused rather than removed, so the id still indexes
    // BlockTable.
    EXPECT_EQ(BlockTable[single].inUse, yes ? 0 : 1);
    EXPECT_EQ(main_.deleted, yes ? std::vector<int32_t>{single} : std::vector<int32_t>{});
    EXPECT_EQ(host_->menuBuilds, yes ? 1 : 0);
    EXPECT_EQ(Reloaded(), c.file);
  }
}

TEST_F(EdtBlkEditTest, DeletingTheLastItemLeavesNoChoice) {
  answer = IDYES;
  TEdtBlk &d = Open(TEdtBlk::kChooseEditMode);
  // Index 0 is deleted three times, which empties the three-item list.
  for (int i = 0; i < 3; ++i) {
    d.ListBox1->ItemIndex = 0;
    d.Button5Click(nullptr);
  }
  EXPECT_EQ(d.ListedCount, 0);
  EXPECT_EQ(d.ListBox1->ItemIndex(), -1);
  // Choosing with nothing listed yields zero for both Chosen and ChosenId.
  d.Button1Click(nullptr);
  EXPECT_EQ(d.Chosen, 0);
  EXPECT_EQ(d.ChosenId, 0);
  EXPECT_EQ(Reloaded(), std::vector<std::string>{});
}

TEST_F(EdtBlkEditTest, NothingWithoutASelection) {
  answer = IDYES;
  TEdtBlk &d = Open();
  // With no selection, neither modify nor delete opens the editor or asks for confirmation.
  d.ListBox1->ItemIndex = -1;
  d.Button4Click(nullptr);
  d.Button5Click(nullptr);
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Items().size(), 3u);
}

}  // namespace
}  // namespace edtblkedittest
