// A headless page for the split-tree tests: a recording PaneHost whose views
// are plain records (never real windows), and a page of one pane built the
// way a new page is.
#pragma once

#include <gtest/gtest.h>

#include <deque>

#include "views/page/PaneHost.h"
#include "views/page/PaneLayout.h"
#include "views/page/PaneNode.h"
#include "views/page/PaneTree.h"

namespace pane_test {

// What the host knows of one view. Its address is the view's handle.
struct ViewRecord {
  int kind = 0;
  PaneNode *node = nullptr;
  RECT rect{};
  bool shown = false;
  bool ready = false;
  int firstShows = 0;
  int moves = 0;
  bool destroyed = false;
};

class RecordingHost : public PaneHost {
 public:
  TMultiViewChild *NewView(PaneNode *node, int kind = 0) {
    ViewRecord &r = views_.emplace_back();
    r.kind = kind;
    r.node = node;
    return reinterpret_cast<TMultiViewChild *>(&r);
  }
  static ViewRecord &Of(const TMultiViewChild *view) {
    return *reinterpret_cast<ViewRecord *>(const_cast<TMultiViewChild *>(view));
  }
  int Live() const {
    int n = 0;
    for (const ViewRecord &r : views_) n += r.destroyed ? 0 : 1;
    return n;
  }
  int blankViews = 0;

  void MoveView(TMultiViewChild *view, int x, int y, int width, int height) override {
    ViewRecord &r = Of(view);
    r.rect = RECT{x, y, x + width, y + height};
    r.shown = true;
    ++r.moves;
  }
  void ShowView(TMultiViewChild *view, bool show) override { Of(view).shown = show; }
  bool IsReady(const TMultiViewChild *view) const override { return Of(view).ready; }
  void PostFirstShow(TMultiViewChild *view) override { ++Of(view).firstShows; }
  int ViewKind(const TMultiViewChild *view) const override { return Of(view).kind; }
  TMultiViewChild *CreateBlankView(PaneNode *node) override {
    ++blankViews;
    return NewView(node);
  }
  void SetViewNode(TMultiViewChild *view, PaneNode *node) override { Of(view).node = node; }
  void DestroyView(TMultiViewChild *view) override {
    EXPECT_FALSE(Of(view).destroyed) << "a view destroyed twice";
    Of(view).destroyed = true;
  }

 private:
  std::deque<ViewRecord> views_;
};

inline bool SameRect(const RECT &a, const RECT &b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A page with a client area of width x height and, as a new page has, one
// pane with a blank view, laid out.
class TestPage {
 public:
  TestPage(int width, int height, int kind = 0) : client{0, 0, width, height} {
    root = new PaneNode;
    root->Width = 1;
    root->Height = 1;
    first = panes::SplitPane(root, 1.0f, panes::kCutHorizontal, Factory(kind), host);
    Layout();
  }
  ~TestPage() {
    panes::DeleteTree(root, host);
    EXPECT_EQ(host.Live(), 0);
  }
  TestPage(const TestPage &) = delete;
  TestPage &operator=(const TestPage &) = delete;

  panes::PaneViewFactory Factory(int kind) {
    return [this, kind](PaneNode *n) { return host.NewView(n, kind); };
  }
  // Cuts a view's pane in half as the pane command does, then lays out the
  // cut node; returns the new view.
  TMultiViewChild *Split(TMultiViewChild *view, int direction, int kind = 0) {
    PaneNode *node = NodeOf(view);
    TMultiViewChild *made = panes::SplitPane(node, 0.5f, direction, Factory(kind), host);
    panes::PaneLayout(host, nullptr).LayoutNode(node, true, true);
    return made;
  }
  void Layout(TMultiViewChild *zoomed = nullptr) {
    panes::PaneLayout(host, zoomed).LayoutPage(root, client);
  }
  static PaneNode *NodeOf(const TMultiViewChild *view) { return RecordingHost::Of(view).node; }
  static const RECT &RectOf(const TMultiViewChild *view) { return RecordingHost::Of(view).rect; }

  RecordingHost host;
  RECT client;
  PaneNode *root = nullptr;
  TMultiViewChild *first = nullptr;
};

}  // namespace pane_test
