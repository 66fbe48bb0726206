#include "platform/kernel/SlotHandles.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Table = SlotHandles<std::unique_ptr<int>>;

uintptr_t Put(Table &t, int v) { return t.Allocate(std::make_unique<int>(v)); }

TEST(SlotHandlesTest, ValuesNameTheirObjectsAndNothingElse) {
  Table t;
  const uintptr_t a = Put(t, 7);
  const uintptr_t b = Put(t, 8);
  EXPECT_EQ(a, uintptr_t{1} << 16 | 1);  // generation 1, slot 1
  EXPECT_EQ(b, uintptr_t{1} << 16 | 2);
  ASSERT_NE(t.Lookup(a), nullptr);
  EXPECT_EQ(**t.Lookup(a), 7);
  EXPECT_EQ(**t.Lookup(b), 8);
  // Not live: no slot, slot 0, a wrong generation, an unused slot, beyond
  // 31 bits, or only the slot part of a live value.
  for (uintptr_t v : {uintptr_t{0}, uintptr_t{1} << 16, uintptr_t{2} << 16 | 1,
                      uintptr_t{1} << 16 | 3, (uintptr_t{1} << 32) | a, uintptr_t{0xFFFF},
                      uintptr_t{1}}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(t.Lookup(v), nullptr);
    EXPECT_EQ(t.Free(v), nullptr);
  }
  EXPECT_EQ(**t.Lookup(a), 7);  // the failed frees took nothing
}

TEST(SlotHandlesTest, AFreedSlotComesBackLateWithANewGeneration) {
  Table t;
  const uintptr_t first = Put(t, 1);
  std::unique_ptr<int> out = t.Free(first);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(*out, 1);
  EXPECT_EQ(t.Lookup(first), nullptr);
  EXPECT_EQ(t.Free(first), nullptr);  // a second free takes nothing
  // Until kReuseAfter slots wait, new slots are used.
  std::vector<uintptr_t> values;
  for (size_t i = 1; i < Table::kReuseAfter; ++i) {
    values.push_back(Put(t, 2));
    EXPECT_NE(values.back() & 0xFFFF, first & 0xFFFF);
  }
  for (uintptr_t v : values) t.Free(v);
  // Now the oldest freed slot is reused, one generation on.
  const uintptr_t again = Put(t, 3);
  EXPECT_EQ(again, uintptr_t{2} << 16 | (first & 0xFFFF));
  EXPECT_EQ(t.Lookup(first), nullptr);
  EXPECT_EQ(**t.Lookup(again), 3);
}

TEST(SlotHandlesTest, AFullTableRefusesAndReusesAFreedSlotAtOnce) {
  Table t;
  uintptr_t last = 0;
  for (size_t i = 1; i < Table::kMaxSlots; ++i) {
    last = Put(t, 0);
    ASSERT_NE(last, 0u);
    ASSERT_LE(last, 0x7FFFFFFFu);
  }
  EXPECT_EQ(last & 0xFFFF, 0xFFFFu);
  EXPECT_EQ(Put(t, 0), 0u);
  t.Free(last);
  const uintptr_t again = Put(t, 5);
  EXPECT_EQ(again, uintptr_t{2} << 16 | 0xFFFF);
  EXPECT_EQ(**t.Lookup(again), 5);
}

}  // namespace
