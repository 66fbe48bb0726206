/*
 * Tests TXPUpDown, a vertical up-down that paints its own flat face: a frame open on its left
 * side, two chevrons, and a highlight rectangle over the half under the pointer, in hot or pressed
 * colours. State() and IsHot() are checked together with the pixels, which ties the pointer
 * position, the mouse button and capture to what gets painted. Stepping Position, the associated
 * TEdit's text and its arrow keys are covered too. A horizontal up-down paints neither face nor
 * frame colour but still tracks its state.
 */
#include "controls/XPUpDown.h"

#include <gtest/gtest.h>

#include "controls/ControlFrame.h"
#include "platform/vcl/Edits.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {

using namespace controls_test;

// The exact colours the face must show: the fill, the highlight's brush and outline pen for hot
// and pressed, and the chevrons.
constexpr COLORREF kFace = RGB(183, 207, 251);
constexpr COLORREF kHotBrush = RGB(221, 239, 253);
constexpr COLORREF kHotPen = RGB(152, 177, 228);
constexpr COLORREF kPressedBrush = RGB(138, 165, 244);
constexpr COLORREF kPressedPen = RGB(133, 146, 217);
constexpr COLORREF kArrow = RGB(77, 97, 133);

class XPUpDownTest : public ControlsTest {
 protected:
  // Places the up-down at (100, 20) on the fixture's form and pumps so it is created and painted
  // before pixels are read.
  TXPUpDown *Make(int w, int h) {
    auto *u = new TXPUpDown(form);
    u->Parent = form;
    u->SetBounds(100, 20, w, h);
    Pump();
    return u;
  }
};

TEST_F(XPUpDownTest, NormalFaceFrameOpenOnTheLeftAndTwoChevrons) {
  TXPUpDown *u = Make(17, 20);
  HWND h = u->Handle;
  // Frame: top row 0..15, right column 0..18, bottom row 16..0; the left
  // column stays open.
  for (int x = 0; x <= 16; ++x) {
    EXPECT_EQ(PixelAt(h, x, 0), FlatFrameColor) << x;
    EXPECT_EQ(PixelAt(h, x, 19), FlatFrameColor) << x;
  }
  for (int y = 0; y <= 19; ++y) EXPECT_EQ(PixelAt(h, 16, y), FlatFrameColor) << y;
  // Open on the left: between the top and bottom rows, column 0 holds face colour, not frame.
  for (int y = 1; y <= 18; ++y) EXPECT_EQ(PixelAt(h, 0, y), kFace) << y;
  // Chevrons around cx = 8: up from row t - 1 = 4, down mirrored about b = 14.
  const struct {
    int dx, y;
    bool set;
  } arrow[] = {{0, 4, true},   {-1, 4, false}, {-1, 5, true},  {1, 5, true},  {-2, 6, true}, {2, 6, true},
               {-3, 7, true},  {3, 7, true},   {0, 7, false},  {-4, 7, false}, {0, 15, true}, {1, 15, false},
               {-1, 14, true}, {-2, 13, true}, {-3, 12, true}, {0, 12, false}, {3, 12, true}, {0, 3, false}};
  // Each entry is an offset from cx = 8, a row, and whether the pixel is chevron or face; the
  // false ones pin width and shape, for example (0, 7) false shows that the up chevron is a hollow
  // V, not a filled triangle.
  for (const auto &a : arrow)
    EXPECT_EQ(PixelAt(h, 8 + a.dx, a.y), a.set ? kArrow : kFace) << a.dx << "," << a.y;
  // The pointer has not been over the control yet.
  EXPECT_EQ(u->State(), TXPUpDown::kNone);
}

TEST_F(XPUpDownTest, HotHalvesOfAnEvenHeightMeetWithoutAMiddleLine) {
  TXPUpDown *u = Make(17, 20);
  HWND h = u->Handle;
  // The pointer is in the upper half, so the first half becomes hot.
  MoveTo(h, 8, 2);
  EXPECT_TRUE(u->IsHot());
  EXPECT_EQ(u->State(), TXPUpDown::kFirstHot);
  // Rectangle (0, 1, 16, 10): outline pen, brush inside.
  EXPECT_EQ(PixelAt(h, 0, 1), kHotPen);
  EXPECT_EQ(PixelAt(h, 15, 1), kHotPen);
  EXPECT_EQ(PixelAt(h, 0, 9), kHotPen);
  EXPECT_EQ(PixelAt(h, 2, 3), kHotBrush);
  // Row 10 is outside the first highlight: with height 20 the halves split at 10 with no gap.
  EXPECT_EQ(PixelAt(h, 2, 10), kFace);
  MoveTo(h, 8, 10);
  EXPECT_EQ(u->State(), TXPUpDown::kSecondHot);
  // Rectangle (0, 10, 16, 19).
  EXPECT_EQ(PixelAt(h, 0, 10), kHotPen);
  EXPECT_EQ(PixelAt(h, 0, 18), kHotPen);
  EXPECT_EQ(PixelAt(h, 2, 12), kHotBrush);
  // Row 9, the first highlight's last row, goes back to face once the second half is hot.
  EXPECT_EQ(PixelAt(h, 2, 9), kFace);
  EXPECT_EQ(PixelAt(h, 8, 15), kArrow);
  // Moving over the form takes the pointer off: State falls back to kNone and the face is
  // repainted without a highlight.
  MoveTo(form->Handle, 350, 250);
  EXPECT_FALSE(u->IsHot());
  EXPECT_EQ(u->State(), TXPUpDown::kNone);
  EXPECT_EQ(PixelAt(h, 2, 12), kFace);
}

TEST_F(XPUpDownTest, MiddleLineOfAnOddHeightBelongsToNeitherHalf) {
  TXPUpDown *u = Make(17, 21);
  HWND h = u->Handle;
  const struct {
    int y;
    int32_t state;
  } cases[] = {{0, TXPUpDown::kFirstHot}, {9, TXPUpDown::kFirstHot}, {10, TXPUpDown::kNone},
               {11, TXPUpDown::kSecondHot}, {20, TXPUpDown::kSecondHot}};
  // With height 21, rows 0 to 9 belong to the first half, rows 11 to 20 to the second, and row 10
  // to neither.
  for (const auto &c : cases) {
    MoveTo(h, 8, c.y);
    EXPECT_EQ(u->State(), c.state) << c.y;
  }
  MoveTo(h, 8, 10);
  // k = 11: the highlights are (0, 1, 16, 11) and (0, 10, 16, 20); none now.
  EXPECT_EQ(PixelAt(h, 2, 2), kFace);
  EXPECT_EQ(PixelAt(h, 2, 18), kFace);
}

TEST_F(XPUpDownTest, PressedHalfFollowsThePointerUnderCapture) {
  TXPUpDown *u = Make(17, 20);
  HWND h = u->Handle;
  // A move first makes the upper half hot, then the press turns it into pressed.
  MoveTo(h, 8, 3);
  Press(h, 8, 3);
  EXPECT_EQ(u->State(), TXPUpDown::kFirstPressed);
  EXPECT_EQ(PixelAt(h, 0, 1), kPressedPen);
  EXPECT_EQ(PixelAt(h, 2, 3), kPressedBrush);
  // Below the control with the button held: the up-down holds the mouse,
  // so the move reaches it and no leave notice clears the highlight.
  MoveTo(h, 8, 30);
  // y = 30 is below the 20-pixel control, yet under capture it counts as the second half, and the
  // pressed highlight moves there.
  EXPECT_EQ(u->State(), TXPUpDown::kSecondPressed);
  EXPECT_EQ(PixelAt(h, 2, 12), kPressedBrush);
  EXPECT_EQ(PixelAt(h, 0, 18), kPressedPen);
  EXPECT_EQ(PixelAt(h, 2, 3), kFace);
  // Releasing outside the control ends the press and the hover together.
  Release(h, 8, 30);
  EXPECT_EQ(u->State(), TXPUpDown::kNone);
  EXPECT_FALSE(u->IsHot());
  // Pressing and releasing inside leaves the half hot, since the pointer is still over it.
  MoveTo(h, 8, 15);
  Press(h, 8, 15);
  Release(h, 8, 15);
  EXPECT_EQ(u->State(), TXPUpDown::kSecondHot);
}

TEST_F(XPUpDownTest, StepsTheAssociateOncePerPressAndTwiceForADoubleClick) {
  auto *edit = new TEdit(form);
  edit->Parent = form;
  edit->SetBounds(10, 20, 80, 20);
  TXPUpDown *u = Make(17, 20);
  // Range 0 to 10 and Position 5 are set after Associate; the edit's text follows Position and
  // reads 5.
  u->Min = 0;
  u->Max = 10;
  u->Associate = edit;
  u->Position = 5;
  Pump();
  HWND h = u->Handle;
  EXPECT_EQ(edit->Text(), AnsiString("5"));
  MoveTo(h, 8, 3);
  Press(h, 8, 3);
  Release(h, 8, 3);
  // The upper half adds one to Position.
  EXPECT_EQ(u->Position, 6);
  MoveTo(h, 8, 15);
  Press(h, 8, 15);
  Release(h, 8, 15);
  // The lower half takes one away.
  EXPECT_EQ(u->Position, 5);
  // The double click steps twice, so Position goes from 5 to 7, and the edit's text follows.
  DoubleClick(h, 8, 3);
  Release(h, 8, 3);
  EXPECT_EQ(u->Position, 7);
  EXPECT_EQ(edit->Text(), AnsiString("7"));
  // The arrow keys in the associate step it as before.
  edit->SetFocus();
  Pump();
  Key(VK_UP);
  EXPECT_EQ(u->Position, 8);
}

TEST_F(XPUpDownTest, HorizontalOnePaintsNothing) {
  auto *u = new TXPUpDown(form);
  u->Orientation = udHorizontal;
  u->SetBounds(100, 20, 30, 17);
  u->Parent = form;
  Pump();
  // Every third pixel of the 30 x 17 area is sampled; none shows face or frame colour, so the flat
  // painting is skipped for a horizontal up-down.
  for (int x = 0; x < 30; x += 3)
    for (int y = 0; y < 17; y += 3) {
      EXPECT_NE(PixelAt(u->Handle, x, y), kFace);
      EXPECT_NE(PixelAt(u->Handle, x, y), FlatFrameColor);
    }
  // State is still tracked: x = 25 in a 30-wide control lies in the second half.
  MoveTo(u->Handle, 25, 8);
  EXPECT_EQ(u->State(), TXPUpDown::kSecondHot);
}

// Builds its own form, with the edit created after the up-down, unlike the fixture; focus is
// dropped before the form is deleted.
TEST(XPUpDownOrderTest, AssociateMadeAfterTheUpDownStillStepsWithItsArrowKeys) {
  auto *f = new TForm(nullptr);
  f->SetBounds(0, 0, 300, 200);
  auto *u = new TXPUpDown(f);
  u->Parent = f;
  auto *edit = new TEdit(f);
  edit->Parent = f;
  edit->SetBounds(10, 20, 80, 20);
  u->Associate = edit;
  u->Position = 3;
  f->Show();
  Pump();
  edit->SetFocus();
  Pump();
  Key(VK_UP);
  EXPECT_EQ(u->Position, 4);
  ::SetFocus(nullptr);
  delete f;
  Pump();
}

}  // namespace
