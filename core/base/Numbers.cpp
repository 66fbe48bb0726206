#include "core/base/Numbers.h"

#include <cmath>

double CalcAveragePrice(double volume, double amount, double reference) {
  if (volume < 0.1 || amount < 0.1 || reference < 0.0001 || amount > 1e15) {
    return reference;
  }
  // An infinite or NaN input would make the scaling loop below spin forever
  // (a zero average never reaches the window).
  if (!std::isfinite(volume) || !std::isfinite(amount) || !std::isfinite(reference)) {
    return reference;
  }
  double average = amount / volume;
  double ratio = average / reference;
  // The window spans one power of ten, so a few steps suffice; the bound only
  // guards against rounding making a value hop across the window forever.
  for (int steps = 0; (ratio < 0.5 || ratio > 5) && steps < 1000; ++steps) {
    if (ratio < 0.5) {
      average *= 10;
    } else {
      average *= 0.1;
    }
    ratio = average / reference;
  }
  return average;
}

bool TickElapsed(uint32_t start, uint32_t now, uint32_t interval) {
  return static_cast<uint32_t>(now - start) >= interval;
}
