// Which pane edge lies under the mouse, and the packed mouse positions of
// the window messages (x in the low 16 bits, y in the high, both signed).
#pragma once

#include <cstdint>

struct PaneNode;

namespace panes {

constexpr int32_t PackMousePos(int x, int y) {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                              static_cast<uint16_t>(x));
}
constexpr int PackedX(int32_t pos) {
  return static_cast<int16_t>(static_cast<uint32_t>(pos) & 0xFFFF);
}
constexpr int PackedY(int32_t pos) {
  return static_cast<int16_t>(static_cast<uint32_t>(pos) >> 16);
}

// The first node, in pre-order from node (a node before its children, First
// before Second), whose 2-pixel border band holds the point, with its edge
// (left, right, top or bottom) in *edge; null and 0 when none does.
PaneNode *HitTestEdge(PaneNode *node, int32_t pos, int *edge);

}  // namespace panes
