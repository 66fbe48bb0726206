/*
 * Finds the pane edge under a packed mouse position by walking the split tree in pre-order and
 * testing each node's two-pixel bands along its sides.
 */
#include "views/page/PaneHitTest.h"

#include "views/page/PaneNode.h"

namespace panes {

namespace {

// The edge of one node's band under (px, py), or 0.
int EdgeAt(const PaneNode &n, int px, int py) {
  const bool acrossHeight = n.Top <= py && py < n.Top + n.Height;
  const bool acrossWidth = n.Left <= px && px < n.Left + n.Width;
  // Bands are tested left, right, top, bottom, so a corner reports left or right. For example,
  // with Left 100 and Width 200 the left band is x 100 to 101 and the right band is x 298 to 299.
  if (acrossHeight && n.Left <= px && px < n.Left + 2) return kSideLeft;
  if (acrossHeight && n.Left + n.Width - 2 <= px && px <= n.Left + n.Width - 1) return kSideRight;
  if (acrossWidth && n.Top <= py && py < n.Top + 2) return kSideTop;
  if (acrossWidth && n.Top + n.Height - 2 <= py && py <= n.Top + n.Height - 1) return kSideBottom;
  return 0;
}

PaneNode *Find(PaneNode *node, int px, int py, int *edge) {
  if (node == nullptr) return nullptr;
  if (const int e = EdgeAt(*node, px, py); e != 0) {
    *edge = e;
    return node;
  }
  if (PaneNode *hit = Find(node->First, px, py, edge)) return hit;
  return Find(node->Second, px, py, edge);
}

}  // namespace

PaneNode *HitTestEdge(PaneNode *node, int32_t pos, int *edge) {
  *edge = 0;
  return Find(node, PackedX(pos), PackedY(pos), edge);
}

}  // namespace panes
