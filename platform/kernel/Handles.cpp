#include "platform/kernel/Handles.h"

#include <cerrno>
#include <vector>

namespace {

// Handles stay below 2^31 so that they are positive in an int32.
constexpr size_t kMaxHandles = size_t{1} << 24;

struct HandleTable {
  std::mutex mutex;
  std::vector<std::shared_ptr<KernelObject>> slots;  // slot i is handle 4 * (i + 1)
  std::vector<size_t> freeSlots;                     // most recently freed last
};

HandleTable &Table() {
  static HandleTable *table = new HandleTable;  // never destroyed: threads may outlive exit
  return *table;
}

bool SlotOf(HANDLE h, size_t *slot) {
  uintptr_t v = reinterpret_cast<uintptr_t>(h);
  if (v == 0 || v % 4 != 0 || v / 4 > kMaxHandles) return false;
  *slot = v / 4 - 1;
  return true;
}

thread_local DWORD t_lastError = ERROR_SUCCESS;

}  // namespace

DWORD KernelObject::Wait(DWORD) {
  SetLastError(ERROR_INVALID_HANDLE);
  return WAIT_FAILED;
}

HANDLE AllocHandle(std::shared_ptr<KernelObject> obj) {
  HandleTable &t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  size_t slot;
  if (!t.freeSlots.empty()) {
    slot = t.freeSlots.back();
    t.freeSlots.pop_back();
    t.slots[slot] = std::move(obj);
  } else if (t.slots.size() < kMaxHandles) {
    slot = t.slots.size();
    t.slots.push_back(std::move(obj));
  } else {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return reinterpret_cast<HANDLE>(static_cast<uintptr_t>((slot + 1) * 4));
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE h) {
  HandleTable &t = Table();
  size_t slot;
  if (SlotOf(h, &slot)) {
    std::lock_guard<std::mutex> lock(t.mutex);
    if (slot < t.slots.size() && t.slots[slot]) return t.slots[slot];
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

BOOL CloseHandle(HANDLE hObject) {
  HandleTable &t = Table();
  std::shared_ptr<KernelObject> obj;  // released after the table lock
  size_t slot;
  if (SlotOf(hObject, &slot)) {
    std::lock_guard<std::mutex> lock(t.mutex);
    if (slot < t.slots.size() && t.slots[slot]) {
      obj = std::move(t.slots[slot]);
      t.slots[slot].reset();
      t.freeSlots.push_back(slot);
    }
  }
  if (!obj) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

DWORD GetLastError() { return t_lastError; }

void SetLastError(DWORD dwErrCode) { t_lastError = dwErrCode; }

DWORD Win32ErrorFromErrno(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EROFS: return ERROR_WRITE_PROTECT;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EBUSY: return ERROR_BUSY;
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    default: return ERROR_GEN_FAILURE;
  }
}
