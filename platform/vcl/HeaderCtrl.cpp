/*
 * Implements a header window class whose procedure keeps a HeaderState per window in the window's
 * extra bytes. The state is created at WM_NCCREATE and deleted at WM_NCDESTROY. HDM_* messages
 * edit or read the item vector. Positions are never cached: each left edge is the sum of the
 * widths before it, recomputed on every call. The mouse drives two capture-based modes that also
 * share the state. Dragging a divider resizes the item to its left and reports HDN_BEGINTRACKA,
 * HDN_TRACKA, HDN_ITEMCHANGEDA and HDN_ENDTRACKA to the parent. Pressing an item, under
 * HDS_BUTTONS, sends HDN_ITEMCLICKA when released over it. RegisterHeaderClass must run before any
 * window of the class is created.
 */
#include "platform/vcl/HeaderCtrl.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Text.h"
#include "platform/kernel/Gbk.h"

// Registration and every CreateWindow for this control must use this same string.
const char WC_HEADERA[] = "TZkHeader";

namespace {

// The slot is offset 0, and RegisterHeaderClass reserves exactly sizeof(void *) extra bytes, so
// the state pointer fills the whole area.
constexpr int kStateSlot = 0;    // the state's address in the extra bytes
// With 4, the zone spans right-4 up to right+3, so eight pixels around each edge count as the
// divider.
constexpr int kDividerZone = 4;  // pixels either side of an item's right edge

// One column; the image index is stored and handed back through HDM_GETITEMA but Paint never draws
// it.
struct HeaderItem {
  std::string text;
  int width = 0;
  int fmt = HDF_LEFT | HDF_STRING;
  LPARAM lParam = 0;
  int image = 0;
};

struct HeaderState {
  std::vector<HeaderItem> items;
  HFONT font = nullptr;
  int pressed = -1;      // the item a press went down on
  bool pressedIn = false;  // and the pointer is still on it
  int tracking = -1;     // the item whose divider is dragged
  int trackGrab = 0;     // pointer offset from the divider
};

// Null before WM_NCCREATE stores the pointer and after WM_NCDESTROY clears it; the procedure
// checks for that.
HeaderState *StateOf(HWND h) { return reinterpret_cast<HeaderState *>(GetWindowLongPtrA(h, kStateSlot)); }

int Count(const HeaderState &s) { return static_cast<int>(s.items.size()); }

// The left edge is the sum of the widths before i, and the height is the full client height. With
// widths 50 and 80, item 1 spans x 50 to 130. The caller must pass a valid i.
RECT ItemRect(HWND h, const HeaderState &s, int i) {
  RECT c{};
  GetClientRect(h, &c);
  int x = 0;
  for (int k = 0; k < i; ++k) x += s.items[static_cast<size_t>(k)].width;
  return RECT{x, 0, x + s.items[static_cast<size_t>(i)].width, c.bottom};
}

// The item whose divider is under x (the last of several zero-width ones),
// or -1.
int DividerAt(const HeaderState &s, int x) {
  int right = 0, found = -1;
  for (int i = 0; i < Count(s); ++i) {
    right += s.items[static_cast<size_t>(i)].width;
    // found is overwritten on each match, so later items win. With widths 100 and 0, both right
    // edges are 100, and x = 100 yields item 1. Narrow items whose zones overlap also resolve to
    // the later one.
    if (x >= right - kDividerZone && x < right + kDividerZone) found = i;
  }
  return found;
}

// Item ranges are half-open [left, left + w), so a zero-width item never matches and x past the
// last edge gives -1.
int ItemAt(const HeaderState &s, int x) {
  int left = 0;
  for (int i = 0; i < Count(s); ++i) {
    int w = s.items[static_cast<size_t>(i)].width;
    if (x >= left && x < left + w) return i;
    left += w;
  }
  return -1;
}

// The NMHEADERA lives on this stack frame, so the parent may only use it during the SendMessageA
// call. Without a parent the result is 0, which the tracking code reads as "not refused".
LRESULT Notify(HWND h, UINT code, int item, HDITEMA *pitem) {
  HWND parent = GetParent(h);
  if (!parent) return 0;
  NMHEADERA nm{};
  nm.hdr.hwndFrom = h;
  nm.hdr.idFrom = static_cast<UINT_PTR>(GetWindowLongPtrA(h, GWLP_ID));
  nm.hdr.code = code;
  nm.iItem = item;
  nm.iButton = 0;
  nm.pitem = pitem;
  return SendMessageA(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

void FillColor(HDC dc, const RECT &r, COLORREF c) {
  // Empty or inverted rectangles are skipped; otherwise a brush is made and deleted on each call.
  if (r.right <= r.left || r.bottom <= r.top) return;
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(reinterpret_cast<HGDIOBJ>(b));
}

// Selects the font only when one was set, and restores the text colour, background mode and font
// afterwards. Items are laid out left to right with a running x that advances even past skipped
// zero-width items.
void Paint(HWND h, HeaderState &s, HDC dc) {
  RECT client{};
  GetClientRect(h, &client);
  HGDIOBJ oldFont = s.font ? SelectObject(dc, reinterpret_cast<HGDIOBJ>(s.font)) : nullptr;
  int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldColor = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  int x = 0;
  for (int i = 0; i < Count(s); ++i) {
    const HeaderItem &it = s.items[static_cast<size_t>(i)];
    RECT r{x, 0, x + it.width, client.bottom};
    x += it.width;
    if (it.width <= 0) continue;
    FillColor(dc, r, GetSysColor(COLOR_BTNFACE));
    // An item looks sunken only while it is pressed and the pointer is still over it.
    bool down = s.pressed == i && s.pressedIn;
    RECT e = r;
    if (down) DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT | BF_FLAT);
    else DrawEdge(dc, &e, EDGE_RAISED, BF_RECT | BF_SOFT);
    // The text is inset 6 pixels on both sides; a pressed item shifts it 1 pixel right and down.
    RECT t{r.left + 6, r.top, r.right - 6, r.bottom};
    if (down) OffsetRect(&t, 1, 1);
    // Only the justify bits are tested; a value of 3 in them falls through to left alignment.
    UINT align = (it.fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER
                 : (it.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT ? DT_RIGHT
                                                           : DT_LEFT;
    DrawTextA(dc, it.text.c_str(), static_cast<int>(it.text.size()), &t,
              align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  // The rest of the strip: one more empty button.
  if (x < client.right) {
    // Space to the right of the last item is drawn as one more raised, empty button so the strip
    // looks continuous.
    RECT r{x, 0, client.right, client.bottom};
    FillColor(dc, r, GetSysColor(COLOR_BTNFACE));
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_SOFT);
  }
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  if (oldFont) SelectObject(dc, oldFont);
}

// Fills only the fields named in out.mask. HDI_ORDER reports the index itself because display
// order is storage order. Text is copied by GbkCopyToBuffer bounded by cchTextMax, and is skipped
// when there is no buffer or its size is not positive.
void CopyItemOut(const HeaderItem &it, int index, HDITEMA &out) {
  if (out.mask & HDI_WIDTH) out.cxy = it.width;
  if (out.mask & HDI_FORMAT) out.fmt = it.fmt;
  if (out.mask & HDI_LPARAM) out.lParam = it.lParam;
  if (out.mask & HDI_IMAGE) out.iImage = it.image;
  if (out.mask & HDI_ORDER) out.iOrder = index;
  if ((out.mask & HDI_TEXT) && out.pszText && out.cchTextMax > 0) {
    GbkCopyToBuffer(it.text, out.pszText, static_cast<size_t>(out.cchTextMax));
  }
}

// Negative widths are clamped to 0. The text is copied into the std::string, so the caller's
// buffer need not outlive the call.
void CopyItemIn(const HDITEMA &in, HeaderItem &it) {
  if (in.mask & HDI_WIDTH) it.width = std::max(in.cxy, 0);
  if (in.mask & HDI_FORMAT) it.fmt = in.fmt;
  if (in.mask & HDI_LPARAM) it.lParam = in.lParam;
  if (in.mask & HDI_IMAGE) it.image = in.iImage;
  if ((in.mask & HDI_TEXT) && in.pszText) it.text = in.pszText;
}

LRESULT HeaderWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  HeaderState *s = StateOf(h);
  // The state is allocated before any other message can need it; returning TRUE lets creation
  // continue.
  if (msg == WM_NCCREATE) {
    SetWindowLongPtrA(h, kStateSlot, reinterpret_cast<LONG_PTR>(new HeaderState));
    return TRUE;
  }
  // Messages that arrive before WM_NCCREATE or after WM_NCDESTROY find no state and go to the
  // default procedure.
  if (!s) return DefWindowProcA(h, msg, wp, lp);
  // wp is read as a signed index for every message; only the index-taking cases use index and
  // valid.
  auto index = static_cast<int>(static_cast<INT_PTR>(wp));
  bool valid = index >= 0 && index < Count(*s);
  switch (msg) {
    case WM_NCDESTROY:
      // The slot is cleared before deleting, so any later message sees a null state.
      SetWindowLongPtrA(h, kStateSlot, 0);
      delete s;
      return 0;
    case HDM_GETITEMCOUNT: return Count(*s);
    case HDM_INSERTITEMA: {
      auto *in = reinterpret_cast<const HDITEMA *>(lp);
      // A negative index is refused, while one past the end appends. With 3 items, index 10
      // inserts at 3 and returns 3.
      if (!in || index < 0) return -1;
      HeaderItem it;
      CopyItemIn(*in, it);
      int at = std::min(index, Count(*s));
      s->items.insert(s->items.begin() + at, it);
      InvalidateRect(h, nullptr, TRUE);
      return at;
    }
    case HDM_DELETEITEM:
      if (!valid) return FALSE;
      s->items.erase(s->items.begin() + index);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case HDM_GETITEMA: {
      auto *out = reinterpret_cast<HDITEMA *>(lp);
      if (!valid || !out) return FALSE;
      CopyItemOut(s->items[static_cast<size_t>(index)], index, *out);
      return TRUE;
    }
    case HDM_SETITEMA: {
      auto *in = reinterpret_cast<const HDITEMA *>(lp);
      if (!valid || !in) return FALSE;
      CopyItemIn(*in, s->items[static_cast<size_t>(index)]);
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case HDM_GETITEMRECT: {
      auto *out = reinterpret_cast<RECT *>(lp);
      if (!valid || !out) return FALSE;
      *out = ItemRect(h, *s, index);
      return TRUE;
    }
    case HDM_HITTEST: {
      auto *info = reinterpret_cast<HDHITTESTINFO *>(lp);
      if (!info) return -1;
      RECT c{};
      GetClientRect(h, &c);
      info->iItem = -1;
      info->flags = HHT_NOWHERE;
      // A point outside the client area reports HHT_NOWHERE and -1.
      if (!PtInRect(&c, info->pt)) return -1;
      // Dividers take precedence: a point within 4 pixels left of an item's right edge reports
      // that divider even though it lies inside the item.
      int d = DividerAt(*s, info->pt.x);
      if (d >= 0) {
        info->iItem = d;
        info->flags = HHT_ONDIVIDER;
      } else if (int i = ItemAt(*s, info->pt.x); i >= 0) {
        info->iItem = i;
        info->flags = HHT_ONHEADER;
      }
      return info->iItem;
    }
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wp);
      // The low word of lParam is the redraw flag.
      if (LOWORD(lp)) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_ERASEBKGND: {
      RECT c{};
      GetClientRect(h, &c);
      // The whole client area is filled with the button face before painting, so gaps never show
      // the class background.
      FillColor(reinterpret_cast<HDC>(wp), c, GetSysColor(COLOR_BTNFACE));
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      if (dc) Paint(h, *s, dc);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_SETCURSOR:
      // Only in the client area, and the cursor position is read fresh because lParam does not
      // carry it. The sizing cursor stays during a drag even off the divider. Other cases break to
      // DefWindowProcA, which uses the class's arrow cursor.
      if (LOWORD(lp) == HTCLIENT) {
        POINT p{};
        GetCursorPos(&p);
        ScreenToClient(h, &p);
        if (s->tracking >= 0 || DividerAt(*s, p.x) >= 0) {
          SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
          return TRUE;
        }
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      int x = GET_X_LPARAM(lp);
      // A press on a divider is handled before any button press on the item beneath it.
      int d = DividerAt(*s, x);
      if (d >= 0) {
        // Double clicks arrive only because the class has CS_DBLCLKS. On a divider a double click
        // just notifies and never starts a drag.
        if (msg == WM_LBUTTONDBLCLK) {
          Notify(h, HDN_DIVIDERDBLCLICKA, d, nullptr);
          return 0;
        }
        HDITEMA item{};
        item.mask = HDI_WIDTH;
        item.cxy = s->items[static_cast<size_t>(d)].width;
        // A nonzero answer to HDN_BEGINTRACKA refuses the drag, and nothing is captured.
        if (Notify(h, HDN_BEGINTRACKA, d, &item)) return 0;
        s->tracking = d;
        // trackGrab keeps the press's offset from the divider. With the right edge at 100 and a
        // press at 102, the grab is 2, and the divider then follows the pointer at that same
        // offset.
        s->trackGrab = x - ItemRect(h, *s, d).right;
        SetCapture(h);
        return 0;
      }
      int i = ItemAt(*s, x);
      // Items act as buttons only when the window has the HDS_BUTTONS style.
      if (i >= 0 && (GetWindowLongPtrA(h, GWL_STYLE) & HDS_BUTTONS)) {
        s->pressed = i;
        s->pressedIn = true;
        SetCapture(h);
        InvalidateRect(h, nullptr, FALSE);
      }
      return 0;
    }
    case WM_MOUSEMOVE: {
      int x = GET_X_LPARAM(lp);
      if (s->tracking >= 0) {
        HeaderItem &it = s->items[static_cast<size_t>(s->tracking)];
        RECT r = ItemRect(h, *s, s->tracking);
        // The new width is x - grab - left, floored at 0. With left 50, grab 2 and x 132, the
        // width is 80.
        int w = std::max(0, x - s->trackGrab - static_cast<int>(r.left));
        HDITEMA item{};
        item.mask = HDI_WIDTH;
        item.cxy = w;
        // The parent can refuse each step with a nonzero answer; the width then stays as it was.
        if (Notify(h, HDN_TRACKA, s->tracking, &item)) return 0;
        // HDN_ITEMCHANGEDA is sent only when the width actually changes.
        if (w != it.width) {
          it.width = w;
          InvalidateRect(h, nullptr, TRUE);
          Notify(h, HDN_ITEMCHANGEDA, s->tracking, &item);
        }
        return 0;
      }
      if (s->pressed >= 0) {
        RECT r = ItemRect(h, *s, s->pressed);
        POINT p{x, GET_Y_LPARAM(lp)};
        bool in = PtInRect(&r, p) != FALSE;
        // The pressed item is repainted only when the pointer crosses its boundary.
        if (in != s->pressedIn) {
          s->pressedIn = in;
          InvalidateRect(h, &r, FALSE);
        }
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      if (s->tracking >= 0) {
        // tracking is cleared before ReleaseCapture. The WM_CAPTURECHANGED that release triggers
        // then finds nothing to reset. HDN_ENDTRACKA carries the final width.
        int d = s->tracking;
        s->tracking = -1;
        if (GetCapture() == h) ReleaseCapture();
        HDITEMA item{};
        item.mask = HDI_WIDTH;
        item.cxy = s->items[static_cast<size_t>(d)].width;
        Notify(h, HDN_ENDTRACKA, d, &item);
        return 0;
      }
      if (s->pressed >= 0) {
        // The press state is copied before clearing it. A click is reported only if the pointer
        // was still over the item at release.
        int i = s->pressed;
        bool in = s->pressedIn;
        s->pressed = -1;
        s->pressedIn = false;
        if (GetCapture() == h) ReleaseCapture();
        InvalidateRect(h, nullptr, FALSE);
        if (in) Notify(h, HDN_ITEMCLICKA, i, nullptr);
      }
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Losing capture ends either mode silently: no HDN_ENDTRACKA or click is sent, and the
      // sunken look is repainted away.
      if (s->pressed >= 0 || s->tracking >= 0) {
        s->pressed = -1;
        s->pressedIn = false;
        s->tracking = -1;
        InvalidateRect(h, nullptr, FALSE);
      }
      return 0;
    default: break;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

}  // namespace

// The static flag makes later calls return at once. It is set whatever RegisterClassExA returns.
void RegisterHeaderClass() {
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  // CS_DBLCLKS is needed for the divider double click to arrive as WM_LBUTTONDBLCLK.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = HeaderWindowProc;
  wc.cbWndExtra = sizeof(void *);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = WC_HEADERA;
  RegisterClassExA(&wc);
  registered = true;
}
