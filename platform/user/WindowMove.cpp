#include "platform/user/WindowMove.h"

#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

namespace {

// One move at a time per thread: a window procedure that asks for another
// move from inside the loop gets nothing.
thread_local bool moving = false;

bool IsMouse(UINT m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }
bool IsKey(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }

// Moves the window so that its top-left corner is `to`, after WM_MOVING has
// let the window change the rectangle.
void MoveTo(HWND top, POINT to) {
  RECT now{};
  if (!GetWindowRect(top, &now)) return;
  RECT wanted{to.x, to.y, to.x + (now.right - now.left), to.y + (now.bottom - now.top)};
  SendMessageA(top, WM_MOVING, 0, reinterpret_cast<LPARAM>(&wanted));
  if (wanted.left == now.left && wanted.top == now.top) return;
  SetWindowPos(top, nullptr, wanted.left, wanted.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void RunWindowMoveLoop(HWND hwnd, POINT start) {
  if (moving || !IsWindow(hwnd)) return;
  HWND top = GetAncestor(hwnd, GA_ROOT);
  if (top == nullptr) top = hwnd;
  if (IsZoomed(top)) return;
  // A move by the mouse follows the held button; without it there is nothing
  // to follow (the button went up before the command arrived).
  if (GetKeyState(VK_LBUTTON) >= 0) return;
  RECT origin{};
  if (!GetWindowRect(top, &origin)) return;

  moving = true;
  struct Reset {
    ~Reset() { moving = false; }
  } reset;
  SendMessageA(top, WM_ENTERSIZEMOVE, 0, 0);
  SetCapture(top);
  bool done = false;
  while (!done) {
    if (!IsWindow(top) || GetCapture() != top) break;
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
        MoveTo(top, POINT{origin.left + m.pt.x - start.x, origin.top + m.pt.y - start.y});
      else if (m.message == WM_LBUTTONUP)
        done = true;
      continue;
    }
    if (IsKey(m.message)) {
      if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
        MoveTo(top, POINT{origin.left, origin.top});
        done = true;
      } else if (m.message == WM_KEYDOWN && m.wParam == VK_RETURN) {
        done = true;
      }
      continue;
    }
    DispatchMessageA(&m);
  }
  if (IsWindow(top)) {
    if (GetCapture() == top) ReleaseCapture();
    SendMessageA(top, WM_EXITSIZEMOVE, 0, 0);
  }
}

bool WindowMoveRunning() { return moving; }
