// The one-sweep partial sort of the ranking lists against the bubble passes
// it stands for: the same order of the whole arrays, handles and values,
// for every number of passes, both directions and many equal values, and
// the same order again when the arrays are sorted a second time.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "quotetable/Ranking/RowSorts.h"
#include "views/Integsort/RankingSort.h"

namespace {

struct Arrays {
  std::vector<STKPTR> handles;
  std::vector<double> values;
};

Arrays RandomArrays(std::mt19937 &random, int count, int distinct) {
  Arrays a;
  std::uniform_int_distribution<int> pick(0, distinct - 1);
  for (int i = 0; i < count; ++i) {
    STKPTR h;
    h.market = 0;
    h.kind = 1;
    h.index = static_cast<uint16_t>(i);
    a.handles.push_back(h);
    a.values.push_back(pick(random) * 0.5 - distinct / 4.0);
  }
  return a;
}

std::vector<uint16_t> Order(const Arrays &a) {
  std::vector<uint16_t> order;
  for (const STKPTR &h : a.handles) order.push_back(h.index);
  return order;
}

TEST(RankingSort, LeavesTheArraysAsTheBubblePassesDo) {
  std::mt19937 random(36);
  ranking::PassSorter sorter;
  struct Case {
    int count;
    int distinct;  // few distinct values: many ties
  };
  const Case cases[] = {{0, 1}, {1, 1}, {2, 1}, {2, 2}, {7, 2}, {13, 3}, {40, 5}, {40, 1000}, {300, 4}, {300, 100000}};
  for (const Case &c : cases) {
    for (int passes : {-1, 0, 1, 2, 3, 5, 20, c.count - 1, c.count, c.count + 4}) {
      for (bool descending : {true, false}) {
        const Arrays start = RandomArrays(random, c.count, c.distinct);
        Arrays bubble = start;
        Arrays sweep = start;
        SortInstrumentsByValue(bubble.handles.data(), bubble.values.data(), c.count, passes, descending);
        sorter.Sort(sweep.handles.data(), sweep.values.data(), c.count, passes, descending);
        EXPECT_EQ(Order(sweep), Order(bubble)) << c.count << " " << c.distinct << " " << passes << " " << descending;
        EXPECT_EQ(sweep.values, bubble.values);
        // A second sort the other way starts from what the first one left.
        SortInstrumentsByValue(bubble.handles.data(), bubble.values.data(), c.count, passes, !descending);
        sorter.Sort(sweep.handles.data(), sweep.values.data(), c.count, passes, !descending);
        EXPECT_EQ(Order(sweep), Order(bubble)) << "again " << c.count << " " << passes << " " << descending;
      }
    }
  }
}

TEST(RankingSort, NullArraysAreLeftAlone) {
  ranking::PassSorter sorter;
  std::vector<double> values{1, 3, 2};
  sorter.Sort(nullptr, values.data(), 3, 3, true);
  EXPECT_EQ(values, (std::vector<double>{1, 3, 2}));
}

}  // namespace
