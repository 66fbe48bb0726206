/*
 * Paints one list row with GDI: the background fill, then each visible column's text in its cell,
 * coloured by the row's colours and the column's rule, then an optional focus rectangle. The row
 * colours come from TradeListRowColors with the current system colours. The text colour and
 * background mode changed on the context are put back before the focus rectangle is drawn.
 */
#include "trading/panel/TradeLists/TradeListPaint.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"
#include "platform/user/SysColors.h"

namespace {

// DT_END_ELLIPSIS shortens text too wide for its cell with an ellipsis, and DT_NOPREFIX keeps '&'
// as a literal character.
constexpr UINT kCellFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;

void FillRow(HDC dc, const RECT &rect, COLORREF colour) {
  SetDCBrushColor(dc, colour);
  // The DC_BRUSH stock brush paints in the colour set by SetDCBrushColor, so no brush is created
  // or has to be deleted.
  FillRect(dc, &rect, GdiCast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

// kListFontColor is resolved to the font colour at two levels: first for the row's text, then for
// the cell's rule. A focused selection has columnRules false, so its highlight text colour is
// never overridden.
COLORREF CellColour(TradeListKind kind, int column, const std::string &text, const RowColors &row, COLORREF font) {
  const COLORREF rowText = row.text == kListFontColor ? font : row.text;
  if (!row.columnRules) return rowText;
  const uint32_t rule = CellTextColor(kind, column, text);
  return rule == kListFontColor ? rowText : rule;
}

}  // namespace

SystemRowColors CurrentSystemRowColors() {
  return SystemRowColors{GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_BTNFACE),
                         GetSysColor(COLOR_WINDOWTEXT)};
}

void PaintTradeListRow(HDC dc, const RECT &rowRect, const TradeListRow &row, TradeListKind kind,
                       const std::vector<TradeListCellLayout> &columns, int imageWidth, COLORREF fontColor,
                       const TradeListRowState &state) {
  const RowColors colours =
      TradeListRowColors(state.row, state.selected, state.listFocused, CurrentSystemRowColors());
  FillRow(dc, rowRect, colours.background);
  // Transparent mode keeps the text from painting over the row's background.
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = GetTextColor(dc);
  int left = rowRect.left;
  // Capped at kMaxListColumns, the size of a row's cells array.
  const int count = static_cast<int>(columns.size()) < kMaxListColumns ? static_cast<int>(columns.size())
                                                                        : kMaxListColumns;
  for (int c = 0; c < count; ++c) {
    const TradeListCellLayout &column = columns[static_cast<size_t>(c)];
    const int right = left + column.width;
    const std::string &text = row.cells[static_cast<size_t>(c)];
    // Hidden columns, empty texts and cells lying wholly left of the row are skipped, but left
    // still advances so the later columns stay in place.
    if (column.width > 0 && !text.empty() && right > rowRect.left) {
      // Only the first column makes room for the image.
      RECT cell{left + kTradeListCellInset + (c == 0 ? imageWidth : 0), rowRect.top, right - kTradeListCellInset,
                rowRect.bottom};
      if (cell.right > cell.left) {
        SetTextColor(dc, CellColour(kind, c, text, colours, fontColor));
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &cell, kCellFormat | column.align);
      }
    }
    left = right;
  }
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
  if (state.focusRow) DrawFocusRect(dc, &rowRect);
}
