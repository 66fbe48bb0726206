/*
 * Tests the date-picker dialog with the local clock pinned to a fixed day. One test checks the
 * form's layout, caption, fonts and buttons around the month calendar after Show. The other drives
 * the modal loop with simulated clicks and keys. ShowModal blocks, so the input is posted through
 * a LaterActions queue on the dialog's handle and runs inside the modal message loop. Every input
 * helper pumps messages so its effects land before the next check.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/kernel/TimeApi.h"
#include "platform/user/SysColors.h"
#include "tests/support/DialogTestSupport.h"
#include "trend/Datepicker/Datepicker.h"

namespace {

// Encodes midnight of the given day. A failed encode fails the current test but still returns 0
// instead of aborting it.
TDateTime Day(int y, int m, int d) {
  TDateTime v = 0;
  EXPECT_TRUE(TryEncodeDateTime(y, m, d, 0, 0, 0, v));
  return v;
}

// Today is 2015-05-12 while the object lives.
struct TodayIsFixed {
  // Pins "today" to 2015-05-12 10:00, and the destructor hands the clock back with nullptr. As the
  // fixture's first member it is built before the dialog and destroyed after it.
  TodayIsFixed() {
    SYSTEMTIME t{};
    t.wYear = 2015;
    t.wMonth = 5;
    t.wDay = 12;
    t.wHour = 10;
    SetLocalTimeTestClock(&t);
  }
  ~TodayIsFixed() { SetLocalTimeTestClock(nullptr); }
};

void Pump() { Application->ProcessMessages(); }

// A button-down and a button-up at the same client point make one click. Pumping lets the control
// act on it before the caller checks anything.
void Click(HWND h, POINT p) {
  SimulateMouseButton(h, WM_LBUTTONDOWN, p.x, p.y);
  SimulateMouseButton(h, WM_LBUTTONUP, p.x, p.y);
  Pump();
}

void Key(UINT vk) {
  SimulateKeyDown(vk);
  SimulateKeyUp(vk);
  Pump();
}

POINT Middle(const RECT &r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class DatePickerDlgTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSimulatedInput(); }
  // The queue is stopped before the dialog is destroyed, so no posted action can run against a
  // dialog that is going away. Pumping afterwards flushes the messages the destruction left
  // behind.
  void TearDown() override {
    later_.Stop();
    dialog_.reset();
    Pump();
    ResetSimulatedInput();
  }
  TodayIsFixed today_;
  std::unique_ptr<TDatePickerDlg> dialog_ = std::make_unique<TDatePickerDlg>(nullptr);
  dialogtest::LaterActions later_{WM_APP + 71};
};

TEST_F(DatePickerDlgTest, TheFormIsSizedRoundTheCalendarAndShowsToday) {
  // The calendar is set to a date far from today, so the next check proves that Show moves it to
  // today.
  dialog_->MonthCalendar1->Date = Day(2000, 1, 1);
  dialog_->Show();
  Pump();
  TMonthCalendar *cal = dialog_->MonthCalendar1;
  EXPECT_EQ(cal->Date, Day(2015, 5, 12));
  // The calendar at the top at the size its font needs.
  EXPECT_EQ(cal->Left, 0);
  EXPECT_EQ(cal->Top, 0);
  EXPECT_EQ(cal->Width, cal->NaturalSize().cx);
  EXPECT_EQ(cal->Height, cal->NaturalSize().cy);
  // A border of 1 and a caption of 19: the form is 1 + w + 1 + 4 wide and
  // h + 25 + 1 + 19 + 18 high; the buttons 7 under the calendar, 取消 12
  // from the right and 确定 17 left of it.
  ASSERT_EQ(GetSystemMetrics(SM_CXBORDER), 1);
  ASSERT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
  // Worked example for a calendar 180 wide: the form is 186 wide, 确定 sits at 186 - 75 - 75 - 17 =
  // 19 and 取消 at 186 - 75 - 12 = 99.
  const int w = cal->Width, h = cal->Height;
  EXPECT_EQ(dialog_->Width, w + 6);
  EXPECT_EQ(dialog_->Height, h + 63);
  EXPECT_EQ(dialog_->Button1->Top, h + 7);
  EXPECT_EQ(dialog_->Button2->Top, h + 7);
  EXPECT_EQ(dialog_->Button1->Left, w + 6 - 75 - 75 - 17);
  EXPECT_EQ(dialog_->Button2->Left, w + 6 - 75 - 12);
  EXPECT_EQ(dialog_->Button1->Width, 75);
  EXPECT_EQ(dialog_->Button1->Height, 25);
  // Centred on the screen at that size.
  EXPECT_EQ(dialog_->Left, (Screen->Width - dialog_->Width) / 2);
  EXPECT_EQ(dialog_->Top, (Screen->Height - dialog_->Height) / 2);
  EXPECT_EQ(dialog_->Caption(), "选择日期");
  EXPECT_EQ(dialog_->BorderStyle, bsDialog);
  EXPECT_TRUE(dialog_->BorderIcons == TBorderIcons{biSystemMenu});
  EXPECT_EQ(dialog_->Font->Name(), "Tahoma");
  EXPECT_EQ(dialog_->Font->Size(), 8);
  EXPECT_EQ(cal->Font->Size(), 8);
  EXPECT_EQ(dialog_->Button1->Caption(), "确定");
  EXPECT_EQ(dialog_->Button2->Caption(), "取消");
}

TEST_F(DatePickerDlgTest, OkGivesTheChosenDayAndCancelGivesNone) {
  enum class Answer { kClickOk, kEnter, kClickCancel, kEscape };
  struct Case {
    Answer answer;
    TModalResult result;
  };
  const Case cases[] = {
      {Answer::kClickOk, mrOk}, {Answer::kEnter, mrOk}, {Answer::kClickCancel, mrCancel}, {Answer::kEscape, mrCancel}};
  for (const Case &c : cases) {
    // Tags failures with the case's answer number.
    SCOPED_TRACE(static_cast<int>(c.answer));
    // Each case gets a fresh dialog and an emptied queue, so one answer cannot carry over into the
    // next.
    dialog_ = std::make_unique<TDatePickerDlg>(nullptr);
    later_.Clear();
    // The action is posted before ShowModal and runs from inside its loop. Clicking 28 April,
    // paging to the next month (28 May) and stepping right gives 29 May.
    later_.Post(dialog_->Handle, [this, c] {
      TMonthCalendar *cal = dialog_->MonthCalendar1;
      // A day of the month before, then a step to the next month and a day on.
      Click(cal->Handle, Middle(cal->CellRect(cal->CellOf(Day(2015, 4, 28)))));
      Key(VK_NEXT);
      Key(VK_RIGHT);
      EXPECT_EQ(cal->Date, Day(2015, 5, 29));
      switch (c.answer) {
        case Answer::kClickOk: Click(dialog_->Button1->Handle, POINT{10, 10}); break;
        case Answer::kEnter: Key(VK_RETURN); break;
        case Answer::kClickCancel: Click(dialog_->Button2->Handle, POINT{10, 10}); break;
        case Answer::kEscape: Key(VK_ESCAPE); break;
      }
    });
    EXPECT_EQ(dialog_->ShowModal(), c.result);
    // Only OK must keep the chosen day; a cancelled dialog's date is not checked.
    if (c.result == mrOk) {
      EXPECT_EQ(dialog_->MonthCalendar1->Date, Day(2015, 5, 29));
    }
  }
}

}  // namespace
