// The day's layout: pane split and degenerate panes, price and volume scale
// lines, time lines with their labels, the value mappings, and the average,
// index and lead lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/trend/TrendMarket.h"
#include "trend/TickData/TickData.h"

namespace trendtest {
namespace {

// Margins for SetMargins, which takes left, right, top, label width and bottom in that order.
constexpr int32_t kLeft = 50;
constexpr int32_t kRight = 40;
constexpr int32_t kTop = 5;
constexpr int32_t kBottom = 16;

class LayoutTest : public TrendMarketTest {
 protected:
  // A day of the instrument with count minutes, laid out in a rectangle.
  bool Lay(CTickData &day, STKPTR instrument, RECT rect, float ratio, int32_t linesPerHalf = 0,
           int32_t labelWidth = 30, int32_t count = 10, int32_t property = 0) {
    // Prices start at 35000 and rise by 10 per minute.
    auto minutes = Minutes(count, 35000, 10);
    day.LoadRecords(minutes.data(), count, Attr(instrument));
    day.SetMargins(kLeft, kRight, kTop, labelWidth, kBottom);
    day.SetDayRect(rect);
    day.SetDayPosition(kOnlyDay);
    // Range 34000 to 36000 around a reference of 35000, which the scale lines show as 340 to 360.
    day.SetPriceRange(34000, 36000, 35000);
    // Fails when no time axis can be built.
    return day.LayoutDay(Attr(instrument, property), ratio, linesPerHalf);
  }
};

TEST_F(LayoutTest, PriceLinesFromTheRangeAndTheMappingsBetweenThem) {
  CTickData day;
  ASSERT_TRUE(Lay(day, H(kFutures, kDayFuture), {0, 0, 600, 400}, 0.7f));
  // Price pane 0..271: value area 261 pixels, four lines per half.
  EXPECT_EQ(day.PriceRect().bottom, 271);
  // Four lines each side of the reference plus the reference itself.
  ASSERT_EQ(day.PriceGridCount(), 9);
  const GridLine *lines = day.PriceGrid();
  const float values[] = {360, 357.5f, 355, 352.5f, 350, 348, 345, 343, 340};
  for (int v = 0; v < 9; ++v) {
    EXPECT_FLOAT_EQ(lines[v].value, values[v]) << v;
    EXPECT_EQ(lines[v].y, 10 + 261 * v / 8) << v;
    EXPECT_EQ(lines[v].kind, v < 4 ? kGridAbove : (v == 4 ? kGridReference : kGridBelow)) << v;
    EXPECT_EQ(lines[v].visible, 1) << v;
  }
  // Percent is the distance from the reference over the reference: 10 / 350 is about 2.86 %.
  EXPECT_FLOAT_EQ(lines[0].percent, 10.0f / 350 * 100);
  // Values at or beyond the range are clamped one pixel inside the top line and two inside the
  // bottom line, so drawing stays off both borders.
  EXPECT_EQ(day.ValueToY(361), lines[0].y + 1);   // above the top line
  EXPECT_EQ(day.ValueToY(339), lines[8].y - 2);   // below the bottom line
  EXPECT_EQ(day.ValueToY(360), lines[0].y + 1);   // never on the top border
  EXPECT_EQ(day.ValueToY(340), lines[8].y - 2);   // kept off the bottom border
  EXPECT_EQ(day.ValueToY(350), lines[4].y);
  EXPECT_FLOAT_EQ(day.YToPrice(lines[4].y), 350);
  // The span between two lines is taken in whole display units: 2.5 -> 2.
  EXPECT_FLOAT_EQ(day.YToPrice(lines[0].y), 359.5f);
  // Below the bottom line YToPrice gives -1.
  EXPECT_FLOAT_EQ(day.YToPrice(lines[8].y + 1), -1);
  EXPECT_EQ(day.SeparatorY(), 271);
  // Element 1 holds kTop for the top border line and the pane bottom, 271, for the bottom one.
  EXPECT_EQ(day.PriceTopLine()[1], 5);
  EXPECT_EQ(day.PriceBottomLine()[1], 271);
}

TEST_F(LayoutTest, PricePointsSitOnTheAxisAndTheScale) {
  CTickData day;
  ASSERT_TRUE(Lay(day, H(kFutures, kDayFuture), {0, 0, 600, 400}, 0.7f));
  const ChartPoint *points = day.PricePoints();
  ASSERT_NE(points, nullptr);
  // x = k * W / 240 + left margin, W = 510.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(points[i].x, i * 510 / 240 + kLeft) << i;
    EXPECT_EQ(points[i].rawPrice, 35000 + i * 10) << i;
    // y maps the price rounded to whole display units: (35010 + 50) / 100 = 350.
    EXPECT_EQ(points[i].y, day.ValueToY((50 + 35000 + i * 10) / 100)) << i;
  }
  EXPECT_FLOAT_EQ(points[1].value, 35.01f);
  // Point 1 is labelled 9:1, the end of the session's first minute.
  EXPECT_EQ(points[1].hour, 9);
  EXPECT_EQ(points[1].minute, 1);
}

TEST_F(LayoutTest, ScaleLineCountFollowsTheHeightAndIsCapped) {
  struct Case {
    const char *name;
    int32_t height;  // of the price value area
    int32_t linesPerHalf;
    int32_t lines;
    bool visible;
  } cases[] = {
      {"80 pixels", 80, 0, 3, true},
      {"130 pixels", 130, 0, 5, true},
      {"lines 17 pixels apart", 34, 1, 3, false},
      {"lines 18 pixels apart", 36, 1, 3, true},
      {"a very tall pane", 4000, 0, kGridLines, true},
      {"too many lines asked for", 4000, 45, kGridLines, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CTickData day;
    // Ratio 1: the price pane takes the rectangle less the bottom margin.
    ASSERT_TRUE(Lay(day, H(kFutures, kDayFuture), {0, 0, 600, c.height + 2 * kTop + kBottom}, 1.0f, c.linesPerHalf));
    EXPECT_EQ(day.PriceGridCount(), c.lines);
    // Lines closer than 18 pixels stay hidden: 34 pixels over two gaps is 17 each, 36 is 18.
    EXPECT_EQ(day.PriceGrid()[0].visible, c.visible ? 1 : 0);
    // At ratio 1 there is no volume pane and SeparatorY reports -10.
    EXPECT_EQ(day.SeparatorY(), -10);
  }
}

TEST_F(LayoutTest, TimeLinesOnTheHalfHoursOfTheSessions) {
  CTickData day;
  ASSERT_TRUE(Lay(day, H(kFutures, kDayFuture), {0, 0, 600, 400}, 0.7f));
  // Times are hour * 100 plus 50 for a half hour, so 950 is 9:30; after 11:30 (1150) the next line
  // is 14:00, with none for 13:30.
  const int32_t expected[] = {900, 950, 1000, 1050, 1100, 1150, 1400, 1450, 1500};
  ASSERT_EQ(day.TimeGridCount(), 9);
  ASSERT_EQ(day.TimeLabelCount(), 9);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(day.TimeGrid()[k].timeValue, expected[k]) << k;
  EXPECT_STREQ(day.TimeLabels()[0].text, "09:00");
  EXPECT_STREQ(day.TimeLabels()[5].text, "11:30");
  EXPECT_STREQ(day.TimeLabels()[6].text, "14:00");
  // The first line one pixel left of the axis start; the only day's first
  // and last lines reach up to the top line.
  EXPECT_EQ(day.TimeGrid()[0].x, kLeft - 1);
  // Lines between the first and last reach only up to 2 * kTop.
  EXPECT_EQ(day.TimeGrid()[0].yTop, kTop);
  EXPECT_EQ(day.TimeGrid()[1].yTop, 2 * kTop);
  EXPECT_EQ(day.TimeGrid()[8].yTop, kTop);
  // The last line sits at the right margin, 600 - 40 = 560.
  EXPECT_EQ(day.TimeGrid()[8].x, 600 - kRight);
  // Labels sit two pixels below the top of the bottom margin: 400 - 16 + 2 = 386.
  EXPECT_EQ(day.TimeLabels()[1].y, 400 - kBottom + 2);
}

TEST_F(LayoutTest, LabelsAreThinnedToTheirWidth) {
  struct Case {
    const char *name;
    int32_t labelWidth;
    std::string shown;
  } cases[] = {
      {"room for every label", 20, "111111111"},
      {"labels 30 pixels apart, 30 wide", 30, "101010101"},
      {"every third would show other minutes: every fourth", 70, "100010001"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CTickData day;
    // 240 pixels of axis for 240 minutes: half hours 30 pixels apart.
    ASSERT_TRUE(Lay(day, H(kFutures, kDayFuture), {0, 0, 240 + kLeft + kRight, 400}, 0.7f, 0, c.labelWidth));
    std::string shown;
    // One character per label, 1 when shown and 0 when thinned out.
    for (int k = 0; k < day.TimeLabelCount(); ++k) shown += day.TimeLabels()[k].visible ? '1' : '0';
    EXPECT_EQ(shown, c.shown);
  }
}

TEST_F(LayoutTest, PanesTooLowForTheirMargins) {
  struct Case {
    const char *name;
    int32_t height;
    float ratio;
    int32_t priceBottom;
    int32_t volumeTop;
    bool priceTitles;
    bool volumeTitle;
  } cases[] = {
      // Price pane 2T + 1 high and a volume pane that cannot spare room.
      {"price pane of 2T + 1", 40, 0.1f, 11, 11, false, true},
      // The volume pane gives the price pane 3T + 1.
      {"volume pane spares room", 60, 0.02f, 16, 16, true, true},
      // Volume pane T + B + 1 high: it takes 2T + B + 1 from the price pane.
      {"volume pane of T + B + 1", 80, 0.9f, 53, 53, true, true},
      {"no room at all", 12, 0.5f, 3, 3, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CTickData day;
    EXPECT_TRUE(Lay(day, H(kFutures, kDayFuture), {0, 0, 600, c.height}, c.ratio));
    EXPECT_EQ(day.PriceRect().bottom, c.priceBottom);
    EXPECT_EQ(day.VolumeRect().top, c.volumeTop);
    const TitleAnchor *titles = day.Titles();
    // A hidden title has its coordinate set to kHiddenTitle; the day and price titles hide
    // together.
    EXPECT_EQ(titles[kDayTitle].x == kHiddenTitle, !c.priceTitles);
    EXPECT_EQ(titles[kPriceTitle].y == kHiddenTitle, !c.priceTitles);
    EXPECT_EQ(titles[kVolumeTitle].x == kHiddenTitle, !c.volumeTitle);
  }
}

TEST_F(LayoutTest, NoAxisNoLayout) {
  CTickData day;
  EXPECT_FALSE(Lay(day, H(kFutures, kNoSessions), {0, 0, 600, 400}, 0.7f));
  CTickData unnamed;
  EXPECT_FALSE(Lay(unnamed, STKPTR(), {0, 0, 600, 400}, 0.7f));
  // A failed layout leaves no price lines.
  EXPECT_EQ(unnamed.PriceGridCount(), 0);
}

TEST_F(LayoutTest, VolumeLinesCarryOpenInterestOfFutures) {
  struct Case {
    const char *name;
    int32_t property;
    std::vector<uint32_t> oi;
  } cases[] = {
      {"upper half", 0, {2000, 1500, 1000, 0, 0}},
      {"whole pane", 0x2000, {2000, 1750, 1500, 1250, 1000}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CTickData day;
    // The arguments 100, 1000 and 2000 reappear below as the top volume value and the low and high
    // open interest.
    day.SetVolumeRange(100, 1000, 2000);
    // Volume pane 234..400: 145 pixels between its margins, four steps.
    ASSERT_TRUE(Lay(day, H(kFutures, kDayFuture), {0, 0, 600, 400}, 0.6f, 0, 30, 10, c.property));
    ASSERT_EQ(day.VolumeGridCount(), 5);
    const GridLine *lines = day.VolumeGrid();
    for (int i = 0; i < 5; ++i) {
      // Property 0 spreads open interest over the upper half in two steps of 500 and leaves 0 on
      // the lower lines; property 0x2000 spreads it over the whole pane in four steps of 250.
      EXPECT_EQ(lines[i].oiValue, c.oi[i]) << i;
      // Volume values and percents fall from 100 in four steps of 25.
      EXPECT_FLOAT_EQ(lines[i].value, 100 - i * 25.0f) << i;
      EXPECT_FLOAT_EQ(lines[i].percent, 100 - i * 25.0f) << i;
      EXPECT_EQ(lines[i].y, 234 + kTop + 145 * i / 4) << i;
    }
    // The bottom line spans the full rectangle width, 0 to 600.
    EXPECT_EQ(lines[4].xLeft, 0);
    EXPECT_EQ(lines[4].xRight, 600);
    EXPECT_EQ(day.OIToY(c.oi[1]), lines[1].y);
    // The top value is clamped one pixel below the top line, as prices are.
    EXPECT_EQ(day.OIToY(2000), lines[0].y + 1);
    ASSERT_NE(day.VolumeBars(), nullptr);
    // Bar of minute 0 (volume 10): 10 * 143 / 100 above the band bottom.
    EXPECT_EQ(day.VolumeBars()[0].y, static_cast<int32_t>(400 - kBottom - 10 * 1.43));
    ASSERT_NE(day.OIPoints(), nullptr);
  }
}

TEST_F(LayoutTest, SharesHaveNoOpenInterestLine) {
  CTickData day;
  day.SetVolumeRange(100, 1000, 2000);
  ASSERT_TRUE(Lay(day, H(kShares, kShare), {0, 0, 600, 400}, 0.6f));
  // A share kind keeps the open interest column zero and builds no open interest points.
  EXPECT_EQ(day.VolumeGrid()[0].oiValue, 0u);
  EXPECT_EQ(day.OIPoints(), nullptr);
}

TEST_F(LayoutTest, AverageModesOfAnOrdinaryInstrument) {
  struct Case {
    const char *name;
    AverageMode mode;
    double averages[3];
  } cases[] = {
      {"running mean of the prices", AverageMode::Count, {35000, 35005, 35010}},
      {"amounts over volumes", AverageMode::Amount, {35000, 35100, 35200}},
      {"price times volume", AverageMode::Accumulated, {35000, (35000 * 10 + 35010 * 11) / 21.0,
                                                         (35000 * 10 + 35010 * 11 + 35020 * 12) / 33.0}},
      {"the server's", AverageMode::Server, {7, 8, 9}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    RecordingOwner owner;
    owner.mode = c.mode;
    CTickData day;
    day.SetOwner(&owner);
    auto minutes = Minutes(3, 35000, 10);
    // Volumes 10, 11, 12; amounts whose running sums over the running
    // volumes are 35000, 35100 and 35200 (divisor and multiplier both 100).
    const double amounts[] = {350000, 387100, 424500};
    for (int i = 0; i < 3; ++i) {
      // avgPrice is read only by the Server mode, which shows 7, 8 and 9.
      minutes[i].avgPrice = 7 + i;
      minutes[i].amount = amounts[i];
    }
    // Share kind: divisor 100, multiplier 100; amount 1000 * volume.
    day.LoadRecords(minutes.data(), 3, Attr(H(kShares, kShare)));
    day.SetMargins(kLeft, kRight, kTop, 30, kBottom);
    day.SetDayRect({0, 0, 600, 400});
    day.SetPriceRange(34000, 36000, 35000);
    ASSERT_TRUE(day.LayoutDay(Attr(H(kShares, kShare)), 0.7f, 0));
    ASSERT_EQ(day.AverageCount(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(day.AveragePoints()[i].value, c.averages[i], 0.01) << i;
      // Average points share their x with the price points.
      EXPECT_EQ(day.AveragePoints()[i].x, day.PricePoints()[i].x) << i;
    }
  }
}

TEST_F(LayoutTest, IndexAverageIsTheUnweightedIndexWithALeadLine) {
  // The index's previous close of 3000 is the base of its average.
  Quote(H(kShares, kIndexA)).preClose = 3000;
  auto minutes = Minutes(3, 3000, 5);
  minutes[1].counter1 = 100;  // +1 %
  minutes[2].counter2 = 200;  // rising members
  minutes[2].counter3 = 50;
  CTickData day;
  day.LoadRecords(minutes.data(), 3, Attr(H(kShares, kIndexA)));
  day.SetMargins(kLeft, kRight, kTop, 30, kBottom);
  day.SetDayRect({0, 0, 600, 400});
  day.SetInstrument(H(kShares, kIndexA));
  day.SetPriceRange(2700, 3300, 3000);
  ASSERT_TRUE(day.LayoutDay(Attr(H(kShares, kIndexA)), 0.7f, 0));
  ASSERT_EQ(day.AverageCount(), 3);
  // Minute 1's +1 % lifts the average to 3000 * 1.01 = 3030.
  EXPECT_FLOAT_EQ(day.AveragePoints()[0].value, 3000);
  EXPECT_FLOAT_EQ(day.AveragePoints()[1].value, 3030);
  // One more lead point than minutes, 4 for 3, the first two at the base 3000.
  ASSERT_EQ(day.LeadCount(), 4);
  EXPECT_FLOAT_EQ(day.LeadPoints()[0].value, 3000);
  EXPECT_EQ(day.LeadPoints()[0].y, day.ValueToY(3000));
  EXPECT_FLOAT_EQ(day.LeadPoints()[1].value, 3000);
  // Rising less falling members, 200 - 50 = 150, sets the last point: 3000 + 600 * 150 / 300 =
  // 3300, where 600 is the span of the price range set above.
  EXPECT_FLOAT_EQ(day.LeadPoints()[3].value, 3000 + 600.0f * 150 / 300);
  // The last lead point lines up with the last price point.
  EXPECT_EQ(day.LeadPoints()[3].x, day.PricePoints()[2].x);
}

TEST_F(LayoutTest, KindsWithoutAverageOrLead) {
  struct Case {
    const char *name;
    STKPTR instrument;
    int32_t minutes;
  } cases[] = {
      {"kind 10 without an index code", H(kShares, kPlainKind10), 5},
      {"no minutes", H(kShares, kShare), 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CTickData day;
    // Neither a plain kind 10 nor an empty day gets an average or lead line, though the layout
    // itself succeeds.
    ASSERT_TRUE(Lay(day, c.instrument, {0, 0, 600, 400}, 0.7f, 0, 30, c.minutes));
    EXPECT_EQ(day.AveragePoints(), nullptr);
    EXPECT_EQ(day.LeadPoints(), nullptr);
  }
}

TEST_F(LayoutTest, BasisLeadOfAnIndexFutureFollowsTheIndexOverlay) {
  CTickData day;
  auto minutes = Minutes(5, 35000, 10);
  const STKPTR future = H(kIndexFutures, 0);
  day.LoadRecords(minutes.data(), 5, Attr(future));
  // Four index minutes against five of the future; counter2 on the last one drives the lead.
  auto index = Cumulative(Minutes(4, 300000));
  index[3].counter2 = 30;
  ASSERT_TRUE(day.LoadOverlay(index.data(), 4, H(kShares, kBasisIndex), 0));
  day.SetMargins(kLeft, kRight, kTop, 30, kBottom);
  day.SetDayRect({0, 0, 600, 400});
  day.SetPriceRange(34000, 36000, 35000);
  ASSERT_TRUE(day.LayoutDay(Attr(future), 0.7f, 0));
  ASSERT_EQ(day.LeadCount(), 5);
  // 35000 + 2000 * 30 / 300 = 35200, with 2000 the span of the price range; the point's x follows
  // the overlay's minute 3, not the future's.
  EXPECT_FLOAT_EQ(day.LeadPoints()[4].value, 35000 + 2000.0f * 30 / 300);
  EXPECT_EQ(day.LeadPoints()[4].x, day.OverlayPoints(0)[3].x);
  // The lead does not replace the average: all five minutes keep one.
  EXPECT_EQ(day.AverageCount(), 5);
}

TEST_F(LayoutTest, DateLabelOfTheDay) {
  CTickData day;
  DateTimeRecord date{};
  date.SetDate(2026, 3, 7);
  day.SetDate(date);
  ASSERT_TRUE(Lay(day, H(kFutures, kDayFuture), {0, 0, 600, 400}, 0.7f));
  // Month and day, zero padded, as MM/DD.
  EXPECT_STREQ(day.DateLabel(), "03/07");
}

}  // namespace
}  // namespace trendtest
