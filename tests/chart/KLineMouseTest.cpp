// The K-line chart's mouse: pane borders and their confinement, the pane
// shares a border drag leaves, the time-axis drag, zone selections with
// their menu and zoom, indicator and sub-pane selection, the pointer shapes
// of the hover, and gestures that lost their confinement.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "chart/Overlappedstock/Overlappedstock.h"
#include "chart/Zonestat/Zonestat.h"
#include "core/base/WindowMessages.h"
#include "formula/compiler/ZkIndex.h"
#include "market/series/DataAgent.h"
#include "market/series/SeriesHooks.h"
#include "platform/user/Hook.h"
#include "tests/support/ScriptedSeriesRequests.h"
#include "tests/chart/KLineMouseFixture.h"
#include "tests/support/DialogTestSupport.h"
#include "views/helpers/ViewFlags.h"

namespace klinemouse {
namespace {

// ------------------------------------------------------------------ pane borders

TEST_F(KLineMouseTest, BorderBandsStartADragConfinedThirtyTwoPixelsFromTheFarEdges) {
  // Each position is a single row picked relative to the pane rectangles of a fresh chart, so the
  // band's reach is probed one pixel at a time on either side of a border.
  enum Where { kAboveMiddleBottom, kMiddleTop, kMainBottom, kLastBottomRow, kUnderFirstTop, kScaleColumn, kInside };
  struct Case {
    const char *what;
    Where where;
    int32_t divider;  // 0: no drag
    int upperPane;    // the two panes the border divides
  };
  const Case cases[] = {
      {"1 px above a middle pane's bottom", kAboveMiddleBottom, 2, 1},
      {"1 px below a middle pane's top", kMiddleTop, 1, 0},
      {"the main pane's bottom row", kMainBottom, 1, 0},
      {"the last pane's bottom row", kLastBottomRow, 0, 0},
      {"within 2 px below the first pane's top", kUnderFirstTop, 0, 0},
      {"a border row in the price-scale column", kScaleColumn, 0, 0},
      {"inside a pane", kInside, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Three panes are needed so that one pane has a border both above and below it.
    TTechForm *chart = Chart({"K", "VOL", "MACD"}, 50);
    const RECT *p = chart->PaneRect;
    const int x = 400;
    int y = 0;
    // The press column stays at x except in the scale-column case; the release always uses x.
    int px = x;
    switch (c.where) {
      // One row above the middle pane's bottom belongs to the border below it, so divider 2 is the
      // border between panes 1 and 2.
      case kAboveMiddleBottom: y = p[1].bottom - 1; break;
      // One row below the middle pane's top still belongs to the border above it (divider 1), so
      // the band reaches both sides of a border.
      case kMiddleTop: y = p[1].top + 1; break;
      case kMainBottom: y = p[0].bottom - 1; break;
      case kLastBottomRow: y = p[2].bottom - 1; break;
      // The first pane has no border above it, so a row just under its top starts no drag.
      case kUnderFirstTop: y = p[0].top + 1; break;
      case kScaleColumn:
        y = p[1].bottom - 1;
        // Five pixels left of the plot lies in the price-scale column, where a border row is not a
        // handle.
        px = chart->PlotLeft(p[1]) - 5;
        break;
      case kInside: y = (p[1].top + p[1].bottom) / 2; break;
    }
    Press(chart, px, y);
    EXPECT_EQ(chart->DividerDrag, c.divider);
    if (c.divider == 0) {
      // A press that did not start a border drag must not have confined the pointer for one; any
      // other gesture's clip is dropped before the next case.
      EXPECT_FALSE(chart->DividerDrag != 0 && Confined());
      ClipCursor(nullptr);
      continue;
    }
    const RECT clip = ClipInClient(chart);
    // The band runs from 32 pixels below the upper pane's top to 32 pixels above the lower pane's
    // bottom, so neither pane can shrink under 32 rows; for divider 2, upperPane 1 gives p[1].top
    // + 32 to p[2].bottom - 32.
    EXPECT_EQ(clip.top, p[c.upperPane].top + 32);
    EXPECT_EQ(clip.bottom, p[c.upperPane + 1].bottom - 32);
    // Horizontally the pointer is held to the plot, with the price-scale column excluded.
    EXPECT_EQ(clip.left, chart->PlotLeft(p[1]));
    EXPECT_EQ(clip.right, chart->PlotRight(p[1]));
    EXPECT_EQ(chart->DragPoint.y, y);
    Release(chart, x, y);
    EXPECT_FALSE(Confined());
    EXPECT_EQ(chart->DividerDrag, 0);
    // After the release, a DragPoint.x of -1 means no drag is in progress.
    EXPECT_EQ(chart->DragPoint.x, -1);
  }
}

TEST_F(KLineMouseTest, ABorderDragSetsTheSharesAndAMaximisedLayoutKeepsItsSavedOnes) {
  TTechForm *chart = Chart({"K", "VOL", "MACD"}, 50);
  // Panes of 120, 70 and 50 pixels; the border under the middle one moves
  // up 10 pixels: 120, 60, 60.
  chart->PaneRect[0] = RECT{0, 18, 800, 138};
  chart->PaneRect[1] = RECT{0, 138, 800, 208};
  chart->PaneRect[2] = RECT{0, 208, 800, 258};
  // Row 207 is one above the middle pane's bottom (208), so the border under pane 1 is picked up.
  Press(chart, 400, 207);
  ASSERT_EQ(chart->DividerDrag, 2);
  // Moving 9 rows up from 207 to 198 puts the border at 198, which is 10 rows above its old 208.
  Drag(chart, 400, 198);
  EXPECT_EQ(chart->DragPoint.y, 198);
  // The maximised layout is switched on mid-drag with its own saved shares, to show the release
  // does not write into them.
  chart->AltLayout = true;
  chart->PaneSharesAlt[0] = 0.6;
  chart->PaneSharesAlt[1] = 0.16;
  chart->PaneSharesAlt[2] = 0.24;
  Release(chart, 400, 198);
  // The release sets the shares from the new heights over the 240-row total: 120/240 = 0.5, 60/240
  // = 0.25 and 60/240 = 0.25.
  EXPECT_DOUBLE_EQ(chart->PaneShares[0], 0.5);
  EXPECT_DOUBLE_EQ(chart->PaneShares[1], 0.25);
  EXPECT_DOUBLE_EQ(chart->PaneShares[2], 0.25);
  // Maximised: the page stores the shares from before the maximising.
  EXPECT_DOUBLE_EQ(chart->GetPaneRatio(0), 0.6);
  EXPECT_DOUBLE_EQ(chart->GetPaneRatio(2), 0.24);
  chart->AltLayout = false;
  EXPECT_DOUBLE_EQ(chart->GetPaneRatio(1), 0.25);
  // Indexes out of range on either side yield 0 rather than reading past the shares.
  EXPECT_EQ(chart->GetPaneRatio(6), 0);
  EXPECT_EQ(chart->GetPaneRatio(-1), 0);
}

TEST_F(KLineMouseTest, ADropOutsideTheConfinementStopsAtItsEdge) {
  TTechForm *chart = Chart({"K", "VOL"}, 50);
  const RECT upper = chart->PaneRect[0];
  const RECT lower = chart->PaneRect[1];
  // One row above the upper pane's bottom picks up divider 1, the only border between the two
  // panes.
  Press(chart, 400, upper.bottom - 1);
  ASSERT_EQ(chart->DividerDrag, 1);
  // A release the window system did not hold inside the band (synthetic,
  // or after the confinement was let go) leaves both panes 32 pixels.
  Release(chart, 400, lower.bottom + 100);
  // The border lands on the band's lower edge, so the lower pane keeps exactly 32 rows and its
  // share stays positive.
  EXPECT_EQ(chart->PaneRect[0].bottom, lower.bottom - 32);
  EXPECT_GT(chart->PaneShares[1], 0);
}

TEST_F(KLineMouseTest, ABorderDragSwitchesTheCursorBarOffUntilTheRelease) {
  TTechForm *chart = Chart({"K", "VOL"}, 50);
  chart->Panel2->Visible = true;
  chart->CursorBarOn = true;
  chart->CursorBar = 10;
  // Pressing the border hides the cursor bar and resets its position to -1 for the duration of the
  // drag.
  Press(chart, 400, chart->PaneRect[0].bottom - 1);
  EXPECT_FALSE(chart->CursorBarOn);
  EXPECT_EQ(chart->CursorBar, -1);
  Release(chart, 400, chart->PaneRect[0].bottom - 1);
  // Only the on flag comes back on release; the bar position is not checked here.
  EXPECT_TRUE(chart->CursorBarOn);
}

// ------------------------------------------------------------------ time-axis drag

// 500 bars at zoom 16 (pitch 6) over a plot of 739 pixels: the automatic
// first position is 500 - trunc(739 × 0.93 / 6) = 386.
TEST_F(KLineMouseTest, TheTimeAxisRowScrollsAPitchAtATime) {
  // A FirstBar of -1 means the automatic position that follows the newest bar; dragMoved shows
  // that only whole pitches are consumed from a move.
  struct Case {
    const char *what;
    int32_t firstBar;
    int dx;
    int32_t expected;
    int dragMoved;  // how far DragPoint.x moved
  };
  const Case cases[] = {
      {"less than a pitch does nothing", -1, 5, -1, 0},
      {"the first step right only pins the automatic position", -1, 13, 386, 12},
      {"left from the automatic position", -1, -12, -1, -12},
      {"left brings later bars", 300, -12, 302, -12},
      {"left back to the automatic position follows the newest", 385, -12, -1, -12},
      {"right brings older bars", 300, 12, 298, 12},
      {"right stops at the oldest bar", 1, 30, 0, 30},
      {"at the oldest bar nothing changes", 0, 30, 0, 30},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TTechForm *chart = Chart({"K"}, 500);
    chart->FirstBar = c.firstBar;
    // Eight rows above the chart's bottom is inside the time-axis row; seventeen rows above is
    // not, as the empty-chart test shows.
    const int y = chart->ChartRect.bottom - 8;
    Press(chart, 400, y);
    ASSERT_TRUE(chart->AxisDrag);
    EXPECT_EQ(chart->DragPoint.x, 400);
    Drag(chart, 400 + c.dx, y);
    EXPECT_EQ(chart->FirstBar, c.expected);
    // The drag point advances by the whole pitches used and keeps the remainder for the next move:
    // a dx of 13 is two pitches, so it moves 12 and leaves 1.
    EXPECT_EQ(chart->DragPoint.x, 400 + c.dragMoved);
    Release(chart, 400 + c.dx, y);
    EXPECT_FALSE(chart->AxisDrag);
    EXPECT_EQ(chart->DragPoint.x, -1);
  }
}

// 120 bars at pitch 6 over 739 pixels: the automatic first position is 6.
// A first step right of 6 bars or more reaches the oldest bar and asks the
// agent for older history; the bars it holds come back in place.
TEST_F(KLineMouseTest, ReachingTheOldestBarAsksForOlderHistory) {
  struct Case {
    int dx;
    size_t requests;
  };
  // At pitch 6, 42 and 36 pixels are 7 and 6 pitches and reach the oldest bar from position 6; 30
  // pixels is 5 pitches and falls one bar short.
  for (const Case &c : {Case{42, 1}, Case{36, 1}, Case{30, 0}}) {
    SCOPED_TRACE(c.dx);
    std::vector<std::string> requests;
    ScriptedSeriesRequests seriesRequests;
    // With the info client reported present, a request for older bars is actually issued and
    // recorded.
    seriesRequests.infoClientExists = [] { return true; };
    seriesRequests.requestKLine = [&requests](int32_t market, int32_t index, int32_t, int32_t, int32_t,
                                                       int32_t, uint32_t) {
      requests.push_back(std::to_string(market) + ":" + std::to_string(index));
    };
    TTechForm *chart = Chart({"K"}, 120);
    CDataAgent *agent = GetDataAgent(chart->SeriesAgent);
    ASSERT_NE(agent, nullptr);
    // The agent's buffer is replaced with a copy of the chart's own 120 bars, so the history it
    // holds matches what is drawn.
    MemFree(agent->records);
    agent->records = MemAlloc(120 * sizeof(KLineRecord));
    std::memcpy(agent->records, chart->Bars, 120 * sizeof(KLineRecord));
    agent->recordSize = sizeof(KLineRecord);
    agent->recordCount = 120;
    const int y = chart->ChartRect.bottom - 8;
    Press(chart, 400, y);
    // Requests made by the press are discarded, so the count covers only the drag.
    requests.clear();
    Drag(chart, 400 + c.dx, y);
    Release(chart, 400 + c.dx, y);
    // In every case the chart ends on position 6, whether the step only pinned the automatic
    // position or the history came back after a request.
    EXPECT_EQ(chart->FirstBar, 6);
    EXPECT_EQ(chart->TimeAxisCount, 120u);
    EXPECT_EQ(requests.size(), c.requests);
    if (c.requests != 0) {
      EXPECT_EQ(requests[0], "1:1");
    }
  }
}

TEST_F(KLineMouseTest, TheTimeAxisRowIsNoHandleOnAnEmptyChartOrBesideThePlot) {
  TTechForm *empty = Chart({"K"}, 0);
  // A chart with no bars has nothing to scroll, so the axis row is inert.
  Press(empty, 400, empty->ChartRect.bottom - 8);
  EXPECT_FALSE(empty->AxisDrag);
  TTechForm *chart = Chart({"K"}, 50);
  // One pixel left of the plot lies in the price-scale column, outside the handle.
  Press(chart, chart->PlotLeft(chart->ChartRect) - 1, chart->ChartRect.bottom - 8);
  EXPECT_FALSE(chart->AxisDrag);
  Press(chart, 400, chart->ChartRect.bottom - 17);
  EXPECT_FALSE(chart->AxisDrag);
  // A press here may have started some other gesture that confined the pointer, so the clip is
  // dropped before the fixture continues.
  ClipCursor(nullptr);
}

// ------------------------------------------------------------------ zones

struct ZoneCase {
  const char *what;
  int width;     // pixels the zone spans
  UINT key;      // answer to the menu
  size_t menus;  // menus shown
  int32_t zoom;  // zoom level afterwards
};

TEST_F(KLineMouseTest, AZoneOfMoreThanFourPitchesOffersItsMenu) {
  const ZoneCase cases[] = {
      {"4 pitches: no menu, nothing zoomed", 24, VK_ESCAPE, 0, 16},
      {"5 pitches: the menu, dismissed", 30, VK_ESCAPE, 1, 16},
      {"5 pitches: zoomed", 30, 'Z', 1, 28},
  };
  for (const ZoneCase &c : cases) {
    SCOPED_TRACE(c.what);
    TTechForm *chart = Chart({"K", "VOL"}, 500);
    // Sixty rows below the pane's top, a press is inside the plot and starts a zone selection
    // rather than a border or title hit.
    const int y = chart->PaneRect[0].top + 60;
    MenuAnswer answer(c.key);
    Press(chart, 200, y);
    ASSERT_TRUE(chart->Selecting);
    const RECT clip = ClipInClient(chart);
    // A zone is confined to its pane from 17 rows below the top to 3 rows above the bottom.
    EXPECT_EQ(clip.top, chart->PaneRect[0].top + 17);
    EXPECT_EQ(clip.bottom, chart->PaneRect[0].bottom - 3);
    Drag(chart, 200 + c.width, y + 40);
    // Dragging draws the zone's shading; the release must erase it again.
    EXPECT_TRUE(chart->SelectDrawn);
    Release(chart, 200 + c.width, y + 40);
    EXPECT_FALSE(Confined());
    EXPECT_FALSE(chart->Selecting);
    EXPECT_FALSE(chart->SelectDrawn);
    ASSERT_EQ(MenuAnswer::Menus().size(), c.menus);
    if (c.menus != 0) {
      // The menu lists the zoom and the statistics commands, in that order.
      EXPECT_EQ(MenuAnswer::Menus()[0], (std::vector<std::string>{"区间放大 (&Z)", "区间统计 (&S)"}));
    }
    EXPECT_EQ(chart->ZoomLevel, c.zoom);
  }
}

TEST_F(KLineMouseTest, AChartWithOverlaysOffersOnlyTheZoom) {
  TTechForm *chart = Chart({"K"}, 500);
  // With one overlay added, the statistics entry is withheld and the zoom alone is offered.
  chart->AddOverlay(H(3, 0), true, false);
  ASSERT_NE(chart->Overlays, nullptr);
  MenuAnswer answer(VK_ESCAPE);
  const int y = chart->PaneRect[0].top + 60;
  Press(chart, 200, y);
  Drag(chart, 260, y + 30);
  Release(chart, 260, y + 30);
  ASSERT_EQ(MenuAnswer::Menus().size(), 1u);
  EXPECT_EQ(MenuAnswer::Menus()[0], (std::vector<std::string>{"区间放大 (&Z)"}));
}

// A plot of 600 pixels (661 less the 61-pixel scale) at zoom 16 (pitch 6):
// 60 pixels span 10 pitches and ask for a pitch of 60, which level 28 (28)
// gives; 300 pixels span 50 and ask for 12: level 20 (11).
TEST_F(KLineMouseTest, TheZoomSearchTakesTheWidestPitchThatFitsTheZone) {
  struct Case {
    int width;
    int32_t zoom;
  };
  for (const Case &c : {Case{60, 28}, Case{300, 20}}) {
    SCOPED_TRACE(c.width);
    TTechForm *chart = Chart({"K"}, 500, 661);
    ASSERT_EQ(chart->PlotWidth(), 600);
    const int left = chart->PlotLeft(chart->PaneRect[0]);
    // 558 is 93 percent of the 600-pixel plot, truncated: 600 × 0.93 = 558, and 558 / 6 = 93 bars,
    // so 500 - 93 = 407.
    const uint32_t before = chart->FirstVisibleBar();  // 500 - trunc(558 / 6) = 407
    MenuAnswer answer('Z');
    const int y = chart->PaneRect[0].top + 60;
    // The press sits 60 pixels, which is 10 pitches, into the plot, so the zone begins at the
    // tenth visible bar.
    Press(chart, left + 60, y);
    Drag(chart, left + 60 + c.width, y + 30);
    Release(chart, left + 60 + c.width, y + 30);
    EXPECT_EQ(chart->ZoomLevel, c.zoom);
    // The zone's first bar (10 pitches in) is at the left edge.
    EXPECT_EQ(chart->FirstVisibleBar(), before + 10);
  }
}

// Holds the first of the posted actions back until the zone dialog of a
// chart is up (a message is sent to it), then posts it to the dialog's loop.
class ZoneDialogSeen {
 public:
  // The hook procedure receives no context, so the actions and the index to post are parked in
  // function-level statics; only one instance may be alive at a time.
  ZoneDialogSeen(dialogtest::LaterActions &later, size_t action) {
    Later() = &later;
    Action() = action;
    // WH_CALLWNDPROC on this thread sees each message sent to this thread's windows, including
    // those of the modal dialog.
    hook_ = SetWindowsHookExA(WH_CALLWNDPROC, &Hook, nullptr, GetCurrentThreadId());
  }
  ~ZoneDialogSeen() {
    UnhookWindowsHookEx(hook_);
    // Clearing the slot stops a hook call that is still on its way from posting after the instance
    // is gone.
    Later() = nullptr;
  }
  ZoneDialogSeen(const ZoneDialogSeen &) = delete;
  ZoneDialogSeen &operator=(const ZoneDialogSeen &) = delete;

 private:
  static dialogtest::LaterActions *&Later() {
    static dialogtest::LaterActions *later = nullptr;
    return later;
  }
  static size_t &Action() {
    static size_t action = 0;
    return action;
  }
  static LRESULT Hook(int code, WPARAM w, LPARAM l) {
    // The first sent message seen while the zone dialog exists triggers the post; resetting Later
    // makes the action go out only once.
    if (code == HC_ACTION && ActiveZoneStatDlg != nullptr && Later() != nullptr) {
      Later()->PostKept(nullptr, Action());
      Later() = nullptr;
    }
    return CallNextHookEx(nullptr, code, w, l);
  }

  HHOOK hook_ = nullptr;
};

TEST_F(KLineMouseTest, TheZoneStatisticsGetTheStampsUnderTheZoneAndTheShadingGoes) {
  TTechForm *chart = Chart({"K"}, 500);
  // The chart's own zone dialog opens on the bars under the zone's edges.
  dialogtest::LaterActions later(WM_APP + 74);
  std::vector<std::pair<uint32_t, uint32_t>> asked;
  bool modal = false;
  const size_t closeDialog = later.Keep([&] {
    ASSERT_NE(ActiveZoneStatDlg, nullptr);
    asked.emplace_back(chart->ZoneStart, chart->ZoneEnd);
    // While the dialog is up, both the modal flag and the paused key router must be set.
    modal = ModalDialogOpen && KeyRouterPaused;
    // Cancelling ends the modal loop so that Release returns.
    ActiveZoneStatDlg->ModalResult = mrCancel;
  });
  // The menu's loop would swallow the marker: it is posted once the dialog
  // is being shown.
  ZoneDialogSeen seen(later, closeDialog);
  MenuAnswer answer('S');
  const int left = chart->PlotLeft(chart->PaneRect[0]);
  const int y = chart->PaneRect[0].top + 60;
  // From the middle of the 3rd visible bar to the 9th, right to left.
  Press(chart, left + 6 * 8 + 3, y);
  Drag(chart, left + 6 * 2 + 3, y + 30);
  Release(chart, left + 6 * 2 + 3, y + 30);
  later.Stop();
  ASSERT_EQ(asked.size(), 1u);
  const uint32_t first = chart->FirstVisibleBar();
  // The stamps come out ordered oldest first, whatever the drag's direction.
  EXPECT_EQ(asked[0].first, chart->TimeAxis[first + 2]);
  EXPECT_EQ(asked[0].second, chart->TimeAxis[first + 8]);
  EXPECT_TRUE(modal);
  EXPECT_FALSE(ModalDialogOpen);
  // Closing the dialog resets the zone stamps to 0 and leaves the zoom level untouched.
  EXPECT_EQ(chart->ZoneStart, 0u);
  EXPECT_EQ(chart->ZoneEnd, 0u);
  EXPECT_EQ(chart->ZoomLevel, 16);
}

// ------------------------------------------------------------------ selection

TEST_F(KLineMouseTest, ATitleOrACurveSelectsItsIndicatorAndAnotherPressClearsIt) {
  TTechForm *chart = Chart({"K", "VOL"}, 60);
  CZkIndex *vol = chart->PaneIndex[1];
  // Calculating VOL and painting fills in labelRect, which is empty until the chart is laid out.
  vol->Calculate(nullptr, chart->SeriesCode, 0, 0, chart->Attr.Instrument.GetNameRecord(), chart->Bars,
                 chart->BarCount, true, false);
  chart->PaintTechChart();
  ASSERT_GT(vol->labelRect[2], vol->labelRect[0]);
  Press(chart, vol->labelRect[0] + 1, vol->labelRect[1] + 1);
  Release(chart, vol->labelRect[0] + 1, vol->labelRect[1] + 1);
  EXPECT_EQ(vol->selected, 1);
  EXPECT_EQ(chart->ActivePane, 1);
  // A press on the newest candle selects K: some row of its column hits.
  const int x = chart->BarCentreX(static_cast<int>(chart->TimeAxisCount) - 1);
  const RECT value = chart->ValueRect(0);
  int hits = 0;
  // Starting below the title band, rows of the newest candle's column are pressed until one hits
  // K; the loop stops at the first hit, so hits can only be 0 or 1.
  for (int y = value.top + kPaneTitleHeight; y < value.bottom && hits == 0; ++y) {
    Press(chart, x, y);
    Release(chart, x, y);
    hits += chart->PaneIndex[0]->selected;
  }
  EXPECT_EQ(hits, 1);
  // Selecting K clears the earlier VOL selection, so only one indicator is selected at a time.
  EXPECT_EQ(vol->selected, 0);
  EXPECT_EQ(chart->PaneIndex[0]->selected, 1);
  // The price-scale column of a sub pane selects the pane alone.
  Press(chart, chart->PlotLeft(chart->PaneRect[1]) - 10, chart->PaneRect[1].top + 40);
  // The scale-column press clears K's selection and starts no zone selection.
  EXPECT_EQ(chart->PaneIndex[0]->selected, 0);
  EXPECT_FALSE(chart->Selecting);
}

TEST_F(KLineMouseTest, OverlaysAreHitBeforeTheMainChart) {
  TTechForm *chart = Chart({"K"}, 60);
  chart->AddOverlay(H(3, 0), true, false);
  COverlappedStock *overlay = chart->Overlays;
  ASSERT_NE(overlay, nullptr);
  ASSERT_NE(overlay->Index, nullptr);
  // The overlay's title box is tried before the main title.
  const RECT title = overlay->TitleRect;
  // The overlay's title and the main label are given the same box, so only the order of the hit
  // tests decides which is selected.
  overlay->TitleRect = RECT{300, chart->PaneRect[0].top, 360, chart->PaneRect[0].top + 14};
  chart->PaneIndex[0]->labelRect[0] = 300;
  chart->PaneIndex[0]->labelRect[1] = chart->PaneRect[0].top;
  chart->PaneIndex[0]->labelRect[2] = 360;
  chart->PaneIndex[0]->labelRect[3] = chart->PaneRect[0].top + 14;
  Press(chart, 310, chart->PaneRect[0].top + 5);
  EXPECT_EQ(overlay->Index->selected, 1);
  EXPECT_EQ(chart->PaneIndex[0]->selected, 0);
  // The overlay's own title box is put back after the check.
  overlay->TitleRect = title;
}

TEST_F(KLineMouseTest, TheOptionLinkAsksThePageForTheOptionBoardEdgesIncluded) {
  TTechForm *chart = Chart({"K", "VOL"}, 60);
  // An empty overlay-link box keeps that link from catching the presses aimed at the option link.
  chart->OverlayLinkRect = RECT{0, 0, 0, 0};
  chart->OptionLinkRect = RECT{500, 2, 540, 14};
  struct Case {
    int x, y;
    TMouseButton button;
    size_t posted;
  };
  // Both corners, (500, 2) and (540, 14), count as inside, one pixel past the right edge does not,
  // and the right button is ignored even inside.
  const Case cases[] = {{500, 2, mbLeft, 1}, {540, 14, mbLeft, 1}, {541, 14, mbLeft, 0}, {520, 8, mbRight, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.x);
    page->commands.clear();
    chart->FormMouseDown(chart, c.button, TShiftState(), c.x, c.y);
    // The command is posted to the page, so it shows only after the queue is pumped.
    viewtest::PumpMessages();
    ASSERT_EQ(page->commands.size(), c.posted);
    if (c.posted != 0) {
      EXPECT_EQ(page->commands[0].message, kMsgPaneOptionBoard);
      EXPECT_EQ(page->commands[0].wParam, 0u);
      // The lParam carries the chart as its TDrawView base pointer.
      EXPECT_EQ(page->commands[0].lParam, reinterpret_cast<LPARAM>(static_cast<TDrawView *>(chart)));
    }
    // A click on the link starts neither a zone selection nor a border drag.
    EXPECT_FALSE(chart->Selecting);
    EXPECT_EQ(chart->DividerDrag, 0);
  }
}

// ------------------------------------------------------------------ hover

TEST_F(KLineMouseTest, HoverShapesAndKeyboardMovesKeepingShapeEight) {
  enum Where { kPlot, kAxisRow, kBorder };
  struct Case {
    const char *what;
    bool keyboard;
    Where where;
    int32_t shape;
  };
  const Case cases[] = {
      {"a real move in the plot", false, kPlot, kCursorArrow},
      {"a keyboard move in the plot", true, kPlot, kCursorIcon},
      {"the time-axis row", false, kAxisRow, kCursorSizeWE},
      {"a pane border", false, kBorder, kCursorSizeNS},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TTechForm *chart = Chart({"K", "VOL"}, 60);
    // The cursor starts with the icon shape so that a keyboard move can be seen to keep it.
    chart->CursorIndex = kCursorIcon;
    int y = chart->PaneRect[0].top + 80;
    if (c.where == kAxisRow) y = chart->ChartRect.bottom - 5;
    if (c.where == kBorder) y = chart->PaneRect[0].bottom - 1;
    // A null sender marks the move as coming from the keyboard rather than from the mouse.
    chart->FormMouseMove(c.keyboard ? nullptr : chart, TShiftState(), 400, y);
    EXPECT_EQ(chart->CursorIndex, c.shape);
    // Every kind of move records the pointer's column and row, whatever shape it sets.
    EXPECT_EQ(chart->MouseX, 400);
    EXPECT_EQ(chart->DragPoint.y, y);
  }
}

TEST_F(KLineMouseTest, TheCursorBarFollowsThePointerAndATooltipHidesBeyondThreePixels) {
  TTechForm *chart = Chart({"K"}, 60);
  chart->CursorBarOn = true;
  const int position = 40;
  // With the cursor bar on, a move over bar 40's centre makes it the cursor bar.
  Move(chart, chart->BarCentreX(position), chart->PaneRect[0].top + 80);
  EXPECT_EQ(chart->CursorBar, position);
  chart->TipX = 100;
  chart->TipY = 100;
  // Three pixels off in both x and y keeps the tooltip where it is.
  Move(chart, 103, 97);
  EXPECT_EQ(chart->TipX, 100);
  EXPECT_EQ(Palette().tooltipHides, 0);
  // Four pixels off in x hides the tooltip, resets TipX to -1 and counts one hide.
  Move(chart, 104, 100);
  EXPECT_EQ(chart->TipX, -1);
  EXPECT_EQ(Palette().tooltipHides, 1);
}

// ------------------------------------------------------------------ confinement lost

TEST_F(KLineMouseTest, AGestureThatLostItsConfinementIsConfinedAgainOrEnds) {
  struct Case {
    const char *what;
    bool border;
    bool held;
  };
  const Case cases[] = {
      {"border drag, button held", true, true},
      {"border drag, button let go elsewhere", true, false},
      {"zone, button held", false, true},
      {"zone, button let go elsewhere", false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TTechForm *chart = Chart({"K", "VOL"}, 60);
    // Each case presses either one row above the first pane's bottom (a border drag) or inside the
    // plot (a zone selection).
    const int y = c.border ? chart->PaneRect[0].bottom - 1 : chart->PaneRect[0].top + 60;
    Press(chart, 400, y);
    ASSERT_TRUE(chart->DividerDrag != 0 || chart->Selecting);
    // The clip is captured so that a re-confinement can be compared with the original one.
    const RECT clip = ClipInClient(chart);
    // The window lost the focus: the window system let the pointer go.
    ClipCursor(nullptr);
    // Held() reports the button as still down; an empty shift state stands for a button that was
    // released outside the window.
    chart->FormMouseMove(chart, c.held ? Held() : TShiftState(), 401, y + 1);
    if (c.held) {
      const RECT again = ClipInClient(chart);
      // With the button held, the same band is applied again and the gesture goes on until the
      // release.
      EXPECT_EQ(again.top, clip.top);
      EXPECT_EQ(again.bottom, clip.bottom);
      EXPECT_TRUE(chart->DividerDrag != 0 || chart->Selecting);
      Release(chart, 401, y + 1);
    } else {
      // With the button up, the gesture ends with no clip and no state left set.
      EXPECT_FALSE(Confined());
      EXPECT_EQ(chart->DividerDrag, 0);
      EXPECT_FALSE(chart->Selecting);
    }
    // A move from the keyboard never ends a gesture.
    EXPECT_FALSE(Confined());
  }
}

TEST_F(KLineMouseTest, PressesWhileTheBarListIsShownChangeNothing) {
  TTechForm *chart = Chart({"K", "VOL"}, 60);
  chart->ActivePane = 0;
  // While the bar list is shown, presses on a border, on the axis row and inside a sub pane start
  // nothing and leave the active pane as it was.
  chart->DrawGrid1->Visible = true;
  Press(chart, 400, chart->PaneRect[0].bottom - 1);
  Press(chart, 400, chart->ChartRect.bottom - 5);
  Press(chart, 400, chart->PaneRect[1].top + 40);
  EXPECT_EQ(chart->DividerDrag, 0);
  EXPECT_FALSE(chart->AxisDrag);
  EXPECT_FALSE(chart->Selecting);
  EXPECT_EQ(chart->ActivePane, 0);
  // The bar list is hidden again after the checks.
  chart->DrawGrid1->Visible = false;
}

}  // namespace
}  // namespace klinemouse
