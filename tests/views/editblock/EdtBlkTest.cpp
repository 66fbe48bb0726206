// The block dialog in choose mode: its form, which blocks it lists for a
// kind range, choosing by 确定 and by double click, closing without a
// choice, and the choosers the block commands open through it.
#include "tests/views/editblock/ScriptedEdtBlkHost.h"
#include "views/Editblock/Edtblk.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/controls/ControlsTestSupport.h"
#include "tests/views/helpers/HelperBlockTree.h"
#include "views/Editblock/EdtBlkChooser.h"
#include "views/helpers/ViewFlags.h"

namespace edtblktest {
namespace {

using controls_test::DoubleClick;
using controls_test::Press;
using controls_test::Pump;
using controls_test::Release;

// A posted marker whose action runs inside the loop that takes it (the
// dialog's modal loop).
constexpr UINT kRunAction = WM_APP + 93;

// Each test runs its dialog inside ShowModal, which blocks. So the clicks are queued beforehand:
// Later stores a closure in actions_ and posts its index, and the OnMessage hook set up in SetUp
// runs it when the modal loop takes the message. actions_ is never cleared within a test, so every
// posted index stays valid, including one posted from inside another action.
class EdtBlkTest : public helpertest::HelperBlockTest {
 protected:
  void SetUp() override {
    HelperBlockTest::SetUp();
    ResetSimulatedInput();
    // Only the marker is claimed; every other message passes through untouched. An index past the
    // end is swallowed without running anything.
    Application->OnMessage = [this](MSG &msg, bool &handled) {
      if (msg.message != kRunAction) return;
      handled = true;
      const size_t i = static_cast<size_t>(msg.wParam);
      if (i < actions_.size()) actions_[i]();
    };
  }
  // Queued messages are pumped while the dialog and the hook still exist, so a marker left pending
  // runs against a live dialog_ rather than a freed one. Only then is the dialog destroyed and the
  // hook removed.
  void TearDown() override {
    Pump();
    ::SetFocus(nullptr);
    dialog_.reset();
    Application->OnMessage = nullptr;
    ResetSimulatedInput();
    Pump();
    HelperBlockTest::TearDown();
  }

  // Runs an action once the next message loop (a modal one) takes it.
  void Later(std::function<void()> action) {
    actions_.push_back(std::move(action));
    // A null window handle makes this a thread message: no window procedure sees it, only the
    // loop's OnMessage hook. wParam carries the closure's index, e.g. 0 for the first Later in a
    // test.
    PostMessageA(nullptr, kRunAction, actions_.size() - 1, 0);
  }

  // The block table replaced by blocks of the given kinds, named after
  // their slot ("b0", "b1", ...) unless a name is given.
  struct Slot {
    // Listed first so that a brace list such as {5} sets only the kind and leaves the other fields
    // at their defaults.
    uint8_t kind;
    const char *name = nullptr;
    bool inUse = true;
    bool valid = true;
  };
  static void Table(const std::vector<Slot> &slots) {
    // All slots are allocated before any is filled in, so the block ids follow the slot order 0,
    // 1, 2, ...; the id lists expected below rely on that.
    ClearBlocks(false);
    std::vector<BlockRecord *> made;
    for (size_t i = 0; i < slots.size(); ++i) {
      made.push_back(NewBlock());
      ASSERT_NE(made.back(), nullptr);
    }
    // Flags last: a slot out of use would be taken again by NewBlock.
    for (size_t i = 0; i < slots.size(); ++i) {
      BlockRecord *b = made[i];
      b->blockKind = slots[i].kind;
      // A slot without a name gets "b" plus its position, e.g. slot 4 becomes "b4".
      SetBlockName(b->name, slots[i].name != nullptr ? slots[i].name : "b" + std::to_string(i));
      b->inUse = slots[i].inUse ? 1 : 0;
      b->valid = slots[i].valid ? 1 : 0;
    }
  }

  std::vector<std::string> Items() const {
    std::vector<std::string> out;
    for (int i = 0; i < dialog_->ListBox1->Count(); ++i) out.push_back(dialog_->ListBox1->Items()->Strings[i]);
    return out;
  }
  // Copies the dialog's ListedCount ids, in list order, so entry i is the block shown at list row
  // i.
  std::vector<int> Ids() const { return {dialog_->ListedIds, dialog_->ListedIds + dialog_->ListedCount}; }

  // Sends a real press and release at 10,10 on the button's window, so the click goes through the
  // button's own message handling, ModalResult included, instead of calling its handler directly.
  static void Click(TButton *button) {
    Press(button->Handle, 10, 10);
    Release(button->Handle, 10, 10);
  }
  // Integer midpoint of the row's rectangle; e.g. a row from 0,16 to 120,32 gives 60,24.
  static POINT ItemCentre(TEdtBlk &d, int i) {
    const RECT r = d.ListBox1->ItemRect(i);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  static void ClickItem(TEdtBlk &d, int i) {
    const POINT p = ItemCentre(d, i);
    Press(d.ListBox1->Handle, p.x, p.y);
    Release(d.ListBox1->Handle, p.x, p.y);
  }
  static void DoubleClickItem(TEdtBlk &d, int i) {
    const POINT p = ItemCentre(d, i);
    DoubleClick(d.ListBox1->Handle, p.x, p.y);
  }

  std::unique_ptr<TEdtBlk> dialog_;
  std::vector<std::function<void()>> actions_;
};

// In choose mode only 确定 is visible. Being Default with ModalResult mrOk, it closes the modal loop
// with mrOk, while 取消 stays the Cancel button even though it is hidden. A font height of -12 asks
// for a 12-pixel character height.
TEST_F(EdtBlkTest, FormLayout) {
  dialog_ = std::make_unique<TEdtBlk>(nullptr, 5, 0, TEdtBlk::kChooseMode);
  TEdtBlk &d = *dialog_;
  EXPECT_EQ(d.Caption(), "选择板块");
  EXPECT_EQ(d.BorderStyle(), bsDialog);
  EXPECT_EQ(d.Position, poScreenCenter);
  EXPECT_EQ(d.ClientWidth(), 485);
  EXPECT_EQ(d.ClientHeight(), 323);
  EXPECT_EQ(d.Font()->Name(), "Tahoma");
  EXPECT_EQ(d.Font()->Height(), -12);
  EXPECT_EQ(d.ListBox1->Parent(), &d);
  EXPECT_EQ(d.ListBox1->Columns(), 4);

  struct Button {
    TButton *button;
    const char *caption;
    bool visible;
  } buttons[] = {{d.Button3, "新建", false}, {d.Button4, "修改", false}, {d.Button5, "删除", false},
                 {d.Button1, "确定", true},  {d.Button2, "取消", false}};
  for (const Button &b : buttons) {
    SCOPED_TRACE(b.caption);
    EXPECT_EQ(b.button->Parent(), &d);
    EXPECT_EQ(b.button->Caption(), b.caption);
    EXPECT_EQ(b.button->Visible(), b.visible);
  }
  EXPECT_TRUE(d.Button1->Default());
  EXPECT_EQ(d.Button1->ModalResult, mrOk);
  EXPECT_TRUE(d.Button2->Cancel);

  // The modes with edit buttons show them enabled and keep the form's
  // caption.
  for (int32_t mode : {TEdtBlk::kEditMode, TEdtBlk::kChooseEditMode}) {
    SCOPED_TRACE(mode);
    TEdtBlk edit(nullptr, 5, 0, mode);
    EXPECT_EQ(edit.Caption(), "编辑板块");
    for (TButton *b : {edit.Button3, edit.Button4, edit.Button5}) {
      EXPECT_TRUE(b->Visible());
      EXPECT_TRUE(b->Enabled());
    }
  }
}

// Reading the cases: user-block names lose one leading "^" ("^Sub" shows as "Sub", "^^x" as "^x").
// Slot 6, out of use, and slot 7, not valid, never appear. Kind 2 is left out even when the range
// is exactly 2..2. An inverted range, 5..0 given as min 5 and max 0, lists nothing. The ids are
// the slot positions.
TEST_F(EdtBlkTest, ListsTheBlocksOfTheKindRange) {
  // Slots: 0 market, 1 kind, 2 system file, 3 ini "^Sub", 4 user market,
  // 5 user, 6 user deleted, 7 user never taken, 8 user "^^x".
  const std::vector<Slot> slots = {{0}, {1}, {2}, {3, "^Sub"}, {4}, {5}, {5, nullptr, false}, {5, nullptr, true, false},
                                   {5, "^^x"}};
  struct Case {
    int32_t maxKind, minKind, mode;
    std::vector<std::string> items;
    std::vector<int> ids;
  } cases[] = {
      {5, 0, TEdtBlk::kChooseMode, {"b0", "b1", "Sub", "b4", "b5", "^x"}, {0, 1, 3, 4, 5, 8}},
      {2, 2, TEdtBlk::kChooseMode, {}, {}},
      {3, 1, TEdtBlk::kChooseMode, {"b1", "Sub"}, {1, 3}},
      {5, 5, TEdtBlk::kChooseMode, {"b5", "^x"}, {5, 8}},
      {0, 5, TEdtBlk::kChooseMode, {}, {}},
      // The edit modes list the user blocks whatever the range asked.
      {3, 0, TEdtBlk::kEditMode, {"b5", "^x"}, {5, 8}},
      {3, 0, TEdtBlk::kChooseEditMode, {"b5", "^x"}, {5, 8}},
  };
  Table(slots);
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.minKind) + ".." + std::to_string(c.maxKind) + " mode " + std::to_string(c.mode));
    dialog_ = std::make_unique<TEdtBlk>(nullptr, c.maxKind, c.minKind, c.mode);
    EXPECT_EQ(Items(), c.items);
    EXPECT_EQ(Ids(), c.ids);
    // The first row is preselected whenever the list has any; construction alone leaves Chosen and
    // ChosenId at 0.
    EXPECT_EQ(dialog_->ListBox1->ItemIndex(), c.items.empty() ? -1 : 0);
    EXPECT_EQ(dialog_->Chosen, 0);
    EXPECT_EQ(dialog_->ChosenId, 0);
  }
}

TEST_F(EdtBlkTest, OkChoosesTheSelectedBlock) {
  // The kind-2 slot is not listed, so the list holds ids 0, 1, 3, 4, and row 2 is block 3.
  Table({{0}, {5}, {2}, {5}, {5}});
  dialog_ = std::make_unique<TEdtBlk>(nullptr, 5, 0, TEdtBlk::kChooseMode);
  ASSERT_EQ(Ids(), (std::vector<int>{0, 1, 3, 4}));
  Later([this] {
    // Checked inside the action to prove that it runs within ShowModal's loop.
    EXPECT_TRUE(dialog_->Modal());
    ClickItem(*dialog_, 2);
    EXPECT_EQ(dialog_->ListBox1->ItemIndex(), 2);
    Click(dialog_->Button1);
  });
  EXPECT_EQ(dialog_->ShowModal(), mrOk);
  EXPECT_EQ(dialog_->Chosen, 1);
  EXPECT_EQ(dialog_->ChosenId, 3);
}

// OK still ends the loop with mrOk, whether the list is empty (its only slot is kind 2) or its
// selection was cleared to -1; Chosen stays 0 either way.
TEST_F(EdtBlkTest, OkWithoutASelectionClosesWithoutAChoice) {
  for (bool empty : {true, false}) {
    SCOPED_TRACE(empty ? "empty list" : "selection cleared");
    Table(empty ? std::vector<Slot>{{2}} : std::vector<Slot>{{5}, {5}});
    dialog_ = std::make_unique<TEdtBlk>(nullptr, 5, 0, TEdtBlk::kChooseMode);
    Later([this] {
      dialog_->ListBox1->ItemIndex = -1;
      Click(dialog_->Button1);
    });
    EXPECT_EQ(dialog_->ShowModal(), mrOk);
    EXPECT_EQ(dialog_->Chosen, 0);
    EXPECT_EQ(dialog_->ChosenId, 0);
  }
}

TEST_F(EdtBlkTest, DoubleClickChoosesOutsideEditMode) {
  // Choose mode lists all three blocks, so block 2 is row 2. The edit modes list only the kind-5
  // blocks 1 and 2, so it is row 1 there.
  Table({{1}, {5}, {5}});
  // Choose mode and choose with the edit buttons: the double click chooses
  // and closes.
  for (int32_t mode : {TEdtBlk::kChooseMode, TEdtBlk::kChooseEditMode}) {
    SCOPED_TRACE(mode);
    dialog_ = std::make_unique<TEdtBlk>(nullptr, 5, 0, mode);
    const int item = mode == TEdtBlk::kChooseMode ? 2 : 1;  // block 2 in both lists
    Later([this, item] { DoubleClickItem(*dialog_, item); });
    EXPECT_EQ(dialog_->ShowModal(), mrOk);
    EXPECT_EQ(dialog_->Chosen, 1);
    EXPECT_EQ(dialog_->ChosenId, 2);
  }
  // Edit mode: the editor opens on the block (cancelled here); no choice,
  // the dialog stays up.
  std::vector<int32_t> edited;
  // Installed for this scope; the scripted editor records the block number and returns false, as a
  // cancelled editor does.
  ScriptedEdtBlkHost host;
  host.editBlock = [&edited](TComponent *, int32_t n, EditedUserBlock &) {
    edited.push_back(n);
    return false;
  };
  dialog_ = std::make_unique<TEdtBlk>(nullptr, 5, 0, TEdtBlk::kEditMode);
  // The second action is posted while the first runs, so it is taken on a later pass of the modal
  // loop, after the double click has been fully handled.
  Later([this] {
    DoubleClickItem(*dialog_, 1);
    Later([this] {
      EXPECT_TRUE(dialog_->Showing());
      EXPECT_EQ(dialog_->ModalResult, mrNone);
      dialog_->Close();
    });
  });
  // Close ends the loop with mrCancel. The editor was opened once, on block 2, which is row 1 of
  // the edit-mode list.
  EXPECT_EQ(dialog_->ShowModal(), mrCancel);
  EXPECT_EQ(dialog_->Chosen, 0);
  EXPECT_EQ(edited, std::vector<int32_t>{2});
}

// Selects row 1, then sends WM_CLOSE synchronously. Closing this way ends with mrCancel and
// discards the selection.
TEST_F(EdtBlkTest, ClosingTheDialogChoosesNothing) {
  Table({{5}, {5}});
  dialog_ = std::make_unique<TEdtBlk>(nullptr, 5, 0, TEdtBlk::kChooseMode);
  Later([this] {
    ClickItem(*dialog_, 1);
    SendMessageA(dialog_->Handle, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(dialog_->ShowModal(), mrCancel);
  EXPECT_EQ(dialog_->Chosen, 0);
  EXPECT_EQ(dialog_->ChosenId, 0);
}

// --- The choosers of the block commands -------------------------------------------

class RecordingPanes : public PaneBroadcast {
 public:
  // Keeps only the code and parameter, as "code/param", e.g. "10/3".
  void NotifyReadyPanes(int32_t code, const STKPTR &, int32_t param, int32_t) override {
    notices.push_back(std::to_string(code) + "/" + std::to_string(param));
  }
  std::vector<std::string> notices;
};

// The user-block chooser keeps the kind range at 5..5, the any-block one at 0..5, and both hide
// the new and modify buttons. The caption is the caller's when one is given, "选择板块" otherwise.
TEST_F(EdtBlkTest, TheUserBlockChooserListsUserBlocksUnderTheCallersCaption) {
  struct Case {
    BlockChooserFactory factory;
    const char *caption;
    bool onlyUserBlocks;
  } cases[] = {
      {UserBlockChooser(nullptr), "选择板块", true},
      {UserBlockChooser(nullptr, std::string("加入自选板块").c_str()), "加入自选板块", true},
      {AnyBlockChooser(nullptr), "选择板块", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.caption);
    std::unique_ptr<BlockChooser> chooser = c.factory();
    ASSERT_NE(chooser, nullptr);
    TEdtBlk &form = static_cast<EdtBlkChooser &>(*chooser).Form();
    EXPECT_EQ(form.Caption(), c.caption);
    EXPECT_EQ(form.MinKind, c.onlyUserBlocks ? 5 : 0);
    EXPECT_EQ(form.MaxKind, 5);
    EXPECT_FALSE(form.Button3->Visible());
    EXPECT_FALSE(form.Button4->Visible());
    EXPECT_FALSE(chooser->Chosen());
  }
}

TEST_F(EdtBlkTest, ChooseBlockThroughTheDialogAddsToThePickedBlock) {
  RecordingPanes panes;
  const int32_t single = Id("Single");
  // Pick "Single" in the shown dialog, as the user would.
  Later([this, single] {
    // The dialog is reached through the active form, since ChooseBlock creates and owns it.
    auto *form = dynamic_cast<TEdtBlk *>(static_cast<TCustomForm *>(Screen->ActiveForm()));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(KeyRouterPaused);
    EXPECT_TRUE(ModalDialogOpen);
    // Single's row is found by its id, because its position in the list depends on the table.
    for (int i = 0; i < form->ListedCount; ++i)
      if (form->ListedIds[i] == single) ClickItem(*form, i);
    Click(form->Button1);
  });
  ChooseBlock(UserBlockChooser(nullptr), Sh(2), panes);
  // Sh(2) is appended after Single's existing member and shows as "SH 600519".
  EXPECT_EQ(Members(Block("Single")), (std::vector<std::string>{"SHFE cu1509", "SH 600519"}));
  EXPECT_EQ(panes.notices, std::vector<std::string>{"10/" + std::to_string(single)});
  EXPECT_FALSE(KeyRouterPaused);
  EXPECT_FALSE(ModalDialogOpen);

  // Closed without a choice: nothing added, nobody told.
  Later([] { SendMessageA(Screen->ActiveForm()->Handle, WM_CLOSE, 0, 0); });
  ChooseBlock(UserBlockChooser(nullptr), Sh(1), panes);
  EXPECT_EQ(Block("Single")->count, 2);
  EXPECT_EQ(panes.notices.size(), 1u);
}

}  // namespace
}  // namespace edtblktest
