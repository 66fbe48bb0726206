// TReportTStl: every pixel of the three grids. The side grids share one
// cell painter (background by selection and moneyness, the cell text of the
// quote table's column rules, limits, flashes, lines and the selection
// frame); the strike grid has its own; rows are repainted straight onto the
// grid canvases when a quote or the flash clock asks for it. The fonts and
// grid colours are made here too.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/env/ColorFont.h"
#include "options/board/Repttstlform.h"
#include "options/calc/OptionsCalculator.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"
#include "quotetable/ColumnValue.h"
#include "quotetable/ReportCell/ReportCellText.h"
#include "quotetable/Reptform/ReportFonts.h"
#include "quotetable/Reptform/Reptform.h"
#include "views/cmdbox/MVCmdBox.h"
#include "views/helpers/CellText.h"

namespace tstlpaint {

// The entry MakeFonts hands to MakeReportFonts for the header font, which every title of the three
// grids is drawn in.
constexpr int kTitleFontEntry = 16;   // FONT17

// Colour numbers are 1-based entries of ColorTable, read through Scheme, so kColourEmpty (17)
// reads ColorTable[16].
constexpr int kColourEmpty = 17;
constexpr int kColourFlat = 20;
constexpr int kColourTitle = 22;
constexpr int kColourSortedTitle = 23;
constexpr int kColourInverse = 25;
constexpr int kColourGridLine = 26;
constexpr int kColourFixed = 34;
constexpr int kColourMarkedText = 42;
constexpr int kColourSelected = 64;
constexpr int kColourInTheMoney = 65;
constexpr int kColourAtTheMoney = 66;
constexpr int kColourOutOfTheMoney = 67;

// Bits of SelectedRowParam: 1 paints the current row in the selected colour, 2 draws a yellow
// frame round it across all three grids, and 4 lets columns at a limit take their own fill.
constexpr int32_t kSelectedBackground = 1;
constexpr int32_t kSelectedFrame = 2;
constexpr int32_t kLimitHighlight = 4;
constexpr COLORREF kFrameYellow = RGB(255, 255, 0);

// FlashTick runs from 0 to 64999 and then wraps to 0. A change stays lit while its age is at most
// kFlashTicks, which is about 1.5 s at Timer1's 100 ms interval.
constexpr uint16_t kFlashWrap = 65000;
constexpr int kFlashTicks = 15;
// This is added to the blue channel of the selected colour for the view's own instrument and wraps
// modulo 256, so a blue of 230 becomes 24.
constexpr int kBlueRaise = 50;

// The sort arrow is appended to this title when the board is sorted by strike.
constexpr char kStrikeTitle[] = "购<行权价格>沽";
constexpr char kArrowDown[] = "↓";
constexpr char kArrowUp[] = "↑";
// Shown for columns the board leaves blank and for cells whose row cannot be resolved.
constexpr char kMissing[] = "---";
// Decimals of a strike are kept within this (a count from a file may be
// anything).
constexpr int kMaxDecimals = 10;

// n must be at least 1, because the table is read at n - 1.
COLORREF Scheme(int n) { return static_cast<COLORREF>(ColorTable[n - 1]); }

// The change bit a flashing column tests; 0 for a column that never
// flashes.
uint32_t FlashBit(int id) {
  // A quote notice stores its mask in the cell's ChangeMask, and a column is lit only while its
  // own bit is set there. The paired columns 32 and 33 test the bits of 25 and 26, and of 28 and
  // 29.
  switch (id) {
    case 6: return 0x01;
    case 24: return 0x02;
    case 25: return 0x08;
    case 26: return 0x10;
    case 28: return 0x20;
    case 29: return 0x40;
    case 7: return 0x80;
    default: return 0;
  }
}

// Columns the board shows as "---" whatever the instrument.
bool IsBlankColumn(int id) {
  // Ids below 0 or from kColumnIdCount up also count as blank, so CellText never hands such an id
  // to FormatReportCell.
  return id == 22 || id == 23 || (id >= 41 && id <= 44) || (id >= 46 && id <= 58) || (id >= 62 && id <= 73) ||
         id == 88 || id == 89 || id < 0 || id >= kColumnIdCount;
}

// These columns switch to BidAskFont on the selected row while BSZoom2 is 1 or more.
bool IsBidAskColumn(int id) { return id == 25 || id == 26 || id == 28 || id == 29; }

// Only market and index are compared; the kind is ignored.
bool SameInstrument(const BLKSTKPTR &cell, const STKPTR &h) { return cell.market == h.market && cell.index == h.index; }

// The rectangle in the colour, which also becomes the text background; an
// opaque empty text needs no brush made and freed per cell.
void Fill(HDC dc, const RECT &rect, COLORREF colour) {
  SetBkColor(dc, colour);
  ExtTextOutA(dc, rect.left, rect.top, ETO_OPAQUE, &rect, "", 0, nullptr);
}

// Draws a polyline through the points in order, with a one-pixel pen made and freed on every call;
// at least one point is needed, because the first is read before the loop.
void Line(HDC dc, COLORREF colour, std::initializer_list<POINT> points) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(pen));
  const POINT *p = points.begin();
  MoveToEx(dc, p->x, p->y, nullptr);
  for (++p; p != points.end(); ++p) LineTo(dc, p->x, p->y);
  SelectObject(dc, old);
  DeleteObject(reinterpret_cast<HGDIOBJ>(pen));
}

// The text of a cell in a font and colour, transparent over its background.
void CellTextOut(HDC dc, HFONT font, COLORREF colour, const RECT &rect, const char *text, int hAlign) {
  // Only the font is restored afterwards; the transparent mode and the text colour stay set on the
  // DC.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  DrawCellText(dc, rect, text, hAlign, kCellAlignCentre);
  SelectObject(dc, old);
}

// Returns the cy of the text's extent in that font, and puts back the DC's previous font.
int TextHeight(HDC dc, HFONT font, const char *text) {
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(font));
  SIZE size{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  SelectObject(dc, old);
  return size.cy;
}

// The text and colours a data cell shows before limits and flashes.
ReportCellText CellText(const BLKSTKPTR &cell, int id, int row) {
  ReportCellText text;
  ReportRowSource src;
  // A blank column or an unresolved row shows "---" in the flat colour. The paired columns 32 and
  // 33 show "-" in each half instead.
  if (IsBlankColumn(id) || !ResolveReportRow(cell, src)) {
    std::snprintf(text.text, sizeof text.text, "%s", kMissing);
    text.colour = kColourFlat;
    text.pair = id == 32 || id == 33;
    if (text.pair) {
      std::snprintf(text.text, sizeof text.text, "-");
      std::snprintf(text.text2, sizeof text.text2, "-");
    }
    return text;
  }
  FormatReportCell(src, id, row, text);
  return text;
}

int LimitFill(const BLKSTKPTR &cell, int id) {
  // Only ids 4, 5 and 6 can take a limit fill. The result is a scheme number, or 0 when there is
  // none or the row cannot be resolved.
  if (id != 4 && id != 5 && id != 6) return 0;
  ReportRowSource src;
  if (!ResolveReportRow(cell, src)) return 0;
  return ReportLimitFill(src, id);
}

}  // namespace tstlpaint

// ---- Fonts and colours ----------------------------------------------------------------

void TReportTStl::ApplyColors() {
  using tstlpaint::Scheme;
  // Fonts come first, because building them also measures SelectedRowZoom, which sets the current
  // row's height below.
  MakeFonts();
  for (TMsgDrawGrid *grid : {DrawGrid1, DrawMidGrid1, DrawGrid2}) {
    grid->FixedColor = static_cast<TColor>(Scheme(tstlpaint::kColourFixed));
    grid->Color = static_cast<TColor>(Scheme(tstlpaint::kColourEmpty));
    grid->Canvas->Pen->Color = static_cast<TColor>(Scheme(tstlpaint::kColourGridLine));
    // Each grid sizes the current row from DrawGrid1's default height so that all three stay
    // level; a default of 20 with a zoom of 1.5 gives 30. While CurrentRow is -1 this step is
    // skipped.
    if (CurrentRow >= 1 && CurrentRow < grid->RowCount) {
      grid->RowHeights[CurrentRow] =
          static_cast<int>(static_cast<float>(DrawGrid1->DefaultRowHeight) * SelectedRowZoom);
    }
  }
  Panel1->Color = static_cast<TColor>(Scheme(tstlpaint::kColourEmpty));
  Panel2->Color = static_cast<TColor>(Scheme(tstlpaint::kColourEmpty));
  if (CmdBox != nullptr) {
    CmdBox->UpdateColors();
    CmdBox->Redraw();
  }
  // Layout and the full refresh come last, once the colours, fonts and row heights are all in
  // place.
  LayoutGrids();
  RefreshAll();
}

void TReportTStl::MakeFonts() {
  using namespace tstlpaint;
  // The old handles are freed before the new fonts replace them.
  DeleteFonts();
  const ReportFonts fonts = MakeReportFonts(Attr.FontStep, BSZoom2, kTitleFontEntry);
  NameFont = fonts.name;
  NumberFont = fonts.value;
  TitleFont = fonts.header;
  BidAskFont = fonts.bidAsk;
  // This must run after the four fonts are set, because it measures text in them.
  SelectedRowZoom = MeasureSelectedRowFactor();
  ++FontBuilds;
}

// (height of "8" in the bid/ask font + 8) / (the normal row's text height +
// 6), at least 1, while the bid and ask cells are enlarged; else 1.
float TReportTStl::MeasureSelectedRowFactor() {
  using tstlpaint::TextHeight;
  // With the bid and ask cells not enlarged, the factor is 1. For example, heights 16, 16 and 14
  // give a normal of 16 + 6 = 22, and an "8" of 20 in the bid/ask font gives 28, so the factor is
  // 28 / 22 ≈ 1.27. A smaller bid/ask font is held at 1.
  if (BSZoom2 <= 0) return 1.0f;
  HDC dc = GetDC(Handle);
  if (dc == nullptr) return 1.0f;
  const int normal = std::max({TextHeight(dc, NameFont, "字"), TextHeight(dc, TitleFont, "字"),
                               TextHeight(dc, NumberFont, "8")}) +
                     6;
  const int bidAsk = TextHeight(dc, BidAskFont, "8") + 8;
  ReleaseDC(Handle, dc);
  return std::max(1.0f, static_cast<float>(bidAsk) / static_cast<float>(normal));
}

void TReportTStl::DeleteFonts() {
  // Each handle is nulled after it is freed, so MakeFonts followed by the destructor never frees
  // one twice.
  for (HFONT *font : {&NameFont, &NumberFont, &TitleFont, &BidAskFont}) {
    if (*font != nullptr) DeleteObject(reinterpret_cast<HGDIOBJ>(*font));
    *font = nullptr;
  }
}

// ---- Flashes --------------------------------------------------------------------------

bool TReportTStl::IsFlashActive(BLKSTKPTR &cell) {
  // The age counts across the wrap: with FlashTick 3 and ChangeTick 64998, it is 3 + 65000 - 64998
  // = 5, so the cell is still lit.
  const int age = FlashTick >= cell.ChangeTick ? FlashTick - cell.ChangeTick
                                               : FlashTick + tstlpaint::kFlashWrap - cell.ChangeTick;
  if (age <= tstlpaint::kFlashTicks) return true;
  // An ended flash clears the whole mask, so later checks stop at the mask and Timer1Timer
  // repaints the cell only once.
  cell.ChangeMask = 0;
  return false;
}

bool TReportTStl::IsCellFlashing(int32_t columnId, BLKSTKPTR &cell) {
  const uint32_t bit = tstlpaint::FlashBit(columnId);
  // The age is checked only when the column's bit is set, so only a flashing column can clear the
  // mask.
  return bit != 0 && (cell.ChangeMask & bit) != 0 && IsFlashActive(cell);
}

void TReportTStl::Timer1Timer(TObject *) {
  // This wraps at the same point the age arithmetic in IsFlashActive assumes.
  FlashTick = FlashTick >= tstlpaint::kFlashWrap - 1 ? 0 : static_cast<uint16_t>(FlashTick + 1);
  if (RowOrder.empty()) return;
  const int rows = static_cast<int>(RowOrder.size());
  const int top = DrawGrid1->TopRow;
  const int end = top + DrawGrid1->VisibleRowCount;
  // Only the data rows visible in DrawGrid1 are checked. A side is repainted on the tick its flash
  // ends, which restores its plain colours; its mask is cleared then, so later ticks skip it.
  for (int i = std::max(top, 1); i <= rows && i < end; ++i) {
    TStlStk *stk = RowAt(i);
    if (stk == nullptr) continue;
    if (stk->Call.ChangeMask != 0 && !IsFlashActive(stk->Call)) RepaintRow(i, 0);
    if (stk->Put.ChangeMask != 0 && !IsFlashActive(stk->Put)) RepaintRow(i, 1);
  }
}

// ---- Side grids -------------------------------------------------------------------------

COLORREF TReportTStl::SideBackground(const BLKSTKPTR &cell, bool selected) const {
  using tstlpaint::Scheme;
  // The view's own instrument gets the selected colour with a raised blue, so it stands out in the
  // selected row.
  if (selected) {
    COLORREF colour = Scheme(tstlpaint::kColourSelected);
    if (tstlpaint::SameInstrument(cell, Attr.Instrument)) {
      const int blue = (GetBValue(colour) + tstlpaint::kBlueRaise) % 256;
      colour = RGB(GetRValue(colour), GetGValue(colour), blue);
    }
    return colour;
  }
  // A positive moneyness paints the in-the-money colour, a negative one out-of-the-money, and 0
  // at-the-money. With no calculator, or no answer from it, the cell gets the empty colour.
  int32_t moneyness = 0;
  const OptionsCalculator *calc = GetOptionsCalculator();
  const STKPTR handle(static_cast<uint8_t>(cell.market), cell.index);
  if (calc == nullptr || !calc->GetMoneyness(handle, moneyness)) return Scheme(tstlpaint::kColourEmpty);
  if (moneyness > 0) return Scheme(tstlpaint::kColourInTheMoney);
  if (moneyness < 0) return Scheme(tstlpaint::kColourOutOfTheMoney);
  return Scheme(tstlpaint::kColourAtTheMoney);
}

void TReportTStl::DrawGrid1DrawCell(TObject *Sender, int ACol, int ARow, const RECT &Rect, TGridDrawState) {
  // Both side grids share this handler, and any sender other than DrawGrid2 is painted as the
  // calls grid; PaintRowOn passes the grid itself as the sender.
  TMsgDrawGrid *grid = Sender == DrawGrid2 ? DrawGrid2 : DrawGrid1;
  PaintSideCell(grid, ACol, ARow, Rect);
}

void TReportTStl::PaintSideCell(TMsgDrawGrid *grid, int col, int row, const RECT &rect) {
  using namespace tstlpaint;
  const int fixed = grid->FixedCols;
  // Scrolled-off data columns are skipped. The column at LeftCol + VisibleColCount is still
  // painted, because it may be partly in view.
  if (col >= fixed && (col < grid->LeftCol || col > grid->LeftCol + grid->VisibleColCount)) return;
  HDC dc = grid->Canvas->Handle;
  // ColIds is indexed by col, so columns from the board's ColCount up are not painted.
  if (dc == nullptr || col >= ColCount) return;
  const bool call = grid == DrawGrid1;
  TStlStk *stk = nullptr;
  BLKSTKPTR empty{};
  if (row >= 1) {
    stk = RowAt(row);
    if (stk == nullptr) return;
    // A row with no option on this side gets only the empty colour: no text, grid lines or frame.
    if ((call ? stk->HasCall : stk->HasPut) == 0) {
      Fill(dc, rect, Scheme(kColourEmpty));
      return;
    }
  }
  BLKSTKPTR &cell = stk == nullptr ? empty : (call ? stk->Call : stk->Put);
  const int id = ColIds[col];
  // Fixed columns never count as selected.
  const bool selectedCell = row == CurrentRow && col >= fixed;
  // The fixed colour stays only for the title row; every data row takes its background from
  // SideBackground.
  COLORREF background = Scheme(kColourFixed);
  if (selectedCell && (SelectedRowParam & kSelectedBackground) != 0) {
    background = SideBackground(cell, true);
  } else if (row >= 1) {
    background = SideBackground(cell, false);
  }
  RECT area = rect;
  // The last calls column fills right up to the grid's edge, so the gap beside it takes the row's
  // background. The text still stays inside rect.
  if (call && col == ColCount - 1 && area.right < grid->Width) area.right = grid->Width;
  // A data cell at its limit or flashing inverse takes its own fill, chosen
  // before anything is filled so that no pixel is filled twice.
  const bool drawn = row >= 1 && rect.right <= grid->Width;
  ReportCellText text;
  COLORREF colour = 0;
  COLORREF fill = background;
  if (drawn) {
    text = CellText(cell, id, row);
    colour = Scheme(text.colour);
    const int limit = (SelectedRowParam & kLimitHighlight) != 0 ? LimitFill(cell, id) : 0;
    if (limit != 0) {
      fill = Scheme(limit);
      colour = Scheme(kColourMarkedText);
    } else if (text.pair) {
      // Column 32 is lit by 25 and 26, and column 33 by 28 and 29. Each half changes only its own
      // text colour, and the background stays.
      const int first = id == 32 ? 25 : 28;
      if (IsCellFlashing(first, cell)) text.colour = ReportLitTextColour(first, text.colour);
      if (IsCellFlashing(first + 1, cell)) text.colour2 = ReportLitTextColour(first + 1, text.colour2);
    } else if (IsCellFlashing(id, cell)) {
      // Columns 6 and 24, or every flashing column while InvertDisplay is set, flash as an inverse
      // fill with marked text. Any other column changes only its text colour.
      if (id == 6 || id == 24 || InvertDisplay != 0) {
        fill = Scheme(kColourInverse);
        colour = Scheme(kColourMarkedText);
      } else {
        colour = Scheme(ReportLitTextColour(id, text.colour));
      }
    }
  }
  // When the fill differs, the background goes only on the stretched strip right of rect.
  if (fill == background) {
    Fill(dc, area, background);
  } else {
    if (area.right > rect.right) Fill(dc, RECT{rect.right, area.top, area.right, area.bottom}, background);
    Fill(dc, rect, fill);
  }
  // The title row ends here, so it never gets the selection frame.
  if (row == 0 && rect.right <= grid->Width) {
    DrawTitleCell(rect, col, grid);
    return;
  }
  if (drawn) {
    // The bid/ask font matches the taller selected row that MeasureSelectedRowFactor sized.
    HFONT font = NumberFont;
    if (id == 1) font = NameFont;
    if (IsBidAskColumn(id) && BSZoom2 >= 1 && selectedCell) font = BidAskFont;
    if (text.pair) {
      // Pair colours are scheme numbers, converted here; the single colour worked out above is not
      // used for a pair.
      HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(font));
      SetBkMode(dc, TRANSPARENT);
      DrawPairText(dc, rect, Scheme(text.colour), Scheme(text.colour2), text.text, text.text2, kCellAlignFar,
                   kCellAlignCentre);
      SelectObject(dc, old);
    } else {
      CellTextOut(dc, font, colour, rect, text.text, kCellAlignFar);
    }
  }
  // Grid lines and then the frame are drawn after the text, so the text never covers them.
  if (ShowGridLines != 0) DrawGridLines(dc, rect);
  if (selectedCell && (SelectedRowParam & kSelectedFrame) != 0) PaintSelectionFrame(dc, grid, col, rect);
}

void TReportTStl::DrawGridLines(HDC dc, const RECT &r) const {
  // Draws the bottom and right edges. The right edge ends one pixel above the top, so it meets the
  // line under the cell above.
  tstlpaint::Line(dc, tstlpaint::Scheme(tstlpaint::kColourGridLine),
                  {{r.left, r.bottom - 1}, {r.right - 1, r.bottom - 1}, {r.right - 1, r.top - 1}});
}

void TReportTStl::PaintSelectionFrame(HDC dc, TMsgDrawGrid *grid, int col, RECT r) {
  using tstlpaint::kFrameYellow;
  using tstlpaint::Line;
  const bool call = grid == DrawGrid1;
  // The row's frame is drawn one cell at a time. The first calls column closes it on the left, and
  // the last puts column closes it on the right. Middle cells get top and bottom lines that reach
  // one pixel left, so the pieces join across cells and grids.
  if (call && col == 0) {
    Line(dc, kFrameYellow, {{r.right - 1, r.bottom - 1}, {r.left + 1, r.bottom - 1}, {r.left + 1, r.top},
                            {r.right - 1, r.top}});
    return;
  }
  if (!call && col == ColCount - 1) {
    Line(dc, kFrameYellow, {{r.left, r.bottom - 1}, {r.right - 2, r.bottom - 1}, {r.right - 2, r.top},
                            {r.left - 1, r.top}});
    return;
  }
  // This matches the stretched last calls column in PaintSideCell.
  if (call && col == ColCount - 1 && r.right < grid->Width) r.right = grid->Width;
  Line(dc, kFrameYellow, {{r.left - 1, r.bottom - 1}, {r.right, r.bottom - 1}});
  Line(dc, kFrameYellow, {{r.right, r.top}, {r.left - 1, r.top}});
}

void TReportTStl::DrawTitleCell(const RECT &rect, int col, TMsgDrawGrid *grid) {
  using namespace tstlpaint;
  HDC dc = grid->Canvas->Handle;
  if (dc == nullptr || col < 0 || col >= ColCount) return;
  const int id = ColIds[col];
  // An id out of range gets an empty title.
  std::string title = id >= 0 && id < kColumnIdCount ? ReportColumnTitle[id] : "";
  const int side = grid == DrawGrid1 ? 0 : 1;
  // The title's arrow follows the saved sort, SavedSortCol and SavedSortSide. The strike grid's
  // arrow follows SortSide instead.
  const bool sorted = id == SavedSortCol && SavedSortSide == side;
  if (sorted) title += SavedDescending != 0 ? kArrowDown : kArrowUp;
  CellTextOut(dc, TitleFont, Scheme(sorted ? kColourSortedTitle : kColourTitle), rect, title.c_str(), kCellAlignFar);
  if (ShowGridLines != 0) DrawGridLines(dc, rect);
}

// ---- Strike grid and the filler ---------------------------------------------------------

void TReportTStl::DrawMidGrid1DrawCell(TObject *, int, int ARow, const RECT &Rect, TGridDrawState) {
  using namespace tstlpaint;
  HDC dc = DrawMidGrid1->Canvas->Handle;
  if (dc == nullptr) return;
  const bool selected = ARow == CurrentRow && (SelectedRowParam & kSelectedBackground) != 0;
  // The fill reaches one pixel past the cell's right edge.
  Fill(dc, RECT{Rect.left, Rect.top, Rect.right + 1, Rect.bottom}, Scheme(selected ? kColourSelected : kColourFixed));
  if (ARow == 0) {
    std::string title = kStrikeTitle;
    const bool sorted = SortSide == kTStlSideStrike;
    if (sorted) title += SortDescending != 0 ? kArrowDown : kArrowUp;
    const COLORREF colour = Scheme(sorted ? kColourSortedTitle : kColourTitle);
    CellTextOut(dc, TitleFont, colour, Rect, title.c_str(), kCellAlignCentre);
    if (ShowGridLines != 0) DrawGridLines(dc, Rect);
    return;
  }
  const STKPTR underlying(static_cast<uint8_t>(UnderlyingCell.market), UnderlyingCell.index);
  const StkNameRecord *name = underlying.GetNameRecord();
  // A row past the list, or an underlying with no name record, keeps only its background.
  if (ARow > static_cast<int>(RowOrder.size()) || name == nullptr) return;
  // The key is in the option's price units: divided by the option's divisor
  // (the underlying's when they are equal, or when the row has no option).
  const TStlStk *stk = RowAt(ARow);
  const StkNameRecord *option = nullptr;
  if (stk != nullptr && (stk->HasCall != 0 || stk->HasPut != 0)) {
    const BLKSTKPTR &cell = stk->HasCall != 0 ? stk->Call : stk->Put;
    option = STKPTR(static_cast<uint8_t>(cell.market), cell.index).GetNameRecord();
  }
  // The decimals come from the underlying's nameFlags, held to 0..10, and a divisor of 0 is read
  // as 1. For example, a key of 2750000 with a divisor of 1000 and 1 decimal shows "2750.0".
  const uint32_t units = option != nullptr && option->priceDivisor != 0 ? option->priceDivisor : name->priceDivisor;
  const double divisor = units != 0 ? units : 1;
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", std::clamp(static_cast<int>(name->nameFlags), 0, kMaxDecimals),
                RowOrder[static_cast<size_t>(ARow - 1)] / divisor);
  CellTextOut(dc, TitleFont, Scheme(kColourTitle), Rect, text, kCellAlignCentre);
  if (ShowGridLines != 0) DrawGridLines(dc, Rect);
  // Only the top and bottom lines are drawn, joining the frames of the side grids.
  if ((SelectedRowParam & kSelectedFrame) != 0 && ARow == CurrentRow) {
    Line(dc, kFrameYellow, {{Rect.left - 1, Rect.bottom - 1}, {Rect.right, Rect.bottom - 1}});
    Line(dc, kFrameYellow, {{Rect.right, Rect.top}, {Rect.left - 1, Rect.top}});
  }
}

void TReportTStl::DrawGrid1Painted(TObject *) {
  using namespace tstlpaint;
  TMsgDrawGrid *grid = DrawGrid1;
  const int rows = static_cast<int>(RowOrder.size());
  // The filler is painted only when the grid's rows match RowOrder plus the title row.
  if (grid->RowCount < 1 || grid->ColCount < 1 || grid->RowCount != rows + 1 || rows < 1) return;
  HDC dc = grid->Canvas->Handle;
  if (dc == nullptr) return;
  int w = FixedColsWidth(grid);
  // w is where the visible columns end: the fixed widths plus every column from LeftCol on. When w
  // reaches the grid's width there is no gap to fill.
  for (int c = grid->LeftCol; c < grid->ColCount; ++c) w += grid->ColWidths[c];
  const int width = grid->Width;
  if (w >= width) return;
  Fill(dc, RECT{w, 0, width, grid->RowHeights[0]}, Scheme(kColourFixed));
  if (grid->TopRow < 1) return;
  int y = grid->RowHeights[0];
  // Rows are walked from TopRow until they pass the grid's height. Only rows with a call get a
  // filler, which is clipped at the grid's bottom.
  for (int k = grid->TopRow; k < grid->RowCount && y < grid->Height; ++k) {
    const int height = grid->RowHeights[k];
    const TStlStk *stk = RowAt(k);
    if (stk != nullptr && stk->HasCall != 0) {
      const bool selected = k == CurrentRow && (SelectedRowParam & kSelectedBackground) != 0;
      const RECT filler{w, y, width, std::min(y + height, static_cast<int>(grid->Height))};
      Fill(dc, filler, SideBackground(stk->Call, selected));
    }
    // The selection frame is carried on across the filler to the grid's edge.
    if (k == CurrentRow && (SelectedRowParam & kSelectedFrame) != 0) {
      const int bottom = y + height;
      Line(dc, kFrameYellow, {{w - 1, bottom - 1}, {width, bottom - 1}});
      Line(dc, kFrameYellow, {{width, y}, {w - 1, y}});
    }
    y += height;
  }
}

// ---- Rows straight onto the canvases ------------------------------------------------------

void TReportTStl::RowGeometry(TMsgDrawGrid *grid, int32_t row, int32_t &top, int32_t &height) const {
  // Rows are placed as if only the current row were zoomed, and rows below a current row in view
  // move down by h·(z-1). With h 20, z 1.5, one fixed row, TopRow 1 and CurrentRow 3, row 5 gets
  // top 10 + 5·20 = 110 and height 20, while row 3 gets top 60 and height 30.
  const int h = grid->DefaultRowHeight;
  const int t = grid->TopRow;
  const int f = grid->FixedRows;
  const float z = SelectedRowZoom;
  if (CurrentRow < row && CurrentRow >= DrawGrid1->TopRow) {
    top = static_cast<int32_t>(static_cast<float>(h) * (z - 1) + static_cast<float>((row + f - t) * h));
    height = h;
  } else {
    top = (row + f - t) * h;
    height = row == CurrentRow ? static_cast<int32_t>(static_cast<float>(h) * z) : h;
  }
}

void TReportTStl::PaintRowOn(TMsgDrawGrid *grid, int32_t row, int32_t top, int32_t height) {
  // gdSelected is passed only for the grid's own Row.
  const TGridDrawState state = row == grid->Row ? TGridDrawState{} << gdSelected : TGridDrawState{};
  int x = 0;
  // Cells are laid out left to right from x = 0, each starting where the last ended.
  auto paint = [&](int c) {
    const RECT rect{x, top, x + grid->ColWidths[c], top + height};
    DrawGrid1DrawCell(grid, c, row, rect, state);
    x = rect.right;
  };
  // The fixed columns come first, then the scrolled columns in view, then one more partly visible
  // column if the form's width leaves room.
  for (int c = 0; c < grid->FixedCols; ++c) paint(c);
  const int end = std::min(grid->LeftCol + grid->VisibleColCount, static_cast<int>(grid->ColCount));
  for (int c = grid->LeftCol; c < end; ++c) paint(c);
  if (end < grid->ColCount && x < ClientWidth) paint(end);
}

void TReportTStl::RepaintRow(int32_t row, int32_t side) {
  // Side 0 is calls, 1 is puts and 2 is the header band; any other side is ignored. RowRepaints
  // counts the repaints of each side.
  if (side < 0 || side > 2) return;
  ++RowRepaints[side];
  if (side == 2) {
    PaintHeaderBand();
    return;
  }
  TMsgDrawGrid *grid = side == 0 ? DrawGrid1 : DrawGrid2;
  // The title row and rows outside the grid are not repainted here.
  if (row < 1 || row >= grid->RowCount) return;
  // Outside a paint the canvas takes a window DC for this row alone, and
  // lets it go after: only then is the screen told what changed.
  grid->Canvas->FreeHandle();
  if (grid->Canvas->Handle == nullptr) return;
  int32_t top = 0;
  int32_t height = 0;
  // Both side grids take their geometry from DrawGrid1, so the puts follow the calls grid's scroll
  // position and zoom.
  RowGeometry(DrawGrid1, row, top, height);
  PaintRowOn(grid, row, top, height);
  grid->Canvas->FreeHandle();
}

void TReportTStl::RepaintRowAll(int32_t row) {
  RepaintRow(row, 0);
  RepaintRow(row, 1);
  // The strike cell is repainted only for rows from the strike grid's top row on, across the
  // grid's whole width.
  if (row < DrawMidGrid1->TopRow || row >= DrawMidGrid1->RowCount) return;
  int32_t top = 0;
  int32_t height = 0;
  RowGeometry(DrawMidGrid1, row, top, height);
  const RECT rect{0, top, DrawMidGrid1->Width, top + height};
  DrawMidGrid1->Canvas->FreeHandle();
  DrawMidGrid1DrawCell(DrawMidGrid1, 0, row, rect, TGridDrawState{});
  DrawMidGrid1->Canvas->FreeHandle();
}
