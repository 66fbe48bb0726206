// TZenkTabSet: a tab set whose painting and clicking the form takes over
// through OnDrawBackGround, OnDrawItem and OnLButtonDown. Items are laid out
// with a fixed width per caption byte from StartMargin, starting at the
// first visible item; the item under the pointer is hot; two scroll arrows
// "<" and ">" sit at the right end when the items do not all fit.
#pragma once

#include <functional>

#include "platform/vcl/Tabs.h"

using TZenkDrawBackGroundEvent = std::function<void(TObject *Sender, HDC hDC, RECT *pRect)>;
using TZenkDrawItemEvent = std::function<void(TObject *Sender, HDC hDC, RECT *pRect, const AnsiString &strCaption,
                                              bool bSelected, bool bHot)>;
// The form decides what a click on an item means; ixOffset is the distance
// from the click to the item's right edge.
using TZenkLButtonDownEvent = std::function<bool(TObject *Sender, int iItem, int ixOffset)>;

class TZenkTabSet : public TTabSet {
 public:
  // FHotItem values besides an item index.
  static constexpr int kNoItem = -1;
  static constexpr int kLeftArrow = -2;
  static constexpr int kRightArrow = -3;
  // The two arrows together at the right end, each half of it.
  static constexpr int kArrowsWidth = 28;

  explicit TZenkTabSet(TComponent *AOwner);

  TZenkDrawBackGroundEvent OnDrawBackGround;
  TZenkDrawItemEvent OnDrawItem;
  TZenkLButtonDownEvent OnLButtonDown;

  // The width of an item: 6 pixels per caption byte and 24.
  int ItemWidth(int Index) const;
  // False for an item before the first visible one, past the end, or that
  // (or an item before it) does not fit.
  bool GetItemRect(int Index, RECT &Rect) const;
  // The item at a client point (pOffset: the distance to its right edge),
  // or kNoItem, kLeftArrow, kRightArrow.
  int ItemAtPosI(int x, int y, int *pOffset) const;

  void WndProc(TMessage &Message) override;

 protected:
  void OnPaint(HDC DC);
  void OnMouseMove(WPARAM Keys, int x, int y);
  void OnMouseLeave();
  void OnLButtonDownI(int x, int y);
  void OnLButtonUpI(int x, int y);
  void OnLButtonDblClk(int x, int y);
  void OnCreate();

  int FTracking = 0;
  int FHotItem = kNoItem;
  int FShowArrows = 0;
  int FFirstVisible = 0;

 private:
  int UsableWidth() const;
  // The rectangle to repaint for a hot item; empty for none.
  RECT HotRect(int item) const;
  // Steps 2 to 4 of a press: the arrows scroll.
  void ScrollByArrow(int item);
};
