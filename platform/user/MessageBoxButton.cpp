/*
 * Implements a push-button window class whose whole state is three bits in GWLP_USERDATA. The
 * mouse path sets kTracking and kPushed while holding capture, and the space-bar path sets kSpace
 * and kPushed. Either path ends in Click, which sends WM_COMMAND to the parent. ButtonProc tries
 * the mouse and key handlers first, then painting, focus changes and BM_SETSTYLE. The class is
 * registered lazily by the first CreateMessageBoxButton.
 */
#include "platform/user/MessageBoxButton.h"

#include <string>

#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBoxPaint.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"

namespace {

constexpr char kClassName[] = "ZkMessageBoxButton";

// The button's state, kept in GWLP_USERDATA.
constexpr LONG_PTR kPushed = 1;    // drawn pressed
constexpr LONG_PTR kTracking = 2;  // the left button went down on it
constexpr LONG_PTR kSpace = 4;     // the space bar went down on it

LONG_PTR Flags(HWND h) { return GetWindowLongPtrA(h, GWLP_USERDATA); }

void SetFlag(HWND h, LONG_PTR flag, bool on) {
  const LONG_PTR old = Flags(h);
  const LONG_PTR now = on ? (old | flag) : (old & ~flag);
  // Unchanged values are skipped to avoid repaints; only the pushed bit alters the look, so only
  // it invalidates.
  if (now == old) return;
  SetWindowLongPtrA(h, GWLP_USERDATA, now);
  if (flag == kPushed) InvalidateRect(h, nullptr, FALSE);
}

// The low four style bits hold the button kind given at creation or by SetStyle.
bool IsDefault(HWND h) { return (GetWindowLongPtrA(h, GWL_STYLE) & 0x0F) == static_cast<LONG_PTR>(kBsDefPushButton); }

void Click(HWND h) {
  // The control ID is the HMENU value passed at creation; only its low word fits in WM_COMMAND.
  const WPARAM id = static_cast<WPARAM>(GetWindowLongPtrA(h, GWLP_ID)) & 0xFFFF;
  SendMessageA(GetParent(h), WM_COMMAND, MAKEWPARAM(id, kBnClicked), reinterpret_cast<LPARAM>(h));
}

bool Inside(HWND h, LPARAM lParam) {
  RECT r{};
  GetClientRect(h, &r);
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  return x >= 0 && y >= 0 && x < r.right && y < r.bottom;
}

void Paint(HWND h) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(h, &ps);
  RECT r{};
  GetClientRect(h, &r);
  char caption[64] = {};
  GetWindowTextA(h, caption, sizeof caption);
  PaintMessageBoxButton(dc, r, caption, IsDefault(h), GetFocus() == h, (Flags(h) & kPushed) != 0);
  EndPaint(h, &ps);
}

void SetStyle(HWND h, WPARAM type, bool redraw) {
  const LONG_PTR style = GetWindowLongPtrA(h, GWL_STYLE);
  // Replaces only the low word of the style, so WS_CHILD, WS_VISIBLE, WS_TABSTOP and other high
  // bits stay.
  SetWindowLongPtrA(h, GWL_STYLE, (style & ~static_cast<LONG_PTR>(0xFFFF)) | static_cast<LONG_PTR>(type & 0xFFFF));
  if (redraw) InvalidateRect(h, nullptr, FALSE);
}

// Press, move and release of the left button; true when handled.
bool Mouse(HWND h, UINT m, LPARAM l) {
  switch (m) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      SetFocus(h);
      SetCapture(h);
      SetFlag(h, kTracking, true);
      SetFlag(h, kPushed, true);
      return true;
    case WM_MOUSEMOVE:
      if (Flags(h) & kTracking) SetFlag(h, kPushed, Inside(h, l));
      return true;
    case WM_LBUTTONUP:
      // A release with no press on this button first does nothing, so dragging onto it from
      // elsewhere never clicks.
      if (Flags(h) & kTracking) {
        const bool click = Inside(h, l);
        ReleaseCapture();  // WM_CAPTURECHANGED clears the flags
        // The inside test is taken before releasing capture and the click sent after, so the
        // parent sees the button already drawn up.
        if (click) Click(h);
      }
      return true;
    case WM_CAPTURECHANGED:
      SetFlag(h, kTracking, false);
      SetFlag(h, kPushed, false);
      return true;
    default:
      return false;
  }
}

// The space bar; true when handled.
bool Keys(HWND h, UINT m, WPARAM w) {
  if (w != VK_SPACE || (m != WM_KEYDOWN && m != WM_KEYUP)) return false;
  if (m == WM_KEYDOWN) {
    // A space press during a mouse press is ignored, so the two input paths never claim one press
    // together.
    if (!(Flags(h) & kTracking)) {
      SetFlag(h, kSpace, true);
      SetFlag(h, kPushed, true);
    }
  } else if (Flags(h) & kSpace) {
    // Only a release that follows a space press on this button clicks; repeated key-downs just set
    // the same bits again.
    SetFlag(h, kSpace, false);
    SetFlag(h, kPushed, false);
    Click(h);
  }
  return true;
}

LRESULT ButtonProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (Mouse(h, m, l) || Keys(h, m, w)) return 0;
  switch (m) {
    case WM_PAINT:
      Paint(h);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETFOCUS:
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_KILLFOCUS:
      // Losing focus cancels a space press without a click; a mouse press is ended by
      // WM_CAPTURECHANGED instead.
      if (Flags(h) & kSpace) {
        SetFlag(h, kSpace, false);
        SetFlag(h, kPushed, false);
      }
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case kBmSetStyle:
      SetStyle(h, w, LOWORD(l) != 0);
      return 0;
    default:
      return DefWindowProcA(h, m, w, l);
  }
}

bool RegisterOnce() {
  // Registration runs once per process; a failure is cached too, so every later create returns
  // null.
  static const bool registered = [] {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ButtonProc;
    wc.lpszClassName = kClassName;
    return RegisterClassExA(&wc) != 0;
  }();
  return registered;
}

}  // namespace

HWND CreateMessageBoxButton(HWND box, int id, const char *caption, const RECT &bounds, bool isDefault) {
  if (!RegisterOnce()) return nullptr;
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | static_cast<DWORD>(isDefault ? kBsDefPushButton : kBsPushButton);
  return CreateWindowExA(0, kClassName, caption, style, bounds.left, bounds.top, bounds.right - bounds.left,
                         bounds.bottom - bounds.top, box,
                         reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}
