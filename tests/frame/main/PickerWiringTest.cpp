// The instrument picker in the main window: the chart's 变更商品 opens it
// while the keyboard wizard stays available, a wizard choice closes it with
// that instrument and the chart shows it, no second picker opens while one
// is shown, and a block reload rebuilds the open picker's tree.
#include <functional>
#include <memory>

#include "chart/Techfm/ChartDialogs.h"
#include "tests/support/ScriptedChartDialogs.h"
#include "chart/Techfm/Techfm.h"
#include "frame/main/KeyboardWizard.h"
#include "market/blocks/BlockGroup.h"
#include "quotetable/Selstock/Selstock.h"
#include "tests/frame/main/FrameTestSupport.h"
#include "tests/support/DialogTestSupport.h"
#include "views/helpers/StockPicker.h"

namespace pickerwiring {
namespace {

using recordstest::kSH;
using recordstest::kSHFE;

// The number of the message that carries the deferred actions. The actions below run while N2Click
// is still inside the picker's modal run, which is how they can see OpenStockPicker set; they are
// gone by the time N2Click returns.
constexpr UINT kRunAction = WM_APP + 95;

// A wizard that, when shown, has chosen one instrument.
class ChoosingWizard : public KeyboardWizard {
 public:
  explicit ChoosingWizard(STKPTR instrument) : instrument_(instrument) {}
  // Counts ShowModal calls. The first test expects exactly one, from the character typed into the
  // open picker.
  int shows = 0;
  bool IsVisible() const override { return false; }
  void Close() override {}
  int Width() const override { return 200; }
  int Height() const override { return 120; }
  void MoveTo(int, int) override {}
  HWND EditWindow() const override { return nullptr; }
  void ClearEdit() override {}
  void SetViewKind(uint16_t) override {}
  uint16_t ViewKind() const override { return kViewKLine; }
  // Showing only counts. Because Chosen is always true and ResultKind is kInstrument, each showing
  // reports instrument_ as the user's choice.
  void ShowModal() override { ++shows; }
  bool Chosen() const override { return true; }
  int ResultKind() const override { return kInstrument; }
  int ResultClass() const override { return 0; }
  STKPTR Instrument() const override { return instrument_; }
  const char *IndicatorName() const override { return ""; }
  int CommandIndex() const override { return -1; }

 private:
  STKPTR instrument_;
};

class PickerWiring : public frametest::FrameTest {
 protected:
  // The charts' formula dialogs answer Cancel unless a test scripts them.
  std::unique_ptr<ScriptedChartDialogs> dialogs;
  // Builds two market blocks, SH and SHFE, and puts both in one group, so the picker's tree has
  // content to show.
  void SetUp() override {
    FrameTest::SetUp();
    RegisterTechFormView();
    dialogs = std::make_unique<ScriptedChartDialogs>();
    ClearBlocks(true);
    shares = AddMarketBlock("SH", kSH);
    futures = AddMarketBlock("SHFE", kSHFE);
    AppendBlockToGroup(NewBlockGroup(kBlockTypeGroup, "Markets"), static_cast<uint16_t>(shares));
    // The last table entry is the group NewBlockGroup has just made, so the futures block joins
    // the shares block there.
    AppendBlockToGroup(BlockGroupTable + BlockGroupTableCount - 1, static_cast<uint16_t>(futures));
  }
  void TearDown() override {
    // Stopping the deferred actions first keeps a late action from running against a torn-down
    // frame. The globals are cleared next, because Wizard may point at a test's stack object.
    later.Stop();
    frame->Wizard = nullptr;
    OpenStockPicker = nullptr;
    ModalDialogOpen = false;
    dialogs.reset();
    FrameTest::TearDown();
    ClearBlocks(true);
  }

  TTechForm *SwitchToChart() {
    VIEW_ATTR_15 attr = AttrOf(kViewKLine, STKPTR(kSH, 1));
    attr.Period = 8;
    // Setting the chart's current block makes the picker open on shares; the first test checks
    // this through SelectedBlock.
    attr.CurrentBlock = static_cast<int16_t>(shares);
    TMultiViewChild *made = page->CreatePaneView(page->ActivePane->Node, attr, false, 1, false);
    made->Activate();
    Pump();
    return dynamic_cast<TTechForm *>(made);
  }
  // The key router sees a character typed into the focus window.
  bool TypeIntoFocus(char c) {
    MSG msg{};
    msg.hwnd = GetFocus();
    msg.message = WM_CHAR;
    // The cast through uint8_t keeps characters above 127 from sign-extending into wParam.
    msg.wParam = static_cast<uint8_t>(c);
    bool handled = false;
    // The message goes through AppMessage as the application hook would pass it; handled reports
    // whether the key router took it.
    frame->AppMessage(msg, handled);
    return handled;
  }

  int32_t shares = -1, futures = -1;
  dialogtest::LaterActions later{kRunAction};
};

TEST_F(PickerWiring, AWizardChoiceClosesTheChartsPickerAndTheChartShowsIt) {
  TTechForm *chart = SwitchToChart();
  ASSERT_NE(chart, nullptr);
  ASSERT_TRUE(StockPickerAvailable());
  // Running the popup handler refreshes the menu, so N2 is enabled only when a picker can be made.
  chart->PopupMenu1->OnPopup(chart->PopupMenu1);
  EXPECT_TRUE(chart->N2->Enabled);
  ChoosingWizard wizard(STKPTR(kSHFE, 0));
  frame->Wizard = &wizard;
  auto *picker = static_cast<TSelStockDlg *>(nullptr);
  later.Post(nullptr, [&] {
    picker = dynamic_cast<TSelStockDlg *>(OpenStockPicker);
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->Modal());
    // Opened on the chart's block with the chart's instrument chosen.
    ASSERT_NE(picker->SelectedBlock(), nullptr);
    EXPECT_EQ(picker->SelectedBlock()->blockId, shares);
    EXPECT_TRUE(ModalDialogOpen);
    // Unlike the settings dialogs, the picker leaves the key router running, so a typed 'c'
    // reaches the wizard.
    EXPECT_FALSE(KeyRouterPaused);
    EXPECT_TRUE(TypeIntoFocus('c'));
  });
  chart->N2Click(nullptr);
  EXPECT_EQ(wizard.shows, 1);
  EXPECT_EQ(OpenStockPicker, nullptr);
  EXPECT_FALSE(ModalDialogOpen);
  // The wizard's choice replaced the chart's SH instrument 1.
  EXPECT_EQ(chart->Attr.Instrument, STKPTR(kSHFE, 0));
}

TEST_F(PickerWiring, CancelLeavesTheChartsInstrument) {
  TTechForm *chart = SwitchToChart();
  ASSERT_NE(chart, nullptr);
  later.Post(nullptr, [&] {
    ASSERT_NE(OpenStockPicker, nullptr);
    // Setting ModalResult ends the picker's modal run without a choice.
    static_cast<TSelStockDlg *>(dynamic_cast<TSelStockDlg *>(OpenStockPicker))->ModalResult = mrCancel;
  });
  chart->N2Click(nullptr);
  EXPECT_EQ(OpenStockPicker, nullptr);
  EXPECT_EQ(chart->Attr.Instrument, STKPTR(kSH, 1));
}

TEST_F(PickerWiring, NoPickerOpensWhileOneIsShown) {
  TTechForm *chart = SwitchToChart();
  ASSERT_NE(chart, nullptr);
  int made = 0;
  // Returning null builds no picker; the maker only counts its calls.
  SetStockPickerMaker([&made](TWinControl *, int, int32_t) -> std::unique_ptr<StockPickerDialog> {
    ++made;
    return nullptr;
  });
  TSelStockDlg shown(nullptr, 0, -1);
  // A picker registered here counts as shown, so N2Click must not call the maker.
  OpenStockPicker = &shown;
  chart->N2Click(nullptr);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(OpenStockPicker, &shown);
  OpenStockPicker = nullptr;
  chart->N2Click(nullptr);
  EXPECT_EQ(made, 1);
  // Reconnects the main window's picker after the counting maker, whose lambda refers to the local
  // made.
  frame->ConnectInstrumentPicker();
}

TEST_F(PickerWiring, TheRouterReachesOnlyAnOpenPickerAndTheReloadRebuildsIt) {
  EXPECT_EQ(frame->Views().OpenInstrumentPicker(), nullptr);
  std::unique_ptr<StockPickerDialog> made = MakeStockPicker(frame, 0, futures);
  auto *picker = dynamic_cast<TSelStockDlg *>(made.get());
  ASSERT_NE(picker, nullptr);
  // Made on the futures block, the picker starts on SHFE instrument 0.
  ASSERT_EQ(picker->Picked(), STKPTR(kSHFE, 0));
  OpenStockPicker = picker;
  EXPECT_NE(frame->Views().OpenInstrumentPicker(), nullptr);
  // The rebuild drops the selected block and the picked instrument (market kNoMarket) and fills
  // the tree again.
  frame->Views().RebuildPickerMarkets();
  EXPECT_EQ(picker->SelectedBlock(), nullptr);
  EXPECT_EQ(picker->Picked().market, kNoMarket);
  EXPECT_GT(picker->XPTreeView1->Items()->Count, 0);
  // Cleared before made frees the picker, so the global never points at a freed dialog.
  OpenStockPicker = nullptr;
}

}  // namespace
}  // namespace pickerwiring
