// The page's panes: splitting, closing, zooming, the active pane and the
// border rings.
#include "core/env/ColorFont.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "views/base/Mvchild.h"
#include "views/cmdbox/MVCmdBox.h"
#include "views/page/Mvmain.h"
#include "views/page/PaneHitTest.h"
#include "views/page/PaneLayout.h"
#include "views/page/PaneMinimum.h"
#include "views/page/PaneNode.h"
#include "views/page/PaneTree.h"
#include "views/page/ViewFactory.h"

namespace {

COLORREF Background() { return static_cast<COLORREF>(ColorTable[0]); }

// The page's window DC for painting rings at once, outside WM_PAINT.
class PageDC {
 public:
  // A null window gives a null DC, and each painter here skips a null DC.
  explicit PageDC(HWND window) : window_(window), dc_(window != nullptr ? GetDC(window) : nullptr) {}
  ~PageDC() {
    if (dc_ != nullptr) ReleaseDC(window_, dc_);
  }
  PageDC(const PageDC &) = delete;
  PageDC &operator=(const PageDC &) = delete;
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

}  // namespace

// These forward to the panes functions unchanged.
PaneNode *TMultiViewMain::HitTestEdge(PaneNode *node, int32_t pos, int *edge) {
  return panes::HitTestEdge(node, pos, edge);
}

int TMultiViewMain::CountPanesAcross(PaneNode *node, int axis) { return panes::CountPanesAcross(node, axis); }

int TMultiViewMain::CheckMinimumSize(int32_t *size, PaneNode *node, int axis) {
  return panes::CheckMinimumSize(size, node, axis);
}

// ------------------------------------------------------------ splitting and closing

TMultiViewChild *TMultiViewMain::SplitPane(PaneNode *node, const VIEW_ATTR_15 &attr, float ratio, int direction) {
  // The attributes are copied so the factory callback points at storage that lives for the whole
  // call. panes::SplitPane calls create with the new leaf.
  VIEW_ATTR_15 copy = attr;
  auto create = [this, &copy](PaneNode *leaf) {
    PaneViewArgs args;
    args.page = this;
    args.attr = &copy;
    args.node = leaf;
    return ViewFactory::Instance().CreateForPane(copy.Kind, args);
  };
  TMultiViewChild *made = panes::SplitPane(node, ratio, direction, create, *this);
  // The page is repainted only when a view was made.
  if (made != nullptr && HandleAllocated()) InvalidateRect(handle_, nullptr, FALSE);
  return made;
}

void TMultiViewMain::ClosePane(TMultiViewChild *view) {
  if (view == nullptr || view->Node == nullptr) return;
  PaneNode *node = view->Node;
  if (node->Parent == nullptr || node->Parent->Parent == nullptr) return;  // the only pane
  // Another view is activated before the close, so ActivePane never names a closed view. That view
  // is ViewAt(0), or ViewAt(1) when ViewAt(0) is the one closing.
  if (view == ActivePane) {
    TMultiViewChild *next = ViewAt(0) != view ? ViewAt(0) : ViewAt(1);
    if (next != nullptr) next->Activate();
  }
  // Read before the close.
  const bool wasZoomed = view == ZoomedPane;
  PaneNode *parent = panes::ClosePane(node, *this);
  // Closing the zoomed view, or a close that returns no parent, relays the whole page; otherwise
  // only the parent's subtree is relaid.
  if (wasZoomed || parent == nullptr) {
    LayoutPage();
  } else {
    LayoutNode(parent, true, true);
  }
  InvalidateRect(handle_, nullptr, FALSE);
}

// ------------------------------------------------------------ zooming

void TMultiViewMain::SetRestoreButton(TMultiViewChild *view, bool restore) {
  // Swaps the first button showing the opposite command and redraws the box; a box without that
  // button is left unchanged.
  TMVCmdBox *box = view->CmdBox;
  if (box == nullptr) return;
  const int32_t from = restore ? kCmdZoom : kCmdRestore;
  for (int i = 0; i < box->ButtonCount(); ++i) {
    if (box->Button(i) != from) continue;
    box->SetButton(i, restore ? kCmdRestore : kCmdZoom);
    box->Redraw();
    return;
  }
}

// Only one view is zoomed at a time. Zooming another first resets the previous view's flag and
// button. ZoomIn hides the other panes and fits the view to the client. Only the zoomed view can
// be unzoomed, which lays out the whole page again.
void TMultiViewMain::ZoomPane(TMultiViewChild *view, bool on) {
  if (view == nullptr) return;
  if (on) {
    if (view == ZoomedPane) return;
    if (ZoomedPane != nullptr) {
      ZoomedPane->IsZoomed = false;
      SetRestoreButton(ZoomedPane, false);
    }
    ZoomedPane = view;
    SetRestoreButton(view, true);
    view->IsZoomed = true;
    panes::PaneLayout(*this, view).ZoomIn(Root, Client());
    if (view != ActivePane) view->Activate();
  } else {
    if (view != ZoomedPane) return;
    SetRestoreButton(view, false);
    view->IsZoomed = false;
    ZoomedPane = nullptr;
    LayoutPage();
  }
  InvalidateRect(handle_, nullptr, FALSE);
}

// The zoomed view is never shown or hidden by this walk.
void TMultiViewMain::ShowOtherPanes(PaneNode *node, bool show) {
  panes::PaneLayout(*this, ZoomedPane).ShowOtherPanes(node, show);
}

// ------------------------------------------------------------ the active pane

void TMultiViewMain::SetActivePane(TMultiViewChild *view) {
  // Rings are painted at once on the window DC. With a zoomed pane the per-pane rings are skipped
  // and the active rings frame the whole client.
  if (view == nullptr || view == ActivePane) return;
  PageDC dc(HandleAllocated() ? handle_ : nullptr);
  if (TMultiViewChild *old = ActivePane) {
    old->IsActive = false;
    old->OnDeactivate();
    if (ZoomedPane == nullptr) PaintPaneRings(dc.Get(), old, false);
  }
  ActivePane = view;
  view->IsActive = true;
  view->OnActivate();
  if (ZoomedPane != nullptr) {
    if (dc.Get() != nullptr) panes::PaintActiveRings(dc.Get(), Client(), Colors());
  } else {
    PaintPaneRings(dc.Get(), view, true);
  }
  // A hidden view is shown without activation before it takes focus.
  if (view->HandleAllocated() && !IsWindowVisible(view->Handle)) ShowWindow(view->Handle, SW_SHOWNA);
  view->SetFocus();
}

// A null DC or a view without a node paints nothing.
void TMultiViewMain::PaintPaneRings(HDC dc, TMultiViewChild *view, bool active) {
  if (dc == nullptr || view->Node == nullptr) return;
  const RECT frame = view->Node->FrameRect();
  if (active) {
    panes::PaintActiveRings(dc, frame, Colors());
  } else {
    panes::PaintInactiveRings(dc, frame, view->Attr.Kind, Colors(), Background());
  }
}

// ------------------------------------------------------------ painting

void TMultiViewMain::FormPaint(TObject *) {
  // The client is filled with the background first, then one ring pair around the client when
  // zoomed, or every pane's borders otherwise.
  HDC dc = Canvas->Handle;
  const RECT client = Client();
  HBRUSH brush = CreateSolidBrush(Background());
  FillRect(dc, &client, brush);
  DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
  if (ZoomedPane != nullptr) {
    panes::PaintActiveRings(dc, client, Colors());
  } else {
    PaintBorders(dc, Root);
  }
}

void TMultiViewMain::PaintBorders(HDC dc, PaneNode *node) {
  panes::PaintBorders(dc, node, ActivePane, Colors(), *this);
}
