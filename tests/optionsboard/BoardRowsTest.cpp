// The board's rows of a month, the notices of the main window, its
// messages and the instrument list it hands to charts.
#include <gtest/gtest.h>

#include <array>

#include "core/base/WindowMessages.h"
#include "platform/user/Message.h"
#include "quotetable/ScrollBarProc/ScrollBarProc.h"
#include "tests/optionsboard/BoardFixture.h"
#include "tests/views/support/RecordingMainFrame.h"
#include "views/base/OpenViewRequest.h"
#include "views/records/BrowseListTable.h"

namespace boardtest {
namespace {

using Rows = std::vector<std::pair<int, int>>;

class BoardRowsTest : public BoardFixture {};

// Which month is shown and which option becomes the board's instrument,
// by the instrument the board is opened on.
TEST_F(BoardRowsTest, MonthAndInstrumentByTheViewInstrument) {
  struct Case {
    const char *what;
    STKPTR instrument;
    Rows rows;
    STKPTR current;
    int currentRow;
    STKPTR underlying;
  };
  const Rows month1509 = {{0, 1}, {2, 3}, {4, 5}, {6, -1}};
  const Case cases[] = {
      {"a put of the month", Option(3), month1509, Option(3), 2, Future(0)},
      {"a month of calls only", Option(8), {{7, -1}, {8, -1}}, Option(8), 2, Future(1)},
      {"an underlying: its first option", Future(0), month1509, Option(0), 1, Future(0)},
      {"an index option", IndexOption(3), {{0, 1}, {2, 3}}, IndexOption(3), 2, Share(3)},
      {"an index: its first option", Share(3), {{0, 1}, {2, 3}}, IndexOption(0), 1, Share(3)},
      {"an instrument in no group: first underlying (IO), first month, first row's call", Index(),
       {{0, 1}, {2, 3}}, IndexOption(0), 1, Share(3)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TReportTStl *board = MakeBoard(c.instrument);
    EXPECT_EQ(Cells(*board), c.rows);
    EXPECT_TRUE(Is(board->Attr.Instrument, c.current)) << board->Attr.Instrument.index;
    EXPECT_EQ(board->CurrentRow, c.currentRow);
    EXPECT_TRUE(Is(STKPTR(static_cast<uint8_t>(board->UnderlyingCell.market), board->UnderlyingCell.index),
                   c.underlying));
    delete board;
  }
}

// Positions count the shown options of the month in list order; a later
// option of one side and strike replaces the earlier; a sign of 0 is not
// shown and takes no position. The default column set's saved sort (column
// 0 of the calls) names no column the board shows, so the rows go by
// strike.
TEST_F(BoardRowsTest, PositionsReplacementsAndUnsignedOptions) {
  struct Case {
    const char *what;
    int option;
    int callPut;        // new sign, or 2 to keep it
    int strikeOf;       // take the strike of that option, or -1
    Rows rows;
    std::vector<int> positions;  // of the cells in row order, calls before puts
  };
  const Case cases[] = {
      {"as listed", 0, 2, -1, {{0, 1}, {2, 3}, {4, 5}, {6, -1}}, {0, 1, 2, 3, 4, 5, 6}},
      {"two calls of one strike: the later stays", 4, 2, 2, {{0, 1}, {4, 3}, {-1, 5}, {6, -1}}, {0, 1, 4, 3, 5, 6}},
      {"sign 0: not shown, no position", 2, 0, -1, {{0, 1}, {-1, 3}, {4, 5}, {6, -1}}, {0, 1, 2, 3, 4, 5}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    GetOptionsDataCenter()->LoadData(nullptr);
    if (c.callPut != 2) Record(c.option)->callPut = c.callPut;
    if (c.strikeOf >= 0) Record(c.option)->strike = Record(c.strikeOf)->strike;
    TReportTStl *board = MakeBoard(Option(1));
    EXPECT_EQ(Cells(*board), c.rows);
    std::vector<int> positions;
    for (int r = 1; r <= static_cast<int>(board->RowOrder.size()); ++r) {
      const TStlStk *row = board->RowAt(r);
      if (row->HasCall != 0) positions.push_back(row->Call.position);
      if (row->HasPut != 0) positions.push_back(row->Put.position);
    }
    EXPECT_EQ(positions, c.positions);
    delete board;
  }
}

TEST_F(BoardRowsTest, RowsStayWhenTheMonthHasNoUnderlying) {
  TReportTStl *board = MakeBoard(Option(0));
  const Rows before = Cells(*board);
  board->XPComboBox1->Items->Add("9999");
  board->XPComboBox1->ItemIndex = board->XPComboBox1->Items->Count - 1;
  board->RebuildReason = kTStlRebuildMonth;
  board->RebuildRows();
  EXPECT_EQ(Cells(*board), before);
  delete board;
}

// Only rows in view are matched; the first match wins.
TEST_F(BoardRowsTest, QuoteNoticesMarkOnlyVisibleCells) {
  // Room for two data rows under the band and the horizontal bar.
  TReportTStl *board = MakeBoard(Option(0), 800, 40 + 17 + 2 * 18 + 18);
  board->SetTopRow(3);
  ASSERT_EQ(board->DrawGrid1->TopRow, 3);
  board->FlashTick = 77;
  struct Case {
    const char *what;
    STKPTR instrument;
    uint32_t mask;
    int row;  // grid row whose cell changes, 0 none
    bool put;
    std::array<int, 3> repaints;
  };
  const Case cases[] = {
      {"a call above the visible rows", Option(0), 1, 0, false, {0, 0, 0}},
      {"a visible call", Option(4), 1, 3, false, {1, 0, 0}},
      {"a visible put", Option(5), 8, 3, true, {0, 1, 0}},
      {"a zero mask repaints but keeps the mark", Option(6), 0, 0, false, {1, 0, 0}},
      {"the underlying without a last price: the band", Future(0), 8, 0, false, {0, 0, 1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::array<int, 3> before = {board->RowRepaints[0], board->RowRepaints[1], board->RowRepaints[2]};
    board->NotifyEvent(0, c.instrument, 0, static_cast<int32_t>(c.mask));
    EXPECT_EQ(board->RowRepaints[0] - before[0], c.repaints[0]);
    EXPECT_EQ(board->RowRepaints[1] - before[1], c.repaints[1]);
    EXPECT_EQ(board->RowRepaints[2] - before[2], c.repaints[2]);
    if (c.row > 0) {
      const BLKSTKPTR &cell = c.put ? board->RowAt(c.row)->Put : board->RowAt(c.row)->Call;
      EXPECT_EQ(uint32_t{cell.ChangeMask}, c.mask);
      EXPECT_EQ(int{cell.ChangeTick}, 77);
    }
  }
  EXPECT_EQ(uint32_t{board->RowAt(1)->Call.ChangeMask}, 0u);
  EXPECT_EQ(uint32_t{board->RowAt(4)->Call.ChangeMask}, 0u);
  const int refreshes = board->FullRefreshes;
  board->NotifyEvent(0, Future(0), 0, 1);
  EXPECT_EQ(board->FullRefreshes, refreshes + 1);
  EXPECT_EQ(uint32_t{board->UnderlyingCell.ChangeMask}, 1u);
  delete board;
}

TEST_F(BoardRowsTest, ZoomStopsAtOneAndTen) {
  struct Case {
    int32_t from;
    int32_t param;
    int32_t to;
    int builds;
  };
  const Case cases[] = {{1, -1, 1, 0}, {10, 1, 10, 0}, {1, 1, 2, 1}, {10, -1, 9, 1}, {5, 0, 5, 0}};
  TReportTStl *board = MakeBoard(Option(0));
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " by " << c.param);
    board->Attr.FontStep = c.from;
    const int builds = board->FontBuilds;
    board->NotifyEvent(15, STKPTR(), c.param, 0);
    EXPECT_EQ(board->Attr.FontStep, c.to);
    EXPECT_EQ(board->FontBuilds - builds, c.builds);
  }
  delete board;
}

TEST_F(BoardRowsTest, StockListSkipsEmptyCellsAndFindsTheInstrument) {
  TReportTStl *board = MakeBoard(Option(3));
  struct Case {
    STKPTR instrument;
    int32_t position;
  };
  const Case cases[] = {{Option(3), 3}, {Option(6), 6}, {Index(), 0}, {Option(8), 0}};
  for (const Case &c : cases) {
    board->Attr.Instrument = c.instrument;
    int32_t position = -1;
    const std::vector<STKPTR> items = board->StockListItems(&position);
    ASSERT_EQ(items.size(), 7u);
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(Is(items[static_cast<size_t>(i)], Option(i)));
    EXPECT_EQ(position, c.position);
  }
  int32_t position = -1;
  const uint32_t handle = board->GetStockList(&position);
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(position, 0);
  EXPECT_TRUE(BrowseListTable::Instance().Release(handle));
  delete board;
}

TEST_F(BoardRowsTest, OpenChartPostsOneRequestPerCall) {
  viewtest::RecordingMainFrame frame;
  TReportTStl *board = MakeBoard(Option(3));
  board->OpenChart(Option(5));
  board->OpenChart(Option(6));
  MSG msg;
  std::vector<VIEW_ATTR_15 *> requests;
  while (PeekMessageA(&msg, frame.MainWindow(), kMsgDataEvent, kMsgDataEvent, PM_REMOVE)) {
    requests.push_back(reinterpret_cast<VIEW_ATTR_15 *>(msg.lParam));
  }
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_NE(requests[0], requests[1]);
  EXPECT_TRUE(Is(requests[0]->Instrument, Option(5)));
  EXPECT_EQ(requests[0]->BrowsePos(), 5);
  EXPECT_TRUE(Is(requests[1]->Instrument, Option(6)));
  EXPECT_EQ(requests[1]->BrowsePos(), 6);
  for (VIEW_ATTR_15 *attr : requests) OpenViewRequest taken(reinterpret_cast<LPARAM>(attr));
  board->CurrentRow = -1;
  board->OpenChart(Option(5));
  EXPECT_FALSE(PeekMessageA(&msg, frame.MainWindow(), kMsgDataEvent, kMsgDataEvent, PM_REMOVE));
  delete board;
}

TEST_F(BoardRowsTest, SortRequestMessageOnlyStoresTheColumn) {
  TReportTStl *board = MakeBoard(Option(3));
  board->SortSide = kTStlSidePut;
  board->SortDescending = 1;
  const std::vector<int32_t> order = board->RowOrder;
  const int32_t seq = board->SortSeq;
  SendMessageA(board->Handle, kMsgSortColumn, 6, 0);
  EXPECT_EQ(board->Attr.SortColumn, 6);
  EXPECT_EQ(board->RowOrder, order);
  EXPECT_EQ(board->SortSeq, seq);
  delete board;
}

TEST_F(BoardRowsTest, RefreshTickResortsOnlyOnTheSortPeriod) {
  TReportTStl *board = MakeBoard(Option(3));
  board->SavedSortSide = kTStlSideStrike;
  board->SavedDescending = 1;
  const int32_t seq = board->SortSeq;
  board->NotifyEvent(8, STKPTR(), 0, 0);
  EXPECT_EQ(board->SortSeq, seq);
  board->NotifyEvent(8, STKPTR(), 1, 0);
  EXPECT_EQ(board->SortSeq, seq + 1);
  EXPECT_EQ(board->RebuildReason, kTStlRebuildPeriodic);
  EXPECT_EQ(Cells(*board), (Rows{{6, -1}, {4, 5}, {2, 3}, {0, 1}}));
  delete board;
}

TEST_F(BoardRowsTest, CodeTableNoticeOfAFuturesMarketReshows) {
  TReportTStl *board = MakeBoard(Option(3));
  board->Attr.Instrument = Index();
  board->NotifyEvent(10, STKPTR(), kIndexMarket, 0);  // a stock market: nothing
  EXPECT_TRUE(Is(board->Attr.Instrument, Index()));
  board->NotifyEvent(10, STKPTR(), 0x100 | kOptionMarket, 0);  // low byte: the option market
  EXPECT_TRUE(Is(board->Attr.Instrument, Option(0)));
  EXPECT_EQ(board->CurrentRow, 1);
  delete board;
}

// A block notice arrives with the same code; when its id's low byte names
// an options market it rebuilds the board as a code-table notice does. The
// rebuild keeps what the user chose: the month, the current option and its
// row, and the sort.
TEST_F(BoardRowsTest, ABlockNoticeThatReadsAsAMarketKeepsTheUsersBoard) {
  TReportTStl *board = MakeBoard(Option(3));
  board->SortSide = kTStlSideStrike;
  board->SortDescending = 1;
  board->RebuildReason = kTStlRebuildUserSort;
  board->SortRows();
  const int32_t row = 3;
  board->SelectRow(row, board->DrawGrid2, true);
  const STKPTR chosen = board->Attr.Instrument;
  const std::vector<int32_t> order = board->RowOrder;
  const std::string month(board->XPComboBox1->Text);
  const int32_t sorts = board->SortSeq;
  board->NotifyEvent(10, STKPTR(), 0x100 | kOptionMarket, 0);  // block 258
  EXPECT_GT(board->SortSeq, sorts);  // it did rebuild
  EXPECT_TRUE(Is(board->Attr.Instrument, chosen));
  EXPECT_EQ(board->RowOrder, order);
  EXPECT_EQ(board->CurrentRow, row);
  EXPECT_EQ(std::string(board->XPComboBox1->Text), month);
  EXPECT_EQ(board->SortDescending, 1);
  delete board;
}

TEST_F(BoardRowsTest, VerticalBarNotesTheDragAndItsEnd) {
  viewtest::RecordingMainFrame frame;
  TReportTStl *board = MakeBoard(Option(3));
  const HWND bar = board->ScrollBar2->Handle;
  const int bars = TStlScrollBarCount();
  ScrollInProgress = 0;
  TStlScrollBarProc(bar, WM_LBUTTONDOWN, 0, 0);
  EXPECT_EQ(ScrollInProgress, 1);
  TStlScrollBarProc(bar, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(bar));
  EXPECT_EQ(ScrollInProgress, 1);
  TStlScrollBarProc(bar, WM_CAPTURECHANGED, 0, 0);
  EXPECT_EQ(ScrollInProgress, 0);
  MSG msg;
  EXPECT_TRUE(PeekMessageA(&msg, frame.MainWindow(), kMsgRebuildSubscription, kMsgRebuildSubscription, PM_REMOVE));
  delete board;
  EXPECT_EQ(TStlScrollBarCount(), bars - 1);
}

TEST_F(BoardRowsTest, ADroppedInstrumentOnlyActivatesThePane) {
  TReportTStl *board = MakeBoard(Option(3));
  const std::vector<int32_t> order = board->RowOrder;
  SendMessageA(board->Handle, kMsgInstrumentDropped, 1, 0);
  EXPECT_EQ(page->activePane, board);
  EXPECT_TRUE(Is(board->Attr.Instrument, Option(3)));
  EXPECT_EQ(board->RowOrder, order);
  delete board;
}

// New option data repaint the band when the option's expiry date (not its
// time) differs from the one the band shows.
TEST_F(BoardRowsTest, OptionDataRepaintTheBandOnANewExpiryDate) {
  PackedMinuteStamp expiry{};
  ASSERT_TRUE(GetOptionsCalculator()->GetExpiryDate(Option(7), expiry));
  ASSERT_NE(expiry.value, 0u);
  TReportTStl *board = MakeBoard(Option(3));
  struct Case {
    uint32_t header;
    int repaints;
  };
  const Case cases[] = {{0, 1}, {expiry.value, 0}, {expiry.value | 0x7FF, 0}, {expiry.value + (1u << 11), 1}};
  for (const Case &c : cases) {
    board->HeaderExpiry = PackedMinuteStamp(c.header);
    const int before = board->RowRepaints[2];
    board->NotifyEvent(0, Option(7), 0, 1 << 16);  // an option of another month: no row
    EXPECT_EQ(board->RowRepaints[2] - before, c.repaints) << std::hex << c.header;
  }
  delete board;
}

TEST_F(BoardRowsTest, CloseLetsTheSortKeysAndTheBarGo) {
  TReportTStl *board = MakeBoard(Option(3));
  board->SortSide = kTStlSideStrike;
  board->SortRows();
  ASSERT_FALSE(board->SortValues.empty());
  const int bars = TStlScrollBarCount();
  TCloseAction action = caHide;
  board->FormClose(board, action);
  EXPECT_EQ(action, caFree);
  EXPECT_TRUE(board->SortValues.empty());
  EXPECT_EQ(board->NameFont, nullptr);
  EXPECT_EQ(TStlScrollBarCount(), bars - 1);
  delete board;
}

// Another month takes its first row's option whatever the view's
// instrument was, and the sort that follows selects row 1.
TEST_F(BoardRowsTest, AnotherMonthTakesItsFirstRow) {
  TReportTStl *board = MakeBoard(Option(3));
  ASSERT_EQ(board->XPComboBox1->Items->Count, 2);
  board->XPComboBox1->ItemIndex = 1;
  board->RebuildReason = kTStlRebuildMonth;
  board->RebuildRows();
  EXPECT_EQ(Cells(*board), (Rows{{7, -1}, {8, -1}}));
  EXPECT_TRUE(Is(board->Attr.Instrument, Option(7)));
  EXPECT_EQ(board->XPComboBox1->Tag, 1);
  board->Attr.Instrument = Option(8);
  board->SortSide = kTStlSidePut;
  board->SortCol = 0;
  board->SortRows();
  EXPECT_EQ(board->CurrentRow, 1);
  EXPECT_TRUE(Is(board->Attr.Instrument, Option(7)));  // row 1 has no put: its call
  delete board;
}

}  // namespace
}  // namespace boardtest
