#include "platform/user/WindowMove.h"

#include <algorithm>
#include <functional>

#include "platform/gdi/Rects.h"
#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/SysColors.h"
#include "platform/user/Window.h"

namespace {

// One move or size at a time per thread: a window procedure that asks for
// another from inside the loop gets nothing.
thread_local bool moving = false;

bool IsMouse(UINT m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }
bool IsKey(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }

bool IsChildWindow(HWND h) { return (GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD) != 0; }

// A child with a sizing frame or a caption of its own is a window by itself;
// any other child stands for its top-level window.
HWND WindowThatMoves(HWND hwnd) {
  const LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE);
  const bool ownFrame = (style & WS_THICKFRAME) != 0 || (style & WS_CAPTION) == WS_CAPTION;
  if (!(style & WS_CHILD) || ownFrame) return hwnd;
  HWND top = GetAncestor(hwnd, GA_ROOT);
  return top != nullptr ? top : hwnd;
}

// Places `h` at the screen rectangle `r`: a child's position counts in its
// parent's client area.
void PlaceAt(HWND h, const RECT &r, UINT flags) {
  POINT at{r.left, r.top};
  if (IsChildWindow(h)) {
    if (HWND parent = GetParent(h)) ScreenToClient(parent, &at);
  }
  SetWindowPos(h, nullptr, at.x, at.y, r.right - r.left, r.bottom - r.top,
               flags | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Moves the window so that its top-left corner is `to`, after WM_MOVING has
// let the window change the rectangle.
void MoveTo(HWND h, POINT to) {
  RECT now{};
  if (!GetWindowRect(h, &now)) return;
  RECT wanted{to.x, to.y, to.x + (now.right - now.left), to.y + (now.bottom - now.top)};
  SendMessageA(h, WM_MOVING, 0, reinterpret_cast<LPARAM>(&wanted));
  if (wanted.left == now.left && wanted.top == now.top) return;
  PlaceAt(h, wanted, SWP_NOSIZE);
}

// The track limits of a size, asked of the window.
MINMAXINFO TrackLimits(HWND h) {
  MINMAXINFO mmi{};
  mmi.ptMinTrackSize = POINT{1, 1};
  mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  mmi.ptMaxSize = mmi.ptMaxTrackSize;
  SendMessageA(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  mmi.ptMinTrackSize.x = std::max<LONG>(mmi.ptMinTrackSize.x, 0);
  mmi.ptMinTrackSize.y = std::max<LONG>(mmi.ptMinTrackSize.y, 0);
  mmi.ptMaxTrackSize.x = std::max(mmi.ptMaxTrackSize.x, mmi.ptMinTrackSize.x);
  mmi.ptMaxTrackSize.y = std::max(mmi.ptMaxTrackSize.y, mmi.ptMinTrackSize.y);
  return mmi;
}

bool FollowsLeft(WPARAM edge) { return edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT; }
bool FollowsRight(WPARAM edge) {
  return edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT;
}
bool FollowsTop(WPARAM edge) { return edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT; }
bool FollowsBottom(WPARAM edge) {
  return edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT;
}

// One side of the rectangle after the pointer moved by `delta`: the moving
// edge goes along, within the limits; the other edge stays.
void SizeSide(LONG *low, LONG *high, bool lowMoves, bool highMoves, LONG delta, LONG minimum,
              LONG maximum) {
  if (lowMoves) {
    const LONG length = std::clamp<LONG>(*high - (*low + delta), minimum, maximum);
    *low = *high - length;
  } else if (highMoves) {
    const LONG length = std::clamp<LONG>(*high + delta - *low, minimum, maximum);
    *high = *low + length;
  }
}

// Sizes the window to the rectangle `origin` with its edges moved by the
// pointer's offset, after WM_SIZING has let the window change it.
void SizeTo(HWND h, WPARAM edge, const RECT &origin, POINT offset, const MINMAXINFO &limits) {
  RECT wanted = origin;
  SizeSide(&wanted.left, &wanted.right, FollowsLeft(edge), FollowsRight(edge), offset.x,
           limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x);
  SizeSide(&wanted.top, &wanted.bottom, FollowsTop(edge), FollowsBottom(edge), offset.y,
           limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y);
  SendMessageA(h, WM_SIZING, edge, reinterpret_cast<LPARAM>(&wanted));
  RECT now{};
  if (!GetWindowRect(h, &now) || EqualRect(&now, &wanted)) return;
  PlaceAt(h, wanted, 0);
}

// The modal part both loops share: `follow` takes the pointer's offset from
// `start` for each move, and {0, 0} when Esc puts the window back.
void RunDragLoop(HWND target, POINT start, const std::function<void(POINT)> &follow) {
  moving = true;
  struct Reset {
    ~Reset() { moving = false; }
  } reset;
  SendMessageA(target, WM_ENTERSIZEMOVE, 0, 0);
  SetCapture(target);
  bool done = false;
  while (!done) {
    if (!IsWindow(target) || GetCapture() != target) break;
    MSG m;
    BOOL got = GetMessageA(&m, nullptr, 0, 0);
    if (got < 0) break;
    if (got == 0) {
      PostQuitMessage(static_cast<int>(m.wParam));  // the outer loop ends too
      break;
    }
    if (IsMouse(m.message)) {
      // The pointer's screen position when the message was queued: the
      // window may have moved since, so the message's client coordinates
      // would mislead.
      if (m.message == WM_MOUSEMOVE)
        follow(POINT{m.pt.x - start.x, m.pt.y - start.y});
      else if (m.message == WM_LBUTTONUP)
        done = true;
      continue;
    }
    if (IsKey(m.message)) {
      if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
        follow(POINT{0, 0});
        done = true;
      } else if (m.message == WM_KEYDOWN && m.wParam == VK_RETURN) {
        done = true;
      }
      continue;
    }
    DispatchMessageA(&m);
  }
  if (IsWindow(target)) {
    if (GetCapture() == target) ReleaseCapture();
    SendMessageA(target, WM_EXITSIZEMOVE, 0, 0);
  }
}

// A drag by the mouse follows the held button; without it there is nothing
// to follow (the button went up before the command arrived).
bool CanStart(HWND h) { return !moving && IsWindow(h) && GetKeyState(VK_LBUTTON) < 0; }

}  // namespace

void RunWindowMoveLoop(HWND hwnd, POINT start) {
  if (!CanStart(hwnd)) return;
  const HWND target = WindowThatMoves(hwnd);
  if (IsZoomed(target)) return;
  RECT origin{};
  if (!GetWindowRect(target, &origin)) return;
  RunDragLoop(target, start, [&](POINT offset) {
    MoveTo(target, POINT{origin.left + offset.x, origin.top + offset.y});
  });
}

void RunWindowSizeLoop(HWND hwnd, WPARAM edge, POINT start) {
  if (edge < WMSZ_LEFT || edge > WMSZ_BOTTOMRIGHT || !CanStart(hwnd)) return;
  if (IsZoomed(hwnd) || IsIconic(hwnd)) return;
  RECT origin{};
  if (!GetWindowRect(hwnd, &origin)) return;
  const MINMAXINFO limits = TrackLimits(hwnd);
  RunDragLoop(hwnd, start, [&](POINT offset) { SizeTo(hwnd, edge, origin, offset, limits); });
}

bool WindowMoveRunning() { return moving; }
