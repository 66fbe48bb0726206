/*
 * Checks the panel, bevel, image, paint box, timer and splitter by reading painted pixels, child
 * bounds, tick counts and widths after Pump. Most tests build a form with MakeForm, show it and
 * pump before looking. The timer tests that switch on the test clock get ticks only when the test
 * advances that clock and pumps, so their counts are exact.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/vcl/ExtCtrls.h"
#include "tests/platform/vcl/ControlsTestSupport.h"

namespace {

class ExtCtrlsTest : public VclTest {};

TEST_F(ExtCtrlsTest, PanelDrawsBevelsAndBorderAndLaysChildrenInside) {
  std::unique_ptr<TForm> form(MakeForm());
  auto *p = new TPanel(form.get());
  p->Parent = form.get();
  p->SetBounds(10, 10, 100, 50);
  p->Color = clYellow;
  p->BevelOuter = bvRaised;
  p->BevelInner = bvLowered;
  p->BevelWidth = 2;
  p->BorderWidth = 3;
  auto *inner = new TProbe(form.get());
  inner->Parent = p;
  inner->Align = alClient;
  inner->face = clYellow;
  form->Show();
  Pump();
  HWND h = p->Handle;
  const COLORREF light = ColorToRGB(clBtnHighlight), dark = ColorToRGB(clBtnShadow);
  const COLORREF face = ColorToRGB(clYellow);
  struct Case {
    int x, y;
    COLORREF color;
  };
  // With raised outer bevel 2, border 3 and lowered inner bevel 2: pixels 0-1 are light or dark,
  // 2-4 are the border face, and 5-6 are the inner bevel.
  const Case cases[] = {
      {0, 0, light},   {1, 1, light},  {50, 0, light},  {0, 25, light},  // outer raised: top and left
      {99, 0, dark},   {0, 49, dark},  {99, 49, dark},  {98, 25, dark},  // bottom and right, with the corners
      {2, 2, face},    {4, 25, face},                                    // the border band
      {5, 5, dark},    {6, 20, dark},                                    // inner lowered: top and left
      {94, 44, light}, {93, 20, light},                                  // bottom and right
  };
  for (const Case &c : cases) EXPECT_EQ(PixelAt(h, c.x, c.y), c.color) << c.x << "," << c.y;
  RECT r = inner->BoundsRect();
  // The client child sits inside all three bands, 2 + 3 + 2 = 7 from each edge: 100 - 7 = 93 and
  // 50 - 7 = 43.
  EXPECT_EQ(r.left, 7);
  EXPECT_EQ(r.top, 7);
  EXPECT_EQ(r.right, 93);
  EXPECT_EQ(r.bottom, 43);
}

TEST_F(ExtCtrlsTest, PanelCaptionIsDrawnWhereAlignmentSays) {
  std::unique_ptr<TForm> form(MakeForm());
  auto *p = new TPanel(form.get());
  p->Parent = form.get();
  p->SetBounds(0, 0, 200, 30);
  p->BevelOuter = bvNone;
  p->Caption = "交易";
  p->Font->Color = clBlack;
  form->Show();
  Pump();
  auto inkIn = [&](int x0, int x1) {
    int n = 0;
    for (int x = x0; x < x1; ++x)
      for (int y = 0; y < 30; ++y)
        if (PixelAt(p->Handle, x, y) != ColorToRGB(clBtnFace)) ++n;
    return n;
  };
  // The caption is centred by default, so ink falls in the middle band of the 200-pixel panel and
  // none in its left fifth.
  EXPECT_GT(inkIn(80, 120), 0);
  EXPECT_EQ(inkIn(0, 40), 0);
  p->Alignment = taLeftJustify;
  Pump();
  // Left-justified, the ink moves to the left edge and leaves the right part empty.
  EXPECT_GT(inkIn(0, 40), 0);
  EXPECT_EQ(inkIn(120, 200), 0);
}

TEST_F(ExtCtrlsTest, BevelLinesAreShadowThenHighlight) {
  std::unique_ptr<TForm> form(MakeForm());
  auto *b = new TBevel(form.get());
  b->Parent = form.get();
  b->SetBounds(10, 100, 200, 2);
  b->Shape = bsTopLine;
  form->Show();
  Pump();
  // A top line is drawn as shadow on row 100 and highlight on row 101; bsRaised swaps them.
  EXPECT_EQ(PixelAt(form->Handle, 50, 100), ColorToRGB(clBtnShadow));
  EXPECT_EQ(PixelAt(form->Handle, 50, 101), ColorToRGB(clBtnHighlight));
  b->Style = bsRaised;
  Pump();
  EXPECT_EQ(PixelAt(form->Handle, 50, 100), ColorToRGB(clBtnHighlight));
}

TEST_F(ExtCtrlsTest, ImageDrawsItsPictureStretchedOrCentred) {
  std::unique_ptr<TForm> form(MakeForm());
  auto *img = new TImage(form.get());
  img->Parent = form.get();
  img->SetBounds(10, 10, 40, 40);
  TBitmap bmp;
  bmp.SetSize(10, 10);
  bmp.Canvas->Brush->Color = clRed;
  bmp.Canvas->FillRect(RECT{0, 0, 10, 10});
  img->Picture->Bitmap = &bmp;
  form->Show();
  Pump();
  HWND h = form->Handle;
  // Without Center or Stretch, the 10 by 10 picture sits at the image's top-left, form pixels
  // 10-19.
  EXPECT_EQ(PixelAt(h, 15, 15), ColorToRGB(clRed));
  EXPECT_EQ(PixelAt(h, 35, 35), ColorToRGB(clBtnFace));
  img->Center = true;
  Pump();
  EXPECT_EQ(PixelAt(h, 15, 15), ColorToRGB(clBtnFace));
  // Centred in 40 pixels, it starts at 15 inside the image, form pixels 25-34.
  EXPECT_EQ(PixelAt(h, 30, 30), ColorToRGB(clRed));
  img->Stretch = true;
  Pump();
  // Stretched, it fills the whole 40 by 40 area, form pixels 10-49.
  EXPECT_EQ(PixelAt(h, 11, 11), ColorToRGB(clRed));
  EXPECT_EQ(PixelAt(h, 48, 48), ColorToRGB(clRed));
}

TEST_F(ExtCtrlsTest, PaintBoxPaintsThroughOnPaint) {
  std::unique_ptr<TForm> form(MakeForm());
  auto *pb = new TPaintBox(form.get());
  pb->Parent = form.get();
  pb->SetBounds(20, 20, 30, 30);
  pb->OnPaint = [pb](TObject *) {
    pb->Canvas->Brush->Color = clLime;
    pb->Canvas->FillRect(RECT{0, 0, 5, 5});
  };
  form->Show();
  Pump();
  // The paint box's canvas origin is its own top-left, so the 5 by 5 fill covers form pixels
  // 20-24.
  EXPECT_EQ(PixelAt(form->Handle, 22, 22), ColorToRGB(clLime));
  EXPECT_EQ(PixelAt(form->Handle, 30, 30), ColorToRGB(clBtnFace));
}

TEST_F(ExtCtrlsTest, APanelLeavesTheAreaOfAShownOpaqueGraphicControlToIt) {
  // A box that paints nothing shows what the panel painted under it, or,
  // when it is opaque (it promises to paint all of its area), what was
  // there before the panel painted.
  struct Case {
    const char *what;
    bool opaque;
    bool visible;
    TColor inside;
  };
  const Case cases[] = {
      {"see-through", false, true, clYellow},
      {"opaque", true, true, clLime},
      {"opaque but hidden", true, false, clYellow},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<TForm> form(MakeForm());
    auto *p = new TPanel(form.get());
    p->Parent = form.get();
    p->BevelOuter = bvNone;
    p->SetBounds(10, 10, 100, 50);
    p->Color = clYellow;
    auto *box = new TPaintBox(form.get());
    box->Parent = p;
    box->SetBounds(20, 10, 30, 20);
    // csOpaque is added to the box's ControlStyle, promising to paint all of its area.
    if (c.opaque) box->ControlStyle << csOpaque;
    box->Visible = c.visible;
    form->Show();
    Pump();
    // Something else on the panel's pixels, then the panel painted again.
    HWND h = p->Handle;
    HDC dc = GetDC(h);
    const RECT all{0, 0, 100, 50};
    HBRUSH lime = CreateSolidBrush(ColorToRGB(clLime));
    // The panel's pixels are overwritten with lime by hand, so anything the panel does not repaint
    // stays lime.
    FillRect(dc, &all, lime);
    DeleteObject(HGDI(lime));
    ReleaseDC(h, dc);
    // FALSE asks for no erase, so only the panel's own painting covers the lime.
    InvalidateRect(h, nullptr, FALSE);
    UpdateWindow(h);
    // The box covers panel pixels 20-49 by 10-29, so (30, 20) is inside it and (5, 5) and (60, 40)
    // are outside it.
    EXPECT_EQ(PixelAt(h, 30, 20), ColorToRGB(c.inside));
    EXPECT_EQ(PixelAt(h, 5, 5), ColorToRGB(clYellow));
    EXPECT_EQ(PixelAt(h, 60, 40), ColorToRGB(clYellow));
  }
}

TEST_F(ExtCtrlsTest, TimerFiresWhileTheLoopRunsAndStopsWhenDisabled) {
  SetTestClock(true);
  TTimer timer(nullptr);
  int ticks = 0;
  timer.Interval = 100;
  timer.OnTimer = [&](TObject *) { ++ticks; };
  AdvanceTestClock(250);
  Pump();
  // 250 ms is two and a half intervals, yet only one tick is dispatched per pump.
  EXPECT_EQ(ticks, 1);  // one pending tick however often it elapsed
  AdvanceTestClock(100);
  Pump();
  EXPECT_EQ(ticks, 2);
  timer.Enabled = false;
  AdvanceTestClock(300);
  Pump();
  EXPECT_EQ(ticks, 2);
  timer.Enabled = true;
  // Re-enabling with Interval 0 still gives no ticks.
  timer.Interval = 0;  // no interval, no timer
  AdvanceTestClock(300);
  Pump();
  EXPECT_EQ(ticks, 2);
  SetTestClock(false);
}

TEST_F(ExtCtrlsTest, TimerHandlerExceptionsAreReportedAndTheTimerGoesOn) {
  SetTestClock(true);
  TTimer timer(nullptr);
  timer.Interval = 50;
  int ticks = 0;
  timer.OnTimer = [&](TObject *) {
    ++ticks;
    throw std::runtime_error("tick failed");
  };
  std::string reported;
  Application->OnException = [&](TObject *, const std::exception &e) { reported = e.what(); };
  // Each 60 ms step passes one 50 ms interval, so two ticks are expected even though the first one
  // throws.
  AdvanceTestClock(60);
  Pump();
  AdvanceTestClock(60);
  Pump();
  Application->OnException = nullptr;
  SetTestClock(false);
  EXPECT_EQ(ticks, 2);
  // The exception reaches Application->OnException instead of escaping Pump.
  EXPECT_EQ(reported, "tick failed");
}

TEST_F(ExtCtrlsTest, TimerEndsTheApplicationsRun) {
  TForm *main = nullptr;
  // CreateForm makes the application's main form, whose Close ends Run.
  Application->CreateForm(main);
  std::unique_ptr<TForm> own(main);
  auto *timer = new TTimer(main);
  timer->Interval = 10;
  int ticks = 0;
  timer->OnTimer = [&](TObject *) {
    // Closing the main form on the third tick is what makes Run return.
    if (++ticks == 3) main->Close();
  };
  Application->Run();
  EXPECT_EQ(ticks, 3);
}

TEST_F(ExtCtrlsTest, DraggingTheSplitterResizesItsNeighbour) {
  std::unique_ptr<TForm> form(MakeForm(400, 300));
  auto *left = new TPanel(form.get());
  left->Parent = form.get();
  left->Width = 100;
  left->Align = alLeft;
  auto *split = new TSplitter(form.get());
  split->Parent = form.get();
  split->Left = 100;
  split->Align = alLeft;
  split->MinSize = 50;
  auto *rest = new TPanel(form.get());
  rest->Parent = form.get();
  rest->Align = alClient;
  int moved = 0;
  split->OnMoved = [&](TObject *) { ++moved; };
  form->Show();
  Pump();
  ASSERT_EQ(split->Left, 100);
  HWND h = form->Handle;
  SimulateMouseButton(h, WM_LBUTTONDOWN, 101, 150);
  // The press is pumped before the move so that the captured splitter, not the form, receives the
  // moves.
  Pump();  // the capture decides where the moves go
  SimulateMouseMove(h, 151, 150);
  Pump();
  // The drag is 50 pixels (101 to 151), so the left panel grows from 100 to 150.
  EXPECT_EQ(left->Width, 150);
  EXPECT_EQ(split->Left, 150);
  // The rest starts after the splitter, which is 3 pixels wide: 150 + 3.
  EXPECT_EQ(rest->Left, 153);
  SimulateMouseMove(h, 10, 150);  // not below MinSize
  Pump();
  // A move to 10 would make it 9 wide, so it stops at MinSize, 50.
  EXPECT_EQ(left->Width, 50);
  SimulateMouseMove(h, 399, 150);  // leaves MinSize for the rest
  Pump();
  // The width is capped so that 50 pixels remain for the rest after the splitter: 400 - 3 - 50 =
  // 347.
  EXPECT_EQ(left->Width, 400 - 3 - 50);
  SimulateMouseButton(h, WM_LBUTTONUP, 399, 150);
  Pump();
  // OnMoved fires once, on release, not on each move.
  EXPECT_EQ(moved, 1);
  SimulateMouseMove(h, 100, 150);  // no drag without the button
  Pump();
  // After release, moves no longer resize, so the width stays at 347.
  EXPECT_EQ(left->Width, 347);
}

}  // namespace
