#include "core/containers/EMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace {

// Exposes the map's state for the tests.
template <typename K, typename V>
class ProbeMap : public EMap<K, V> {
 public:
  using EMap<K, V>::EMap;
  using typename EMap<K, V>::Node;
  bool HasTable() const { return this->m_table != nullptr; }
  bool HasBlocks() const { return this->m_blocks != nullptr; }
  unsigned int TableSize() const { return this->m_tableSize; }
  int Count() const { return this->m_count; }
};

void *Handle(uintptr_t value) { return reinterpret_cast<void *>(value); }

TEST(EMapTest, StartsWithoutATable) {
  ProbeMap<void *, void *> map(10);
  EXPECT_FALSE(map.HasTable());
  EXPECT_EQ(map.TableSize(), 17u);
  EXPECT_EQ(map.Count(), 0);
  void *value = Handle(1);
  EXPECT_FALSE(map.Lookup(Handle(16), value));
  EXPECT_FALSE(map.RemoveKey(Handle(16)));
  EXPECT_FALSE(map.HasTable());
}

TEST(EMapTest, KeysSharingABucketAreAllFound) {
  ProbeMap<unsigned int, int> map(10);
  unsigned int bucket16 = 99, bucket288 = 99;
  map.FindNode(16, bucket16);
  map.FindNode(288, bucket288);
  EXPECT_EQ(bucket16, 1u);  // 1 mod 17
  EXPECT_EQ(bucket288, 1u);  // 18 mod 17
  map.GetOrAdd(16) = 160;
  map.GetOrAdd(288) = 2880;
  EXPECT_TRUE(map.HasTable());
  EXPECT_EQ(map.Count(), 2);
  int value = 0;
  EXPECT_TRUE(map.Lookup(16, value));
  EXPECT_EQ(value, 160);
  EXPECT_TRUE(map.Lookup(288, value));
  EXPECT_EQ(value, 2880);
  unsigned int bucket = 0;
  ASSERT_NE(map.FindNode(288, bucket), nullptr);
  EXPECT_EQ(map.FindNode(288, bucket)->bucket, 1u);

  // Removing either one keeps the other, whichever is first in the chain.
  for (unsigned int removed : {16u, 288u}) {
    SCOPED_TRACE(removed);
    ProbeMap<unsigned int, int> m(10);
    m.GetOrAdd(16) = 160;
    m.GetOrAdd(288) = 2880;
    const unsigned int kept = removed == 16 ? 288 : 16;
    EXPECT_TRUE(m.RemoveKey(removed));
    EXPECT_FALSE(m.RemoveKey(removed));
    EXPECT_FALSE(m.Lookup(removed, value));
    EXPECT_TRUE(m.Lookup(kept, value));
    EXPECT_EQ(value, static_cast<int>(kept * 10));
    EXPECT_EQ(m.Count(), 1);
  }
}

TEST(EMapTest, RemovingTheLastEntryFreesEverythingAndTheMapStillWorks) {
  ProbeMap<void *, void *> map(4);
  map.InitTable(131, false);
  EXPECT_FALSE(map.HasTable());
  EXPECT_EQ(map.TableSize(), 131u);
  map.GetOrAdd(Handle(0x1000)) = Handle(0xAA);
  EXPECT_TRUE(map.HasTable());
  EXPECT_TRUE(map.HasBlocks());
  EXPECT_TRUE(map.RemoveKey(Handle(0x1000)));
  EXPECT_FALSE(map.HasTable());
  EXPECT_FALSE(map.HasBlocks());
  EXPECT_EQ(map.Count(), 0);
  void *value = nullptr;
  EXPECT_FALSE(map.Lookup(Handle(0x1000), value));
  EXPECT_EQ(map.GetOrAdd(Handle(0x1000)), nullptr);  // a new entry starts at 0
  map.GetOrAdd(Handle(0x1000)) = Handle(0xBB);
  EXPECT_TRUE(map.Lookup(Handle(0x1000), value));
  EXPECT_EQ(value, Handle(0xBB));
  EXPECT_EQ(map.TableSize(), 131u);
  unsigned int bucket = 0;
  map.FindNode(Handle(0x1000), bucket);
  EXPECT_EQ(bucket, (0x1000u >> 4) % 131);
}

TEST(EMapTest, GetOrAddReturnsTheSameSlotAndRecycledNodesStartAtZero) {
  ProbeMap<int, int> map(2);
  map.GetOrAdd(1) = 11;
  map.GetOrAdd(2) = 22;
  int &slot = map.GetOrAdd(1);
  EXPECT_EQ(slot, 11);
  EXPECT_EQ(&slot, &map.GetOrAdd(1));
  EXPECT_EQ(map.Count(), 2);
  // Key 2's node goes back on the free list and is handed to key 3.
  EXPECT_TRUE(map.RemoveKey(2));
  EXPECT_EQ(map.GetOrAdd(3), 0);
  EXPECT_EQ(map.Count(), 2);
}

TEST(EMapTest, NodesOfABlockAreHandedOutInAddressOrder) {
  ProbeMap<int, int> map(8);
  unsigned int bucket;
  map.GetOrAdd(100);
  map.GetOrAdd(200);
  map.GetOrAdd(300);
  auto *a = map.FindNode(100, bucket);
  auto *b = map.FindNode(200, bucket);
  auto *c = map.FindNode(300, bucket);
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(c, b + 1);
}

TEST(EMapTest, AgreesWithAReferenceMapOverManyKeys) {
  ProbeMap<void *, intptr_t> map(10);
  std::map<void *, intptr_t> reference;
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  for (int step = 0; step < 5000; ++step) {
    void *key = Handle(0x10000 + (next() % 600) * 8);
    if (next() % 3 == 0) {
      EXPECT_EQ(map.RemoveKey(key), reference.erase(key) == 1);
    } else {
      const intptr_t value = static_cast<intptr_t>(next());
      map.GetOrAdd(key) = value;
      reference[key] = value;
    }
    ASSERT_EQ(map.Count(), static_cast<int>(reference.size()));
  }
  for (uintptr_t k = 0; k < 600; ++k) {
    void *key = Handle(0x10000 + k * 8);
    intptr_t value = -1;
    const auto it = reference.find(key);
    ASSERT_EQ(map.Lookup(key, value), it != reference.end());
    if (it != reference.end()) {
      EXPECT_EQ(value, it->second);
    }
  }
}

TEST(EMapTest, NegativeKeysHashAsUnsigned) {
  ProbeMap<int, int> map(4);
  unsigned int bucket = 0;
  map.FindNode(-16, bucket);
  EXPECT_EQ(bucket, (0xFFFFFFF0u >> 4) % 17);
  map.GetOrAdd(-16) = 5;
  int value = 0;
  EXPECT_TRUE(map.Lookup(-16, value));
  EXPECT_EQ(value, 5);
}

}  // namespace
