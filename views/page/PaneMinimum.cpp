/*
 * Walks the split tree to count how many panes lie side by side along one axis, and turns that
 * count into the smallest size the subtree may take along it. A split along the axis adds its
 * children's counts, and a split across it takes the larger of the two.
 */
#include "views/page/PaneMinimum.h"

#include <algorithm>

#include "views/page/PaneNode.h"

namespace panes {

namespace {

// The split's direction is read from its First child's side, or from the Second's when First is
// null. It is called only for split nodes, which have a child.
bool SplitAlong(const PaneNode &node, int axis) {
  const PaneNode *child = node.First != nullptr ? node.First : node.Second;
  return IsWidthSide(child->Side) == (axis == kAxisWidth);
}

}  // namespace

int CountPanesAcross(const PaneNode *node, int axis) {
  if (node == nullptr || node->IsEmptyLeaf()) return 0;
  if (node->IsLeaf()) return 1;
  const int first = CountPanesAcross(node->First, axis);
  const int second = CountPanesAcross(node->Second, axis);
  // Example: a left/right split whose left part is a leaf and whose right part is a top/bottom
  // split of two leaves. Across width it counts 1 + max(1, 1) = 2; across height it counts max(1,
  // 1 + 1) = 2.
  return SplitAlong(*node, axis) ? first + second : std::max(first, second);
}

int CheckMinimumSize(int32_t *size, const PaneNode *node, int axis) {
  const int32_t perPane = axis == kAxisWidth ? kMinPaneWidth : kMinPaneHeight;
  // Example: three panes across the width need 3 * 100 = 300. A size of 250 is raised to 300 and 0
  // is returned.
  const int32_t minimum = CountPanesAcross(node, axis) * perPane;
  if (*size >= minimum) return 1;
  *size = minimum;
  return 0;
}

}  // namespace panes
