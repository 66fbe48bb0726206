// The colours of the quote tables' block tabs, taken from the skin's
// section "Color" by the main window when it loads the skin: the bar's
// gradient, the text of a normal tab, the separator line, and the gradient
// and text of the selected or hot tab.
#pragma once

#include "platform/kernel/WinDef.h"

struct ReportTabColors {
  COLORREF TabSet = 0;                // bar gradient, bottom
  COLORREF TabSetLight = 0xFFFFFF;    // bar gradient, top
  COLORREF TabSetCaption = 0xFFFFFF;  // text of a normal tab
  COLORREF TabSetCol = 0xFFFFFF;      // separator line
  COLORREF TabSetHot = 0xFFFFFF;      // selected or hot tab, bottom
  COLORREF TabSetHotLight = 0;        // selected or hot tab, top
  COLORREF TabSetHotCaption = 0;      // text of the selected or hot tab
};

// Process-wide; every quote table paints its tabs with these.
extern ReportTabColors QuoteTabColors;
