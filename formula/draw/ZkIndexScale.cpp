// The value range of an indicator pane and its value-axis labels with the
// dotted grid lines.
#include "formula/draw/ZkIndexScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "chart/routines/ChartRoutines.h"
#include "core/wnd/EDibBitmap.h"
#include "formula/compiler/ZkIndex.h"
#include "formula/draw/PaneGeometry.h"
#include "formula/draw/PaneTools.h"
#include "formula/draw/PaneWindow.h"
#include "formula/eval/ZkIndexDraw.h"
#include "formula/eval/ZkIndexVariable.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Text.h"

// File-local helpers, in a namespace of their own so that no neighbour in a
// batch of sources shares their names.
namespace indexscale {
namespace {

// ---------------------------------------------------------------------------
// Value range

// Smallest and largest value seen; values that are not finite count toward
// neither.
struct Extremes {
  double min = std::numeric_limits<double>::infinity();
  double max = -std::numeric_limits<double>::infinity();

  void Low(double v) {
    if (std::isfinite(v) && v < min) min = v;
  }
  void High(double v) {
    if (std::isfinite(v) && v > max) max = v;
  }
  void Both(double v) {
    Low(v);
    High(v);
  }
  bool Found() const { return std::isfinite(min) || std::isfinite(max); }
  // Both ends, one standing for the other when only one side was seen.
  void Take(double *lo, double *hi) const {
    *lo = std::isfinite(min) ? min : max;
    *hi = std::isfinite(max) ? max : min;
  }
};

// A range an indicator answered: found values, and their extremes.
struct Range {
  bool found = false;
  double min = 0;
  double max = 0;
};

// A main-chart overlay that shares the main chart's price range.
bool IsSharedOverlay(uint32_t flags) {
  return (flags & kIndexKindMask) == 1 && (flags & kIndexRelative) == 0;
}

double PriceDivisor(const StkNameRecord *record) {
  return record != nullptr && record->priceDivisor != 0 ? static_cast<double>(record->priceDivisor) : 1.0;
}

// Candles and high-low bars: lows toward the minimum, highs toward the
// maximum.
void AddBarRecords(const CZkIndexVariable &v, const PaneWindow &window, double divisor, Extremes *e) {
  const auto *records = static_cast<const KLineRecord *>(v.values);
  ForEachMappedBar(window, [&](uint32_t, uint32_t j) {
    if (j >= v.valueBars) return;
    e->Low(records[j].low / divisor);
    e->High(records[j].high / divisor);
  });
}

// Top and bottom price of a tower record by its state; false for a state
// that is not one.
bool TowerEnds(const TowerRecord &t, int32_t *top, int32_t *bottom) {
  if (t.state < 0 || t.state > 6) return false;
  const bool topFromFirst = t.state <= 3 || t.state == 6;
  const bool bottomFromFirst = t.state <= 2;
  *top = topFromFirst ? std::max(t.upTop, t.upBottom) : std::max(t.downA, t.downB);
  *bottom = bottomFromFirst ? std::min(t.upTop, t.upBottom) : std::min(t.downA, t.downB);
  return true;
}

// Towers: the highest top and the lowest bottom over the visible bars, once.
void AddTowers(const CZkIndexVariable &v, const PaneWindow &window, double divisor, Extremes *e) {
  const auto *records = static_cast<const TowerRecord *>(v.values);
  bool seen = false;
  int32_t highest = 0, lowest = 0;
  ForEachMappedBar(window, [&](uint32_t, uint32_t j) {
    int32_t top, bottom;
    if (j >= v.valueBars || !TowerEnds(records[j], &top, &bottom)) return;
    highest = seen ? std::max(highest, top) : top;
    lowest = seen ? std::min(lowest, bottom) : bottom;
    seen = true;
  });
  if (!seen) return;
  e->High(highest / divisor);
  e->Low(lowest / divisor);
}

// Series values; sticks reach down (or up) to zero as well.
void AddSeries(const CZkIndexVariable &v, const PaneWindow &window, bool withZero, Extremes *e) {
  const auto *values = static_cast<const double *>(v.values);
  ForEachMappedBar(window, [&](uint32_t, uint32_t j) {
    if (j >= v.valueBars) return;
    e->Both(values[j]);
    if (withZero) e->Both(0);
  });
}

void AddOutput(const CZkIndexVariable &v, const PaneWindow &window, double divisor, Extremes *e) {
  if ((v.flags & kVarOutput) == 0 || v.values == nullptr) return;
  switch (v.style) {
    case kStyleKStick:
    case kStyleBarStick:
      AddBarRecords(v, window, divisor, e);
      break;
    case kStyleTowerStick:
      AddTowers(v, window, divisor, e);
      break;
    case kStylePointFigure:
      break;
    case kStyleColorStick:
    case kStyleVolStick:
    case kStyleStick:
      AddSeries(v, window, true, e);
      break;
    default:
      // Lines and dots count only when they have a thickness.
      if (StyleHasDoubleSeries(v.style) && v.lineThick != 0) AddSeries(v, window, false, e);
      break;
  }
}

// Statements that draw at a value per marked bar: the first `series`
// series at every visible bar whose condition holds.
void AddMarked(const CZkIndexDraw &d, const PaneWindow &window, int series, Extremes *e) {
  if (d.mask == nullptr) return;
  for (int s = 0; s < series; ++s) {
    if (d.series[s] == nullptr) return;
  }
  ForEachMappedBar(window, [&](uint32_t, uint32_t j) {
    if (!d.GetMask(j)) return;
    for (int s = 0; s < series; ++s) e->Both(d.series[s][j]);
  });
}

// Bars drawn by a statement: the low (third series) toward the minimum, the
// high (first series) toward the maximum, at every visible bar.
void AddDrawnBars(const CZkIndexDraw &d, const PaneWindow &window, Extremes *e) {
  if (d.series[0] == nullptr || d.series[2] == nullptr) return;
  ForEachMappedBar(window, [&](uint32_t, uint32_t j) {
    if (j >= d.bufferBars) return;
    e->Low(d.series[2][j]);
    e->High(d.series[0][j]);
  });
}

// Lines from a start bar to an end bar: the marked bars from the first
// chart bar on are starts and ends in turn; those in the window count, a
// start with its first series, an end with its third.
void AddDrawnLines(const CZkIndexDraw &d, const PaneWindow &window, Extremes *e) {
  if (d.mask == nullptr || d.series[0] == nullptr || d.series[2] == nullptr) return;
  bool start = true;
  BarWalk walk(window);
  for (uint32_t i = 0; i < window.End(); ++i) {
    const uint32_t j = walk.At(i);
    if (j == kNoBar || !d.GetMask(j)) continue;
    if (i >= window.first) e->Both(d.series[start ? 0 : 2][j]);
    start = !start;
  }
}

void AddStatement(const CZkIndexDraw &d, const PaneWindow &window, Extremes *e) {
  switch (d.kind) {
    case kDrawText:
    case kDrawIcon:
    case kDrawBmp:
    case kDrawNumber:
    case kPartLine:
    case kPolyLine:
    case kDrawSl:
      AddMarked(d, window, 1, e);
      break;
    case kFillRgn:
    case kStickLine:
      AddMarked(d, window, 2, e);
      break;
    case kDrawKLine:
    case kDrawBarLine:
      AddDrawnBars(d, window, e);
      break;
    case kDrawLine:
      AddDrawnLines(d, window, e);
      break;
    default:
      break;  // backgrounds and vertical lines have no value
  }
}

// A relative overlay keeps gaps of 2 % (at least 7 pixels) at the top of
// the pane and 3 % (at least 14 pixels) at its bottom.
void AddRelativeMargins(const RECT &pane, bool flip, double *min, double *max) {
  const double height = static_cast<double>(pane.bottom) - pane.top;
  double small = 0.02, large = 0.03;
  if (height > 0) {
    small = std::max(small, 7 / height);
    large = std::max(large, 14 / height);
  }
  double above = flip ? large : small;
  double below = flip ? small : large;
  if (above + below >= 1) above = below = 0;
  const double span = (*max - *min) / (1 - above - below);
  *max += above * span;
  *min -= below * span;
}

// Reference lines outside the range widen it.
void AddRefLines(const CZkIndex &index, double *min, double *max) {
  const uint32_t n = std::min<uint32_t>(index.refLineCount, kMaxRefLines);
  for (uint32_t k = 0; k < n; ++k) {
    const double v = index.refLines[k].value;
    if (!std::isfinite(v)) continue;
    if (v > *max) {
      *max = v;
    } else if (v < *min) {
      *min = v;
    }
  }
}

// An empty range becomes one unit of the value's last non-zero digit (1 for
// a value with decimals or below 10).
void WidenEmptyRange(double min, double *max) {
  if (*max >= min + 0.0001) return;
  const int decimals = CountDecimals(min);
  *max = min + (decimals < 0 ? std::pow(10.0, -decimals) : 1.0);
}

// The indicator's own range over the window: its outputs and statements,
// then the margins of a relative overlay, the reference lines and the
// widening of an empty range; false when nothing of it is visible.
bool OwnRange(const CZkIndex &index, const PaneWindow &window, const RECT &pane, bool flip, double *lo,
              double *hi) {
  Extremes own;
  const double divisor = PriceDivisor(index.nameRecord);
  for (const CZkIndexVariable *v = index.variables; v != nullptr; v = v->next) AddOutput(*v, window, divisor, &own);
  for (const CZkIndexDraw *d = index.drawings; d != nullptr; d = d->next) AddStatement(*d, window, &own);
  if (!own.Found()) return false;
  own.Take(lo, hi);
  if (IsRelativeOverlay(index.flags)) AddRelativeMargins(pane, flip, lo, hi);
  AddRefLines(index, lo, hi);
  if (!IsSharedOverlay(index.flags)) WidenEmptyRange(*lo, hi);
  return true;
}

// ---------------------------------------------------------------------------
// Scale labels

// Scheme colours of the grid lines (the label texts are the pane's).
constexpr int kGridColour = 12;    // COLOR12: dotted lines of ordinary labels
constexpr int kMarkedColour = 29;  // COLOR29: zero, "0%" and reference lines

// Labels keep this many pixels from the pane edge their series runs to.
constexpr int kClearance = 20;
// Labels are at least this many pixels apart after the step is widened.
constexpr int kMinLabelSpacing = 40;
// Bounds of the step and label loops, reached only by values so large that
// a step no longer moves them.
constexpr int kMaxLoopSteps = 4096;

std::string FormatFixed(double value, int decimals, const char *suffix) {
  char text[400];
  std::snprintf(text, sizeof text, "%.*f%s", std::clamp(decimals, 0, 15), value, suffix);
  return text;
}

// Writes labels and grid lines of one pane.
class ScalePainter {
 public:
  ScalePainter(EDibBitmap *bitmap, const RECT &pane, const RECT &axis, double min, double pixelsPerUnit,
               bool rightAligned, bool flip)
      : bitmap_(bitmap), dc_(bitmap->GetDC()), pane_(pane), axis_(axis), min_(min), pixelsPerUnit_(pixelsPerUnit),
        rightAligned_(rightAligned), flip_(flip) {}

  int Row(double v) const { return ValueToY(pane_, flip_, v, min_, pixelsPerUnit_); }

  // A zero, "0%" or reference line with its label, wherever it falls.
  void Marked(double v, const std::string &text) const {
    const int y = Row(v);
    Grid(y, SchemeColour(kMarkedColour));
    Label(y, text);
  }
  // An ordinary label and its grid line, when the row keeps its clearance
  // from the edge that labels stepping `upward` (toward larger values) run
  // to.
  void Ordinary(double v, const std::string &text, bool upward) const {
    const int y = Row(v);
    const bool towardTop = upward != flip_;
    const bool clear = towardTop ? y - kClearance > pane_.top : y + kClearance < pane_.bottom;
    if (!clear) return;
    Grid(y, SchemeColour(kGridColour));
    Label(y, text);
  }

 private:
  void Grid(int y, COLORREF colour) const {
    bitmap_->DrawDottedHLine(static_cast<int>(pane_.left) + 1, static_cast<int>(pane_.right), y, colour);
  }
  // The text centred on the row, kept above the axis area's bottom, 4
  // pixels from its left or right side.
  void Label(int y, const std::string &text) const {
    SIZE size{};
    const int length = static_cast<int>(text.size());
    GetTextExtentPoint32A(dc_, text.c_str(), length, &size);
    int top = y - size.cy / 2;
    if (top + size.cy >= axis_.bottom) top = static_cast<int>(axis_.bottom) - size.cy - 1;
    const int left = rightAligned_ ? static_cast<int>(axis_.right) - 4 - size.cx : static_cast<int>(axis_.left) + 4;
    TextOutA(dc_, left, top, text.c_str(), length);
  }

  EDibBitmap *bitmap_;
  HDC dc_;
  RECT pane_;
  RECT axis_;
  double min_;
  double pixelsPerUnit_;
  bool rightAligned_;
  bool flip_;
};

int PixelsOf(double units, double pixelsPerUnit) { return ClampToPixel(units * pixelsPerUnit); }

// Step and decimals of the labels.
struct Step {
  double size = 1;
  int decimals = 0;
};

Step AxisStep(double range) {
  Step s;
  ComputeAxisStep(range, &s.size, &s.decimals);
  return s;
}

// The step of a scale on one side of zero, widened by itself while its
// labels lie closer than 40 pixels and one more step still fits the plot.
Step OneSidedStep(double min, double max, double pixelsPerUnit, int height) {
  Step s = AxisStep(max - min);
  const double base = s.size;
  for (int n = 0; n < kMaxLoopSteps && PixelsOf(s.size, pixelsPerUnit) < kMinLabelSpacing &&
                  PixelsOf(s.size + base, pixelsPerUnit) < height;
       ++n) {
    s.size += base;
  }
  return s;
}

// Doubles the step while its labels lie closer than 40 pixels (`scale`
// turns a step into value units).
void DoubleToSpacing(Step *s, double scale, double pixelsPerUnit) {
  for (int n = 0; n < kMaxLoopSteps && PixelsOf(s->size * scale, pixelsPerUnit) < kMinLabelSpacing &&
                  std::isfinite(s->size);
       ++n) {
    s->size *= 2;
  }
}

// Doubles the step once when the span holds ten steps or more (and five
// doubled ones).
void DoubleOnceForTenSteps(Step *s, double span) {
  if (span / s->size >= 10 && span / (2 * s->size) >= 5) s->size *= 2;
}

// Values of one sign: labels at multiples of the step, upward from the
// minimum when the maximum is at most 0, else downward from the maximum.
void DrawOneSidedScale(const ScalePainter &painter, double min, double max, double pixelsPerUnit, int height) {
  const Step s = OneSidedStep(min, max, pixelsPerUnit, height);
  if (max <= 0) {
    double v = std::trunc(min / s.size) * s.size;
    for (int n = 0; n < kMaxLoopSteps && v <= max; ++n) {
      painter.Ordinary(v, ScaleValueText(v, s.decimals), true);
      const double next = v + s.size;
      if (next == v) break;
      v = next;
    }
    return;
  }
  double v = std::trunc(max / s.size) * s.size;
  for (int n = 0; n < kMaxLoopSteps && v >= min; ++n) {
    painter.Ordinary(v, ScaleValueText(v, s.decimals), false);
    const double next = v - s.size;
    if (next == v) break;
    v = next;
  }
}

// Values on both sides of zero: the zero line, then multiples of the larger
// side's step each way.
void DrawTwoSidedScale(const ScalePainter &painter, double min, double max, double pixelsPerUnit) {
  painter.Marked(0, "0");
  const Step below = AxisStep(std::max(-min, 0.0001));
  const Step above = AxisStep(std::max(max, 0.0001));
  Step s = below.size > above.size ? below : above;
  DoubleOnceForTenSteps(&s, -min + max);
  DoubleToSpacing(&s, 1, pixelsPerUnit);
  for (int k = 1; k <= kMaxLoopSteps && k * s.size <= max; ++k) {
    painter.Ordinary(k * s.size, ScaleValueText(k * s.size, s.decimals), true);
  }
  for (int k = 1; k <= kMaxLoopSteps && -k * s.size >= min; ++k) {
    painter.Ordinary(-k * s.size, ScaleValueText(-k * s.size, s.decimals), false);
  }
}

// Only the reference lines, each with the decimals it was written with.
void DrawRefLineScale(const ScalePainter &painter, const CZkIndex &index, double factor) {
  const uint32_t n = std::min<uint32_t>(index.refLineCount, kMaxRefLines);
  for (uint32_t k = 0; k < n; ++k) {
    const double v = index.refLines[k].value * factor;
    painter.Marked(v, ScaleValueText(v, index.refLines[k].decimals));
  }
}

// Percentages of the reference value r: the "0%" line at r, then rows at
// r +- k s r labelled +-k s 100.
void DrawPercentScale(const ScalePainter &painter, double min, double max, double r, double pixelsPerUnit) {
  painter.Marked(r, ScalePercentText(0, 0));
  if (!(r > 0) || !std::isfinite(r)) return;  // no percentages of nothing
  const double up = std::max((max - r) / r, 0.0001);
  const double down = std::max((r - min) / r, 0.0001);
  const Step s1 = AxisStep(up), s2 = AxisStep(down);
  Step s = s1.size < s2.size ? s2 : s1;
  DoubleOnceForTenSteps(&s, up - down);
  DoubleToSpacing(&s, r, pixelsPerUnit);
  const int decimals = s.decimals > 2 ? s.decimals - 2 : 0;
  for (int k = 1; k <= kMaxLoopSteps && r + k * s.size * r <= max; ++k) {
    painter.Ordinary(r + k * s.size * r, ScalePercentText(k * s.size * 100, decimals), true);
  }
  for (int k = 1; k <= kMaxLoopSteps && r - k * s.size * r >= min; ++k) {
    painter.Ordinary(r - k * s.size * r, ScalePercentText(-k * s.size * 100, decimals), false);
  }
}

}  // namespace
}  // namespace indexscale

std::string ScaleValueText(double value, int decimals) {
  using namespace indexscale;
  const int zeros = CountDecimals(value);
  if (zeros == -8) return FormatFixed(value / 100000000, decimals, "亿");
  if (zeros <= -4) return FormatFixed(value / 10000, decimals, "万");
  return FormatFixed(value, decimals, "");
}

std::string ScalePercentText(double percent, int decimals) { return indexscale::FormatFixed(percent, decimals, "%"); }

bool CZkIndex::GetValueRange(const RECT &pane, uint32_t first, uint32_t count, const PackedMinuteStamp *times,
                             uint32_t timeCount, const KLineRecord *bars, uint32_t barLength, double *min,
                             double *max, bool flip, bool chain) const {
  using namespace indexscale;
  *min = 0;
  *max = 0;
  Range chained;
  if (chain && !IsRelativeOverlay(flags)) {
    const CZkIndex *shared = next;
    while (shared != nullptr && (shared->flags & kIndexRelative) != 0) shared = shared->next;
    if (shared != nullptr) {
      chained.found = shared->GetValueRange(pane, first, count, times, timeCount, bars, barLength, &chained.min,
                                            &chained.max, flip, true);
    }
    *min = chained.min;
    *max = chained.max;
  }
  const PaneWindow window{first, count, times, timeCount, bars, barLength, barCount};
  if (!window.Overlaps()) return chained.found;

  double lo, hi;
  if (!OwnRange(*this, window, pane, flip, &lo, &hi)) return chained.found;
  if (chained.found) {
    lo = std::min(lo, chained.min);
    hi = std::max(hi, chained.max);
  }
  *min = lo;
  *max = hi;
  return true;
}

void CZkIndex::DrawScale(EDibBitmap *bitmap, const RECT &pane, const RECT &axis, double min, double max,
                         double reference, int mode, bool rightAligned, bool flip, double factor) const {
  using namespace indexscale;
  const int height = PlotHeight(pane);
  if (height <= 0) return;
  min *= factor;
  max *= factor;
  const double pixelsPerUnit = height / (max - min);
  const PaneTextScope text(bitmap->GetDC());
  const ScalePainter painter(bitmap, pane, axis, min, pixelsPerUnit, rightAligned, flip);
  if (mode == 0) {
    if (refLineCount > 0) {
      DrawRefLineScale(painter, *this, factor);
    } else if (max <= 0 || min >= 0) {
      DrawOneSidedScale(painter, min, max, pixelsPerUnit, height);
    } else {
      DrawTwoSidedScale(painter, min, max, pixelsPerUnit);
    }
  } else if (mode == 1) {
    DrawPercentScale(painter, min, max, reference, pixelsPerUnit);
  }
}
