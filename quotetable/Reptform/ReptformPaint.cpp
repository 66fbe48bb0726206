// Cell painting of the quote table's grid, the change-highlight clock and
// the view's close.
#include "core/env/ColorFont.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"
#include "quotetable/ReportCell/ReportCellText.h"
#include "quotetable/Reptform/Reptform.h"
#include "views/helpers/CellText.h"

namespace reptformpaint {

constexpr int kColourOddRow = 17;
constexpr int kColourInverted = 25;
constexpr int kColourGridLine = 26;
constexpr int kColourHeader = 34;
constexpr int kColourMarkedText = 42;
constexpr int kColourEvenRow = 63;
constexpr int kColourSelectedRow = 64;
constexpr uint16_t kHighlightWrap = 65000;
constexpr int32_t kSelectedBackground = 1;
constexpr int32_t kSelectedFrame = 2;
constexpr int32_t kLimitFill = 4;
constexpr COLORREF kFrameYellow = RGB(255, 255, 0);

COLORREF SchemeColour(int n) { return static_cast<COLORREF>(ColorTable[n - 1]); }

bool AlwaysInverted(int columnId) { return columnId == 6 || columnId == 88 || columnId == 24; }

bool IsBidAskColumn(int columnId) { return columnId == 25 || columnId == 26 || columnId == 28 || columnId == 29; }

// The lit halves of a pair column take the text colour of a lit bid, ask
// or volume cell.
void LightPairHalves(TReport &view, int columnId, int row, ReportCellText &cell) {
  const int first = columnId == 32 ? 25 : 28;
  if (view.IsCellChanged(first, row)) cell.colour = ReportLitTextColour(first, cell.colour);
  if (view.IsCellChanged(first + 1, row)) cell.colour2 = ReportLitTextColour(first + 1, cell.colour2);
}

// The cell's text over `fill`, filled in the text background colour in the
// same call.
void DrawCell(HDC dc, const RECT &rect, const RECT &fill, const ReportCellText &cell, COLORREF text) {
  if (cell.pair) {
    DrawPairText(dc, rect, SchemeColour(cell.colour), SchemeColour(cell.colour2), cell.text, cell.text2,
                 kCellAlignFar, kCellAlignCentre, &fill);
    return;
  }
  SetTextColor(dc, text);
  DrawCellText(dc, rect, cell.text, kCellAlignFar, kCellAlignCentre, &fill);
}

// A cell's background fill is one pixel wider to the right.
RECT BackgroundRect(const RECT &rect) { return RECT{rect.left, rect.top, rect.right + 1, rect.bottom}; }

}  // namespace reptformpaint

void TReport::DrawGrid1DrawCell(TObject *, int ACol, int ARow, const RECT &Rect, TGridDrawState) {
  const int fixed = DrawGrid1->FixedCols;
  const int left = DrawGrid1->LeftCol;
  if (ACol >= fixed && (ACol < left || ACol > left + DrawGrid1->VisibleColCount)) return;
  HDC dc = DrawGrid1->Canvas->Handle;
  if (dc == nullptr) return;
  if (ARow == 0) {
    FillCellBackground(Rect, ACol, ARow);
    PaintHeaderCell(Rect, ACol);
    return;
  }
  if (RowCount == 0) {
    FillCellBackground(Rect, ACol, ARow);
    TextOutA(dc, Rect.left + 1, Rect.top + 1, "   ", 3);
    return;
  }
  PaintDataCell(dc, ACol, ARow, Rect);
  if (GridLines != 0) PaintGridLines(Rect);
  if ((SelectedRowParam & reptformpaint::kSelectedFrame) != 0 && IsSelectedDataCell(ACol, ARow)) {
    PaintSelectedRowFrame(dc, ACol, Rect);
  }
}

bool TReport::IsSelectedDataCell(int col, int row) const {
  return row == DrawGrid1->Row && col >= DrawGrid1->FixedCols;
}

int TReport::CellBackgroundColour(int col, int row) const {
  using namespace reptformpaint;
  if (row == 0) return kColourHeader;
  if (IsSelectedDataCell(col, row)) {
    return (SelectedRowParam & kSelectedBackground) != 0 ? kColourSelectedRow : kColourOddRow;
  }
  return row % 2 == 0 ? kColourEvenRow : kColourOddRow;
}

void TReport::FillCellBackground(const RECT &rect, int col, int row) {
  const int colour = CellBackgroundColour(col, row);
  TCanvas *canvas = DrawGrid1->Canvas;
  // The header painter draws with the canvas's brush; data cells are
  // filled through the text background, without a brush per cell.
  if (row == 0) canvas->Brush->Color = static_cast<TColor>(reptformpaint::SchemeColour(colour));
  FillCellMarked(canvas->Handle, reptformpaint::BackgroundRect(rect), colour);
}

void TReport::FillCellMarked(HDC dc, const RECT &rect, int colour) {
  SetBkColor(dc, reptformpaint::SchemeColour(colour));
  ExtTextOutA(dc, rect.left, rect.top, ETO_OPAQUE, &rect, "", 0, nullptr);
}

// Text and colour by the column's rule; then the limit fill or, failing
// that, the change highlight; then the text in the cell's font. The cell's
// last fill, the background or the mark over it, goes with the text in one
// call.
void TReport::PaintDataCell(HDC dc, int col, int row, const RECT &rect) {
  using namespace reptformpaint;
  const int rowIndex = row - 1;
  ReportRowSource src;
  if (Rows == nullptr || rowIndex < 0 || rowIndex >= RowCount || !ResolveReportRow(Rows[rowIndex], src)) {
    FillCellBackground(rect, col, row);
    return;
  }
  const int columnId = col >= 0 && col < kAttrColumns ? Attr.Columns[col] : 255;
  ReportCellText cell;
  FormatReportCell(src, columnId, row, cell);
  COLORREF text = SchemeColour(cell.colour);
  const int limit = (SelectedRowParam & kLimitFill) != 0 ? ReportLimitFill(src, columnId) : 0;
  const int lit = ReportLitColumn(columnId);
  int mark = 0;  // the colour of a fill over the background; 0 for none
  if (limit != 0) {
    mark = limit;
    text = SchemeColour(kColourMarkedText);
  } else if (lit >= 0 && IsCellChanged(lit, row)) {
    if (InvertDisplay != 0 || AlwaysInverted(columnId)) {
      mark = kColourInverted;
      text = SchemeColour(kColourMarkedText);
    } else {
      text = SchemeColour(ReportLitTextColour(columnId, cell.colour));
    }
  } else if (cell.pair) {
    LightPairHalves(*this, columnId, row, cell);
  }
  if (mark != 0) FillCellBackground(rect, col, row);
  SetBkColor(dc, SchemeColour(mark != 0 ? mark : CellBackgroundColour(col, row)));
  const RECT fill = mark != 0 ? rect : BackgroundRect(rect);
  HFONT font = DataCellFont(columnId, col, row);
  HGDIOBJ old = font != nullptr ? SelectObject(dc, HGDI(font)) : nullptr;
  DrawCell(dc, rect, fill, cell, text);
  if (old != nullptr) SelectObject(dc, old);
}

HFONT TReport::DataCellFont(int columnId, int col, int row) const {
  if (columnId == 1) return NameFont;
  if (BSZoom2 > 0 && reptformpaint::IsBidAskColumn(columnId) && IsSelectedDataCell(col, row)) return BidAskFont;
  return ValueFont;
}

// Along the bottom edge and up the right edge, inside the cell.
void TReport::PaintGridLines(const RECT &rect) {
  TCanvas *canvas = DrawGrid1->Canvas;
  canvas->Pen->Color = static_cast<TColor>(reptformpaint::SchemeColour(reptformpaint::kColourGridLine));
  canvas->MoveTo(rect.left, rect.bottom - 1);
  canvas->LineTo(rect.right - 1, rect.bottom - 1);
  canvas->LineTo(rect.right - 1, rect.top - 1);
}

// The selected row's frame, one cell at a time: top and bottom edges
// across every cell, the left edge in grid column 0, the right edge in the
// last column. Between cells the right end reaches the next cell's first
// pixel column, which the next cell's fill covers.
void TReport::PaintSelectedRowFrame(HDC dc, int col, const RECT &rect) {
  const bool last = col == DrawGrid1->ColCount - 1;
  const int right = last ? rect.right - 1 : rect.right;
  const int bottom = rect.bottom - 1;
  HPEN pen = CreatePen(PS_SOLID, 1, reptformpaint::kFrameYellow);
  HGDIOBJ old = SelectObject(dc, HGDI(pen));
  MoveToEx(dc, rect.left, rect.top, nullptr);
  LineTo(dc, right, rect.top);
  LineTo(dc, right, bottom);
  LineTo(dc, rect.left, bottom);
  if (col == 0) {
    LineTo(dc, rect.left, rect.top);
  } else {
    SetPixel(dc, rect.left, bottom, reptformpaint::kFrameYellow);
  }
  SelectObject(dc, old);
  DeleteObject(HGDI(pen));
}

void TReport::Timer1Timer(TObject *) {
  ++HighlightTick;
  if (HighlightTick >= reptformpaint::kHighlightWrap) HighlightTick = 0;
  if (Rows == nullptr || DrawGrid1 == nullptr) return;
  const int first = DrawGrid1->TopRow;
  const int end = first + DrawGrid1->VisibleRowCount;
  for (int r = first; r <= end && r - 1 < RowCount; ++r) {
    const int i = r - 1;
    if (i < 0 || Rows[i].ChangeMask == 0 || IsChangeLive(r)) continue;
    RedrawRow(r, false);
  }
}

void TReport::ConnectPaintEvents() {
  OnClose = [this](TObject *sender, TCloseAction &action) { FormClose(sender, action); };
}

// Closing releases what the painting and the grid use; the destructor does
// the same again and finds nothing left to free.
void TReport::FormClose(TObject *Sender, TCloseAction &Action) {
  ReleaseDropTarget();
  RemoveScrollBarProc();
  RowCount = 0;
  delete[] Rows;
  Rows = nullptr;
  delete[] SortKeys;
  SortKeys = nullptr;
  DeleteFonts();
  TChildView::FormClose(Sender, Action);
  Action = caFree;
}
