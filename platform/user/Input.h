// Keyboard focus, mouse capture, mouse-leave tracking, the key state, and the
// injection of mouse and keyboard input.
//
// The mouse is one for the process: its position, the window under it and
// the capture are shared by all threads. The keyboard focus belongs to each
// thread, as on Windows. The Simulate functions are where input enters: tests
// call them (headless there is no other input), a display layer may feed its
// own events through them. They post WM_MOUSEMOVE, button and key messages
// like the input system does, keep the hover state for TrackMouseEvent and
// mark the time of the last input (GetLastInputInfo, LastInput.h).
#pragma once

#include "platform/user/UserTypes.h"
#include "platform/user/VirtualKeys.h"


// Key flags of mouse messages (wParam).
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// TrackMouseEvent.
constexpr DWORD TME_HOVER = 0x00000001;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_NONCLIENT = 0x00000010;
constexpr DWORD TME_QUERY = 0x40000000;
constexpr DWORD TME_CANCEL = 0x80000000;
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;

struct TRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
};
using LPTRACKMOUSEEVENT = TRACKMOUSEEVENT *;

// Focus of the calling thread. SetFocus(window of the calling thread) sends
// WM_KILLFOCUS (wParam the new focus) to the old focus and WM_SETFOCUS
// (wParam the old focus) to the new one, nothing when the window has the
// focus already; SetFocus(null) only takes the focus away. Returns the
// previous focus; null with ERROR_WINDOW_OF_OTHER_THREAD for a window of
// another thread, ERROR_INVALID_WINDOW_HANDLE for a handle that is not a
// window.
HWND SetFocus(HWND hWnd);
HWND GetFocus();

// One window at a time has the mouse captured and gets every mouse message
// wherever the pointer is. A window that loses the capture (to another
// window, by ReleaseCapture or by its destruction) gets WM_CAPTURECHANGED
// with lParam the new capture window. GetCapture returns the capture window
// when it belongs to the calling thread, null otherwise.
HWND SetCapture(HWND hWnd);
BOOL ReleaseCapture();
HWND GetCapture();

// TME_LEAVE: WM_MOUSELEAVE is posted once, when the mouse leaves the window
// (moves outside it or onto a child or another window); when the mouse is not
// over the window at the call it is posted at once. While the tracked window
// holds the capture the notice waits: it is posted when the window loses the
// capture with the mouse elsewhere. One window is tracked at
// a time; tracking ends with the notice, with TME_CANCEL, or when the window
// is destroyed. TME_QUERY fills the structure with the current tracking.
// TME_HOVER: WM_MOUSEHOVER (wParam the MK_ flags, lParam the client
// position) is posted once, when the pointer has rested inside the window
// for dwHoverTime ms (HOVER_DEFAULT: 400) without moving; every move inside
// restarts the rest, leaving the window or TME_CANCEL ends the tracking. A
// window the mouse is not over at the call gets no notice. The notice comes
// from the window's message loop like a timer, after posted messages.
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack);
BOOL _TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack);

// The last simulated mouse position, in screen coordinates.
BOOL GetCursorPos(LPPOINT lpPoint);
// The deepest visible, enabled window at a screen point (hidden and disabled
// windows are looked through), or null.
HWND WindowFromPoint(POINT Point);

// Key state as the simulated input left it: bit 15 set while the key is
// down, bit 0 toggled by each press.
SHORT GetKeyState(int nVirtKey);

// Moves the mouse to (x, y) in the client coordinates of `window` (the point
// may lie outside it). The window under the new position is found as
// WindowFromPoint does; WM_MOUSELEAVE goes first to a tracked window the
// mouse left, then WM_MOUSEMOVE is posted to the capture window, or else to
// the window under the mouse, with its client coordinates and the MK_ flags
// of the key state. FALSE when no window got the move. The message is
// marked as input: when the loop takes it while no window has the capture,
// the window's answer to WM_NCHITTEST decides whether it arrives as it is or
// in its non-client form (WM_NCMOUSEMOVE... see MessageLoop.h); the same
// holds for the button messages below.
BOOL SimulateMouseMove(HWND window, int x, int y);

// A button message (WM_LBUTTONDOWN ... WM_MBUTTONDBLCLK) at (x, y) in the
// client coordinates of `window`: moves the mouse there as SimulateMouseMove
// does (without posting a move), updates the button state and posts the
// message the same way. A double click for a window whose class lacks
// CS_DBLCLKS arrives as a button-down, as on Windows.
BOOL SimulateMouseButton(HWND window, UINT message, int x, int y);

// Presses or releases a key: updates the key state and posts WM_KEYDOWN /
// WM_KEYUP (WM_SYSKEYDOWN / WM_SYSKEYUP while Alt is held without Ctrl) to
// the focus window of the calling thread. FALSE when it has none.
BOOL SimulateKeyDown(UINT vk);
BOOL SimulateKeyUp(UINT vk);

// Clears the mouse and key state (position 0,0, nothing under the mouse,
// nothing tracked, no key down), for tests.
void ResetSimulatedInput();
