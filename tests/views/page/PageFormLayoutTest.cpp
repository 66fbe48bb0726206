// The page form: a new page, cuts with the size rule, closing, zooming and
// the messages the page answers itself, on a real page in an MDI main form.
#include "tests/views/page/PageFormTest.h"
#include "views/cmdbox/CmdBoxGlyphs.h"
#include "views/cmdbox/MVCmdBox.h"

namespace {

using namespace pagetest;

// The fixture adds nothing to PageFormTest; it only groups these tests under their own name.
class PageFormLayout : public PageFormTest {};

TEST_F(PageFormLayout, ANewPageHasOneActiveBlankPaneInsetByTwo) {
  OpenBlank(640, 480);
  ASSERT_EQ(page->ViewCount(), 1);
  TMultiViewChild *view = page->ViewAt(0);
  EXPECT_EQ(view->Attr.Kind, 0);
  EXPECT_EQ(page->ActivePane, view);
  EXPECT_TRUE(view->IsActive);
  EXPECT_TRUE(view->Ready);
  EXPECT_EQ(page->Root->First->View, view);
  // The root is one pixel wider than the 640-pixel client area, and the view sits two pixels
  // inside it: 2 to 638 across and 2 to 478 down.
  EXPECT_EQ(page->Root->Width, 641);
  EXPECT_TRUE(SameRect(ViewRect(view), RECT{2, 2, 638, 478})) << Text(ViewRect(view));
  EXPECT_TRUE(IsWindowVisible(view->Handle()));
  // The page's window is a child of the host form's window.
  EXPECT_EQ(GetParent(page->Handle()), host->Handle());
}

TEST_F(PageFormLayout, AVerticalCutOfThreeHundredPixelsGivesTwoHalves) {
  OpenBlank(299, 200);  // the pane is 300 pixels wide
  TMultiViewChild *old = page->ViewAt(0);
  // A 300-pixel pane cut vertically gives two nodes of 150 with ratio 0.5; the old view stays on
  // the left and stays active, the new blank one goes right.
  Command(kMsgPaneSplitVertical, old);
  ASSERT_EQ(page->ViewCount(), 2);
  TMultiViewChild *made = page->ViewAt(1);
  EXPECT_EQ(old->Node->Side, kSideLeft);
  EXPECT_EQ(old->Node->Width, 150);
  EXPECT_FLOAT_EQ(old->Node->Ratio, 0.5f);
  EXPECT_EQ(made->Node->Side, kSideRight);
  EXPECT_EQ(made->Node->Width, 150);
  EXPECT_EQ(made->Attr.Kind, 0);
  EXPECT_EQ(page->ActivePane, old);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PageFormLayout, CutsOfPanesTooSmallAreRefusedWithTheMessage) {
  struct Case {
    UINT command;
    int width, height;  // the client area; the pane is one pixel more
    bool accepted;
  };
  // A pane is cut only from 200 pixels across or 100 down: clients of 199 and 99 make panes of
  // exactly that size and are accepted, one pixel less is refused.
  const Case cases[] = {
      {kMsgPaneSplitVertical, 198, 300, false},
      {kMsgPaneSplitVertical, 199, 300, true},
      {kMsgPaneSplitHorizontal, 300, 98, false},
      {kMsgPaneSplitHorizontal, 300, 99, true},
  };
  for (const Case &c : cases) {
    // The recorder keeps its boxes across the loop, so each case clears them first.
    boxes.clear();
    OpenBlank(c.width, c.height);
    Command(c.command, page->ViewAt(0));
    EXPECT_EQ(page->ViewCount(), c.accepted ? 2 : 1) << c.width << "x" << c.height;
    if (c.accepted) {
      EXPECT_TRUE(boxes.empty());
    } else {
      // A refused cut shows one box, topmost with the error icon, with this exact text and
      // caption.
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, "已有窗口太小，无法切分。  ");
      EXPECT_EQ(boxes[0].caption, "提示");
      EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_TOPMOST | MB_ICONERROR));
    }
    delete page;
    page = nullptr;
    Pump();
  }
}

TEST_F(PageFormLayout, ClosingTheRightPaneGivesTheLeftOneTheWholePage) {
  OpenBlank(400, 300);
  TMultiViewChild *left = page->ViewAt(0);
  Command(kMsgPaneSplitVertical, left);
  TMultiViewChild *right = page->ViewAt(1);
  // The right pane is made active first so closing it must hand the active pane back to the left
  // one.
  page->SetActivePane(right);
  Command(kMsgPaneClose, right);
  ASSERT_EQ(page->ViewCount(), 1);
  EXPECT_EQ(page->Root->First->View, left);
  EXPECT_EQ(left->Node, page->Root->First);
  EXPECT_EQ(page->ActivePane, left);
  EXPECT_TRUE(SameRect(ViewRect(left), RECT{2, 2, 398, 298})) << Text(ViewRect(left));
  // The only pane stays.
  Command(kMsgPaneClose, left);
  EXPECT_EQ(page->ViewCount(), 1);
}

TEST_F(PageFormLayout, ZoomAndRestoreGiveBackEveryRectangle) {
  OpenBlank(600, 400);
  Command(kMsgPaneSplitVertical, page->ViewAt(0));
  Command(kMsgPaneSplitHorizontal, page->ViewAt(1));
  Command(kMsgPaneSplitHorizontal, page->ViewAt(0));
  // Collected in pre-order, the views are the left column's upper and lower panes, then the right
  // column's upper and lower ones; views[2] is the right column's upper pane.
  const std::vector<TMultiViewChild *> views = TreeViews();
  ASSERT_EQ(views.size(), 4u);
  std::vector<RECT> before;
  for (TMultiViewChild *v : views) before.push_back(ViewRect(v));
  TMultiViewChild *zoomed = views[2];
  Command(kMsgPaneZoom, zoomed);
  EXPECT_EQ(page->ZoomedPane, zoomed);
  EXPECT_EQ(page->ActivePane, zoomed);
  // The zoomed pane takes the whole page with the usual two-pixel inset; the others are hidden.
  EXPECT_TRUE(SameRect(ViewRect(zoomed), RECT{2, 2, 598, 398}));
  EXPECT_EQ(zoomed->CmdBox->Button(0), kCmdRestore);
  for (TMultiViewChild *v : views) EXPECT_EQ(IsWindowVisible(v->Handle()) != 0, v == zoomed);
  // Zooming posts at least one subscription rebuild to the host form, which records messages from
  // WM_USER up.
  EXPECT_EQ(host->Count(kMsgRebuildSubscription) >= 1, true);
  // Zooming another pane gives the first its zoom button back.
  Command(kMsgPaneZoom, views[0]);
  EXPECT_EQ(zoomed->CmdBox->Button(0), kCmdZoom);
  EXPECT_FALSE(zoomed->IsZoomed);
  // Restore is sent for views[0], the pane zoomed last, and every pane gets back the exact
  // rectangle it had before the first zoom.
  Command(kMsgPaneRestore, views[0]);
  EXPECT_EQ(page->ZoomedPane, nullptr);
  EXPECT_EQ(views[0]->CmdBox->Button(0), kCmdZoom);
  for (size_t i = 0; i < views.size(); ++i) {
    EXPECT_TRUE(SameRect(ViewRect(views[i]), before[i])) << i << ": " << Text(ViewRect(views[i]));
    EXPECT_TRUE(IsWindowVisible(views[i]->Handle()));
  }
}

TEST_F(PageFormLayout, WhileZoomedNoCutNoCloseNoDrag) {
  OpenBlank(600, 400);
  Command(kMsgPaneSplitVertical, page->ViewAt(0));
  TMultiViewChild *left = page->ViewAt(0);
  Command(kMsgPaneZoom, left);
  // While a pane is zoomed the cut and the close are ignored, so two panes remain; the drag from
  // the outer edge then starts nothing and takes no capture.
  Command(kMsgPaneSplitHorizontal, left);
  Command(kMsgPaneClose, left);
  EXPECT_EQ(page->ViewCount(), 2);
  Drag(0, 200, 150, 200);
  EXPECT_EQ(page->Dragging, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(page->ViewCount(), 2);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PageFormLayout, ThePageAnswersSomeMessagesItself) {
  OpenBlank(300, 200);
  // The page reports the background as erased by returning 1.
  EXPECT_EQ(SendMessageA(page->Handle(), WM_ERASEBKGND, 0, 0), 1);
  // Minimizing and restoring through system commands leaves the page visible at its 300 by 200
  // size.
  SendMessageA(page->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  SendMessageA(page->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_TRUE(IsWindowVisible(page->Handle()));
  EXPECT_EQ(page->Width, 300);
  EXPECT_EQ(page->Height, 200);
}

// The active pane gets the page's key presses.
class KeyView : public TMultiViewChild {
 public:
  KeyView(ViewPage *p, PaneNode *node) : TMultiViewChild(p, node, nullptr, nullptr) {}
  std::vector<WPARAM> keys;
  // Records the key code of each WM_KEYDOWN, then hands the message on to the usual handling.
  void WndProc(TMessage &Message) override {
    if (Message.Msg == WM_KEYDOWN) keys.push_back(Message.WParam);
    TMultiViewChild::WndProc(Message);
  }
};

TEST_F(PageFormLayout, KeysOfThePageGoToTheActivePane) {
  OpenBlank(300, 200);
  PaneNode *node = page->Root->First;
  // The KeyView is put in the root's node before the blank view is destroyed, and LayoutPage
  // places it, so the node never points at a destroyed view.
  auto *view = new KeyView(page, node);
  TMultiViewChild *blank = node->View;
  node->View = view;
  page->DestroyView(blank);
  page->LayoutPage();
  view->Activate();
  // The key is sent to the page's window, not to the view, and must reach the active view exactly
  // once.
  SendMessageA(page->Handle(), WM_KEYDOWN, VK_F7, 0x10001);
  Pump();
  ASSERT_EQ(view->keys.size(), 1u);
  EXPECT_EQ(view->keys[0], static_cast<WPARAM>(VK_F7));
}

}  // namespace
