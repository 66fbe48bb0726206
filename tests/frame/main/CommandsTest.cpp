// The command executor on a page of spy panes: the command table (what each
// code calls, and what it needs of the active pane), the chart periods, the
// user block, the period cycle, news, F10 with outside documents, the
// trading panel, exchange information, adding to a user block, the minute
// chart, the leading indexes and closing the program.
#include <cstdio>

#include "frame/main/PeriodCycle.h"
#include "market/blocks/BlockGroup.h"
#include "platform/user/MessageBox.h"
#include "tests/frame/main/FrameTestSupport.h"
#include "tests/frame/main/TradingTestSupport.h"
#include "trading/panel/TradePanel/TradePanel.h"
#include "views/cmdbox/MVCmdBox.h"

namespace commandstest {

using frametest::Queued;
using frametest::SpyView;
using recordstest::kSH;
using recordstest::kSHFE;

// Short names for the view kinds keep each row of the case tables on one line.
constexpr uint16_t T = kViewTrend;
constexpr uint16_t K = kViewKLine;
constexpr uint16_t Q = kViewQuoteTable;
constexpr uint16_t R = kViewRanking;
constexpr uint16_t N = kViewNews;
constexpr uint16_t F = kViewF10;

// Fixture in which the seams and frame commands write to the log, so each command can be checked
// by the exact lines it produces.
class Commands : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    LogSeams();
    LogFrameCommands();
  }
  // Builds a page of spy panes of the given kinds and keeps them in named, whose positions the #n
  // suffixes in the log lines refer to. The log is cleared afterwards so only lines from the
  // command under test remain.
  std::vector<SpyView *> Page(const std::vector<uint16_t> &kinds, STKPTR instrument = STKPTR(kSH, 1)) {
    named = Panes(kinds, instrument);
    log.clear();
    return named;
  }
  // Runs a command; the pane commands it queued, taken off the queue.
  std::vector<Queued> Run(uint8_t code) {
    frame->ExecuteCommand(code);
    return TakeQueued();
  }
  // Counts posted messages that went to the page's window with this message and the pane's pointer
  // as lParam; a test expects 1 when the pane must be asked exactly once.
  int QueuedToPage(const std::vector<Queued> &queued, UINT message, TMultiViewChild *pane) const {
    int n = 0;
    for (const Queued &p : queued)
      n += p.window == page->Handle && p.message == message && p.lParam == reinterpret_cast<LPARAM>(pane) ? 1 : 0;
    return n;
  }
  // Null when the active pane is not a spy.
  SpyView *Active() const { return dynamic_cast<SpyView *>(page->ActivePane); }
};

// One row of the command table: log holds the exact lines expected, and an empty log means the
// code did nothing the fake host follows for that kind of pane.
struct TableCase {
  const char *what;
  std::vector<uint16_t> kinds;  // the first is the active pane
  uint8_t code;
  std::vector<std::string> log;
  UINT queued;  // a pane command queued to the page for the active pane, 0 none
};

TEST_F(Commands, CodesRunTheirHandlerOnlyForTheKindsTheyNeed) {
  const std::vector<TableCase> cases = {
      {"tick details of a trend chart", {T}, 28, {"view 28 #0"}, 0},
      {"tick details need a chart", {Q}, 29, {}, 0},
      {"price-volume page of a K-line chart", {K}, 31, {"view 31 #0"}, 0},
      {"indicator page up", {K}, 78, {"view 78 #0"}, 0},
      {"indicator page down needs a K-line chart", {T}, 80, {}, 0},
      {"add a block tab", {Q}, 63, {"view 63 #0"}, 0},
      {"add a block tab on a chart", {K}, 63, {}, 0},
      {"close a block tab on a chart", {T}, 64, {}, 0},
      {"info window of a trend chart", {T}, 66, {"view 66 #0"}, 0},
      {"info window on a quote table", {Q}, 66, {}, 0},
      {"overlay on a trend chart", {T}, 67, {"view 67 #0"}, 0},
      {"arbitrage needs a K-line chart", {T}, 68, {}, 0},
      {"forward adjustment", {K}, 70, {"view 70 #0"}, 0},
      {"axis inversion", {K}, 73, {"view 73 #0"}, 0},
      {"full screen", {Q}, 59, {"full screen"}, 0},
      {"page cycle", {Q}, 61, {"page forward"}, 0},
      // 75 is 61's handler: backwards only while Shift is held (its default key).
      {"page cycle, code 75 without Shift", {Q}, 75, {"page forward"}, 0},
      {"alarm settings", {Q}, 81, {"frame 81"}, 0},
      {"close the pane", {Q, T}, 60, {}, kMsgPaneClose},
      {"minute chart from a quote table", {Q}, 82, {}, kMsgPaneMinuteChart},
      {"tick chart from a quote table", {Q}, 1, {}, kMsgPaneTickChart},
      {"no kind block for the stock market's shares", {Q}, 16, {}, 0},
      {"no kind block, sorted", {Q}, 22, {}, 0},
      {"no kind block for a ranking", {Q}, 52, {}, 0},
      {"no index of the second stock market", {Q}, 34, {}, 0},
      {"F10 of an F10 view", {F}, 46, {}, 0},
      {"F10 of a news view", {N}, 47, {}, 0},
      {"period cycle needs a chart", {Q}, 42, {}, 0},
      {"code 0", {Q}, 0, {}, 0},
      {"code 84", {Q}, 84, {}, 0},
      {"code 255", {Q}, 255, {}, 0},
  };
  // Each case gets a fresh page. It then checks four things: the exact log; that at most one pane
  // command in the kMsgPaneZoom..kMsgPaneNext range was queued to the page; that such a command
  // carries the active pane; and that no code changes the active pane.
  for (const TableCase &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<SpyView *> panes = Page(c.kinds);
    TMultiViewChild *active = page->ActivePane;
    ASSERT_EQ(active, panes[0]);
    const std::vector<Queued> queued = Run(c.code);
    EXPECT_EQ(Seen(), c.log);
    int paneCommands = 0;
    // Counts every pane command queued to the page, so one a case does not expect is caught even
    // when its message differs from c.queued.
    for (const Queued &p : queued)
      paneCommands += p.window == page->Handle && p.message >= kMsgPaneZoom && p.message <= kMsgPaneNext ? 1 : 0;
    EXPECT_EQ(paneCommands, c.queued != 0 ? 1 : 0);
    if (c.queued != 0) {
      EXPECT_EQ(QueuedToPage(queued, c.queued, active), 1);
    }
    EXPECT_EQ(page->ActivePane, active) << "the active pane stays";
  }
}

TEST_F(Commands, PeriodCodesBringUpTheKLineChartWithTheirPeriod) {
  // Codes 2-15 and the period each shows; the periods of any minutes or
  // days are not stored, the chart asks for the count afterwards.
  const int32_t periods[] = {1, 2, 4, 5, 6, 7, 13, 14, 8, 9, 10, 11, 3, 12};
  for (uint8_t code = 2; code <= 15; ++code) {
    SCOPED_TRACE(code);
    Page({Q});
    Run(code);
    SpyView *chart = Active();
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->Attr.Kind, kViewKLine);
    const int32_t period = periods[code - 2];
    // For periods 3 and 12 the chart is made with the default period and the host is then asked to
    // set the period. The logged line carries no #n because the chart was made after Page named
    // the panes.
    if (period == 3 || period == 12) {
      VIEW_ATTR_15 defaults;
      DefaultViewAttr(kViewKLine, defaults);
      EXPECT_EQ(chart->Attr.Period, defaults.Period);
      EXPECT_EQ(log, std::vector<std::string>{"set period " + std::to_string(period)});
    } else {
      // For all other periods the period is part of the new chart's attributes, and no period line
      // is logged.
      EXPECT_EQ(chart->Attr.Period, period);
      EXPECT_TRUE(log.empty());
    }
  }
}

// On a chart that is already K-line the code makes no new pane and sets the period through the
// host. Code 10 reads periods[8], which is 8, matching the table above.
TEST_F(Commands, PeriodCodeOnAKLineChartSetsItsPeriod) {
  Page({K});
  Run(10);
  EXPECT_EQ(log, std::vector<std::string>{"set period 8 #0"});
}

TEST_F(Commands, ALinkedKLineChartIsRetargetedAndTakesTheQuoteTablesRows) {
  // The K-line pane is linked, so code 11 (period 9) retargets it instead of replacing the quote
  // table.
  std::vector<SpyView *> panes = Page({Q, K});
  panes[1]->Linked = true;
  panes[0]->rows = {STKPTR(kSH, 0), STKPTR(kSH, 1), STKPTR(kSH, 2)};
  // Grid row 2 selects rows[1], so the chart is retargeted to instrument 1 and its browse position
  // is 1.
  panes[0]->gridRow = 2;
  Run(11);
  ASSERT_EQ(page->ActivePane, panes[1]);
  ASSERT_EQ(panes[1]->events.size(), 1u);
  const frametest::SpyEvent &e = panes[1]->events[0];
  EXPECT_EQ(e.code, 1);
  EXPECT_EQ(e.instrument, STKPTR(kSH, 1));
  EXPECT_EQ(e.period, 9);
  // The browse list holds all three rows of the table, and its reference count of 1 shows the
  // chart is its only holder.
  const BrowseList *list = BrowseListTable::Instance().Find(e.list);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Count(), 3);
  EXPECT_EQ(list->RefCount(), 1);
  EXPECT_EQ(panes[1]->Attr.BrowsePos(), 1);
}

// Code 1 toggles a trend chart only while it shows minutes; the second run must leave the count at
// 1.
TEST_F(Commands, TickChartCodeOnATrendChart) {
  SpyView *trend = Page({T})[0];
  Run(1);
  EXPECT_EQ(trend->toggles, 1) << "a minute chart switches to ticks";
  Run(1);
  EXPECT_EQ(trend->toggles, 1) << "a tick chart stays";
}

// Code 32 makes a trend chart of instrument 0 of kSH and sets its block to the one GetBlockId
// gives for that instrument.
TEST_F(Commands, LeadingIndexOfTheFirstStockMarketComesUpInATrendChart) {
  Page({Q});
  Run(32);
  SpyView *chart = Active();
  ASSERT_EQ(chart->Attr.Kind, kViewTrend);
  EXPECT_EQ(chart->Attr.Instrument, STKPTR(kSH, 0));
  EXPECT_EQ(chart->Attr.CurrentBlock, GetBlockId(STKPTR(kSH, 0)));
}

// Zoom is done by posting a left-button press to the pane's command strip, once.
TEST_F(Commands, ZoomPressesTheFirstButtonOfThePanesStrip) {
  SpyView *pane = Page({Q})[0];
  ASSERT_NE(pane->CmdBox, nullptr);
  const std::vector<Queued> queued = Run(40);
  EXPECT_EQ(frametest::FrameTest::CountQueued(queued, pane->CmdBox->GetHandle(), WM_LBUTTONDOWN), 1);
}

// Code 49 sends the active pane event 19 with an empty instrument, parameter 0 and no attributes.
TEST_F(Commands, InformationMineTellsTheActivePaneEvent19) {
  SpyView *pane = Page({K})[0];
  Run(49);
  ASSERT_EQ(pane->events.size(), 1u);
  EXPECT_EQ(pane->events[0].code, 19);
  EXPECT_EQ(pane->events[0].instrument.ToInt(), 0u);
  EXPECT_EQ(pane->events[0].param, 0);
  EXPECT_FALSE(pane->events[0].withAttr);
}

// Code 48 shows or hides the trading panel (N37 follows); shown in the
// keyboard layout and not collapsed, the order-entry panel takes the focus.
TEST_F(Commands, TradingPanelFocusesTheOrderEntryOnlyInTheKeyboardLayout) {
  Page({Q});
  // The adapter lives for the whole test, while the trading objects are made explicitly, before
  // the panel is fetched and asserted present.
  const tradingtest::BoundAdapter adapter;
  frame->CreateTradingObjects();
  TradePanel *panel = frame->TradingPanel();
  ASSERT_NE(panel, nullptr);
  // The order-entry panel as the logged-in keyboard layout shows it.
  panel->OwnerDrawPanel1->Parent = frame->Panel7;
  panel->OwnerDrawPanel1->SetBounds(4, 4, 200, 60);
  panel->OwnerDrawPanel1->Visible = true;
  frame->Panel7->Visible = false;
  // Focus counts as in the order entry when it is the panel's own window or any window inside it.
  auto inOrderEntry = [&] {
    const HWND focus = GetFocus();
    const HWND entry = panel->OwnerDrawPanel1->Handle;
    return focus != nullptr && (focus == entry || IsChild(entry, focus) != FALSE);
  };
  struct Step {
    int layout;
    int collapsed;
    bool shown;
    bool focused;
  };
  // Each pair shows and then hides Panel7, because every Run(48) toggles it. Focus moves only with
  // layout 1 and Tag 0 (not collapsed).
  const Step steps[] = {
      {1, 0, true, true}, {1, 0, false, false},  // shown and focused, then hidden
      {0, 0, true, false}, {0, 0, false, false},  // the order-entry layout takes no focus
      {1, 1, true, false}, {1, 1, false, false},  // nor a collapsed panel
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(std::to_string(s.layout) + " " + std::to_string(s.collapsed) + " " + std::to_string(s.shown));
    // Tag on XPButton48 is the collapsed flag the code reads.
    frame->OrderEntryLayout = s.layout;
    panel->XPButton48->Tag = s.collapsed;
    ::SetFocus(page->ActivePane->Handle);
    Run(48);
    EXPECT_EQ(frame->Panel7->Visible, s.shown);
    EXPECT_EQ(frame->N37->Checked, s.shown);
    EXPECT_EQ(frame->ToolButton17->Down, s.shown);
    EXPECT_EQ(inOrderEntry(), s.focused);
  }
}

// ------------------------------------------------------------ the user block

class UserBlockCommand : public Commands {
 protected:
  // Adds a user block group whose file is set, so that making a block can save it. No user block
  // exists until a test adds one.
  void SetUp() override {
    Commands::SetUp();
    group = NewBlockGroup(kUserGroup, "自选");
    ASSERT_NE(group, nullptr);
    std::snprintf(group->file, sizeof group->file, "%s", "..\\cfg\\userblocks.ini");
    // The tree's empty block is a user block too; here it is not.
    BlockTable[3].blockKind = kIniBlock;
  }
  // The group made in SetUp.
  BlockGroupRecord *group = nullptr;
};

// With a user block present, code 38 shows it in a quote table and logs nothing, so no menu is
// opened.
TEST_F(UserBlockCommand, TheFirstUserBlockComesUpInAQuoteTable) {
  BlockRecord *block = AddUserBlock("甲", nullptr, 0);
  ASSERT_NE(block, nullptr);
  Page({K});
  Run(38);
  SpyView *table = Active();
  ASSERT_EQ(table->Attr.Kind, kViewQuoteTable);
  EXPECT_EQ(table->Attr.CurrentBlock, block->blockId);
  EXPECT_TRUE(log.empty());
}

// With no user block, code 39 appends a block named as below at the end of the table, puts it in
// the group, saves it to the group's file and shows it. It also logs the user block menu.
TEST_F(UserBlockCommand, WithoutOneMyBlockIsMadeSavedAndShown) {
  const int32_t before = BlockTableCount;
  Page({K});
  Run(39);
  ASSERT_EQ(BlockTableCount, before + 1);
  const BlockRecord &made = BlockTable[before];
  EXPECT_STREQ(made.name, "我的板块");
  EXPECT_EQ(made.blockKind, kUserBlock);
  EXPECT_EQ(made.count, 0);
  EXPECT_EQ(made.groupId, static_cast<uint16_t>(group->groupId));
  ASSERT_EQ(group->count, 1);
  EXPECT_EQ(group->blocks[0], made.blockId);
  // The group's file appears in the test tree under Zenk/cfg, which shows the save went through.
  EXPECT_NE(tree.Read("Zenk/cfg/userblocks.ini").find("我的板块"), std::string::npos);
  EXPECT_EQ(log, std::vector<std::string>{"user block menu"});
  EXPECT_EQ(Active()->Attr.CurrentBlock, made.blockId);
}

TEST_F(UserBlockCommand, AFullBlockTableBringsUpAQuoteTableWithoutABlock) {
  const int32_t used = BlockTableCount;
  // The table is made to look full so no block can be added. The count is put back right after the
  // command and before any check, so a failing expectation cannot leave it full.
  BlockTableCount = kMaxBlocks;
  Page({K});
  Run(38);
  BlockTableCount = used;
  VIEW_ATTR_15 defaults;
  DefaultViewAttr(kViewQuoteTable, defaults);
  EXPECT_EQ(Active()->Attr.Kind, kViewQuoteTable);
  EXPECT_EQ(Active()->Attr.CurrentBlock, defaults.CurrentBlock);
  EXPECT_EQ(group->count, 0);
  EXPECT_TRUE(log.empty());
}

// ------------------------------------------------------------ the period cycle

// Positions of the cycle: period and flag; the positions after them hold
// no period of the charts and take no part.
void SetCycle(const std::vector<std::pair<int, int>> &positions) {
  // Example: SetCycle({{8, 1}, {5, 1}}) gives periods 8, 5, 102, 103 and so on, with flags 1, 1,
  // 0, 0 and so on.
  for (int p = 0; p < kCyclePeriodCount; ++p) {
    CyclePeriods[p] = static_cast<uint8_t>(p < static_cast<int>(positions.size()) ? positions[p].first : 100 + p);
    CycleEnabled[p] = static_cast<uint8_t>(p < static_cast<int>(positions.size()) ? positions[p].second : 0);
  }
}

TEST(PeriodCycle, StepsToTheNextPositionThatTakesPart) {
  // Positions 0-14 hold the periods 0-14; 0, 4, 8 and 10 take part.
  std::vector<std::pair<int, int>> cycle;
  // Every position p holds period p, and only positions 0, 4, 8 and 10 have their flag set.
  for (int p = 0; p < 15; ++p) cycle.push_back({p, p == 0 || p == 4 || p == 8 || p == 10 ? 1 : 0});
  SetCycle(cycle);
  struct Step {
    int32_t current;
    bool forward;
    int32_t next;
  };
  // Worked cases. Period 5 takes no part, yet it steps from its own position: forward to 8, back
  // to 4. Period 99 has no position and is stepped as if from position 0: forward to 4, back to
  // 10.
  const Step steps[] = {
      {4, true, 8},    {8, true, 10},  {10, true, 0},   {0, true, 4},     // forward, wrapping
      {4, false, 0},   {0, false, 10},  {8, false, 4},                     // backward, wrapping
      {5, true, 8},    {5, false, 4},                                      // a period that takes no part
      {99, true, 4},   {99, false, 10},                                    // a period of no position
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(std::to_string(s.current) + (s.forward ? " forward" : " back"));
    EXPECT_EQ(StepCyclePeriod(s.current, s.forward), s.next);
  }
  // The first period taking part is 0. With no position taking part, both stepping and the first
  // period give -1.
  EXPECT_EQ(FirstCyclePeriod(), 0);
  SetCycle({});
  EXPECT_EQ(StepCyclePeriod(4, true), -1);
  EXPECT_EQ(FirstCyclePeriod(), -1);
}

// Code 42 with no positions taking part shows an information box and then opens the cycle
// settings.
TEST_F(Commands, PeriodCycleWithoutPositionsAsksForTheOrder) {
  SetCycle({});
  Page({K});
  Run(42);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "请先设定周期循环次序。  ");
  EXPECT_EQ(boxes[0].caption, "提示");
  EXPECT_EQ(boxes[0].type, MB_ICONINFORMATION | MB_TOPMOST);
  EXPECT_EQ(log, std::vector<std::string>{"cycle settings"});
}

// Period 13 is outside the list, so it steps as if from position 0 and reaches position 1, period
// 5. That period is set through the host on the existing chart.
TEST_F(Commands, PeriodCycleFromAPeriodOutsideTheListStartsAtPositionOne) {
  // Day (8) at position 0 and 15 minutes (5) at position 1 take part.
  SetCycle({{8, 1}, {5, 1}, {9, 0}});
  SpyView *chart = Page({K})[0];
  chart->Attr.Period = 13;
  Run(42);
  EXPECT_EQ(log, std::vector<std::string>{"set period 5 #0"});
}

// Going back from position 0 wraps to the last position taking part, position 3 (period 10).
// Positions 2 and 4 are skipped because their flag is 0.
TEST_F(Commands, ReversePeriodCycleFromTheFirstPositionWrapsToTheLast) {
  SetCycle({{8, 1}, {5, 1}, {9, 0}, {10, 1}, {11, 0}});
  SpyView *chart = Page({K})[0];
  chart->Attr.Period = 8;
  Run(74);
  EXPECT_EQ(log, std::vector<std::string>{"set period 10 #0"});
}

// Code 43 on a minute chart makes a K-line chart at the first position taking part. Position 0
// (period 9) is off, so the period is 5.
TEST_F(Commands, PeriodCycleOnAMinuteChartShowsTheFirstPosition) {
  SetCycle({{9, 0}, {5, 1}, {8, 1}});
  Page({T});
  Run(43);
  EXPECT_EQ(Active()->Attr.Kind, kViewKLine);
  EXPECT_EQ(Active()->Attr.Period, 5);
}

// A trend chart in tick mode is stepped forward from position 0, which holds period 0 here. Period
// 5 is skipped and the new K-line chart gets 7.
TEST_F(Commands, PeriodCycleOnATickChartStepsFromTheTickPeriod) {
  SetCycle({{0, 1}, {5, 0}, {7, 1}});
  SpyView *trend = Page({T})[0];
  trend->Attr.ModeFlags |= viewhistory::kTickMode;
  Run(42);
  EXPECT_EQ(Active()->Attr.Kind, kViewKLine);
  EXPECT_EQ(Active()->Attr.Period, 7);
}

// ------------------------------------------------------------ news

TEST_F(Commands, NewsActivatesTheNewsPaneAndGoesBackToItsList) {
  // With a news pane on the page, code 44 activates it and sends it back to its list (#1).
  std::vector<SpyView *> panes = Page({Q, N});
  Run(44);
  EXPECT_EQ(page->ActivePane, panes[1]);
  EXPECT_EQ(log, std::vector<std::string>{"news back #1"});
}

// With no news pane, code 45 replaces the quote table with a news view that keeps the table's
// block, 2.
TEST_F(Commands, NewsWithoutANewsPaneReplacesTheActivePane) {
  SpyView *table = Page({Q})[0];
  table->Attr.CurrentBlock = 2;
  Run(45);
  SpyView *news = Active();
  ASSERT_EQ(news->Attr.Kind, kViewNews);
  EXPECT_EQ(news->Attr.CurrentBlock, 2);
  // Naming the new news view as the only pane makes its log line read #0.
  named = {news};
  log.clear();
  Run(44);
  EXPECT_EQ(log, std::vector<std::string>{"news back #0"}) << "from the news view itself: only back";
}

// ------------------------------------------------------------ F10

TEST_F(Commands, F10OfARankingViewWithoutASelectionDoesNothing) {
  // With no ranking selection, code 46 only asks for the selection: no box appears and the ranking
  // view stays.
  Page({R, F});
  Run(46);
  EXPECT_EQ(log, std::vector<std::string>{"ranking selection"});
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Active()->Attr.Kind, kViewRanking);
}

TEST_F(Commands, F10OfARankingViewTakesItsSelectedItem) {
  std::vector<SpyView *> panes = Page({R, F}, STKPTR(kSHFE, 0));
  panes[1]->Linked = true;
  // A valid selected item makes the linked F10 pane the active one and retargets it to that item,
  // not to the page's instrument.
  views->rankingItem = STKPTR(kSHFE, 1);
  Run(46);
  EXPECT_EQ(page->ActivePane, panes[1]);
  ASSERT_EQ(panes[1]->events.size(), 1u);
  EXPECT_EQ(panes[1]->events[0].instrument, STKPTR(kSHFE, 1));
}

// As with the linked chart, the new F10 view gets the selected row's instrument and a browse list
// held only by itself.
TEST_F(Commands, F10BringsUpAnF10ViewWithTheQuoteTablesRows) {
  SpyView *table = Page({Q}, STKPTR(kSHFE, 1))[0];
  table->rows = {STKPTR(kSHFE, 0), STKPTR(kSHFE, 1)};
  table->gridRow = 2;
  Run(47);
  SpyView *f10 = Active();
  ASSERT_EQ(f10->Attr.Kind, kViewF10);
  EXPECT_EQ(f10->Attr.Instrument, STKPTR(kSHFE, 1));
  const BrowseList *list = BrowseListTable::Instance().Find(f10->Attr.BrowseListRef());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->RefCount(), 1);
  EXPECT_EQ(f10->Attr.BrowsePos(), 1);
}

TEST_F(Commands, OutsideF10DocumentsOfTheListedMarkets) {
  // Only one code has a document configured in the F10PATH section: instrument 1 of kSH opens it,
  // and instrument 2 has no entry.
  tree.Write("Zenk/cfg/CustomColumn.ini", "[F10PATH]\r\n600000=http://f10.example/600000.htm\r\n");
  struct Case {
    const char *what;
    uint16_t index;
    intptr_t result;
    std::vector<std::string> log;
    bool reported;
  };
  // openResult is the result the open of the document reports. 42 counts as opened, while 5 shows
  // the same box as an instrument with no configured entry.
  const Case cases[] = {
      {"opened", 1, 42, {"open http://f10.example/600000.htm"}, false},
      {"refused or failed", 1, 5, {"open http://f10.example/600000.htm"}, true},
      {"not configured", 2, 42, {}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Page({Q}, STKPTR(kSH, c.index));
    boxes.clear();
    openResult = c.result;
    Run(46);
    EXPECT_EQ(log, c.log);
    ASSERT_EQ(boxes.size(), c.reported ? 1u : 0u);
    if (c.reported) {
      EXPECT_EQ(boxes[0].text, "无可显示内容。");
      EXPECT_EQ(boxes[0].caption, "提示");
      EXPECT_EQ(boxes[0].type, MB_ICONEXCLAMATION | MB_TOPMOST);
    }
    EXPECT_EQ(Active()->Attr.Kind, kViewQuoteTable) << "no F10 view";
  }
}

// ------------------------------------------------------------ the rest

TEST_F(Commands, ExchangeInformationRetargetsItsPaneWithThePageParameter) {
  std::vector<SpyView *> panes = Page({Q, Q});
  // Pretend makes the second quote table pass as an exchange-information pane, so code 51
  // activates it and retargets it with parameter 2.
  Pretend(panes[1], kViewExchangeInfo);
  Run(51);
  EXPECT_EQ(page->ActivePane, panes[1]);
  ASSERT_EQ(panes[1]->events.size(), 1u);
  EXPECT_EQ(panes[1]->events[0].code, 1);
  EXPECT_EQ(panes[1]->events[0].param, 2);
}

TEST_F(Commands, AddingToAUserBlockPausesTheRouterWhileTheChooserIsUp) {
  SpyView *chart = Page({K})[0];
  views->chosenBlock = 3;
  Run(65);
  // The chooser's log line records that the router was paused while the chooser ran. Block 3 is
  // then added to the chart, and both flags are clear again afterwards.
  EXPECT_EQ(log, (std::vector<std::string>{"choose paused", "add 3 #0"}));
  EXPECT_FALSE(KeyRouterPaused);
  EXPECT_FALSE(ModalDialogOpen);
  log.clear();
  // A chooser answer of -1 adds nothing: only the chooser's line is logged.
  views->chosenBlock = -1;
  Run(65);
  EXPECT_EQ(log, std::vector<std::string>{"choose paused"});
  (void)chart;
}

TEST_F(Commands, MinuteChartClearsTheTrendEntryOfTheHistory) {
  SpyView *table = Page({Q})[0];
  VIEW_ATTR_15 trend = AttrOf(kViewTrend, STKPTR(kSH, 1));
  // A trend entry with tick mode plus another flag bit, so the test checks that every mode flag is
  // cleared, not just tick mode.
  trend.ModeFlags = viewhistory::kTickMode | 0x10;
  viewhistory::Append(*table->History, trend);
  const std::vector<Queued> queued = Run(82);
  VIEW_ATTR_15 entry;
  ASSERT_TRUE(viewhistory::Newest(*table->History, &entry));
  EXPECT_EQ(entry.ModeFlags, 0);
  EXPECT_EQ(QueuedToPage(queued, kMsgPaneMinuteChart, table), 1);
}

// Code 82 toggles a trend chart only while it is in tick mode.
TEST_F(Commands, MinuteChartOnATrendChart) {
  SpyView *trend = Page({T})[0];
  Run(82);
  EXPECT_EQ(trend->toggles, 0) << "a minute chart stays";
  trend->Attr.ModeFlags |= viewhistory::kTickMode;
  Run(82);
  EXPECT_EQ(trend->toggles, 1) << "a tick chart goes back to minutes";
}

TEST_F(Commands, ExitClosesTheMainWindow) {
  Page({Q});
  int closes = 0;
  frame->OnCloseQuery = nullptr;  // the question is the shutdown's test
  frame->OnClose = [&closes](TObject *, TCloseAction &action) {
    ++closes;
    // caNone keeps the window open after the close is counted, so the fixture can still tear it
    // down.
    action = caNone;
  };
  Run(76);
  EXPECT_EQ(closes, 1);
  frame->OnClose = nullptr;
}

}  // namespace commandstest
