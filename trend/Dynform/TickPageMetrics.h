// The tick-detail page's geometry: row height, column widths, column groups
// and the first trade of the last page, from the measures of the page's two
// fonts, the body rectangle and the number of trades. The painter and the
// paging keys count rows and groups with this one function.
#pragma once

#include <cstdint>

#include "platform/gdi/GdiTypes.h"

// Column sets of the page by market type.
enum class TickPageColumns : int32_t {
  Plain = 0,          // time, price, change, volume (wide)
  WithKind = 1,       // time, price, change, volume, kind word (market type 5)
  WithOpenClose = 2,  // time, price, change, volume, open, close, kind word (market type 1)
};

// Widths of "0" and "芝" and their heights, in the number font and the text
// font.
struct TickPageFontMeasures {
  int32_t digitWidth = 0;
  int32_t digitHeight = 0;
  int32_t glyphWidth = 0;
  int32_t glyphHeight = 0;
};

struct TickPageMetrics {
  int32_t d = 0;             // width of "0" in the number font
  int32_t c = 0;             // width of "芝" in the text font
  int32_t rowHeight = 0;     // R
  int32_t numberOffset = 0;  // from the row top
  int32_t textOffset = 0;
  TickPageColumns columns = TickPageColumns::Plain;
  int32_t columnCount = 0;
  int32_t columnWidths[7] = {};
  int32_t groupWidth = 0;  // W
  int32_t groups = 1;      // G
  int32_t rows = 1;        // N, trade rows per group
  int32_t gap = 0;         // spread between groups
  int32_t lastPageFirst = 0;  // first trade shown on the last page
  // Left edge of group g.
  int32_t GroupLeft(const RECT &body, int32_t g) const { return body.left + (groupWidth + gap) * g; }
  // Trades one screen holds.
  int32_t PageTrades() const { return groups * rows; }
};

// The column set of a market type.
TickPageColumns TickPageColumnsFor(int32_t marketType);
TickPageMetrics ComputeTickPageMetrics(const TickPageFontMeasures &fonts, TickPageColumns columns, const RECT &body,
                                       int32_t tradeCount);
// Measures "0" in the number font and "芝" in the text font on dc.
TickPageFontMeasures MeasureTickPageFonts(HDC dc, HFONT numberFont, HFONT textFont);
