// TReportTStl: showing the board and the row selection.
#include <algorithm>

#include "core/base/WindowMessages.h"
#include "options/board/Repttstlform.h"
#include "options/board/TStlColumnSets.h"
#include "options/calc/OptionsCalculator.h"
#include "platform/user/Message.h"
#include "quotetable/Reptform/Reptform.h"
#include "views/base/MainFrameServices.h"

// ---- Showing ----------------------------------------------------------------

void TReportTStl::AfterShow() {
  // Once Shown is set, FormResize starts laying out; the sort settings start from the saved ones.
  Shown = 1;
  RebuildReason = kTStlRebuildShown;
  SortSide = static_cast<uint32_t>(SavedSortSide);
  SortCol = static_cast<uint32_t>(SavedSortCol);
  SortDescending = SavedDescending;
  // The underlying box is filled first, then rows are rebuilt, the grids laid out and the rows
  // sorted, in that order.
  FillUnderlyingCombo();
  RebuildRows();
  LayoutGrids();
  SortRows();
  // Opening the board activated the main window, which took the keys; a
  // board that comes up as the active pane takes them back for its grids.
  if (IsActive) FocusCurrentSide();
}

void TReportTStl::FocusCurrentSide() {
  const TStlStk *stk = RowAt(CurrentRow);
  // The put grid takes focus only when the current instrument is this row's put; otherwise the
  // call grid does.
  const bool put = stk != nullptr && stk->HasPut != 0 && stk->Put.market == Attr.Instrument.market &&
                   stk->Put.index == Attr.Instrument.index;
  TMsgDrawGrid *grid = put ? DrawGrid2 : DrawGrid1;
  if (grid->CanFocus()) grid->SetFocus();
}

void TReportTStl::FillUnderlyingCombo() {
  const OptionsCalculator *calc = GetOptionsCalculator();
  if (calc == nullptr) return;
  const std::vector<std::string> keys = calc->GetUnderlyingKeys();
  // Without a calculator or any keys, the box keeps its old items.
  if (keys.empty()) return;
  XPComboBox2->Items->Clear();
  for (const std::string &key : keys) XPComboBox2->Items->Add(key);
  // Setting index 0 here does not call XPComboBox2Change, so this method does not refill the
  // months.
  XPComboBox2->ItemIndex = 0;
}

// ---- Selection --------------------------------------------------------------------------

void TReportTStl::SelectRow(int32_t row, TMsgDrawGrid *source, bool scroll) {
  const int32_t rows = DrawGrid1->RowCount;
  // Only rows 1..RowCount-1 are selectable; row 0 is the title.
  if (rows <= 1 || row <= 0 || row > rows - 1) return;
  const int32_t oldTop = DrawGrid1->TopRow;
  const int32_t oldRow = CurrentRow;
  CurrentRow = row;
  if (scroll) {
    if (row >= oldTop) {
      int fixed = 0;
      for (int r = 0; r < DrawGrid1->FixedRows; ++r) fixed += DrawGrid1->RowHeights[r];
      const int visible = DrawGrid1->Height - fixed;
      int sum = 0;
      int top = DrawGrid1->FixedRows;
      // Walks up from the new row, summing heights until they pass the height visible below the
      // fixed rows; the row after the overflow is the lowest top that still shows the selection.
      // With 100 px visible and rows 30 high, selecting row 10 gives sums 30, 60, 90 and 120,
      // passing at row 7, so the top becomes 8.
      for (int r = row; r >= DrawGrid1->FixedRows; --r) {
        sum += DrawGrid1->RowHeights[r];
        if (sum > visible) {
          top = r + 1;
          break;
        }
      }
      // Scrolling only moves forward on this branch; a row above the old top simply becomes the
      // new top.
      if (top > oldTop) SetTopRow(top);
    } else {
      SetTopRow(row);
    }
  }
  TMsgDrawGrid *side = source;
  // From the strike grid the side is kept: the put grid when the old row's put was the current
  // instrument.
  if (source == DrawMidGrid1) {
    const TStlStk *old = RowAt(oldRow);
    const bool putWasCurrent = old != nullptr && old->HasPut != 0 &&
                               old->Put.market == Attr.Instrument.market && old->Put.index == Attr.Instrument.index;
    side = putWasCurrent ? DrawGrid2 : DrawGrid1;
  }
  TakeSideInstrument(side, row);
  // A new top row brings different rows into sight, so the main window is asked to rebuild the
  // subscription.
  if (DrawGrid1->TopRow != oldTop) RequestResubscribe();
  const int normal = DrawGrid1->DefaultRowHeight;
  // In all three grids the selected row is SelectedRowZoom times the default height, and the old
  // row goes back to the default.
  const int tall = static_cast<int>(static_cast<float>(normal) * SelectedRowZoom);
  for (TMsgDrawGrid *grid : {DrawGrid1, DrawMidGrid1, DrawGrid2}) {
    if (oldRow != row && oldRow >= 1 && oldRow < grid->RowCount) grid->RowHeights[oldRow] = normal;
    grid->RowHeights[row] = tall;
  }
  // All three grids: the strike cell shows the selection too.
  if (oldRow != row && oldRow >= 1) RepaintRowAll(oldRow);
  RepaintRowAll(row);
}

void TReportTStl::TakeSideInstrument(TMsgDrawGrid *side, int32_t row) {
  const TStlStk *stk = RowAt(row);
  if (stk == nullptr) return;
  const bool put = side == DrawGrid2 ? stk->HasPut != 0 : stk->HasCall == 0;
  const BLKSTKPTR &cell = put ? stk->Put : stk->Call;
  Attr.Instrument = STKPTR(static_cast<uint8_t>(cell.market), cell.index);
  Attr.Instrument.kind = cell.kind;
  SendToOrderEntry();
}

void TReportTStl::FormClose(TObject *Sender, TCloseAction &Action) {
  // shrink_to_fit releases the sort buffer before the base close runs.
  SortValues.clear();
  SortValues.shrink_to_fit();
  DeleteFonts();
  RemoveScrollBarProc();
  TChildView::FormClose(Sender, Action);
}
