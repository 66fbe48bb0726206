// Window and thread timers, and the clock they run on.
//
// A timer that elapses is marked due; GetMessage and PeekMessage produce its
// WM_TIMER only when no posted message passes their filter, and a timer has
// at most one WM_TIMER pending however often it elapsed meanwhile. The next
// period is counted from the expiry, not from the handling.
#pragma once

#include "platform/user/UserTypes.h"

constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;
constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

// With a window (which must belong to the calling thread): creates the timer
// nIDEvent of that window, or restarts it with the new period and procedure
// when it exists; returns nIDEvent (1 for id 0). Without a window: a thread
// timer of the calling thread; nIDEvent names an existing thread timer to
// restart, otherwise a new id is chosen and returned. The period is clamped
// to USER_TIMER_MINIMUM..USER_TIMER_MAXIMUM. 0 on failure.
// WM_TIMER carries the id in wParam and lpTimerFunc in lParam; when
// lpTimerFunc is set, DispatchMessage calls it instead of the window
// procedure.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);

// Stops a timer of the calling thread; its pending WM_TIMER goes with it.
// A window's timers also stop when the window is destroyed.
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);

// Tests drive the timers with a clock of their own: SetTestClock(true) freezes
// the timer clock at the current tick count, and from then on only
// AdvanceTestClock moves it (and wakes every waiting loop so that due timers
// fire). SetTestClock(false) returns to the monotonic tick count. MSG.time,
// GetTickCount and GetTickCount64 follow the same clock (it is the kernel's
// tick-count test clock, see TimeApi.h).
void SetTestClock(bool on);
void AdvanceTestClock(DWORD milliseconds);
