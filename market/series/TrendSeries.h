// Today's trend of an instrument turned into today's 1-minute bars, for the
// bar agents that complete their file bars with today's market.
#pragma once

#include <cstdint>

#include "market/series/HistoryRecords.h"
#include "market/series/KLineRecord.h"
#include "market/store/STKPTR.h"

class TMarketData;

// Today's 1-minute bars from the trend points r[0 .. count-1] (point 0 the
// opening point, merged into the first bar when it has an open): one bar
// per trading minute of the instrument's kind up to the current minute (all
// of the day's minutes while the market is initialising), each stamped with
// the end of its minute and folded to its calendar day, with per-minute
// volume and amount. output must hold kDayBufferBars bars. Returns the bars
// made; 0 without points or for a handle that names no instrument.
int32_t TrendToMinuteBars(STKPTR handle, const TrendPoint *points, int32_t count, KLineRecord *output);

// The bars TrendToMinuteBars makes for a kind of the store: the kind's total
// minutes, only up to the current minute while the market is not
// initialising; at most kDayBufferBars.
int32_t TodayMinuteCount(const TMarketData &store, uint8_t kind);
// The bar TrendToMinuteBars makes of the last of count points (at least 3)
// when the bars end at that point (count - 1 bars), its time left 0.
KLineRecord LastMinuteBar(const TrendPoint *points, int32_t count);
