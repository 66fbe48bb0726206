// The day model's minute axis: session labels, the midnight rule, the merge
// of the overlays' axes with its one-day limit, and the key searches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/WindowMessages.h"
#include "tests/trend/TrendMarket.h"
#include "tests/views/support/RecordingMainFrame.h"
#include "trend/TickData/TickData.h"

namespace trendtest {
namespace {

// Hour and minute without zero padding, so nine o'clock reads "9:0".
std::string Text(const TimeKey &key) { return std::to_string(key.hour) + ":" + std::to_string(key.minute); }

// The first call, with no buffer, only counts; the buffer then gets total + 1 entries, so a
// 240-minute day yields 241 labels.
std::vector<TimeKey> Labels(STKPTR instrument, int32_t shift = 0) {
  const int32_t total = SessionLabels(instrument, shift, nullptr, 0);
  std::vector<TimeKey> labels(static_cast<size_t>(total) + 1);
  SessionLabels(instrument, shift, labels.data(), total + 1);
  return labels;
}

// Strict order: an equal neighbour fails, so duplicate keys are caught.
bool Ascending(const TimeKey *keys, uint32_t count) {
  for (uint32_t i = 1; i < count; ++i) {
    if (!(keys[i - 1] < keys[i])) return false;
  }
  return true;
}

using AxisTest = TrendMarketTest;

// Sessions 9:00 to 11:30 and 13:30 to 15:00 make 150 + 90 = 240 minutes and 241 labels; after
// 11:30 the next label is 13:31, so the afternoon's opening minute adds no point.
TEST_F(AxisTest, DaySessionsEndEachPointAtItsMinuteAndSkipTheBreak) {
  const std::vector<TimeKey> labels = Labels(H(kFutures, kDayFuture));
  ASSERT_EQ(labels.size(), 241u);
  EXPECT_EQ(Text(labels[0]), "9:0");
  EXPECT_EQ(Text(labels[1]), "9:1");
  EXPECT_EQ(Text(labels[149]), "11:29");
  EXPECT_EQ(Text(labels[150]), "11:30");
  EXPECT_EQ(Text(labels[151]), "13:31");
  EXPECT_EQ(Text(labels[240]), "15:0");
  for (const TimeKey &key : labels) EXPECT_NE(Text(key), "13:30");
  EXPECT_TRUE(Ascending(labels.data(), 241));
}

// 21:00 to 02:30 is 330 minutes and 331 labels; hours keep counting past 23, so 00:00 becomes 24:0
// and 02:30 becomes 26:30, keeping the labels ascending.
TEST_F(AxisTest, NightSessionCarriesHoursPastMidnightAfter2359) {
  const std::vector<TimeKey> labels = Labels(H(kNight, 0));
  ASSERT_EQ(labels.size(), 331u);
  EXPECT_EQ(Text(labels[0]), "21:0");
  EXPECT_EQ(Text(labels[179]), "23:59");
  EXPECT_EQ(Text(labels[180]), "24:0");
  EXPECT_EQ(Text(labels[181]), "24:1");
  EXPECT_EQ(Text(labels[330]), "26:30");
  EXPECT_TRUE(Ascending(labels.data(), 331));
}

// A kind with no sessions and an empty instrument both count zero labels, and no axis can be
// built.
TEST_F(AxisTest, KindWithoutSessionsHasNoAxis) {
  EXPECT_EQ(SessionLabels(H(kFutures, kNoSessions), 0, nullptr, 0), 0);
  EXPECT_EQ(SessionLabels(STKPTR(), 0, nullptr, 0), 0);
  CTickData day;
  EXPECT_FALSE(day.BuildTimeAxis(H(kFutures, kNoSessions)));
}

// A day of the main instrument with one minute per axis point and the given
// overlays loaded, each with a full day of its own minutes.
struct AxisDay {
  CTickData day;
  AxisDay(STKPTR main, const std::vector<STKPTR> &overlays) {
    // One record per label, total + 1 in all, so every axis point has a minute.
    const int32_t total = SessionLabels(main, 0, nullptr, 0);
    auto minutes = TrendMarketTest::Minutes(total + 1, 1000);
    day.LoadRecords(minutes.data(), total + 1, TrendMarketTest::Attr(main));
    for (size_t slot = 0; slot < overlays.size(); ++slot) {
      const int32_t own = SessionLabels(overlays[slot], 0, nullptr, 0) + 1;
      auto theirs = TrendMarketTest::Minutes(own, 2000);
      // Each overlay's slot is its place in the list.
      day.LoadOverlay(theirs.data(), own, overlays[slot], static_cast<int32_t>(slot));
    }
  }
};

// With a night overlay the day main's minutes move one day on: 9:00 becomes 33:0 and 15:00 becomes
// 39:0. The night's 331 keys fill indexes 0 to 330 and the day's 241 follow from 331 to 571, none
// shared.
TEST_F(AxisTest, NightOverlayOnDayMainShiftsTheDayMinutesPastMidnight) {
  AxisDay d(H(kFutures, kDayFuture), {H(kNight, 0)});
  ASSERT_TRUE(d.day.BuildTimeAxis(H(kFutures, kDayFuture)));
  EXPECT_EQ(d.day.MidnightShift(), -1);
  const TimeKey *keys = d.day.TimeKeys();
  ASSERT_EQ(d.day.TimeKeyCount(), 241u + 331u);
  EXPECT_TRUE(Ascending(keys, d.day.TimeKeyCount()));
  EXPECT_EQ(Text(keys[0]), "21:0");
  EXPECT_EQ(Text(keys[330]), "26:30");
  EXPECT_EQ(Text(keys[331]), "33:0");  // 09:00 of the day market, shifted by a day
  EXPECT_EQ(Text(keys[571]), "39:0");
}

// With a night main nothing moves: the day overlay's 9:00 to 15:00 take indexes 0 to 240, and the
// night's 21:0 to 26:30 follow.
TEST_F(AxisTest, DayOverlayOnNightMainKeepsItsMinutes) {
  AxisDay d(H(kNight, 0), {H(kFutures, kDayFuture)});
  ASSERT_TRUE(d.day.BuildTimeAxis(H(kNight, 0)));
  EXPECT_EQ(d.day.MidnightShift(), 0);
  const TimeKey *keys = d.day.TimeKeys();
  ASSERT_EQ(d.day.TimeKeyCount(), 241u + 331u);
  EXPECT_TRUE(Ascending(keys, d.day.TimeKeyCount()));
  EXPECT_EQ(Text(keys[0]), "9:0");
  EXPECT_EQ(Text(keys[241]), "21:0");
  EXPECT_EQ(Text(keys[571]), "26:30");
}

TEST_F(AxisTest, OverlayKeysAreMergedWithoutDuplicates) {
  struct Case {
    const char *name;
    STKPTR overlay;
    uint32_t keys;
  } cases[] = {
      {"same sessions add nothing", H(kFutures, kDayFuture), 241},
      {"an earlier afternoon adds its thirty minutes", H(kFutures, kEarlyAfternoon), 271},
  };
  // Keys both instruments share are kept once: identical sessions leave 241, and an afternoon
  // starting thirty minutes earlier adds just those 30 for 271.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    AxisDay d(H(kFutures, kDayFuture), {c.overlay});
    ASSERT_TRUE(d.day.BuildTimeAxis(H(kFutures, kDayFuture)));
    EXPECT_EQ(d.day.TimeKeyCount(), c.keys);
    EXPECT_TRUE(Ascending(d.day.TimeKeys(), d.day.TimeKeyCount()));
  }
}

TEST_F(AxisTest, MainAndOverlayPointsGetTheirLabels) {
  AxisDay d(H(kFutures, kDayFuture), {H(kNight, 0)});
  d.day.SetMargins(40, 40, 5, 30, 16);
  d.day.SetDayRect({0, 0, 600, 400});
  // Margins run left, right, top, label width, bottom, as in the layout tests.
  ASSERT_TRUE(d.day.LayoutDay(Attr(H(kFutures, kDayFuture)), 0.7f, 0));
  const ChartPoint *main = d.day.PricePoints();
  const ChartPoint *night = d.day.OverlayPoints(0);
  ASSERT_NE(main, nullptr);
  ASSERT_NE(night, nullptr);
  // Price points carry the shifted hours: 9:00 shows as hour 33 and 13:31 as 37:31; the night
  // overlay's point 180 is midnight, hour 24.
  EXPECT_EQ(main[0].hour, 33);
  EXPECT_EQ(main[151].hour, 37);
  EXPECT_EQ(main[151].minute, 31);
  EXPECT_EQ(night[180].hour, 24);
}

TEST_F(AxisTest, AnAxisPastOneDayDropsTheOverlaysWithOneMessage) {
  viewtest::RecordingMainFrame host;
  struct Case {
    const char *name;
    STKPTR main;
    std::vector<STKPTR> overlays;
    bool built;
  } cases[] = {
      {"halves of a day fill it exactly", H(kWhole, kMorningHalf), {H(kWhole, kEveningHalf)}, true},
      {"a full axis refuses even a duplicate", H(kWhole, kWholeDay), {H(kFutures, kDayFuture)}, false},
      {"a third instrument on a full axis", H(kWhole, kMorningHalf), {H(kWhole, kEveningHalf), H(kNight, 0)}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    host.messages.clear();
    RecordingOwner owner;
    AxisDay d(c.main, c.overlays);
    d.day.SetOwner(&owner);
    // Two halves filling the axis exactly build it with kMaxAxisKeys keys; anything longer fails,
    // calls the owner's removal once and yields one kMsgOverlayAxisTooLong.
    EXPECT_EQ(d.day.BuildTimeAxis(c.main), c.built);
    // Pumped before counting, so any queued message reaches the host.
    viewtest::PumpMessages();
    EXPECT_EQ(host.Count(kMsgOverlayAxisTooLong), c.built ? 0 : 1);
    EXPECT_EQ(owner.removals, c.built ? 0 : 1);
    if (c.built) {
      EXPECT_EQ(d.day.TimeKeyCount(), kMaxAxisKeys);
    }
  }
}

TEST(TimeKeySearch, FindsExactKeysAndInsertPositions) {
  // Each key is written minute first, then hour: {30, 11} is 11:30.
  const TimeKey keys[] = {{0, 9}, {1, 9}, {30, 11}, {31, 13}, {0, 15}};
  struct Case {
    uint32_t minute;
    uint32_t hour;
    int32_t found;
    uint32_t insertAt;
  } cases[] = {
      {0, 9, 0, 0},    {1, 9, 1, 1},     {30, 11, 2, 2}, {0, 15, 4, 4},
      {59, 8, -1, 0},  {1, 15, -1, 5},   // outside the keys
      {0, 12, -1, 3},  {30, 13, -1, 3},  // between two neighbours: the upper one's index
      {2, 9, -1, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
    // FindTimeKey gives the exact index or -1; TimeKeyInsertPos gives the first key not below the
    // probe, so 12:00 between 11:30 and 13:31 gets 3 and 15:01 past the end gets 5.
    EXPECT_EQ(FindTimeKey(keys, 5, c.minute, c.hour), c.found);
    EXPECT_EQ(TimeKeyInsertPos(keys, 5, c.minute, c.hour), c.insertAt);
  }
  // An empty array finds nothing and inserts at 0; a null array finds nothing whatever count is
  // passed.
  EXPECT_EQ(FindTimeKey(keys, 0, 0, 9), -1);
  EXPECT_EQ(TimeKeyInsertPos(keys, 0, 0, 9), 0u);
  EXPECT_EQ(FindTimeKey(nullptr, 3, 0, 9), -1);
}

TEST(TimeKeySearch, AgreesWithALinearScanOnEveryKeyOfADay) {
  std::vector<TimeKey> keys;
  // Every third minute from 9:00 (540) to 14:57 (897): 120 keys.
  for (uint32_t m = 540; m < 900; m += 3) keys.push_back({m % 60, m / 60});
  const auto count = static_cast<uint32_t>(keys.size());
  // Probes from 8:20 to 15:49 cover misses before, between and after the keys as well as every
  // exact hit.
  for (uint32_t m = 500; m < 950; ++m) {
    const TimeKey key{m % 60, m / 60};
    int32_t exact = -1;
    // count stands for no key at or above the probe, matching an insert position at the end.
    uint32_t firstNotBelow = count;
    for (uint32_t i = 0; i < count; ++i) {
      if (keys[i] == key) exact = static_cast<int32_t>(i);
      if (firstNotBelow == count && !(keys[i] < key)) firstNotBelow = i;
    }
    ASSERT_EQ(FindTimeKey(keys.data(), count, key.minute, key.hour), exact) << m;
    ASSERT_EQ(TimeKeyInsertPos(keys.data(), count, key.minute, key.hour), firstNotBelow) << m;
  }
}

}  // namespace
}  // namespace trendtest
