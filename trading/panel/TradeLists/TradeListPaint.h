// The drawing of one row of the trading panel's lists on a device context:
// the alternating or selected background, each cell's text in its column
// rule's colour, and the focus rectangle. The list's font is selected into
// the context by the caller.
#pragma once

#include <vector>

#include "platform/gdi/GdiTypes.h"
#include "trading/panel/TradeLists/TradeListRows.h"

// One column as the list lays it out: width and DT_LEFT, DT_CENTER or
// DT_RIGHT.
struct TradeListCellLayout {
  int width;
  UINT align;
};

struct TradeListRowState {
  int row = 0;
  bool selected = false;
  bool listFocused = false;
  bool focusRow = false;  // the row holding the focus of a focused list
};

// Inset of a cell's text on both sides.
inline constexpr int kTradeListCellInset = 6;

// Draws the row into rowRect (already scrolled: columns are laid from its
// left edge); the caption cell starts after imageWidth. fontColor is the
// list font's colour.
void PaintTradeListRow(HDC dc, const RECT &rowRect, const TradeListRow &row, TradeListKind kind,
                       const std::vector<TradeListCellLayout> &columns, int imageWidth, COLORREF fontColor,
                       const TradeListRowState &state);

// The system colours of selected rows.
SystemRowColors CurrentSystemRowColors();
