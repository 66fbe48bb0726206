#include "platform/kernel/VirtualMemory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/kernel/Handles.h"

namespace {

size_t PageSize() {
  SYSTEM_INFO si;
  GetSystemInfo(&si);
  return si.dwPageSize;
}

// True when the page holding p is mapped in the process.
bool Mapped(const void *p) {
  void *page = reinterpret_cast<void *>(reinterpret_cast<uintptr_t>(p) & ~(PageSize() - 1));
  return msync(page, PageSize(), MS_ASYNC) == 0 || errno != ENOMEM;
}

constexpr DWORD kAllocType = MEM_RESERVE | MEM_COMMIT;

TEST(VirtualMemoryTest, SystemInfoGivesThePageGeometry) {
  SYSTEM_INFO si;
  std::memset(&si, 0xCC, sizeof si);
  GetSystemInfo(&si);
  EXPECT_EQ(si.dwPageSize, static_cast<DWORD>(sysconf(_SC_PAGESIZE)));
  EXPECT_EQ(si.dwPageSize & (si.dwPageSize - 1), 0u);
  EXPECT_GE(si.dwAllocationGranularity, si.dwPageSize);
  EXPECT_EQ(si.dwAllocationGranularity % si.dwPageSize, 0u);
}

TEST(VirtualMemoryTest, AllocationIsZeroedWritableWholePagesAndReleasedWhole) {
  const size_t page = PageSize();
  SYSTEM_INFO si;
  GetSystemInfo(&si);
  for (size_t size : {size_t{1}, page, page + 1, 3 * page + 5, size_t{1} << 20}) {
    SCOPED_TRACE(size);
    const size_t rounded = (size + page - 1) / page * page;
    // Twice, writing in between: the second allocation, often at the same
    // address, must be zero-filled again.
    for (int round = 0; round < 2; ++round) {
      auto *p = static_cast<unsigned char *>(VirtualAlloc(nullptr, size, kAllocType | (round ? MEM_TOP_DOWN : 0),
                                                          PAGE_READWRITE));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % si.dwAllocationGranularity, 0u);
      std::vector<unsigned char> zeros(rounded, 0);
      EXPECT_EQ(std::memcmp(p, zeros.data(), rounded), 0);
      std::memset(p, 0xA5, rounded);  // the whole last page is usable
      ASSERT_TRUE(VirtualFree(p, 0, MEM_RELEASE));
      EXPECT_FALSE(Mapped(p));
      EXPECT_FALSE(Mapped(p + rounded - 1));
      SetLastError(0);
      EXPECT_FALSE(VirtualFree(p, 0, MEM_RELEASE));
      EXPECT_EQ(GetLastError(), ERROR_INVALID_ADDRESS);
    }
  }
}

TEST(VirtualMemoryTest, RefusedAllocations) {
  int local = 0;
  struct Case {
    const char *what;
    LPVOID address;
    SIZE_T size;
    DWORD type, protect, error;
  } cases[] = {
      {"size 0", nullptr, 0, kAllocType, PAGE_READWRITE, ERROR_INVALID_PARAMETER},
      {"no commit or reserve", nullptr, 4096, MEM_TOP_DOWN, PAGE_READWRITE, ERROR_INVALID_PARAMETER},
      {"unknown flag", nullptr, 4096, kAllocType | 0x80000000u, PAGE_READWRITE, ERROR_INVALID_PARAMETER},
      {"given address", &local, 4096, kAllocType, PAGE_READWRITE, ERROR_NOT_SUPPORTED},
      {"reserve only", nullptr, 4096, MEM_RESERVE, PAGE_NOACCESS, ERROR_NOT_SUPPORTED},
      {"read-only", nullptr, 4096, kAllocType, PAGE_READONLY, ERROR_NOT_SUPPORTED},
      {"more than the address space", nullptr, SIZE_T{1} << 62, kAllocType, PAGE_READWRITE,
       ERROR_NOT_ENOUGH_MEMORY},
      {"size wraps when rounded", nullptr, ~SIZE_T{0}, kAllocType, PAGE_READWRITE, ERROR_NOT_ENOUGH_MEMORY},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetLastError(0);
    EXPECT_EQ(VirtualAlloc(c.address, c.size, c.type, c.protect), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // MEM_COMMIT alone with no address reserves as well.
  void *p = VirtualAlloc(nullptr, 100, MEM_COMMIT, PAGE_READWRITE);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE));
}

TEST(VirtualMemoryTest, RefusedReleasesLeaveTheAllocationIntact) {
  const size_t page = PageSize();
  auto *p = static_cast<char *>(VirtualAlloc(nullptr, 4 * page, kAllocType, PAGE_READWRITE));
  ASSERT_NE(p, nullptr);
  struct Case {
    const char *what;
    LPVOID address;
    SIZE_T size;
    DWORD type, error;
  } cases[] = {
      {"inside the allocation", p + page, 0, MEM_RELEASE, ERROR_INVALID_ADDRESS},
      {"null", nullptr, 0, MEM_RELEASE, ERROR_INVALID_ADDRESS},
      {"release with a size", p, 4 * page, MEM_RELEASE, ERROR_INVALID_PARAMETER},
      {"decommit", p, 0, MEM_DECOMMIT, ERROR_NOT_SUPPORTED},
      {"both", p, 0, MEM_RELEASE | MEM_DECOMMIT, ERROR_INVALID_PARAMETER},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetLastError(0);
    EXPECT_FALSE(VirtualFree(c.address, c.size, c.type));
    EXPECT_EQ(GetLastError(), c.error);
    p[0] = 1;
    p[4 * page - 1] = 2;  // still mapped, first to last page
  }
  EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE));
}

TEST(VirtualMemoryTest, ThreadsAllocateAndReleaseAtOnce) {
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &failures] {
      std::vector<unsigned char *> mine;
      for (int i = 0; i < 300; ++i) {
        auto *p = static_cast<unsigned char *>(VirtualAlloc(nullptr, 5000 + i, kAllocType, PAGE_READWRITE));
        if (p == nullptr || p[4999 + i] != 0) {
          ++failures[t];
          continue;
        }
        p[4999 + i] = static_cast<unsigned char>(t + 1);
        mine.push_back(p);
        if (i % 3 == 0) {
          failures[t] += !VirtualFree(mine.front(), 0, MEM_RELEASE);
          mine.erase(mine.begin());
        }
      }
      for (unsigned char *p : mine) failures[t] += !VirtualFree(p, 0, MEM_RELEASE);
    });
  }
  for (std::thread &th : threads) th.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(failures[t], 0) << t;
}

}  // namespace
