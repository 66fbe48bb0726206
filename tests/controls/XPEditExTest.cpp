/*
 * Tests the extended edit. Arrow keys and the mouse wheel become messages posted to the parent,
 * Enter and each loss of focus raise OnAccept, and Esc raises OnCancel. NumberOnly filters the
 * typed characters, and an alignment change recreates the window. TRecordingPanel keeps only the
 * messages from kMsgXPEditUp to kMsgXPEditLeft, and TCountingEditEx counts WM_CREATE so that
 * recreations can be counted. SetUp gives the edit the focus.
 */
#include "controls/XPEditEx.h"

#include <gtest/gtest.h>

#include <vector>

#include "controls/ControlFrame.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {

using namespace controls_test;

// A parent that records the messages posted to it.
class TRecordingPanel : public TCustomControl {
 public:
  explicit TRecordingPanel(TComponent *AOwner) : TCustomControl(AOwner) {}
  struct Posted {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<Posted> seen;
  void WndProc(TMessage &m) override {
    // The message is recorded before it is passed on, so the panel still handles it normally.
    if (m.Msg >= kMsgXPEditUp && m.Msg <= kMsgXPEditLeft) seen.push_back({m.Msg, m.WParam, m.LParam});
    TCustomControl::WndProc(m);
  }
};

// An edit that counts the windows made for it.
class TCountingEditEx : public TXPEditEx {
 public:
  explicit TCountingEditEx(TComponent *AOwner) : TXPEditEx(AOwner) {}
  int creates = 0;
  void WndProc(TMessage &m) override {
    // Each window creation or recreation adds one to the count.
    if (m.Msg == WM_CREATE) ++creates;
    TXPEditEx::WndProc(m);
  }
};

class XPEditExTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    panel = new TRecordingPanel(form);
    panel->Parent = form;
    panel->SetBounds(0, 0, 300, 100);
    edit = new TCountingEditEx(form);
    edit->Parent = panel;
    edit->SetBounds(10, 10, 120, 22);
    other = new TXPEdit(form);
    other->Parent = panel;
    other->SetBounds(10, 50, 120, 22);
    edit->SetFocus();
    Pump();
  }
  void Type(const AnsiString &s) {
    for (char c : s) PostMessageA(edit->Handle, WM_CHAR, static_cast<BYTE>(c), 1);
    Pump();
  }
  DWORD Sel() const { return static_cast<DWORD>(SendMessageA(edit->Handle, EM_GETSEL, 0, 0)); }
  TRecordingPanel *panel = nullptr;
  TCountingEditEx *edit = nullptr;
  TXPEdit *other = nullptr;
};

TEST_F(XPEditExTest, DefaultsAndFrame) {
  EXPECT_FALSE(edit->NumberOnly);
  EXPECT_EQ(edit->Alignment(), taLeftJustify);
  EXPECT_EQ(PixelAt(edit->Handle, 0, 0), FlatFrameColor);
  EXPECT_EQ(PixelAt(edit->Handle, 1, 1), ColorToRGB(edit->Color));
}

TEST_F(XPEditExTest, ArrowKeysArePostedToTheParentAndNeverMoveTheCaret) {
  Type("12345");
  SendMessageA(edit->Handle, EM_SETSEL, 2, 2);
  const struct {
    UINT vk;
    UINT msg;
  } keys[] = {{VK_UP, 4024}, {VK_DOWN, 4025}, {VK_RIGHT, 4026}, {VK_LEFT, 4027}};
  for (const auto &k : keys) {
    panel->seen.clear();
    Key(k.vk);
    ASSERT_EQ(panel->seen.size(), 1u) << k.vk;
    EXPECT_EQ(panel->seen[0].msg, k.msg);
    EXPECT_EQ(panel->seen[0].wParam, reinterpret_cast<WPARAM>(static_cast<HWND>(edit->Handle)));
    EXPECT_EQ(panel->seen[0].lParam, 0);
    EXPECT_EQ(Sel(), static_cast<DWORD>(MAKELONG(2, 2))) << k.vk;
  }
}

TEST_F(XPEditExTest, MouseWheelIsPostedByItsDirection) {
  panel->seen.clear();
  // A delta of +120 posts the same message as Right (4026) and -120 the same as Left (4027); the
  // WORD cast puts -120 into the high word in two's complement. A zero delta posts nothing.
  SendMessageA(edit->Handle, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(120)), 0);
  SendMessageA(edit->Handle, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  SendMessageA(edit->Handle, WM_MOUSEWHEEL, MAKEWPARAM(0, 0), 0);
  // Pump delivers the posted messages before they are counted.
  Pump();
  ASSERT_EQ(panel->seen.size(), 2u);
  EXPECT_EQ(panel->seen[0].msg, 4026u);
  EXPECT_EQ(panel->seen[1].msg, 4027u);
}

TEST_F(XPEditExTest, EnterAndEveryLossOfFocusAccept) {
  int accepts = 0;
  edit->OnAccept = [&](TObject *Sender) {
    EXPECT_EQ(Sender, edit);
    ++accepts;
  };
  // Enter accepts once, and each loss of focus accepts once more, including the second one after
  // the edit is focused again.
  Key(VK_RETURN);
  EXPECT_EQ(accepts, 1);
  other->SetFocus();
  Pump();
  EXPECT_EQ(accepts, 2);
  edit->SetFocus();
  Pump();
  other->SetFocus();
  Pump();
  EXPECT_EQ(accepts, 3);
}

TEST_F(XPEditExTest, EscCancelsAndNumberOnlyDropsIt) {
  int cancels = 0;
  edit->OnCancel = [&](TObject *Sender) {
    EXPECT_EQ(Sender, edit);
    ++cancels;
  };
  Type("a1");
  // Character 27 is Esc; it raises OnCancel without changing the text, with or without NumberOnly.
  PostMessageA(edit->Handle, WM_CHAR, 27, 1);
  Pump();
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(edit->Text(), AnsiString("a1"));
  edit->NumberOnly = true;
  PostMessageA(edit->Handle, WM_CHAR, 27, 1);
  Pump();
  EXPECT_EQ(cancels, 2);
  EXPECT_EQ(edit->Text(), AnsiString("a1"));
}

TEST_F(XPEditExTest, NumberOnlyTakesDigitsAndBackspaceFromTheNextCharacter) {
  // The "x" typed before NumberOnly stays. Afterwards 'b', '.' and '-' are dropped and '2' and '3'
  // are kept, giving "x23".
  Type("x");
  edit->NumberOnly = true;
  Type("b2.-3");
  EXPECT_EQ(edit->Text(), AnsiString("x23"));
  Type("\b");
  EXPECT_EQ(edit->Text(), AnsiString("x2"));
  // Character 22 is dropped too, so the paste shortcut adds nothing while NumberOnly is on.
  PostMessageA(edit->Handle, WM_CHAR, 22, 1);  // Ctrl+V as a character
  Pump();
  EXPECT_EQ(edit->Text(), AnsiString("x2"));
  edit->NumberOnly = false;
  Type("y");
  EXPECT_EQ(edit->Text(), AnsiString("x2y"));
}

TEST_F(XPEditExTest, AlignmentRecreatesTheWindowOnlyOnAChange) {
  Type("42");
  int before = edit->creates;
  // Setting the current value does not recreate the window. A new value recreates it once, sets
  // the matching ES_ style and keeps the text.
  edit->Alignment = taLeftJustify;
  EXPECT_EQ(edit->creates, before);
  edit->Alignment = taRightJustify;
  EXPECT_EQ(edit->creates, before + 1);
  auto style = static_cast<DWORD>(GetWindowLongPtrA(edit->Handle, GWL_STYLE));
  EXPECT_EQ(style & (ES_RIGHT | ES_CENTER), ES_RIGHT);
  EXPECT_EQ(edit->Text(), AnsiString("42"));
  edit->Alignment = taRightJustify;
  EXPECT_EQ(edit->creates, before + 1);
  edit->Alignment = taCenter;
  EXPECT_EQ(edit->creates, before + 2);
  style = static_cast<DWORD>(GetWindowLongPtrA(edit->Handle, GWL_STYLE));
  EXPECT_EQ(style & (ES_RIGHT | ES_CENTER), ES_CENTER);
  EXPECT_EQ(edit->Text(), AnsiString("42"));
  Pump();
  // The frame is drawn again after the recreation.
  EXPECT_EQ(PixelAt(edit->Handle, 0, 0), FlatFrameColor);
}

}  // namespace
