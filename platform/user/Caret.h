// The caret: one for the process, owned by a window of the thread that made
// it. It is drawn by inverting its rectangle in the window's surface (within
// what shows of the window), so drawing it twice restores the pixels, and it
// blinks on a timer of its window (every GetCaretBlinkTime milliseconds,
// through a procedure of the window layer: the window procedure never sees
// those WM_TIMER messages). BeginPaint takes it off the window it paints and
// EndPaint puts it back.
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/user/UserTypes.h"

// Makes the caret of `hWnd` (a window of the calling thread), destroying any
// previous one. hBitmap null: a solid caret of nWidth x nHeight (0 takes the
// system border width / height), inverted over the pixels; (HBITMAP)1: a
// grey one (XOR 0x808080); a bitmap: XOR with its pixels, at its size. The
// caret starts hidden (ShowCaret shows it) at (0, 0).
BOOL CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight);
// Takes the caret off the screen and destroys it; FALSE when the calling
// thread has none.
BOOL DestroyCaret();
// Hide counts: the caret shows while ShowCaret was called as often as
// HideCaret (and once more after CreateCaret). hWnd must be the caret's
// window, or null for the calling thread's caret.
BOOL ShowCaret(HWND hWnd);
BOOL HideCaret(HWND hWnd);
// Client coordinates of the caret's window.
BOOL SetCaretPos(int X, int Y);
BOOL GetCaretPos(LPPOINT lpPoint);
// 500 ms unless changed.
BOOL SetCaretBlinkTime(UINT uMSeconds);
UINT GetCaretBlinkTime();
