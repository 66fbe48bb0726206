// The steps of the trend painter that live in their own sources: the own
// order and position marks, the estimated delivery price and the title
// strip texts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "market/store/STKPTR.h"
#include "platform/gdi/GdiTypes.h"
#include "trend/TickData/TrendPoints.h"

class TRendForm;
class CTickData;
struct StkNameRecord;

namespace dynform_paint {

// What every step of one trend paint reads.
struct TrendPaint {
  TRendForm &view;
  HDC dc;
  const StkNameRecord *name;
  int32_t dayCount = 0;
  int32_t marketCode = 0;
  double factor = 1.0;     // the foreign-market conversion, else 1
  bool converted = false;  // the conversion is on
  int32_t leftMargin = 0;  // of the whole chart: the first day's
  int32_t rightMargin = 0;  // the last day's
  bool overlays = false;   // the view shows overlays
};

// Whether the user's own marks go on this day: shown by the settings, the
// last day, not a history day, with price points.
bool OwnMarksWanted(const TrendPaint &paint, const CTickData &day, int32_t dayIndex);
void DrawOrderMarks(const TrendPaint &paint, const CTickData &day);
void DrawPositionMarks(const TrendPaint &paint, const CTickData &day);
// The estimated delivery price of an index future (交割(估)) on the last day.
void DrawEstimatedDelivery(const TrendPaint &paint, const CTickData &day, int32_t dayIndex);
// The title strip of the first day: name, basis, legend, buttons, pane
// legends and the quote line.
void DrawTrendTitles(const TrendPaint &paint, const CTickData &day);

// The border between chart and visible side panel.
void DrawPanelSeparator(const TRendForm &view, HDC dc);
// The instrument's title: the code for option kinds and kind 211, else
// name and code.
void InstrumentTitle(char *text, size_t size, STKPTR instrument);
// "成交量" at the volume pane's anchor and, for futures, the open-interest
// legend c * 4 pixels right of it.
void DrawVolumeLegends(HDC dc, STKPTR instrument, const TitleAnchor &anchor, int32_t c);

}  // namespace dynform_paint
