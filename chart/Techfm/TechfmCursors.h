// The nine pointer shapes of the K-line chart, by TechCursor index: system
// shapes and the chart's own drawn ones. Made once per process and shared by
// every chart, like cursors loaded from the program's resources.
#pragma once

#include "platform/kernel/WinTypes.h"

// Null for an index outside 0 .. 8.
HCURSOR LoadChartCursor(int index);
