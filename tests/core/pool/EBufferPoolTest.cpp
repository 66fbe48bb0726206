#include "core/pool/EBufferPool.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "platform/kernel/VirtualMemory.h"

namespace {

size_t PageSize() {
  SYSTEM_INFO si;
  GetSystemInfo(&si);
  return si.dwPageSize;
}

// Exposes the pool's state; finds a block's region by address range, from
// the layout the pool promises.
class PoolProbe : public EBufferPool {
 public:
  PoolProbe(DWORD blockSize, DWORD blocksPerRegion, DWORD listCount, bool pageAligned)
      : EBufferPool(blockSize, blocksPerRegion, listCount, pageAligned), m_aligned(pageAligned) {}

  size_t BlockSize() const { return m_blockSize; }
  int ListCount() const { return m_listCount; }
  int RegionCount() const { return m_regions.GetCount(); }
  DWORD BlocksPerRegion() const { return m_blocksPerRegion; }

  size_t Header() const { return m_aligned ? PageSize() : 32; }
  size_t Stride() const { return m_blockSize + 16; }
  const char *Base(int region) const {
    return reinterpret_cast<const char *>(m_regions.GetAt(region)) + 32 - Header();
  }
  // The pointer of block i of a region, counted from the lowest address.
  const char *Block(int region, DWORD i) const { return Base(region) + Header() + i * Stride() + 16; }
  int RegionOf(const void *p) const {
    const char *c = static_cast<const char *>(p);
    for (int r = 0; r < RegionCount(); ++r) {
      if (c >= Base(r) && c < Base(r) + Header() + m_blocksPerRegion * Stride()) return r;
    }
    return -1;
  }

 private:
  bool m_aligned;
};

bool Mapped(const void *p) {
  void *page = reinterpret_cast<void *>(reinterpret_cast<uintptr_t>(p) & ~(PageSize() - 1));
  return msync(page, PageSize(), MS_ASYNC) == 0 || errno != ENOMEM;
}

TEST(EBufferPoolTest, BlockSizeAndLayout) {
  const size_t page = PageSize();
  const DWORD pg = static_cast<DWORD>(page);
  struct Case {
    DWORD asked;
    bool aligned;
    size_t size;
  } cases[] = {
      {8224, false, 8224},
      {65560, false, 65568},  // rounded up to a multiple of 16
      {1, false, 16},
      {0, false, 4080},
      {8224, true, (8224 + 16 + page - 1) / page * page - 16},  // 12,272 with 4 KiB pages
      {0, true, page - 16},
      {pg - 16, true, page - 16},
      {pg - 15, true, 2 * page - 16},
  };
  const DWORD n = 5;
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.asked << (c.aligned ? " page-aligned" : ""));
    PoolProbe pool(c.asked, n, 1, c.aligned);
    ASSERT_EQ(pool.BlockSize(), c.size);
    ASSERT_EQ(pool.RegionCount(), 1);

    // The highest block first, then down; every block where the layout puts it.
    std::vector<unsigned char *> blocks;
    for (DWORD i = 0; i < n; ++i) {
      blocks.push_back(static_cast<unsigned char *>(pool.Alloc()));
      ASSERT_EQ(blocks.back(), reinterpret_cast<const unsigned char *>(pool.Block(0, n - 1 - i)));
      EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks.back()) % 16, 0u);
      if (c.aligned) {
        EXPECT_EQ((reinterpret_cast<uintptr_t>(blocks.back()) - 16) % page, 0u);
      }
    }
    if (c.aligned) {
      EXPECT_EQ(pool.Block(0, 0) - 16, pool.Base(0) + page);  // first block on the second page
    }

    // Every byte of every block is the caller's: fill them all, hand them
    // back and take them again (after the fresh region the last one brought);
    // nothing overlaps a neighbour or a header.
    ASSERT_EQ(pool.RegionCount(), 2);
    for (size_t i = 0; i < blocks.size(); ++i) std::memset(blocks[i], static_cast<int>(i + 1), c.size);
    for (unsigned char *b : blocks) pool.Free(b);
    for (DWORD i = 0; i < n; ++i) ASSERT_EQ(pool.RegionOf(pool.Alloc()), 1);
    std::set<unsigned char *> again;
    for (DWORD i = 0; i < n; ++i) again.insert(static_cast<unsigned char *>(pool.Alloc()));
    EXPECT_EQ(again, std::set<unsigned char *>(blocks.begin(), blocks.end()));
    for (size_t i = 0; i < blocks.size(); ++i) {
      EXPECT_EQ(blocks[i][0], i + 1);
      EXPECT_EQ(blocks[i][c.size - 1], i + 1);
    }
  }
}

TEST(EBufferPoolTest, ListsTakeTurnsAndEachGrowsByWholeRegions) {
  struct Case {
    DWORD asked;
    int lists;
  } cases[] = {{0, 2}, {1, 1}, {2, 2}, {7, 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.asked);
    PoolProbe pool(64, 4, c.asked, false);
    EXPECT_EQ(pool.ListCount(), c.lists);
    EXPECT_EQ(pool.RegionCount(), c.lists);
    std::vector<int> regions;
    std::set<void *> seen;
    for (int i = 0; i < 12; ++i) {
      void *p = pool.Alloc();
      ASSERT_NE(p, nullptr);
      EXPECT_TRUE(seen.insert(p).second);
      regions.push_back(pool.RegionOf(p));
    }
    if (c.lists == 2) {
      EXPECT_EQ(regions, (std::vector<int>{0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3}));
      EXPECT_EQ(pool.RegionCount(), 4);
    } else {
      EXPECT_EQ(regions, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2}));
      EXPECT_EQ(pool.RegionCount(), 4);  // the 12th emptied region 2: region 3 is ready
    }
  }
}

TEST(EBufferPoolTest, RegionIsReplacedWhenItsLastBlockGoes) {
  PoolProbe pool(8224, 32, 1, false);
  for (int i = 0; i < 31; ++i) ASSERT_EQ(pool.RegionOf(pool.Alloc()), 0);
  EXPECT_EQ(pool.RegionCount(), 1);
  ASSERT_EQ(pool.RegionOf(pool.Alloc()), 0);
  EXPECT_EQ(pool.RegionCount(), 2);
  EXPECT_EQ(pool.Alloc(), pool.Block(1, 31));
  EXPECT_EQ(pool.RegionCount(), 2);
}

TEST(EBufferPoolTest, FreedBlocksComeBackThroughTheRefillQueueOldestFirst) {
  PoolProbe pool(64, 4, 1, false);
  std::vector<void *> r[4];  // blocks of regions 0-3, highest first
  for (int i = 0; i < 16; ++i) {
    void *p = pool.Alloc();
    r[i / 4].push_back(p);
    ASSERT_EQ(pool.RegionOf(p), i / 4);
  }
  ASSERT_EQ(pool.RegionCount(), 5);  // region 4 is current, full

  pool.Free(nullptr);
  // A block of the current region goes back on its head and comes out next.
  void *c = pool.Alloc();
  pool.Free(c);
  EXPECT_EQ(pool.Alloc(), c);

  pool.Free(r[2][1]);
  pool.Free(r[0][3]);
  pool.Free(r[0][0]);  // region 0 is queued once; its blocks come out last freed first
  pool.Free(r[1][2]);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(pool.RegionOf(pool.Alloc()), 4);
  EXPECT_EQ(pool.Alloc(), r[2][1]);
  EXPECT_EQ(pool.Alloc(), r[0][0]);
  EXPECT_EQ(pool.Alloc(), r[0][3]);
  EXPECT_EQ(pool.Alloc(), r[1][2]);
  EXPECT_EQ(pool.RegionCount(), 6);  // the queue ran dry: a new region
  EXPECT_EQ(pool.RegionOf(pool.Alloc()), 5);
}

TEST(EBufferPoolTest, NoRegionAtConstructionMeansNoBlocks) {
  struct Case {
    DWORD size, perRegion;
    bool aligned;
  } cases[] = {
      {0xFFFFFFF0u, 0xFFFFFFFFu, false},  // nearly 2^64 bytes: the system refuses
      {0xFFFFFFFFu, 0xFFFFFFFFu, true},   // the region size does not fit in 64 bits
      {64, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.size);
    PoolProbe pool(c.size, c.perRegion, 2, c.aligned);
    EXPECT_EQ(pool.ListCount(), 0);
    EXPECT_EQ(pool.RegionCount(), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pool.Alloc(), nullptr);
    pool.Free(nullptr);
  }
}

TEST(EBufferPoolTest, ReleaseAllAndTheDestructorGiveEveryRegionBack) {
  for (bool aligned : {false, true}) {
    SCOPED_TRACE(aligned);
    std::vector<void *> blocks;
    {
      PoolProbe pool(8224, 3, 2, aligned);
      for (int i = 0; i < 10; ++i) blocks.push_back(pool.Alloc());
      ASSERT_EQ(pool.RegionCount(), 4);
      pool.ReleaseAll();
      EXPECT_EQ(pool.RegionCount(), 0);
      EXPECT_EQ(pool.Alloc(), nullptr);
      for (void *p : blocks) EXPECT_FALSE(Mapped(p));
    }
    blocks.clear();
    {
      PoolProbe pool(8224, 3, 2, aligned);
      for (int i = 0; i < 10; ++i) blocks.push_back(pool.Alloc());
    }
    for (void *p : blocks) EXPECT_FALSE(Mapped(p));
  }
}

// --- The system refusing memory -------------------------------------------
//
// Run in a child process whose address-space limit stops any new mapping.
// The child calls nothing that allocates once the limit is set; it returns
// the line of the first failed check, 0 when all held.

#define CHILD_CHECK(cond) \
  do {                    \
    if (!(cond)) return __LINE__; \
  } while (0)

rlim_t AddressSpaceInUse() {
  FILE *f = std::fopen("/proc/self/status", "r");
  char line[256];
  unsigned long kb = 0;
  while (f != nullptr && std::fgets(line, sizeof line, f) != nullptr) {
    if (std::sscanf(line, "VmSize: %lu kB", &kb) == 1) break;
  }
  if (f != nullptr) std::fclose(f);
  return static_cast<rlim_t>(kb) * 1024;
}

bool LimitAddressSpace(rlim_t extra) {
  rlimit lim;
  getrlimit(RLIMIT_AS, &lim);
  lim.rlim_cur = AddressSpaceInUse() + extra;
  return setrlimit(RLIMIT_AS, &lim) == 0;
}

bool LiftLimit() {
  rlimit lim;
  getrlimit(RLIMIT_AS, &lim);
  lim.rlim_cur = lim.rlim_max;
  return setrlimit(RLIMIT_AS, &lim) == 0;
}

constexpr int kMaxOut = 64;

struct Outstanding {
  void *blocks[kMaxOut];
  int count = 0;
  bool Has(void *p) const { return std::find(blocks, blocks + count, p) != blocks + count; }
};

// Alloc fails only when every block of every region is out, hands out no
// block twice, and takes back what is freed: a pseudo-random walk.
int Walk(PoolProbe &pool, Outstanding &out, unsigned seed) {
  for (int step = 0; step < 3000; ++step) {
    seed = seed * 1103515245u + 12345u;
    const bool alloc = (seed >> 16) % 100 < 55;
    if (alloc) {
      void *p = pool.Alloc();
      const int total = pool.RegionCount() * static_cast<int>(pool.BlocksPerRegion());
      if (p == nullptr) {
        CHILD_CHECK(out.count == total);
      } else {
        CHILD_CHECK(out.count < total && !out.Has(p) && pool.RegionOf(p) >= 0);
        out.blocks[out.count++] = p;
      }
    } else if (out.count > 0) {
      const int i = static_cast<int>((seed >> 8) % static_cast<unsigned>(out.count));
      pool.Free(out.blocks[i]);
      out.blocks[i] = out.blocks[--out.count];
    }
  }
  return 0;
}

int RefusedRefills(DWORD lists) {
  PoolProbe pool(64, 4, lists, false);
  Outstanding out;
  for (int i = 0; i < 4 * static_cast<int>(lists) + 4; ++i) out.blocks[out.count++] = pool.Alloc();
  const int regions = pool.RegionCount();
  CHILD_CHECK(regions == static_cast<int>(lists) + 2);
  CHILD_CHECK(LimitAddressSpace(0));

  // Run every region dry: refills fail, the lists keep their empty regions.
  for (int i = out.count; i < regions * 4; ++i) {
    void *p = pool.Alloc();
    CHILD_CHECK(p != nullptr);
    out.blocks[out.count++] = p;
  }
  CHILD_CHECK(pool.Alloc() == nullptr);
  CHILD_CHECK(pool.RegionCount() == regions);

  // A block freed in a region that is no list's current one is found at once.
  void *a = out.blocks[0];
  CHILD_CHECK(pool.RegionOf(a) == 0);
  pool.Free(a);
  CHILD_CHECK(pool.Alloc() == a);
  CHILD_CHECK(pool.Alloc() == nullptr);

  int rc = Walk(pool, out, 7 + lists);
  if (rc != 0) return rc;
  CHILD_CHECK(pool.RegionCount() == regions);

  // Memory again: the pool grows.
  CHILD_CHECK(LiftLimit());
  while (out.count < regions * 4) out.blocks[out.count++] = pool.Alloc();
  void *p = pool.Alloc();
  CHILD_CHECK(p != nullptr && pool.RegionCount() > regions);
  return 0;
}

int OneRegionOfTwo() {
  const size_t page = PageSize();
  CHILD_CHECK(LimitAddressSpace(page));  // room for one region of one page
  PoolProbe pool(64, 4, 2, false);
  CHILD_CHECK(pool.ListCount() == 1 && pool.RegionCount() == 1);
  Outstanding out;
  for (int i = 0; i < 4; ++i) {
    void *p = pool.Alloc();
    CHILD_CHECK(p != nullptr && pool.RegionOf(p) == 0);
    out.blocks[out.count++] = p;
  }
  CHILD_CHECK(pool.Alloc() == nullptr);
  return Walk(pool, out, 99);
}

// The line the child reports through a pipe; -1 when it died.
template <typename F>
int InChild(F f) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const int line = f();
    _exit(write(fds[1], &line, sizeof line) == sizeof line ? 0 : 1);
  }
  close(fds[1]);
  int line = -1;
  if (read(fds[0], &line, sizeof line) != sizeof line) line = -1;
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return line;
}

TEST(EBufferPoolTest, RefusedRefillKeepsTheEmptyRegionUntilABlockComesBack) {
  EXPECT_EQ(InChild([] { return RefusedRefills(1); }), 0);
  EXPECT_EQ(InChild([] { return RefusedRefills(2); }), 0);
}

TEST(EBufferPoolTest, ConstructionKeepsTheListsItGotRegionsFor) {
  EXPECT_EQ(InChild(OneRegionOfTwo), 0);
}

}  // namespace

#undef CHILD_CHECK
