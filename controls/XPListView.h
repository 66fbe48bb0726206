// TXPListView: the list view of the control set. It keeps the list view's
// whole behaviour and adds the flat one-pixel frame, full-row selection,
// scroll events that may swallow the scroll, a double-click event with the
// point, and in report view its own painting of the column header: a white
// strip with a flat line under it and thin separators between the columns.
//
// The two header painters are public and take no list view, so that any
// header of the program can be painted the same way from its own window
// procedure.
#pragma once

#include <functional>

#include "platform/vcl/ListViews.h"

// X, Y: client coordinates of the double click.
using TXPListViewDblClkEvent = std::function<void(int X, int Y)>;
// uSBCode: the scroll request; uPos: the thumb position; hScroll: the scroll
// bar control or null; Handled (false on entry): set true to swallow it.
using TXPListViewScrollEvent = std::function<void(UINT uSBCode, UINT uPos, HWND hScroll, bool *Handled)>;

class TXPListView : public TListView {
 public:
  explicit TXPListView(TComponent *AOwner);

  TXPListViewDblClkEvent OnLButtonDblClk;
  TXPListViewScrollEvent OnVScroll;
  TXPListViewScrollEvent OnHScroll;

  void WndProc(TMessage &Message) override;

  // The window procedure put on the header of a list view created in report
  // view; the replaced procedure is kept in the header's GWLP_USERDATA.
  static LRESULT NewHeadCtrlProc(HWND Header, UINT Msg, WPARAM wParam, LPARAM lParam);
  // Fills the header's client area white with a flat line along its bottom.
  static void OnHeaderEraseBkgnd(HWND Header, HDC DC);
  // Draws each item's text and the separator at its right edge.
  static void OnHeaderPaint(HWND Header, HDC DC);

 protected:
  void CreateParams(TCreateParams &Params) override;
  void CreateWnd() override;

 private:
  bool exStyleApplied_ = false;
};
