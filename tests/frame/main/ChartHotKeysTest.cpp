// The K-line chart's hot-key commands 66-73 from the main window's command
// executor: each reaches the active chart's own handler.
#include <memory>
#include <string>
#include <vector>

#include "chart/Techfm/ChartDialogs.h"
#include "tests/support/ScriptedChartDialogs.h"
#include "chart/Techfm/Techfm.h"
#include "tests/frame/main/FrameTestSupport.h"
#include "views/helpers/StockPicker.h"

namespace charthotkeys {

// A picker that notes its mode and gives up.
class CancelledPicker : public StockPickerDialog {
 public:
  // Each construction appends its mode to the fixture's vector, so the order of pickerModes is the
  // order in which the commands asked for a picker.
  explicit CancelledPicker(std::vector<int> &modes, int mode) { modes.push_back(mode); }
  void SelectInstrument(STKPTR) override {}
  int ShowModal() override { return 2; }
  // An empty instrument, so even a caller that ignores the modal result gets nothing to add.
  STKPTR Picked() const override { return STKPTR(); }
};

class ChartHotKeys : public frametest::FrameTest {
 protected:
  // The charts' formula dialogs answer Cancel unless a test scripts them.
  std::unique_ptr<ScriptedChartDialogs> dialogs;
  // The K-line view is registered before SwitchToChart, so CreatePaneView can build a TTechForm
  // for kViewKLine.
  void SetUp() override {
    FrameTest::SetUp();
    RegisterTechFormView();
    dialogs = std::make_unique<ScriptedChartDialogs>();
    // Counts runs of the index manager, which command 72 should start exactly once.
    dialogs->manageIndexes = [this] { ++managerRuns; };
    // Every picker a chart asks for is a CancelledPicker that notes its mode, so commands 67 and
    // 68 change nothing on the chart.
    SetStockPickerMaker([this](TWinControl *, int mode, int32_t) {
      return std::unique_ptr<StockPickerDialog>(std::make_unique<CancelledPicker>(pickerModes, mode));
    });
  }
  void TearDown() override {
    // The scripted dialogs go before the frame is torn down.
    dialogs.reset();
    FrameTest::TearDown();
  }

  // Builds a K-line of period 8 in the active pane's node and activates it; the result is null if
  // the view built is not a TTechForm.
  TTechForm *SwitchToChart() {
    VIEW_ATTR_15 attr = AttrOf(kViewKLine, STKPTR(recordstest::kSH, 1));
    attr.Period = 8;
    TMultiViewChild *made = page->CreatePaneView(page->ActivePane->Node, attr, false, 1, false);
    made->Activate();
    // Activation is handled by messages, which must be processed before ExecuteCommand looks for
    // the active chart.
    Pump();
    return dynamic_cast<TTechForm *>(made);
  }

  int managerRuns = 0;
  std::vector<int> pickerModes;
};

TEST_F(ChartHotKeys, EachCommandReachesTheActiveChart) {
  TTechForm *chart = SwitchToChart();
  ASSERT_NE(chart, nullptr);
  // 70 and 71 each toggle their own adjustment; pressing the lit one again falls back to N25, and
  // 70 on then off below ends there too.
  frame->ExecuteCommand(70);  // 前复权 on
  EXPECT_TRUE(chart->N27->Checked);
  frame->ExecuteCommand(71);  // 后复权 on
  EXPECT_TRUE(chart->N28->Checked);
  frame->ExecuteCommand(71);  // and off again
  EXPECT_TRUE(chart->N25->Checked);
  frame->ExecuteCommand(70);
  frame->ExecuteCommand(70);
  EXPECT_TRUE(chart->N25->Checked);

  // Only the change is checked, so the test does not rely on the chart's starting direction.
  const bool reversed = chart->N37->Checked;
  frame->ExecuteCommand(73);
  EXPECT_NE(chart->N37->Checked, reversed);

  frame->ExecuteCommand(72);
  EXPECT_EQ(managerRuns, 1);

  // 67 asks for an overlay picker and 68 for a spread picker, in that order.
  frame->ExecuteCommand(67);
  frame->ExecuteCommand(68);
  EXPECT_EQ(pickerModes, (std::vector<int>{kStockPickerOverlay, kStockPickerSpread}));

  // 69 toggles the main window's line tool box and the chart's NLine mark together.
  frame->ExecuteCommand(69);
  EXPECT_TRUE(frame->LineToolBoxShown());
  EXPECT_TRUE(chart->NLine->Checked);
  frame->ExecuteCommand(69);
  EXPECT_FALSE(frame->LineToolBoxShown());
  EXPECT_FALSE(chart->NLine->Checked);

  // 66 flips the side panel from whatever it showed.
  const bool panel = chart->Panel1->Visible;
  frame->ExecuteCommand(66);
  EXPECT_NE(chart->Panel1->Visible, panel);
}

}  // namespace charthotkeys
