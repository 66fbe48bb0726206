/*
 * Lays out and paints a row of slanted tabs, one per string in tabs_, and turns left clicks into
 * selection or scrolling. Every query (VisibleTabs, ItemRect, ItemAtPos), each click and each
 * paint calls LayOut afresh. LayOut measures the tabs from firstIndex_ and returns one rectangle
 * per tab, empty for tabs out of sight, plus the arrow rectangles when scrolling is needed. Since
 * no layout is kept between calls, the setters only clamp, store and Invalidate. Selection always
 * passes through SetTabIndex, which asks CanChange, scrolls firstIndex_ until the tab shows, and
 * then calls Click.
 */
#include "platform/vcl/Tabs.h"

#include <algorithm>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Text.h"
#include "platform/vcl/CommonControlPaint.h"
#include "platform/vcl/ScrollBars.h"

namespace {
constexpr int kSlant = 6;   // the slanted edge of a tab, each side
constexpr int kPad = 3;     // text padding inside the slants
constexpr int kArrow = 16;  // width of each scroll arrow
}  // namespace

TTabSet::TTabSet(TComponent *AOwner) : TCustomControl(AOwner), tabs_(new TStringList) {
  SetBounds(0, 0, 185, 21);
  ControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks, csOpaque};
  // Every edit of the list comes back through TabsChanged, which keeps tabIndex_ and firstIndex_
  // within the new count.
  tabs_->OnChange = [this](TObject *) { TabsChanged(); };
}

TTabSet::~TTabSet() {
  // Cleared before the delete so that a change notification raised while the list is destroyed
  // cannot reach TabsChanged on a control being torn down.
  tabs_->OnChange = nullptr;
  delete tabs_;
}

void TTabSet::TabsChanged() {
  int n = tabs_->Count;
  // Example: five tabs with tabIndex_ 4, two of them deleted, give tabIndex_ 2. An empty list
  // gives -1 (no selection) and leaves firstIndex_ at 0.
  if (tabIndex_ >= n) tabIndex_ = n - 1;
  if (firstIndex_ >= n) firstIndex_ = std::max(n - 1, 0);
  Invalidate();
}

void TTabSet::BoundsChanged() {
  TCustomControl::BoundsChanged();
  Invalidate();
}

void TTabSet::SetFirstIndex(int v) {
  int n = tabs_->Count;
  // With no tabs the range is 0..0, so FirstIndex is 0 then. The early return spares a repaint
  // when clamping leaves the value unchanged.
  v = std::clamp(v, 0, std::max(n - 1, 0));
  if (v == firstIndex_) return;
  firstIndex_ = v;
  Invalidate();
}

void TTabSet::SetStartMargin(int v) {
  startMargin_ = v;
  Invalidate();
}

void TTabSet::SetEndMargin(int v) {
  endMargin_ = v;
  Invalidate();
}

void TTabSet::SetTabHeight(int v) {
  tabHeight_ = std::max(v, 0);
  Invalidate();
}

void TTabSet::SetStyle(TTabStyle v) {
  style_ = v;
  Invalidate();
}

void TTabSet::SetSelectedColor(TColor v) {
  selectedColor_ = v;
  Invalidate();
}

void TTabSet::SetUnselectedColor(TColor v) {
  unselectedColor_ = v;
  Invalidate();
}

void TTabSet::SetBackgroundColor(TColor v) {
  backgroundColor_ = v;
  Invalidate();
}

void TTabSet::MeasureTab(int Index, int &TabWidth) {
  if (OnMeasureTab) OnMeasureTab(this, Index, TabWidth);
}

int TTabSet::TabWidthOf(int Index) const {
  int w = TextExtent(Font, tabs_->Strings[Index]).cx;
  if (style_ == tsOwnerDraw) const_cast<TTabSet *>(this)->MeasureTab(Index, w);
  // Example: text 40 pixels wide gives 40 + 2*(6+3) = 58. An owner-draw handler replaces the text
  // width, and a negative answer counts as 0. The const_cast is needed because MeasureTab is a
  // non-const virtual that fires the event.
  return std::max(w, 0) + 2 * (kSlant + kPad);
}

TTabSet::Layout TTabSet::LayOut() const {
  Layout l;
  int n = tabs_->Count;
  l.tabs.assign(static_cast<size_t>(n), RECT{0, 0, 0, 0});
  // Tabs are never taller than the control. With a height of 0 every rectangle is empty, so every
  // tab counts as hidden.
  int h = std::min(tabHeight_, height_);
  int limit = width_ - endMargin_;
  // This first pass decides whether arrows are needed. They are when the tabs from firstIndex_
  // would run past the end margin, or when some tabs are already scrolled off to the left.
  if (AutoScroll) {
    int x = startMargin_;
    for (int i = firstIndex_; i < n && !l.arrows; ++i) {
      x += TabWidthOf(i);
      if (x > limit) l.arrows = true;
    }
    if (firstIndex_ > 0) l.arrows = true;
  }
  if (l.arrows) {
    // The arrows take 2*kArrow at the right edge, so the tabs get that much less room. Example:
    // width 185 and end margin 5 give a limit of 180 without arrows and 148 with them, with the
    // arrows at 153..169 and 169..185.
    limit = width_ - 2 * kArrow - endMargin_;
    l.left = RECT{width_ - 2 * kArrow, 0, width_ - kArrow, h};
    l.right = RECT{width_ - kArrow, 0, width_, h};
  }
  int x = startMargin_;
  for (int i = firstIndex_; i < n; ++i) {
    int w = TabWidthOf(i);
    // The tab at firstIndex_ is placed even when it alone overruns the limit, so some tab shows
    // whenever there is room in height. Tabs before firstIndex_ keep empty rectangles.
    if (x + w > limit && i > firstIndex_) break;
    l.tabs[static_cast<size_t>(i)] = RECT{x, 0, x + w, h};
    x += w;
  }
  return l;
}

int TTabSet::GetVisibleTabs() const {
  Layout l = LayOut();
  return static_cast<int>(std::count_if(l.tabs.begin(), l.tabs.end(), [](const RECT &r) { return !IsRectEmpty(&r); }));
}

RECT TTabSet::ItemRect(int Index) const {
  Layout l = LayOut();
  // An index outside the list gets an empty rectangle rather than an exception.
  if (Index < 0 || Index >= static_cast<int>(l.tabs.size())) return RECT{0, 0, 0, 0};
  return l.tabs[static_cast<size_t>(Index)];
}

int TTabSet::ItemAtPos(POINT Pos) const {
  Layout l = LayOut();
  for (size_t i = 0; i < l.tabs.size(); ++i)
    if (!IsRectEmpty(&l.tabs[i]) && PtInRect(&l.tabs[i], Pos)) return static_cast<int>(i);
  return -1;
}

bool TTabSet::CanChange(int NewIndex) {
  bool allow = true;
  // The handler sees the proposed index and may clear allow to veto the change. With no handler,
  // every change goes through.
  if (OnChange) OnChange(this, NewIndex, allow);
  return allow;
}

void TTabSet::SetTabIndex(int Value) {
  if (Value == tabIndex_) return;
  // The equality test runs before this check, so setting the current index again neither throws
  // nor fires events.
  if (Value < -1 || Value >= tabs_->Count) throw Exception("Tab index out of bounds");
  if (!CanChange(Value)) return;
  tabIndex_ = Value;
  // Bring the new tab into sight.
  if (Value >= 0) {
    // A tab to the left of the view becomes the first shown. A tab to the right scrolls
    // firstIndex_ forward one tab at a time, rerunning the layout at each step, until the tab gets
    // a rectangle or becomes the first shown.
    if (Value < firstIndex_) firstIndex_ = Value;
    while (firstIndex_ < Value && IsRectEmpty(&LayOut().tabs[static_cast<size_t>(Value)])) ++firstIndex_;
  }
  Invalidate();
  // Click runs only for a change that OnChange allowed, after the repaint has been requested.
  Click();
}

void TTabSet::SelectNext(bool Direction) {
  int n = tabs_->Count;
  if (n < 2) return;
  // Wraps both ways. With four tabs, forward from 3 gives (3+1)%4 = 0 and backward from 0 gives
  // (0+3)%4 = 3. With no selection, the first tab is chosen in either direction.
  int i = tabIndex_ < 0 ? 0 : (tabIndex_ + (Direction ? 1 : n - 1)) % n;
  SetTabIndex(i);
}

void TTabSet::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    POINT p{X, Y};
    Layout l = LayOut();
    if (l.arrows && PtInRect(&l.left, p)) {
      // SetFirstIndex clamps at 0, so the left arrow does nothing at the start.
      SetFirstIndex(firstIndex_ - 1);
    } else if (l.arrows && PtInRect(&l.right, p)) {
      int n = tabs_->Count;
      // Scrolls right only while the last tab is still hidden, so the row stops once that tab
      // shows.
      if (n > 0 && IsRectEmpty(&l.tabs[static_cast<size_t>(n - 1)])) SetFirstIndex(firstIndex_ + 1);
    } else {
      int i = ItemAtPos(p);
      // A click on the selected tab or on empty space changes nothing. The base handler still runs
      // afterwards for every button.
      if (i >= 0 && i != tabIndex_) SetTabIndex(i);
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TTabSet::DrawTab(TCanvas *TabCanvas, const RECT &R, int Index, bool Selected) {
  if (OnDrawTab) OnDrawTab(this, TabCanvas, R, Index, Selected);
}

void TTabSet::Paint() {
  HDC dc = Canvas->Handle;
  Layout l = LayOut();
  RECT client = ClientRect();
  FillSolid(dc, client, ColorToRGB(backgroundColor_));
  // The line the tabs hang from: the edge of the sheet above.
  HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
  HGDIOBJ oldPen = SelectObject(dc, reinterpret_cast<HGDIOBJ>(dark));
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, width_, 0);
  auto paintTab = [&](int i, bool selected) {
    RECT r = l.tabs[static_cast<size_t>(i)];
    // The top corners sit on the line at full width and the bottom corners are pulled in by
    // kSlant, which gives the trapezoid.
    POINT pts[4] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1 - kSlant, r.bottom - 1},
                    {r.left + kSlant, r.bottom - 1}};
    HBRUSH b = CreateSolidBrush(ColorToRGB(selected ? selectedColor_ : unselectedColor_));
    HGDIOBJ oldBrush = SelectObject(dc, reinterpret_cast<HGDIOBJ>(b));
    Polygon(dc, pts, 4);
    SelectObject(dc, oldBrush);
    DeleteObject(reinterpret_cast<HGDIOBJ>(b));
    if (selected) {
      // The selected tab is part of the sheet: no line along its top.
      HPEN face = CreatePen(PS_SOLID, 1, ColorToRGB(selectedColor_));
      HGDIOBJ p = SelectObject(dc, reinterpret_cast<HGDIOBJ>(face));
      MoveToEx(dc, r.left + 1, r.top, nullptr);
      LineTo(dc, r.right - 1, r.top);
      SelectObject(dc, p);
      DeleteObject(reinterpret_cast<HGDIOBJ>(face));
    }
    // The face lies between the slants, inset by kPad. Both the text and the owner drawing are
    // confined to it.
    RECT face{r.left + kSlant + kPad, r.top + 1, r.right - kSlant - kPad, r.bottom - 1};
    if (style_ == tsOwnerDraw) {
      // SaveDC/RestoreDC undo whatever the handler selects into the DC, so the outline pen used
      // for the remaining tabs is unaffected.
      int saved = SaveDC(dc);
      DrawTab(Canvas, face, i, selected);
      RestoreDC(dc, saved);
    } else {
      COLORREF c = Enabled ? ColorToRGB(Font->Color) : GetSysColor(COLOR_GRAYTEXT);
      DrawTextIn(dc, Font, tabs_->Strings[i], face, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX, c);
    }
  };
  for (size_t i = 0; i < l.tabs.size(); ++i)
    if (!IsRectEmpty(&l.tabs[i]) && static_cast<int>(i) != tabIndex_) paintTab(static_cast<int>(i), false);
  if (tabIndex_ >= 0 && tabIndex_ < static_cast<int>(l.tabs.size()) &&
      !IsRectEmpty(&l.tabs[static_cast<size_t>(tabIndex_)]))
    paintTab(tabIndex_, true);
  SelectObject(dc, oldPen);
  DeleteObject(reinterpret_cast<HGDIOBJ>(dark));
  if (l.arrows) {
    int n = tabs_->Count;
    // The left arrow gets firstIndex_ > 0 and the right arrow gets whether the last tab is hidden.
    // These are the same tests MouseDown uses before it scrolls.
    PaintArrowButton(dc, l.left, false, false, firstIndex_ > 0, false);
    PaintArrowButton(dc, l.right, false, true, n > 0 && IsRectEmpty(&l.tabs[static_cast<size_t>(n - 1)]), false);
  }
}

void TTabSet::Dispatch(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  if (m.Msg == WM_ERASEBKGND) {  // Paint fills everything
    // A nonzero result reports the background as erased, so no separate erase runs before Paint.
    m.Result = 1;
    return;
  }
  TCustomControl::Dispatch(Message);
}
