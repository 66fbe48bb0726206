/*
 * Tests an up-down control tied to an edit field. It covers placement beside the field, steps by
 * clicks, keys and the repeat timer, clamping and wrap at the range ends, the refusable changing
 * event, its window messages, and letting go of the field. The fixture builds a 0..10 up-down
 * associated with an 80-by-21 edit at (10,10) and logs the button named by each OnClick. ClickUp
 * and ClickDown hit the top and bottom halves of the control.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/UpDowns.h"
#include "tests/platform/vcl/ControlsTestSupport.h"

namespace {

class UpDownsTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    form.reset(MakeForm(300, 200));
    edit = new TEdit(form.get());
    edit->Parent = form.get();
    edit->SetBounds(10, 10, 80, 21);
    ud = new TUpDown(form.get());
    ud->Parent = form.get();
    ud->Min = 0;
    ud->Max = 10;
    ud->Associate = edit;
    // Records which arrow fired; steps refused by OnChangingEx never reach this log.
    ud->OnClick = [this](TObject *, TUDBtnType b) { clicks.push_back(b); };
    form->Show();
    Pump();
  }
  void TearDown() override {
    form.reset();
    VclTest::TearDown();
  }
  // y = 2 lands in the upper half and Height - 3 in the lower, whatever the control's height.
  void ClickUp() { Click(ud->Handle, 5, 2); }
  void ClickDown() { Click(ud->Handle, 5, ud->Height - 3); }
  std::unique_ptr<TForm> form;
  TEdit *edit = nullptr;
  TUpDown *ud = nullptr;
  std::vector<TUDBtnType> clicks;
};

TEST_F(UpDownsTest, SitsBesideItsAssociateAndShowsThePosition) {
  // Associating moves the up-down to the edit's right edge, 10 + 80 = 90, at the same top and
  // height, and writes the position 0 into the edit.
  EXPECT_EQ(ud->Left(), 90);
  EXPECT_EQ(ud->Top(), 10);
  EXPECT_EQ(ud->Height(), 21);
  EXPECT_EQ(edit->Text(), "0");
  ud->Position = 7;
  EXPECT_EQ(edit->Text(), "7");
  ud->Position = 99;  // clamped
  EXPECT_EQ(ud->Position(), 10);
  EXPECT_EQ(edit->Text(), "10");
}

TEST_F(UpDownsTest, ArrowsStepClampAndWrap) {
  ClickUp();
  ClickUp();
  EXPECT_EQ(edit->Text(), "2");
  ClickDown();
  EXPECT_EQ(ud->Position(), 1);
  EXPECT_EQ(clicks, (std::vector<TUDBtnType>{btNext, btNext, btPrev}));
  ud->Position = 10;
  ClickUp();
  EXPECT_EQ(ud->Position(), 10);  // clamped at Max
  // With Wrap set, stepping up from Max 10 goes to Min 0, and stepping down from 0 goes back to
  // 10.
  ud->Wrap = true;
  ClickUp();
  EXPECT_EQ(ud->Position(), 0);
  ClickDown();
  EXPECT_EQ(ud->Position(), 10);
  ud->Increment = 3;
  ud->Wrap = false;
  // Increment 3 without wrap steps down from 10 to 10 - 3 = 7.
  ClickDown();
  EXPECT_EQ(ud->Position(), 7);
}

TEST_F(UpDownsTest, TheAssociatesTextIsWhereTheStepStarts) {
  edit->Text = "5";
  ClickUp();
  EXPECT_EQ(edit->Text(), "6");
  edit->Text = "abc";  // not a number: the last position counts
  ClickUp();
  EXPECT_EQ(edit->Text(), "7");
  ud->Max = 5000;
  ud->Position = 1234;
  // Thousands is on by default, so the edit shows the number with a group separator, yet Position
  // still reads back as 1234.
  EXPECT_EQ(edit->Text(), "1,234");
  EXPECT_EQ(ud->Position(), 1234);
  ud->Thousands = false;
  ud->Position = 4321;
  EXPECT_EQ(edit->Text(), "4321");
}

TEST_F(UpDownsTest, ChangingEventsMayRefuseAndSeeTheDirection) {
  ud->Min = -1;
  ud->Max = 1;
  ud->Position = 0;
  std::vector<std::pair<short, TUpDownDirection>> asked;
  // Refuses every step after noting the value it would reach and the direction; from 0, up
  // proposes 1 and down proposes -1.
  ud->OnChangingEx = [&](TObject *, bool &allow, short v, TUpDownDirection d) {
    asked.emplace_back(v, d);
    allow = false;
  };
  ClickUp();
  ClickDown();
  EXPECT_EQ(ud->Position(), 0);
  // Refused steps raise no OnClick.
  EXPECT_TRUE(clicks.empty());
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], std::make_pair(short{1}, updUp));
  EXPECT_EQ(asked[1], std::make_pair(short{-1}, updDown));
}

TEST_F(UpDownsTest, ArrowKeysInTheAssociateAndAutoRepeat) {
  edit->SetFocus();
  Pump();
  // Arrow keys in the associated edit step the up-down while focus stays in the edit: 0 + 1 + 1 -
  // 1 = 1.
  Key(VK_UP);
  Key(VK_UP);
  Key(VK_DOWN);
  EXPECT_EQ(ud->Position(), 1);
  EXPECT_TRUE(edit->Focused());
  // A held press repeats on the control's timer while the pointer stays.
  SimulateMouseButton(ud->Handle, WM_LBUTTONDOWN, 5, 2);
  Pump();
  // The press itself steps once, from 1 to 2. Each WM_TIMER carrying the repeat id steps again
  // while the pointer stays on the pressed half.
  EXPECT_EQ(ud->Position(), 2);
  SendMessageA(ud->Handle, WM_TIMER, TCustomUpDown::kRepeatTimer, 0);
  SendMessageA(ud->Handle, WM_TIMER, TCustomUpDown::kRepeatTimer, 0);
  EXPECT_EQ(ud->Position(), 4);
  SimulateMouseMove(ud->Handle, 5, 18);  // onto the other half: no repeat
  Pump();
  SendMessageA(ud->Handle, WM_TIMER, TCustomUpDown::kRepeatTimer, 0);
  EXPECT_EQ(ud->Position(), 4);
  SimulateMouseButton(ud->Handle, WM_LBUTTONUP, 5, 18);
  Pump();
  // After the release the timer message no longer steps, and the mouse capture is gone.
  SendMessageA(ud->Handle, WM_TIMER, TCustomUpDown::kRepeatTimer, 0);
  EXPECT_EQ(ud->Position(), 4);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(UpDownsTest, Messages) {
  // Sets range and position through the 32-bit messages. UDM_GETRANGE returns the maximum in its
  // low word, hence 50.
  SendMessageA(ud->Handle, UDM_SETRANGE32, 5, 50);
  int lo = 0, hi = 0;
  SendMessageA(ud->Handle, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
  EXPECT_EQ(lo, 5);
  EXPECT_EQ(hi, 50);
  SendMessageA(ud->Handle, UDM_SETPOS32, 0, 20);
  EXPECT_EQ(edit->Text(), "20");
  EXPECT_EQ(SendMessageA(ud->Handle, UDM_GETPOS32, 0, 0), 20);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(ud->Handle, UDM_GETBUDDY, 0, 0)), edit->Handle());
  EXPECT_EQ(LOWORD(SendMessageA(ud->Handle, UDM_GETRANGE, 0, 0)), 50);
}

// Window procedure chained in front of the edit's own. It counts the WM_CHAR messages that pass
// through it, then hands every message on.
WNDPROC gOuterPrev = nullptr;
int gOuterChars = 0;
LRESULT OuterProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CHAR) ++gOuterChars;
  return CallWindowProcA(gOuterPrev, h, msg, wp, lp);
}

TEST_F(UpDownsTest, LettingGoUnderAnotherProcedureKeepsTheFieldWorking) {
  HWND h = edit->Handle;
  gOuterChars = 0;
  // Subclasses the edit from outside before the up-down lets go, so the release happens with
  // another procedure on top of the up-down's.
  gOuterPrev = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OuterProc)));
  ud->Associate = nullptr;
  edit->SetFocus();
  Pump();
  Key(VK_UP);  // no longer the up-down's
  EXPECT_EQ(ud->Position(), 0);
  edit->Text = "";
  // The posted character passes through OuterProc once and reaches the edit, which then holds 7.
  PostMessageA(h, WM_CHAR, '7', 1);
  Pump();
  EXPECT_EQ(gOuterChars, 1);
  EXPECT_EQ(edit->Text(), "7");
  // Taking it again (which shows the position there) works through the
  // hook left in place.
  ud->Associate = edit;
  EXPECT_EQ(edit->Text(), "0");
  edit->SetFocus();
  Pump();
  Key(VK_UP);
  EXPECT_EQ(edit->Text(), "1");
  // The arrow key steps the up-down through the field it took again, and the character count stays
  // at 1.
  EXPECT_EQ(gOuterChars, 1);
}

TEST_F(UpDownsTest, FreeingTheAssociateLetsGo) {
  // Deleting the edit clears Associate, and the control still steps on its own from 0 to 1.
  delete edit;
  edit = nullptr;
  EXPECT_EQ(ud->Associate(), nullptr);
  ClickUp();
  EXPECT_EQ(ud->Position(), 1);
}

}  // namespace
