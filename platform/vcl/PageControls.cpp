/*
 * Implements the tab strip shared by TTabControl and TPageControl, and those two controls.
 * TCustomTabControl asks a subclass only for TabCount and TabText, and it recomputes the whole
 * layout with LayOut on every paint, hit test and query; an empty tab rectangle means that tab is
 * out of sight. The selection lives in tabIndex_: SetTabIndex changes it silently, while
 * UserSelect asks OnChanging first and fires OnChange after. TTabControl keeps captions in items_
 * and reports inserts and deletes, so the selection follows its tab. TPageControl keeps every
 * TTabSheet in pages_ but gives tabs only to pages whose tab is visible, so PageTab and TabPage
 * translate between tab and page positions.
 */
#include "platform/vcl/PageControls.h"

#include <algorithm>

#include "platform/gdi/Draw.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Text.h"
#include "platform/vcl/CommonControlPaint.h"
#include "platform/vcl/ScrollBars.h"

namespace {
constexpr int kEdge = 2;       // room left of the first tab and above the top row
constexpr int kPad = 6;        // text padding inside a tab, each side
constexpr int kArrow = 16;     // width of each scroll arrow
constexpr int kBodyInset = 4;  // the display rectangle inside the body's edge
}  // namespace

// ------------------------------------------------------------ layout

TCustomTabControl::TCustomTabControl(TComponent *AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 289, 193);
  TabStop = true;
  Color = clBtnFace;
  // Accepts child controls, which AlignControls fits into the display rectangle.
  ControlStyle = TControlStyle{csAcceptsControls, csDoubleClicks, csOpaque};
}

int TCustomTabControl::TextWidth(const AnsiString &s) const { return TextExtent(Font, s).cx; }

int TCustomTabControl::TabRowHeight() const {
  // A TabHeight above zero overrides the height taken from the font.
  if (tabHeight_ > 0) return tabHeight_;
  return FontLineHeight(Font) + 6;
}

TCustomTabControl::Layout TCustomTabControl::LayOut() const {
  Layout l;
  int n = TabCount();
  l.tabs.assign(static_cast<size_t>(n), RECT{0, 0, 0, 0});
  l.rowHeight = TabRowHeight();
  std::vector<int> widths(static_cast<size_t>(n));
  int total = 0;
  for (int i = 0; i < n; ++i) {
    // A fixed TabWidth if set, otherwise the caption width plus padding on both sides.
    widths[static_cast<size_t>(i)] = tabWidth_ > 0 ? tabWidth_ : TextWidth(TabText(i)) + 2 * kPad;
    total += widths[static_cast<size_t>(i)];
  }
  // The room left between the two edge margins.
  int avail = width_ - 2 * kEdge;
  // Row r counts from the body outwards; y of a row's top edge.
  std::vector<int> rowOf(static_cast<size_t>(n), 0), xOf(static_cast<size_t>(n), 0);
  int first = 0;
  if (n == 0) {
    l.rows = 0;
  } else if (multiLine_) {
    int x = kEdge, row = 0;
    for (int i = 0; i < n; ++i) {
      int w = widths[static_cast<size_t>(i)];
      // Wraps when a tab would pass the right margin, but never for the first tab of a row, so a
      // tab wider than the room still gets a row of its own. Example: width 200 gives 196 px; tabs
      // of 80 px go at x 2 and 82, and the third (162 + 80 > 198) starts row 1.
      if (x > kEdge && x + w > kEdge + avail) {
        ++row;
        x = kEdge;
      }
      rowOf[static_cast<size_t>(i)] = row;
      xOf[static_cast<size_t>(i)] = x;
      x += w;
    }
    l.rows = row + 1;
  } else {
    l.rows = 1;
    l.scroll = total > avail;
    // Tabs before first keep empty rectangles and stay out of sight; firstTab_ is clamped to the
    // present count.
    first = l.scroll ? std::clamp(firstTab_, 0, n - 1) : 0;
    int x = kEdge;
    for (int i = first; i < n; ++i) {
      xOf[static_cast<size_t>(i)] = x;
      x += widths[static_cast<size_t>(i)];
    }
  }
  // The band holds the top margin plus every row; with no tabs there is no band.
  l.bandHeight = l.rows > 0 ? kEdge + l.rows * l.rowHeight : 0;
  // When scrolling, tabs must end left of the two arrow buttons.
  int limit = l.scroll ? width_ - 2 * kArrow : width_;
  for (int i = first; i < n; ++i) {
    int row = rowOf[static_cast<size_t>(i)];
    // Row 0 touches the body; the others stand further out.
    int top = tabPosition_ == tpTop ? l.bandHeight - (row + 1) * l.rowHeight
                                    : height_ - l.bandHeight + row * l.rowHeight;
    // With 20 px rows and two rows the band is 42 px. On top, row 0 starts at 22 and row 1 at 2;
    // at the bottom of a 193 px control, row 0 starts at 151 and row 1 at 171.
    RECT r{xOf[static_cast<size_t>(i)], top, xOf[static_cast<size_t>(i)] + widths[static_cast<size_t>(i)],
           top + l.rowHeight};
    if (l.scroll && r.right > limit) break;  // the rest are out of sight
    l.tabs[static_cast<size_t>(i)] = r;
  }
  if (l.scroll) {
    // The arrows sit at the far right of the row that touches the body.
    int top = tabPosition_ == tpTop ? l.bandHeight - l.rowHeight : height_ - l.bandHeight;
    l.left = RECT{width_ - 2 * kArrow, top, width_ - kArrow, top + l.rowHeight};
    l.right = RECT{width_ - kArrow, top, width_, top + l.rowHeight};
  }
  return l;
}

RECT TCustomTabControl::TabRect(int Index) const {
  Layout l = LayOut();
  // An index out of range and a hidden tab both give an empty rectangle.
  if (Index < 0 || Index >= static_cast<int>(l.tabs.size())) return RECT{0, 0, 0, 0};
  return l.tabs[static_cast<size_t>(Index)];
}

int TCustomTabControl::IndexOfTabAt(int X, int Y) const {
  Layout l = LayOut();
  POINT p{X, Y};
  // A point on an arrow never selects a tab.
  if (l.scroll && (PtInRect(&l.left, p) || PtInRect(&l.right, p))) return -1;
  for (size_t i = 0; i < l.tabs.size(); ++i)
    if (!IsRectEmpty(&l.tabs[i]) && PtInRect(&l.tabs[i], p)) return static_cast<int>(i);
  return -1;
}

int TCustomTabControl::RowCount() const { return LayOut().rows; }

RECT TCustomTabControl::DisplayRectOf() const {
  Layout l = LayOut();
  RECT r{0, 0, width_, height_};
  if (tabPosition_ == tpTop) r.top += l.bandHeight;
  else r.bottom -= l.bandHeight;
  // Example: at 289 by 193 with one 20 px row on top, the band is 22 px, giving {4, 26, 285, 189}.
  InflateRect(&r, -kBodyInset, -kBodyInset);
  // A control too small for the inset gets an empty rectangle, not an inverted one.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

void TCustomTabControl::AlignControls(RECT &Rect) {
  // Aligned children, pages included, get the display rectangle instead of the whole client area.
  Rect = DisplayRectOf();
  TCustomControl::AlignControls(Rect);
}

void TCustomTabControl::FontChanged() {
  TCustomControl::FontChanged();
  // Tab widths and the row height follow the font.
  TabsChanged();
}

void TCustomTabControl::BoundsChanged() {
  TCustomControl::BoundsChanged();
  // LayOut reads width_ and height_ directly, so a repaint is enough for the tabs to follow the
  // new size.
  Invalidate();
}

void TCustomTabControl::SetMultiLine(bool v) {
  if (v == multiLine_) return;
  multiLine_ = v;
  TabsChanged();
}

void TCustomTabControl::SetTabPosition(TTabPosition v) {
  if (v == tabPosition_) return;
  tabPosition_ = v;
  TabsChanged();
}

void TCustomTabControl::SetTabHeight(int v) {
  // Negative values count as 0, which means the size comes from the font or caption; an unchanged
  // value skips the relayout.
  v = std::max(v, 0);
  if (v == tabHeight_) return;
  tabHeight_ = v;
  TabsChanged();
}

void TCustomTabControl::SetTabWidth(int v) {
  v = std::max(v, 0);
  if (v == tabWidth_) return;
  tabWidth_ = v;
  TabsChanged();
}

void TCustomTabControl::SetOwnerDraw(bool v) {
  // Affects drawing only; the layout does not depend on it.
  ownerDraw_ = v;
  Invalidate();
}

void TCustomTabControl::TabsChanged() {
  int n = TabCount();
  // When the count shrinks, a selection past the end is dropped rather than moved, and the first
  // shown tab becomes the last tab.
  if (tabIndex_ >= n) tabIndex_ = -1;
  if (firstTab_ >= n) firstTab_ = std::max(n - 1, 0);
  if (hot_ >= n) hot_ = -1;
  // The band height can change with the row count, so the display rectangle and the children in it
  // are realigned.
  Realign();
  Invalidate();
}

void TCustomTabControl::TabInserted(int Index) {
  // Example: with tab 2 selected, an insert at 1 moves the selection to 3; a selection of -1 stays
  // -1.
  if (tabIndex_ >= Index && tabIndex_ >= 0) ++tabIndex_;
  TabsChanged();
}

void TCustomTabControl::TabDeleted(int Index) {
  // Deleting the selected tab leaves no selection, and no OnChange fires.
  if (tabIndex_ == Index) tabIndex_ = -1;
  else if (tabIndex_ > Index) --tabIndex_;
  TabsChanged();
}

// ------------------------------------------------------------ selection

void TCustomTabControl::SetTabIndex(int Value) {
  // Any value out of range means no selection. Nothing here fires OnChanging or OnChange;
  // UserSelect adds those.
  if (Value < -1 || Value >= TabCount()) Value = -1;
  if (Value == tabIndex_) return;
  tabIndex_ = Value;
  // Scroll the row so that the selected tab shows.
  if (Value >= 0 && !multiLine_) {
    // A tab left of the first shown tab becomes the first. For a tab to the right, the first tab
    // advances one step at a time, with a fresh layout each step, until the tab gets a rectangle.
    if (Value < firstTab_) firstTab_ = Value;
    while (firstTab_ < Value && IsRectEmpty(&LayOut().tabs[static_cast<size_t>(Value)])) ++firstTab_;
  }
  Invalidate();
}

bool TCustomTabControl::CanChange() {
  bool allow = true;
  // A handler clears allow to keep the current tab.
  if (OnChanging) OnChanging(this, allow);
  return allow;
}

void TCustomTabControl::Change() {
  if (OnChange) OnChange(this);
}

bool TCustomTabControl::UserSelect(int Index) {
  // An index out of range, the tab already selected or a veto gives false and fires no events.
  if (Index < 0 || Index >= TabCount() || Index == tabIndex_) return false;
  if (!CanChange()) return false;
  SetTabIndex(Index);
  // The new tab is painted before OnChange runs.
  Update();
  Change();
  return true;
}

bool TCustomTabControl::SelectNextTab(bool GoForward) {
  int n = TabCount();
  if (n == 0) return false;
  // Wraps both ways: adding n - 1 modulo n steps back, so with 4 tabs, stepping backward from 0
  // lands on 3. With no selection it starts at the first or the last tab.
  int i = tabIndex_ < 0 ? (GoForward ? 0 : n - 1) : (tabIndex_ + (GoForward ? 1 : n - 1)) % n;
  return UserSelect(i);
}

// ------------------------------------------------------------ painting

void TCustomTabControl::PaintTab(HDC dc, int index, RECT r, bool selected, bool hot) {
  bool top = tabPosition_ == tpTop;
  if (selected) {
    // The selected tab grows 2 px on each side, 2 px outward and 1 px into the body, so it
    // overlaps its neighbours and covers the body's edge; this is why Paint draws it last.
    InflateRect(&r, 2, 0);
    if (top) {
      r.top -= 2;
      r.bottom += 1;
    } else {
      r.top -= 1;
      r.bottom += 2;
    }
  }
  FillSolid(dc, r, ColorToRGB(Color));
  RECT e = r;
  // The side facing the body gets no edge.
  DrawEdge(dc, &e, EDGE_RAISED, BF_LEFT | BF_RIGHT | (top ? BF_TOP : BF_BOTTOM) | BF_SOFT);
  RECT face = r;
  InflateRect(&face, -2, 0);
  if (top) face.top += 2; else face.bottom -= 2;
  if (ownerDraw_ && OnDrawTab) {
    // The handler draws on Canvas, which is lent this DC clipped to the face. SaveDC and RestoreDC
    // undo the clipping and anything else the handler changes in the DC.
    int saved = SaveDC(dc);
    IntersectClipRect(dc, face.left, face.top, face.right, face.bottom);
    Canvas->Handle = dc;
    OnDrawTab(this, index, face, selected);
    Canvas->Handle = nullptr;
    RestoreDC(dc, saved);
    return;
  }
  // Disabled grey wins over hot tracking, which wins over the font colour.
  COLORREF text = !Enabled ? GetSysColor(COLOR_GRAYTEXT)
                  : hot    ? GetSysColor(COLOR_HOTLIGHT)
                           : ColorToRGB(Font->Color);
  DrawTextIn(dc, Font, TabText(index), face, DT_SINGLELINE | DT_CENTER | DT_VCENTER, text);
  if (selected && Focused()) {
    RECT f = face;
    InflateRect(&f, -1, -2);
    DrawFocusRect(dc, &f);
  }
}

void TCustomTabControl::Paint() {
  HDC dc = Canvas->Handle;
  Layout l = LayOut();
  RECT client = ClientRect();
  // The band behind the tabs takes the parent's colour, the body ours.
  TColor back = parent_ ? parent_->Color() : Color();
  FillSolid(dc, client, ColorToRGB(back));
  RECT body = client;
  if (tabPosition_ == tpTop) body.top += l.bandHeight;
  else body.bottom -= l.bandHeight;
  if (l.rows > 0) {
    if (tabPosition_ == tpTop) body.top -= 0;
  }
  // The body is filled and edged after the band, and the tabs are then drawn over its edge.
  FillSolid(dc, body, ColorToRGB(Color));
  RECT e = body;
  DrawEdge(dc, &e, EDGE_RAISED, BF_RECT | BF_SOFT);
  int saved = SaveDC(dc);
  // The tabs are clipped away from the arrow buttons; RestoreDC removes this clip before the
  // arrows are painted.
  if (l.scroll) ExcludeClipRect(dc, l.left.left, l.left.top, l.right.right, l.right.bottom);
  for (size_t i = 0; i < l.tabs.size(); ++i) {
    int idx = static_cast<int>(i);
    // Unselected tabs come first, hidden ones skipped, so the larger selected tab is painted over
    // them.
    if (idx == tabIndex_ || IsRectEmpty(&l.tabs[i])) continue;
    PaintTab(dc, idx, l.tabs[i], false, HotTrack && idx == hot_);
  }
  if (tabIndex_ >= 0 && tabIndex_ < static_cast<int>(l.tabs.size()) &&
      !IsRectEmpty(&l.tabs[static_cast<size_t>(tabIndex_)]))
    PaintTab(dc, tabIndex_, l.tabs[static_cast<size_t>(tabIndex_)], true, false);
  RestoreDC(dc, saved);
  if (l.scroll) {
    int n = TabCount();
    // The left arrow is enabled while tabs are scrolled off to the left, the right arrow while the
    // last tab has no rectangle.
    PaintArrowButton(dc, l.left, false, false, Enabled && firstTab_ > 0, false);
    PaintArrowButton(dc, l.right, false, true,
                     Enabled && n > 0 && IsRectEmpty(&l.tabs[static_cast<size_t>(n - 1)]), false);
  }
}

// ------------------------------------------------------------ messages

void TCustomTabControl::Dispatch(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
      Layout l = LayOut();
      if (l.scroll && PtInRect(&l.left, p)) {
        // Each arrow click scrolls by one tab. The right arrow works only while the last tab is
        // still hidden, so the strip never scrolls past it.
        if (firstTab_ > 0) --firstTab_;
        Invalidate();
        break;
      }
      if (l.scroll && PtInRect(&l.right, p)) {
        int n = TabCount();
        if (n > 0 && IsRectEmpty(&l.tabs[static_cast<size_t>(n - 1)])) ++firstTab_;
        Invalidate();
        break;
      }
      int i = IndexOfTabAt(p.x, p.y);
      if (i >= 0) UserSelect(i);
      break;
    }
    case WM_MOUSEMOVE:
      if (HotTrack) {
        int i = IndexOfTabAt(GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam));
        if (i != hot_) {
          hot_ = i;
          // A leave notice is requested each time the hot tab changes, so WM_MOUSELEAVE arrives
          // later to clear it.
          TRACKMOUSEEVENT t{sizeof(TRACKMOUSEEVENT), TME_LEAVE, handle_, HOVER_DEFAULT};
          TrackMouseEvent(&t);
          Invalidate();
        }
      }
      break;
    case WM_MOUSELEAVE:
      if (hot_ != -1) {
        hot_ = -1;
        Invalidate();
      }
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Invalidate();
      break;
    case WM_GETDLGCODE:
      m.Result = DLGC_WANTARROWS;
      return;
    case CM_DIALOGKEY:
      // Ctrl+Tab and Ctrl+Shift+Tab while the focus is on the control or
      // inside it step through the tabs.
      if (m.WParam == VK_TAB && GetKeyState(VK_CONTROL) < 0 && handle_) {
        HWND f = GetFocus();
        if (f && (f == handle_ || IsChild(handle_, f))) {
          // A negative GetKeyState means the key is down; with Shift up the step goes forward.
          SelectNextTab(GetKeyState(VK_SHIFT) >= 0);
          // A result of 1 marks the key as used.
          m.Result = 1;
          return;
        }
      }
      break;
    default:
      break;
  }
  // Every case that breaks, clicks included, still reaches the base Dispatch. Only WM_GETDLGCODE
  // and a handled Ctrl+Tab return early.
  TCustomControl::Dispatch(Message);
}

void TCustomTabControl::DefaultHandler(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  switch (m.Msg) {
    case WM_KEYDOWN:
      // Left and Right step one tab without wrapping; with no selection, either key picks tab 0.
      // The key is swallowed even when nothing changes.
      if (m.WParam == VK_LEFT || m.WParam == VK_RIGHT) {
        int n = TabCount();
        int i = tabIndex_ + (m.WParam == VK_RIGHT ? 1 : -1);
        if (tabIndex_ < 0) i = 0;
        if (i >= 0 && i < n) UserSelect(i);
        return;
      }
      break;
    // These TCM_ messages answer tab control queries from the computed layout.
    case TCM_GETITEMCOUNT: m.Result = TabCount(); return;
    case TCM_GETITEMRECT: {
      int i = static_cast<int>(m.WParam);
      if (i < 0 || i >= TabCount() || !m.LParam) {
        m.Result = FALSE;
        return;
      }
      *reinterpret_cast<RECT *>(m.LParam) = TabRect(i);
      m.Result = TRUE;
      return;
    }
    case TCM_GETCURSEL: m.Result = tabIndex_; return;
    case TCM_SETCURSEL: {
      // Returns the previous selection; SetTabIndex fires no events.
      m.Result = tabIndex_;
      SetTabIndex(static_cast<int>(m.WParam));
      return;
    }
    case TCM_HITTEST: {
      auto *info = reinterpret_cast<TCHITTESTINFO *>(m.LParam);
      if (!info) {
        m.Result = -1;
        return;
      }
      int i = IndexOfTabAt(info->pt.x, info->pt.y);
      info->flags = i >= 0 ? TCHT_ONITEM : TCHT_NOWHERE;
      // -1 when no tab is hit, with flags TCHT_NOWHERE.
      m.Result = i;
      return;
    }
    case TCM_ADJUSTRECT: {
      auto *r = reinterpret_cast<RECT *>(m.LParam);
      if (!r) return;
      RECT d = DisplayRectOf();
      // The margins between the window and the display rectangle on each side; in the example
      // above, dl = 4, dt = 26, dr = 4 and db = 4.
      int dl = d.left, dt = d.top, dr = width_ - d.right, db = height_ - d.bottom;
      // A nonzero WParam grows a display rectangle into a window rectangle; zero shrinks a window
      // rectangle into a display rectangle.
      if (m.WParam) {
        r->left -= dl, r->top -= dt, r->right += dr, r->bottom += db;
      } else {
        r->left += dl, r->top += dt, r->right -= dr, r->bottom -= db;
      }
      return;
    }
    case TCM_GETROWCOUNT: m.Result = RowCount(); return;
    default:
      break;
  }
  TCustomControl::DefaultHandler(Message);
}

// ------------------------------------------------------------ TTabControl

void TTabStrings::Insert(int Index, const AnsiString &S) {
  auto &v = control_->items_;
  // Index may equal the count, which appends.
  if (Index < 0 || Index > static_cast<int>(v.size())) IndexError(Index);
  v.insert(v.begin() + Index, TTabControl::Item{S, nullptr});
  // Reported after the insert, so the selection index shifts with its tab.
  control_->TabInserted(Index);
}

void TTabStrings::Delete(int Index) {
  auto &v = control_->items_;
  if (Index < 0 || Index >= static_cast<int>(v.size())) IndexError(Index);
  v.erase(v.begin() + Index);
  control_->TabDeleted(Index);
}

void TTabStrings::Clear() {
  control_->items_.clear();
  // The selection is cleared directly, and no OnChange fires.
  control_->tabIndex_ = -1;
  control_->TabsChanged();
}

AnsiString TTabStrings::Get(int Index) const {
  if (Index < 0 || Index >= GetCount()) IndexError(Index);
  return control_->items_[static_cast<size_t>(Index)].text;
}

void TTabStrings::Put(int Index, const AnsiString &S) {
  if (Index < 0 || Index >= GetCount()) IndexError(Index);
  control_->items_[static_cast<size_t>(Index)].text = S;
  // A new caption can change the tab's width.
  control_->TabsChanged();
}

TObject *TTabStrings::GetObject(int Index) const {
  if (Index < 0 || Index >= GetCount()) IndexError(Index);
  return control_->items_[static_cast<size_t>(Index)].object;
}

void TTabStrings::PutObject(int Index, TObject *AObject) {
  if (Index < 0 || Index >= GetCount()) IndexError(Index);
  // Objects are not drawn, so no relayout is needed.
  control_->items_[static_cast<size_t>(Index)].object = AObject;
}

int TTabStrings::GetCount() const { return static_cast<int>(control_->items_.size()); }

TTabControl::TTabControl(TComponent *AOwner) : TCustomTabControl(AOwner), tabs_(new TTabStrings(this)) {}

// The control owns its TTabStrings.
TTabControl::~TTabControl() { delete tabs_; }

AnsiString TTabControl::TabText(int Index) const {
  if (Index < 0 || Index >= TabCount()) return AnsiString();
  return items_[static_cast<size_t>(Index)].text;
}

// ------------------------------------------------------------ TTabSheet

TTabSheet::TTabSheet(TComponent *AOwner) : TWinControl(AOwner) {
  // Fills its parent's aligned area, which for a page control is the display rectangle; the sheet
  // stays hidden until it is made active.
  Align = alClient;
  Visible = false;
  ControlStyle = TControlStyle{csAcceptsControls};
}

TTabSheet::~TTabSheet() {
  // Leaving the page control lets the control pick another active page.
  if (pageControl_) pageControl_->RemovePage(this);
}

void TTabSheet::SetParent(TWinControl *AParent) {
  auto *pc = dynamic_cast<TPageControl *>(AParent);
  // The sheet leaves the old page control before the window moves and joins the new one
  // afterwards. A parent that is not a TPageControl casts to null, so the sheet then belongs to
  // none; reparenting to the same control inserts nothing.
  if (pageControl_ && pageControl_ != pc) pageControl_->RemovePage(this);
  TWinControl::SetParent(AParent);
  if (pc && pageControl_ != pc) pc->InsertPage(this);
}

void TTabSheet::SetPageControl(TPageControl *v) { SetParent(v); }

int TTabSheet::GetPageIndex() const {
  if (!pageControl_) return -1;
  auto &v = pageControl_->pages_;
  // The position among all pages, hidden tabs included.
  return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

void TTabSheet::SetPageIndex(int v) {
  if (pageControl_) pageControl_->MovePage(this, v);
}

// -1 while the page's tab is hidden.
int TTabSheet::GetTabIndexOf() const { return pageControl_ ? pageControl_->PageTab(this) : -1; }

void TTabSheet::SetTabVisible(bool v) {
  if (v == tabVisible_) return;
  tabVisible_ = v;
  // The tabs after this one are renumbered.
  if (pageControl_) pageControl_->PageTabChanged();
}

void TTabSheet::Dispatch(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  // The caption is the tab text, so tab widths change with it.
  if (m.Msg == CM_TEXTCHANGED && pageControl_) pageControl_->PageTabChanged();
  if (m.Msg == WM_ERASEBKGND) {
    // The page takes its page control's body colour.
    HDC dc = reinterpret_cast<HDC>(m.WParam);
    TColor c = pageControl_ ? pageControl_->Color() : Color();
    FillSolid(dc, ClientRect(), ColorToRGB(c));
    // A nonzero result tells the window layer that the background is erased.
    m.Result = 1;
    return;
  }
  TWinControl::Dispatch(Message);
}

// ------------------------------------------------------------ TPageControl

TPageControl::TPageControl(TComponent *AOwner) : TCustomTabControl(AOwner) {}

TPageControl::~TPageControl() {
  // The pages are freed with the children; they no longer report here.
  for (TTabSheet *p : pages_) p->pageControl_ = nullptr;
  pages_.clear();
  active_ = nullptr;
}

TTabSheet *TPageControl::GetPage(int Index) const {
  if (Index < 0 || Index >= static_cast<int>(pages_.size()))
    throw EStringListError(Format("List index out of bounds (%d)", Index));
  return pages_[static_cast<size_t>(Index)];
}

int TPageControl::TabCount() const {
  // Only pages with a visible tab are counted.
  return static_cast<int>(std::count_if(pages_.begin(), pages_.end(), [](TTabSheet *p) { return p->tabVisible_; }));
}

TTabSheet *TPageControl::TabPage(int Tab) const {
  if (Tab < 0) return nullptr;
  for (TTabSheet *p : pages_)
    if (p->tabVisible_ && Tab-- == 0) return p;
  return nullptr;
}

int TPageControl::PageTab(const TTabSheet *Page) const {
  int i = 0;
  for (TTabSheet *p : pages_) {
    if (!p->tabVisible_) continue;
    // The reverse mapping: C gives 1 and B gives -1.
    if (p == Page) return i;
    ++i;
  }
  return -1;
}

AnsiString TPageControl::TabText(int Index) const {
  TTabSheet *p = TabPage(Index);
  return p ? p->Caption() : AnsiString();
}

void TPageControl::InsertPage(TTabSheet *Page) {
  Page->pageControl_ = this;
  // New pages go to the end.
  pages_.push_back(Page);
  PageTabChanged();
  // The first page with a visible tab becomes active automatically; later pages do not.
  if (!active_ && Page->tabVisible_) SetActivePage(Page);
}

void TPageControl::RemovePage(TTabSheet *Page) {
  auto it = std::find(pages_.begin(), pages_.end(), Page);
  if (it == pages_.end()) return;
  TTabSheet *next = nullptr;
  if (Page == active_) {
    // The successor is found while the page is still in the list, because the search starts from
    // its position. It comes back as the page itself when no other page has a visible tab.
    next = FindNextPage(Page, true, true);
    if (next == Page) next = nullptr;
  }
  pages_.erase(it);
  Page->pageControl_ = nullptr;
  if (Page == active_) {
    // With active_ null, ShowActive finds no old page to hide.
    active_ = nullptr;
    tabIndex_ = -1;
    if (next) SetActivePage(next);
  }
  PageTabChanged();
}

void TPageControl::MovePage(TTabSheet *Page, int Index) {
  auto it = std::find(pages_.begin(), pages_.end(), Page);
  if (it == pages_.end()) return;
  pages_.erase(it);
  // Clamped against the list without the page, so any index that is too large moves the page to
  // the end.
  Index = std::clamp(Index, 0, static_cast<int>(pages_.size()));
  pages_.insert(pages_.begin() + Index, Page);
  PageTabChanged();
}

void TPageControl::PageTabChanged() {
  // Tab positions shift, so the selected tab is recomputed from the active page.
  tabIndex_ = active_ ? PageTab(active_) : -1;
  TabsChanged();
}

TTabSheet *TPageControl::FindNextPage(TTabSheet *CurrentPage, bool GoForward, bool CheckTabVisible) const {
  int n = static_cast<int>(pages_.size());
  if (n == 0) return nullptr;
  int start = static_cast<int>(std::find(pages_.begin(), pages_.end(), CurrentPage) - pages_.begin());
  // A page not in the list starts from the end when going forward and from the start when going
  // back, so the first step lands on page 0 or on the last page.
  if (start >= n) start = GoForward ? n - 1 : 0;
  int i = start;
  for (int k = 0; k < n; ++k) {
    i = GoForward ? (i + 1) % n : (i + n - 1) % n;
    TTabSheet *p = pages_[static_cast<size_t>(i)];
    // After n steps the search can come round to CurrentPage itself.
    if (!CheckTabVisible || p->tabVisible_) return p;
  }
  return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward) {
  TTabSheet *p = FindNextPage(active_, GoForward, true);
  // Goes through UserSelect, so OnChanging can veto and OnChange fires.
  if (p && p != active_) UserSelect(PageTab(p));
}

void TPageControl::ShowActive(TTabSheet *Page) {
  TTabSheet *old = active_;
  active_ = Page;
  // -1 when the page's tab is hidden.
  tabIndex_ = Page ? PageTab(Page) : -1;
  if (Page) {
    // The new page is placed and shown before the old one is hidden; the old page's OnHide runs
    // before the new page's OnShow.
    Page->SetBoundsRect(DisplayRectOf());
    Page->BringToFront();
    Page->Visible = true;
  }
  if (old && old != Page) {
    old->Visible = false;
    if (old->OnHide) old->OnHide(old);
  }
  if (Page && Page != old && Page->OnShow) Page->OnShow(Page);
  Realign();
  Invalidate();
}

void TPageControl::SetActivePage(TTabSheet *v) {
  // Pages of another control are ignored, and neither OnChanging nor OnChange fires.
  if (v && v->pageControl_ != this) return;
  if (v == active_) return;
  ShowActive(v);
  if (v && !v->tabVisible_) tabIndex_ = -1;
}

// A page position, not a tab position.
int TPageControl::GetActivePageIndex() const { return active_ ? active_->PageIndex : -1; }

void TPageControl::SetActivePageIndex(int v) {
  // A value out of range leaves no page active.
  if (v < 0 || v >= static_cast<int>(pages_.size())) {
    SetActivePage(nullptr);
    return;
  }
  SetActivePage(pages_[static_cast<size_t>(v)]);
}

void TPageControl::SetTabIndex(int Value) {
  // Maps the tab to its page; a tab with no page, -1 included, leaves no page active.
  TTabSheet *p = TabPage(Value);
  if (p == active_) return;
  ShowActive(p);
}
