// The K-line chart's keys: the cursor bar stepped and the chart scrolled by
// the arrows, paging with Ctrl and Shift, the zoom bounds, Enter by period
// and option, the Esc and Delete cascades, Page Down through a browse list
// with one reload on release, the bar-list page and the walk through the
// sub-chart formulas.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "chart/Drawline/Drawline.h"
#include "chart/Drawline/LineStore.h"
#include "chart/Overlappedstock/Overlappedstock.h"
#include "chart/Techfm/TechfmGeometry.h"
#include "core/base/Memory.h"
#include "core/base/WindowMessages.h"
#include "core/config/Configure.h"
#include "core/env/ColorFont.h"
#include "core/env/UserFolder.h"
#include "formula/eval/ZkIndexVariable.h"
#include "formula/store/ZkIndexGroup.h"
#include "market/series/SeriesHooks.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"
#include "tests/support/ScriptedSeriesRequests.h"
#include "tests/chart/techfm/TechFormFixture.h"
#include "tests/support/DialogTestSupport.h"
#include "views/base/ViewEventCode.h"
#include "views/records/BrowseListTable.h"

namespace klinekeystest {

using techfmtest::TechFormTest;

PackedMinuteStamp DayOf(uint32_t i) {
  PackedMinuteStamp day = PackedMinuteStamp::Make(2014, 1, 1);
  for (uint32_t k = 0; k < i; ++k) day.NextDay();
  return day;
}

// n day bars from 2014-01-01 on, closing at 10.00 + i / 10.
std::vector<KLineRecord> DayBars(uint32_t n) {
  // Closes are in hundredths: bar 3 has close 1030, open 1025, high 1050 and low 1005. memset
  // zeroes every other field and the padding first.
  std::vector<KLineRecord> bars(n);
  PackedMinuteStamp day = PackedMinuteStamp::Make(2014, 1, 1);
  for (uint32_t i = 0; i < n; ++i) {
    KLineRecord &k = bars[i];
    std::memset(static_cast<void *>(&k), 0, sizeof k);
    k.time = day;
    k.close = static_cast<int32_t>(1000 + 10 * i);
    k.open = k.close - 5;
    k.high = k.close + 20;
    k.low = k.open - 20;
    k.volume = 100;
    day.NextDay();
  }
  return bars;
}

class KLineKeysTest : public TechFormTest {
 protected:
  // SetUp saves MaOnK and its stored setting because the Delete tests change both. The series
  // hooks count history requests in historyRequests.
  void SetUp() override {
    TechFormTest::SetUp();
    SetUserFolder(kDefaultUserFolder);
    savedMaOnK_ = MaOnK;
    savedMaOnKSetting_ = ConfigureMgr::Instance()->GetInt(5, "Parameter", "MaOnK", 1);
    seriesRequests_.infoClientExists = [] { return true; };
    seriesRequests_.requestKLine = [this](int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t) {
      ++historyRequests;
    };
  }
  void TearDown() override {
    MaOnK = savedMaOnK_;
    ConfigureMgr::Instance()->SetInt(5, "Parameter", "MaOnK", savedMaOnKSetting_);
    TechFormTest::TearDown();
  }

  // A shown day chart of cu1509 with these panes and n bars from its agent,
  // calculated and painted.
  TTechForm *Shown(uint32_t n, std::vector<const char *> names = {"K"}, int width = 800) {
    // The chart is made with the given pane names on H(1, 1). Then AfterShow, Feed and
    // kMsgSeriesAgent hand it the bars. historyRequests is zeroed last, so requests made during
    // this load are not counted.
    TTechForm *chart = Make(Record(static_cast<int>(names.size()), names), H(1, 1), width, 600);
    chart->AfterShow();
    Feed(chart->SeriesAgent, DayBars(n));
    SendMessageA(chart->Handle, kMsgSeriesAgent, 100, chart->SeriesAgent);
    historyRequests = 0;
    return chart;
  }

  static void Feed(int32_t agent, const std::vector<KLineRecord> &bars) {
    CDataAgent *data = GetDataAgent(agent);
    ASSERT_NE(data, nullptr);
    // The old records are freed and replaced. At least one record's room is allocated, so an empty
    // feed still leaves a buffer.
    MemFree(data->records);
    data->records = MemAlloc(std::max<size_t>(bars.size(), 1) * sizeof(KLineRecord));
    if (!bars.empty()) std::memcpy(data->records, bars.data(), bars.size() * sizeof(KLineRecord));
    data->recordSize = sizeof(KLineRecord);
    data->recordCount = static_cast<int32_t>(bars.size());
  }

  // A key pressed on the chart; every key is consumed.
  static void Press(TTechForm *chart, WORD key, TShiftState shift = TShiftState()) {
    // FormKeyDown takes the key by reference and sets it to 0 when it consumes it. A copy is
    // passed so that the check can see this.
    WORD k = key;
    chart->FormKeyDown(chart, k, shift);
    EXPECT_EQ(k, 0) << "key " << key;
  }
  static void Release(TTechForm *chart, WORD key) {
    WORD k = key;
    chart->FormKeyUp(chart, k, TShiftState());
    EXPECT_EQ(k, 0);
  }

  // The system pointer in the chart's client coordinates.
  static POINT Pointer(TTechForm *chart) {
    POINT p{0, 0};
    GetCursorPos(&p);
    ScreenToClient(chart->Handle, &p);
    return p;
  }
  static void PutPointer(TTechForm *chart, POINT p) {
    ClientToScreen(chart->Handle, &p);
    SetCursorPos(p.x, p.y);
  }

  // The mouse move the keyboard makes takes the bar under the pointer as
  // the cursor bar.
  static void FollowPointer(TTechForm *chart) {
    // This runs only when the key cleared CursorBar while the cross-hair stayed on.
    if (chart->CursorBar == -1 && chart->CursorBarOn) chart->CursorBar = chart->PositionAt(chart->MouseX);
  }

  // The cursor bar on position k, the cross-hair and info window on.
  static void CursorOn(TTechForm *chart, int k) {
    // The mouse move first sets MouseX and MouseY. The double click is sent only when the cursor
    // bar is off, then the bar is set to k.
    const int x = chart->BarCentreX(k);
    const int y = (chart->PaneRect[0].top + chart->PaneRect[0].bottom) / 2;
    chart->FormMouseMove(nullptr, TShiftState(), x, y);
    if (!chart->CursorBarOn) chart->DoubleClickAt(x, y);
    chart->CursorBar = k;
  }

  // A chart width whose plot holds exactly `visible` bars at the level.
  static void FitVisible(TTechForm *chart, int32_t level, int visible) {
    chart->ZoomLevel = level;
    // extra is the width outside the plot. The added half pitch keeps floor(plot / pitch) at
    // `visible` despite rounding: pitch 10 and 40 visible give a plot of 405, which holds 40 bars.
    const int extra = static_cast<int>(chart->Width) - chart->PlotWidth();
    const double pitch = BarPitchAt(level);
    chart->SetBounds(0, 0, extra + static_cast<int>(visible * pitch + pitch / 2), 600);
    ASSERT_EQ(static_cast<int>(chart->PlotWidth() / pitch), visible);
  }

  // Posted page commands are filtered to one message.
  std::vector<viewtest::PostedCommand> Commands(UINT message) const {
    std::vector<viewtest::PostedCommand> out;
    for (const auto &c : page->commands)
      if (c.message == message) out.push_back(c);
    return out;
  }
  int MainMessages(UINT message) const {
    return static_cast<int>(std::count(host->messages.begin(), host->messages.end(), message));
  }

  int historyRequests = 0;

  ScriptedSeriesRequests seriesRequests_;

 private:
  int32_t savedMaOnK_ = 1;
  int32_t savedMaOnKSetting_ = 1;
};

// ------------------------------------------------------------------ the cursor bar

TEST_F(KLineKeysTest, RightOnTheNewestBarOfAScrolledChartJumpsToTheNewestBarsThenStops) {
  // Scrolled to bar 10, the cursor stands on the newest bar, 299. Right switches to the automatic
  // placement (FirstBar -1) and puts the pointer on bar 299's new centre.
  TTechForm *chart = Shown(300);
  chart->FirstBar = 10;
  chart->PaintTechChart();
  CursorOn(chart, 299);
  Press(chart, VK_RIGHT);
  EXPECT_EQ(chart->FirstBar, -1);
  const POINT at = Pointer(chart);
  EXPECT_EQ(at.x, chart->BarCentreX(299));
  EXPECT_EQ(chart->PositionAt(chart->MouseX), 299);
  // The second Right finds bar 299 at the end of the automatic view, so neither the first bar nor
  // the pointer moves.
  FollowPointer(chart);
  Press(chart, VK_RIGHT);
  EXPECT_EQ(chart->FirstBar, -1);
  EXPECT_EQ(Pointer(chart).x, at.x);
}

// Left on the first visible bar, 50, scrolls one bar, and the pointer follows to bar 49. On bar 0
// Left changes nothing.
TEST_F(KLineKeysTest, LeftOnTheFirstVisibleBarScrollsOneBarAndOnBarZeroDoesNothing) {
  TTechForm *chart = Shown(300);
  chart->FirstBar = 50;
  chart->PaintTechChart();
  CursorOn(chart, 50);
  Press(chart, VK_LEFT);
  EXPECT_EQ(chart->FirstBar, 49);
  EXPECT_EQ(Pointer(chart).x, chart->BarCentreX(49));
  EXPECT_EQ(chart->PositionAt(chart->MouseX), 49);
  // A bar inside the view moves the pointer only.
  FollowPointer(chart);
  Press(chart, VK_RIGHT);
  EXPECT_EQ(chart->FirstBar, 49);
  EXPECT_EQ(chart->PositionAt(Pointer(chart).x), 50);

  chart->FirstBar = 0;
  chart->PaintTechChart();
  CursorOn(chart, 0);
  const POINT before = Pointer(chart);
  Press(chart, VK_LEFT);
  EXPECT_EQ(chart->FirstBar, 0);
  EXPECT_EQ(Pointer(chart).x, before.x);
}

TEST_F(KLineKeysTest, TheFirstArrowSwitchesTheCursorBarOnAtTheLastVisibleBarWithTheKeyboardShape) {
  TTechForm *chart = Shown(300);
  chart->FirstBar = 100;
  chart->PaintTechChart();
  ASSERT_FALSE(chart->CursorBarOn);
  chart->CursorIndex = kCursorArrow;
  // The cursor shape is set to the arrow so that the switch to kCursorIcon can be seen.
  Press(chart, VK_LEFT);
  EXPECT_TRUE(chart->CursorBarOn);
  EXPECT_TRUE(chart->Panel2->Visible);
  EXPECT_EQ(chart->CursorIndex, kCursorIcon);
  // The last visible bar is FirstBar + floor(plot / pitch) - 1.
  const int last = 100 + static_cast<int>(chart->PlotWidth() / BarPitchAt(chart->ZoomLevel)) - 1;
  EXPECT_EQ(chart->PositionAt(Pointer(chart).x), last);
  // The pointer stands on the bar's close on the main pane's scale.
  const RECT &pane = chart->PaneRect[0];
  const double close = chart->Bars[last].close / 100.0;
  const double min = chart->PaneRange[0][0];
  const double max = chart->PaneRange[0][1];
  const int bottom = pane.bottom - kPaneBottomMargin;
  // The pane's value span runs from bottom - kPaneBottomMargin up to top + kPaneTitleHeight. The
  // close's offset from the minimum is scaled to that height and taken from the bottom.
  EXPECT_EQ(Pointer(chart).y,
            bottom - static_cast<int>((close - min) * ((bottom - pane.top - kPaneTitleHeight) / (max - min))));
}

TEST_F(KLineKeysTest, WhereBarsShareAPixelColumnTheArrowStepsToTheNextColumn) {
  // Level 0: half a pixel a bar, two bars a column.
  TTechForm *chart = Shown(3000);
  chart->ZoomLevel = 0;
  chart->FirstBar = 100;
  chart->PaintTechChart();
  CursorOn(chart, 400);
  // At level 0, bars 400 and 401 share a column. Right skips 401 and lands on 402, one pixel on.
  const int x = chart->BarCentreX(400);
  ASSERT_EQ(chart->BarCentreX(401), x);
  Press(chart, VK_RIGHT);
  EXPECT_EQ(Pointer(chart).x, x + 1);
  EXPECT_EQ(chart->PositionAt(chart->MouseX), 402);
}

TEST_F(KLineKeysTest, HomeAndEndNeedTheCursorBarAndCtrlScrollsToTheEnds) {
  TTechForm *chart = Shown(300);
  chart->FirstBar = 100;
  chart->PaintTechChart();
  // With the pointer away and the cursor bar off, Home and Ctrl+End move neither the pointer nor
  // the view.
  const POINT away{5, 5};
  PutPointer(chart, away);
  Press(chart, VK_HOME);
  Press(chart, VK_END, TShiftState{ssCtrl});
  EXPECT_EQ(Pointer(chart).x, away.x);
  EXPECT_EQ(chart->FirstBar, 100);

  CursorOn(chart, 120);
  chart->CursorIndex = kCursorArrow;
  const int visible = static_cast<int>(chart->PlotWidth() / BarPitchAt(chart->ZoomLevel));
  Press(chart, VK_END);
  EXPECT_EQ(chart->PositionAt(Pointer(chart).x), 100 + visible - 1);
  EXPECT_EQ(chart->CursorIndex, kCursorIcon);
  Press(chart, VK_HOME);
  EXPECT_EQ(chart->PositionAt(Pointer(chart).x), 100);
  // Shift+Home scrolls to bar 0 and Ctrl+End returns to the automatic placement.
  Press(chart, VK_HOME, TShiftState{ssShift});
  EXPECT_EQ(chart->FirstBar, 0);
  Press(chart, VK_END, TShiftState{ssCtrl});
  EXPECT_EQ(chart->FirstBar, -1);
}

// ------------------------------------------------------------------ paging

TEST_F(KLineKeysTest, CtrlPagesAllButFiveBarsShiftHalfTheViewAndSmallViewsOneBar) {
  struct Case {
    const char *what;
    int visible;
    WORD key;
    TShiftState shift;
    int32_t first;  // -1 the automatic placement, -2 ten bars before it
    int32_t expected;  // -2 the automatic placement less the step below
    int step;
  };
  const TShiftState ctrl{ssCtrl};
  const TShiftState shift{ssShift};
  const TShiftState both{ssCtrl, ssShift};
  // The steps in this table: with 40 visible, Ctrl moves 40 - 5 = 35 and Shift moves 40 / 2 = 20.
  // With 6 visible, Ctrl moves one bar. With 5 visible, Shift moves 2, and with 2 visible it moves
  // 1.
  const Case cases[] = {
      {"Ctrl+Left, 40 visible", 40, VK_LEFT, ctrl, 100, 65, 0},
      {"Shift+Left, 40 visible", 40, VK_LEFT, shift, 100, 80, 0},
      {"Ctrl decides with both", 40, VK_LEFT, both, 100, 65, 0},
      {"Ctrl+Left, 6 visible", 6, VK_LEFT, ctrl, 100, 99, 0},
      {"Shift+Left, 5 visible", 5, VK_LEFT, shift, 100, 98, 0},
      {"Shift+Left, 2 visible", 2, VK_LEFT, shift, 100, 99, 0},
      {"Ctrl+Right, 40 visible", 40, VK_RIGHT, ctrl, 100, 135, 0},
      {"Ctrl+Right reaching the newest bars", 40, VK_RIGHT, ctrl, -2, -1, 0},
      {"Ctrl+Left from the automatic placement", 40, VK_LEFT, ctrl, -1, -2, 35},
  };
  TTechForm *chart = Shown(400);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The small views use level 28's wider pitch, and the others level 20.
    FitVisible(chart, c.visible <= 6 ? 28 : 20, c.visible);
    // This repeats the automatic first bar for 400 bars, so the -1 and -2 rows can be checked.
    // From automatic - 10, Ctrl+Right's 35 bars pass it, and the chart takes -1.
    const int32_t automatic = std::max<int32_t>(
        400 - static_cast<int32_t>(chart->PlotWidth() * 0.93 / BarPitchAt(chart->ZoomLevel)), 0);
    chart->FirstBar = c.first == -2 ? automatic - 10 : c.first;
    Press(chart, c.key, c.shift);
    EXPECT_EQ(chart->FirstBar, c.expected == -2 ? automatic - c.step : c.expected);
    // None of these positions is near bar 0, so no older bars are asked for.
    EXPECT_EQ(historyRequests, 0);
  }
}

TEST_F(KLineKeysTest, PagingLeftNearTheStartAsksForOlderBarsFirst) {
  TTechForm *chart = Shown(400);
  FitVisible(chart, 20, 40);
  struct Case {
    WORD key;
    TShiftState shift;
    int32_t first;
    int32_t expected;
    int requests;
  };
  // With 40 visible, Shift from 25 reaches 5 and asks for nothing. A step that reaches bar 0, such
  // as Shift from 5 or Ctrl from 30 (30 - 35 kept at 0), asks once for older bars.
  const Case cases[] = {
      {VK_LEFT, TShiftState{ssShift}, 25, 5, 0},
      {VK_LEFT, TShiftState{ssShift}, 5, 0, 1},
      {VK_LEFT, TShiftState{ssCtrl}, 30, 0, 1},
      {VK_RIGHT, TShiftState{ssCtrl}, 0, 35, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.first);
    historyRequests = 0;
    chart->FirstBar = c.first;
    Press(chart, c.key, c.shift);
    EXPECT_EQ(chart->FirstBar, c.expected);
    EXPECT_EQ(historyRequests, c.requests);
    // The request is only counted, so the bar count stays 400.
    EXPECT_EQ(chart->BarCount, 400u);
  }
}

TEST_F(KLineKeysTest, ArrowsDoNothingWithoutBarsOrDuringADrag) {
  // With no bars, paging and zoom keys leave the automatic placement and the default level 16.
  TTechForm *empty = Shown(0);
  Press(empty, VK_LEFT, TShiftState{ssCtrl});
  Press(empty, VK_UP);
  EXPECT_EQ(empty->FirstBar, -1);
  EXPECT_EQ(empty->ZoomLevel, 16);

  TTechForm *chart = Shown(300);
  for (int drag = 0; drag < 2; ++drag) {
    chart->FirstBar = 100;
    // The first pass drags the divider and the second drags the axis. Either drag blocks the
    // arrows, so the cursor bar stays off.
    chart->DividerDrag = drag == 0 ? 1 : 0;
    chart->AxisDrag = drag == 1;
    Press(chart, VK_LEFT, TShiftState{ssCtrl});
    Press(chart, VK_RIGHT);
    EXPECT_EQ(chart->FirstBar, 100);
    EXPECT_FALSE(chart->CursorBarOn);
  }
}

// ------------------------------------------------------------------ zoom

TEST_F(KLineKeysTest, ZoomStopsAtBothEndsAndADownThatFitsEverythingReloadsWithOlderBars) {
  struct Case {
    const char *what;
    uint32_t bars;
    int32_t level;
    WORD key;
    int32_t first;
    int32_t expectedLevel;
    int32_t expectedFirst;
    int requests;
  };
  // Level 28 is the top and 0 the bottom. A Down whose new view reaches past the automatic first
  // bar gives -1. With only 60 bars, Down fits them all, gives -1 and asks once for older bars.
  const Case cases[] = {
      {"Up at 28", 300, 28, VK_UP, 50, 28, 50, 0},
      {"Up", 300, 16, VK_UP, 50, 17, 50, 0},
      {"Down at 0", 3000, 0, VK_DOWN, 50, 0, 50, 0},
      {"Down keeps a first bar well before the newest", 3000, 16, VK_DOWN, 50, 15, 50, 0},
      {"Down past the automatic first bar", 3000, 16, VK_DOWN, 2950, 15, -1, 0},
      {"Down with every bar fitting", 60, 16, VK_DOWN, 10, 15, -1, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TTechForm *chart = Shown(c.bars);
    chart->ZoomLevel = c.level;
    chart->FirstBar = c.first;
    Press(chart, c.key);
    EXPECT_EQ(chart->ZoomLevel, c.expectedLevel);
    EXPECT_EQ(chart->FirstBar, c.expectedFirst);
    EXPECT_EQ(historyRequests, c.requests);
  }
}

// While the tick panel shows and TickBrowse is set, Up goes to the tick list and the zoom stays.
// Once the panel is hidden, Up zooms.
TEST_F(KLineKeysTest, UpAndDownScrollTheTickListWhenItHasTheKeys) {
  TTechForm *chart = Shown(100);
  chart->Panel1->Visible = true;
  chart->TickBrowse = true;
  Press(chart, VK_UP);
  EXPECT_EQ(chart->ZoomLevel, 16);
  chart->Panel1->Visible = false;
  Press(chart, VK_UP);
  EXPECT_EQ(chart->ZoomLevel, 17);
}

// ------------------------------------------------------------------ Enter

TEST_F(KLineKeysTest, EnterOpensTheDayOfADayBarElseCyclesToTheQuoteTableOrDoubleClicks) {
  struct Case {
    const char *what;
    int32_t period;
    int32_t property;
    bool cursorBar;
    UINT command;  // 0 none
    bool cursorBarAfter;
  };
  // Period 8 is a day chart and 9 a week chart. Property 0x200 turns the cycling off, so Enter
  // falls to a double click, which toggles the cursor bar, as the last two rows' after values
  // show.
  const Case cases[] = {
      {"day bar", 8, 0, true, kMsgPaneMinuteChart, true},
      {"week bar", 9, 0x200, true, kMsgPaneMinuteChart, true},
      {"minute chart, cycling on", 4, 0, true, kMsgPaneQuoteTable, true},
      {"day chart without the cursor bar", 8, 0, false, kMsgPaneQuoteTable, false},
      {"minute chart, cycling off: a double click", 4, 0x200, true, 0, false},
      {"cycling off, no cursor bar: a double click", 8, 0x200, false, 0, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TTechForm *chart = Shown(300);
    chart->Attr.Period = c.period;
    chart->Attr.Property = c.property;
    chart->FirstBar = 100;
    chart->PaintTechChart();
    if (c.cursorBar) CursorOn(chart, 130);
    // The pointer stands on bar 130, so the double-click rows act on a known bar.
    PutPointer(chart, POINT{chart->BarCentreX(130), (chart->PaneRect[0].top + chart->PaneRect[0].bottom) / 2});
    page->commands.clear();
    Press(chart, VK_RETURN);
    viewtest::PumpMessages();
    // Only commands whose lParam is this chart count, because earlier charts of the fixture may
    // also post.
    std::vector<viewtest::PostedCommand> got;
    for (const auto &command : page->commands)
      if (command.lParam == reinterpret_cast<LPARAM>(chart)) got.push_back(command);
    if (c.command == 0) {
      EXPECT_TRUE(got.empty());
    } else {
      ASSERT_EQ(got.size(), 1u);
      EXPECT_EQ(got[0].message, c.command);
      if (c.command == kMsgPaneMinuteChart) {
        // The minute-chart command carries the time of the cursor bar as wParam.
        EXPECT_EQ(got[0].wParam, chart->TimeAxis[130]);
      }
    }
    EXPECT_EQ(chart->CursorBarOn, c.cursorBarAfter);
  }
}

// ------------------------------------------------------------------ Esc

TEST_F(KLineKeysTest, EscHidesTheInfoWindowThenDropsTheOverlaysThenGoesBack) {
  TTechForm *chart = Shown(100);
  CursorOn(chart, 50);
  chart->AddOverlay(H(1, 0), true, true);
  ASSERT_TRUE(chart->HasRealOverlays());
  ASSERT_TRUE(chart->Panel2->Visible);
  // The queue is pumped and the logs cleared, so only what the Esc presses post is counted.
  viewtest::PumpMessages();
  host->messages.clear();
  page->commands.clear();

  // The first Esc closes the info window and cursor bar and keeps the overlays.
  Press(chart, VK_ESCAPE);
  EXPECT_FALSE(chart->Panel2->Visible);
  EXPECT_FALSE(chart->CursorBarOn);
  EXPECT_EQ(chart->CursorBar, -1);
  EXPECT_NE(chart->Overlays, nullptr);

  // The second Esc drops the overlays and rebuilds the subscription once, without going back.
  Press(chart, VK_ESCAPE);
  viewtest::PumpMessages();
  EXPECT_EQ(chart->Overlays, nullptr);
  EXPECT_EQ(MainMessages(kMsgRebuildSubscription), 1);
  EXPECT_TRUE(Commands(kMsgPaneBack).empty());

  // Only the third Esc posts the back command.
  Press(chart, VK_ESCAPE);
  viewtest::PumpMessages();
  EXPECT_EQ(Commands(kMsgPaneBack).size(), 1u);
}

TEST_F(KLineKeysTest, EscOnAnArbitrageChartCancelsIt) {
  TTechForm *chart = Shown(100);
  // An arbitrage chart is undone by one Esc, and the main pane again starts with K.
  chart->SetArbitrage(H(1, 0), 3, 0, true);
  ASSERT_TRUE(chart->IsArbitrage());
  Press(chart, VK_ESCAPE);
  EXPECT_EQ(chart->Overlays, nullptr);
  EXPECT_EQ(techfmtest::ChainNames(chart->PaneIndex[0]).front(), "K");
}

// ------------------------------------------------------------------ Delete

TEST_F(KLineKeysTest, DeletingASelectedMaOnAKChartStoresMaOnKOff) {
  TTechForm *chart = Shown(100);
  // MA is already on K when MaOnK is on. It is added only when it is missing.
  if (techfmtest::ChainNames(chart->PaneIndex[0]).size() < 2) chart->ApplyIndex("MA", true);
  ASSERT_EQ(techfmtest::ChainNames(chart->PaneIndex[0]), (std::vector<std::string>{"K", "MA"}));
  MaOnK = 1;
  // The main indicator selected: nothing goes.
  chart->PaneIndex[0]->selected = 1;
  // With the main indicator selected, Delete removes nothing.
  Press(chart, VK_DELETE);
  EXPECT_EQ(techfmtest::ChainNames(chart->PaneIndex[0]).size(), 2u);
  chart->PaneIndex[0]->selected = 0;
  chart->PaneIndex[0]->next->selected = 1;
  // With MA selected, Delete removes it and turns MaOnK off, both the global and the stored
  // setting.
  Press(chart, VK_DELETE);
  EXPECT_EQ(techfmtest::ChainNames(chart->PaneIndex[0]), std::vector<std::string>{"K"});
  EXPECT_EQ(MaOnK, 0);
  EXPECT_EQ(ConfigureMgr::Instance()->GetInt(5, "Parameter", "MaOnK", 1, false), 0);
}

TEST_F(KLineKeysTest, DeletingASubPaneAsksAndYesGivesItsHeightToTheMainPane) {
  // Each answer gets a fresh chart: No must leave it untouched, and Yes removes the VOL pane.
  for (int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer);
    TTechForm *chart = Shown(100, {"K", "VOL", "MACD"});
    chart->ActivePane = 2;
    const RECT main = chart->PaneRect[0];
    const RECT vol = chart->PaneRect[1];
    const RECT macd = chart->PaneRect[2];
    chart->PaneIndex[1]->selected = 1;
    dialogtest::MessageBoxRecorder boxes;
    boxes.answer = answer;
    Press(chart, VK_DELETE);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "删除副图？  ");
    EXPECT_EQ(boxes.boxes[0].caption, "确认");
    // Only the Yes/No, question and topmost bits are required; the other bits of the type are
    // free.
    EXPECT_EQ(boxes.boxes[0].type & (MB_YESNO | MB_ICONQUESTION | MB_TOPMOST), MB_YESNO | MB_ICONQUESTION | MB_TOPMOST);
    if (answer == IDNO) {
      EXPECT_EQ(chart->PaneCount(), 3);
      EXPECT_EQ(techfmtest::ChainNames(chart->PaneIndex[1]).front(), "VOL");
      EXPECT_EQ(chart->PaneRect[0].bottom, main.bottom);
      continue;
    }
    EXPECT_EQ(chart->PaneCount(), 2);
    // Yes gives VOL's height to the main pane. MACD moves to slot 1 with its rectangle unchanged,
    // and the active pane, 2, follows it to 1.
    EXPECT_EQ(chart->PaneRect[0].bottom, main.bottom + (vol.bottom - vol.top));
    EXPECT_EQ(chart->PaneRect[1].top, macd.top);
    EXPECT_EQ(chart->PaneRect[1].bottom, macd.bottom);
    EXPECT_EQ(techfmtest::ChainNames(chart->PaneIndex[1]).front(), "MACD");
    EXPECT_EQ(chart->PaneIndex[2], nullptr);
    EXPECT_STREQ(chart->Attr.PaneIndicators[1], "MACD");
    EXPECT_EQ(chart->ActivePane, 1);
    EXPECT_TRUE(chart->N8->Checked);  // 二图组合
  }
}

TEST_F(KLineKeysTest, DeletingASubPaneKeepsTheLaterPanesDrawingsUnderTheirOwnIndicators) {
  TTechForm *chart = Shown(100, {"K", "MACD", "DMI"});
  auto add = [chart](int type, int pane, uint32_t time) {
    TLine *line = CreateLineByType(type);
    line->State = 1;
    line->Context.Pane = pane;
    line->Anchors[0].Time = time;
    line->Anchors[0].Price = 10.5f;
    line->Anchors[1].Time = time + 1;
    line->Anchors[1].Price = 11.5f;
    chart->Lines[chart->LineCount++] = line;
  };
  // The drawings go on the MACD pane, the DMI pane and the main K pane, in that order.
  add(kLineTwoPoint, 1, 100);
  add(kLineHorizontal, 2, 200);
  add(kLineSegment, 0, 300);
  chart->PaneIndex[1]->selected = 1;
  dialogtest::MessageBoxRecorder boxes;
  boxes.answer = IDYES;
  Press(chart, VK_DELETE);
  // The MACD drawing is gone. The DMI drawing, now first, has been renumbered to pane 1.
  ASSERT_EQ(chart->LineCount, 2u);
  EXPECT_EQ(chart->Lines[0]->Context.Pane, 1);
  std::vector<LKEEPER> stored;
  char folder[9] = "SHFE";
  char code[21] = "cu1509";
  // The fixed char buffers match the key's field sizes, and 8 is the day period.
  LoadLineFile(LineFilePath(UserFolder).c_str(), LineFileKey{folder, code, 8}, &stored);
  ASSERT_EQ(stored.size(), 2u);
  std::vector<std::string> panes;
  // PaneIndicator may fill all of its 16 bytes without a terminator, so strnlen bounds it.
  for (const LKEEPER &r : stored) panes.emplace_back(r.PaneIndicator, strnlen(r.PaneIndicator, 16));
  std::sort(panes.begin(), panes.end());
  EXPECT_EQ(panes, (std::vector<std::string>{"DMI", "K"}));
}

TEST_F(KLineKeysTest, DeletingAChainedSubPaneIndicatorAsksNothing) {
  TTechForm *chart = Shown(100, {"K", "VOL"});
  CZkIndex *extra = TTechForm::NewChartIndex();
  ASSERT_TRUE(GetZkIndexManager().CopyIndex("MACD", extra));
  chart->PaneIndex[1]->next = extra;
  // MACD is chained after VOL inside pane 1 and selected. Deleting it removes only that link and
  // asks no question.
  extra->selected = 1;
  dialogtest::MessageBoxRecorder boxes;
  Press(chart, VK_DELETE);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(techfmtest::ChainNames(chart->PaneIndex[1]), std::vector<std::string>{"VOL"});
  EXPECT_EQ(chart->PaneCount(), 2);
}

TEST_F(KLineKeysTest, DeletingASelectedOverlayRecoloursTheRestWithTheOverlayColours) {
  TTechForm *chart = Shown(100);
  chart->AddOverlay(H(1, 0), true, true);
  chart->AddOverlay(H(0, 1), true, true);
  chart->AddOverlay(H(0, 2), true, true);
  ASSERT_EQ(CountOverlays(chart->Overlays), 3);
  viewtest::PumpMessages();
  host->messages.clear();
  // The first overlay is selected. The other two shift up and take the colours of their new
  // positions, ColorTable[kOverlayFirstColour + k].
  chart->Overlays->Index->selected = 1;
  Press(chart, VK_DELETE);
  viewtest::PumpMessages();
  ASSERT_EQ(CountOverlays(chart->Overlays), 2);
  EXPECT_EQ(chart->Overlays->Stock, H(0, 1));
  EXPECT_EQ(chart->Overlays->Next->Stock, H(0, 2));
  int k = 0;
  for (COverlappedStock *o = chart->Overlays; o != nullptr; o = o->Next, ++k) {
    for (CZkIndexVariable *v = o->Index->variables; v != nullptr; v = v->next) {
      if ((v->flags & kVarOutput) != 0) {
        EXPECT_EQ(v->colour, static_cast<uint32_t>(ColorTable[kOverlayFirstColour + k])) << k;
      }
    }
  }
  EXPECT_EQ(MainMessages(kMsgRebuildSubscription), 1);
  EXPECT_GE(chart->Overlays->KLineAgent, 0);
}

TEST_F(KLineKeysTest, DeleteOverADrawingsAnchorDeletesItButNotOverItsBody) {
  TTechForm *chart = Shown(100);
  TLine *line = CreateLineByType(kLineSegment);
  line->State = 1;
  line->Context.Pane = 0;
  // The segment runs from the close of the second visible bar after the first to the close of the
  // twentieth.
  line->Anchors[0].Time = chart->TimeAxis[chart->FirstVisibleBar() + 2];
  line->Anchors[0].Price = static_cast<float>(chart->Bars[chart->FirstVisibleBar() + 2].close / 100.0);
  line->Anchors[1].Time = chart->TimeAxis[chart->FirstVisibleBar() + 20];
  line->Anchors[1].Price = static_cast<float>(chart->Bars[chart->FirstVisibleBar() + 20].close / 100.0);
  chart->Lines[chart->LineCount++] = line;
  chart->SelectedLine = chart->LineCount;
  chart->AppendLineRecords();
  // The file holds an 8-byte header and one 368-byte record.
  ASSERT_EQ(tree.Read("ZenkUser/linerec.dat").size(), 8u + 368u);
  // Contexts and points are brought up to date, so the anchor's pixel position is known and
  // HitTest finds it.
  chart->UpdateLineContexts();
  line->SyncPoints();
  const POINT anchor{line->Points[0].X, line->Points[0].Y};
  ASSERT_GE(line->HitTest(anchor.x, anchor.y), 0);
  chart->MouseX = anchor.x;
  chart->MouseY = anchor.y;
  chart->CursorIndex = kCursorHand;  // over the body: kept
  Press(chart, VK_DELETE);
  EXPECT_EQ(chart->LineCount, 1u);
  // Shape 6 and edit state 2 mean the pointer is on an anchor, so Delete removes the line and
  // resets the selection, edit state and shape.
  chart->CursorIndex = 6;
  chart->LineEditState = 2;
  Press(chart, VK_DELETE);
  EXPECT_EQ(chart->LineCount, 0u);
  EXPECT_EQ(chart->SelectedLine, 0u);
  EXPECT_EQ(chart->LineEditState, 0);
  EXPECT_EQ(chart->CursorIndex, kCursorArrow);
  // After the delete, the file is back to its 8-byte header alone.
  EXPECT_EQ(tree.Read("ZenkUser/linerec.dat"), std::string("PSL6\0\0\0\0", 8));
}

// ------------------------------------------------------------------ Page Up and Page Down

TEST_F(KLineKeysTest, PageDownStepsThroughTheBrowseListWrappingAndReloadsOnceOnRelease) {
  TTechForm *chart = Shown(100);
  const std::vector<STKPTR> items = {H(1, 0), H(0, 1), H(1, 1)};
  const uint32_t list = BrowseListTable::Instance().Create(items);
  // As a show-instrument event hands it: counted for the view.
  BrowseListTable::Instance().Take(list);
  // The list starts at position 2, the last item, so the first Page Down wraps round to item 0.
  chart->TakeBrowseList(list, 2);
  const int32_t agent = chart->SeriesAgent;
  viewtest::PumpMessages();
  host->messages.clear();
  chart->IsActive = true;
  host->calls.clear();

  Press(chart, VK_NEXT);  // wraps to the first
  EXPECT_EQ(chart->Attr.Instrument, H(1, 0));
  Press(chart, VK_NEXT);
  EXPECT_EQ(chart->Attr.Instrument, H(0, 1));
  EXPECT_EQ(chart->BrowsePos, 1);
  // Held: the chart itself waits for the release.
  EXPECT_EQ(chart->SeriesAgent, agent);
  EXPECT_EQ(std::string(chart->NameCode), "cu1509");
  EXPECT_EQ(MainMessages(kMsgLinkedInstrument), 0);
  // Each press sets the order panel right away, two calls for two presses, while the chart reload
  // waits for the release.
  EXPECT_EQ(std::count_if(host->calls.begin(), host->calls.end(),
                          [](const std::string &c) { return c.rfind("SetOrderPanelFromQuote", 0) == 0; }),
            2);
  // One release loads the last item reached: one linked-instrument message, one subscription
  // rebuild, and the automatic placement.
  Release(chart, VK_NEXT);
  viewtest::PumpMessages();
  EXPECT_EQ(std::string(chart->NameCode), "600000");
  EXPECT_EQ(MainMessages(kMsgLinkedInstrument), 1);
  EXPECT_EQ(MainMessages(kMsgRebuildSubscription), 1);
  EXPECT_EQ(chart->FirstBar, -1);

  // Back from the first to the last.
  Press(chart, VK_PRIOR);
  Press(chart, VK_PRIOR);
  EXPECT_EQ(chart->Attr.Instrument, H(1, 1));
  EXPECT_EQ(chart->BrowsePos, 2);
}

// The release loads the next instrument's chart as an ordinary load does:
// an overlay whose bars begin later than the chart's is asked for older
// ones.
TEST_F(KLineKeysTest, TheReloadOnReleaseAsksAnOverlayStartingLaterForOlderBars) {
  TTechForm *chart = Shown(100);
  chart->AddOverlay(H(1, 2), true, false);
  ASSERT_TRUE(chart->HasRealOverlays());
  // Another chart holds the next instrument's bars and the overlay's, so
  // that the reload finds them: the next instrument's from the first day
  // on, the overlay's from the fiftieth.
  TTechForm *holder = Make(Record(1), H(1, 0));
  holder->AfterShow();
  holder->AddOverlay(H(1, 2), true, false);
  // Both charts share the overlay's agent, so bars fed through the holder are what the reloaded
  // chart finds.
  ASSERT_EQ(holder->Overlays->KLineAgent, chart->Overlays->KLineAgent);
  Feed(holder->SeriesAgent, DayBars(100));
  const std::vector<KLineRecord> all = DayBars(100);
  Feed(holder->Overlays->KLineAgent, std::vector<KLineRecord>(all.begin() + 50, all.end()));
  const std::vector<STKPTR> items = {H(1, 1), H(1, 0)};
  const uint32_t list = BrowseListTable::Instance().Create(items);
  BrowseListTable::Instance().Take(list);
  chart->TakeBrowseList(list, 0);
  viewtest::PumpMessages();
  int overlayRequests = 0;
  // The hook now counts only requests for market 1, index 2, which is the overlay.
  seriesRequests_.requestKLine = [&](int32_t market, int32_t index, int32_t, int32_t, int32_t, int32_t, uint32_t) {
    overlayRequests += market == 1 && index == 2 ? 1 : 0;
  };
  Press(chart, VK_NEXT);
  ASSERT_EQ(chart->Attr.Instrument, H(1, 0));
  EXPECT_EQ(overlayRequests, 0);
  Release(chart, VK_NEXT);
  EXPECT_EQ(chart->BarCount, 100u);
  EXPECT_EQ(overlayRequests, 1);
  // The hook is cleared because its lambda captures this test's locals.
  seriesRequests_.requestKLine = nullptr;
}

TEST_F(KLineKeysTest, ThePageTurnTickAndTheToolbarZoomArriveAsKeys) {
  TTechForm *chart = Shown(100);
  const std::vector<STKPTR> items = {H(1, 1), H(1, 0)};
  const uint32_t list = BrowseListTable::Instance().Create(items);
  BrowseListTable::Instance().Take(list);
  chart->TakeBrowseList(list, 0);
  viewtest::PumpMessages();
  host->messages.clear();
  // The page-turn refresh steps the list as Page Down does, and it reloads at once without a
  // release.
  chart->NotifyEvent(kEventRefresh, H(1, 1), kRefreshPageTurn, 0);
  viewtest::PumpMessages();
  EXPECT_EQ(chart->Attr.Instrument, H(1, 0));
  EXPECT_EQ(std::string(chart->NameCode), "AB1509");
  EXPECT_EQ(MainMessages(kMsgLinkedInstrument), 1);
  // The zoom needs bars.
  Feed(chart->SeriesAgent, DayBars(100));
  SendMessageA(chart->Handle, kMsgSeriesAgent, 100, chart->SeriesAgent);
  // The zoom event's 1 zooms in to 17, and each 0 zooms out one level: two of them reach 15.
  chart->NotifyEvent(kEventTextZoom, H(1, 0), 1, 0);
  viewtest::PumpMessages();
  EXPECT_EQ(chart->ZoomLevel, 17);
  chart->NotifyEvent(kEventTextZoom, H(1, 0), 0, 0);
  chart->NotifyEvent(kEventTextZoom, H(1, 0), 0, 0);
  viewtest::PumpMessages();
  EXPECT_EQ(chart->ZoomLevel, 15);
}

TEST_F(KLineKeysTest, WithoutABrowseListPageDownStepsThroughTheMarket) {
  TTechForm *chart = Shown(10);
  ASSERT_EQ(chart->BrowseListRef, 0u);
  // With no browse list and block 0, Page Down moves to another instrument of market 1, and Page
  // Up returns to H(1, 1).
  chart->Attr.CurrentBlock = 0;
  Press(chart, VK_NEXT);
  EXPECT_EQ(chart->Attr.Instrument.market, 1);
  EXPECT_NE(chart->Attr.Instrument.index, 1);
  Press(chart, VK_PRIOR);
  EXPECT_EQ(chart->Attr.Instrument, H(1, 1));
}

// ------------------------------------------------------------------ the bar list

TEST_F(KLineKeysTest, TheBarListPageTakesAllKeysButEsc) {
  TTechForm *chart = Shown(30);
  CursorOn(chart, 10);
  // Page 28 opens the bar list. It closes the info window and cursor bar and sets mode flag 2. The
  // grid has one row more than the 30 bars, and the last row is selected.
  chart->SwitchSidePage(28);
  EXPECT_TRUE(chart->DrawGrid1->Visible);
  EXPECT_FALSE(chart->Panel2->Visible);
  EXPECT_FALSE(chart->CursorBarOn);
  EXPECT_EQ(chart->DrawGrid1->RowCount, 31);
  EXPECT_EQ(chart->DrawGrid1->Row, 30);
  EXPECT_EQ(chart->Attr.ModeFlags & 2, 2);
  // Keys reach the grid unconsumed and leave the chart alone.
  WORD key = VK_UP;
  chart->FormKeyDown(chart, key, TShiftState());
  EXPECT_EQ(key, VK_UP);
  EXPECT_EQ(chart->ZoomLevel, 16);
  key = VK_ESCAPE;
  chart->FormKeyDown(chart, key, TShiftState());
  EXPECT_FALSE(chart->DrawGrid1->Visible);
  // Esc closes the list, shrinks the grid to 2 rows and clears flag 2.
  EXPECT_EQ(chart->DrawGrid1->RowCount, 2);
  EXPECT_EQ(chart->Attr.ModeFlags & 2, 0);
}

// ------------------------------------------------------------------ the sub-chart walk

// The store's sub-chart formulas in store order.
std::vector<std::string> SubChartFormulas() {
  std::vector<std::string> names;
  for (const CZkIndexGroup *g = GetZkIndexManager().groups; g != nullptr; g = g->next)
    for (const CZkIndex *i = g->indexes; i != nullptr; i = i->next)
      if ((i->flags & kIndexKindMask) == 0) names.emplace_back(i->name, strnlen(i->name, sizeof i->name));
  return names;
}

TEST_F(KLineKeysTest, TheSubChartWalkStepsThroughTheStoreAndWrapsRound) {
  const std::vector<std::string> names = SubChartFormulas();
  ASSERT_GE(names.size(), 3u);
  const std::string first = names.front();
  const std::string second = names[1];
  const std::string last = names.back();
  struct Case {
    std::string from;
    int command;
    std::string to;
  };
  // Commands 79 and 80 move to the next formula and 77 and 78 to the previous one. Both directions
  // wrap round the store's ends.
  const Case cases[] = {
      {second, 79, names[2]}, {second, 80, names[2]}, {second, 77, first}, {second, 78, first},
      {last, 79, first},      {first, 77, last},
  };
  TTechForm *chart = Shown(50, {"K", "VOL"});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.from + " " + std::to_string(c.command));
    chart->ActivePane = 1;
    chart->ApplyIndex(c.from.c_str(), true);
    ASSERT_EQ(techfmtest::ChainNames(chart->PaneIndex[1]).front(), c.from);
    chart->SwitchSidePage(c.command);
    EXPECT_EQ(techfmtest::ChainNames(chart->PaneIndex[1]).front(), c.to);
  }
  // A name the store lacks: Previous takes the last formula, Next nothing.
  std::memcpy(chart->PaneIndex[1]->name, "NOSUCH\0", 7);
  chart->SwitchSidePage(79);
  EXPECT_EQ(techfmtest::ChainNames(chart->PaneIndex[1]).front(), "NOSUCH");
  chart->SwitchSidePage(77);
  EXPECT_EQ(techfmtest::ChainNames(chart->PaneIndex[1]).front(), last);
  // One pane: nothing.
  TTechForm *single = Shown(50, {"K"});
  // With one pane there is no sub-chart, so the walk changes nothing.
  single->SwitchSidePage(79);
  EXPECT_EQ(single->PaneCount(), 1);
}

}  // namespace klinekeystest
