// Today's trend of an instrument turned into today's 1-minute bars, for the
// bar agents that complete their file bars with today's market.
#pragma once

#include <cstdint>

#include "market/series/HistoryRecords.h"
#include "market/series/KLineRecord.h"
#include "market/store/STKPTR.h"

// Today's 1-minute bars from the trend points r[0 .. count-1] (point 0 the
// opening point, merged into the first bar when it has an open): one bar
// per trading minute of the instrument's kind up to the current minute (all
// of the day's minutes while the market is initialising), each stamped with
// the end of its minute and folded to its calendar day, with per-minute
// volume and amount. output must hold kDayBufferBars bars. Returns the bars
// made; 0 without points or for a handle that names no instrument.
int32_t TrendToMinuteBars(STKPTR handle, const TrendPoint *points, int32_t count, KLineRecord *output);
