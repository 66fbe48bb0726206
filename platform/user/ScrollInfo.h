// The scroll bars of a window (SB_HORZ, SB_VERT: those its WS_HSCROLL /
// WS_VSCROLL style gives it) and of a scroll bar control (SB_CTL): their
// range, page and position.
//
// Windows have no non-client area, so a control with a bar of its own
// paints that bar inside its client area; the window layer keeps the bar's
// values, which the control hands over as they change and shows as they
// are. SB_CTL forwards to the control's SBM_GETSCROLLINFO /
// SBM_SETSCROLLINFO. Any thread.
#pragma once

#include "platform/user/UserTypes.h"

constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;

constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
constexpr UINT SIF_TRACKPOS = 0x0010;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

// Scroll bar control messages: wParam redraw (SET), lParam the SCROLLINFO;
// SET answers the new position, GET TRUE.
constexpr UINT SBM_SETSCROLLINFO = 0x00E9;
constexpr UINT SBM_GETSCROLLINFO = 0x00EA;

constexpr DWORD ERROR_NO_SCROLLBARS = 1447;

struct SCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;
};
using LPSCROLLINFO = SCROLLINFO *;
using LPCSCROLLINFO = const SCROLLINFO *;

// Sets what fMask names: SIF_RANGE nMin and nMax (a maximum below the
// minimum counts as the minimum), SIF_PAGE nPage, SIF_POS nPos. The page is
// then cut to the range (at most max - min + 1) and the position to
// min .. max - page + 1 (max without a page). With redraw the window is
// invalidated, so that the control paints the bar anew. Returns the
// position; 0 with ERROR_INVALID_WINDOW_HANDLE, or ERROR_INVALID_PARAMETER
// for a bad bar, size or mask. A window's bar may be set before it has the
// style.
int SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw);

// Fills what fMask names (SIF_TRACKPOS: the position; the controls track a
// dragged thumb themselves). FALSE with ERROR_NO_SCROLLBARS for a window
// without the bar's style, ERROR_INVALID_WINDOW_HANDLE, or
// ERROR_INVALID_PARAMETER for a bad bar, size or a mask that asks nothing.
// A bar nobody set has range, page and position 0.
BOOL GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi);
