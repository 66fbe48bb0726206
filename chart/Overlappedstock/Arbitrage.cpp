/*
 * Computes arbitrage values for an arbitrage chart. For each leg bar, PricePair finds the chart's
 * bar at the same time on the time axis and scales both prices by their divisors. ComputeArbitrage
 * then writes the ratio or the difference. For kind 2 it hands off to ComputeBoth, which also
 * collects both value ranges and remaps the ratio onto the difference's range.
 * FillArbitrageOutputs picks the indicator's first one or two output buffers and passes them on.
 * Any output given as null is not written.
 */
#include "chart/Overlappedstock/Arbitrage.h"

#include <algorithm>

#include "chart/routines/ChartRoutines.h"
#include "formula/compiler/ZkIndex.h"

namespace {

// A divisor of 0 counts as 1, so scaling a price never divides by zero.
double Divisor(uint32_t divisor) { return divisor != 0 ? static_cast<double>(divisor) : 1.0; }

// The chart's and the leg's price for leg bar p; both 1 when the leg's time
// has no bar of the chart.
void PricePair(const ArbitrageSide &chart, const uint32_t *axis, uint32_t axisCount, const ArbitrageSide &leg,
               int32_t field, uint32_t p, double &m, double &l) {
  // These defaults give a ratio of 1 and a difference of 0 for a leg bar whose time has no chart
  // bar.
  m = 1.0;
  l = 1.0;
  const KLineRecord &legBar = leg.bars[p];
  // A null axis counts as no match. The axis can be longer than the chart's bars, hence the count
  // check that follows.
  const uint32_t at = axis != nullptr ? FindAxisPosition(axis, axisCount, legBar.time.value) : kNoBar;
  if (at == kNoBar || chart.bars == nullptr || at >= chart.count) {
    return;
  }
  m = ArbitragePrice(chart.bars[at], field) / Divisor(chart.priceDivisor);
  l = ArbitragePrice(legBar, field) / Divisor(leg.priceDivisor);
}

// A ratio over a zero leg price is 0 rather than infinite.
double Ratio(double m, double l) { return l != 0 ? m / l : 0.0; }

// Widens only upward, from min. For example, min 2 and max 2 become 2 and 2.0001, so the span
// later used as a divisor is not zero.
void Widen(double &min, double &max) {
  if (max - min < kArbitrageMinRange) {
    max = min + kArbitrageMinRange;
  }
}

void Store(double *out, uint32_t p, double value) {
  if (out != nullptr) {
    out[p] = value;
  }
}

// Kind 2: the difference and the raw ratio with their ranges, then the
// ratio mapped onto the difference's range.
void ComputeBoth(const ArbitrageSide &chart, const uint32_t *axis, uint32_t axisCount, const ArbitrageSide &leg,
                 int32_t field, uint32_t count, double *first, double *second, ArbitrageRanges &r) {
  for (uint32_t p = 0; p < count; ++p) {
    double m, l;
    PricePair(chart, axis, axisCount, leg, field, p, m, l);
    const double diff = m - l;
    const double ratio = Ratio(m, l);
    // The first position seeds all four bounds. With count 0 the loop never runs and the ranges
    // keep their zero defaults, so Widen makes each of them [0, 0.0001].
    if (p == 0) {
      r.diffMin = r.diffMax = diff;
      r.ratioMin = r.ratioMax = ratio;
    } else {
      r.diffMin = std::min(r.diffMin, diff);
      r.diffMax = std::max(r.diffMax, diff);
      r.ratioMin = std::min(r.ratioMin, ratio);
      r.ratioMax = std::max(r.ratioMax, ratio);
    }
    Store(first, p, diff);
    Store(second, p, ratio);
  }
  Widen(r.diffMin, r.diffMax);
  Widen(r.ratioMin, r.ratioMax);
  // The ranges are still computed and reported when there is no second output.
  if (second == nullptr) {
    return;
  }
  // With a difference range [-1, 3] and a ratio range [0.9, 1.1], the scale is 4 / 0.2 = 20. A
  // ratio of 1.0 then maps to -1 + 0.1 x 20 = 1.
  const double scale = (r.diffMax - r.diffMin) / (r.ratioMax - r.ratioMin);
  for (uint32_t p = 0; p < count; ++p) {
    second[p] = r.diffMin + (second[p] - r.ratioMin) * scale;
  }
}

// The value buffer of an output that holds at least count doubles.
double *OutputBuffer(CZkIndexVariable *v, uint32_t count) {
  // Null unless the variable has a double series whose buffer holds at least count bars.
  if (v == nullptr || !StyleHasDoubleSeries(v->style) || v->values == nullptr || v->valueBars < count) {
    return nullptr;
  }
  return static_cast<double *>(v->values);
}

// The n-th output of the indicator's own variables (0 the first).
CZkIndexVariable *NthOutput(const CZkIndex &index, int n) {
  for (CZkIndexVariable *v = index.variables; v != nullptr; v = v->next) {
    // The post-decrement counts down only on outputs. With n = 1 the first output is skipped and
    // the second is returned.
    if ((v->flags & kVarOutput) != 0 && n-- == 0) {
      return v;
    }
  }
  return nullptr;
}

}  // namespace

int32_t ArbitragePrice(const KLineRecord &bar, int32_t field) {
  switch (field) {
    case 0:
      return bar.open;
    case 1:
      return bar.high;
    case 2:
      return bar.low;
    default:
      return bar.close;
  }
}

bool ComputeArbitrage(const ArbitrageSide &chart, const uint32_t *axis, uint32_t axisCount,
                      const ArbitrageSide &leg, int32_t priceField, uint8_t kind, uint32_t count, double *first,
                      double *second, ArbitrageRanges *ranges) {
  // An unknown kind returns before any output or range is touched.
  if (kind > kArbitrageBoth) {
    return false;
  }
  // A leg without bars yields zero positions, yet the call still succeeds.
  count = leg.bars != nullptr ? std::min(count, leg.count) : 0;
  if (kind == kArbitrageBoth) {
    // Ranges are reported only for kind 2. For the other kinds *ranges is left as it was.
    ArbitrageRanges r;
    ComputeBoth(chart, axis, axisCount, leg, priceField, count, first, second, r);
    if (ranges != nullptr) {
      *ranges = r;
    }
    return true;
  }
  for (uint32_t p = 0; p < count; ++p) {
    double m, l;
    PricePair(chart, axis, axisCount, leg, priceField, p, m, l);
    Store(first, p, kind == kArbitrageRatio ? Ratio(m, l) : m - l);
  }
  return true;
}

bool FillArbitrageOutputs(CZkIndex &index, const ArbitrageSide &chart, const uint32_t *axis, uint32_t axisCount,
                          const ArbitrageSide &leg, int32_t priceField, uint8_t kind, ArbitrageRanges *ranges) {
  // Positions are bounded both by the indicator's calculated bars and by the leg's bars.
  const uint32_t count = std::min(index.barCount, leg.count);
  double *first = OutputBuffer(NthOutput(index, 0), count);
  // With nothing to write, a missing first output is not an error.
  if (first == nullptr && count != 0) {
    return false;
  }
  // For kind 2 with no second output, only the difference and the ranges are produced.
  double *second = kind == kArbitrageBoth ? OutputBuffer(NthOutput(index, 1), count) : nullptr;
  return ComputeArbitrage(chart, axis, axisCount, leg, priceField, kind, count, first, second, ranges);
}
