// View switching on a page of spy panes: the chart kind switch with the
// pane's history, the tick-chart rules of 闪电图优先, the zoom following a
// found pane, the quote table's block tabs, and the browse lists handed over
// with their reference counts.
#include <string>

#include "tests/frame/main/FrameTestSupport.h"

namespace viewswitchtest {

using frametest::Queued;
using frametest::SpyView;
using recordstest::kSH;
using recordstest::kSHFE;

constexpr uint16_t T = kViewTrend;
constexpr uint16_t K = kViewKLine;
constexpr uint16_t Q = kViewQuoteTable;
constexpr uint16_t N = kViewNews;
constexpr uint16_t F = kViewF10;

class ViewSwitch : public frametest::FrameTest {
 protected:
  // LogSeams makes the seam calls write to log, which the zoom and period tests below compare
  // whole.
  void SetUp() override {
    FrameTest::SetUp();
    LogSeams();
  }
  SpyView *Active() const { return dynamic_cast<SpyView *>(page->ActivePane); }
  void TickFirst(bool on) { frame->T1->Checked = on; }
};

TEST_F(ViewSwitch, QuoteTableToTrendAndBackToKLineRestoresTheKLinePeriod) {
  SpyView *table = Panes({Q}, STKPTR(kSHFE, 1))[0];
  // The entry names instrument 0 on purpose: the switch back must take its period and pane count
  // but keep the pane's instrument 1.
  VIEW_ATTR_15 kline = AttrOf(kViewKLine, STKPTR(kSHFE, 0));
  kline.Period = 9;
  kline.PaneCount = 3;
  viewhistory::Append(*table->History, kline);
  frame->SwitchChartKind();
  ASSERT_EQ(Active()->Attr.Kind, kViewTrend);
  EXPECT_EQ(Active()->Attr.Instrument, STKPTR(kSHFE, 1));
  frame->SwitchChartKind();
  SpyView *chart = Active();
  ASSERT_EQ(chart->Attr.Kind, kViewKLine);
  EXPECT_EQ(chart->Attr.Period, 9) << "the whole history entry";
  EXPECT_EQ(chart->Attr.PaneCount, 3);
  EXPECT_EQ(chart->Attr.Instrument, STKPTR(kSHFE, 1)) << "the pane's instrument";
}

// A news pane has no chart kind to switch to, so the switch leaves it as it is.
TEST_F(ViewSwitch, SwitchChartKindIgnoresOtherKinds) {
  Panes({N});
  frame->SwitchChartKind();
  EXPECT_EQ(Active()->Attr.Kind, kViewNews);
}

TEST_F(ViewSwitch, ABrowseListHandedToAnExistingViewIsHeldOnce) {
  std::vector<SpyView *> panes = Panes({Q, T}, STKPTR(kSHFE, 1));
  panes[1]->Linked = true;
  panes[0]->rows = {STKPTR(kSHFE, 0), STKPTR(kSHFE, 1)};
  // Counted before the hand-over, so the check below sees exactly one new list.
  const size_t before = BrowseListTable::Instance().LiveCount();
  // Code 36 moves to the linked trend pane and hands it the table's two rows as a browse list that
  // this pane alone holds.
  frame->ExecuteCommand(36);
  ASSERT_EQ(page->ActivePane, panes[1]);
  const uint32_t handle = panes[1]->Attr.BrowseListRef();
  const BrowseList *list = BrowseListTable::Instance().Find(handle);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->RefCount(), 1);
  EXPECT_EQ(BrowseListTable::Instance().LiveCount(), before + 1);
  // A second hand-over from the chart to the F10 view: one list, two holders.
  frame->ExecuteCommand(46);
  SpyView *f10 = Active();
  ASSERT_EQ(f10->Attr.Kind, kViewF10);
  EXPECT_EQ(f10->Attr.BrowseListRef(), handle);
  EXPECT_EQ(list->RefCount(), 1) << "the F10 view replaced the chart in its pane";
}

TEST_F(ViewSwitch, AListNoViewTookIsLetGo) {
  // The switch from a quote table finds no K-line pane and cannot make one
  // in a pane without a node.
  SpyView *table = Panes({Q})[0];
  table->rows = {STKPTR(kSH, 0)};
  const size_t before = BrowseListTable::Instance().LiveCount();
  PaneNode *node = table->Node;
  // With the pane's node gone no K-line view can be made, and the node is put back right after the
  // one call.
  table->Node = nullptr;
  frame->ShowPeriodChart(8);
  table->Node = node;
  // An unchanged count means the list built for the switch was released when no view took it.
  EXPECT_EQ(BrowseListTable::Instance().LiveCount(), before);
}

TEST_F(ViewSwitch, TickChartFirstFollowsFoundAndCreatedTrendViews) {
  struct Case {
    const char *what;
    bool tickFirst;
    bool foundInTicks;  // the linked trend pane shows ticks
    int toggles;
  };
  // toggles is 1 exactly where the found pane's mode differs from the setting: with tick chart
  // first and a minute chart found, one toggle into ticks; where they agree, none.
  const Case cases[] = {
      {"tick chart first, a minute chart found", true, false, 1},
      {"tick chart first, a tick chart found", true, true, 0},
      {"minute chart first, a tick chart found", false, true, 1},
      {"minute chart first, a minute chart found", false, false, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<SpyView *> panes = Panes({K, T});
    panes[1]->Linked = true;
    if (c.foundInTicks) panes[1]->Attr.ModeFlags |= viewhistory::kTickMode;
    TickFirst(c.tickFirst);
    frame->SwitchChartKind();
    EXPECT_EQ(page->ActivePane, panes[1]);
    EXPECT_EQ(panes[1]->toggles, c.toggles);
  }
}

TEST_F(ViewSwitch, ACreatedTrendViewOnlyLeavesTicksWhenTickChartFirstIsOff) {
  for (bool tickFirst : {false, true}) {
    SCOPED_TRACE(tickFirst);
    SpyView *chart = Panes({K})[0];
    // The history entry is in tick mode, so the created trend view starts in ticks and leaves them
    // only when the setting asks for minutes.
    VIEW_ATTR_15 trend = AttrOf(kViewTrend, STKPTR(kSH, 1));
    trend.ModeFlags = viewhistory::kTickMode;
    viewhistory::Append(*chart->History, trend);
    TickFirst(tickFirst);
    frame->SwitchChartKind();
    SpyView *made = Active();
    ASSERT_EQ(made->Attr.Kind, kViewTrend);
    EXPECT_EQ(made->toggles, tickFirst ? 0 : 1);
  }
}

TEST_F(ViewSwitch, ShowInstrumentInChartLinksTheChartsAndActivatesTheFoundOne) {
  std::vector<SpyView *> panes = Panes({Q, T, K, F});
  for (size_t i = 1; i < panes.size(); ++i) panes[i]->Linked = true;
  // Only the trend and K-line panes stay linked; the F10 pane is the control that must get no
  // event.
  panes[3]->Linked = false;
  TickFirst(true);
  EXPECT_TRUE(frame->ShowInstrumentInChart(STKPTR(kSHFE, 0), kViewKLine));
  EXPECT_EQ(page->ActivePane, panes[2]);
  for (SpyView *linked : {panes[1], panes[2]}) {
    ASSERT_EQ(linked->events.size(), 1u);
    EXPECT_EQ(linked->events[0].code, 1);
    EXPECT_EQ(linked->events[0].instrument, STKPTR(kSHFE, 0));
    // Each linked pane gets one event of code 1 carrying the instrument, with the instrument's
    // block id as its parameter.
    EXPECT_EQ(linked->events[0].param, GetBlockId(STKPTR(kSHFE, 0)));
  }
  EXPECT_TRUE(panes[3]->events.empty()) << "not linked";
  EXPECT_EQ(panes[1]->toggles, 0) << "the sync rule is for a trend view found, not for others";
  // A kind with no default attributes makes the call return false.
  EXPECT_FALSE(frame->ShowInstrumentInChart(STKPTR(kSHFE, 0), kViewNews + 100)) << "no defaults for the kind";
}

TEST_F(ViewSwitch, TheZoomMovesToAPaneFoundForTheUser) {
  std::vector<SpyView *> panes = Panes({K, Q});
  // The K-line pane is zoomed first, so the table found next must take the zoom over.
  page->ZoomPane(panes[0], true);
  Pump();
  ASSERT_EQ(page->ZoomedPane, panes[0]);
  TMultiViewChild *table = frame->ShowBlockInReport(2);
  EXPECT_EQ(table, panes[1]);
  EXPECT_EQ(page->ActivePane, panes[1]);
  const std::vector<Queued> queued = TakeQueued();
  int zooms = 0;
  for (const Queued &q : queued)
    zooms += q.window == page->Handle && q.message == kMsgPaneZoom && q.lParam == reinterpret_cast<LPARAM>(panes[1]);
  EXPECT_EQ(zooms, 1);
  EXPECT_EQ(log, std::vector<std::string>{"block tab 2"});
  // The zoom is taken off so the page ends unzoomed.
  page->ZoomPane(panes[0], false);
}

TEST_F(ViewSwitch, ANewQuoteTableWithAllTabsTakesTheBlockInTheLastTab) {
  // SysBlocks names 64 blocks: the default quote table has 64 tabs.
  std::string sysBlocks;
  // kAttrBlocks new blocks named B100 upward fill SysBlocks, so the default quote table opens with
  // every tab in use.
  for (int i = 0; i < kAttrBlocks; ++i) {
    BlockRecord *block = NewBlock();
    ASSERT_NE(block, nullptr);
    SetBlockName(block->name, "B" + std::to_string(100 + i));
    sysBlocks += std::string(block->name) + " ";
  }
  WriteSysBlocks(sysBlocks.c_str());
  VIEW_ATTR_15 defaults;
  DefaultViewAttr(kViewQuoteTable, defaults);
  ASSERT_EQ(defaults.BlockCount, kAttrBlocks);
  struct Case {
    const char *what;
    int32_t block;
    int16_t last;  // the last tab afterwards
  };
  // Block 1 is not among the new blocks' tabs, so it takes the last tab; a block already on a tab,
  // or -1, leaves the last tab as the defaults have it.
  const Case cases[] = {
      {"a block of no tab replaces the last", 1, 1},
      {"a block of a tab keeps the tabs", defaults.Blocks[5], defaults.Blocks[kAttrBlocks - 1]},
      {"no block", -1, defaults.Blocks[kAttrBlocks - 1]},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Panes({K});
    frame->ShowBlockInReport(c.block);
    SpyView *table = Active();
    ASSERT_EQ(table->Attr.Kind, kViewQuoteTable);
    EXPECT_EQ(table->Attr.BlockCount, kAttrBlocks);
    EXPECT_EQ(table->Attr.Blocks[kAttrBlocks - 1], c.last);
    // With no block (-1) the current tab is the default one; otherwise it is the block asked for.
    EXPECT_EQ(table->Attr.CurrentBlock, c.block == -1 ? defaults.CurrentBlock : c.block);
  }
}

TEST_F(ViewSwitch, PeriodOfAnyMinutesFromAQuoteTableKeepsTheStoredPeriodAndAsksTheCount) {
  std::vector<SpyView *> panes = Panes({Q, K});
  panes[1]->Linked = true;
  panes[1]->Attr.Period = 8;
  // named lets the log name panes by their index, hence the #1 for the K-line pane below.
  named = panes;
  frame->ShowPeriodChart(3);
  ASSERT_EQ(panes[1]->events.size(), 1u);
  VIEW_ATTR_15 defaults;
  DefaultViewAttr(kViewKLine, defaults);
  // The event carries the default period, neither the asked 3 nor the pane's 8; the minute count
  // is asked through the seam instead.
  EXPECT_EQ(panes[1]->events[0].period, defaults.Period) << "3 is not written beforehand";
  EXPECT_EQ(log, std::vector<std::string>{"set period 3 #1"});
}

TEST_F(ViewSwitch, NothingWithoutAnActivePane) {
  LogFrameCommands();  // the main window's own commands run without a page
  // Every entry point below must return without a page: no view is found, made or switched.
  frame->CurrentPage = nullptr;
  frame->ShowPeriodChart(8);
  frame->SwitchChartKind();
  EXPECT_EQ(frame->ShowBlockInReport(1), nullptr);
  EXPECT_FALSE(frame->ShowInstrumentInChart(STKPTR(kSH, 0), kViewTrend));
  // All but 76, which closes the window; 循环报价 (58) asks its question
  // without a pane, left unanswered.
  frame->RegisterDialogOpener("TInputTextDlg", [](TMFrame::DialogRequest &) { return 0; });
  // Each code from 0 to 255 is run once with no page; the dialog opener answers 0 so 58 returns at
  // once.
  for (int code = 0; code <= 255; ++code)
    if (code != 76) frame->ExecuteCommand(static_cast<uint8_t>(code));
  frame->RegisterDialogOpener("TInputTextDlg", nullptr);
  frame->CurrentPage = page;
  // The messages the commands posted are dropped so none is left queued after the test.
  TakeQueued();
}

}  // namespace viewswitchtest
