/*
 * Drives the edit, memo and rich edit controls with posted characters, simulated keys and mouse
 * input, and edit messages, then checks their text, selection, clipboard contents and painted
 * pixels. Each test starts from a 300 by 200 form with one focused 200 by 22 edit built in SetUp,
 * and any further controls in a test are owned by that form. Text is typed as code page 936 bytes,
 * so a double-byte character arrives as two WM_CHAR messages and every position checked is a byte
 * offset. Input has an effect only after Pump has dispatched it, so each check follows a Pump.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/user/Clipboard.h"
#include "platform/vcl/Edits.h"
#include "tests/platform/vcl/ControlsTestSupport.h"

namespace edits_test {

namespace {

// Text input as the presenter delivers it: one WM_CHAR per byte of the
// code page 936 text, a double-byte character lead byte first.
void TypeText(HWND focus, const AnsiString &gbk) {
  // The byte is cast to BYTE first, so a lead byte above 127 is not sign-extended into a negative
  // WPARAM.
  for (char c : gbk) PostMessageA(focus, WM_CHAR, static_cast<BYTE>(c), 1);
  Pump();
}

// A key with a modifier held; each step is handled before the next, as the
// key state is read when the message is.
void Chord(UINT modifier, UINT vk) {
  // Each step is pumped before the next one is simulated, so the vk key is handled while the
  // modifier still reads as down.
  SimulateKeyDown(modifier);
  Pump();
  SimulateKeyDown(vk);
  Pump();
  SimulateKeyUp(vk);
  Pump();
  SimulateKeyUp(modifier);
  Pump();
}

class EditsTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    form.reset(MakeForm(300, 200));
    edit = new TEdit(form.get());
    edit->Parent = form.get();
    edit->SetBounds(10, 10, 200, 22);
    form->Show();
    edit->SetFocus();
    Pump();
  }
  void TearDown() override {
    form.reset();
    VclTest::TearDown();
  }
  // EM_GETSEL with no pointers packs the start into the low word and the end into the high word.
  DWORD Sel() const { return static_cast<DWORD>(SendMessageA(edit->Handle, EM_GETSEL, 0, 0)); }
  std::unique_ptr<TForm> form;
  TEdit *edit = nullptr;
};

TEST_F(EditsTest, TextInputOfGbkGivesTheBytes) {
  int changes = 0;
  edit->OnChange = [&](TObject *) { ++changes; };
  TypeText(edit->Handle, "价格12.5元");
  EXPECT_EQ(edit->Text(), AnsiString("价格12.5元"));
  // Ten bytes are typed but only seven characters: 3 double-byte characters and 4 single bytes, so
  // OnChange fires seven times.
  EXPECT_EQ(changes, 7);  // one per character, a double-byte one counted once
  char buf[64] = {};
  // GetWindowTextA counts bytes: 3 * 2 + 4 = 10.
  EXPECT_EQ(GetWindowTextA(edit->Handle, buf, sizeof(buf)), 10);
  EXPECT_STREQ(buf, "价格12.5元");
  EXPECT_TRUE(edit->Modified);
  // Keys that type ASCII go the same way, through TranslateMessage.
  Key('7');
  EXPECT_EQ(edit->Text(), AnsiString("价格12.5元7"));
}

TEST_F(EditsTest, KeysMoveAndDeleteWholeDoubleByteCharacters) {
  // The bytes are a(0) 中(1-2) b(3) 文(4-5), six in all.
  TypeText(edit->Handle, "a中b文");
  // Backspace removes both bytes of the last character, not just its trail byte.
  Key(VK_BACK);
  EXPECT_EQ(edit->Text(), AnsiString("a中b"));
  Key(VK_LEFT);
  Key(VK_LEFT);
  // From the end at 4, the first Left stops before b at 3 and the second jumps over both bytes of
  // 中 to 1.
  EXPECT_EQ(LOWORD(Sel()), 1);  // before the double-byte character
  Key(VK_DELETE);
  EXPECT_EQ(edit->Text(), AnsiString("ab"));
  Key(VK_END);
  TypeText(edit->Handle, "国");
  Key(VK_HOME);
  SimulateKeyDown(VK_SHIFT);
  // Three Rights cover a, b and both bytes of 国, so the selection ends at byte 4.
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  SimulateKeyUp(VK_SHIFT);
  Pump();
  EXPECT_EQ(edit->SelText(), AnsiString("ab国"));
  EXPECT_EQ(HIWORD(Sel()), 4);
}

TEST_F(EditsTest, EmSetSelNeverSplitsACharacter) {
  edit->Text = "中文";
  // In "中文" (4 bytes) both ends fall inside a character, and each moves back to that character's
  // start: 1 becomes 0 and 3 becomes 2.
  SendMessageA(edit->Handle, EM_SETSEL, 1, 3);
  DWORD a = 0, b = 0;
  SendMessageA(edit->Handle, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(a, 0u);
  EXPECT_EQ(b, 2u);
  // An end of -1 selects to the end of the text, all 4 bytes.
  SendMessageA(edit->Handle, EM_SETSEL, 0, -1);
  EXPECT_EQ(edit->SelLength, 4);
}

TEST_F(EditsTest, MaxLengthStopsTypingAndPastingButNotSettingText) {
  edit->MaxLength = 5;
  // "ab中" takes 4 of the 5 bytes allowed; 文 needs 2, so it is refused whole instead of being
  // split.
  TypeText(edit->Handle, "ab中文");  // the second double-byte character does not fit
  EXPECT_EQ(edit->Text(), AnsiString("ab中"));
  SetClipboardTextA("xyz", 3);
  SendMessageA(edit->Handle, WM_CHAR, 22, 1);  // Ctrl+V
  // Only one byte is left, so the paste keeps "x" and drops "yz".
  EXPECT_EQ(edit->Text(), AnsiString("ab中x"));
  // Text set from code is not cut to MaxLength, and the limit itself stays at 5.
  edit->Text = "0123456789";
  EXPECT_EQ(edit->Text(), AnsiString("0123456789"));
  EXPECT_EQ(SendMessageA(edit->Handle, EM_GETLIMITTEXT, 0, 0), 5);
}

TEST_F(EditsTest, ReadOnlyRefusesEditingButKeepsSelectionAndCopy) {
  edit->Text = "固定";
  edit->ReadOnly = true;
  EXPECT_TRUE(GetWindowLongPtrA(edit->Handle, GWL_STYLE) & ES_READONLY);
  Key(VK_END);
  // Typing and Backspace at the end are both refused, so the text stays as set.
  TypeText(edit->Handle, "x");
  Key(VK_BACK);
  EXPECT_EQ(edit->Text(), AnsiString("固定"));
  edit->SelectAll();
  SetClipboardTextA("", 0);
  // Character 24 is Ctrl+X: on a read-only edit it copies the selection and removes nothing.
  SendMessageA(edit->Handle, WM_CHAR, 24, 1);  // Ctrl+X copies only
  EXPECT_EQ(GetClipboardTextA(), AnsiString("固定"));
  EXPECT_EQ(edit->Text(), AnsiString("固定"));
  // EM_REPLACESEL still works on a read-only edit, as on Windows.
  SendMessageA(edit->Handle, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("新"));
  EXPECT_EQ(edit->Text(), AnsiString("新"));
}

TEST_F(EditsTest, SelectionAndClipboardRoundTrip) {
  TypeText(edit->Handle, "买入卖出");
  Key(VK_HOME);
  SimulateKeyDown(VK_SHIFT);
  // Two Rights select both double-byte characters of "买入", four bytes.
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  SimulateKeyUp(VK_SHIFT);
  Pump();
  Chord(VK_CONTROL, VK_INSERT);  // copy
  EXPECT_EQ(GetClipboardTextA(), AnsiString("买入"));
  // Character 24 (Ctrl+X) cuts the selection that is still set after the copy.
  SendMessageA(edit->Handle, WM_CHAR, 24, 1);  // cut
  EXPECT_EQ(edit->Text(), AnsiString("卖出"));
  Key(VK_END);
  Chord(VK_SHIFT, VK_INSERT);  // paste
  EXPECT_EQ(edit->Text(), AnsiString("卖出买入"));
  // Undo reverses only the latest change, the paste, and leaves the earlier cut in place.
  SendMessageA(edit->Handle, WM_UNDO, 0, 0);
  EXPECT_EQ(edit->Text(), AnsiString("卖出"));
}

TEST_F(EditsTest, PasswordCharMasksThePaintButNotTheText) {
  edit->Text = "secret";
  edit->PasswordChar = '*';
  EXPECT_EQ(SendMessageA(edit->Handle, EM_GETPASSWORDCHAR, 0, 0), '*');
  char buf[16] = {};
  // WM_GETTEXT returns the real text even though the edit is masked.
  SendMessageA(edit->Handle, WM_GETTEXT, sizeof(buf), reinterpret_cast<LPARAM>(buf));
  EXPECT_STREQ(buf, "secret");
  // Copying a password is refused.
  SetClipboardTextA("before", 6);
  edit->SelectAll();
  edit->CopyToClipboard();
  EXPECT_EQ(GetClipboardTextA(), AnsiString("before"));

  // The painted text is six masks wide: two fields with the same text, one
  // masked, differ where the letters would be.
  auto *plain = new TEdit(form.get());
  plain->Parent = form.get();
  plain->SetBounds(10, 50, 200, 22);
  plain->Text = "******";
  form->Repaint();
  Pump();
  // Clearing the selection and taking the focus away removes the highlight and the caret from the
  // pixels compared.
  edit->SelLength = 0;
  ::SetFocus(nullptr);
  Pump();
  edit->Repaint();
  plain->Repaint();
  int differing = 0, inked = 0;
  for (int y = 2; y < 20; ++y)
    for (int x = 2; x < 80; ++x) {
      COLORREF a = PixelAt(edit->Handle, x, y), b = PixelAt(plain->Handle, x, y);
      if (a != b) ++differing;
      if (a != RGB(255, 255, 255)) ++inked;
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(inked, 0);
}

TEST_F(EditsTest, AlignmentStylesPlaceTheText) {
  edit->Text = "12";
  // The x is read back as SHORT because it is a signed coordinate packed into the low word.
  auto x = [&] { return static_cast<SHORT>(LOWORD(SendMessageA(edit->Handle, EM_POSFROMCHAR, 0, 0))); };
  int left = x();
  EXPECT_LT(left, 5);
  LONG_PTR s = GetWindowLongPtrA(edit->Handle, GWL_STYLE);
  // Changing the style alone is enough to move the text: EM_POSFROMCHAR must already report the
  // right-aligned place.
  SetWindowLongPtrA(edit->Handle, GWL_STYLE, s | ES_RIGHT);
  int right = x();
  EXPECT_GT(right, 150);
  // Adding ES_CENTER to the original style puts the text more than 50 pixels from both the left
  // and the right positions.
  SetWindowLongPtrA(edit->Handle, GWL_STYLE, s | ES_CENTER);
  EXPECT_GT(x(), left + 50);
  EXPECT_LT(x(), right - 50);
  auto *memo = new TMemo(form.get());
  memo->Parent = form.get();
  memo->SetBounds(10, 50, 200, 80);
  memo->Lines->Add("ab");
  memo->Lines->Add("abcdef");
  memo->Alignment = taCenter;
  auto mx = [&](int pos) { return static_cast<SHORT>(LOWORD(SendMessageA(memo->Handle, EM_POSFROMCHAR, pos, 0))); };
  // Character 4 starts the second line, after "ab" and the two line-break bytes.
  EXPECT_GT(mx(0), mx(4));  // the shorter line starts further right
}

TEST_F(EditsTest, KeyPressCanDropOrChangeACharacter) {
  edit->OnKeyPress = [](TObject *, char &k) {
    // Setting the key to 0 drops it and any other value is inserted in its place, so "axb" becomes
    // "Ab".
    if (k == 'x') k = 0;
    if (k == 'a') k = 'A';
  };
  TypeText(edit->Handle, "axb");
  EXPECT_EQ(edit->Text(), AnsiString("Ab"));
}

TEST_F(EditsTest, NumberStyleTakesDigitsOnly) {
  LONG_PTR s = GetWindowLongPtrA(edit->Handle, GWL_STYLE);
  SetWindowLongPtrA(edit->Handle, GWL_STYLE, s | ES_NUMBER);
  // ES_NUMBER refuses the letter and both bytes of the double-byte character.
  TypeText(edit->Handle, "1a2中3");
  EXPECT_EQ(edit->Text(), AnsiString("123"));
}

TEST_F(EditsTest, ChangeFiresOnceForTextFromCodeAndGoesThroughTheParent) {
  int changes = 0;
  edit->OnChange = [&](TObject *) { ++changes; };
  edit->Text = "abc";
  EXPECT_EQ(changes, 1);
  // Setting the same text again changes nothing and fires no OnChange; text set from code also
  // leaves Modified false.
  edit->Text = "abc";
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(edit->Modified);
  // The edit that subclasses sees EN_CHANGE come back reflected.
  struct Spy : TEdit {
    using TEdit::TEdit;
    int reflected = 0;
    void WndProc(TMessage &m) override {
      // EN_CHANGE goes to the parent as WM_COMMAND and comes back to the edit as CN_COMMAND, which
      // is what this override counts.
      if (m.Msg == CN_COMMAND && HIWORD(m.WParam) == EN_CHANGE) ++reflected;
      TEdit::WndProc(m);
    }
  };
  auto *spy = new Spy(form.get());
  spy->Parent = form.get();
  // The window has to exist before Text is set, or no EN_CHANGE would be sent to reflect.
  spy->HandleNeeded();
  spy->Text = "x";
  EXPECT_EQ(spy->reflected, 1);
}

TEST_F(EditsTest, MouseSelectsAndFocusesAndTheCaretFollows) {
  edit->Text = "abcdef";
  auto *other = new TEdit(form.get());
  other->Parent = form.get();
  other->SetBounds(10, 50, 200, 22);
  // Focus is moved away first so that the click has to give the focus back to the edit.
  other->SetFocus();
  Pump();
  // Press left of the text, drag far right: everything selected.
  SimulateMouseButton(edit->Handle, WM_LBUTTONDOWN, 3, 10);
  SimulateMouseMove(edit->Handle, 190, 10);
  SimulateMouseButton(edit->Handle, WM_LBUTTONUP, 190, 10);
  Pump();
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(edit->SelStart, 0);
  EXPECT_EQ(edit->SelLength, 6);
  POINT caret{};
  GetCaretPos(&caret);
  LRESULT end = SendMessageA(edit->Handle, EM_POSFROMCHAR, 6, 0);
  // The caret is at the end of the selection, after the sixth character.
  EXPECT_EQ(caret.x, static_cast<SHORT>(LOWORD(end)));
}

TEST_F(EditsTest, TabFocusSelectsAllButAMemoKeepsReturnsAndTabs) {
  edit->Text = "hello";
  auto *memo = new TMemo(form.get());
  memo->Parent = form.get();
  memo->SetBounds(10, 50, 200, 80);
  memo->WantTabs = true;
  memo->SetFocus();
  Pump();
  TypeText(memo->Handle, "一");
  Key(VK_RETURN);
  Key(VK_TAB);
  TypeText(memo->Handle, "二");
  // With WantTabs set, Return inserts "\r\n" and Tab inserts a tab instead of moving the focus.
  EXPECT_EQ(memo->Text(), AnsiString("一\r\n\t二"));
  EXPECT_EQ(memo->Lines->Count, 2);
  EXPECT_EQ(memo->Lines->Strings[1], AnsiString("\t二"));
  EXPECT_EQ(SendMessageA(memo->Handle, EM_GETLINECOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageA(memo->Handle, EM_LINEINDEX, 1, 0), 4);
  memo->WantTabs = false;
  // With WantTabs cleared, Tab moves the focus on, and an edit that gets the focus by Tab selects
  // all of its text.
  Key(VK_TAB);  // to the next control in tab order: the first edit
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(edit->SelLength, 5);
}

TEST_F(EditsTest, MemoLinesAndScrolling) {
  auto *memo = new TMemo(form.get());
  memo->Parent = form.get();
  memo->SetBounds(10, 50, 200, 60);
  memo->ScrollBars = ssVertical;
  for (int i = 0; i < 20; ++i) memo->Lines->Add(IntToStr(i));
  EXPECT_EQ(memo->Lines->Count, 20);
  EXPECT_EQ(memo->Lines->Strings[19], AnsiString("19"));
  // After deleting "0" the lines shift up; inserting at 0 then puts the new line first, keeping 20
  // lines.
  memo->Lines->Delete(0);
  EXPECT_EQ(memo->Lines->Strings[0], AnsiString("1"));
  memo->Lines->Insert(0, "零");
  EXPECT_EQ(memo->Lines->Strings[0], AnsiString("零"));
  EXPECT_EQ(SendMessageA(memo->Handle, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // Each SB_LINEDOWN moves the first visible line down by one, from 0 to 2.
  SendMessageA(memo->Handle, WM_VSCROLL, SB_LINEDOWN, 0);
  SendMessageA(memo->Handle, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(SendMessageA(memo->Handle, EM_GETFIRSTVISIBLELINE, 0, 0), 2);
  // A click on the bar's lower arrow scrolls one more line and tells the
  // memo's own window procedure through WM_VSCROLL.
  RECT r;
  GetClientRect(memo->Handle, &r);
  // The point five pixels in from the bottom-right corner lies on the lower arrow of the vertical
  // bar.
  Click(memo->Handle, r.right - 5, r.bottom - 5);
  EXPECT_EQ(SendMessageA(memo->Handle, EM_GETFIRSTVISIBLELINE, 0, 0), 3);
  // Moving the caret to the end brings the last line into view.
  SendMessageA(memo->Handle, EM_SETSEL, memo->Text().size(), memo->Text().size());
  SendMessageA(memo->Handle, EM_SCROLLCARET, 0, 0);
  EXPECT_GT(SendMessageA(memo->Handle, EM_GETFIRSTVISIBLELINE, 0, 0), 10);
}

// The first column from the left with a pixel other than white between the
// edge and the caret-free middle rows of an edit; -1 when none.
int FirstInkColumn(HWND h, int width, int height) {
  // Columns are scanned from the left; the first non-white pixel in rows 3 to height - 4 stops
  // both loops.
  HDC dc = GetDC(h);
  int found = -1;
  for (int x = 2; x < width - 2 && found < 0; ++x)
    for (int y = 3; y < height - 3 && found < 0; ++y)
      if (GetPixel(dc, x, y) != RGB(255, 255, 255)) found = x;
  ReleaseDC(h, dc);
  return found;
}

TEST_F(EditsTest, MarginsMoveTheTextInsideTheField) {
  ::SetFocus(nullptr);  // no caret among the pixels read
  edit->Text = "WWW";
  Pump();
  edit->Invalidate();
  Pump();
  const int plain = FirstInkColumn(edit->Handle, 200, 22);
  ASSERT_GT(plain, 0);
  RECT before{};
  SendMessageA(edit->Handle, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&before));

  // EC_LEFTMARGIN alone applies only the low word, 2; the high word 9 is ignored.
  SendMessageA(edit->Handle, EM_SETMARGINS, EC_LEFTMARGIN, MAKELONG(2, 9));
  Pump();
  // The text moves right by exactly the 2-pixel margin.
  EXPECT_EQ(FirstInkColumn(edit->Handle, 200, 22), plain + 2);
  RECT after{};
  SendMessageA(edit->Handle, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&after));
  EXPECT_EQ(after.left, before.left + 2);
  EXPECT_EQ(after.right, before.right);  // the right one was not asked for

  // EC_RIGHTMARGIN alone applies only the high word, 5, and leaves the left margin at 2.
  SendMessageA(edit->Handle, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELONG(7, 5));
  SendMessageA(edit->Handle, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&after));
  EXPECT_EQ(after.left, before.left + 2);
  EXPECT_EQ(after.right, before.right - 5);
  // Both flags with 0 set both margins back to 0, restoring the first rectangle and the first ink
  // column.
  SendMessageA(edit->Handle, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
  SendMessageA(edit->Handle, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&after));
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.right, before.right);
  Pump();
  EXPECT_EQ(FirstInkColumn(edit->Handle, 200, 22), plain);
}

// A form that answers the link notices of its rich edit.
class LinkForm : public TForm {
 public:
  using TForm::TForm;
  CHARRANGE got{-1, -1};
  int notices = 0;
  void WndProc(TMessage &m) override {
    // The notice carries an ENLINK, so its nmhdr code is checked before any other field is used.
    if (m.Msg == WM_NOTIFY && reinterpret_cast<ENLINK *>(m.LParam)->nmhdr.code == EN_LINK) {
      auto *l = reinterpret_cast<ENLINK *>(m.LParam);
      ++notices;
      // Only the button-down notice records the range, so later mouse notices cannot overwrite it.
      if (l->msg == WM_LBUTTONDOWN) got = l->chrg;
      m.Result = 1;  // swallowed: the rich edit does not handle the mouse
      return;
    }
    TForm::WndProc(m);
  }
};

TEST_F(EditsTest, RichEditReportsLinksAndGivesTextRanges) {
  std::unique_ptr<LinkForm> f(new LinkForm(nullptr));
  f->SetBounds(0, 0, 300, 100);
  auto *rich = new TRichEdit(f.get());
  rich->Parent = f.get();
  rich->SetBounds(10, 10, 280, 60);
  rich->Text = "see http://example.com/a now";
  f->Show();
  Pump();
  // Character 10 lies inside the URL; the click lands just past its left edge and 3 pixels below
  // its top.
  LRESULT at = SendMessageA(rich->Handle, EM_POSFROMCHAR, 10, 0);
  int x = static_cast<SHORT>(LOWORD(at)) + 1, y = static_cast<SHORT>(HIWORD(at)) + 3;
  Click(rich->Handle, x, y);
  EXPECT_EQ(f->notices, 0);  // no detection asked for yet
  SendMessageA(rich->Handle, EM_AUTOURLDETECT, 1, 0);
  LRESULT mask = SendMessageA(rich->Handle, EM_GETEVENTMASK, 0, 0);
  // Links are reported only when both URL detection and ENM_LINK in the event mask are on.
  SendMessageA(rich->Handle, EM_SETEVENTMASK, 0, mask | ENM_LINK);
  Click(rich->Handle, x, y);
  // The URL starts after "see " at 4 and is 20 characters long, so it ends at 24.
  EXPECT_EQ(f->got.cpMin, 4);
  EXPECT_EQ(f->got.cpMax, 24);
  char buf[64] = {};
  TEXTRANGEA tr{f->got, buf};
  // EM_GETTEXTRANGE returns the count of characters copied, here the 20 of the range.
  EXPECT_EQ(SendMessageA(rich->Handle, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr)), 20);
  EXPECT_STREQ(buf, "http://example.com/a");
}

TEST_F(EditsTest, LongTextScrollsToKeepTheCaretInView) {
  edit->SetBounds(10, 10, 60, 22);
  // The text is 24 bytes wide, far wider than the 60-pixel field, so the edit must scroll.
  TypeText(edit->Handle, "0123456789中文0123456789");
  POINT caret{};
  GetCaretPos(&caret);
  EXPECT_GT(caret.x, 2);
  // After scrolling, the caret stays inside the field rather than past its right side.
  EXPECT_LT(caret.x, 58);
  EXPECT_GT(SendMessageA(edit->Handle, EM_GETFIRSTVISIBLELINE, 0, 0), 0);  // the first shown character
  Key(VK_HOME);
  GetCaretPos(&caret);
  EXPECT_LT(caret.x, 5);
  // Home scrolls back to the first character.
  EXPECT_EQ(SendMessageA(edit->Handle, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST_F(EditsTest, WordWrapBreaksLongLinesAtBlanks) {
  auto *memo = new TMemo(form.get());
  memo->Parent = form.get();
  memo->SetBounds(10, 50, 120, 100);
  memo->Text = "alpha beta gamma delta epsilon zeta eta theta";
  LRESULT lines = SendMessageA(memo->Handle, EM_GETLINECOUNT, 0, 0);
  EXPECT_GT(lines, 1);
  // Each wrapped line but the last ends after a blank.
  for (int i = 1; i < lines; ++i) {
    auto start = SendMessageA(memo->Handle, EM_LINEINDEX, static_cast<WPARAM>(i), 0);
    EXPECT_EQ(memo->Text()[static_cast<size_t>(start) - 1], ' ') << i;
  }
  // The soft breaks of wrapping do not make new lines in Lines.
  EXPECT_EQ(memo->Lines->Count, 1);  // Lines are the text's own lines
  memo->WordWrap = false;
  EXPECT_EQ(SendMessageA(memo->Handle, EM_GETLINECOUNT, 0, 0), 1);
  // Without wrapping, the bottom bar scrolls sideways.
  memo->ScrollBars = ssBoth;
  auto x0 = [&] { return static_cast<SHORT>(LOWORD(SendMessageA(memo->Handle, EM_POSFROMCHAR, 0, 0))); };
  int before = x0();
  RECT c;
  GetClientRect(memo->Handle, &c);
  // The right arrow of the bottom bar is taken to lie 8 pixels left of where the vertical bar's
  // width starts, measured 2 pixels in from the right edge.
  int arrowX = c.right - 2 - GetSystemMetrics(SM_CXVSCROLL) - 8;
  Click(memo->Handle, arrowX, c.bottom - 6);  // right arrow of the bottom bar
  EXPECT_LT(x0(), before);
  // SB_LEFT scrolls back to the first column.
  SendMessageA(memo->Handle, WM_HSCROLL, SB_LEFT, 0);
  EXPECT_EQ(x0(), before);
}

TEST_F(EditsTest, RichEditTakesTheTextOfRichText) {
  auto *rich = new TRichEdit(form.get());
  rich->Parent = form.get();
  // The font table and the \* group give no text; \{ and \} are literal braces, the \' escapes are
  // code page 936 bytes, \par becomes "\r\n" and \tab a tab.
  rich->Lines->Text =
      "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0 \\'cb\\'ce\\'cc\\'e5;}}{\\*\\generator x;}"
      "\\f0\\fs18 \\'c9\\'cf\\'ba\\'a3 a\\{b\\}\\par second\\tab x\\par}";
  EXPECT_EQ(rich->Text(), AnsiString("上海 a{b}\r\nsecond\tx\r\n"));
  rich->PlainText = true;
  // With PlainText set, text that looks like RTF is kept as it is.
  rich->Lines->Text = "{\\rtf1 x}";
  EXPECT_EQ(rich->Text(), AnsiString("{\\rtf1 x}"));
}

TEST_F(EditsTest, RichEditRightIndentNarrowsTheWrapWidth) {
  auto *rich = new TRichEdit(form.get());
  rich->Parent = form.get();
  rich->SetBounds(10, 50, 200, 100);
  rich->Text = "alpha beta gamma delta epsilon zeta eta theta iota kappa";
  auto lineCount = [&] { return SendMessageA(rich->Handle, EM_GETLINECOUNT, 0, 0); };
  auto textWidth = [&] {
    RECT r{};
    SendMessageA(rich->Handle, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    return r.right - r.left;
  };
  const LRESULT wide = lineCount();
  const LONG full = textWidth();
  // At 96 pixels per inch, 60 points are 60 * 96 / 72 = 80 pixels.
  rich->Paragraph->RightIndent = 60;  // points: 80 pixels
  EXPECT_EQ(rich->Paragraph->RightIndent, 60);
  EXPECT_EQ(textWidth(), full - 80);
  EXPECT_GT(lineCount(), wide);
  // A negative indent is stored as 0, and the width and line count return to where they started.
  rich->Paragraph->RightIndent = -5;  // no negative indent
  EXPECT_EQ(rich->Paragraph->RightIndent, 0);
  EXPECT_EQ(textWidth(), full);
  EXPECT_EQ(lineCount(), wide);
}

}  // namespace

}  // namespace edits_test
