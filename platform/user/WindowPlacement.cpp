/*
 * Reads and sets a window's state and restored rectangle in the window table. GetWindowPlacement
 * reads everything under the table lock. SetWindowPlacement stores the rectangle through
 * KeepNormalRect, which takes and drops the lock itself, and then calls SetWindowPos and
 * ShowWindow with the lock not held.
 */
#include "platform/user/WindowPlacement.h"

#include <mutex>

#include "platform/kernel/Handles.h"
#include "platform/user/Window.h"
#include "platform/user/WindowTable.h"

namespace zk_placement {

UINT ShowCommandOf(DWORD style) {
  // When both bits are set, minimised wins.
  if (style & WS_MINIMIZE) return SW_SHOWMINIMIZED;
  if (style & WS_MAXIMIZE) return SW_SHOWMAXIMIZED;
  return SW_SHOWNORMAL;
}

// Keeps the restored rectangle of a minimised or maximised window; true when
// the window is in its normal state and must be moved there instead.
bool KeepNormalRect(HWND h, const WINDOWPLACEMENT &p, bool *found) {
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  Window *w = t.Find(h);
  *found = w != nullptr;
  if (w == nullptr) return false;
  // A window in its normal state has no restored rectangle to keep, so the caller moves it
  // instead.
  if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) return true;
  w->normalRect = p.rcNormalPosition;
  w->hasNormalRect = true;
  // The restore-to-maximised flag is only taken for a minimised window; a maximised window keeps
  // its earlier value.
  if (w->style & WS_MINIMIZE) w->restoreMaximized = (p.flags & WPF_RESTORETOMAXIMIZED) != 0;
  return false;
}

}  // namespace zk_placement

BOOL GetWindowPlacement(HWND hWnd, LPWINDOWPLACEMENT lpwndpl) {
  if (lpwndpl == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  WindowTable &t = Windows();
  std::lock_guard<std::mutex> guard(t.lock);
  Window *w = t.Find(hWnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const bool placed = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) != 0;
  lpwndpl->length = sizeof(WINDOWPLACEMENT);
  lpwndpl->flags = (w->style & WS_MINIMIZE) && w->restoreMaximized ? WPF_RESTORETOMAXIMIZED : 0;
  lpwndpl->showCmd = zk_placement::ShowCommandOf(w->style);
  lpwndpl->ptMinPosition = POINT{-1, -1};
  lpwndpl->ptMaxPosition = POINT{-1, -1};
  // A normal window, or a placed one that has never stored a restored rectangle, reports its
  // current rect.
  lpwndpl->rcNormalPosition = placed && w->hasNormalRect ? w->normalRect : w->rect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT *lpwndpl) {
  if (lpwndpl == nullptr || lpwndpl->length != sizeof(WINDOWPLACEMENT) ||
      lpwndpl->showCmd > static_cast<UINT>(SW_SHOWDEFAULT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  bool found = false;
  // found stays false for an unknown handle, which tells that case apart from a "no move" result.
  const bool move = zk_placement::KeepNormalRect(hWnd, *lpwndpl, &found);
  if (!found) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const RECT &r = lpwndpl->rcNormalPosition;
  if (move)
    SetWindowPos(hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(hWnd, static_cast<int>(lpwndpl->showCmd));
  return TRUE;
}
