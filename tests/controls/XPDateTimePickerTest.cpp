/*
 * Tests the date picker that hosts an EDIT child window. The tests cover the child's class, ID,
 * style and placement, the filtering of typed characters, the forwarding of focus and keys, the
 * font built from the control's Font, and the destruction of the child along with the control.
 * Type posts WM_CHAR messages to the edit and then pumps, so the edit handles the characters in
 * order.
 */
#include "controls/XPDateTimePicker.h"

#include <gtest/gtest.h>

#include "controls/ControlFrame.h"
#include "platform/gdi/Text.h"
#include "platform/vcl/Edits.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {

using namespace controls_test;

class XPDateTimePickerTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    picker = new TXPDateTimePicker(form);
    picker->SetBounds(20, 20, 100, 22);  // the child is sized when the window is made
    picker->Parent = form;
    Pump();
  }
  AnsiString EditText() const {
    char buf[64] = {};
    // The buffer is zeroed and bounded, so text longer than 63 characters is cut off, not overrun.
    GetWindowTextA(picker->EditHandle(), buf, sizeof buf);
    return buf;
  }
  void Type(const AnsiString &s) {
    // The cast to BYTE keeps characters above 127 from being sign-extended into a negative WPARAM.
    for (char c : s) PostMessageA(picker->EditHandle(), WM_CHAR, static_cast<BYTE>(c), 1);
    Pump();
  }
  TXPDateTimePicker *picker = nullptr;
};

TEST_F(XPDateTimePickerTest, HostsAnEditChild) {
  HWND edit = picker->EditHandle();
  ASSERT_NE(edit, nullptr);
  char cls[16] = {};
  GetClassNameA(edit, cls, sizeof cls);
  EXPECT_STREQ(cls, "EDIT");
  EXPECT_EQ(GetParent(edit), static_cast<HWND>(picker->Handle));
  EXPECT_EQ(GetWindowLongPtrA(edit, GWLP_ID), 1001);
  auto style = static_cast<DWORD>(GetWindowLongPtrA(edit, GWL_STYLE));
  EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_TABSTOP), WS_CHILD | WS_VISIBLE | WS_TABSTOP);
  RECT r{};
  GetWindowRect(edit, &r);
  POINT origin{r.left, r.top};
  ScreenToClient(picker->Handle, &origin);
  // The edit is inset 2 pixels at the left and top, and it is 12 pixels narrower (100 to 88) and 4
  // pixels lower (22 to 18) than the picker.
  EXPECT_EQ(origin.x, 2);
  EXPECT_EQ(origin.y, 2);
  EXPECT_EQ(r.right - r.left, 100 - 12);
  EXPECT_EQ(r.bottom - r.top, 22 - 4);
}

TEST_F(XPDateTimePickerTest, TakesATabStop) {
  auto style = static_cast<DWORD>(GetWindowLongPtrA(picker->Handle, GWL_STYLE));
  EXPECT_TRUE(style & WS_TABSTOP);
}

// In these cases '.', '/', ',' and '\' become '-', while letters, spaces, '+' and ':' are dropped;
// backspace still deletes.
TEST_F(XPDateTimePickerTest, SeparatorsBecomeDashesAndOtherCharactersAreDropped) {
  const struct {
    const char *typed;
    const char *shown;
  } cases[] = {
      {"2015.5/12", "2015-5-12"}, {"2015,1\\2", "2015-1-2"}, {"2015-a1b", "2015-1"},
      {"12 3", "123"},            {"12\b", "1"},             {"+1:2", "12"},
  };
  for (const auto &c : cases) {
    // The edit is cleared before each case so the cases do not add up.
    SetWindowTextA(picker->EditHandle(), "");
    Type(c.typed);
    EXPECT_EQ(EditText(), AnsiString(c.shown)) << c.typed;
  }
}

TEST_F(XPDateTimePickerTest, FocusGoesToTheEditWithItsTextSelected) {
  SetWindowTextA(picker->EditHandle(), "2015-5-12");
  picker->SetFocus();
  Pump();
  EXPECT_EQ(GetFocus(), picker->EditHandle());
  // The selection 0 to 9 covers all nine characters of "2015-5-12".
  EXPECT_EQ(static_cast<DWORD>(SendMessageA(picker->EditHandle(), EM_GETSEL, 0, 0)),
            static_cast<DWORD>(MAKELONG(0, 9)));
  // Typed keys reach the edit.
  Key('7');
  // The typed key replaces the whole selected text.
  EXPECT_EQ(EditText(), AnsiString("7"));
}

TEST_F(XPDateTimePickerTest, KeysSentToTheControlGoOnToTheEdit) {
  SetWindowTextA(picker->EditHandle(), "123");
  SendMessageA(picker->EditHandle(), EM_SETSEL, 0, 0);
  // Delete at caret 0 removes the first character, leaving "23"; End then moves the caret to 2,
  // the end of "23".
  SendMessageA(picker->Handle, WM_KEYDOWN, VK_DELETE, 1);
  SendMessageA(picker->Handle, WM_KEYUP, VK_DELETE, 1);
  EXPECT_EQ(EditText(), AnsiString("23"));
  SendMessageA(picker->Handle, WM_KEYDOWN, VK_END, 1);
  EXPECT_EQ(static_cast<DWORD>(SendMessageA(picker->EditHandle(), EM_GETSEL, 0, 0)),
            static_cast<DWORD>(MAKELONG(2, 2)));
}

TEST_F(XPDateTimePickerTest, EditGetsAFontMadeFromTheControlsFont) {
  auto *bold = new TXPDateTimePicker(form);
  bold->Font->Name = "Tahoma";
  bold->Font->Height = -15;
  bold->Font->Style = TFontStyles{fsBold, fsItalic};
  bold->SetBounds(20, 60, 100, 22);
  bold->Parent = form;
  Pump();
  auto font = reinterpret_cast<HFONT>(SendMessageA(bold->EditHandle(), WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  LOGFONTA lf{};
  ASSERT_EQ(GetObjectA(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
  // The height is copied as given, bold becomes weight 700 and italic is set. Underline stays
  // clear, and the charset, family and face are checked too.
  EXPECT_EQ(lf.lfHeight, -15);
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_TRUE(lf.lfItalic);
  EXPECT_FALSE(lf.lfUnderline);
  EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
  EXPECT_EQ(lf.lfPitchAndFamily & 0xF0, FF_SWISS);
  EXPECT_STREQ(lf.lfFaceName, "Tahoma");
}

TEST_F(XPDateTimePickerTest, DestroyingTheControlDestroysTheEdit) {
  HWND edit = picker->EditHandle();
  ASSERT_TRUE(IsWindow(edit));
  // After the delete and a Pump, the edit window no longer exists.
  delete picker;
  picker = nullptr;
  Pump();
  EXPECT_FALSE(IsWindow(edit));
}

}  // namespace
