/*
 * Tests the WM_CHAR filter of TXPPriceEdit. The cases expect digits and backspace to pass, a minus
 * only at the start of a field that has no sign and no selection, and a point only when the text
 * has none, even if that point is inside the selection. Every other character is dropped,
 * including the control codes for clipboard shortcuts, Esc and Enter. WM_PASTE is not filtered.
 * TypeAt sets the text and selection, then posts one character and pumps so that the edit
 * processes it. The last test checks the flat frame.
 */
#include "controls/XPPriceEdit.h"

#include <gtest/gtest.h>

#include "controls/ControlFrame.h"
#include "platform/user/Clipboard.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {

using namespace controls_test;

class XPPriceEditTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    edit = new TXPPriceEdit(form);
    edit->Parent = form;
    edit->SetBounds(10, 10, 120, 22);
    edit->SetFocus();
    Pump();
  }
  // Sets the text and the selection, then types one character.
  void TypeAt(const AnsiString &text, int selStart, int selEnd, char c) {
    edit->Text = text;
    SendMessageA(edit->Handle, EM_SETSEL, selStart, selEnd);
    // PostMessageA queues the character, and Pump then delivers it through the message loop.
    PostMessageA(edit->Handle, WM_CHAR, static_cast<BYTE>(c), 1);
    Pump();
  }
  TXPPriceEdit *edit = nullptr;
};

struct Case {
  const char *name;
  const char *text;
  int selStart, selEnd;
  char typed;
  const char *result;
};

TEST_F(XPPriceEditTest, FiltersTypedCharacters) {
  const AnsiString longText = AnsiString(64, '1') + ".5";  // the only '.' past character 63
  // The codes 8, 3, 24, 27 and 13 are the WM_CHAR values for backspace, Ctrl+C, Ctrl+X, Esc and
  // Enter.
  const Case cases[] = {
      {"digit appends", "12", 2, 2, '3', "123"},
      {"backspace deletes", "123", 3, 3, 8, "12"},
      {"empty field takes a sign", "", 0, 0, '-', "-"},
      {"sign at the start", "5", 0, 0, '-', "-5"},
      {"sign after text refused", "12", 2, 2, '-', "12"},
      {"second sign at the start refused", "-5", 0, 0, '-', "-5"},
      {"sign over a selection refused", "12", 0, 2, '-', "12"},
      {"first point taken", "12", 2, 2, '.', "12."},
      {"point in the middle taken", "125", 2, 2, '.', "12.5"},
      {"second point refused", "1.5", 3, 3, '.', "1.5"},
      {"point over the selected point refused", "1.5", 1, 2, '.', "1.5"},
      {"letter dropped", "12", 2, 2, 'a', "12"},
      {"blank dropped", "12", 2, 2, ' ', "12"},
      {"comma dropped", "12", 2, 2, ',', "12"},
      {"plus dropped", "", 0, 0, '+', ""},
      {"Ctrl+C dropped", "12", 0, 2, 3, "12"},
      {"Ctrl+X dropped", "12", 0, 2, 24, "12"},
      {"Esc dropped", "12", 2, 2, 27, "12"},
      {"Enter dropped", "12", 2, 2, 13, "12"},
  };
  for (const Case &c : cases) {
    TypeAt(c.text, c.selStart, c.selEnd, c.typed);
    EXPECT_EQ(edit->Text(), AnsiString(c.result)) << c.name;
  }
  // A text whose only point lies beyond character 63 is searched whole.
  TypeAt(longText, static_cast<int>(longText.size()), static_cast<int>(longText.size()), '.');
  EXPECT_EQ(edit->Text(), longText);
}

TEST_F(XPPriceEditTest, TypingANumberKeyByKey) {
  edit->Text = "";
  // The second '-' is refused because of the leading sign, the second '.' because a point exists,
  // 'a' is dropped, and the final '-' is refused because it is not at the start, which leaves
  // "-12.5".
  for (char c : AnsiString("--12..5a-")) PostMessageA(edit->Handle, WM_CHAR, static_cast<BYTE>(c), 1);
  Pump();
  EXPECT_EQ(edit->Text(), AnsiString("-12.5"));
  // Keys typed through the keyboard go the same way.
  Key('7');
  // The blank is dropped, so only '7' is appended.
  Key(VK_SPACE);
  EXPECT_EQ(edit->Text(), AnsiString("-12.57"));
}

TEST_F(XPPriceEditTest, ClipboardShortcutIsDroppedButPasteIsNotFiltered) {
  SetClipboardTextA("ab", 2);
  edit->Text = "1";
  SendMessageA(edit->Handle, EM_SETSEL, 1, 1);
  // Character 22 is dropped like the other control codes, so the edit never acts on it and nothing
  // is pasted.
  PostMessageA(edit->Handle, WM_CHAR, 22, 1);  // Ctrl+V as a character
  Pump();
  EXPECT_EQ(edit->Text(), AnsiString("1"));
  // WM_PASTE bypasses the character filter, so the letters go in.
  SendMessageA(edit->Handle, WM_PASTE, 0, 0);  // the context menu's paste
  Pump();
  EXPECT_EQ(edit->Text(), AnsiString("1ab"));
}

TEST_F(XPPriceEditTest, PaintsTheFlatFrame) {
  EXPECT_EQ(PixelAt(edit->Handle, 0, 0), FlatFrameColor);
  EXPECT_EQ(PixelAt(edit->Handle, 119, 21), FlatFrameColor);
  // One pixel inside each corner the field's Color shows, so the frame is a single pixel wide.
  EXPECT_EQ(PixelAt(edit->Handle, 1, 1), ColorToRGB(edit->Color));
  EXPECT_EQ(PixelAt(edit->Handle, 118, 20), ColorToRGB(edit->Color));
}

}  // namespace
