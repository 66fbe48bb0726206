// Monitors: the displays the presenter reports (Presenter::GetDisplays), the
// primary first; without them one monitor of the screen size whose work
// area is the presenter's work area or the whole screen. A monitor handle is
// the display's place in that list, so it stays valid while the displays do.
#pragma once

#include "platform/user/UserTypes.h"

struct HMONITOR__;
using HMONITOR = HMONITOR__ *;

// What MonitorFromPoint and MonitorFromRect answer when no monitor holds the
// point or meets the rectangle.
constexpr DWORD MONITOR_DEFAULTTONULL = 0x00000000;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 0x00000001;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 0x00000002;

constexpr DWORD MONITORINFOF_PRIMARY = 0x00000001;

constexpr DWORD ERROR_INVALID_MONITOR_HANDLE = 1461;

struct MONITORINFO {
  DWORD cbSize;
  RECT rcMonitor;  // screen coordinates
  RECT rcWork;     // the part windows are maximised to
  DWORD dwFlags;   // MONITORINFOF_PRIMARY
};
using LPMONITORINFO = MONITORINFO *;

// The monitor that holds the point (left and top edges inside, right and
// bottom outside).
HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags);
// The monitor the rectangle meets over the largest area; an empty rectangle
// counts as its top-left point. Null for a null rectangle.
HMONITOR MonitorFromRect(LPCRECT lprc, DWORD dwFlags);

// FALSE with ERROR_INVALID_PARAMETER for a null info or a cbSize other than
// sizeof(MONITORINFO), ERROR_INVALID_MONITOR_HANDLE for a handle that names
// no monitor (any more).
BOOL GetMonitorInfoA(HMONITOR hMonitor, LPMONITORINFO lpmi);
