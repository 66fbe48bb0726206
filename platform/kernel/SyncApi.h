// Critical sections, mutexes and events.
#pragma once

#include "platform/kernel/Handles.h"
#include "platform/kernel/WinTypes.h"

// A critical section holds a recursive mutex made by
// InitializeCriticalSection and freed by DeleteCriticalSection. The owning
// thread may enter it again; each enter is paired with a leave.
struct CRITICAL_SECTION {
  void *impl;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION *;

void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);

// Mutex and event objects are unnamed: the name argument is ignored, so two
// calls with one name make two objects. Both return null on failure.

// A mutex is owned recursively by one thread; WaitForSingleObject takes it.
// ReleaseMutex by a thread that does not own it fails with ERROR_NOT_OWNER.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCSTR lpName);
BOOL ReleaseMutex(HANDLE hMutex);

// A manual-reset event stays set and releases every waiter; an automatic one
// releases one waiter and resets itself.
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState,
                    LPCSTR lpName);
BOOL SetEvent(HANDLE hEvent);
BOOL ResetEvent(HANDLE hEvent);

// Marks the mutexes still owned by the calling thread as abandoned. The
// thread start calls it when a thread's routine returns; threads started
// otherwise get it at thread exit.
void AbandonMutexesOfCurrentThread();
