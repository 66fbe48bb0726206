/*
 * Checks forms built on the VCL-like layer: modal runs and their results, dialog keys, close
 * rules, creation and paint events, key preview, the screen's list of forms and active form, focus
 * after a hide, placement, window styles, MDI children, handler exceptions, OnMessage, Run, and
 * hints. The fixture queues closures and posts a kRunAction marker whose wParam indexes the queue;
 * Application->OnMessage runs the closure in whatever loop takes the marker. This is how a test
 * acts from inside a ShowModal that has not yet returned. MakeDialog builds the shared OK/Cancel
 * dialog, and the hint tests use a test clock so the pauses pass only when the test advances it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/platform/vcl/ControlsTestSupport.h"

namespace {

// A posted marker whose action runs inside whatever loop takes it (the
// modal loop of a dialog): Application->OnMessage catches it.
constexpr UINT kRunAction = WM_APP + 77;

class FormsTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    // Only the marker is handled, and it is marked handled so no window receives it. An index past
    // the end of the queue is ignored.
    Application->OnMessage = [this](MSG &msg, bool &handled) {
      if (msg.message != kRunAction) return;
      handled = true;
      size_t i = static_cast<size_t>(msg.wParam);
      if (i < actions_.size()) actions_[i]();
    };
  }
  void TearDown() override {
    // Both application handlers are cleared because their lambdas capture this fixture or test
    // locals, which die when the test ends.
    Application->OnMessage = nullptr;
    Application->OnException = nullptr;
    VclTest::TearDown();
  }
  // Runs `action` when the loop next takes messages.
  void Later(HWND h, std::function<void()> action) {
    // The queue is never trimmed during a test, so the index posted (size − 1 after the push)
    // stays valid even for markers posted from inside other actions.
    actions_.push_back(std::move(action));
    PostMessageA(h, kRunAction, actions_.size() - 1, 0);
  }

  std::vector<std::function<void()>> actions_;
};

// An OK / Cancel dialog with a focusable field.
struct Dialog {
  TForm *form;
  TProbe *field;
  TButton *ok;
  TButton *cancel;
};

// The form belongs to the caller. The field and buttons pass the form as their owner, so freeing
// the form frees them too. OK is the default button with mrOk and Cancel is the cancel button with
// mrCancel; the Enter and Escape tests depend on both.
Dialog MakeDialog() {
  Dialog d{};
  d.form = MakeForm(300, 200);
  d.form->BorderStyle = bsDialog;
  d.field = new TProbe(d.form);
  d.field->Parent = d.form;
  d.field->SetBounds(10, 10, 100, 20);
  d.ok = new TButton(d.form);
  d.ok->Parent = d.form;
  d.ok->SetBounds(100, 160, 75, 25);
  d.ok->Caption = "确定";
  d.ok->Default = true;
  d.ok->ModalResult = mrOk;
  d.cancel = new TButton(d.form);
  d.cancel->Parent = d.form;
  d.cancel->SetBounds(200, 160, 75, 25);
  d.cancel->Caption = "取消";
  d.cancel->Cancel = true;
  d.cancel->ModalResult = mrCancel;
  return d;
}

TEST_F(FormsTest, ModalDialogAnsweredByAClickOnOkReturnsMrOk) {
  Dialog d = MakeDialog();
  std::unique_ptr<TForm> owner(d.form);
  int clicks = 0;
  d.ok->OnClick = [&](TObject *) { ++clicks; };
  // The closure runs inside ShowModal's loop, which is why the form already reports itself modal
  // and showing there.
  Later(d.form->Handle, [&] {
    EXPECT_TRUE(d.form->Modal());
    EXPECT_TRUE(d.form->Showing());
    Click(d.ok->Handle, 10, 10);
  });
  // The click sets ModalResult from the button's mrOk, which ends the loop. Afterwards the form is
  // hidden and no longer modal.
  EXPECT_EQ(d.form->ShowModal(), mrOk);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(d.form->Visible);
  EXPECT_FALSE(d.form->Modal());
}

// A press handler that opens a dialog: the control took the mouse for the
// press, whose release then goes to the dialog; the modal run takes the
// mouse back, so the next click goes where the user clicks.
TEST_F(FormsTest, AModalRunFromAPressFreesTheMouse) {
  std::unique_ptr<TForm> main(MakeForm(300, 200));
  main->Left = 400;
  auto *pressed = new TProbe(main.get());
  pressed->Parent = main.get();
  pressed->SetBounds(10, 10, 80, 40);
  auto *other = new TProbe(main.get());
  other->Parent = main.get();
  other->SetBounds(100, 10, 80, 40);
  main->Show();
  Pump();
  Dialog d = MakeDialog();
  std::unique_ptr<TForm> owner(d.form);
  // A value other than nullptr shows whether the action ran at all before the check below.
  HWND heldInDialog = reinterpret_cast<HWND>(-1);
  int clicks = 0;
  pressed->OnClick = [&](TObject *) { ++clicks; };
  // The modal run starts inside the press handler. The queued action records the capture while the
  // dialog's loop runs, then ends the run by setting ModalResult.
  pressed->OnMouseDown = [&](TObject *, TMouseButton, TShiftState, int, int) {
    Later(d.form->Handle, [&] {
      heldInDialog = GetCapture();
      d.form->ModalResult = mrOk;
    });
    d.form->ShowModal();
  };
  // Only the press is simulated. Zero clicks at the end shows that `pressed` never saw a release
  // that would make a click.
  SimulateMouseButton(pressed->Handle, WM_LBUTTONDOWN, 5, 5);
  Pump();
  EXPECT_EQ(heldInDialog, nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  pressed->OnMouseDown = nullptr;
  // `other` getting its own button-down shows the capture is no longer stuck on `pressed`.
  Click(other->Handle, 5, 5);
  EXPECT_EQ(other->Count(WM_LBUTTONDOWN), 1u);
  EXPECT_EQ(clicks, 0);
}

TEST_F(FormsTest, DialogKeysPickTheDefaultAndTheCancelButton) {
  struct Case {
    UINT key;
    TModalResult result;
  };
  // Enter reaches the default button, giving mrOk; Escape reaches the cancel button, giving
  // mrCancel.
  for (Case c : {Case{VK_RETURN, mrOk}, Case{VK_ESCAPE, mrCancel}}) {
    SCOPED_TRACE(c.key);
    Dialog d = MakeDialog();
    std::unique_ptr<TForm> owner(d.form);
    int typed = 0;
    d.field->OnKeyPress = [&](TObject *, char &) { ++typed; };
    Later(d.form->Handle, [&] {
      // The field, as first focusable control, has the focus when the modal loop starts, so the
      // key is sent while it is focused.
      EXPECT_TRUE(d.field->Focused());
      Key(c.key);
    });
    EXPECT_EQ(d.form->ShowModal(), c.result);
    // Pumping after the dialog closes lets any pending character message arrive. The count of zero
    // then shows the key's character never reached the field.
    Pump();
    EXPECT_EQ(typed, 0);  // the key's character is dropped
  }
}

TEST_F(FormsTest, EnterGoesToTheFocusedButtonNotTheDefault) {
  Dialog d = MakeDialog();
  std::unique_ptr<TForm> owner(d.form);
  Later(d.form->Handle, [&] {
    // With the focus on Cancel, Enter presses that button, so the result is mrCancel rather than
    // the default button's mrOk.
    d.cancel->SetFocus();
    Key(VK_RETURN);
  });
  EXPECT_EQ(d.form->ShowModal(), mrCancel);
}

TEST_F(FormsTest, CloseButtonOrCloseGivesMrCancel) {
  Dialog d = MakeDialog();
  std::unique_ptr<TForm> owner(d.form);
  // A posted WM_CLOSE stands for the close box. It ends the run with mrCancel.
  Later(d.form->Handle, [&] { PostMessageA(d.form->Handle, WM_CLOSE, 0, 0); });
  EXPECT_EQ(d.form->ShowModal(), mrCancel);
}

TEST_F(FormsTest, RefusingCloseQueryKeepsTheForm) {
  Dialog d = MakeDialog();
  std::unique_ptr<TForm> owner(d.form);
  int asked = 0;
  bool allow = false;
  // Each close attempt asks this handler, and `allow` decides its answer.
  d.form->OnCloseQuery = [&](TObject *, bool &can) {
    ++asked;
    can = allow;
  };
  Later(d.form->Handle, [&] {
    // The close from OK's mrOk is refused, so the form stays up and ModalResult returns to mrNone.
    Click(d.ok->Handle, 10, 10);  // refused: the dialog stays up
    // This action is queued from inside the first one, so it runs on a later pass of the same
    // modal loop, after the refusal has taken effect.
    Later(d.form->Handle, [&] {
      EXPECT_TRUE(d.form->Showing());
      EXPECT_EQ(d.form->ModalResult, mrNone);
      allow = true;
      Click(d.cancel->Handle, 10, 10);
    });
  });
  EXPECT_EQ(d.form->ShowModal(), mrCancel);
  // Asked twice: once for the refused OK and once for Cancel.
  EXPECT_EQ(asked, 2);

  // A modeless form stays shown while its close is refused.
  allow = false;
  // The same OnCloseQuery also rules Close on a modeless form.
  d.form->Show();
  d.form->Close();
  EXPECT_TRUE(d.form->Visible);
  allow = true;
  d.form->Close();
  EXPECT_FALSE(d.form->Visible);
}

TEST_F(FormsTest, OnCloseDecidesWhatCloseDoes) {
  std::unique_ptr<TForm> keep(MakeForm());
  // caNone turns Close into doing nothing.
  keep->OnClose = [](TObject *, TCloseAction &a) { a = caNone; };
  keep->Show();
  keep->Close();
  EXPECT_TRUE(keep->Visible);

  // No smart pointer holds this form, because caFree makes the form free itself.
  TForm *freed = MakeForm();
  int before = Screen->FormCount;
  bool destroyed = false;
  freed->OnDestroy = [&](TObject *) { destroyed = true; };
  freed->OnClose = [](TObject *, TCloseAction &a) { a = caFree; };
  freed->Show();
  freed->Close();
  // The form count drops only after Pump, so caFree frees the form on a later pass of the loop,
  // not inside Close.
  EXPECT_EQ(Screen->FormCount, before);  // freed only when the loop runs again
  Pump();
  EXPECT_EQ(Screen->FormCount, before - 1);
  (void)destroyed;
}

TEST_F(FormsTest, EventsOfCreationShowResizeAndPaint) {
  std::vector<std::string> log;
  std::unique_ptr<TForm> f(MakeForm(200, 100));
  f->OnCreate = [&](TObject *) { log.push_back("create"); };
  f->OnShow = [&](TObject *) { log.push_back("show"); };
  // Only create and show have fixed places in the log. Paint and resize may come in any number and
  // at any position, so they are only looked for.
  f->OnResize = [&](TObject *) { log.push_back("resize"); };
  f->OnPaint = [&](TObject *) {
    log.push_back("paint");
    f->Canvas->Brush->Color = clGreen;
    f->Canvas->FillRect(RECT{0, 0, 10, 10});
  };
  f->Show();
  Pump();
  // The width change causes a resize event.
  f->Width = 250;
  Pump();
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[0], "create");
  EXPECT_EQ(log[1], "show");
  EXPECT_NE(std::find(log.begin(), log.end(), "paint"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "resize"), log.end());
  // The fill from OnPaint is expected on screen at (5,5), while the rest of the form keeps the
  // clBtnFace background.
  EXPECT_EQ(PixelAt(f->Handle, 5, 5), ColorToRGB(clGreen));
  EXPECT_EQ(PixelAt(f->Handle, 50, 50), ColorToRGB(clBtnFace));
}

TEST_F(FormsTest, KeyPreviewShowsTheFormTheKeysFirst) {
  std::unique_ptr<TForm> f(MakeForm());
  auto *p = new TProbe(f.get());
  p->Parent = f.get();
  std::vector<std::string> log;
  f->OnKeyDown = [&](TObject *, WORD &key, TShiftState) {
    log.push_back("form");
    // Setting the key to 0 eats it, so the probe never sees 'B'.
    if (key == 'B') key = 0;  // eaten by the form
  };
  p->OnKeyDown = [&](TObject *, WORD &, TShiftState) { log.push_back("control"); };
  f->Show();
  Pump();
  // Without KeyPreview only the probe, the form's one control, logs the key. With it, 'A' goes to
  // the form and then the control, while 'B' stops at the form.
  Key('A');
  EXPECT_EQ(log, (std::vector<std::string>{"control"}));
  f->KeyPreview = true;
  log.clear();
  Key('A');
  Key('B');
  EXPECT_EQ(log, (std::vector<std::string>{"form", "control", "form"}));
}

TEST_F(FormsTest, ScreenKnowsTheFormsAndTheActiveOne) {
  int before = Screen->FormCount;
  std::unique_ptr<TForm> a(MakeForm());
  std::unique_ptr<TForm> b(MakeForm());
  EXPECT_EQ(Screen->FormCount, before + 2);
  // New forms are added to Screen->Forms in creation order, so b follows a.
  EXPECT_EQ(Screen->Forms[before + 1], b.get());
  int activations = 0;
  a->OnActivate = [&](TObject *) { ++activations; };
  a->Show();
  EXPECT_EQ(Screen->ActiveForm, a.get());
  // Showing b makes it active and takes activity away from a.
  b->Show();
  EXPECT_EQ(Screen->ActiveForm, b.get());
  EXPECT_FALSE(a->Active());
  b->Hide();
  EXPECT_EQ(Screen->ActiveForm, a.get());
  // Two activations: a's first show, and its return when b hides.
  EXPECT_EQ(activations, 2);
  RECT work = Screen->WorkAreaRect();
  EXPECT_EQ(work.right - work.left, Screen->Width);
  EXPECT_GT(Screen->Height, 0);
  Screen->Cursor = crHourGlass;
  EXPECT_EQ(Screen->Cursor, crHourGlass);
  // The cursor is reset so later tests do not start with the hourglass.
  Screen->Cursor = crDefault;
}

// A form set inside another (a pane of a window) is no top-level form: when
// a modeless form made after it hides, the window around it gets the focus
// back, on the control that had it.
TEST_F(FormsTest, HidingHandsTheFocusToATopLevelFormNotAnInnerOne) {
  std::unique_ptr<TForm> main(MakeForm());
  main->Show();
  // Giving the form a Parent makes it a pane inside main rather than a top-level form.
  auto *pane = new TForm(main.get());
  pane->Parent = main.get();
  pane->SetBounds(0, 0, 200, 150);
  auto *first = new TButton(pane);
  first->Parent = pane;
  auto *grid = new TButton(pane);
  grid->Parent = pane;
  grid->SetBounds(0, 40, 80, 25);
  pane->Show();
  grid->SetFocus();
  ASSERT_EQ(GetFocus(), grid->Handle);
  std::unique_ptr<TForm> modeless(MakeForm(200, 100));
  auto *ok = new TButton(modeless.get());
  ok->Parent = modeless.get();
  modeless->Show();
  // The modeless form's only control takes the focus when the form shows.
  ASSERT_EQ(GetFocus(), ok->Handle);
  modeless->Hide();
  // After the hide, the active form is main rather than the pane, and the focus returns to grid,
  // not to the pane's first button.
  EXPECT_EQ(Screen->ActiveForm, main.get());
  EXPECT_EQ(GetFocus(), grid->Handle);
}

TEST_F(FormsTest, PositionPlacesTheFormAtItsFirstShow) {
  std::unique_ptr<TForm> f(MakeForm(200, 100));
  f->Position = poScreenCenter;
  f->Show();
  RECT work = Screen->WorkAreaRect();
  // The expected position is computed from the work area's size. For example, a 1024×768 work area
  // gives Left (1024−200)/2 = 412 and Top (768−100)/2 = 334.
  EXPECT_EQ(f->Left, (work.right - work.left - 200) / 2);
  EXPECT_EQ(f->Top, (work.bottom - work.top - 100) / 2);
}

TEST_F(FormsTest, BorderStyleAndIconsGiveTheWindowStyle) {
  struct Case {
    TFormBorderStyle border;
    TBorderIcons icons;
    DWORD has, lacks;
  };
  // In each case, every bit of `has` must be set and every bit of `lacks` must be clear. For
  // instance, bsNone gives a popup with no caption or system menu, and bsSingle gives no thick
  // frame even with biMinimize set.
  const Case cases[] = {
      {bsSizeable, TBorderIcons{biSystemMenu, biMinimize, biMaximize},
       WS_THICKFRAME | WS_CAPTION | WS_MAXIMIZEBOX, WS_POPUP},
      {bsDialog, TBorderIcons{biSystemMenu}, WS_CAPTION | WS_SYSMENU, WS_THICKFRAME | WS_MINIMIZEBOX},
      {bsNone, TBorderIcons{biSystemMenu}, WS_POPUP, WS_CAPTION | WS_SYSMENU},
      {bsSingle, TBorderIcons{biSystemMenu, biMinimize}, WS_CAPTION | WS_MINIMIZEBOX,
       WS_MAXIMIZEBOX | WS_THICKFRAME},
  };
  for (const Case &c : cases) {
    std::unique_ptr<TForm> f(MakeForm());
    f->BorderStyle = c.border;
    f->BorderIcons = c.icons;
    auto style = static_cast<DWORD>(GetWindowLongPtrA(f->Handle, GWL_STYLE));
    EXPECT_EQ(style & c.has, c.has) << c.border;
    EXPECT_EQ(style & c.lacks, 0u) << c.border;
  }
}

TEST_F(FormsTest, MdiChildrenLiveInTheMainFormsClientArea) {
  TForm *main = nullptr;
  // CreateForm fills the null pointer, and the test expects this first created form to become
  // MainForm.
  Application->CreateForm(main);
  std::unique_ptr<TForm> ownMain(main);
  ASSERT_EQ(Application->MainForm, main);
  main->FormStyle = fsMDIForm;
  main->SetBounds(0, 0, 600, 400);
  auto *bar = new TPanel(main);
  bar->Parent = main;
  bar->Height = 30;
  // The panel aligned to the top takes 30 pixels, so a maximised child starts below it.
  bar->Align = alTop;
  main->Show();
  {
    std::unique_ptr<TForm> child(new TForm(nullptr));
    child->FormStyle = fsMDIChild;
    child->SetBounds(10, 10, 200, 100);
    child->Show();
    EXPECT_EQ(GetParent(child->Handle), main->Handle);
    EXPECT_NE(GetWindowLongPtrA(child->Handle, GWL_STYLE) & WS_CHILD, 0);
    // Maximised, the child fills the rest of the main form: Top 30, Width 600, and Height 400 − 30
    // = 370. After the frame grows to 500, the height becomes 470.
    child->WindowState = wsMaximized;
    EXPECT_EQ(child->Top, 30);
    EXPECT_EQ(child->Width, 600);
    EXPECT_EQ(child->Height, 370);
    main->Height = 500;  // a maximised child follows its frame
    EXPECT_EQ(child->Height, 470);
  }
  main->Hide();
}

TEST_F(FormsTest, ExceptionsOfHandlersAreReportedAndTheLoopGoesOn) {
  std::unique_ptr<TForm> f(MakeForm());
  std::string reported;
  // A handler's exception goes to OnException with its what() text, and the loop keeps taking
  // messages.
  Application->OnException = [&](TObject *, const std::exception &e) { reported = e.what(); };
  f->OnClick = [](TObject *) { throw std::runtime_error("boom"); };
  f->Show();
  Pump();
  Click(f->Handle, 50, 50);
  EXPECT_EQ(reported, "boom");
  // Without a handler the exception goes to a message box with the title.
  Application->OnException = nullptr;
  std::string boxText, boxCaption;
  // With no OnException, the message box is expected to show the exception text under
  // Application->Title. The sink and title are restored before the checks, so a failed check
  // cannot leave them changed.
  MessageBoxSink old = SetMessageBoxSink([&](HWND, const char *text, const char *caption, UINT) {
    boxText = text;
    boxCaption = caption;
    return IDOK;
  });
  AnsiString oldTitle = Application->Title;
  Application->Title = "终端";
  Click(f->Handle, 50, 50);
  SetMessageBoxSink(old);
  Application->Title = oldTitle;
  EXPECT_EQ(boxText, "boom");
  EXPECT_EQ(boxCaption, "终端");
}

TEST_F(FormsTest, OnMessageSeesMessagesAndCanDropThem) {
  std::unique_ptr<TForm> f(MakeForm());
  auto *p = new TProbe(f.get());
  p->Parent = f.get();
  f->Show();
  Pump();
  bool drop = true;
  int seen = 0;
  // `handled` follows `drop`. When true, the message is swallowed before the probe's window sees
  // it, so its count stays 0.
  Application->OnMessage = [&](MSG &msg, bool &handled) {
    if (msg.message != WM_USER + 3) return;
    ++seen;
    handled = drop;
  };
  PostMessageA(p->Handle, WM_USER + 3, 0, 0);
  Pump();
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(p->Count(WM_USER + 3), 0u);
  drop = false;
  PostMessageA(p->Handle, WM_USER + 3, 0, 0);
  Pump();
  EXPECT_EQ(p->Count(WM_USER + 3), 1u);
}

TEST_F(FormsTest, RunEndsWhenTheMainFormCloses) {
  TForm *main = nullptr;
  Application->CreateForm(main);
  std::unique_ptr<TForm> own(main);
  int shown = 0;
  main->OnShow = [&](TObject *) {
    ++shown;
    // Closing the main form while it shows is what ends Run and sets Terminated.
    PostMessageA(main->Handle, WM_CLOSE, 0, 0);
  };
  Application->Run();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(Application->Terminated);
}

TEST_F(FormsTest, HintShowsAfterThePauseAndGoesOnAClick) {
  // With the test clock on, time moves only through AdvanceTestClock, so the hint pauses pass
  // exactly when the test says. The clock is turned off at the end.
  SetTestClock(true);
  std::unique_ptr<TForm> f(MakeForm());
  auto *p = new TProbe(f.get());
  p->Parent = f.get();
  p->SetBounds(10, 10, 60, 20);
  // The hint window shows only the part before the bar.
  p->Hint = "买入|以对手价买入";
  p->ShowHint = true;
  auto *quiet = new TProbe(f.get());
  quiet->Parent = f.get();
  quiet->SetBounds(100, 10, 60, 20);
  quiet->Hint = "no";
  // `quiet` keeps ParentShowHint, so its ShowHint follows the form's. It is left false, so `quiet`
  // shows no hint later.
  EXPECT_TRUE(quiet->ParentShowHint);
  f->ShowHint = true;
  EXPECT_TRUE(quiet->ShowHint);  // follows the form
  f->ShowHint = false;
  EXPECT_FALSE(quiet->ShowHint);
  f->Show();
  Pump();
  SimulateMouseMove(p->Handle, 5, 5);
  Pump();
  EXPECT_FALSE(Application->HintWindow->Visible);
  // Ten ticks past HintPause is enough for the hint to show.
  AdvanceTestClock(Application->HintPause + 10);
  Pump();
  THintWindow *hw = Application->HintWindow;
  EXPECT_TRUE(hw->Visible);
  EXPECT_TRUE(IsWindowVisible(hw->Handle));
  EXPECT_EQ(hw->Caption(), "买入");
  Click(p->Handle, 5, 5);
  EXPECT_FALSE(IsWindowVisible(hw->Handle));
  // A control without ShowHint (and a parent without it) shows none.
  SimulateMouseMove(quiet->Handle, 5, 5);
  Pump();
  AdvanceTestClock(Application->HintPause + 10);
  Pump();
  EXPECT_FALSE(IsWindowVisible(hw->Handle));
  SetTestClock(false);
}

TEST_F(FormsTest, TheHintEventTakesTheHintAfterThePauseAndLosesItOnLeaveClickOrTime) {
  SetTestClock(true);
  std::unique_ptr<TForm> f(MakeForm());
  auto *p = new TProbe(f.get());
  p->Parent = f.get();
  p->SetBounds(10, 10, 60, 20);
  // OnHint receives the part after the bar. Each time the hint goes, it fires again with an empty
  // Hint, which is the "" in the log.
  p->Hint = "买入|以对手价买入";  // no ShowHint: the event takes it all the same
  auto *bare = new TProbe(f.get());
  bare->Parent = f.get();
  bare->SetBounds(100, 10, 60, 20);
  std::vector<std::string> raised;
  Application->OnHint = [&](TObject *sender) {
    EXPECT_EQ(sender, Application);
    raised.push_back(Application->Hint);
  };
  f->Show();
  Pump();
  // Each case ends the hint in its own way: a click, a key, leaving for `bare`, or HintHidePause
  // running out.
  const struct {
    const char *name;
    std::function<void()> end;  // what takes the hint away
  } cases[] = {
      {"click", [&] { Click(p->Handle, 5, 5); }},
      {"key", [&] { PostMessageA(p->Handle, WM_KEYDOWN, VK_DOWN, 0); }},
      {"leave", [&] { SimulateMouseMove(bare->Handle, 5, 5); }},
      {"time", [&] { AdvanceTestClock(Application->HintHidePause + 10); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    raised.clear();
    SimulateMouseMove(p->Handle, 5, 5);
    Pump();
    EXPECT_TRUE(raised.empty());  // not before the pause
    AdvanceTestClock(Application->HintPause + 10);
    Pump();
    EXPECT_EQ(raised, std::vector<std::string>{"以对手价买入"});
    // The event fires, but the hint window stays hidden because `p` has no ShowHint.
    EXPECT_FALSE(IsWindowVisible(Application->HintWindow->Handle));
    c.end();
    Pump();
    EXPECT_EQ(raised, (std::vector<std::string>{"以对手价买入", ""}));
    EXPECT_EQ(std::string(Application->Hint), "");
    // Moving to `bare` resets the state, so the next round's move onto `p` starts a fresh pause.
    SimulateMouseMove(bare->Handle, 5, 5);  // off the control for the next round
    Pump();
  }
  Application->OnHint = nullptr;
  SetTestClock(false);
}

// The leave of the window the pointer came from, arriving after its move
// onto a control of another window, keeps that control's hint.
TEST_F(FormsTest, ALeaveOfAnotherWindowKeepsTheHint) {
  SetTestClock(true);
  std::unique_ptr<TForm> f(MakeForm());
  auto *p = new TProbe(f.get());
  p->Parent = f.get();
  p->SetBounds(10, 10, 60, 20);
  p->Hint = "新闻 F9";
  auto *other = new TProbe(f.get());
  other->Parent = f.get();
  other->SetBounds(100, 10, 60, 20);
  std::vector<std::string> raised;
  Application->OnHint = [&](TObject *) { raised.push_back(Application->Hint); };
  f->Show();
  Pump();
  SimulateMouseMove(p->Handle, 5, 5);
  // The leave notice names the other probe's window, so it must not clear the hint that `p` has
  // just taken.
  PostMessageA(other->Handle, WM_MOUSELEAVE, 0, 0);
  Pump();
  AdvanceTestClock(Application->HintPause + 10);
  Pump();
  EXPECT_EQ(raised, std::vector<std::string>{"新闻 F9"});
  // The control's own window left: the hint goes.
  PostMessageA(p->Handle, WM_MOUSELEAVE, 0, 0);
  Pump();
  EXPECT_EQ(raised, (std::vector<std::string>{"新闻 F9", ""}));
  Application->OnHint = nullptr;
  SetTestClock(false);
}

TEST(HintTextTest, TheBarIsFoundPastTrailBytes) {
  // 0x81 0x7C is one character whose trail byte is the bar's code.
  const std::string both = "\x81\x7C" "a|b\x81\x7C";
  // The split falls at the real bar, not at the bar code inside the double-byte pair. A string
  // with no real bar is its own short hint, and "plain" is its own long hint.
  EXPECT_EQ(std::string(GetShortHint(both)), "\x81\x7C" "a");
  EXPECT_EQ(std::string(GetLongHint(both)), "b\x81\x7C");
  EXPECT_EQ(std::string(GetShortHint("\x81\x7C")), "\x81\x7C");
  EXPECT_EQ(std::string(GetLongHint("plain")), "plain");
}

}  // namespace

namespace {

// A form that notes its mouse events and its leave notice in order.
class TTrackedForm : public TForm {
 public:
  // The form has no owner, so each case's unique_ptr frees it.
  TTrackedForm() : TForm(nullptr) {}
  std::vector<std::string> events;
  void WndProc(TMessage &m) override {
    // The leave notice is logged before TForm handles it, so it takes its place in order among the
    // mouse events.
    if (m.Msg == WM_MOUSELEAVE) events.push_back("leave");
    TForm::WndProc(m);
  }
};

}  // namespace

// A drag pressed in a form and carried out of it ends in the form's own
// release; the leave notice the capture held back comes after it, and only
// when the pointer is then outside.
TEST_F(FormsTest, ADragCarriedOutEndsInMouseUpBeforeTheLeaveNotice) {
  struct Case {
    POINT release;
    std::vector<std::string> want;
  };
  // Releases at (500,500) and (−40,10) fall outside the 200×150 form, so a leave follows the
  // release. The release at (20,20) is inside, so no leave comes.
  const Case cases[] = {
      {{500, 500}, {"down", "move", "up", "leave"}},
      {{-40, 10}, {"down", "move", "up", "leave"}},
      {{20, 20}, {"down", "move", "up"}},
  };
  for (const Case &c : cases) {
    auto form = std::make_unique<TTrackedForm>();
    form->SetBounds(100, 100, 200, 150);
    form->OnMouseDown = [&](TObject *, TMouseButton, TShiftState, int, int) { form->events.push_back("down"); };
    form->OnMouseUp = [&](TObject *, TMouseButton, TShiftState, int, int) { form->events.push_back("up"); };
    // Only moves with the left button held are logged. Each move asks again for a leave notice
    // with TrackMouseEvent, which is what makes the notice arrive.
    form->OnMouseMove = [&](TObject *, TShiftState shift, int, int) {
      if (shift.Contains(ssLeft)) form->events.push_back("move");
      TRACKMOUSEEVENT e{sizeof e, TME_LEAVE, form->Handle, HOVER_DEFAULT};
      TrackMouseEvent(&e);
    };
    form->Show();
    Pump();
    // The first move, with no button held, arms the leave tracking without logging a "move".
    SimulateMouseMove(form->Handle, 10, 10);
    Pump();
    SimulateMouseButton(form->Handle, WM_LBUTTONDOWN, 10, 10);
    Pump();
    SimulateMouseMove(form->Handle, c.release.x, c.release.y);
    Pump();
    SimulateMouseButton(form->Handle, WM_LBUTTONUP, c.release.x, c.release.y);
    Pump();
    EXPECT_EQ(form->events, c.want) << c.release.x << "," << c.release.y;
    // After the release, no window keeps the capture.
    EXPECT_EQ(GetCapture(), nullptr);
    form->Hide();
    // The simulated button and pointer state is reset so one case cannot carry into the next.
    ResetSimulatedInput();
  }
}
