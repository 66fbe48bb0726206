// Painting windows: device contexts of windows, update regions and
// invalidation, WM_PAINT, BeginPaint / EndPaint, RedrawWindow.
//
// Every top-level window owns a 32-bit surface as large as the window; its
// child windows draw into it at their place, clipped to the part of them
// that shows (their parent's client area, and with WS_CLIPSIBLINGS the
// siblings above them, with WS_CLIPCHILDREN their own visible children).
// Windows have no non-client area, so a window DC is the client DC.
//
// Each window has an update region (client coordinates), an erase flag, a
// frame flag and an internal-paint flag. GetMessage and PeekMessage produce
// WM_PAINT when neither a posted message nor a quit request passes the
// filter, before timers: one message per window that needs painting (the
// region collects every invalidation until the window paints), parents
// before children, top windows first. A WM_PAINT taken from the queue is
// not produced again for that window until it is dispatched or invalidated
// anew (a loop that peeks without dispatching ends). When a window
// procedure handles WM_PAINT without taking the update region (BeginPaint,
// ValidateRect, ...), the region is validated after it returns, so paints
// never repeat endlessly.
//
// WM_NCPAINT (wParam 1) follows the WM_PAINT of a window whose frame is due:
// after RDW_FRAME, showing, sizing or SWP_FRAMECHANGED, and after every paint
// of a window with a frame style (WS_BORDER, WS_DLGFRAME, WS_THICKFRAME,
// WS_EX_CLIENTEDGE, WS_EX_STATICEDGE, WS_EX_WINDOWEDGE, WS_EX_DLGMODALFRAME).
// It comes after the client painting, not before it as on Windows: with no
// non-client area the frame lies over the client's edge and the client
// painting would cover it.
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/user/UserTypes.h"

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;  // TRUE when the background still needs erasing
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT *;

// RedrawWindow flags.
constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;

// GetDCEx flags.
constexpr DWORD DCX_WINDOW = 0x00000001;
constexpr DWORD DCX_CACHE = 0x00000002;
constexpr DWORD DCX_NORESETATTRS = 0x00000004;
constexpr DWORD DCX_CLIPCHILDREN = 0x00000008;
constexpr DWORD DCX_CLIPSIBLINGS = 0x00000010;
constexpr DWORD DCX_PARENTCLIP = 0x00000020;
constexpr DWORD DCX_EXCLUDERGN = 0x00000040;
constexpr DWORD DCX_INTERSECTRGN = 0x00000080;
constexpr DWORD DCX_EXCLUDEUPDATE = 0x00000100;
constexpr DWORD DCX_INTERSECTUPDATE = 0x00000200;
constexpr DWORD DCX_LOCKWINDOWUPDATE = 0x00000400;
constexpr DWORD DCX_VALIDATE = 0x00200000;

// A DC for the client area of the window (null: a DC of the screen that
// draws nowhere, for measuring and for compatible bitmaps; a blit from it
// reads the screen as ScreenPixels.h composes it), clipped to what
// shows of the window as its WS_CLIPCHILDREN / WS_CLIPSIBLINGS say. Each
// call makes a new DC with fresh attributes; ReleaseDC frees it. A hidden
// window's DC draws nothing.
HDC GetDC(HWND hWnd);
// The same as GetDC: windows have no non-client area.
HDC GetWindowDC(HWND hWnd);
// GetDC with the clip chosen by flags: DCX_CLIPCHILDREN, DCX_CLIPSIBLINGS
// (the window's styles are not consulted), DCX_INTERSECTRGN / DCX_EXCLUDERGN
// with hrgnClip (client coordinates; the DC takes a copy, the caller keeps
// the region), DCX_INTERSECTUPDATE (the update region; with DCX_VALIDATE the
// window is validated). DCX_PARENTCLIP, DCX_WINDOW and DCX_CACHE are
// accepted and change nothing.
HDC GetDCEx(HWND hWnd, HRGN hrgnClip, DWORD flags);
// Frees a DC from GetDC / GetWindowDC / GetDCEx and tells the presenter the
// window's pixels changed; 1 when released, 0 for any other DC.
int ReleaseDC(HWND hWnd, HDC hDC);
// The window of a window DC; null for a memory DC or a bad handle.
HWND WindowFromDC(HDC hDC);

// Adds to or removes from a window's update region (client coordinates;
// null rectangle or region: the whole client area). Without
// RDW_ALLCHILDREN / RDW_NOCHILDREN the change reaches the children of a
// window that lacks WS_CLIPCHILDREN (down to the first that has it).
BOOL InvalidateRect(HWND hWnd, const RECT *lpRect, BOOL bErase);
BOOL InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);
BOOL ValidateRect(HWND hWnd, const RECT *lpRect);
BOOL ValidateRgn(HWND hWnd, HRGN hRgn);
// The bounds of the update region (empty rectangle when there is none);
// TRUE when it is not empty. With bErase and a pending erase, WM_ERASEBKGND
// is sent first.
BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase);
// Copies the update region into hRgn and returns its kind (ERROR on
// failure).
int GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);

// Invalidation and validation with the RDW_* flags, then, with
// RDW_UPDATENOW, WM_PAINT (and WM_NCPAINT as above) sent at once to every
// affected window that needs it, parents first; with RDW_ERASENOW only the
// pending WM_ERASEBKGND. hWnd null means every top-level window (lprcUpdate
// and hrgnUpdate in screen coordinates then). hrgnUpdate wins over
// lprcUpdate.
BOOL RedrawWindow(HWND hWnd, const RECT *lprcUpdate, HRGN hrgnUpdate, UINT flags);
// Sends WM_PAINT at once to the window and to its descendants whose update
// region is not empty (RedrawWindow with RDW_UPDATENOW | RDW_ALLCHILDREN).
BOOL UpdateWindow(HWND hWnd);

// Prepares a window for painting: takes its update region (the DC's clip is
// the update region within what shows of the window; rcPaint its bounds
// within the client area), hides the caret when it is in this window, and
// sends WM_ERASEBKGND when the erase flag is set (fErase is TRUE when that
// returned 0). Without an update region the DC draws nothing.
HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
// Frees the DC, shows the caret again and tells the presenter which part of
// the window changed (rcPaint).
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT *lpPaint);
