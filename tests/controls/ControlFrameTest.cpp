/*
 * Checks the control set's shared frame logic in two ways: the free rule functions are called
 * directly with tables of inputs, and a probe button built on TTrackingControl receives mouse,
 * focus and paint messages on a live form. The probe fills its whole client area with one colour
 * per painted state, so one pixel read shows which state the last paint chose, and its paint
 * counter shows whether a change repainted. The fixture focuses a second button before the probe
 * is made and paints the probe once, so every test starts from the Normal colour with a place to
 * move focus to.
 */
#include "controls/ControlFrame.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/controls/ControlsTestSupport.h"

namespace {

using namespace controls_test;

// A tracking button that paints one colour per state and counts its paints.
class TFrameProbe : public TTrackingControl<TButton> {
 public:
  using TTrackingControl<TButton>::TTrackingControl;
  // Counts OnPaint calls, so a test can tell an immediate repaint from a message that changed
  // nothing.
  int paints = 0;
  TPaintedState last = TPaintedState::Normal;
  // Each state gets its own grey, distinct from the others and from the form colour, so a single
  // pixel identifies the state that was painted.
  static COLORREF Colour(TPaintedState s) {
    switch (s) {
      case TPaintedState::Normal: return RGB(10, 10, 10);
      case TPaintedState::Default: return RGB(20, 20, 20);
      case TPaintedState::Hot: return RGB(30, 30, 30);
      case TPaintedState::Pressed: return RGB(40, 40, 40);
      case TPaintedState::Disabled: return RGB(50, 50, 50);
    }
    // Reached only for a value outside the five listed states.
    return 0;
  }

 protected:
  void OnPaint(HDC DC) override {
    ++paints;
    // Focus is passed as counting for hot only while an image list is assigned, which is why a
    // focused probe paints Normal without images and Hot with them.
    last = ChoosePaintedState(*this, Enabled, Images() != nullptr, Default);
    RECT r = ClientRect();
    HBRUSH b = CreateSolidBrush(Colour(last));
    FillRect(DC, &r, b);
    // The brush is made on each paint, so it is deleted on each paint too.
    DeleteObject(reinterpret_cast<HGDIOBJ>(b));
  }
};

class ControlFrameTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // The other button takes focus first and gives later tests a target to move focus away to.
    other = Add<TButton>(300, 250, 50, 20);
    other->SetFocus();
    probe = Add<TFrameProbe>(10, 10, 60, 20);
    // Forces the first paint, so pixel reads start from the Normal colour.
    PaintNow(probe->Handle);
  }
  // A mouse move as the window gets it, without the input system.
  void Move(int x, int y, WPARAM keys = 0) {
    // The coordinates go into the low and high words of lParam, and MK_LBUTTON in keys stands for
    // the left button held during the move.
    probe->Perform(WM_MOUSEMOVE, keys, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
  }

  TButton *other = nullptr;
  TFrameProbe *probe = nullptr;
};

// Rows run from the strongest rule down: disabled beats everything, pressed beats hot, focus
// counts as hot only when focusIsHot is set, and a focused default control without that flag
// paints Default, otherwise Normal.
TEST(ControlFrameRules, PaintedStateByPrecedence) {
  struct Case {
    int hot, pressed, focused;
    bool enabled, focusIsHot, isDefault;
    TPaintedState want;
  };
  const Case cases[] = {
      {1, 1, 1, false, true, true, TPaintedState::Disabled},
      {1, 1, 0, true, false, true, TPaintedState::Pressed},
      {1, 0, 0, true, false, true, TPaintedState::Hot},
      {0, 0, 1, true, true, true, TPaintedState::Hot},
      {0, 0, 1, true, false, true, TPaintedState::Default},
      {0, 0, 1, true, false, false, TPaintedState::Normal},
      {0, 0, 0, true, true, false, TPaintedState::Normal},
  };
  for (const Case &c : cases) {
    TrackState s{c.hot, c.pressed, c.focused};
    // Streaming all six inputs names the failing row.
    EXPECT_EQ(ChoosePaintedState(s, c.enabled, c.focusIsHot, c.isDefault), c.want)
        << c.hot << c.pressed << c.focused << c.enabled << c.focusIsHot << c.isDefault;
  }
}

// Only the low five bits (mask 0x1F) are replaced by BS_OWNERDRAW: BS_DEFPUSHBUTTON and the 0x10
// bit go, while the window bits and BS_MULTILINE stay.
TEST(ControlFrameRules, OwnerDrawStyleReplacesTheLowFiveBits) {
  EXPECT_EQ(OwnerDrawButtonStyle(WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | 0x10),
            WS_CHILD | WS_VISIBLE | BS_OWNERDRAW);
  EXPECT_EQ(OwnerDrawButtonStyle(BS_MULTILINE | BS_3STATE), BS_MULTILINE | BS_OWNERDRAW);
}

// The rectangle is half-open: x must lie in [0, w) and y in [0, h), so (10, 4) and (9, 5) are
// outside a 10 x 5 area.
TEST(ControlFrameRules, PointInsideExcludesWidthAndHeight) {
  EXPECT_TRUE(PointInside(0, 0, 10, 5));
  EXPECT_TRUE(PointInside(9, 4, 10, 5));
  EXPECT_FALSE(PointInside(10, 4, 10, 5));
  EXPECT_FALSE(PointInside(9, 5, 10, 5));
  EXPECT_FALSE(PointInside(-1, 0, 10, 5));
  EXPECT_FALSE(PointInside(0, -1, 10, 5));
}

TEST_F(ControlFrameTest, HoverAndPressTrackingRepaintsAtOnce) {
  int p = probe->paints;
  Move(5, 5);
  EXPECT_TRUE(probe->IsHot());
  EXPECT_FALSE(probe->IsPressed());
  // One extra paint counted before Perform returned shows the repaint is synchronous rather than
  // an invalidation left for later.
  EXPECT_EQ(probe->paints, p + 1);  // painted before the handler returned
  EXPECT_EQ(PixelAt(probe->Handle, 5, 5), TFrameProbe::Colour(TPaintedState::Hot));
  // Not pressed: the left button held inside presses.
  Move(6, 6, MK_LBUTTON);
  EXPECT_TRUE(probe->IsPressed());
  EXPECT_EQ(PixelAt(probe->Handle, 5, 5), TFrameProbe::Colour(TPaintedState::Pressed));
  // Pressed: y = height is outside.
  Move(6, 20, MK_LBUTTON);
  EXPECT_FALSE(probe->IsPressed());
  EXPECT_TRUE(probe->IsHot());
  EXPECT_EQ(PixelAt(probe->Handle, 5, 5), TFrameProbe::Colour(TPaintedState::Hot));
  // (59, 19) is the last inside pixel and presses again, while x 60 equals the width and releases.
  Move(59, 19, MK_LBUTTON);
  EXPECT_TRUE(probe->IsPressed());
  Move(60, 0, MK_LBUTTON);
  EXPECT_FALSE(probe->IsPressed());
  // Without the button, moving inside changes nothing.
  p = probe->paints;
  Move(10, 10);
  EXPECT_FALSE(probe->IsPressed());
  EXPECT_EQ(probe->paints, p);
  // The leave notice clears both flags; a second one does nothing.
  Move(10, 10, MK_LBUTTON);
  ASSERT_TRUE(probe->IsPressed());
  probe->Perform(WM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(probe->IsHot());
  EXPECT_FALSE(probe->IsPressed());
  EXPECT_EQ(PixelAt(probe->Handle, 5, 5), TFrameProbe::Colour(TPaintedState::Normal));
  p = probe->paints;
  // With both flags already clear, a second leave notice causes no paint.
  probe->Perform(WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(probe->paints, p);
}

TEST_F(ControlFrameTest, EnteringWithTheButtonHeldIsPressedAtOnce) {
  Move(3, 3, MK_LBUTTON);
  EXPECT_TRUE(probe->IsHot());
  EXPECT_TRUE(probe->IsPressed());
}

TEST_F(ControlFrameTest, LeaveNoticeComesFromTheInputSystem) {
  // MoveTo goes through simulated input, so leaving the probe for the form has to produce the
  // leave notice that clears hot.
  MoveTo(probe->Handle, 5, 5);
  EXPECT_TRUE(probe->IsHot());
  MoveTo(form->Handle, 200, 200);
  EXPECT_FALSE(probe->IsHot());
  EXPECT_EQ(PixelAt(probe->Handle, 5, 5), TFrameProbe::Colour(TPaintedState::Normal));
}

TEST_F(ControlFrameTest, ReleaseOutsideLeavesNothingPressed) {
  HWND h = probe->Handle;
  Press(h, 5, 5);
  EXPECT_TRUE(probe->IsPressed());
  MoveTo(h, 100, 100);
  Release(h, 100, 100);
  EXPECT_FALSE(probe->IsPressed());
  // Only "not pressed" is checked, because after the release the pixel may show Hot or Normal.
  EXPECT_NE(PixelAt(h, 5, 5), TFrameProbe::Colour(TPaintedState::Pressed));
}

TEST_F(ControlFrameTest, FocusFlagFiresEnterAndExitOnChangesOnly) {
  TrackState s;
  // The target has no owner and no window; only its OnEnter and OnExit fields are used.
  TButton target(nullptr);
  int enters = 0, exits = 0;
  target.OnEnter = [&](TObject *) { ++enters; };
  target.OnExit = [&](TObject *) { ++exits; };
  TrackFocusChange(s, &target, 1);
  TrackFocusChange(s, &target, 1);
  EXPECT_EQ(s.FFocused, 1);
  EXPECT_EQ(enters, 1);
  TrackFocusChange(s, &target, 0);
  TrackFocusChange(s, &target, 0);
  EXPECT_EQ(s.FFocused, 0);
  EXPECT_EQ(exits, 1);
  // SyncFocusFlag obeys the same change-only rule: the first true raises enters to 2, the repeat
  // does nothing, and false raises exits to 2.
  SyncFocusFlag(s, &target, true);
  SyncFocusFlag(s, &target, true);
  SyncFocusFlag(s, &target, false);
  EXPECT_EQ(enters, 2);
  EXPECT_EQ(exits, 2);
}

TEST_F(ControlFrameTest, FocusMessagesSetTheFlag) {
  int enters = 0;
  probe->OnEnter = [&](TObject *) { ++enters; };
  probe->SetFocus();
  // The pump delivers the focus messages that set the frame's flag.
  Pump();
  EXPECT_TRUE(probe->IsFocusFlag());
  // The base fires OnEnter on its own focus change, the frame once more.
  EXPECT_EQ(enters, 2);
  other->SetFocus();
  Pump();
  EXPECT_FALSE(probe->IsFocusFlag());
  // Focus counts as hot for this probe only with images.
  EXPECT_EQ(PixelAt(probe->Handle, 5, 5), TFrameProbe::Colour(TPaintedState::Normal));
}

TEST_F(ControlFrameTest, WindowMessagesOfTheFrame) {
  HWND h = probe->Handle;
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(h, GWL_STYLE)) & 0x1F, BS_OWNERDRAW);
  SendMessageA(h, BM_SETSTYLE, BS_PUSHBUTTON, 0);
  // Asking for a push-button style through BM_SETSTYLE still leaves the low bits at BS_OWNERDRAW.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(h, GWL_STYLE)) & 0x1F, BS_OWNERDRAW);
  // Erasing answers 1 and paints nothing.
  HDC dc = GetDC(h);
  EXPECT_EQ(SendMessageA(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
  ReleaseDC(h, dc);
  EXPECT_EQ(PixelAt(h, 5, 5), TFrameProbe::Colour(TPaintedState::Normal));
  // Disabling invalidates: the next paint is the disabled state.
  probe->Enabled = false;
  // The pump handles the paint that disabling queued.
  Pump();
  EXPECT_EQ(PixelAt(h, 5, 5), TFrameProbe::Colour(TPaintedState::Disabled));
  probe->Enabled = true;
  probe->Default = true;
  Pump();
  // After the pump, a forced paint makes the pixel reflect the Default flag.
  PaintNow(h);
  EXPECT_EQ(PixelAt(h, 5, 5), TFrameProbe::Colour(TPaintedState::Default));
}

TEST_F(ControlFrameTest, BackgroundComesFromTheParent) {
  HWND h = probe->Handle;
  HDC dc = GetDC(h);
  RECT r{0, 0, 60, 20};
  FillParentBackground(h, dc, r);
  ReleaseDC(h, dc);
  EXPECT_EQ(PixelAt(h, 30, 10), ColorToRGB(FormColor));
  // Filling again after the form turns black shows the parent's colour is read on each call.
  form->Color = clBlack;
  dc = GetDC(h);
  FillParentBackground(h, dc, r);
  ReleaseDC(h, dc);
  EXPECT_EQ(PixelAt(h, 0, 0), RGB(0, 0, 0));
}

TEST_F(ControlFrameTest, FlatFrameIsOnePixelOfTheFrameColour) {
  EXPECT_EQ(FlatFrameColor, RGB(127, 157, 185));
  EXPECT_EQ(DisabledTextColor, RGB(161, 161, 146));
  HWND h = probe->Handle;
  // The eight points are the corners and edge midpoints of the 60 x 20 client, and (1, 1) and (58,
  // 18) keep the probe colour, so the frame is one pixel wide.
  DrawFlatFrame(h);
  for (POINT p : {POINT{0, 0}, POINT{59, 0}, POINT{0, 19}, POINT{59, 19}, POINT{30, 0}, POINT{0, 10},
                  POINT{59, 10}, POINT{30, 19}})
    EXPECT_EQ(PixelAt(h, p.x, p.y), FlatFrameColor) << p.x << "," << p.y;
  EXPECT_EQ(PixelAt(h, 1, 1), TFrameProbe::Colour(TPaintedState::Normal));
  EXPECT_EQ(PixelAt(h, 58, 18), TFrameProbe::Colour(TPaintedState::Normal));
}

TEST_F(ControlFrameTest, ImageLinkFollowsItsList) {
  auto list = std::make_unique<TImageList>(nullptr);
  int changes = 0;
  ImageLink link;
  // Create comes before any Set, because the change link it makes is what Set attaches to the
  // list.
  link.Create([&](TObject *) { ++changes; });
  // Set returns true only when the linked list changes: from none to none is false, none to the
  // list true, the same list again false.
  EXPECT_FALSE(link.Set(probe, nullptr));
  EXPECT_TRUE(link.Set(probe, list.get()));
  EXPECT_FALSE(link.Set(probe, list.get()));
  EXPECT_EQ(link.FChangeLink->Sender, list.get());
  TBitmap bmp;
  bmp.SetSize(16, 16);
  list->Add(&bmp, nullptr);
  EXPECT_GE(changes, 1);
  // Removed answers true and clears Images only for the linked list itself, not for any other
  // component passed in.
  EXPECT_FALSE(link.Removed(probe));
  EXPECT_TRUE(link.Removed(list.get()));
  EXPECT_EQ(link.Images, nullptr);
  link.Destroy();
  EXPECT_EQ(link.FChangeLink, nullptr);
}

TEST_F(ControlFrameTest, FreedImageListIsForgottenAndRepainted) {
  auto list = std::make_unique<TImageList>(nullptr);
  probe->Images = list.get();
  EXPECT_EQ(probe->Images(), list.get());
  probe->SetFocus();
  Pump();
  // Focused with images: the probe paints hot.
  PaintNow(probe->Handle);
  EXPECT_EQ(PixelAt(probe->Handle, 5, 5), TFrameProbe::Colour(TPaintedState::Hot));
  int p = probe->paints;
  // No pump follows the reset, so the cleared Images and the extra paint come straight from the
  // list's destruction.
  list.reset();
  EXPECT_EQ(probe->Images(), nullptr);
  EXPECT_GT(probe->paints, p);
  EXPECT_EQ(PixelAt(probe->Handle, 5, 5), TFrameProbe::Colour(TPaintedState::Normal));
}

}  // namespace
