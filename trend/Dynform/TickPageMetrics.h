// How the tick-detail page lays its trades out: column groups side by side,
// rows of trades in each. The page's painter and the view's paging keys
// both take the layout from here, measured with the same two view fonts.
#pragma once

#include <cstdint>

#include "platform/gdi/GdiTypes.h"

struct TickPageMetrics {
  int32_t digit = 1;       // width of "0" in the number font
  int32_t glyph = 1;       // width of "芝" in the text font
  int32_t rowHeight = 1;   // 1.4 times the taller text, truncated
  int32_t groupWidth = 1;  // one column group
  int32_t columns = 1;     // groups across the body, at least 1
  int32_t rows = 1;        // trade rows of a group (a caption row less), at least 1
};

// The layout from measured font sizes: digit and glyph widths, the taller
// of the two text heights, the market type and the body's size.
TickPageMetrics TickPageLayout(int32_t digit, int32_t glyph, int32_t textHeight, int32_t marketType, int32_t width,
                               int32_t height);
// The layout measured on dc with the view's text font (FONT04) and number
// font (FONT05).
TickPageMetrics MeasureTickPage(HDC dc, int32_t marketType, int32_t width, int32_t height);
// The first trade of the last page of count trades (-1 in the page's tag):
// the pages are rows long; the last columns pages end the body.
int32_t TickPageLastStart(const TickPageMetrics &metrics, int32_t count);
