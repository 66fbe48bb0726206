// Pool of equal-sized memory blocks carved from large regions that come
// straight from VirtualAlloc. Regions are kept until the pool ends; freed
// blocks are reused. One thread at a time, no lock.
//
// Layout of a region (one VirtualAlloc allocation):
//   header area of H bytes, the region header in its last 32 bytes;
//   then blocks-per-region blocks, each a 16-byte item header followed by
//   the block's usable bytes; the caller's pointer is the address just after
//   the item header.
// Every pointer handed out is 16-byte aligned: the region starts on a page
// boundary, H is a multiple of 16 and so is the block size.
// - Without page alignment H = 32 and the block size is the size asked for
//   rounded up to a multiple of 16 (4,080 when 0 is asked for).
// - With page alignment H is the page size, and block size + 16 is a whole
//   number of pages, so every item header starts on a page boundary and the
//   first block's header on the second page of the region (block size 0 means
//   one page minus 16).
#pragma once

#include <cstddef>

#include "core/containers/EArray.h"
#include "platform/kernel/WinTypes.h"

struct EBufferPoolBlock;

// Header in front of every block: the owning region, and the next free block
// while this one is free.
struct EBufferPoolItem {
  EBufferPoolBlock *region;
  EBufferPoolItem *nextFree;
};
static_assert(sizeof(EBufferPoolItem) == 16);

// Region header, in the last 32 bytes of the region's header area.
struct alignas(16) EBufferPoolBlock {
  DWORD totalBlocks;
  DWORD freeBlocks;
  EBufferPoolItem *firstFree;
  EBufferPoolBlock *nextRefill;  // next region in the refill queue
};
static_assert(sizeof(EBufferPoolBlock) == 32);

class EBufferPool {
 public:
  // blockSize 0: the default size above. listCount 0: two lists; more than
  // two: two. Allocates one region per list; when the system refuses one,
  // the pool keeps as many lists as it got regions (0: every Alloc fails).
  // blocksPerRegion 0 gives no region at all.
  EBufferPool(DWORD blockSize, DWORD blocksPerRegion, DWORD listCount, bool pageAligned);
  virtual ~EBufferPool();

  EBufferPool(const EBufferPool &) = delete;
  EBufferPool &operator=(const EBufferPool &) = delete;

  // A block of the pool's block size, or null when none can be had. The lists
  // take turns; a list whose region runs empty takes the oldest region in the
  // refill queue, or else a new region.
  void *Alloc();

  // Returns a block from Alloc of this pool; null is ignored.
  void Free(void *p);

  // Releases every region. The pool is then empty and every Alloc fails.
  void ReleaseAll();

 protected:
  // A new region with all its blocks free, or null when the system refuses.
  EBufferPoolBlock *NewRegion();
  // Releases one region.
  void ReleaseRegion(EBufferPoolBlock *region);

  // Makes the oldest region of the refill queue, or else a new region, the
  // current region of list; returns it, or null (list unchanged) when there
  // is neither.
  EBufferPoolBlock *Refill(int list);

  size_t HeaderAreaSize() const;

  size_t m_pageSize = 0;  // system page size when page-aligned, else 0
  size_t m_blockSize = 0;  // usable bytes per block
  DWORD m_blocksPerRegion = 0;
  int m_listCount = 0;  // 0, 1 or 2
  DWORD m_counter = 0;  // picks the list of the next allocation
  EBufferPoolBlock *m_refillHead = nullptr;  // regions that ran empty and have free blocks again,
  EBufferPoolBlock *m_refillTail = nullptr;  // oldest first
  EBufferPoolBlock *m_current[2] = {nullptr, nullptr};
  EArray<EBufferPoolBlock *> m_regions{16};  // every region, in allocation order
};
