// The K-line chart's geometry and painting: visible bars and bar centres by
// zoom level, the frame lines, the ex-rights arrowheads, the zone shading,
// the candle bodies, the title-row links and progress bar, and the screen
// composition with its cursor overlays.
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

#include "chart/Drawline/Drawline.h"
#include "chart/Techfm/TechfmGeometry.h"
#include "core/base/Memory.h"
#include "core/env/SchemeFont.h"
#include "platform/gdi/Text.h"
#include "market/store/WeightRecord.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/user/Paint.h"
#include "platform/user/WindowCapture.h"
#include "tests/chart/techfm/TechFormFixture.h"
#include "views/cmdbox/MVCmdBox.h"

namespace techfmtest {
namespace {

COLORREF CanvasPixel(const TTechForm *chart, int x, int y) {
  BYTE r = 0, g = 0, b = 0;
  chart->Canvas.GetPixel(x, y, &r, &g, &b);
  return RGB(r, g, b);
}

// n day bars from 2015-03-02 on, each rising from 10.00 + i to 10.50 + i
// (price divisor 100 of the test futures), as the chart's bars and axis.
void GiveBars(TTechForm *chart, uint32_t n) {
  // In place of what the first show loaded.
  MemFree(chart->Bars);
  MemFree(chart->TimeAxis);
  chart->Bars = static_cast<KLineRecord *>(MemAlloc(sizeof(KLineRecord) * n));
  chart->TimeAxis = static_cast<uint32_t *>(MemAlloc(sizeof(uint32_t) * n));
  for (uint32_t i = 0; i < n; ++i) chart->Bars[i] = KLineRecord{};
  PackedMinuteStamp day = PackedMinuteStamp::Make(2015, 3, 2);
  for (uint32_t i = 0; i < n; ++i) {
    KLineRecord &k = chart->Bars[i];
    k.time = day;
    k.open = static_cast<int32_t>(1000 + 100 * i);
    k.close = k.open + 50;
    k.low = k.open - 20;
    k.high = k.close + 20;
    k.volume = 100;
    chart->TimeAxis[i] = day.value;
    day.NextDay();
  }
  chart->BarCount = n;
  chart->TimeAxisCount = n;
}

// A shown chart of the futures instrument with n bars, its main indicator
// calculated over them.
TTechForm *ShownChart(TechFormTest &, TTechForm *chart, uint32_t n) {
  chart->AfterShow();
  if (n != 0) GiveBars(chart, n);
  if (chart->PaneIndex[0] != nullptr && n != 0) {
    chart->PaneIndex[0]->Calculate(nullptr, chart->SeriesCode, 0, 0, chart->Attr.Instrument.GetNameRecord(),
                                   chart->Bars, chart->BarCount, true, false);
  }
  return chart;
}

COLORREF Blend(COLORREF under, COLORREF over, int alpha) {
  const auto mix = [alpha](int u, int o) { return (o * alpha + u * (255 - alpha)) / 255; };
  return RGB(mix(GetRValue(under), GetRValue(over)), mix(GetGValue(under), GetGValue(over)),
             mix(GetBValue(under), GetBValue(over)));
}

bool Near(COLORREF a, COLORREF b, int tolerance) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// ------------------------------------------------------------------ geometry

TEST_F(TechFormTest, VisibleBarsFollowTheZoomTables) {
  // 800 pixels less the 61-pixel scale: a plot 739 pixels wide.
  struct Case {
    int32_t zoom;
    uint32_t axis;
    int32_t firstBar;
    int32_t property;
    uint32_t first;
    int visible;
  };
  const Case cases[] = {
      {0, 5000, -1, 0, 5000 - 1374, 1374},  // two bars a pixel
      {0, 1000, -1, 0, 0, 1000},            // the whole axis fits
      {8, 5000, -1, 0, 5000 - 687, 687},    // a bar a pixel
      {16, 5000, -1, 0, 5000 - 114, 114},   // pitch 6
      {28, 5000, -1, 0, 5000 - 24, 24},     // pitch 28
      {28, 5000, 100, 0, 100, 26},          // a fixed first bar: the plot's count
      {28, 110, 100, 0, 100, 10},           // capped by the axis
      {16, 5000, -1, 0x20, 5000 - 124, 124},  // scale hidden: 800 pixels
      {16, 5000, -1, 0x40, 5000 - 114, 114},  // scale on the right
  };
  for (const Case &c : cases) {
    TTechForm *chart = Make(Record(1), H(1, 1), 800, 600, c.property);
    chart->AfterShow();
    chart->ZoomLevel = c.zoom;
    chart->FirstBar = c.firstBar;
    chart->TimeAxisCount = c.axis;
    EXPECT_EQ(chart->FirstVisibleBar(), c.first) << c.zoom << " " << c.axis;
    EXPECT_EQ(chart->VisibleBarCount(), c.visible) << c.zoom << " " << c.axis;
    chart->TimeAxisCount = 0;
  }
}

TEST_F(TechFormTest, BarCentresStepByThePitchFromThePlotLeft) {
  struct Case {
    int32_t zoom;
    int32_t property;
    int position;
    int x;
  };
  const Case cases[] = {
      {8, 0, 0, 61},       // 61 + 0.5
      {8, 0, 5, 66},       // 61 + 5 + 0.5
      {16, 0, 0, 64},      // 61 + 2.5 + 1
      {16, 0, 3, 82},      // 61 + 18 + 2.5 + 1 = 82.5
      {28, 0, 1, 104},     // 61 + 28 + 12.5 + 3 = 104.5
      {28, 0x20, 1, 43},   // scale hidden: from 0
      {28, 0x40, 0, 15},   // scale on the right: from 0
      {0, 0, 3, 62},       // 61 + 1.5 + 0.25
      {11, 0, 2, 65},      // 61 + 1.6 x 2 + 0.75 + 0.1 = 65.05
  };
  for (const Case &c : cases) {
    TTechForm *chart = Make(Record(1), H(1, 1), 800, 600, c.property);
    chart->AfterShow();
    chart->ZoomLevel = c.zoom;
    chart->FirstBar = 0;
    EXPECT_EQ(chart->BarCentreX(c.position), c.x) << c.zoom << " " << c.position;
  }
}

TEST_F(TechFormTest, ThePositionUnderAPixelCountsWholePitches) {
  TTechForm *chart = Make(Record(1));
  chart->AfterShow();
  chart->ZoomLevel = 16;
  chart->FirstBar = 10;
  chart->TimeAxisCount = 20;
  const std::pair<int, int> cases[] = {{61, 10}, {66, 10}, {67, 11}, {61 + 6 * 9, 19}, {61 + 6 * 10, -1}};
  for (const auto &[x, position] : cases) EXPECT_EQ(chart->PositionAt(x), position) << x;
  chart->TimeAxisCount = 0;
}

TEST_F(TechFormTest, TheDarkTestWeighsTheBackgroundsComponents) {
  // 299 r + 587 g + 114 b below 127001 is dark.
  const struct {
    COLORREF colour;
    bool dark;
  } cases[] = {
      {RGB(0, 0, 0), true},    {RGB(255, 255, 255), false}, {RGB(0, 0, 255), true}, {RGB(255, 0, 0), true},
      {RGB(0, 216, 0), true},  // 126792
      {RGB(1, 216, 0), false},  // 127091
      {RGB(0, 217, 0), false},  // 127379
  };
  for (const auto &c : cases) {
    ColorTable[0] = static_cast<int32_t>(c.colour);
    EXPECT_EQ(TTechForm::IsDarkBackground(), c.dark) << std::hex << c.colour;
  }
}

TEST_F(TechFormTest, TheMainRangeGetsItsMarginsAndSubPanesNone) {
  // Value height h = pane height - 3: margins 2% above and 3% below, at
  // least 7 and 14 pixels; swapped when the coordinates are reversed.
  // The main pane takes 70% of the height between title and axis rows.
  const struct {
    int height;
    int valueHeight;
    bool reversed;
    double top;
    double bottom;
  } cases[] = {
      {600, 393, false, 0.02, 14.0 / 393},  // 7.86 pixels above, 11.79 below
      {600, 393, true, 14.0 / 393, 0.02},
      {200, 113, false, 7.0 / 113, 14.0 / 113},
      {200, 113, true, 14.0 / 113, 7.0 / 113},
      {1000, 673, false, 0.02, 0.03},       // 13.46 and 20.19 pixels
  };
  for (const auto &c : cases) {
    TTechForm *chart = ShownChart(*this, Make(Record(2, {"K", "VOL"}), H(1, 1), 800, c.height), 10);
    chart->FirstBar = 0;
    chart->ZoomLevel = 28;
    chart->N37->Checked = c.reversed;
    const RECT value = chart->ValueRect(0);
    ASSERT_EQ(value.bottom - value.top, c.valueHeight);
    double min = 0, max = 0;
    ASSERT_TRUE(chart->PaneIndex[0]->GetValueRange(value, 0, static_cast<uint32_t>(chart->VisibleBarCount()),
                                                   reinterpret_cast<const PackedMinuteStamp *>(chart->TimeAxis),
                                                   chart->TimeAxisCount, chart->Bars, chart->BarCount, &min, &max,
                                                   c.reversed, true));
    chart->PaintTechChart();
    const double span = (max - min) / (1 - c.top - c.bottom);
    EXPECT_NEAR(chart->PaneRange[0][0], min - c.bottom * span, 1e-9) << c.height << c.reversed;
    EXPECT_NEAR(chart->PaneRange[0][1], max + c.top * span, 1e-9) << c.height << c.reversed;
    // The volume pane keeps its own range: none drawn without a calculation.
    EXPECT_EQ(chart->PaneRange[1][0], 0);
    EXPECT_EQ(chart->PaneRange[1][1], 0.0001);
  }
}

// ------------------------------------------------------------------ frame lines

TEST_F(TechFormTest, FrameLinesRunUnderTheTitleOverTheAxisBesideTheScaleAndUnderEachPane) {
  TTechForm *chart = ShownChart(*this, Make(Record(3, {"K", "VOL", "MACD"})), 0);
  chart->PaintTechChart();
  const COLORREF line = Scheme(13);
  const COLORREF background = Scheme(0);
  for (int x : {300, 500, 799}) {
    EXPECT_EQ(CanvasPixel(chart, x, 18), line) << x;
    EXPECT_EQ(CanvasPixel(chart, x, 600 - 16), line) << x;
    EXPECT_EQ(CanvasPixel(chart, x, chart->PaneRect[0].bottom), line) << x;
    EXPECT_EQ(CanvasPixel(chart, x, chart->PaneRect[1].bottom), line) << x;
    EXPECT_EQ(CanvasPixel(chart, x, 19), background) << x;
  }
  for (int y : {18, 100, 300, 599}) EXPECT_EQ(CanvasPixel(chart, 61, y), line) << y;
  EXPECT_EQ(CanvasPixel(chart, 61, 10), background);
  EXPECT_EQ(CanvasPixel(chart, 62, 300), background);
}

TEST_F(TechFormTest, AHiddenScaleHasNoSeparatorAndARightOneStandsAtTheRight) {
  const COLORREF line = Scheme(13);
  {
    TTechForm *chart = ShownChart(*this, Make(Record(1), H(1, 1), 800, 600, 0x20), 0);
    chart->PaintTechChart();
    EXPECT_NE(CanvasPixel(chart, 61, 300), line);
    EXPECT_NE(CanvasPixel(chart, 800 - 61, 300), line);
  }
  {
    TTechForm *chart = ShownChart(*this, Make(Record(1), H(1, 1), 800, 600, 0x40), 0);
    chart->PaintTechChart();
    EXPECT_EQ(CanvasPixel(chart, 800 - 61, 300), line);
    EXPECT_NE(CanvasPixel(chart, 61, 300), line);
  }
}

TEST_F(TechFormTest, WithoutANameRecordTheChartIsOnlyBackground) {
  TTechForm *chart = Make(Record(1), H(1, 200));
  chart->AfterShow();
  chart->PaintTechChart();
  for (auto [x, y] : {std::pair{300, 18}, std::pair{61, 300}, std::pair{400, 584}})
    EXPECT_EQ(CanvasPixel(chart, x, y), Scheme(0)) << x << "," << y;
}

// ------------------------------------------------------------------ time-axis labels

// Columns of the time-axis row holding COLOR30 text.
std::set<int> LabelColumns(const TTechForm *chart) {
  std::set<int> columns;
  const int top = chart->ChartRect.bottom - 16 + 1;
  for (int x = 61 + 1; x < chart->ChartRect.right; ++x)
    for (int y = top; y < chart->ChartRect.bottom; ++y)
      if (CanvasPixel(chart, x, y) == Scheme(29)) columns.insert(x);
  return columns;
}

TEST_F(TechFormTest, DayBarsAreLabelledWhereTheMonthChanges) {
  // Daily bars from 2015-03-02: the first label at position 1 (the long
  // form, 201503), the next at April's first bar, position 30 (short, 04),
  // none in between.
  TTechForm *chart = ShownChart(*this, Make(Record(1)), 60);
  chart->FirstBar = 0;
  chart->ZoomLevel = 16;
  chart->PaintTechChart();
  const std::set<int> columns = LabelColumns(chart);
  ASSERT_FALSE(columns.empty());
  const auto near = [&](int centre, int reach) {
    for (int x : columns)
      if (std::abs(x - centre) <= reach) return true;
    return false;
  };
  EXPECT_TRUE(near(chart->BarCentreX(1), 30));
  EXPECT_TRUE(near(chart->BarCentreX(30), 10));
  EXPECT_FALSE(near(chart->BarCentreX(15), 20));
  EXPECT_FALSE(near(chart->BarCentreX(45), 20));
  // The long label is wider than the short one.
  int longWidth = 0, shortWidth = 0;
  for (int x : columns) (x < chart->BarCentreX(15) ? longWidth : shortWidth)++;
  EXPECT_GT(longWidth, shortWidth);
}

// ------------------------------------------------------------------ ex-rights marks

TEST_F(TechFormTest, AnExRightsDayGetsAnUpwardArrowheadOnTheMainPanesBottom) {
  TTechForm *chart = ShownChart(*this, Make(Record(2, {"K", "VOL"})), 10);
  chart->FirstBar = 0;
  chart->ZoomLevel = 28;
  // An event during bar 5's day (2015-03-07; every calendar day has a bar
  // in this series) marks bar 5.
  chart->ExRights = static_cast<WeightRecord *>(MemAlloc(sizeof(WeightRecord)));
  chart->ExRights[0] = WeightRecord{};
  chart->ExRights[0].date = PackedMinuteStamp::Make(2015, 3, 7, 9, 30);
  chart->ExRightsCount = 1;
  chart->PaintTechChart();
  const int b = chart->PaneRect[0].bottom;
  const int x = chart->BarCentreX(5);
  std::set<std::pair<int, int>> expected;
  const int tips[4] = {9, 8, 6, 4};
  for (int d = -3; d <= 3; ++d) {
    for (int y = b - tips[std::abs(d)] + 1; y <= b - 3; ++y) expected.insert({x + d, y});
  }
  const COLORREF mark = Scheme(19);
  std::set<std::pair<int, int>> found;
  for (int px = x - 14; px <= x + 14; ++px) {
    for (int y = b - 12; y < b; ++y) {
      if (CanvasPixel(chart, px, y) == mark) found.insert({px, y});
    }
  }
  // Other bars' candles may share the colour; compare the arrowhead's box.
  std::set<std::pair<int, int>> inBox;
  for (const auto &p : found) {
    if (p.first >= x - 3 && p.first <= x + 3 && p.second >= b - 9 && p.second <= b - 3) inBox.insert(p);
  }
  EXPECT_EQ(inBox, expected);
  // Bar 4 has no arrowhead.
  EXPECT_NE(CanvasPixel(chart, chart->BarCentreX(4), b - 4), mark);
}

// ------------------------------------------------------------------ zone shading

TEST_F(TechFormTest, TheZoneIsBlendedWithAlpha85BetweenItsBarCentres) {
  TTechForm *chart = ShownChart(*this, Make(Record(1)), 10);
  chart->FirstBar = 0;
  chart->ZoomLevel = 28;
  chart->PaintTechChart();
  const int y = chart->PaneRect[0].top + 30;
  const int inside = (chart->BarCentreX(2) + chart->BarCentreX(3)) / 2;
  const COLORREF before = CanvasPixel(chart, inside, y);
  const COLORREF outside = CanvasPixel(chart, chart->BarCentreX(8) + 5, y);
  chart->ZoneStart = chart->TimeAxis[1];
  chart->ZoneEnd = chart->TimeAxis[6];
  chart->PaintTechChart();
  // The test scheme's background is light: yellow.
  EXPECT_TRUE(Near(CanvasPixel(chart, inside, y), Blend(before, RGB(255, 255, 0), 85), 1))
      << std::hex << CanvasPixel(chart, inside, y);
  EXPECT_EQ(CanvasPixel(chart, chart->BarCentreX(8) + 5, y), outside);
  // Dotted bounds in COLOR33 at both bar centres, from top + 26.
  bool dotted = false;
  for (int dy = 0; dy < 4; ++dy)
    dotted |= CanvasPixel(chart, chart->BarCentreX(1), chart->PaneRect[0].top + 26 + dy) == Scheme(32);
  EXPECT_TRUE(dotted);
  // A dark background shades blue.
  ColorTable[0] = static_cast<int32_t>(RGB(0, 0, 0));
  chart->ZoneStart = chart->ZoneEnd = 0;
  chart->PaintTechChart();
  const COLORREF darkBefore = CanvasPixel(chart, inside, y);
  chart->ZoneStart = chart->TimeAxis[1];
  chart->ZoneEnd = chart->TimeAxis[6];
  chart->PaintTechChart();
  EXPECT_TRUE(Near(CanvasPixel(chart, inside, y), Blend(darkBefore, RGB(0, 0, 255), 85), 1));
}

TEST_F(TechFormTest, AMainPane41PixelsHighHasNoZone) {
  // 18 + 41 + 16: one pane of 41 pixels.
  TTechForm *chart = ShownChart(*this, Make(Record(1), H(1, 1), 800, 75), 10);
  ASSERT_EQ(chart->PaneRect[0].bottom - chart->PaneRect[0].top, 41);
  chart->FirstBar = 0;
  chart->ZoomLevel = 28;
  chart->PaintTechChart();
  std::vector<uint8_t> plain(chart->Canvas.GetBits(), chart->Canvas.GetBits() + chart->Canvas.GetByteSize());
  chart->ZoneStart = chart->TimeAxis[1];
  chart->ZoneEnd = chart->TimeAxis[6];
  chart->PaintTechChart();
  EXPECT_EQ(std::memcmp(plain.data(), chart->Canvas.GetBits(), plain.size()), 0);
}

// ------------------------------------------------------------------ candles

TEST_F(TechFormTest, CandleBodiesStandOnTheBarCentreColumns) {
  for (int32_t zoom : {8, 16, 28}) {
    TTechForm *chart = ShownChart(*this, Make(Record(1)), 10);
    chart->FirstBar = 0;
    chart->ZoomLevel = zoom;
    chart->PaintTechChart();
    const double min = chart->PaneRange[0][0];
    const double max = chart->PaneRange[0][1];
    ASSERT_LT(min, max);
    const RECT value = chart->ValueRect(0);
    for (int i = 0; i < 10; ++i) {
      // The body's middle: (open + close) / 2 = 10.25 + i.
      const double middle = 10.25 + i;
      const int y = static_cast<int>(value.bottom - (middle - min) / (max - min) * (value.bottom - value.top));
      EXPECT_NE(CanvasPixel(chart, chart->BarCentreX(i), y), Scheme(0)) << zoom << " bar " << i;
    }
    // The body spans the bar width around the centre, with background in
    // the gaps on both sides (zoom 16: 5 wide, gap 1; zoom 28: 25 wide,
    // gap 3).
    const int half = static_cast<int>(BarWidthAt(zoom) / 2);
    if (zoom >= 16) {
      const int y = static_cast<int>(value.bottom - (15.25 - min) / (max - min) * (value.bottom - value.top));
      const int x = chart->BarCentreX(5);
      EXPECT_NE(CanvasPixel(chart, x - half + 1, y), Scheme(0)) << zoom;
      EXPECT_NE(CanvasPixel(chart, x + half - 1, y), Scheme(0)) << zoom;
      EXPECT_EQ(CanvasPixel(chart, x - half - 2, y), Scheme(0)) << zoom;
      EXPECT_EQ(CanvasPixel(chart, x + half + 2, y), Scheme(0)) << zoom;
    }
  }
}

// ------------------------------------------------------------------ title row

TEST_F(TechFormTest, LinksStandByTheSidePanelAndHideBehindTheQuoteLine) {
  TTechForm *chart = ShownChart(*this, Make(Record(1)), 0);
  chart->TitleTextWidth = 0;
  chart->DrawOverlayLink(nullptr);
  // No options for the instrument: 商品叠加 moves 60 pixels right.
  EXPECT_EQ(chart->OverlayLinkRect.left, 800 - 265 + 60);
  EXPECT_EQ(chart->OverlayLinkRect.top, 3);
  EXPECT_GT(chart->OverlayLinkRect.right, chart->OverlayLinkRect.left);
  EXPECT_EQ(chart->OptionLinkRect.right, 0);
  chart->TitleTextWidth = 800 - 205 - 180 + 1;
  chart->DrawOverlayLink(nullptr);
  EXPECT_EQ(chart->OverlayLinkRect.left, 0);
  EXPECT_EQ(chart->OverlayLinkRect.right, 0);
}

TEST_F(TechFormTest, TheQuoteLineIsDrawnOnlyWithoutTheSidePanelOnceLoaded) {
  TTechForm *chart = ShownChart(*this, Make(Record(1)), 0);
  const struct {
    bool panel;
    int32_t percent;
    bool drawn;
  } cases[] = {{false, 100, true}, {true, 100, false}, {false, 50, false}};
  for (const auto &c : cases) {
    chart->Panel1->Visible = c.panel;
    chart->LoadPercent = c.percent;
    chart->PaintTechChart();
    EXPECT_EQ(chart->TitleTextWidth > 0, c.drawn) << c.panel << " " << c.percent;
    // Labels in COLOR30 from chart left + 180 when drawn.
    bool labels = false;
    for (int x = chart->ChartRect.left + 180; x < chart->ChartRect.left + 260; ++x)
      for (int y = 3; y < 18; ++y) labels |= CanvasPixel(chart, x, y) == Scheme(29);
    EXPECT_EQ(labels, c.drawn) << c.panel << " " << c.percent;
  }
  chart->LoadPercent = 100;
}

// The quote line's background runs to the right edge: the links right of
// its text are drawn again over it, so that what can be clicked shows.
TEST_F(TechFormTest, TheQuoteLineLeavesTheLinksRightOfItShown) {
  TTechForm *chart = ShownChart(*this, Make(Record(1)), 0);
  SetCursorPos(-100, -100);
  chart->Panel1->Visible = false;
  chart->LoadPercent = 100;
  chart->PaintTechChart();
  ASSERT_GT(chart->TitleTextWidth, 0);
  const RECT link = chart->OverlayLinkRect;
  ASSERT_GT(link.right, link.left);
  ASSERT_GE(link.left, chart->ChartRect.left + 180 + chart->TitleTextWidth);
  int linkPixels = 0;
  for (int x = link.left; x < link.right; ++x)
    for (int y = link.top; y < link.bottom; ++y) linkPixels += CanvasPixel(chart, x, y) == RGB(11, 95, 135) ? 1 : 0;
  EXPECT_GT(linkPixels, 0);
}

TEST_F(TechFormTest, TheLinkUnderTheMouseTakesTheHoverColour) {
  TTechForm *chart = ShownChart(*this, Make(Record(1)), 0);
  chart->DrawOverlayLink(nullptr);
  const RECT link = chart->OverlayLinkRect;
  ASSERT_GT(link.right, link.left);
  const auto colours = [&]() {
    std::set<COLORREF> seen;
    auto pixels = CaptureWindow(chart->Handle);
    for (int x = link.left; x < link.right; ++x)
      for (int y = link.top; y < link.bottom; ++y) seen.insert(PixelToColor(ReadPixel(*pixels, x, y)));
    return seen;
  };
  RedrawWindow(chart->Handle, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  chart->RedrawScreen(true);
  SetCursorPos(-100, -100);
  chart->DrawOverlayLink(nullptr);
  EXPECT_TRUE(colours().count(RGB(11, 95, 135)));  // light background
  EXPECT_FALSE(colours().count(RGB(255, 150, 63)));
  POINT inside{(link.left + link.right) / 2, (link.top + link.bottom) / 2};
  ClientToScreen(chart->Handle, &inside);
  SetCursorPos(inside.x, inside.y);
  chart->DrawOverlayLink(nullptr);
  EXPECT_TRUE(colours().count(RGB(255, 150, 63)));
  SetCursorPos(-100, -100);
}

TEST_F(TechFormTest, TheProgressBarCoversItsShareOfTheTitleRow) {
  TTechForm *chart = ShownChart(*this, Make(Record(1)), 0);
  chart->PaintTechChart();
  const struct {
    int percent;
    int right;  // first pixel past the bar
  } cases[] = {{40, 320}, {1, 8}, {99, 792}};
  for (const auto &c : cases) {
    chart->LoadPercent = c.percent;
    HDC screen = GetDC(chart->Handle);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ previous = chart->Canvas.SelectInto(dc);
    chart->DrawLoadProgress(dc);
    chart->Canvas.Deselect(previous);
    DeleteDC(dc);
    ReleaseDC(chart->Handle, screen);
    EXPECT_EQ(CanvasPixel(chart, c.right - 1, 17), Scheme(32)) << c.percent;
    EXPECT_NE(CanvasPixel(chart, c.right, 17), Scheme(32)) << c.percent;
    EXPECT_NE(CanvasPixel(chart, c.right - 1, 18), Scheme(32)) << c.percent;
    chart->LoadPercent = 100;
    chart->PaintTechChart();
  }
  // Complete: nothing drawn.
  chart->DrawLoadProgress(nullptr);
  EXPECT_NE(CanvasPixel(chart, 5, 17), Scheme(32));
}

// ------------------------------------------------------------------ pane title lines

// An indicator "T" with parameter N = 5 over the formula, in place of
// pane 1's, calculated over the chart's bars.
void PutIndicator(TTechForm *chart, const char *formula) {
  auto *index = new CZkIndex;
  std::strncpy(index->name, "T", sizeof index->name - 1);
  CZkIndexParam n{};
  std::strncpy(n.name, "N", sizeof n.name - 1);
  n.max = 100;
  n.defaultValue = n.value = 5;
  n.reserved = 1;
  index->AddParam(n);
  ASSERT_TRUE(index->Compile(formula, true));
  delete chart->PaneIndex[1];
  chart->PaneIndex[1] = index;
  index->Calculate(nullptr, chart->SeriesCode, 0, 0, chart->Attr.Instrument.GetNameRecord(), chart->Bars,
                   chart->BarCount, true, false);
}

int TitleWidth(const char *text) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateSchemeFont(10);
  HGDIOBJ previous = SelectObject(dc, HGDI(font));
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  SelectObject(dc, previous);
  DeleteObject(HGDI(font));
  DeleteDC(dc);
  return static_cast<int>(size.cx);
}

TEST_F(TechFormTest, AnOutputNamedAfterAParameterReplacesTheHeader) {
  // MA_N_ shows as MA5 and leaves the header out; a literal MA5 output shows
  // the same value text after the header "T(5)" and 5 pixels.
  TTechForm *chart = ShownChart(*this, Make(Record(2, {"K", "VOL"})), 30);
  PutIndicator(chart, "MA_N_:MA(CLOSE,N);");
  chart->PaintTechChart();
  const int32_t *hidden = chart->PaneIndex[1]->labelRect;
  const int hiddenLeft = hidden[0];
  const int hiddenWidth = hidden[2] - hidden[0];
  EXPECT_EQ(hiddenLeft, 61 + 2);
  EXPECT_EQ(hidden[1], chart->PaneRect[1].top + 3);
  PutIndicator(chart, "MA5:MA(CLOSE,N);");
  chart->PaintTechChart();
  const int32_t *shown = chart->PaneIndex[1]->labelRect;
  EXPECT_EQ(shown[0], 61 + 2);
  EXPECT_EQ(shown[2] - shown[0], hiddenWidth + TitleWidth("T(5)") + 5);
}

TEST_F(TechFormTest, APaneTooLowForItsTitleLineLeavesTheTimeAxisRowAlone) {
  // A double click on the volume pane gives it the sub panes' height; the
  // last pane keeps what is left over, under a row. Its title line is not
  // drawn over the time-axis row, whose labels stay, and leaves no title
  // rectangle to click on.
  TTechForm *chart = ShownChart(*this, Make(Record(3, {"K", "VOL", "MACD"})), 60);
  chart->FirstBar = 0;
  chart->ZoomLevel = 16;
  chart->PaintTechChart();
  const std::set<int> labels = LabelColumns(chart);
  ASSERT_FALSE(labels.empty());
  const RECT volume = chart->PaneRect[1];
  chart->DoubleClickAt(300, (volume.top + volume.bottom) / 2);
  ASSERT_TRUE(chart->AltLayout);
  ASSERT_LE(chart->PaneRect[2].bottom - chart->PaneRect[2].top, 1);
  EXPECT_EQ(LabelColumns(chart), labels);
  const COLORREF header = Scheme(12);
  for (int y = chart->PaneRect[2].bottom; y < chart->ChartRect.bottom; ++y)
    for (int x = 61 + 1; x < chart->ChartRect.right; ++x) ASSERT_NE(CanvasPixel(chart, x, y), header) << x << "," << y;
  const int32_t *title = chart->PaneIndex[2]->labelRect;
  EXPECT_TRUE(title[2] <= title[0] || title[3] <= title[1]);
  // Back to three panes: the title line again.
  chart->DoubleClickAt(300, (volume.top + volume.bottom) / 2);
  ASSERT_FALSE(chart->AltLayout);
  const RECT last = chart->PaneRect[2];
  int ink = 0;
  for (int y = last.top + 3; y < last.top + kPaneTitleHeight; ++y)
    for (int x = 61 + 2; x < 400; ++x) ink += CanvasPixel(chart, x, y) == header;
  EXPECT_GT(ink, 0);
}

// ------------------------------------------------------------------ info panel and cycle table

TEST_F(TechFormTest, TheInfoPanelShowsTheCursorBarAgainstThePreviousOne) {
  TTechForm *chart = ShownChart(*this, Make(Record(1)), 10);
  for (uint32_t i = 0; i < chart->BarCount; ++i) chart->Bars[i].settle = chart->Bars[i].close;
  chart->Bars[4].volume = 1234;
  chart->Bars[4].openInt = 5678;
  chart->Panel2->Visible = true;
  chart->CursorBar = -1;
  chart->UpdateInfoPanel();
  EXPECT_EQ(static_cast<std::string>(chart->Label14->Caption), "------");
  EXPECT_EQ(static_cast<std::string>(chart->Label9->Caption), "持    仓");  // a futures market
  chart->CursorBar = 4;
  chart->UpdateInfoPanel();
  const std::pair<TLabel *, const char *> cases[] = {
      {chart->Label11, "20150306"}, {chart->Label12, "+1.00"}, {chart->Label13, "+7.41%"},
      {chart->Label14, "14.50"},    {chart->Label15, "14.00"}, {chart->Label16, "14.70"},
      {chart->Label17, "13.80"},    {chart->Label18, "1234"},  {chart->Label19, "5678"},
  };
  for (const auto &[label, text] : cases) EXPECT_EQ(static_cast<std::string>(label->Caption), text) << text;
  EXPECT_EQ(static_cast<COLORREF>(chart->Label14->Font->Color), Scheme(20));  // above the reference
  EXPECT_EQ(static_cast<COLORREF>(chart->Label18->Font->Color), Scheme(32));
  // The first bar has no reference: no change.
  chart->CursorBar = 0;
  chart->UpdateInfoPanel();
  EXPECT_EQ(static_cast<std::string>(chart->Label12->Caption), "+0.00");
  EXPECT_EQ(static_cast<std::string>(chart->Label13->Caption), "+0.00%");
}

TEST_F(TechFormTest, ADoubleClickOnABarKeepsItAsTheCursorBarThroughTheNextRepaint) {
  // The pointer moves onto bar 10 and double-clicks there: the cross-hair
  // point is the pointer's, and a repaint (as a quote brings) keeps bar 10
  // in the info panel.
  TTechForm *chart = ShownChart(*this, Make(Record(1)), 60);
  chart->FirstBar = 0;
  chart->ZoomLevel = 16;
  chart->PaintTechChart();
  const int x = chart->BarCentreX(10);
  const int y = (chart->PaneRect[0].top + chart->PaneRect[0].bottom) / 2;
  chart->FormMouseMove(nullptr, TShiftState(), x, y);
  EXPECT_EQ(std::make_pair(chart->MouseX, chart->MouseY), std::make_pair(x, y));
  chart->DoubleClickAt(x, y);
  ASSERT_TRUE(chart->CursorBarOn);
  EXPECT_EQ(chart->DragPoint.x, x);
  chart->PaintTechChart();
  chart->UpdateInfoPanel();
  EXPECT_EQ(chart->CursorBar, 10);
  EXPECT_EQ(static_cast<std::string>(chart->Label14->Caption), "20.50");  // bar 10's close
}

TEST_F(TechFormTest, TheCycleTableIsComposedOverTheMainPaneNotIntoTheChart) {
  TTechForm *chart = ShownChart(*this, Make(Record(1)), 10);
  chart->CycleTable = true;
  chart->RedrawScreen(true);
  const int left = 61;
  const int top = chart->PaneRect[0].top + kPaneTitleHeight;
  auto pixels = CaptureWindow(chart->Handle);
  EXPECT_EQ(PixelToColor(ReadPixel(*pixels, left, top + 5)), Scheme(12));  // its COLOR13 outline
  EXPECT_EQ(PixelToColor(ReadPixel(*pixels, left + 5, top)), Scheme(12));
  EXPECT_NE(CanvasPixel(chart, left + 5, top), Scheme(12));
  chart->CycleTable = false;
  chart->RedrawScreen(true);
  pixels = CaptureWindow(chart->Handle);
  EXPECT_NE(PixelToColor(ReadPixel(*pixels, left + 5, top)), Scheme(12));
}

// ------------------------------------------------------------------ composition

std::vector<COLORREF> WindowPixels(TTechForm *chart) {
  auto pixels = CaptureWindow(chart->Handle);
  std::vector<COLORREF> out;
  for (int y = chart->ChartRect.top; y < chart->ChartRect.bottom; ++y)
    for (int x = chart->ChartRect.left; x < chart->ChartRect.right; ++x)
      out.push_back(PixelToColor(ReadPixel(*pixels, x, y)));
  return out;
}

// The child windows over the chart (the command strip) out of the way.
void HideChildWindows(TTechForm *chart) {
  EnumChildWindows(
      chart->Handle,
      [](HWND child, LPARAM) -> BOOL {
        ShowWindow(child, SW_HIDE);
        return TRUE;
      },
      0);
}

std::vector<COLORREF> CanvasPixels(TTechForm *chart) {
  std::vector<COLORREF> out;
  for (int y = chart->ChartRect.top; y < chart->ChartRect.bottom; ++y)
    for (int x = chart->ChartRect.left; x < chart->ChartRect.right; ++x) out.push_back(CanvasPixel(chart, x, y));
  return out;
}

TEST_F(TechFormTest, TheCompositionCopiesTheChartAndCursorOverlaysLeaveNoTrace) {
  TTechForm *chart = ShownChart(*this, Make(Record(2, {"K", "VOL"})), 30);
  // The main pane selected, whose scale has no frame.
  HideChildWindows(chart);
  chart->ActivePane = 0;
  chart->RedrawScreen(true);
  const std::vector<COLORREF> composed = WindowPixels(chart);
  EXPECT_EQ(composed, CanvasPixels(chart));
  chart->CursorBarOn = true;
  // Bar 6 lies under x 100.
  chart->DragPoint = POINT{100, 200};
  chart->MouseX = 100;
  chart->MouseY = 200;
  chart->DrawCursorLabels(false, nullptr);
  chart->DrawCrossHair(nullptr);
  EXPECT_NE(WindowPixels(chart), composed);
  EXPECT_GT(chart->CursorMarks[0].right, chart->CursorMarks[0].left);
  EXPECT_GT(chart->CursorMarks[1].right, chart->CursorMarks[1].left);
  chart->DrawCrossHair(nullptr);
  chart->DrawCursorLabels(true, nullptr);
  EXPECT_EQ(WindowPixels(chart), composed);
  EXPECT_EQ(chart->CursorMarks[0].right, 0);
  EXPECT_EQ(chart->CursorMarks[1].right, 0);
}

// The pointer leaves the chart without cursor-bar mode: the labels go, and a
// later composition (a repaint, a scheme change) draws none at the place the
// pointer left.
TEST_F(TechFormTest, CursorLabelsStayAwayAfterThePointerLeft) {
  TTechForm *chart = ShownChart(*this, Make(Record(2, {"K", "VOL"})), 30);
  HideChildWindows(chart);
  chart->ActivePane = 0;
  chart->CursorBarOn = false;
  chart->RedrawScreen(true);
  const std::vector<COLORREF> composed = WindowPixels(chart);
  chart->FormMouseMove(chart, TShiftState{}, 300, 200);
  ASSERT_GT(chart->CursorMarks[0].right, chart->CursorMarks[0].left) << "no value label under the pointer";
  EXPECT_NE(WindowPixels(chart), composed);
  SendMessageA(chart->Handle, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(WindowPixels(chart), composed);
  chart->RedrawScreen(true);
  EXPECT_EQ(chart->CursorMarks[0].right, 0);
  EXPECT_EQ(chart->CursorMarks[1].right, 0);
  EXPECT_EQ(WindowPixels(chart), composed);
}

TEST_F(TechFormTest, TheCrossHairIsAnXorOfCOLOR16) {
  TTechForm *chart = ShownChart(*this, Make(Record(1)), 30);
  chart->RedrawScreen(true);
  chart->CursorBarOn = true;
  chart->DragPoint = POINT{300, 200};
  const COLORREF under = PixelToColor(ReadPixel(*CaptureWindow(chart->Handle), 400, 200));
  chart->DrawCrossHair(nullptr);
  const COLORREF drawn = PixelToColor(ReadPixel(*CaptureWindow(chart->Handle), 400, 200));
  EXPECT_EQ(drawn, (under ^ Scheme(15)) & 0xFFFFFF);
  // Outside the plot area nothing is drawn.
  chart->DrawCrossHair(nullptr);
  chart->DragPoint = POINT{30, 200};
  chart->DrawCrossHair(nullptr);
  EXPECT_EQ(PixelToColor(ReadPixel(*CaptureWindow(chart->Handle), 400, 200)), under);
}

TEST_F(TechFormTest, CursorLabelColoursFollowTheDarkTest) {
  const struct {
    COLORREF background;
    COLORREF fill;
    COLORREF frame;
  } cases[] = {
      {RGB(0, 0, 0), RGB(0, 97, 255), RGB(255, 255, 255)},
      {RGB(240, 240, 240), RGB(255, 255, 255), RGB(0, 97, 255)},
  };
  for (const auto &c : cases) {
    ColorTable[0] = static_cast<int32_t>(c.background);
    TTechForm *chart = ShownChart(*this, Make(Record(1)), 30);
    chart->RedrawScreen(true);
    chart->DragPoint = POINT{300, 200};
    chart->CursorBarOn = false;
    chart->DrawCursorLabels(false, nullptr);
    const RECT box = chart->CursorMarks[0];
    ASSERT_GT(box.right, box.left);
    auto pixels = CaptureWindow(chart->Handle);
    EXPECT_EQ(PixelToColor(ReadPixel(*pixels, box.left, box.top)), c.frame);
    EXPECT_EQ(PixelToColor(ReadPixel(*pixels, box.left + 1, box.top + 1)), c.fill);
    // The value label stands at the scale's right edge of the pane, above
    // the cross.
    EXPECT_EQ(box.right, 800 - 0);
    EXPECT_EQ(box.bottom, 200);
  }
}

TEST_F(TechFormTest, TheSelectedSubPanesScaleIsFramedInCOLOR15) {
  const struct {
    int32_t property;
    int left;
    int right;  // exclusive
  } cases[] = {{0, 0, 61}, {0x40, 800 - 61 + 1, 800 - 1}};
  for (const auto &c : cases) {
    TTechForm *chart = ShownChart(*this, Make(Record(2, {"K", "VOL"}), H(1, 1), 800, 600, c.property), 0);
    chart->ActivePane = 1;
    chart->RedrawScreen(true);
    const RECT pane = chart->PaneRect[1];
    auto pixels = CaptureWindow(chart->Handle);
    const int mid = (pane.top + pane.bottom) / 2;
    EXPECT_EQ(PixelToColor(ReadPixel(*pixels, c.left, mid)), Scheme(14)) << c.property;
    EXPECT_EQ(PixelToColor(ReadPixel(*pixels, c.right - 1, mid)), Scheme(14)) << c.property;
    EXPECT_EQ(PixelToColor(ReadPixel(*pixels, c.left + 5, pane.top + 1)), Scheme(14)) << c.property;
    chart->ActivePane = 0;
    chart->RedrawScreen(true);
    pixels = CaptureWindow(chart->Handle);
    EXPECT_NE(PixelToColor(ReadPixel(*pixels, c.left + 5, pane.top + 1)), Scheme(14)) << c.property;
  }
}

TEST_F(TechFormTest, DrawnObjectsAreComposedOverTheChartInTheirXorColour) {
  TTechForm *chart = ShownChart(*this, Make(Record(1, {"K"})), 30);
  HideChildWindows(chart);
  TLine *line = CreateLineByType(kLineVertical);
  line->State = 1;
  line->Anchors[0].Time = chart->TimeAxis[5];
  line->Anchors[0].Price = static_cast<float>((chart->PaneRange[0][0] + chart->PaneRange[0][1]) / 2);
  chart->Lines[chart->LineCount++] = line;
  chart->SelectedLine = chart->LineCount;
  chart->PaintTechChart();
  chart->RedrawScreen(true);
  // Only the line's column differs from the chart, each pixel the chart's
  // XOR the line's XOR-ready colour.
  const std::vector<COLORREF> composed = WindowPixels(chart);
  const std::vector<COLORREF> canvas = CanvasPixels(chart);
  const int width = chart->ChartRect.right - chart->ChartRect.left;
  const int x = chart->BarCentreX(5);
  int changed = 0;
  for (size_t i = 0; i < composed.size(); ++i) {
    if (composed[i] == canvas[i]) continue;
    ++changed;
    EXPECT_EQ(static_cast<int>(i % static_cast<size_t>(width)) + chart->ChartRect.left, x);
    EXPECT_EQ(composed[i], canvas[i] ^ line->ContrastColor(true));
  }
  EXPECT_GT(changed, 100);
  // Deleting every drawing composes the chart alone again.
  chart->DeleteAllLines();
  EXPECT_EQ(WindowPixels(chart), CanvasPixels(chart));
}

}  // namespace
}  // namespace techfmtest
