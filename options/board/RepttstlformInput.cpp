// TReportTStl: the keys, the mouse and its wheel, the two scroll bars, the
// two combo boxes of the header band, moving and widening columns and the
// form's own mouse and size events.
#include <algorithm>
#include <cmath>

#include "core/base/WindowMessages.h"
#include "options/board/Repttstlform.h"
#include "options/calc/OptionsCalculator.h"
#include "platform/user/Cursor.h"
#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "platform/user/Window.h"
#include "quotetable/ColumnSets.h"
#include "views/base/MainFrameServices.h"

namespace tstlinput {

// Moves the entry at from to to, shifting those between by one.
void MoveEntry(int32_t *values, int from, int to) {
  // Only one of the two loops runs, depending on direction: with {a,b,c,d}, from 1 to 3 gives
  // {a,c,d,b}, and from 3 to 1 gives {a,d,b,c}.
  const int32_t moved = values[from];
  for (int i = from; i < to; ++i) values[i] = values[i + 1];
  for (int i = from; i > to; --i) values[i] = values[i - 1];
  values[to] = moved;
}

// The largest position a bar scrolls to.
int MaxPosition(const TScrollBar *bar) { return std::max(bar->Max - bar->PageSize, 0); }

}  // namespace tstlinput

// All three grids share the call grid's key, wheel and left-button handlers, which find the grid
// from Sender. Double clicks are set per grid, the strike grid has no column-move handler, and
// both outer grids report width changes to DrawGrid1ColWidthsChanged.
void TReportTStl::ConnectInput() {
  for (TMsgDrawGrid *grid : {DrawGrid1, DrawMidGrid1, DrawGrid2}) {
    grid->OnKeyDown = [this](TObject *s, WORD &key, TShiftState shift) { DrawGrid1KeyDown(s, key, shift); };
    grid->OnMouseWheelDown = [this](TObject *s, TShiftState shift, POINT p, bool &handled) {
      DrawGrid1MouseWheelDown(s, shift, p, handled);
    };
    grid->OnMouseWheelUp = [this](TObject *s, TShiftState shift, POINT p, bool &handled) {
      DrawGrid1MouseWheelUp(s, shift, p, handled);
    };
    grid->OnLButtonDown = [this](TObject *s, int x, int y, bool *handled) { DrawGrid1LButtonDown(s, x, y, handled); };
    grid->PopupMenu = PopupMenu1;
  }
  DrawGrid1->OnDblClick = [this](TObject *s) { DrawGrid1DblClick(s); };
  DrawGrid2->OnDblClick = [this](TObject *s) { DrawGrid2DblClick(s); };
  DrawMidGrid1->OnDblClick = [this](TObject *s) { DrawMidGrid1DblClick(s); };
  DrawGrid1->OnColumnMoved = [this](TObject *s, int from, int to) { DrawGrid1ColumnMoved(s, from, to); };
  DrawGrid2->OnColumnMoved = [this](TObject *s, int from, int to) { DrawGrid2ColumnMoved(s, from, to); };
  DrawGrid1->OnColWidthsChanged = [this](TObject *s) { DrawGrid1ColWidthsChanged(s); };
  DrawGrid2->OnColWidthsChanged = [this](TObject *s) { DrawGrid1ColWidthsChanged(s); };
  ScrollBar1->OnScroll = [this](TObject *s, TScrollCode code, int &pos) { ScrollBar1Scroll(s, code, pos); };
  ScrollBar2->OnScroll = [this](TObject *s, TScrollCode code, int &pos) { ScrollBar2Scroll(s, code, pos); };
  XPComboBox1->OnChange = [this](TObject *s) { XPComboBox1Change(s); };
  XPComboBox2->OnChange = [this](TObject *s) { XPComboBox2Change(s); };
  OnDblClick = [this](TObject *s) { FormDblClick(s); };
  OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState shift, int x, int y) {
    FormMouseDown(s, b, shift, x, y);
  };
  OnResize = [this](TObject *s) { FormResize(s); };
  PopupMenu = PopupMenu1;
}

// Posted rather than sent, so the main window rebuilds the subscription later from its own queue;
// without a host or main window nothing happens.
void TReportTStl::RequestResubscribe() {
  const MainFrameServices *host = GetMainFrameServices();
  if (host != nullptr && host->MainWindow() != nullptr) PostMessageA(host->MainWindow(), kMsgRebuildSubscription, 0, 0);
}

void TReportTStl::PostToPageContainer(UINT message) {
  // PaneCommandParam travels as lParam with each pane command.
  PostMessageA(PageWindow(), message, 0, PaneCommandParam());
}

// ---- Keys and the wheel ---------------------------------------------------------------

void TReportTStl::DrawGrid1KeyDown(TObject *Sender, WORD &Key, TShiftState) {
  auto *grid = dynamic_cast<TMsgDrawGrid *>(Sender);
  // Row 0 is the title row, so selectable rows run from 1 to last.
  const int32_t last = DrawGrid1->RowCount - 1;
  switch (Key) {
    case VK_RETURN:
      OpenChart(Attr.Instrument);
      break;
    case VK_UP:
      // Up from row 1 wraps to the last row, and down from the last row wraps to row 1.
      SelectRow(CurrentRow == 1 ? last : CurrentRow - 1, grid, true);
      break;
    case VK_DOWN:
      SelectRow(CurrentRow == last ? 1 : CurrentRow + 1, grid, true);
      break;
    case VK_LEFT:
    case VK_RIGHT: {
      // Left and Right focus the call or put grid and make that side of the current row the
      // current instrument.
      TMsgDrawGrid *side = Key == VK_LEFT ? DrawGrid1 : DrawGrid2;
      if (side->CanFocus()) side->SetFocus();
      TakeSideInstrument(side, CurrentRow);
      RepaintRowAll(CurrentRow);
      break;
    }
    case VK_ESCAPE:
      PostToPageContainer(kMsgPaneBack);
      // Escape and unhandled keys return before Key is cleared, so the grid still gets them; only
      // the keys handled above are consumed by setting Key to 0.
      return;
    default:
      return;
  }
  Key = 0;
}

void TReportTStl::DrawGrid1MouseWheelDown(TObject *Sender, TShiftState, POINT, bool &Handled) {
  // The wheel posts an arrow key to the same grid, so it goes through DrawGrid1KeyDown and wraps
  // the same way; Handled stops the grid's own wheel scrolling.
  if (auto *grid = dynamic_cast<TMsgDrawGrid *>(Sender)) PostMessageA(grid->Handle, WM_KEYDOWN, VK_DOWN, 0);
  Handled = true;
}

void TReportTStl::DrawGrid1MouseWheelUp(TObject *Sender, TShiftState, POINT, bool &Handled) {
  if (auto *grid = dynamic_cast<TMsgDrawGrid *>(Sender)) PostMessageA(grid->Handle, WM_KEYDOWN, VK_UP, 0);
  Handled = true;
}

// ---- The left button --------------------------------------------------------------------

void TReportTStl::DrawGrid1LButtonDown(TObject *Sender, int X, int Y, bool *Handled) {
  auto *grid = dynamic_cast<TMsgDrawGrid *>(Sender);
  if (grid == nullptr) return;
  Activate();
  if (grid->CanFocus()) grid->SetFocus();
  int col = -1;
  int row = -1;
  grid->MouseToCell(X, Y, col, row);
  // A press on a title-row cell leaves Handled false, so the grid goes on to move or size the
  // column.
  if (col >= 0 && row >= 0 && row < grid->FixedRows) {
    // The grid moves or sizes the column.
    SetCursor(CursorHandle(crSizeWE));
    *Handled = false;
    return;
  }
  if (col >= 0 && row >= 0) {
    SelectRow(row, grid, true);
    return;
  }
  // Presses outside any cell are followed up only on the call grid; the other grids ignore them.
  if (grid == DrawGrid1) SelectBelowColumns(X, Y);
}

// A press right of the last column of the call grid selects the row whose
// band holds it, as the filler there is drawn row by row.
void TReportTStl::SelectBelowColumns(int X, int Y) {
  TMsgDrawGrid *grid = DrawGrid1;
  const int title = grid->RowCount > 0 ? grid->RowHeights[0] : 0;
  // Presses outside the grid or on the title row do nothing.
  if (X <= 0 || X > grid->Width || Y <= title || Y >= grid->Height) return;
  // Rows are measured down from the title's bottom, starting at TopRow. With a title of 20, rows
  // 18 high, TopRow 5 and Y 50, row 5 ends at 38 and row 6 at 56, so row 6 is selected.
  int bottom = title;
  for (int r = std::max<int>(grid->TopRow, 1); r < grid->RowCount; ++r) {
    bottom += grid->RowHeights[r];
    if (Y < bottom) {
      SelectRow(r, grid, true);
      return;
    }
  }
}

void TReportTStl::FormMouseDown(TObject *, TMouseButton, TShiftState, int, int) { Activate(); }

void TReportTStl::FormDblClick(TObject *) {
  POINT point{};
  ::GetCursorPos(&point);
  ::ScreenToClient(Handle, &point);
  // Only a double click within the header band's height opens the underlying's chart; anywhere
  // else on the form it is ignored.
  if (point.y <= HeaderHeight) OpenChart(STKPTR(static_cast<uint8_t>(UnderlyingCell.market), UnderlyingCell.index));
}

// ---- Double clicks -----------------------------------------------------------------------

void TReportTStl::DrawGrid1DblClick(TObject *) { GridDoubleClick(DrawGrid1, kTStlSideCall); }
void TReportTStl::DrawGrid2DblClick(TObject *) { GridDoubleClick(DrawGrid2, kTStlSidePut); }
void TReportTStl::DrawMidGrid1DblClick(TObject *) { GridDoubleClick(DrawMidGrid1, kTStlSideStrike); }

void TReportTStl::GridDoubleClick(TMsgDrawGrid *grid, int32_t side) {
  POINT point{};
  ::GetCursorPos(&point);
  ::ScreenToClient(grid->Handle, &point);
  int col = -1;
  int row = -1;
  grid->MouseToCell(point.x, point.y, col, row);
  // A double click off the title row or outside the columns opens the current instrument's chart;
  // a double click on a title cell sorts.
  if (row != 0 || col < 0) {
    OpenChart(Attr.Instrument);
    return;
  }
  if (side == static_cast<int32_t>(kTStlSideStrike)) {
    // On the strike grid the direction flips only when the saved sort was already on strikes;
    // otherwise the direction left by the last sort stays.
    if (SavedSortSide == static_cast<int32_t>(kTStlSideStrike)) SortDescending = SavedDescending != 0 ? 0 : 1;
  } else {
    // Columns past the board's own list are ignored.
    if (col >= ColCount) return;
    const int32_t id = ColIds[col];
    // Double-clicking the saved sort column flips the saved direction; another column becomes the
    // sort column without changing the direction.
    if (id == SavedSortCol) SortDescending = SavedDescending != 0 ? 0 : 1;
    SortCol = static_cast<uint32_t>(id);
  }
  SortSide = static_cast<uint32_t>(side);
  RebuildReason = kTStlRebuildUserSort;
  SortRows();
}

// ---- Scroll bars ---------------------------------------------------------------------------

// The first scrolled column whose left offset reaches the position; the
// last column when none does.
int32_t TReportTStl::ScrolledColumnAt(int32_t position) const {
  // With scrolled widths 60, 80 and 70 and position 100, the left offsets are 0, 60 and 140, so
  // the third scrolled column is returned.
  int32_t offset = 0;
  for (int c = FixedCols; c < ColCount; ++c) {
    if (offset >= position) return c;
    offset += DrawGrid1->ColWidths[c];
  }
  return ColCount - 1;
}

// The leftmost column from which the columns up to LeftCol - 1 still fit.
int32_t TReportTStl::PageUpColumn() const {
  const int room = DrawGrid1->Width;
  int sum = 0;
  for (int c = LeftCol - 1; c >= FixedCols; --c) {
    sum += DrawGrid1->ColWidths[c];
    // With a grid 300 wide and columns left of LeftCol of 120, 100 and 110, the sums 120, 220 and
    // 330 pass the width at the third column, so the column after it is returned and 220 pixels
    // come into sight.
    if (sum > room) return c + 1;
  }
  return FixedCols;
}

// The first column at which the widths from LeftCol on pass the grid.
int32_t TReportTStl::PageDownColumn() const {
  const int room = DrawGrid1->Width;
  int sum = 0;
  for (int c = LeftCol; c < ColCount; ++c) {
    sum += DrawGrid1->ColWidths[c];
    // Returns the column whose right edge first passes the grid width, which was only partly in
    // sight.
    if (sum > room) return c;
  }
  return ColCount - 1;
}

void TReportTStl::ScrollBar1Scroll(TObject *, TScrollCode ScrollCode, int &ScrollPos) {
  const int maxPos = tstlinput::MaxPosition(ScrollBar1);
  const int requested = std::min(ScrollPos, maxPos);
  // Nothing happens when the clamped position equals the stored one, or when there are no scrolled
  // columns.
  if (requested == static_cast<int>(HScrollPos) || ColCount <= FixedCols) return;
  int32_t c = LeftCol;
  switch (ScrollCode) {
    case scLineUp: c = std::max(LeftCol - 1, FixedCols); break;
    case scLineDown: c = std::min(LeftCol + 1, ColCount - 1); break;
    case scPageUp: c = PageUpColumn(); break;
    case scPageDown: c = PageDownColumn(); break;
    default:
      c = ScrolledColumnAt(requested);
      // For thumb moves, landing on the current LeftCol means there is nothing to scroll.
      if (c == LeftCol) return;
      break;
  }
  int position = 0;
  // The position is recomputed as the width of the columns left of c, capped at maxPos, so the
  // thumb snaps to column edges. With widths 60 and 80, maxPos 100 and c two past FixedCols, 60
  // fits and 140 passes, so the position becomes 100 and c the first scrolled column.
  for (int k = FixedCols; k < c; ++k) {
    if (position + DrawGrid1->ColWidths[k] > maxPos) {
      position = maxPos;
      c = k;
      break;
    }
    position += DrawGrid1->ColWidths[k];
  }
  HScrollPos = static_cast<uint32_t>(position);
  // Writing ScrollPos back makes the bar show the snapped position rather than the requested one.
  ScrollPos = position;
  SetLeftCol(c);
  RefreshAll();
}

void TReportTStl::ScrollBar2Scroll(TObject *, TScrollCode, int &ScrollPos) {
  const int position = std::min(ScrollPos, tstlinput::MaxPosition(ScrollBar2));
  const int last = DrawGrid1->RowCount - 1;
  if (last < 1) return;
  // The top row becomes the first row whose height sum above it reaches the position: rows 20 high
  // and position 50 give sums 0, 20, 40 and 60, so row 4 becomes the top.
  int top = last;
  int above = 0;
  for (int r = 1; r <= last; ++r) {
    if (above >= position) {
      top = r;
      break;
    }
    above += DrawGrid1->RowHeights[r];
  }
  SetTopRow(top);
  // The bar takes whatever position it holds after SetTopRow, not the requested one.
  ScrollPos = ScrollBar2->Position;
}

// ---- The two boxes of the header band -------------------------------------------------------

void TReportTStl::XPComboBox2Change(TObject *) {
  const int i = XPComboBox2->ItemIndex;
  if (i < 0 || i >= XPComboBox2->Items->Count) return;
  const OptionsCalculator *calc = GetOptionsCalculator();
  if (calc == nullptr) return;
  // Months are refilled for the chosen underlying. The first month is selected (none if the list
  // is empty), and the month handler is called directly.
  XPComboBox1->Items->Clear();
  for (const std::string &month : calc->GetMonthKeys(XPComboBox2->Items->Strings[i])) XPComboBox1->Items->Add(month);
  XPComboBox1->ItemIndex = XPComboBox1->Items->Count > 0 ? 0 : -1;
  XPComboBox1Change(XPComboBox1);
}

void TReportTStl::XPComboBox1Change(TObject *) {
  // A month change restores the saved sort, then rebuilds rows, lays out the grids, sorts and
  // refreshes, in that order.
  RebuildReason = kTStlRebuildMonth;
  SortSide = static_cast<uint32_t>(SavedSortSide);
  SortCol = static_cast<uint32_t>(SavedSortCol);
  SortDescending = SavedDescending;
  RebuildRows();
  LayoutGrids();
  SortRows();
  RefreshAll();
}

// ---- Columns ---------------------------------------------------------------------------------

void TReportTStl::DrawGrid1ColumnMoved(TObject *, int FromIndex, int ToIndex) { MoveColumn(FromIndex, ToIndex); }
void TReportTStl::DrawGrid2ColumnMoved(TObject *, int FromIndex, int ToIndex) { MoveColumn(FromIndex, ToIndex); }

void TReportTStl::MoveColumn(int32_t from, int32_t to) {
  // Out-of-range or equal indexes are ignored.
  if (from < 0 || to < 0 || from >= ColCount || to >= ColCount || from == to) return;
  // Ids and widths move together, so the two arrays stay parallel.
  tstlinput::MoveEntry(ColIds, from, to);
  tstlinput::MoveEntry(ColWidths, from, to);
  SyncColumnSet(1);
  LayoutGrids();
  RefreshAll();
}

// A column sized by the user keeps its new width as characters, scaled from
// the width the board would give it.
void TReportTStl::DrawGrid1ColWidthsChanged(TObject *Sender) {
  auto *grid = dynamic_cast<TMsgDrawGrid *>(Sender);
  // Ignored while DrawGrid1's Tag is 1. Only columns that exist both on the board and in the
  // sender are compared.
  if (grid == nullptr || DrawGrid1->Tag == 1) return;
  bool changed = false;
  for (int c = 0; c < ColCount && c < grid->ColCount; ++c) {
    const int computed = ColumnPixelWidth(c);
    const int shown = grid->ColWidths[c];
    if (computed <= 0 || shown == computed) continue;
    // With a computed width of 100 px, a shown width of 120 and UsableBoardColumnChars giving 10,
    // ceil(120*10/100) gives 12 characters, clamped to 0..kMaxBoardColumnChars.
    const double scaled = std::ceil(static_cast<double>(shown) * UsableBoardColumnChars(ColWidths[c]) / computed);
    ColWidths[c] = static_cast<int32_t>(std::clamp<double>(scaled, 0, kMaxBoardColumnChars));
    changed = true;
  }
  // Only an actual width change re-syncs the column set and redoes the layout.
  if (!changed) return;
  SyncColumnSet(1);
  LayoutGrids();
  RefreshAll();
}

// ---- Size --------------------------------------------------------------------------------------

void TReportTStl::FormResize(TObject *) {
  // Resizes are ignored until AfterShow sets Shown.
  if (Shown == 0) return;
  LayoutGrids();
  RefreshAll();
}
