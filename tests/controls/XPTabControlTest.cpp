/*
 * Tests how TXPTabControl paints and handles clicks, and the XPTabBlend colour mix used for its
 * shadows and rounded corners. The fixture puts a 300 x 150 control with three tabs on a form
 * coloured P and selects the middle tab. Each test paints with PaintNow and reads pixels at
 * offsets from TabRect, so the checks follow wherever the control lays out its tabs. The named
 * colours are the expected frame, tab outline, hot or selected highlight and corner pixels.
 * ResetSimulatedInput parks the pointer so that no tab is hot.
 */
#include <gtest/gtest.h>

#include "controls/XPTabControl.h"
#include "controls/XPTabPainter.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/controls/ControlsTestSupport.h"

namespace xp_tab_control_test {

namespace {

using namespace controls_test;

constexpr COLORREF P = RGB(236, 233, 216);
constexpr COLORREF kFrame = RGB(145, 155, 156);
constexpr COLORREF kTabLine = RGB(145, 167, 180);
constexpr COLORREF kOrange = RGB(230, 139, 44);
constexpr COLORREF kGold = RGB(255, 199, 60);
constexpr COLORREF kCornerGrey = RGB(227, 233, 236);
constexpr COLORREF kCornerGold = RGB(249, 185, 56);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kTabFill = RGB(235, 235, 235);

// Scans r row by row and stops at the first match; an empty rectangle gives false. It is used
// where the caption's exact pixels depend on font rendering, so only the presence of a colour is
// checked.
bool HasPixel(HWND h, const RECT &r, COLORREF c) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (PixelAt(h, x, y) == c) return true;
  return false;
}

TEST(XPTabBlendTest, ShadowsOverTheClassicFace) {
  // The 17/20 and 2/3 results are the outermost and second-outermost shadow colours that
  // BodyFrameAndShadows reads at the body's right and bottom edges.
  EXPECT_EQ(XPTabBlend(P, kFrame, 17, 20), RGB(222, 221, 207));
  EXPECT_EQ(XPTabBlend(P, kFrame, 2, 3), RGB(205, 207, 196));
  EXPECT_EQ(XPTabBlend(kFrame, P, 2, 3), RGB(205, 207, 196));  // symmetric
  EXPECT_EQ(XPTabBlend(P, P, 1, 3), P);
}

class XPTabControlTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // P is what must show in the strip behind the tabs and outside the tabs' rounded corners, so
    // it is set before the first paint.
    form->Color = static_cast<TColor>(P);
    tabs = new TXPTabControl(form);
    tabs->Parent = form;
    tabs->SetBounds(10, 10, 300, 150);
    tabs->Tabs->Add("AAAA");
    tabs->Tabs->Add("BBBB");
    tabs->Tabs->Add("CCCC");
    // Selecting tab 1 leaves tab 0 with a free left side and tab 2 overlapped on its left by the
    // selected tab, as NormalTabOutlineAndCorners relies on.
    tabs->TabIndex = 1;
    Pump();
  }
  // Frees the control before the base tears the form down; a test's OnChange handler captures that
  // test's locals, so the control must not outlive it.
  void TearDown() override {
    delete tabs;
    ControlsTest::TearDown();
  }
  HWND H() { return tabs->Handle; }
  TXPTabControl *tabs = nullptr;
};

// The body interior is filled with this Color, which is why the pixels below the tab row read
// white.
TEST_F(XPTabControlTest, WhiteByDefault) { EXPECT_EQ(static_cast<TColor>(tabs->Color), static_cast<TColor>(kWhite)); }

TEST_F(XPTabControlTest, BodyFrameAndShadows) {
  PaintNow(H());
  const int W = 300, Hh = 150;
  // B0 is the bottom of the tab row; the body frame lies below it, so the frame checks sample 20
  // pixels lower.
  const int B0 = tabs->TabRect(0).bottom;
  RECT last = tabs->TabRect(2);
  EXPECT_EQ(PixelAt(H(), last.right + 10, B0 / 2), P);  // the strip behind the tabs
  // The frame runs down the left column, the column at W - 3 and the row at Hh - 3; the two
  // columns and rows beyond it hold the shadow colours.
  EXPECT_EQ(PixelAt(H(), 0, B0 + 20), kFrame);
  EXPECT_EQ(PixelAt(H(), W - 3, B0 + 20), kFrame);
  EXPECT_EQ(PixelAt(H(), 50, Hh - 3), kFrame);
  EXPECT_EQ(PixelAt(H(), W - 1, B0 + 20), RGB(222, 221, 207));
  EXPECT_EQ(PixelAt(H(), 50, Hh - 1), RGB(222, 221, 207));
  EXPECT_EQ(PixelAt(H(), W - 2, B0 + 20), RGB(205, 207, 196));
  EXPECT_EQ(PixelAt(H(), 50, Hh - 2), RGB(205, 207, 196));
  // The interior from just under the tab row to the frame is all white; x starts past the last
  // tab, so the area under the tabs is not checked.
  EXPECT_TRUE(AllPixels(H(), RECT{last.right + 2, B0 + 1, W - 3, Hh - 3}, kWhite));
}

// A label placed on the tab control shows on its body (a dialog's captions
// beside the fields on its tab control).
TEST_F(XPTabControlTest, LabelOnTheBodyIsPainted) {
  // The label is owned by the form but parented to the tab control, so its coordinates are on the
  // control's body.
  auto *label = new TLabel(form);
  label->Parent = tabs;
  label->SetBounds(20, 60, 120, 16);
  label->Caption = "MMMM";
  label->Font->Color = clBlack;
  Pump();
  PaintNow(H());
  EXPECT_TRUE(HasPixel(H(), RECT{20, 60, 140, 76}, RGB(0, 0, 0)));
  delete label;
}

TEST_F(XPTabControlTest, NormalTabOutlineAndCorners) {
  ResetSimulatedInput();  // pointer at the screen origin, outside the tabs
  PaintNow(H());
  // Tab 2: its left neighbour, the selected tab 1, overlaps its left edge.
  RECT r = tabs->TabRect(2);
  const int L = r.left, T = r.top, R = r.right, B = r.bottom;
  // Tab 1 covers tab 2's left outline, so the two bottom rows at L + 1 carry fill colour rather
  // than kTabLine.
  EXPECT_EQ(PixelAt(H(), L + 1, B - 1), kTabFill);
  EXPECT_EQ(PixelAt(H(), L + 1, B - 2), kTabFill);
  EXPECT_EQ(PixelAt(H(), L + 6, T + 1), kTabLine);
  EXPECT_EQ(PixelAt(H(), R - 2, B - 2), kTabLine);
  // Rounded top-right corner: the outermost pixel keeps P, and its neighbours are mixed from P
  // toward kTabLine by XPTabBlend at 2/3 and 1/3.
  EXPECT_EQ(PixelAt(H(), R - 2, T + 1), P);
  EXPECT_EQ(PixelAt(H(), R - 2, T + 2), XPTabBlend(P, kTabLine, 2, 3));
  EXPECT_EQ(PixelAt(H(), R - 4, T + 1), XPTabBlend(P, kTabLine, 1, 3));
  EXPECT_EQ(PixelAt(H(), L + 2, T + 2), kCornerGrey);
  EXPECT_EQ(PixelAt(H(), R - 3, T + 3), kCornerGrey);
  // Tab 0's left side is free.
  RECT r0 = tabs->TabRect(0);
  // With no neighbour overlapping it, tab 0 shows its left outline, and its top-left corner is
  // rounded with the same blends.
  EXPECT_EQ(PixelAt(H(), r0.left, r0.bottom - 2), kTabLine);
  EXPECT_EQ(PixelAt(H(), r0.left, r0.top + 1), P);
  EXPECT_EQ(PixelAt(H(), r0.left + 1, r0.top + 1), XPTabBlend(P, kTabLine, 2, 3));
  EXPECT_EQ(PixelAt(H(), r0.left + 2, r0.top + 1), XPTabBlend(P, kTabLine, 1, 3));
  EXPECT_EQ(PixelAt(H(), r0.left, r0.top + 3), XPTabBlend(P, kTabLine, 1, 3));
  // A normal tab's caption is grey, not the Font colour that the selected tab uses.
  EXPECT_TRUE(HasPixel(H(), r, RGB(101, 101, 101)));  // the caption of a normal tab
}

TEST_F(XPTabControlTest, SelectedTabOpensTheFrame) {
  PaintNow(H());
  RECT r = tabs->TabRect(1);
  const int L = r.left, T = r.top, R = r.right, B = r.bottom;
  // The selected tab rises above its TabRect: an orange line at T - 1 and two gold rows under it.
  EXPECT_EQ(PixelAt(H(), L + 4, T - 1), kOrange);
  EXPECT_EQ(PixelAt(H(), L + 4, T), kGold);
  EXPECT_EQ(PixelAt(H(), L + 4, T + 1), kGold);
  // kFrame runs up the selected tab's sides, and the body's top frame line is left out under the
  // tab, so the tab opens into the white body.
  EXPECT_EQ(PixelAt(H(), L - 2, B - 2), kFrame);
  EXPECT_EQ(PixelAt(H(), R, B - 1), kFrame);
  EXPECT_EQ(PixelAt(H(), L + 4, B), kWhite);  // no body frame under the tab
  EXPECT_EQ(PixelAt(H(), L - 2, T - 1), P);
  EXPECT_EQ(PixelAt(H(), L - 1, T - 1), XPTabBlend(P, kOrange, 2, 3));
  EXPECT_EQ(PixelAt(H(), L, T - 1), XPTabBlend(P, kOrange, 1, 3));
  EXPECT_EQ(PixelAt(H(), L, T), kCornerGold);
  EXPECT_EQ(PixelAt(H(), R - 1, T + 1), kCornerGold);
  // The caption in the Font colour (black).
  EXPECT_TRUE(HasPixel(H(), r, ColorToRGB(tabs->Font->Color)));
}

TEST_F(XPTabControlTest, TabUnderThePointerIsHotAtThePaint) {
  RECT r = tabs->TabRect(2);
  const int L = r.left, T = r.top, R = r.right;
  // The simulated move is pumped so that the control records the hot tab before PaintNow paints
  // it.
  SimulateMouseMove(H(), L + 3, T + 5);
  Pump();
  PaintNow(H());
  EXPECT_EQ(PixelAt(H(), L + 6, T + 1), kOrange);
  EXPECT_EQ(PixelAt(H(), L + 6, T + 2), kGold);
  EXPECT_EQ(PixelAt(H(), L + 6, T + 3), kGold);
  EXPECT_EQ(PixelAt(H(), L + 2, T + 2), kCornerGold);
  // The hot tab's top-right corner blends toward orange instead of kTabLine.
  EXPECT_EQ(PixelAt(H(), R - 3, T + 1), XPTabBlend(P, kOrange, 2, 3));
  // Tab 0 stays normal.
  RECT r0 = tabs->TabRect(0);
  EXPECT_EQ(PixelAt(H(), r0.left + 6, r0.top + 1), kTabLine);
}

TEST_F(XPTabControlTest, NoSelectedTab) {
  // TabIndex -1 selects nothing, so every tab gets the normal outline and none rises with an
  // orange line.
  tabs->TabIndex = -1;
  ResetSimulatedInput();
  PaintNow(H());
  for (int i = 0; i < 3; ++i) {
    RECT r = tabs->TabRect(i);
    EXPECT_EQ(PixelAt(H(), r.left + 6, r.top + 1), kTabLine) << i;
    EXPECT_NE(PixelAt(H(), r.left + 6, r.top - 1), kOrange) << i;
  }
}

TEST_F(XPTabControlTest, WithoutTabsOneFlatArea) {
  // With no tabs, the whole control is painted in P: no frame, no white body.
  tabs->Tabs->Clear();
  PaintNow(H());
  EXPECT_TRUE(AllPixels(H(), RECT{0, 0, 300, 150}, P));
}

TEST_F(XPTabControlTest, DisabledCaptions) {
  tabs->Enabled = false;
  ResetSimulatedInput();
  PaintNow(H());
  // When disabled, every caption, selected or not, is drawn in one disabled colour in place of the
  // normal grey.
  EXPECT_TRUE(HasPixel(H(), tabs->TabRect(0), RGB(161, 161, 146)));
  EXPECT_TRUE(HasPixel(H(), tabs->TabRect(1), RGB(161, 161, 146)));
  EXPECT_FALSE(HasPixel(H(), tabs->TabRect(0), RGB(101, 101, 101)));
}

TEST_F(XPTabControlTest, TabClickingRecordsTheLastPressedTab) {
  // -1 means no tab has been pressed yet.
  EXPECT_EQ(tabs->TabClicking, -1);
  int changes = 0;
  int clickingAtChange = -2;
  tabs->OnChange = [&](TObject *) {
    ++changes;
    // Reading TabClicking inside OnChange shows whether it has already been updated when the event
    // fires.
    clickingAtChange = tabs->TabClicking;
  };
  RECT r2 = tabs->TabRect(2);
  Press(H(), r2.left + 4, r2.top + 4);
  Release(H(), r2.left + 4, r2.top + 4);
  EXPECT_EQ(tabs->TabClicking, 2);
  EXPECT_EQ(tabs->TabIndex, 2);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(clickingAtChange, 2);  // set before the change events
  // On the body, and on the strip beyond the last tab: unchanged.
  Press(H(), 100, 100);
  Release(H(), 100, 100);
  Press(H(), r2.right + 5, r2.top + 4);
  Release(H(), r2.right + 5, r2.top + 4);
  EXPECT_EQ(tabs->TabClicking, 2);
  RECT r0 = tabs->TabRect(0);
  // The top-left pixel of TabRect(0) still counts as a hit on tab 0.
  Press(H(), r0.left, r0.top);
  Release(H(), r0.left, r0.top);
  EXPECT_EQ(tabs->TabClicking, 0);
}

}  // namespace

}  // namespace xp_tab_control_test
