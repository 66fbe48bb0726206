// Base class of the worker threads. A subclass implements Run, which reads
// the running flag between its steps and returns once it is cleared.
#pragma once

#include <atomic>

#include "platform/kernel/WinTypes.h"

class MyThread {
 public:
  MyThread();
  // Does not stop the thread: owners call Stop first.
  virtual ~MyThread();

  MyThread(const MyThread &) = delete;
  MyThread &operator=(const MyThread &) = delete;

  // Sets the running flag and starts a thread running Run; true when the
  // thread was created (on failure the flag stays set and no handle is kept).
  virtual bool Start();
  // When the running flag is set: clears it and waits for the thread to end.
  virtual void Stop();
  // The thread's work.
  virtual void Run() = 0;

  // Waits without limit for the thread to end, then closes and forgets its
  // handle. Returns at once when no thread is attached.
  void Join();

 protected:
  // Written by the owner, read by the worker between steps.
  std::atomic<bool> m_running;
  HANDLE m_hThread;
  DWORD m_threadId;
};

// Thread entry: 2 when thread is null; otherwise runs its Run and returns 0,
// or 1 when Run raised (the exception goes no further).
DWORD MyThreadEntry(LPVOID thread);
