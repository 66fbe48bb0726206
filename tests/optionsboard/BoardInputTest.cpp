// Working the board: the arrow keys and their wrap, which side's option a
// click makes current, title double clicks sorting, the two scroll bars,
// moving and widening columns and the two boxes of the header band.
#include <gtest/gtest.h>

#include <cmath>

#include "options/board/TStlColumnSets.h"
#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "platform/user/Cursor.h"
#include "platform/user/Window.h"
#include "platform/vcl/Forms.h"
#include "quotetable/ColumnSets.h"
#include "tests/optionsboard/BoardFixture.h"

namespace boardtest {
namespace {

class BoardInputTest : public BoardFixture {
 protected:
  // Columns of the given ids, eight characters wide, none fixed.
  static void SetColumns(TReportTStl *board, std::initializer_list<int> ids, int width = 8) {
    board->ColCount = 0;
    for (int id : ids) {
      board->ColIds[board->ColCount] = id;
      board->ColWidths[board->ColCount] = width;
      ++board->ColCount;
    }
    board->FixedCols = 0;
    board->LeftCol = 0;
    board->LayoutGrids();
  }
  // A board whose grids show the title and `rows` rows of normal height.
  TReportTStl *ShortBoard(int rows) {
    TReportTStl *board = MakeBoard(Option(0));
    const int h = board->DrawGrid1->DefaultRowHeight;
    const int tall = board->DrawGrid1->RowHeights[board->CurrentRow];
    board->SetBounds(0, 0, 800, board->HeaderHeight + h + (rows - 1) * h + tall + board->ScrollBar1->Height + 2);
    board->LayoutGrids();
    return board;
  }
  static void Key(TReportTStl *board, TMsgDrawGrid *grid, WORD key) {
    board->DrawGrid1KeyDown(grid, key, TShiftState{});
  }
  // The cursor over the middle of a grid cell.
  static void PointAt(TMsgDrawGrid *grid, int col, int row) {
    const RECT r = grid->CellRect(col, row);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(grid->Handle, &p);
    SetCursorPos(p.x, p.y);
  }
  static bool Current(const TReportTStl &board, STKPTR option) { return Is(board.Attr.Instrument, option); }
};

// Up and Down move one row and wrap at the ends; a wrapped-to last row ends
// as the last row fully in sight, a wrapped-to first row as the top row.
TEST_F(BoardInputTest, UpAndDownWrapAndScroll) {
  TReportTStl *board = ShortBoard(2);
  ASSERT_EQ(Cells(*board).size(), 4u);
  struct Case {
    int from;
    WORD key;
    int row;
    int top;
  };
  const Case cases[] = {
      {1, VK_DOWN, 2, 1}, {2, VK_DOWN, 3, 2}, {3, VK_DOWN, 4, 3}, {4, VK_DOWN, 1, 1},
      {1, VK_UP, 4, 3},   {4, VK_UP, 3, 3},   {3, VK_UP, 2, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from << " key " << c.key);
    board->SelectRow(c.from, board->DrawGrid1, true);
    ASSERT_EQ(board->CurrentRow, c.from);
    Key(board, board->DrawGrid1, c.key);
    EXPECT_EQ(board->CurrentRow, c.row);
    EXPECT_EQ(board->DrawGrid1->TopRow, c.top);
    EXPECT_EQ(board->DrawGrid2->TopRow, c.top);
    EXPECT_EQ(board->DrawMidGrid1->TopRow, c.top);
  }
  // The old row is back to the normal height, the new one taller.
  board->SelectRow(1, board->DrawGrid1, true);
  Key(board, board->DrawGrid1, VK_DOWN);
  EXPECT_EQ(board->DrawGrid1->RowHeights[1], board->DrawGrid1->DefaultRowHeight);
  EXPECT_EQ(board->DrawGrid2->RowHeights[2], board->DrawGrid1->RowHeights[2]);
}

// Which option becomes current by the grid the row is chosen from: a strike
// cell keeps the side of the selection before; a missing option gives way
// to the row's other one.
TEST_F(BoardInputTest, TheSideOfTheCurrentOption) {
  TReportTStl *board = MakeBoard(Option(0));
  // Rows: 2800 (0, 1), 2900 (2, 3), 3000 (4, 5), 3100 (6, no put); the
  // 2800 row loses its call for a put-only row.
  board->Rows.begin()->second.HasCall = 0;
  struct Case {
    const char *what;
    int before;           // the row selected first, from the put grid (0: none)
    bool beforeCall;      // from the call grid instead
    int row;
    int source;           // 0 call, 1 put, 2 strike grid
    int option;
  };
  const Case cases[] = {
      {"call grid", 0, false, 2, 0, 2},
      {"put grid", 0, false, 2, 1, 3},
      {"strike after a put keeps the put", 3, false, 2, 2, 3},
      {"strike after a call keeps the call", 3, true, 2, 2, 2},
      {"strike after a put on a call-only row", 2, false, 4, 2, 6},
      {"put grid on a call-only row", 0, false, 4, 1, 6},
      {"call grid on a put-only row", 0, false, 1, 0, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.before > 0) board->SelectRow(c.before, c.beforeCall ? board->DrawGrid1 : board->DrawGrid2, false);
    TMsgDrawGrid *grids[] = {board->DrawGrid1, board->DrawGrid2, board->DrawMidGrid1};
    board->SelectRow(c.row, grids[c.source], false);
    EXPECT_EQ(board->CurrentRow, c.row);
    EXPECT_TRUE(Current(*board, Option(c.option))) << board->Attr.Instrument.index;
  }
}

TEST_F(BoardInputTest, LeftAndRightTakeTheSideEnterAndEscAreForThePage) {
  TReportTStl *board = MakeBoard(Option(0));
  board->SelectRow(3, board->DrawGrid1, false);
  WORD key = VK_RIGHT;
  board->DrawGrid1KeyDown(board->DrawMidGrid1, key, TShiftState{});
  EXPECT_EQ(key, 0);
  EXPECT_TRUE(Current(*board, Option(5)));
  key = VK_LEFT;
  board->DrawGrid1KeyDown(board->DrawGrid2, key, TShiftState{});
  EXPECT_TRUE(Current(*board, Option(4)));
  EXPECT_EQ(board->CurrentRow, 3);
  // Esc asks the page for the previous view and is passed on.
  page->commands.clear();
  key = VK_ESCAPE;
  board->DrawGrid1KeyDown(board->DrawGrid1, key, TShiftState{});
  EXPECT_EQ(key, VK_ESCAPE);
  Application->ProcessMessages();
  ASSERT_EQ(page->commands.size(), 1u);
  EXPECT_EQ(page->commands[0].message, kMsgPaneBack);
  EXPECT_EQ(page->commands[0].lParam, reinterpret_cast<LPARAM>(static_cast<TMultiViewChild *>(board)));
  // Other keys are left alone.
  key = 'A';
  board->DrawGrid1KeyDown(board->DrawGrid1, key, TShiftState{});
  EXPECT_EQ(key, 'A');
}

// The wheel posts arrow keys to the grid turned over: one row a notch.
TEST_F(BoardInputTest, TheWheelMovesTheSelectionARowANotch) {
  TReportTStl *board = MakeBoard(Option(0));
  board->SelectRow(1, board->DrawGrid2, false);
  bool handled = false;
  board->DrawGrid1MouseWheelDown(board->DrawGrid2, TShiftState{}, POINT{}, handled);
  EXPECT_TRUE(handled);
  Application->ProcessMessages();
  EXPECT_EQ(board->CurrentRow, 2);
  EXPECT_TRUE(Current(*board, Option(3)));
  board->DrawGrid1MouseWheelUp(board->DrawGrid2, TShiftState{}, POINT{}, handled);
  board->DrawGrid1MouseWheelUp(board->DrawGrid2, TShiftState{}, POINT{}, handled);
  Application->ProcessMessages();
  EXPECT_EQ(board->CurrentRow, 4);
}

// A press on a data cell selects its row and is used up; a press on the
// title is left to the grid; a press below the rows selects nothing.
TEST_F(BoardInputTest, LeftButtonOnCellsTitlesAndBelowTheRows) {
  TReportTStl *board = MakeBoard(Option(0));
  SetColumns(board, {6, 7});
  board->SelectRow(1, board->DrawGrid1, false);
  struct Case {
    const char *what;
    TMsgDrawGrid *grid;
    int x, y;
    bool handled;
    int row;
    int option;
  };
  const RECT put3 = board->DrawGrid2->CellRect(1, 3);
  const RECT title = board->DrawGrid1->CellRect(0, 0);
  const RECT strike2 = board->DrawMidGrid1->CellRect(0, 2);
  const Case cases[] = {
      {"put cell", board->DrawGrid2, put3.left + 2, put3.top + 2, true, 3, 5},
      {"title", board->DrawGrid1, title.left + 2, title.top + 2, false, 3, 5},
      {"strike cell keeps the put side", board->DrawMidGrid1, strike2.left + 2, strike2.top + 2, true, 2, 3},
      {"below the last row", board->DrawGrid1, 5, board->DrawGrid1->Height - 2, true, 2, 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    bool handled = true;
    board->DrawGrid1LButtonDown(c.grid, c.x, c.y, &handled);
    EXPECT_EQ(handled, c.handled);
    EXPECT_EQ(board->CurrentRow, c.row);
    EXPECT_TRUE(Current(*board, Option(c.option)));
  }
  EXPECT_EQ(page->activePane, board);
}

// Double clicks on titles: the sort column's title turns the direction,
// another column's keeps it; the strike title turns it while the strikes
// are the sort. A double click on a cell opens no sort.
TEST_F(BoardInputTest, TitleDoubleClicksSortAndToggle) {
  TReportTStl *board = MakeBoard(Option(0));
  SetColumns(board, {1, 9, 80});
  board->SortSide = kTStlSideStrike;
  board->SortDescending = 0;
  board->RebuildReason = kTStlRebuildUserSort;
  board->SortRows();
  ASSERT_EQ(board->SavedSortSide, static_cast<int32_t>(kTStlSideStrike));
  ASSERT_EQ(board->SavedDescending, 0);
  struct Case {
    const char *what;
    int side;  // 0 call, 1 put, 2 strike grid
    int col;
    uint32_t sortCol;
    uint32_t sortSide;
    uint8_t descending;
  };
  const Case cases[] = {
      {"strike title while sorted by strike", 2, 0, 0, kTStlSideStrike, 1},
      {"strike title again", 2, 0, 0, kTStlSideStrike, 0},
      {"put code: a new column keeps the direction", 1, 1, 9, kTStlSidePut, 0},
      {"put code again turns it", 1, 1, 9, kTStlSidePut, 1},
      {"the same column from the call grid turns it back", 0, 1, 9, kTStlSideCall, 0},
      {"another column keeps it", 0, 2, 80, kTStlSideCall, 0},
      {"and turns it the second time", 0, 2, 80, kTStlSideCall, 1},
  };
  TMsgDrawGrid *grids[] = {board->DrawGrid1, board->DrawGrid2, board->DrawMidGrid1};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PointAt(grids[c.side], c.col, 0);
    board->GridDoubleClick(grids[c.side], c.side);
    EXPECT_EQ(board->SortCol, c.sortCol);
    EXPECT_EQ(board->SortSide, c.sortSide);
    EXPECT_EQ(board->SortDescending, c.descending);
    EXPECT_EQ(board->SavedDescending, c.descending);
    EXPECT_EQ(board->RebuildReason, kTStlRebuildUserSort);
  }
  // Descending by exercise ratio on the call side keeps the strike order
  // for equal keys; the rows are all there.
  EXPECT_EQ(Cells(*board).size(), 4u);
  const int seq = board->SortSeq;
  PointAt(board->DrawGrid1, 1, 2);
  board->GridDoubleClick(board->DrawGrid1, kTStlSideCall);
  EXPECT_EQ(board->SortSeq, seq);
}

// The horizontal bar moves the first scrolled column of both side grids;
// a page down when the rest fits goes as far as the range allows.
TEST_F(BoardInputTest, HorizontalBarMovesBothSideGrids) {
  TReportTStl *board = MakeBoard(Option(0), 700, 400);
  SetColumns(board, {9, 6, 7, 3, 4, 5, 10, 11, 59, 27});
  board->FixedCols = 1;
  board->LeftCol = 1;
  board->LayoutGrids();
  ASSERT_TRUE(board->ScrollBar1->Visible);
  const int maxPos = board->ScrollBar1->Max - board->ScrollBar1->PageSize;
  ASSERT_GT(maxPos, 0);
  auto offset = [board](int column) {
    int sum = 0;
    for (int c = board->FixedCols; c < column; ++c) sum += board->DrawGrid1->ColWidths[c];
    return sum;
  };
  struct Case {
    const char *what;
    TScrollCode code;
    int position;
    int left;       // -1: the last column the range reaches
    int hpos;       // -1: the end of the range
  };
  const Case cases[] = {
      {"line down", scLineDown, 1, 2, offset(2)},
      {"line down again", scLineDown, offset(2) + 1, 3, offset(3)},
      {"line up", scLineUp, offset(2), 2, offset(2)},
      {"track to the fourth scrolled column", scTrack, offset(5) - 3, 5, offset(5)},
      {"page down to the end", scPageDown, maxPos, -1, -1},
      {"line up from the end", scLineUp, maxPos - 1, -2, -2},
      {"page up", scPageUp, 0, 1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const int before = board->LeftCol;
    int pos = c.position;
    board->ScrollBar1Scroll(board->ScrollBar1, c.code, pos);
    if (c.code == scPageDown) {
      // Page down again until the grids stop: once the rest fits they go
      // as far as the range allows, and no further.
      for (int i = 0, from = -1; i < 10 && board->LeftCol != from; ++i) {
        from = board->LeftCol;
        pos = maxPos;
        board->ScrollBar1Scroll(board->ScrollBar1, c.code, pos);
      }
    }
    if (c.left == -1) {
      EXPECT_EQ(static_cast<int>(board->HScrollPos), offset(board->LeftCol));
      EXPECT_LE(offset(board->LeftCol), maxPos);
      EXPECT_GT(offset(board->LeftCol + 1), maxPos);
    } else if (c.left == -2) {
      EXPECT_EQ(board->LeftCol, before - 1);
    } else {
      EXPECT_EQ(board->LeftCol, c.left);
      EXPECT_EQ(static_cast<int>(board->HScrollPos), c.hpos);
    }
    EXPECT_EQ(board->DrawGrid1->LeftCol, board->LeftCol);
    EXPECT_EQ(board->DrawGrid2->LeftCol, board->LeftCol);
  }
  // A request for the position already shown does nothing.
  const int left = board->LeftCol;
  int same = static_cast<int>(board->HScrollPos);
  board->ScrollBar1Scroll(board->ScrollBar1, scLineDown, same);
  EXPECT_EQ(board->LeftCol, left);
}

TEST_F(BoardInputTest, VerticalBarSetsTheTopRowOfAllThreeGrids) {
  TReportTStl *board = ShortBoard(2);
  ASSERT_TRUE(board->Panel1->Visible);
  board->SelectRow(1, board->DrawGrid1, false);
  const int first = board->DrawGrid1->RowHeights[1];
  const int normal = board->DrawGrid1->DefaultRowHeight;
  struct Case {
    int position;
    int top;
  };
  const Case cases[] = {{0, 1}, {1, 2}, {first, 2}, {first + 1, 3}, {first + normal, 3}, {100000, 3}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.position);
    int pos = c.position;
    board->ScrollBar2Scroll(board->ScrollBar2, scTrack, pos);
    EXPECT_EQ(board->DrawGrid1->TopRow, c.top);
    EXPECT_EQ(board->DrawMidGrid1->TopRow, c.top);
    EXPECT_EQ(board->DrawGrid2->TopRow, c.top);
  }
}

// Widths as Setting.ini may hold them: taken within 0-255 characters
// before they are multiplied by a character's width.
TEST_F(BoardInputTest, StoredWidthsAreTakenWithinTheBoardsBound) {
  TReportTStl *board = MakeBoard(Option(0));
  SetColumns(board, {6, 7, 10, 11});
  board->ColWidths[1] = kMaxBoardColumnChars;
  const int widest = board->ColumnPixelWidth(1);
  board->ColWidths[2] = 0;
  const int narrowest = board->ColumnPixelWidth(2);
  for (const int32_t stored : {kMaxBoardColumnChars + 45, 1000000000, INT32_MAX}) {
    board->ColWidths[1] = stored;
    EXPECT_EQ(board->ColumnPixelWidth(1), widest) << stored;
  }
  board->ColWidths[2] = INT32_MIN;
  EXPECT_EQ(board->ColumnPixelWidth(2), narrowest);
}

// A moved column moves in both side grids and in the shared set; a column
// sized by the user keeps its width in characters, scaled.
TEST_F(BoardInputTest, MovedAndWidenedColumnsGoIntoTheSet) {
  TReportTStl *board = MakeBoard(Option(0));
  SetColumns(board, {6, 7, 10, 11});
  board->MoveColumn(0, 2);
  const int moved[] = {7, 10, 6, 11};
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(board->ColIds[c], moved[c]);
    EXPECT_EQ(TStlColumnSets->Id[0][c], moved[c]);
  }
  board->MoveColumn(3, 0);
  EXPECT_EQ(board->ColIds[0], 11);
  EXPECT_EQ(board->ColIds[3], 6);
  EXPECT_EQ(board->DrawGrid1->ColWidths[0], board->DrawGrid2->ColWidths[0]);

  const int computed = board->ColumnPixelWidth(1);
  board->DrawGrid2->ColWidths[1] = computed * 2;  // the user drags the put grid's column
  EXPECT_EQ(board->ColWidths[1], static_cast<int32_t>(std::ceil(computed * 2.0 * 8 / computed)));
  EXPECT_EQ(TStlColumnSets->ColWidth[0][1], board->ColWidths[1]);
  EXPECT_EQ(board->DrawGrid1->ColWidths[1], board->ColumnPixelWidth(1));
  EXPECT_EQ(board->ColWidths[0], 8);
  // The board's own sizing is no user's change.
  board->LayoutGrids();
  EXPECT_EQ(board->ColWidths[1], TStlColumnSets->ColWidth[0][1]);
}

// The underlying box fills the month box and shows its first month; a
// month chosen rebuilds the rows in the saved sort.
TEST_F(BoardInputTest, TheBoxesChooseUnderlyingAndMonth) {
  TReportTStl *board = MakeBoard(Option(0));
  ASSERT_GE(board->XPComboBox1->Items->Count, 2);
  const int m1601 = board->XPComboBox1->Items->Count - 1;
  board->XPComboBox1->ItemIndex = m1601;
  board->XPComboBox1Change(board->XPComboBox1);
  EXPECT_EQ(board->RebuildReason, kTStlRebuildMonth);
  EXPECT_EQ(Cells(*board), (std::vector<std::pair<int, int>>{{7, -1}, {8, -1}}));
  EXPECT_EQ(board->DrawGrid1->RowCount, 3);
  EXPECT_TRUE(Current(*board, Option(7)));

  const int index = board->XPComboBox2->Items->IndexOf(board->XPComboBox2->Items->Strings[board->XPComboBox2->ItemIndex]);
  board->XPComboBox2->ItemIndex = index;
  board->XPComboBox2Change(board->XPComboBox2);
  EXPECT_EQ(board->XPComboBox1->ItemIndex, 0);
  EXPECT_EQ(Cells(*board).size(), 4u);
  // Nothing chosen: nothing changes.
  board->XPComboBox2->ItemIndex = -1;
  board->XPComboBox2Change(board->XPComboBox2);
  EXPECT_EQ(Cells(*board).size(), 4u);
}

TEST_F(BoardInputTest, ResizeLaysOutOnlyOnceShown) {
  TReportTStl *board = MakeBoard(Option(0), 800, 400, false);
  const int refreshes = board->FullRefreshes;
  board->FormResize(board);
  EXPECT_EQ(board->FullRefreshes, refreshes);
  board->AfterShow();
  board->SetBounds(0, 0, 500, 300);
  board->FormResize(board);
  EXPECT_GT(board->FullRefreshes, refreshes);
}

}  // namespace
}  // namespace boardtest

namespace boardtest {
namespace {

// Two double clicks on a quote column's title ask the ranking twice; the
// direction turns only against the sort a reply has applied, so before the
// first reply the second request keeps it. The rows stay meanwhile.
TEST_F(BoardInputTest, TitleDoubleClicksOnARankedColumnAskTwice) {
  std::vector<std::pair<uint32_t, size_t>> asked;
  TReportTStl::SendRankingRequest = [&](int32_t, uint32_t column, const std::vector<RankingItem> &items, HWND) {
    asked.emplace_back(column, items.size());
    return true;
  };
  TReportTStl *board = MakeBoard(Option(0));
  SetColumns(board, {6, 10, 11});
  for (int i = 0; i < 2; ++i) {
    PointAt(board->DrawGrid2, 0, 0);
    board->DrawGrid2DblClick(board->DrawGrid2);
  }
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].first, 6u);
  EXPECT_EQ(board->SortSide, kTStlSidePut);
  EXPECT_EQ(board->SortDescending, 0);
  EXPECT_EQ(board->SortSeq, 2 + 1);
  EXPECT_EQ(Cells(*board).size(), 4u);
}

// Opening the board activates the main window, which takes the keys; a
// board first shown as the active pane takes them back for the side grid of
// its current option, so that the arrow keys move the selection at once.
TEST_F(BoardInputTest, TheActiveBoardTakesTheKeysWhenFirstShown) {
  struct Case {
    const char *what;
    int option;
    bool active;
    int focused;  // 0 the call grid, 1 the put grid, -1 neither
  };
  const Case cases[] = {
      {"active on a call", 0, true, 0},
      {"active on a put", 1, true, 1},
      {"not active", 0, false, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TReportTStl *board = MakeBoard(Option(c.option), 800, 400, false);
    board->IsActive = c.active;
    ::SetFocus(page->Handle);
    SendMessageA(board->Handle, kMsgPaneFirstShow, 0, 0);
    const HWND focus = GetFocus();
    EXPECT_EQ(focus == board->DrawGrid1->Handle, c.focused == 0);
    EXPECT_EQ(focus == board->DrawGrid2->Handle, c.focused == 1);
    if (c.focused < 0) continue;
    // Down reaches the board through the focused grid.
    const int32_t row = board->CurrentRow;
    SendMessageA(focus, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(board->CurrentRow, row + 1);
    board->IsActive = false;
  }
}

}  // namespace
}  // namespace boardtest
