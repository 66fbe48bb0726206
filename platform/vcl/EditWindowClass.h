// The window class "EDIT": windows made by CreateWindowExA("EDIT", ...) are
// edit fields. Each window is backed by a TEdit made for it when the window
// is created and freed with it, so it edits, selects, keeps a caret, takes
// the focus and answers the edit messages (EM_SETSEL ...) as a TEdit does;
// WM_SETFONT sets its font (the caller keeps the font it hands over) and
// WM_GETFONT returns it. Changes of the text reach the parent window as
// WM_COMMAND / EN_CHANGE when the parent is a control of the library. A
// window procedure installed over the class's one (GWLP_WNDPROC) sees every
// message first and hands the rest on with CallWindowProcA.
#pragma once

#include "platform/user/User32.h"

// Registers the class once per process; later calls do nothing.
void RegisterEditWindowClass();

// The class's window procedure (what CallWindowProcA reaches last).
LRESULT EditWindowClassProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
