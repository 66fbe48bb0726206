// What a new view of the active pane's instrument takes along from the
// active pane.
#pragma once

#include <cstdint>

#include "views/records/ViewAttr15.h"

class TMultiViewChild;

namespace viewswitch {

// The browse list and position, by the active pane's kind: a chart or F10
// view passes its own, a quote table a new list of its rows (reference
// count 0 until a view takes it), an option board the list it builds;
// other kinds pass none.
void CarryBrowseList(TMultiViewChild *active, VIEW_ATTR_15 &attr);

// Attributes of a new view of the kind for the active pane's instrument:
// the kind's defaults, the instrument, the current block and the browse
// list.
void CarryOver(TMultiViewChild *active, uint16_t kind, VIEW_ATTR_15 &attr);

// A trend view's tick-chart mode, its switch, and the sync of a found trend
// view with 闪电图优先 (other kinds are left alone).
bool InTickMode(const TMultiViewChild &view);
void ToggleTickMode(TMultiViewChild *view);
void SyncTickMode(TMultiViewChild *view, bool tickFirst);

}  // namespace viewswitch
