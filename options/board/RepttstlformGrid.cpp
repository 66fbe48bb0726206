// TReportTStl: the geometry of the three grids under the header band. The
// column widths follow from the widths in characters and the fonts, the
// scroll bars are chosen by what fits, and the first scrolled column and
// the top row are kept in step across the grids and their bars.
#include <algorithm>
#include <cstring>
#include <string>

#include "options/board/Repttstlform.h"
#include "options/board/TStlColumnSets.h"
#include "quotetable/ColumnSets.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Text.h"
#include "quotetable/ColumnValue.h"
#include "quotetable/Reptform/Reptform.h"

namespace tstlgrid {

constexpr char kStrikeTitleWidest[] = "购<行权价格>沽↓";
constexpr int kStrikeExtra = 20;
constexpr int kCellMargin = 6;

// The font is selected only when it is non-null, so a null font measures with whatever the context
// already holds. The previous object is put back after measuring.
SIZE Measure(HDC dc, HFONT font, const char *text) {
  HGDIOBJ old = font != nullptr ? SelectObject(dc, reinterpret_cast<HGDIOBJ>(font)) : nullptr;
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  if (font != nullptr) SelectObject(dc, old);
  return size;
}

// These four ids are measured with BidAskFont rather than NumberFont.
bool IsBidAskColumn(int id) { return id == 25 || id == 26 || id == 28 || id == 29; }

// The title a column is sized for, in bytes of the program's code page.
size_t TitleBytes(int id) {
  // Ids 2 and 8 are sized for fixed two-part titles instead of ReportColumnTitle. Out-of-range ids
  // give 0, so only the content width counts for them.
  if (id == 2) return std::strlen("昨收/昨结");
  if (id == 8) return std::strlen("额/仓");
  return id >= 0 && id < kColumnIdCount ? std::strlen(ReportColumnTitle[id]) : 0;
}

// Sets a bar's range and page so that the page never exceeds the range on
// the way.
void SetRange(TScrollBar *bar, int max, int page) {
  bar->Min = 0;
  // Compared against the old Max: when the new page would exceed it, Max is raised before
  // PageSize; otherwise the page shrinks before Max is lowered.
  if (page > bar->Max) {
    bar->Max = max;
    bar->PageSize = page;
  } else {
    bar->PageSize = page;
    bar->Max = max;
  }
}

}  // namespace tstlgrid

// ---- Sizes ------------------------------------------------------------------------------

int32_t TReportTStl::FixedColsWidth(const TMsgDrawGrid *grid) const {
  int32_t width = 0;
  for (int c = 0; c < grid->FixedCols; ++c) width += grid->ColWidths[c];
  return width;
}

int32_t TReportTStl::FixedRowsHeight(const TMsgDrawGrid *grid) const {
  int32_t height = 0;
  for (int r = 0; r < grid->FixedRows; ++r) height += grid->RowHeights[r];
  return height;
}

// Returns the wider of the column's content and its title, plus the margin. UsableBoardColumnChars
// turns the stored width into n characters. Column id 1 gets one wide glyph per two characters;
// the others get n digit widths in the bid/ask or number font. The title gets one wide glyph per
// two bytes, rounded up. Example: n = 7 with an 8 px digit gives 56; a 4-byte title at 12 px per
// glyph gives (4+3)/2 = 3 glyphs, or 36; the result is 56 + 6 = 62.
int32_t TReportTStl::ColumnPixelWidth(int32_t c) {
  using namespace tstlgrid;
  if (c < 0 || c >= ColCount) return 0;
  HDC dc = DrawGrid1->Canvas->Handle;
  const int id = ColIds[c];
  const int n = UsableBoardColumnChars(ColWidths[c]);
  int content = 0;
  if (id == 1) {
    content = ((n + 1) / 2) * Measure(dc, NameFont, "字").cx;
  } else {
    content = n * Measure(dc, IsBidAskColumn(id) ? BidAskFont : NumberFont, "8").cx;
  }
  const int title = static_cast<int>((TitleBytes(id) + 3) / 2) * Measure(dc, TitleFont, "字").cx;
  return std::max(content, title) + kCellMargin;
}

void TReportTStl::SizeColumns() {
  using namespace tstlgrid;
  HDC dc = DrawGrid1->Canvas->Handle;
  // Tag stays 1 exactly while this loop writes the widths, so anything reading Tag during a width
  // change can tell the change came from here.
  DrawGrid1->Tag = 1;
  // Bounded by both counts, so set columns beyond the grid's columns are not written.
  for (int c = 0; c < ColCount && c < DrawGrid1->ColCount; ++c) {
    const int width = ColumnPixelWidth(c);
    DrawGrid1->ColWidths[c] = width;
    DrawGrid2->ColWidths[c] = width;
  }
  // LayoutGrids keeps at least one grid column, so an empty set zeroes that column to show
  // nothing.
  if (ColCount == 0) {
    DrawGrid1->ColWidths[0] = 0;
    DrawGrid2->ColWidths[0] = 0;
  }
  DrawGrid1->Tag = 0;
  // The tallest of the three fonts' glyphs plus the margin, given to all three grids so their rows
  // line up.
  const int rowHeight = std::max({Measure(dc, NameFont, "字").cy, Measure(dc, TitleFont, "字").cy,
                                  Measure(dc, NumberFont, "8").cy}) +
                        kCellMargin;
  for (TMsgDrawGrid *grid : {DrawGrid1, DrawMidGrid1, DrawGrid2}) grid->DefaultRowHeight = rowHeight;
  // Only the first row holding the view's instrument on either side is made taller and becomes
  // CurrentRow; with no match, CurrentRow keeps its value. Example: a row height of 20 with a zoom
  // of 1.5 gives 30.
  for (int r = 1; r <= static_cast<int>(RowOrder.size()); ++r) {
    const TStlStk *stk = RowAt(r);
    if (stk == nullptr) continue;
    const bool call = stk->HasCall != 0 && stk->Call.market == Attr.Instrument.market &&
                      stk->Call.index == Attr.Instrument.index;
    const bool put = stk->HasPut != 0 && stk->Put.market == Attr.Instrument.market &&
                     stk->Put.index == Attr.Instrument.index;
    if (!call && !put) continue;
    const int tall = static_cast<int>(static_cast<float>(rowHeight) * SelectedRowZoom);
    for (TMsgDrawGrid *grid : {DrawGrid1, DrawMidGrid1, DrawGrid2}) grid->RowHeights[r] = tall;
    CurrentRow = r;
    break;
  }
}

// ---- Layout -----------------------------------------------------------------------------

void TReportTStl::LayoutGrids() {
  using namespace tstlgrid;
  // A first guess from the widest strike title plus 20; PlaceGrids may widen it by the odd pixel.
  StrikeColWidth = Measure(DrawGrid1->Canvas->Handle, TitleFont, kStrikeTitleWidest).cx + kStrikeExtra;
  XPComboBox1->Top = (HeaderHeight - XPComboBox1->Height) / 2;
  XPComboBox2->Height = XPComboBox1->Height;
  XPComboBox2->Top = XPComboBox1->Top;
  // One title row plus one row per strike; the title row is fixed only when strikes exist.
  const int rows = static_cast<int>(Rows.size()) + 1;
  const int columns = std::max(ColCount, 1);
  for (TMsgDrawGrid *grid : {DrawGrid1, DrawMidGrid1, DrawGrid2}) {
    grid->RowCount = rows;
    grid->FixedRows = rows > 1 ? 1 : 0;
  }
  DrawMidGrid1->ColCount = 1;
  for (TMsgDrawGrid *grid : {DrawGrid1, DrawGrid2}) {
    grid->ColCount = columns;
    // Clamped to columns - 1 so that at least one column scrolls; the cursor column moves to the
    // first scrolling column.
    grid->FixedCols = std::clamp(FixedCols, 0, columns - 1);
    grid->Col = grid->FixedCols;
  }
  SizeColumns();
  // The totals are summed after SizeColumns because they depend on the new widths and on the
  // zoomed row.
  int32_t totalH = 0;
  for (int r = 0; r < DrawGrid1->RowCount; ++r) totalH += DrawGrid1->RowHeights[r];
  int32_t totalW = 0;
  for (int c = 0; c < DrawGrid1->ColCount; ++c) totalW += DrawGrid1->ColWidths[c];
  bool horizontal = false;
  bool vertical = false;
  // This order is needed: bars are chosen, then the grids placed, then the bar ranges read from
  // the placed sizes, then the scroll clamped.
  ChooseScrollBars(totalW, totalH, horizontal, vertical);
  PlaceGrids(horizontal, vertical, totalW);
  SetHorizontalBar(horizontal);
  SetVerticalBar(vertical);
  ClampScroll();
}

void TReportTStl::ChooseScrollBars(int32_t totalW, int32_t totalH, bool &horizontal, bool &vertical) {
  const int cw = ClientWidth;
  const int ch = ClientHeight;
  const int vb = Panel1->Width;
  const int hb = ScrollBar1->Height;
  // Each side grid gets half the width left after the strike column. Example: with client width
  // 800, strike 100 and bar strip 17, totalW 340 fits even beside the strip (under 341). So a
  // too-tall board gets only the vertical bar.
  if (totalW < (cw - StrikeColWidth) / 2 && totalH < ch - HeaderHeight) {
    horizontal = vertical = false;
  } else if (totalW < (cw - StrikeColWidth - vb) / 2) {
    horizontal = false;
    vertical = true;
  } else if (totalH < ch - HeaderHeight - hb) {
    horizontal = true;
    vertical = false;
  } else {
    horizontal = vertical = true;
  }
}

void TReportTStl::PlaceGrids(bool horizontal, bool vertical, int32_t totalW) {
  const int cw = ClientWidth;
  // Without a horizontal bar the grids are as wide as their content; with one they fill the client
  // less the vertical strip.
  int total = 2 * totalW + StrikeColWidth;
  if (horizontal) total = vertical ? cw - Panel1->Width : cw;
  const int height = std::max(ClientHeight - HeaderHeight - (horizontal ? ScrollBar1->Height : 0), 0);
  const int side = std::max((total - StrikeColWidth) / 2, 0);
  // Any odd pixel goes to the strike column. Example: total 801 and strike 100 give sides of 350
  // and a strike column of 101.
  StrikeColWidth = total - 2 * side;
  DrawGrid1->SetBounds(0, HeaderHeight, side, height);
  DrawMidGrid1->SetBounds(side, HeaderHeight, StrikeColWidth, height);
  DrawMidGrid1->ColWidths[0] = StrikeColWidth;
  DrawGrid2->SetBounds(side + StrikeColWidth, HeaderHeight, side, height);
}

int32_t TReportTStl::HiddenColumns(const TMsgDrawGrid *grid) const {
  const int room = grid->Width - FixedColsWidth(grid);
  int sum = 0;
  for (int c = grid->FixedCols; c < grid->ColCount; ++c) {
    sum += grid->ColWidths[c];
    // Counts the columns from the first that no longer fits through the last.
    if (sum > room) return grid->ColCount - c;
  }
  return 0;
}

void TReportTStl::SetHorizontalBar(bool shown) {
  ScrollBar1->Visible = shown;
  if (!shown) return;
  int32_t scrolling = 0;
  for (int c = DrawGrid1->FixedCols; c < DrawGrid1->ColCount; ++c) scrolling += DrawGrid1->ColWidths[c];
  const int page = std::max(DrawGrid1->Width - FixedColsWidth(DrawGrid1), 0);
  tstlgrid::SetRange(ScrollBar1, scrolling, page);
  ScrollBar1->LargeChange = page;
  const int hidden = std::max(HiddenColumns(DrawGrid1), HiddenColumns(DrawGrid2));
  // On average one step moves about one hidden column. Example: scrolling 600, page 400 and 4
  // hidden columns give a step of 50.
  if (scrolling - page > 0 && hidden > 0) ScrollBar1->SmallChange = (scrolling - page) / hidden;
}

void TReportTStl::SetVerticalBar(bool shown) {
  Panel1->Visible = shown;
  if (!shown) return;
  int32_t totalH = 0;
  for (int r = 0; r < DrawGrid1->RowCount; ++r) totalH += DrawGrid1->RowHeights[r];
  const int fixed = FixedRowsHeight(DrawGrid1);
  const int page = std::max(DrawGrid1->Height - fixed, 0);
  tstlgrid::SetRange(ScrollBar2, totalH - fixed, page);
  // A page step is half a row short of the page, so a strip of the previous page stays in view.
  ScrollBar2->LargeChange = page - DrawGrid1->DefaultRowHeight / 2;
  ScrollBar2->SmallChange = DrawGrid1->DefaultRowHeight;
}

// ---- Scrolling ----------------------------------------------------------------------------

void TReportTStl::ClampScroll() {
  TMsgDrawGrid *grid = DrawGrid1;
  const int fixedCols = grid->FixedCols;
  // After a resize leaves free room right of the last column, LeftCol moves back over the columns
  // that fit. It is then capped at the smallest left column whose tail fits the room. Without a
  // horizontal bar it returns to the first scrolling column.
  if (grid->LeftCol > fixedCols) {
    int column = fixedCols;
    if (ScrollBar1->Visible) {
      const int room = grid->Width - FixedColsWidth(grid);
      int free = room;
      for (int c = grid->LeftCol; c < grid->ColCount; ++c) free -= grid->ColWidths[c];
      column = grid->LeftCol;
      while (column > fixedCols && grid->ColWidths[column - 1] <= free) {
        free -= grid->ColWidths[column - 1];
        --column;
      }
      int maxLeft = grid->ColCount;
      int sum = 0;
      while (maxLeft > fixedCols && sum + grid->ColWidths[maxLeft - 1] <= room) {
        sum += grid->ColWidths[maxLeft - 1];
        --maxLeft;
      }
      maxLeft = std::max(maxLeft, fixedCols);
      column = std::min(column, maxLeft);
    }
    SetLeftCol(column);
  }
  SyncHScrollBar();
  const int fixedRows = grid->FixedRows;
  int top = grid->TopRow;
  // Rows are treated the same way; without the vertical bar the top goes back to the first row.
  if (top > fixedRows) {
    if (Panel1->Visible) {
      int free = grid->Height - FixedRowsHeight(grid);
      for (int r = top; r < grid->RowCount; ++r) free -= grid->RowHeights[r];
      while (top > fixedRows && grid->RowHeights[top - 1] <= free) {
        free -= grid->RowHeights[top - 1];
        --top;
      }
    } else {
      top = fixedRows;
    }
  }
  // The top stays at least 1, so the title row never scrolls; this applies only when strike rows
  // exist.
  if (grid->RowCount > 1) SetTopRow(std::max(top, 1));
}

void TReportTStl::SetLeftCol(int32_t column) {
  // The same or an out-of-range column is ignored. Otherwise both side grids move together, and
  // the new LeftCol is packed with the saved sort into the shared set's ver[0].
  if (column == DrawGrid1->LeftCol || column >= DrawGrid1->ColCount) return;
  DrawGrid1->LeftCol = column;
  DrawGrid2->LeftCol = column;
  LeftCol = DrawGrid1->LeftCol;
  if (TStlColumnSets != nullptr) {
    TStlColumnSets->ver[0] = PackTStlVer(SavedSortCol, SavedDescending != 0, SavedSortSide, LeftCol);
  }
}

void TReportTStl::SetTopRow(int32_t row) {
  if (row > 0 && row < DrawGrid1->RowCount) {
    for (TMsgDrawGrid *grid : {DrawGrid1, DrawMidGrid1, DrawGrid2}) grid->TopRow = row;
  }
  SyncVScrollBar();
}

void TReportTStl::SyncVScrollBar() {
  // The position counts the pixel heights of the scrolled rows above the top, matching the range
  // SetVerticalBar gives.
  int position = 0;
  for (int r = DrawGrid1->FixedRows; r < DrawGrid1->TopRow; ++r) position += DrawGrid1->RowHeights[r];
  ScrollBar2->Position = position;
}

void TReportTStl::SyncHScrollBar() {
  int position = 0;
  // The position counts the pixel widths of the scrolled columns left of LeftCol, matching
  // SetHorizontalBar's range; HScrollPos keeps a copy.
  for (int c = DrawGrid1->FixedCols; c < DrawGrid1->LeftCol; ++c) position += DrawGrid1->ColWidths[c];
  ScrollBar1->Position = position;
  HScrollPos = static_cast<uint32_t>(position);
}

void TReportTStl::RefreshAll() {
  // FullRefreshes counts these calls; the bars are resynced before the three grids and the header
  // band repaint.
  ++FullRefreshes;
  SyncVScrollBar();
  SyncHScrollBar();
  for (TMsgDrawGrid *grid : {DrawGrid1, DrawMidGrid1, DrawGrid2}) grid->Invalidate();
  PaintHeaderBand();
}
