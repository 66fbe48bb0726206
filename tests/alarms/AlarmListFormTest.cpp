// The alarm list form, headless: the rows it shows, adding at the limit,
// modifying (the alarm moves to the end, OK arms it again), deleting and
// clearing with their questions, the switches, hiding and the refill on a
// firing.
#include "settings/Alarmform/Alarmform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

#include "core/base/WindowMessages.h"
#include "platform/kernel/ThreadApi.h"
#include "platform/user/Input.h"
#include "platform/user/Menu.h"
#include "platform/user/User32.h"
#include "tests/controls/ControlsTestSupport.h"
#include "tests/alarms/AlarmFormSupport.h"

namespace alarmtest {

// Answers each menu that opens while it lives with the next key of its
// script; a menu that finds the script spent is dismissed.
class MenuKeys {
 public:
  // The script goes into one static list, because the hook procedure is a plain function with no
  // object. A second MenuKeys alive at the same time would overwrite the first one's remaining
  // keys. The hook is installed only for this thread's window procedures, where the form's menus
  // run.
  explicit MenuKeys(std::vector<UINT> keys) {
    Keys() = std::move(keys);
    hook_ = SetWindowsHookExA(WH_CALLWNDPROC, &Answer, nullptr, GetCurrentThreadId());
  }
  // Unhooking first means no later menu takes keys from a finished script. Resetting the simulated
  // input then clears any key state the script left behind, so it cannot reach the next test.
  ~MenuKeys() {
    UnhookWindowsHookEx(hook_);
    ResetSimulatedInput();
  }
  // Copies are deleted because each object owns its hook handle, and two copies would unhook the
  // same handle twice.
  MenuKeys(const MenuKeys &) = delete;
  MenuKeys &operator=(const MenuKeys &) = delete;

 private:
  static std::vector<UINT> &Keys() {
    static std::vector<UINT> keys;
    return keys;
  }
  // WM_ENTERIDLE with MSGF_MENU comes when a menu's modal loop has nothing left to process. That
  // makes it the point to feed the next key, or to end the menu once the script is empty.
  static LRESULT Answer(int code, WPARAM w, LPARAM l) {
    const auto *cwp = reinterpret_cast<const CWPSTRUCT *>(l);
    if (code == HC_ACTION && cwp->message == WM_ENTERIDLE && cwp->wParam == MSGF_MENU) {
      if (Keys().empty()) {
        EndMenu();
      } else {
        const UINT vk = Keys().front();
        Keys().erase(Keys().begin());
        SimulateKeyDown(vk);
        SimulateKeyUp(vk);
        // The posted WM_NULL wakes the menu loop so it reads the simulated key; without it the
        // loop could keep waiting. lParam of WM_ENTERIDLE is the window that owns the menu.
        PostMessageA(reinterpret_cast<HWND>(cwp->lParam), WM_NULL, 0, 0);
      }
    }
    // The call is always passed on, so other hooks on the thread still see every message.
    return CallNextHookEx(nullptr, code, w, l);
  }
  HHOOK hook_ = nullptr;
};

class AlarmListFormTest : public AlarmFormFixture {
 protected:
  // Pumping before the reset handles messages still queued for the live form. Pumping after it
  // drains whatever the form's destruction posted, all before the engine is dropped.
  void DropForms() override {
    Pump();
    form.reset();
    Pump();
  }
  // Any message the opening posts to the window is taken and thrown away, so later window.Take()
  // calls return only what the test's own clicks sent.
  TAlartfm &Open() {
    form = std::make_unique<TAlartfm>(nullptr, window.Handle());
    form->Show();
    Pump();
    window.Take();
    return *form;
  }
  // The grid is indexed column first, so Cell(2, 3) is the upper-price cell of the third data row.
  std::string Cell(int col, int row) const { return form->BaseGrid->Cells[col][row]; }
  // Row 0 is the fixed header row. An empty list still shows one blank row, so this returns 1 for
  // it, not 0.
  int DataRows() const { return form->BaseGrid->RowCount - 1; }
  // Eight columns, from code to status, the same order as the header checked below.
  std::vector<std::string> Row(int row) const {
    std::vector<std::string> out;
    for (int c = 0; c < 8; ++c) out.push_back(Cell(c, row));
    return out;
  }

  std::unique_ptr<TAlartfm> form;
};

TEST_F(AlarmListFormTest, RowsShowTheLimitsWithThePriceDecimals) {
  AlarmData a = Alarm(Copper(), 30.5f, 29.25f);
  a.lastVolume = 12;
  a.volume = 3000.4f;
  a.amountOrOpenInt = 70000;
  ASSERT_EQ(engine->Add(a), 0);
  ASSERT_EQ(AddAlarm(Second(), kUnset, kAlarmVolume), 1);
  Open();
  ASSERT_EQ(DataRows(), 2);
  EXPECT_EQ(Row(0), (std::vector<std::string>{"代码", "名称", "价格上限", "价格下限", "现手上限", "成交量上限",
                                              "持仓（金额）上限", "状态"}));
  // The price limits show two decimals, so 30.5 becomes "30.50". The volume columns show whole
  // numbers, so 3000.4 becomes "3000".
  EXPECT_EQ(Row(1), (std::vector<std::string>{CodeOf(Copper()), NameOf(Copper()), "30.50", "29.25", "12", "3000",
                                              "70000", kAlarmStatusArmed}));
  // Unset limits leave their cells empty. Any fired bit, here the volume bit, shows the fired
  // status.
  EXPECT_EQ(Row(2), (std::vector<std::string>{CodeOf(Second()), NameOf(Second()), "", "", "", "", "",
                                              kAlarmStatusFired}));
  EXPECT_EQ(form->BaseGrid->FixedRows, 1);
}

// Nothing to act on: one empty data row; the commands ask and change
// nothing.
TEST_F(AlarmListFormTest, AnEmptyListShowsOneEmptyRowAndItsCommandsDoNothing) {
  int edits = 0;
  TAlartfm &f = Open();
  f.hooks.modifyAlarm = [&](TAlartfm *, AlarmData *) { return ++edits, true; };
  EXPECT_EQ(DataRows(), 1);
  EXPECT_EQ(Row(1), std::vector<std::string>(8, ""));
  // Selecting the blank row must not count as selecting an alarm.
  f.BaseGrid->Row = 1;
  f.BModifyClick(nullptr);
  f.BEraiseClick(nullptr);
  f.BRemoveAllClick(nullptr);
  EXPECT_EQ(edits, 0);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(window.Take().empty());
}

TEST_F(AlarmListFormTest, AddingStopsAtAHundredWithItsMessage) {
  struct Case {
    int before;
    bool picked;
    int after;
    bool limitMessage;
    bool posted;
  } cases[] = {
      {0, true, 1, false, true},
      {99, true, 100, false, true},
      {99, false, 99, false, false},  // picker or editor cancelled
      {100, true, 100, true, false},
  };
  // Each case starts from a cleared list and a new form, so no case sees the state of the one
  // before it.
  for (const Case &c : cases) {
    engine->Alarms().Clear();
    for (int i = 0; i < c.before; ++i) ASSERT_GE(AddAlarm(Copper()), 0);
    boxes.clear();
    TAlartfm &f = Open();
    int asked = 0;
    f.hooks.addAlarm = [&](TAlartfm *owner, AlarmData *alarm) {
      ++asked;
      EXPECT_EQ(owner, &f);
      *alarm = Alarm(Third(), 12.0f);
      return c.picked;
    };
    f.BAddClick(nullptr);
    const std::string what = std::to_string(c.before) + (c.picked ? " picked" : " cancelled");
    EXPECT_EQ(engine->Alarms().GetCount(), c.after) << what;
    EXPECT_EQ(asked, c.limitMessage ? 0 : 1) << what << ": no picker at the limit";
    ASSERT_EQ(boxes.size(), c.limitMessage ? 1u : 0u) << what;
    if (c.limitMessage) {
      EXPECT_EQ(boxes[0].text, "报警项目个数已达到上限，无法添加。  ");
      EXPECT_EQ(boxes[0].caption, "错误");
      EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONERROR | MB_TOPMOST));
    }
    const std::vector<UINT> sent = window.Take();
    EXPECT_EQ(sent, c.posted ? std::vector<UINT>{kMsgRebuildSubscription} : std::vector<UINT>{}) << what;
    // With 0 alarms after the click, the grid still holds its one blank row, hence the max with 1.
    EXPECT_EQ(DataRows(), std::max(c.after, 1)) << what << ": the grid follows";
    form.reset();
  }
}

// The modified alarm leaves the list while the editor is open and comes
// back at the end, selected; OK arms it again, Cancel keeps it as it was.
TEST_F(AlarmListFormTest, ModifyingMovesTheAlarmToTheEnd) {
  struct Case {
    const char *what;
    uint32_t firedBefore;
    bool ok;
    uint32_t firedAfter;
    const char *status;
    const char *upper;
  } cases[] = {
      {"armed, cancelled", 0, false, 0, kAlarmStatusArmed, "30.00"},
      {"armed, OK", 0, true, 0, kAlarmStatusArmed, "31.50"},
      {"fired, cancelled: stays fired", kAlarmUpper, false, kAlarmUpper, kAlarmStatusFired, "30.00"},
      {"fired, OK: armed again", kAlarmUpper, true, 0, kAlarmStatusArmed, "31.50"},
  };
  for (const Case &c : cases) {
    engine->Alarms().Clear();
    AddAlarm(Copper(), 30.0f, c.firedBefore);
    AddAlarm(Second());
    AddAlarm(Third());
    TAlartfm &f = Open();
    int listedWhileOpen = -1;
    // Counting inside the editor hook shows that the alarm is already out of the list while it is
    // being edited: 3 alarms before, 2 during.
    f.hooks.modifyAlarm = [&](TAlartfm *, AlarmData *alarm) {
      listedWhileOpen = engine->Alarms().GetCount();
      EXPECT_EQ(alarm->instrument, Copper());
      alarm->upper = 31.5f;
      return c.ok;
    };
    // Row 1 is the first data row, copper, so the alarm that moves is the first of three.
    f.BaseGrid->Row = 1;
    f.BModifyClick(nullptr);
    EXPECT_EQ(listedWhileOpen, 2) << c.what;
    EXPECT_EQ(Listed(), (std::vector<STKPTR>{Second(), Third(), Copper()})) << c.what;
    const AlarmData last = engine->Alarms().GetAt(2);
    EXPECT_EQ(last.triggered, c.firedAfter) << c.what;
    EXPECT_EQ(last.triggerTime.wYear != 0, c.firedAfter != 0) << c.what;
    // Row 3, the last, is the moved alarm, and it is selected after the refill.
    EXPECT_EQ(f.BaseGrid->Row, 3) << c.what;
    EXPECT_EQ(Cell(0, 3), CodeOf(Copper())) << c.what;
    EXPECT_EQ(Cell(2, 3), c.upper) << c.what;
    EXPECT_EQ(Cell(7, 3), c.status) << c.what;
    EXPECT_TRUE(window.Take().empty()) << c.what << ": no 2626 after a modification";
    form.reset();
  }
}

// The first click has no modifyAlarm hook set, so there is no editor and the order must stay
// copper, second.
TEST_F(AlarmListFormTest, ModifyingWithoutEditorOrStaleRowLeavesTheList) {
  AddAlarm(Copper());
  AddAlarm(Second());
  TAlartfm &f = Open();
  f.BaseGrid->Row = 1;
  f.BModifyClick(nullptr);  // no editor to open
  EXPECT_EQ(Listed(), (std::vector<STKPTR>{Copper(), Second()}));
  int edits = 0;
  f.hooks.modifyAlarm = [&](TAlartfm *, AlarmData *) { return ++edits, true; };
  // The engine loses its second alarm without the grid being refilled. Row 2 then points past the
  // list, and neither the button nor a double-click may open the editor for it.
  engine->Remove(1);  // the grid still shows row 2
  f.BaseGrid->Row = 2;
  f.BModifyClick(nullptr);
  f.BaseGridDblClick(nullptr);
  EXPECT_EQ(edits, 0);
  EXPECT_EQ(Listed(), std::vector<STKPTR>{Copper()});
}

TEST_F(AlarmListFormTest, DeletingAsksWithTheNameAndNoKeepsTheList) {
  struct Case {
    int answer;
    std::vector<STKPTR> left;
    bool posted;
  } cases[] = {
      {IDNO, {Copper(), Second()}, false},
      {IDYES, {Copper()}, true},
  };
  for (const Case &c : cases) {
    engine->Alarms().Clear();
    AddAlarm(Copper());
    AddAlarm(Second());
    boxes.clear();
    // The recorded message box returns this answer to the question.
    answer = c.answer;
    TAlartfm &f = Open();
    f.BaseGrid->Row = 2;
    f.BEraiseClick(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "删除 " + NameOf(Second()) + " ？  ");
    EXPECT_EQ(boxes[0].caption, "确认");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONQUESTION | MB_YESNO | MB_TOPMOST));
    EXPECT_EQ(Listed(), c.left);
    EXPECT_EQ(DataRows(), static_cast<int>(c.left.size()));
    // Only a confirmed delete posts a message to the window; declining posts nothing.
    EXPECT_EQ(window.Take().size(), c.posted ? 1u : 0u);
    form.reset();
  }
}

TEST_F(AlarmListFormTest, ClearingAsksOnceAndNoKeepsTheList) {
  struct Case {
    int answer;
    int left;
  } cases[] = {{IDNO, 2}, {IDYES, 0}};
  for (const Case &c : cases) {
    engine->Alarms().Clear();
    AddAlarm(Copper());
    AddAlarm(Second());
    boxes.clear();
    answer = c.answer;
    TAlartfm &f = Open();
    f.N6->OnClick(f.N6);  // 清空列表(&E)
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "删除全部项目？  ");
    EXPECT_EQ(engine->Alarms().GetCount(), c.left);
    EXPECT_EQ(DataRows(), std::max(c.left, 1));
    // A confirmed clear posts one message; declining posts none and keeps both alarms.
    EXPECT_EQ(window.Take().size(), c.left == 0 ? 1u : 0u);
    form.reset();
  }
}

// The sound box follows and sets the engine's switch; the pop-up box is
// never shown, so the switch keeps the file's value.
TEST_F(AlarmListFormTest, SwitchBoxesFollowTheEngine) {
  // Both switches are set off before the form opens, so the boxes must take the engine's values
  // and not defaults.
  engine->SetSoundOn(false);
  engine->SetPopupOn(false);
  TAlartfm &f = Open();
  EXPECT_FALSE(f.CBSound->Checked);
  EXPECT_FALSE(f.CBPopWin->Checked);
  EXPECT_FALSE(f.CBPopWin->Visible);
  EXPECT_FALSE(engine->PopupOn()) << "showing the form changed no switch";
  f.CBSound->Checked = true;
  EXPECT_TRUE(engine->SoundOn());
  f.CBSound->Checked = false;
  EXPECT_FALSE(engine->SoundOn());
}

TEST_F(AlarmListFormTest, EscapeAndCloseHideAndReopeningShowsTheCurrentList) {
  TAlartfm &f = Open();
  // Escape (27) is sent to a grid and to a check box, so hiding does not depend on which control
  // has focus.
  for (TWinControl *target : std::initializer_list<TWinControl *>{f.BaseGrid, f.CBSound}) {
    f.Show();
    WORD key = 27;
    target->OnKeyDown(target, key, TShiftState());
    EXPECT_FALSE(f.Visible);
  }
  f.Show();
  f.N7->OnClick(f.N7);  // 关闭(&C)
  EXPECT_FALSE(f.Visible);
  f.Show();
  f.Close();
  Pump();
  EXPECT_FALSE(f.Visible) << "closing hides";
  // The alarm is added while the form is hidden, so the grid must be refilled with FillGrid after
  // showing to list it.
  AddAlarm(Copper());
  f.Show();
  f.FillGrid();
  EXPECT_EQ(Cell(0, 1), CodeOf(Copper()));
}

TEST_F(AlarmListFormTest, ToolBarMenuTogglesTheBar) {
  TAlartfm &f = Open();
  EXPECT_TRUE(f.N8->Checked);
  // Clicking the item toggles both its check mark and the tool bar's visibility.
  f.N8->OnClick(f.N8);
  EXPECT_FALSE(f.N8->Checked);
  EXPECT_FALSE(f.ToolBar1->Visible);
  f.N8->OnClick(f.N8);
  EXPECT_TRUE(f.ToolBar1->Visible);
}

// The menus 控制 and 显示 open from the bar above the tool bar, which stays
// when the tool bar is hidden: 显示 hides the tool bar, 控制's last entry
// 关闭 hides the form.
TEST_F(AlarmListFormTest, TheMenusOpenFromTheBarAboveTheToolBar) {
  TAlartfm &f = Open();
  f.BaseGrid->SetFocus();
  EXPECT_TRUE(f.MenuPanel->Visible);
  EXPECT_LT(f.MenuPanel->Top, f.ToolBar1->Top);
  EXPECT_EQ(std::string(f.MenuButton1->Caption), "控制(C)");
  EXPECT_EQ(std::string(f.MenuButton2->Caption), "显示(V)");
  {
    // Each script sits in its own braces so the hook is removed before the checks that follow.
    // Here the down arrow picks the menu's first entry.
    MenuKeys keys({VK_DOWN, VK_RETURN});  // 工具栏(&T)
    f.MenuButton2->OnClick(f.MenuButton2);
  }
  EXPECT_FALSE(f.N8->Checked);
  EXPECT_FALSE(f.ToolBar1->Visible);
  EXPECT_TRUE(f.MenuPanel->Visible);
  {
    MenuKeys keys({VK_UP, VK_RETURN});  // 关闭(&C), the last entry
    f.MenuButton1->OnClick(f.MenuButton1);
  }
  EXPECT_FALSE(f.Visible);
}

// A firing refills the form only while it is shown.
TEST_F(AlarmListFormTest, AFiringRefillsTheVisibleForm) {
  // Copper's upper limit of 30.0 is what the quote below fires.
  AddAlarm(Copper(), 30.0f);
  TAlartfm &f = Open();
  EXPECT_EQ(Cell(7, 1), kAlarmStatusArmed);
  const StkQuoteRecord q = Quote(3000);
  CheckAlarms(engine.get(), Copper(), &q);
  EXPECT_EQ(Cell(7, 1), kAlarmStatusFired);
  f.Hide();
  // An upper limit of 0.001 is far below the same quote, so this alarm fires while the form is
  // hidden.
  AddAlarm(Second(), 0.001f);
  CheckAlarms(engine.get(), Second(), &q);
  ASSERT_NE(engine->Alarms().GetAt(1).triggered, 0u);
  EXPECT_EQ(DataRows(), 1) << "hidden: not refilled";
  form.reset();
  // With the form destroyed, a firing must not reach it; the check is only that this call
  // finishes.
  CheckAlarms(engine.get(), Copper(), &q);  // the form is gone: nothing refills it
}

// The status column shows the armed icon (green) and the fired icon (red)
// at the cell's left edge + 5; the empty row shows none.
TEST_F(AlarmListFormTest, StatusIconsFollowTheRows) {
  AddAlarm(Copper());
  AddAlarm(Second(), 30.0f, kAlarmLower);
  TAlartfm &f = Open();
  const HWND grid = f.BaseGrid->Handle;
  controls_test::PaintNow(grid);
  const struct {
    int row;
    COLORREF centre;
  } cases[] = {{1, RGB(0, 128, 0)}, {2, RGB(255, 0, 0)}};
  for (const auto &c : cases) {
    const RECT cell = f.BaseGrid->CellRect(7, c.row);
    // The icon is sampled 8 pixels right and 8 down from where it is drawn (left + 5, top + 1),
    // inside the icon and not at its edge.
    EXPECT_EQ(controls_test::PixelAt(grid, cell.left + 5 + 8, cell.top + 1 + 8), c.centre) << c.row;
  }
  engine->Alarms().Clear();
  f.FillGrid();
  controls_test::PaintNow(grid);
  const RECT empty = f.BaseGrid->CellRect(7, 1);
  // The background is read at left + 1, top + 1, a point no icon covers, and the icon spot must
  // match it.
  const COLORREF background = controls_test::PixelAt(grid, empty.left + 1, empty.top + 1);
  EXPECT_EQ(controls_test::PixelAt(grid, empty.left + 5 + 8, empty.top + 1 + 8), background);
}

TEST_F(AlarmListFormTest, ReportButtonAsksForTheFiredWindow) {
  TAlartfm &f = Open();
  int shown = 0;
  f.hooks.showFiredWindow = [&] { ++shown; };
  // The tool bar button and menu item N2 both call the same hook, so two clicks make two calls.
  f.tbToolBar1->Click();
  f.N2->OnClick(f.N2);
  EXPECT_EQ(shown, 2);
}

}  // namespace alarmtest
