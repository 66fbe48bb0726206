// One node of a page's split tree. A leaf hosts one pane view; a split node
// has two children that share its width (sides left and right) or its
// height (sides top and bottom) by their ratios. The page's root covers the
// whole page and holds the top node of the real tree as its First.
#pragma once

#include <cstdint>

#include "platform/kernel/WinDef.h"

class TMultiViewChild;

// Where a node lies in its parent; the edges of a pane use the same numbers.
constexpr int32_t kSideLeft = 1;
constexpr int32_t kSideRight = 2;
constexpr int32_t kSideTop = 3;
constexpr int32_t kSideBottom = 4;

// The smallest pane a splitter leaves, per pane across.
constexpr int32_t kMinPaneWidth = 100;
constexpr int32_t kMinPaneHeight = 50;

struct PaneNode {
  PaneNode *Parent = nullptr;
  PaneNode *First = nullptr;   // left or top part
  PaneNode *Second = nullptr;  // right or bottom part
  TMultiViewChild *View = nullptr;
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Side = kSideLeft;
  float Ratio = 1.0f;

  bool IsLeaf() const { return First == nullptr && Second == nullptr; }
  // A leaf without a view: made by a drag from the page's edge until the
  // next full layout gives it a view or drops it.
  bool IsEmptyLeaf() const { return IsLeaf() && View == nullptr; }
  // The other child of this node's parent; null for the root.
  PaneNode *Sibling() const;
  // The pane's frame: right and bottom exclusive.
  RECT FrameRect() const;
};

// True for the left and right sides (and edges): they share a width.
constexpr bool IsWidthSide(int32_t side) { return side == kSideLeft || side == kSideRight; }

// The opposite side or edge: left and right, top and bottom.
int32_t OppositeSide(int32_t side);

// Border ring n of a frame: the frame inset by n pixels on every side.
RECT BorderRing(const RECT &frame, int n);
