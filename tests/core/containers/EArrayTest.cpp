#include "core/containers/EArray.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/containers/STKMS.h"

namespace {

// Exposes the capacity and step for the tests.
template <typename T>
class ProbeArray : public EArray<T> {
 public:
  using EArray<T>::EArray;
  int Capacity() const { return this->m_capacity; }
  int Step() const { return this->m_step; }
};

std::vector<int> Contents(const EArray<int> &a) {
  return std::vector<int>(a.GetData(), a.GetData() + a.GetCount());
}

void Fill(EArray<int> &a, int n) {
  for (int i = 0; i < n; ++i) {
    a.Add(i);
  }
}

TEST(EArrayTest, ConstructorTakesStepOrDefault) {
  struct Case {
    int step, capacity;
  } cases[] = {{16, 16}, {384, 384}, {1, 1}, {0, 128}, {-5, 128}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.step);
    ProbeArray<int> a(c.step);
    EXPECT_EQ(a.Capacity(), c.capacity);
    EXPECT_EQ(a.Step(), c.capacity);
    EXPECT_EQ(a.GetCount(), 0);
    for (int i = 0; i < c.capacity; ++i) {
      ASSERT_EQ(a.GetData()[i], 0);
    }
  }
}

TEST(EArrayTest, GrowsByTheStepThenDoubles) {
  ProbeArray<int> a(16);
  // capacity after adding the given number of elements
  const struct {
    int added, capacity;
  } stages[] = {{16, 16}, {17, 32}, {32, 32}, {33, 64}, {65, 128}, {129, 256}};
  int added = 0;
  for (const auto &s : stages) {
    while (added < s.added) {
      ASSERT_EQ(a.Add(added * 3), added);
      ++added;
    }
    EXPECT_EQ(a.Capacity(), s.capacity) << "after " << s.added;
  }
  for (int i = 0; i < added; ++i) {
    ASSERT_EQ(a.GetAt(i), i * 3);
  }
  EXPECT_EQ(a.GetLast(), (added - 1) * 3);
}

TEST(EArrayTest, SetCountGrowsToCountPlusStepAndKeepsTheStep) {
  ProbeArray<int> a(16);
  Fill(a, 16);
  EXPECT_EQ(a.SetCount(100), 100);
  EXPECT_EQ(a.GetCount(), 100);
  EXPECT_EQ(a.Capacity(), 116);
  EXPECT_EQ(a.Step(), 16);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(a.GetAt(i), i);
  }
  for (int i = 16; i < 100; ++i) {
    ASSERT_EQ(a.GetAt(i), 0) << i;
  }
  // Within the capacity no reallocation happens.
  EXPECT_EQ(a.SetCount(116), 116);
  EXPECT_EQ(a.Capacity(), 116);
  // The next Add grows by the (unchanged) step, then the capacity doubles.
  a.Add(7);
  EXPECT_EQ(a.Capacity(), 132);
  EXPECT_EQ(a.GetLast(), 7);
  EXPECT_EQ(a.SetCount(-3), 0);
}

TEST(EArrayTest, ClearThenSetCountExposesTheOldElements) {
  ProbeArray<int> a(8);
  for (int i = 0; i < 5; ++i) {
    a.Add(100 + i);
  }
  a.Clear();
  EXPECT_EQ(a.GetCount(), 0);
  EXPECT_EQ(a.Capacity(), 8);
  EXPECT_EQ(a.SetCount(5), 5);
  EXPECT_EQ(Contents(a), (std::vector<int>{100, 101, 102, 103, 104}));
}

TEST(EArrayTest, RemoveAtAndRemoveLast) {
  struct Case {
    int index, n;
    std::vector<int> left;
  } removeAt[] = {
      {2, 3, {0, 1, 5, 6, 7, 8, 9}},
      {8, 5, {0, 1, 2, 3, 4, 5, 6, 7}},
      {12, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {10, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {3, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {3, -2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {9, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {0, 9, {9}},
      {0, 10, {}},
  };
  for (const Case &c : removeAt) {
    SCOPED_TRACE(testing::Message() << "RemoveAt " << c.index << "," << c.n);
    EArray<int> a(16);
    Fill(a, 10);
    a.RemoveAt(c.index, c.n);
    EXPECT_EQ(Contents(a), c.left);
  }
  struct LastCase {
    int n, count;
  } removeLast[] = {{20, 0}, {10, 0}, {3, 7}, {0, 10}, {-4, 10}};
  for (const LastCase &c : removeLast) {
    SCOPED_TRACE(testing::Message() << "RemoveLast " << c.n);
    ProbeArray<int> a(16);
    Fill(a, 10);
    a.RemoveLast(c.n);
    EXPECT_EQ(a.GetCount(), c.count);
    EXPECT_EQ(a.Capacity(), 16);
  }
}

TEST(EArrayTest, SetAtOnlyInsideTheCount) {
  EArray<int> a(4);
  Fill(a, 3);
  a.SetAt(1, 42);
  a.SetAt(3, 99);   // at the count: ignored
  a.SetAt(-1, 99);  // negative: ignored
  EXPECT_EQ(Contents(a), (std::vector<int>{0, 42, 2}));
  EXPECT_EQ(a.GetData()[3], 0);
}

TEST(EArrayTest, HoldsRecords) {
  EArray<STKMS> list(384);
  EXPECT_EQ(list.Add(STKMS(3, 250)), 0);
  EXPECT_EQ(list.Add(STKMS(-1, static_cast<short>(40000))), 1);
  EXPECT_TRUE(list.GetAt(0).Equals(STKMS(3, 250)));
  EXPECT_EQ(list.GetLast().market, -1);
  EXPECT_EQ(list.GetLast().index, 40000);
  list.RemoveAt(0, 1);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_TRUE(list.GetAt(0).Equals(STKMS(-1, static_cast<short>(40000))));
}

}  // namespace
