// TReportTStl: showing the board, its fonts, the placing of the grids, the
// scroll positions and the row selection. The grids are placed plainly
// here: three grids side by side under the header band, with the column
// widths from the column set.
#include <algorithm>
#include <cstdio>

#include "core/base/WindowMessages.h"
#include "core/env/ColorFont.h"
#include "options/board/Repttstlform.h"
#include "options/board/TStlColumnSets.h"
#include "options/calc/OptionsCalculator.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/user/Message.h"
#include "quotetable/Reptform/Reptform.h"
#include "views/base/MainFrameServices.h"

namespace tstllayout {

constexpr int kNameFontEntry = 11;    // FONT12
constexpr int kNumberFontEntry = 12;  // FONT13
constexpr int kTitleFontEntry = 16;   // FONT17
constexpr int kRowHeight = 18;
constexpr int kCharWidth = 8;
constexpr int kCellMargin = 6;
constexpr int kStrikeWidth = 96;

HFONT MakeFont(const FontRecord &entry, int height) {
  LOGFONTA log{};
  log.lfHeight = -height;
  log.lfWeight = (entry.style & 1) != 0 ? FW_BOLD : FW_NORMAL;
  log.lfItalic = (entry.style & 2) != 0 ? 1 : 0;
  log.lfUnderline = (entry.style & 4) != 0 ? 1 : 0;
  log.lfStrikeOut = (entry.style & 8) != 0 ? 1 : 0;
  log.lfCharSet = DEFAULT_CHARSET;
  std::snprintf(log.lfFaceName, sizeof log.lfFaceName, "%s", entry.face);
  return CreateFontIndirectA(&log);
}

}  // namespace tstllayout

// ---- Showing and fonts ----------------------------------------------------------------

void TReportTStl::AfterShow() {
  Shown = 1;
  RebuildReason = kTStlRebuildShown;
  SortSide = static_cast<uint32_t>(SavedSortSide);
  SortCol = static_cast<uint32_t>(SavedSortCol);
  SortDescending = SavedDescending;
  FillUnderlyingCombo();
  RebuildRows();
  LayoutGrids();
  SortRows();
}

void TReportTStl::FillUnderlyingCombo() {
  const OptionsCalculator *calc = GetOptionsCalculator();
  if (calc == nullptr) return;
  const std::vector<std::string> keys = calc->GetUnderlyingKeys();
  if (keys.empty()) return;
  XPComboBox2->Items->Clear();
  for (const std::string &key : keys) XPComboBox2->Items->Add(key);
  XPComboBox2->ItemIndex = 0;
}

void TReportTStl::ApplyColors() {
  MakeFonts();
  if (Shown != 0) {
    LayoutGrids();
    RefreshAll();
  }
}

void TReportTStl::MakeFonts() {
  DeleteFonts();
  const int step = std::clamp<int32_t>(Attr.FontStep, 1, 10) - 1;
  const FontRecord &name = FontTable[tstllayout::kNameFontEntry];
  const FontRecord &number = FontTable[tstllayout::kNumberFontEntry];
  const FontRecord &title = FontTable[tstllayout::kTitleFontEntry];
  NameFont = tstllayout::MakeFont(name, name.height + step);
  NumberFont = tstllayout::MakeFont(number, number.height + step);
  TitleFont = tstllayout::MakeFont(title, title.height + step);
  BidAskFont = tstllayout::MakeFont(number, number.height + step + BSZoom2);
  ++FontBuilds;
}

void TReportTStl::DeleteFonts() {
  for (HFONT *font : {&NameFont, &NumberFont, &TitleFont, &BidAskFont}) {
    if (*font != nullptr) DeleteObject(reinterpret_cast<HGDIOBJ>(*font));
    *font = nullptr;
  }
}

// ---- Placing the grids ---------------------------------------------------------------

void TReportTStl::LayoutGrids() {
  using namespace tstllayout;
  StrikeColWidth = kStrikeWidth;
  const int rows = static_cast<int>(Rows.size()) + 1;
  const int columns = std::max(ColCount, 1);
  for (TMsgDrawGrid *grid : {DrawGrid1, DrawMidGrid1, DrawGrid2}) {
    grid->RowCount = rows;
    if (rows > 1) grid->FixedRows = 1;
    grid->DefaultRowHeight = kRowHeight;
  }
  for (TMsgDrawGrid *grid : {DrawGrid1, DrawGrid2}) {
    grid->ColCount = columns;
    grid->FixedCols = std::min(FixedCols, columns - 1);
    for (int c = 0; c < ColCount; ++c) grid->ColWidths[c] = std::max(ColWidths[c], 1) * kCharWidth + kCellMargin;
  }
  const int width = std::max(ClientWidth - Panel1->Width, StrikeColWidth);
  const int height = std::max(ClientHeight - HeaderHeight - ScrollBar1->Height, 0);
  const int side = (width - StrikeColWidth) / 2;
  StrikeColWidth = width - 2 * side;
  DrawGrid1->SetBounds(0, HeaderHeight, side, height);
  DrawMidGrid1->SetBounds(side, HeaderHeight, StrikeColWidth, height);
  DrawMidGrid1->ColWidths[0] = StrikeColWidth;
  DrawGrid2->SetBounds(side + StrikeColWidth, HeaderHeight, side, height);
  if (CurrentRow >= 1 && CurrentRow < rows) {
    const int tall = static_cast<int>(kRowHeight * SelectedRowZoom);
    for (TMsgDrawGrid *grid : {DrawGrid1, DrawMidGrid1, DrawGrid2}) grid->RowHeights[CurrentRow] = tall;
  }
}

void TReportTStl::RefreshAll() {
  ++FullRefreshes;
  SyncVScrollBar();
  SyncHScrollBar();
  for (TMsgDrawGrid *grid : {DrawGrid1, DrawMidGrid1, DrawGrid2}) grid->Invalidate();
  PaintHeaderBand();
}

void TReportTStl::SetLeftCol(int32_t column) {
  if (column == DrawGrid1->LeftCol || column >= DrawGrid1->ColCount || column < DrawGrid1->FixedCols) return;
  DrawGrid1->LeftCol = column;
  DrawGrid2->LeftCol = column;
  LeftCol = column;
  if (TStlColumnSets != nullptr) {
    TStlColumnSets->ver[0] = PackTStlVer(SavedSortCol, SavedDescending != 0, SavedSortSide, column);
  }
}

void TReportTStl::SetTopRow(int32_t row) {
  if (row > 0 && row < DrawGrid1->RowCount) {
    for (TMsgDrawGrid *grid : {DrawGrid1, DrawMidGrid1, DrawGrid2}) grid->TopRow = row;
  }
  SyncVScrollBar();
}

void TReportTStl::SyncVScrollBar() {
  int position = 0;
  for (int r = DrawGrid1->FixedRows; r < DrawGrid1->TopRow; ++r) position += DrawGrid1->RowHeights[r];
  if (position <= ScrollBar2->Max) ScrollBar2->Position = position;
}

void TReportTStl::SyncHScrollBar() {
  int position = 0;
  for (int c = DrawGrid1->FixedCols; c < DrawGrid1->LeftCol; ++c) position += DrawGrid1->ColWidths[c];
  HScrollPos = static_cast<uint32_t>(position);
  if (position <= ScrollBar1->Max) ScrollBar1->Position = position;
}

void TReportTStl::RepaintRow(int32_t row, int32_t side) {
  if (side < 0 || side > 2) return;
  ++RowRepaints[side];
  if (side == 2) {
    PaintHeaderBand();
    return;
  }
  TMsgDrawGrid *grid = side == 0 ? DrawGrid1 : DrawGrid2;
  if (row >= 0 && row < grid->RowCount) grid->InvalidateRow(row);
}

void TReportTStl::PaintHeaderBand() {}

// ---- Selection --------------------------------------------------------------------------

void TReportTStl::SelectRow(int32_t row, TMsgDrawGrid *source, bool scroll) {
  const int32_t rows = DrawGrid1->RowCount;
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
      for (int r = row; r >= DrawGrid1->FixedRows; --r) {
        sum += DrawGrid1->RowHeights[r];
        if (sum > visible) {
          top = r + 1;
          break;
        }
      }
      if (top > oldTop) SetTopRow(top);
    } else {
      SetTopRow(row);
    }
  }
  TMsgDrawGrid *side = source;
  if (source == DrawMidGrid1) {
    const TStlStk *old = RowAt(oldRow);
    const bool putWasCurrent = old != nullptr && old->HasPut != 0 &&
                               old->Put.market == Attr.Instrument.market && old->Put.index == Attr.Instrument.index;
    side = putWasCurrent ? DrawGrid2 : DrawGrid1;
  }
  TakeSideInstrument(side, row);
  if (DrawGrid1->TopRow != oldTop) {
    const MainFrameServices *host = GetMainFrameServices();
    if (host != nullptr && host->MainWindow() != nullptr) {
      PostMessageA(host->MainWindow(), kMsgRebuildSubscription, 0, 0);
    }
  }
  const int normal = DrawGrid1->DefaultRowHeight;
  const int tall = static_cast<int>(static_cast<float>(normal) * SelectedRowZoom);
  for (TMsgDrawGrid *grid : {DrawGrid1, DrawMidGrid1, DrawGrid2}) {
    if (oldRow != row && oldRow >= 1 && oldRow < grid->RowCount) grid->RowHeights[oldRow] = normal;
    grid->RowHeights[row] = tall;
  }
  if (oldRow != row && oldRow >= 1) {
    RepaintRow(oldRow, 0);
    RepaintRow(oldRow, 1);
  }
  RepaintRow(row, 0);
  RepaintRow(row, 1);
}

void TReportTStl::TakeSideInstrument(TMsgDrawGrid *side, int32_t row) {
  const TStlStk *stk = RowAt(row);
  if (stk == nullptr) return;
  const bool put = side == DrawGrid2 ? stk->HasPut != 0 : stk->HasCall == 0;
  const BLKSTKPTR &cell = put ? stk->Put : stk->Call;
  Attr.Instrument = STKPTR(static_cast<uint8_t>(cell.market), cell.index);
  SendToOrderEntry();
}

void TReportTStl::FormClose(TObject *Sender, TCloseAction &Action) {
  SortValues.clear();
  SortValues.shrink_to_fit();
  DeleteFonts();
  RemoveScrollBarProc();
  TChildView::FormClose(Sender, Action);
}
