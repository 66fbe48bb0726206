// The geometry of a page's split tree: every node's rectangle from its
// parent's and its ratio, the views moved into their panes, the minimum
// size of panes made by a drag, and the zoomed pane over the whole page.
#pragma once

#include <cstdint>

#include "platform/kernel/WinDef.h"

class PaneHost;
class TMultiViewChild;
struct PaneNode;

namespace panes {

// Round half up: truncate(value + 0.5), held within the int32 range; a value
// that is not a number gives 0.
int32_t RoundHalfUp(double value);

// A part of a size by a ratio, rounded half up. Ratios outside 0..1 (a
// damaged tree) are held at 0 and 1.
int32_t ScaledSize(int32_t size, float ratio);

// Where a view lies in its pane: inside the border rings.
RECT ViewRectInPane(const PaneNode &node);
// Where the zoomed view lies: the client area inset by 2.
RECT ZoomedViewRect(const RECT &client);

class PaneLayout {
 public:
  // zoomed: the view shown over the whole page, or null.
  PaneLayout(PaneHost &host, TMultiViewChild *zoomed) : host_(host), zoomed_(zoomed) {}

  // The full layout from the page's client rectangle: windows move, empty
  // leaves get their minimum size and a blank view or are dropped.
  void LayoutPage(PaneNode *root, const RECT &client);
  // A node's rectangle from its parent's, then its children. apply moves the
  // views' windows; enforce sizes empty leaves and gives them blank views.
  void LayoutNode(PaneNode *node, bool apply, bool enforce);
  // Hides every other leaf's view and shows the zoomed view over the page.
  void ZoomIn(PaneNode *root, const RECT &client);
  // Shows or hides every leaf's view below node except the zoomed one.
  void ShowOtherPanes(PaneNode *node, bool show);

 private:
  void PlaceFromParent(PaneNode &node) const;
  void ShowInPane(PaneNode &node);
  void ShowZoomed(const RECT &client);
  void FirstShowUnlessReady(TMultiViewChild *view);
  // Lays out an empty leaf child; false when it was dropped and the node
  // was laid out again in its place.
  bool LayoutEmptyChild(PaneNode *node, PaneNode *child, bool apply);

  PaneHost &host_;
  TMultiViewChild *zoomed_;
};

}  // namespace panes
