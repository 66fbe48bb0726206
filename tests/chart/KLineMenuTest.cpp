// The K-line chart's pop-up menu as it opens, its captions with the hot
// keys, and the display commands: overlay and arbitrage through the one
// open picker, the coordinate modes, the ex-rights state, coordinate
// reversal and the drawing-tool palette's item.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "chart/Overlappedstock/Overlappedstock.h"
#include "core/base/Memory.h"
#include "core/base/WindowMessages.h"
#include "core/config/Configure.h"
#include "core/env/HotKey.h"
#include "formula/compiler/ZkIndex.h"
#include "market/series/DataAgent.h"
#include "market/series/KLineRecord.h"
#include "tests/chart/techfm/TechFormFixture.h"
#include "tests/support/DialogTestSupport.h"
#include "views/helpers/StockPicker.h"
#include "views/helpers/ViewFlags.h"

namespace techfmtest {
namespace {

// The main window's stand-in with the palette's state and the scale items.
class MenuHost : public HostFrame {
 public:
  // Counts each palette toggle; TheDrawingToolItemFollowsThePalette expects exactly one after a
  // single NLineClick.
  void ToggleLineToolBox() override { ++toggles; }
  // The menu's popup handler reads this to set NLine's check, so a test flips paletteShown before
  // opening the menu.
  bool LineToolBoxShown() const override { return paletteShown; }
  // Records every tag in call order, so MainScaleChecksTheChartsAndTheMainWindowsItems can expect
  // {1, 0} after clicking P1 and then V1.
  void CheckMainScaleItem(int32_t tag) override { scaleItems.push_back(tag); }
  int toggles = 0;
  bool paletteShown = false;
  std::vector<int32_t> scaleItems;
};

// A picker whose answer the test fixes; it notes the flags and the open
// picker while it is shown.
struct PickerLog {
  // Counts pickers built by the scripted maker; it stays 0 when the chart refuses to open a second
  // picker.
  int made = 0;
  int mode = -1;
  STKPTR selected;
  bool openWhileShown = false;
  bool modalWhileShown = false;
  // Starts true, so a test that expects false passes only if ShowModal really ran and recorded the
  // router as running.
  bool routerPausedWhileShown = true;
};

class ScriptedPicker : public StockPickerDialog {
 public:
  // The log is held by reference, so every picker made for the fixture writes into the same
  // PickerLog the test reads.
  ScriptedPicker(PickerLog &log, STKPTR answer, bool confirm) : log_(log), answer_(answer), confirm_(confirm) {}
  void SelectInstrument(STKPTR instrument) override { log_.selected = instrument; }
  // Snapshots the process-wide picker and modal globals while the dialog is "up", then returns 1
  // to confirm or 2 to cancel; the chart acts on the picked instrument only after 1.
  int ShowModal() override {
    log_.openWhileShown = OpenStockPicker == this;
    log_.modalWhileShown = ModalDialogOpen;
    log_.routerPausedWhileShown = KeyRouterPaused;
    return confirm_ ? 1 : 2;
  }
  STKPTR Picked() const override { return answer_; }
  bool RelativeCoordinates() const override { return relative; }
  int32_t PriceField() const override { return priceField; }
  int32_t SpreadKind() const override { return kind; }
  // With these defaults ArbitrageTakesThePickersDataItemAndType expects PriceField 1 and Relative
  // 2, the kind being stored in the Relative field.
  bool relative = false;
  int32_t priceField = 1;
  int32_t kind = 2;

 private:
  PickerLog &log_;
  STKPTR answer_;
  bool confirm_;
};

// Gives the agent bars on days 4-8 of May 2015, priced 1000 + day.
void FeedBars(int32_t agent) {
  CDataAgent *data = GetDataAgent(agent);
  ASSERT_NE(data, nullptr);
  constexpr int kBars = 5;
  // Frees any records the agent already held before replacing them with the five test bars.
  MemFree(data->records);
  data->records = MemAlloc(kBars * sizeof(KLineRecord));
  ASSERT_NE(data->records, nullptr);
  auto *bars = static_cast<KLineRecord *>(data->records);
  for (int i = 0; i < kBars; ++i) {
    // Zeroes the whole record so every field not set below reads as zero.
    std::memset(static_cast<void *>(&bars[i]), 0, sizeof bars[i]);
    bars[i].time = PackedMinuteStamp::Make(2015, 5, static_cast<uint32_t>(4 + i));
    // All four prices are equal, so bar i is flat at 1004 + i: day 4 gives 1004 and day 8 gives
    // 1008.
    bars[i].open = bars[i].high = bars[i].low = bars[i].close = 1004 + i;
    bars[i].volume = 100;
  }
  // Size and count tell the agent how to step through the raw buffer; both must match the
  // allocation above.
  data->recordSize = sizeof(KLineRecord);
  data->recordCount = kBars;
}

class KLineMenuTest : public TechFormTest {
 protected:
  void SetUp() override {
    TechFormTest::SetUp();
    host.reset();  // the fixture's host gives the services back first
    // The fixture's host owns the MenuHost; menuHost is a typed view of it for reading the
    // recorded calls.
    host = std::make_unique<MenuHost>();
    menuHost = static_cast<MenuHost *>(host.get());
    // ReverseSub and the hot key table are process-wide, and the tests overwrite them, so both are
    // saved here and restored in TearDown.
    savedReverseSub_ = ReverseSub;
    std::memcpy(savedKeys_, HotKeyTable, sizeof savedKeys_);
  }
  void TearDown() override {
    // Drops the scripted maker, whose lambda captures this fixture, so later tests do not build
    // pickers into a dead log.
    SetStockPickerMaker({});
    // OnlyOnePickerIsOpenAtATime points this at a stack object; clearing it keeps that pointer
    // from outliving the test.
    OpenStockPicker = nullptr;
    ReverseSub = savedReverseSub_;
    std::memcpy(HotKeyTable, savedKeys_, sizeof savedKeys_);
    TechFormTest::TearDown();
  }

  // Builds a chart with one pane per name and runs AfterShow so its menus and panes are ready for
  // the popup handler.
  TTechForm *Shown(std::vector<const char *> names) {
    TTechForm *chart = Make(Record(static_cast<int>(names.size()), names));
    chart->AfterShow();
    return chart;
  }

  // Pickers made from now on answer with the instrument.
  void ScriptPicker(STKPTR answer, bool confirm, bool relative = false) {
    // Every picker the chart asks for from now on logs the mode and answers with the fixed
    // instrument and confirm choice.
    SetStockPickerMaker([this, answer, confirm, relative](TWinControl *, int mode, int32_t) {
      ++pickers.made;
      pickers.mode = mode;
      auto picker = std::make_unique<ScriptedPicker>(pickers, answer, confirm);
      picker->relative = relative;
      return std::unique_ptr<StockPickerDialog>(std::move(picker));
    });
  }

  static void SetHotKey(int command, uint32_t flags, const char *keys) {
    // The table is indexed by command - 1, so command 67 fills entry 66; position mirrors that
    // index.
    HotKeyEntry &e = HotKeyTable[command - 1];
    e.command = static_cast<int16_t>(command);
    e.position = static_cast<int16_t>(command - 1);
    e.code.flags = flags;
    // Clearing the key buffer first and copying at most size - 1 bytes keeps the keys
    // zero-terminated and zero-padded.
    std::memset(e.code.keys, 0, sizeof e.code.keys);
    std::strncpy(e.code.keys, keys, sizeof e.code.keys - 1);
  }

  MenuHost *menuHost = nullptr;
  PickerLog pickers;

 private:
  int32_t savedReverseSub_ = 1;
  HotKeyEntry savedKeys_[kHotKeyTableSize];
};

// ------------------------------------------------------------------ the menu as it opens

TEST_F(KLineMenuTest, TheBarListHidesAnalysisAndLayoutsAndThePeriodIsChecked) {
  TTechForm *chart = Shown({"K", "VOL"});
  // Period 5 should check N151 and leave the daily item N12 unchecked.
  chart->Attr.Period = 5;
  chart->PopupMenu1Popup(chart->PopupMenu1);
  EXPECT_TRUE(chart->Nanaly->Visible);
  EXPECT_TRUE(chart->N6->Visible);
  EXPECT_TRUE(chart->N151->Checked);
  EXPECT_FALSE(chart->N12->Checked);

  // With DrawGrid1 visible, the same popup hides the analysis and layout items.
  chart->DrawGrid1->Visible = true;
  chart->PopupMenu1Popup(chart->PopupMenu1);
  EXPECT_FALSE(chart->Nanaly->Visible);
  EXPECT_FALSE(chart->N6->Visible);
}

TEST_F(KLineMenuTest, EraseIndicatorShowsForAnySelectedIndicatorButTheMainOne) {
  struct Case {
    const char *what;
    int pane;   // -1 none selected
    int depth;  // 0 the pane's first indicator, 1 the next in its chain
    bool shown;
  };
  const Case cases[] = {
      {"nothing selected", -1, 0, false},
      {"the main chart's K", 0, 0, false},
      {"MA chained on K", 0, 1, true},
      {"a sub pane's indicator", 1, 0, true},
  };
  TTechForm *chart = Shown({"K", "VOL"});
  // The "MA chained on K" case dereferences the main pane's next indicator, so its absence must
  // stop the test.
  ASSERT_NE(chart->PaneIndex[0]->next, nullptr);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    for (int pane = 0; pane < 2; ++pane)
      for (CZkIndex *index = chart->PaneIndex[pane]; index != nullptr; index = index->next) index->selected = 0;
    // Depth 0 selects the pane's head indicator, depth 1 the one chained after it.
    if (c.pane >= 0) (c.depth == 0 ? chart->PaneIndex[c.pane] : chart->PaneIndex[c.pane]->next)->selected = 1;
    chart->PopupMenu1Popup(chart->PopupMenu1);
    EXPECT_EQ(chart->EraseIdx->Visible, c.shown);
  }
}

TEST_F(KLineMenuTest, OverlayAndArbitrageChartsShowTheirCoordinateItems) {
  TTechForm *chart = Shown({"K"});
  chart->PopupMenu1Popup(chart->PopupMenu1);
  EXPECT_FALSE(chart->D1->Visible) << "no overlay";
  EXPECT_TRUE(chart->P1->Visible);

  // One absolute overlay (the third argument false) should show the overlay coordinate item D1
  // with R2 checked.
  chart->AddOverlay(H(1, 2), false, false);
  chart->PopupMenu1Popup(chart->PopupMenu1);
  EXPECT_TRUE(chart->D1->Visible);
  EXPECT_TRUE(chart->R2->Checked) << "the overlays use absolute coordinates";
  EXPECT_FALSE(chart->R1->Checked);
  EXPECT_TRUE(chart->P1->Visible);

  chart->RemoveOverlays();
  // An arbitrage chart hides both the overlay coordinates and the P1 scale item.
  chart->SetArbitrage(H(1, 2), 3, 0, false);
  ASSERT_TRUE(chart->IsArbitrage());
  chart->PopupMenu1Popup(chart->PopupMenu1);
  EXPECT_FALSE(chart->D1->Visible);
  EXPECT_FALSE(chart->P1->Visible);
}

TEST_F(KLineMenuTest, TheDrawingToolItemFollowsThePalette) {
  TTechForm *chart = Shown({"K"});
  menuHost->paletteShown = true;
  chart->PopupMenu1Popup(chart->PopupMenu1);
  EXPECT_TRUE(chart->NLine->Checked);
  menuHost->paletteShown = false;
  chart->PopupMenu1Popup(chart->PopupMenu1);
  EXPECT_FALSE(chart->NLine->Checked);

  // NLine only asks the host to toggle the palette; its check is set again from the host the next
  // time the menu opens.
  chart->NLineClick(chart->NLine);
  EXPECT_EQ(menuHost->toggles, 1);
  EXPECT_FALSE(chart->NProperty->Enabled) << "the display options stay out of reach";
}

// 属性(&O): the display settings for the chart's instrument and kind, with
// both modal flags set; 2630 after 确定 only.
TEST_F(KLineMenuTest, PropertyOpensTheDisplaySettingsForTheChart) {
  struct Call {
    uint32_t instrument;
    uint16_t kind;
    bool modal;
    bool paused;
  };
  std::vector<Call> calls;
  int answer = 1;
  // Replaces the static display-settings hook to record its arguments and both modal flags while
  // it runs.
  TDrawView::ShowQuoteOptionDialog = [&](STKPTR instrument, uint16_t kind) {
    calls.push_back({instrument.ToInt(), kind, ModalDialogOpen, KeyRouterPaused});
    return answer;
  };
  TTechForm *chart = Shown({"K"});
  EXPECT_TRUE(chart->NProperty->Enabled);
  chart->NProperty->Click();
  // The second click is cancelled, so only the first one may post the change message.
  answer = 2;
  chart->NProperty->Click();
  // Restored before the assertions so a failing ASSERT cannot leave the hook pointing at this
  // test's locals.
  TDrawView::ShowQuoteOptionDialog = nullptr;
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].instrument, chart->Attr.Instrument.ToInt());
  EXPECT_EQ(calls[0].kind, 4098);
  EXPECT_TRUE(calls[0].modal);
  EXPECT_TRUE(calls[0].paused);
  EXPECT_FALSE(ModalDialogOpen);
  EXPECT_FALSE(KeyRouterPaused);
  // One message for the two clicks, since only the confirmed one counts.
  EXPECT_EQ(std::count(menuHost->messages.begin(), menuHost->messages.end(), kMsgDisplayOptionsChanged), 1);
}

// ------------------------------------------------------------------ captions

TEST_F(KLineMenuTest, CaptionsCarryTheHotKeysOfTheirCommands) {
  TTechForm *chart = Shown({"K"});
  struct Item {
    TMenuItem *item;
    int command;
    uint32_t flags;
    const char *keys;
    const char *withKey;
  } items[] = {
      {chart->N29, 67, kHotKeyCtrl, "O", "商品叠加      CTRL+O"},
      {chart->N20, 68, kHotKeyCtrl, "A", "套利分析      CTRL+A"},
      {chart->NLine, 69, kHotKeyAlt | HotKeyFunctionFlag(12), "", "画线工具      ALT+F12"},
      {chart->N27, 70, kHotKeyCtrl, "V", "前复权      CTRL+V"},
      {chart->N28, 71, kHotKeyCtrl, "B", "后复权      CTRL+B"},
      {chart->N30, 72, kHotKeyCtrl, "F", "指标管理      CTRL+F"},
      {chart->N37, 73, kHotKeyCtrl, "R", "启用          CTRL+R"},
      {chart->N12, 10, 0, "6", "日线      6"},
      {chart->N31, 3, 0, "", "3分钟     "},
      {chart->N2401, 9, 0, "9", "240分钟   9"},
      {chart->N22, 14, 0, "M", "任意分    M"},
  };
  for (const Item &i : items) SetHotKey(i.command, i.flags, i.keys);
  // Rebuilds every caption from the table: name, padding, then the key text; "3分钟     " shows an
  // empty entry adding no key text at all.
  chart->UpdateMenuCaptions();
  for (const Item &i : items) EXPECT_EQ(std::string(i.item->Caption), i.withKey);
}

// ------------------------------------------------------------------ overlay and arbitrage

TEST_F(KLineMenuTest, OverlayTakesThePickersInstrumentAndCoordinates) {
  TTechForm *chart = Shown({"K"});
  ScriptPicker(H(1, 2), true, false);
  // Overlay mode must preselect the chart's own instrument and hold the open-picker and modal
  // flags only while shown.
  chart->N29Click(chart->N29);
  EXPECT_EQ(pickers.made, 1);
  EXPECT_EQ(pickers.mode, kStockPickerOverlay);
  EXPECT_EQ(pickers.selected, chart->Attr.Instrument);
  EXPECT_TRUE(pickers.openWhileShown);
  EXPECT_TRUE(pickers.modalWhileShown);
  // Unlike the display settings dialog, the key router stays running during the picker.
  EXPECT_FALSE(pickers.routerPausedWhileShown) << "the keyboard wizard stays available";
  EXPECT_EQ(OpenStockPicker, nullptr);
  EXPECT_FALSE(ModalDialogOpen);
  ASSERT_TRUE(chart->HasRealOverlays());
  // The picker answers absolute coordinates (relative false), so the overlay stores Relative 0.
  EXPECT_EQ(chart->Overlays->Relative, 0);
}

TEST_F(KLineMenuTest, ArbitrageTakesThePickersDataItemAndType) {
  TTechForm *chart = Shown({"K"});
  ScriptPicker(H(1, 2), true);
  chart->N20Click(chart->N20);
  EXPECT_EQ(pickers.mode, kStockPickerSpread);
  ASSERT_TRUE(chart->IsArbitrage());
  EXPECT_EQ(chart->Overlays->PriceField, 1);
  EXPECT_EQ(chart->Overlays->Relative, 2);
}

TEST_F(KLineMenuTest, OnlyOnePickerIsOpenAtATime) {
  TTechForm *chart = Shown({"K"});
  ScriptPicker(H(1, 2), true);
  ScriptedPicker other(pickers, H(1, 3), true);
  // Because another picker already occupies the process-wide slot, both N29Click and N20Click must
  // return without making one.
  OpenStockPicker = &other;  // another chart's picker is up
  chart->N29Click(chart->N29);
  chart->N20Click(chart->N20);
  EXPECT_EQ(pickers.made, 0);
  EXPECT_EQ(chart->Overlays, nullptr);
  EXPECT_EQ(OpenStockPicker, &other);
}

TEST_F(KLineMenuTest, ACancelledPickerChangesNothing) {
  TTechForm *chart = Shown({"K"});
  // On cancel the chart must still clear the open-picker slot and the modal flag it set.
  ScriptPicker(H(1, 2), false);
  chart->N29Click(chart->N29);
  EXPECT_EQ(pickers.made, 1);
  EXPECT_EQ(chart->Overlays, nullptr);
  EXPECT_EQ(OpenStockPicker, nullptr);
  EXPECT_FALSE(ModalDialogOpen);
}

TEST_F(KLineMenuTest, OverlayCoordinatesChangeOnlyForTheOtherChoice) {
  TTechForm *chart = Shown({"K"});
  chart->AddOverlay(H(1, 2), true, false);
  chart->AddOverlay(H(1, 3), true, false);
  // R1Click is shared by R1 and R2; the sender chooses 1 or 0 and is applied to every overlay in
  // the list.
  chart->R1Click(chart->R1);  // already relative
  for (const COverlappedStock *o = chart->Overlays; o != nullptr; o = o->Next) EXPECT_EQ(o->Relative, 1);
  chart->R1Click(chart->R2);
  for (const COverlappedStock *o = chart->Overlays; o != nullptr; o = o->Next) EXPECT_EQ(o->Relative, 0);

  // The leg of an arbitrage chart keeps its kind in the same field.
  chart->RemoveOverlays();
  chart->SetArbitrage(H(1, 2), 3, 2, false);
  // Relative holds the arbitrage kind, so the R2 choice must not overwrite the 2 set above.
  chart->R1Click(chart->R2);
  EXPECT_EQ(chart->Overlays->Relative, 2);
}

TEST_F(KLineMenuTest, MainScaleChecksTheChartsAndTheMainWindowsItems) {
  TTechForm *chart = Shown({"K"});
  // V1Click serves both items; the sender P1 checks P1 and reports 1 to the host, V1 reports 0.
  chart->V1Click(chart->P1);
  EXPECT_TRUE(chart->P1->Checked);
  EXPECT_FALSE(chart->V1->Checked);
  chart->V1Click(chart->V1);
  EXPECT_TRUE(chart->V1->Checked);
  EXPECT_EQ(menuHost->scaleItems, (std::vector<int32_t>{1, 0}));
}

// An arbitrage chart draws on the value scale: the chart's 主图坐标 items
// and the main window's both show it, and still do after its cancel.
TEST_F(KLineMenuTest, ArbitrageAndItsCancelLeaveBothScaleChecksOnTheValueScale) {
  TTechForm *chart = Shown({"K"});
  // Starts on P1 so the arbitrage's switch to the value scale, and its single host call with 0,
  // can be seen.
  chart->V1Click(chart->P1);
  menuHost->scaleItems.clear();
  ScriptPicker(H(1, 2), true);
  chart->N20Click(chart->N20);
  ASSERT_TRUE(chart->IsArbitrage());
  EXPECT_TRUE(chart->V1->Checked);
  EXPECT_FALSE(chart->P1->Checked);
  EXPECT_EQ(menuHost->scaleItems, (std::vector<int32_t>{0}));
  // Cancelling the arbitrage leaves the scale on V1 and makes no further host call.
  chart->CancelArbitrage();
  EXPECT_FALSE(chart->IsArbitrage());
  EXPECT_TRUE(chart->V1->Checked);
  EXPECT_EQ(menuHost->scaleItems, (std::vector<int32_t>{0}));
}

// ------------------------------------------------------------------ ex-rights

TEST_F(KLineMenuTest, TheSameExRightsStateTwiceLoadsOnlyOnce) {
  TTechForm *chart = Shown({"K"});
  FeedBars(chart->SeriesAgent);
  // Loads the fed bars so Bars[0] holds the agent's close before any ex-rights change.
  ASSERT_TRUE(chart->LoadSeries(false, false, 2));
  ASSERT_GT(chart->BarCount, 0u);
  const int32_t close = chart->Bars[0].close;
  chart->N25Click(chart->N28);
  EXPECT_TRUE(chart->N28->Checked);
  EXPECT_FALSE(chart->N25->Checked);
  // A second load would put the agent's bar back.
  chart->Bars[0].close = close + 777;
  chart->N25Click(chart->N28);
  EXPECT_EQ(chart->Bars[0].close, close + 777);
  chart->N25Click(chart->N25);
  EXPECT_EQ(chart->Bars[0].close, close);
  EXPECT_TRUE(chart->N25->Checked);
}

// ------------------------------------------------------------------ reversal

TEST_F(KLineMenuTest, ReversedSubPanesAskToEnableReversal) {
  struct Case {
    const char *what;
    int32_t reverseSubBefore;
    bool reversalOn;
    int answer;
    size_t boxes;
    bool reversalAfter;
  };
  const Case cases[] = {
      {"checked while reversal is off, answered No", 0, false, IDNO, 1, false},
      {"checked while reversal is off, answered Yes", 0, false, IDYES, 1, true},
      {"checked while reversal is on", 0, true, IDYES, 0, true},
      {"unchecked", 1, false, IDYES, 0, false},
  };
  TTechForm *chart = Shown({"K", "VOL"});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    dialogtest::MessageBoxRecorder recorder;
    recorder.answer = c.answer;
    ReverseSub = c.reverseSubBefore;
    chart->N37->Checked = c.reversalOn;
    chart->N39Click(chart->N39);
    // N39Click always flips ReverseSub, so the expected value is just its opposite, also persisted
    // under Parameter/ReverseSub.
    const int32_t expected = c.reverseSubBefore != 0 ? 0 : 1;
    EXPECT_EQ(ReverseSub, expected);
    EXPECT_EQ(chart->N39->Checked, expected != 0);
    EXPECT_EQ(ConfigureMgr::Instance()->GetInt(5, "Parameter", "ReverseSub", -1), expected);
    // The prompt appears only when reversal is being turned on while N37 is unchecked, and a Yes
    // checks N37.
    ASSERT_EQ(recorder.boxes.size(), c.boxes);
    if (c.boxes != 0) {
      EXPECT_EQ(recorder.boxes[0].text, "坐标反转尚未启用。是否现在启用？");
      EXPECT_EQ(recorder.boxes[0].caption, "提示");
    }
    EXPECT_EQ(chart->N37->Checked, c.reversalAfter);
  }
  // The submenu shows the process-wide setting as it opens.
  ReverseSub = 0;
  chart->N39->Checked = true;
  // Opening the submenu resets N39's check from ReverseSub, overriding the stale true set above.
  chart->N36Click(chart->N36);
  EXPECT_FALSE(chart->N39->Checked);
}

}  // namespace
}  // namespace techfmtest
