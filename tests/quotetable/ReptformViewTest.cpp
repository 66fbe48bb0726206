// The quote table's messages, notifications, geometry, change marks and
// scroll-bar subclass.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/base/WindowMessages.h"
#include "net/info/InfoReplies.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/kernel/PathMap.h"
#include "platform/user/VirtualKeys.h"
#include "quotetable/ScrollBarProc/ScrollBarProc.h"
#include "tests/quotetable/ReportViewSupport.h"
#include "tests/support/DialogTestSupport.h"
#include "views/base/ViewEventCode.h"

namespace reporttest {
namespace {

using ReportView = ReportViewFixture;

// --- Quote notices and change marks ---------------------------------------------

TEST_F(ReportView, AQuoteMarksAndRepaintsOnlyItsRow) {
  // TableWithRows builds a table whose grid row is the instrument's index in Rows plus one, with
  // row 0 the fixed header, so Rows[2] is painted as grid row 3; RecordPaints appends each painted
  // cell to `painted` as a (column, row) pair.
  TReport *report = TableWithRows(6);
  RecordPaints(report);
  report->HighlightTick = 300;
  // The quote stamps Rows[2] with the mask 0x9 and the current HighlightTick, 300, and repaints
  // only that instrument's grid row.
  report->NotifyEvent(kEventQuote, H(0, 2), 0, 0x9);
  EXPECT_EQ(PaintedRows(), std::vector<int>{3});
  EXPECT_EQ(static_cast<uint32_t>(report->Rows[2].ChangeMask), 0x9u);
  EXPECT_EQ(static_cast<int>(report->Rows[2].ChangeTick), 300);
  // Every painted cell of the row: the fixed one and the scrollable ones.
  EXPECT_EQ(painted.size(), 4u);

  // Not in the table: nothing is painted.
  painted.clear();
  report->NotifyEvent(kEventQuote, STKPTR(3, 7), 0, 0x1);
  EXPECT_TRUE(painted.empty());

  // A mask of 0 repaints the row and keeps the earlier mark.
  report->HighlightTick = 310;
  // A zero mask still repaints the row but does not overwrite the mark: ChangeMask stays 0x9 and
  // ChangeTick stays 300, although HighlightTick has moved to 310.
  report->NotifyEvent(kEventQuote, H(0, 2), 0, 0);
  EXPECT_EQ(PaintedRows(), std::vector<int>{3});
  EXPECT_EQ(static_cast<uint32_t>(report->Rows[2].ChangeMask), 0x9u);
  EXPECT_EQ(static_cast<int>(report->Rows[2].ChangeTick), 300);
}

TEST_F(ReportView, AQuoteForARowOutOfViewPaintsNothing) {
  TReport *report = TableWithRows(200);
  RecordPaints(report);
  // Only grid row 6 is painted, though the instrument comes back further down the 200 rows.
  report->NotifyEvent(kEventQuote, H(3, 0), 0, 0x1);  // rows 6, 12, ...: row 6 is in view
  EXPECT_EQ(PaintedRows(), std::vector<int>{6});
  painted.clear();
  // With TopRow at 100, grid row 1 lies above the view, so nothing is painted, yet Rows[0] still
  // takes the mask.
  report->DrawGrid1->TopRow = 100;
  report->NotifyEvent(kEventQuote, H(0, 0), 0, 0x1);  // its first row is 1, above the view
  EXPECT_TRUE(painted.empty());
  EXPECT_EQ(static_cast<uint32_t>(report->Rows[0].ChangeMask), 0x1u);
}

// The cases treat the clock as going from 64999 straight to 0. From the mark at 64990, tick 5 is
// 15 ticks on and still live, while tick 6 is 16 ticks on and not.
TEST_F(ReportView, AMarkLivesSixteenTicksAcrossTheClocksWrap) {
  TReport *report = TableWithRows(2);
  report->Rows[0].ChangeTick = 64990;
  report->Rows[0].ChangeMask = 0xFF;
  struct Case {
    uint16_t tick;
    bool live;
  };
  for (const Case c : {Case{64990, true}, Case{64999, true}, Case{0, true}, Case{5, true}, Case{6, false}}) {
    report->HighlightTick = c.tick;
    // IsChangeLive takes a grid row, so row 1 reads Rows[0].
    EXPECT_EQ(report->IsChangeLive(1), c.live) << c.tick;
  }
  // The mark that is over is gone.
  EXPECT_EQ(static_cast<uint32_t>(report->Rows[0].ChangeMask), 0u);
  // Tick 64991 would lie inside the mark's window again, but the mask was cleared at tick 6, so
  // the cell stays unmarked.
  report->HighlightTick = 64991;
  EXPECT_FALSE(report->IsCellChanged(6, 1));
}

TEST_F(ReportView, OnlyTheMarkedColumnsOfTheMaskLightUp) {
  TReport *report = TableWithRows(2);
  report->HighlightTick = 100;
  report->Rows[1].ChangeTick = 95;
  struct Case {
    int column;
    uint32_t bit;
  };
  // Each column id reads one bit of the mask, as in column 25 and bit 3; no column here reads bit
  // 2.
  const Case cases[] = {{6, 0}, {24, 1}, {25, 3}, {26, 4}, {28, 5}, {29, 6}, {7, 7}};
  for (const Case &c : cases) {
    // Only the column's own bit set lights it, and every bit but its own leaves it dark, so no
    // column reads a neighbour's bit.
    report->Rows[1].ChangeMask = 1u << c.bit;
    EXPECT_TRUE(report->IsCellChanged(c.column, 2)) << c.column;
    report->Rows[1].ChangeMask = ~(1u << c.bit);
    EXPECT_FALSE(report->IsCellChanged(c.column, 2)) << c.column;
  }
  report->Rows[1].ChangeMask = 0xFFFFFFFF;
  // These column ids read no bit, so even an all-ones mask leaves them dark.
  for (int column : {0, 1, 8, 21, 27, 89}) EXPECT_FALSE(report->IsCellChanged(column, 2)) << column;
  // Rows outside the table have no mark.
  EXPECT_FALSE(report->IsCellChanged(6, 0));
  // Grid row 0 is the header and row 3 is past the last of the two instruments.
  EXPECT_FALSE(report->IsCellChanged(6, 3));
}

// --- Refresh ticks -----------------------------------------------------------

TEST_F(ReportView, APageTurnPagesDownAndFromTheLastRowGoesBackToTheFirst) {
  TReport *report = TableWithRows(30);
  const HWND grid = report->DrawGrid1->Handle;
  // Emptying the queue first leaves only the messages caused by the refresh for the checks below.
  Drain();
  report->DrawGrid1->Row = 5;
  // From a row that is not the last, a page turn does not move the grid itself. It queues a
  // VK_NEXT press and release for the grid and asks for no subscription rebuild.
  report->NotifyEvent(kEventRefresh, STKPTR(), kRefreshPageTurn, 0);
  std::vector<MSG> keys;
  // Other messages can be queued for the grid as well, so only the key messages are kept and
  // counted.
  for (const MSG &m : Drain(grid)) {
    if (m.message == WM_KEYDOWN || m.message == WM_KEYUP) keys.push_back(m);
  }
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(keys[0].wParam, static_cast<WPARAM>(VK_NEXT));
  EXPECT_EQ(keys[1].message, static_cast<UINT>(WM_KEYUP));
  EXPECT_EQ(frame.Count(kMsgRebuildSubscription), 0);

  SelectedRowZoom = 1.5f;
  report->DrawGrid1->Row = 30;
  Drain();
  const int asked = frame.Count(kMsgRebuildSubscription);
  // From the last row (30 of 30), no key is sent. The grid jumps to row 1 at the top, row 1 takes
  // the enlarged height of the selected row, and row 30 falls back to kRowHeight.
  report->NotifyEvent(kEventRefresh, STKPTR(), kRefreshPageTurn, 0);
  for (const MSG &m : Drain(grid)) EXPECT_NE(m.message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(report->DrawGrid1->Row, 1);
  EXPECT_EQ(report->DrawGrid1->TopRow, 1);
  EXPECT_EQ(report->DrawGrid1->RowHeights[1], 30);
  EXPECT_EQ(report->DrawGrid1->RowHeights[30], kRowHeight);
  // Asked for by the turn itself, and again by the grid's move to the top.
  EXPECT_GE(frame.Count(kMsgRebuildSubscription) - asked, 1);
  // SelectedRowZoom is shared by every table, so it is put back for the later tests.
  SelectedRowZoom = 1.0f;
}

TEST_F(ReportView, ZoomStopsAtItsEndsWithoutRebuildingAnything) {
  TReport *report = TableWithRows(3);
  struct Case {
    int32_t from;
    int32_t direction;
    int32_t to;
  };
  // FontStep runs from 1 to 10. A step past either end leaves the step unchanged, and the NameFont
  // handle stays the same, so no font is rebuilt.
  for (const Case c : {Case{10, 1, 10}, Case{1, -1, 1}, Case{5, 1, 6}, Case{5, -1, 4}}) {
    report->Attr.FontStep = c.from;
    const HFONT font = report->NameFont;
    report->NotifyEvent(kEventTextZoom, STKPTR(), c.direction, 0);
    EXPECT_EQ(report->Attr.FontStep, c.to) << c.from << " " << c.direction;
    if (c.from == c.to) {
      EXPECT_EQ(report->NameFont, font);
    }
  }
}

// Each zoom step makes the four fonts anew and lets the old ones go: up and
// down across the whole range, the process holds as many fonts as before.
TEST_F(ReportView, ZoomingLeavesTheFontCountWhereItWas) {
  TReport *report = TableWithRows(3);
  report->Attr.FontStep = 1;
  const int before = CountGdiObjects(OBJ_FONT);
  for (int round = 0; round < 3; ++round) {
    // Nine steps up from 1 reach 10, and nine down come back to 1, for 54 zoom events over the
    // three rounds.
    for (int step = 0; step < 9; ++step) report->NotifyEvent(kEventTextZoom, STKPTR(), 1, 0);
    for (int step = 0; step < 9; ++step) report->NotifyEvent(kEventTextZoom, STKPTR(), -1, 0);
  }
  EXPECT_EQ(report->Attr.FontStep, 1);
  EXPECT_EQ(CountGdiObjects(OBJ_FONT), before);
}

TEST_F(ReportView, ShowingABlockWithAllTabsInUseTellsTheUserAndChangesNothing) {
  MVCDATA_16 *data = PaneData({});
  // Every tab slot is filled with the shares block, so BlockCount reaches kReportMaxTabs.
  for (int i = 0; i < kReportMaxTabs; ++i) data->Blocks[data->BlockCount++] = static_cast<int16_t>(shares);
  data->CurrentBlock = shares;
  // An instrument of the shown block, so that no tab makes room for its own.
  VIEW_ATTR_15 attr;
  DefaultViewAttr(8193, attr);
  attr.Instrument = H(0, 1);
  TReport *report = MakeReport(data, &attr);
  ASSERT_EQ(report->Attr.BlockCount, kReportMaxTabs);
  for (int i = 0; i < kReportMaxTabs; ++i) ASSERT_EQ(report->TabBlockIds[i], shares) << i;
  // The sort column and request number are recorded so the refusal can be shown to leave them as
  // they were.
  report->Attr.SortColumn = 6;
  const int32_t seq = report->RankingRequestSeq;
  // The recorder captures message boxes instead of showing them, so their text, caption and icon
  // type can be checked.
  dialogtest::MessageBoxRecorder boxes;
  // Asking to show the shfe block needs a tab, and none is free: one information box is shown and
  // the sort, ranking request and block count stay unchanged.
  report->NotifyEvent(kEventShowInstrument, STKPTR(), shfe, 12);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "最多只能同时显示 64 个板块。要添加板块，请先移除一些不使用的板块。  ");
  EXPECT_EQ(boxes.boxes[0].caption, "提示");
  EXPECT_EQ(boxes.boxes[0].type & MB_ICONINFORMATION, static_cast<UINT>(MB_ICONINFORMATION));
  EXPECT_EQ(report->Attr.SortColumn, 6);
  EXPECT_EQ(report->RankingRequestSeq, seq);
  EXPECT_EQ(report->Attr.BlockCount, kReportMaxTabs);
}

// --- Block renames -------------------------------------------------------------

TEST_F(ReportView, ARenamedBlockIsFoundAgainByItsTabText) {
  TReport *report = MakeReport(PaneData({shfe, shares, mixed}));
  const int32_t shMarket = AddMarketBlock("SH市场", 0);
  // Tab 2 points at the market block through both TabBlockIds and Attr.Blocks.
  report->TabBlockIds[2] = static_cast<uint16_t>(shMarket);
  report->Attr.Blocks[2] = static_cast<int16_t>(shMarket);
  TStrings *texts = report->Tabs->Tabs;
  texts->Clear();
  texts->Add("SHFE");
  texts->Add("Gone");  // names no block: the tab falls back to block 0
  texts->Add("SH");    // the market block's tab, "市场" left out
  // Tab 0's id went stale (ids move on a reload); its text finds it again.
  report->TabBlockIds[0] = static_cast<uint16_t>(mixed);
  // On a block change each tab is matched again by its text. "SHFE" finds shfe, and the id is
  // written to TabBlockIds, Attr.Blocks and Data->Blocks alike. "Gone" falls back to block 0 and
  // takes that block's name as its text. "SH" keeps the market block and its own text.
  report->NotifyEvent(kEventBlockChanged, STKPTR(), 0, 0);
  EXPECT_EQ(report->TabBlockIds[0], shfe);
  EXPECT_EQ(report->Attr.Blocks[0], shfe);
  EXPECT_EQ(report->Data->Blocks[0], shfe);
  EXPECT_EQ(report->TabBlockIds[1], 0);
  EXPECT_EQ(texts->Strings[1], std::string(FindBlockById(0)->name));
  EXPECT_EQ(report->TabBlockIds[2], shMarket);
  EXPECT_EQ(texts->Strings[2], "SH");
}

// --- Window messages -----------------------------------------------------------

TEST_F(ReportView, ARankingResultIsReadUnderItsNumberAndDeletedEvenWhenStale) {
  ASSERT_TRUE(EnsurePrivateTempFolder());
  TReport *report = TableWithRows(3);
  report->RankingRequestSeq = 7;
  // lay writes a one-byte file at the host path of ranking result n and returns that path, so the
  // test can see whether the table consumed it.
  auto lay = [](int n) {
    const std::string host = MapPathToHost(RankingResultPath(n).c_str());
    std::ofstream(host, std::ios::binary) << "x";
    return host;
  };
  const std::string stale = lay(12);
  // The result number comes in wParam and the request number in lParam. Request 6 is older than
  // the current 7, yet the file is still removed.
  SendMessageA(report->Handle, kMsgRankingReady, 12, 6);
  EXPECT_FALSE(std::filesystem::exists(stale));
  const std::string current = lay(13);
  SendMessageA(report->Handle, kMsgRankingReady, 13, 7);
  EXPECT_FALSE(std::filesystem::exists(current));
  // Only the low word is the number, and only numbers the client writes
  // (0-32767) are taken.
  const std::string other = lay(14);
  // 0x10000 + 14 has 14 in its low word, so result 14's file is taken and removed.
  SendMessageA(report->Handle, kMsgRankingReady, 0x10000 + 14, 7);
  EXPECT_FALSE(std::filesystem::exists(other));
  const std::string outside = lay(40000);
  // 40000 is above 32767 and is not taken, so its file stays.
  SendMessageA(report->Handle, kMsgRankingReady, 40000, 7);
  EXPECT_TRUE(std::filesystem::exists(outside));
  RemovePrivateTempFolder();
}

TEST_F(ReportView, ASortRequestForAColumnWithoutAKeyChangesNothing) {
  TReport *report = TableWithRows(3);
  // For column ids that have no sort key, the sort message changes neither the column, the
  // direction nor the top reset, and it sends no new ranking request.
  for (int column : {15, 16, 17, 18, 19, 22, 23, 31, 35, 44, 54, 55, 56, 58, 90, 255, 256}) {
    report->Attr.SortColumn = 6;
    report->SortDescending = 0;
    report->ResetToTop = 0;
    const int32_t seq = report->RankingRequestSeq;
    SendMessageA(report->Handle, kMsgSortColumn, static_cast<WPARAM>(column), 0);
    EXPECT_EQ(report->Attr.SortColumn, 6) << column;
    EXPECT_EQ(report->RankingRequestSeq, seq) << column;
    EXPECT_EQ(report->SortDescending, 0) << column;
    EXPECT_EQ(report->ResetToTop, 0) << column;
  }
  // A keyed column becomes the sort column, turns SortDescending from 0 to 1 and raises
  // RankingRequestSeq by exactly one for the new ranking.
  for (int column : {0, 1, 9, 14, 20, 21, 24, 30, 45, 53, 57, 59, 89}) {
    report->Attr.SortColumn = 6;
    report->SortDescending = 0;
    const int32_t seq = report->RankingRequestSeq;
    SendMessageA(report->Handle, kMsgSortColumn, static_cast<WPARAM>(column), 0);
    EXPECT_EQ(report->Attr.SortColumn, column);
    EXPECT_EQ(report->RankingRequestSeq, seq + 1) << column;
    EXPECT_EQ(report->SortDescending, 1) << column;
  }
}

// --- Geometry ------------------------------------------------------------------

TEST_F(ReportView, TheVerticalBarCoversEveryRowWithTheSelectedOneEnlarged) {
  TReport *report = TableWithRows(50);
  SelectedRowZoom = 1.5f;
  report->UpdateVertScroll();
  // a is the page: the client height less one row. c is the content height: every row plus 10 for
  // the enlarged selected row. d is a rounded down to whole rows.
  const int a = report->DrawGrid1->ClientHeight - kRowHeight;
  const int c = 10 + 50 * kRowHeight;
  const int d = (a / kRowHeight) * kRowHeight;
  EXPECT_TRUE(report->Panel2->Visible);
  // Adding the part-row remainder a - d to Max lets the last page scroll fully into view. For a
  // page of 18.5 rows, the half row is added.
  EXPECT_EQ(report->ScrollBar2->Max, c + (a - d) - 1);
  EXPECT_EQ(report->ScrollBar2->PageSize, a);
  EXPECT_EQ(report->ScrollBar2->Position, 0);
  SelectedRowZoom = 1.0f;

  // All rows fit: no bar.
  TReport *few = TableWithRows(3);
  few->UpdateVertScroll();
  // Three rows fit, so the panel holding the vertical bar is hidden.
  EXPECT_FALSE(few->Panel2->Visible);
}

TEST_F(ReportView, TheTopRowStaysWhenTheRowsFillTheGridToItsLastPixel) {
  TReport *report = TableWithRows(30);
  // A grid exactly the header and ten rows high, scrolled to the last page.
  report->SetBounds(0, 0, 800, 400 - report->DrawGrid1->ClientHeight + 11 * kRowHeight);
  ASSERT_EQ(report->DrawGrid1->ClientHeight, 11 * kRowHeight);
  ASSERT_EQ(report->DrawGrid1->VisibleRowCount, 10);
  // TopRow 21 shows rows 21 to 30, exactly the last ten rows, so nothing hangs below the grid.
  report->DrawGrid1->TopRow = 21;
  report->UpdateVertScroll();
  EXPECT_EQ(report->DrawGrid1->TopRow, 21);
  // 21 plus 10 visible rows ends one past row 30, the last row.
  EXPECT_EQ(report->DrawGrid1->TopRow + report->DrawGrid1->VisibleRowCount, 31);
}

TEST_F(ReportView, TheHorizontalBarShowsOnlyWhenColumnsAreHidden) {
  // The table has 20 columns of 80 pixels each: one fixed column and 19 that scroll.
  TReport *report = TableWithRows(3, {}, 20);
  report->UpdateHorzScroll();
  EXPECT_TRUE(report->Panel1->Visible);
  // a is the scrollable width beside the fixed column, and lastPage is a rounded down to whole
  // columns. Max adds the remainder to the 19 scrollable columns, so the last one can come fully
  // into view.
  const int a = report->DrawGrid1->ClientWidth - 80;
  const int lastPage = (a / 80) * 80;
  EXPECT_EQ(report->ScrollBar1->Max, a - lastPage + 19 * 80 - 1);
  EXPECT_EQ(report->ScrollBar1->PageSize, a);
  EXPECT_EQ(report->ScrollBar1->Position, 0);
  // Scrolled past what is needed: the left column comes back while the
  // columns fit.
  report->DrawGrid1->LeftCol = 19;
  report->UpdateHorzScroll();
  EXPECT_EQ(report->DrawGrid1->LeftCol + report->DrawGrid1->VisibleColCount, 20);
  EXPECT_EQ(report->ScrollBar1->Position, (report->DrawGrid1->LeftCol - 1) * 80);

  TReport *narrow = TableWithRows(3, {}, 4);
  narrow->UpdateHorzScroll();
  // Four columns fit, so the panel holding the horizontal bar stays hidden.
  EXPECT_FALSE(narrow->Panel1->Visible);
}

TEST_F(ReportView, TheFastChangeColumnIsRepaintedAloneOverTheVisibleRows) {
  TReport *report = TableWithRows(100);
  RecordPaints(report);
  // Only grid column 1 is repainted, starting at row 1 and going no further than the last visible
  // row.
  report->RedrawQuickChangeColumn();
  ASSERT_FALSE(painted.empty());
  for (const auto &[col, row] : painted) EXPECT_EQ(col, 1);
  EXPECT_EQ(painted.front().second, 1);
  EXPECT_LE(painted.back().second, report->DrawGrid1->TopRow + report->DrawGrid1->VisibleRowCount);
  EXPECT_GE(painted.back().second, report->DrawGrid1->VisibleRowCount);

  painted.clear();
  // With the column id at grid column 1 changed, no column shows id 21, so nothing is repainted.
  report->Attr.Columns[1] = 6;  // no column shows id 21
  report->RedrawQuickChangeColumn();
  EXPECT_TRUE(painted.empty());
}

// --- The vertical scroll bar's procedure -------------------------------------------

TEST_F(ReportView, TheBarsCaptureChangeEndsTheScrollOnlyWhenAnotherWindowTakesIt) {
  TReport *report = TableWithRows(3);
  const HWND bar = report->ScrollBar2->Handle;
  // ScrollBar2's window procedure is replaced by ScrollBarWndProc when the table is built.
  EXPECT_EQ(GetWindowLongPtrA(bar, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&ScrollBarWndProc));
  Drain();
  // A press on the bar takes the capture, which is given back here so the checks below start with
  // no capture held.
  SendMessageA(bar, WM_LBUTTONDOWN, 0, 0);
  ReleaseCapture();
  Drain();
  ScrollInProgress = 1;
  const int before = frame.Count(kMsgRebuildSubscription);
  // When lParam names the bar itself, the capture stays with the scroll: it is not ended and no
  // rebuild is asked for.
  SendMessageA(bar, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(bar));
  Drain();
  EXPECT_EQ(ScrollInProgress, 1);
  EXPECT_EQ(frame.Count(kMsgRebuildSubscription), before);
  // When another window, here the grid, takes the capture, the scroll ends and exactly one
  // subscription rebuild is asked for.
  SendMessageA(bar, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(static_cast<HWND>(report->DrawGrid1->Handle)));
  Drain();
  EXPECT_EQ(ScrollInProgress, 0);
  EXPECT_EQ(frame.Count(kMsgRebuildSubscription), before + 1);
  SendMessageA(bar, WM_LBUTTONDOWN, 0, 0);
  EXPECT_EQ(ScrollInProgress, 1);
  // ScrollInProgress is shared, so it is reset along with the capture for later tests.
  ReleaseCapture();
  ScrollInProgress = 0;
}

TEST_F(ReportView, EachTableKeepsItsOwnBarEntryAndTheLastCloseFreesTheMap) {
  // No map storage exists before any table is built.
  ASSERT_FALSE(ScrollBarProcMap.HoldsStorage());
  TReport *first = TableWithRows(3);
  TReport *second = TableWithRows(3);
  const HWND firstBar = first->ScrollBar2->Handle;
  const HWND secondBar = second->ScrollBar2->Handle;
  // The map holds one entry for each table's bar.
  EXPECT_EQ(ScrollBarProcMap.Count(), 2);
  // Deleting a table removes only its own bar's entry.
  delete first;
  EXPECT_EQ(ScrollBarProcMap.Count(), 1);
  WNDPROC previous = nullptr;
  EXPECT_FALSE(ScrollBarProcMap.Lookup(firstBar, previous));
  // The other table's bar still runs under the procedure and reaches the
  // bar's own one: a press still marks the scroll.
  EXPECT_EQ(GetWindowLongPtrA(secondBar, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&ScrollBarWndProc));
  ScrollInProgress = 0;
  // A capture change naming another window (here none) first ends any scroll, so the press below
  // is what sets the flag.
  SendMessageA(secondBar, WM_CAPTURECHANGED, 0, 0);
  SendMessageA(secondBar, WM_LBUTTONDOWN, 0, 0);
  EXPECT_EQ(ScrollInProgress, 1);
  ReleaseCapture();
  ScrollInProgress = 0;
  delete second;
  TReport *third = TableWithRows(3);
  // Building a table after the map was emptied allocates storage again.
  EXPECT_TRUE(ScrollBarProcMap.HoldsStorage());
  EXPECT_EQ(ScrollBarProcMap.Count(), 1);
  delete third;
  // Deleting the last table frees the map's storage.
  EXPECT_FALSE(ScrollBarProcMap.HoldsStorage());
}

}  // namespace
}  // namespace reporttest
