/*
 * Checks that TOwnerDrawPanel paints only its colour and child controls unless OnDraw is set, in
 * which case OnDraw covers the whole client area. It also checks that erase requests succeed
 * without touching pixels, and that left-button, cursor, hit-test and min/max-info messages reach
 * the panel's handlers. The fixture builds a bevelled, captioned panel before each test and pumps
 * messages so its window exists before H() reads the handle.
 */
#include "controls/Ownerdrawpanel.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/StdCtrls.h"
#include "tests/controls/ControlsTestSupport.h"

// The tests in a namespace of their own: the usings below reach no other
// source compiled in the same batch.
namespace ownerdrawpanel_test {

using namespace controls_test;

namespace {

constexpr COLORREF kPanel = RGB(30, 60, 90);
constexpr COLORREF kDrawn = RGB(250, 128, 0);
// kMarker differs from both other colours, so finding it proves the label's text or a hand-set
// pixel is still there.
constexpr COLORREF kMarker = RGB(255, 0, 255);

class OwnerDrawPanelTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    panel = new TOwnerDrawPanel(form);
    panel->Parent = form;
    panel->SetBounds(20, 20, 100, 60);
    panel->Color = static_cast<TColor>(kPanel);
    panel->Caption = "Panel";
    panel->BevelOuter = bvRaised;
    // These count the base mouse events, so the tests can tell whether the left-button handlers
    // replace them.
    panel->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int, int) { ++baseDowns; };
    panel->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int, int) { ++baseUps; };
    // Lets the panel's window be created and laid out before any test paints or sends messages to
    // it.
    Pump();
  }
  HWND H() { return panel->Handle; }

  TOwnerDrawPanel *panel = nullptr;
  int baseDowns = 0, baseUps = 0;
};

TEST_F(OwnerDrawPanelTest, WithoutOnDrawOnlyTheColourShows) {
  PaintNow(H());
  // The caption and raised bevel set in SetUp must not show: every pixel of the 100x60 client area
  // is the plain colour.
  EXPECT_TRUE(AllPixels(H(), RECT{0, 0, 100, 60}, kPanel));
}

// A label placed on the panel shows over its colour.
TEST_F(OwnerDrawPanelTest, ALabelOnThePanelIsPainted) {
  auto *label = new TLabel(form);
  label->Parent = panel;
  label->SetBounds(10, 10, 60, 16);
  label->Caption = "MMMM";
  label->Font->Color = static_cast<TColor>(kMarker);
  label->Transparent = true;
  Pump();
  PaintNow(H());
  bool inked = false;
  // The label spans x 10..69 and y 10..25 in panel coordinates; the scan stops at the first marker
  // pixel.
  for (int y = 10; y < 26 && !inked; ++y)
    for (int x = 10; x < 70 && !inked; ++x) inked = PixelAt(H(), x, y) == kMarker;
  EXPECT_TRUE(inked);
  delete label;
}

TEST_F(OwnerDrawPanelTest, OnDrawPaintsEverything) {
  std::vector<RECT> rects;
  panel->OnDraw = [&](TObject *sender, HDC dc, RECT *r) {
    EXPECT_EQ(sender, panel);
    rects.push_back(*r);
    HBRUSH b = CreateSolidBrush(kDrawn);
    FillRect(dc, r, b);
    DeleteObject(reinterpret_cast<HGDIOBJ>(b));
  };
  PaintNow(H());
  ASSERT_FALSE(rects.empty());
  // The last rectangle handed to OnDraw reaches the far corner of the 100x60 client area.
  EXPECT_EQ(rects.back().right, 100);
  EXPECT_EQ(rects.back().bottom, 60);
  EXPECT_TRUE(AllPixels(H(), RECT{0, 0, 100, 60}, kDrawn));
}

TEST_F(OwnerDrawPanelTest, NeverErases) {
  HDC dc = GetDC(H());
  SetPixel(dc, 5, 5, kMarker);
  // Answering 1 tells Windows the background is erased, yet the marker pixel survives, so nothing
  // was painted.
  EXPECT_EQ(panel->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
  ReleaseDC(H(), dc);
  EXPECT_EQ(PixelAt(H(), 5, 5), kMarker);
}

TEST_F(OwnerDrawPanelTest, LeftButtonHandlersTakeThePressFromTheBase) {
  std::vector<POINT> downs, ups;
  Press(H(), 10, 12);
  Release(H(), 10, 12);
  // With no left-button handlers set, the base events fire once each.
  EXPECT_EQ(baseDowns, 1);
  EXPECT_EQ(baseUps, 1);
  panel->OnLButtonDown = [&](TObject *sender, int x, int y) {
    EXPECT_EQ(sender, panel);
    downs.push_back(POINT{x, y});
  };
  panel->OnLButtonUp = [&](TObject *, int x, int y) { ups.push_back(POINT{x, y}); };
  Press(H(), 10, 12);
  Release(H(), 30, 40);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].x, 10);
  EXPECT_EQ(downs[0].y, 12);
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(ups[0].x, 30);
  EXPECT_EQ(ups[0].y, 40);
  // Still 1: once the handlers are set, the base OnMouseDown and OnMouseUp no longer run.
  EXPECT_EQ(baseDowns, 1);
  EXPECT_EQ(baseUps, 1);
  // A negative position (possible under capture) arrives unsigned.
  EXPECT_EQ(SendMessageA(H(), WM_LBUTTONDOWN, 0, MAKELPARAM(static_cast<WORD>(-3), 7)), 0);
  // The low word of -3 is 65533; the handler gets it without sign extension.
  EXPECT_EQ(downs.back().x, 65533);
  EXPECT_EQ(downs.back().y, 7);
}

TEST_F(OwnerDrawPanelTest, SetCursorHandlerAnswersWhenItHandled) {
  std::vector<int> codes;
  bool handle = true;
  panel->OnSetCursor = [&](TObject *, int hitTest, bool *handled) {
    EXPECT_FALSE(*handled);  // starts as false
    codes.push_back(hitTest);
    *handled = handle;
  };
  // A handler that sets handled makes the message return 1; one that leaves it false yields 0
  // here.
  EXPECT_EQ(SendMessageA(H(), WM_SETCURSOR, reinterpret_cast<WPARAM>(H()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), 1);
  handle = false;
  panel->Cursor = crDefault;
  EXPECT_EQ(SendMessageA(H(), WM_SETCURSOR, reinterpret_cast<WPARAM>(H()), MAKELPARAM(7, WM_MOUSEMOVE)), 0);
  EXPECT_EQ(codes, (std::vector<int>{HTCLIENT, 7}));
}

TEST_F(OwnerDrawPanelTest, NcHittestHandlerGivesTheResult) {
  // With no handler, a point inside the panel hits HTCLIENT.
  EXPECT_EQ(SendMessageA(H(), WM_NCHITTEST, 0, MAKELPARAM(30, 30)), HTCLIENT);
  int gotX = -1, gotY = -1;
  panel->OnNcHittest = [&](TObject *, int x, int y, LRESULT *result) {
    gotX = x;
    gotY = y;
    *result = HTCAPTION;
  };
  EXPECT_EQ(SendMessageA(H(), WM_NCHITTEST, 0, MAKELPARAM(30, 40)), HTCAPTION);
  EXPECT_EQ(gotX, 30);
  EXPECT_EQ(gotY, 40);
}

TEST_F(OwnerDrawPanelTest, MouseInputAsksHitTestThenCursor) {
  std::vector<int> codes;
  panel->OnNcHittest = [](TObject *, int, int, LRESULT *result) { *result = HTCAPTION; };
  panel->OnSetCursor = [&](TObject *, int hitTest, bool *handled) {
    codes.push_back(hitTest);
    *handled = true;
  };
  // A real mouse move makes Windows hit-test first and hand that result to WM_SETCURSOR, so the
  // cursor handler sees HTCAPTION.
  MoveTo(H(), 10, 10);
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.back(), HTCAPTION);
}

TEST_F(OwnerDrawPanelTest, MinMaxInfoGoesToTheHandler) {
  // The record itself is the handler's business; the panel passes it on.
  MINMAXINFO record{};
  MINMAXINFO *mmi = &record;
  MINMAXINFO *got = nullptr;
  panel->OnGetMinMaxInfo = [&](TObject *sender, MINMAXINFO *p) {
    EXPECT_EQ(sender, panel);
    got = p;
  };
  // The handler receives the very pointer sent in lParam, and the message returns 0.
  EXPECT_EQ(SendMessageA(H(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(mmi)), 0);
  EXPECT_EQ(got, mmi);
}

}  // namespace

}  // namespace ownerdrawpanel_test
