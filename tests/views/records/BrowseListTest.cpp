// Browse lists: reference counts and handles.
#include <gtest/gtest.h>

#include "views/records/BrowseListTable.h"

namespace {

// A list starts with a reference count of 0. Each Take adds one and each Release takes one away,
// and once the count falls below 1 the list is freed and Find returns null.
TEST(BrowseListTable, ListLivesUntilTheLastHolderReleasesIt) {
  BrowseListTable &table = BrowseListTable::Instance();
  const size_t before = table.LiveCount();
  // Create returns a nonzero handle, and three default STKPTRs count as three entries.
  const uint32_t handle = table.Create({STKPTR(), STKPTR(), STKPTR()});
  ASSERT_NE(handle, 0u);
  ASSERT_NE(table.Find(handle), nullptr);
  EXPECT_EQ(table.Find(handle)->Count(), 3);
  EXPECT_EQ(table.Find(handle)->RefCount(), 0);

  EXPECT_TRUE(table.Take(handle));
  EXPECT_TRUE(table.Take(handle));
  EXPECT_EQ(table.Find(handle)->RefCount(), 2);
  EXPECT_TRUE(table.Release(handle));
  ASSERT_NE(table.Find(handle), nullptr);
  EXPECT_EQ(table.Find(handle)->RefCount(), 1);
  EXPECT_TRUE(table.Release(handle));
  EXPECT_EQ(table.Find(handle), nullptr);
  EXPECT_EQ(table.LiveCount(), before);

  // The freed list's handle is refused and never names a later list.
  EXPECT_FALSE(table.Release(handle));
  EXPECT_FALSE(table.Take(handle));
  // A new list gets a handle other than the freed one, so a stale handle can never reach a later
  // list.
  const uint32_t next = table.Create({});
  EXPECT_NE(next, handle);
  EXPECT_EQ(table.Find(handle), nullptr);
  // A list that was never taken has a count of 0, so a single Release frees it at once.
  EXPECT_TRUE(table.Release(next));  // count 0 drops below 1: freed
  EXPECT_EQ(table.LiveCount(), before);
}

// Handle 0 and handles that were never created are refused by all three calls, and none of them
// changes the table.
TEST(BrowseListTable, HandleZeroAndUnknownHandlesAreRefused) {
  BrowseListTable &table = BrowseListTable::Instance();
  for (uint32_t handle : {0u, 0xFFFFFFFFu, 0x12345678u}) {
    EXPECT_EQ(table.Find(handle), nullptr) << handle;
    EXPECT_FALSE(table.Take(handle)) << handle;
    EXPECT_FALSE(table.Release(handle)) << handle;
  }
}

TEST(BrowseListTable, ListsAreIndependent) {
  BrowseListTable &table = BrowseListTable::Instance();
  const uint32_t a = table.Create({STKPTR()});
  const uint32_t b = table.Create({STKPTR(), STKPTR()});
  ASSERT_NE(a, b);
  ASSERT_TRUE(table.Take(a));
  ASSERT_TRUE(table.Take(b));
  // Releasing a frees only a; b keeps its count and its two entries.
  ASSERT_TRUE(table.Release(a));
  EXPECT_EQ(table.Find(a), nullptr);
  ASSERT_NE(table.Find(b), nullptr);
  EXPECT_EQ(table.Find(b)->Count(), 2);
  EXPECT_TRUE(table.Release(b));
}

}  // namespace
