// The markets and history files of the trend layout target's world
// (trend_layout_world.cpp).
#pragma once

#include "fuzz/trend_layout_input.h"
#include "market/series/HistoryRecords.h"
#include "market/series/KLineRecord.h"
#include "market/store/MarketData.h"

namespace trendfuzz {

// The store of market index market (below kMarkets) built from the record
// as the store builds one: the record copied, its kinds' totals computed
// from their sessions; no instruments yet.
TMarketData *WorldStore(int market, const MarketInfoRecord &record);
// The stores 0 to count - 1 are the market table.
void SetWorldMarketCount(int count);
// What the history files hold for every instrument and day; null: no file.
void SetWorldFiles(const TrendHeader *header, const KLineRecord *bar);

}  // namespace trendfuzz
