// The fonts of a quote table's grid from the scheme's font table and the
// view's zoom step: names, values, the header, and the bid/ask figures one
// zoom larger (Arial three points up when the value font is a system face).
#pragma once

#include "platform/gdi/GdiObjects.h"

struct ReportFonts {
  HFONT name = nullptr;
  HFONT value = nullptr;
  HFONT header = nullptr;
  HFONT bidAsk = nullptr;
};

// fontStep 1-10 (clamped); headerEntry the font table entry of the header.
ReportFonts MakeReportFonts(int fontStep, int bidAskZoom, int headerEntry);
