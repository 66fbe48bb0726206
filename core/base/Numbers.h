// The quote panel's average price and the wrap-safe tick comparison.
#pragma once

#include <cstdint>

// Average trade price: amount / volume scaled by a power of ten into
// [0.5, 5] times the reference price. Returns the reference when the inputs
// cannot give a meaningful average.
double CalcAveragePrice(double volume, double amount, double reference);

// True when now - start >= interval on 32-bit millisecond tick counts; stays
// right across the wrap of the tick counter.
bool TickElapsed(uint32_t start, uint32_t now, uint32_t interval);
