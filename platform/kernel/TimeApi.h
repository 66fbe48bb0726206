// Tick counts, performance counter, calendar clocks and FILETIME conversion.
#pragma once

#include "platform/kernel/WinTypes.h"

union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  };
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  LONGLONG QuadPart;
};
static_assert(sizeof(LARGE_INTEGER) == 8);
using PLARGE_INTEGER = LARGE_INTEGER *;

// Milliseconds of the monotonic clock, wrapping at 2^32 (about 49.7 days);
// the test clock instead while it is on (below).
DWORD GetTickCount();
ULONGLONG GetTickCount64();
// Adds `bias` milliseconds to both tick counts, so that tests can run across
// the 32-bit wrap.
void SetTickCountBiasForTesting(DWORD bias);

// The tick counts on a clock tests drive: SetTickCountTestClock(true) freezes
// both at their current value, and from then on only AdvanceTickCountTestClock
// moves them; SetTickCountTestClock(false) returns to the monotonic clock.
// The window layer's timers run on the same clock (SetTestClock of Timer.h
// switches both), so code that compares tick counts agrees with its timers.
void SetTickCountTestClock(bool on);
void AdvanceTickCountTestClock(DWORD milliseconds);
bool TickCountTestClockOn();

// The monotonic tick count (with the bias) even while the test clock is on,
// for deadlines of real waits and for rate limits of polling.
ULONGLONG MonotonicTickCount64();

// Nanoseconds of the monotonic clock; the frequency is 10^9.
BOOL QueryPerformanceCounter(LARGE_INTEGER *lpPerformanceCount);
BOOL QueryPerformanceFrequency(LARGE_INTEGER *lpFrequency);

// The current time in UTC.
void GetSystemTime(LPSYSTEMTIME lpSystemTime);
// The current time in the process's local time zone (TZ, as localtime_r
// sees it); the local test clock instead while it is set (below).
void GetLocalTime(LPSYSTEMTIME lpSystemTime);
// A local time tests choose: while set, GetLocalTime answers `start`
// advanced by what the tick count has moved since the call, so it follows
// AdvanceTickCountTestClock on the tick test clock. Null returns to the real
// clock; a start SystemTimeToFileTime refuses is ignored (FALSE).
BOOL SetLocalTimeTestClock(const SYSTEMTIME *start);

// FILETIME counts 100-nanosecond intervals since 1601-01-01 00:00 UTC.
// SystemTimeToFileTime ignores wDayOfWeek and fails (ERROR_INVALID_PARAMETER)
// for a field out of range; FileTimeToSystemTime fills wDayOfWeek (0 Sunday)
// and fails for a value of 2^63 or more.
BOOL SystemTimeToFileTime(const SYSTEMTIME *lpSystemTime, LPFILETIME lpFileTime);
BOOL FileTimeToSystemTime(const FILETIME *lpFileTime, LPSYSTEMTIME lpSystemTime);

// Suspends the calling thread; Sleep(0) yields the rest of its time slice.
void Sleep(DWORD dwMilliseconds);
