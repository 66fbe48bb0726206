// What a new view of the active pane's instrument takes along from the
// active pane.
#pragma once

#include "views/records/ViewAttr15.h"

class TMultiViewChild;

namespace viewswitch {

// The browse list and position, by the active pane's kind: a chart or F10
// view passes its own, a quote table a new list of its rows (reference
// count 0 until a view takes it), an option board the list it builds;
// other kinds pass none.
void CarryBrowseList(TMultiViewChild *active, VIEW_ATTR_15 &attr);

}  // namespace viewswitch
