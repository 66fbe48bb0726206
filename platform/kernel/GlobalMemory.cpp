#include "platform/kernel/GlobalMemory.h"

#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

#include "platform/kernel/Handles.h"

namespace {

struct GlobalBlock {
  std::unique_ptr<BYTE[]> bytes;
  SIZE_T size = 0;
  bool moveable = false;
  DWORD locks = 0;
};

// Address -> block, for every live block.
struct GlobalBlocks {
  std::mutex mutex;
  std::unordered_map<uintptr_t, GlobalBlock> live;
};

GlobalBlocks &Blocks() {
  static GlobalBlocks *blocks = new GlobalBlocks;  // never destroyed: blocks may be freed during exit
  return *blocks;
}

// A block is at most as large as the 32-bit design could ever ask for.
constexpr SIZE_T kMostBytes = 0x7FFFFFFF;

uintptr_t Key(HGLOBAL h) { return reinterpret_cast<uintptr_t>(h); }

// The block a handle names, with the mutex held; sets ERROR_INVALID_HANDLE
// when there is none.
GlobalBlock *FindBlock(GlobalBlocks &b, HGLOBAL h) {
  auto it = b.live.find(Key(h));
  if (it != b.live.end()) return &it->second;
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  constexpr UINT kKnown = GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE;
  if ((uFlags & ~kKnown) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (dwBytes > kMostBytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  GlobalBlock block;
  // One byte at least, so that every block has an address of its own.
  block.bytes.reset(new (std::nothrow) BYTE[dwBytes > 0 ? dwBytes : 1]());
  if (!block.bytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  block.size = dwBytes;
  block.moveable = (uFlags & GMEM_MOVEABLE) != 0;
  HGLOBAL h = block.bytes.get();
  GlobalBlocks &b = Blocks();
  std::lock_guard<std::mutex> guard(b.mutex);
  b.live.emplace(Key(h), std::move(block));
  return h;
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
  if (hMem == nullptr) return nullptr;
  std::unique_ptr<BYTE[]> going;  // freed after the mutex is let go
  GlobalBlocks &b = Blocks();
  std::lock_guard<std::mutex> guard(b.mutex);
  auto it = b.live.find(Key(hMem));
  if (it == b.live.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return hMem;
  }
  going = std::move(it->second.bytes);
  b.live.erase(it);
  return nullptr;
}

LPVOID GlobalLock(HGLOBAL hMem) {
  GlobalBlocks &b = Blocks();
  std::lock_guard<std::mutex> guard(b.mutex);
  GlobalBlock *block = FindBlock(b, hMem);
  if (block == nullptr) return nullptr;
  if (block->moveable) ++block->locks;
  return block->bytes.get();
}

BOOL GlobalUnlock(HGLOBAL hMem) {
  GlobalBlocks &b = Blocks();
  std::lock_guard<std::mutex> guard(b.mutex);
  GlobalBlock *block = FindBlock(b, hMem);
  if (block == nullptr) return FALSE;
  if (block->moveable && block->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (block->moveable) --block->locks;
  SetLastError(NO_ERROR);
  return block->locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL hMem) {
  GlobalBlocks &b = Blocks();
  std::lock_guard<std::mutex> guard(b.mutex);
  GlobalBlock *block = FindBlock(b, hMem);
  return block != nullptr ? block->size : 0;
}
