/*
 * Small helpers of the split tree: a node's sibling through its parent, its frame from its
 * position and size, opposite sides, and inset rings of a frame.
 */
#include "views/page/PaneNode.h"

PaneNode *PaneNode::Sibling() const {
  if (Parent == nullptr) return nullptr;
  return Parent->First == this ? Parent->Second : Parent->First;
}

RECT PaneNode::FrameRect() const { return RECT{Left, Top, Left + Width - 1, Top + Height - 1}; }

int32_t OppositeSide(int32_t side) {
  switch (side) {
    case kSideLeft: return kSideRight;
    case kSideRight: return kSideLeft;
    case kSideTop: return kSideBottom;
    case kSideBottom: return kSideTop;
    // Any value that is not one of the four sides gives 0.
    default: return 0;
  }
}

RECT BorderRing(const RECT &frame, int n) {
  return RECT{frame.left + n, frame.top + n, frame.right - n, frame.bottom - n};
}
