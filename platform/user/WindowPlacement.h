// A window's placement as one record: its state (normal, minimised,
// maximised) and the rectangle it has when restored.
#pragma once

#include "platform/user/UserTypes.h"

constexpr UINT WPF_SETMINPOSITION = 0x0001;
constexpr UINT WPF_RESTORETOMAXIMIZED = 0x0002;

struct WINDOWPLACEMENT {
  UINT length;  // sizeof(WINDOWPLACEMENT)
  UINT flags;   // WPF_RESTORETOMAXIMIZED
  UINT showCmd;
  POINT ptMinPosition;  // there are no icons: (-1, -1)
  POINT ptMaxPosition;  // (-1, -1)
  RECT rcNormalPosition;  // screen coordinates (a child: its parent's client coordinates)
};
using LPWINDOWPLACEMENT = WINDOWPLACEMENT *;

// Fills the record (and its length): showCmd SW_SHOWMINIMIZED,
// SW_SHOWMAXIMIZED or SW_SHOWNORMAL by the window's state (hidden or not);
// WPF_RESTORETOMAXIMIZED for a window minimised while maximised;
// rcNormalPosition the rectangle SW_RESTORE gives a minimised or maximised
// window, else the window's own. FALSE for a null record or an invalid
// window.
BOOL GetWindowPlacement(HWND hWnd, LPWINDOWPLACEMENT lpwndpl);

// Makes rcNormalPosition the restored rectangle (a normal window moves
// there at once), takes WPF_RESTORETOMAXIMIZED for a minimised window, then
// applies showCmd as ShowWindow does (SW_HIDE hides the window; its state
// stays). FALSE with ERROR_INVALID_PARAMETER when length is not
// sizeof(WINDOWPLACEMENT), for a null record or a showCmd above
// SW_SHOWDEFAULT.
BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT *lpwndpl);
