// The intraday chart's painting, read back from the off-screen chart with
// every scheme colour distinct: the trend lines' step rule, time lines,
// scales and their labels, history backgrounds, volume and lead bars, own
// marks, the estimated delivery price, the title-strip buttons, the tick
// chart's bottom line and time labels, its scroll steps and the progress
// bar.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "options/datacenter/OptionsDataCenter.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/PixelBuffer.h"
#include "tests/trend/DynformFixture.h"

namespace dynformtest {
namespace {

using trendtest::kBasisIndex;
using trendtest::kDayFuture;
using trendtest::kDeliveryFuture;
using trendtest::kEarlyAfternoon;
using trendtest::kFutures;
using trendtest::kIndexA;
using trendtest::kIndexFutures;
using trendtest::kShares;

constexpr COLORREF kNone = 0xFFFFFFFF;

// COLORnn of the test scheme.
COLORREF Entry(int n) { return Scheme(n - 1); }

class PaintTest : public DynformTest {
 protected:
  void TearDown() override {
    GetOptionsDataCenter()->Clear();
    DynformTest::TearDown();
  }

  // The view's set holds today alone with these per-minute records; the
  // quote's last price is the last minute's.
  static void SetToday(TRendForm *view, const std::vector<TrendMinuteRecord> &minutes) {
    view->Trend.DeleteAllDays();
    if (!minutes.empty()) Quote(view->Attr.Instrument).last = minutes.back().price;
    const std::vector<TrendMinuteRecord> cumulative = Cumulative(minutes);
    view->Trend.SetTodayData(cumulative.data(), static_cast<int32_t>(cumulative.size()), view->Attr);
  }

  // Lays the set out and paints it; the chart's pixels.
  static std::shared_ptr<PixelBuffer> Paint(TRendForm *view) {
    EXPECT_TRUE(view->LayoutChart());
    view->PaintTrendChart();
    return BitmapPixels(view->ChartBitmap);
  }

  static COLORREF At(const PixelBuffer &pixels, int x, int y) {
    return pixels.Contains(x, y) ? PixelToColor(ReadPixel(pixels, x, y)) : kNone;
  }

  // Whether a pixel of one of the colours lies in [left, right) x [top, bottom).
  static bool AnyIn(const PixelBuffer &pixels, int left, int top, int right, int bottom,
                    std::initializer_list<COLORREF> colours) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (std::find(colours.begin(), colours.end(), At(pixels, x, y)) != colours.end()) return true;
    return false;
  }

  static const CTickData &Today(const TRendForm *view) { return *view->Trend.Day(view->Trend.DayCount() - 1); }

  // The first x from x on that no time line of the day uses.
  static int FreeColumn(const CTickData &day, int x) {
    for (;; ++x) {
      bool used = false;
      for (int32_t k = 0; k < day.TimeGridCount(); ++k) used = used || std::abs(day.TimeGrid()[k].x - x) <= 1;
      if (!used) return x;
    }
  }
};

// ------------------------------------------------------------------ lines

// A flat price line ends one pixel right of its last point; a rising one
// does not reach past it.
TEST_F(PaintTest, AFlatLastSegmentShowsItsLastPixel) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  Quote(view->Attr.Instrument).preSettle = 3000000;
  struct Case {
    const char *name;
    int32_t step;
    bool lastShown;
  } cases[] = {{"flat", 0, true}, {"rising", 1000, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SetToday(view, Minutes(4, 3000000, c.step));
    const auto pixels = Paint(view);
    const ChartPoint &last = Today(view).PricePoints()[3];
    EXPECT_EQ(At(*pixels, last.x, last.y) == Entry(44), c.lastShown);
    EXPECT_NE(At(*pixels, last.x + 1, last.y), Entry(44));
  }
}

// One minute is a single price pixel and no average line.
TEST_F(PaintTest, OneMinuteIsOnePixelWithoutAverage) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  Quote(view->Attr.Instrument).preSettle = 3000000;
  SetToday(view, Minutes(1, 3000000));
  const auto pixels = Paint(view);
  const ChartPoint &point = Today(view).PricePoints()[0];
  EXPECT_EQ(At(*pixels, point.x, point.y), Entry(44));
  EXPECT_FALSE(AnyIn(*pixels, 0, point.y - 3, pixels->width, point.y + 4, {Entry(45)}));
}

// While overlays are shown the gap between 11:30 and 13:31 is a step:
// along the old price to the new minute, then up.
TEST_F(PaintTest, ATimeGapIsAStepWhileOverlaysAreShown) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  Quote(view->Attr.Instrument).preSettle = 3000000;
  std::vector<TrendMinuteRecord> minutes = Minutes(160, 3000000);
  SetToday(view, minutes);
  Paint(view);
  // The first point whose minute does not follow its predecessor's.
  const ChartPoint *laid = Today(view).PricePoints();
  int gap = 1;
  while (gap < 160 && laid[gap].hour * 60 + laid[gap].minute == laid[gap - 1].hour * 60 + laid[gap - 1].minute + 1) ++gap;
  ASSERT_LT(gap, 160);
  for (size_t i = static_cast<size_t>(gap); i < minutes.size(); ++i) minutes[i].price = 3100000;
  for (const bool overlays : {false, true}) {
    SCOPED_TRACE(overlays ? "overlays" : "none");
    view->OverlayShown = overlays;
    view->Overlays = overlays ? new COverlappedStock : nullptr;
    SetToday(view, minutes);
    const auto pixels = Paint(view);
    const ChartPoint *points = Today(view).PricePoints();
    const int k = gap;
    ASSERT_EQ(points[k - 1].minute, 30);
    ASSERT_EQ(points[k].hour, 13);
    ASSERT_GE(points[k].x - points[k - 1].x, 2);
    const int middle = (points[k - 1].y + points[k].y) / 2;
    EXPECT_EQ(At(*pixels, points[k].x, middle) == Entry(44), overlays);
    EXPECT_EQ(At(*pixels, points[k].x - 1, points[k - 1].y) == Entry(44), overlays);
    view->FreeOverlays();
    view->OverlayShown = false;
  }
}

// ------------------------------------------------------------------ time lines and scales

// Whether a time line's column in the price area is solid (no background
// pixel) or dotted (about every other pixel background).
enum class Stroke { Solid, Dotted, Other };

Stroke StrokeOf(const PixelBuffer &pixels, const TimeGridLine &line) {
  int background = 0;
  int total = 0;
  for (int y = line.yTop + 1; y < line.yBottom - 1; ++y, ++total)
    background += PixelToColor(ReadPixel(pixels, line.x, y)) == Entry(1) ? 1 : 0;
  if (total == 0) return Stroke::Other;
  if (background == 0) return Stroke::Solid;
  return background * 10 >= total * 3 && background * 10 <= total * 7 ? Stroke::Dotted : Stroke::Other;
}

TEST_F(PaintTest, TimeLinesAlternateWithTheMarketsFirstTurn) {
  struct Case {
    const char *name;
    STKPTR instrument;
    int32_t reference;
    int32_t times[3];
    Stroke strokes[3];
  } cases[] = {
      {"futures at 09:00", H(kFutures, kDayFuture), 3000000, {900, 950, 1000},
       {Stroke::Solid, Stroke::Dotted, Stroke::Solid}},
      {"market 2300 at 09:30", H(kIndexFutures, 0), 36000, {950, 1000, 1050},
       {Stroke::Solid, Stroke::Solid, Stroke::Dotted}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TRendForm *view = Shown(c.instrument);
    Quote(c.instrument).preSettle = c.reference;
    SetToday(view, Minutes(3, c.reference));
    const auto pixels = Paint(view);
    const CTickData &day = Today(view);
    std::vector<const TimeGridLine *> visible;
    for (int32_t k = 0; k < day.TimeGridCount() && visible.size() < 3; ++k)
      if (day.TimeGrid()[k].visible != 0) visible.push_back(&day.TimeGrid()[k]);
    ASSERT_EQ(visible.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(visible[i]->timeValue, c.times[i]) << i;
      EXPECT_EQ(StrokeOf(*pixels, *visible[i]), c.strokes[i]) << i;
    }
  }
}

// The reference line is two pixels thick; the bottom price line has no
// label; prices belong to the first day, percentages to the last.
TEST_F(PaintTest, PriceScaleLabelsAndTheReferenceLine) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  Quote(view->Attr.Instrument).preSettle = 3000000;
  const std::vector<TrendMinuteRecord> history = Minutes(30, 2990000, 500);
  const COLORREF labels[] = {Entry(19), Entry(20), Entry(21)};
  auto hasLabel = [&](const PixelBuffer &pixels, int left, int right, int y) {
    return AnyIn(pixels, left, y - 5, right, y + 7, {labels[0], labels[1], labels[2]});
  };
  for (const int days : {1, 2}) {
    SCOPED_TRACE(days);
    SetToday(view, Minutes(30, 3000000, 1000));
    if (days == 2) view->Trend.AddHistoryDay(history.data(), 30, view->Attr);
    const auto pixels = Paint(view);
    const CTickData &first = *view->Trend.Day(0);
    const CTickData &last = Today(view);
    const int32_t count = first.PriceGridCount();
    ASSERT_GE(count, 3);
    bool sawReference = false;
    for (int32_t k = 0; k < count; ++k) {
      const GridLine &line = first.PriceGrid()[k];
      const GridLine &right = last.PriceGrid()[k];
      const bool labelled = line.visible != 0 && k != count - 1;
      EXPECT_EQ(hasLabel(*pixels, line.xLeft - 60, line.xLeft - 1, line.y), labelled) << k;
      EXPECT_EQ(hasLabel(*pixels, right.xRight + 3, right.xRight + 60, right.y), labelled) << k;
      if (days == 2) {
        EXPECT_FALSE(hasLabel(*pixels, line.xRight + 3, line.xRight + 40, line.y)) << k;
      }
      if (line.kind != kGridReference) continue;
      sawReference = true;
      const int x = FreeColumn(last, (line.xLeft + line.xRight) / 2);
      EXPECT_EQ(At(*pixels, x, line.y), Entry(12));
      EXPECT_EQ(At(*pixels, x, line.y - 1), Entry(12));
      EXPECT_NE(At(*pixels, x, line.y - 2), Entry(12));
    }
    EXPECT_TRUE(sawReference);
  }
}

// History days' value areas take COLOR61, today's the background.
TEST_F(PaintTest, HistoryValueAreasTakeTheirOwnColour) {
  TRendForm *view = Shown(H(kFutures, kDayFuture));
  Quote(view->Attr.Instrument).preSettle = 3000000;
  SetToday(view, Minutes(5, 3000000));
  const std::vector<TrendMinuteRecord> history = Minutes(5, 3000000);
  view->Trend.AddHistoryDay(history.data(), 5, view->Attr);
  const auto pixels = Paint(view);
  for (int32_t i = 0; i < 2; ++i) {
    const CTickData &day = *view->Trend.Day(i);
    const RECT &rect = view->Trend.DayRects()[static_cast<size_t>(i)];
    const int x = FreeColumn(day, (rect.left + rect.right) / 2);
    const COLORREF want = i == 0 ? Entry(61) : Entry(1);
    const int32_t prices = day.PriceGridCount();
    const int32_t volumes = day.VolumeGridCount();
    ASSERT_GE(prices, 2);
    ASSERT_GE(volumes, 2);
    const int priceY = (day.PriceGrid()[prices - 2].y + day.PriceGrid()[prices - 1].y) / 2;
    const int volumeY = (day.VolumeGrid()[volumes - 2].y + day.VolumeGrid()[volumes - 1].y) / 2;
    EXPECT_EQ(At(*pixels, x, priceY), want) << i;
    EXPECT_EQ(At(*pixels, x, volumeY), want) << i;
  }
}

// Futures show open interest on the upper half of the volume lines (all
// lines but the last with the whole-pane setting), never on the bottom line.
TEST_F(PaintTest, OpenInterestLabelsOnTheUpperVolumeLines) {
  TRendForm *view = Shown(H(kFutures, kDayFuture), 0, nullptr, 800, 700);
  Quote(view->Attr.Instrument).preSettle = 3000000;
  SetToday(view, Minutes(20, 3000000, 100));
  struct Case {
    const char *name;
    int32_t property;
    int32_t lastLabelled;
  } cases[] = {{"half the pane", 0, 2}, {"whole pane", 0x2000, 3}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    view->Attr.Property = c.property;
    const auto pixels = Paint(view);
    const CTickData &day = Today(view);
    ASSERT_EQ(day.VolumeGridCount(), 5);
    for (int32_t k = 0; k < 5; ++k) {
      const GridLine &line = day.VolumeGrid()[k];
      const bool want = k <= c.lastLabelled && line.visible != 0;
      EXPECT_EQ(AnyIn(*pixels, line.xRight + 2, line.y - 5, line.xRight + 50, line.y + 7, {Entry(51)}), want) << k;
    }
  }
}

// ------------------------------------------------------------------ volume and lead bars

TEST_F(PaintTest, VolumeBarsRiseFromTheBandBottomInTheirDirection) {
  // A share: no open-interest line crosses the bars.
  TRendForm *view = Shown(H(kShares, trendtest::kShare));
  Quote(view->Attr.Instrument).preClose = 3000;
  std::vector<TrendMinuteRecord> minutes = Minutes(4, 3000);
  minutes[0].price = 3010;  // above the reference
  minutes[1].price = 3020;  // rising
  minutes[2].price = 3005;  // falling
  minutes[3].price = 3005;  // unchanged counts as falling
  struct Case {
    const char *name;
    int32_t property;
    COLORREF colours[4];
  } cases[] = {
      {"neutral", 0, {Entry(33), Entry(33), Entry(33), Entry(33)}},
      {"by direction", 0x1000, {Entry(21), Entry(21), Entry(19), Entry(19)}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    view->Attr.Property = c.property;
    SetToday(view, minutes);
    const auto pixels = Paint(view);
    const CTickData &day = Today(view);
    int32_t top = 0;
    int32_t bottom = 0;
    day.GetVolumeBand(top, bottom);
    for (int k = 0; k < 4; ++k) {
      const ChartPoint &bar = day.VolumeBars()[k];
      ASSERT_LT(bar.y, bottom - 5) << k;
      EXPECT_EQ(At(*pixels, bar.x, bottom - 2), c.colours[k]) << k;
      EXPECT_EQ(At(*pixels, bar.x, bar.y + 1), c.colours[k]) << k;
      EXPECT_NE(At(*pixels, bar.x, bar.y), c.colours[k]) << k;
      EXPECT_NE(At(*pixels, bar.x, bottom - 1), c.colours[k]) << k;
    }
  }
}

// An index's lead bars go up from the reference in COLOR21 when more
// members rise, down in COLOR19 when more fall.
TEST_F(PaintTest, LeadBarsOfAnIndex) {
  TRendForm *view = Shown(H(kShares, kIndexA));
  Quote(view->Attr.Instrument).preClose = 300000;
  std::vector<TrendMinuteRecord> minutes = Minutes(3, 300000);
  minutes[1].counter2 = 250;
  minutes[1].counter3 = 50;
  minutes[2].counter2 = 20;
  minutes[2].counter3 = 280;
  SetToday(view, minutes);
  const auto pixels = Paint(view);
  const CTickData &day = Today(view);
  ASSERT_NE(day.LeadPoints(), nullptr);
  const ChartPoint *lead = day.LeadPoints();
  struct Case {
    int k;
    COLORREF colour;
  } cases[] = {{2, Entry(21)}, {3, Entry(19)}};
  for (const Case &c : cases) {
    ASSERT_GT(std::abs(lead[c.k].y - lead[0].y), 6) << c.k;
    const int middle = (lead[0].y + lead[c.k].y) / 2;
    EXPECT_EQ(At(*pixels, lead[c.k].x, middle), c.colour) << c.k;
  }
}

// ------------------------------------------------------------------ own marks

class MarkTest : public PaintTest {
 protected:
  // A view of x1509 (divisor 100) whose prices run from 29.00 to 31.00.
  TRendForm *MarkedView() {
    TRendForm *view = Shown(H(kFutures, kEarlyAfternoon));
    Quote(view->Attr.Instrument).preSettle = 3000;
    std::vector<TrendMinuteRecord> minutes = Minutes(3, 2900);
    minutes[1].price = 3100;
    minutes[2].price = 3000;
    SetToday(view, minutes);
    return view;
  }
  static ChartPositionMark Position(int32_t thousandths, char direction = '0') {
    ChartPositionMark mark{};
    mark.Direction = direction;
    mark.Volume = 2;
    mark.AveragePrice = thousandths;
    mark.ContractValue = 10;
    return mark;
  }
  static ChartOrderMark Order(int32_t thousandths, int32_t volume) {
    ChartOrderMark mark{};
    mark.Direction = '0';
    mark.OffsetFlag = '0';
    mark.TotalVolume = volume;
    mark.LimitPrice = thousandths;
    return mark;
  }
};

// A position at 30.50 (thousandths 30500) sits at the stored price 3050;
// its box lies above the line unless the line is within 15 pixels of the
// pane's title room.
TEST_F(MarkTest, PositionMarksSitAtTheirStoredPriceWithTheBoxAboveOrBelow) {
  TRendForm *view = MarkedView();
  struct Case {
    const char *name;
    int32_t thousandths;
  } cases[] = {{"middle", 30000}, {"near the top", 30950}};
  bool sawAbove = false;
  bool sawBelow = false;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    view->PositionMarks[0] = Position(c.thousandths);
    const auto pixels = Paint(view);
    const CTickData &day = Today(view);
    const int32_t y = day.ValueToY(c.thousandths / 10);
    const int x = view->ChartRect.left + day.LeftMargin() + 20;
    EXPECT_EQ(At(*pixels, x, y), Entry(45));
    const bool above = y - view->PaneRect[0].top - 18 > 15;
    (above ? sawAbove : sawBelow) = true;
    const RECT &pane = view->PaneRect[0];
    const int boxRight = pane.right - day.RightMargin();
    const int edge = above ? y - 16 : y + 15;
    const int other = above ? y + 15 : y - 16;
    EXPECT_TRUE(AnyIn(*pixels, boxRight - 150, edge, boxRight, edge + 1, {Entry(45)}));
    EXPECT_FALSE(AnyIn(*pixels, boxRight - 150, other, boxRight, other + 1, {Entry(45)}));
  }
  EXPECT_TRUE(sawAbove && sawBelow);
}

// Order marks need a volume in the first entry; none are drawn on a
// history day or with the marks hidden.
TEST_F(MarkTest, OrderMarksNeedTheFirstEntryAndToday) {
  TRendForm *view = MarkedView();
  struct Case {
    const char *name;
    int32_t firstVolume;
    int32_t property;
    bool drawn;
  } cases[] = {
      {"first entry filled", 3, 0, true},
      {"first entry empty", 0, 0, false},
      {"marks hidden", 3, 0x4000, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    view->OrderMarks[0] = Order(29500, c.firstVolume);
    view->OrderMarks[1] = Order(29500, 4);
    view->Attr.Property = c.property;
    const auto pixels = Paint(view);
    const CTickData &day = Today(view);
    const int32_t y = day.ValueToY(2950);
    const int left = view->ChartRect.left + day.LeftMargin() + 60;
    EXPECT_EQ(AnyIn(*pixels, left, y, view->ChartRect.right - day.RightMargin(), y + 1, {Entry(44)}), c.drawn);
  }
}

// The profit of a long position of 2 lots at 30.00 with a multiplier of
// 10: COLOR03 for a profit or no last price, COLOR02 for a loss.
TEST_F(MarkTest, PositionProfitColour) {
  TRendForm *view = MarkedView();
  view->PositionMarks[0] = Position(30000);
  struct Case {
    const char *name;
    int32_t last;
    COLORREF shown;
    COLORREF absent;
  } cases[] = {
      {"profit", 3100, Entry(3), Entry(2)},
      {"loss", 2950, Entry(2), Entry(3)},
      {"no last price", 0, Entry(3), Entry(2)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Quote(view->Attr.Instrument).last = c.last;
    const auto pixels = Paint(view);
    const CTickData &day = Today(view);
    const int32_t y = day.ValueToY(3000);
    const int right = view->PaneRect[0].right - day.RightMargin();
    EXPECT_TRUE(AnyIn(*pixels, right - 150, y - 16, right, y + 16, {c.shown}));
    EXPECT_FALSE(AnyIn(*pixels, right - 150, y - 16, right, y + 16, {c.absent}));
  }
}

// ------------------------------------------------------------------ title strip

// The basis of an index future against 000300 (index minus future), in
// COLOR21 above 0 and COLOR19 otherwise ("---" without prices).
TEST_F(PaintTest, TheBasisOfAnIndexFuture) {
  const STKPTR index = H(kShares, kBasisIndex);
  struct Case {
    const char *name;
    STKPTR instrument;
    int32_t future;
    int32_t indexLast;
    int32_t indexClose;
    COLORREF shown;  // kNone: no basis at all
  } cases[] = {
      {"index above", H(kIndexFutures, 0), 36000, 361000, 0, Entry(21)},
      {"index below", H(kIndexFutures, 0), 36200, 361000, 0, Entry(19)},
      {"index from its close", H(kIndexFutures, 0), 36000, 0, 362000, Entry(21)},
      {"no prices", H(kIndexFutures, 0), 0, 0, 362000, Entry(19)},
      {"not an index future", H(kFutures, kDayFuture), 36000, 361000, 0, kNone},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The side panel shown: no title quote line beside the basis.
    MVCDATA_16 *data = Record(0);
    data->InfoVisible = 1;
    TRendForm *view = Shown(c.instrument, 0, data);
    Quote(c.instrument).preSettle = 36000;
    SetToday(view, Minutes(3, 36000));
    Quote(c.instrument).last = c.future;
    Quote(index).last = c.indexLast;
    Quote(index).preClose = c.indexClose;
    const auto pixels = Paint(view);
    const TitleAnchor &title = Today(view).Titles()[kDayTitle];
    const bool rising = AnyIn(*pixels, title.x, title.y, view->ChartRect.right, title.y + 16, {Entry(21)});
    const bool falling = AnyIn(*pixels, title.x, title.y, view->ChartRect.right, title.y + 16, {Entry(19)});
    EXPECT_EQ(rising, c.shown == Entry(21));
    EXPECT_EQ(falling, c.shown == Entry(19));
  }
}

// The spread legend stops at the overlay button of the previous paint: the
// first paint (no button yet) shows only "叠加", the next the overlay's
// spread in its slot colour.
TEST_F(PaintTest, TheSpreadLegendFitsLeftOfTheOverlayButton) {
  // The side panel shown: no title quote line beside the legend.
  MVCDATA_16 *data = Record(0);
  data->InfoVisible = 1;
  TRendForm *view = Shown(H(kFutures, kEarlyAfternoon), 0, data);
  Quote(view->Attr.Instrument).preSettle = 3000;
  SetToday(view, Minutes(3, 3000));
  const STKPTR other = H(kFutures, kDayFuture);
  Quote(other).last = 2900;
  view->Overlays = new COverlappedStock;
  view->Overlays->Stock = other;
  view->OverlayShown = true;
  view->OverlayButtonRect = RECT{0, 0, 0, 0};
  auto titleHas = [&](const PixelBuffer &pixels, COLORREF colour) {
    const TitleAnchor &title = Today(view).Titles()[kDayTitle];
    return AnyIn(pixels, view->LegendX, title.y, view->ChartRect.right, title.y + 16, {colour});
  };
  const auto first = Paint(view);
  EXPECT_TRUE(titleHas(*first, Entry(30)));
  EXPECT_FALSE(titleHas(*first, Entry(6)));
  ASSERT_GT(view->OverlayButtonRect.left, view->LegendX);
  const auto second = Paint(view);
  EXPECT_TRUE(titleHas(*second, Entry(6)));
  EXPECT_TRUE(titleHas(*second, Entry(21)));  // 30.00 - 2900 / 1000 > 0
}

// With the cross-hair on, the spread is the difference of the two lines at
// the cursor, "---" where either has no point; off, that of the quotes.
TEST_F(PaintTest, TheSpreadAtTheCursor) {
  TRendForm *view = Shown(H(kFutures, kEarlyAfternoon));
  Quote(view->Attr.Instrument).preSettle = 3000;
  const STKPTR other = H(kFutures, kDayFuture);
  view->Overlays = new COverlappedStock;
  view->Overlays->Stock = other;
  view->OverlayShown = true;
  struct Case {
    const char *name;
    bool crossHair;
    bool onPoint;
    COLORREF colour;
  } cases[] = {
      {"quotes: 30.00 - 35.00", false, false, Entry(19)},
      {"cursor on a minute: 30.00 - 2.00", true, true, Entry(21)},
      {"cursor past the minutes", true, false, Entry(19)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SetToday(view, Minutes(3, 3000));
    const std::vector<TrendMinuteRecord> overlay = Cumulative(Minutes(3, 2000));  // 2.000
    ASSERT_GT(view->Trend.SetOverlayData(overlay.data(), 3, other, 0), 0);
    Quote(other).last = 35000;
    Paint(view);  // places the overlay button the legend is bounded by
    const CTickData &day = Today(view);
    view->CrossHair = c.crossHair;
    view->MouseX = c.onPoint ? day.PricePoints()[1].x : view->ChartRect.right - 100;
    const auto pixels = Paint(view);
    const TitleAnchor &title = day.Titles()[kDayTitle];
    const int right = view->OverlayButtonRect.left;
    const COLORREF otherColour = c.colour == Entry(21) ? Entry(19) : Entry(21);
    EXPECT_TRUE(AnyIn(*pixels, view->LegendX, title.y, right, title.y + 16, {c.colour}));
    EXPECT_FALSE(AnyIn(*pixels, view->LegendX, title.y, right, title.y + 16, {otherColour}));
    view->CrossHair = false;
  }
}

// ------------------------------------------------------------------ estimated delivery

TEST_F(PaintTest, TheEstimatedDeliveryBoxOfADeliveryContract) {
  struct Case {
    const char *name;
    STKPTR instrument;
    int32_t settle;
    bool shown;
  } cases[] = {
      {"delivery contract", H(kIndexFutures, kDeliveryFuture), 36150, true},
      {"a multiple of 100", H(kIndexFutures, kDeliveryFuture), 36100, false},
      {"another code", H(kIndexFutures, 0), 36125, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The side panel shown: no title quote line beside the basis.
    MVCDATA_16 *data = Record(0);
    data->InfoVisible = 1;
    TRendForm *view = Shown(c.instrument, 0, data);
    Quote(c.instrument).preSettle = 36000;
    Quote(c.instrument).settle = c.settle;
    std::vector<TrendMinuteRecord> minutes = Minutes(3, 35800, 200);
    SetToday(view, minutes);
    const auto pixels = Paint(view);
    const CTickData &day = Today(view);
    const int32_t y = day.ValueToY(c.settle);
    const int boxLeft = view->ChartRect.right - day.RightMargin();
    EXPECT_EQ(At(*pixels, boxLeft, y) == Entry(45), c.shown);
    EXPECT_EQ(AnyIn(*pixels, boxLeft + 2, y - 20, view->ChartRect.right - 1, y + 20, {Entry(45)}), c.shown);
  }
}

// ------------------------------------------------------------------ title-strip buttons

TEST_F(PaintTest, TitleButtonsByPanelAndOptions) {
  GetOptionsDataCenter()->BuildOptionChains();
  ASSERT_TRUE(GetOptionsDataCenter()->IsUnderlying(H(kShares, kBasisIndex)));
  struct Case {
    const char *name;
    STKPTR instrument;
    int panel;  // 0 hidden, 1 right, 2 left
    int width;
    int32_t overlayFromRight;  // 0: no button
    int32_t optionFromRight;
  } cases[] = {
      {"no options, panel hidden", H(kFutures, kDayFuture), 0, 800, 140, 0},
      {"no options, panel right", H(kFutures, kDayFuture), 1, 800, 120, 0},
      {"no options, panel left", H(kFutures, kDayFuture), 2, 800, 140, 0},
      {"options, panel hidden", H(kShares, kBasisIndex), 0, 800, 200, 140},
      {"options, panel right", H(kShares, kBasisIndex), 1, 800, 180, 120},
      // The title quote line of the hidden side panel passes the option button.
      {"too narrow for the overlay button", H(kShares, kBasisIndex), 0, 300, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    MVCDATA_16 *data = Record(0);
    data->InfoVisible = c.panel != 0 ? 1 : 0;
    TRendForm *view = Shown(c.instrument, 0, data, c.width, 400);
    if (c.panel == 2) view->Attr.Property |= 0x04;
    view->OverlayButtonRect = RECT{1, 1, 2, 2};
    view->OptionButtonRect = RECT{1, 1, 2, 2};
    SetToday(view, Minutes(3, 3000));
    Paint(view);
    const int32_t right = view->ChartRect.right;
    if (c.overlayFromRight != 0) {
      EXPECT_EQ(view->OverlayButtonRect.left, right - c.overlayFromRight);
      EXPECT_EQ(view->OverlayButtonRect.top, 3);
      EXPECT_GT(view->OverlayButtonRect.right, view->OverlayButtonRect.left);
    } else {
      EXPECT_EQ(view->OverlayButtonRect.right, 0);
    }
    if (c.optionFromRight != 0 && right - c.optionFromRight >= view->ChartRect.left + 143) {
      EXPECT_EQ(view->OptionButtonRect.left, right - c.optionFromRight);
    } else {
      // Not drawn (no options), or passed by the title quote line of a
      // hidden side panel: no place is left to click.
      EXPECT_EQ(view->OptionButtonRect.right, 0);
    }
  }
}

// Buttons that are not drawn leave no place to click: 商品叠加 on the tick
// chart, 查看期权 for an instrument without options.
TEST_F(PaintTest, HiddenTitleButtonsLeaveNoPlaceToClick) {
  GetOptionsDataCenter()->BuildOptionChains();
  TRendForm *tick = ShownInTickMode(H(kFutures, kDayFuture));
  tick->OverlayButtonRect = RECT{400, 3, 460, 16};
  tick->PaintTickChart();
  EXPECT_EQ(tick->OverlayButtonRect.right, 0);

  TRendForm *plain = Shown(H(kFutures, kDayFuture), 0, nullptr, 800, 400);
  ASSERT_FALSE(GetOptionsDataCenter()->IsUnderlying(plain->Attr.Instrument));
  plain->OptionButtonRect = RECT{500, 3, 560, 16};
  SetToday(plain, Minutes(3, 3000));
  Paint(plain);
  EXPECT_EQ(plain->OptionButtonRect.right, 0);
  EXPECT_GT(plain->OverlayButtonRect.right, 0);
}

// ------------------------------------------------------------------ empty set and progress

TEST_F(PaintTest, WithoutDaysOnlyBackgroundAndProgressAreDrawn) {
  TRendForm *view = Shown(H(kFutures, kDayFuture), 0, nullptr, 400, 300);
  ASSERT_EQ(view->ChartRect.right - view->ChartRect.left, 400);
  view->Trend.DeleteAllDays();
  view->LegendX = 77;
  view->OverlayButtonRect = RECT{5, 6, 7, 8};
  view->LoadPercent = 37;
  view->CrossX = 9;
  view->PaintTrendChart();
  const auto pixels = BitmapPixels(view->ChartBitmap);
  EXPECT_EQ(At(*pixels, 147, 10), Entry(33));
  EXPECT_NE(At(*pixels, 148, 10), Entry(33));
  EXPECT_EQ(At(*pixels, 200, 150), Entry(1));
  EXPECT_EQ(view->LegendX, 77);
  EXPECT_EQ(view->OverlayButtonRect.left, 5);
  EXPECT_EQ(view->CrossX, 0);
  view->LoadPercent = 100;
}

// ------------------------------------------------------------------ tick chart

class TickPaintTest : public PaintTest {
 protected:
  static TickRecord Trade(int hour, int minute, int second, int32_t price, double volume) {
    TickRecord t{};
    t.time = PackedSecondStamp::Make(12, 14, static_cast<uint32_t>(hour), static_cast<uint32_t>(minute),
                                     static_cast<uint32_t>(second));
    t.direction = 1;
    t.price = price;
    t.volume = volume;
    return t;
  }
  // The tick chart of these trades, laid out and painted.
  static std::shared_ptr<PixelBuffer> PaintTicks(TRendForm *view, const std::vector<TickRecord> &trades) {
    view->Tick.FirstTick = -1;
    EXPECT_TRUE(view->Tick.LoadTicks(trades.data(), static_cast<int32_t>(trades.size()), view->Attr.Instrument));
    view->Tick.SetLayout(view->ChartRect, 60, 50, kTrendTitleHeight, kTrendAxisHeight);
    view->Tick.Layout(view->Attr.Instrument, view->Attr.Property);
    view->PaintTickChart();
    return BitmapPixels(view->ChartBitmap);
  }
  // Starts of the runs of COLOR30 columns in the time-label row, runs
  // closer than 6 pixels joined.
  static std::vector<int> LabelStarts(const PixelBuffer &pixels, int top) {
    std::vector<int> starts;
    int lastX = -100;
    for (int x = 0; x < pixels.width; ++x) {
      if (!AnyIn(pixels, x, top, x + 1, top + 14, {Entry(30)})) continue;
      if (x - lastX > 6) starts.push_back(x);
      lastX = x;
    }
    return starts;
  }
};

TEST_F(TickPaintTest, TheBottomPriceLineSpansTheWholeChart) {
  TRendForm *view = ShownInTickMode(H(kFutures, kDayFuture));
  Quote(view->Attr.Instrument).preSettle = 3000000;
  std::vector<TickRecord> trades;
  for (int i = 0; i < 20; ++i) trades.push_back(Trade(9, 30, i, 3000000 + 1000 * (i % 5), 10.0 * (i + 1)));
  const auto pixels = PaintTicks(view, trades);
  const _Tick &tick = view->Tick;
  ASSERT_GE(tick.PriceGridCount, 2);
  const GridLine &bottom = tick.PriceGrid[static_cast<size_t>(tick.PriceGridCount - 1)];
  for (const int x : {static_cast<int>(view->ChartRect.left), static_cast<int>(view->ChartRect.right - 1),
                      bottom.xLeft - 10}) {
    EXPECT_EQ(At(*pixels, x, bottom.y), Entry(14)) << x;
    EXPECT_EQ(At(*pixels, x, bottom.y - 1), Entry(14)) << x;
  }
  const GridLine &upper = tick.PriceGrid[0];
  EXPECT_NE(At(*pixels, view->ChartRect.left, upper.y), Entry(12));
}

// A label at each new ten-minute mark, one per minute and none closer than
// the width of "00:00" to the last.
TEST_F(TickPaintTest, TimeLabelsAtTenMinuteMarks) {
  TRendForm *view = ShownInTickMode(H(kFutures, kDayFuture));
  Quote(view->Attr.Instrument).preSettle = 3000000;
  auto trades = [](int between, int minute) {
    std::vector<TickRecord> t;
    t.push_back(Trade(9, 59, 50, 3000000, 10));
    t.push_back(Trade(10, 0, 5, 3001000, 20));
    t.push_back(Trade(10, 0, 40, 3002000, 30));
    for (int i = 0; i < between; ++i) t.push_back(Trade(10, minute, 41 + i % 19, 3001000, 40.0 + i));
    t.push_back(Trade(10, 10, 0, 3003000, 500));
    for (int i = 0; i < 3; ++i) t.push_back(Trade(10, 11, i, 3003000, 600.0 + i));
    return t;
  };
  struct Case {
    const char *name;
    int between;
    int minute;
    size_t labels;
  } cases[] = {
      {"10:10 far from 10:00", 30, 5, 2},
      {"10:10 close to 10:00", 0, 5, 1},
      {"many trades of 10:00 take one label", 30, 0, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const auto pixels = PaintTicks(view, trades(c.between, c.minute));
    const _Tick &tick = view->Tick;
    ASSERT_EQ(tick.FirstTick, 0);
    const std::vector<int> starts = LabelStarts(*pixels, tick.GetVolumeInnerRect().bottom + 1);
    ASSERT_EQ(starts.size(), c.labels);
    const int x = tick.PricePoints[1].x;
    EXPECT_GE(starts[0], x);
    EXPECT_LE(starts[0], x + 3);
  }
}

// One trade is a single price pixel without time labels; a hidden volume
// pane drops the bars, scales, open interest and legends of volume.
TEST_F(TickPaintTest, OneTradeAndAHiddenVolumePane) {
  TRendForm *view = ShownInTickMode(H(kFutures, kDayFuture));
  Quote(view->Attr.Instrument).preSettle = 3000000;
  view->Tick.PriceRatio = 1.0f;
  const auto pixels = PaintTicks(view, {Trade(10, 0, 5, 3001000, 20)});
  const _Tick &tick = view->Tick;
  ASSERT_EQ(tick.VisibleTickCount, 1);
  const ChartPoint &point = tick.PricePoints[0];
  EXPECT_EQ(At(*pixels, point.x, point.y), Entry(44));
  EXPECT_EQ(At(*pixels, point.x + 1, point.y), Entry(1));
  EXPECT_FALSE(AnyIn(*pixels, 0, 0, pixels->width, pixels->height, {Entry(33), Entry(51)}));
  const RECT inner = tick.GetInnerBounds();
  EXPECT_FALSE(AnyIn(*pixels, inner.left, inner.bottom + 1, inner.right, pixels->height, {Entry(30)}));
}

TEST_F(TickPaintTest, ScrollStepsMoveTheFirstTrade) {
  TRendForm *view = ShownInTickMode(H(kFutures, kDayFuture));
  using Step = void (TRendForm::*)();
  struct Case {
    const char *name;
    Step step;
    int32_t capacity;
    int32_t first;
    int32_t want;
  } cases[] = {
      {"back", &TRendForm::ScrollTicksBack, 200, 900, 700},
      {"back to the start", &TRendForm::ScrollTicksBack, 200, 150, 0},
      {"forward past the end", &TRendForm::ScrollTicksForward, 200, 900, 1099},
      {"forward", &TRendForm::ScrollTicksForward, 200, 500, 700},
      {"half back", &TRendForm::ScrollTicksHalfBack, 201, 500, 400},
      {"half back to the start", &TRendForm::ScrollTicksHalfBack, 200, 50, 0},
      {"half forward past the end", &TRendForm::ScrollTicksHalfForward, 200, 950, 1049},
      {"half forward", &TRendForm::ScrollTicksHalfForward, 201, 100, 200},
  };
  // The refresh that follows each step is held back, so that the step's own
  // result shows.
  view->RescalePending = 1;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    view->Tick.TickCount = 1000;
    view->Tick.VisibleCapacity = c.capacity;
    view->Tick.FirstTick = c.first;
    (view->*c.step)();
    EXPECT_EQ(view->Tick.FirstTick, c.want);
  }
  view->RescalePending = 0;
}

}  // namespace
}  // namespace dynformtest
