/*
 * Computes pane rectangles from the split tree and moves the views into them through PaneHost.
 * Layout runs top-down: each node takes its parent's rectangle and narrows one axis by its ratio,
 * then its view is moved and sent the first-show message unless ready. With enforcement, an empty
 * leaf gets a blank view, or, when there is no room for two minimum panes, is dropped so its
 * sibling takes the parent's place. While a view is zoomed no pane view is moved, and the zoomed
 * view fills the client less a two-pixel border.
 */
#include "views/page/PaneLayout.h"

#include <algorithm>
#include <cmath>

#include "views/page/PaneHost.h"
#include "views/page/PaneNode.h"
#include "views/page/PaneTree.h"

namespace panes {

namespace {

// Far beyond any screen, small enough that sums of a few stay in range.
constexpr double kPixelLimit = 1 << 24;

// NaN becomes 0; other values are clamped to plus or minus 2^24 and then truncated toward zero.
int32_t Truncate(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int32_t>(std::clamp(value, -kPixelLimit, kPixelLimit));
}

// The axis size an empty child shares and the minimum it must get.
int32_t AxisSizeFor(const PaneNode &node, int32_t side) {
  return IsWidthSide(side) ? node.Width : node.Height;
}
int32_t MinimumFor(int32_t side) { return IsWidthSide(side) ? kMinPaneWidth : kMinPaneHeight; }

}  // namespace

int32_t RoundHalfUp(double value) { return Truncate(value + 0.5); }

// The ratio is clamped to 0..1 and NaN counts as 0; for example, size 333 with ratio 0.5 gives
// 166.5, which rounds to 167.
int32_t ScaledSize(int32_t size, float ratio) {
  const double r = std::isnan(ratio) ? 0.0 : std::clamp(static_cast<double>(ratio), 0.0, 1.0);
  return RoundHalfUp(static_cast<double>(size) * r);
}

// The view sits 2 pixels inside the pane on the left and top and 3 inside on the right and bottom;
// a pane width of 100 gives a view width of 95, and the size never goes below 0.
RECT ViewRectInPane(const PaneNode &node) {
  return RECT{node.Left + 2, node.Top + 2, node.Left + 2 + std::max(0, node.Width - 5),
              node.Top + 2 + std::max(0, node.Height - 5)};
}

// 2 pixels inside on every side; width and height never go below 0.
RECT ZoomedViewRect(const RECT &client) {
  const LONG width = std::max<LONG>(0, client.right - client.left - 4);
  const LONG height = std::max<LONG>(0, client.bottom - client.top - 4);
  return RECT{client.left + 2, client.top + 2, client.left + 2 + width, client.top + 2 + height};
}

void PaneLayout::LayoutPage(PaneNode *root, const RECT &client) {
  if (root == nullptr) return;
  // The root is one pixel wider and taller than client.right and client.bottom, for example width
  // 801 for a right edge of 800.
  root->Width = client.right + 1;
  root->Height = client.bottom + 1;
  LayoutNode(root->First, true, true);
  LayoutNode(root->Second, true, true);
  if (zoomed_ != nullptr) ShowZoomed(client);
}

void PaneLayout::LayoutNode(PaneNode *node, bool apply, bool enforce) {
  if (node == nullptr) return;
  PlaceFromParent(*node);
  if (apply && zoomed_ == nullptr && node->View != nullptr) ShowInPane(*node);
  // Both children are taken first: dropping an empty child rebuilds node.
  PaneNode *const children[] = {node->Second, node->First};
  for (PaneNode *child : children) {
    if (child == nullptr) continue;
    // Without enforcement, empty leaves are laid out like any node. With it, a false return from
    // LayoutEmptyChild means node was rebuilt and already relaid, so the loop stops.
    if (!enforce || !child->IsEmptyLeaf()) {
      LayoutNode(child, apply, enforce);
    } else if (!LayoutEmptyChild(node, child, apply)) {
      return;
    }
  }
}

void PaneLayout::ZoomIn(PaneNode *root, const RECT &client) {
  ShowOtherPanes(root, false);
  if (zoomed_ != nullptr) ShowZoomed(client);
}

void PaneLayout::ShowOtherPanes(PaneNode *node, bool show) {
  if (node == nullptr) return;
  if (node->View != nullptr && node->View != zoomed_) host_.ShowView(node->View, show);
  ShowOtherPanes(node->First, show);
  ShowOtherPanes(node->Second, show);
}

void PaneLayout::PlaceFromParent(PaneNode &node) const {
  const PaneNode *p = node.Parent;
  if (p == nullptr) return;
  node.Left = p->Left;
  node.Top = p->Top;
  node.Width = p->Width;
  node.Height = p->Height;
  switch (node.Side) {
    case kSideLeft: node.Width = ScaledSize(p->Width, node.Ratio); break;
    case kSideRight:
      node.Width = ScaledSize(p->Width, node.Ratio);
      node.Left = p->Left + p->Width - node.Width;
      break;
    case kSideTop: node.Height = ScaledSize(p->Height, node.Ratio); break;
    case kSideBottom:
      node.Height = ScaledSize(p->Height, node.Ratio);
      node.Top = p->Top + p->Height - node.Height;
      break;
    default: break;
  }
}

void PaneLayout::ShowInPane(PaneNode &node) {
  const RECT r = ViewRectInPane(node);
  host_.MoveView(node.View, r.left, r.top, r.right - r.left, r.bottom - r.top);
  FirstShowUnlessReady(node.View);
}

void PaneLayout::ShowZoomed(const RECT &client) {
  const RECT r = ZoomedViewRect(client);
  host_.MoveView(zoomed_, r.left, r.top, r.right - r.left, r.bottom - r.top);
  FirstShowUnlessReady(zoomed_);
}

void PaneLayout::FirstShowUnlessReady(TMultiViewChild *view) {
  if (!host_.IsReady(view)) host_.PostFirstShow(view);
}

// d is node's size along the child's axis and m the minimum. If the child's share is below m and
// two minimums do not fit, the child is dropped; otherwise the child gets exactly m and the
// sibling the rest. For example, d 300, m 50 and ratio 0.1 give 30, so the child's ratio becomes
// 50/300 and the sibling's 250/300; with d 80 the child is dropped. A child without a sibling is
// never resized.
bool PaneLayout::LayoutEmptyChild(PaneNode *node, PaneNode *child, bool apply) {
  const int32_t d = AxisSizeFor(*node, child->Side);
  const int32_t m = MinimumFor(child->Side);
  PaneNode *sibling = child->Sibling();
  if (sibling != nullptr && Truncate(static_cast<double>(d) * child->Ratio) < m) {
    if (2 * m > d) {
      // No room for the pane: its sibling takes the node's place.
      delete child;
      TakeParentPlace(sibling, host_);
      LayoutNode(node, apply, true);
      return false;
    }
    child->Ratio = static_cast<float>(m) / static_cast<float>(d);
    sibling->Ratio = 1.0f - child->Ratio;
    LayoutNode(sibling, apply, true);
  }
  // The blank view may be null; the child is laid out either way.
  child->View = host_.CreateBlankView(child);
  LayoutNode(child, apply, true);
  // A move already posted the first-show message.
  if (child->View != nullptr && !(apply && zoomed_ == nullptr)) FirstShowUnlessReady(child->View);
  return true;
}

}  // namespace panes
