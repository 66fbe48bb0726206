/*
 * Holds the scroll-bar arithmetic, painting and mouse tracking, and the TScrollBar control built
 * on them. LayOutScrollBar turns a ScrollBarValues scale and a rectangle into arrow, track and
 * thumb rectangles. ScrollBarTracker maps presses, drags and repeat timers on that layout to SB_
 * request codes through Send. ScrollBarMouse fans a control's mouse messages out to several
 * trackers and holds the capture, while WindowBarValues keeps a window's standard bar in step with
 * a scale of its own. A tracker lays the bar out from its values and bounds, so they must be
 * current before each call.
 */
#include "platform/vcl/ScrollBars.h"

#include <algorithm>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Rects.h"
#include "platform/vcl/ControlFrames.h"

// ------------------------------------------------------------ geometry

int ScrollBarValues::MaxPos() const {
  // With a page, this is the last position that still shows a whole page: min 0, max 99 and page
  // 10 give 90. A page larger than the range would fall below min, so the result is held at min.
  int m = page > 0 ? max - page + 1 : max;
  return std::max(m, min);
}

// Clamps to MaxPos rather than max, so a paged bar never scrolls past its last whole page.
int ScrollBarValues::Clamp(int p) const { return std::clamp(p, min, MaxPos()); }

namespace {

constexpr int kMinThumb = 8;

// Along and across the bar, whatever its direction.
int Along(const RECT &r, bool vertical) { return vertical ? r.bottom - r.top : r.right - r.left; }
int Across(const RECT &r, bool vertical) { return vertical ? r.right - r.left : r.bottom - r.top; }
int Coord(POINT p, bool vertical) { return vertical ? p.y : p.x; }
int Start(const RECT &r, bool vertical) { return vertical ? r.top : r.left; }

RECT Segment(const RECT &b, bool vertical, int from, int to) {
  return vertical ? RECT{b.left, from, b.right, to} : RECT{from, b.top, to, b.bottom};
}

}  // namespace

ScrollBarLayout LayOutScrollBar(const ScrollBarValues &v, RECT b) {
  ScrollBarLayout l;
  l.vertical = v.vertical;
  // Each arrow is as long as the bar is thick but at most half its length, so a short bar is all
  // arrows with an empty track.
  int len = Along(b, v.vertical), thick = Across(b, v.vertical);
  int arrow = std::min(thick, len / 2);
  int s = Start(b, v.vertical);
  l.lineUp = Segment(b, v.vertical, s, s + arrow);
  l.lineDown = Segment(b, v.vertical, s + len - arrow, s + len);
  l.track = Segment(b, v.vertical, s + arrow, s + len - arrow);
  int trackLen = len - 2 * arrow;
  int range = v.max - v.min + 1;
  // There is no thumb with one position or none, a track too short, or a page covering the whole
  // range. The arrow and track rectangles are still set, and hasThumb stays false.
  if (range <= 0 || v.max <= v.min || trackLen < kMinThumb) return l;
  if (v.page > 0 && v.page >= range) return l;
  // The thumb is to the track as the page is to the range, or square without a page. Track 100,
  // page 10 and range 100 give 10 pixels, then at least kMinThumb.
  int thumb = v.page > 0 ? static_cast<int>(static_cast<int64_t>(trackLen) * v.page / range) : thick;
  thumb = std::clamp(thumb, kMinThumb, trackLen);
  int steps = v.MaxPos() - v.min;
  // The position spreads over the room the thumb leaves: track 100, thumb 10, positions 0..90 and
  // pos 45 give 90 * 45 / 90 = 45.
  int off = steps > 0 ? static_cast<int>(static_cast<int64_t>(trackLen - thumb) * (v.pos - v.min) / steps) : 0;
  off = std::clamp(off, 0, trackLen - thumb);
  l.thumb = Segment(b, v.vertical, s + arrow + off, s + arrow + off + thumb);
  l.hasThumb = true;
  return l;
}

// Arrows are tested first. A point in the track but off the thumb pages towards its side. Without
// a thumb the track answers None.
ScrollPart ScrollBarLayout::HitTest(POINT p) const {
  if (PtInRect(&lineUp, p)) return ScrollPart::LineUp;
  if (PtInRect(&lineDown, p)) return ScrollPart::LineDown;
  if (!PtInRect(&track, p)) return ScrollPart::None;
  if (!hasThumb) return ScrollPart::None;
  if (PtInRect(&thumb, p)) return ScrollPart::Thumb;
  int c = vertical ? p.y : p.x;
  return c < (vertical ? thumb.top : thumb.left) ? ScrollPart::PageUp : ScrollPart::PageDown;
}

// Inverts the offset formula of LayOutScrollBar, rounding to the nearest step: room 90, steps 90
// and a thumb 45 pixels in give 45. Returns min when the thumb fills the track or there is one
// position.
int ScrollPosFromThumb(const ScrollBarValues &v, const ScrollBarLayout &l, int thumbStart) {
  int room = Along(l.track, v.vertical) - Along(l.thumb, v.vertical);
  int steps = v.MaxPos() - v.min;
  if (room <= 0 || steps <= 0) return v.min;
  int off = std::clamp(thumbStart - Start(l.track, v.vertical), 0, room);
  return v.min + static_cast<int>((static_cast<int64_t>(off) * steps + room / 2) / room);
}

// ------------------------------------------------------------ the window's bar

namespace {

// One scale's position mapped onto another's, proportionally between their
// first and last positions.
int MapScrollPos(const ScrollBarValues &from, const ScrollBarValues &to, int pos) {
  // Mapping from 0..90 to 0..9, position 45 gives (45 * 9 + 45) / 90 = 5. Positions outside the
  // source scale are first held to its ends.
  int64_t fromSteps = from.MaxPos() - from.min, toSteps = to.MaxPos() - to.min;
  if (fromSteps <= 0) return to.min;
  int64_t off = std::clamp<int64_t>(static_cast<int64_t>(pos) - from.min, 0, fromSteps);
  return to.min + static_cast<int>((off * toSteps + fromSteps / 2) / fromSteps);
}

bool SameScale(const ScrollBarValues &a, const ScrollBarValues &b) {
  return a.min == b.min && a.max == b.max && a.page == b.page;
}

bool ReadBar(HWND window, bool vertical, ScrollBarValues *v) {
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(window, vertical ? SB_VERT : SB_HORZ, &si)) return false;
  *v = ScrollBarValues{vertical, si.nMin, si.nMax, static_cast<int>(si.nPage), si.nPos};
  return true;
}

void WriteBar(HWND window, const ScrollBarValues &v, UINT mask) {
  // A negative page is written as 0, since nPage is unsigned. FALSE asks SetScrollInfo not to
  // redraw.
  SCROLLINFO si{sizeof si, mask, v.min, v.max, static_cast<UINT>(std::max(v.page, 0)), v.pos, 0};
  SetScrollInfo(window, v.vertical ? SB_VERT : SB_HORZ, &si, FALSE);
}

}  // namespace

// With no window, the own values are just stored and returned. The whole scale is written when the
// window is new, unreadable, or our scale changed. Otherwise only a changed position is written,
// mapped onto the scale the bar shows.
ScrollBarValues WindowBarValues::Sync(HWND window, const ScrollBarValues &own) {
  if (window == nullptr) {
    window_ = nullptr;
    own_ = shown_ = own;
    return own;
  }
  // What the bar holds now: someone else may have set it since.
  bool known = window == window_ && ReadBar(window, own.vertical, &shown_);
  if (!known || !SameScale(own, own_)) {
    WriteBar(window, own, SIF_RANGE | SIF_PAGE | SIF_POS);
  } else if (own.pos != own_.pos) {
    ScrollBarValues moved = own;
    moved.pos = ShownPos(own.pos);
    WriteBar(window, moved, SIF_POS);
  }
  window_ = window;
  own_ = own;
  // Reads back what Windows accepted, since it may adjust page and position. If that read fails,
  // our own values are assumed.
  if (!ReadBar(window, own.vertical, &shown_)) shown_ = own;
  return shown_;
}

// Turns a position reported by the bar back into our scale; it is the identity while both scales
// match.
int WindowBarValues::OwnPos(int shownPos) const {
  return SameScale(shown_, own_) ? shownPos : MapScrollPos(shown_, own_, shownPos);
}

int WindowBarValues::ShownPos(int ownPos) const {
  return SameScale(shown_, own_) ? ownPos : MapScrollPos(own_, shown_, ownPos);
}

// ------------------------------------------------------------ painting

namespace {

void FillColor(HDC dc, const RECT &r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(reinterpret_cast<HGDIOBJ>(b));
}

// A filled triangle pointing up, down, left or right, centred in r.
void PaintArrowGlyph(HDC dc, RECT r, bool vertical, bool towardsEnd, COLORREF c) {
  int w = r.right - r.left, h = r.bottom - r.top;
  // A 16 by 16 button gives size 4 and centre 7, 7. A down arrow then fills rows 9, 8, 7 and 6
  // with 1, 3, 5 and 7 pixels.
  int size = std::max(1, std::min(w, h) / 4);  // rows of the triangle
  int cx = r.left + (w - 1) / 2, cy = r.top + (h - 1) / 2;
  // Row i is 2i + 1 pixels wide: the tip (row 0) lies on the side the arrow
  // points to.
  for (int i = 0; i < size; ++i) {
    int half = i;
    if (vertical) {
      int y = towardsEnd ? cy + size / 2 - i : cy - size / 2 + i;
      for (int x = cx - half; x <= cx + half; ++x) SetPixelV(dc, x, y, c);
    } else {
      int x = towardsEnd ? cx + size / 2 - i : cx - size / 2 + i;
      for (int y = cy - half; y <= cy + half; ++y) SetPixelV(dc, x, y, c);
    }
  }
}

}  // namespace

void PaintArrowButton(HDC dc, RECT r, bool vertical, bool towardsEnd, bool enabled, bool pressed) {
  // An empty rectangle paints nothing. Pressed buttons get a flat sunken edge and a glyph shifted
  // one pixel. Disabled ones get an embossed glyph: the highlight offset under the shadow.
  if (r.right <= r.left || r.bottom <= r.top) return;
  FillColor(dc, r, GetSysColor(COLOR_BTNFACE));
  RECT e = r;
  if (pressed) {
    DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT | BF_FLAT);
    OffsetRect(&r, 1, 1);
  } else {
    DrawEdge(dc, &e, EDGE_RAISED, BF_RECT);
  }
  if (enabled) {
    PaintArrowGlyph(dc, r, vertical, towardsEnd, GetSysColor(COLOR_BTNTEXT));
  } else {
    RECT shade = r;
    OffsetRect(&shade, 1, 1);
    PaintArrowGlyph(dc, shade, vertical, towardsEnd, GetSysColor(COLOR_BTNHIGHLIGHT));
    PaintArrowGlyph(dc, r, vertical, towardsEnd, GetSysColor(COLOR_BTNSHADOW));
  }
}

namespace {

COLORREF TrackColor() {
  COLORREF a = GetSysColor(COLOR_BTNHIGHLIGHT), b = GetSysColor(COLOR_BTNFACE);
  return RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2,
             (GetBValue(a) + GetBValue(b)) / 2);
}

}  // namespace

void PaintScrollBar(HDC dc, const ScrollBarValues &v, RECT bounds, bool enabled, ScrollPart pressed) {
  ScrollBarLayout l = LayOutScrollBar(v, bounds);
  // The arrows also look disabled without a thumb, since nothing can scroll then.
  bool active = enabled && l.hasThumb;
  PaintArrowButton(dc, l.lineUp, v.vertical, false, active, pressed == ScrollPart::LineUp);
  PaintArrowButton(dc, l.lineDown, v.vertical, true, active, pressed == ScrollPart::LineDown);
  FillColor(dc, l.track, TrackColor());
  if (!l.hasThumb || !enabled) return;
  // While a page part is held, the track between the thumb and that end is darkened. The thumb is
  // painted last, over it.
  if (pressed == ScrollPart::PageUp || pressed == ScrollPart::PageDown) {
    RECT part = l.track;
    if (v.vertical) {
      if (pressed == ScrollPart::PageUp) part.bottom = l.thumb.top; else part.top = l.thumb.bottom;
    } else {
      if (pressed == ScrollPart::PageUp) part.right = l.thumb.left; else part.left = l.thumb.right;
    }
    FillColor(dc, part, GetSysColor(COLOR_3DDKSHADOW));
  }
  RECT t = l.thumb;
  FillColor(dc, t, GetSysColor(COLOR_BTNFACE));
  DrawEdge(dc, &t, EDGE_RAISED, BF_RECT);
}

// ------------------------------------------------------------ tracking

void ScrollBarTracker::SendPart(ScrollPart part) const {
  // Only arrow and track presses send here; the thumb reports through Move and Release.
  switch (part) {
    case ScrollPart::LineUp: Send(SB_LINEUP, 0); break;
    case ScrollPart::LineDown: Send(SB_LINEDOWN, 0); break;
    case ScrollPart::PageUp: Send(SB_PAGEUP, 0); break;
    case ScrollPart::PageDown: Send(SB_PAGEDOWN, 0); break;
    default: break;
  }
}

void ScrollBarTracker::StopRepeat() {
  if (repeatWindow_) KillTimer(repeatWindow_, kRepeatTimer);
  repeatWindow_ = nullptr;
}

void ScrollBarTracker::Cancel() {
  StopRepeat();
  pressed_ = ScrollPart::None;
}

bool ScrollBarTracker::Press(POINT p, HWND repeatWindow) {
  ScrollBarLayout l = LayOutScrollBar(values, bounds);
  // A point outside the bounds is declined so another tracker may take it. Inside, the press is
  // claimed even when it hits nothing.
  if (!PtInRect(&bounds, p)) return false;
  ScrollPart part = l.HitTest(p);
  pressed_ = part;
  last_ = p;
  if (part == ScrollPart::None) return true;  // on the bar, but nothing to do (no thumb)
  if (part == ScrollPart::Thumb) {
    // grab_ keeps the pointer's offset inside the thumb, so a drag moves the thumb by its grip.
    grab_ = Coord(p, values.vertical) - Start(l.thumb, values.vertical);
    trackPos_ = values.pos;
    return true;
  }
  SendPart(part);
  // Repeating starts only if the press still stands after the request's handler ran. The first
  // repeat comes after 400 ms.
  if (repeatWindow && pressed_ == part) {
    repeatWindow_ = repeatWindow;
    SetTimer(repeatWindow, kRepeatTimer, 400, nullptr);
  }
  return true;
}

bool ScrollBarTracker::Timer(WPARAM id) {
  // Timer ids that are not ours are left unconsumed for the caller.
  if (id != kRepeatTimer || !repeatWindow_) return false;
  if (pressed_ == ScrollPart::None || pressed_ == ScrollPart::Thumb) {
    StopRepeat();
    return true;
  }
  // The track repeats until the thumb reaches the pointer.
  if (LayOutScrollBar(values, bounds).HitTest(last_) == pressed_) SendPart(pressed_);
  SetTimer(repeatWindow_, kRepeatTimer, 50, nullptr);
  return true;
}

bool ScrollBarTracker::Move(POINT p) {
  if (pressed_ == ScrollPart::None) return false;
  last_ = p;
  if (pressed_ != ScrollPart::Thumb) return true;
  ScrollBarLayout l = LayOutScrollBar(values, bounds);
  if (!l.hasThumb) return true;
  int pos = ScrollPosFromThumb(values, l, Coord(p, values.vertical) - grab_);
  // SB_THUMBTRACK goes out only when the drag reaches a new position.
  if (pos != trackPos_) {
    trackPos_ = pos;
    Send(SB_THUMBTRACK, pos);
  }
  return true;
}

bool ScrollBarTracker::Release(POINT p) {
  StopRepeat();
  if (pressed_ == ScrollPart::None) return false;
  // A thumb drag ends with a final Move, then SB_THUMBPOSITION. Every tracked press ends with
  // SB_ENDSCROLL.
  if (pressed_ == ScrollPart::Thumb) {
    Move(p);
    Send(SB_THUMBPOSITION, trackPos_);
  }
  pressed_ = ScrollPart::None;
  Send(SB_ENDSCROLL, 0);
  return true;
}

// ------------------------------------------------------------ bars in a client area

HWND ScrollBarMouse::Window() const {
  return control_.HandleAllocated() ? static_cast<HWND>(control_.Handle) : nullptr;
}

bool ScrollBarMouse::Tracking() const {
  for (const ScrollBarTracker *bar : bars_)
    if (bar && bar->Tracking()) return true;
  return false;
}

bool ScrollBarMouse::Press(POINT p) {
  HWND w = Window();
  // The first tracker in bars_ that claims the point gets the press and the capture; null entries
  // are skipped.
  for (ScrollBarTracker *bar : bars_) {
    if (bar && bar->Press(p, w)) {
      SetCapture(w);
      control_.Invalidate();
      return true;
    }
  }
  return false;
}

bool ScrollBarMouse::Move(POINT p) {
  if (!Tracking()) return false;
  layOut_();
  for (ScrollBarTracker *bar : bars_)
    if (bar && bar->Tracking()) bar->Move(p);
  return true;
}

bool ScrollBarMouse::Release(POINT p) {
  if (!Tracking()) return false;
  layOut_();
  for (ScrollBarTracker *bar : bars_)
    if (bar && bar->Tracking()) bar->Release(p);
  if (GetCapture() == Window()) ReleaseCapture();
  control_.Invalidate();
  return true;
}

// Losing the capture cancels tracking without any SB_ENDSCROLL.
bool ScrollBarMouse::CaptureLost() {
  if (!Tracking()) return false;
  for (ScrollBarTracker *bar : bars_)
    if (bar) bar->Cancel();
  control_.Invalidate();
  return true;
}

bool ScrollBarMouse::Timer(WPARAM id) {
  layOut_();
  for (ScrollBarTracker *bar : bars_)
    if (bar && bar->Timer(id)) return true;
  return false;
}

// ------------------------------------------------------------ TScrollBar

TScrollBar::TScrollBar(TComponent *AOwner) : TWinControl(AOwner) {
  SetBounds(0, 0, 121, GetSystemMetrics(SM_CYHSCROLL));
  values_.vertical = false;
  TabStop = true;
  ControlStyle = TControlStyle{csCaptureMouse, csOpaque};
  tracker_.OnRequest = [this](WORD code, int pos) { DoScroll(code, pos); };
}

void TScrollBar::CreateParams(TCreateParams &Params) {
  TWinControl::CreateParams(Params);
  Params.Style |= kind_ == sbVertical ? SBS_VERT : SBS_HORZ;
}

void TScrollBar::SetKind(TScrollBarKind v) {
  if (v == kind_) return;
  kind_ = v;
  values_.vertical = v == sbVertical;
  if (handle_) {
    // SBS_HORZ is zero, so clearing SBS_VERT and or-ing in the new kind switches the live window.
    LONG_PTR s = GetWindowLongPtrA(handle_, GWL_STYLE) & ~static_cast<LONG_PTR>(SBS_VERT);
    SetWindowLongPtrA(handle_, GWL_STYLE, s | (v == sbVertical ? SBS_VERT : SBS_HORZ));
  }
  Invalidate();
}

void TScrollBar::SetPageSize(int v) {
  if (v < 0) v = 0;
  if (v == values_.page) return;
  values_.page = v;
  // The last position depends on the page, so SetParams clamps it again and may fire OnChange.
  SetParams(values_.pos, values_.min, values_.max);
  Invalidate();
}

void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
  // Throws before changing anything when AMax < AMin. With range 0..100 and page 10, a position of
  // 95 becomes 91. OnChange fires only if the position moved.
  if (AMax < AMin) throw Exception("Scroll bar property out of range");
  bool rangeChanged = AMin != values_.min || AMax != values_.max;
  values_.min = AMin;
  values_.max = AMax;
  int p = values_.Clamp(APosition);
  bool moved = p != values_.pos;
  values_.pos = p;
  if (rangeChanged || moved) Invalidate();
  if (moved) Change();
}

void TScrollBar::Change() {
  if (OnChange) OnChange(this);
}

void TScrollBar::Scroll(TScrollCode ScrollCode, int &ScrollPos) {
  if (OnScroll) OnScroll(this, ScrollCode, ScrollPos);
}

// Computes the new position from the code, clamps it, and lets OnScroll change it. SetParams then
// clamps again. SB_ENDSCROLL and unknown codes keep the position.
void TScrollBar::DoScroll(WORD code, int trackPos) {
  int pos = values_.pos;
  TScrollCode sc = scEndScroll;
  switch (code) {
    case SB_LINEUP: sc = scLineUp; pos -= SmallChange; break;
    case SB_LINEDOWN: sc = scLineDown; pos += SmallChange; break;
    case SB_PAGEUP: sc = scPageUp; pos -= LargeChange; break;
    case SB_PAGEDOWN: sc = scPageDown; pos += LargeChange; break;
    case SB_THUMBPOSITION: sc = scPosition; pos = trackPos; break;
    case SB_THUMBTRACK: sc = scTrack; pos = trackPos; break;
    case SB_TOP: sc = scTop; pos = values_.min; break;
    case SB_BOTTOM: sc = scBottom; pos = values_.max; break;
    default: break;
  }
  pos = values_.Clamp(pos);
  Scroll(sc, pos);
  SetParams(pos, values_.min, values_.max);
  // The Windows parent is told as by a standard bar. The high word holds the tracked position for
  // thumb codes and the resulting one otherwise, cut to 16 bits.
  if (handle_ && parent_) {
    HWND p = GetParent(handle_);
    if (p)
      SendMessageA(p, kind_ == sbVertical ? WM_VSCROLL : WM_HSCROLL,
                   MAKEWPARAM(code, static_cast<WORD>(code == SB_THUMBPOSITION || code == SB_THUMBTRACK ? trackPos : values_.pos)),
                   reinterpret_cast<LPARAM>(handle_));
  }
}

void TScrollBar::PaintWindow(HDC DC) {
  RECT r = ClientRect();
  PaintScrollBar(DC, values_, r, Enabled, tracker_.Pressed());
}

void TScrollBar::Dispatch(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // The tracker lays out from a copy of the values and client rectangle, refreshed before each
      // message it handles.
      tracker_.values = values_;
      tracker_.bounds = ClientRect();
      if (CanFocus() && !Focused()) SetFocus();
      tracker_.Press(POINT{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)}, handle_);
      Invalidate();
      break;
    }
    case WM_MOUSEMOVE:
      tracker_.values = values_;
      tracker_.Move(POINT{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)});
      break;
    case WM_LBUTTONUP:
      tracker_.values = values_;
      if (tracker_.Release(POINT{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)})) Invalidate();
      break;
    case WM_CAPTURECHANGED:
      // Capture taken by another window cancels the drag or repeat without an end-scroll request.
      if (reinterpret_cast<HWND>(m.LParam) != handle_ && tracker_.Tracking()) {
        tracker_.Cancel();
        Invalidate();
      }
      break;
    case WM_GETDLGCODE:
      // Arrow keys are kept from dialog navigation so they reach the bar; the base Dispatch is
      // skipped.
      m.Result = DLGC_WANTARROWS;
      return;
    default:
      break;
  }
  TWinControl::Dispatch(Message);
}

void TScrollBar::DefaultHandler(void *Message) {
  auto &m = *static_cast<TMessage *>(Message);
  switch (m.Msg) {
    case WM_KEYDOWN: {
      // Each scrolling key sends its request, then SB_ENDSCROLL as a release would; other keys go
      // to the base handler.
      bool back = m.WParam == VK_UP || m.WParam == VK_LEFT;
      bool fwd = m.WParam == VK_DOWN || m.WParam == VK_RIGHT;
      if (back) DoScroll(SB_LINEUP, 0);
      else if (fwd) DoScroll(SB_LINEDOWN, 0);
      else if (m.WParam == VK_PRIOR) DoScroll(SB_PAGEUP, 0);
      else if (m.WParam == VK_NEXT) DoScroll(SB_PAGEDOWN, 0);
      else if (m.WParam == VK_HOME) DoScroll(SB_TOP, 0);
      else if (m.WParam == VK_END) DoScroll(SB_BOTTOM, 0);
      else break;
      DoScroll(SB_ENDSCROLL, 0);
      return;
    }
    case WM_TIMER:
      tracker_.values = values_;
      tracker_.bounds = ClientRect();
      if (tracker_.Timer(m.WParam)) return;
      break;
    case SBM_SETPOS: {
      // Returns the old position and clamps the new one without OnChange; LParam asks for a
      // redraw.
      m.Result = values_.pos;
      values_.pos = values_.Clamp(static_cast<int>(m.WParam));
      if (m.LParam) Invalidate();
      return;
    }
    case SBM_GETPOS: m.Result = values_.pos; return;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      m.Result = values_.pos;
      // The bounds are put in order either way round, and the position is clamped again without
      // OnChange.
      int lo = static_cast<int>(m.WParam), hi = static_cast<int>(m.LParam);
      values_.min = std::min(lo, hi);
      values_.max = std::max(lo, hi);
      values_.pos = values_.Clamp(values_.pos);
      if (m.Msg == SBM_SETRANGEREDRAW) Invalidate();
      return;
    }
    case SBM_GETRANGE:
      if (m.WParam) *reinterpret_cast<int *>(m.WParam) = values_.min;
      if (m.LParam) *reinterpret_cast<int *>(m.LParam) = values_.max;
      return;
    case SBM_SETSCROLLINFO: {
      auto *si = reinterpret_cast<const SCROLLINFO *>(m.LParam);
      if (si) {
        if (si->fMask & SIF_RANGE) {
          values_.min = si->nMin;
          // A max below min is raised to min. The result is the clamped position, even when no
          // info was passed.
          values_.max = std::max(si->nMin, si->nMax);
        }
        if (si->fMask & SIF_PAGE) values_.page = static_cast<int>(si->nPage);
        if (si->fMask & SIF_POS) values_.pos = si->nPos;
        values_.pos = values_.Clamp(values_.pos);
        if (m.WParam) Invalidate();
      }
      m.Result = values_.pos;
      return;
    }
    case SBM_GETSCROLLINFO: {
      auto *si = reinterpret_cast<SCROLLINFO *>(m.LParam);
      if (!si) return;
      if (si->fMask & SIF_RANGE) {
        si->nMin = values_.min;
        si->nMax = values_.max;
      }
      if (si->fMask & SIF_PAGE) si->nPage = static_cast<UINT>(values_.page);
      if (si->fMask & SIF_POS) si->nPos = values_.pos;
      // During a thumb drag this is the tracked position, else the current one.
      if (si->fMask & SIF_TRACKPOS) si->nTrackPos = tracker_.Tracking() ? tracker_.TrackPos() : values_.pos;
      m.Result = TRUE;
      return;
    }
    default:
      break;
  }
  TWinControl::DefaultHandler(Message);
}
