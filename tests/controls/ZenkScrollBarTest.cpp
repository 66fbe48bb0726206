/*
 * Tests TZenkScrollBar's owner-draw hook. When OnDraw is set, it receives the bar's whole 120x17
 * rectangle and its fill covers every pixel; without it the platform draws the usual arrows and
 * track. In both cases WM_ERASEBKGND returns 1 and leaves the pixels as they are. An owner-painted
 * bar still scrolls when its arrow is clicked. OwnerDraw installs a handler that records each
 * rectangle and fills it with kFace, so checking every pixel for kFace shows that owner painting
 * covered the bar.
 */
#include "controls/ZenkScrollBar.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/controls/ControlsTestSupport.h"

namespace zenk_scroll_bar_test {

using namespace controls_test;

namespace {

constexpr COLORREF kFace = RGB(12, 34, 56);
// Drawn straight onto the window DC, so any painting during the erase message would overwrite it.
constexpr COLORREF kMarker = RGB(255, 0, 255);

class ZenkScrollBarTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    bar = new TZenkScrollBar(form);
    bar->Parent = form;
    bar->SetBounds(10, 10, 120, 17);
    bar->SetParams(0, 0, 100);
    Pump();
  }
  void OwnerDraw() {
    bar->OnDraw = [this](TObject *sender, HDC dc, RECT *r) {
      EXPECT_EQ(sender, bar);
      rects.push_back(*r);
      HBRUSH b = CreateSolidBrush(kFace);
      FillRect(dc, r, b);
      // The brush is freed on every call, because OnDraw runs on every paint.
      DeleteObject(reinterpret_cast<HGDIOBJ>(b));
    };
  }
  HWND H() { return bar->Handle; }

  TZenkScrollBar *bar = nullptr;
  std::vector<RECT> rects;
};

TEST_F(ZenkScrollBarTest, OnDrawPaintsTheWholeBar) {
  OwnerDraw();
  PaintNow(H());
  ASSERT_FALSE(rects.empty());
  EXPECT_EQ(rects.back().left, 0);
  EXPECT_EQ(rects.back().top, 0);
  EXPECT_EQ(rects.back().right, 120);
  EXPECT_EQ(rects.back().bottom, 17);
  EXPECT_TRUE(AllPixels(H(), RECT{0, 0, 120, 17}, kFace));
}

TEST_F(ZenkScrollBarTest, WithoutOnDrawThePlatformPaints) {
  PaintNow(H());
  EXPECT_TRUE(rects.empty());
  EXPECT_FALSE(AllPixels(H(), RECT{0, 0, 120, 17}, kFace));
  // A uniform owner fill could not make the arrow button at x 8 differ from the track at x 60.
  EXPECT_NE(PixelAt(H(), 8, 8), PixelAt(H(), 60, 8));  // an arrow button and the track
}

TEST_F(ZenkScrollBarTest, NeverErasesItsBackground) {
  // The same erase check runs first with platform painting, then with OnDraw installed.
  for (bool owner : {false, true}) {
    SCOPED_TRACE(owner);
    if (owner) OwnerDraw();
    HDC dc = GetDC(H());
    SetPixel(dc, 60, 8, kMarker);
    EXPECT_EQ(bar->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    ReleaseDC(H(), dc);
    EXPECT_EQ(PixelAt(H(), 60, 8), kMarker);
  }
}

TEST_F(ZenkScrollBarTest, OwnerPaintedBarStillScrolls) {
  OwnerDraw();
  PaintNow(H());
  // x 115 lies inside the rightmost arrow of the 120-pixel bar, so one click steps the position
  // from 0 to 1.
  Press(H(), 115, 8);  // the right arrow
  Release(H(), 115, 8);
  EXPECT_EQ(bar->Position(), 1);
  EXPECT_TRUE(AllPixels(H(), RECT{0, 0, 120, 17}, kFace));
}

}  // namespace

}  // namespace zenk_scroll_bar_test
