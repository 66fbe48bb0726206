// The values of an arbitrage chart: for each bar of the second leg, the
// chart's own price at the same time compared with the leg's price, as a
// ratio, a difference or both. With both, the ratio is mapped onto the
// difference's value range so that the two share one scale.
#pragma once

#include <cstdint>

#include "market/series/KLineRecord.h"

class CZkIndex;

// Kinds of an arbitrage chart.
inline constexpr uint8_t kArbitrageRatio = 0;       // 比价 D1 / D2
inline constexpr uint8_t kArbitrageDifference = 1;  // 差价 D1 - D2
inline constexpr uint8_t kArbitrageBoth = 2;        // 差价及比价

// The narrowest value range kept for each output of kind 2.
inline constexpr double kArbitrageMinRange = 0.0001;

// One side of the comparison: bars in ascending time and the divisor that
// turns their integer prices into prices (0 counts as 1).
struct ArbitrageSide {
  const KLineRecord *bars = nullptr;
  uint32_t count = 0;
  uint32_t priceDivisor = 1;
};

// Value ranges of kind 2 (the difference and the ratio before mapping).
struct ArbitrageRanges {
  double diffMin = 0;
  double diffMax = 0;
  double ratioMin = 0;
  double ratioMax = 0;
};

// The compared price of a bar: field 0 open, 1 high, 2 low, any other close.
int32_t ArbitragePrice(const KLineRecord &bar, int32_t field);

// Fills positions 0 .. count - 1 (count at most leg.count) of the outputs:
// for leg bar p, the chart's bar at the position of its time on the chart's
// time axis gives m and the leg bar l (prices over their divisors); both
// are 1 when the time is not on the axis or past the chart's bars. Kind 0:
// first = m / l; kind 1: first = m - l; kind 2: first = m - l, second =
// m / l mapped linearly from its range onto the difference's (ranges
// narrower than kArbitrageMinRange are widened to it first). A ratio over
// a zero leg price is 0. An output given as null is not written. False for
// any other kind, with nothing written.
bool ComputeArbitrage(const ArbitrageSide &chart, const uint32_t *axis, uint32_t axisCount,
                      const ArbitrageSide &leg, int32_t priceField, uint8_t kind, uint32_t count, double *first,
                      double *second, ArbitrageRanges *ranges);

// The same into the first two outputs of an indicator already calculated
// over the leg's bars (which sized its outputs: its calculated count bounds
// the positions written). False when the kind is unknown or the indicator
// has no first output with a value buffer.
bool FillArbitrageOutputs(CZkIndex &index, const ArbitrageSide &chart, const uint32_t *axis, uint32_t axisCount,
                          const ArbitrageSide &leg, int32_t priceField, uint8_t kind, ArbitrageRanges *ranges);
