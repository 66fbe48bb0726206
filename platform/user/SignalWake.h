// A request raised in a signal handler and carried out on one GUI thread.
//
// A signal handler may do almost nothing safely: RaiseSignalWake only marks
// the request (a lock-free atomic) and writes to the armed thread's wake-up
// descriptor (write(2) is async-signal-safe). The armed thread's message
// loop notices the mark at its next look at the queue - a loop asleep in
// GetMessage or WaitMessage wakes up for it - and calls the armed function
// there, outside every lock of the window layer, before it looks for
// messages. Several raises before the loop looks run the function once.
// One thread and one function are armed at a time.
#pragma once

#include "platform/kernel/WinTypes.h"

using SignalWakeProc = void (*)();

// Arms the calling thread (its message queue is made if need be) to run
// `proc` for raised requests; replaces an earlier arming. A request raised
// before is dropped.
void ArmSignalWake(SignalWakeProc proc);

// Nothing runs for requests any more; one raised meanwhile is dropped.
void DisarmSignalWake();

// Async-signal-safe: marks a request and wakes the armed thread. Nothing
// happens while no thread is armed. errno is kept.
void RaiseSignalWake();

// Internal to the message loop: on the armed thread, runs the function
// once for a marked request.
void RunSignalWake(DWORD threadId);
