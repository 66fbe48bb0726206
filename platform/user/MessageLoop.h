// The per-thread message queue and the loop functions over it.
//
// Each thread that uses windows has one queue. GetMessage and PeekMessage
// first handle the messages other threads sent to the calling thread, then
// return, in this order: the oldest posted message that passes the filter,
// WM_QUIT once PostQuitMessage was called and no posted message passes the
// filter, and WM_TIMER for a timer that has elapsed. While nothing is due,
// GetMessage sleeps on the queue, the next timer and the socket layer's
// descriptor at once; socket notices become posted messages (883) as soon as
// the descriptor is readable.
//
// Filters: hWnd null takes every message of the thread, (HWND)-1 only
// messages without a window, any other window its own messages and those of
// its descendants. wMsgFilterMin and wMsgFilterMax both 0 take every message
// number; WM_QUIT passes every filter.
//
// Mouse input (the Simulate functions of Input.h, not posted mouse
// messages) taken with PM_REMOVE while no window has the capture first gets
// WM_NCHITTEST and WM_SETCURSOR to its window; where the hit code is neither
// HTCLIENT nor HTTRANSPARENT it is handed out in its non-client form
// (WM_NCMOUSEMOVE, WM_NCLBUTTONDOWN ... WM_NCMBUTTONDBLCLK) with the hit
// code in wParam and the screen point in lParam. Posted mouse messages get
// the hit test and the cursor request too, and stay as they are.
//
// A modal loop is just another GetMessage loop inside a message handler;
// every function here may be re-entered that way.
#pragma once

#include "platform/user/UserTypes.h"

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

// Waits for a message and removes it: FALSE (0) for WM_QUIT, -1 when hWnd is
// neither null, (HWND)-1 nor a window of the calling thread, TRUE otherwise.
BOOL GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);

// The same without waiting: FALSE when nothing is due. With PM_NOREMOVE the
// message stays in the queue (a WM_QUIT stays pending, a timer stays due).
BOOL PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);

// Waits until a posted message, a quit request or a due timer is in the
// queue (handling sent messages meanwhile).
BOOL WaitMessage();

// For WM_KEYDOWN of a key that types a character, posts WM_CHAR with that
// character (shift taken from the key state) to the same window, ahead of the
// other posted messages. TRUE for every key message, FALSE otherwise.
BOOL TranslateMessage(const MSG *lpMsg);

// Calls the window procedure of lpMsg->hwnd (or, for WM_TIMER whose lParam is
// a TIMERPROC of one of the thread's timers, that procedure) and returns its
// result. A message without a window, or for a window that no longer exists
// or belongs to another thread, is dropped (0).
LRESULT DispatchMessageA(const MSG *lpMsg);

// The screen position of the pointer (x in the low word, y in the high word,
// both signed) when the last message GetMessage or PeekMessage removed from
// the calling thread's queue was queued. A window procedure that starts a
// drag from a press reads where the press was, not where the pointer is now.
DWORD GetMessagePos();

// Asks the calling thread's loop to end: GetMessage returns WM_QUIT (wParam
// nExitCode) once no posted message is left before it.
void PostQuitMessage(int nExitCode);
