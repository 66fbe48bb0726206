// The multi-day set: day rectangles, the shared ranges with the quote's
// bounds, the reference price, the price scale's step search, the volume
// and open-interest scales, and the cursor's search across days.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/trend/TrendMarket.h"
#include "trend/MultiTrend/MultiTrend.h"

namespace trendtest {
namespace {

// Margins passed to every Layout call below. InnerRectAndPriceRatio expects the inner rect at left
// 60, top 10 (twice kSetTop), right 620 - 50 = 570 and bottom 598 - 16 = 582. The first day takes
// the left margin and the last day takes the right margin.
constexpr int32_t kSetLeft = 60;
constexpr int32_t kSetRight = 50;
constexpr int32_t kSetTop = 5;
constexpr int32_t kSetBottom = 16;
// A chart whose price value area is 400 pixels at ratio 0.7: 6 lines per
// half at 35 pixels, 4 at 45.
constexpr int32_t kTallChart = 598;

// Fixture over TrendMarketTest that adds two helpers: Today, which fills today's quote and
// minutes, and Lay, which sizes the chart and runs Layout with the shared margins.
class MultiTrendTest : public TrendMarketTest {
 protected:
  // Today's minutes of the instrument (count, prices from start by step),
  // the quote with a last price and the reference.
  void Today(CMultiTrend &set, STKPTR instrument, int count, int32_t start, int32_t step, int32_t reference) {
    // last must be nonzero: NoTradeTodayShowsNoMinutes shows that with last 0, SetTodayData keeps
    // no minutes. Both reference fields take the same value, so the expected GetRefPrice does not
    // depend on which field the layout reads.
    StkQuoteRecord &quote = Quote(instrument);
    quote.last = start;
    quote.preClose = reference;
    quote.preSettle = reference;
    auto minutes = Cumulative(Minutes(count, start, step));
    set.SetTodayData(minutes.data(), count, Attr(instrument));
  }

  // Layout returns false when the record has no name (see NoNameRecordNoLayout). property is
  // passed into Attr, and only the "centred on the range" case sets it, to 0x08.
  bool Lay(CMultiTrend &set, STKPTR instrument, int32_t width = 620, int32_t height = kTallChart,
           int32_t property = 0) {
    set.SetChartRect({0, 0, width, height});
    return set.Layout(Attr(instrument, property), kSetLeft, kSetRight, kSetTop, 30, kSetBottom);
  }
};

TEST_F(MultiTrendTest, ThreeDaysShareTheWidth) {
  CMultiTrend set;
  auto minutes = Minutes(5, 1000, 1);
  for (int i = 0; i < 3; ++i) set.AddHistoryDay(minutes.data(), 5, Attr(H(kShares, kShare)));
  ASSERT_TRUE(Lay(set, H(kShares, kShare)));
  ASSERT_EQ(set.DayRects().size(), 3u);
  // The inner width is 620 - 60 - 50 = 510, which gives 170 per day. So the rights are 60 + 170 =
  // 230, 230 + 170 = 400, and 400 + 170 + 50 = 620: the outer days also absorb the side margins.
  const int32_t expected[3][2] = {{1, 230}, {231, 400}, {401, 620}};
  const int32_t positions[3] = {kFirstDay, kMiddleDay, kLastDay};
  const int32_t margins[3][2] = {{kSetLeft, 0}, {0, 0}, {0, kSetRight}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(set.DayRects()[i].left, expected[i][0]);
    EXPECT_EQ(set.DayRects()[i].right, expected[i][1]);
    EXPECT_EQ(set.Day(i)->DayPosition(), positions[i]);
    EXPECT_EQ(set.Day(i)->LeftMargin(), margins[i][0]);
    EXPECT_EQ(set.Day(i)->RightMargin(), margins[i][1]);
    // Only the first and the last time line of each day are shown.
    const int32_t lines = set.Day(i)->TimeGridCount();
    // More than two lines are needed so that index 1 is an interior line, separate from the first
    // and the last.
    ASSERT_GT(lines, 2);
    EXPECT_EQ(set.Day(i)->TimeGrid()[0].visible, 1);
    EXPECT_EQ(set.Day(i)->TimeGrid()[1].visible, 0);
    EXPECT_EQ(set.Day(i)->TimeGrid()[lines - 1].visible, 1);
  }
}

// Unlike ThreeDaysShareTheWidth, a lone day spans the whole width from 1 to 620 and hides no time
// line.
TEST_F(MultiTrendTest, OneDayShowsEveryTimeLine) {
  CMultiTrend set;
  Today(set, H(kShares, kShare), 5, 1000, 1, 1000);
  ASSERT_TRUE(Lay(set, H(kShares, kShare)));
  ASSERT_EQ(set.DayCount(), 1);
  EXPECT_EQ(set.DayRects()[0].left, 1);
  EXPECT_EQ(set.DayRects()[0].right, 620);
  for (int k = 0; k < set.Day(0)->TimeGridCount(); ++k) EXPECT_EQ(set.Day(0)->TimeGrid()[k].visible, 1) << k;
}

TEST_F(MultiTrendTest, StepSearchBetween35And45Pixels) {
  struct Case {
    const char *name;
    int32_t below;  // display units from the reference down to the lowest minute
    int32_t step;
    int32_t linesPerHalf;
    int32_t lines;  // price scale lines of the day
  } cases[] = {
      {"d = 12: four steps of 3", 12, 3, 4, 9},
      {"d = 13: nothing divides, lines from the height", 13, 0, 0, 13},
      {"d = 3: whole units, six lines per half", 3, 1, 6, 13},
  };
  // With d = 12, a step of 3 times 4 lines reaches 988 exactly, and the scale has 2 * 4 + 1 = 9
  // lines. With d = 3, a step of 1 times 6 lines spans 6 units each way, 13 lines in all. With d =
  // 13, no step is found: step and lines per half stay 0, and the 13 lines come from the chart
  // height.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CMultiTrend set;
    // Share: divisor 100 with 2 decimals, one display unit per integer.
    Today(set, H(kShares, kShare), 2 * c.below + 1, 1000 - c.below, 1, 1000);
    // Quote bounds of 0 leave the range to the minutes alone. TodaysQuoteBoundsReplaceAStrayMinute
    // shows that nonzero bounds change it.
    Quote(H(kShares, kShare)).low = 0;
    Quote(H(kShares, kShare)).high = 0;
    ASSERT_TRUE(Lay(set, H(kShares, kShare)));
    EXPECT_EQ(set.GetRefPrice(), 1000);
    EXPECT_EQ(set.GetPriceStep(), c.step);
    EXPECT_EQ(set.GetLinesPerHalf(), c.linesPerHalf);
    EXPECT_EQ(set.Day(0)->PriceGridCount(), c.lines);
    if (c.step != 0) {
      // The top line is the reference plus a full half, e.g. 1000 + 3 * 4 = 1012.
      EXPECT_FLOAT_EQ(set.Day(0)->PriceGrid()[0].value, 1000.0f + c.step * c.linesPerHalf);
    }
  }
}

TEST_F(MultiTrendTest, ReferenceOfNothingIsAHundredOnTenPercentEachWay) {
  CMultiTrend set;
  Quote(H(kShares, kShare)) = StkQuoteRecord{};
  // ComputeRefPrice sets the range without any Layout call: 10000 minus and plus 1000.
  EXPECT_EQ(set.ComputeRefPrice(Attr(H(kShares, kShare))), 10000);
  EXPECT_EQ(set.GetMaxPrice(), 11000);
  EXPECT_EQ(set.GetMinPrice(), 9000);
}

TEST_F(MultiTrendTest, ReferenceWidensTheRangeSymmetrically) {
  struct Case {
    const char *name;
    int32_t reference;
    int32_t first;
    int32_t step;
    int32_t count;
    int32_t property;
    int32_t ref;
    int32_t low;
    int32_t high;
  } cases[] = {
      {"farther below", 1000, 980, 1, 26, 0, 1000, 980, 1020},
      {"farther above", 1000, 995, 1, 26, 0, 1000, 980, 1020},
      {"all above the reference", 1000, 1010, 1, 11, 0, 1000, 980, 1020},
      // The reference itself counts in the day's range (deviation 0).
      {"centred on the range", 1000, 1010, 1, 11, 0x08, 1010, 1000, 1020},
  };
  // Each range is the reference plus and minus the largest deviation. "farther below" runs
  // 980..1005, so the deviation is 20. "farther above" runs 995..1020, also 20. "all above" runs
  // 1010..1020, again 20 from 1000. With 0x08, the span 1000..1020 (the reference included) is
  // centred instead: reference 1010, deviation 10.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CMultiTrend set;
    Today(set, H(kShares, kShare), c.count, c.first, c.step, c.reference);
    Quote(H(kShares, kShare)).low = 0;
    Quote(H(kShares, kShare)).high = 0;
    ASSERT_TRUE(Lay(set, H(kShares, kShare), 620, kTallChart, c.property));
    EXPECT_EQ(set.GetRefPrice(), c.ref);
    EXPECT_EQ(set.GetMinPrice(), c.low);
    EXPECT_EQ(set.GetMaxPrice(), c.high);
  }
}

TEST_F(MultiTrendTest, TodaysQuoteBoundsReplaceAStrayMinute) {
  CMultiTrend set;
  Today(set, H(kShares, kShare), 6, 1000, 1, 1000);
  auto minutes = Cumulative(Minutes(6, 1000, 1));
  minutes[2].price = 100;  // far below the day's low
  // A second SetTodayData replaces the minutes Today loaded. The quote low 990 then wins over the
  // stray 100, and the deviation 1000 - 990 = 10 gives the maximum 1010; the quote high 1005 lies
  // inside.
  set.SetTodayData(minutes.data(), 6, Attr(H(kShares, kShare)));
  Quote(H(kShares, kShare)).low = 990;
  Quote(H(kShares, kShare)).high = 1005;
  ASSERT_TRUE(Lay(set, H(kShares, kShare)));
  EXPECT_EQ(set.GetMinPrice(), 990);
  EXPECT_EQ(set.GetMaxPrice(), 1010);
}

TEST_F(MultiTrendTest, VolumeScaleOfSmallVolumes) {
  struct Case {
    const char *name;
    STKPTR instrument;
    double volume;
    double scale;
  } cases[] = {
      {"futures: the step count", H(kFutures, kDayFuture), 0.5, 4},
      {"index: a hundred times the step count", H(kShares, kIndexA), 0.5, 400},
      {"rounded up to whole steps", H(kFutures, kDayFuture), 9, 12},
      {"already whole steps", H(kFutures, kDayFuture), 8, 8},
  };
  // With four steps, 9 rounds up to 12 and 8 stays 8. A volume of 0.5 gives one unit per step (4)
  // for the futures and 400 for the index.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CMultiTrend set;
    Today(set, c.instrument, 1, 35000, 0, 35000);
    auto minutes = Minutes(1, 35000);
    minutes[0].volume = c.volume;
    // These minutes are passed without Cumulative so that minute 0 carries exactly the chosen
    // volume.
    set.SetTodayData(minutes.data(), 1, Attr(c.instrument));
    // Chart 500 high: four volume steps.
    ASSERT_TRUE(Lay(set, c.instrument, 620, 500));
    EXPECT_DOUBLE_EQ(set.GetMaxVolume(), c.scale);
    EXPECT_DOUBLE_EQ(set.Day(0)->MaxVolume(), c.scale);
  }
}

// The value under the cursor in the volume pane: ordinary volumes give
// their scale lines back; volumes past what the scale's lines hold still
// give a volume at every y between the lines.
TEST_F(MultiTrendTest, VolumeAtYOfOrdinaryAndHugeVolumes) {
  const STKPTR instrument = H(kFutures, kDayFuture);
  struct Case {
    const char *name;
    double volume;
    bool exact;  // the top line gives the scale's maximum, the bottom 0
  } cases[] = {
      {"ordinary", 8, true},
      {"a span times the pixels past 64 bits", 1e30, false},
      {"lines past a float", 1e300, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CMultiTrend set;
    Today(set, instrument, 1, 35000, 0, 35000);
    auto minutes = Minutes(1, 35000);
    minutes[0].volume = c.volume;
    set.SetTodayData(minutes.data(), 1, Attr(instrument));
    ASSERT_TRUE(Lay(set, instrument, 620, 500));
    const CTickData &day = *set.Day(0);
    const GridLine *lines = day.VolumeGrid();
    const int32_t last = day.VolumeGridCount() - 1;
    ASSERT_GT(last, 0);
    // Every y from the top line to the bottom line must give a nonnegative volume, even when the
    // scale's line values are too large for integers or floats.
    for (int32_t y = lines[0].y; y <= lines[last].y; ++y) EXPECT_GE(set.VolumeAtY(y), 0) << "y " << y;
    if (c.exact) {
      EXPECT_DOUBLE_EQ(set.VolumeAtY(lines[0].y), set.GetMaxVolume());
      EXPECT_DOUBLE_EQ(set.VolumeAtY(lines[last].y), 0);
    }
  }
}

TEST_F(MultiTrendTest, OpenInterestScaleInHalfSteps) {
  struct Case {
    const char *name;
    int32_t low;
    int32_t high;
    int32_t top;
  } cases[] = {
      {"rounded up to a half step", 1000, 1005, 1006},
      {"a flat day gets one half step", 1000, 1000, 1002},
      {"already on a half step", 1000, 1004, 1004},
      {"less than a half step apart", 1000, 1001, 2000},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CMultiTrend set;
    Today(set, H(kFutures, kDayFuture), 2, 35000, 0, 35000);
    auto minutes = Cumulative(Minutes(2, 35000));
    minutes[0].openInt = c.low;
    minutes[1].openInt = c.high;
    set.SetTodayData(minutes.data(), 2, Attr(H(kFutures, kDayFuture)));
    // Chart 500 high: four volume steps, half steps of 2.
    ASSERT_TRUE(Lay(set, H(kFutures, kDayFuture), 620, 500));
    EXPECT_EQ(set.GetMinOI(), c.low);
    EXPECT_EQ(set.GetMaxOI(), c.top);
    // The day keeps its raw high, while the set's maximum is the rounded scale top.
    EXPECT_EQ(set.Day(0)->DayMaxOI(), c.high);
  }
}

TEST_F(MultiTrendTest, NoNameRecordNoLayout) {
  CMultiTrend set;
  EXPECT_FALSE(Lay(set, STKPTR()));
  // Without a layout, the defaults stay: ratio 0.7, separator 0, and PriceAtY gives -1.
  EXPECT_EQ(set.GetPriceRatio(), 0.7f);
  EXPECT_EQ(set.GetSeparatorY(), 0);
  EXPECT_EQ(set.PriceAtY(10), -1);
}

TEST_F(MultiTrendTest, NoTradeTodayShowsNoMinutes) {
  CMultiTrend set;
  auto minutes = Cumulative(Minutes(5, 1000));
  Quote(H(kShares, kShare)).last = 0;
  set.SetTodayData(minutes.data(), 5, Attr(H(kShares, kShare)));
  ASSERT_EQ(set.DayCount(), 1);
  EXPECT_EQ(set.Day(0)->MinuteCount(), 0);
  // The day still exists as today's day, not a history day, only empty.
  EXPECT_FALSE(set.Day(0)->IsHistory());
}

TEST_F(MultiTrendTest, HistoryDaysKeepTheirMinutesAndTakeOverlaySlots) {
  CMultiTrend set;
  struct : TrendDayOwner {
    void RemoveAllOverlays() override {}
    AverageMode GetAverageMode() const override { return {}; }
  } owner;
  // The view is bound before any day is added, and later days report the same owner.
  set.BindView(&owner);
  auto minutes = Minutes(5, 1000);
  set.AddHistoryDay(minutes.data(), 5, Attr(H(kShares, kShare)));
  set.AddHistoryDay(minutes.data(), 3, Attr(H(kShares, kShare)));
  ASSERT_EQ(set.DayCount(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(set.Day(i)->Owner(), &owner);  // days added later know the view too
  // AddHistoryDay puts each new day in front, so the 3-minute day added second is Day(0).
  EXPECT_EQ(set.Day(0)->MinuteCount(), 3);  // the newest added is the oldest shown
  auto today = Cumulative(Minutes(7, 1000));
  Quote(H(kShares, kShare)).last = 1000;
  set.SetTodayData(today.data(), 7, Attr(H(kShares, kIndexA)));
  // SetTodayData adds no day here: the count stays 2, Day(1) keeps 5 minutes, and Day(0) reports
  // the new attr's instrument.
  EXPECT_EQ(set.DayCount(), 2);
  EXPECT_EQ(set.Day(1)->MinuteCount(), 5);
  EXPECT_EQ(set.Day(0)->Instrument(), H(kShares, kIndexA));
  // Slot 2 returns 0, and every day then holds 3 overlays (slots 0 to 2), with the instrument in
  // the last one.
  EXPECT_EQ(set.SetOverlayData(today.data(), 7, H(kFutures, kDayFuture), 2), 0);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(set.Day(i)->HasOverlays());
    EXPECT_EQ(set.Day(i)->OverlayCount(), 3);
    EXPECT_EQ(set.Day(i)->OverlayInstrument(2), H(kFutures, kDayFuture));
  }
  set.ClearOverlays();
  EXPECT_FALSE(set.Day(1)->HasOverlays());
  EXPECT_EQ(set.Day(1)->OverlayInstrument(2), STKPTR());
  set.KeepLastDayOnly();
  EXPECT_EQ(set.DayCount(), 1);
  // The day that remains is the one with 5 minutes.
  EXPECT_EQ(set.Day(0)->MinuteCount(), 5);
  set.RemoveFirstDay();
  // The second call runs on an empty set and must leave the count at 0.
  set.RemoveFirstDay();
  EXPECT_EQ(set.DayCount(), 0);
}

TEST_F(MultiTrendTest, CursorWalksAcrossDays) {
  CMultiTrend set;
  Today(set, H(kShares, kShare), 2, 1000, 1, 1000);
  auto minutes = Minutes(3, 1000, 1);
  set.AddHistoryDay(minutes.data(), 3, Attr(H(kShares, kShare)));
  ASSERT_EQ(set.DayCount(), 2);
  ASSERT_TRUE(Lay(set, H(kShares, kShare)));
  const ChartPoint *history = set.Day(0)->PricePoints();
  const ChartPoint *today = set.Day(1)->PricePoints();

  bool fromHistory = false;
  ASSERT_EQ(set.PointAtX(history[1].x, fromHistory), &history[1]);
  EXPECT_TRUE(fromHistory);
  // An x between two points belongs to the right one.
  ASSERT_EQ(set.PointAtX(history[1].x + 1, fromHistory), &history[2]);
  ASSERT_EQ(set.PointAtX(today[1].x, fromHistory), &today[1]);
  EXPECT_FALSE(fromHistory);
  EXPECT_EQ(set.PointAtX(-5, fromHistory), nullptr);

  set.SetCursorX(history[1].x);
  EXPECT_EQ(set.CursorDay(), 0);
  EXPECT_EQ(set.CursorPoint(), 1);
  int32_t x = 0;
  EXPECT_EQ(set.CursorNext(x), &history[2]);
  // Stepping past a day's last point moves to the next day's first point and writes its x back.
  EXPECT_EQ(set.CursorNext(x), &today[0]);
  EXPECT_EQ(x, today[0].x);
  EXPECT_EQ(set.CursorNext(x), &today[1]);
  // The last point of the last day stays.
  EXPECT_EQ(set.CursorNext(x), &today[1]);
  EXPECT_EQ(set.CursorDay(), 1);
  EXPECT_EQ(set.CursorPrev(x), &today[0]);
  EXPECT_EQ(set.CursorPrev(x), &history[2]);
  EXPECT_EQ(set.CursorDay(), 0);
  // CursorPrev crosses back to the earlier day's last point and updates both the day index and x.
  EXPECT_EQ(x, history[2].x);
}

TEST_F(MultiTrendTest, CursorOfAnEmptySetStays) {
  CMultiTrend set;
  int32_t x = 7;
  set.SetCursorX(100);
  EXPECT_EQ(set.CursorNext(x), nullptr);
  // On an empty set, CursorNext returns null and sets x to 0.
  EXPECT_EQ(x, 0);
  EXPECT_EQ(set.CursorPrev(x), nullptr);
  EXPECT_EQ(set.AverageAtX(100), 0);
}

TEST_F(MultiTrendTest, InnerRectAndPriceRatio) {
  CMultiTrend set;
  Today(set, H(kShares, kShare), 5, 1000, 1, 1000);
  set.SetPriceRatio(1.0f);
  ASSERT_TRUE(Lay(set, H(kShares, kShare)));
  const RECT inner = set.GetInnerRect();
  EXPECT_EQ(inner.left, kSetLeft);
  EXPECT_EQ(inner.top, 2 * kSetTop);
  EXPECT_EQ(inner.right, 620 - kSetRight);
  EXPECT_EQ(inner.bottom, kTallChart - kSetBottom);
  EXPECT_EQ(set.GetPriceRatio(), 1.0f);
  // With ratio 1.0, the separator is expected at -10, above the inner top of 10.
  EXPECT_EQ(set.GetSeparatorY(), -10);
}

}  // namespace
}  // namespace trendtest
