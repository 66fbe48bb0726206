// Figures derived from one instrument's quote that the quote table's
// columns and the chart views' quote board both show: the change of open
// interest and the volume ratio.
#pragma once

#include <cstdint>

#include "market/store/MarketRecords.h"

// Market types whose instruments carry open interest: domestic futures (1),
// foreign futures (4) and spot electronic trading (5).
bool IsOpenInterestMarketType(uint8_t marketType);

// Open interest now less the previous day's.
double CalcOpenInterestChange(const StkQuoteRecord &quote);

// Today's volume against the average volume per minute, scaled to the
// minutes traded so far: volume x the kind's total minutes / average volume
// / (current minute index + 1); 1 when the quote has no average volume.
double CalcVolumeRatio(const StkQuoteRecord &quote, const MarketKindRecord &kind);
