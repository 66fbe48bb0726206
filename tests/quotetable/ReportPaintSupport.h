// Helpers of the cell-painting tests: a colour scheme whose entries all
// differ, a surface the grid's canvas paints into, and a quote table with
// chosen columns and rows.
#pragma once

#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>

#include "core/env/ColorFont.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/SurfaceDc.h"
#include "quotetable/Reptform/Reptform.h"

namespace reportpaint {

// Colour number n of the scheme while the object lives: every entry a
// different colour, none black, white or the frame's yellow.
class DistinctScheme {
 public:
  DistinctScheme() {
    std::memcpy(saved_, ColorTable, sizeof saved_);
    for (int i = 0; i < kColorCount; ++i) ColorTable[i] = static_cast<int32_t>(Of(i + 1));
  }
  ~DistinctScheme() { std::memcpy(ColorTable, saved_, sizeof saved_); }
  DistinctScheme(const DistinctScheme &) = delete;
  DistinctScheme &operator=(const DistinctScheme &) = delete;

  static COLORREF Of(int n) { return RGB(20 + n * 3, 210 - n * 2, 40 + n); }

 private:
  int32_t saved_[kColorCount];
};

// The display options of every quote table, put back at the end.
class DisplayOptions {
 public:
  DisplayOptions(int32_t selected, int32_t bsZoom) {
    SelectedRowParam = selected;
    BSZoom2 = bsZoom;
  }
  ~DisplayOptions() {
    SelectedRowParam = selected_;
    BSZoom2 = bsZoom_;
  }
  DisplayOptions(const DisplayOptions &) = delete;
  DisplayOptions &operator=(const DisplayOptions &) = delete;

 private:
  int32_t selected_ = SelectedRowParam;
  int32_t bsZoom_ = BSZoom2;
};

inline constexpr COLORREF kUntouched = RGB(1, 2, 3);

// A surface that a report's grid canvas paints into while the object lives.
class GridSurface {
 public:
  GridSurface(TReport *report, int width = 800, int height = 200)
      : report_(report),
        pixels_(PixelBuffer::Make(width, height, 32)),
        dc_(CreateSurfaceDC(pixels_, POINT{0, 0}, nullptr, nullptr)) {
    Clear();
    report_->DrawGrid1->Canvas->Handle = dc_;
  }
  ~GridSurface() {
    report_->DrawGrid1->Canvas->Handle = nullptr;
    DeleteDC(dc_);
  }
  GridSurface(const GridSurface &) = delete;
  GridSurface &operator=(const GridSurface &) = delete;

  void Clear() {
    for (int y = 0; y < pixels_->height; ++y)
      for (int x = 0; x < pixels_->width; ++x) WritePixel(*pixels_, x, y, ColorToPixel(kUntouched));
  }
  COLORREF At(int x, int y) const { return PixelToColor(ReadPixel(*pixels_, x, y)); }
  // How many pixels of each colour the rectangle holds.
  std::map<COLORREF, int> Colours(const RECT &r) const {
    std::map<COLORREF, int> found;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) ++found[At(x, y)];
    return found;
  }
  bool Holds(const RECT &r, COLORREF c) const { return Colours(r).count(c) != 0; }

 private:
  TReport *report_;
  std::shared_ptr<PixelBuffer> pixels_;
  HDC dc_;
};

// Grid columns showing the given column ids, fixedCols of them fixed, and
// rows showing the given instruments; the grid draws no lines of its own.
inline void SetUpGrid(TReport *report, std::initializer_list<int> columnIds, int fixedCols,
                      std::initializer_list<STKPTR> rows) {
  report->Attr.ColumnCount = static_cast<int32_t>(columnIds.size());
  int c = 0;
  for (int id : columnIds) report->Attr.Columns[c++] = static_cast<uint8_t>(id);
  report->RowCount = 0;
  for (const STKPTR &h : rows) {
    BLKSTKPTR &row = report->Rows[report->RowCount++];
    row = BLKSTKPTR{};
    row.market = h.market;
    row.kind = h.kind;
    row.index = h.index;
  }
  TMsgDrawGrid *grid = report->DrawGrid1;
  grid->DefaultDrawing = false;
  grid->Options = TGridOptions{};
  grid->ColCount = static_cast<int>(columnIds.size());
  grid->RowCount = std::max(report->RowCount + 1, 2);
  grid->FixedRows = 1;
  grid->FixedCols = fixedCols;
  grid->DefaultRowHeight = 24;
  grid->DefaultColWidth = 100;
  grid->Row = 1;
  if (!grid->OnDrawCell) {
    grid->OnDrawCell = [report](TObject *s, int c2, int r, const RECT &rect, TGridDrawState st) {
      report->DrawGrid1DrawCell(s, c2, r, rect, st);
    };
  }
}

// The cell rectangle the tests paint: column col of a 100 x 24 layout.
inline RECT CellBox(int col, int row) { return RECT{col * 100, row * 24, col * 100 + 100, row * 24 + 24}; }

inline void PaintCell(TReport *report, int col, int row) {
  report->DrawGrid1DrawCell(nullptr, col, row, CellBox(col, row), TGridDrawState{});
}

// True when a fresh mark on the first row lights its last price.
inline bool ChangeMarksWork(TReport *report) {
  if (report->RowCount == 0) return false;
  BLKSTKPTR &row = report->Rows[0];
  const BLKSTKPTR saved = row;
  row.ChangeMask = 1;
  row.ChangeTick = report->HighlightTick;
  const bool works = report->IsCellChanged(6, 1);
  row = saved;
  return works;
}

}  // namespace reportpaint
