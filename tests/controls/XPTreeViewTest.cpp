/*
 * Checks that a TXPTreeView ends up with none of the client, window or dialog-modal edges and no
 * WS_BORDER, but with WS_EX_STATICEDGE, and that it paints a one-colour frame at its outermost
 * pixels while the pixel just inside differs.
 */
#include <gtest/gtest.h>

#include "controls/XPTreeView.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {

using namespace controls_test;

class XPTreeViewTest : public ControlsTest {};

TEST_F(XPTreeViewTest, FlatFrameInPlaceOfTheSunkenEdge) {
  auto *tree = new TXPTreeView(form);
  tree->Parent = form;
  tree->SetBounds(20, 20, 150, 120);
  TTreeNode *root = tree->Items->Add(nullptr, "root");
  tree->Items->AddChild(root, "child");
  HWND h = tree->Handle;
  auto ex = static_cast<DWORD>(GetWindowLongPtrA(h, GWL_EXSTYLE));
  EXPECT_EQ(ex & (WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME), 0u);
  EXPECT_NE(ex & WS_EX_STATICEDGE, 0u);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(h, GWL_STYLE)) & WS_BORDER, 0u);
  PaintNow(h);
  for (POINT p : {POINT{0, 0}, POINT{149, 0}, POINT{0, 119}, POINT{149, 119}, POINT{75, 119}})
    EXPECT_EQ(PixelAt(h, p.x, p.y), RGB(127, 157, 185)) << p.x << "," << p.y;
  EXPECT_NE(PixelAt(h, 1, 60), RGB(127, 157, 185));
}

}  // namespace
