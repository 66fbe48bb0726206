// The intraday chart's mouse: the pane-split drags, the tick chart's
// sideways drag, the option button, the move a key step made, and the
// read-out's volume text.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/WindowMessages.h"
#include "market/series/DataAgent.h"
#include "platform/user/Input.h"
#include "tests/trend/DynformFixture.h"

namespace dynformtest {
namespace mousetest {

using trendtest::kDayFuture;
using trendtest::kFutures;
using trendtest::kShare;

class MouseTest : public DynformTest {
 protected:
  void TearDown() override {
    if (fed_ != nullptr) {
      fed_->records = savedRecords_;
      fed_->recordCount = savedCount_;
    }
    DynformTest::TearDown();
  }

  // Today's minutes laid out and painted (the agent holds none: a refresh
  // would take them away again).
  static void ShowMinutes(TRendForm *view, int count, double volumeFactor = 1) {
    std::vector<TrendMinuteRecord> minutes = Minutes(count, 3000000, 100);
    for (TrendMinuteRecord &m : minutes) m.volume *= volumeFactor;
    const std::vector<TrendMinuteRecord> cumulative = Cumulative(minutes);
    Quote(view->Attr.Instrument).last = 3000000 + 100 * (count - 1);
    view->Trend.DeleteAllDays();
    view->Trend.SetTodayData(cumulative.data(), static_cast<int32_t>(cumulative.size()), view->Attr);
    ASSERT_TRUE(view->LayoutChart());
    view->PaintTrendChart();
  }

  // The full-tick agent holds count trades; the tick chart shows them.
  void ShowTrades(TRendForm *view, int count) {
    if (view->TickDetailAgent < 0)
      view->TickDetailAgent = AttachDataAgent(view->Attr.Instrument, kSeriesTicks, 0, view->AgentSubscriber(), 0);
    CDataAgent *agent = GetDataAgent(view->TickDetailAgent);
    ASSERT_NE(agent, nullptr);
    ticks_.clear();
    for (int i = 0; i < count; ++i) {
      TickRecord t{};
      t.time = PackedSecondStamp::Make(12, 14, 10, i / 60 % 60, i % 60);
      t.direction = 1;
      t.price = 3000000 + 1000 * (i % 9);
      t.volume = 10.0 * (i + 1);
      ticks_.push_back(t);
    }
    fed_ = agent;
    savedRecords_ = agent->records;
    savedCount_ = agent->recordCount;
    agent->records = ticks_.data();
    agent->recordCount = count;
    view->Tick.FirstTick = -1;
    view->RefreshChart(1);
  }

 private:
  std::vector<TickRecord> ticks_;
  CDataAgent *fed_ = nullptr;
  void *savedRecords_ = nullptr;
  int32_t savedCount_ = 0;
};

// The pointer put at (x, y) of the view, as the window system would before
// the view hears of the move (the move it posts is dropped: the test calls
// the handler itself).
void PointerAt(TRendForm *view, int x, int y) {
  SimulateMouseMove(view->Handle, x, y);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
  }
}

void MoveTo(TRendForm *view, int x, int y) {
  PointerAt(view, x, y);
  view->FormMouseMove(view, {}, x, y);
}

void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// ------------------------------------------------------------------ split drags

TEST_F(MouseTest, ASplitReleasedAnywhereGivesAPricePaneOfTenToNinetyPercent) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  ShowMinutes(view, 60);
  const RECT inner = view->Trend.GetInnerRect();
  struct Case {
    const char *name;
    int y;
    float share;
  };
  const Case cases[] = {
      {"at the top", static_cast<int>(inner.top), 0.1f},
      {"at the bottom", static_cast<int>(inner.bottom), 0.9f},
      {"above the window", -40, 0.1f},
      {"below the window", 5000, 0.9f},
      {"at a third", static_cast<int>(inner.top + (inner.bottom - inner.top) / 3), 1.0f / 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ShowMinutes(view, 60);
    const int32_t separator = view->Trend.GetSeparatorY();
    ASSERT_GT(separator, 0);
    view->FormMouseDown(view, mbLeft, {}, 200, separator + 4);
    ASSERT_TRUE(view->Trend.IsSplitDragging());
    view->FormMouseUp(view, mbLeft, {}, 200, c.y);
    EXPECT_FALSE(view->Trend.IsSplitDragging());
    EXPECT_NEAR(view->Trend.GetPriceRatio(), c.share, 0.01);
    EXPECT_NEAR(view->PvPaneShare, c.share, 0.01);
    EXPECT_EQ(view->SplitDragY, 0);
  }
  // Five pixels off the split is not on it.
  ShowMinutes(view, 60);
  view->FormMouseDown(view, mbLeft, {}, 200, view->Trend.GetSeparatorY() + 5);
  EXPECT_FALSE(view->Trend.IsSplitDragging());
}

// Pressed on the split and released outside the window through the window
// system: the capture brings the release to the view.
TEST_F(MouseTest, ASplitDragCarriedOutOfTheWindowEndsInTheRelease) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  ShowMinutes(view, 60);
  const int32_t separator = view->Trend.GetSeparatorY();
  SimulateMouseMove(view->Handle, 200, separator);
  Pump();
  SimulateMouseButton(view->Handle, WM_LBUTTONDOWN, 200, separator);
  Pump();
  ASSERT_TRUE(view->Trend.IsSplitDragging());
  SimulateMouseMove(view->Handle, 200, 2000);
  Pump();
  SimulateMouseButton(view->Handle, WM_LBUTTONUP, 200, 2000);
  Pump();
  EXPECT_FALSE(view->Trend.IsSplitDragging());
  EXPECT_NEAR(view->Trend.GetPriceRatio(), 0.9f, 0.01);
  ResetSimulatedInput();
}

// ------------------------------------------------------------------ the tick chart's drag

TEST_F(MouseTest, DraggingTheTradesSidewaysByPixelsOverTheZoom) {
  TRendForm *view = ShownInTickMode(H(kFutures, kDayFuture));
  view->Tick.Zoom = 2.0f;
  ShowTrades(view, 3000);
  const RECT volume = view->Tick.GetVolumeRectLessBottom();
  ASSERT_LT(volume.top + 2, volume.bottom);
  const int y = (volume.top + volume.bottom) / 2;
  const int x = (volume.left + volume.right) / 2;
  view->Tick.FirstTick = 1000;
  view->RefreshChart(0);
  ASSERT_EQ(view->Tick.FirstTick, 1000);
  // A right press drags as well.
  PointerAt(view, x, y);
  view->FormMouseDown(view, mbRight, {}, x, y);
  ASSERT_EQ(view->Tick.ScrollDragging, 1);
  EXPECT_EQ(view->Tick.DragStartX, x);
  MoveTo(view, x - 17, y);
  EXPECT_EQ(view->Tick.FirstTick, 1008);
  EXPECT_EQ(view->Tick.DragStartX, x - 17);
  EXPECT_EQ(view->CursorIndex, 2);
  MoveTo(view, x - 18, y);
  EXPECT_EQ(view->Tick.FirstTick, 1008);
  EXPECT_EQ(view->Tick.DragStartX, x - 17);
  view->FormMouseUp(view, mbRight, {}, x - 18, y);
  EXPECT_EQ(view->Tick.ScrollDragging, 0);
  EXPECT_EQ(view->Tick.DragStartX, 0);
  // Back past the first trade stops at 0.
  PointerAt(view, x, y);
  view->FormMouseDown(view, mbLeft, {}, x, y);
  MoveTo(view, x + 4000, y);
  EXPECT_EQ(view->Tick.FirstTick, 0);
  view->FormMouseUp(view, mbLeft, {}, x, y);
  ResetSimulatedInput();
}

// ------------------------------------------------------------------ buttons

TEST_F(MouseTest, TheOptionButtonPostsTheBoardAndStartsNoDrag) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  ShowMinutes(view, 60);
  const int32_t separator = view->Trend.GetSeparatorY();
  // The button over the split, so that a press there could start both.
  view->OverlayButtonRect = RECT{0, 0, 0, 0};
  view->OptionButtonRect = RECT{180, separator - 3, 220, separator + 3};
  TakeMessages(page->Handle);
  view->FormMouseDown(view, mbLeft, {}, 220, separator + 3);
  EXPECT_EQ(CountMessages(TakeMessages(page->Handle), kMsgPaneOptionBoard), 1);
  EXPECT_FALSE(view->Trend.IsSplitDragging());
  EXPECT_EQ(view->Tick.ScrollDragging, 0);
  // Beside the button the split is taken.
  view->FormMouseDown(view, mbLeft, {}, 221, separator + 3);
  EXPECT_EQ(CountMessages(TakeMessages(page->Handle), kMsgPaneOptionBoard), 0);
  EXPECT_TRUE(view->Trend.IsSplitDragging());
  view->FormMouseUp(view, mbLeft, {}, 221, separator);
}

// ------------------------------------------------------------------ the key step's move

TEST_F(MouseTest, TheMoveAfterAKeyStepIsSwallowed) {
  TRendForm *view = ShownInTickMode(H(kFutures, kDayFuture));
  ShowTrades(view, 50);
  const RECT inner = view->Tick.GetInnerRect();
  view->FormMouseMove(view, {}, inner.left + 2, (inner.top + inner.bottom) / 3);
  const int32_t first = view->Tick.CursorTick;
  ASSERT_GE(first, 0);
  WORD key = VK_RIGHT;
  view->FormKeyDown(view, key, {});
  EXPECT_EQ(view->Tick.CursorTick, first + 1);
  EXPECT_TRUE(view->IgnoreNextMouseMove);
  EXPECT_TRUE(view->CrossHair);
  // The warp's own move, wherever the pointer is reported, changes nothing.
  const int far = view->Tick.PricePoints[10].x;
  view->FormMouseMove(view, {}, far, (inner.top + inner.bottom) / 3);
  EXPECT_EQ(view->Tick.CursorTick, first + 1);
  EXPECT_FALSE(view->IgnoreNextMouseMove);
  view->FormMouseMove(view, {}, far, (inner.top + inner.bottom) / 3);
  EXPECT_EQ(view->Tick.CursorTick, view->Tick.FirstTick + 10);
  ResetSimulatedInput();
}

// ------------------------------------------------------------------ read-out texts

TEST_F(MouseTest, TheVolumeLabelOfAStockByTheCrossHair) {
  TRendForm *view = Shown(H(0, kShare));
  ShowMinutes(view, 60, 1000);
  const CTickData &day = *view->Trend.Day(0);
  const RECT volume = day.GetVolumeRect();
  const int y = (volume.top + volume.bottom) / 2;
  const double shown = view->Trend.VolumeAtY(y);
  ASSERT_GT(shown, 1000);
  char plain[32];
  char crossed[32];
  view->CrossHair = false;
  view->TrendValueText(y, plain, sizeof plain);
  view->CrossHair = true;
  view->TrendValueText(y, crossed, sizeof crossed);
  // A share counts in hundreds without the cross-hair and in its own unit
  // (1 here) with it.
  EXPECT_EQ(std::string(plain), std::to_string(static_cast<unsigned>(std::floor(shown / 100))));
  EXPECT_EQ(std::string(crossed), std::to_string(static_cast<unsigned>(std::floor(shown))));
  // A price above the volume pane: the display decimals, no leading blank.
  char price[32];
  view->TrendValueText(day.PriceRect().top + 5, price, sizeof price);
  EXPECT_NE(price[0], ' ');
  EXPECT_NE(std::strchr(price, '.'), nullptr);
  EXPECT_EQ(std::strlen(std::strchr(price, '.') + 1), 2u);
}

}  // namespace mousetest
}  // namespace dynformtest
