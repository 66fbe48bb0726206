// The layout's own view of a page for the scenarios that check pane borders
// on the screen: the page's tree read from its file, laid out for the
// page's client size by the views' layout code, and the border rings
// looked up in a screenshot.
#pragma once

#include <memory>
#include <vector>

#include "platform/gdi/PixelBuffer.h"
#include "views/page/PaneHost.h"
#include "views/page/PaneLayout.h"
#include "views/page/PaneNode.h"
#include "views/pagefile/PageFileStore.h"

namespace startpage {

// A pane host that moves and shows nothing: the layout alone.
class NoViews : public PaneHost {
 public:
  void MoveView(TMultiViewChild *, int, int, int, int) override {}
  void ShowView(TMultiViewChild *, bool) override {}
  bool IsReady(const TMultiViewChild *) const override { return true; }
  void PostFirstShow(TMultiViewChild *) override {}
  int ViewKind(const TMultiViewChild *) const override { return 0; }
  TMultiViewChild *CreateBlankView(PaneNode *) override { return nullptr; }
  void SetViewNode(TMultiViewChild *, PaneNode *) override {}
  void DestroyView(TMultiViewChild *) override {}
};

struct LaidOutPage {
  std::vector<std::unique_ptr<PaneNode>> nodes;
  std::vector<PaneNode *> leaves;  // pre-order: quote table, trend, K-line
  PaneNode root;
  NoViews host;
  char standIn = 0;

  // A leaf holds a view: the layout counts it for the minimum sizes, and
  // the stand-in host never looks at it.
  TMultiViewChild *Stand() { return reinterpret_cast<TMultiViewChild *>(&standIn); }

  PaneNode *Build(const PageImage &image, int index, PaneNode *parent) {
    const PageImageNode &n = image.nodes.at(static_cast<size_t>(index));
    nodes.push_back(std::make_unique<PaneNode>());
    PaneNode *node = nodes.back().get();
    node->Parent = parent;
    node->Side = n.side;
    node->Ratio = n.ratio;
    if (n.pane >= 0) {
      node->View = Stand();
      leaves.push_back(node);
      return node;
    }
    node->First = Build(image, n.first, node);
    node->Second = Build(image, n.second, node);
    return node;
  }
  void Layout(int width, int height) {
    root.Width = width + 1;
    root.Height = height + 1;
    panes::PaneLayout(host, nullptr).LayoutNode(root.First, false, false);
  }
  // Cuts a leaf vertically, as the pane command does: the old view on the
  // left half, the new pane on the right.
  PaneNode *CutVertically(PaneNode *leaf) {
    for (int32_t side : {kSideLeft, kSideRight}) {
      nodes.push_back(std::make_unique<PaneNode>());
      PaneNode *part = nodes.back().get();
      part->Parent = leaf;
      part->Side = side;
      part->Ratio = 0.5f;
      part->View = Stand();
      (side == kSideLeft ? leaf->First : leaf->Second) = part;
    }
    leaf->View = nullptr;
    panes::PaneLayout(host, nullptr).LayoutNode(leaf, false, false);
    return leaf->Second;
  }
};

inline COLORREF ColorAt(const PixelBuffer &pixels, int x, int y) {
  const uint32_t p = ReadPixel(pixels, x, y) & 0xFFFFFF;
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// Pixels of ring n of a frame (page coordinates, shifted to the screen by
// origin) that are not of the colour.
inline long RingMisses(const PixelBuffer &shot, POINT origin, RECT frame, int n, COLORREF colour) {
  const RECT r = BorderRing(frame, n);
  long misses = 0;
  for (LONG x = r.left; x < r.right; ++x) {
    misses += ColorAt(shot, origin.x + x, origin.y + r.top) != colour;
    misses += ColorAt(shot, origin.x + x, origin.y + r.bottom - 1) != colour;
  }
  for (LONG y = r.top; y < r.bottom; ++y) {
    misses += ColorAt(shot, origin.x + r.left, origin.y + y) != colour;
    misses += ColorAt(shot, origin.x + r.right - 1, origin.y + y) != colour;
  }
  return misses;
}

}  // namespace startpage
