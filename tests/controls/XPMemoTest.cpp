/*
 * Checks that TXPMemo clears WS_BORDER and the client, window and modal-frame edges, keeps
 * WS_EX_STATICEDGE, and paints a single one-pixel ring of FlatFrameColor around its 150 by 80
 * window, with its own Color directly inside, while the text it was given stays intact.
 */
#include "controls/XPMemo.h"

#include <gtest/gtest.h>

#include "controls/ControlFrame.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {

using namespace controls_test;

using XPMemoTest = ControlsTest;

TEST_F(XPMemoTest, TradesTheSunkenEdgeForAFlatOnePixelFrame) {
  auto *memo = new TXPMemo(form);
  memo->Parent = form;
  memo->SetBounds(10, 10, 150, 80);
  memo->Lines->Add("first");
  Pump();
  HWND h = memo->Handle;
  auto style = static_cast<DWORD>(GetWindowLongPtrA(h, GWL_STYLE));
  auto ex = static_cast<DWORD>(GetWindowLongPtrA(h, GWL_EXSTYLE));
  EXPECT_FALSE(style & WS_BORDER);
  EXPECT_FALSE(ex & (WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME));
  EXPECT_TRUE(ex & WS_EX_STATICEDGE);
  // The four corners and two edge midpoints cover every side of the ring.
  for (POINT p : {POINT{0, 0}, POINT{149, 0}, POINT{0, 79}, POINT{149, 79}, POINT{75, 0}, POINT{0, 40}})
    EXPECT_EQ(PixelAt(h, p.x, p.y), FlatFrameColor) << p.x << "," << p.y;
  // Only one ring: inside it lies the field.
  EXPECT_EQ(PixelAt(h, 1, 40), ColorToRGB(memo->Color));
  EXPECT_EQ(PixelAt(h, 148, 78), ColorToRGB(memo->Color));
  EXPECT_EQ(memo->Lines->Count, 1);
}

}  // namespace
