// What the split-tree operations ask of the page that owns the tree: the
// views themselves are the page's. The page implements it; tests use a
// recording stand-in.
#pragma once

class TMultiViewChild;
struct PaneNode;

class PaneHost {
 public:
  virtual ~PaneHost() = default;

  // Moves a view's window to (x, y) with the given size and shows it, not
  // activated, its Z order unchanged.
  virtual void MoveView(TMultiViewChild *view, int x, int y, int width, int height) = 0;
  // Shows or hides a view's window without activating it.
  virtual void ShowView(TMultiViewChild *view, bool show) = 0;
  // The view has handled its first-show message (2547).
  virtual bool IsReady(const TMultiViewChild *view) const = 0;
  // Posts the first-show message (2547) to a view.
  virtual void PostFirstShow(TMultiViewChild *view) = 0;
  // The view's kind (0 for a blank pane).
  virtual int ViewKind(const TMultiViewChild *view) const = 0;
  // A new blank view (kind 0) on the page for an empty leaf; its Node is
  // the leaf. Null when none could be made.
  virtual TMultiViewChild *CreateBlankView(PaneNode *node) = 0;
  // Points the view's Node at the leaf that now hosts it.
  virtual void SetViewNode(TMultiViewChild *view, PaneNode *node) = 0;
  // Frees the pane's history and state record, closes the view and
  // destroys it.
  virtual void DestroyView(TMultiViewChild *view) = 0;
};
