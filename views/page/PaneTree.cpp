/*
 * Edits the split tree in place. A cut turns a leaf into a split node with two new children: the
 * kept child takes the old view, and the fresh child gets a view from the factory. A close folds
 * the sibling's content into the parent and frees the closed subtree. The host is told through
 * SetViewNode each time a view moves to another node, and it destroys the views of freed nodes.
 */
#include "views/page/PaneTree.h"

#include "views/page/PaneHost.h"
#include "views/page/PaneLayout.h"
#include "views/page/PaneNode.h"

namespace panes {

namespace {

// These equal twice kMinPaneHeight and twice kMinPaneWidth.
constexpr int32_t kMinCutHeight = 100;
constexpr int32_t kMinCutWidth = 200;

// The new pane's node for a cut of node: the bottom or right part.
PaneNode *NewPartFor(PaneNode &node, float ratio, int direction) {
  auto *part = new PaneNode;
  part->Parent = &node;
  part->Ratio = ratio;
  part->Left = node.Left;
  part->Top = node.Top;
  part->Width = node.Width;
  part->Height = node.Height;
  if (direction == kCutHorizontal) {
    part->Side = kSideBottom;
    // The new part's size is its ratio of the whole, rounded half up, and it sits flush with the
    // bottom edge. Example: ratio 0.3 of height 201 gives 60, so its Top is node.Top + 141.
    part->Height = RoundHalfUp(static_cast<double>(ratio) * node.Height);
    part->Top = node.Top + node.Height - part->Height;
  } else {
    part->Side = kSideRight;
    part->Width = RoundHalfUp(static_cast<double>(ratio) * node.Width);
    part->Left = node.Left + node.Width - part->Width;
  }
  return part;
}

// The node that keeps the old content: the rest of the cut node.
PaneNode *KeptPartFor(PaneNode &node, const PaneNode &fresh, int direction) {
  auto *part = new PaneNode;
  part->Parent = &node;
  // The kept part takes what the new part left, so the two sizes always add up to the node's size,
  // whatever the rounding. Following the example above, 201 - 60 gives 141, and the two ratios add
  // up to 1.
  part->Ratio = 1.0f - fresh.Ratio;
  part->Left = node.Left;
  part->Top = node.Top;
  part->Width = node.Width;
  part->Height = node.Height;
  if (direction == kCutHorizontal) {
    part->Side = kSideTop;
    part->Height = node.Height - fresh.Height;
  } else {
    part->Side = kSideLeft;
    part->Width = node.Width - fresh.Width;
  }
  return part;
}

// A leaf with neither a view nor children gets a single top node as its First, covering the whole
// rectangle, and Second stays null. The returned view is the one made for that top node.
TMultiViewChild *FillEmptyRoot(PaneNode *root, const PaneViewFactory &create) {
  auto *top = new PaneNode;
  top->Parent = root;
  top->Left = root->Left;
  top->Top = root->Top;
  top->Width = root->Width;
  top->Height = root->Height;
  root->First = top;
  top->View = create(top);
  return top->View;
}

}  // namespace

bool CanSplitPane(const PaneNode &node, int direction) {
  if (direction == kCutHorizontal) return node.Height >= kMinCutHeight;
  if (direction == kCutVertical) return node.Width >= kMinCutWidth;
  return false;
}

TMultiViewChild *SplitPane(PaneNode *node, float ratio, int direction,
                           const PaneViewFactory &create, PaneHost &host) {
  if (node == nullptr || !node->IsLeaf()) return nullptr;
  if (direction != kCutHorizontal && direction != kCutVertical) return nullptr;
  // Any leaf without a view takes this path for either known direction, and ratio is not used.
  if (node->View == nullptr) return FillEmptyRoot(node, create);
  PaneNode *fresh = NewPartFor(*node, ratio, direction);
  PaneNode *kept = KeptPartFor(*node, *fresh, direction);
  // The old view moves down to the kept child, and the host learns its new node before the fresh
  // view is created. The split node itself holds no view afterwards.
  kept->View = node->View;
  node->View = nullptr;
  host.SetViewNode(kept->View, kept);
  node->First = kept;
  node->Second = fresh;
  fresh->View = create(fresh);
  return fresh->View;
}

PaneNode *ClosePane(PaneNode *node, PaneHost &host) {
  // The node must lie at least two levels below the page root. A child of the root is the page's
  // top node and is never closed here.
  if (node == nullptr || node->Parent == nullptr || node->Parent->Parent == nullptr) return nullptr;
  PaneNode *sibling = node->Sibling();
  if (sibling == nullptr) return nullptr;
  PaneNode *parent = node->Parent;
  TMultiViewChild *view = node->View;
  node->View = nullptr;
  // The view was taken off the node first, so DeleteTree does not destroy it. It is destroyed
  // last, once no node refers to it. After TakeParentPlace, the parent's links point at the
  // sibling's content, and the closed node is reached only through the pointer held here.
  TakeParentPlace(sibling, host);
  DeleteTree(node, host);
  if (view != nullptr) host.DestroyView(view);
  return parent;
}

void TakeParentPlace(PaneNode *child, PaneHost &host) {
  PaneNode *parent = child->Parent;
  // Only content moves. The parent keeps its own Side, Ratio and rectangle, and the moved children
  // keep their old rectangles until a layout runs.
  parent->View = child->View;
  parent->First = child->First;
  parent->Second = child->Second;
  if (parent->First != nullptr) parent->First->Parent = parent;
  if (parent->Second != nullptr) parent->Second->Parent = parent;
  if (parent->View != nullptr) host.SetViewNode(parent->View, parent);
  delete child;
}

void DeleteTree(PaneNode *node, PaneHost &host) {
  if (node == nullptr) return;
  // Children are freed before their node, and a null child ends the recursion.
  DeleteTree(node->First, host);
  DeleteTree(node->Second, host);
  if (node->View != nullptr) host.DestroyView(node->View);
  delete node;
}

}  // namespace panes
