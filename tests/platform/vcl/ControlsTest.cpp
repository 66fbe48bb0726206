/*
 * Checks how the control library behaves on real forms: layout by alignment and anchors during
 * resizes, Tab navigation, WndProc overrides, clicks on windowless children, held invalidation,
 * inherited colour and font, reflected notices, popup menus and cleanup. Most tests make a form
 * with MakeForm and own it through a unique_ptr. Controls are created with that form as owner and
 * freed with it. Input is simulated and only takes effect once Pump has run, so assertions come
 * after it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gdi/Regions.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/platform/vcl/ControlsTestSupport.h"

namespace {

class ControlsTest : public VclTest {};

RECT Bounds(TControl *c) { return c->BoundsRect(); }

// Takes a size rather than a right and bottom edge, so each expected rectangle reads as origin
// plus width and height.
void ExpectRect(const RECT &r, int l, int t, int w, int h) {
  EXPECT_EQ(r.left, l);
  EXPECT_EQ(r.top, t);
  EXPECT_EQ(r.right - r.left, w);
  EXPECT_EQ(r.bottom - r.top, h);
}

TEST_F(ControlsTest, AlignedChildrenTakeTheirEdgesInTurn) {
  std::unique_ptr<TForm> form(MakeForm(400, 300));
  auto *top = new TProbe(form.get());
  top->Parent = form.get();
  top->Height = 30;
  top->Align = alTop;
  auto *bottom = new TProbe(form.get());
  bottom->Parent = form.get();
  bottom->Height = 20;
  bottom->Align = alBottom;
  auto *left = new TSwatch(form.get());
  left->Parent = form.get();
  left->Width = 50;
  left->Align = alLeft;
  auto *right = new TProbe(form.get());
  right->Parent = form.get();
  right->Width = 40;
  right->Align = alRight;
  auto *client = new TProbe(form.get());
  client->Parent = form.get();
  client->Align = alClient;

  // Top and bottom take the full 400-pixel width first. Left and right then fit into the 300 - 30
  // - 20 = 250 pixels between them.
  ExpectRect(Bounds(top), 0, 0, 400, 30);
  ExpectRect(Bounds(bottom), 0, 280, 400, 20);
  ExpectRect(Bounds(left), 0, 30, 50, 250);
  ExpectRect(Bounds(right), 360, 30, 40, 250);
  // The client control gets what is left: x from 50 to 400 - 40 = 360, so its width is 310.
  ExpectRect(Bounds(client), 50, 30, 310, 250);

  // A resized form lays them out again; a hidden control gives its room up.
  form->SetBounds(0, 0, 500, 400);
  // On a 500 x 400 form the client area becomes 500 - 50 - 40 = 410 wide and 400 - 30 - 20 = 350
  // high.
  ExpectRect(Bounds(client), 50, 30, 410, 350);
  top->Visible = false;
  // With the top control hidden, the client control starts at y 0 and is 400 - 20 = 380 high.
  ExpectRect(Bounds(client), 50, 0, 410, 380);
}

TEST_F(ControlsTest, AnchorsKeepDistancesToTheAnchoredEdges) {
  std::unique_ptr<TForm> form(MakeForm(400, 300));
  struct Case {
    TAnchors anchors;
    // Every control starts at (10, 20) with size 30 x 40. These fields hold its expected bounds on
    // the larger form.
    int l, t, w, h;  // after the form grows by 100 x 50
  };
  const Case cases[] = {
      {TAnchors{akLeft, akTop}, 10, 20, 30, 40},
      {TAnchors{akRight, akBottom}, 110, 70, 30, 40},
      {TAnchors{akLeft, akTop, akRight}, 10, 20, 130, 40},
      {TAnchors{akLeft, akTop, akRight, akBottom}, 10, 20, 130, 90},
      {TAnchors{akTop}, 60, 20, 30, 40},  // neither side: keeps its place in proportion
  };
  std::vector<TControl *> controls;
  for (const Case &c : cases) {
    auto *p = new TProbe(form.get());
    p->Parent = form.get();
    p->SetBounds(10, 20, 30, 40);
    p->Anchors = c.anchors;
    controls.push_back(p);
  }
  form->SetBounds(0, 0, 500, 350);
  for (size_t i = 0; i < controls.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectRect(Bounds(controls[i]), cases[i].l, cases[i].t, cases[i].w, cases[i].h);
  }
  // Shrinking back puts every one where it was.
  form->SetBounds(0, 0, 400, 300);
  // Every control returns exactly to (10, 20, 30, 40), so growing and shrinking leaves no drift.
  for (TControl *c : controls) ExpectRect(Bounds(c), 10, 20, 30, 40);
}

TEST_F(ControlsTest, TabAndShiftTabFollowTabOrder) {
  std::unique_ptr<TForm> form(MakeForm());
  TProbe *p[4];
  for (auto &c : p) {
    c = new TProbe(form.get());
    c->Parent = form.get();
    c->SetBounds(10, 10, 50, 20);
  }
  // Tab order 2, 0, 3 (1 takes no tab stop).
  p[2]->TabOrder = 0;
  p[0]->TabOrder = 1;
  p[1]->TabOrder = 2;
  p[3]->TabOrder = 3;
  // With no tab stop, p[1] is skipped even though its TabOrder is 2, which leaves the cycle 2, 0,
  // 3.
  p[1]->TabStop = false;
  int typed = 0;
  for (TProbe *c : p) c->OnKeyPress = [&](TObject *, char &) { ++typed; };
  form->Show();
  Pump();
  EXPECT_TRUE(p[2]->Focused());  // the first in the tab order takes the focus
  Key(VK_TAB);
  EXPECT_TRUE(p[0]->Focused());
  Key(VK_TAB);
  EXPECT_TRUE(p[3]->Focused());
  Key(VK_TAB);
  EXPECT_TRUE(p[2]->Focused());  // wraps around
  SimulateKeyDown(VK_SHIFT);
  Key(VK_TAB);
  // Shift+Tab walks the cycle backward, so from p[2] it wraps to the last control, p[3].
  EXPECT_TRUE(p[3]->Focused());
  Key(VK_TAB);
  EXPECT_TRUE(p[0]->Focused());
  SimulateKeyUp(VK_SHIFT);
  Pump();
  // No control got a Tab character.
  EXPECT_EQ(typed, 0);
  // The form's ActiveControl follows the focus moved by the keyboard.
  EXPECT_EQ(form->ActiveControl, p[0]);
}

TEST_F(ControlsTest, TabReachesControlsInsideContainers) {
  std::unique_ptr<TForm> form(MakeForm());
  auto *a = new TProbe(form.get());
  a->Parent = form.get();
  auto *panel = new TPanel(form.get());
  panel->Parent = form.get();
  panel->SetBounds(0, 50, 200, 100);
  auto *inner = new TProbe(form.get());
  inner->Parent = panel;
  auto *b = new TProbe(form.get());
  b->Parent = form.get();
  form->Show();
  Pump();
  EXPECT_TRUE(a->Focused());
  Key(VK_TAB);
  // Controls made in turn keep that order for Tab: from a, Tab goes into the panel to inner, then
  // back out to b.
  EXPECT_TRUE(inner->Focused());
  Key(VK_TAB);
  EXPECT_TRUE(b->Focused());
}

TEST_F(ControlsTest, MessagesPassThroughTheOverriddenWndProc) {
  std::unique_ptr<TForm> form(MakeForm());
  auto *p = new TProbe(form.get());
  p->Parent = form.get();
  p->SetBounds(10, 10, 50, 30);
  bool swallowClick = true;
  int downs = 0;
  p->OnMouseDown = [&](TObject *, TMouseButton, TShiftState, int, int) { ++downs; };
  // While swallowClick is true, the filter keeps the button press from the base, and OnMouseDown
  // never sees it.
  p->before = [&](TMessage &m) { return swallowClick && m.Msg == WM_LBUTTONDOWN; };
  form->Show();
  Pump();
  Click(p->Handle, 5, 5);
  // The press is still counted once, because TProbe records each message before it calls the
  // filter.
  EXPECT_EQ(p->Count(WM_LBUTTONDOWN), 1u);
  EXPECT_EQ(downs, 0);  // kept from the base
  swallowClick = false;
  Click(p->Handle, 5, 5);
  EXPECT_EQ(downs, 1);
  EXPECT_GT(p->Count(WM_PAINT), 0u);
  // Paint messages reach the base, and the base calls the overridden Paint.
  EXPECT_GT(p->paints, 0);
  // Perform goes through WndProc as well.
  p->Perform(WM_USER + 7, 0, 0);
  EXPECT_EQ(p->Count(WM_USER + 7), 1u);
  // The pixel at (10, 10) shows the probe's default red face.
  EXPECT_EQ(PixelAt(p->Handle, 10, 10), ColorToRGB(clRed));
}

TEST_F(ControlsTest, GraphicChildrenArePaintedAndGetTheirClicks) {
  std::unique_ptr<TForm> form(MakeForm());
  auto *s = new TSwatch(form.get());
  s->Parent = form.get();
  s->SetBounds(30, 40, 20, 10);
  int clicks = 0;
  int x = -1, y = -1;
  s->OnClick = [&](TObject *) { ++clicks; };
  s->OnMouseDown = [&](TObject *, TMouseButton, TShiftState, int X, int Y) {
    x = X;
    y = Y;
  };
  form->Show();
  Pump();
  // The swatch has no window, so its blue is painted onto the form's surface. The point at x 25 is
  // left of the swatch and keeps the form's button-face colour.
  EXPECT_EQ(PixelAt(form->Handle, 35, 45), ColorToRGB(clBlue));
  EXPECT_EQ(PixelAt(form->Handle, 25, 45), ColorToRGB(clBtnFace));
  Click(form->Handle, 35, 45);
  EXPECT_EQ(clicks, 1);
  // The form forwards the press to the swatch in the swatch's own coordinates: (35 - 30, 45 - 40)
  // = (5, 5).
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 5);
  // Pressed inside, released outside: no click.
  SimulateMouseButton(form->Handle, WM_LBUTTONDOWN, 35, 45);
  SimulateMouseButton(form->Handle, WM_LBUTTONUP, 100, 100);
  Pump();
  EXPECT_EQ(clicks, 1);
}

// Labels changed while their parent holds the invalidation mark nothing
// until the last release, which marks one rectangle around them all; what
// is then painted shows every new caption.
TEST_F(ControlsTest, HeldChildInvalidationMarksOnceAroundTheChanges) {
  std::unique_ptr<TForm> form(MakeForm(200, 200));
  auto *panel = new TPanel(form.get());
  panel->Parent = form.get();
  panel->SetBounds(0, 0, 200, 200);
  auto *upper = new TLabel(form.get());
  upper->Parent = panel;
  upper->AutoSize = false;
  upper->SetBounds(10, 10, 40, 12);
  auto *lower = new TLabel(form.get());
  lower->Parent = panel;
  lower->AutoSize = false;
  lower->SetBounds(30, 60, 50, 12);
  form->Show();
  Pump();
  RECT marked{};
  // Nothing may be pending before the holds, or the rectangle checked below would include other
  // changes.
  ASSERT_FALSE(GetUpdateRect(panel->Handle, &marked, FALSE));
  panel->HoldChildInvalidation();
  panel->HoldChildInvalidation();
  upper->Caption = "1";
  lower->Caption = "2";
  panel->ReleaseChildInvalidation();
  // The two holds nest, so one release still leaves the marking held.
  EXPECT_FALSE(GetUpdateRect(panel->Handle, &marked, FALSE));
  panel->ReleaseChildInvalidation();
  ASSERT_TRUE(GetUpdateRect(panel->Handle, &marked, FALSE));
  // The union runs from the upper label's corner (10, 10) to the lower label's far corner (80,
  // 72), which gives 70 x 62.
  ExpectRect(marked, 10, 10, 70, 62);
  HRGN update = CreateRectRgn(0, 0, 0, 0);
  // A single rectangle, not one per label, is marked.
  EXPECT_EQ(GetUpdateRgn(panel->Handle, update, FALSE), SIMPLEREGION);
  DeleteObject(reinterpret_cast<HGDIOBJ>(update));
  Pump();
  EXPECT_FALSE(GetUpdateRect(panel->Handle, &marked, FALSE));
  // A release without a hold marks nothing and leaves no hold behind.
  panel->ReleaseChildInvalidation();
  upper->Caption = "3";
  EXPECT_TRUE(GetUpdateRect(panel->Handle, &marked, FALSE));
  // A caption change with no hold in force marks only that label's own 40 x 12 rectangle at once.
  ExpectRect(marked, 10, 10, 40, 12);
}

TEST_F(ControlsTest, ParentColorAndFontFollowTheParent) {
  std::unique_ptr<TForm> form(MakeForm());
  auto *label = new TLabel(form.get());
  label->Parent = form.get();
  auto *panel = new TPanel(form.get());
  panel->Parent = form.get();
  EXPECT_EQ(label->Color, clBtnFace);  // a label takes its parent's colour
  form->Color = clNavy;
  EXPECT_EQ(label->Color, clNavy);
  // The label takes the form's navy, while the panel keeps its button-face colour.
  EXPECT_EQ(panel->Color, clBtnFace);  // a panel keeps its own
  form->Font->Height = 20;
  EXPECT_EQ(label->Font->Height, 20);
  label->Font->Height = 12;
  // Setting the label's own font height turns ParentFont off, so later changes to the form's font
  // no longer reach the label.
  EXPECT_FALSE(label->ParentFont);
  form->Font->Height = 24;
  EXPECT_EQ(label->Font->Height, 12);
}

TEST_F(ControlsTest, ParentReflectsNoticesToTheChildTheyConcern) {
  std::unique_ptr<TForm> form(MakeForm());
  auto *p = new TProbe(form.get());
  p->Parent = form.get();
  p->SetBounds(0, 0, 20, 20);
  p->Color = clYellow;
  form->Show();
  Pump();
  HWND h = p->Handle;
  // The notice names the child window in lParam, and the form passes it on to that child as
  // CN_COMMAND.
  SendMessageA(form->Handle, WM_COMMAND, MAKEWPARAM(0, 7), reinterpret_cast<LPARAM>(h));
  EXPECT_EQ(p->Count(CN_COMMAND), 1u);
  DRAWITEMSTRUCT dis{};
  dis.hwndItem = h;
  // For WM_DRAWITEM the child is found through hwndItem in the structure.
  SendMessageA(form->Handle, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
  EXPECT_EQ(p->Count(CN_DRAWITEM), 1u);
  // WM_CTLCOLORBTN: the brush of the child's colour.
  HDC dc = GetDC(h);
  auto brush = reinterpret_cast<HBRUSH>(
      SendMessageA(form->Handle, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(h)));
  ASSERT_NE(brush, nullptr);
  RECT r{0, 0, 4, 4};
  FillRect(dc, &r, brush);
  // Filling with the returned brush gives the child's own yellow, not the form's colour.
  EXPECT_EQ(GetPixel(dc, 1, 1), ColorToRGB(clYellow));
  ReleaseDC(h, dc);
}

TEST_F(ControlsTest, RightClickAsksForTheNearestPopupMenu) {
  std::unique_ptr<TForm> form(MakeForm());
  auto *p = new TProbe(form.get());
  p->Parent = form.get();
  p->SetBounds(20, 30, 50, 20);
  auto *menu = reinterpret_cast<TPopupMenu *>(form.get());  // only compared, never used
  // The probe has no menu of its own, so a right-click on it falls back to the menu of its parent
  // form.
  form->PopupMenu = menu;
  // The handler lambda captures nothing, so it keeps what it receives in these statics.
  static TControl *asked;
  static TPopupMenu *shown;
  static POINT at;
  asked = nullptr;
  shown = nullptr;
  auto old = ControlsPopupHandler;
  ControlsPopupHandler = [](TControl *c, TPopupMenu *m, POINT pt) {
    asked = c;
    shown = m;
    at = pt;
  };
  form->Show();
  Pump();
  SimulateMouseButton(p->Handle, WM_RBUTTONDOWN, 5, 6);
  SimulateMouseButton(p->Handle, WM_RBUTTONUP, 5, 6);
  Pump();
  EXPECT_EQ(asked, p);
  EXPECT_EQ(shown, menu);
  // The handler gets the click point converted to screen coordinates.
  POINT expect = p->ClientToScreen(POINT{5, 6});
  EXPECT_EQ(at.x, expect.x);
  EXPECT_EQ(at.y, expect.y);
  // OnContextPopup comes first and can keep the menu away.
  POINT seen{-1, -1};
  p->OnContextPopup = [&](TObject *, POINT pos, bool &handled) {
    seen = pos;
    handled = true;
  };
  asked = nullptr;
  SimulateMouseButton(p->Handle, WM_RBUTTONDOWN, 7, 8);
  SimulateMouseButton(p->Handle, WM_RBUTTONUP, 7, 8);
  Pump();
  // The old handler is put back before the checks, so later tests never run with the recording
  // one.
  ControlsPopupHandler = old;
  EXPECT_EQ(seen.x, 7);
  EXPECT_EQ(seen.y, 8);
  // OnContextPopup receives the client point, and setting handled keeps the popup handler from
  // being called.
  EXPECT_EQ(asked, nullptr);
}

// Many forms full of controls, made, shown, and freed: nothing is left
// (the sanitizer's leak check runs at exit).
TEST_F(ControlsTest, ThousandFormsWithTwentyControlsLeaveNothing) {
  int before = Screen->FormCount;
  for (int i = 0; i < 1000; ++i) {
    auto *form = new TForm(nullptr);
    form->SetBounds(0, 0, 160, 100);  // small: each top-level window has a surface of its own
    for (int k = 0; k < 20; ++k) {
      TControl *c = nullptr;
      // k % 10 cycles through ten control types, so each form holds two of each.
      switch (k % 10) {
        case 0: c = new TButton(form); break;
        case 1: c = new TLabel(form); break;
        case 2: c = new TCheckBox(form); break;
        case 3: c = new TPanel(form); break;
        case 4: c = new TGroupBox(form); break;
        case 5: c = new TStaticText(form); break;
        case 6: c = new TBevel(form); break;
        case 7: c = new TImage(form); break;
        case 8: c = new TProbe(form); break;
        default: c = new TRadioButton(form); break;
      }
      c->Parent = form;
      // Each control is offset by (6, 4) pixels from the one before.
      c->SetBounds(k * 6, k * 4, 40, 20);
      c->Caption = "x";
    }
    form->HandleNeeded();  // every control gets its window
    if (i % 100 == 0) {    // some forms are shown and painted too
      form->Show();
      Pump();
    }
    delete form;
  }
  Pump();
  // Every deleted form has left the screen's list of forms, so the count is back where it started.
  EXPECT_EQ(Screen->FormCount, before);
}

}  // namespace
