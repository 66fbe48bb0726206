// The tick chart model: zoom levels, the window of visible trades with its
// snap back to following, the 4-6 line price scale, the running average,
// the volume pane and the cursor; laid out over facts given directly, and
// over the standard test markets where the facts come from the store.
#include "trend/Tick/Tick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "tests/market/store/StoreTree.h"
#include "tests/support/ProgramTree.h"
#include "trend/Tick/TickOpenInterest.h"

namespace ticktest {

inline TickRecord Trade(int32_t price, double volume = 1, uint8_t direction = 1, float openInterest = 0) {
  TickRecord t;
  std::memset(static_cast<void *>(&t), 0, sizeof t);
  t.time = PackedSecondStamp::Make(1, 2, 10, 0, 0);
  t.direction = direction;
  t.price = price;
  t.volume = volume;
  t.secondQuantity = openInterest;
  return t;
}

inline std::vector<TickRecord> Flat(int count, int32_t price, double volume = 1) {
  return std::vector<TickRecord>(static_cast<size_t>(count), Trade(price, volume));
}

// Prices in display units (factor 1), divisor 100, reference given.
inline TickInstrumentFacts Facts(int32_t refPrice, int32_t factor = 1, bool futures = false) {
  TickInstrumentFacts f;
  f.Named = true;
  f.PriceDivisor = 100;
  f.DisplayFactor = factor;
  f.RefPrice = refPrice;
  f.MinuteCount = 241;
  f.Futures = futures;
  return f;
}

// Margins of every chart here: left 50, right 50, top 10, bottom 16.
constexpr int32_t kLeft = 50;
constexpr int32_t kRight = 50;
constexpr int32_t kTop = 10;
constexpr int32_t kBottom = 16;

// A chart whose plot is plotWidth pixels wide and whose price value area
// is 200 pixels high (ratio 0.5 of 400): the price pane 0..220, the volume
// pane 220..436.
inline void Place(_Tick &tick, int32_t plotWidth = 400, int32_t height = 436) {
  tick.PriceRatio = 0.5f;
  tick.SetLayout(RECT{0, 0, plotWidth + kLeft + kRight, height}, kLeft, kRight, kTop, kBottom);
}

inline _Tick Laid(const std::vector<TickRecord> &trades, const TickInstrumentFacts &facts, int32_t zoomLevel = 5,
                  int32_t property = 0) {
  _Tick tick(zoomLevel);
  Place(tick);
  EXPECT_TRUE(tick.LoadTicksWith(trades.data(), static_cast<int32_t>(trades.size()), facts));
  EXPECT_TRUE(tick.LayoutWith(facts, property));
  return tick;
}

inline std::vector<float> GridValues(const _Tick &tick) {
  std::vector<float> values;
  for (int32_t i = 0; i < tick.PriceGridCount; ++i) values.push_back(tick.PriceGrid[static_cast<size_t>(i)].value);
  return values;
}

TEST(TickZoom, LevelsGivePixelsPerTrade) {
  const struct {
    int32_t level;
    float zoom;
  } cases[] = {{0, 0.25f}, {1, 0.5f}, {2, 1.0f}, {3, 2.0f}, {5, 4.0f}, {9, 8.0f}, {-4, 0.25f}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(TickZoomForLevel(c.level), c.zoom);
    EXPECT_EQ(_Tick(c.level).Zoom, c.zoom);
    _Tick tick(5);
    tick.SetZoomLevel(c.level);
    EXPECT_EQ(tick.Zoom, c.zoom);
  }
}

TEST(TickZoom, CapacityFollowsTheZoom) {
  // A 400-pixel plot: 1600 trades at 0.25, 100 at 4, 50 at zoom 0.
  const struct {
    int32_t level;
    int32_t capacity;
    int32_t shown;
  } cases[] = {{0, 1600, 1440}, {1, 800, 720}, {2, 400, 360}, {5, 100, 90}};
  const std::vector<TickRecord> trades = Flat(3000, 3500);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.level);
    const _Tick tick = Laid(trades, Facts(3500), c.level);
    EXPECT_EQ(tick.VisibleCapacity, c.capacity);
    EXPECT_EQ(tick.VisibleTickCount, c.shown);
  }
  _Tick still(5);
  still.Zoom = 0;
  Place(still);
  still.LoadTicksWith(trades.data(), 3000, Facts(3500));
  still.LayoutWith(Facts(3500), 0);
  EXPECT_EQ(still.VisibleCapacity, 50);
  EXPECT_EQ(still.VisibleTickCount, 45);
}

class TickSettingTest : public ::testing::Test {
 protected:
  void SetUp() override { SetUserFolder(kDefaultUserFolder); }
  ProgramTree tree;
};

TEST_F(TickSettingTest, ConstructorReadsTheZoomLevel) {
  EXPECT_EQ(_Tick().Zoom, 4.0f);  // no key: level 5
  const struct {
    const char *text;
    float zoom;
  } cases[] = {{"TickZoomLevel=0", 0.25f}, {"TickZoomLevel=1", 0.5f}, {"TickZoomLevel=2", 1.0f},
               {"TickZoomLevel=7", 6.0f}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    tree.Write("Zenk/cfg/clrfont.ini", std::string("[Parameter]\r\n") + c.text + "\r\n");
    EXPECT_EQ(_Tick().Zoom, c.zoom);
  }
}

TEST(TickWindow, FollowingWindowShowsTheNewestNinetyPercent) {
  const _Tick tick = Laid(Flat(1000, 3500), Facts(3500));
  EXPECT_EQ(tick.VisibleCapacity, 100);
  EXPECT_EQ(tick.FirstTick, 910);
  EXPECT_EQ(tick.EndTick, 1000);
  EXPECT_EQ(tick.VisibleTickCount, 90);
  EXPECT_EQ(tick.FollowEnd, 1);
  ASSERT_EQ(tick.PricePoints.size(), 90u);
  // One step of 4 pixels per trade from the plot's left edge + 1: the
  // newest trade sits at 89 * 4, leaving the right tenth empty.
  EXPECT_EQ(tick.PricePoints.front().x, kLeft + 1);
  EXPECT_EQ(tick.PricePoints.back().x, kLeft + 1 + 89 * 4);
}

TEST(TickWindow, FewTradesStartAtTheLeft) {
  const _Tick tick = Laid(Flat(30, 3500), Facts(3500));
  EXPECT_EQ(tick.FirstTick, 0);
  EXPECT_EQ(tick.EndTick, 30);
  EXPECT_EQ(tick.VisibleTickCount, 30);
}

TEST(TickWindow, FollowingContinuesAsTradesArrive) {
  _Tick tick(5);
  Place(tick);
  const TickInstrumentFacts facts = Facts(3500);
  for (int count : {1000, 1010, 1011, 1200}) {
    SCOPED_TRACE(count);
    const std::vector<TickRecord> trades = Flat(count, 3500);
    tick.LoadTicksWith(trades.data(), count, facts);
    tick.LayoutWith(facts, 0);
    EXPECT_EQ(tick.EndTick, count);
    EXPECT_EQ(tick.FirstTick, count - 90);
    EXPECT_EQ(tick.FollowEnd, 1);
  }
}

TEST(TickWindow, ScrolledWindowSnapsBackWithinOneTradeOfNinety) {
  const struct {
    int32_t shown;  // trades in the window when the layout starts
    bool snaps;
  } cases[] = {{87, false}, {88, false}, {89, true}, {90, true}, {91, true}, {92, false}, {100, false}};
  const std::vector<TickRecord> trades = Flat(1000, 3500);
  const TickInstrumentFacts facts = Facts(3500);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.shown);
    _Tick tick(5);
    Place(tick);
    tick.LoadTicksWith(trades.data(), 1000, facts);
    tick.LayoutWith(facts, 0);
    tick.FirstTick = 500;
    tick.EndTick = 500 + c.shown;
    tick.LayoutWith(facts, 0);
    if (c.snaps) {
      EXPECT_EQ(tick.FirstTick, 910);
      EXPECT_EQ(tick.EndTick, 1000);
      EXPECT_EQ(tick.FollowEnd, 1);
    } else {
      EXPECT_EQ(tick.FirstTick, 500);
      EXPECT_EQ(tick.EndTick, 600);
      EXPECT_EQ(tick.FollowEnd, 0);
    }
  }
}

TEST(TickWindow, WindowIsClampedToTheTrades) {
  const struct {
    int32_t firstTick;
    int32_t first, end;
    uint8_t followEnd;
  } cases[] = {
      {905, 905, 1000, 1},  // fewer than a plot after it: still counted as following
      {1099, 910, 1000, 1},  // scrolled past the end: pulled back to end at the newest
      {0, 0, 100, 0},
  };
  const std::vector<TickRecord> trades = Flat(1000, 3500);
  const TickInstrumentFacts facts = Facts(3500);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.firstTick);
    _Tick tick(5);
    Place(tick);
    tick.LoadTicksWith(trades.data(), 1000, facts);
    tick.LayoutWith(facts, 0);
    tick.FirstTick = c.firstTick;
    tick.EndTick = c.firstTick;  // no trades shown: nothing to snap
    tick.LayoutWith(facts, 0);
    EXPECT_EQ(tick.FirstTick, c.first);
    EXPECT_EQ(tick.EndTick, c.end);
    EXPECT_EQ(tick.FollowEnd, c.followEnd);
  }
}

TEST(TickPriceScale, FlatWindowGetsFourStepsAroundThePrice) {
  // The 200-pixel value area asks for 7 lines; a range of 2 units brings
  // that down to 2, raised to 4, and the axis spans p - 2 .. p + 2.
  const struct {
    int32_t factor;
    int32_t price;  // scaled
    int32_t maxPrice, minPrice;
  } cases[] = {{1, 3500, 3502, 3498}, {10, 35004, 35020, 34980}, {100, 350000, 350200, 349800}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.factor);
    const _Tick tick = Laid(Flat(40, c.price), Facts(3500 * c.factor, c.factor));
    ASSERT_EQ(tick.PriceGridCount, 5);
    EXPECT_EQ(GridValues(tick), (std::vector<float>{3502, 3501, 3500, 3499, 3498}));
    EXPECT_EQ(tick.MaxPrice, c.maxPrice);
    EXPECT_EQ(tick.MinPrice, c.minPrice);
    for (int v = 0; v < 5; ++v) {
      const GridLine &g = tick.PriceGrid[static_cast<size_t>(v)];
      EXPECT_EQ(g.y, kTop * 2 + 50 * v);
      EXPECT_EQ(g.y2, g.y);
      EXPECT_EQ(g.xLeft, kLeft);
      EXPECT_EQ(g.xRight, 400 + kLeft);
      EXPECT_EQ(g.kind, v < 3 ? 1 : 3);
      EXPECT_EQ(g.visible, 1);
    }
    EXPECT_FLOAT_EQ(tick.PriceGrid[0].percent, 2 * 100.0f / 3500);
    EXPECT_FLOAT_EQ(tick.PriceGrid[4].percent, -2 * 100.0f / 3500);
    // The reference (3500) lies on line 2.
    EXPECT_EQ(tick.ReferenceLine.Y1, 120);
    EXPECT_EQ(tick.ReferenceLine.Y2, 120);
    EXPECT_EQ(tick.ReferenceLine.X1, kLeft);
    EXPECT_EQ(tick.ReferenceLine.X2, 400 + kLeft);
  }
}

TEST(TickPriceScale, RangesDivideIntoFourToSixSteps) {
  const struct {
    int32_t low, high;
    int32_t maxPrice, minPrice, lines;
  } cases[] = {
      // Six steps are kept only when the range leaves a remainder of at
      // least half of six; else four steps, the top rounded up to them.
      {3500, 3533, 3536, 3500, 6},
      {3500, 3509, 3512, 3500, 6},
      {3500, 3510, 3512, 3500, 6},
      {3500, 3531, 3532, 3500, 4},
      {3500, 3530, 3532, 3500, 4},
      {3500, 3524, 3524, 3500, 4},
      {3500, 3505, 3508, 3500, 4},  // five lines asked for, remainder 0: four
      {3500, 3504, 3504, 3500, 4},  // four units: four lines as they are
      {3500, 3502, 3503, 3499, 4},  // narrow: widened to four, evenly
      {3500, 3503, 3503, 3499, 4},  // widened by one, below
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.low) + ".." + std::to_string(c.high));
    std::vector<TickRecord> trades;
    for (int i = 0; i < 20; ++i) trades.push_back(Trade(i % 2 == 0 ? c.low : c.high));
    _Tick tick = Laid(trades, Facts(c.low), 5);
    EXPECT_EQ(tick.MaxPrice, c.maxPrice);
    EXPECT_EQ(tick.MinPrice, c.minPrice);
    EXPECT_EQ(tick.PriceGridCount, c.lines + 1);
    const float step = static_cast<float>(c.maxPrice - c.minPrice) / static_cast<float>(c.lines);
    for (int v = 0; v < tick.PriceGridCount; ++v)
      EXPECT_EQ(tick.PriceGrid[static_cast<size_t>(v)].value, static_cast<float>(c.maxPrice) - step * static_cast<float>(v));
  }
}

TEST(TickPriceScale, EmptyWindowCentresOnTheReference) {
  // No trades: the range is the reference +- 2 divisors (3300 .. 3700, six
  // steps, rounded up to 402); without a reference the same around 0.
  const _Tick withRef = Laid({}, Facts(3500));
  EXPECT_EQ(withRef.MaxPrice, 3702);
  EXPECT_EQ(withRef.MinPrice, 3300);
  EXPECT_EQ(withRef.PriceGridCount, 7);
  const _Tick noRef = Laid({}, Facts(0));
  EXPECT_EQ(noRef.MaxPrice, 202);
  EXPECT_EQ(noRef.MinPrice, -200);
  EXPECT_EQ(noRef.PriceGrid[0].percent, 0.0f);
  EXPECT_TRUE(noRef.PricePoints.empty());
}

TEST(TickPriceScale, LinesCloserThanEighteenPixelsAreHidden) {
  // Four steps over a value area of H pixels.
  const struct {
    int32_t height;  // whole height; value area = (height - 36) / 2
    uint8_t visible;
  } cases[] = {{36 + 2 * 68, 0}, {36 + 2 * 71, 0}, {36 + 2 * 72, 1}, {36 + 2 * 200, 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.height);
    _Tick tick(5);
    Place(tick, 400, c.height);
    const std::vector<TickRecord> trades = Flat(10, 3500);
    tick.LoadTicksWith(trades.data(), 10, Facts(3500));
    tick.LayoutWith(Facts(3500), 0);
    ASSERT_EQ(tick.PriceGridCount, 5);
    for (int v = 0; v < 5; ++v) EXPECT_EQ(tick.PriceGrid[static_cast<size_t>(v)].visible, c.visible);
  }
}

TEST(TickPriceScale, ValueToYKeepsOffTheBorders) {
  // Lines at y 20, 70, 120, 170, 220 for 3502 .. 3498.
  const _Tick tick = Laid(Flat(40, 3500), Facts(3500));
  const struct {
    double value;
    int32_t y;
  } cases[] = {
      {3510, 21},      // above the top: top + 1
      {3502, 21},      // at the top
      {3490, 218},     // below the bottom: bottom - 2
      {3498, 218},
      {3501, 69},      // on a line: one pixel above it
      {3501.5, 44},    // halfway in the first pair
      {3501.99, 20},
      {3500, 119},
      {3498.5, 194},   // halfway in the last pair
      {3498.001, 217},  // 0 in the last pair counts as 2
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(tick.ValueToY(c.value), c.y);
  }
}

TEST(TickPricePoints, PointsCarryDisplayUnitsAndTheirY) {
  std::vector<TickRecord> trades = {Trade(35020, 1), Trade(35004, 1), Trade(34990, 2)};
  const _Tick tick = Laid(trades, Facts(35000, 10), 5);
  ASSERT_EQ(tick.PricePoints.size(), 3u);
  const float values[] = {3502, 3500, 3499};
  for (size_t p = 0; p < 3; ++p) {
    EXPECT_EQ(tick.PricePoints[p].value, values[p]);
    EXPECT_EQ(tick.PricePoints[p].y, tick.ValueToY(values[p]));
    EXPECT_EQ(tick.PricePoints[p].x, kLeft + 1 + static_cast<int32_t>(p) * 4);
  }
}

TEST(TickAverage, RunningVolumeWeightedAverageFromTheFirstTrade) {
  const struct {
    std::vector<TickRecord> trades;
    std::vector<float> averages;
  } cases[] = {
      {{Trade(100, 1), Trade(200, 3)}, {100, 175}},
      // Below 0.001 weighs 1.
      {{Trade(100, 0), Trade(200, 2)}, {100, 500.0f / 3}},
      {{Trade(300, 2), Trade(100, 0.0005), Trade(400, 1)}, {300, 700.0f / 3, 1100.0f / 4}},
  };
  for (const auto &c : cases) {
    const _Tick tick = Laid(c.trades, Facts(200));
    ASSERT_EQ(tick.AveragePoints.size(), c.averages.size());
    for (size_t p = 0; p < c.averages.size(); ++p) {
      EXPECT_FLOAT_EQ(tick.AveragePoints[p].value, c.averages[p]);
      EXPECT_EQ(tick.AveragePoints[p].x, tick.PricePoints[p].x);
      EXPECT_EQ(tick.AveragePoints[p].y, tick.ValueToY(c.averages[p]));
    }
  }
}

TEST(TickAverage, TradesWithoutVolumeGiveNoAverageLine) {
  const _Tick tick = Laid({Trade(100, 0), Trade(200, 0.0009), Trade(300, 0)}, Facts(200));
  EXPECT_EQ(tick.PricePoints.size(), 3u);
  EXPECT_TRUE(tick.AveragePoints.empty());
  EXPECT_EQ(tick.AverageAtX(tick.PricePoints[0].x), 0);
}

TEST(TickAverage, ShownAverageWidensTheRange) {
  // 200 trades at 1000, then 100 at 2000: the window's 90 trades are all at
  // 2000 while the day's average is still near 1000.
  std::vector<TickRecord> trades = Flat(200, 1000, 10);
  const std::vector<TickRecord> later = Flat(100, 2000, 10);
  trades.insert(trades.end(), later.begin(), later.end());
  _Tick shown = Laid(trades, Facts(1500));
  // The first trade of the window (210) has the lowest average:
  // (200 * 1000 + 11 * 2000) / 211 = 1052.13, less one factor.
  EXPECT_EQ(shown.MinPrice, 1051);
  EXPECT_EQ(shown.MaxPrice, 2003);
  EXPECT_EQ(shown.AverageAtX(shown.PricePoints[0].x), 1052);

  _Tick hidden(5);
  hidden.ShowAverage = 0;
  Place(hidden);
  hidden.LoadTicksWith(trades.data(), static_cast<int32_t>(trades.size()), Facts(1500));
  hidden.LayoutWith(Facts(1500), 0);
  EXPECT_EQ(hidden.MinPrice, 1998);
  EXPECT_EQ(hidden.MaxPrice, 2002);
}

TEST(TickVolume, ScaleRoundsToTheLinesAndBarsCarryTheDirection) {
  // Volume pane 220..436: h = 216 - 10 - 16 = 190, c = 6 lines.
  const std::vector<TickRecord> trades = {Trade(3500, 3, 1), Trade(3500, 7, 2), Trade(3500, 10, 0)};
  const _Tick tick = Laid(trades, Facts(3500));
  ASSERT_EQ(tick.VolumeGridCount, 7);
  EXPECT_EQ(tick.MaxVolume, 12.0);  // 10 rounded up to a multiple of 6
  const RECT v = tick.VolumeRect;
  for (int i = 0; i <= 6; ++i) {
    SCOPED_TRACE(i);
    const GridLine &g = tick.VolumeGrid[static_cast<size_t>(i)];
    EXPECT_EQ(g.y, v.top + kTop + 190 * i / 6);
    EXPECT_EQ(g.value, static_cast<float>(12 - 2 * i));
    EXPECT_EQ(g.percent, static_cast<float>(100 - 16 * i));
    EXPECT_EQ(g.xLeft, i == 6 ? v.left : v.left + kLeft);
    EXPECT_EQ(g.xRight, i == 6 ? v.right : v.right - kRight);
    EXPECT_EQ(g.visible, 1);
  }
  ASSERT_EQ(tick.VolumeBars.size(), 3u);
  const double scale = 188.0 / 12;
  const int32_t base = v.bottom - kBottom;
  for (size_t p = 0; p < 3; ++p) {
    EXPECT_EQ(tick.VolumeBars[p].y, static_cast<int32_t>(base - trades[p].volume * scale));
    EXPECT_EQ(tick.VolumeBars[p].x, tick.PricePoints[p].x);
    EXPECT_EQ(tick.VolumeBars[p].rawPrice, trades[p].direction);
  }
  EXPECT_TRUE(tick.OIPoints.empty());  // not futures
}

TEST(TickVolume, SmallVolumesAreRaisedToTheLineCount) {
  const _Tick tick = Laid({Trade(3500, 0.5), Trade(3500, 1)}, Facts(3500));
  EXPECT_EQ(tick.MaxVolume, 6.0);
  EXPECT_EQ(tick.VolumeGrid[5].value, 1.0f);
}

TEST(TickOpenInterestLine, GapsFilledAndScaledOverHalfOrAllLines) {
  const std::vector<TickRecord> trades = {Trade(3500, 1, 1, 100), Trade(3500, 1, 1, 0), Trade(3500, 1, 1, 0),
                                          Trade(3500, 1, 1, 130)};
  const struct {
    int32_t property;
    std::vector<uint32_t> oiValues;  // lines 0 .. 6
  } cases[] = {
      // Half of six lines: 3 steps of 10 from 130 down to 100.
      {0, {130, 120, 110, 100, 0, 0, 0}},
      // Byte 1 bit 0x20: all six lines, steps of 5.
      {0x2000, {130, 125, 120, 115, 110, 105, 100}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.property);
    const _Tick tick = Laid(trades, Facts(3500, 1, true), 5, c.property);
    EXPECT_EQ(tick.OpenInterest, (std::vector<int32_t>{100, 130, 130, 130}));
    EXPECT_EQ(tick.MinOI, 100u);
    EXPECT_EQ(tick.MaxOI, 130u);
    ASSERT_EQ(tick.VolumeGridCount, 7);
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(tick.VolumeGrid[i].oiValue, c.oiValues[i]);
    ASSERT_EQ(tick.OIPoints.size(), 4u);
    // The highest count one pixel under the top line, the lowest on its line.
    EXPECT_EQ(tick.OIPoints[0].y, tick.VolumeGrid[c.property == 0 ? 3 : 6].y);
    EXPECT_EQ(tick.OIPoints[3].y, tick.VolumeGrid[0].y + 1);
    EXPECT_EQ(tick.OIPoints[1].x, tick.PricePoints[1].x);
  }
}

TEST(TickOpenInterestLine, NarrowRangeIsWidenedToHalfTheLines) {
  // c = 6, half 3: a spread of 1 below 3 widens to 2 * 101 - 3 + 1 = 200,
  // then to a multiple of 3 above the minimum (100 + 102).
  const _Tick tick = Laid({Trade(3500, 1, 1, 100), Trade(3500, 1, 1, 101)}, Facts(3500, 1, true));
  EXPECT_EQ(tick.MinOI, 100u);
  EXPECT_EQ(tick.MaxOI, 202u);
}

TEST(TickOpenInterestReading, FloatRoundedAndGuarded) {
  const struct {
    float value;
    int32_t count;
  } cases[] = {{0, 0},
               {100.4f, 100},
               {100.5f, 101},
               {2.6e6f, 2600000},
               {-3, 0},
               {std::numeric_limits<float>::quiet_NaN(), 0},
               {std::numeric_limits<float>::infinity(), 0},
               {-std::numeric_limits<float>::infinity(), 0},
               {1e12f, std::numeric_limits<int32_t>::max()}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(TickOpenInterest(Trade(1, 1, 1, c.value)), c.count);
  }
}

TEST(TickPanes, LowPanesHideTheirTitles) {
  const struct {
    int32_t height;
    float ratio;
    bool priceTitles, volumeTitle;
    int32_t separator;
  } cases[] = {
      {436, 0.5f, true, true, 220},
      {40, 0.7f, false, false, 13},  // both panes too low for their margins
      // No room for the price pane: it is given 3T + 1 from the volume pane.
      {400, 0.0f, true, true, 31},
      {400, 0.95f, true, true, kNoSeparator},
  };
  const std::vector<TickRecord> trades = Flat(20, 3500);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.height);
    _Tick tick(5);
    tick.SetLayout(RECT{0, 0, 500, c.height}, kLeft, kRight, kTop, kBottom);
    tick.PriceRatio = c.ratio;
    tick.LoadTicksWith(trades.data(), 20, Facts(3500));
    EXPECT_TRUE(tick.LayoutWith(Facts(3500), 0));
    EXPECT_EQ(tick.SeparatorY, c.separator);
    EXPECT_EQ(tick.Titles[0].x != kHiddenTitle, c.priceTitles);
    EXPECT_EQ(tick.Titles[1].x != kHiddenTitle, c.priceTitles);
    EXPECT_EQ(tick.Titles[2].x != kHiddenTitle, c.volumeTitle);
  }
}

TEST(TickPanes, NoVolumePaneAboveNinetyPercent) {
  _Tick tick(5);
  tick.SetLayout(RECT{0, 0, 500, 400}, kLeft, kRight, kTop, kBottom);
  tick.PriceRatio = 0.95f;
  const std::vector<TickRecord> trades = Flat(20, 3500);
  tick.LoadTicksWith(trades.data(), 20, Facts(3500));
  tick.LayoutWith(Facts(3500), 0);
  EXPECT_EQ(tick.VolumeGridCount, 0);
  EXPECT_TRUE(tick.VolumeBars.empty());
  EXPECT_EQ(tick.PricePoints.size(), 20u);
}

TEST(TickPanes, TitlesAndBordersOfANormalChart) {
  const _Tick tick = Laid(Flat(20, 3500), Facts(3500));
  EXPECT_EQ(tick.Titles[0].x, 2);
  EXPECT_EQ(tick.Titles[0].y, 3);
  EXPECT_EQ(tick.Titles[1].x, kLeft + 3);
  EXPECT_EQ(tick.Titles[1].y, kTop + 4);
  EXPECT_EQ(tick.Titles[2].x, kLeft + 3);
  EXPECT_EQ(tick.Titles[2].y, 220 + 4);
  EXPECT_EQ(tick.TopBorder[0].X1, 0);
  EXPECT_EQ(tick.TopBorder[0].X2, 500);
  EXPECT_EQ(tick.TopBorder[0].Y1, kTop);
  EXPECT_EQ(tick.TopBorder[0].Y2, kTop);
  const RECT inner = tick.GetInnerRect();
  EXPECT_EQ(inner.top, 2 * kTop);
  EXPECT_EQ(inner.bottom, 436 - kBottom);
  int32_t top = 0;
  int32_t bottom = 0;
  tick.GetVolumeBand(top, bottom);
  EXPECT_EQ(top, 220 + kTop);
  EXPECT_EQ(bottom, 436 - kBottom);
}

TEST(TickCursor, FollowsTheVisibleTrades) {
  const std::vector<TickRecord> trades = {Trade(3501), Trade(3502), Trade(3499)};
  _Tick tick = Laid(trades, Facts(3500));
  const int32_t x0 = kLeft + 1;
  // Exact point, or the first one right of x.
  EXPECT_EQ(tick.SetCursorX(x0 + 4), &tick.Ticks[1]);
  EXPECT_EQ(tick.CursorTick, 1);
  EXPECT_EQ(tick.SetCursorX(x0 + 5), &tick.Ticks[2]);
  EXPECT_EQ(tick.CursorX, x0 + 8);
  EXPECT_EQ(tick.SetCursorX(x0 + 9), nullptr);
  EXPECT_EQ(tick.CursorTick, 2);
  EXPECT_EQ(tick.PriceAt(0, true), 3499.0f);

  int32_t x = 0;
  int32_t y = 0;
  EXPECT_EQ(tick.CursorNext(x, y), &tick.Ticks[2]);  // stops at the end
  EXPECT_EQ(tick.CursorPrev(x, y), &tick.Ticks[1]);
  EXPECT_EQ(x, x0 + 4);
  EXPECT_EQ(y, tick.PricePoints[1].y);
  EXPECT_EQ(tick.CursorPrev(x, y), &tick.Ticks[0]);
  EXPECT_EQ(tick.CursorPrev(x, y), &tick.Ticks[0]);  // stops at the start
  tick.CursorTick = 7;
  EXPECT_EQ(tick.PriceAt(0, true), 0.0f);

  _Tick empty = Laid({}, Facts(3500));
  EXPECT_EQ(empty.CursorNext(x, y), nullptr);
  EXPECT_EQ(empty.CursorPrev(x, y), nullptr);
  EXPECT_EQ(empty.SetCursorX(0), nullptr);
}

TEST(TickCursor, ValuesAtAHeight) {
  // Price lines at 20 .. 220 for 3502 .. 3498.
  const _Tick tick = Laid(Flat(40, 3500, 12), Facts(3500));
  const struct {
    int32_t y;
    float price;
  } prices[] = {{20, 3502}, {45, 3501}, {70, 3501}, {219, 3498}, {220, 3498}, {19, -1}, {221, -1}};
  for (const auto &c : prices) {
    SCOPED_TRACE(c.y);
    EXPECT_EQ(tick.PriceAt(c.y, false), c.price);
  }
  // Volume lines from 12 down to 0, six steps of 190 / 6 pixels.
  const int32_t top = tick.VolumeGrid[0].y;
  const int32_t last = tick.VolumeGrid[6].y;
  EXPECT_EQ(tick.YToVolume(top), 12);
  EXPECT_EQ(tick.YToVolume(last), 0);
  EXPECT_EQ(tick.YToVolume(top - 1), -1);
  EXPECT_EQ(tick.YToVolume(last + 1), -1);
}

// Over the standard test markets: what the store gives the model.
class TickStoreTest : public storetest::StoreTest {
 protected:
  void SetUp() override {
    storetest::StoreTest::SetUp();
    ASSERT_TRUE(Load());
  }
  static STKPTR H(int market, int index) { return STKPTR(static_cast<uint8_t>(market), static_cast<uint16_t>(index)); }
};

TEST_F(TickStoreTest, FactsOfInstruments) {
  const struct {
    int market, index;
    bool futures;
    int32_t minuteCount;
  } cases[] = {
      {1, 1, true, 226},   // SHFE futures: 75 + 60 + 90 minutes
      {1, 2, true, 226},   // SHFE options: a futures market, not an index kind
      {0, 0, false, 241},  // SH index
      {0, 1, false, 241},  // SH shares
      {2, 0, true, 356},   // HK futures, market type 5
      {2, 1, false, 391},  // HK index kind
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.market) + "/" + std::to_string(c.index));
    const TickInstrumentFacts facts = TickFactsOf(H(c.market, c.index));
    EXPECT_TRUE(facts.Named);
    EXPECT_EQ(facts.Futures, c.futures);
    EXPECT_EQ(facts.MinuteCount, c.minuteCount);
    EXPECT_EQ(facts.PriceDivisor, 100);
    EXPECT_EQ(facts.DisplayFactor, 100);  // divisor 100, no decimals shown
  }
  EXPECT_FALSE(TickFactsOf(STKPTR()).Named);
}

TEST_F(TickStoreTest, ReferencePriceFromTheQuote) {
  const STKPTR copper = H(1, 1);
  StkQuoteRecord *quote = copper.GetQuote();
  ASSERT_NE(quote, nullptr);
  quote->preClose = 4900;
  quote->preSettle = 5000;  // futures take the settlement
  EXPECT_EQ(TickFactsOf(copper).RefPrice, 5000);
  quote->preSettle = static_cast<int32_t>(0x80000000u);  // no number
  EXPECT_EQ(TickFactsOf(copper).RefPrice, 0);
}

TEST_F(TickStoreTest, LoadsAndLaysOutAStoreInstrument) {
  const STKPTR copper = H(1, 1);
  copper.GetNameRecord()->nameFlags = 1;  // one decimal shown: factor 10
  copper.GetQuote()->preSettle = 350000;
  _Tick tick(5);
  Place(tick);
  const std::vector<TickRecord> trades = Flat(40, 350040);
  ASSERT_TRUE(tick.LoadTicks(trades.data(), 40, copper));
  EXPECT_EQ(tick.Decimals, 1);
  EXPECT_EQ(tick.PriceDivisor, 100);
  EXPECT_EQ(tick.MinuteCount, 226);
  EXPECT_TRUE(tick.Layout(copper, 0));
  EXPECT_EQ(GridValues(tick), (std::vector<float>{35006, 35005, 35004, 35003, 35002}));
  EXPECT_EQ(tick.OIPoints.size(), 40u);  // a futures market draws its open interest

  // Without a name record nothing is built.
  _Tick none(5);
  Place(none);
  EXPECT_TRUE(none.LoadTicks(trades.data(), 40, STKPTR()));
  EXPECT_TRUE(none.Layout(STKPTR(), 0));
  EXPECT_EQ(none.PriceGridCount, 0);
  EXPECT_TRUE(none.PricePoints.empty());
}

TEST(DisplayFactor, DigitsOfTheDivisorBeyondTheDecimals) {
  const struct {
    uint32_t divisor;
    uint8_t decimals;
    int32_t factor;
  } cases[] = {{1000, 1, 100}, {1000, 3, 1}, {1, 0, 1}, {100, 2, 1}, {10000, 2, 100}, {100, 4, 1}, {0, 0, 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.divisor);
    StkNameRecord name = storetest::MakeName(0, "X", "x", c.divisor);
    name.nameFlags = c.decimals;
    EXPECT_EQ(DisplayFactorOf(&name), c.factor);
  }
  EXPECT_EQ(DisplayFactorOf(nullptr), 0);
}

}  // namespace ticktest
