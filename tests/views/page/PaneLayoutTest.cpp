/*
 * Tests pane layout and the split tree through a headless TestPage, whose RecordingHost records
 * each view's rectangle, visibility, first-show count and destruction. The cases cover turning
 * ratios into pixels, where the parts of a cut land, the size rule for cutting, closing panes,
 * zoom and restore, and deleting the tree. Each test builds a page, changes the tree through the
 * panes functions, lays it out again, and then compares node geometry with the rectangles the host
 * recorded.
 */
#include "views/page/PaneLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/views/page/PaneTestSupport.h"
#include "views/page/PaneTree.h"

namespace {

using namespace pane_test;
using panes::kCutHorizontal;
using panes::kCutVertical;

// The pane node is one pixel larger than the client area (640 x 480 gives 641 x 481), and its view
// sits two pixels in from each side: 2..638 by 2..478. Building the page lays it out once, so the
// blank view has had exactly one first show posted and points back at its node.
TEST(PaneLayout, NewPageHasOneShownPaneInsetByTwo) {
  TestPage page(640, 480);
  EXPECT_EQ(page.root->Width, 641);
  EXPECT_EQ(page.root->Height, 481);
  EXPECT_TRUE(SameRect(page.RectOf(page.first), RECT{2, 2, 638, 478}));
  const ViewRecord &v = RecordingHost::Of(page.first);
  EXPECT_TRUE(v.shown);
  EXPECT_EQ(v.firstShows, 1);
  EXPECT_EQ(v.node, page.root->First);
  EXPECT_EQ(page.root->First->View, page.first);
}

TEST(PaneLayout, ReadyViewGetsNoFirstShow) {
  TestPage page(300, 200);
  RecordingHost::Of(page.first).ready = true;
  // A second layout of a view already marked ready posts no further first show, so the count stays
  // at the one from construction.
  page.Layout();
  EXPECT_EQ(RecordingHost::Of(page.first).firstShows, 1);
}

// ScaledSize holds the ratio within 0..1 and then rounds size times ratio half up: 301 * 0.5 =
// 150.5 gives 151, and 601 * (100 / 601) gives 100 despite float error. NaN counts as 0 and
// infinity as the whole size.
TEST(PaneLayout, RatiosBecomePixelsRoundedHalfUp) {
  struct Case {
    int32_t size;
    float ratio;
    int32_t want;
  };
  const Case cases[] = {
      {301, 0.5f, 151},
      {300, 0.5f, 150},
      {601, 100.0f / 601.0f, 100},
      {400, 0.0f, 0},
      {400, 1.0f, 400},
      // A damaged tree's ratios are held within 0..1.
      {400, -1.0f, 0},
      {400, 5.0f, 400},
      {400, std::numeric_limits<float>::quiet_NaN(), 0},
      {400, std::numeric_limits<float>::infinity(), 400},
  };
  for (const Case &c : cases)
    EXPECT_EQ(panes::ScaledSize(c.size, c.ratio), c.want) << c.size << " " << c.ratio;
  // RoundHalfUp caps a huge double at 1 << 24 and turns NaN into 0.
  EXPECT_EQ(panes::RoundHalfUp(1e300), 1 << 24);
  EXPECT_EQ(panes::RoundHalfUp(std::nan("")), 0);
}

// The second part is what is left of the parent, so it ends at the parent's right or bottom edge:
// 301 wide gives the right part Left 150 and width 151, and cutting its 201 height gives the
// bottom Top 100 and height 101.
TEST(PaneLayout, RightAndBottomPartsEndAtTheParentsEdge) {
  TestPage page(300, 200);  // the pane node is 301 x 201
  TMultiViewChild *right = page.Split(page.first, kCutVertical);
  const PaneNode *r = TestPage::NodeOf(right);
  EXPECT_EQ(r->Width, 151);
  EXPECT_EQ(r->Left, 150);
  TMultiViewChild *bottom = page.Split(right, kCutHorizontal);
  const PaneNode *b = TestPage::NodeOf(bottom);
  EXPECT_EQ(b->Height, 101);
  EXPECT_EQ(b->Top, 100);
  EXPECT_EQ(b->Left, 150);
}

// A vertical cut needs a width of at least 200 and a horizontal cut a height of at least 100; the
// other dimension is not checked, and an unknown direction is refused.
TEST(PaneSplit, SizeRuleRefusesSmallPanes) {
  struct Case {
    int direction;
    int32_t width, height;
    bool accepted;
  };
  const Case cases[] = {
      {kCutVertical, 199, 400, false},
      {kCutVertical, 200, 400, true},
      {kCutHorizontal, 400, 99, false},
      {kCutHorizontal, 400, 100, true},
      {kCutVertical, 400, 40, true},
      {kCutHorizontal, 60, 400, true},
      {0, 400, 400, false},
  };
  for (const Case &c : cases) {
    PaneNode node;
    node.Width = c.width;
    node.Height = c.height;
    EXPECT_EQ(panes::CanSplitPane(node, c.direction), c.accepted)
        << c.direction << " " << c.width << " x " << c.height;
  }
}

TEST(PaneSplit, CutsShareThePaneAndKeepTheOldViewFirst) {
  struct Case {
    int direction;
    int32_t width, height;
    RECT kept, fresh;  // left, top, width, height of the two nodes
  };
  const Case cases[] = {
      {kCutVertical, 300, 200, {0, 0, 150, 200}, {150, 0, 150, 200}},
      {kCutVertical, 200, 200, {0, 0, 100, 200}, {100, 0, 100, 200}},
      {kCutVertical, 301, 200, {0, 0, 150, 200}, {150, 0, 151, 200}},
      {kCutHorizontal, 300, 100, {0, 0, 300, 50}, {0, 50, 300, 50}},
      {kCutHorizontal, 300, 101, {0, 0, 300, 50}, {0, 50, 300, 51}},
  };
  for (const Case &c : cases) {
    // The client is one pixel smaller, so the cut node's size equals c.width x c.height.
    TestPage page(c.width - 1, c.height - 1);  // the pane node is one pixel larger
    PaneNode *cut = page.root->First;
    ASSERT_EQ(cut->Width, c.width);
    // The cut node becomes an inner node with no view; the old view moves to First and the new one
    // to Second, both with ratio 0.5, and on an odd size the extra pixel goes to Second (301 gives
    // 150 + 151).
    TMultiViewChild *made = panes::SplitPane(cut, 0.5f, c.direction, page.Factory(0), page.host);
    ASSERT_NE(made, nullptr);
    const PaneNode *kept = TestPage::NodeOf(page.first);
    const PaneNode *fresh = TestPage::NodeOf(made);
    EXPECT_EQ(cut->View, nullptr);
    EXPECT_EQ(cut->First, kept);
    EXPECT_EQ(cut->Second, fresh);
    EXPECT_EQ(kept->Side, c.direction == kCutVertical ? kSideLeft : kSideTop);
    EXPECT_EQ(fresh->Side, c.direction == kCutVertical ? kSideRight : kSideBottom);
    EXPECT_FLOAT_EQ(kept->Ratio, 0.5f);
    EXPECT_FLOAT_EQ(fresh->Ratio, 0.5f);
    EXPECT_TRUE(SameRect(RECT{kept->Left, kept->Top, kept->Width, kept->Height}, c.kept))
        << c.width;
    EXPECT_TRUE(SameRect(RECT{fresh->Left, fresh->Top, fresh->Width, fresh->Height}, c.fresh))
        << c.width;
  }
}

TEST(PaneSplit, SplitNodeCannotBeCutAgain) {
  TestPage page(400, 300);
  page.Split(page.first, kCutVertical);
  // root->First is now an inner node, so SplitPane refuses it and creates no view, leaving two
  // live views.
  EXPECT_EQ(panes::SplitPane(page.root->First, 0.5f, kCutVertical, page.Factory(0), page.host),
            nullptr);
  EXPECT_EQ(page.host.Live(), 2);
}

TEST(PaneClose, SiblingTakesTheParentsPlace) {
  TestPage page(600, 400);
  const RECT whole = page.RectOf(page.first);
  TMultiViewChild *right = page.Split(page.first, kCutVertical);
  // ClosePane destroys the right view and returns the parent, which is now a leaf holding the
  // first view; laying out only that node gives the view back its rectangle from before the cut.
  PaneNode *parent = panes::ClosePane(TestPage::NodeOf(right), page.host);
  ASSERT_EQ(parent, page.root->First);
  panes::PaneLayout(page.host, nullptr).LayoutNode(parent, true, true);
  EXPECT_TRUE(RecordingHost::Of(right).destroyed);
  EXPECT_EQ(TestPage::NodeOf(page.first), page.root->First);
  EXPECT_TRUE(page.root->First->IsLeaf());
  EXPECT_TRUE(SameRect(page.RectOf(page.first), whole));
}

TEST(PaneClose, SplitSiblingMovesUpWithItsPanes) {
  TestPage page(600, 400);
  TMultiViewChild *right = page.Split(page.first, kCutVertical);
  TMultiViewChild *bottom = page.Split(right, kCutHorizontal);
  // Closing the left pane while its sibling is split moves the sibling's two children up under the
  // top node, with their Parent pointers reset; the 401-high node splits at 200, so the views sit
  // at 2..198 and 202..398.
  ASSERT_NE(panes::ClosePane(TestPage::NodeOf(page.first), page.host), nullptr);
  page.Layout();
  PaneNode *top = page.root->First;
  EXPECT_EQ(top->First, TestPage::NodeOf(right));
  EXPECT_EQ(top->Second, TestPage::NodeOf(bottom));
  EXPECT_EQ(top->First->Parent, top);
  EXPECT_EQ(top->Second->Parent, top);
  EXPECT_TRUE(SameRect(page.RectOf(right), RECT{2, 2, 598, 198}));
  EXPECT_TRUE(SameRect(page.RectOf(bottom), RECT{2, 202, 598, 398}));
}

TEST(PaneClose, OnlyPaneStays) {
  TestPage page(600, 400);
  // The only pane cannot be closed: ClosePane returns null and its view stays alive.
  EXPECT_EQ(panes::ClosePane(page.root->First, page.host), nullptr);
  EXPECT_EQ(page.root->First->View, page.first);
  EXPECT_EQ(page.host.Live(), 1);
}

TEST(PaneZoom, ZoomAndRestoreGiveBackEveryRectangle) {
  TestPage page(800, 600);
  TMultiViewChild *right = page.Split(page.first, kCutVertical);
  TMultiViewChild *bottom = page.Split(right, kCutHorizontal);
  TMultiViewChild *views[] = {page.first, right, bottom};
  RECT before[3];
  for (int i = 0; i < 3; ++i) before[i] = page.RectOf(views[i]);

  // ZoomIn gives the zoomed view the whole client area, two pixels in from each side, and hides
  // every other view.
  panes::PaneLayout(page.host, right).ZoomIn(page.root, page.client);
  EXPECT_TRUE(SameRect(page.RectOf(right), RECT{2, 2, 798, 598}));
  EXPECT_TRUE(RecordingHost::Of(right).shown);
  EXPECT_FALSE(RecordingHost::Of(page.first).shown);
  EXPECT_FALSE(RecordingHost::Of(bottom).shown);

  // A resize while zoomed keeps the others hidden.
  page.client = RECT{0, 0, 700, 500};
  // Laying out with the zoomed view passed keeps the zoom on a resize: the view follows the new
  // client size and the others stay hidden.
  page.Layout(right);
  EXPECT_TRUE(SameRect(page.RectOf(right), RECT{2, 2, 698, 498}));
  EXPECT_FALSE(RecordingHost::Of(page.first).shown);

  page.client = RECT{0, 0, 800, 600};
  // A layout with no zoomed view restores each view's rectangle from before the zoom and shows
  // them all again.
  page.Layout();
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(SameRect(page.RectOf(views[i]), before[i])) << i;
    EXPECT_TRUE(RecordingHost::Of(views[i]).shown) << i;
  }
}

TEST(PaneTree, DeleteTreeDestroysEveryViewOnce) {
  auto *page = new TestPage(800, 600);
  TMultiViewChild *right = page->Split(page->first, kCutVertical);
  page->Split(right, kCutHorizontal);
  page->Split(page->first, kCutHorizontal);
  EXPECT_EQ(page->host.Live(), 4);
  // The page is on the heap so that its destructor runs here: DeleteTree must destroy all four
  // views, the destructor checks that none is live, and DestroyView fails the test on a second
  // destroy.
  delete page;  // checks that none is left and none destroyed twice
}

}  // namespace
