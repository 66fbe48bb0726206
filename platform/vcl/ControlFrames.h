// The edges the standard controls paint for their window styles. Windows
// have no non-client area here, so a control paints the edge its styles ask
// for inside its own client area and lays its content out within it.
#pragma once

#include "platform/user/User32.h"

// 2 for WS_EX_CLIENTEDGE (the sunken 3-D edge), 1 for WS_EX_STATICEDGE or
// WS_BORDER, else 0.
int StyleFrameWidth(HWND window);
// Paints that edge on the rectangle and returns the rectangle inside it.
RECT PaintStyleFrame(HDC dc, HWND window, RECT bounds);
// The client rectangle of the window less its edge.
RECT InsideStyleFrame(HWND window);
// Sets or clears WS_EX_CLIENTEDGE (the sunken edge) of the window.
void SetClientEdge(HWND window, bool on);
