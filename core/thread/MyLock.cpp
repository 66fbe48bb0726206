#include "core/thread/MyLock.h"

MyMutex::MyMutex() { InitializeCriticalSection(&m_cs); }

MyMutex::~MyMutex() { DeleteCriticalSection(&m_cs); }

void MyMutex::Lock() { EnterCriticalSection(&m_cs); }

void MyMutex::Unlock() { LeaveCriticalSection(&m_cs); }

MyLock::MyLock(MyMutex *mutex, int enable) : m_mutex(enable != 0 ? mutex : nullptr) {
  if (m_mutex != nullptr) {
    m_mutex->Lock();
  }
}

MyLock::~MyLock() {
  if (m_mutex != nullptr) {
    m_mutex->Unlock();
  }
}
