// Dragging a splitter: an inner edge moves the split between two parts,
// never leaving a pane under its minimum; the page's outer edge dragged
// inwards makes a new empty pane on that side and the drag goes on at the
// new pane's inner edge. During a drag only node rectangles change; the
// views move when the button is released (a full layout).
#pragma once

#include <cstdint>

#include "platform/gdi/GdiTypes.h"

class PaneHost;
struct PaneNode;

namespace panes {

// Starts a drag at the packed mouse position: the node and edge under it
// (null while a pane is zoomed or off every edge), with the feedback line
// drawn on dc (may be null).
PaneNode *BeginSplitterDrag(PaneNode *root, int32_t pos, bool zoomed, int *edge, HDC dc);

// One step of a drag to the packed position pos from the line at lastPos:
// node, edge and lastPos follow the drag; the feedback line is erased and
// drawn again on dc (may be null). 1 when something moved.
int DragSplitter(PaneNode *&node, int &edge, int32_t pos, int32_t &lastPos, bool zoomed,
                 PaneHost &host, HDC dc);

}  // namespace panes
