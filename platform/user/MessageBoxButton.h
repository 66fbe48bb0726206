// The message box's own push button, for when no other layer makes them:
// the classic raised button of MessageBoxPaint.h as a child window of the
// box. A click (press and release inside) or the space bar (press and
// release while focused) sends WM_COMMAND (MAKEWPARAM(id, BN_CLICKED), the
// button) to the box; BM_SETSTYLE switches the default look.
#pragma once

#include "platform/user/UserTypes.h"

// The button messages and styles the box speaks, with their usual numbers.
constexpr UINT kBmSetStyle = 0x00F4;       // BM_SETSTYLE
constexpr WPARAM kBsPushButton = 0;        // BS_PUSHBUTTON
constexpr WPARAM kBsDefPushButton = 1;     // BS_DEFPUSHBUTTON
constexpr WORD kBnClicked = 0;             // BN_CLICKED

// A visible button window of `box`; null on failure.
HWND CreateMessageBoxButton(HWND box, int id, const char *caption, const RECT &bounds, bool isDefault);
