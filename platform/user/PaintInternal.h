// Internal to the window layer: what the window functions and the message
// loop call into the painting code for.
#pragma once

#include <functional>
#include <memory>

#include "platform/gdi/PixelBuffer.h"
#include "platform/user/UserTypes.h"

// The surface of a new top-level window (at least 1 x 1).
std::shared_ptr<PixelBuffer> MakeWindowSurface(int width, int height);

// After SetWindowPos changed a window, before WM_WINDOWPOSCHANGED (no lock
// held): resizes a top-level window's surface, invalidates what the change
// exposed or uncovered, re-clips the DCs in use in the window's tree and
// tells the presenter about a top-level window shown, hidden or moved.
void PaintWindowPosChanged(HWND h, const RECT &oldRect, bool wasVisible, bool moved, bool sized,
                           bool reordered, UINT flags);

// After SetParent moved a child window (no lock held): its old parent
// repaints where it was (`oldRect`, the old parent's client coordinates), the
// window repaints in its new place, and the DCs in use in both trees are
// re-clipped.
void PaintWindowReparented(HWND h, HWND oldParent, const RECT &oldRect);

// Before a window leaves the table (no lock held): its DCs go, its parent
// repaints where it was, its caret goes, the presenter hears of a top-level
// window's end.
void PaintWindowGoing(HWND h);

// The next window of the thread that needs WM_PAINT and that `matches`
// accepts, parents before children, top windows first; null when none.
// With `take` the message counts as taken (see Paint.h).
HWND NextPaintWindow(DWORD threadId, const std::function<bool(HWND)> &matches, bool take);

// Around the window procedure's handling of a WM_PAINT (DispatchMessage,
// RedrawWindow): validates an update the procedure left alone and sends
// WM_NCPAINT when the frame is due.
void PaintDispatchBegin(HWND h);
void PaintDispatchEnd(HWND h);

// DefWindowProc for WM_PAINT, WM_ERASEBKGND, WM_NCPAINT, WM_SETCURSOR,
// WM_SETREDRAW and WM_CTLCOLOR*; false for any other message. WM_SETCURSOR
// asks the parent first; then the class cursor over HTCLIENT, the size
// cursors over the sizing codes (IDC_SIZEWE left and right, IDC_SIZENS top
// and bottom, IDC_SIZENWSE top-left and bottom-right, IDC_SIZENESW top-right
// and bottom-left) and the arrow elsewhere.
bool PaintDefWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT *result);

// WM_NCHITTEST and WM_SETCURSOR for a mouse message taken from the queue
// while no window has the capture; the hit code WM_NCHITTEST answered.
LRESULT SendSetCursor(const MSG &msg);

// The window text of a top-level window changed.
void PresentTextChanged(HWND h);

// On the thread that installed the presenter: its Idle, and how long the
// loop may sleep before calling it again (INFINITE elsewhere or without a
// presenter).
DWORD PresenterIdle();

// The caret's side of painting (Caret.cpp): BeginPaint hides the caret of
// the window it paints, EndPaint shows it again; a window's end ends its
// caret.
void CaretHideForPaint(HWND h);
void CaretShowAfterPaint(HWND h);
void CaretWindowGone(HWND h);

// A screen point moved inside the cursor confinement (ClipCursor).
POINT ClampToCursorClip(POINT screen);
// The confinement ends when the window that held the capture as it began
// loses it, or when the focus moves out of the top-level window that had it
// then (another window activated, the display window left, a modal box):
// the user is never kept in a rectangle by a gesture that can no longer end.
void ReleaseCursorClipOnCapture(HWND lost);
void ReleaseCursorClipOnFocus(HWND focus);

// The pending mouse-hover notice (TrackMouseEvent TME_HOVER) of a thread's
// window: hwnd null when there is none. The message loop asks for it like a
// timer, with the queue unlocked.
struct ArmedHover {
  HWND hwnd = nullptr;
  ULONGLONG due = 0;
};
ArmedHover FindArmedHover(DWORD threadId);
// Fills WM_MOUSEHOVER (key flags, client position of the pointer) for the
// armed window and, with `remove`, ends its hover tracking. False when the
// tracking ended or was re-armed meanwhile.
bool TakeHoverMessage(const ArmedHover &armed, bool remove, MSG *msg);
