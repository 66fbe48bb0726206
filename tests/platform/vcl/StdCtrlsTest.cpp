/*
 * Exercises the standard controls (buttons, check boxes, radio buttons, labels and static text)
 * through simulated mouse and keys, the BM_ messages, and painted pixels. Each test builds its
 * controls through Add on a fresh 400 x 300 form from SetUp, which also places a probe first in
 * tab order to hold the focus, so buttons start without the focused look. Two subclasses hook
 * WndProc: one forces the owner-draw style and paints itself, and the other records the change
 * notices a radio button receives. ShowForm must run before any check that needs shown, painted
 * windows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/StdCtrls.h"
#include "tests/platform/vcl/ControlsTestSupport.h"

namespace {

class StdCtrlsTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    form.reset(MakeForm(400, 300));
    // Something else to hold the focus, so that the buttons are plain.
    other = new TProbe(form.get());
    other->Parent = form.get();
    other->SetBounds(300, 250, 50, 20);
    other->TabOrder = 0;
  }
  void TearDown() override {
    form.reset();
    VclTest::TearDown();
  }
  // Creates a T owned by the form, parents it to the given parent or to the form, and sets its
  // bounds and caption. The form frees it, so tests never delete the returned pointer unless they
  // mean to test freeing.
  template <class T>
  T *Add(int x, int y, int w, int h, const char *caption, TWinControl *parent = nullptr) {
    auto *c = new T(form.get());
    c->Parent = parent ? parent : form.get();
    c->SetBounds(x, y, w, h);
    c->Caption = caption;
    return c;
  }
  void ShowForm() {
    form->Show();
    Pump();
  }
  // Sent synchronously, so the result reflects the control's state at once.
  static LRESULT Send(TWinControl *c, UINT msg, WPARAM wp = 0, LPARAM lp = 0) {
    return SendMessageA(c->Handle, msg, wp, lp);
  }

  std::unique_ptr<TForm> form;
  TProbe *other = nullptr;
};

TEST_F(StdCtrlsTest, ButtonClicksOnReleaseInsideAndTracksThePress) {
  auto *b = Add<TButton>(10, 10, 80, 24, "确定");
  int clicks = 0;
  b->OnClick = [&](TObject *) { ++clicks; };
  ShowForm();
  HWND h = b->Handle;
  Click(h, 10, 10);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(b->Focused());  // a click takes the focus

  // Press, drag out (drawn up), back in (drawn down), release inside.
  SimulateMouseButton(h, WM_LBUTTONDOWN, 5, 5);
  Pump();
  EXPECT_NE(Send(b, BM_GETSTATE) & BST_PUSHED, 0);
  // The button is 24 high, so y 24 is the first row outside it; leaving draws it up and
  // re-entering at 23 draws it pushed.
  SimulateMouseMove(h, 5, 24);  // y = height: outside
  Pump();
  EXPECT_EQ(Send(b, BM_GETSTATE) & BST_PUSHED, 0);
  SimulateMouseMove(h, 5, 23);
  Pump();
  EXPECT_NE(Send(b, BM_GETSTATE) & BST_PUSHED, 0);
  SimulateMouseButton(h, WM_LBUTTONUP, 5, 23);
  Pump();
  // A release inside after re-entering still counts: the second click.
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(Send(b, BM_GETSTATE) & BST_PUSHED, 0);

  // Released outside: no click, not left pressed.
  SimulateMouseButton(h, WM_LBUTTONDOWN, 5, 5);
  Pump();  // the capture decides where the release goes
  // (200, 200) is outside the 80 x 24 button; the capture still routes the release to it, and it
  // clicks nothing.
  SimulateMouseButton(h, WM_LBUTTONUP, 200, 200);
  Pump();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(Send(b, BM_GETSTATE) & BST_PUSHED, 0);
  EXPECT_EQ(GetCapture(), nullptr);

  // A double click is a second press.
  SimulateMouseButton(h, WM_LBUTTONDOWN, 5, 5);
  SimulateMouseButton(h, WM_LBUTTONUP, 5, 5);
  SimulateMouseButton(h, WM_LBUTTONDBLCLK, 5, 5);
  SimulateMouseButton(h, WM_LBUTTONUP, 5, 5);
  Pump();
  // Down/up and then double-click/up count as two presses, taking clicks from 2 to 4.
  EXPECT_EQ(clicks, 4);
}

TEST_F(StdCtrlsTest, SpaceOnTheFocusedButtonClicksOnRelease) {
  auto *b = Add<TButton>(10, 10, 80, 24, "Go");
  int clicks = 0;
  b->OnClick = [&](TObject *) { ++clicks; };
  ShowForm();
  b->SetFocus();
  SimulateKeyDown(VK_SPACE);
  Pump();
  EXPECT_EQ(clicks, 0);
  // Pressing Space only pushes; BST_FOCUS is set because the button has the focus. The click comes
  // on the release.
  EXPECT_EQ(Send(b, BM_GETSTATE), BST_PUSHED | BST_FOCUS);
  SimulateKeyUp(VK_SPACE);
  Pump();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Send(b, BM_GETSTATE), BST_FOCUS);
}

TEST_F(StdCtrlsTest, ButtonMessagesAreAnsweredByTheButton) {
  auto *b = Add<TButton>(10, 10, 80, 24, "Go");
  int clicks = 0;
  b->OnClick = [&](TObject *) { ++clicks; };
  ShowForm();
  EXPECT_EQ(Send(b, BM_GETSTATE), 0);
  // BM_SETSTATE sets and clears the pushed look without clicking; BM_CLICK fires OnClick.
  Send(b, BM_SETSTATE, 1);
  EXPECT_EQ(Send(b, BM_GETSTATE), BST_PUSHED);
  Send(b, BM_SETSTATE, 0);
  Send(b, BM_CLICK);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Send(b, WM_GETDLGCODE) & DLGC_BUTTON, DLGC_BUTTON);
  auto type = [&] { return static_cast<DWORD>(GetWindowLongPtrA(b->Handle, GWL_STYLE)) & BS_TYPEMASK; };
  EXPECT_EQ(type(), BS_PUSHBUTTON);
  // BM_SETSTYLE rewrites the type bits of GWL_STYLE, which the lambda reads through BS_TYPEMASK.
  Send(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, 1);
  EXPECT_EQ(type(), BS_DEFPUSHBUTTON);
  b->Enabled = false;
  // A disabled button ignores BM_CLICK, so clicks stays 1.
  Send(b, BM_CLICK);
  EXPECT_EQ(clicks, 1);
}

TEST_F(StdCtrlsTest, ModalResultOfAButtonGoesToItsForm) {
  auto *b = Add<TButton>(10, 10, 80, 24, "取消");
  b->ModalResult = mrCancel;
  ShowForm();
  Click(b->Handle, 5, 5);
  // Clicking a button with a ModalResult sets its form's ModalResult.
  EXPECT_EQ(form->ModalResult, mrCancel);
}

// A button that paints itself, as the control set's buttons do: the window
// is made owner-draw at WM_CREATE and by BM_SETSTYLE, WM_PAINT never
// reaches the base.
class TOwnPainted : public TButton {
 public:
  explicit TOwnPainted(TComponent *owner) : TButton(owner) {}
  int paints = 0;
  int reflectedDraws = 0;
  bool paintBase = false;
  void WndProc(TMessage &m) override {
    switch (m.Msg) {
      case WM_CREATE: {
        auto style = static_cast<DWORD>(GetWindowLongPtrA(handle_, GWL_STYLE));
        // Keeps every style bit outside the mask, sets BS_OWNERDRAW, then lets the base handle
        // WM_CREATE.
        SetWindowLongPtrA(handle_, GWL_STYLE, static_cast<LONG_PTR>((style & ~0x1Fu) | BS_OWNERDRAW));
        break;
      }
      // Rewrites the requested style the same way, so asking for BS_DEFPUSHBUTTON still leaves the
      // button owner-draw.
      case BM_SETSTYLE: m.WParam = (m.WParam & ~0x1Fu) | BS_OWNERDRAW; break;
      case WM_PAINT:
        // With paintBase set, WM_PAINT falls through to the base painting.
        if (paintBase) break;
        {
          PAINTSTRUCT ps;
          // Begin/EndPaint validate the update region, so the count rises once for each paint and
          // the base never sees it.
          BeginPaint(handle_, &ps);
          ++paints;
          EndPaint(handle_, &ps);
        }
        m.Result = 0;
        return;
      // Counted, then still passed on to the base.
      case CN_DRAWITEM: ++reflectedDraws; break;
      default: break;
    }
    TButton::WndProc(m);
  }
};

TEST_F(StdCtrlsTest, OwnerDrawButtonsStillClickAndAskTheirParentToDraw) {
  auto *b = Add<TOwnPainted>(10, 10, 80, 24, "确定");
  b->ModalResult = mrOk;
  int clicks = 0;
  b->OnClick = [&](TObject *) { ++clicks; };
  ShowForm();
  auto type = [&] { return static_cast<DWORD>(GetWindowLongPtrA(b->Handle, GWL_STYLE)) & BS_TYPEMASK; };
  EXPECT_EQ(type(), BS_OWNERDRAW);
  EXPECT_GT(b->paints, 0);
  // The request is rewritten by the override, so the type stays BS_OWNERDRAW.
  Send(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, 0);
  EXPECT_EQ(type(), BS_OWNERDRAW);
  Click(b->Handle, 5, 5);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(form->ModalResult, mrOk);
  // The base's painting of an owner-draw button is WM_DRAWITEM to the
  // parent, reflected back.
  b->paintBase = true;
  b->Repaint();
  EXPECT_GT(b->reflectedDraws, 0);
}

TEST_F(StdCtrlsTest, ButtonsTakeTheirParentsColourAndFont) {
  auto *holder = Add<TGroupBox>(10, 100, 200, 100, "");
  // The button and check box are children of the holder, so they pick up its black colour and
  // 18-pixel font.
  holder->Color = clBlack;
  holder->Font->Height = 18;
  auto *b = Add<TButton>(10, 20, 80, 24, "x", holder);
  auto *c = Add<TCheckBox>(10, 50, 80, 17, "y", holder);
  ShowForm();
  EXPECT_EQ(b->Color, clBlack);
  EXPECT_EQ(b->Font->Height, 18);
  // What the control set's painters fill their background with: the brush
  // the parent gives for WM_CTLCOLORBTN.
  HDC dc = GetDC(b->Handle);
  // Asks the holder for the WM_CTLCOLORBTN brush as a painter would; filling with it must give
  // black.
  auto brush = reinterpret_cast<HBRUSH>(SendMessageA(holder->Handle, WM_CTLCOLORBTN,
                                                     reinterpret_cast<WPARAM>(dc),
                                                     reinterpret_cast<LPARAM>(b->Handle())));
  RECT r{0, 0, 2, 2};
  FillRect(dc, &r, brush);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
  ReleaseDC(b->Handle, dc);
  // WM_GETFONT answers with the handle of the button's own Font. The check box's background, read
  // next, comes from the holder's brush.
  EXPECT_EQ(Send(b, WM_GETFONT), reinterpret_cast<LRESULT>(b->Font->Handle()));
  // A check box paints its background with it.
  EXPECT_EQ(PixelAt(c->Handle, 70, 1), RGB(0, 0, 0));
}

TEST_F(StdCtrlsTest, ButtonLooksRaisedPressedAndFocused) {
  auto *b = Add<TButton>(10, 10, 80, 24, "");
  ShowForm();
  HWND h = b->Handle;
  // The unpressed button has a face in the middle, a highlight at the top-left corner and a dark
  // shadow at the bottom-right one (79, 23 is width - 1, height - 1).
  EXPECT_EQ(PixelAt(h, 40, 12), ColorToRGB(clBtnFace));
  EXPECT_EQ(PixelAt(h, 0, 0), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(PixelAt(h, 79, 23), ColorToRGB(cl3DDkShadow));
  Send(b, BM_SETSTATE, 1);
  EXPECT_EQ(PixelAt(h, 0, 0), ColorToRGB(clBtnShadow));
  Send(b, BM_SETSTATE, 0);
  b->SetFocus();
  Pump();
  // When focused, the outer ring becomes the dark shadow and a focus rectangle is drawn inside at
  // (4, 4).
  EXPECT_EQ(PixelAt(h, 0, 0), ColorToRGB(cl3DDkShadow));  // the ring of the button Enter clicks
  EXPECT_NE(PixelAt(h, 4, 4), ColorToRGB(clBtnFace));      // the focus rectangle
}

TEST_F(StdCtrlsTest, CheckBoxTogglesByClickSpaceAndMessages) {
  auto *c = Add<TCheckBox>(10, 10, 120, 17, "自动");
  std::vector<bool> seen;
  c->OnClick = [&](TObject *) { seen.push_back(c->Checked); };
  ShowForm();
  Click(c->Handle, 5, 8);
  EXPECT_TRUE(c->Checked);
  EXPECT_EQ(Send(c, BM_GETCHECK), BST_CHECKED);
  SimulateKeyDown(VK_SPACE);
  SimulateKeyUp(VK_SPACE);
  Pump();
  EXPECT_FALSE(c->Checked);
  Send(c, BM_SETCHECK, BST_CHECKED);
  EXPECT_EQ(c->State, cbChecked);
  c->Checked = false;
  // Clicking, pressing Space, BM_SETCHECK and assigning Checked each change the state, and each
  // change fires OnClick.
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false}));
  c->Checked = false;  // no change, no click
  EXPECT_EQ(seen.size(), 4u);
  // With AllowGrayed a click steps through the three states.
  c->AllowGrayed = true;
  std::vector<TCheckBoxState> states;
  for (int i = 0; i < 3; ++i) {
    Click(c->Handle, 5, 8);
    states.push_back(c->State);
  }
  EXPECT_EQ(states, (std::vector<TCheckBoxState>{cbChecked, cbGrayed, cbUnchecked}));
  Send(c, BM_SETCHECK, BST_INDETERMINATE);
  EXPECT_EQ(Send(c, BM_GETCHECK), BST_INDETERMINATE);
}

TEST_F(StdCtrlsTest, CheckBoxPaintsItsMark) {
  auto *c = Add<TCheckBox>(10, 10, 120, 17, "");
  ShowForm();
  HWND h = c->Handle;
  // The box is 13 pixels high in the middle: its top at (17 - 13) / 2 = 2.
  EXPECT_EQ(PixelAt(h, 3, 7), ColorToRGB(clWindow));
  EXPECT_EQ(PixelAt(h, 0, 2), ColorToRGB(clBtnShadow));
  // (60, 1) lies right of the box, where the parent's colour shows.
  EXPECT_EQ(PixelAt(h, 60, 1), ColorToRGB(clBtnFace));  // the parent's colour
  c->Checked = true;
  Pump();
  EXPECT_EQ(PixelAt(h, 3, 7), ColorToRGB(clWindowText));
}

TEST_F(StdCtrlsTest, RadioButtonsAreExclusiveWithinTheirParent) {
  auto *a = Add<TRadioButton>(10, 10, 100, 17, "开仓");
  auto *b = Add<TRadioButton>(10, 30, 100, 17, "平仓");
  auto *group = Add<TGroupBox>(150, 10, 200, 100, "方向");
  auto *c = Add<TRadioButton>(10, 20, 100, 17, "买", group);
  int clicks = 0;
  b->OnClick = [&](TObject *) { ++clicks; };
  ShowForm();
  // c has another parent, so checking it leaves a checked.
  a->Checked = true;
  c->Checked = true;
  EXPECT_TRUE(a->Checked);
  Click(b->Handle, 5, 8);
  EXPECT_TRUE(b->Checked);
  EXPECT_FALSE(a->Checked);
  EXPECT_TRUE(c->Checked);  // another parent
  // Only a change of check fires OnClick.
  EXPECT_EQ(clicks, 1);
  Click(b->Handle, 5, 8);  // clicking a checked one keeps it checked
  EXPECT_TRUE(b->Checked);
  EXPECT_EQ(clicks, 1);
  // BM_SETCHECK on a unchecks its sibling b as well.
  Send(a, BM_SETCHECK, BST_CHECKED);
  EXPECT_TRUE(a->Checked);
  EXPECT_FALSE(b->Checked);
  EXPECT_EQ(Send(b, BM_GETCHECK), BST_UNCHECKED);
  // Only the checked one is a tab stop; the arrows move the check along.
  EXPECT_TRUE(a->TabStop);
  EXPECT_FALSE(b->TabStop);
  a->SetFocus();
  // Down moves both focus and check to the next radio button with the same parent; c, in the
  // group, is never touched.
  Key(VK_DOWN);
  EXPECT_TRUE(b->Focused());
  EXPECT_TRUE(b->Checked);
  EXPECT_FALSE(a->Checked);
  Key(VK_DOWN);  // wraps around within the parent
  EXPECT_TRUE(a->Checked);
  EXPECT_TRUE(c->Checked);
}

// The notices a control set radio button repaints on, in the order the
// base sends them.
class TRadioProbe : public TRadioButton {
 public:
  explicit TRadioProbe(TComponent *owner) : TRadioButton(owner) {}
  std::vector<UINT> notices;
  // Records the three notices before the base sees them, in the order they arrive.
  void WndProc(TMessage &m) override {
    if (m.Msg == CM_ENABLEDCHANGED || m.Msg == CM_TABSTOPCHANGED || m.Msg == CM_CHANGED)
      notices.push_back(m.Msg);
    TRadioButton::WndProc(m);
  }
};

TEST_F(StdCtrlsTest, RadioButtonNoticesReachTheWndProc) {
  auto *r = Add<TRadioProbe>(10, 10, 100, 17, "x");
  auto *s = Add<TRadioProbe>(10, 30, 100, 17, "y");
  r->Checked = true;
  // Checking r changes its tab stop first, and then its check.
  EXPECT_EQ(r->notices, (std::vector<UINT>{CM_TABSTOPCHANGED, CM_CHANGED}));
  // Pins the numeric values of these message identifiers.
  EXPECT_EQ(CM_TABSTOPCHANGED, 0xB028u);
  EXPECT_EQ(CM_CHANGED, 0xB037u);
  EXPECT_EQ(CM_ENABLEDCHANGED, 0xB00Cu);
  EXPECT_EQ(CN_DRAWITEM, 0xBC2Bu);
  // Checking s unchecks r, and the last notice r gets is its tab stop change.
  s->Checked = true;
  EXPECT_EQ(r->notices.back(), static_cast<UINT>(CM_TABSTOPCHANGED));
  r->Enabled = false;
  EXPECT_EQ(r->notices.back(), static_cast<UINT>(CM_ENABLEDCHANGED));
}

TEST_F(StdCtrlsTest, LabelSizesItselfAndPassesItsAcceleratorOn) {
  auto *field = new TProbe(form.get());
  field->Parent = form.get();
  field->SetBounds(100, 100, 80, 20);
  auto *l = new TLabel(form.get());
  l->Parent = form.get();
  l->SetBounds(10, 100, 10, 10);
  // With AutoSize the label grows from its given 10 x 10 to fit the caption; the longer caption
  // makes it wider.
  l->Caption = "数量(&N):";
  int w1 = l->Width;
  EXPECT_GT(w1, 10);
  EXPECT_GT(l->Height, 5);
  l->Caption = "数量数量数量(&N):";
  EXPECT_GT(l->Width, w1);
  l->FocusControl = field;
  ShowForm();
  EXPECT_FALSE(field->Focused());
  SimulateKeyDown(VK_MENU);
  // Alt+N matches the label's accelerator, and the label passes the focus on to FocusControl.
  Key('N');
  SimulateKeyUp(VK_MENU);
  Pump();
  EXPECT_TRUE(field->Focused());
  // "&&" is a literal ampersand, so the first accelerator is c, returned in upper case; a caption
  // without one gives 0.
  EXPECT_EQ(AccelChar("a&&b&c"), 'C');
  EXPECT_EQ(AccelChar("no accel"), 0);
  delete field;  // the label forgets it
  EXPECT_EQ(l->FocusControl, nullptr);
}

TEST_F(StdCtrlsTest, LabelPaintsItsBackgroundUnlessTransparent) {
  form->Color = clYellow;
  auto *l = new TLabel(form.get());
  l->Parent = form.get();
  l->AutoSize = false;
  l->SetBounds(10, 10, 100, 30);
  l->Caption = "";
  l->Color = clAqua;
  ShowForm();
  // An opaque label fills its bounds with its own Color; a transparent one lets the form's yellow
  // show through.
  EXPECT_EQ(PixelAt(form->Handle, 50, 20), ColorToRGB(clAqua));
  l->Transparent = true;
  Pump();
  EXPECT_EQ(PixelAt(form->Handle, 50, 20), ColorToRGB(clYellow));
}

TEST_F(StdCtrlsTest, StaticTextShowsItsTextInItsOwnWindow) {
  auto *t = Add<TStaticText>(10, 10, 10, 10, "");
  t->AutoSize = false;
  t->SetBounds(10, 10, 301, 31);
  t->BorderStyle = sbsSunken;
  t->Caption = "第 3 行: 语法错误";
  ShowForm();
  HWND h = t->Handle;
  EXPECT_EQ(t->Width, 301);
  // The sunken border puts the shadow at the top-left and the highlight at the bottom-right (300,
  // 30 is width - 1, height - 1).
  EXPECT_EQ(PixelAt(h, 0, 0), ColorToRGB(clBtnShadow));
  EXPECT_EQ(PixelAt(h, 300, 30), ColorToRGB(clBtnHighlight));
  int ink = 0;
  for (int x = 1; x < 100; ++x)
    for (int y = 1; y < 20; ++y)
      if (PixelAt(h, x, y) == ColorToRGB(clWindowText)) ++ink;
  EXPECT_GT(ink, 0);
  // It answers WM_GETDLGCODE as a static control.
  EXPECT_EQ(Send(t, WM_GETDLGCODE), DLGC_STATIC);
  t->AutoSize = true;
  // Turning AutoSize back on shrinks it to fit the caption.
  EXPECT_LT(t->Width, 301);
  EXPECT_LT(t->Height, 31);
}

TEST_F(StdCtrlsTest, EnterOnACheckBoxClicksTheDefaultButton) {
  auto *box = Add<TCheckBox>(10, 10, 100, 17, "x");
  auto *ok = Add<TButton>(10, 50, 75, 25, "OK");
  ok->Default = true;
  int clicks = 0;
  ok->OnClick = [&](TObject *) { ++clicks; };
  ShowForm();
  box->SetFocus();
  // Enter on the check box clicks the Default button and leaves the box unchecked.
  Key(VK_RETURN);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(box->Checked);
}

}  // namespace
