/*
 * Tests how TXPPageControl paints on a form coloured P, with three sheets and the first sheet
 * active. It checks a white page colour, white faces with kTabLine outlines on unselected tabs, an
 * orange line above the selected tab, a blended shade beside the frame, and a repaint after a
 * click selects another tab.
 */
#include <gtest/gtest.h>

#include "controls/XPPageControl.h"
#include "controls/XPTabPainter.h"
#include "tests/controls/ControlsTestSupport.h"

namespace xp_page_control_test {

namespace {

using namespace controls_test;

constexpr COLORREF P = RGB(236, 233, 216);
constexpr COLORREF kTabLine = RGB(145, 167, 180);
constexpr COLORREF kOrange = RGB(230, 139, 44);
constexpr COLORREF kWhite = RGB(255, 255, 255);

class XPPageControlTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form->Color = static_cast<TColor>(P);
    pages = new TXPPageControl(form);
    pages->Parent = form;
    pages->SetBounds(10, 10, 300, 150);
    for (const char *caption : {"One", "Two", "Three"}) {
      auto *sheet = new TTabSheet(form);
      sheet->PageControl = pages;
      sheet->Caption = caption;
    }
    pages->ActivePageIndex = 0;
    ResetSimulatedInput();
    Pump();
  }
  TXPPageControl *pages = nullptr;
};

TEST_F(XPPageControlTest, TabsAndFrame) {
  HWND h = pages->Handle;
  PaintNow(h);
  EXPECT_EQ(static_cast<TColor>(pages->Color), static_cast<TColor>(kWhite));
  // Tab 2: tab 1's left edge lies under the selected tab 0.
  RECT r1 = pages->TabRect(2);
  // A tab that is not selected has a white face in the page control.
  EXPECT_EQ(PixelAt(h, r1.left + 1, r1.bottom - 1), kWhite);
  EXPECT_EQ(PixelAt(h, r1.left, r1.bottom - 2), kTabLine);
  EXPECT_EQ(PixelAt(h, r1.left + 6, r1.top + 1), kTabLine);
  RECT r0 = pages->TabRect(0);
  // One row above the selected tab's top edge, four pixels in, the orange line must show.
  EXPECT_EQ(PixelAt(h, r0.left + 4, r0.top - 1), kOrange);
  const int B0 = r0.bottom;
  // The page control's last column, five rows below the tabs, must hold exactly what XPTabBlend
  // gives for the form colour and RGB(145, 155, 156) with arguments 17 and 20.
  EXPECT_EQ(PixelAt(h, 299, B0 + 5), XPTabBlend(P, RGB(145, 155, 156), 17, 20));
  // Captions written from (L + 5, T + 4) for a normal tab: nothing of the
  // text left of that.
  for (int y = r1.top + 4; y < r1.bottom - 1; ++y)
    for (int x = r1.left + 1; x < r1.left + 5; ++x) EXPECT_EQ(PixelAt(h, x, y), kWhite) << x << "," << y;
  bool ink = false;
  for (int y = r1.top + 4; y < r1.bottom - 1 && !ink; ++y)
    for (int x = r1.left + 5; x < r1.right - 2 && !ink; ++x) ink = PixelAt(h, x, y) != kWhite;
  EXPECT_TRUE(ink);
}

TEST_F(XPPageControlTest, SelectingAPageRepaintsItsTab) {
  HWND h = pages->Handle;
  RECT r2 = pages->TabRect(2);
  // A click inside tab 2's rectangle makes page 2 active. After that, tab 0 is unselected and
  // shows a kTabLine top at T + 1, while the orange line moves above tab 2.
  Press(h, r2.left + 6, r2.top + 6);
  Release(h, r2.left + 6, r2.top + 6);
  EXPECT_EQ(pages->ActivePageIndex, 2);
  ResetSimulatedInput();
  PaintNow(h);
  EXPECT_EQ(PixelAt(h, r2.left + 4, r2.top - 1), kOrange);
  RECT r0 = pages->TabRect(0);
  EXPECT_EQ(PixelAt(h, r0.left + 6, r0.top + 1), kTabLine);
}

}  // namespace

}  // namespace xp_page_control_test
