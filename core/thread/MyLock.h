// A critical section and a scoped guard over it that can be told not to
// lock, so that one code path runs with or without locking.
#pragma once

#include "platform/kernel/SyncApi.h"

class MyMutex {
 public:
  MyMutex();
  virtual ~MyMutex();

  MyMutex(const MyMutex &) = delete;
  MyMutex &operator=(const MyMutex &) = delete;

  // Enter / leave; the owning thread may lock again (paired unlocks).
  void Lock();
  void Unlock();

 protected:
  CRITICAL_SECTION m_cs;
};

class MyLock {
 public:
  // Locks mutex when enable is nonzero; with 0 it neither locks nor unlocks.
  MyLock(MyMutex *mutex, int enable);
  virtual ~MyLock();

  MyLock(const MyLock &) = delete;
  MyLock &operator=(const MyLock &) = delete;

 private:
  MyMutex *m_mutex;
};
