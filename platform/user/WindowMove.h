// The modal loops of a window move and a window size by the mouse, which the
// default handling of WM_SYSCOMMAND SC_MOVE and SC_SIZE runs.
#pragma once

#include "platform/user/UserTypes.h"

// Moves a window with the mouse while the left button is held; `start` is
// the pointer's screen position when the button went down. The window that
// moves is `hwnd` itself when it is a top-level window or a child window
// with a frame of its own (WS_THICKFRAME or WS_CAPTION), which moves inside
// its parent's client area; for any other child (a picture or a title strip
// that stands for its window) it is the top-level window of `hwnd`. Does
// nothing when the left button is not down, when the window that would move
// is maximised, or while another move or size runs on the thread.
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

// Sizes `hwnd` itself (top-level or child) with the mouse by the edge or
// corner `edge` (WMSZ_LEFT ... WMSZ_BOTTOMRIGHT) while the left button is
// held, `start` being the pointer's screen position at the press. The edges
// the size does not follow stay where they are. WM_GETMINMAXINFO, asked
// once at the start with ptMinTrackSize 1 x 1 and ptMaxTrackSize the
// screen's size, bounds the width and height (the moving edge stops where a
// limit is reached). For each WM_MOUSEMOVE the window gets WM_SIZING with the
// edge and the proposed screen rectangle (the handler may change it) and a
// SetWindowPos to it. Otherwise as the move: WM_ENTERSIZEMOVE and
// WM_EXITSIZEMOVE around it, the capture, Enter, Esc (back to the starting
// rectangle), the end on release, capture loss or destruction, WM_QUIT.
// Does nothing for another edge value, without the left button, for a
// maximised or minimised window, or while another move or size runs.
void RunWindowSizeLoop(HWND hwnd, WPARAM edge, POINT start);

// True while a window move or size by the mouse runs on this thread.
bool WindowMoveRunning();
