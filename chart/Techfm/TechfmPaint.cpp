// TTechForm: the chart's geometry and the painting of the off-screen chart.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "chart/Overlappedstock/Overlappedstock.h"
#include "chart/Techfm/ExRights.h"
#include "chart/Techfm/Techfm.h"
#include "chart/Techfm/TechfmDraw.h"
#include "chart/Techfm/TechfmGeometry.h"
#include "chart/routines/ChartRoutines.h"
#include "formula/compiler/ZkIndex.h"
#include "market/calendar/ReferMgr.h"
#include "market/series/DataAgent.h"
#include "market/store/MarketData.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"
#include "views/records/KLinePeriod.h"

namespace techfm_paint {

namespace td = techfm_draw;

// Scheme entries by role.
constexpr int kBackground = 1;     // COLOR01
constexpr int kFrameLines = 14;    // COLOR14
constexpr int kExRightsMark = 20;  // COLOR20
constexpr int kTitleText = 30;     // COLOR30
constexpr int kZoneLines = 33;     // COLOR33
constexpr int kTitleFont = 16;     // FONT16
constexpr int kAxisFont = 7;       // FONT07
constexpr int kTitleTextX = 2;
constexpr int kTitleTextY = 3;
// Zone shading: rows left free above and below it in pane 0, and its alpha.
constexpr int kZoneTopInset = 26;
constexpr int kZoneBottomInset = 15;
constexpr int kZoneMinPaneHeight = 41;
constexpr BYTE kZoneAlpha = 85;
// Main-pane margins: fractions and their least pixels.
constexpr double kTopMargin = 0.02;
constexpr int kTopMarginPixels = 7;
constexpr double kBottomMargin = 0.03;
constexpr int kBottomMarginPixels = 14;
// Top of the placeholder range 0 to 0.0001 used when a pane has no values, which keeps max above
// min.
constexpr double kNoRangeMax = 0.0001;
// Least distance from the previous drawn label's left edge to the next bar centre. It is raised to
// that label's width plus 10 when that is larger.
constexpr int kLabelMinGap = 70;
// Slots per position-mark and order-mark array handed to Draw.
constexpr int kMarkSlots = 4;

// Periods numbered 8 through 12 are treated as day based by the time labels and ex-rights spans.
bool IsDayBased(int32_t period) { return period >= 8 && period <= 12; }

// The period as the title and the corner label show it.
void PeriodText(char *buffer, size_t size, int32_t period, int32_t n) {
  // The two free-count periods show their count n. Other known periods show their KLinePeriod
  // label, read up to kPeriodLabelSize characters; anything out of range gives an empty string.
  if (period == kPeriodAnyMinutes) {
    std::snprintf(buffer, size, "%d分", static_cast<int>(n));
  } else if (period == kPeriodAnyDays) {
    std::snprintf(buffer, size, "%d天", static_cast<int>(n));
  } else if (period >= 0 && period < kPeriodCount) {
    std::snprintf(buffer, size, "%.*s", kPeriodLabelSize, KLinePeriod[period]);
  } else {
    buffer[0] = '\0';
  }
}

// The start of the span whose ex-rights records mark position i: the minute
// after position i - 1 (intraday), or 00:00 of the day after it (day based).
uint32_t SpanStart(const uint32_t *axis, uint32_t i, bool dayBased) {
  // The first position has no predecessor, so its span starts at its own minute, or at 00:00 of
  // its own day.
  if (i == 0) {
    PackedMinuteStamp own(axis[0]);
    return dayBased ? PackedMinuteStamp::Make(own.Year(), own.Month(), own.Day()).value : own.value;
  }
  PackedMinuteStamp s(axis[i - 1]);
  if (dayBased) {
    s = PackedMinuteStamp::Make(s.Year(), s.Month(), s.Day());
    s.NextDay();
    return s.value;
  }
  // An invalid stamp is returned unchanged rather than stepped.
  if (!s.IsValid()) return s.value;
  // A previous bar at 10:59 gives 11:00, and 23:59 rolls over to 00:00 of the next day.
  if (s.Minute() < 59) return PackedMinuteStamp::Make(s.Year(), s.Month(), s.Day(), s.Hour(), s.Minute() + 1).value;
  if (s.Hour() < 23) return PackedMinuteStamp::Make(s.Year(), s.Month(), s.Day(), s.Hour() + 1, 0).value;
  PackedMinuteStamp next = PackedMinuteStamp::Make(s.Year(), s.Month(), s.Day());
  next.NextDay();
  return next.value;
}

// The span ends at the bar's own minute intraday, or at 23:59 of its day. With SpanStart,
// consecutive bars split time without overlap: bars at 10:30 and 10:35 give the second bar 10:31
// to 10:35.
uint32_t SpanEnd(const uint32_t *axis, uint32_t i, bool dayBased) {
  const PackedMinuteStamp s(axis[i]);
  return dayBased ? PackedMinuteStamp::Make(s.Year(), s.Month(), s.Day(), 23, 59).value : s.value;
}

// The upward arrowhead on the bottom edge b of pane 0 at x.
void DrawArrowhead(HDC dc, int x, int b) {
  // Each column d from x draws from b - 3 up to b - kTips[d], mirrored to the right except at d =
  // 0. This gives 7 columns, the tallest at x.
  static constexpr int kTips[4] = {9, 8, 6, 4};  // by distance from x
  for (int d = 0; d < 4; ++d) {
    td::Line(dc, x - d, b - 3, x - d, b - kTips[d]);
    if (d != 0) td::Line(dc, x + d, b - 3, x + d, b - kTips[d]);
  }
}

// Widens a main-pane range by its margins: top and bottom fractions with
// their least pixels, swapped when the pane is reversed.
void ApplyMargins(double &min, double &max, int valueHeight, bool reversed) {
  // With a height of 200, 0.02*200 = 4 is under 7, so top becomes 0.035, and 6 is under 14, so
  // bottom becomes 0.07. A range of 10 to 20 then gets a span of 10/0.895 ≈ 11.17, max ≈ 20.39 and
  // min ≈ 9.22.
  double top = kTopMargin;
  double bottom = kBottomMargin;
  if (valueHeight > 0 && valueHeight * top < kTopMarginPixels)
    top = static_cast<double>(kTopMarginPixels) / valueHeight;
  if (valueHeight > 0 && valueHeight * bottom < kBottomMarginPixels)
    bottom = static_cast<double>(kBottomMarginPixels) / valueHeight;
  // A reversed pane draws upside down, so the larger bottom margin goes on top.
  if (reversed) std::swap(top, bottom);
  // Margins that fill the pane are dropped, which also keeps the divisor positive. At a height of
  // 20, 7/20 + 14/20 = 1.05.
  if (top + bottom >= 1) top = bottom = 0;
  const double span = (max - min) / (1 - top - bottom);
  max += top * span;
  min -= bottom * span;
}

// Blends a solid colour over a rectangle of the context with a constant
// source alpha.
void BlendRect(HDC dc, int x, int y, int width, int height, COLORREF colour, BYTE alpha) {
  // An empty rectangle draws nothing and creates no GDI objects.
  if (width <= 0 || height <= 0) return;
  // With constant source alpha, AlphaBlend only needs a compatible bitmap filled with the colour.
  // An alpha of 85 out of 255 covers about one third.
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ previous = SelectObject(memory, HGDI(bitmap));
  const RECT all{0, 0, width, height};
  td::Fill(memory, all, colour);
  BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, 0};
  AlphaBlend(dc, x, y, width, height, memory, 0, 0, width, height, blend);
  // The old object is selected back before the bitmap is deleted, since GDI won't delete a bitmap
  // still selected into a context.
  SelectObject(memory, previous);
  DeleteObject(HGDI(bitmap));
  DeleteDC(memory);
}

}  // namespace techfm_paint

// ------------------------------------------------------------------ geometry queries

int TTechForm::PlotWidth() const {
  // The scale column's width is taken off unless the scale is hidden.
  const int scale = ScaleHidden() ? 0 : ScaleWidth;
  return ChartRect.right - ChartRect.left - scale;
}

uint32_t TTechForm::FirstVisibleBar() const {
  // An explicit FirstBar wins. Negative values other than -1 are clamped to 0.
  if (FirstBar != -1) return FirstBar < 0 ? 0 : static_cast<uint32_t>(FirstBar);
  // The automatic position shows the last bars over 93% of the plot: 500 pixels at a pitch of 5
  // gives n = 93, so with 300 bars the first is 207. A shorter axis starts at 0.
  const double pitch = BarPitchAt(ZoomLevel);
  const auto n = static_cast<int64_t>(PlotWidth() * 0.93 / pitch);
  return static_cast<int64_t>(TimeAxisCount) > n ? static_cast<uint32_t>(TimeAxisCount - n) : 0;
}

int TTechForm::VisibleBarCount() const {
  // The count of bars that fit, limited by the bars left after the first and never negative.
  const auto fit = static_cast<int64_t>(PlotWidth() / BarPitchAt(ZoomLevel));
  const int64_t rest = static_cast<int64_t>(TimeAxisCount) - FirstVisibleBar();
  return static_cast<int>(std::max<int64_t>(0, std::min(fit, rest)));
}

bool TTechForm::IsDarkBackground() { return techfm_draw::IsDark(techfm_draw::Colour(techfm_paint::kBackground)); }

int TTechForm::BarCentreX(int position) const {
  // Each bar takes width + gap from the first visible bar, plus half a width and one gap: with
  // width 6 and gap 2, first + 3 lands 3*8 + 3 + 2 = 29 pixels right of the plot's left. Positions
  // before the first land left of the plot.
  const double width = BarWidthAt(ZoomLevel);
  const double gap = BarGapAt(ZoomLevel);
  const auto first = static_cast<double>(FirstVisibleBar());
  return static_cast<int>(PlotLeft(PaneRect[0]) + (width + gap) * (position - first) + width * 0.5 + gap);
}

// ------------------------------------------------------------------ the painter

void TTechForm::PaintTechChart() {
  // When the bar list is shown it replaces the chart, so only its rows are refreshed.
  if (DrawGrid1 != nullptr && DrawGrid1->Visible) {
    RefreshBarList();
    return;
  }
  if (Canvas.GetHandle() == nullptr) return;
  // The screen context only serves to create a compatible memory context and is released at once.
  // All drawing below goes into Canvas's bitmap.
  HDC screen = GetDC(Handle);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(Handle, screen);
  HGDIOBJ previous = Canvas.SelectInto(dc);
  techfm_draw::Fill(dc, ChartRect, techfm_draw::Colour(techfm_paint::kBackground));
  TitleTextWidth = 0;
  // NameRecord is refreshed on every paint. Without it only the background is filled.
  NameRecord = Attr.Instrument.GetNameRecord();
  if (NameRecord != nullptr) {
    // SaveDC and RestoreDC undo the mode, pen and font changes that the steps below leave behind.
    const int saved = SaveDC(dc);
    // Every text of the chart lies on its background.
    SetBkMode(dc, TRANSPARENT);
    PaintFrame(dc);
    PaintTitle(dc);
    DrawOverlayLink(dc);
    DrawOptionLink(dc);
    PaintPeriodCorner(dc);
    if (TimeAxis != nullptr && TimeAxisCount != 0) PaintSeries(dc);
    // The cursor bar is worked out from the geometry just painted, before the title quote and pane
    // titles are drawn.
    UpdateCursorBar();
    DrawTitleQuote(dc);
    DrawPaneTitles(dc, false);
    DrawBorderDragLine(dc);
    RestoreDC(dc, saved);
  }
  Canvas.Deselect(previous);
  DeleteDC(dc);
  // Line contexts are only updated when the chart itself was painted.
  if (NameRecord != nullptr) UpdateLineContexts();
}

// Step 1: the bar list only takes the new row count.
void TTechForm::RefreshBarList() {
  // There is one header row plus one per bar, so 250 bars give 251 rows. Growing moves the
  // selection to the last row, and the fixed header exists only when at least one bar does.
  const int rows = static_cast<int>(BarCount) + 1;
  const bool grows = rows > DrawGrid1->RowCount;
  DrawGrid1->RowCount = rows;
  if (grows) DrawGrid1->Row = rows - 1;
  DrawGrid1->FixedRows = rows > 1 ? 1 : 0;
  DrawGrid1->Invalidate();
  if (Panel1->Visible) Panel1->Invalidate();
}

void TTechForm::PaintFrame(HDC dc) {
  namespace td = techfm_draw;
  const RECT &c = ChartRect;
  td::LineScope pen(dc, td::Colour(techfm_paint::kFrameLines));
  const bool panel = Panel1->Visible;
  const bool panelLeft = panel && Panel1->Align == alLeft;
  if (panelLeft) td::Line(dc, c.left, c.top, c.left, c.bottom);
  td::Line(dc, c.left, c.top + kTitleRowHeight, c.right, c.top + kTitleRowHeight);
  td::Line(dc, c.left, c.bottom - kTimeAxisRowHeight, c.right, c.bottom - kTimeAxisRowHeight);
  if (!ScaleHidden()) {
    // The scale separator runs along the column's inner edge, from below the title row to the
    // bottom.
    const int x = ScaleOnRight() ? c.right - ScaleWidth : c.left + ScaleWidth;
    td::Line(dc, x, c.top + kTitleRowHeight, x, c.bottom);
  }
  if (panel && !panelLeft) td::Line(dc, c.right - 1, c.top, c.right - 1, c.bottom - 2);
  // Separators are drawn at the bottom of every pane but the last.
  for (int i = 0; i < PaneCount() - 1; ++i) td::Line(dc, c.left, PaneRect[i].bottom, c.right, PaneRect[i].bottom);
}

void TTechForm::PaintTitle(HDC dc) {
  namespace td = techfm_draw;
  char period[32];
  techfm_paint::PeriodText(period, sizeof period, Attr.Period, Attr.TopRowOrN);
  char instrument[96];
  const STKPTR stock = Attr.Instrument;
  // Option and 211-kind instruments show only their code; others show name(code). Both read at
  // most kCodeSize characters.
  if (TMarketData::IsOptionKind(stock.market, stock.kind) || TMarketData::IsKindType211(stock.market, stock.kind)) {
    std::snprintf(instrument, sizeof instrument, "%.*s", kCodeSize, NameRecord->code);
  } else {
    std::snprintf(instrument, sizeof instrument, "%.*s(%.*s)", kCodeSize, NameRecord->name, kCodeSize,
                  NameRecord->code);
  }
  char title[160];
  // Either adjustment item adds its mode to the title, and N27 wins when both are ticked.
  if (N27->Checked || N28->Checked) {
    std::snprintf(title, sizeof title, "%s<%s %s>", instrument, period, N27->Checked ? "前复权" : "后复权");
  } else {
    std::snprintf(title, sizeof title, "%s<%s>", instrument, period);
  }
  td::TextScope text(dc, techfm_paint::kTitleFont, td::Colour(techfm_paint::kTitleText));
  td::TextAt(dc, ChartRect.left + techfm_paint::kTitleTextX, techfm_paint::kTitleTextY, title);
}

// The period again, in the time-axis row under the price-scale column.
void TTechForm::PaintPeriodCorner(HDC dc) {
  namespace td = techfm_draw;
  char period[32];
  techfm_paint::PeriodText(period, sizeof period, Attr.Period, Attr.TopRowOrN);
  td::TextScope text(dc, techfm_paint::kAxisFont, td::Colour(techfm_paint::kTitleText));
  const int scale = ScaleHidden() ? 0 : ScaleWidth;
  // With the scale on the right, the label starts 4 pixels inside the column. On the left it ends
  // 4 pixels before the column's right edge.
  const int x = ScaleOnRight() ? ChartRect.right - ScaleWidth + 4
                               : ChartRect.left + scale - static_cast<int>(td::TextSize(dc, period).cx) - 4;
  td::TextAt(dc, x, ChartRect.bottom - kTimeAxisRowHeight + 2, period);
}

void TTechForm::PaintSeries(HDC dc) {
  const uint32_t first = FirstVisibleBar();
  // Unlike VisibleBarCount, this count is not cut at the axis end, so every consumer bounds its
  // loop by TimeAxisCount itself.
  const auto visible = static_cast<uint32_t>(std::max(0.0, PlotWidth() / BarPitchAt(ZoomLevel)));
  // Backgrounds, zone, marks and labels are drawn before the series so that the bars lie on top.
  PaintBackgrounds(dc, first, visible);
  PaintZone(dc);
  PaintExRightsMarks(dc, first, visible);
  PaintTimeLabels(dc, first, visible);
  // This is the same test as IsArbitrage.
  if (Overlays != nullptr && Overlays->Index == nullptr) {
    PaintArbitragePane(first, visible);
  } else {
    PaintMainPane(first, visible);
  }
  PaintSubPanes(first, visible);
}

bool TTechForm::ReversalEnabled() const { return N37 != nullptr && N37->Checked; }

bool TTechForm::PaneReversed(int pane) const {
  // Sub panes reverse only when ReverseSub is set as well as the reversal item.
  return pane == 0 ? ReversalEnabled() : ReversalEnabled() && ReverseSub != 0;
}

RECT TTechForm::ValueRect(int pane) const {
  const RECT &p = PaneRect[pane];
  // The value area is the plot minus the scale column and kPaneBottomMargin rows at the bottom.
  return RECT{PlotLeft(p), p.top, PlotRight(p), p.bottom - kPaneBottomMargin};
}

RECT TTechForm::ScaleRect(int pane) const {
  const RECT &p = PaneRect[pane];
  const int width = ScaleHidden() ? 0 : ScaleWidth;
  if (ScaleOnRight()) return RECT{p.right - width, p.top, p.right, p.bottom - kPaneBottomMargin};
  return RECT{p.left, p.top, p.left + width, p.bottom - kPaneBottomMargin};
}

const PackedMinuteStamp *TTechForm::AxisStamps() const { return reinterpret_cast<const PackedMinuteStamp *>(TimeAxis); }

void TTechForm::PaintBackgrounds(HDC dc, uint32_t first, uint32_t visible) {
  uint8_t type = 0;
  uint32_t period = 0;
  SeriesTypeOfPeriod(type, period);
  const bool arbitrage = Overlays != nullptr && Overlays->Index == nullptr;
  // Pane 0 draws no background on an arbitrage chart. Its last flag is true only when there are no
  // overlays.
  if (PaneIndex[0] != nullptr && !arbitrage) {
    const RECT &p = PaneRect[0];
    const RECT pane{PlotLeft(p), p.top, PlotRight(p), p.bottom};
    PaneIndex[0]->DrawBackground(dc, SeriesCode, type, static_cast<int32_t>(period), NameRecord, pane, first, visible,
                                 AxisStamps(), TimeAxisCount, Bars, BarCount, ReversalEnabled() ? 1 : 0,
                                 Overlays == nullptr);
  }
  for (int i = 1; i < PaneCount(); ++i) {
    CZkIndex *index = PaneIndex[i];
    // Sub panes whose indicator has no calculated bars are skipped.
    if (index == nullptr || index->barCount == 0) continue;
    const RECT &p = PaneRect[i];
    const RECT pane{PlotLeft(p), p.top, PlotRight(p), p.bottom};
    index->DrawBackground(dc, SeriesCode, type, static_cast<int32_t>(period), NameRecord, pane, first, visible,
                          AxisStamps(), TimeAxisCount, Bars, BarCount, PaneReversed(i) ? 1 : 0, true);
  }
}

// The two bar centres of the zone the zone statistics shade; false when no
// zone is shaded.
bool TTechForm::ZoneColumns(int *x1, int *x2) const {
  const RECT &p = PaneRect[0];
  // No zone is shaded when either end is 0, or when pane 0 isn't taller than 41 pixels, the least
  // that the 26 and 15 pixel insets leave room for.
  if (ZoneStart == 0 || ZoneEnd == 0 || p.bottom - p.top <= techfm_paint::kZoneMinPaneHeight) return false;
  const auto position = [this](uint32_t time) {
    // A time that isn't found maps to position -1, whose centre lies left of the plot.
    const uint32_t bar = FindBarByTime(Bars, BarCount, time);
    return bar == kNoBar ? -1 : static_cast<int>(bar);
  };
  *x1 = BarCentreX(position(ZoneStart));
  *x2 = BarCentreX(position(ZoneEnd));
  return true;
}

int TTechForm::ZoneRightLimit() const {
  // The right limit excludes a scale column on the right; otherwise it is one pixel inside the
  // pane.
  return PaneRect[0].right - (!ScaleHidden() && ScaleOnRight() ? ScaleWidth : 1);
}

bool TTechForm::ZoneShadeRect(RECT *out) const {
  namespace tp = techfm_paint;
  int x1 = 0, x2 = 0;
  if (!ZoneColumns(&x1, &x2)) return false;
  const RECT &p = PaneRect[0];
  // The shade starts one pixel right of the left centre, or of the plot's left edge when that
  // centre is further left. In a pane 200 high it is 159 rows tall from top + 26, ending 15 above
  // the bottom.
  const int left = std::max(PlotLeft(p), x1) + 1;
  const int top = p.top + tp::kZoneTopInset;
  *out = RECT{left, top, std::min(x2, ZoneRightLimit()), top + (p.bottom - p.top - tp::kZoneMinPaneHeight)};
  return true;
}

// The shaded zone of the zone statistics between its two bar centres, with
// a dotted line at each centre in sight.
void TTechForm::PaintZone(HDC dc) {
  namespace tp = techfm_paint;
  namespace td = techfm_draw;
  int x1 = 0, x2 = 0;
  RECT shade{0, 0, 0, 0};
  if (!ZoneColumns(&x1, &x2) || !ZoneShadeRect(&shade)) return;
  const RECT &p = PaneRect[0];
  {
    td::LineScope pen(dc, td::Colour(tp::kZoneLines), PS_DOT);
    // A dotted line is drawn only for a centre that is in sight: x1 at or right of the plot's
    // left, and x2 left of the right limit.
    if (x1 >= PlotLeft(p)) td::Line(dc, x1, shade.top, x1, p.bottom - tp::kZoneBottomInset);
    if (x2 < ZoneRightLimit()) td::Line(dc, x2, shade.top, x2, p.bottom - tp::kZoneBottomInset);
  }
  // The shade is blue on a dark background and yellow otherwise, blended at alpha 85.
  const COLORREF colour = IsDarkBackground() ? RGB(0, 0, 255) : RGB(255, 255, 0);
  tp::BlendRect(dc, shade.left, shade.top, shade.right - shade.left, shade.bottom - shade.top, colour,
                tp::kZoneAlpha);
}

void TTechForm::PaintExRightsMarks(HDC dc, uint32_t first, uint32_t visible) {
  namespace td = techfm_draw;
  if (ExRights == nullptr || ExRightsCount == 0) return;
  const bool dayBased = techfm_paint::IsDayBased(Attr.Period);
  td::LineScope pen(dc, td::Colour(techfm_paint::kExRightsMark));
  // Every visible position whose span holds any ex-rights record gets an arrow. Records dated
  // between two bars therefore mark the later bar.
  for (uint32_t i = first; i < TimeAxisCount && i < first + visible; ++i) {
    const PackedMinuteStamp from(techfm_paint::SpanStart(TimeAxis, i, dayBased));
    const PackedMinuteStamp to(techfm_paint::SpanEnd(TimeAxis, i, dayBased));
    if (::HasExRightsBetween(ExRights, ExRightsCount, from, to))
      techfm_paint::DrawArrowhead(dc, BarCentreX(static_cast<int>(i)), PaneRect[0].bottom);
  }
}

void TTechForm::PaintTimeLabels(HDC dc, uint32_t first, uint32_t visible) {
  namespace td = techfm_draw;
  td::TextScope text(dc, techfm_paint::kAxisFont, td::Colour(techfm_paint::kTitleText));
  const bool dayBased = techfm_paint::IsDayBased(Attr.Period);
  const RECT &p = PaneRect[0];
  const int plotLeft = PlotLeft(p);
  const int plotRight = PlotRight(p);
  const int y = ChartRect.bottom - kTimeAxisRowHeight + 2;
  const CReferMgr *refer = CReferMgr::Instance();
  uint32_t previousKey = 0;
  uint32_t lastMajor = 0;  // month (intraday) or year (day based) of the last drawn label
  int lastX = -100000;
  int lastWidth = 0;
  // Labels start at first + 1, so the first visible bar never gets one.
  for (uint32_t i = first + 1; i < TimeAxisCount && i < first + visible; ++i) {
    PackedMinuteStamp s(TimeAxis[i]);
    // When CReferMgr is present, stamps are converted to display time for the chart's market
    // before keys are formed.
    if (refer != nullptr) s = refer->MarketToDisplayStamp(Attr.Instrument.market, s);
    // The key is year*100 + month for day-based periods and month*100 + day intraday (month 3, day
    // 7 gives 307). Only the first bar of each new key is a label candidate.
    const uint32_t key = dayBased ? s.Year() * 100 + s.Month() : s.Month() * 100 + s.Day();
    if (key == previousKey) continue;
    previousKey = key;
    const int centre = BarCentreX(static_cast<int>(i));
    // A candidate too close to the last drawn label is skipped, and previousKey has already moved
    // on, so that key gets no label.
    if (centre - lastX <= std::max(lastWidth + 10, techfm_paint::kLabelMinGap)) continue;
    const uint32_t major = dayBased ? s.Year() : s.Month();
    char label[16];
    // Within the same major unit the label is short (month or day). A new year or month gets the
    // full form. lastMajor changes only when a label is drawn, so a skipped change shows on the
    // next drawn label.
    if (major == lastMajor) {
      std::snprintf(label, sizeof label, "%02u", dayBased ? s.Month() : s.Day());
    } else if (dayBased) {
      std::snprintf(label, sizeof label, "%u%02u", s.Year(), s.Month());
    } else {
      std::snprintf(label, sizeof label, "%02u%02u", s.Month(), s.Day());
    }
    const int width = static_cast<int>(td::TextSize(dc, label).cx);
    // The label is centred on its bar but kept 2 pixels inside the plot's left edge, and dropped
    // when it would reach the plot's right edge.
    const int x = std::max(centre - width / 2, plotLeft + 2);
    if (x + width >= plotRight) continue;
    td::TextAt(dc, x, y, label);
    lastX = x;
    lastWidth = width;
    lastMajor = major;
  }
}

// The alternative unit's rate scales only the main pane's prices and scale; overlays and sub panes
// pass 1.0.
double TTechForm::MainPriceFactor() const { return AltUnitOn ? AltUnitRate : 1.0; }

// Detail is reduced while the axis is dragged or while bit 0 of RedrawFlags is set.
bool TTechForm::FullDetail() const { return !AxisDrag && (RedrawFlags & 1) == 0; }

void TTechForm::PaintArbitragePane(uint32_t first, uint32_t visible) {
  CZkIndex *index = PaneIndex[0];
  if (index == nullptr) return;
  uint32_t count = 0;
  // The arbitrage output is indexed by the leg's bars, so the range and the drawing use the leg's
  // records.
  const KLineRecord *records = Overlays->AgentRecords(count);
  const RECT value = ValueRect(0);
  double min = 0;
  double max = techfm_paint::kNoRangeMax;
  const bool reversed = ReversalEnabled();
  if (records != nullptr &&
      index->GetValueRange(value, first, visible, AxisStamps(), TimeAxisCount, records, count, &min, &max, reversed,
                           false)) {
    techfm_paint::ApplyMargins(min, max, value.bottom - value.top, reversed);
  } else {
    min = 0;
    max = techfm_paint::kNoRangeMax;
  }
  PaneRange[0][0] = min;
  PaneRange[0][1] = max;
  double base = 0;
  // In percent mode the base is output 0's value at the first visible time, or the range minimum
  // when that bar or output is missing.
  const bool percent = P1 != nullptr && P1->Checked;
  if (percent) {
    base = min;
    if (records != nullptr && first < TimeAxisCount) {
      const uint32_t bar = FindBarByTime(records, count, TimeAxis[first]);
      CZkIndexVariable *output = index->GetVariable(0);
      if (bar != kNoBar && bar < index->barCount && output != nullptr) base = output->GetValue(bar);
    }
  }
  index->DrawScale(&Canvas, value, ScaleRect(0), min, max, base, percent ? 1 : 0, !ScaleOnRight(), reversed,
                   MainPriceFactor());
  index->Draw(&Canvas, value, first, visible, AxisStamps(), TimeAxisCount, records, count, BarWidthAt(ZoomLevel),
              BarGapAt(ZoomLevel), min, max, reversed, MainPriceFactor(), false, FullDetail(), nullptr, 0, nullptr, 0,
              0, false);
}

void TTechForm::PaintMainPane(uint32_t first, uint32_t visible) {
  CZkIndex *index = PaneIndex[0];
  if (index == nullptr) return;
  const RECT value = ValueRect(0);
  const int valueHeight = value.bottom - value.top;
  const bool reversed = ReversalEnabled();
  double min = 0;
  double max = 0;
  bool any = index->GetValueRange(value, first, visible, AxisStamps(), TimeAxisCount, Bars, BarCount, &min, &max,
                                  reversed, Overlays == nullptr);
  // Relative overlays each get their own margined range. Otherwise their values widen the main
  // range, so every series shares one scale.
  const bool ownRanges = Overlays == nullptr || Overlays->Relative != 0;
  for (COverlappedStock *o = Overlays; o != nullptr; o = o->Next) {
    uint32_t count = 0;
    const KLineRecord *records = o->AgentRecords(count);
    double omin = 0;
    double omax = 0;
    const bool has = o->Index != nullptr && records != nullptr &&
                     o->Index->GetValueRange(value, first, visible, AxisStamps(), TimeAxisCount, records, count, &omin,
                                             &omax, reversed, false);
    if (ownRanges) {
      if (has) {
        techfm_paint::ApplyMargins(omin, omax, valueHeight, reversed);
      } else {
        omin = 0;
        omax = techfm_paint::kNoRangeMax;
      }
      o->RangeMin = omin;
      o->RangeMax = omax;
    } else if (has) {
      // The first overlay with values seeds the range when the main indicator had none.
      min = any ? std::min(min, omin) : omin;
      max = any ? std::max(max, omax) : omax;
      any = true;
    }
  }
  if (any) {
    techfm_paint::ApplyMargins(min, max, valueHeight, reversed);
  } else {
    min = 0;
    max = techfm_paint::kNoRangeMax;
  }
  // The shared range is copied to every record, so DrawOverlaySeries draws them on the main scale.
  if (!ownRanges) {
    for (COverlappedStock *o = Overlays; o != nullptr; o = o->Next) {
      o->RangeMin = min;
      o->RangeMax = max;
    }
  }
  PaneRange[0][0] = min;
  PaneRange[0][1] = max;
  const bool percent = P1 != nullptr && P1->Checked;
  double base = percent ? min : 0;
  if (percent && first < TimeAxisCount) {
    const uint32_t bar = FindBarByTime(Bars, BarCount, TimeAxis[first]);
    // In percent mode the base is the open of the bar at the first visible time, in price units.
    // It stays at min when that time has no bar.
    if (bar != kNoBar) base = Bars[bar].open / techfm_draw::PriceDivisor(NameRecord);
  }
  index->DrawScale(&Canvas, value, ScaleRect(0), min, max, base, percent ? 1 : 0, !ScaleOnRight(), reversed,
                   MainPriceFactor());
  DrawOverlaySeries(value, first, visible);
  DrawMainSeries(value, first, visible, min, max);
}

// Overlays first, so that the main bars lie on top.
void TTechForm::DrawOverlaySeries(const RECT &value, uint32_t first, uint32_t visible) {
  const bool reversed = ReversalEnabled();
  for (COverlappedStock *o = Overlays; o != nullptr; o = o->Next) {
    if (o->Index == nullptr || o->Index->barCount == 0) continue;
    uint32_t count = 0;
    const KLineRecord *records = o->AgentRecords(count);
    if (records == nullptr) continue;
    o->Index->Draw(&Canvas, value, first, visible, AxisStamps(), TimeAxisCount, records, count,
                   BarWidthAt(ZoomLevel), BarGapAt(ZoomLevel), o->RangeMin, o->RangeMax, reversed, 1.0, false,
                   FullDetail(), nullptr, 0, nullptr, 0, 0, false);
  }
}

void TTechForm::DrawMainSeries(const RECT &value, uint32_t first, uint32_t visible, double min, double max) {
  // Bit 0x40 of Property's second byte turns off the position and order marks.
  const bool ownMarks = ((Attr.Property >> 8) & 0x40) == 0;
  const StkQuoteRecord *quote = Attr.Instrument.GetQuote();
  // The last price is scaled by the price divisor, and is 0 without a quote.
  const double last = quote != nullptr ? quote->last / techfm_draw::PriceDivisor(NameRecord) : 0;
  PaneIndex[0]->Draw(&Canvas, value, first, visible, AxisStamps(), TimeAxisCount, Bars, BarCount,
                     BarWidthAt(ZoomLevel), BarGapAt(ZoomLevel), min, max, ReversalEnabled(), MainPriceFactor(), true,
                     FullDetail(), ownMarks ? PositionMarks : nullptr, ownMarks ? techfm_paint::kMarkSlots : 0,
                     ownMarks ? OrderMarks : nullptr, ownMarks ? techfm_paint::kMarkSlots : 0, last, false);
}

void TTechForm::PaintSubPanes(uint32_t first, uint32_t visible) {
  for (int i = 1; i < PaneCount(); ++i) {
    CZkIndex *index = PaneIndex[i];
    const RECT value = ValueRect(i);
    const bool reversed = PaneReversed(i);
    double min = 0;
    double max = 0;
    // A sub pane without values gets the placeholder range and is neither scaled nor drawn.
    if (index == nullptr || index->barCount == 0 ||
        !index->GetValueRange(value, first, visible, AxisStamps(), TimeAxisCount, Bars, BarCount, &min, &max, reversed,
                              true)) {
      PaneRange[i][0] = 0;
      PaneRange[i][1] = techfm_paint::kNoRangeMax;
      continue;
    }
    PaneRange[i][0] = min;
    PaneRange[i][1] = max;
    index->DrawScale(&Canvas, value, ScaleRect(i), min, max, 0, 0, !ScaleOnRight(), reversed, 1.0);
    index->Draw(&Canvas, value, first, visible, AxisStamps(), TimeAxisCount, Bars, BarCount, BarWidthAt(ZoomLevel),
                BarGapAt(ZoomLevel), min, max, reversed, 1.0, true, FullDetail(), nullptr, 0, nullptr, 0, 0, false);
  }
}

bool TTechForm::InPlotArea(int x, int y) const {
  const RECT &p = PaneRect[0];
  // Horizontally this is pane 0's plot; vertically it spans every pane between the title row and
  // the time-axis row.
  return x >= PlotLeft(p) && x <= PlotRight(p) && y >= ChartRect.top + kTitleRowHeight &&
         y <= ChartRect.bottom - kTimeAxisRowHeight;
}

int TTechForm::PositionAt(int x) const {
  // The offset truncates toward zero: at a pitch of 8, x 20 pixels into the plot gives offset 2.
  // Positions past the axis end give -1.
  const int offset = static_cast<int>((x - PlotLeft(PaneRect[0])) / BarPitchAt(ZoomLevel));
  const int64_t position = static_cast<int64_t>(FirstVisibleBar()) + offset;
  return position >= static_cast<int64_t>(TimeAxisCount) ? -1 : static_cast<int>(position);
}

void TTechForm::UpdateCursorBar() {
  CursorBar = -1;
  // The cursor bar stays -1 unless it is switched on, the axis isn't empty and the mouse is inside
  // the plot.
  if (!CursorBarOn || TimeAxisCount == 0 || !InPlotArea(MouseX, MouseY)) return;
  CursorBar = PositionAt(MouseX);
}
