// The process-wide handle table and the per-thread last error.
//
// A HANDLE is a small non-zero multiple of 4 (4, 8, 12, ...) that fits in 32
// bits, so callers may keep it in an int32. Each maps to a reference-counted
// kernel object; CloseHandle drops the table's reference, and an object in use
// by a call in progress (or a running thread) lives until that ends.
#pragma once

// <chrono> itself cannot be included under the GBK execution charset (its
// "\u00b5s" literal has no GBK form); <condition_variable> brings the clock
// and duration types.
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/kernel/WinTypes.h"

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES *;

constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_ABANDONED = 0x00000080;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// The last error of the calling thread.
DWORD GetLastError();
void SetLastError(DWORD dwErrCode);

class KernelObject {
 public:
  enum class Kind { File, Find, Thread, Event, Mutex, Process };

  explicit KernelObject(Kind kind) : kind_(kind) {}
  virtual ~KernelObject() = default;
  KernelObject(const KernelObject &) = delete;
  KernelObject &operator=(const KernelObject &) = delete;

  Kind kind() const { return kind_; }

  // Waits until the object is signalled: WAIT_OBJECT_0, WAIT_ABANDONED or
  // WAIT_TIMEOUT. An object that cannot be waited on fails (WAIT_FAILED,
  // ERROR_INVALID_HANDLE).
  virtual DWORD Wait(DWORD milliseconds);

 private:
  Kind kind_;
};

// Enters `obj` into the table and returns its handle; null (with
// ERROR_NOT_ENOUGH_MEMORY) when the table is full.
HANDLE AllocHandle(std::shared_ptr<KernelObject> obj);

// The object behind `h`, or null with ERROR_INVALID_HANDLE.
std::shared_ptr<KernelObject> LookupHandle(HANDLE h);

// The object behind `h` when it is of `kind`, or null with ERROR_INVALID_HANDLE.
template <typename T>
std::shared_ptr<T> LookupHandleAs(HANDLE h, KernelObject::Kind kind) {
  std::shared_ptr<KernelObject> obj = LookupHandle(h);
  if (obj && obj->kind() == kind) return std::static_pointer_cast<T>(obj);
  if (obj) SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

// Closes a handle of any kind. Closing a thread handle does not stop the
// thread.
BOOL CloseHandle(HANDLE hObject);

// The ERROR_* code for an errno value.
DWORD Win32ErrorFromErrno(int err);

// Waits on `cv` until `pred` holds or `milliseconds` pass (INFINITE: no
// limit); returns the final value of `pred`.
template <typename Pred>
bool WaitWithTimeout(std::condition_variable &cv, std::unique_lock<std::mutex> &lock,
                     DWORD milliseconds, Pred pred) {
  if (milliseconds == INFINITE) {
    cv.wait(lock, pred);
    return true;
  }
  return cv.wait_for(lock, std::chrono::milliseconds(milliseconds), pred);
}
