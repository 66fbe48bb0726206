// Threads over pthreads, and waiting on any waitable handle.
#pragma once

#include "platform/kernel/Handles.h"
#include "platform/kernel/WinTypes.h"

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID);

constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD CREATE_SUSPENDED = 0x00000004;

// Starts a thread at once; a suspended start (CREATE_SUSPENDED) is not
// supported and fails with ERROR_NOT_SUPPORTED. The stack is at least the
// system default. Returns a thread handle (null on failure) and the thread's
// id in *lpThreadId.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                    LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                    DWORD dwCreationFlags, LPDWORD lpThreadId);

// The run-time library's thread start: the same as CreateThread, the handle
// returned as an integer, 0 on failure (errno set).
uintptr_t _beginthreadex(void *security, unsigned stack_size, unsigned (*start_address)(void *),
                         void *arglist, unsigned initflag, unsigned *thrdaddr);

// Waits for a thread to end, an event to be set or a mutex to be free.
// WAIT_OBJECT_0, WAIT_ABANDONED (a mutex whose owner ended without releasing
// it; the caller now owns it), WAIT_TIMEOUT, or WAIT_FAILED.
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);

// STILL_ACTIVE while the thread runs, then the value its routine returned.
BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);

// A non-zero 32-bit id, stable for the life of the calling thread.
DWORD GetCurrentThreadId();

BOOL SwitchToThread();
