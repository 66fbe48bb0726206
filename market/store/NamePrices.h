// The price scale of an instrument's name record: the divisor its integer
// prices are divided by, and the decimals that divisor gives.
#pragma once

#include <cstdint>

#include "market/store/MarketRecords.h"

// The price divisor of an instrument (1 when it holds 0 or there is no
// record).
uint32_t PriceDivisor(const StkNameRecord *record);
// The number of decimals of an instrument's prices, from its divisor
// (10 -> 1, 100 -> 2); 2 without a record.
int PriceDecimals(const StkNameRecord *record);
