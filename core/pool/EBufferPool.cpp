#include "core/pool/EBufferPool.h"

#include <new>

#include "platform/kernel/VirtualMemory.h"

namespace {

constexpr size_t kItemHeader = sizeof(EBufferPoolItem);
constexpr size_t kRegionHeader = sizeof(EBufferPoolBlock);
constexpr size_t kAlign = 16;

static_assert(kItemHeader % kAlign == 0 && kRegionHeader % kAlign == 0);

size_t RoundUp(size_t n, size_t unit) { return (n + unit - 1) / unit * unit; }

}  // namespace

EBufferPool::EBufferPool(DWORD blockSize, DWORD blocksPerRegion, DWORD listCount, bool pageAligned) {
  if (pageAligned) {
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    m_pageSize = si.dwPageSize;
  }
  if (blockSize == 0) {
    m_blockSize = (pageAligned ? m_pageSize : 4096) - kItemHeader;
  } else if (pageAligned) {
    m_blockSize = RoundUp(size_t{blockSize} + kItemHeader, m_pageSize) - kItemHeader;
  } else {
    m_blockSize = RoundUp(blockSize, kAlign);
  }
  m_blocksPerRegion = blocksPerRegion;

  // The processor count + 2 the default would give is always above two.
  const int lists = listCount == 0 || listCount > 2 ? 2 : static_cast<int>(listCount);
  for (int i = 0; i < lists; ++i) {
    EBufferPoolBlock *region = NewRegion();
    if (region == nullptr) {
      break;
    }
    if (m_regions.Add(region) < 0) {
      ReleaseRegion(region);
      break;
    }
    m_current[i] = region;
    m_listCount = i + 1;
  }
}

EBufferPool::~EBufferPool() { ReleaseAll(); }

size_t EBufferPool::HeaderAreaSize() const {
  return m_pageSize != 0 ? RoundUp(kRegionHeader, m_pageSize) : kRegionHeader;
}

EBufferPoolBlock *EBufferPool::NewRegion() {
  if (m_blocksPerRegion == 0) {
    return nullptr;
  }
  const size_t header = HeaderAreaSize();
  const size_t stride = m_blockSize + kItemHeader;
  size_t bytes;
  if (__builtin_mul_overflow(stride, size_t{m_blocksPerRegion}, &bytes) ||
      __builtin_add_overflow(bytes, header, &bytes)) {
    return nullptr;
  }
  auto *base = static_cast<char *>(VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT | MEM_TOP_DOWN,
                                                PAGE_READWRITE));
  if (base == nullptr) {
    return nullptr;
  }
  auto *region = new (base + header - kRegionHeader)
      EBufferPoolBlock{m_blocksPerRegion, m_blocksPerRegion, nullptr, nullptr};
  // Pushed in address order, so the highest block is handed out first.
  char *p = base + header;
  for (DWORD i = 0; i < m_blocksPerRegion; ++i, p += stride) {
    region->firstFree = new (p) EBufferPoolItem{region, region->firstFree};
  }
  return region;
}

void EBufferPool::ReleaseRegion(EBufferPoolBlock *region) {
  // Releasing decommits as well.
  char *base = reinterpret_cast<char *>(region) + kRegionHeader - HeaderAreaSize();
  VirtualFree(base, 0, MEM_RELEASE);
}

void EBufferPool::ReleaseAll() {
  for (int i = 0; i < m_regions.GetCount(); ++i) {
    ReleaseRegion(m_regions.GetAt(i));
  }
  m_regions.Clear();
  // Nothing may point into the released memory any more.
  m_listCount = 0;
  m_current[0] = m_current[1] = nullptr;
  m_refillHead = m_refillTail = nullptr;
}

EBufferPoolBlock *EBufferPool::Refill(int list) {
  EBufferPoolBlock *region = m_refillHead;
  if (region != nullptr) {
    m_refillHead = region->nextRefill;
    if (m_refillHead == nullptr) {
      m_refillTail = nullptr;
    }
    region->nextRefill = nullptr;
  } else {
    region = NewRegion();
    if (region == nullptr) {
      return nullptr;
    }
    if (m_regions.Add(region) < 0) {  // a region not in the list would never be released
      ReleaseRegion(region);
      return nullptr;
    }
  }
  m_current[list] = region;
  return region;
}

void *EBufferPool::Alloc() {
  for (int tries = 0; tries < m_listCount; ++tries) {
    const int list = static_cast<int>(m_counter++ % static_cast<DWORD>(m_listCount));
    EBufferPoolBlock *region = m_current[list];
    // A region is left current while empty only when its refill failed; try
    // again now, the queue or the system may have a region by now.
    if (region->freeBlocks == 0 && (region = Refill(list)) == nullptr) {
      continue;
    }
    EBufferPoolItem *item = region->firstFree;
    region->firstFree = item->nextFree;
    item->nextFree = nullptr;
    if (--region->freeBlocks == 0) {
      Refill(list);  // on failure the empty region stays current
    }
    return item + 1;
  }
  return nullptr;
}

void EBufferPool::Free(void *p) {
  if (p == nullptr) {
    return;
  }
  EBufferPoolItem *item = static_cast<EBufferPoolItem *>(p) - 1;
  EBufferPoolBlock *region = item->region;
  item->nextFree = region->firstFree;
  region->firstFree = item;
  // A region that had run empty waits in the refill queue, unless it is still
  // a list's current region (its refill failed): queued as well, it could be
  // taken by a second list or queued twice.
  if (region->freeBlocks++ == 0 && region != m_current[0] && region != m_current[1]) {
    if (m_refillTail != nullptr) {
      m_refillTail->nextRefill = region;
    } else {
      m_refillHead = region;
    }
    m_refillTail = region;
  }
}
