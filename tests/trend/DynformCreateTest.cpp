// The intraday chart view's construction, first show and resize: the
// stored page flags and pane count, the tick mode switched after the first
// show, and a resize that changes nothing.
#include "chart/Overlappedstock/Overlappedstock.h"
#include "platform/user/Cursor.h"
#include "tests/trend/DynformFixture.h"

namespace dynformtest {
namespace {

using trendtest::kDayFuture;
using trendtest::kEarlyAfternoon;
using trendtest::kFutures;
using trendtest::kIndexA;
using trendtest::kShares;

TEST_F(DynformTest, StoredPageFlagsAreTakenByTheirRules) {
  // Each case gives the instrument and the flag word stored for the view; "built" is the flag word
  // the view keeps once constructed, and "tickPage" is whether Panel2 shows. For the index
  // instrument both tick bits are dropped, leaving 0.
  struct Case {
    const char *name;
    STKPTR instrument;
    int32_t stored;
    int32_t built;
    bool tickPage;
  };
  const Case cases[] = {
      {"tick-detail page", H(kFutures, kDayFuture), kTrendTickPage, kTrendTickPage, true},
      {"tick mode waits for the first show", H(kFutures, kDayFuture), kTrendTickMode, kTrendTickModeDue, false},
      {"price-volume page", H(kFutures, kDayFuture), kTrendPricePage, kTrendPricePage, false},
      {"index: all cleared", H(kShares, kIndexA), kTrendTickMode | kTrendTickPage, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Make constructs the view without running AfterShow, so a stored tick mode still reads as due
    // at this point.
    TRendForm *view = Make(c.instrument, c.stored);
    EXPECT_EQ(view->Attr.ModeFlags, c.built);
    EXPECT_EQ(view->Panel2->Visible, c.tickPage);
    // Panel3 stays hidden whatever was stored.
    EXPECT_FALSE(view->Panel3->Visible);
  }
}

TEST_F(DynformTest, AViewStoredInTickModePostsExactlyOneTickChartCommandAfterItsFirstShow) {
  TRendForm *view = Make(H(kFutures, kDayFuture), kTrendTickMode);
  // Taking the page's queue here means the count after AfterShow sees only what AfterShow posts.
  EXPECT_EQ(CountMessages(TakeMessages(page->Handle), kMsgPaneTickChart), 0);
  view->AfterShow();
  const std::vector<MSG> sent = TakeMessages(page->Handle);
  ASSERT_EQ(CountMessages(sent, kMsgPaneTickChart), 1);
  for (const MSG &m : sent) {
    if (m.message == kMsgPaneTickChart) {
      // The command carries the posting view in lParam, so the page knows which view to switch.
      EXPECT_EQ(m.lParam, reinterpret_cast<LPARAM>(view));
    }
  }
  // Posting clears the due bit, and that is what keeps the resize below from posting a second
  // command.
  EXPECT_EQ(view->Attr.ModeFlags & kTrendTickModeDue, 0);
  // The page answers through the mode switch.
  view->N16Click(nullptr);
  EXPECT_EQ(view->Attr.ModeFlags, kTrendTickMode);
  // A second resize or refresh posts nothing more.
  view->FormResize(view);
  EXPECT_EQ(CountMessages(TakeMessages(page->Handle), kMsgPaneTickChart), 0);
}

// Stored counts of 3 and 4 keep their hidden item ticked and show two
// panes at the default share.
TEST_F(DynformTest, PaneCountsLayTheChartOutBetweenTitleStripAndTimeAxis) {
  struct Case {
    int32_t stored;
    int32_t count;
    double firstRatio;
    int ticked;  // 1-4: the pane-count item ticked
  };
  // Stored 0 and 2 give two panes, 1 and 9 give one pane with the full ratio, and 3 and 4 give
  // their own counts; "ticked" names the one menu item expected to be checked.
  const Case cases[] = {{0, 2, 0.7, 2}, {2, 2, 0.7, 2}, {1, 1, 1.0, 1}, {9, 1, 1.0, 1}, {3, 3, 0.7, 3}, {4, 4, 0.7, 4}};
  constexpr int kHeight = 600;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.stored);
    TRendForm *view = Shown(H(kFutures, kDayFuture), 0, Record(c.stored), 800, kHeight);
    EXPECT_EQ(view->Attr.PaneCount, c.count);
    EXPECT_DOUBLE_EQ(view->PaneRatio[0], c.firstRatio);
    const TMenuItem *items[] = {view->N7, view->N8, view->N9, view->N10};
    // Exactly one of the four pane-count items is ticked: the one whose position equals the case's
    // count.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(items[k]->Checked, k + 1 == c.ticked) << "item " << k + 1;
    // The items for three and four panes stay hidden even when one of them is the ticked item.
    EXPECT_FALSE(view->N9->Visible);
    EXPECT_FALSE(view->N10->Visible);
    if (c.count != 1) {
      EXPECT_FLOAT_EQ(view->Trend.GetPriceRatio(), 0.7f);
    }
    const RECT &price = view->PaneRect[0];
    EXPECT_EQ(price.top, kTrendTitleHeight);
    if (c.count == 1) {
      EXPECT_EQ(price.bottom, kHeight - kTrendAxisHeight);
      continue;
    }
    // The price pane takes 0.7 of the height between the title strip and the time axis, truncated
    // to whole pixels; the second pane starts at that row and ends at the axis.
    const int split = kTrendTitleHeight + static_cast<int>((kHeight - kTrendTitleHeight - kTrendAxisHeight) * 0.7);
    EXPECT_EQ(price.bottom, split);
    EXPECT_EQ(view->PaneRect[1].top, split);
    EXPECT_EQ(view->PaneRect[1].bottom, kHeight - kTrendAxisHeight);
  }
}

TEST_F(DynformTest, AResizeThatKeepsTheSizeKeepsBitmapAndPanesAndStillRefreshes) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  ASSERT_NE(view->ChartBitmap, nullptr);
  const HBITMAP bitmap = view->ChartBitmap;
  const RECT price = view->PaneRect[0];
  // ChartPaints is compared afterwards to prove that a same-size resize still repaints exactly
  // once.
  const uint32_t paints = view->ChartPaints;
  view->FormResize(view);
  EXPECT_EQ(view->ChartBitmap, bitmap);
  EXPECT_EQ(view->PaneRect[0].bottom, price.bottom);
  EXPECT_EQ(view->ChartPaints, paints + 1);
  // A new height remakes both.
  view->SetBounds(0, 0, 800, 500);
  view->FormResize(view);
  EXPECT_EQ(view->ChartRect.bottom, 500);
  EXPECT_NE(view->PaneRect[0].bottom, price.bottom);
}

TEST_F(DynformTest, TheSidePanelOnTheLeftMovesTheChartRightAndHidingItGivesTheWidthBack) {
  TRendForm *view = Shown(H(kFutures, kDayFuture), 0, nullptr, 900, 500);
  ASSERT_FALSE(view->Panel1->Visible);
  EXPECT_EQ(view->ChartRect.left, 0);
  EXPECT_EQ(view->ChartRect.right, 900);
  // Aligning the panel to the left before toggling it makes it take its width from the chart's
  // left side.
  view->Panel1->Align = alLeft;
  view->N5Click(view->N5);
  ASSERT_TRUE(view->Panel1->Visible);
  const int panel = view->Panel1->Width;
  EXPECT_EQ(view->ChartRect.left, panel);
  EXPECT_EQ(view->ChartRect.right, 900);
  EXPECT_EQ(view->PaneRect[0].left, panel);
  // The watch page sits one pixel to the right of the panel's edge.
  EXPECT_EQ(view->WatchPage->Left, panel + 1);
  SendMessageA(view->Handle, kMsgViewInfoWindow, 0, 0);  // 2553 toggles it again
  EXPECT_FALSE(view->Panel1->Visible);
  EXPECT_EQ(view->ChartRect.left, 0);
  EXPECT_EQ(view->PaneRect[1].right, 900);
}

// ------------------------------------------------------------------ window procedure and closing

// Over its own window the view shows the cursor its state chooses; a
// child's request is left to the base. The pointer leaving disarms the
// leave notice.
TEST_F(DynformTest, TheViewSetsTheCursorOfItsStateOnlyForItsOwnWindowAndNotesThePointerLeaving) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  for (int32_t index = 0; index < kTrendCursors; ++index) {
    SCOPED_TRACE(index);
    view->CursorIndex = index;
    // The cursor is cleared before each send, so GetCursor can only match Cursors[index] if the
    // view itself set it.
    SetCursor(nullptr);
    // wParam names the view's own window; a return of 1 means the view handled the request.
    EXPECT_EQ(SendMessageA(view->Handle, WM_SETCURSOR, reinterpret_cast<WPARAM>(static_cast<HWND>(view->Handle)),
                           HTCLIENT),
              1);
    EXPECT_EQ(GetCursor(), view->Cursors[index]);
  }
  view->CursorIndex = 1;  // north-south: no default cursor
  SetCursor(nullptr);
  // Here wParam names a child window (Panel2), so the view must leave the request to the base and
  // not set its own cursor.
  SendMessageA(view->Handle, WM_SETCURSOR, reinterpret_cast<WPARAM>(static_cast<HWND>(view->Panel2->Handle)),
               HTCLIENT);
  EXPECT_NE(GetCursor(), view->Cursors[1]);
  // With the cross-hair on or off, WM_MOUSELEAVE returns 0 and clears TrackingMouse.
  for (const bool crossHair : {false, true}) {
    SCOPED_TRACE(crossHair);
    view->TrackingMouse = true;
    view->CrossHair = crossHair;
    EXPECT_EQ(SendMessageA(view->Handle, WM_MOUSELEAVE, 0, 0), 0);
    EXPECT_FALSE(view->TrackingMouse);
  }
  view->CrossHair = false;
}

// Counts the data agents that are active now, skipping empty slots; the closing test compares this
// count before and after the view's life.
int ActiveAgents() {
  int active = 0;
  for (int32_t i = 0; i < GetDataAgentCount(); ++i) {
    const CDataAgent *agent = GetDataAgent(i);
    if (agent != nullptr && agent->IsActive()) ++active;
  }
  return active;
}

TEST_F(DynformTest, ClosingReleasesTheAgentsTheOverlaysAndTheBitmaps) {
  const int before = ActiveAgents();
  TRendForm *view = Make(H(kFutures, kDayFuture), kTrendPricePage);
  // The overlay object is created here and handed to the view; the test keeps no pointer to it,
  // and FormClose is expected to leave the view's pointer null.
  view->Overlays = new COverlappedStock;
  view->Overlays->Stock = H(kFutures, kEarlyAfternoon);
  view->OverlayShown = true;
  // AfterShow starts the overlay's trend agent and the tick-detail agent and creates the chart
  // bitmap, as the assertions below require.
  view->AfterShow();
  ASSERT_GE(view->Overlays->TrendAgent, 0);
  ASSERT_GE(view->TickDetailAgent, 0);
  ASSERT_NE(view->ChartBitmap, nullptr);
  ASSERT_GT(ActiveAgents(), before);
  TCloseAction action = caNone;
  // FormClose reports caFree and must stop every agent it started, bringing the active count back
  // to its starting value.
  view->FormClose(view, action);
  EXPECT_EQ(action, caFree);
  EXPECT_EQ(view->Overlays, nullptr);
  EXPECT_FALSE(view->OverlayShown);
  EXPECT_EQ(view->ChartBitmap, nullptr);
  EXPECT_EQ(ActiveAgents(), before);
}

}  // namespace
}  // namespace dynformtest
