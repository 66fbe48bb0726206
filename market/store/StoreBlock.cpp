/*
 * Arrays are laid out by Add as 64-byte aligned offsets, each followed by a 64-byte gap, and are
 * all placed in one block of whole pages. Acquire takes a kept block of exactly the rounded size,
 * or else commits new pages. It poisons the whole block, then unpoisons each array, zeroing reused
 * arrays that are not left to their owner. Filled and ZeroUnfilled clear the arrays still owed.
 * Release poisons the block and hands it to a process-wide kept list, guarded by a mutex and
 * capped at kKeepBytes, or frees it when the list is full.
 */
#include "market/store/StoreBlock.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/kernel/VirtualMemory.h"

namespace {

constexpr size_t kAlign = 64;
constexpr size_t kGap = 64;
// What the kept blocks may hold: the arrays of every market of a large load.
constexpr size_t kKeepBytes = 64u << 20;

// For example, RoundUp(100, 64) is 128.
size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

size_t PageSize() {
  static const size_t size = [] {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return static_cast<size_t>(info.dwPageSize);
  }();
  return size;
}

struct Kept {
  std::mutex lock;
  std::vector<std::pair<char *, size_t>> blocks;  // base, size
  size_t bytes = 0;
};

Kept &TheKept() {
  static Kept *kept = new Kept;  // lives as long as the stores that use it
  return *kept;
}

// A kept block of exactly size bytes, or null.
char *TakeKept(size_t size) {
  Kept &k = TheKept();
  std::lock_guard<std::mutex> guard(k.lock);
  // Only a block of the same size matches, so a larger kept block is never cut down.
  for (auto it = k.blocks.begin(); it != k.blocks.end(); ++it) {
    if (it->second == size) {
      char *base = it->first;
      k.bytes -= size;
      k.blocks.erase(it);
      return base;
    }
  }
  return nullptr;
}

// Keeps the block when there is room; false when the caller must free it.
bool Keep(char *base, size_t size) {
  Kept &k = TheKept();
  std::lock_guard<std::mutex> guard(k.lock);
  // For example, with 60 MiB kept, an 8 MiB block would make 68 MiB, so it is refused and freed.
  if (k.bytes + size > kKeepBytes) {
    return false;
  }
  k.blocks.emplace_back(base, size);
  k.bytes += size;
  return true;
}

}  // namespace

size_t StoreBlock::Add(size_t bytes, bool fillable) {
  // For example, a first Add of 100 bytes gets offset 0 and sets used_ to 164, so the next Add
  // gets offset 192.
  const size_t offset = RoundUp(used_, kAlign);
  arrays_.push_back({offset, bytes, fillable, false});
  used_ = offset + bytes + kGap;
  return offset;
}

bool StoreBlock::Acquire(bool ownerFills) {
  // The old block goes back to the kept list first, so this call can get it back.
  Release();
  // The max with 1 gives an empty layout one page. With 4096-byte pages, 5000 bytes rounds to
  // 8192.
  const size_t size = RoundUp(std::max<size_t>(used_, 1), PageSize());
  char *base = TakeKept(size);
  const bool reused = base != nullptr;
  if (!reused) {
    // New pages come zeroed from the system, so only reused blocks need the memset below.
    base = static_cast<char *>(VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (base == nullptr) {
      return false;
    }
  }
  ASAN_POISON_MEMORY_REGION(base, size);
  for (Array &a : arrays_) {
    ASAN_UNPOISON_MEMORY_REGION(base + a.offset, a.bytes);
    // An array is owed only when the block is reused, the caller passed ownerFills and the array
    // was added as fillable. The gaps stay poisoned.
    a.owed = reused && ownerFills && a.fillable;
    if (reused && !a.owed) {
      std::memset(base + a.offset, 0, a.bytes);
    }
  }
  base_ = base;
  size_ = size;
  return true;
}

void StoreBlock::Filled(const void *p, size_t bytes) {
  if (base_ == nullptr) {
    return;
  }
  for (Array &a : arrays_) {
    // Only the start of an array matches. A pointer into the middle of an array matches nothing
    // and is ignored.
    if (base_ + a.offset == p) {
      if (a.owed) {
        // For a 1000-byte array filled to 600 bytes, bytes 600 to 999 are zeroed. A fill longer
        // than the array zeroes nothing.
        const size_t from = std::min(bytes, a.bytes);
        std::memset(base_ + a.offset + from, 0, a.bytes - from);
        a.owed = false;
      }
      return;
    }
  }
}

void StoreBlock::ZeroUnfilled() {
  for (Array &a : arrays_) {
    if (a.owed) {
      std::memset(base_ + a.offset, 0, a.bytes);
      a.owed = false;
    }
  }
}

void StoreBlock::Release() {
  if (base_ == nullptr) {
    return;
  }
  // A kept block stays poisoned as a whole until Acquire unpoisons its arrays.
  ASAN_POISON_MEMORY_REGION(base_, size_);
  if (!Keep(base_, size_)) {
    // The sanitizer's marks would outlive the pages.
    ASAN_UNPOISON_MEMORY_REGION(base_, size_);
    VirtualFree(base_, 0, MEM_RELEASE);
  }
  base_ = nullptr;
  size_ = 0;
  // No array can stay owed once the block is gone, so Filled and ZeroUnfilled have nothing left to
  // do.
  for (Array &a : arrays_) a.owed = false;
}
