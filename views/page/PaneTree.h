// Changes of a page's split tree: splitting a pane, closing one, a sibling
// taking its parent's place, and freeing a subtree with its views.
#pragma once

#include <functional>

class PaneHost;
class TMultiViewChild;
struct PaneNode;

namespace panes {

// Split directions.
constexpr int kCutHorizontal = 1;  // the new pane below
constexpr int kCutVertical = 2;    // the new pane on the right

// The message and caption shown when a pane is too small to be cut.
inline constexpr char kPaneTooSmallText[] = "已有窗口太小，无法切分。  ";
inline constexpr char kPaneTooSmallCaption[] = "提示";

// A horizontal cut needs a pane at least 100 pixels high, a vertical cut one
// at least 200 pixels wide.
bool CanSplitPane(const PaneNode &node, int direction);

// Makes the view of a new pane for its leaf.
using PaneViewFactory = std::function<TMultiViewChild *(PaneNode *)>;

// Cuts a leaf in two: the old view keeps the top or left part (ratio
// 1 - ratio), a new view made by create takes the bottom or right part. An
// empty root gets one pane over its whole rectangle instead. Returns the new
// view; null for a split node or an unknown direction.
TMultiViewChild *SplitPane(PaneNode *node, float ratio, int direction,
                           const PaneViewFactory &create, PaneHost &host);

// Removes a pane: its sibling's view or children move into the parent,
// which keeps its side and ratio; the pane's view is destroyed. Returns the
// parent, from which the layout is to run again; null (nothing done) for
// the only pane of the page.
PaneNode *ClosePane(PaneNode *node, PaneHost &host);

// Moves a child's view, children and their links into its parent and frees
// the child. The parent's other child is the caller's to free.
void TakeParentPlace(PaneNode *child, PaneHost &host);

// Frees a subtree, children first, destroying every view in it.
void DeleteTree(PaneNode *node, PaneHost &host);

}  // namespace panes
