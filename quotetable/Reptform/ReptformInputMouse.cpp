// The mouse in the quote table's grid: selecting rows, sorting by a
// double-clicked header, opening a chart, moving columns.
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "platform/user/Window.h"
#include "quotetable/ColumnSets.h"
#include "quotetable/Reptform/Reptform.h"

namespace reptform_mouse {

// Grid Tag after a left press: on the header, on a data row, elsewhere.
constexpr intptr_t kPressHeader = 0;
constexpr intptr_t kPressRow = 1;
constexpr intptr_t kPressOutside = -1;

// Moves the entry at from to to, shifting those between by one.
template <typename T>
void MoveEntry(T *values, int from, int to) {
  const T moved = values[from];
  for (int i = from; i < to; ++i) values[i] = values[i + 1];
  for (int i = from; i > to; --i) values[i] = values[i - 1];
  values[to] = moved;
}

}  // namespace reptform_mouse

void TReport::DrawGrid1LButtonDown(TObject *, int X, int Y, bool *Handled) {
  TMsgDrawGrid &grid = *DrawGrid1;
  grid.SetFocus();
  int col = -1;
  int row = -1;
  grid.MouseToCell(X, Y, col, row);
  if (col < 0 || row < 0) {
    grid.Tag = reptform_mouse::kPressOutside;
  } else if (row < grid.FixedRows) {
    // The grid sizes or moves the column.
    grid.Tag = reptform_mouse::kPressHeader;
    SetCursor(CursorHandle(crSizeWE));
    *Handled = false;
  } else {
    grid.Tag = reptform_mouse::kPressRow;
    if (row == grid.Row) {
      SendToOrderEntry();
    } else {
      SelectRow(row, false);
    }
    Activate();
  }
}

void TReport::DrawGrid1LButtonUp(TObject *, int, int, bool *Handled) {
  TMsgDrawGrid &grid = *DrawGrid1;
  if (grid.Tag != reptform_mouse::kPressHeader) {
    grid.Tag = reptform_mouse::kPressHeader;
    return;
  }
  *Handled = false;
  SetCursor(CursorHandle(crDefault));
  UpdateHorzScroll();
  grid.Invalidate();
}

// The pop-up menu opens for the row under the pointer.
void TReport::DrawGrid1RButtonDown(TObject *, int X, int Y, bool *Handled) {
  *Handled = false;
  TMsgDrawGrid &grid = *DrawGrid1;
  int col = -1;
  int row = -1;
  grid.MouseToCell(X, Y, col, row);
  if (col < 0 || row < grid.FixedRows) return;
  if (row != grid.Row) SelectRow(row, false);
  Activate();
}

void TReport::DrawGrid1RButtonUp(TObject *, int, int, bool *Handled) { *Handled = false; }

// A move with the left button held after a press on a data row drags the
// view's instrument; the press is used up by it.
void TReport::DrawGrid1MouseMove(TObject *, TShiftState Shift, int, int) {
  TMsgDrawGrid &grid = *DrawGrid1;
  if (!Shift.Contains(ssLeft) || grid.Tag != reptform_mouse::kPressRow) return;
  StartInstrumentDrag();
  grid.Tag = reptform_mouse::kPressHeader;
}

void TReport::DrawGrid1DblClick(TObject *) {
  TMsgDrawGrid &grid = *DrawGrid1;
  POINT point{};
  ::GetCursorPos(&point);
  ::ScreenToClient(grid.Handle, &point);
  int col = -1;
  int row = -1;
  grid.MouseToCell(point.x, point.y, col, row);
  if (col < 0 || row < 0) return;
  if (row < grid.FixedRows) {
    if (Tabs->TabIndex >= 0) SortByHeader(col);
    return;
  }
  if (RowCount <= 0) return;
  // Opens the chart as Enter does.
  PostMessageA(grid.Handle, WM_KEYDOWN, VK_CONTROL, 0);
  PostMessageA(grid.Handle, WM_KEYDOWN, VK_RETURN, 0);
}

// Below 15, 20, 21, 24-30, 45 and 59-89; 昨结 (2) only for an instrument
// of a futures (1) or type-5 market.
bool TReport::IsHeaderSortable(int columnId) const {
  const int c = columnId;
  const bool listed = c < 15 || c == 20 || c == 21 || (c >= 24 && c <= 30) || c == 45 || (c >= 59 && c <= 89);
  if (!listed || c != 2) return listed;
  const int row = DrawGrid1->Row;
  if (row < 1 || row > RowCount) return false;
  const TMarketData *market = GetMarketData(Rows[row - 1].market);
  return market != nullptr && (market->info.type == 1 || market->info.type == 5);
}

void TReport::SortByHeader(int gridColumn) {
  if (gridColumn < 0 || gridColumn >= Attr.ColumnCount) return;
  const int columnId = Attr.Columns[gridColumn];
  if (!IsHeaderSortable(columnId)) return;
  ResetToTop = 1;
  if (columnId == Attr.SortColumn) {
    SortDescending = SortDescending != 0 ? 0 : 1;
  } else {
    Attr.SortColumn = columnId;
  }
  ++RankingRequestSeq;
  SortRows(true);
}

// The view's columns and the block's column set follow the moved column.
void TReport::DrawGrid1ColumnMoved(TObject *, int FromIndex, int ToIndex) {
  const int count = Attr.ColumnCount;
  if (FromIndex < 0 || ToIndex < 0 || FromIndex >= count || ToIndex >= count) return;
  reptform_mouse::MoveEntry(Attr.Columns, FromIndex, ToIndex);
  if (ReportColumnSets != nullptr) {
    const int set = ColumnSetForBlock(CurrentBlock);
    if (FromIndex < kMaxSetColumns && ToIndex < kMaxSetColumns) {
      reptform_mouse::MoveEntry(ReportColumnSets->ids[set], FromIndex, ToIndex);
      reptform_mouse::MoveEntry(ReportColumnSets->widths[set], FromIndex, ToIndex);
    }
  }
  DrawGrid1->Invalidate();
  UpdateHorzScroll();
}
