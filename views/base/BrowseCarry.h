// The browse list a view hands on to the view that takes its place: a view
// that pages through a list passes its own on; a quote table makes one of
// its rows, an option board gives its list; other views give none.
#pragma once

class TMultiViewChild;
struct VIEW_ATTR_15;

// Writes the list and the position into attr's browse-list fields (left as
// they are when the view gives none).
void CarryBrowseListOf(TMultiViewChild *view, VIEW_ATTR_15 &attr);
