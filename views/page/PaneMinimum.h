// The smallest size a subtree can take along an axis: 100 pixels of width
// and 50 of height for every pane side by side along it.
#pragma once

#include <cstdint>

struct PaneNode;

namespace panes {

constexpr int kAxisWidth = 1;
constexpr int kAxisHeight = 2;

// Panes side by side along the axis: the children's counts added for a split
// along the axis, the larger for a split across it; a pane counts 1, an
// empty leaf 0 (it has no minimum).
int CountPanesAcross(const PaneNode *node, int axis);

// Raises *size to the subtree's minimum along the axis; 0 when it had to be
// raised, 1 when it was enough.
int CheckMinimumSize(int32_t *size, const PaneNode *node, int axis);

}  // namespace panes
