// The two panes of the tick chart: the price scale of four to six lines
// with the reference line and the price and average points, and the volume
// scale with the bars and the open-interest line.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "trend/Tick/Tick.h"
#include "trend/Tick/TickMath.h"

namespace tick_panes {

constexpr int32_t kLinePitch = 60;      // pixels per two scale lines asked for
constexpr int32_t kMinLineGap = 18;     // closer lines are all hidden
constexpr int32_t kMinPriceLines = 4;
constexpr int32_t kMaxPriceLines = 6;
constexpr int32_t kMaxVolumeLines = kGridLines - 1;
constexpr double kLineShrink = 0.8333333;
constexpr double kRangeSlack = 1.2;

// The price scale in display units: top, bottom and the number of steps.
struct PriceScale {
  int64_t maxU;
  int64_t minU;
  int64_t lines;
};

// The steps a value area of h pixels shows (4 .. 6), and the range widened
// or rounded so that it divides into them.
PriceScale ChooseScale(int64_t maxPrice, int64_t minPrice, int64_t factor, int32_t h) {
  // Two lines are asked per 60 pixels, plus one. For example h = 300 gives 300 / 60 * 2 + 1 = 11
  // before shrinking and clamping.
  int64_t n = std::max(2, (h / kLinePitch) * 2) + 1;
  int64_t maxU = maxPrice / factor;
  int64_t minU = minPrice / factor;
  if (maxU < minU) std::swap(maxU, minU);
  // A flat range is opened to one unit above and one below, so maxU - minU is never 0.
  if (maxU == minU) {
    ++maxU;
    --minU;
  }
  // While the range (with 20 % slack) is no larger than n, n is cut to 5/6 of itself. For prices
  // all at 1000 units, the range is 2 and n falls 11, 9, 7, 5, 4, 3, 2.
  while (n > 0 && static_cast<double>(maxU - minU) * kRangeSlack <= static_cast<double>(n))
    n = static_cast<int64_t>(static_cast<double>(n) * kLineShrink);
  if (maxU - minU < n) {
    maxU += n - (maxU - minU) / 2;
    minU -= n - (maxU - minU) / 2;
  }
  int64_t range = maxU - minU;
  n = std::clamp<int64_t>(n, kMinPriceLines, kMaxPriceLines);
  int64_t lines = n;
  // A range of 4 or more units that is narrower than n uses one line per unit. A narrower range is
  // widened to n, with the odd unit of the gap going below. In the flat example, 999..1001 becomes
  // 998..1002 with 4 lines.
  if (range < n && range >= kMinPriceLines) {
    lines = range;
  } else if (range < n) {
    const int64_t gap = n - range;
    maxU += gap / 2;
    minU -= gap / 2 + gap % 2;
    range = n;
  }
  int64_t rem = range % lines;
  // A small remainder gives up extra lines for the minimum of 4. For example 1000..1050 with 6
  // lines leaves 50 % 6 = 2, which is below 3, so the scale switches to 4 lines with remainder 2.
  if (rem < lines / 2 && lines > kMinPriceLines) {
    lines = kMinPriceLines;
    rem = range % lines;
  }
  // The top is lowered by the remainder unless that would cut off the highest price, in which case
  // it is raised to the next multiple. In the example, 1048 would fall below 1050, so maxU becomes
  // 1052 and the range 52 divides into 4 steps of 13.
  if (rem != 0) maxU = maxU - rem < maxPrice / factor ? maxU + lines - rem : maxU - rem;
  return {maxU, minU, lines};
}

// Every line of a scale is hidden when line 1 is too close below line 0.
void ApplyLineGap(GridLine *lines, int32_t count) {
  // Visibility is all or nothing, judged only by the gap between the first two lines, which are
  // evenly spaced.
  const bool visible = count < 2 || lines[1].y - lines[0].y >= kMinLineGap;
  for (int32_t i = 0; i < count; ++i) lines[i].visible = visible ? 1 : 0;
}

// The value of a scale at y between the two lines around it, in whole
// steps; -1 when y lies between no two lines.
double ValueAtY(const GridLine *lines, int32_t count, int32_t y) {
  // Lines run downward, with y rising and value falling. For a at y 100 (1050) and b at y 160
  // (1040), y 130 gives 1040 + trunc(30 * 10 / 60) = 1045.
  for (int32_t k = 0; k + 1 < count; ++k) {
    const GridLine &a = lines[k];
    const GridLine &b = lines[k + 1];
    if (a.y > y || y > b.y) continue;
    const double pixels = static_cast<double>(b.y) - a.y;
    if (pixels == 0) return b.value;
    const double span = std::trunc(static_cast<double>(a.value) - b.value);
    return static_cast<double>(b.value) + std::trunc((static_cast<double>(b.y) - y) * span / pixels);
  }
  return -1;
}

}  // namespace tick_panes

int32_t _Tick::PointX(int32_t position) const {
  // The position is counted from FirstTick and scaled by Zoom, then offset by the left margin plus
  // one pixel inside the pane.
  return tick_math::Trunc(position * static_cast<double>(Zoom)) + LeftMargin + PriceRect.left + 1;
}

bool _Tick::BuildPricePane(const TickInstrumentFacts &facts) {
  PlaceTitles();
  const int64_t F = factor_;
  const int64_t D = facts.PriceDivisor;
  int64_t r = facts.RefPrice;
  int64_t maxPrice = MaxPrice;
  int64_t minPrice = MinPrice;
  // With no extremes the range is the reference price plus and minus two divisors. A reference
  // below 1 is replaced by the midpoint of the extremes, or, when either extreme is 0, the range
  // becomes 0..2 divisors with the reference at one divisor.
  if (maxPrice == 0 && minPrice == 0) {
    maxPrice = r + 2 * D;
    minPrice = r - 2 * D;
  }
  if (r < 1) {
    if (maxPrice == 0 || minPrice == 0) {
      maxPrice = 2 * D;
      minPrice = 0;
      r = D;
    } else {
      r = (maxPrice + minPrice) / 2;
    }
  }
  const int32_t H = std::max(0, PriceRect.bottom - PriceRect.top - 2 * TopMargin);
  const tick_panes::PriceScale scale = tick_panes::ChooseScale(maxPrice, minPrice, F, H);
  // MaxPrice and MinPrice are overwritten with the rounded scale, turned back into price integers,
  // so ValueToY compares against the scale's ends.
  MaxPrice = tick_math::Clamp(scale.maxU * F);
  MinPrice = tick_math::Clamp(scale.minU * F);
  const int32_t lines = static_cast<int32_t>(scale.lines);
  PriceGridCount = lines + 1;
  const int64_t refUnits = r / F;
  for (int32_t v = 0; v <= lines; ++v) {
    GridLine &g = PriceGrid[static_cast<size_t>(v)];
    g.xLeft = PriceRect.left + LeftMargin;
    g.xRight = PriceRect.right - RightMargin;
    g.y = g.y2 = PriceRect.top + 2 * TopMargin + H * v / lines;
    const double top = MaxPrice;
    const double value = std::trunc((top - (top - MinPrice) * v / lines) / static_cast<double>(F));
    g.value = static_cast<float>(value);
    g.kind = value < static_cast<double>(refUnits) ? kGridBelow : kGridAbove;
    // The percentage is the line's distance from the reference as a share of it. For example, F =
    // 10, r = 10200 and a line value of 1052 give 10 * (1052 - 1020) * 100 / 10200 ≈ 3.14 %.
    g.percent = r == 0 ? 0.0f : static_cast<float>(F * (value - refUnits) * 100.0 / static_cast<double>(r));
  }
  tick_panes::ApplyLineGap(PriceGrid.data(), PriceGridCount);
  for (int32_t k = 0; k < lines; ++k) {
    const GridLine &a = PriceGrid[static_cast<size_t>(k)];
    const GridLine &b = PriceGrid[static_cast<size_t>(k) + 1];
    // Only the first band that holds the reference gets the reference line. Its height above the
    // lower line is proportional to the reference's place within the band.
    if (!(a.value >= refUnits && refUnits >= b.value)) continue;
    const double span = static_cast<double>(a.value) - b.value;
    const int32_t lift = span == 0 ? 0 : tick_math::Trunc((refUnits - b.value) * (b.y - a.y) / span);
    ReferenceLine = {a.xLeft, b.y - lift, a.xRight, b.y - lift};
    break;
  }
  try {
    PricePoints.resize(static_cast<size_t>(VisibleTickCount));
    // Average points exist only when some trade has volume. Without volume the empty vector also
    // gives back its memory below.
    AveragePoints.resize(anyVolume_ ? static_cast<size_t>(VisibleTickCount) : 0);
  } catch (const std::bad_alloc &) {
    PricePoints.clear();
    AveragePoints.clear();
    ReportTickMemoryFailure();
    return false;
  }
  if (!anyVolume_) AveragePoints.shrink_to_fit();
  for (int32_t p = 0; p < VisibleTickCount; ++p) {
    const int32_t i = FirstTick + p;
    const int32_t x = PointX(p);
    const int32_t units = static_cast<int32_t>(Ticks[static_cast<size_t>(i)].price / F);
    PricePoints[static_cast<size_t>(p)] = ChartPoint{};
    PricePoints[static_cast<size_t>(p)].x = x;
    PricePoints[static_cast<size_t>(p)].y = ValueToY(units);
    PricePoints[static_cast<size_t>(p)].value = static_cast<float>(units);
    if (!anyVolume_) continue;
    const double average = runningAverage_[static_cast<size_t>(i)];
    AveragePoints[static_cast<size_t>(p)] = ChartPoint{};
    AveragePoints[static_cast<size_t>(p)].x = x;
    // The y of an average point comes from the average in display units, but the stored value
    // keeps the unscaled average.
    AveragePoints[static_cast<size_t>(p)].y = ValueToY(average / static_cast<double>(F));
    AveragePoints[static_cast<size_t>(p)].value = static_cast<float>(average);
  }
  return true;
}

int32_t _Tick::ValueToY(double value) const {
  if (PriceGridCount < 2) return 0;
  const GridLine *g = PriceGrid.data();
  const int32_t last = PriceGridCount - 1;
  const double F = factor_;
  // Values at or beyond the scale's ends are pinned one pixel below the top line or two pixels
  // above the bottom line.
  if (value >= MaxPrice / F) return g[0].y + 1;
  if (value <= MinPrice / F) return g[last].y - 2;
  for (int32_t k = 0; k < last; ++k) {
    if (!(g[k].value >= value && value >= g[k + 1].value)) continue;
    const double span = static_cast<double>(g[k].value) - g[k + 1].value;
    const int32_t pixels = g[k + 1].y - g[k].y;
    int32_t rise = span == 0 ? 0 : tick_math::Trunc(pixels * (value - g[k + 1].value) / span);
    // Inside the end bands, a rise of 0 or a full band is pulled two pixels inward so that points
    // do not sit on the edge lines. For lines at 100 (1050) and 160 (1040), the value 1045 gives
    // rise 30 and y = 160 - 30 - 1 = 129.
    if (rise == 0 && k == last - 1) rise = 2;
    if (rise == pixels && k == 0) rise -= 2;
    return g[k + 1].y - rise - 1;
  }
  return g[last].y - 2;
}

void _Tick::BuildVolumePane(const TickInstrumentFacts &facts, int32_t property) {
  const int32_t h = VolumeRect.bottom - VolumeRect.top - TopMargin - BottomMargin;
  // The volume title is placed before the height check, so it is set even when the pane is too low
  // to draw.
  Titles[2] = {VolumeRect.left + LeftMargin + 3, VolumeRect.top + 4};
  if (h < 1) {
    VolumeGridCount = 0;
    return;
  }
  // The pane gets two lines per 60 pixels, at least 2 and at most kGridLines - 1.
  const int32_t c = std::min(std::max(2, (h / tick_panes::kLinePitch) * 2), tick_panes::kMaxVolumeLines);
  VolumeGridCount = c + 1;
  ScaleVolume(c);
  ScaleOpenInterest(c);
  const double step = MaxVolume / c;
  // Bit 0x20 of the property's second byte spreads the open-interest scale over the whole pane.
  // Otherwise it spans only the upper half of the lines.
  const bool wholePane = ((property >> 8) & 0x20) != 0;
  const int32_t oiLines = wholePane ? c : c / 2;
  const uint64_t oiSpread = static_cast<uint32_t>(MaxOI - MinOI);
  for (int32_t i = 0; i <= c; ++i) {
    GridLine &g = VolumeGrid[static_cast<size_t>(i)];
    const bool last = i == c;
    g.xLeft = last ? VolumeRect.left : VolumeRect.left + LeftMargin;
    g.xRight = last ? VolumeRect.right : VolumeRect.right - RightMargin;
    g.y = g.y2 = VolumeRect.top + TopMargin + h * i / c;
    // The percentages step by 100 / c in integer division. With c = 4 this gives 100, 75, 50, 25,
    // 0; with c = 6 the last line gets 4.
    const int32_t percent = 100 - (100 / c) * i;
    g.percent = static_cast<float>(percent);
    g.value = MaxVolume == 0 ? static_cast<float>(percent) : static_cast<float>(MaxVolume - i * step);
    // oiValue is written only on the open-interest lines of a futures instrument; any other line
    // keeps what it held before.
    if (facts.Futures && i <= oiLines && oiLines > 0)
      g.oiValue = static_cast<uint32_t>(static_cast<uint64_t>(oiLines - i) * oiSpread / static_cast<uint64_t>(oiLines) + MinOI);
  }
  tick_panes::ApplyLineGap(VolumeGrid.data(), VolumeGridCount);
  try {
    VolumeBars.resize(static_cast<size_t>(VisibleTickCount));
    OIPoints.resize(facts.Futures ? static_cast<size_t>(VisibleTickCount) : 0);
  } catch (const std::bad_alloc &) {
    VolumeBars.clear();
    OIPoints.clear();
    ReportTickMemoryFailure();
    return;
  }
  // Bars leave two pixels of the pane's height unused. A volume of MaxVolume rises h - 2 pixels
  // above the base.
  const double scale = (MaxVolume == 0 || h <= 2) ? 0.0 : (h - 2) / MaxVolume;
  const int32_t base = VolumeRect.bottom - BottomMargin;
  for (int32_t p = 0; p < VisibleTickCount; ++p) {
    const TickRecord &t = Ticks[static_cast<size_t>(FirstTick + p)];
    ChartPoint &bar = VolumeBars[static_cast<size_t>(p)];
    bar = ChartPoint{};
    bar.x = PointX(p);
    bar.y = tick_math::Trunc(base - tick_math::VolumeOf(t) * scale);
    bar.rawPrice = t.direction;
    if (!facts.Futures) continue;
    ChartPoint &oi = OIPoints[static_cast<size_t>(p)];
    oi = ChartPoint{};
    oi.x = bar.x;
    const uint32_t value = static_cast<uint32_t>(OpenInterest[static_cast<size_t>(FirstTick + p)]);
    // When the open-interest range is flat, every point lies on the base line.
    oi.y = MaxOI == MinOI ? base : OIToY(value);
  }
}

// The largest volume raised to the line count and rounded up to a multiple
// of it.
void _Tick::ScaleVolume(int32_t lines) {
  if (!std::isfinite(MaxVolume)) MaxVolume = 0;
  // The scale is raised to at least one unit per line. For example, with 4 lines, 1234.5 has a
  // whole part 1234 that leaves 2, so the maximum becomes 1236.5.
  if (MaxVolume < lines) MaxVolume = lines;
  const double rest = std::fmod(std::trunc(MaxVolume), static_cast<double>(lines));
  if (rest != 0) MaxVolume += lines - rest;
}

// An open-interest range narrower than half the lines is widened, then
// rounded up to a multiple of that half (unsigned, as the counts are).
void _Tick::ScaleOpenInterest(int32_t lines) {
  const uint32_t half = static_cast<uint32_t>(std::max(1, lines / 2));
  // The arithmetic is unsigned. With 4 lines (a half of 2) and MinOI = MaxOI = 100, MaxOI becomes
  // 2 * 100 - 2 + 1 = 199, and then 200 so that the range 100 divides by 2.
  if (MaxOI - MinOI < half) MaxOI = MaxOI > half ? 2 * MaxOI - half + 1 : half - 1;
  const uint32_t rest = (MaxOI - MinOI) % half;
  if (rest != 0) MaxOI += half - rest;
}

int32_t _Tick::OIToY(uint32_t value) const {
  const GridLine *g = VolumeGrid.data();
  for (int32_t k = 0; k + 1 < VolumeGridCount; ++k) {
    if (!(g[k].oiValue >= value && value >= g[k + 1].oiValue)) continue;
    const uint64_t span = g[k].oiValue - g[k + 1].oiValue;
    const int64_t pixels = g[k + 1].y - g[k].y;
    int64_t rise = span == 0 ? 0 : static_cast<int64_t>((value - g[k + 1].oiValue) * static_cast<uint64_t>(pixels) / span);
    // A value at the top line is drawn one pixel below it. A value outside every band falls to the
    // last line.
    if (k == 0 && rise == pixels) --rise;
    return static_cast<int32_t>(g[k + 1].y - rise);
  }
  return VolumeGridCount > 0 ? g[VolumeGridCount - 1].y : 0;
}

float _Tick::PriceAt(int32_t y, bool fromCursor) const {
  if (fromCursor) {
    // The cursor reading returns the trade's raw price integer, not display units. An index
    // outside the loaded trades gives 0.
    if (CursorTick < 0 || CursorTick >= TickCount) return 0;
    return static_cast<float>(Ticks[static_cast<size_t>(CursorTick)].price);
  }
  // Scale readings are in display units, and a y between no two lines gives -1.
  return static_cast<float>(tick_panes::ValueAtY(PriceGrid.data(), PriceGridCount, y));
}

int32_t _Tick::YToVolume(int32_t y) const {
  // The volume scale's value at y is truncated to whole units, and gives -1 outside the lines.
  return tick_math::Trunc(tick_panes::ValueAtY(VolumeGrid.data(), VolumeGridCount, y));
}
