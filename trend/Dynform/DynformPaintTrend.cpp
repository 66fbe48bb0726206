// TRendForm: the layout of the minute trend chart and its painting into the
// off-screen chart, day by day: history background, scales, frame, time
// lines, the average, lead, price and overlay lines, own marks, the volume
// pane and the time labels. The title strip and the marks have their own
// sources.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "market/store/MarketLookup.h"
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

constexpr float kNoVolumePane = 0.9f;

bool HasVolumePane(const TRendForm &view) { return !(view.Trend.GetPriceRatio() > kNoVolumePane); }

bool DottedFirst(int32_t marketCode) { return marketCode == 2300 || marketCode == 21004; }

// 1. The history day's value areas in their own colour.
void DrawHistoryBackground(const TrendPaint &p, const CTickData &day, int32_t i) {
  if (!day.IsHistory() || i >= static_cast<int32_t>(p.view.Trend.DayRects().size())) return;
  RECT area = p.view.Trend.DayRects()[static_cast<size_t>(i)];
  if (i == 0) area.left += p.leftMargin;
  if (i == p.dayCount - 1) area.right -= p.rightMargin;
  const int32_t top = day.TopMargin();
  Fill(p.dc, RECT{area.left, area.top + 2 * top, area.right, day.PriceRect().bottom}, Colour(kHistoryArea));
  const RECT &volume = day.VolumeRect();
  Fill(p.dc, RECT{area.left, volume.top + top, area.right, volume.bottom - day.BottomMargin()}, Colour(kHistoryArea));
}

// 2. The price scale lines and their labels: prices on the first day,
// percentages on the last; the bottom line has none.
void DrawPriceScale(const TrendPaint &p, const CTickData &day, int32_t i) {
  const GridLine *lines = day.PriceGrid();
  const int32_t count = day.PriceGridCount();
  const int decimals = p.converted ? p.view.AltUnitDecimals : day.Decimals();
  const double scale = p.factor * DisplayFactorOf(p.name) / PriceDivisor(p.name);
  PenScope pen(p.dc, Colour(kScaleLines));
  TextScope text(p.dc, kScaleFont, Colour(kAtReference));
  for (int32_t k = 0; k < count; ++k) {
    const GridLine &line = lines[k];
    Line(p.dc, line.xLeft, line.y, line.xRight + 1, line.y2);
    if (line.kind == kGridReference) Line(p.dc, line.xLeft, line.y - 1, line.xRight + 1, line.y2 - 1);
    if (line.kind != 0) text.SetColour(GridKindColour(line.kind));
    if (k == count - 1 || line.visible == 0) continue;
    char label[48];
    if (i == 0) {
      FormatScalePrice(label, sizeof label, line.value * scale, decimals);
      TextEndingAt(p.dc, line.xLeft - 2, line.y - 5, label);
    }
    if (i == p.dayCount - 1) {
      FormatPercent(label, sizeof label, line.percent);
      TextAt(p.dc, line.xRight + 3, line.y - 5, label);
    }
  }
}

// 3. The top and bottom of the price value area.
void DrawPriceFrame(const TrendPaint &p, const CTickData &day) {
  const int32_t *top = day.PriceTopLine();
  const int32_t *bottom = day.PriceBottomLine();
  {
    PenScope pen(p.dc, Colour(kFrameLines));
    Line(p.dc, top[0], top[1], top[2], top[3]);
  }
  PenScope pen(p.dc, Colour(kFrameLines), p.view.Attr.PaneCount == 1 ? 1 : 2);
  Line(p.dc, bottom[0], bottom[1], bottom[2], bottom[3]);
}

void DrawTimeLine(HDC dc, const TimeGridLine &line, int32_t bandTop, int32_t bandBottom) {
  Line(dc, line.x, line.yTop, line.x, line.yBottom - 1);
  if (bandTop >= 0) Line(dc, line.x, bandTop, line.x, bandBottom);
}

// 4. Time lines, solid and dotted by turns, the first and last always solid,
// with the day borders and the side-panel border.
void DrawTimeLines(const TrendPaint &p, const CTickData &day) {
  int32_t bandTop = -1;
  int32_t bandBottom = -1;
  day.GetVolumeBand(bandTop, bandBottom);
  const TimeGridLine *lines = day.TimeGrid();
  const int32_t count = day.TimeGridCount();
  const int32_t position = day.DayPosition();
  bool dottedTurn = DottedFirst(p.marketCode);
  for (int32_t k = 0; k < count; ++k) {
    const TimeGridLine &line = lines[k];
    if (line.visible != 0) {
      if (dottedTurn) {
        PenScope dotted = PenScope::Dotted(p.dc, Colour(kScaleLines));
        DrawTimeLine(p.dc, line, bandTop, bandBottom);
      } else {
        PenScope solid(p.dc, Colour(kScaleLines));
        DrawTimeLine(p.dc, line, bandTop, bandBottom);
      }
      dottedTurn = !dottedTurn;
    }
    const bool first = k == 0;
    const bool last = k == count - 1;
    if (first || last) {
      PenScope solid(p.dc, Colour(kScaleLines));
      DrawTimeLine(p.dc, line, bandTop, bandBottom);
    }
    const bool border = (first && (position == kOnlyDay || position == kFirstDay)) ||
                        (last && (position == kOnlyDay || position == kLastDay));
    if (border) {
      PenScope frame(p.dc, Colour(kFrameLines));
      Line(p.dc, line.x, line.yTop, line.x, bandTop >= 0 ? bandBottom : line.yBottom);
    }
    if (last) DrawPanelSeparator(p.view, p.dc);
  }
}

// 7. Lead bars of an index (or of the basis index of an index future).
void DrawLeadBars(const TrendPaint &p, const CTickData &day) {
  const ChartPoint *lead = day.LeadPoints();
  if (lead == nullptr) return;
  int32_t n = day.MinuteCount();
  if (!HasIndexCode(p.view.Attr.Instrument)) {
    const int32_t slot = day.FindBasisOverlay(p.view.Attr);
    if (slot < 0) return;
    n = day.OverlayMinuteCount(slot);
  }
  if (n <= 1) return;
  if (day.LeadCount() > 0) n = std::min(n, day.LeadCount() - 1);
  PenScope falling(p.dc, Colour(kBelowReference));
  for (int32_t k = 0; k < n; ++k) {
    const ChartPoint &bar = lead[k + 1];
    if (lead[0].y < bar.y) Line(p.dc, bar.x, lead[0].y, bar.x, bar.y);
  }
  PenScope rising(p.dc, Colour(kAboveReference));
  for (int32_t k = 0; k < n; ++k) {
    const ChartPoint &bar = lead[k + 1];
    if (!(lead[0].y < bar.y)) Line(p.dc, bar.x, lead[0].y, bar.x, bar.y);
  }
}

// 5, 8, 9. The average, price and overlay lines.
void DrawTrendLines(const TrendPaint &p, const CTickData &day, int32_t i) {
  const int32_t minutes = day.MinuteCount();
  if (day.AveragePoints() != nullptr && minutes > 1) {
    PenScope pen(p.dc, Colour(kAverageLine));
    DrawPoints(p.dc, day.AveragePoints(), minutes, Colour(kAverageLine), true, p.overlays);
  }
  DrawEstimatedDelivery(p, day, i);
  DrawLeadBars(p, day);
  if (day.PricePoints() != nullptr) {
    PenScope pen(p.dc, Colour(kPriceLine));
    DrawPoints(p.dc, day.PricePoints(), minutes, Colour(kPriceLine), true, p.overlays);
  }
  if (!p.overlays) return;
  for (int32_t slot = 0; slot < kOverlaySlots; ++slot) {
    const ChartPoint *points = day.OverlayPoints(slot);
    const int32_t count = day.OverlayMinuteCount(slot);
    if (points == nullptr || count <= 0) continue;
    const COLORREF colour = Colour(kOverlayFirst + slot);
    PenScope pen(p.dc, colour);
    DrawPoints(p.dc, points, count, colour, true, true);
  }
}

// 12. The volume scale: volumes on the first day; on the last day
// percentages, or open interest for futures on the upper lines.
void DrawVolumeScale(const TrendPaint &p, const CTickData &day, int32_t i) {
  const GridLine *lines = day.VolumeGrid();
  const int32_t count = day.VolumeGridCount();
  const bool futures = ShowsOpenInterest(p.view.Attr.Instrument);
  const int32_t oiLines = (PropertyHigh(p.view.Attr.Property) & kWholePaneOI) != 0 ? count : count / 2;
  const double unit = TrendVolumeUnit(p.name);
  TextScope text(p.dc, kScaleFont, Colour(kVolume));
  for (int32_t k = 0; k < count; ++k) {
    const GridLine &line = lines[k];
    if (k == count - 1) {
      PenScope pen(p.dc, Colour(kFrameLines));
      Line(p.dc, line.xLeft - 1, line.y, line.xRight + 1, line.y2);
      continue;
    }
    {
      PenScope pen(p.dc, Colour(kScaleLines));
      Line(p.dc, line.xLeft, line.y, line.xRight + 1, line.y2);
    }
    if (line.visible == 0) continue;
    char label[48];
    if (i == 0) {
      std::snprintf(label, sizeof label, "%-.0f", line.value / unit);
      TextEndingAt(p.dc, line.xLeft - 2, line.y - 5, label);
    }
    if (i != p.dayCount - 1) continue;
    if (!futures) {
      std::snprintf(label, sizeof label, "%+-d%%", static_cast<int>(line.percent));
      TextAt(p.dc, line.xRight + 3, line.y - 5, label);
    } else if (k <= oiLines) {
      std::snprintf(label, sizeof label, "%u", static_cast<unsigned>(line.oiValue));
      text.SetColour(Colour(kOpenInterest));
      TextAt(p.dc, line.xRight + 2, line.y - 5, label);
      text.SetColour(Colour(kVolume));
    }
  }
}

// The reference price as the instrument shows it, read back as a number.
double ShownReference(const TrendPaint &p) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", ClampDecimals(p.name != nullptr ? p.name->nameFlags : 2),
                p.view.Attr.Instrument.GetRefPrice() / static_cast<double>(PriceDivisor(p.name)));
  return std::atof(text);
}

// The colour entry of minute k's volume bar.
int VolumeBarColour(const TrendPaint &p, const CTickData &day, int32_t i, int32_t k, double reference) {
  if ((PropertyHigh(p.view.Attr.Property) & kVolumeByDirection) == 0) return kVolume;
  const ChartPoint *prices = day.PricePoints();
  if (prices == nullptr) return kVolume;
  if (k > 0) return prices[k].value > prices[k - 1].value ? kAboveReference : kBelowReference;
  if (!day.IsHistory()) return prices[0].value > reference ? kAboveReference : kBelowReference;
  if (i == 0) return kVolume;
  const CTickData &previous = *p.view.Trend.Day(i - 1);
  const int32_t n = previous.MinuteCount();
  if (n <= 0 || previous.PricePoints() == nullptr) return kVolume;
  return previous.PricePoints()[n - 1].rawPrice < prices[0].rawPrice ? kAboveReference : kBelowReference;
}

// The colour entries of the volume bars, in the order their pens draw.
constexpr int kBarColours[] = {kVolume, kAboveReference, kBelowReference};

// 13. Volume bars up from two pixels above the band's bottom, one pen per
// colour, first the bars of kVolume, then the rising and the falling ones.
// Bars share their bottom and several minutes share a column: each column
// is drawn from the last bar of that order back, a bar only where no later
// one covers it, which leaves the same pixels with fewer written.
void DrawVolumeBars(const TrendPaint &p, const CTickData &day, int32_t i) {
  const ChartPoint *bars = day.VolumeBars();
  if (bars == nullptr) return;
  int32_t bandTop = -1;
  int32_t bandBottom = -1;
  day.GetVolumeBand(bandTop, bandBottom);
  const int32_t b = bandBottom - 2;
  const double reference = day.IsHistory() ? 0 : ShownReference(p);
  const int32_t n = std::max(day.MinuteCount(), 0);
  std::vector<int> entries(static_cast<size_t>(n));
  int32_t left = 0;
  int32_t right = -1;
  for (int32_t k = 0; k < n; ++k) {
    entries[static_cast<size_t>(k)] = VolumeBarColour(p, day, i, k, reference);
    left = k == 0 ? bars[k].x : std::min(left, bars[k].x);
    right = k == 0 ? bars[k].x : std::max(right, bars[k].x);
  }
  if (n == 0) return;
  // Per column the highest row a later bar already covers (b + 1: none).
  std::vector<int32_t> covered(static_cast<size_t>(int64_t{right} - left + 1), b + 1);
  struct Piece {
    int32_t x, top, bottom;  // rows top..bottom
  };
  std::vector<Piece> pieces[std::size(kBarColours)];
  for (size_t c = std::size(kBarColours); c-- > 0;) {
    for (int32_t k = n; k-- > 0;) {
      if (entries[static_cast<size_t>(k)] != kBarColours[c] || bars[k].y >= b) continue;
      int32_t &cover = covered[static_cast<size_t>(int64_t{bars[k].x} - left)];
      const int32_t top = bars[k].y + 1;
      if (top >= cover) continue;
      pieces[c].push_back(Piece{bars[k].x, top, cover - 1});
      cover = top;
    }
  }
  for (size_t c = 0; c < std::size(kBarColours); ++c) {
    PenScope pen(p.dc, Colour(kBarColours[c]));
    for (const Piece &piece : pieces[c]) Line(p.dc, piece.x, piece.bottom, piece.x, piece.top - 1);
  }
}

// 14. Time labels: every visible one of a single day, else the day's date.
void DrawTimeLabels(const TrendPaint &p, const CTickData &day) {
  const TimeLabel *labels = day.TimeLabels();
  const int32_t count = day.TimeLabelCount();
  if (count <= 0) return;
  TextScope text(p.dc, kTimeFont, Colour(kTitleText));
  if (p.dayCount > 1) {
    TextAt(p.dc, labels[0].x + day.LabelWidth() / 2, labels[0].y, day.DateLabel());
    return;
  }
  for (int32_t k = 0; k < count; ++k)
    if (labels[k].visible != 0) TextAt(p.dc, labels[k].x, labels[k].y, labels[k].text);
}

// 15. The open-interest line.
void DrawOpenInterest(const TrendPaint &p, const CTickData &day) {
  if (day.OIPoints() == nullptr) return;
  PenScope pen(p.dc, Colour(kOpenInterest));
  DrawPoints(p.dc, day.OIPoints(), day.MinuteCount(), Colour(kOpenInterest), true, p.overlays);
}

void PaintDay(const TrendPaint &p, const CTickData &day, int32_t i) {
  DrawHistoryBackground(p, day, i);
  DrawPriceScale(p, day, i);
  DrawPriceFrame(p, day);
  DrawTimeLines(p, day);
  DrawTrendLines(p, day, i);
  if (OwnMarksWanted(p, day, i)) {
    DrawOrderMarks(p, day);
    DrawPositionMarks(p, day);
  }
  const bool volumePane = HasVolumePane(p.view);
  if (volumePane) {
    DrawVolumeScale(p, day, i);
    DrawVolumeBars(p, day, i);
  }
  DrawTimeLabels(p, day);
  if (volumePane) DrawOpenInterest(p, day);
  if (i == 0) DrawTrendTitles(p, day);
}

TrendPaint MakeTrendPaint(TRendForm &view, HDC dc) {
  TrendPaint p{view, dc, view.Attr.Instrument.GetNameRecord()};
  p.dayCount = view.Trend.DayCount();
  p.marketCode = GetMarketCode(view.Attr.Instrument.market);
  p.converted = view.AltUnitOn && MarketTypeOf(view.Attr.Instrument) == kMarketForeign;
  p.factor = p.converted ? view.AltUnitRate : 1.0;
  if (p.dayCount > 0) {
    p.leftMargin = view.Trend.Day(0)->LeftMargin();
    p.rightMargin = view.Trend.Day(p.dayCount - 1)->RightMargin();
  }
  p.overlays = view.HasOverlays();
  return p;
}

}  // namespace

// The border between chart and side panel.
void DrawPanelSeparator(const TRendForm &view, HDC dc) {
  if (view.Panel1 == nullptr || !view.Panel1->Visible) return;
  const RECT &chart = view.ChartRect;
  PenScope pen(dc, Colour(kFrameLines));
  if ((PropertyLow(view.Attr.Property) & kPanelLeft) != 0)
    Line(dc, chart.left, chart.top, chart.left, chart.bottom);
  else
    Line(dc, chart.right - 1, chart.top, chart.right - 1, chart.bottom - 2);
}

}  // namespace dynform_paint

bool TRendForm::LayoutChart() {
  namespace dp = dynform_paint;
  SIZE left{0, 0};
  SIZE right{0, 0};
  int32_t labelWidth = 0;
  {
    dp::BitmapDc dc(ChartBitmap);
    {
      dp::TextScope scale(dc, dp::kScaleFont, 0);
      left = dp::TextSize(dc, "88888.88");
      right = dp::TextSize(dc, "-100.00%");
    }
    dp::TextScope time(dc, dp::kTimeFont, 0);
    labelWidth = dp::TextWidth(dc, "88:88");
  }
  int32_t leftWidth = left.cx;
  int32_t rightWidth = right.cx;
  if (leftWidth + rightWidth >= ChartRect.right - ChartRect.left - 10) rightWidth = 2;
  if (WatchPage != nullptr && WatchPage->Width >= leftWidth) leftWidth = static_cast<int32_t>(WatchPage->Width) + 1;
  AxisLabelWidth = rightWidth;
  AxisLabelHeight = right.cy;
  Trend.SetChartRect(ChartRect);
  if (!Trend.Layout(Attr, leftWidth, rightWidth, kTrendTitleHeight, labelWidth, kTrendAxisHeight)) return false;
  TrendPriceMax = Trend.GetMaxPrice();
  TrendPriceMin = Trend.GetMinPrice();
  return true;
}

void TRendForm::PaintTrendChart() {
  namespace dp = dynform_paint;
  if (ChartBitmap == nullptr) return;
  dp::BitmapDc dc(ChartBitmap);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  dp::Fill(dc, ChartRect, dp::Colour(dp::kBackground));
  TitleButtonsX = 0;
  const dp::TrendPaint paint = dp::MakeTrendPaint(*this, dc);
  for (int32_t i = 0; i < paint.dayCount; ++i) dp::PaintDay(paint, *Trend.Day(i), i);
  DrawLoadProgress(dc);
  CrossX = 0;
  CrossY = 0;
  SetBkMode(dc, oldMode);
}
