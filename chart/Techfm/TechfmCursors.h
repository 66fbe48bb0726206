// The nine pointer shapes of the K-line chart, by TechCursor index: system
// shapes and the program's own ones (IDC_CROSS, IDC_HAND, IDC_HAND2,
// IDC_RUBBER, IDC_DRAG from the program folder's cursors, else the same
// pictures drawn here). Made once per process and shared by every chart.
#pragma once

#include "platform/kernel/WinTypes.h"

// Null for an index outside 0 .. 8.
HCURSOR LoadChartCursor(int index);
