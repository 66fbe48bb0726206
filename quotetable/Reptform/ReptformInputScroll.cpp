// The quote table's two scroll bars, the upkeep of both after the grid
// scrolled, and the form's own events.
#include <algorithm>
#include <cmath>

#include "core/base/WindowMessages.h"
#include "platform/user/Message.h"
#include "quotetable/Reptform/Reptform.h"
#include "views/base/MainFrameServices.h"

namespace reptform_scroll {

bool IsLineOrPageDown(TScrollCode code) { return code == scLineDown || code == scPageDown; }
bool IsLineOrPageUp(TScrollCode code) { return code == scLineUp || code == scPageUp; }
bool IsThumb(TScrollCode code) { return code == scPosition || code == scTrack; }

}  // namespace reptform_scroll

// The horizontal bar's position in pixels is the summed width of the scrollable columns left of
// LeftCol. With FixedCols 1, LeftCol 3 and columns 1 and 2 at 40 and 50 pixels, it is 90.
int TReport::LeftColumnOffset() const {
  const TMsgDrawGrid &grid = *DrawGrid1;
  int offset = 0;
  for (int c = grid.FixedCols; c < grid.LeftCol; ++c) offset += grid.ColWidths[c];
  return offset;
}

void TReport::DrawGrid1TopLeftChanged(TObject *) {
  TMsgDrawGrid &grid = *DrawGrid1;
  const int fixedRows = grid.FixedRows;
  const int rows = grid.RowCount;
  const int h = std::max(1, static_cast<int>(grid.DefaultRowHeight));
  const int a = grid.ClientHeight - FixedRowsHeight();
  // The vertical bar hides when every data row is visible or no height is left below the fixed
  // rows.
  if (rows - grid.VisibleRowCount != fixedRows && a > 0) {
    Panel2->Visible = true;
    const int b = (rows - fixedRows) * h;
    const int c = a < b ? (a / h) * h : b;
    const int d = c != 0 ? a - c : a - h;
    // The range spans all data rows, the leftover pixels under the last whole row, and the
    // selected row's extra height from SelectedRowZoom. With h 20, a 110, ten data rows and zoom
    // 1.5: b 200, c 100, d 10, max 10+200+10-1 = 219.
    const int max = static_cast<int>(std::trunc(h * (SelectedRowZoom - 1) + b + d)) - 1;
    ScrollBar2->SetParams((grid.TopRow - fixedRows) * h, 0, std::max(0, max));
    ScrollBar2->PageSize = a;
  } else {
    Panel2->Visible = false;
  }
  const int fixedCols = grid.FixedCols;
  const int cols = grid.ColCount;
  const int width = grid.ClientWidth - FixedColumnsWidth();
  const bool allColumnsShow = grid.LeftCol == fixedCols && grid.LeftCol + grid.VisibleColCount >= cols;
  // The horizontal bar hides only when the first scrollable column is at the left and all columns
  // fit, or when no width is left.
  if (!allColumnsShow && width > 0 && cols > fixedCols) {
    Panel1->Visible = true;
    int fitting = 0;
    for (int col = cols - 1; col >= fixedCols && fitting + grid.ColWidths[col] <= width; --col)
      fitting += grid.ColWidths[col];
    // The slack beside the trailing columns that fit is added to the total width, so the last
    // column can reach the right edge. Width 100 and widths 40, 50, 30 give fitting 80, d 20+120
    // and max 139.
    int d = fitting != 0 ? width - fitting : width - grid.ColWidths[cols - 1];
    for (int col = fixedCols; col < cols; ++col) d += grid.ColWidths[col];
    ScrollBar1->SetParams(LeftColumnOffset(), 0, std::max(0, d - 1));
    ScrollBar1->PageSize = width;
  } else {
    Panel1->Visible = false;
  }
  // Both bars are updated even mid-scroll; only the posted subscription rebuild waits while
  // ScrollInProgress is set.
  if (ScrollInProgress != 0) return;
  if (MainFrameServices *host = GetMainFrameServices())
    PostMessageA(host->MainWindow(), kMsgRebuildSubscription, 0, 0);
}

void TReport::ScrollBar1Scroll(TObject *, TScrollCode ScrollCode, int &ScrollPos) {
  // Codes after scTrack (top, bottom, end of scroll) are ignored.
  if (ScrollCode > scTrack) return;
  TMsgDrawGrid &grid = *DrawGrid1;
  const int fixed = grid.FixedCols;
  const int cols = grid.ColCount;
  if (reptform_scroll::IsLineOrPageDown(ScrollCode)) {
    if (grid.VisibleColCount + grid.LeftCol < cols) grid.LeftCol = grid.LeftCol + 1;
  } else if (reptform_scroll::IsLineOrPageUp(ScrollCode)) {
    if (grid.LeftCol > fixed) grid.LeftCol = grid.LeftCol - 1;
  } else if (reptform_scroll::IsThumb(ScrollCode) && cols - 1 > fixed) {
    // The first column whose middle reaches the position.
    int left = cols - 2;
    int sum = 0;
    for (int col = fixed; col < cols - 1; ++col) {
      const int w = grid.ColWidths[col];
      // The thumb position is compared with column midpoints. Fixed 1, widths 40, 50, 30 and
      // position 60 pick column 2, since 40+25 reaches 60. The last column is never tested, so
      // LeftCol stays at most cols-2.
      if (sum + w / 2 >= ScrollPos) {
        left = col;
        break;
      }
      sum += w;
    }
    grid.LeftCol = left;
  }
  // While dragging, the bar keeps the raw thumb position; otherwise it snaps to the new first
  // column's offset.
  if (ScrollCode == scTrack) return;
  ScrollPos = LeftColumnOffset();
  AfterScroll();
}

void TReport::ScrollBar2Scroll(TObject *, TScrollCode ScrollCode, int &ScrollPos) {
  if (ScrollCode > scTrack) return;
  TMsgDrawGrid &grid = *DrawGrid1;
  const int fixed = grid.FixedRows;
  const int rows = grid.RowCount;
  const int visible = grid.VisibleRowCount;
  const int h = std::max(1, static_cast<int>(grid.DefaultRowHeight));
  const int top = grid.TopRow;
  switch (ScrollCode) {
    case scLineUp: grid.TopRow = std::max(fixed, top - 1); break;
    case scLineDown:
      if (top + visible < rows) grid.TopRow = top + 1;
      break;
    case scPageUp: grid.TopRow = std::max(fixed, top - visible); break;
    case scPageDown: grid.TopRow = std::max(fixed, std::min(top + visible, rows - visible)); break;
    // Thumb pixels round to the nearest row: h 20 and position 50 give (50+10)/20 = 3 plus the
    // fixed rows, capped at the last row.
    default: grid.TopRow = std::min((ScrollPos + h / 2) / h + fixed, rows - 1); break;
  }
  if (ScrollCode == scTrack) return;
  ScrollPos = (grid.TopRow - fixed) * h;
  AfterScroll();
}

// After a scroll: the grid has the focus and the pane is the active one.
void TReport::AfterScroll() {
  DrawGrid1->SetFocus();
  Activate();
}

void TReport::FormResize(TObject *Sender) {
  TMultiViewChild::FormResize(Sender);
  UpdateVertScroll();
  UpdateHorzScroll();
}

void TReport::FormMouseDown(TObject *, TMouseButton, TShiftState, int, int) { Activate(); }

void TReport::TabsMouseDown(TObject *, TMouseButton, TShiftState, int, int) { Activate(); }

void TReport::FormActivate(TObject *) { DrawGrid1->SetFocus(); }
