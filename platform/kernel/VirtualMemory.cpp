#include "platform/kernel/VirtualMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <new>

#include "platform/kernel/Handles.h"

namespace {

// munmap needs the length of an allocation; VirtualFree is given only its
// base address. Base address -> requested length of every live allocation.
struct Registry {
  std::mutex mutex;
  std::map<uintptr_t, size_t> lengths;
};

Registry &Allocations() {
  static Registry *registry = new Registry;  // never destroyed: memory may be freed during exit
  return *registry;
}

}  // namespace

LPVOID VirtualAlloc(LPVOID lpAddress, SIZE_T dwSize, DWORD flAllocationType, DWORD flProtect) {
  constexpr DWORD kKnown = MEM_COMMIT | MEM_RESERVE | MEM_TOP_DOWN;
  if (dwSize == 0 || (flAllocationType & ~kKnown) != 0 || (flAllocationType & (MEM_COMMIT | MEM_RESERVE)) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (lpAddress != nullptr || (flAllocationType & MEM_COMMIT) == 0 || flProtect != PAGE_READWRITE) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  void *p = mmap(nullptr, dwSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Registry &r = Allocations();
  try {
    std::lock_guard<std::mutex> lock(r.mutex);
    r.lengths[reinterpret_cast<uintptr_t>(p)] = dwSize;
  } catch (const std::bad_alloc &) {
    munmap(p, dwSize);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return p;
}

BOOL VirtualFree(LPVOID lpAddress, SIZE_T dwSize, DWORD dwFreeType) {
  if (dwFreeType == MEM_DECOMMIT) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  if (dwFreeType != MEM_RELEASE || dwSize != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  size_t length = 0;
  {
    Registry &r = Allocations();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.lengths.find(reinterpret_cast<uintptr_t>(lpAddress));
    if (it == r.lengths.end()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    length = it->second;
    r.lengths.erase(it);
  }
  munmap(lpAddress, length);
  return TRUE;
}

void GetSystemInfo(LPSYSTEM_INFO lpSystemInfo) {
  const long page = sysconf(_SC_PAGESIZE);
  lpSystemInfo->dwPageSize = page > 0 ? static_cast<DWORD>(page) : 4096;
  lpSystemInfo->dwAllocationGranularity = lpSystemInfo->dwPageSize;
}
