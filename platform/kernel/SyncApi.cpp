#include "platform/kernel/SyncApi.h"

#include <algorithm>
#include <vector>

#include "platform/kernel/ThreadApi.h"

namespace {

std::recursive_mutex *Impl(LPCRITICAL_SECTION cs) { return static_cast<std::recursive_mutex *>(cs->impl); }

class MutexObject;

// The mutexes the current thread owns, abandoned when the thread ends.
struct OwnedMutexes {
  std::vector<std::pair<MutexObject *, std::weak_ptr<MutexObject>>> list;
  ~OwnedMutexes();
};
thread_local OwnedMutexes t_owned;

class MutexObject : public KernelObject, public std::enable_shared_from_this<MutexObject> {
 public:
  MutexObject() : KernelObject(Kind::Mutex) {}

  DWORD Wait(DWORD milliseconds) override {
    DWORD self = GetCurrentThreadId();
    std::unique_lock<std::mutex> lock(mutex_);
    if (owner_ == self) {
      ++count_;
      return WAIT_OBJECT_0;
    }
    if (!WaitWithTimeout(cv_, lock, milliseconds, [this] { return owner_ == 0; })) return WAIT_TIMEOUT;
    owner_ = self;
    count_ = 1;
    bool wasAbandoned = abandoned_;
    abandoned_ = false;
    t_owned.list.emplace_back(this, weak_from_this());
    return wasAbandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
  }

  bool Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (owner_ != GetCurrentThreadId()) return false;
    if (--count_ == 0) Free(false);
    return true;
  }

  // Called on the owning thread when it ends.
  void Abandon() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (owner_ == GetCurrentThreadId()) Free(true);
  }

 private:
  void Free(bool abandoned) {
    owner_ = 0;
    count_ = 0;
    abandoned_ = abandoned;
    auto &l = t_owned.list;
    l.erase(std::remove_if(l.begin(), l.end(), [this](const auto &e) { return e.first == this; }), l.end());
    cv_.notify_one();
  }

  std::mutex mutex_;
  std::condition_variable cv_;
  DWORD owner_ = 0;  // thread id, 0 when free
  unsigned count_ = 0;
  bool abandoned_ = false;
};

OwnedMutexes::~OwnedMutexes() { AbandonMutexesOfCurrentThread(); }

class EventObject : public KernelObject {
 public:
  EventObject(bool manualReset, bool signaled)
      : KernelObject(Kind::Event), manualReset_(manualReset), signaled_(signaled) {}

  DWORD Wait(DWORD milliseconds) override {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!WaitWithTimeout(cv_, lock, milliseconds, [this] { return signaled_; })) return WAIT_TIMEOUT;
    if (!manualReset_) signaled_ = false;
    return WAIT_OBJECT_0;
  }

  void Set() {
    std::lock_guard<std::mutex> lock(mutex_);
    signaled_ = true;
    if (manualReset_)
      cv_.notify_all();
    else
      cv_.notify_one();
  }

  void Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    signaled_ = false;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  const bool manualReset_;
  bool signaled_;
};

}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  lpCriticalSection->impl = new std::recursive_mutex;
}

void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) { Impl(lpCriticalSection)->lock(); }

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  return Impl(lpCriticalSection)->try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection) { Impl(lpCriticalSection)->unlock(); }

void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  delete Impl(lpCriticalSection);
  lpCriticalSection->impl = nullptr;
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCSTR) {
  auto mutex = std::make_shared<MutexObject>();
  if (bInitialOwner) mutex->Wait(0);
  HANDLE h = AllocHandle(mutex);
  if (h != nullptr) SetLastError(ERROR_SUCCESS);
  return h;
}

BOOL ReleaseMutex(HANDLE hMutex) {
  auto mutex = LookupHandleAs<MutexObject>(hMutex, KernelObject::Kind::Mutex);
  if (!mutex) return FALSE;
  if (!mutex->Release()) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  return TRUE;
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCSTR) {
  HANDLE h = AllocHandle(std::make_shared<EventObject>(bManualReset != FALSE, bInitialState != FALSE));
  if (h != nullptr) SetLastError(ERROR_SUCCESS);
  return h;
}

BOOL SetEvent(HANDLE hEvent) {
  auto event = LookupHandleAs<EventObject>(hEvent, KernelObject::Kind::Event);
  if (!event) return FALSE;
  event->Set();
  return TRUE;
}

BOOL ResetEvent(HANDLE hEvent) {
  auto event = LookupHandleAs<EventObject>(hEvent, KernelObject::Kind::Event);
  if (!event) return FALSE;
  event->Reset();
  return TRUE;
}

void AbandonMutexesOfCurrentThread() {
  // Abandon() removes its entry from the list, so work on a copy.
  auto owned = std::move(t_owned.list);
  t_owned.list.clear();
  for (auto &e : owned)
    if (auto m = e.second.lock()) m->Abandon();
}
