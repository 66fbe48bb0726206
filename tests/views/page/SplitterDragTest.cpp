/*
 * Tests splitter hit testing, the minimum pane sizes and the splitter drag, run as the page runs
 * it. BeginSplitterDrag picks a node and an edge from a packed mouse position. Each DragSplitter
 * call changes the node sizes and the remembered position, and reports whether anything moved.
 * Views are only placed by the full layout at the release. Dragging an outer edge inwards makes an
 * empty leaf for a new pane; at the release that leaf gets a blank view, or it is dropped when
 * there is no room for it.
 */
#include "views/page/SplitterDrag.h"

#include <gtest/gtest.h>

#include "tests/views/page/PaneTestSupport.h"
#include "views/page/PaneHitTest.h"
#include "views/page/PaneMinimum.h"

namespace splitter_drag_test {

namespace {

using namespace pane_test;
using panes::kCutHorizontal;
using panes::kCutVertical;
using panes::PackMousePos;

// A drag as the page runs it: button down, moves, button up (a full layout).
struct Drag {
  TestPage &page;
  // Null when the press hit no edge; To then does nothing.
  PaneNode *node = nullptr;
  int edge = 0;
  // The packed mouse position that DragSplitter last accepted, passed back in on each move.
  int32_t last = 0;
  int moved = 0;

  Drag(TestPage &p, int x, int y, bool zoomed = false) : page(p) {
    last = PackMousePos(x, y);
    node = panes::BeginSplitterDrag(page.root, last, zoomed, &edge, nullptr);
  }
  Drag &To(int x, int y, bool zoomed = false) {
    if (node != nullptr)
      moved +=
          panes::DragSplitter(node, edge, PackMousePos(x, y), last, zoomed, page.host, nullptr);
    return *this;
  }
  // The release is just a full layout of the page; only this makes or drops the new pane's view
  // and moves the views.
  void Release() { page.Layout(); }
};

// Three panes: A on the left, B over C on the right.
struct ThreePanes {
  // On a 601 x 401 node, a ends at x 300, b ends at y 200, and c starts at y 200.
  TestPage page{600, 400};
  TMultiViewChild *a = page.first;
  TMultiViewChild *b = page.Split(a, kCutVertical);
  TMultiViewChild *c = page.Split(b, kCutHorizontal);
};

// Root edges are hit on the client's own edge pixels, including x 600 past the last one, and inner
// edges within one pixel of the boundary. A point two pixels away (198, 202, 298, 302) or in the
// middle of a pane hits nothing.
TEST(PaneHitTest, EdgesFoundInPreOrder) {
  ThreePanes t;
  PaneNode *root = t.page.root;
  PaneNode *a = TestPage::NodeOf(t.a);
  PaneNode *b = TestPage::NodeOf(t.b);
  PaneNode *c = TestPage::NodeOf(t.c);
  PaneNode *right = b->Parent;
  // After the layout a is 301 wide (x 0..300), the right part starts at 300,
  // b is 201 high (y 0..200) and c starts at 200: neighbouring bands overlap
  // and the node met first in pre-order wins.
  struct Case {
    int x, y;
    PaneNode *want;
    int edge;
  };
  const Case cases[] = {
      {0, 100, root, kSideLeft},    {1, 100, root, kSideLeft},  {599, 100, root, kSideRight},
      {600, 100, root, kSideRight}, {300, 0, root, kSideTop},   {300, 399, root, kSideBottom},
      {299, 100, a, kSideRight},    {300, 100, a, kSideRight},  {301, 300, right, kSideLeft},
      {450, 199, b, kSideBottom},   {450, 200, b, kSideBottom}, {450, 201, c, kSideTop},
      {450, 198, nullptr, 0},       {450, 202, nullptr, 0},     {298, 100, nullptr, 0},
      {302, 300, nullptr, 0},       {150, 100, nullptr, 0},     {700, 100, nullptr, 0},
  };
  for (const Case &k : cases) {
    // Starting at -1 shows that a miss writes 0 into edge.
    int edge = -1;
    EXPECT_EQ(panes::HitTestEdge(root, PackMousePos(k.x, k.y), &edge), k.want) << k.x << "," << k.y;
    EXPECT_EQ(edge, k.edge) << k.x << "," << k.y;
  }
}

TEST(PaneHitTest, PackedPositionsAreSigned) {
  // x goes in the low 16 bits and y in the high 16 bits, as 0x00020005 for (5, 2). The unpackers
  // sign-extend, so -3 and -7 survive.
  const int32_t pos = PackMousePos(-3, -7);
  EXPECT_EQ(panes::PackedX(pos), -3);
  EXPECT_EQ(panes::PackedY(pos), -7);
  EXPECT_EQ(PackMousePos(5, 2), 0x00020005);
}

// A node counts one pane per leaf lying across the axis: the top node has a beside the right part
// and b over c, so it counts 2 both ways, while a node with no children counts 0.
TEST(PaneMinimum, PanesAcrossAndMinimumSizes) {
  ThreePanes t;
  PaneNode *top = t.page.root->First;
  PaneNode *right = TestPage::NodeOf(t.b)->Parent;
  PaneNode empty;
  struct Case {
    const PaneNode *node;
    int axis;
    int count;
  };
  const Case cases[] = {
      {top, panes::kAxisWidth, 2},    {top, panes::kAxisHeight, 2},   {right, panes::kAxisWidth, 1},
      {right, panes::kAxisHeight, 2}, {&empty, panes::kAxisWidth, 0},
  };
  for (const Case &k : cases) EXPECT_EQ(panes::CountPanesAcross(k.node, k.axis), k.count);

  // The minimum is 100 per pane across the width and 50 per pane across the height: 150 becomes
  // 200 and 99 becomes 100, with a return of 0. A size that already fits returns 1 unchanged, and
  // with 0 panes a negative size becomes 0.
  int32_t size = 150;
  EXPECT_EQ(panes::CheckMinimumSize(&size, top, panes::kAxisWidth), 0);
  EXPECT_EQ(size, 200);
  size = 99;
  EXPECT_EQ(panes::CheckMinimumSize(&size, right, panes::kAxisHeight), 0);
  EXPECT_EQ(size, 100);
  size = 250;
  EXPECT_EQ(panes::CheckMinimumSize(&size, top, panes::kAxisWidth), 1);
  EXPECT_EQ(size, 250);
  size = -20;
  EXPECT_EQ(panes::CheckMinimumSize(&size, &empty, panes::kAxisWidth), 0);
  EXPECT_EQ(size, 0);
}

TEST(SplitterDrag, InnerSplitterStopsAtTheMinimum) {
  struct Case {
    int leftPanes;  // side by side in the left part
    int toX;
    int32_t leftWidth;
  };
  // The splitter pixel is at Width - 1, so a move to x gives the left part width x + 1 (250 gives
  // 251) within its limits. One pane stops at 100 and two at 200. The right part keeps 100, so a
  // move to 560 stops at 502.
  const Case cases[] = {
      {1, 40, 100}, {2, 40, 200}, {1, 250, 251}, {1, 350, 351}, {1, 560, 502},
  };
  for (const Case &c : cases) {
    TestPage page(600, 300);
    TMultiViewChild *right = page.Split(page.first, kCutVertical);
    if (c.leftPanes == 2) page.Split(page.first, kCutVertical);
    PaneNode *left = page.root->First->First;
    const int32_t splitter = left->Left + left->Width - 1;
    Drag drag(page, splitter, 150);
    ASSERT_EQ(drag.node, left);
    ASSERT_EQ(drag.edge, kSideRight);
    drag.To(c.toX, 150);
    EXPECT_EQ(drag.moved, 1);
    EXPECT_EQ(left->Width, c.leftWidth) << c.leftPanes << " panes to " << c.toX;
    // last holds the splitter's clamped x, moved by the change in width from 301, with y stored as
    // 0.
    EXPECT_EQ(panes::PackedX(drag.last), splitter + (c.leftWidth - 301));
    EXPECT_EQ(panes::PackedY(drag.last), 0);
    // No window moves before the button is released.
    EXPECT_EQ(RecordingHost::Of(right).moves, 1);
    drag.Release();
    EXPECT_EQ(left->Width, c.leftWidth);
    EXPECT_EQ(page.RectOf(right).left, TestPage::NodeOf(right)->Left + 2);
  }
}

TEST(SplitterDrag, FurtherMovesBeyondTheStopDoNothing) {
  TestPage page(600, 300);
  page.Split(page.first, kCutVertical);
  // The splitter starts at x 300, and the move to 40 stops at width 100; the move on to 20 is past
  // the stop and changes nothing.
  Drag drag(page, 300, 150);
  drag.To(40, 150);
  ASSERT_EQ(drag.moved, 1);
  drag.To(20, 150);
  EXPECT_EQ(drag.moved, 1);
  EXPECT_EQ(page.root->First->First->Width, 100);
}

// A part already under its minimum (the page was made smaller) is not
// pushed wider by a drag towards it.
TEST(SplitterDrag, NeverMovesAgainstTheMouse) {
  // A 150 client gives a 151 node whose left part is 76, under the 100 minimum. Clamping would
  // push the splitter against a leftward mouse move, so the drag changes neither the width nor the
  // ratio.
  TestPage page(600, 300);
  page.Split(page.first, kCutVertical);
  page.client = RECT{0, 0, 150, 300};
  page.Layout();
  PaneNode *left = page.root->First->First;
  ASSERT_EQ(left->Width, 76);
  Drag drag(page, left->Width - 1, 150);
  ASSERT_EQ(drag.node, left);
  drag.To(left->Width - 6, 150);
  EXPECT_EQ(drag.moved, 0);
  EXPECT_EQ(left->Width, 76);
  EXPECT_FLOAT_EQ(left->Ratio, 0.5f);
}

TEST(SplitterDrag, OuterEdgeMakesANewPane) {
  struct Case {
    int width, height;
    int fromX, fromY, toX, toY;
    int side;      // of the new pane; 0: none is left after the release
    int32_t size;  // its width or height after the release
  };
  // The new pane is raised to its minimum (100 wide or 50 high) or takes the distance dragged. It
  // is dropped when the page cannot hold two panes: 150 wide is under 200 for a side cut, and 90
  // high is under 100 for a top or bottom cut.
  const Case cases[] = {
      {600, 400, 0, 200, 30, 200, kSideLeft, 100},
      {150, 400, 0, 200, 30, 200, 0, 0},
      {600, 400, 599, 200, 569, 200, kSideRight, 100},
      {600, 400, 600, 200, 300, 200, kSideRight, 300},
      {600, 400, 300, 0, 300, 20, kSideTop, 50},
      {600, 90, 300, 89, 300, 60, 0, 0},
      {600, 400, 300, 400, 300, 200, kSideBottom, 200},
  };
  for (const Case &c : cases) {
    TestPage page(c.width, c.height);
    Drag drag(page, c.fromX, c.fromY);
    ASSERT_EQ(drag.node, page.root) << c.fromX << "," << c.fromY;
    drag.To(c.toX, c.toY);
    ASSERT_EQ(drag.moved, 1);
    // After the first move the drag follows the new empty leaf, on its inner edge, and last holds
    // the raw mouse position.
    ASSERT_TRUE(drag.node->IsEmptyLeaf());
    EXPECT_EQ(drag.edge, OppositeSide(drag.node->Side));
    EXPECT_EQ(drag.last, PackMousePos(c.toX, c.toY));
    drag.Release();
    PaneNode *top = page.root->First;
    if (c.side == 0) {
      EXPECT_EQ(top, TestPage::NodeOf(page.first));
      EXPECT_EQ(page.host.Live(), 1);
      EXPECT_EQ(page.host.blankViews, 0);
      EXPECT_TRUE(SameRect(page.RectOf(page.first), RECT{2, 2, c.width - 2, c.height - 2}));
      continue;
    }
    // A pane on the left or top becomes First and one on the right or bottom becomes Second, with
    // the old pane in the other slot.
    const bool leading = c.side == kSideLeft || c.side == kSideTop;
    PaneNode *made = leading ? top->First : top->Second;
    PaneNode *kept = leading ? top->Second : top->First;
    EXPECT_EQ(made->Side, c.side);
    EXPECT_EQ(IsWidthSide(c.side) ? made->Width : made->Height, c.size);
    EXPECT_EQ(kept, TestPage::NodeOf(page.first));
    ASSERT_NE(made->View, nullptr);
    // Exactly one blank view is made at the release, and it gets one first show.
    EXPECT_EQ(page.host.blankViews, 1);
    EXPECT_EQ(RecordingHost::Of(made->View).firstShows, 1);
    EXPECT_TRUE(SameRect(page.RectOf(made->View), panes::ViewRectInPane(*made)));
    EXPECT_TRUE(SameRect(page.RectOf(page.first), panes::ViewRectInPane(*kept)));
  }
}

// A pane dragged in where it has no room is dropped at the release and the
// split beside it takes the page again, its panes where they were.
TEST(SplitterDrag, DroppedPaneGivesBackTheSplitBesideIt) {
  // The dropped pane leaves the earlier horizontal split directly under the root again, with its
  // Parent pointers and view rectangles as before the drag.
  TestPage page(150, 400);
  TMultiViewChild *bottom = page.Split(page.first, kCutHorizontal);
  const RECT topRect = page.RectOf(page.first), bottomRect = page.RectOf(bottom);
  Drag drag(page, 0, 200);
  drag.To(30, 200);
  ASSERT_EQ(drag.moved, 1);
  drag.Release();
  PaneNode *top = page.root->First;
  EXPECT_EQ(top->Parent, page.root);
  EXPECT_EQ(top->First, TestPage::NodeOf(page.first));
  EXPECT_EQ(top->Second, TestPage::NodeOf(bottom));
  EXPECT_EQ(top->First->Parent, top);
  EXPECT_EQ(top->Second->Parent, top);
  EXPECT_EQ(page.host.blankViews, 0);
  EXPECT_TRUE(SameRect(page.RectOf(page.first), topRect));
  EXPECT_TRUE(SameRect(page.RectOf(bottom), bottomRect));
}

TEST(SplitterDrag, EdgeDragGoesOnAtTheNewPanesInnerEdge) {
  TestPage page(600, 400);
  Drag drag(page, 0, 200);
  // The first move makes the new pane, and the second goes on at its right edge, widening it to
  // 250 and leaving the old pane 351 of the 601.
  drag.To(30, 200).To(250, 200);
  EXPECT_EQ(drag.moved, 2);
  EXPECT_EQ(drag.edge, kSideRight);
  EXPECT_EQ(drag.node->Width, 250);
  drag.Release();
  EXPECT_EQ(page.root->First->First->Width, 250);
  EXPECT_EQ(page.root->First->Second->Width, 351);
}

// An edge dragged across the whole page leaves the old content its minimum.
TEST(SplitterDrag, EdgeDragPastTheFarSideKeepsTheOldPane) {
  TestPage page(600, 400);
  Drag drag(page, 0, 200);
  // The new pane stops at 501 so that the old pane keeps its 100 minimum of the 601-wide node.
  drag.To(900, 200);
  ASSERT_EQ(drag.moved, 1);
  EXPECT_EQ(panes::PackedX(drag.last), 501);
  drag.Release();
  EXPECT_EQ(page.root->First->First->Width, 501);
  EXPECT_EQ(page.root->First->Second->Width, 100);
}

TEST(SplitterDrag, OutwardAndZoomedDragsDoNothing) {
  struct Case {
    int fromX, fromY, toX, toY;
    bool zoomed;
  };
  // Moves out from an outer edge, a move of zero, and any drag while zoomed change nothing.
  const Case cases[] = {
      {599, 200, 620, 200, false}, {0, 200, -10, 200, false}, {300, 1, 300, -5, false},
      {300, 399, 300, 450, false}, {0, 200, 0, 200, false},   {0, 200, 30, 200, true},
      {299, 200, 150, 200, true},
  };
  for (const Case &c : cases) {
    TestPage page(600, 400);
    page.Split(page.first, kCutVertical);
    PaneNode *top = page.root->First;
    const float ratio = top->First->Ratio;
    Drag drag(page, c.fromX, c.fromY);
    drag.To(c.toX, c.toY, c.zoomed);
    EXPECT_EQ(drag.moved, 0) << c.fromX << " to " << c.toX;
    EXPECT_EQ(page.root->First, top);
    EXPECT_FLOAT_EQ(top->First->Ratio, ratio);
    // A press while zoomed finds no node at all, so no drag can start.
    EXPECT_EQ(Drag(page, c.fromX, c.fromY, true).node, nullptr);
  }
}

}  // namespace

}  // namespace splitter_drag_test
