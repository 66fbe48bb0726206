#include "core/base/Memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

TEST(MemoryTest, AllocGivesZeroedAlignedGuardedBlocks) {
  for (size_t n : {size_t{0}, size_t{1}, size_t{3}, size_t{16}, size_t{17}, size_t{1000}, size_t{65536}}) {
    SCOPED_TRACE(n);
    auto *p = static_cast<unsigned char *>(MemAlloc(n));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    EXPECT_GE(MemSize(p), n);
    for (size_t i = 0; i < n; ++i) {
      ASSERT_EQ(p[i], 0) << "byte " << i;
    }
    EXPECT_EQ(std::memcmp(p - 4, "$$$$", 4), 0);
    EXPECT_EQ(std::memcmp(p + n, "$$$$", 4), 0);
    std::memset(p, 0xAB, n);  // the whole n bytes are usable
    EXPECT_EQ(std::memcmp(p + n, "$$$$", 4), 0);
    MemFree(p);
  }
}

TEST(MemoryTest, ZeroByteBlocksAreDistinctAndFreeIgnoresNull) {
  void *a = MemAlloc(0);
  void *b = MemAlloc(0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  MemFree(a);
  MemFree(b);
  MemFree(nullptr);
}

TEST(MemoryTest, AllocRefusesSizesThatOverflow) {
  EXPECT_EQ(MemAlloc(SIZE_MAX), nullptr);
  EXPECT_EQ(MemAlloc(SIZE_MAX - 3), nullptr);
}

TEST(MemoryTest, BlockChainLinksNewBlocksAtTheHead) {
  void *head = nullptr;
  std::vector<void *> blocks;
  for (int i = 0; i < 3; ++i) {
    void *previous = head;
    void *block = BlockChainAlloc(head, 10, 12);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(head, block);
    void *link;
    std::memcpy(&link, block, sizeof(link));
    EXPECT_EQ(link, previous);
    EXPECT_GE(MemSize(block), 10 * 12 + kBlockChainLinkSize);
    // The payload behind the link is zeroed and fully writable.
    auto *payload = static_cast<unsigned char *>(block) + kBlockChainLinkSize;
    for (int j = 0; j < 120; ++j) {
      ASSERT_EQ(payload[j], 0);
    }
    std::memset(payload, 0x5A, 120);
    blocks.push_back(block);
  }
  BlockChainFree(head);  // the leak checker sees any block left behind
  BlockChainFree(nullptr);
}

TEST(MemoryTest, BlockChainAllocFailureLeavesTheChainAlone) {
  void *head = nullptr;
  ASSERT_NE(BlockChainAlloc(head, 4, 16), nullptr);
  void *before = head;
  EXPECT_EQ(BlockChainAlloc(head, SIZE_MAX / 8, 16), nullptr);
  EXPECT_EQ(head, before);
  BlockChainFree(head);
}

}  // namespace
