#include "core/base/Memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Layout of a guarded block:
//   [0, 8)    the caller's n (what GuardedHeapSize reports)
//   [8, 12)   zero padding
//   [12, 16)  "$$$$"
//   [16, 16 + n)  the caller's bytes (16-byte aligned, malloc gives 16)
//   [16 + n, 20 + n)  "$$$$"
constexpr size_t kFront = 16;
constexpr size_t kBack = 4;
constexpr char kMarker[4] = {'$', '$', '$', '$'};

static_assert(alignof(std::max_align_t) >= kFront, "heap blocks must be 16-byte aligned");

unsigned char *BlockStart(const void *p) {
  return static_cast<unsigned char *>(const_cast<void *>(p)) - kFront;
}

}  // namespace

void *GuardedHeapAlloc(size_t n) {
  if (n > SIZE_MAX - kFront - kBack) {
    return nullptr;
  }
  auto *block = static_cast<unsigned char *>(std::calloc(1, kFront + n + kBack));
  if (block == nullptr) {
    return nullptr;
  }
  std::memcpy(block, &n, sizeof(n));
  std::memcpy(block + kFront - sizeof(kMarker), kMarker, sizeof(kMarker));
  std::memcpy(block + kFront + n, kMarker, sizeof(kMarker));
  return block + kFront;
}

void GuardedHeapFree(void *p) {
  if (p == nullptr) {
    return;
  }
  std::free(BlockStart(p));
}

size_t GuardedHeapSize(const void *p) {
  if (p == nullptr) {
    return 0;
  }
  size_t n;
  std::memcpy(&n, BlockStart(p), sizeof(n));
  return n;
}

void *MemAlloc(size_t n) { return GuardedHeapAlloc(n); }

void MemFree(void *p) { GuardedHeapFree(p); }

size_t MemSize(const void *p) { return GuardedHeapSize(p); }

void *BlockChainAlloc(void *&head, size_t count, size_t size) {
  if (size != 0 && count > (SIZE_MAX - kBlockChainLinkSize) / size) {
    return nullptr;
  }
  void *block = MemAlloc(count * size + kBlockChainLinkSize);
  if (block == nullptr) {
    return nullptr;
  }
  std::memcpy(block, &head, sizeof(head));
  head = block;
  return block;
}

void BlockChainFree(void *head) {
  while (head != nullptr) {
    void *next;
    std::memcpy(&next, head, sizeof(next));
    MemFree(head);
    head = next;
  }
}
