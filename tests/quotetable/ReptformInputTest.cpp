/*
 * Drives a quote table through keys, double clicks and its pop-up menu. It checks where the
 * selected and top rows go, which messages reach the page or the main window, and what a chart
 * request carries. Each test builds a table with TableOf from rows and tab blocks, presses keys
 * with Key or Press, and collects posted messages with TakePosted. Pump lets queued messages reach
 * the page before its commands are read.
 */
#include <gtest/gtest.h>

#include "platform/user/Input.h"
#include "tests/quotetable/ScriptedQuoteTableHost.h"
#include "tests/quotetable/ReportInputSupport.h"
#include "views/records/BrowseListTable.h"
#include "views/records/ViewKinds.h"

namespace reporttest {
namespace {

using ReportInput = ReportInputFixture;

// ------------------------------------------------------------ Up and Down

TEST_F(ReportInput, UpAndDownWrapAroundAndTheViewFollowsTheRow) {
  TReport *report = TableOf({H(1, 0), H(1, 1), H(1, 2)}, {shfe});
  struct Case {
    WPARAM key;
    int from, to;
  };
  // Data rows are grid rows 1 to 3, so Down from 3 wraps to 1 and Up from 1 wraps to 3.
  // Attr.Instrument follows to the member at index row - 1.
  for (const Case &c : {Case{VK_DOWN, 1, 2}, Case{VK_DOWN, 3, 1}, Case{VK_UP, 1, 3}, Case{VK_UP, 2, 1}}) {
    report->DrawGrid1->Row = c.from;
    Key(report, WM_KEYDOWN, c.key);
    EXPECT_EQ(report->DrawGrid1->Row, c.to) << c.key << " from " << c.from;
    EXPECT_EQ(report->Attr.Instrument, H(1, c.to - 1));
    // The row just left is back at the default height.
    EXPECT_EQ(report->DrawGrid1->RowHeights[c.from], report->DrawGrid1->DefaultRowHeight);
    Key(report, WM_KEYUP, c.key);
  }
}

TEST_F(ReportInput, AScrollingKeyAsksForOneSubscriptionRebuildAtItsReleaseUnlessTheRouterIsPaging) {
  TReport *report = TableOf(Shares(4), {shares});
  Key(report, WM_KEYDOWN, VK_DOWN);
  Key(report, WM_KEYDOWN, VK_DOWN);
  // While the key is held, ScrollInProgress stays 1 and no rebuild is posted, however many
  // key-downs arrive.
  EXPECT_EQ(ScrollInProgress, 1);
  EXPECT_TRUE(TakePosted(kMsgRebuildSubscription).empty());
  Key(report, WM_KEYUP, VK_DOWN);
  EXPECT_EQ(ScrollInProgress, 0);
  // The release clears the flag and posts exactly one rebuild.
  EXPECT_EQ(TakePosted(kMsgRebuildSubscription).size(), 1u);

  // With PagingKeyDown set, a Page Down press and release post no rebuild and leave the flag
  // clear.
  report->PagingKeyDown = 1;
  Key(report, WM_KEYDOWN, VK_NEXT);
  Key(report, WM_KEYUP, VK_NEXT);
  EXPECT_EQ(ScrollInProgress, 0);
  EXPECT_TRUE(TakePosted(kMsgRebuildSubscription).empty());
}

// ------------------------------------------------------------ Page Up and Page Down

TEST_F(ReportInput, PageDownOnTheLastPageShowsTheFirstAndPageUpOnTheFirstTheLast) {
  TReport *report = TableOf(Shares(60), {shares});
  TMsgDrawGrid &grid = *report->DrawGrid1;
  const int visible = grid.VisibleRowCount;
  ASSERT_GT(visible, 2);
  ASSERT_LT(visible * 2, 60);
  // The top row that shows the final row at the bottom. RowCount counts the header row, so 60
  // members make 61.
  const int last = grid.RowCount - visible;
  struct Case {
    WPARAM key;
    int top, newTop;
  };
  // If 20 rows were visible, last would be 41. Page Down moves top 1 to 21, stops 40 at 41 and
  // wraps 41 to 1. Page Up wraps 1 to 41, moves 41 to 21 and stops 3 at 1.
  for (const Case &c : {Case{VK_NEXT, 1, 1 + visible}, Case{VK_NEXT, last - 1, last}, Case{VK_NEXT, last, 1},
                        Case{VK_PRIOR, 1, last}, Case{VK_PRIOR, last, last - visible}, Case{VK_PRIOR, 3, 1}}) {
    grid.TopRow = c.top;
    grid.Row = c.top + 2;
    Press(report, c.key);
    EXPECT_EQ(grid.TopRow, c.newTop) << c.key << " from top " << c.top;
    // The selected row keeps its distance from the top row.
    EXPECT_EQ(grid.Row, c.newTop + 2) << c.key << " from top " << c.top;
  }
}

TEST_F(ReportInput, PageDownJumpsToTheBusiestContractOfTheNextProductInAFuturesBlock) {
  // cu1509, cu1512, cu1529, al1509: cu1529 is the busiest but its fifth
  // character is 2, which counts as no activity.
  Q(1, 0).openInt = 10;
  Q(1, 1).openInt = 15;
  Q(1, 1).volume = 5;
  Q(1, 2).openInt = 1000;
  Q(1, 3).volume = 1;
  TReport *report = TableOf({H(1, 0), H(1, 1), H(1, 2), H(1, 3)}, {shfe});
  // Property bit 256 together with sort column 1 turns Page Up and Page Down into a jump between
  // products.
  report->Attr.Property |= 256;
  report->Attr.SortColumn = 1;
  struct Case {
    WPARAM key;
    int from, to;
  };
  // Rows 1 to 3 hold cu and row 4 holds al. Page Down from 1 reaches al's only contract on row 4,
  // and from 4 wraps to cu, where cu1512 on row 2 wins over cu1529. Page Up walks the same
  // products the other way.
  for (const Case &c : {Case{VK_NEXT, 1, 4}, Case{VK_NEXT, 4, 2}, Case{VK_PRIOR, 2, 4}, Case{VK_PRIOR, 4, 2}}) {
    report->DrawGrid1->Row = c.from;
    Press(report, c.key);
    EXPECT_EQ(report->DrawGrid1->Row, c.to) << c.key << " from " << c.from;
    EXPECT_EQ(report->Attr.Instrument, H(1, c.to - 1));
  }
}

TEST_F(ReportInput, TheProductJumpNeedsThePropertyBitAFuturesBlockAndAnOrderByBlockNameOrCode) {
  TReport *report = TableOf({H(1, 0), H(1, 1), H(1, 2), H(1, 3)}, {shfe});
  struct Case {
    int32_t property;
    int32_t sortColumn;
    int row;  // after Page Down from row 1
  };
  // Page mode with all four rows in sight leaves the row where it is.
  for (const Case &c : {Case{256, 0, 4}, Case{256, 9, 4}, Case{256, 6, 1}, Case{0, 0, 1}}) {
    report->Attr.Property = c.property;
    report->Attr.SortColumn = c.sortColumn;
    report->DrawGrid1->Row = 1;
    Press(report, VK_NEXT);
    EXPECT_EQ(report->DrawGrid1->Row, c.row) << c.property << " sort " << c.sortColumn;
  }
  report->Attr.Property = 256;
  report->Attr.SortColumn = 0;
  // In shares the jump is off even with bit 256 and sort column 0, so Page Down is a plain page
  // again.
  report->CurrentBlock = FindBlockById(shares);
  report->DrawGrid1->Row = 1;
  Press(report, VK_NEXT);
  EXPECT_EQ(report->DrawGrid1->Row, 1);
}

// ------------------------------------------------------------ the tab cursor

TEST_F(ReportInput, LeftLeftEnterSwitchesTabsWhileLeftLeftDownPutsTheCursorBack) {
  TReport *report = TableOf(Shares(3), {shfe, shares, shfe, shares});
  report->CurrentTab = 3;
  report->Tabs->TabIndex = 3;
  // Each Left moves the tab cursor one tab back, 3 to 1 after two, marked in clTeal, while the
  // grid row stays put.
  Press(report, VK_LEFT);
  Press(report, VK_LEFT);
  EXPECT_EQ(report->Tabs->TabIndex, 1);
  EXPECT_EQ(report->Tabs->SelectedColor, clTeal);
  EXPECT_EQ(report->DrawGrid1->Row, 1);
  Press(report, VK_RETURN);
  // The tab under the cursor is switched to, no chart opens.
  EXPECT_EQ(report->Tabs->TabIndex, 1);
  EXPECT_TRUE(TakePosted(kMsgDataEvent).empty());

  report->Tabs->TabIndex = 3;
  Press(report, VK_LEFT);
  Press(report, VK_LEFT);
  // Down ends the tab cursor: the index returns to the current tab 3, the colour to clBtnFace, and
  // the grid moves to row 2.
  Press(report, VK_DOWN);
  EXPECT_EQ(report->Tabs->TabIndex, 3);
  EXPECT_EQ(report->Tabs->SelectedColor, clBtnFace);
  EXPECT_EQ(report->DrawGrid1->Row, 2);
  // With the cursor ended, two presses of Right leave the index at 3 and the colour clBtnFace.
  Press(report, VK_RIGHT);
  Press(report, VK_RIGHT);
  EXPECT_EQ(report->Tabs->TabIndex, 3);
  EXPECT_EQ(report->Tabs->SelectedColor, clBtnFace);
}

// ------------------------------------------------------------ other keys

TEST_F(ReportInput, EscAsksThePageForThePanesPreviousView) {
  TReport *report = TableOf(Shares(2), {shares});
  Press(report, VK_ESCAPE);
  // Pump lets the posted command reach the page before it is read.
  Pump();
  ASSERT_EQ(page->commands.size(), 1u);
  EXPECT_EQ(page->commands[0].message, kMsgPaneBack);
  EXPECT_EQ(page->commands[0].wParam, 0u);
  EXPECT_EQ(page->commands[0].lParam, reinterpret_cast<LPARAM>(report));
}

TEST_F(ReportInput, AltZOpensTheBlockChooserOnlyWhenThereAreRows) {
  int opened = 0;
  ScriptedQuoteTableHost tables;
  tables.addToBlockChooser = [&opened]() -> std::unique_ptr<BlockChooser> {
    ++opened;
    return nullptr;
  };
  TReport *report = TableOf({}, {shares});
  WORD key = 'Z';
  // Without rows, even Alt+Z opens nothing.
  report->DrawGrid1KeyDown(report->DrawGrid1, key, TShiftState{ssAlt});
  EXPECT_EQ(opened, 0);
  SetRows(report, Shares(2));
  // The key is set again before each call in case the handler changed it; Z without Alt opens
  // nothing.
  key = 'Z';
  report->DrawGrid1KeyDown(report->DrawGrid1, key, TShiftState{});
  EXPECT_EQ(opened, 0);
  key = 'Z';
  report->DrawGrid1KeyDown(report->DrawGrid1, key, TShiftState{ssAlt});
  EXPECT_EQ(opened, 1);
}

// ------------------------------------------------------------ opening a chart

TEST_F(ReportInput, EachChartRequestIsItsOwnRecordWithItsOwnBrowseListWhichTheReceiverFrees) {
  // Counts the live browse lists first, so the end can show that each list made for a request was
  // freed with it.
  const size_t listsBefore = BrowseListTable::Instance().LiveCount();
  TReport *report = TableOf({H(1, 0), H(1, 1), H(1, 3)}, {shfe});
  report->Attr.CurrentBlock = shfe;
  for (bool trendFirst : {true, false}) {
    host->trendFirst = trendFirst;
    // Two requests before the main window handles the first.
    report->DrawGrid1->Row = 1;
    Press(report, VK_RETURN);
    // Row 3 holds the third member given, so the two requests name different instruments and rows.
    report->DrawGrid1->Row = 3;
    Press(report, VK_RETURN);
    std::vector<MSG> requests = TakePosted(kMsgDataEvent);
    ASSERT_EQ(requests.size(), 2u);
    // Each request is its own record, so the two lParams differ even though the first was never
    // handled.
    ASSERT_NE(requests[0].lParam, requests[1].lParam);
    const int rows[] = {1, 3};
    const STKPTR instruments[] = {H(1, 0), H(1, 3)};
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(requests[i].wParam, 0u);
      // Wrapping an lParam takes over its record; leaving the loop body frees it along with its
      // browse list, as the final count confirms.
      const OpenViewRequest request(requests[i].lParam);
      const VIEW_ATTR_15 &attr = *request.Attr();
      EXPECT_EQ(attr.Kind, trendFirst ? kViewTrend : kViewKLine);
      EXPECT_EQ(attr.Instrument, instruments[i]);
      EXPECT_EQ(attr.CurrentBlock, shfe);
      // BrowsePos is the row's index among the data rows: grid rows 1 and 3 give 0 and 2.
      EXPECT_EQ(attr.BrowsePos(), rows[i] - 1);
      const BrowseList *list = BrowseListTable::Instance().Find(attr.BrowseListRef());
      ASSERT_NE(list, nullptr);
      // Each list holds every row of the table in row order, whatever row was opened.
      EXPECT_EQ(list->Items(), (std::vector<STKPTR>{H(1, 0), H(1, 1), H(1, 3)}));
    }
  }
  // No view took the lists: they went with their requests.
  EXPECT_EQ(BrowseListTable::Instance().LiveCount(), listsBefore);
}

TEST_F(ReportInput, EnterWithoutRowsOpensNoChart) {
  TReport *report = TableOf({}, {shares});
  Press(report, VK_RETURN);
  EXPECT_TRUE(TakePosted(kMsgDataEvent).empty());
}

// ------------------------------------------------------------ double clicks

class ReportDoubleClick : public ReportInputFixture {
 protected:
  // Double-clicks the middle of a cell.
  void DoubleClick(TReport *report, int col, int row) {
    // The middle of the cell in grid client coordinates. The button-up follows the double click,
    // and Pump delivers each one before the next step.
    const RECT cell = report->DrawGrid1->CellRect(col, row);
    const int x = (cell.left + cell.right) / 2;
    const int y = (cell.top + cell.bottom) / 2;
    ASSERT_TRUE(SimulateMouseButton(report->DrawGrid1->Handle, WM_LBUTTONDBLCLK, x, y));
    Pump();
    SimulateMouseButton(report->DrawGrid1->Handle, WM_LBUTTONUP, x, y);
    Pump();
  }
  // Shows exactly the given column ids with none fixed, so grid column c shows ids[c].
  static void Columns(TReport *report, std::initializer_list<uint8_t> ids) {
    report->Attr.ColumnCount = 0;
    for (uint8_t id : ids) report->Attr.Columns[report->Attr.ColumnCount++] = id;
    report->DrawGrid1->ColCount = report->Attr.ColumnCount;
    report->DrawGrid1->FixedCols = 0;
  }
  void TearDown() override {
    ResetSimulatedInput();
    ReportInputFixture::TearDown();
  }
};

TEST_F(ReportDoubleClick, TheHeaderOfNameSortsAndReversesWhileThatOfTheLongShortBalanceDoesNothing) {
  TReport *report = TableOf({H(1, 0), H(1, 1)}, {shfe});
  Columns(report, {1, 15, 6});
  report->Attr.SortColumn = 0;
  report->DrawGrid1->Row = 2;
  const int seq = report->RankingRequestSeq;
  // Column 0's header holds id 1. The sort column becomes 1, descending, with one more ranking
  // request, and the selection returns to grid row 1 with its instrument.
  DoubleClick(report, 0, 0);
  EXPECT_EQ(report->Attr.SortColumn, 1);
  EXPECT_EQ(report->SortDescending, 1);
  EXPECT_EQ(report->RankingRequestSeq, seq + 1);
  // Sorted by code, and back at the first row.
  EXPECT_EQ(static_cast<int>(report->Rows[0].index), 0);
  EXPECT_EQ(report->DrawGrid1->Row, 1);
  EXPECT_EQ(report->ResetToTop, 0);
  EXPECT_EQ(report->Attr.Instrument, H(1, 0));
  // The same header again only flips the direction, bringing index 1 first.
  DoubleClick(report, 0, 0);
  EXPECT_EQ(report->SortDescending, 0);
  EXPECT_EQ(report->RankingRequestSeq, seq + 2);
  EXPECT_EQ(static_cast<int>(report->Rows[0].index), 1);
  EXPECT_EQ(report->DrawGrid1->Row, 1);
  EXPECT_EQ(report->Attr.Instrument, H(1, 1));
  // The header of id 15 changes neither the sort column nor the request count.
  DoubleClick(report, 1, 0);
  EXPECT_EQ(report->Attr.SortColumn, 1);
  EXPECT_EQ(report->RankingRequestSeq, seq + 2);
}

TEST_F(ReportDoubleClick, ThePreviousSettlementSortsOnlyForAnInstrumentOfAFuturesMarket) {
  struct Case {
    STKPTR row;
    int32_t sortColumn;
  };
  // The header of id 2 sorts by 2 for an instrument of market 1, and leaves sort column 0 for one
  // of market 0.
  for (const Case &c : {Case{H(1, 0), 2}, Case{H(0, 1), 0}}) {
    TReport *report = TableOf({c.row}, {shfe});
    Columns(report, {1, 2});
    report->Attr.SortColumn = 0;
    DoubleClick(report, 1, 0);
    EXPECT_EQ(report->Attr.SortColumn, c.sortColumn) << static_cast<int>(c.row.market);
    delete report;
  }
}

TEST_F(ReportDoubleClick, ADataRowOpensTheChartAsEnterDoes) {
  TReport *report = TableOf({H(1, 0), H(1, 1)}, {shfe});
  Columns(report, {1, 6});
  // Grid row 2 is the second data row, so the one request names the second instrument.
  DoubleClick(report, 1, 2);
  std::vector<MSG> requests = TakePosted(kMsgDataEvent);
  ASSERT_EQ(requests.size(), 1u);
  const OpenViewRequest request(requests[0].lParam);
  EXPECT_EQ(request.Attr()->Instrument, H(1, 1));
}

// ------------------------------------------------------------ the pop-up menu

TEST_F(ReportInput, ThePopupShowsDeleteForAUserBlockAndHideForTheOthers) {
  BlockRecord *user = NewBlock();
  ASSERT_NE(user, nullptr);
  // A block of kind 5 counts as a user block for the pop-up.
  user->blockKind = 5;
  TReport *report = TableOf(Shares(2), {shares, shfe});
  struct Case {
    BlockRecord *block;
    bool userBlock;
  };
  // The user block shows N9 and hides H1 and W1; shares does the reverse.
  for (const Case &c : {Case{user, true}, Case{FindBlockById(shares), false}}) {
    report->CurrentBlock = c.block;
    report->PopupMenu1Popup(report->PopupMenu1);
    EXPECT_EQ(report->N9->Visible, c.userBlock);
    EXPECT_EQ(report->H1->Visible, !c.userBlock);
    EXPECT_EQ(report->W1->Visible, !c.userBlock);
  }
  // Two tabs leave N3 enabled; with one tab, as the next test shows, it is disabled.
  EXPECT_TRUE(report->N3->Enabled);
  // The user blocks make the items of 加入自选.
  ASSERT_EQ(report->A1->Count, 1);
  EXPECT_EQ(report->A1->Items[0]->Tag, user->blockId);
  for (TMenuItem *item : {report->N8, report->N9, report->H1, report->W1, report->N12, report->RPToO1, report->N10})
    EXPECT_TRUE(item->Enabled) << item->Caption.c_str();
}

TEST_F(ReportInput, CloseTabNeedsASecondTab) {
  TReport *report = TableOf(Shares(2), {shares});
  report->PopupMenu1Popup(report->PopupMenu1);
  EXPECT_FALSE(report->N3->Enabled);
}

TEST_F(ReportInput, TheViewCommandsOfTheMenuGoToThePage) {
  TReport *report = TableOf(Shares(2), {shares});
  for (TMenuItem *item : {report->T1, report->M1, report->KK1, report->N6}) item->Click();
  // The clicks reach the page through the queue, so Pump runs before the commands are read, in
  // click order.
  Pump();
  std::vector<UINT> messages;
  for (const viewtest::PostedCommand &c : page->commands) messages.push_back(c.message);
  EXPECT_EQ(messages, (std::vector<UINT>{kMsgPaneTickChart, kMsgPaneMinuteChart, kMsgPaneKLineChart, kMsgPaneNews}));
}

TEST_F(ReportInput, SwitchingTheLinkOffUnchecksTheMainWindowsItem) {
  TReport *report = TableOf(Shares(2), {shares});
  // Linked starts off. The first click turns it on without telling the host; the second turns it
  // off and counts one uncheck.
  report->Linked = false;
  report->NSync->Click();
  EXPECT_TRUE(report->Linked);
  EXPECT_EQ(host->linkUnchecks, 0);
  report->NSync->Click();
  EXPECT_FALSE(report->Linked);
  EXPECT_EQ(host->linkUnchecks, 1);
}

}  // namespace
}  // namespace reporttest
