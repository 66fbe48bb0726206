// The stop list: merging by price keys and validity, the 100-unit merge
// limit, trailing items without a stop or a last price, the sort order of
// both directions, trimming to the holding, compaction and copies.
#include <gtest/gtest.h>

#include <vector>

#include "orders/stops/StopOrder.h"

namespace stop_list_test {

namespace {

constexpr int32_t kDate = 20261214;
// A fixed clock time on the trading day is passed to every AddItem, so SetTime comparisons are
// repeatable.
const CTime32 kNow = [] {
  SYSTEMTIME st{};
  st.wYear = 2026;
  st.wMonth = 12;
  st.wDay = 14;
  st.wHour = 10;
  return CTime32(st);
}();

// An item as (volume, stop, trailing, take-profit).
struct Item {
  int volume;
  double stop;
  double trailing;
  double target;
};

// Flattens the singly linked list, from first along next, into comparable values in list order.
std::vector<Item> Items(const StopOrderPointer &list) {
  std::vector<Item> items;
  for (const StopItem *i = list.first; i != nullptr; i = i->next) {
    items.push_back({i->order.Volume, i->order.StopPrice, i->order.Trailing, i->order.TakeProfit});
  }
  return items;
}

// operator== and PrintTo let gtest compare vectors of Item and print them when an expectation
// fails.
bool operator==(const Item &a, const Item &b) {
  return a.volume == b.volume && a.stop == b.stop && a.trailing == b.trailing && a.target == b.target;
}
void PrintTo(const Item &i, std::ostream *os) {
  *os << "{" << i.volume << ", " << i.stop << ", " << i.trailing << ", " << i.target << "}";
}

// Defaults to a permanent item with last price 3500 and no reference. AddItem itself takes the
// reference before the validity flag, unlike this helper.
bool Add(StopOrderPointer &list, int volume, double stop, double trailing, double target, int day = 0,
         double last = 3500, double reference = 0) {
  return list.AddItem(volume, stop, trailing, target, reference, day, last, kDate, kNow);
}

TEST(StopListTest, MergesOnlyEqualKeysOfTheSameValidityWithinOneHundredUnits) {
  struct Case {
    const char *name;
    double firstStop;
    int firstDay;
    double secondStop;
    int secondDay;
    int firstVolume, secondVolume;
    size_t items;
  };
  // Stop keys merge when they differ by less than a thousandth (0.0004 merges, 0.001 does not),
  // only between items of the same validity, and only while the summed volume stays at most 100:
  // 40 + 60 merges, 60 + 60 does not.
  const Case cases[] = {
      {"keys to 1/1000 merge", 3500.0, 0, 3500.0004, 0, 2, 3, 1},
      {"a thousandth apart", 3500.0, 0, 3500.001, 0, 2, 3, 2},
      {"permanent and day", 3500.0, 0, 3500.0, 1, 2, 3, 2},
      {"two day items", 3500.0, 1, 3500.0, 1, 2, 3, 1},
      {"sum of exactly 100", 3500.0, 0, 3500.0, 0, 40, 60, 1},
      {"sum above 100", 3500.0, 0, 3500.0, 0, 60, 60, 2},
  };
  for (const Case &c : cases) {
    StopOrderPointer list;
    ASSERT_TRUE(Add(list, c.firstVolume, c.firstStop, 0, 0, c.firstDay));
    ASSERT_TRUE(Add(list, c.secondVolume, c.secondStop, 0, 0, c.secondDay));
    EXPECT_EQ(Items(list).size(), c.items) << c.name;
    if (c.items == 1) {
      EXPECT_EQ(list.first->order.Volume, c.firstVolume + c.secondVolume) << c.name;
    }
  }
  // Three of 40: one of 80 and one of 40.
  StopOrderPointer list;
  // The first two 40s merge into 80. The third would make 120, so it becomes a new item after that
  // one.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Add(list, 40, 3500, 0, 3600));
  EXPECT_EQ(Items(list), (std::vector<Item>{{80, 3500, 0, 3600}, {40, 3500, 0, 3600}}));
}

TEST(StopListTest, NewItemsTakeTheTradingDateAndTrailingRules) {
  StopOrderPointer list;
  // A trailing step without a stop is dropped.
  ASSERT_TRUE(Add(list, 1, 0, 5, 3600));
  // A trailing step needs a stop price to move, so an item with only a take-profit keeps no step.
  EXPECT_EQ(list.first->order.Trailing, 0);
  // Without a reference the trailing item takes the last price...
  ASSERT_TRUE(Add(list, 1, 3480, 10, 0, 0, 3500.5));
  // ItemAt follows insertion order here, since nothing in this test sorts the list.
  EXPECT_EQ(list.ItemAt(1)->order.Reference, 3500.5);
  EXPECT_EQ(list.ItemAt(1)->order.Trailing, 10);
  // ...and without a last price it keeps its stop and loses the step.
  ASSERT_TRUE(Add(list, 1, 3470, 10, 0, 0, 0));
  // With a last price of 0 there is nothing to trail from, so the stop stays but the step is
  // cleared.
  EXPECT_EQ(list.ItemAt(2)->order.StopPrice, 3470);
  EXPECT_EQ(list.ItemAt(2)->order.Trailing, 0);
  // A given reference is kept.
  ASSERT_TRUE(Add(list, 1, 3460, 10, 0, 0, 3500, 3490));
  EXPECT_EQ(list.ItemAt(3)->order.Reference, 3490);
  // A day item carries the trading date, whatever non-zero flag it came
  // with; a permanent one 0.
  ASSERT_TRUE(Add(list, 1, 3450, 0, 0, 1));
  ASSERT_TRUE(Add(list, 1, 3440, 0, 0, kDate));
  // Both the flag 1 and the date itself become the trading date.
  EXPECT_EQ(list.ItemAt(4)->order.Validity, kDate);
  EXPECT_EQ(list.ItemAt(5)->order.Validity, kDate);
  EXPECT_EQ(list.ItemAt(0)->order.Validity, 0);
  // New items also take the given time and a zero Reserved.
  EXPECT_EQ(list.ItemAt(0)->order.SetTime, kNow);
  EXPECT_EQ(list.ItemAt(0)->order.Reserved, 0u);
}

TEST(StopListTest, SortsNearestToTheMarketFirst) {
  StopOrderPointer longList;
  Add(longList, 1, 3500, 0, 0);
  Add(longList, 1, 0, 0, 3600);
  Add(longList, 1, 3510, 0, 0);
  // Long sort ('2') puts stops highest first, so the stop nearest a market above them leads; items
  // without a stop go last.
  longList.Sort('2');
  EXPECT_EQ(Items(longList), (std::vector<Item>{{1, 3510, 0, 0}, {1, 3500, 0, 0}, {1, 0, 0, 3600}}));

  StopOrderPointer shortList;
  Add(shortList, 1, 0, 0, 3300);
  Add(shortList, 1, 3510, 0, 0);
  Add(shortList, 1, 0, 0, 3400);
  Add(shortList, 1, 3500, 0, 0);
  // Short sort ('3') puts stops lowest first, then take-profit-only items highest first: 3500,
  // 3510, 3400, 3300.
  shortList.Sort('3');
  EXPECT_EQ(Items(shortList),
            (std::vector<Item>{{1, 3500, 0, 0}, {1, 3510, 0, 0}, {1, 0, 0, 3400}, {1, 0, 0, 3300}}));

  // Equal items keep their order.
  StopOrderPointer equal;
  Add(equal, 1, 3500, 0, 3600);
  Add(equal, 2, 3500, 0, 3700);
  equal.Sort('2');
  EXPECT_EQ(equal.first->order.Volume, 1);
  // Both items have stop 3500 and the comparison returns 0 although their take-profits differ. The
  // take-profit is no key here, so the sort keeps insertion order.
  EXPECT_EQ(CompareStopItems('2', equal.first->order, equal.first->next->order), 0);
}

TEST(StopListTest, TrimsStopsFromTheHeadThenTakeProfitOnlyItems) {
  struct Case {
    const char *name;
    std::vector<Item> before;
    int held;
    std::vector<Item> after;
    bool changed;
  };
  // Trimming works in list order from the head. In the first case the stops total 7 against 5
  // held, so the head loses 2 (3 to 1), and the take-profit-only 6 is cut to 5. In the second, 6
  // against 3 removes the head's 2 whole and 1 from the next. In the third, the item with both
  // prices counts toward the take-profit total (4 + 3 > 4) but is cut only with the stops, so the
  // take-profit-only item drops to 0 and is removed.
  const Case cases[] = {
      {"nearest stop gives the excess",
       {{3, 3500, 0, 0}, {4, 3490, 0, 0}, {6, 0, 0, 3600}},
       5,
       {{1, 3500, 0, 0}, {4, 3490, 0, 0}, {5, 0, 0, 3600}},
       true},
      {"an item taken whole goes",
       {{2, 3500, 0, 0}, {4, 3490, 0, 0}},
       3,
       {{3, 3490, 0, 0}},
       true},
      {"both prices only in the stop part",
       {{4, 3500, 0, 3600}, {3, 0, 0, 3700}},
       4,
       {{4, 3500, 0, 3600}, {0, 0, 0, 0}},
       true},
      {"within the holding", {{2, 3500, 0, 0}, {2, 0, 0, 3600}}, 2, {{2, 3500, 0, 0}, {2, 0, 0, 3600}}, false},
      {"nothing held", {{2, 3500, 0, 0}, {2, 0, 0, 3600}}, 0, {}, true},
  };
  for (const Case &c : cases) {
    StopOrderPointer list;
    for (const Item &i : c.before) Add(list, i.volume, i.stop, i.trailing, i.target);
    EXPECT_EQ(list.TrimToVolume(c.held), c.changed) << c.name;
    std::vector<Item> expected;
    for (const Item &i : c.after) {
      // Zero-volume entries stand for removed items and are left out of the expectation.
      if (i.volume > 0) expected.push_back(i);
    }
    EXPECT_EQ(Items(list), expected) << c.name;
  }
  StopOrderPointer empty;
  // An empty list has nothing to trim, so it reports no change.
  EXPECT_FALSE(empty.TrimToVolume(0));
}

TEST(StopListTest, TrimCountsTheRecordsOfTheKey) {
  EArray<InvestorPosition_Lite> positions(4);
  InvestorPosition_Lite p{};
  p.Direction = '2';
  p.HedgeFlag = '1';
  p.Instrument.market = 1;
  p.Instrument.index = 7;
  p.Volume = 2;
  positions.Add(p);
  p.Volume = 3;
  p.PositionDate = 2;
  positions.Add(p);
  p.HedgeFlag = '3';  // another key
  positions.Add(p);
  StopOrderPointer list;
  Add(list, 9, 3500, 0, 0);
  // Only records matching this instrument, direction '2' and hedge flag '1' count: 2 + 3 = 5,
  // whatever their position date. The hedge '3' record is left out, so the 9-unit stop is cut to
  // 5.
  EXPECT_TRUE(list.TrimToHolding(positions, p.Instrument, '2', '1'));
  EXPECT_EQ(list.GetStopVolume(), 5);
}

TEST(StopListTest, CompactCopyAndRelease) {
  StopOrderPointer list;
  Add(list, 1, 3500, 0, 0);
  Add(list, 2, 3490, 0, 0);
  Add(list, 3, 3480, 0, 0);
  list.ItemAt(0)->order.Volume = 0;
  list.ItemAt(1)->order.StopPrice = 0;  // no price left
  // Item 0 goes for its zero volume. Item 1 has no price but is spared because its index is
  // passed.
  list.Compact(1);  // the second is kept however empty
  EXPECT_EQ(Items(list), (std::vector<Item>{{2, 0, 0, 0}, {3, 3480, 0, 0}}));
  // Total volume counts every item (2 + 3); effective volume counts only items with a price (3).
  EXPECT_EQ(list.GetTotalVolume(), 5);
  EXPECT_EQ(list.GetEffectiveVolume(), 3);

  StopOrderPointer copy;
  // Only items that still have a price are copied, so the count is 1.
  copy.Init(&list);  // live items only
  EXPECT_EQ(Items(copy), (std::vector<Item>{{3, 3480, 0, 0}}));
  EXPECT_EQ(copy.count, 1);
  // With an extra reference, the first Release reports the list still held and keeps its items.
  // The second frees them and clears first.
  copy.AddRef();
  EXPECT_FALSE(copy.Release());
  EXPECT_NE(copy.first, nullptr);
  EXPECT_TRUE(copy.Release());
  EXPECT_EQ(copy.first, nullptr);
  // Copying from null leaves the list empty.
  copy.CopyFrom(nullptr);
  EXPECT_EQ(copy.first, nullptr);
}

TEST(StopListMatchTest, WhatTakesPartInAMerge) {
  // A second request of 1 unit after a first of (stop 3500, trailing 10,
  // take-profit 3600, reference 3500, permanent).
  struct Case {
    const char *name;
    double stop, trailing, target, reference;
    size_t items;
  };
  // A merge needs an equal stop, an equal trailing step to a thousandth and an equal take-profit.
  // The reference takes no part, and the merged item keeps the first one's 3500. A take-profit of
  // 0 against 3600 counts as a difference.
  const Case cases[] = {
      {"equal prices", 3500, 10, 3600, 3500, 1},
      {"another reference", 3500, 10, 3600, 3490, 1},
      {"trailing step a thousandth apart", 3500, 10.001, 3600, 3500, 2},
      {"trailing step within a thousandth", 3500, 10.0004, 3600, 3500, 1},
      {"another take-profit", 3500, 10, 3601, 3500, 2},
      {"no take-profit", 3500, 10, 0, 3500, 2},
  };
  for (const Case &c : cases) {
    StopOrderPointer list;
    ASSERT_TRUE(Add(list, 1, 3500, 10, 3600, 0, 3500, 3500));
    ASSERT_TRUE(Add(list, 1, c.stop, c.trailing, c.target, 0, 3500, c.reference));
    EXPECT_EQ(Items(list).size(), c.items) << c.name;
    EXPECT_EQ(list.first->order.Reference, 3500) << c.name;
  }
  // Rows without prices (the dialog's empty rows) never merge.
  StopOrderPointer rows;
  // Items with neither a stop nor a take-profit never merge, so the two rows stay apart.
  ASSERT_TRUE(Add(rows, 2, 0, 0, 0));
  ASSERT_TRUE(Add(rows, 3, 0, 0, 0));
  EXPECT_EQ(Items(rows), (std::vector<Item>{{2, 0, 0, 0}, {3, 0, 0, 0}}));
  // A merge refreshes the time of the item it merges into.
  StopOrderPointer timed;
  // The first item gets a default time, and merging into it sets SetTime to kNow.
  ASSERT_TRUE(timed.AddItem(1, 3500, 0, 0, 0, 0, 3500, kDate, CTime32()));
  ASSERT_TRUE(Add(timed, 1, 3500, 0, 0));
  EXPECT_EQ(timed.first->order.SetTime, kNow);
  EXPECT_EQ(timed.first->order.Volume, 2);
}

}  // namespace

}  // namespace stop_list_test
