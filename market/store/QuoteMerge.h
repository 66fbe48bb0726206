// The merge of a pushed quote into an instrument's quote record: which
// fields a push of each kind replaces, the change mask it gives against the
// quote held before, the recent trades it shifts and the time stamp it
// writes. The real-time client merges every push with it; anything that
// mirrors what a client holds (the quote-server simulator's tests, the
// views' models) uses the same rule.
#pragma once

#include <cstdint>

#include "market/store/MarketRecords.h"

class TMarketData;

inline constexpr int kMaxQuoteLevels = 10;

// A quote push (kinds 1-6), decoded: 1 to 10 levels of each side, with or
// without the settlement.
struct QuoteUpdate {
  uint32_t time = 0;  // HHMMSS, 0: none
  int32_t high = 0;
  int32_t low = 0;
  int32_t last = 0;
  bool hasSettle = false;
  int32_t settle = 0;
  double volume = 0;
  uint32_t openInt = 0;
  double amount = 0;
  float curVolume = 0;
  int32_t avgPrice = 0;
  int levels = 0;
  QuoteLevel bids[kMaxQuoteLevels] = {};
  QuoteLevel asks[kMaxQuoteLevels] = {};
};

// An index quote push (kind 10), decoded.
struct IndexQuoteUpdate {
  uint32_t time = 0;
  int32_t high = 0;
  int32_t low = 0;
  int32_t last = 0;
  double volume = 0;
  double amount = 0;
  int16_t counter1 = 0;
  int16_t counter2 = 0;
  int16_t counter3 = 0;
};

// A static part push (kind 11), decoded: the quote record's first eight
// fields and the average volume.
struct StaticQuoteUpdate {
  int32_t preClose = 0;
  int32_t preSettle = 0;
  uint32_t preOpenInt = 0;
  int32_t open = 0;
  int32_t staticReserved = 0;
  int32_t settle = 0;
  int32_t limitUp = 0;
  int32_t limitDown = 0;
  double avgVolume = 0;
};

// What the merge needs to know of the instrument's kind.
struct QuoteKindRules {
  bool indexKind = false;     // raises no bid or ask change flags
  bool noVolumeKind = false;  // a price change alone counts as a new trade
};

// What one merge did to a record: the change mask, and whether the record
// changed enough (a price or a masked field) to take the market's time.
struct QuoteMergeResult {
  int32_t mask = 0;
  bool stampTime = false;
};

// Trade classification of a new trade at `price`: kChangeBuyTrade (0x200),
// kChangeSellTrade (0x400) or 0. The quote's previous level-1 prices decide
// when either is set, else the record's own; then the first rule that holds:
// at or above the ask buyer; at or below the bid seller; no ask seller; no
// bid buyer; above the mid-point buyer, else seller. A price of 0 with no
// prices at all is neither.
int32_t ClassifyTrade(int32_t price, int32_t oldAsk, int32_t oldBid, int32_t recordAsk, int32_t recordBid);

// The record rules, on plain records (trades may be null: no recent trades
// are kept). The quote's time is not touched.
QuoteMergeResult MergeQuoteRecord(StkQuoteRecord &q, RecentTradesRecord *trades, const QuoteUpdate &u,
                                  QuoteKindRules kind);
QuoteMergeResult MergeIndexQuoteRecord(StkQuoteRecord &q, RecentTradesRecord *trades, const IndexQuoteUpdate &u,
                                       QuoteKindRules kind);
// The static part; a preSettle of 0 becomes preClose. Mask kChangeSettle.
int32_t MergeStaticQuoteRecord(StkQuoteRecord &q, const StaticQuoteUpdate &u);

// The same into the store's records of instrument `index` (below the
// instrument count, with quotes and recent trades allocated): when the
// record changed, the market clock follows the push's time (when it is a
// time of day) and the quote takes the market time as its time of day.
// Returns the change mask.
int32_t MergeQuote(TMarketData &store, uint32_t index, const QuoteUpdate &u);
int32_t MergeIndexQuote(TMarketData &store, uint32_t index, const IndexQuoteUpdate &u);
int32_t MergeStaticQuote(TMarketData &store, uint32_t index, const StaticQuoteUpdate &u);

// A time of day the market clock can take: hours 0-47 (the night-hours form
// included), minutes and seconds 0-59.
bool IsClockTimeOfDay(uint32_t hhmmss);
