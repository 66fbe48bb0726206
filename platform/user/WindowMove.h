// The modal loop of a window move by the mouse, which the default handling
// of WM_SYSCOMMAND SC_MOVE runs.
#pragma once

#include "platform/user/UserTypes.h"

// Moves the top-level window of `hwnd` (the window itself when it is one)
// with the mouse while the left button is held; `start` is the pointer's
// screen position when the button went down. Does nothing when the left
// button is not down, when the window is maximised, or while another move
// runs on the thread.
//
// The window gets WM_ENTERSIZEMOVE, then for each WM_MOUSEMOVE WM_MOVING with
// the proposed screen rectangle (the handler may change it) and a
// SetWindowPos to it, and WM_EXITSIZEMOVE at the end. The window has the
// mouse capture meanwhile, and every mouse and keyboard message of the thread
// goes to the loop; the others are dispatched as usual. The move ends with
// the left button's release or Enter, and when the window loses the capture
// or is destroyed; Esc ends it with the window back where it started. A
// WM_QUIT ends it and stays for the outer loop.
void RunWindowMoveLoop(HWND hwnd, POINT start);

// True while a window move by the mouse runs on this thread.
bool WindowMoveRunning();
