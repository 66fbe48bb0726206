// Splitter drags on a real page driven by mouse messages: the split
// cursors, the drag's minimum sizes, new panes dragged in from the outer
// edge, and the drags that do nothing.
#include "platform/user/Cursor.h"
#include "tests/views/page/PageFormTest.h"
#include "views/cmdbox/TranspWnd.h"

namespace {

using namespace pagetest;

class PageFormDrag : public PageFormTest {};

// The right pane is view 1 after the vertical cut, so the second command cuts the right column
// into an upper and a lower pane, which gives the page both a vertical and a horizontal splitter
// to probe.
TEST_F(PageFormDrag, EdgesShowTheSplitCursors) {
  OpenBlank(600, 400);
  Command(kMsgPaneSplitVertical, page->ViewAt(0));
  Command(kMsgPaneSplitHorizontal, page->ViewAt(1));
  struct Case {
    int x, y;
    TCursor cursor;
  };
  // Both halves of the page (601 pixels with the extra one) are 301 wide:
  // the left one ends at x 300, the right one starts there; likewise the
  // lower pane of the right column starts at y 200.
  const Case cases[] = {
      {300, 100, crHSplit}, {299, 100, crHSplit}, {298, 100, crDefault}, {450, 200, crVSplit},
      {450, 199, crVSplit}, {0, 100, crHSplit},   {598, 300, crDefault},
  };
  // Each point is reached by a move without the button, so only the page's Cursor property
  // changes; x 0 on the outer edge also shows the horizontal-split cursor, while 598,300 inside a
  // pane keeps the default one.
  for (const Case &c : cases) {
    MoveTo(c.x, c.y);
    EXPECT_EQ(page->Cursor, c.cursor) << c.x << "," << c.y;
  }
  // GetCursor checks the cursor handle really set for the window, not only the page's property.
  MoveTo(300, 100);
  EXPECT_EQ(GetCursor(), CursorHandle(crHSplit));
}

TEST_F(PageFormDrag, ADragHoldsTheCaptureAndMovesTheViewsOnlyAtTheEnd) {
  OpenBlank(600, 400);
  TMultiViewChild *left = page->ViewAt(0);
  Command(kMsgPaneSplitVertical, left);
  const RECT before = ViewRect(left);
  // Pressing on the splitter at x 300 starts the drag and captures the mouse, so moves that leave
  // the page still reach it.
  Press(300, 100);
  EXPECT_EQ(page->Dragging, 1);
  EXPECT_EQ(GetCapture(), page->Handle());
  TTranspWnd *overlay = TMultiViewMain::DragOverlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(IsWindowVisible(overlay->Handle()));
  // The node's width follows the mouse at once (x 250 gives 251, as x 300 gave 301), but the view
  // window keeps its old rectangle until release.
  MoveTo(250, 100);
  EXPECT_EQ(left->Node->Width, 251);
  EXPECT_TRUE(SameRect(ViewRect(left), before));
  Release(250, 100);
  EXPECT_EQ(page->Dragging, 0);
  EXPECT_EQ(page->DragEdge, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(IsWindowVisible(overlay->Handle()));
  // With the node 251 wide the view spans 2 to 248: two pixels inset on the left, and the right
  // edge at the node's width minus three, as 641 gives 638 on a new page.
  EXPECT_TRUE(SameRect(ViewRect(left), RECT{2, 2, 248, 398})) << Text(ViewRect(left));
}

// Dragging the splitter to x 40 stops at 100 pixels for each pane across the left part: 100 for
// one pane at width 600, 200 for two at width 800.
TEST_F(PageFormDrag, DraggingStopsAtTheMinimumOfThePanesAcross) {
  struct Case {
    int width;
    bool leftHoldsTwo;
    int32_t stop;
  };
  const Case cases[] = {{600, false, 100}, {800, true, 200}};
  for (const Case &c : cases) {
    OpenBlank(c.width, 300);
    TMultiViewChild *first = page->ViewAt(0);
    Command(kMsgPaneSplitVertical, first);
    // Cutting the first view again cuts it inside the left half, so the left part holds two panes
    // side by side.
    if (c.leftHoldsTwo) Command(kMsgPaneSplitVertical, first);
    // Root->First is the page's top cut; its First child is the whole left part, whatever it
    // holds.
    PaneNode *leftPart = page->Root->First->First;
    const int splitter = leftPart->Width;
    Drag(splitter, 150, 40, 150);
    EXPECT_EQ(leftPart->Width, c.stop) << c.width;
    // Each case deletes its page and pumps the messages so the next OpenBlank starts fresh; page
    // is nulled so TearDown does not delete it again.
    delete page;
    page = nullptr;
    Pump();
  }
}

TEST_F(PageFormDrag, APaneDraggedInFromTheEdgeGetsItsMinimumOrNothing) {
  struct Case {
    int width;
    int panes;
  };
  const Case cases[] = {{600, 2}, {150, 1}};
  for (const Case &c : cases) {
    OpenBlank(c.width, 300);
    TMultiViewChild *old = page->ViewAt(0);
    // Dragging from x 0 inward pulls a new pane in from the left edge; it gets 100 pixels although
    // released at 30, or no pane at all on a page 150 wide.
    Drag(0, 150, 30, 150);
    ASSERT_EQ(page->ViewCount(), c.panes) << c.width;
    if (c.panes == 2) {
      TMultiViewChild *made = page->ViewAt(1);
      EXPECT_EQ(made->Attr.Kind, 0);
      EXPECT_EQ(made->Node->Side, kSideLeft);
      EXPECT_EQ(made->Node->Width, 100);
      EXPECT_EQ(old->Node->Side, kSideRight);
      EXPECT_EQ(made->History->GetCount(), 0);
      EXPECT_TRUE(made->Ready);
    }
    // The root's child keeps its parent link whether a pane was added or not.
    EXPECT_EQ(page->Root->First->Parent, page->Root);
    delete page;
    page = nullptr;
    Pump();
  }
}

TEST_F(PageFormDrag, ADragFollowsEveryMoveUntilTheMinimum) {
  OpenBlank(600, 400);
  Command(kMsgPaneSplitHorizontal, page->ViewAt(0));
  PaneNode *top = page->Root->First->First;
  Press(150, 200);
  // The splitter follows each step of 40 pixels until the lower pane reaches its 50-pixel minimum;
  // y 390 would give 391, so the height stops at 351.
  for (int y = 230; y <= 390; y += 40) MoveTo(150, y);
  Release(150, 390);
  // The lower pane keeps 50 pixels of the 401.
  EXPECT_EQ(top->Height, 351);
}

TEST_F(PageFormDrag, AnOutwardDragDoesNothing) {
  OpenBlank(600, 300);
  TMultiViewChild *view = page->ViewAt(0);
  const RECT before = ViewRect(view);
  // From x 599 the drag goes past the right edge, away from the page, so no pane is made and the
  // only node stays in place.
  Drag(599, 150, 640, 150);
  EXPECT_EQ(page->ViewCount(), 1);
  EXPECT_TRUE(SameRect(ViewRect(view), before));
  EXPECT_EQ(page->Root->First, view->Node);
}

TEST_F(PageFormDrag, MovesWithoutTheButtonMoveNoSplitter) {
  OpenBlank(600, 300);
  Command(kMsgPaneSplitVertical, page->ViewAt(0));
  PaneNode *left = page->Root->First->First;
  MoveTo(300, 150);
  MoveTo(200, 150);
  // Without a press the splitter keeps its 301 pixels and no drag starts.
  EXPECT_EQ(left->Width, 301);
  EXPECT_EQ(page->Dragging, 0);
}

}  // namespace
