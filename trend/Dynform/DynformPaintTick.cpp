// TRendForm: the tick chart painted into the off-screen chart (scales,
// frame, reference line, average and price lines with the ten-minute time
// labels, the volume pane and the title strip), and the four scroll steps
// of its window of visible trades.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "market/calendar/ReferMgr.h"
#include "market/store/MarketTables.h"
#include "market/store/NamePrices.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"
#include "trend/Dynform/Dynform.h"
#include "trend/Dynform/DynformPaint.h"
#include "trend/Dynform/DynformPaintSteps.h"
#include "trend/TickData/TrendInstruments.h"

namespace dynform_paint {

namespace {

// Value of a volume bar's rawPrice that marks a buyer-initiated trade. With volume by direction
// on, such bars take the above-reference colour, and any other value takes the below-reference
// colour.
constexpr uint8_t kBuyerInitiated = 1;
// The x at which DrawTitleQuote starts on the tick chart.
constexpr int32_t kTickLegendX = 103;

// PaintTickChart builds this once per paint and passes it by const reference to every step. factor
// and decimals differ from the defaults only for a converted foreign instrument. volumePane false
// skips steps 6 to 8 and the volume legend.
struct TickPaint {
  TRendForm &view;
  const _Tick &tick;
  HDC dc;
  const StkNameRecord *name;
  double factor = 1.0;
  int decimals = 0;
  bool volumePane = false;
};

// The plain line of n points (no step rule).
void DrawPlain(HDC dc, const std::vector<ChartPoint> &points, int32_t n, COLORREF colour) {
  // Clamping to the vector's size keeps DrawPoints inside the data. A zero or negative count draws
  // nothing.
  n = std::min(n, static_cast<int32_t>(points.size()));
  if (n <= 0) return;
  PenScope pen(dc, colour);
  DrawPoints(dc, points.data(), n, colour, false, false);
}

// 2. Price scale lines: the bottom line across the whole chart, both labels
// on the others.
void DrawTickPriceScale(const TickPaint &p) {
  const _Tick &t = p.tick;
  const RECT &chart = p.view.ChartRect;
  // PriceGridCount is capped at kGridLines, so PriceGrid is never read past that many entries.
  const int32_t count = std::min(t.PriceGridCount, kGridLines);
  TextScope text(p.dc, kScaleFont, Colour(kAtReference));
  for (int32_t k = 0; k < count; ++k) {
    const GridLine &line = t.PriceGrid[static_cast<size_t>(k)];
    // The last grid line is the pane's bottom. It is drawn two pixels wide across the whole chart
    // width, not just the plot, and gets no labels.
    if (k == count - 1) {
      PenScope pen(p.dc, Colour(kFrameLines), 2);
      Line(p.dc, chart.left, line.y, chart.right, line.y);
      continue;
    }
    {
      PenScope pen(p.dc, Colour(kScaleLines));
      Line(p.dc, line.xLeft, line.y, line.xRight, line.y);
      // The reference line is drawn twice, the second time one pixel higher, so it looks thicker
      // than the other scale lines.
      if (line.kind == kGridReference) Line(p.dc, line.xLeft, line.y - 1, line.xRight, line.y - 1);
    }
    // The colour set here stays in force for later lines whose kind is 0, until another non-zero
    // kind changes it.
    if (line.kind != 0) text.SetColour(GridKindColour(line.kind));
    if (line.visible == 0) continue;
    char label[48];
    // The price label is skipped when the divisor is 0, but the percentage label is still drawn.
    // Example: value 12345, factor 1, display factor 1 and divisor 100 give 123.45.
    if (t.PriceDivisor != 0) {
      FormatScalePrice(label, sizeof label, line.value * p.factor * DisplayFactorOf(p.name) / t.PriceDivisor,
                       p.decimals);
      TextEndingAt(p.dc, line.xLeft - 1, line.y - 5, label);
    }
    FormatPercent(label, sizeof label, line.percent);
    TextAt(p.dc, line.xRight + 2, line.y - 5, label);
  }
}

// 3. The plot's borders, the side-panel border, the top of the price area
// and the two-pixel reference line.
void DrawTickFrame(const TickPaint &p) {
  const _Tick &t = p.tick;
  const RECT inner = t.GetInnerBounds();
  {
    PenScope pen(p.dc, Colour(kFrameLines));
    Line(p.dc, inner.left, inner.top, inner.left, inner.bottom);
    Line(p.dc, inner.right, inner.top, inner.right, inner.bottom);
    DrawPanelSeparator(p.view, p.dc);
    const TickSegment &top = t.TopBorder[0];
    Line(p.dc, top.X1, top.Y1, top.X2, top.Y2);
  }
  PenScope pen(p.dc, Colour(kFrameLines), 2);
  const TickSegment &reference = t.ReferenceLine;
  Line(p.dc, reference.X1, reference.Y1, reference.X2, reference.Y2);
}

// The ten-minute label of point k, when it is due.
void LabelPoint(const TickPaint &p, int32_t k, int32_t w, int32_t y, int32_t &lastX, int32_t &lastMinute) {
  const _Tick &t = p.tick;
  // k counts within the visible window, so FirstTick + k is the trade's index in Ticks. An index
  // outside TickCount or outside the vector draws no label.
  const int32_t index = t.FirstTick + k;
  if (index < 0 || index >= t.TickCount || index >= static_cast<int32_t>(t.Ticks.size())) return;
  const PackedMinuteStamp stamp = SecondStampToMinuteStamp(t.Ticks[static_cast<size_t>(index)].time);
  const int32_t minute = static_cast<int32_t>(stamp.Minute());
  const int32_t x = t.PricePoints[static_cast<size_t>(k)].x;
  // A label is due only on a multiple of ten minutes, for a minute other than the last labelled
  // one, and more than one label width away from the last label. Example: with w 30 and lastX 100,
  // a point at x 125 is skipped.
  if (minute % 10 != 0 || minute == lastMinute || std::abs(x - lastX) <= w) return;
  DateTimeRecord time{};
  time.FromMinuteStamp(stamp);
  // The stamp is in market time. The shown text uses the display time of the instrument's market.
  const DateTimeRecord shown = CReferMgr::Instance()->MarketToDisplayTime(p.view.Attr.Instrument.market, time);
  char text[16];
  // Taking each field modulo 100 keeps both to two digits, so the text fits the 16-byte buffer.
  std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(shown.hour % 100), static_cast<int>(shown.minute % 100));
  TextAt(p.dc, x, y, text);
  lastX = x;
  lastMinute = minute;
}

// 4, 5. The average line and the price line with its time labels.
void DrawTickLines(const TickPaint &p) {
  const _Tick &t = p.tick;
  const int32_t n = std::min(t.VisibleTickCount, static_cast<int32_t>(t.PricePoints.size()));
  // The average is drawn before the price line, so the price line covers it. DrawPlain clamps the
  // count again for a shorter average vector.
  if (t.ShowAverage != 0 && !t.AveragePoints.empty()) DrawPlain(p.dc, t.AveragePoints, n, Colour(kAverageLine));
  if (n <= 0) return;
  DrawPlain(p.dc, t.PricePoints, n, Colour(kPriceLine));
  TextScope font(p.dc, kTimeFont, Colour(kTitleText));
  const int32_t w = TextWidth(p.dc, "00:00");
  // Time labels sit one pixel below the volume pane's inner rectangle.
  const int32_t y = t.GetVolumeInnerRect().bottom + 1;
  // These start values let the first due label pass the checks in LabelPoint, unless its x lies
  // within one label width of -10.
  int32_t lastX = -10;
  int32_t lastMinute = -1;
  // Labelling starts at k 1, so the window's first point never gets a time label.
  for (int32_t k = 1; k < n; ++k) LabelPoint(p, k, w, y, lastX, lastMinute);
}

// 6. The volume scale with volumes left and percentages or open interest
// right.
void DrawTickVolumeScale(const TickPaint &p) {
  const _Tick &t = p.tick;
  const int32_t count = std::min(t.VolumeGridCount, kGridLines);
  const bool futures = ShowsOpenInterest(p.view.Attr.Instrument);
  // Open interest is labelled on every line when kWholePaneOI is set, else on indices 0 to count /
  // 2. Example: count 5 gives indices 0 to 2.
  const int32_t oiLines = (PropertyHigh(p.view.Attr.Property) & kWholePaneOI) != 0 ? count : count / 2;
  const double unit = TrendVolumeUnit(p.name);
  TextScope text(p.dc, kScaleFont, Colour(kVolume));
  for (int32_t k = 0; k < count; ++k) {
    const GridLine &line = t.VolumeGrid[static_cast<size_t>(k)];
    const bool last = k == count - 1;
    {
      PenScope pen(p.dc, Colour(last ? kFrameLines : kScaleLines));
      Line(p.dc, line.xLeft, line.y, line.xRight, line.y2);
    }
    if (last || line.visible == 0) continue;
    char label[48];
    // Volumes are shown in TrendVolumeUnit units with no decimals.
    std::snprintf(label, sizeof label, "%-.0f", line.value / unit);
    TextEndingAt(p.dc, line.xLeft - 1, line.y - 5, label);
    if (!futures) {
      // The + flag always shows the sign. Example: 50 prints as "+50%".
      std::snprintf(label, sizeof label, "%+-d%%", static_cast<int>(line.percent));
      TextAt(p.dc, line.xRight + 2, line.y - 5, label);
    } else if (k <= oiLines) {
      std::snprintf(label, sizeof label, "%u", static_cast<unsigned>(line.oiValue));
      // The open-interest colour is restored right away, so the next line's volume label keeps the
      // volume colour.
      text.SetColour(Colour(kOpenInterest));
      TextAt(p.dc, line.xRight + 2, line.y - 5, label);
      text.SetColour(Colour(kVolume));
    }
  }
}

// 7, 8. Volume bars up from two pixels above the band's bottom, and the
// open-interest line.
void DrawTickVolume(const TickPaint &p) {
  const _Tick &t = p.tick;
  int32_t bandTop = 0;
  int32_t bandBottom = 0;
  t.GetVolumeBand(bandTop, bandBottom);
  // Bars start two pixels above the band's bottom. A bar with y at or below that row has no height
  // and is skipped.
  const int32_t b = bandBottom - 2;
  const bool byDirection = (PropertyHigh(p.view.Attr.Property) & kVolumeByDirection) != 0;
  const int32_t n = std::min(t.VisibleTickCount, static_cast<int32_t>(t.VolumeBars.size()));
  // One pass and one pen per colour. Each bar is drawn only in the pass of its own colour, so
  // where bars share an x, a later pass paints over an earlier one.
  for (const int entry : {kVolume, kAboveReference, kBelowReference}) {
    PenScope pen(p.dc, Colour(entry));
    for (int32_t k = 0; k < n; ++k) {
      const ChartPoint &bar = t.VolumeBars[static_cast<size_t>(k)];
      const int want = !byDirection ? kVolume : bar.rawPrice == kBuyerInitiated ? kAboveReference : kBelowReference;
      if (want == entry && bar.y < b) Line(p.dc, bar.x, b, bar.x, bar.y);
    }
  }
  // The open-interest line uses its whole vector, not the visible count n.
  DrawPlain(p.dc, t.OIPoints, static_cast<int32_t>(t.OIPoints.size()), Colour(kOpenInterest));
}

// 9. Title, option button and pane legends.
void DrawTickTitles(const TickPaint &p) {
  const _Tick &t = p.tick;
  char title[64];
  InstrumentTitle(title, sizeof title, p.view.Attr.Instrument);
  const TitleAnchor &day = t.Titles[kDayTitle];
  int32_t c = 0;
  {
    TextScope font(p.dc, kTitleFont, Colour(kTitleText));
    TextAt(p.dc, day.x, day.y, title);
    // c is the width of one title-font character. The average legend and the volume legends are
    // spaced in multiples of it.
    c = TextWidth(p.dc, "分");
  }
  p.view.DrawOptionButton(p.dc);
  // The tick chart has no 商品叠加 button: this only clears its place.
  p.view.DrawOverlayButton(p.dc);
  const TitleAnchor &price = t.Titles[kPriceTitle];
  {
    TextScope font(p.dc, kTitleFont, Colour(kPriceLine));
    TextAt(p.dc, price.x, price.y, "闪电走势");
    // The average legend appears only when the average line is shown.
    if (t.ShowAverage != 0) {
      font.SetColour(Colour(kAverageLine));
      TextAt(p.dc, price.x + 5 * c, price.y, "均线");
    }
  }
  if (p.volumePane) DrawVolumeLegends(p.dc, p.view.Attr.Instrument, t.Titles[kVolumeTitle], c);
}

}  // namespace

}  // namespace dynform_paint

void TRendForm::PaintTickChart() {
  namespace dp = dynform_paint;
  // Without the off-screen bitmap nothing is painted and the cross and background mode stay as
  // they were.
  if (ChartBitmap == nullptr) return;
  dp::BitmapDc dc(ChartBitmap);
  // Text is drawn with a transparent background. The old mode is restored at the end.
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  dp::Fill(dc, ChartRect, dp::Colour(dp::kBackground));
  // TitleButtonsX is set to 0 before the buttons are drawn, because both buttons compare their x
  // against ChartRect.left + TitleButtonsX + kButtonRoom.
  TitleButtonsX = 0;
  // For an unknown market only the background is filled, and the cross is still reset.
  if (GetMarketInfo(Attr.Instrument.market) != nullptr) {
    dp::TickPaint paint{*this, Tick, dc, Attr.Instrument.GetNameRecord()};
    const bool converted = AltUnitOn && MarketTypeOf(Attr.Instrument) == dp::kMarketForeign;
    paint.factor = converted ? AltUnitRate : 1.0;
    paint.decimals = converted ? AltUnitDecimals : Tick.Decimals;
    // The volume pane exists unless PriceRatio exceeds 0.9. Example: 0.7 shows the pane, 0.95 does
    // not.
    paint.volumePane = !(Tick.PriceRatio > 0.9f);
    // The order matters: each later step paints over the earlier ones.
    dp::DrawTickPriceScale(paint);
    dp::DrawTickFrame(paint);
    dp::DrawTickLines(paint);
    if (paint.volumePane) {
      dp::DrawTickVolumeScale(paint);
      dp::DrawTickVolume(paint);
    }
    dp::DrawTickTitles(paint);
    DrawTitleQuote(dp::kTickLegendX, dc);
    DrawLoadProgress(dc);
  }
  // The cross position is cleared after every repaint, including the unknown-market case.
  CrossX = 0;
  CrossY = 0;
  SetBkMode(dc, oldMode);
}

// ------------------------------------------------------------------ scroll steps

void TRendForm::ScrollTicksBack() {
  // Steps back one full window, clamped at 0. Example: FirstTick 30 with capacity 50 gives 0.
  Tick.FirstTick = std::max(Tick.FirstTick - Tick.VisibleCapacity, 0);
  RefreshChart(0);
}

void TRendForm::ScrollTicksForward() {
  // Steps forward one window, backing up by only one when the result reaches TickCount. Example:
  // FirstTick 60, capacity 50 and TickCount 110 give 110 and then 109.
  Tick.FirstTick += Tick.VisibleCapacity;
  if (Tick.FirstTick >= Tick.TickCount) --Tick.FirstTick;
  RefreshChart(0);
}

void TRendForm::ScrollTicksHalfBack() {
  // Half a window, using integer division. Example: capacity 51 moves 25.
  Tick.FirstTick = std::max(Tick.FirstTick - Tick.VisibleCapacity / 2, 0);
  RefreshChart(0);
}

void TRendForm::ScrollTicksHalfForward() {
  Tick.FirstTick += Tick.VisibleCapacity / 2;
  if (Tick.FirstTick >= Tick.TickCount) --Tick.FirstTick;
  RefreshChart(0);
}
