/*
 * Implements a scrollable grid control and two descendants: a draw grid that leaves cell painting
 * to an event, and a string grid that keeps text and an object pointer per cell. Painting,
 * hit-testing, scrolling, sizing and placing the in-place editor all build short-lived Axis values
 * from the current counts, sizes, fixed counts, top row or left column and line width. The current
 * cell (col_, row_), the selection anchor, leftCol_/topRow_ and the editor's shown/edit-cell
 * fields are shared state. Most changes to that state invalidate the window, call UpdateEditor and
 * resync the drawn scroll bars through LayOutBars. Mouse drags are tracked by state_, which is set
 * on button down, used on move and cleared on button up or when capture is lost.
 */
#include "platform/vcl/Grids.h"

#include <algorithm>
#include <stdexcept>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Regions.h"
#include "platform/vcl/ControlFrames.h"

namespace {

// A point counts as being on a column's end when it lies from 3 pixels before that end, across the
// line, to 2 pixels past the line. For example, with an end at 100 and a line of 1, X from 97 to
// 103 qualifies.
constexpr int kSizingZone = 3;  // pixels either side of a line where sizing starts
// Mouse sizing clamps at this value, so dragging an edge past its cell's start gives a zero size
// instead of a negative one.
constexpr int kMinSize = 0;     // what sizing by the mouse leaves at least

// Skips empty or inverted rectangles. A brush is created and deleted on every call, so no GDI
// object is kept between calls.
void FillColor(HDC dc, const RECT &r, COLORREF c) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(reinterpret_cast<HGDIOBJ>(b));
}

// All four bounds are inclusive, matching TGridRect as GetSelection builds it.
bool InGridRect(const TGridRect &r, int c, int row) {
  return c >= r.Left && c <= r.Right && row >= r.Top && row <= r.Bottom;
}

// Used by the public setters and the cell accessors whenever an index falls outside the current
// counts.
[[noreturn]] void GridIndexError() { throw EStringListError("Grid index out of range"); }

}  // namespace

// One direction of the grid: where the cells start and end, how many there
// are, how many are fixed, the first scrollable one shown, the line after
// each and their sizes.
struct TCustomGrid::Axis {
  // origin and extent are absolute client coordinates of the cell area's near and far sides, not a
  // width. Every position the methods below return uses the same coordinates.
  int origin = 0;
  int extent = 0;
  int count = 0;
  int fixed = 0;
  int first = 0;
  // The grid-line width added after every cell, fixed or not, or 0 when neither line option for
  // this direction is set.
  int line = 0;
  // Borrows the grid's own size vector, so an Axis must be rebuilt after sizes or counts change.
  // Size does no bounds check, so callers keep indexes within 0..count-1.
  const std::vector<int> *sizes = nullptr;

  int Size(int i) const { return (*sizes)[static_cast<size_t>(i)]; }
  // The first pixel after the fixed cells and their lines. For example, with origin 2, two fixed
  // cells of 64 and a line of 1, the result is 2 + 65 + 65 = 132.
  int FixedBoundary() const {
    int x = origin;
    for (int i = 0; i < fixed; ++i) x += Size(i) + line;
    return x;
  }
  // The start of cell i, or false when it does not show.
  bool Start(int i, int &at) const {
    if (i < 0 || i >= count) return false;
    // Fixed cells are reported wherever they fall, without checking the extent; painting and
    // CellRect clip them afterwards.
    if (i < fixed) {
      at = origin;
      for (int k = 0; k < i; ++k) at += Size(k) + line;
      return true;
    }
    // Cells between the fixed ones and first are scrolled out of view.
    if (i < first) return false;
    at = FixedBoundary();
    // Returns false as soon as a preceding cell pushes the position to the extent. For example,
    // with a boundary of 132, first 5, cells of 64 with a line of 1 and an extent of 300, cells 5
    // to 7 start at 132, 197 and 262, and cell 8 (at 327) does not show.
    for (int k = first; k < i; ++k) {
      at += Size(k) + line;
      if (at >= extent) return false;
    }
    return at < extent;
  }
  // The end of the last cell shown (with its line), at most the extent.
  int GridBoundary() const {
    // Includes the line after the last cell shown. It serves as the right (bottom) end of the
    // painted grid, and everything past it is filled with the background.
    int x = FixedBoundary();
    for (int i = first; i < count && x < extent; ++i) x += Size(i) + line;
    return std::min(x, extent);
  }
  // The cell at a coordinate, -1 when none.
  int At(int v) const {
    // A coordinate on a grid line belongs to the cell before it, because the line is added to x
    // before the comparison.
    if (v < origin || v >= extent) return -1;
    int x = origin;
    for (int i = 0; i < fixed; ++i) {
      x += Size(i) + line;
      if (v < x) return i;
    }
    for (int i = first; i < count; ++i) {
      x += Size(i) + line;
      if (v < x) return i;
      // Stops at the extent so a long grid is not walked further. A point past the last cell, in
      // the empty space after the grid, yields -1.
      if (x >= extent) break;
    }
    return -1;
  }
  // Scrollable cells shown whole from `first`.
  int FullVisible() const {
    // Only the cell itself must end within the extent; its trailing line may fall outside. For
    // example, with a boundary of 132, an extent of 300 and cells of 64 with a line of 1, the
    // cells end at 196 and 261, and the next would end at 326, so the result is 2.
    int x = FixedBoundary(), n = 0;
    for (int i = first; i < count; ++i) {
      x += Size(i);
      if (x > extent) break;
      x += line;
      ++n;
    }
    return n;
  }
  // The largest first cell from which all the rest fit.
  int MaxFirst() const {
    // Walks back from the last cell, taking cells while the next one still fits in the room left
    // after the fixed cells. For example, with room 168 and cells of 64 with a line of 1, two
    // cells fit (130 used) and a third would need 194, so the result is count - 2.
    int room = extent - FixedBoundary();
    int used = 0, i = count;
    while (i > fixed && used + Size(i - 1) <= room) {
      used += Size(i - 1) + line;
      --i;
    }
    if (i == count) i = count - 1;  // not even the last one fits: show it alone
    // The result is never below the fixed count. When count equals fixed, the result is fixed.
    return std::max(i, fixed);
  }
};

// ------------------------------------------------------------ in-place editor

TInplaceEdit::TInplaceEdit(TCustomGrid *Grid) : TCustomEdit(Grid), grid_(Grid) {
  // The editor has no border, is hidden until ShowEditor places it over a cell, is skipped by Tab
  // focus moves and uses the grid's font.
  BorderStyle = bsNone;
  Visible = false;
  TabStop = false;
  ParentFont = true;
}

// Filters keys before the edit control sees them, so navigation and commit keys act on the grid
// while the other keys edit the text.
void TInplaceEdit::Dispatch(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  switch (m.Msg) {
    case WM_GETDLGCODE:
      // Enter and Esc stay with the editor (the grid hears them); Tab only
      // with goTabs.
      m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (grid_->Options().Contains(goTabs) ? DLGC_WANTTAB : 0) |
                 (m.WParam == VK_RETURN || m.WParam == VK_ESCAPE ? DLGC_WANTALLKEYS : 0);
      // Returns without the base handling, so the edit control's own dialog code never replaces
      // these flags.
      return;
    // Left, Right, Home and End are not forwarded; they stay with the edit control for caret
    // movement.
    case WM_KEYDOWN: {
      auto key = static_cast<WORD>(m.WParam);
      TShiftState shift = KeyboardShiftState();
      bool toGrid = key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT ||
                    key == VK_RETURN || key == VK_ESCAPE ||
                    (key == VK_TAB && grid_->Options().Contains(goTabs) && !shift.Contains(ssAlt));
      if (toGrid) {
        // The grid hears the key as its own: its OnKeyDown first.
        WORD k = key;
        if (grid_->DoKeyDown(k, shift)) grid_->KeyDown(k, shift);
        // A forwarded key never reaches the edit control.
        return;
      }
      break;
    }
    case WM_CHAR:
      // Drops the characters produced by Enter, Esc and Tab, even when Tab was not forwarded, so
      // they never enter the text.
      if (m.WParam == '\r' || m.WParam == '\x1b' || m.WParam == '\t') return;
      break;
    default: break;
  }
  TCustomEdit::Dispatch(Message);
}

// ------------------------------------------------------------ the grid

TCustomGrid::TCustomGrid(TComponent *AOwner) : TCustomControl(AOwner) {
  // Sets up mouse capture, opaque painting (Paint covers the whole client area) and double-click
  // messages.
  ControlStyle = TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks};
  TabStop = true;
  Color = clWindow;
  // Sizes the width and height vectors to the default counts before the first SetBounds, so any
  // geometry run from there finds vectors that match the counts.
  SizeArrays();
  SetBounds(0, 0, 320, 120);
  // The drawn scroll bars report their actions as ordinary scroll messages with lParam 0, which
  // DefaultHandler passes to Scroll. The position is cut to 16 bits, and nothing is sent before
  // the window exists.
  vbar_.OnRequest = [this](WORD code, int pos) {
    if (handle_) SendMessageA(handle_, WM_VSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)), 0);
  };
  hbar_.OnRequest = [this](WORD code, int pos) {
    if (handle_) SendMessageA(handle_, WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)), 0);
  };
}

TCustomGrid::~TCustomGrid() = default;

// The window's style bits follow scrollBars_ and borderStyle_. After creation, SetScrollBars and
// SetBorderStyle keep the live window in step.
void TCustomGrid::CreateParams(TCreateParams &Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_TABSTOP;
  if (scrollBars_ == ssVertical || scrollBars_ == ssBoth) Params.Style |= WS_VSCROLL;
  if (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth) Params.Style |= WS_HSCROLL;
  if (borderStyle_ == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

// Growing keeps the existing sizes and gives new entries the current default; shrinking drops the
// trailing entries.
void TCustomGrid::SizeArrays() {
  colWidths_.resize(static_cast<size_t>(colCount_), defaultColWidth_);
  rowHeights_.resize(static_cast<size_t>(rowCount_), defaultRowHeight_);
}

// ------------------------------------------------------------ geometry

TCustomGrid::Axis TCustomGrid::HorzAxis() const { return HorzAxis(CellArea()); }

// Built fresh on each call, so it always reflects the current left column, counts and options.
TCustomGrid::Axis TCustomGrid::HorzAxis(const RECT &a) const {
  Axis x;
  x.origin = a.left;
  x.extent = a.right;
  x.count = colCount_;
  x.fixed = fixedCols_;
  x.first = leftCol_;
  // One line width serves both fixed and normal columns; either vertical line option turns it on.
  x.line = options_.Contains(goFixedVertLine) || options_.Contains(goVertLine) ? gridLineWidth_ : 0;
  x.sizes = &colWidths_;
  return x;
}

TCustomGrid::Axis TCustomGrid::VertAxis() const { return VertAxis(CellArea()); }

TCustomGrid::Axis TCustomGrid::VertAxis(const RECT &a) const {
  Axis y;
  y.origin = a.top;
  y.extent = a.bottom;
  y.count = rowCount_;
  y.fixed = fixedRows_;
  y.first = topRow_;
  y.line = options_.Contains(goFixedHorzLine) || options_.Contains(goHorzLine) ? gridLineWidth_ : 0;
  y.sizes = &rowHeights_;
  return y;
}

RECT TCustomGrid::CellArea() const {
  RECT r = ClientRect();
  // Before the window exists, the frame is assumed to be 2 pixels for a single border and 0
  // otherwise.
  int f = handle_ ? StyleFrameWidth(handle_) : (borderStyle_ == bsSingle ? 2 : 0);
  InflateRect(&r, -f, -f);
  // Which bars show depends on the room the other leaves: decide the
  // vertical one on the whole area, the horizontal one on what is left,
  // then the vertical one again.
  auto fits = [this](const RECT &area, bool vertical) {
    // Checks whether every cell on the axis fits, fixed ones included and ignoring the scroll
    // position; the last line may overhang. For example, three rows of 24 with a line of 1 from
    // top 0 end at 74, so they fit in a height of 100.
    int extent = vertical ? area.bottom : area.right, x = vertical ? area.top : area.left;
    int line = vertical ? (options_.Contains(goFixedHorzLine) || options_.Contains(goHorzLine) ? gridLineWidth_ : 0)
                        : (options_.Contains(goFixedVertLine) || options_.Contains(goVertLine) ? gridLineWidth_ : 0);
    const std::vector<int> &sizes = vertical ? rowHeights_ : colWidths_;
    for (int s : sizes) {
      x += s;
      if (x > extent) return false;
      x += line;
    }
    return true;
  };
  bool wantV = scrollBars_ == ssVertical || scrollBars_ == ssBoth;
  bool wantH = scrollBars_ == ssHorizontal || scrollBars_ == ssBoth;
  // Each bar takes the system width or height of a standard scroll bar out of the cell area.
  int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  bool v = wantV && !fits(r, true);
  RECT t = r;
  if (v) t.right -= cx;
  bool h = wantH && !fits(t, false);
  if (h) {
    t.bottom -= cy;
    // The horizontal bar can take enough height to make the rows overflow, so the vertical bar is
    // checked a second time.
    if (wantV && !v && !fits(t, true)) {
      v = true;
      t.right -= cx;
    }
  }
  // A client area smaller than the bars gives an empty cell area rather than an inverted one.
  if (t.right < t.left) t.right = t.left;
  if (t.bottom < t.top) t.bottom = t.top;
  return t;
}

// Derived from CellArea, so it always agrees with the area CellArea gave up for the bar. The frame
// is read from the live window only.
bool TCustomGrid::NeedsVBar() const {
  RECT a = CellArea(), c = ClientRect();
  int f = handle_ ? StyleFrameWidth(handle_) : 0;
  return a.right < c.right - f;
}

bool TCustomGrid::NeedsHBar() const {
  RECT a = CellArea(), c = ClientRect();
  int f = handle_ ? StyleFrameWidth(handle_) : 0;
  return a.bottom < c.bottom - f;
}

int TCustomGrid::MaxTopRow() const { return VertAxis().MaxFirst(); }
int TCustomGrid::MaxLeftCol() const { return HorzAxis().MaxFirst(); }

// Counts only scrollable columns shown whole from the left column; fixed columns are not included.
int TCustomGrid::GetVisibleColCount() const { return HorzAxis().FullVisible(); }
int TCustomGrid::GetVisibleRowCount() const { return VertAxis().FullVisible(); }

// Measured from the cell area's left edge, so it includes the fixed columns and the trailing line,
// and is never more than the area's width.
int TCustomGrid::GetGridWidth() const {
  Axis x = HorzAxis();
  return x.GridBoundary() - x.origin;
}

int TCustomGrid::GetGridHeight() const {
  Axis y = VertAxis();
  return y.GridBoundary() - y.origin;
}

RECT TCustomGrid::CellRect(int ACol, int ARow) const {
  const RECT area = CellArea();
  Axis x = HorzAxis(area), y = VertAxis(area);
  int l = 0, t = 0;
  // A cell that is scrolled out or lies past the area gives an all-zero rectangle, which callers
  // test as empty.
  if (!x.Start(ACol, l) || !y.Start(ARow, t)) return RECT{0, 0, 0, 0};
  // A partly shown last cell is cut at the cell area's edge.
  RECT r{l, t, std::min(l + x.Size(ACol), x.extent), std::min(t + y.Size(ARow), y.extent)};
  return r;
}

TGridCoord TCustomGrid::MouseCoord(int X, int Y) const {
  Axis x = HorzAxis(), y = VertAxis();
  int c = x.At(X), r = y.At(Y);
  // Returns (-1, -1) when either axis misses, even when the other coordinate hits a cell.
  if (c < 0 || r < 0) return TGridCoord{-1, -1};
  return TGridCoord{c, r};
}

void TCustomGrid::MouseToCell(int X, int Y, int &ACol, int &ARow) const {
  TGridCoord c = MouseCoord(X, Y);
  ACol = c.X;
  ARow = c.Y;
}

// Does nothing before the window exists, or for a cell whose CellRect is empty.
void TCustomGrid::InvalidateCell(int ACol, int ARow) {
  if (!handle_) return;
  RECT r = CellRect(ACol, ARow);
  if (r.right <= r.left) return;
  // With the lines after it, where a focus rectangle may reach.
  r.right += gridLineWidth_;
  r.bottom += gridLineWidth_;
  InvalidateRect(handle_, &r, FALSE);
}

void TCustomGrid::InvalidateRow(int ARow) {
  if (!handle_) return;
  // Column 0 may be scrolled out when there are no fixed columns, so an empty CellRect falls back
  // to the vertical axis alone for the row's span.
  RECT a = CellArea(), r = CellRect(0, ARow);
  if (r.bottom <= r.top) {
    Axis y = VertAxis();
    int t = 0;
    if (!y.Start(ARow, t)) return;
    r.top = t;
    r.bottom = std::min(t + y.Size(ARow), y.extent);
  }
  // Covers the whole width of the cell area, plus the line below the row.
  RECT full{a.left, r.top, a.right, r.bottom + gridLineWidth_};
  InvalidateRect(handle_, &full, FALSE);
}

void TCustomGrid::InvalidateCol(int ACol) {
  if (!handle_) return;
  // Repaints the column's full height and its trailing line, like InvalidateRow does for a row.
  RECT a = CellArea();
  Axis x = HorzAxis();
  int l = 0;
  if (!x.Start(ACol, l)) return;
  RECT full{l, a.top, std::min(l + x.Size(ACol), x.extent) + gridLineWidth_, a.bottom};
  InvalidateRect(handle_, &full, FALSE);
}

void TCustomGrid::InvalidateGridRect(const TGridRect &g) {
  if (!handle_) return;
  for (int r = g.Top; r <= g.Bottom; ++r) {
    if (r < 0 || r >= rowCount_) continue;
    // Rows scrolled above the top row are skipped early. Columns are not filtered here, because
    // InvalidateCell drops any whose rectangle is empty.
    if (r >= fixedRows_ && r < topRow_) continue;
    for (int c = g.Left; c <= g.Right; ++c) InvalidateCell(c, r);
  }
}

void TCustomGrid::InvalidateSelection(const TGridRect &a, const TGridRect &b) {
  // Repaints both rectangles in full, not just the cells that differ.
  if (a == b) return;
  InvalidateGridRect(a);
  InvalidateGridRect(b);
}

// ------------------------------------------------------------ properties

void TCustomGrid::ChangeSize(int cols, int rows) {
  // The editor is hidden before the counts change, so it never stays on a cell that is gone.
  // SizeArrays resizes the width and height vectors, then SizeChanged lets a descendant resize its
  // own cell data.
  int oldCols = colCount_, oldRows = rowCount_;
  if (cols == oldCols && rows == oldRows) return;
  HideEditor();
  colCount_ = cols;
  rowCount_ = rows;
  SizeArrays();
  SizeChanged(oldCols, oldRows);
  // The upper bound is raised to at least the fixed count because std::clamp needs its low bound
  // not above its high bound.
  col_ = std::clamp(col_, fixedCols_, std::max(fixedCols_, colCount_ - 1));
  row_ = std::clamp(row_, fixedRows_, std::max(fixedRows_, rowCount_ - 1));
  anchor_.X = std::clamp(anchor_.X, fixedCols_, std::max(fixedCols_, colCount_ - 1));
  anchor_.Y = std::clamp(anchor_.Y, fixedRows_, std::max(fixedRows_, rowCount_ - 1));
  // Row selection keeps the current column at the first scrollable one and the anchor at the last
  // column, so the selection spans the row.
  if (options_.Contains(goRowSelect)) {
    col_ = fixedCols_;
    anchor_.X = colCount_ - 1;
  }
  int left = leftCol_, top = topRow_;
  // A top row (left column) that is gone goes to the last page.
  if (leftCol_ >= colCount_) leftCol_ = MaxLeftCol();
  if (topRow_ >= rowCount_) topRow_ = MaxTopRow();
  // Clamped after the last-page move as well, so the value always lies within the scrollable
  // range.
  leftCol_ = std::clamp(leftCol_, fixedCols_, std::max(fixedCols_, colCount_ - 1));
  topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, rowCount_ - 1));
  Invalidate();
  // TopLeftChanged fires only when the scroll position actually moved.
  if (left != leftCol_ || top != topRow_) TopLeftChanged();
}

void TCustomGrid::SetColCount(int v) {
  // At least one column is kept. The fixed count is cut to one less than the new count by
  // assigning it directly, and ChangeSize then clamps the positions. For example, 3 fixed columns
  // with a new count of 2 leave 1 fixed column.
  v = std::max(v, 1);
  if (v <= fixedCols_) fixedCols_ = v - 1;
  ChangeSize(v, rowCount_);
}

void TCustomGrid::SetRowCount(int v) {
  v = std::max(v, 1);
  if (v <= fixedRows_) fixedRows_ = v - 1;
  ChangeSize(colCount_, v);
}

void TCustomGrid::SetFixedCols(int v) {
  // Unlike the count setters, this throws on a bad value instead of clamping it.
  if (v < 0) throw std::invalid_argument("Fixed column count must not be negative");
  if (v >= colCount_) throw std::invalid_argument("Fixed column count must be less than column count");
  if (v == fixedCols_) return;
  fixedCols_ = v;
  leftCol_ = std::max(leftCol_, v);
  // MaxLeftCol already uses the new fixed count, because fixedCols_ was assigned above.
  leftCol_ = std::min(leftCol_, std::max(v, MaxLeftCol()));
  col_ = std::max(col_, v);
  anchor_.X = std::max(anchor_.X, v);
  if (options_.Contains(goRowSelect)) col_ = v;
  Invalidate();
}

void TCustomGrid::SetFixedRows(int v) {
  if (v < 0) throw std::invalid_argument("Fixed row count must not be negative");
  if (v >= rowCount_) throw std::invalid_argument("Fixed row count must be less than row count");
  if (v == fixedRows_) return;
  fixedRows_ = v;
  topRow_ = std::max(topRow_, v);
  topRow_ = std::min(topRow_, std::max(v, MaxTopRow()));
  row_ = std::max(row_, v);
  anchor_.Y = std::max(anchor_.Y, v);
  Invalidate();
}

void TCustomGrid::SetDefaultColWidth(int v) {
  // Every existing column gets the new width, not just columns added later.
  v = std::max(v, 0);
  defaultColWidth_ = v;
  std::fill(colWidths_.begin(), colWidths_.end(), v);
  Invalidate();
  ColWidthsChanged();
}

void TCustomGrid::SetDefaultRowHeight(int v) {
  v = std::max(v, 0);
  defaultRowHeight_ = v;
  std::fill(rowHeights_.begin(), rowHeights_.end(), v);
  Invalidate();
  RowHeightsChanged();
}

int TCustomGrid::GetColWidth(int i) const {
  // An index out of range gives the default width instead of throwing; the setter below throws.
  if (i < 0 || i >= colCount_) return defaultColWidth_;
  return colWidths_[static_cast<size_t>(i)];
}

void TCustomGrid::SetColWidth(int i, int v) {
  if (i < 0 || i >= colCount_) GridIndexError();
  v = std::max(v, 0);
  if (colWidths_[static_cast<size_t>(i)] == v) return;
  colWidths_[static_cast<size_t>(i)] = v;
  Invalidate();
  // Moves the editor along with any shifted cell. ColWidthsChanged is an empty hook in this class.
  UpdateEditor();
  ColWidthsChanged();
}

int TCustomGrid::GetRowHeight(int i) const {
  if (i < 0 || i >= rowCount_) return defaultRowHeight_;
  return rowHeights_[static_cast<size_t>(i)];
}

void TCustomGrid::SetRowHeight(int i, int v) {
  if (i < 0 || i >= rowCount_) GridIndexError();
  v = std::max(v, 0);
  if (rowHeights_[static_cast<size_t>(i)] == v) return;
  rowHeights_[static_cast<size_t>(i)] = v;
  Invalidate();
  UpdateEditor();
  RowHeightsChanged();
}

void TCustomGrid::SetOptions(TGridOptions v) {
  // Row selection cannot be combined with an always-shown editor, so that option is removed before
  // comparing.
  if (v.Contains(goRowSelect)) v >> goAlwaysShowEditor;
  if (v == options_) return;
  options_ = v;
  // The selection becomes the whole current row, as in MoveCurrent.
  if (options_.Contains(goRowSelect)) {
    col_ = fixedCols_;
    anchor_ = TGridCoord{colCount_ - 1, row_};
  }
  // The editor is hidden whenever editing is off or whole rows are selected, and shown when an
  // always-shown editor has just become possible.
  if (!options_.Contains(goEditing) || options_.Contains(goRowSelect)) HideEditor();
  else if (!editorShown_ && options_.Contains(goAlwaysShowEditor)) ShowEditor();
  Invalidate();
}

void TCustomGrid::SetDefaultDrawing(bool v) {
  if (v == defaultDrawing_) return;
  defaultDrawing_ = v;
  Invalidate();
}

void TCustomGrid::SetGridLineWidth(int v) {
  v = std::max(v, 0);
  if (v == gridLineWidth_) return;
  gridLineWidth_ = v;
  Invalidate();
}

void TCustomGrid::SetScrollBars(TScrollStyle v) {
  if (v == scrollBars_) return;
  scrollBars_ = v;
  if (handle_) {
    // Only the bar style bits are replaced on the live window; the other style bits stay as they
    // are.
    DWORD style = static_cast<DWORD>(GetWindowLongA(handle_, GWL_STYLE)) & ~(WS_VSCROLL | WS_HSCROLL);
    if (v == ssVertical || v == ssBoth) style |= WS_VSCROLL;
    if (v == ssHorizontal || v == ssBoth) style |= WS_HSCROLL;
    SetWindowLongA(handle_, GWL_STYLE, static_cast<LONG>(style));
  }
  Invalidate();
}

void TCustomGrid::SetFixedColor(TColor v) {
  if (v == fixedColor_) return;
  fixedColor_ = v;
  Invalidate();
}

void TCustomGrid::SetBorderStyle(TBorderStyle v) {
  // Any style other than none counts as single.
  if (v != bsNone) v = bsSingle;
  if (v == borderStyle_) return;
  borderStyle_ = v;
  if (handle_) {
    SetClientEdge(handle_, v == bsSingle);
    Invalidate();
  }
}

// The current cell and the anchor may be at any corners; this orders them into a rectangle. Row
// selection widens it to all scrollable columns.
TGridRect TCustomGrid::GetSelection() const {
  TGridRect r;
  r.Left = std::min(col_, anchor_.X);
  r.Right = std::max(col_, anchor_.X);
  r.Top = std::min(row_, anchor_.Y);
  r.Bottom = std::max(row_, anchor_.Y);
  if (options_.Contains(goRowSelect)) {
    r.Left = fixedCols_;
    r.Right = colCount_ - 1;
  }
  return r;
}

void TCustomGrid::SetSelection(TGridRect v) {
  TGridRect old = GetSelection();
  auto clampCol = [this](int c) { return std::clamp(c, fixedCols_, std::max(fixedCols_, colCount_ - 1)); };
  auto clampRow = [this](int r) { return std::clamp(r, fixedRows_, std::max(fixedRows_, rowCount_ - 1)); };
  // The anchor at the top left, the current cell at the bottom right.
  anchor_ = TGridCoord{clampCol(v.Left), clampRow(v.Top)};
  col_ = clampCol(v.Right);
  row_ = clampRow(v.Bottom);
  if (options_.Contains(goRowSelect)) {
    col_ = fixedCols_;
    anchor_.X = colCount_ - 1;
  }
  // Without range or row selection, the selection collapses to the current cell. For example,
  // {Left 1, Top 1, Right 3, Bottom 4} leaves both the current cell and the anchor at (3, 4).
  // OnSelectCell is not asked, nothing scrolls into view and Click does not fire.
  if (!options_.Contains(goRangeSelect) && !options_.Contains(goRowSelect)) anchor_ = TGridCoord{col_, row_};
  InvalidateSelection(old, GetSelection());
  UpdateEditor();
}

void TCustomGrid::SetCol(int v) {
  // A fixed column is accepted here, since only the column count is checked.
  if (v == col_) return;
  if (v < 0 || v >= colCount_) GridIndexError();
  // Goes through FocusCell, so OnSelectCell may refuse the move. The cell is scrolled into view,
  // the anchor collapses onto it and Click fires.
  FocusCell(v, row_, true);
}

void TCustomGrid::SetRow(int v) {
  if (v == row_) return;
  if (v < 0 || v >= rowCount_) GridIndexError();
  FocusCell(col_, v, true);
}

// Set from code, the top row (left column) may go past the last page, as
// far as the last row (column): the rows below then stay empty.
void TCustomGrid::SetTopRow(int v) {
  v = std::clamp(v, fixedRows_, std::max(fixedRows_, rowCount_ - 1));
  if (v == topRow_) return;
  MoveTopLeft(leftCol_, v, false);
}

void TCustomGrid::SetLeftCol(int v) {
  v = std::clamp(v, fixedCols_, std::max(fixedCols_, colCount_ - 1));
  if (v == leftCol_) return;
  MoveTopLeft(v, topRow_, false);
}

// Called with two arguments, this uses the default for ClampToPage, as ClampInView, Scroll and
// KeyDown do.
void TCustomGrid::MoveTopLeft(int ALeft, int ATop, bool ClampToPage) {
  if (ClampToPage) {
    // Scrolling stops at the last page, but never moves back a top row
    // (left column) that code put further.
    ALeft = std::clamp(ALeft, fixedCols_, std::max({fixedCols_, MaxLeftCol(), std::min(leftCol_, ALeft)}));
    ATop = std::clamp(ATop, fixedRows_, std::max({fixedRows_, MaxTopRow(), std::min(topRow_, ATop)}));
  }
  ALeft = std::clamp(ALeft, fixedCols_, std::max(fixedCols_, colCount_ - 1));
  ATop = std::clamp(ATop, fixedRows_, std::max(fixedRows_, rowCount_ - 1));
  if (ALeft == leftCol_ && ATop == topRow_) return;
  leftCol_ = ALeft;
  topRow_ = ATop;
  // The window is repainted and the editor repositioned before TopLeftChanged fires, so the
  // event's handlers see a consistent grid.
  Invalidate();
  UpdateEditor();
  TopLeftChanged();
}

// Scrolls as little as needed to show the cell whole. A fixed index leaves that axis unchanged.
void TCustomGrid::ClampInView(int ACol, int ARow) {
  Axis x = HorzAxis(), y = VertAxis();
  int left = leftCol_, top = topRow_;
  if (ACol >= fixedCols_) {
    if (ACol < left) {
      left = ACol;
    } else {
      // The first left column from which ACol shows whole.
      int room = x.extent - x.FixedBoundary();
      int used = x.Size(ACol), l = ACol;
      while (l > left && used + x.line + x.Size(l - 1) <= room) {
        used += x.line + x.Size(l - 1);
        --l;
      }
      // Scrolls only when ACol is at or past the whole-visible page, which also covers a partly
      // shown column, or when no column shows whole at all.
      if (ACol >= left + std::max(x.FullVisible(), 1) || x.FullVisible() == 0) left = std::max(l, left);
    }
  }
  if (ARow >= fixedRows_) {
    if (ARow < top) {
      top = ARow;
    } else {
      int room = y.extent - y.FixedBoundary();
      int used = y.Size(ARow), t = ARow;
      while (t > top && used + y.line + y.Size(t - 1) <= room) {
        used += y.line + y.Size(t - 1);
        --t;
      }
      if (ARow >= top + std::max(y.FullVisible(), 1) || y.FullVisible() == 0) top = std::max(t, top);
    }
  }
  // The result still goes through the last-page clamp.
  MoveTopLeft(left, top);
}

// ------------------------------------------------------------ selection

bool TCustomGrid::SelectCell(int ACol, int ARow) {
  // Allows the move by default; OnSelectCell can refuse it by clearing the flag.
  bool can = true;
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, can);
  return can;
}

// Throws for indexes outside the grid, but fixed cells are accepted.
void TCustomGrid::MoveCurrent(int ACol, int ARow, bool MoveAnchor, bool Show) {
  if (ACol < 0 || ARow < 0 || ACol >= colCount_ || ARow >= rowCount_) GridIndexError();
  // A refused move leaves the current cell, the selection and the editor untouched.
  if (!SelectCell(ACol, ARow)) return;
  // The old selection and cell are captured before anything changes, so the repaint can cover both
  // the old and the new state.
  TGridRect old = GetSelection();
  int oldCol = col_, oldRow = row_;
  // With an always-shown editor, EndEdit clears the edit cell while leaving the editor shown.
  // UpdateEditor below then sees a different cell and reopens the editor there with that cell's
  // text.
  if (!options_.Contains(goAlwaysShowEditor)) HideEditor();
  else EndEdit();
  col_ = ACol;
  row_ = ARow;
  // The anchor stays behind, which extends the selection, only when the caller asks for it and
  // range selection is on.
  if (MoveAnchor || !options_.Contains(goRangeSelect)) {
    anchor_ = TGridCoord{col_, row_};
    if (options_.Contains(goRowSelect)) anchor_.X = colCount_ - 1;
  }
  if (options_.Contains(goRowSelect)) col_ = fixedCols_;
  if (Show) ClampInView(col_, row_);
  InvalidateSelection(old, GetSelection());
  // The old and new cells are repainted so the focus rectangle moves; row selection repaints both
  // whole rows.
  InvalidateCell(oldCol, oldRow);
  InvalidateCell(col_, row_);
  if (options_.Contains(goRowSelect)) {
    InvalidateRow(oldRow);
    InvalidateRow(row_);
  }
  UpdateEditor();
}

void TCustomGrid::FocusCell(int ACol, int ARow, bool MoveAnchor) {
  MoveCurrent(ACol, ARow, MoveAnchor, true);
  // Click fires after the current cell has been updated.
  Click();
}

void TCustomGrid::TopLeftChanged() {
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TCustomGrid::ColWidthsChanged() {}
void TCustomGrid::RowHeightsChanged() {}

void TCustomGrid::ColumnMoved(int FromIndex, int ToIndex) {
  if (OnColumnMoved) OnColumnMoved(this, FromIndex, ToIndex);
}

void TCustomGrid::RowMoved(int FromIndex, int ToIndex) {
  if (OnRowMoved) OnRowMoved(this, FromIndex, ToIndex);
}

void TCustomGrid::MoveColumn(int FromIndex, int ToIndex) {
  if (FromIndex < 0 || ToIndex < 0 || FromIndex >= colCount_ || ToIndex >= colCount_) GridIndexError();
  if (FromIndex == ToIndex) return;
  HideEditor();
  int w = colWidths_[static_cast<size_t>(FromIndex)];
  // Erasing and then inserting shifts the columns in between by one. For example, moving 1 to 3
  // turns [a, b, c, d, e] into [a, c, d, b, e]. MoveColData must reorder the cell data the same
  // way.
  colWidths_.erase(colWidths_.begin() + FromIndex);
  colWidths_.insert(colWidths_.begin() + ToIndex, w);
  MoveColData(FromIndex, ToIndex);
  Invalidate();
  ColumnMoved(FromIndex, ToIndex);
}

void TCustomGrid::MoveRow(int FromIndex, int ToIndex) {
  if (FromIndex < 0 || ToIndex < 0 || FromIndex >= rowCount_ || ToIndex >= rowCount_) GridIndexError();
  if (FromIndex == ToIndex) return;
  HideEditor();
  int h = rowHeights_[static_cast<size_t>(FromIndex)];
  rowHeights_.erase(rowHeights_.begin() + FromIndex);
  rowHeights_.insert(rowHeights_.begin() + ToIndex, h);
  MoveRowData(FromIndex, ToIndex);
  Invalidate();
  RowMoved(FromIndex, ToIndex);
}

// ------------------------------------------------------------ editing

AnsiString TCustomGrid::GetEditText(int ACol, int ARow) {
  // Without a handler, the text is empty.
  AnsiString s;
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, s);
  return s;
}

void TCustomGrid::SetEditText(int ACol, int ARow, const AnsiString &Value) {
  if (OnSetEditText) OnSetEditText(this, ACol, ARow, Value);
}

// The editor also needs a window, so it cannot show before the grid is created.
bool TCustomGrid::CanEditShow() const {
  return options_.Contains(goEditing) && !options_.Contains(goRowSelect) && col_ >= fixedCols_ &&
         row_ >= fixedRows_ && handle_ != nullptr;
}

bool TCustomGrid::GetEditorMode() const { return editorShown_; }

void TCustomGrid::SetEditorMode(bool v) {
  if (v) ShowEditor();
  else HideEditor();
}

void TCustomGrid::ShowEditor() {
  if (!CanEditShow()) return;
  // The editor is created on first use and kept afterwards; hiding it only changes its visibility.
  if (!editor_) {
    editor_ = new TInplaceEdit(this);
    editor_->Parent = this;
    editor_->OnChange = [this](TObject *) {
      if (!editorShown_ || editCol_ < 0) return;
      // fromEditor_ stops EditTextChanged from writing the text back into the editor while the
      // user types. It is reset on both the normal path and the exception path.
      fromEditor_ = true;
      try {
        SetEditText(editCol_, editRow_, editor_->Text);
      } catch (...) {
        fromEditor_ = false;
        throw;
      }
      fromEditor_ = false;
    };
  }
  // Showing again on the cell already being edited keeps the typed text and the caret.
  bool same = editorShown_ && editCol_ == col_ && editRow_ == row_;
  editorShown_ = true;
  editCol_ = col_;
  editRow_ = row_;
  if (!same) {
    AnsiString text = GetEditText(col_, row_);
    // OnChange is detached while the cell's text is loaded, so loading is not passed back to
    // SetEditText as an edit.
    auto change = editor_->OnChange;
    editor_->OnChange = nullptr;
    editor_->Text = text;
    editor_->OnChange = change;
    editor_->SelectAll();
  }
  UpdateEditor();
  // The editor takes the focus only when the grid or the editor already has it, so showing it
  // never takes the focus from another control.
  if (Focused() || editor_->Focused() || GetFocus() == handle_) editor_->SetFocus();
}

void TCustomGrid::EditTextChanged(int ACol, int ARow) {
  // Syncs the editor when code changes the edited cell, but not during the editor's own write.
  if (!editorShown_ || fromEditor_ || ACol != editCol_ || ARow != editRow_ || !editor_) return;
  auto change = editor_->OnChange;
  editor_->OnChange = nullptr;
  editor_->Text = GetEditText(ACol, ARow);
  editor_->OnChange = change;
}

// The editor stays shown and visible. With no edit cell, OnChange writes nothing, and the next
// UpdateEditor treats the current cell as new.
void TCustomGrid::EndEdit() {
  if (!editorShown_ || !editor_) return;
  editCol_ = editRow_ = -1;
}

void TCustomGrid::HideEditor() {
  if (!editorShown_) return;
  editorShown_ = false;
  editCol_ = editRow_ = -1;
  if (editor_) {
    // If the editor had the focus, it goes back to the grid, so keystrokes keep reaching the grid.
    bool hadFocus = editor_->Focused();
    editor_->Visible = false;
    if (hadFocus && handle_) ::SetFocus(handle_);
  }
}

// Does three jobs: follows a moved current cell, hides the editor while its cell is scrolled out,
// and otherwise fits the editor to the cell.
void TCustomGrid::UpdateEditor() {
  if (!editor_) return;
  if (editorShown_ && (editCol_ != col_ || editRow_ != row_)) {
    // The current cell moved: the editor follows it with that cell's text.
    editorShown_ = false;
    ShowEditor();
    return;
  }
  if (!editorShown_) return;
  RECT r = CellRect(col_, row_);
  // editorShown_ stays true, so the editor comes back when its cell scrolls into view again.
  if (r.right <= r.left || r.bottom <= r.top) {
    editor_->Visible = false;
    return;
  }
  editor_->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
  editor_->Visible = true;
}

// ------------------------------------------------------------ painting

void TCustomGrid::Paint() {
  // Paints in this order: cell backgrounds and contents, grid lines, the row focus rectangle, the
  // empty space after the grid, then the scroll bars and the frame.
  HDC dc = Canvas->Handle;
  if (!dc) return;
  RECT client = ClientRect();
  RECT area = CellArea();
  Axis x = HorzAxis(), y = VertAxis();
  bool focused = handle_ && GetFocus() == handle_;
  TGridRect sel = GetSelection();
  bool rowSelect = options_.Contains(goRowSelect);
  int hFixedEnd = x.FixedBoundary(), vFixedEnd = y.FixedBoundary();
  int hGridEnd = x.GridBoundary(), vGridEnd = y.GridBoundary();

  // Cell drawing is clipped to the cell area so it never covers the bars or the frame.
  int saved = SaveDC(dc);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  // The rows and columns shown, in order.
  std::vector<int> rows, cols;
  // The fixed rows are listed first, then the scrollable rows from the top row until the area's
  // bottom is reached; the columns follow the same rule.
  for (int r = 0; r < fixedRows_; ++r) rows.push_back(r);
  for (int r = topRow_, at = vFixedEnd; r < rowCount_ && at < area.bottom; at += rowHeights_[static_cast<size_t>(r)] + y.line, ++r)
    rows.push_back(r);
  for (int c = 0; c < fixedCols_; ++c) cols.push_back(c);
  for (int c = leftCol_, at = hFixedEnd; c < colCount_ && at < area.right; at += colWidths_[static_cast<size_t>(c)] + x.line, ++c)
    cols.push_back(c);

  Canvas->Font = Font;
  for (int r : rows) {
    int top = 0;
    if (!y.Start(r, top)) continue;
    for (int c : cols) {
      int left = 0;
      if (!x.Start(c, left)) continue;
      // The rectangle is not cut to the area here; the clip region does that.
      RECT where{left, top, left + colWidths_[static_cast<size_t>(c)], top + rowHeights_[static_cast<size_t>(r)]};
      if (where.right <= where.left || where.bottom <= where.top) continue;
      // Skips cells outside the update region.
      if (!RectVisible(dc, &where)) continue;
      // Fixed cells are never marked selected or focused.
      bool fixed = c < fixedCols_ || r < fixedRows_;
      TGridDrawState state;
      if (fixed) state << gdFixed;
      if (!fixed && InGridRect(sel, c, r)) state << gdSelected;
      if (!fixed && focused && r == row_ && (c == col_ || rowSelect)) state << gdFocused;
      // Row selection highlights the whole current row, even outside the anchor range.
      if (rowSelect && !fixed && r == row_) state << gdSelected;
      Canvas->Font = Font;
      // A focused cell keeps the window colour unless whole rows are selected or
      // goDrawFocusSelected is set.
      if (fixed) {
        Canvas->Brush->Color = fixedColor_;
      } else if (state.Contains(gdSelected) &&
                 (!state.Contains(gdFocused) || rowSelect || options_.Contains(goDrawFocusSelected))) {
        Canvas->Brush->Color = clHighlight;
        Canvas->Font->Color = clHighlightText;
      } else {
        Canvas->Brush->Color = Color;
      }
      // With default drawing off, nothing is filled, but DrawCell is still called so a handler can
      // paint everything.
      if (defaultDrawing_) Canvas->FillRect(where);
      DrawCell(c, r, where, state);
      // Fixed cells get a raised edge only when both fixed line options are set.
      if (defaultDrawing_ && fixed && options_.Contains(goFixedVertLine) && options_.Contains(goFixedHorzLine)) {
        RECT e = where;
        DrawEdge(dc, &e, BDR_RAISEDINNER, BF_BOTTOMRIGHT);
        DrawEdge(dc, &e, BDR_RAISEDINNER, BF_TOPLEFT);
      }
      // The focus rectangle is left out while the editor is shown, since the editor covers the
      // cell.
      if (defaultDrawing_ && state.Contains(gdFocused) && !rowSelect && !editorShown_) DrawFocusRect(dc, &where);
    }
  }

  // The lines: black round the fixed cells, silver (grey on a silver
  // grid) between the others.
  COLORREF fixedLine = RGB(0, 0, 0);
  // The colour is compared as RGB, so a system colour that resolves to silver also switches the
  // lines to grey.
  COLORREF line = ColorToRGB(Color) == RGB(192, 192, 192) ? RGB(128, 128, 128) : RGB(192, 192, 192);
  // Draws the line after each cell within a region, clipped to the region's box. A start index of
  // 0 limits the run to the fixed count; any other start runs to the last row or column.
  auto lines = [&](bool horz, bool vert, int c0, int r0, RECT box, COLORREF color) {
    if (box.right <= box.left || box.bottom <= box.top) return;
    if (horz && y.line > 0) {
      int cEnd = r0 == 0 ? fixedRows_ : rowCount_;
      for (int r = r0; r < cEnd; ++r) {
        int t = 0;
        if (!y.Start(r, t)) continue;
        int ly = t + rowHeights_[static_cast<size_t>(r)];
        // Stops at the first line that starts at or past the box's far side.
        if (ly >= box.bottom) break;
        FillColor(dc, RECT{box.left, ly, box.right, std::min<int>(ly + y.line, box.bottom)}, color);
      }
    }
    if (vert && x.line > 0) {
      int cEnd = c0 == 0 ? fixedCols_ : colCount_;
      for (int c = c0; c < cEnd; ++c) {
        int l = 0;
        if (!x.Start(c, l)) continue;
        int lx = l + colWidths_[static_cast<size_t>(c)];
        if (lx >= box.right) break;
        FillColor(dc, RECT{lx, box.top, std::min<int>(lx + x.line, box.right), box.bottom}, color);
      }
    }
  };
  bool fh = options_.Contains(goFixedHorzLine), fv = options_.Contains(goFixedVertLine);
  // Four regions are drawn: the fixed corner, the fixed rows over the scrolled columns, the fixed
  // columns beside the scrolled rows, and the body. The first three use the fixed line options and
  // black.
  lines(fh, fv, 0, 0, RECT{area.left, area.top, hFixedEnd, vFixedEnd}, fixedLine);
  lines(fh, fv, leftCol_, 0, RECT{hFixedEnd, area.top, hGridEnd, vFixedEnd}, fixedLine);
  lines(fh, fv, 0, topRow_, RECT{area.left, vFixedEnd, hFixedEnd, vGridEnd}, fixedLine);
  lines(options_.Contains(goHorzLine), options_.Contains(goVertLine), leftCol_, topRow_,
        RECT{hFixedEnd, vFixedEnd, hGridEnd, vGridEnd}, line);

  // With whole-row selection the focus rectangle goes round the row.
  if (defaultDrawing_ && rowSelect && focused && row_ >= fixedRows_) {
    int t = 0;
    if (y.Start(row_, t)) {
      // Stops short of the trailing grid line, so the rectangle stays inside the row's cells.
      RECT fr{hFixedEnd, t, hGridEnd - x.line, t + rowHeights_[static_cast<size_t>(row_)]};
      if (fr.right > fr.left) DrawFocusRect(dc, &fr);
    }
  }

  // What the cells leave.
  COLORREF back = ColorToRGB(Color);
  // The strips to the right of and below the grid get the background colour, because WM_ERASEBKGND
  // does not erase them.
  FillColor(dc, RECT{hGridEnd, area.top, area.right, area.bottom}, back);
  FillColor(dc, RECT{area.left, vGridEnd, hGridEnd, area.bottom}, back);
  // The canvas lets go of its objects before the clipping is undone, and
  // takes the DC again for whatever paints after.
  Canvas->Handle = nullptr;
  RestoreDC(dc, saved);
  Canvas->Handle = dc;

  // The bars and the frame.
  LayOutBars();
  // These agree with CellArea, so a bar is painted only where the area left room for it.
  bool v = NeedsVBar(), h = NeedsHBar();
  if (v) PaintScrollBar(dc, vbar_.values, vbar_.bounds, Enabled, vbar_.Pressed());
  if (h) PaintScrollBar(dc, hbar_.values, hbar_.bounds, Enabled, hbar_.Pressed());
  // Fills the corner square between the two bars with the button face colour.
  if (v && h) FillColor(dc, RECT{area.right, area.bottom, vbar_.bounds.right, hbar_.bounds.bottom}, GetSysColor(COLOR_BTNFACE));
  if (handle_) PaintStyleFrame(dc, handle_, client);
}

// A bar the grid does not need comes out empty (the cells reach the frame),
// so the mouse never lands on it.
void TCustomGrid::LayOutBars() {
  RECT area = CellArea();
  RECT c = ClientRect();
  int f = handle_ ? StyleFrameWidth(handle_) : 0;
  InflateRect(&c, -f, -f);
  Axis x = HorzAxis(), y = VertAxis();
  // Positions count from the first scrollable row and the page is at least 1. For example, with 1
  // fixed row, MaxTopRow 20 and a page of 10, the range is 0 to 28, so the highest thumb position
  // is 19, which is top row 20.
  int vPage = std::max(1, y.FullVisible());
  int vMaxTop = std::max(fixedRows_, MaxTopRow());
  vbar_.values = vbarWindow_.Sync(
      handle_, ScrollBarValues{true, 0, vMaxTop - fixedRows_ + vPage - 1, vPage, topRow_ - fixedRows_});
  // When no bar is needed, area.right reaches the frame, so this rectangle has no width.
  vbar_.bounds = RECT{area.right, c.top, c.right, area.bottom};
  int hPage = std::max(1, x.FullVisible());
  int hMaxLeft = std::max(fixedCols_, MaxLeftCol());
  hbar_.values = hbarWindow_.Sync(
      handle_, ScrollBarValues{false, 0, hMaxLeft - fixedCols_ + hPage - 1, hPage, leftCol_ - fixedCols_});
  hbar_.bounds = RECT{c.left, area.bottom, area.right, c.bottom};
}

void TCustomGrid::Invalidate() {
  // Every repaint request also resyncs both bars, so their ranges follow any change in counts,
  // sizes or scroll position.
  TCustomControl::Invalidate();
  LayOutBars();
}

void TCustomGrid::BoundsChanged() {
  TCustomControl::BoundsChanged();
  // A grid with a bar on an axis keeps its last page filled when it grows.
  int left = leftCol_, top = topRow_;
  // Only an axis with a bar is clamped to its last page, so growing the window pulls a scroll
  // position back to fill the space.
  if (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth)
    leftCol_ = std::clamp(leftCol_, fixedCols_, std::max(fixedCols_, MaxLeftCol()));
  if (scrollBars_ == ssVertical || scrollBars_ == ssBoth)
    topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, MaxTopRow()));
  // The editor is refitted because its cell's clipped size or visibility may have changed.
  UpdateEditor();
  LayOutBars();
  if (left != leftCol_ || top != topRow_) TopLeftChanged();
}

void TCustomGrid::CreateWnd() {
  TCustomControl::CreateWnd();
  // The bars are synced as soon as the window exists.
  LayOutBars();
}

// ------------------------------------------------------------ input

void TCustomGrid::Scroll(bool vertical, WORD code, int pos) {
  // Computes a target first cell; MoveTopLeft then clamps it to the page and the range. For
  // example, with a top row of 5 and a page of 8, SB_PAGEDOWN asks for 13.
  int fixed = vertical ? fixedRows_ : fixedCols_;
  int first = vertical ? topRow_ : leftCol_;
  int page = std::max(1, vertical ? GetVisibleRowCount() : GetVisibleColCount());
  int maxFirst = vertical ? MaxTopRow() : MaxLeftCol();
  int to = first;
  switch (code) {
    case SB_LINEUP: to = first - 1; break;
    case SB_LINEDOWN: to = first + 1; break;
    case SB_PAGEUP: to = first - page; break;
    case SB_PAGEDOWN: to = first + page; break;
    // Dragging the thumb scrolls live only with goThumbTracking; otherwise only the final
    // SB_THUMBPOSITION moves the grid.
    case SB_THUMBTRACK:
      if (!options_.Contains(goThumbTracking)) return;
      // Thumb positions count from the first scrollable cell, as set in LayOutBars, so the fixed
      // count is added back.
      to = fixed + (vertical ? vbarWindow_ : hbarWindow_).OwnPos(pos);
      break;
    case SB_THUMBPOSITION: to = fixed + (vertical ? vbarWindow_ : hbarWindow_).OwnPos(pos); break;
    case SB_TOP: to = fixed; break;
    case SB_BOTTOM: to = maxFirst; break;
    default: return;
  }
  if (vertical) MoveTopLeft(leftCol_, to);
  else MoveTopLeft(to, topRow_);
}

void TCustomGrid::KeyDown(WORD key, TShiftState shift) {
  bool ctrl = shift.Contains(ssCtrl), shiftKey = shift.Contains(ssShift);
  bool rowSelect = options_.Contains(goRowSelect);
  int lastCol = colCount_ - 1, lastRow = rowCount_ - 1;
  // Does nothing when there are no scrollable rows or columns.
  if (rowCount_ <= fixedRows_ || colCount_ <= fixedCols_) return;
  int c = rowSelect ? col_ : col_, r = row_;
  // With a range the moving end is the anchor's opposite: the current cell.
  int pageRows = std::max(1, GetVisibleRowCount());
  switch (key) {
    case VK_UP:
      // Ctrl with Up or Down scrolls by one row without moving the current cell.
      if (ctrl) {
        MoveTopLeft(leftCol_, topRow_ - 1);
        return;
      }
      r = row_ - 1;
      break;
    case VK_DOWN:
      if (ctrl) {
        MoveTopLeft(leftCol_, topRow_ + 1);
        return;
      }
      r = row_ + 1;
      break;
    case VK_LEFT:
      // With row selection, Left and Right scroll the columns, since the current column is fixed.
      if (rowSelect || ctrl) {
        MoveTopLeft(leftCol_ - 1, topRow_);
        return;
      }
      c = col_ - 1;
      break;
    case VK_RIGHT:
      if (rowSelect || ctrl) {
        MoveTopLeft(leftCol_ + 1, topRow_);
        return;
      }
      c = col_ + 1;
      break;
    case VK_NEXT:
      // Page Down scrolls and moves the current row by the same amount; both are clamped
      // afterwards.
      MoveTopLeft(leftCol_, topRow_ + pageRows);
      r = row_ + pageRows;
      break;
    case VK_PRIOR:
      MoveTopLeft(leftCol_, topRow_ - pageRows);
      r = row_ - pageRows;
      break;
    case VK_HOME:
      // Home and End go to the first or last row with Ctrl or row selection, and to the first or
      // last column otherwise.
      if (ctrl || rowSelect) r = fixedRows_;
      else c = fixedCols_;
      break;
    case VK_END:
      if (ctrl || rowSelect) r = lastRow;
      else c = lastCol;
      break;
    case VK_TAB:
      if (!options_.Contains(goTabs) || shift.Contains(ssAlt)) return;
      // Tab wraps. For example, with fixed column 1 and last column 4, Tab on column 4 moves to
      // column 1 of the next row, and the last row wraps to the first scrollable row. Shift+Tab
      // does the reverse.
      if (shiftKey) {
        if (--c < fixedCols_) {
          c = lastCol;
          if (--r < fixedRows_) r = lastRow;
        }
      } else if (++c > lastCol) {
        c = fixedCols_;
        if (++r > lastRow) r = fixedRows_;
      }
      // Shift+Tab moves the cell without extending the selection.
      shiftKey = false;
      break;
    case VK_F2:
      // F2 only opens the editor; Enter toggles it unless the editor is always shown, and Esc
      // closes it.
      if (options_.Contains(goEditing)) ShowEditor();
      return;
    case VK_RETURN:
      if (options_.Contains(goEditing) && !options_.Contains(goAlwaysShowEditor)) {
        if (editorShown_) HideEditor();
        else ShowEditor();
      }
      return;
    case VK_ESCAPE:
      if (editorShown_ && !options_.Contains(goAlwaysShowEditor)) HideEditor();
      return;
    default: return;
  }
  // Every move is clamped to the scrollable cells, so arrows stop at the edges instead of
  // throwing.
  c = std::clamp(c, fixedCols_, lastCol);
  r = std::clamp(r, fixedRows_, lastRow);
  // The anchor stays behind, which extends the range, only with Shift and range selection.
  if (c != col_ || r != row_) FocusCell(c, r, !(shiftKey && options_.Contains(goRangeSelect)));
}

bool TCustomGrid::DoMouseWheelDown(TShiftState Shift, POINT MousePos) {
  bool handled = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, handled);
  if (handled) return true;
  // Without a handler taking the wheel, the current row moves by one through the Row property, so
  // OnSelectCell and Click apply. The message counts as handled either way.
  if (row_ < rowCount_ - 1) Row = row_ + 1;
  return true;
}

bool TCustomGrid::DoMouseWheelUp(TShiftState Shift, POINT MousePos) {
  bool handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, handled);
  if (handled) return true;
  // Stops at the first scrollable row.
  if (row_ > fixedRows_) Row = row_ - 1;
  return true;
}

bool TCustomGrid::SizingAt(int X, int Y, bool &cols, int &index, int &edge) const {
  Axis x = HorzAxis(), y = VertAxis();
  // Columns are sized only from the band of fixed rows.
  if (options_.Contains(goColSizing) && Y >= y.origin && Y < y.FixedBoundary()) {
    for (int c = 0; c < colCount_; ++c) {
      int l = 0;
      if (!x.Start(c, l)) continue;
      int e = l + x.Size(c);
      // The point must also lie inside the cell area.
      if (X >= e - kSizingZone && X <= e + x.line + kSizingZone - 1 && X < x.extent) {
        cols = true;
        index = c;
        edge = e;
        // A later column that also claims the point wins only when closer.
        int nextL = 0;
        if (c + 1 < colCount_ && x.Start(c + 1, nextL) && X >= nextL + x.Size(c + 1) - kSizingZone) continue;
        return true;
      }
    }
  }
  // Rows are sized only from the band of fixed columns, and the first matching row edge wins.
  if (options_.Contains(goRowSizing) && X >= x.origin && X < x.FixedBoundary()) {
    for (int r = 0; r < rowCount_; ++r) {
      int t = 0;
      if (!y.Start(r, t)) continue;
      int e = t + y.Size(r);
      if (Y >= e - kSizingZone && Y <= e + y.line + kSizingZone - 1 && Y < y.extent) {
        cols = false;
        index = r;
        edge = e;
        return true;
      }
    }
  }
  return false;
}

void TCustomGrid::Dispatch(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
      // Takes the focus unless the editor already has it, so a click on the grid does not pull the
      // focus away from an open editor.
      if (CanFocus() && !Focused() && !(editor_ && editor_->Focused())) SetFocus();
      // The bar rectangles are refreshed before the press is offered to the drawn bars.
      LayOutBars();
      if (barMouse_.Press(p)) return;
      bool colsAxis = false;
      int index = -1, edge = 0;
      if (SizingAt(p.x, p.y, colsAxis, index, edge)) {
        state_ = colsAxis ? GridState::ColSizing : GridState::RowSizing;
        sizingIndex_ = index;
        sizingOffset_ = (colsAxis ? p.x : p.y) - edge;
        // The offset is the grab point's distance from the edge, and sizingPos_ is the cell's
        // start. For example, a column from 100 with width 60 grabbed at 162 gives an offset of 2;
        // moving to 182 sets the width to 182 - 2 - 100 = 80.
        sizingPos_ = edge - (colsAxis ? colWidths_ : rowHeights_)[static_cast<size_t>(index)];
        HideEditor();
        break;
      }
      TGridCoord cell = MouseCoord(p.x, p.y);
      // A click that misses every cell does nothing more.
      if (cell.X < 0) break;
      // Dragging a scrollable column's header (or a scrollable row's fixed cell) starts a move,
      // which is finished on button up.
      if (cell.Y < fixedRows_ && cell.X >= fixedCols_ && options_.Contains(goColMoving)) {
        state_ = GridState::ColMoving;
        moveFrom_ = cell.X;
        break;
      }
      if (cell.X < fixedCols_ && cell.Y >= fixedRows_ && options_.Contains(goRowMoving)) {
        state_ = GridState::RowMoving;
        moveFrom_ = cell.Y;
        break;
      }
      if (cell.X >= fixedCols_ && cell.Y >= fixedRows_) {
        bool same = cell.X == col_ && cell.Y == row_;
        // Shift extends the selection only with range selection.
        bool extend = (m.WParam & MK_SHIFT) && options_.Contains(goRangeSelect);
        MoveCurrent(cell.X, cell.Y, !extend, true);
        state_ = GridState::Selecting;
        // A second click on the current cell opens the editor, and so does a double-click on any
        // scrollable cell.
        if (same && options_.Contains(goEditing) && m.Msg == WM_LBUTTONDOWN) ShowEditor();
        if (m.Msg == WM_LBUTTONDBLCLK && options_.Contains(goEditing)) ShowEditor();
      }
      break;
    }
    case WM_MOUSEMOVE: {
      POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
      if (barMouse_.Move(p)) return;
      if ((state_ == GridState::ColSizing || state_ == GridState::RowSizing) && sizingIndex_ >= 0) {
        bool c = state_ == GridState::ColSizing;
        // Sizing is applied live on every move, so the grid repaints while the edge is dragged.
        int size = std::max(kMinSize, (c ? p.x : p.y) - sizingOffset_ - sizingPos_);
        if (c) SetColWidth(sizingIndex_, size);
        else SetRowHeight(sizingIndex_, size);
      } else if (state_ == GridState::Selecting && GetCapture() == handle_ && (m.WParam & MK_LBUTTON)) {
        // Drag-selecting needs the mouse captured and the left button held. Without range
        // selection, the current cell simply follows the mouse.
        TGridCoord cell = MouseCoord(p.x, p.y);
        if (cell.X >= fixedCols_ && cell.Y >= fixedRows_ && (cell.X != col_ || cell.Y != row_)) {
          MoveCurrent(cell.X, cell.Y, !options_.Contains(goRangeSelect), true);
        }
      }
      break;
    }
    case WM_LBUTTONUP: {
      POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
      if (barMouse_.Release(p)) return;
      // The state is cleared before the move is carried out, so a throwing MoveColumn or MoveRow
      // still ends the drag.
      GridState st = state_;
      state_ = GridState::Normal;
      if (st == GridState::ColMoving || st == GridState::RowMoving) {
        bool c = st == GridState::ColMoving;
        Axis a = c ? HorzAxis() : VertAxis();
        int at = a.At(c ? p.x : p.y);
        int fixed = c ? fixedCols_ : fixedRows_;
        int count = c ? colCount_ : rowCount_;
        // A drop off the grid goes to the first scrollable index when it falls before the fixed
        // cells' end, and to the last index otherwise. For example, with 1 fixed column and 6
        // columns, a drop past the grid gives 5.
        if (at < 0) at = (c ? p.x : p.y) < a.FixedBoundary() ? fixed : count - 1;
        at = std::clamp(at, fixed, count - 1);
        if (at != moveFrom_) {
          if (c) MoveColumn(moveFrom_, at);
          else MoveRow(moveFrom_, at);
        }
        moveFrom_ = -1;
      }
      sizingIndex_ = -1;
      // The base handling runs before Click.
      TCustomControl::Dispatch(Message);
      if (st == GridState::Selecting) Click();
      return;
    }
    case WM_CAPTURECHANGED:
      // Losing capture ends any drag; later moves see the normal state and do nothing.
      barMouse_.CaptureLost();
      state_ = GridState::Normal;
      break;
    case WM_SETCURSOR:
      // Only the cursor over this window's own client area is changed.
      if (reinterpret_cast<HWND>(m.WParam) == handle_ && LOWORD(m.LParam) == HTCLIENT) {
        POINT p{};
        GetCursorPos(&p);
        ::ScreenToClient(handle_, &p);
        bool colsAxis = false;
        int index = -1, edge = 0;
        if (state_ == GridState::ColSizing || state_ == GridState::RowSizing ||
            SizingAt(p.x, p.y, colsAxis, index, edge)) {
          // While sizing, the cursor follows the drag's axis, not what lies under the pointer; the
          // result of 1 keeps the default cursor from replacing it.
          bool c = state_ == GridState::ColSizing || (state_ != GridState::RowSizing && colsAxis);
          SetCursor(CursorHandle(c ? crHSplit : crVSplit));
          m.Result = 1;
          return;
        }
      }
      break;
    case WM_SETFOCUS:
      InvalidateCell(col_, row_);
      if (options_.Contains(goRowSelect)) InvalidateRow(row_);
      // With an always-shown editor, the base handling runs first, then ShowEditor, which sees the
      // grid focused and moves the focus into the editor.
      if (options_.Contains(goAlwaysShowEditor) && options_.Contains(goEditing)) {
        // The editor takes the focus over.
        TCustomControl::Dispatch(Message);
        ShowEditor();
        return;
      }
      break;
    case WM_KILLFOCUS:
      InvalidateCell(col_, row_);
      if (options_.Contains(goRowSelect)) InvalidateRow(row_);
      break;
    default:
      break;
  }
  TCustomControl::Dispatch(Message);
}

void TCustomGrid::DefaultHandler(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  switch (m.Msg) {
    case WM_GETDLGCODE:
      // Arrow keys are always wanted; Tab is wanted only with goTabs and characters only with
      // editing.
      m.Result = DLGC_WANTARROWS | (options_.Contains(goTabs) ? DLGC_WANTTAB : 0) |
                 (options_.Contains(goEditing) ? DLGC_WANTCHARS : 0);
      return;
    case WM_KEYDOWN:
      KeyDown(static_cast<WORD>(m.WParam), KeyboardShiftState());
      return;
    case WM_CHAR: {
      auto c = static_cast<unsigned char>(m.WParam);
      // A typed character, including one of 128 or more, opens the editor on the current cell and
      // replaces its text with that character.
      if (options_.Contains(goEditing) && c >= ' ' && !editorShown_) {
        ShowEditor();
        if (editorShown_ && editor_) {
          // The text is cleared, then the character is sent again so the editor inserts it as
          // typed input.
          editor_->Text = "";
          editor_->Perform(WM_CHAR, c, m.LParam);
        }
      }
      return;
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
      // Only messages with lParam 0 are handled: those from the window's own bars and those the
      // drawn bars send through OnRequest.
      if (!m.LParam) Scroll(m.Msg == WM_VSCROLL, LOWORD(m.WParam), HIWORD(m.WParam));
      return;
    case WM_MOUSEWHEEL: {
      auto delta = static_cast<SHORT>(HIWORD(m.WParam));
      POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
      TShiftState shift = MouseShiftState(LOWORD(m.WParam));
      // Only the sign of the delta counts; a delta of 0 does nothing but is still reported as
      // handled.
      if (delta < 0) DoMouseWheelDown(shift, p);
      else if (delta > 0) DoMouseWheelUp(shift, p);
      m.Result = 1;
      return;
    }
    case WM_TIMER:
      if (barMouse_.Timer(m.WParam)) return;
      break;
    // Paint covers the whole client area, so the background is never erased first, which avoids
    // flicker.
    case WM_ERASEBKGND:
      m.Result = 1;
      return;
    default:
      break;
  }
  TCustomControl::DefaultHandler(Message);
}

// ------------------------------------------------------------ TDrawGrid

void TDrawGrid::DrawCell(int ACol, int ARow, const RECT &ARect, TGridDrawState AState) {
  // All cell content comes from OnDrawCell; Paint has already filled the background when default
  // drawing is on.
  if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
}

// ------------------------------------------------------------ TStringGrid

int TStringGridStrings::GetCount() const { return isRow_ ? grid_->ColCount : grid_->RowCount; }

// isRow_ means the list runs across a row, so its items are columns and its count is ColCount;
// index_ is the fixed row or column.
AnsiString TStringGridStrings::Get(int Index) const {
  if (Index < 0 || Index >= GetCount()) IndexError(Index);
  return isRow_ ? grid_->GetCell(Index, index_) : grid_->GetCell(index_, Index);
}

void TStringGridStrings::Put(int Index, const AnsiString &S) {
  if (Index < 0 || Index >= GetCount()) IndexError(Index);
  if (isRow_) grid_->SetCell(Index, index_, S);
  else grid_->SetCell(index_, Index, S);
}

TObject *TStringGridStrings::GetObject(int Index) const {
  if (Index < 0 || Index >= GetCount()) IndexError(Index);
  return isRow_ ? grid_->GetObject(Index, index_) : grid_->GetObject(index_, Index);
}

void TStringGridStrings::PutObject(int Index, TObject *AObject) {
  if (Index < 0 || Index >= GetCount()) IndexError(Index);
  if (isRow_) grid_->SetObject(Index, index_, AObject);
  else grid_->SetObject(index_, Index, AObject);
}

// Fills the first item with empty text and no object, and returns -1 when none is free; the list
// never grows.
int TStringGridStrings::Add(const AnsiString &S) {
  for (int i = 0; i < GetCount(); ++i) {
    if (Get(i).empty() && GetObject(i) == nullptr) {
      Put(i, S);
      return i;
    }
  }
  return -1;
}

// A row or column always has exactly the grid's count, so inserting and deleting are refused.
void TStringGridStrings::Insert(int, const AnsiString &) {
  throw EStringListError("Cannot insert into a grid's row or column");
}

void TStringGridStrings::Delete(int) { throw EStringListError("Cannot delete from a grid's row or column"); }

// Goes through Put, so each cell is repainted and an open editor is synced.
void TStringGridStrings::Clear() {
  for (int i = 0; i < GetCount(); ++i) {
    Put(i, "");
    PutObject(i, nullptr);
  }
}

// The base constructor does not call SizeChanged, so the cell storage is sized here to the default
// counts.
TStringGrid::TStringGrid(TComponent *AOwner) : TDrawGrid(AOwner) {
  SizeChanged(0, 0);
}

// Deletes the list views handed out by GetCols and GetRows, so they must not be used after the
// grid is destroyed.
TStringGrid::~TStringGrid() {
  for (auto *l : colLists_) delete l;
  for (auto *l : rowLists_) delete l;
}

// Existing cells keep their text and object; new cells start empty and null.
void TStringGrid::SizeChanged(int, int) {
  cells_.resize(static_cast<size_t>(static_cast<int>(RowCount)));
  for (auto &row : cells_) row.resize(static_cast<size_t>(static_cast<int>(ColCount)));
}

AnsiString TStringGrid::GetCell(int ACol, int ARow) const {
  // Reading out of range gives empty text instead of throwing; SetCell throws.
  if (ARow < 0 || ACol < 0 || ARow >= static_cast<int>(cells_.size())) return AnsiString();
  const auto &row = cells_[static_cast<size_t>(ARow)];
  if (ACol >= static_cast<int>(row.size())) return AnsiString();
  return row[static_cast<size_t>(ACol)].text;
}

void TStringGrid::SetCell(int ACol, int ARow, AnsiString Value) {
  if (ARow < 0 || ACol < 0 || ARow >= static_cast<int>(cells_.size()) ||
      ACol >= static_cast<int>(cells_[static_cast<size_t>(ARow)].size()))
    GridIndexError();
  auto &cell = cells_[static_cast<size_t>(ARow)][static_cast<size_t>(ACol)];
  // An unchanged value skips the repaint and the editor sync.
  if (cell.text == Value) return;
  cell.text = Value;
  InvalidateCell(ACol, ARow);
  // Keeps an open editor on this cell in step with text set from code.
  EditTextChanged(ACol, ARow);
}

TObject *TStringGrid::GetObject(int ACol, int ARow) const {
  if (ARow < 0 || ACol < 0 || ARow >= static_cast<int>(cells_.size())) return nullptr;
  const auto &row = cells_[static_cast<size_t>(ARow)];
  if (ACol >= static_cast<int>(row.size())) return nullptr;
  return row[static_cast<size_t>(ACol)].object;
}

void TStringGrid::SetObject(int ACol, int ARow, TObject *Value) {
  if (ARow < 0 || ACol < 0 || ARow >= static_cast<int>(cells_.size()) ||
      ACol >= static_cast<int>(cells_[static_cast<size_t>(ARow)].size()))
    GridIndexError();
  // Objects are not drawn, so storing one repaints nothing.
  cells_[static_cast<size_t>(ARow)][static_cast<size_t>(ACol)].object = Value;
}

TStrings *TStringGrid::GetCols(int Index) const {
  if (Index < 0 || Index >= ColCount) GridIndexError();
  // One view is cached for each index, so repeated calls return the same pointer. The cast is
  // needed because the views write back into the grid.
  for (auto *l : colLists_)
    if (l->index_ == Index) return l;
  auto *l = new TStringGridStrings(const_cast<TStringGrid *>(this), false, Index);
  colLists_.push_back(l);
  return l;
}

TStrings *TStringGrid::GetRows(int Index) const {
  if (Index < 0 || Index >= RowCount) GridIndexError();
  for (auto *l : rowLists_)
    if (l->index_ == Index) return l;
  auto *l = new TStringGridStrings(const_cast<TStringGrid *>(this), true, Index);
  rowLists_.push_back(l);
  return l;
}

void TStringGrid::MoveColData(int FromIndex, int ToIndex) {
  // Each row's cells are reordered the same way MoveColumn reorders the widths.
  for (auto &row : cells_) {
    Cell c = row[static_cast<size_t>(FromIndex)];
    row.erase(row.begin() + FromIndex);
    row.insert(row.begin() + ToIndex, c);
  }
}

void TStringGrid::MoveRowData(int FromIndex, int ToIndex) {
  auto r = cells_[static_cast<size_t>(FromIndex)];
  cells_.erase(cells_.begin() + FromIndex);
  cells_.insert(cells_.begin() + ToIndex, r);
}

AnsiString TStringGrid::GetEditText(int ACol, int ARow) {
  // The cell's text is the default, and OnGetEditText may replace it.
  AnsiString s = GetCell(ACol, ARow);
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, s);
  return s;
}

void TStringGrid::SetEditText(int ACol, int ARow, const AnsiString &Value) {
  // When the editor writes, SetCell stores the text and EditTextChanged skips the write-back
  // because fromEditor_ is set. The base class then fires OnSetEditText.
  if (ACol >= 0 && ARow >= 0 && ACol < ColCount && ARow < RowCount) SetCell(ACol, ARow, Value);
  TDrawGrid::SetEditText(ACol, ARow, Value);
}

void TStringGrid::DrawCell(int ACol, int ARow, const RECT &ARect, TGridDrawState AState) {
  if (DefaultDrawing) {
    // The text is inset by 2 pixels and clipped to the cell.
    AnsiString s = GetCell(ACol, ARow);
    Canvas->TextRect(ARect, ARect.left + 2, ARect.top + 2, s);
  }
  // OnDrawCell runs after the default text, so a handler can draw over it.
  TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
}
