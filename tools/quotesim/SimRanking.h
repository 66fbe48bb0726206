// The records of a ranking reply: one per instrument, in the order asked
// (the request's list, or the market's or kind's instruments by index), each
// the instrument reference and the values its sort field is ranked by. The
// client ranks the rows itself, so the records are never sorted here.
//
// Sort fields and their records (SimRecords.h):
// - RankingPrice: 0 pre-close, 1 open, 2 high, 3 low, 4 last, 8 bid 1,
//   9 ask 1, 12 average price, 21 settlement, 23 pre-settlement; the
//   integers 22 open interest, 24 previous open interest.
// - RankingAmount: 5 volume, 6 amount, 7 last trade volume, 10 bid 1
//   volume, 11 ask 1 volume; for options 30 historical volatility,
//   31 implied volatility, 32 delta (0 for other instruments).
// - RankingPair: 14 and 15 last and reference price; 17 last and pre-close,
//   behind two leading records of the first instruments of markets 1000
//   and 1001 (zeros for a market that is not served); 25 last and the price
//   five minutes earlier (the close of the quote day's 1-minute bar five
//   bars before its last); 26 open interest and previous open interest.
// - RankingTriple: 13 high, low and reference price.
// - RankingTwoAmounts: 16 volume and average volume; 18 the bid and the ask
//   volumes of levels 1-5 summed.
// - RankingPairDelta: 37 last, pre-settlement and the option's delta.
// The reference price is the pre-settlement, or the pre-close without one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "market/store/MarketRecords.h"
#include "net/realtime/RealtimeWire.h"

namespace quotesim {

class SimMarket;

// Where the values come from: the instrument's current quote and option
// fields (the real-time side's state). Unset, or false, gives the quote the
// market serves (SimMarket::Quote) and no option fields.
struct RankingSource {
  std::function<bool(int32_t marketCode, int index, StkQuoteRecord *out)> quote;
  std::function<std::vector<RtOptionItem>(int32_t marketCode, int index)> optionFields;
};

// The record size of a sort field; 0 for a field the server does not rank.
size_t RankingRecordSize(uint8_t sortField);

// The records of `instruments` (market code, index) for `sortField`, joined.
// An instrument the market does not hold keeps its place with zero values.
std::vector<uint8_t> RankingRecords(uint8_t sortField, const std::vector<std::pair<int32_t, int>> &instruments,
                                    const SimMarket &market, const RankingSource &source);

}  // namespace quotesim
