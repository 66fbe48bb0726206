// The chart views' pop-up menu: what it shows when it opens, where its
// commands go, adding the instrument to a user block, and the captions with
// the hot keys' texts.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/base/WindowMessages.h"
#include "core/env/HotKey.h"
#include "core/env/UserFolder.h"
#include "market/blocks/BlockGroup.h"
#include "platform/kernel/ThreadApi.h"
#include "platform/user/Hook.h"
#include "platform/user/Menu.h"
#include "platform/user/Message.h"
#include "platform/user/VirtualKeys.h"
#include "tests/views/dview/DviewPanelFixture.h"
#include "tests/views/dview/MenuCloser.h"
#include "views/base/ViewEventCode.h"
#include "views/helpers/PriceAlarm.h"
#include "views/helpers/StockPicker.h"
#include "views/helpers/ViewFlags.h"

namespace dviewpanel {
namespace {

// Fixture for the pop-up menu tests. On top of DviewPanelTest it sets the default user folder and
// gives each test an empty hot-key table, which is restored after the test.
class DviewMenuTest : public DviewPanelTest {
 protected:
  void SetUp() override {
    DviewPanelTest::SetUp();
    SetUserFolder(kDefaultUserFolder);
    // The whole process-wide table is copied out before it is zeroed. Each test therefore starts
    // with no hot keys, SetHotKey fills only the entries a test asks for, and TearDown can put the
    // original table back.
    std::memcpy(savedHotKeys_, HotKeyTable, sizeof savedHotKeys_);
    std::memset(HotKeyTable, 0, sizeof HotKeyTable);
  }
  void TearDown() override {
    // Runs in the reverse order of SetUp: the hot keys are restored first, then the base tears
    // down the tree and the views.
    std::memcpy(HotKeyTable, savedHotKeys_, sizeof savedHotKeys_);
    DviewPanelTest::TearDown();
  }

  // A user block of the user group, saved to the test tree's blocks.ini.
  static BlockRecord *UserBlock(const char *name, std::vector<STKPTR> members = {}) {
    // The user group is made only the first time. Its file is set to the blocks.ini of the test
    // tree's user folder, which is where AnAddedInstrumentIsSaved expects a reload to find the
    // saved members.
    if (FindUserBlockGroup() == nullptr) {
      BlockGroupRecord *group = NewBlockGroup(kUserGroup, "用户板块");
      std::strcpy(group->file, "..\\..\\ZenkUser\\blocks.ini");
    }
    std::vector<BLKSTKPTR> records;
    for (const STKPTR &h : members) {
      // Each member's position is its index in the list, so two members get positions 0 and 1. The
      // two trailing fields stay zero.
      records.push_back(BLKSTKPTR{h.market, h.kind, h.index, static_cast<uint16_t>(records.size()), 0, 0});
    }
    // With no members the count passed is 0. Callers check the returned record for null before
    // they use it.
    return AddUserBlock(name, records.data(), static_cast<int32_t>(records.size()));
  }

  // The pane commands the page received, each checked to carry the view.
  std::vector<UINT> Commands(const ChartView *view) {
    // Posted pane commands reach the page only once the queue is pumped. Each one must carry
    // wParam 0 and the view as lParam. The page's list is cleared so the next case sees only its
    // own commands.
    viewtest::PumpMessages();
    std::vector<UINT> out;
    for (const viewtest::PostedCommand &c : page->commands) {
      EXPECT_EQ(c.wParam, 0u);
      EXPECT_EQ(c.lParam, reinterpret_cast<LPARAM>(view));
      out.push_back(c.message);
    }
    page->commands.clear();
    return out;
  }

  static void SetHotKey(int command, uint32_t flags, const char *keys) {
    // Entries are indexed by command - 1, so command 36 fills slot 35 with position 35. strncpy
    // never writes the last byte of keys, and that byte stays zero from SetUp's memset.
    HotKeyEntry &e = HotKeyTable[command - 1];
    e.command = static_cast<int16_t>(command);
    e.position = static_cast<int16_t>(command - 1);
    e.code.flags = flags;
    std::strncpy(e.code.keys, keys, sizeof e.code.keys - 1);
  }

  // The instrument of a member (its kind resolved again).
  static STKPTR Held(const BlockRecord &block, int i) {
    // Only the market and index are taken from the member. The STKPTR constructor works out the
    // kind again, so a comparison checks that the stored pair still names the same instrument.
    const BLKSTKPTR m = block.members[i];
    return STKPTR(static_cast<uint8_t>(m.market), m.index);
  }

  std::string Notified(int blockId, STKPTR instrument) const {
    // The text the recording main window logs for a block change: a fixed first argument of 10,
    // the instrument as an integer, the block id and 0. For example, block 5 gives
    // "NotifyViews(10,<instrument>,5,0)".
    return "NotifyViews(10," + std::to_string(instrument.ToInt()) + "," + std::to_string(blockId) + ",0)";
  }

 private:
  // The table as it was before SetUp zeroed it. TearDown copies it back.
  HotKeyEntry savedHotKeys_[kHotKeyTableSize];
};

// ---- Opening the menu ---------------------------------------------------------------------

TEST_F(DviewMenuTest, WhatTheMenuShowsWhenItOpens) {
  struct Case {
    const char *name;
    STKPTR instrument;
    bool linked;
    bool tickItems;
  } cases[] = {
      {"a future", FuturesCu(), false, true},
      {"an index", Index000001(), true, false},
      {"an option, linked", OptionCu(), true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ChartView *view = MakeView(kViewKLine, c.instrument);
    // NSync starts in the opposite state to Linked, and Minfm starts hidden. The checks therefore
    // show that opening the menu sets both, rather than leaving them as they were.
    view->Linked = c.linked;
    view->NSync->Checked = !c.linked;
    view->Minfm->Visible = false;
    view->PopupMenu1Popup(view->PopupMenu1);
    EXPECT_EQ(view->NSync->Checked, c.linked);
    EXPECT_TRUE(view->Minfm->Visible);
    // In these three cases only the index hides the tick chart item and the dadantiqu item. The
    // future and the option both show them.
    EXPECT_EQ(view->Tickfm->Visible, c.tickItems);
    EXPECT_EQ(view->dadantiqu->Visible, c.tickItems);
  }
}

TEST_F(DviewMenuTest, TheBlockItemsAreTheUserBlocksInTableOrder) {
  BlockRecord *first = UserBlock("自选一");
  BlockRecord *gone = UserBlock("删掉的");
  BlockRecord *second = UserBlock("自选二");
  ASSERT_TRUE(first != nullptr && gone != nullptr && second != nullptr);
  // Deleting the middle block leaves a gap between the two remaining user blocks. The submenu must
  // list only the blocks still in the table.
  ASSERT_TRUE(DeleteUserBlock(gone->blockId));
  // A user-market block (kind 4) is no user block.
  const STKPTR members[] = {FuturesCu()};
  // A block with one member is added through the user-market path, so that the checks below show
  // it does not appear among the block items.
  ASSERT_GE(AddUserMarketBlock("市场板块", members, 1), 0);
  ChartView *view = MakeView(kViewKLine, FuturesAB());
  // The menu is opened twice. The second opening must rebuild the submenu rather than add to it,
  // so the count stays 3 both times.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    view->PopupMenu1Popup(view->PopupMenu1);
    // The tree's empty block 3 is a user block too.
    ASSERT_EQ(view->AddBk->Count, 3);
    EXPECT_EQ(view->AddBk->Items[0]->Caption, "空板块");
    EXPECT_EQ(view->AddBk->Items[0]->Tag, 3);
    EXPECT_EQ(view->AddBk->Items[1]->Caption, "自选一");
    EXPECT_EQ(view->AddBk->Items[1]->Tag, first->blockId);
    EXPECT_EQ(view->AddBk->Items[2]->Caption, "自选二");
    EXPECT_EQ(view->AddBk->Items[2]->Tag, second->blockId);
  }
  // The third item's Tag is the second block's id. Clicking it adds the view's instrument to that
  // block, and the notification is the frame's last logged call.
  view->AddBk->Items[2]->Click();
  ASSERT_EQ(second->count, 1);
  EXPECT_EQ(Held(*second, 0), FuturesAB());
  EXPECT_EQ(frame->calls.back(), Notified(second->blockId, FuturesAB()));
}

// The menu shows at the screen point; a right click on the form asks for
// it at the mouse's place.
TEST_F(DviewMenuTest, TheContextPopupShowsTheMenuAtTheMouse) {
  // One added user block plus the tree's empty block 3 makes two block items once the popup has
  // filled the submenu.
  UserBlock("自选一");
  ChartView *view = MakeView(kViewKLine, FuturesAB());
  bool handled = false;
  std::vector<RECT> shownAt;
  {
    // The closer lives only while the popup runs, and Shown() is read before it goes out of scope.
    // The point (40, 30) is in client coordinates.
    const dviewtest::MenuCloser closer;
    view->FormContextPopup(view, POINT{40, 30}, handled);
    shownAt = dviewtest::MenuCloser::Shown();
  }
  EXPECT_TRUE(handled);
  ASSERT_EQ(shownAt.size(), 1u);
  // The recorded rectangle's top-left must be the client point converted to the screen.
  const POINT screen = view->ClientToScreen(POINT{40, 30});
  EXPECT_EQ(shownAt[0].left, screen.x);
  EXPECT_EQ(shownAt[0].top, screen.y);
  // It was filled as it opened (with the tree's empty block 3).
  EXPECT_EQ(view->AddBk->Count, 2);
}

// ---- Commands -------------------------------------------------------------------------------

TEST_F(DviewMenuTest, TheQuoteTableItemGoesToTheOptionBoardOnlyWithoutASender) {
  struct Case {
    const char *name;
    STKPTR instrument;
    bool fromMenu;
    int32_t property;
    UINT command;
  } cases[] = {
      {"menu, future", FuturesCu(), true, 0, kMsgPaneQuoteTable},
      {"menu, option", OptionCu(), true, 0, kMsgPaneQuoteTable},
      {"no sender, future", FuturesCu(), false, 0, kMsgPaneQuoteTable},
      {"no sender, option", OptionCu(), false, 0, kMsgPaneOptionBoard},
      {"no sender, option, bit 15 set", OptionCu(), false, 0x8000, kMsgPaneQuoteTable},
      {"no sender, option, other bits set", OptionCu(), false, 0x7FFF, kMsgPaneOptionBoard},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ChartView *view = MakeView(kViewKLine, c.instrument);
    // Bit 15 (0x8000) of Property turns the option board off. 0x7FFF sets every lower bit and
    // still leads to the board.
    view->Attr.Property = c.property;
    // With a sender (the Repfm item) every case posts the quote table. Only a null sender on an
    // option with bit 15 clear posts the option board.
    view->RepfmClick(c.fromMenu ? view->Repfm : nullptr);
    EXPECT_EQ(Commands(view), std::vector<UINT>{c.command});
  }
}

TEST_F(DviewMenuTest, ViewItemsPostPaneCommandsOrSwitchTheSidePage) {
  ChartView *view = MakeView(kViewTrend, FuturesCu());
  struct Case {
    TMenuItem *item;
    std::vector<UINT> commands;
    std::vector<int> sidePages;
  } cases[] = {
      {view->TstlReptfm1, {kMsgPaneOptionBoard}, {}},
      {view->Tickfm, {kMsgPaneTickChart}, {}},
      {view->Minfm, {kMsgPaneMinuteChart}, {}},
      {view->Keckfm, {kMsgPaneKLineChart}, {}},
      {view->Newsfm, {kMsgPaneNews}, {}},
      {view->Detailfm, {}, {28}},
      {view->Barfm, {}, {30}},
  };
  for (const Case &c : cases) {
    // Each case is traced by its item's caption.
    SCOPED_TRACE(std::string(c.item->Caption));
    // sidePages is cleared for each case so that every item's record stands alone. Detailfm and
    // Barfm switch the side page with 28 and 30, the same numbers as their hot-key commands in
    // CaptionsCarryTheHotKeys, and post nothing.
    view->sidePages.clear();
    c.item->Click();
    EXPECT_EQ(Commands(view), c.commands);
    EXPECT_EQ(view->sidePages, c.sidePages);
  }
}

TEST_F(DviewMenuTest, BackPressesEscapeInTheFocusedControl) {
  ChartView *view = MakeView(kViewKLine, FuturesAB());
  struct Case {
    const char *name;
    TWinControl *active;  // null: none
  } cases[] = {
      {"no active control: the view", nullptr},
      {"the tick list", view->StringGrid1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // With no active control the key goes to the view's own window. With the tick list active it
    // goes to that grid's window.
    view->ActiveControl = c.active;
    view->Back->Click();
    const HWND expected = c.active != nullptr ? static_cast<HWND>(c.active->Handle) : static_cast<HWND>(view->Handle);
    MSG msg;
    // The key-down is posted to this thread's queue. PM_REMOVE takes it out, so it cannot leak
    // into the next case.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, expected);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_ESCAPE));
    EXPECT_EQ(msg.lParam, 0);
  }
}

TEST_F(DviewMenuTest, TheInformationItemShowsAndHidesThePanel) {
  ChartView *view = MakeView(kViewKLine, FuturesAB());
  // Both start checked and visible, so the first click must turn them off and the second back on.
  view->N5->Checked = true;
  view->Panel1->Visible = true;
  view->N5->Click();
  EXPECT_FALSE(view->N5->Checked);
  EXPECT_FALSE(view->Panel1->Visible);
  // Each click calls OnInfoPanelToggled exactly once.
  EXPECT_EQ(view->panelToggles, 1);
  view->N5->Click();
  EXPECT_TRUE(view->N5->Checked);
  EXPECT_TRUE(view->Panel1->Visible);
  EXPECT_EQ(view->panelToggles, 2);
}

TEST_F(DviewMenuTest, LeavingTheLinkUnchecksTheMainWindowsItem) {
  ChartView *view = MakeView(kViewKLine, FuturesAB());
  const auto unchecks = [this] {
    int n = 0;
    // Counts the UncheckLinkItem calls over the frame's whole log, not just its last call.
    for (const std::string &call : frame->calls) n += call == "UncheckLinkItem()" ? 1 : 0;
    return n;
  };
  // The first click sets Linked without telling the main window. The second clears it and asks the
  // main window once to uncheck its link item.
  view->NSync->Click();
  EXPECT_TRUE(view->Linked);
  EXPECT_EQ(unchecks(), 0);
  view->NSync->Click();
  EXPECT_FALSE(view->Linked);
  EXPECT_EQ(unchecks(), 1);
}

TEST_F(DviewMenuTest, PrintAndPanelClicks) {
  ChartView *view = MakeView(kViewKLine, FuturesAB());
  // prt is hidden in the menu that MakeMenu builds, yet a direct click still reaches PrintView.
  view->prt->Click();
  EXPECT_EQ(view->prints, 1);
  ASSERT_NE(page->activePane, view);
  // A click on the side panel makes this view the page's active pane.
  view->Panel1Click(view->Panel1);
  EXPECT_EQ(page->activePane, view);
}

// ---- Adding the instrument to a block ---------------------------------------------------------

TEST_F(DviewMenuTest, AddingToABlock) {
  struct Case {
    const char *name;
    int members;   // filler members before
    bool holds;    // the block holds the instrument already
    int countAfter;
  } cases[] = {
      {"new to the block", 2, false, 3},
      {"already there", 2, true, 2},
      {"full", kMaxBlockMembers, false, kMaxBlockMembers},
      {"empty block", 0, false, 1},
  };
  ChartView *view = MakeView(kViewKLine, FuturesCu());
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own newly named block (块0, 块1, ...), so no case sees another's members.
    BlockRecord *block = UserBlock(("块" + std::to_string(n++)).c_str());
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < c.members; ++i) {
      // When holds is set, member 1 is the copper future. Every other filler is FuturesAB, which
      // is not the view's instrument.
      const STKPTR filler = i == 1 && c.holds ? FuturesCu() : FuturesAB();
      block->members[i] = BLKSTKPTR{filler.market, filler.kind, filler.index, static_cast<uint16_t>(i), 0, 0};
    }
    // The count is set by hand after the members are written. With kMaxBlockMembers fillers the
    // block is full.
    block->count = static_cast<uint16_t>(c.members);
    frame->calls.clear();
    view->AddInstrumentToBlock(block->blockId);
    EXPECT_EQ(block->count, c.countAfter);
    // Only when a member was added: it sits at the old count, with the instrument's kind and a
    // position equal to that index. In a block of two members, the new one is at index 2 with
    // position 2.
    if (c.countAfter > c.members) {
      const BLKSTKPTR added = block->members[c.members];
      EXPECT_EQ(Held(*block, c.members), FuturesCu());
      EXPECT_EQ(static_cast<int>(added.kind), FuturesCu().kind);
      EXPECT_EQ(static_cast<int>(added.position), c.members);
    }
    // The frame is notified exactly once in every case, even when the block already holds the
    // instrument or is full and its count does not change.
    EXPECT_EQ(frame->calls, std::vector<std::string>{Notified(block->blockId, FuturesCu())});
  }
}

TEST_F(DviewMenuTest, AnAddedInstrumentIsSaved) {
  BlockRecord *block = UserBlock("自选一");
  ASSERT_NE(block, nullptr);
  const std::string blockId = std::to_string(block->blockId);
  ChartView *view = MakeView(kViewKLine, FuturesCu());
  view->AddInstrumentToBlock(block->blockId);
  // After the reload the record is found again by name, and its member must be the one the click
  // added.
  ReloadBlocks();
  const BlockRecord *reloaded = FindBlockByName("自选一");
  ASSERT_NE(reloaded, nullptr);
  ASSERT_EQ(reloaded->count, 1);
  EXPECT_EQ(Held(*reloaded, 0), FuturesCu());
}

// 加入预警: the registered alarm editor, owned by the view, on its
// instrument; nothing without one.
TEST_F(DviewMenuTest, AddAlarmOpensTheRegisteredEditorOnTheInstrument) {
  ChartView *view = MakeView(kViewTrend, FuturesCu());
  // With no opener registered this click must do nothing. opened is not yet being filled, so the
  // single recorded call can only come from the second click.
  view->A2Click(nullptr);
  std::vector<std::pair<TComponent *, STKPTR>> opened;
  SetPriceAlarmOpener([&](TComponent *owner, STKPTR instrument) { opened.emplace_back(owner, instrument); });
  view->A2Click(nullptr);
  // The opener is cleared before the checks, so it never outlives opened, which it captures by
  // reference.
  SetPriceAlarmOpener({});
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, view);
  EXPECT_EQ(opened[0].second, FuturesCu());
}

// ---- Captions -------------------------------------------------------------------------------

TEST_F(DviewMenuTest, CaptionsCarryTheHotKeys) {
  ChartView *view = MakeView(kViewKLine, FuturesAB());
  struct Item {
    TMenuItem *item;
    int command;
    uint32_t flags;
    const char *keys;
    const char *withKey;
    const char *withoutKey;
  } items[] = {
      {view->Tickfm, 1, 0, "0", "闪电图        0", "闪电图        "},
      {view->Keckfm, 36, HotKeyFunctionFlag(5), "", "K线图         F5", "K线图         "},
      {view->Newsfm, 44, HotKeyFunctionFlag(9), "", "新闻资讯      F9", "新闻资讯      "},
      {view->Detailfm, 28, HotKeyFunctionFlag(1), "", "成交报表      F1", "成交报表      "},
      {view->Barfm, 30, HotKeyFunctionFlag(2), "", "价量分布      F2", "价量分布      "},
      {view->AddBk, 65, kHotKeyCtrl, "Z", "加入自选      CTRL+Z", "加入自选      "},
      {view->A2, 81, kHotKeyCtrl, "A", "加入预警      CTRL+A", "加入预警(&A)"},
      {view->N5, 66, kHotKeyCtrl, "L", "信息窗口      CTRL+L", "信息窗口      "},
  };
  // With the table zeroed, every caption loses its key text and keeps its padding. A2 is the
  // exception: with no key it falls back to its accelerator form, "(&A)".
  view->UpdateMenuCaptions();
  for (const Item &i : items) EXPECT_EQ(std::string(i.item->Caption), i.withoutKey);
  // The keys are set per command: a plain key text, a function-key flag, or Ctrl with a letter.
  // The captions then show Ctrl in capitals as "CTRL+", unlike the "Ctrl+" that MakeMenu gives
  // AddBk and N5.
  for (const Item &i : items) SetHotKey(i.command, i.flags, i.keys);
  view->UpdateMenuCaptions();
  for (const Item &i : items) EXPECT_EQ(std::string(i.item->Caption), i.withKey);
}

// ------------------------------------------------------------------ 变更商品

// A picker that ends with a given result and instrument, recording how the
// view made, prepared and showed it.
struct PickerLog {
  int made = 0;
  int mode = -1;
  int32_t block = -1;
  STKPTR selected;
  // Starts false, so a true value can only come from ShowModal having run.
  bool modalWhileShown = false;
  // Starts true, so the false that the tests expect can only come from ShowModal having run while
  // the key router was not paused.
  bool pausedWhileShown = true;
  bool slotWhileShown = false;
};

// A picker dialog whose ShowModal records the global state it sees and returns a scripted result.
// Picked returns a scripted instrument, and the instrument the view selects in it is logged.
class ScriptedPicker : public StockPickerDialog {
 public:
  ScriptedPicker(PickerLog &log, int result, STKPTR picked) : log_(log), result_(result), picked_(picked) {}
  void SelectInstrument(STKPTR instrument) override { log_.selected = instrument; }
  int ShowModal() override {
    log_.modalWhileShown = ModalDialogOpen;
    log_.pausedWhileShown = KeyRouterPaused;
    // True only if the view put this very dialog in the open-picker slot before showing it.
    log_.slotWhileShown = OpenStockPicker == this;
    return result_;
  }
  STKPTR Picked() const override { return picked_; }

 private:
  PickerLog &log_;
  int result_;
  STKPTR picked_;
};

class DviewPickerTest : public DviewMenuTest {
 protected:
  void TearDown() override {
    // The maker and the slot are cleared so that no later test inherits a registered picker.
    SetStockPickerMaker({});
    OpenStockPicker = nullptr;
    DviewMenuTest::TearDown();
  }
  void Register(int result, STKPTR picked) {
    // Every picker the view makes is counted, with the mode and block it was asked for, and writes
    // into the fixture's log.
    SetStockPickerMaker([this, result, picked](TWinControl *, int mode, int32_t block) {
      ++log.made;
      log.mode = mode;
      log.block = block;
      return std::make_unique<ScriptedPicker>(log, result, picked);
    });
  }
  PickerLog log;
};

TEST_F(DviewPickerTest, TheItemIsEnabledOnlyWithARegisteredPicker) {
  ChartView *view = MakeView(kViewKLine, FuturesAB());
  view->PopupMenu1Popup(view->PopupMenu1);
  // With no maker registered, the item is disabled when the menu opens and a direct click does
  // nothing.
  EXPECT_FALSE(view->N2->Enabled);
  view->N2Click(nullptr);  // nothing to open
  Register(1, FuturesCu());
  // The enabled state is decided each time the menu opens, so the menu is opened again after
  // registration.
  view->PopupMenu1Popup(view->PopupMenu1);
  EXPECT_TRUE(view->N2->Enabled);
}

TEST_F(DviewPickerTest, ThePickersChoiceIsShownByTheView) {
  struct Case {
    const char *what;
    int result;
    STKPTR picked;
    bool shown;
  } cases[] = {
      {"confirmed", 1, FuturesCu(), true},
      {"cancelled", 2, FuturesCu(), false},
      {"confirmed without an instrument", 1, STKPTR(), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ChartView *view = MakeView(kViewKLine, FuturesAB());
    // Current block 7 must reach the maker unchanged.
    view->Attr.CurrentBlock = 7;
    // The log is reset for each case, because the fixture's log lasts across the loop.
    log = PickerLog{};
    Register(c.result, c.picked);
    view->N2Click(nullptr);
    EXPECT_EQ(log.made, 1);
    EXPECT_EQ(log.mode, kStockPickerTree);
    EXPECT_EQ(log.block, 7);
    EXPECT_EQ(log.selected, FuturesAB());
    // Only the modal flag: the keyboard wizard stays available.
    EXPECT_TRUE(log.modalWhileShown);
    EXPECT_FALSE(log.pausedWhileShown);
    EXPECT_TRUE(log.slotWhileShown);
    // After the dialog ends, the modal flag and the open slot are both cleared, whatever the
    // result.
    EXPECT_FALSE(ModalDialogOpen);
    EXPECT_EQ(OpenStockPicker, nullptr);
    std::vector<uint32_t> shown;
    for (const ChartView::Notice &n : view->notices) {
      // Only show-instrument notices count. Each one carries the picked market as param and 0 as
      // data.
      if (n.code != kEventShowInstrument) continue;
      shown.push_back(n.instrument);
      EXPECT_EQ(n.param, c.picked.market);
      EXPECT_EQ(n.data, 0);
    }
    // Result 1 with an instrument gives exactly one notice. Result 2, or an empty pick, gives
    // none.
    EXPECT_EQ(shown, c.shown ? std::vector<uint32_t>{c.picked.ToInt()} : std::vector<uint32_t>{});
  }
}

TEST_F(DviewPickerTest, NoSecondPickerOpensWhileOneIsShown) {
  ChartView *view = MakeView(kViewKLine, FuturesAB());
  Register(1, FuturesCu());
  PickerLog otherLog;
  ScriptedPicker shown(otherLog, 1, FuturesCu());
  // A picker already occupies the slot. N2Click must not make a new one, must not replace the slot
  // and must not notify.
  OpenStockPicker = &shown;
  view->N2Click(nullptr);
  EXPECT_EQ(log.made, 0);
  EXPECT_EQ(OpenStockPicker, &shown);
  EXPECT_TRUE(view->notices.empty());
}

}  // namespace
}  // namespace dviewpanel
