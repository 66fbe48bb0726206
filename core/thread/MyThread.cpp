#include "core/thread/MyThread.h"

#include <cxxabi.h>

#include "platform/kernel/ThreadApi.h"

MyThread::MyThread() : m_running(false), m_hThread(nullptr), m_threadId(0) {}

MyThread::~MyThread() = default;

bool MyThread::Start() {
  m_running = true;
  DWORD id = 0;
  m_hThread = CreateThread(nullptr, 0, MyThreadEntry, this, 0, &id);
  if (m_hThread == nullptr) {
    return false;
  }
  m_threadId = id;
  return true;
}

void MyThread::Stop() {
  if (m_running) {
    m_running = false;
    Join();
  }
}

void MyThread::Join() {
  if (m_hThread == nullptr) {
    return;
  }
  WaitForSingleObject(m_hThread, INFINITE);
  CloseHandle(m_hThread);
  m_hThread = nullptr;
}

DWORD MyThreadEntry(LPVOID thread) {
  if (thread == nullptr) {
    return 2;
  }
  try {
    static_cast<MyThread *>(thread)->Run();
  } catch (abi::__forced_unwind &) {
    throw;  // thread cancellation must unwind on
  } catch (...) {
    return 1;
  }
  return 0;
}
