// The main window's part in the option board: the view factory builds it,
// its column set is written at exit beside the quote tables' and its view
// properties are read again when the UI settings change.
#include <algorithm>
#include <string>

#include "frame/StateDump.h"
#include "frame/main/MainformGlobals.h"
#include "options/board/Repttstlform.h"
#include "options/board/TStlColumnSets.h"

void RegisterOptionBoard() { RegisterOptionBoardView(); }

void SaveOptionBoardColumns() {
  SaveTStlColumnSets();
  FreeTStlColumnSets();
}

void ReloadOptionBoardProperty(TMultiViewChild *pane) {
  if (auto *board = dynamic_cast<TReportTStl *>(pane)) board->ReloadUiProperty();
}

// ---- The test snapshot's line of a board ------------------------------------------

namespace mainform_option_board {

std::string Selected(const TXPComboBox *box) {
  const int i = box->ItemIndex;
  return i >= 0 && i < box->Items->Count ? std::string(box->Items->Strings[i]) : std::string();
}

std::string Number(long n) { return std::to_string(n); }

// The grid's left, top, right and bottom on the screen.
std::string ScreenRect(const TMsgDrawGrid *grid) {
  const POINT at = grid->ClientToScreen(POINT{0, 0});
  return Number(at.x) + "," + Number(at.y) + "," + Number(at.x + grid->Width) + "," + Number(at.y + grid->Height);
}

// The left edges of the side grid's columns in sight, on the screen, and
// the ids they show.
std::string ColumnEdges(const TReportTStl &board, const TMsgDrawGrid *grid) {
  const POINT at = grid->ClientToScreen(POINT{0, 0});
  std::string out;
  for (int c = 0; c < board.ColCount && c < grid->ColCount; ++c) {
    const RECT r = grid->CellRect(c, 0);
    if (r.right <= r.left) continue;
    if (!out.empty()) out += ';';
    out += Number(board.ColIds[c]) + ":" + Number(at.x + r.left) + "-" + Number(at.x + r.right);
  }
  return out;
}

// The ids of the side grid's columns, in sight or not, in grid order; a
// column of no width is none.
std::string ColumnIds(const TReportTStl &board, const TMsgDrawGrid *grid) {
  std::string out;
  for (int c = 0; c < board.ColCount && c < grid->ColCount; ++c) {
    if (grid->ColWidths[c] <= 0) continue;
    if (!out.empty()) out += ',';
    out += Number(board.ColIds[c]);
  }
  return out;
}

// The data rows in sight on the screen, each as its top and bottom.
std::string RowsInSight(const TMsgDrawGrid *grid) {
  const POINT at = grid->ClientToScreen(POINT{0, 0});
  std::string out;
  for (int r = std::max<int>(grid->TopRow, 1); r < grid->RowCount; ++r) {
    const RECT cell = grid->CellRect(0, r);
    if (cell.bottom <= cell.top) break;
    if (!out.empty()) out += ';';
    out += Number(at.y + cell.top) + "-" + Number(at.y + cell.bottom);
  }
  return out;
}

}  // namespace mainform_option_board

// optionboard, underlying, month, rows, selected row, quote notices, sort
// side, column and direction, top row, the three grids on the screen, the
// title and selected rows' tops and heights, the put grid's columns, the
// data rows in sight, the sort a reply last applied (side, column,
// direction). Then optionboardcols, the column ids of the call grid and of
// the put grid.
void AppendOptionBoardLines(std::string &out, TMultiViewChild *pane) {
  using namespace mainform_option_board;
  const auto *board = dynamic_cast<const TReportTStl *>(pane);
  if (board == nullptr) return;
  const TMsgDrawGrid *grid = board->DrawGrid1;
  const POINT at = grid->ClientToScreen(POINT{0, 0});
  const RECT title = grid->CellRect(0, 0);
  RECT selected{};
  if (board->CurrentRow >= 1 && board->CurrentRow < grid->RowCount) selected = grid->CellRect(0, board->CurrentRow);
  AppendStateLine(out, {"optionboard", Selected(board->XPComboBox2), Selected(board->XPComboBox1),
                        Number(static_cast<long>(board->RowOrder.size())), Number(board->CurrentRow),
                        std::to_string(board->QuoteNotices), Number(board->SortSide), Number(board->SortCol),
                        Number(board->SortDescending), Number(grid->TopRow), ScreenRect(board->DrawGrid1),
                        ScreenRect(board->DrawMidGrid1), ScreenRect(board->DrawGrid2),
                        Number(at.y + title.top) + "," + Number(title.bottom - title.top),
                        Number(at.y + selected.top) + "," + Number(selected.bottom - selected.top),
                        ColumnEdges(*board, board->DrawGrid2), RowsInSight(grid), Number(board->SavedSortSide),
                        Number(board->SavedSortCol), Number(board->SavedDescending)});
  AppendStateLine(out, {"optionboardcols", ColumnIds(*board, board->DrawGrid1), ColumnIds(*board, board->DrawGrid2)});
}
