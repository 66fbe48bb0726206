// The intraday chart view's construction, first show and resize: the
// stored page flags and pane count, the tick mode switched after the first
// show, and a resize that changes nothing.
#include "tests/trend/DynformFixture.h"

namespace dynformtest {
namespace {

using trendtest::kDayFuture;
using trendtest::kFutures;
using trendtest::kIndexA;
using trendtest::kShares;

TEST_F(DynformTest, StoredPageFlagsAreTakenByTheirRules) {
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
    TRendForm *view = Make(c.instrument, c.stored);
    EXPECT_EQ(view->Attr.ModeFlags, c.built);
    EXPECT_EQ(view->Panel2->Visible, c.tickPage);
    EXPECT_FALSE(view->Panel3->Visible);
  }
}

TEST_F(DynformTest, AViewStoredInTickModePostsExactlyOneTickChartCommandAfterItsFirstShow) {
  TRendForm *view = Make(H(kFutures, kDayFuture), kTrendTickMode);
  EXPECT_EQ(CountMessages(TakeMessages(page->Handle), kMsgPaneTickChart), 0);
  view->AfterShow();
  const std::vector<MSG> sent = TakeMessages(page->Handle);
  ASSERT_EQ(CountMessages(sent, kMsgPaneTickChart), 1);
  for (const MSG &m : sent) {
    if (m.message == kMsgPaneTickChart) {
      EXPECT_EQ(m.lParam, reinterpret_cast<LPARAM>(view));
    }
  }
  EXPECT_EQ(view->Attr.ModeFlags & kTrendTickModeDue, 0);
  // The page answers through the mode switch.
  view->N16Click(nullptr);
  EXPECT_EQ(view->Attr.ModeFlags, kTrendTickMode);
  // A second resize or refresh posts nothing more.
  view->FormResize(view);
  EXPECT_EQ(CountMessages(TakeMessages(page->Handle), kMsgPaneTickChart), 0);
}

TEST_F(DynformTest, PaneCountsLayTheChartOutBetweenTitleStripAndTimeAxis) {
  struct Case {
    int32_t stored;
    int32_t count;
    double firstRatio;
    bool oneItem;
  };
  const Case cases[] = {{0, 2, 0.7, false}, {2, 2, 0.7, false}, {1, 1, 1.0, true}, {9, 1, 1.0, true}};
  constexpr int kHeight = 600;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.stored);
    TRendForm *view = Shown(H(kFutures, kDayFuture), 0, Record(c.stored), 800, kHeight);
    EXPECT_EQ(view->Attr.PaneCount, c.count);
    EXPECT_DOUBLE_EQ(view->PaneRatio[0], c.firstRatio);
    EXPECT_EQ(view->N7->Checked, c.oneItem);
    EXPECT_EQ(view->N8->Checked, !c.oneItem);
    const RECT &price = view->PaneRect[0];
    EXPECT_EQ(price.top, kTrendTitleHeight);
    if (c.count == 1) {
      EXPECT_EQ(price.bottom, kHeight - kTrendAxisHeight);
      continue;
    }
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
  view->Panel1->Align = alLeft;
  view->N5Click(view->N5);
  ASSERT_TRUE(view->Panel1->Visible);
  const int panel = view->Panel1->Width;
  EXPECT_EQ(view->ChartRect.left, panel);
  EXPECT_EQ(view->ChartRect.right, 900);
  EXPECT_EQ(view->PaneRect[0].left, panel);
  EXPECT_EQ(view->WatchPage->Left, panel + 1);
  SendMessageA(view->Handle, kMsgViewInfoWindow, 0, 0);  // 2553 toggles it again
  EXPECT_FALSE(view->Panel1->Visible);
  EXPECT_EQ(view->ChartRect.left, 0);
  EXPECT_EQ(view->PaneRect[1].right, 900);
}

}  // namespace
}  // namespace dynformtest
