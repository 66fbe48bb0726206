/*
 * Checks that the check list box keeps a one-pixel flat frame on every outer edge after its first
 * paint, after an item is checked in code and after a click on an item. ExpectFrame walks all four
 * edges of the 120 by 80 control and stops at the first pixel that is not the frame colour.
 */
#include "controls/XPCheckListBox.h"

#include <gtest/gtest.h>

#include "tests/controls/ControlsTestSupport.h"

namespace {

using namespace controls_test;

class XPCheckListBoxTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    list = Add<TXPCheckListBox>(10, 10, 120, 80);
    list->Items->Add("one");
    list->Items->Add("two");
    list->Items->Add("three");
    PaintNow(list->Handle);
  }
  void ExpectFrame() {
    HWND h = list->Handle;
    const int w = 120, ht = 80;
    for (int x = 0; x < w; ++x) {
      ASSERT_EQ(PixelAt(h, x, 0), FlatFrameColor) << x;
      ASSERT_EQ(PixelAt(h, x, ht - 1), FlatFrameColor) << x;
    }
    for (int y = 0; y < ht; ++y) {
      ASSERT_EQ(PixelAt(h, 0, y), FlatFrameColor) << y;
      ASSERT_EQ(PixelAt(h, w - 1, y), FlatFrameColor) << y;
    }
    // A pixel one in from the left edge, below the three items, is not frame-coloured, so the
    // frame is exactly one pixel wide.
    EXPECT_NE(PixelAt(h, 1, ht / 2 + 30), FlatFrameColor);
  }

  TXPCheckListBox *list = nullptr;
};

TEST_F(XPCheckListBoxTest, FlatFrameAfterEveryPaint) {
  ExpectFrame();
  // Checking an item repaints; the frame comes back over it.
  list->Checked[1] = true;
  Pump();
  PaintNow(list->Handle);
  ExpectFrame();
  EXPECT_TRUE(list->Checked[1]);
  // The click at row 5 lands on the first item.
  SimulateMouseButton(list->Handle, WM_LBUTTONDOWN, 30, 5);
  SimulateMouseButton(list->Handle, WM_LBUTTONUP, 30, 5);
  Pump();
  ExpectFrame();
}

}  // namespace
