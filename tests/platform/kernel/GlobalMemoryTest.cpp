#include "platform/kernel/GlobalMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/kernel/Handles.h"

namespace {

TEST(GlobalMemoryTest, BlocksAreZeroFilledWritableAndKeepTheirSize) {
  for (UINT flags : {GMEM_FIXED, GMEM_MOVEABLE, GHND, GPTR}) {
    for (SIZE_T size : {SIZE_T{0}, SIZE_T{1}, SIZE_T{64}, SIZE_T{100000}}) {
      SCOPED_TRACE(testing::Message() << "flags " << flags << " size " << size);
      HGLOBAL h = GlobalAlloc(flags, size);
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(GlobalSize(h), size);
      auto *p = static_cast<BYTE *>(GlobalLock(h));
      ASSERT_NE(p, nullptr);
      // The locked address is the handle: a dropped text's number is taken
      // from either.
      EXPECT_EQ(static_cast<void *>(p), h);
      std::vector<BYTE> zeros(size + 1, 0);
      EXPECT_EQ(std::memcmp(p, zeros.data(), size), 0);
      std::memset(p, 0x5A, size);
      GlobalUnlock(h);
      EXPECT_EQ(GlobalFree(h), nullptr);
    }
  }
}

TEST(GlobalMemoryTest, MoveableBlocksCountTheirLocks) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
  ASSERT_NE(h, nullptr);
  ASSERT_NE(GlobalLock(h), nullptr);
  ASSERT_NE(GlobalLock(h), nullptr);
  EXPECT_TRUE(GlobalUnlock(h));  // still locked once
  SetLastError(12345);
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), NO_ERROR);
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemoryTest, FixedBlocksAreNeverLocked) {
  HGLOBAL h = GlobalAlloc(GPTR, 8);
  ASSERT_NE(GlobalLock(h), nullptr);
  SetLastError(12345);
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), NO_ERROR);
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemoryTest, HandlesThatNameNoBlockFailWithoutTouchingMemory) {
  HGLOBAL freed = GlobalAlloc(GHND, 16);
  ASSERT_EQ(GlobalFree(freed), nullptr);
  BYTE onStack[16] = {};
  const HGLOBAL bad[] = {freed, onStack, reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(0x1234))};
  for (HGLOBAL h : bad) {
    SCOPED_TRACE(h);
    SetLastError(0);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    SetLastError(0);
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    SetLastError(0);
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    SetLastError(0);
    EXPECT_EQ(GlobalFree(h), h);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  }
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
}

TEST(GlobalMemoryTest, RefusedRequestsSayWhy) {
  struct Case {
    UINT flags;
    SIZE_T size;
    DWORD error;
  };
  const Case cases[] = {
      {0x0100, 8, ERROR_INVALID_PARAMETER},  // a flag not kept here
      {GMEM_MOVEABLE, SIZE_T{0x80000000}, ERROR_NOT_ENOUGH_MEMORY},
      {GMEM_FIXED, ~SIZE_T{0}, ERROR_NOT_ENOUGH_MEMORY},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.flags);
    SetLastError(0);
    EXPECT_EQ(GlobalAlloc(c.flags, c.size), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

}  // namespace
