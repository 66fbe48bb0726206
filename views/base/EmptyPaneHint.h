// What an empty pane paints: its background and a framed hint that tells
// the user how to choose the pane's view.
#pragma once

#include "platform/kernel/WinDef.h"
#include "platform/kernel/WinTypes.h"

inline constexpr const char *kEmptyPaneHint = "点击鼠标右键，在弹出的菜单中指定窗口内容。";

// Fills the client area with the view background (COLOR01) and draws the
// hint word-wrapped in the inverse colour, from (15, 15) to at most x 150
// (client width minus 30 below 181 pixels) and y 40, framed 5 pixels
// around the text. Draws with the DC's current font; returns the frame.
RECT PaintEmptyPaneHint(HDC dc, int clientWidth, int clientHeight);
