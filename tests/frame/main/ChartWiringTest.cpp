// The K-line chart in the main window: the view factory builds it for its
// kind, and the period controls, the cycle settings, the wizard's
// indicator, the zoom of the colour tool and the display options reach it.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <memory>

#include "chart/Techfm/ChartDialogs.h"
#include "tests/support/ScriptedChartDialogs.h"
#include "chart/Techfm/Techfm.h"
#include "core/base/Memory.h"
#include "core/base/WindowMessages.h"
#include "core/config/Configure.h"
#include "core/env/CycleOrder.h"
#include "frame/main/MainformViewHost.h"
#include "tests/frame/main/FrameTestSupport.h"

namespace chartwiring {

// Fixture that puts a real chart view, not a spy, into the active pane, so the frame's commands
// and messages act on a TTechForm.
class ChartWiring : public frametest::FrameTest {
 protected:
  // The charts' formula dialogs answer Cancel unless a test scripts them.
  std::unique_ptr<ScriptedChartDialogs> dialogs;
  // The base fixture runs first so the frame and page exist before the chart's view kind is
  // registered with the factory, which CreatePaneView needs in order to build a chart for
  // kViewKLine.
  void SetUp() override {
    FrameTest::SetUp();
    RegisterTechFormView();
    dialogs = std::make_unique<ScriptedChartDialogs>();
  }
  // The scripted dialogs go before the base TearDown, the reverse of SetUp, so none is left once
  // the frame is taken down.
  void TearDown() override {
    dialogs.reset();
    FrameTest::TearDown();
  }

  // Makes a K-line pane for instrument 1 of kSH with period 8 on the active pane's node, activates
  // it and pumps messages so the frame's handling of the activation has run. It returns null if
  // the factory built anything but a TTechForm, which is why every test asserts on the result.
  TTechForm *SwitchToChart() {
    VIEW_ATTR_15 attr = AttrOf(kViewKLine, STKPTR(recordstest::kSH, 1));
    attr.Period = 8;
    TMultiViewChild *made = page->CreatePaneView(page->ActivePane->Node, attr, false, 1, false);
    made->Activate();
    Pump();
    return dynamic_cast<TTechForm *>(made);
  }
};

TEST_F(ChartWiring, PeriodCommandsItemsAndButtonsSwitchTheChart) {
  TTechForm *chart = SwitchToChart();
  ASSERT_NE(chart, nullptr);
  struct Case {
    const char *what;
    std::function<void()> act;
    int32_t period;
    TToolButton *TMFrame::*button;
  };
  // The cases run in order on one chart, so each starts from the period the previous case left.
  // Each case pairs the expected period with the button that must then be down.
  const Case cases[] = {
      {"command 5 (15分)", [&] { frame->ExecuteCommand(5); }, 5, &TMFrame::Cycle9},
      {"the 周线 item", [&] { frame->MenuItem120->Click(); }, 9, &TMFrame::Cycle2},
      {"the 60分钟 button", [&] { frame->Cycle11->Click(); }, 7, &TMFrame::Cycle11},
      {"command 10 (日线)", [&] { frame->ExecuteCommand(10); }, 8, &TMFrame::Cycle1},
  };
  // After each action exactly one of the fourteen period buttons is down and exactly one period
  // menu item is checked, and that item's Tag equals the chart's period, so chart, toolbar and
  // menu stay in step.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    EXPECT_EQ(chart->Attr.Period, c.period);
    EXPECT_TRUE((frame->*c.button)->Down);
    int down = 0;
    for (TToolButton *b : {frame->Cycle1, frame->Cycle2, frame->Cycle3, frame->Cycle4, frame->Cycle5, frame->Cycle6,
                           frame->Cycle7, frame->Cycle8, frame->Cycle9, frame->Cycle10, frame->Cycle11,
                           frame->Cycle12, frame->Cycle13, frame->Cycle14})
      down += b->Down ? 1 : 0;
    EXPECT_EQ(down, 1);
    int checked = 0;
    for (TMenuItem *item : frame->PeriodMenuItems()) {
      checked += item->Checked ? 1 : 0;
      if (item->Checked) {
        EXPECT_EQ(item->Tag, c.period);
      }
    }
    EXPECT_EQ(checked, 1);
  }
}

TEST_F(ChartWiring, TheWizardsIndicatorTheZoomAndTheDisplayOptionsReachTheChart) {
  TTechForm *chart = SwitchToChart();
  ASSERT_NE(chart, nullptr);
  // The pane count is taken first because applying an unknown indicator name must leave the
  // chart's panes as they were.
  const int panes = chart->PaneCount();
  chart->ActivePane = 0;
  frame->Views().ApplyIndicator(chart, "NOSUCH");
  EXPECT_EQ(chart->PaneCount(), panes);
  // The zoom level is set in the configuration before the colour-tool message is sent, and the
  // chart must then show 9, so the message makes the chart read the configured level.
  ConfigureMgr::Instance()->SetInt(5, "Parameter", "ZoomLevel", 9);
  SendMessageA(frame->Handle, kMsgColorTool, 0, 3);
  EXPECT_EQ(chart->ZoomLevel, 9);
  // Same pattern for the display options: the configured Property 0x04 must reach both
  // Attr.Property and Panel1's alignment.
  ConfigureMgr::Instance()->SetInt(6, "UI", "Property", 0x04);
  SendMessageA(frame->Handle, kMsgDisplayOptionsChanged, 0, 0);
  EXPECT_EQ(chart->Attr.Property, 0x04);
  EXPECT_EQ(chart->Panel1->Align, alLeft);
  // Puts Property back to 0 and ZoomLevel to 16 so later tests in the run start from those values.
  ConfigureMgr::Instance()->SetInt(6, "UI", "Property", 0);
  ConfigureMgr::Instance()->SetInt(5, "Parameter", "ZoomLevel", 16);
}

TEST_F(ChartWiring, TheCycleTableItemTogglesTheActiveChartsTable) {
  TTechForm *chart = SwitchToChart();
  ASSERT_NE(chart, nullptr);
  // The item toggles: the first click turns the chart's cycle table on and the second turns it
  // off.
  frame->LineItems[27]->Click();
  EXPECT_TRUE(chart->CycleTable);
  frame->LineItems[27]->Click();
  EXPECT_FALSE(chart->CycleTable);
}

TEST_F(ChartWiring, TheCycleCommandsStepTheChartsPeriodBothWays) {
  TTechForm *chart = SwitchToChart();
  ASSERT_NE(chart, nullptr);
  // The cycle tables are process-wide, so they are copied here and written back at the end;
  // otherwise this test's order would carry into later tests.
  uint8_t periods[kCyclePeriodCount];
  uint8_t enabled[kCyclePeriodCount];
  std::memcpy(periods, CyclePeriods, sizeof periods);
  std::memcpy(enabled, CycleEnabled, sizeof enabled);
  // 日线, 5分 and 周线 take part, in that order.
  const uint8_t order[kCyclePeriodCount] = {8, 4, 9, 0, 1, 2, 3, 5, 6, 7, 10, 11, 12, 13, 14};
  std::memcpy(CyclePeriods, order, sizeof order);
  std::memset(CycleEnabled, 0, sizeof CycleEnabled);
  CycleEnabled[0] = CycleEnabled[1] = CycleEnabled[2] = 1;
  struct Step {
    uint8_t code;
    int32_t period;
  };
  // Worked trace: positions 0, 1 and 2 hold periods 8, 4 and 9. From period 8, code 42 steps
  // forward to 4, then 9, then wraps to 8; code 74 steps back from 8 to 9, then 4, then 8.
  const Step steps[] = {{42, 4}, {42, 9}, {42, 8}, {74, 9}, {74, 4}, {74, 8}};
  for (const Step &s : steps) {
    frame->ExecuteCommand(s.code);
    EXPECT_EQ(chart->Attr.Period, s.period) << static_cast<int>(s.code);
  }
  std::memcpy(CyclePeriods, periods, sizeof periods);
  std::memcpy(CycleEnabled, enabled, sizeof enabled);
}

// 2125 carries the sender's own copy of the name; the window frees it once
// the charts have had it (the leak check of the test run would see it).
TEST_F(ChartWiring, TheChangedFormulasNameIsFreedAfterForwarding) {
  TTechForm *chart = SwitchToChart();
  ASSERT_NE(chart, nullptr);
  // A zeroed 16-byte block, so the four copied characters end with a terminator; the test never
  // frees it after sending.
  auto *name = static_cast<char *>(MemAlloc(16));
  std::memset(name, 0, 16);
  std::memcpy(name, "MACD", 4);
  SendMessageA(frame->Handle, kMsgIndexFormulaChanged, reinterpret_cast<WPARAM>(name), 0);
  // The chart itself goes as wParam; the test checks nothing after this call beyond the two sends
  // completing.
  SendMessageA(frame->Handle, kMsgIndexParamsChanged, reinterpret_cast<WPARAM>(chart), 8);
}

}  // namespace chartwiring
