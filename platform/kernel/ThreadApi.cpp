#include "platform/kernel/ThreadApi.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <functional>

#include "platform/kernel/SyncApi.h"

namespace {

std::atomic<DWORD> g_nextThreadId{0};
thread_local DWORD t_threadId = 0;

DWORD NewThreadId() {
  DWORD id;
  do id = g_nextThreadId.fetch_add(4) + 4;
  while (id == 0);
  return id;
}

class ThreadObject : public KernelObject {
 public:
  explicit ThreadObject(DWORD id) : KernelObject(Kind::Thread), id_(id) {}

  DWORD id() const { return id_; }

  DWORD Wait(DWORD milliseconds) override {
    std::unique_lock<std::mutex> lock(mutex_);
    return WaitWithTimeout(cv_, lock, milliseconds, [this] { return done_; }) ? WAIT_OBJECT_0
                                                                                : WAIT_TIMEOUT;
  }

  DWORD ExitCode() {
    std::lock_guard<std::mutex> lock(mutex_);
    return done_ ? exitCode_ : STILL_ACTIVE;
  }

  void Finish(DWORD code) {
    std::lock_guard<std::mutex> lock(mutex_);
    exitCode_ = code;
    done_ = true;
    cv_.notify_all();
  }

 private:
  DWORD id_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false;
  DWORD exitCode_ = STILL_ACTIVE;
};

struct StartInfo {
  std::shared_ptr<ThreadObject> thread;  // keeps the object alive while it runs
  std::function<DWORD()> routine;
};

void *ThreadMain(void *arg) {
  StartInfo *info = static_cast<StartInfo *>(arg);
  t_threadId = info->thread->id();
  DWORD code = info->routine();
  AbandonMutexesOfCurrentThread();
  info->thread->Finish(code);
  delete info;
  return nullptr;
}

// Starts `routine` on a new detached thread; the handle, or null with the
// last error set.
HANDLE StartThread(SIZE_T stackSize, DWORD flags, std::function<DWORD()> routine, DWORD *threadId) {
  if (flags & CREATE_SUSPENDED) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  auto thread = std::make_shared<ThreadObject>(NewThreadId());
  HANDLE h = AllocHandle(thread);
  if (h == nullptr) return nullptr;

  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  size_t defaultSize = 0;
  pthread_attr_getstacksize(&attr, &defaultSize);
  if (stackSize > defaultSize) {
    size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    pthread_attr_setstacksize(&attr, (stackSize + page - 1) / page * page);
  }
  auto *info = new StartInfo{thread, std::move(routine)};
  pthread_t tid;
  int rc = pthread_create(&tid, &attr, ThreadMain, info);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete info;
    CloseHandle(h);
    SetLastError(rc == EAGAIN ? ERROR_NOT_ENOUGH_MEMORY : Win32ErrorFromErrno(rc));
    return nullptr;
  }
  if (threadId != nullptr) *threadId = thread->id();
  return h;
}

}  // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T dwStackSize, LPTHREAD_START_ROUTINE lpStartAddress,
                    LPVOID lpParameter, DWORD dwCreationFlags, LPDWORD lpThreadId) {
  if (lpStartAddress == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return StartThread(dwStackSize, dwCreationFlags,
                     [lpStartAddress, lpParameter] { return lpStartAddress(lpParameter); }, lpThreadId);
}

uintptr_t _beginthreadex(void *, unsigned stack_size, unsigned (*start_address)(void *), void *arglist,
                         unsigned initflag, unsigned *thrdaddr) {
  if (start_address == nullptr) {
    errno = EINVAL;
    return 0;
  }
  DWORD id = 0;
  HANDLE h = StartThread(stack_size, initflag,
                         [start_address, arglist] { return static_cast<DWORD>(start_address(arglist)); }, &id);
  if (h == nullptr) {
    errno = GetLastError() == ERROR_NOT_ENOUGH_MEMORY ? EAGAIN : EINVAL;
    return 0;
  }
  if (thrdaddr != nullptr) *thrdaddr = id;
  return reinterpret_cast<uintptr_t>(h);
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  std::shared_ptr<KernelObject> obj = LookupHandle(hHandle);
  if (!obj) return WAIT_FAILED;
  return obj->Wait(dwMilliseconds);
}

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
  auto thread = LookupHandleAs<ThreadObject>(hThread, KernelObject::Kind::Thread);
  if (!thread) return FALSE;
  if (lpExitCode == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpExitCode = thread->ExitCode();
  return TRUE;
}

DWORD GetCurrentThreadId() {
  if (t_threadId == 0) t_threadId = NewThreadId();  // a thread not started here
  return t_threadId;
}

BOOL SwitchToThread() {
  sched_yield();
  return TRUE;
}
