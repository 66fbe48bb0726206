#include "platform/user/Input.h"

#include "platform/kernel/Handles.h"
#include "platform/user/LastInput.h"
#include "platform/user/Message.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/PaintInternal.h"
#include "platform/user/Window.h"
#include "platform/user/WindowTable.h"

namespace {

bool Contains(const RECT &r, POINT pt) {
  return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

bool Usable(const Window &w) { return (w.style & WS_VISIBLE) && !(w.style & WS_DISABLED); }

// The deepest visible, enabled window at a screen point; lock held.
HWND HitTest(WindowTable &t, POINT screen) {
  const std::vector<HWND> *list = &t.topLevel;
  POINT local = screen;  // in the coordinates of the current list
  HWND found = nullptr;
  for (;;) {
    Window *hit = nullptr;
    for (HWND h : *list) {
      Window *w = t.Find(h);
      if (w != nullptr && Usable(*w) && Contains(w->rect, local)) {
        hit = w;
        break;
      }
    }
    if (hit == nullptr) return found;
    found = hit->hwnd;
    local.x -= hit->rect.left;
    local.y -= hit->rect.top;
    list = &hit->children;
  }
}

WPARAM KeyFlags(const WindowTable &t) {
  WPARAM flags = 0;
  if (t.keys[VK_LBUTTON] & 0x80) flags |= MK_LBUTTON;
  if (t.keys[VK_RBUTTON] & 0x80) flags |= MK_RBUTTON;
  if (t.keys[VK_MBUTTON] & 0x80) flags |= MK_MBUTTON;
  if (t.keys[VK_SHIFT] & 0x80) flags |= MK_SHIFT;
  if (t.keys[VK_CONTROL] & 0x80) flags |= MK_CONTROL;
  return flags;
}

// A press toggles the key (auto-repeat does not).
void Press(WindowTable &t, UINT vk) {
  BYTE &k = t.keys[vk & 0xFF];
  if (!(k & 0x80)) k = static_cast<BYTE>(0x80 | ((k & 1) ^ 1));
}

void Release(WindowTable &t, UINT vk) { t.keys[vk & 0xFF] &= static_cast<BYTE>(~0x80); }

bool IsDoubleClick(UINT m) {
  return m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDBLCLK || m == WM_MBUTTONDBLCLK;
}

constexpr DWORD kDefaultHoverTime = 400;  // ms

// A move that ends hover tracking (the mouse left the window) or restarts
// the rest it waits for (the pointer moved inside it); lock held.
void FollowHover(WindowTable &t, HWND under, POINT before, POINT now) {
  if (t.hoverTracked == nullptr) return;
  if (under != t.hoverTracked) {
    t.hoverTracked = nullptr;
    return;
  }
  if (before.x != now.x || before.y != now.y) t.hoverDue = TimerNow() + t.hoverTime;
}

// Moves the mouse to (x, y) of `window`, presses or releases `button` (0:
// none) and posts `message` to the capture window or else the window under
// the mouse. A tracked window the mouse left gets WM_MOUSELEAVE first.
BOOL Inject(HWND window, int x, int y, UINT message, UINT button, bool press) {
  NoteUserInput();
  HWND leave = nullptr;
  HWND target = nullptr;
  WPARAM flags = 0;
  POINT client{};
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    Window *w = t.Find(window);
    if (w == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    POINT origin = t.ClientOrigin(*w);
    // The pointer stays inside the ClipCursor confinement.
    POINT screen = ClampToCursorClip(POINT{origin.x + x, origin.y + y});
    POINT before = CursorPos();
    SetCursorPosValue(screen);
    HWND under = HitTest(t, screen);
    FollowHover(t, under, before, screen);
    // A window holding the capture keeps its tracking until it lets go.
    if (t.tracked != nullptr && t.tracked != under && t.tracked != t.capture) {
      leave = t.tracked;
      t.tracked = nullptr;
    }
    t.hover = under;
    if (button != 0) {
      if (press)
        Press(t, button);
      else
        Release(t, button);
    }
    flags = KeyFlags(t);
    target = t.capture != nullptr ? t.capture : under;
    if (Window *tw = t.Find(target)) {
      POINT o = t.ClientOrigin(*tw);
      client = POINT{screen.x - o.x, screen.y - o.y};
      // Without CS_DBLCLKS a second click is another button-down.
      if (IsDoubleClick(message) && !(tw->cls->style & CS_DBLCLKS)) message -= 2;
    } else {
      target = nullptr;
    }
  }
  if (leave != nullptr) PostMessageA(leave, WM_MOUSELEAVE, 0, 0);
  if (target == nullptr) return FALSE;
  // Marked as input: the loop hit-tests it when it is taken.
  return PostToWindow(target, message, flags, MAKELPARAM(client.x, client.y), false, true);
}

BOOL InjectKey(UINT vk, bool down) {
  NoteUserInput();
  UINT message;
  LPARAM lParam;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    bool wasDown = (t.keys[vk & 0xFF] & 0x80) != 0;
    if (down) Press(t, vk);
    bool alt = (t.keys[VK_MENU] & 0x80) != 0 || (!down && vk == VK_MENU);
    bool ctrl = (t.keys[VK_CONTROL] & 0x80) != 0;
    if (!down) Release(t, vk);
    bool sys = alt && !ctrl;
    message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    lParam = down ? (1 | (wasDown ? (1 << 30) : 0)) : static_cast<LPARAM>(0xC0000001u);
  }
  HWND focus = GetFocus();
  if (focus == nullptr) return FALSE;
  // Marked as input: the loop hands it to the window that has the focus
  // when it is taken.
  return PostToWindow(focus, message, vk, lParam, false, true);
}

}  // namespace

HWND SetFocus(HWND hWnd) {
  ThreadQueue &q = CurrentQueue();
  if (hWnd != nullptr) {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    Window *w = t.Find(hWnd);
    if (w == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    if (w->threadId != q.threadId) {
      SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
      return nullptr;
    }
  }
  HWND old = q.focus;
  if (old != nullptr && !IsWindow(old)) old = nullptr;
  if (old == hWnd) return old;
  q.focus = hWnd;
  if (old != nullptr) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
  // The old focus may have moved the focus elsewhere meanwhile.
  if (hWnd != nullptr && q.focus == hWnd)
    SendMessageA(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  ReleaseCursorClipOnFocus(q.focus);
  return old;
}

HWND GetFocus() {
  ThreadQueue &q = CurrentQueue();
  if (q.focus != nullptr && !IsWindow(q.focus)) q.focus = nullptr;
  return q.focus;
}

namespace {

// The window that lost the capture gets the leave notice its capture held
// back when it is tracked and the mouse is elsewhere; null otherwise. Call
// with the table locked; post the notice after WM_CAPTURECHANGED.
HWND HeldBackLeave(WindowTable &t, HWND lost) {
  if (lost == nullptr || t.tracked != lost || t.hover == lost) return nullptr;
  t.tracked = nullptr;
  return lost;
}

}  // namespace

HWND SetCapture(HWND hWnd) {
  DWORD me = CurrentQueue().threadId;
  HWND old;
  HWND leave = nullptr;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    Window *w = t.Find(hWnd);
    if (w == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    if (w->threadId != me) {
      SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
      return nullptr;
    }
    old = t.capture;
    t.capture = hWnd;
    if (old != hWnd) leave = HeldBackLeave(t, old);
  }
  if (old != nullptr && old != hWnd)
    SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
  if (old != hWnd) ReleaseCursorClipOnCapture(old);
  if (leave != nullptr) PostMessageA(leave, WM_MOUSELEAVE, 0, 0);
  return old;
}

BOOL ReleaseCapture() {
  DWORD me = CurrentQueue().threadId;
  HWND old = nullptr;
  HWND leave = nullptr;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    Window *w = t.Find(t.capture);
    if (w != nullptr && w->threadId == me) {
      old = t.capture;
      t.capture = nullptr;
      leave = HeldBackLeave(t, old);
    }
  }
  if (old != nullptr) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
  ReleaseCursorClipOnCapture(old);
  if (leave != nullptr) PostMessageA(leave, WM_MOUSELEAVE, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  DWORD me = CurrentQueue().threadId;
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  Window *w = t.Find(t.capture);
  return w != nullptr && w->threadId == me ? t.capture : nullptr;
}

namespace {

// Arms (or re-arms) the hover notice of a window the mouse is over; a window
// the mouse is not over gets none. Lock held; returns the thread to wake.
DWORD ArmHover(WindowTable &t, const Window &w, DWORD hoverTime) {
  if (t.hover != w.hwnd) return 0;
  t.hoverTracked = w.hwnd;
  t.hoverThread = w.threadId;
  t.hoverTime = hoverTime == HOVER_DEFAULT ? kDefaultHoverTime : hoverTime;
  t.hoverDue = TimerNow() + t.hoverTime;
  return w.threadId;
}

void Query(const WindowTable &t, TRACKMOUSEEVENT &e) {
  e.dwFlags = 0;
  e.hwndTrack = nullptr;
  e.dwHoverTime = HOVER_DEFAULT;
  if (t.tracked != nullptr) {
    e.dwFlags |= TME_LEAVE;
    e.hwndTrack = t.tracked;
  }
  if (t.hoverTracked != nullptr && (e.hwndTrack == nullptr || e.hwndTrack == t.hoverTracked)) {
    e.dwFlags |= TME_HOVER;
    e.hwndTrack = t.hoverTracked;
    e.dwHoverTime = t.hoverTime;
  }
}

void Cancel(WindowTable &t, const TRACKMOUSEEVENT &e) {
  if ((e.dwFlags & TME_LEAVE) && t.tracked == e.hwndTrack) t.tracked = nullptr;
  if ((e.dwFlags & TME_HOVER) && t.hoverTracked == e.hwndTrack) t.hoverTracked = nullptr;
}

}  // namespace

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack) {
  if (lpEventTrack == nullptr || lpEventTrack->cbSize != sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  TRACKMOUSEEVENT &e = *lpEventTrack;
  bool leaveNow = false;
  DWORD wake = 0;
  {
    WindowTable &t = Windows();
    std::lock_guard<std::mutex> guard(t.lock);
    if (e.dwFlags & TME_QUERY) {
      Query(t, e);
      return TRUE;
    }
    Window *w = t.Find(e.hwndTrack);
    if (w == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (e.dwFlags & TME_CANCEL) {
      Cancel(t, e);
      return TRUE;
    }
    if (e.dwFlags & TME_LEAVE) {
      if (t.hover == e.hwndTrack || t.capture == e.hwndTrack)
        t.tracked = e.hwndTrack;
      else
        leaveNow = true;
    }
    if (e.dwFlags & TME_HOVER) wake = ArmHover(t, *w, e.dwHoverTime);
  }
  if (leaveNow) PostMessageA(e.hwndTrack, WM_MOUSELEAVE, 0, 0);
  // The window's loop learns of the new deadline.
  if (wake != 0) {
    if (auto q = FindQueue(wake)) NudgeQueue(*q);
  }
  return TRUE;
}

ArmedHover FindArmedHover(DWORD threadId) {
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  if (t.hoverTracked == nullptr || t.hoverThread != threadId) return ArmedHover{};
  return ArmedHover{t.hoverTracked, t.hoverDue};
}

bool TakeHoverMessage(const ArmedHover &armed, bool remove, MSG *msg) {
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  if (t.hoverTracked != armed.hwnd || t.hoverDue != armed.due) return false;
  Window *w = t.Find(armed.hwnd);
  if (w == nullptr) return false;
  POINT screen = CursorPos();
  POINT o = t.ClientOrigin(*w);
  *msg = MSG{armed.hwnd, WM_MOUSEHOVER, KeyFlags(t),
             MAKELPARAM(screen.x - o.x, screen.y - o.y), MessageTime(), screen};
  // One notice per TrackMouseEvent.
  if (remove) t.hoverTracked = nullptr;
  return true;
}

BOOL _TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack) { return TrackMouseEvent(lpEventTrack); }

BOOL GetCursorPos(LPPOINT lpPoint) {
  if (lpPoint == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpPoint = CursorPos();
  return TRUE;
}

HWND WindowFromPoint(POINT Point) {
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  return HitTest(t, Point);
}

SHORT GetKeyState(int nVirtKey) {
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  BYTE k = t.keys[nVirtKey & 0xFF];
  return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

BOOL SimulateMouseMove(HWND window, int x, int y) {
  return Inject(window, x, y, WM_MOUSEMOVE, 0, false);
}

BOOL SimulateMouseButton(HWND window, UINT message, int x, int y) {
  if (message < WM_LBUTTONDOWN || message > WM_MBUTTONDBLCLK) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  static constexpr UINT kButtons[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
  UINT button = kButtons[(message - WM_LBUTTONDOWN) / 3];
  bool press = (message - WM_LBUTTONDOWN) % 3 != 1;  // down, up, double click
  return Inject(window, x, y, message, button, press);
}

BOOL SimulateKeyDown(UINT vk) { return InjectKey(vk, true); }

BOOL SimulateKeyUp(UINT vk) { return InjectKey(vk, false); }

void ResetSimulatedInput() {
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  SetCursorPosValue(POINT{0, 0});
  t.hover = nullptr;
  t.tracked = nullptr;
  t.hoverTracked = nullptr;
  for (BYTE &k : t.keys) k = 0;
}
