// The order panel's state that submission reads (the panel instrument and
// the hedge flag of new orders) and the prices an order can take from the
// quote: the five price words, the previous-close fallback and the number
// of decimals of an instrument's prices.
#pragma once

#include <cstdint>

#include "market/store/MarketRecords.h"
#include "market/store/NamePrices.h"
#include "market/store/STKPTR.h"

// The panel instrument: the quote handle of the contract the order panel
// last accepted; unset (invalid) when none.
extern STKPTR OrderInstrument;
// The hedge flag of new orders: '1' speculation, '3' hedge, '2' arbitrage.
extern char CurrentHedgeFlag;
// The flag the panel set-up starts with: '1' plus the HedgeFlag setting.
void InitCurrentHedgeFlag(int hedgeFlagSetting);

// The price words by index.
namespace priceword {
inline constexpr int kCounterparty = 0;  // 对手价: buy at ask 1, sell at bid 1
inline constexpr int kQueue = 1;         // 挂单价: buy at bid 1, sell at ask 1
inline constexpr int kLast = 2;          // 最新价
inline constexpr int kLimitUp = 3;       // 涨停价
inline constexpr int kLimitDown = 4;     // 跌停价
inline constexpr int kCount = 5;
}  // namespace priceword

extern const char *const kPriceWords[priceword::kCount];

// The index of the word a text holds exactly (the comparison takes 7 bytes,
// the word and its NUL); -1 for any other text.
int FindPriceWord(const char *text);
// The index of the word a text starts with (its first 6 bytes); -1 none.
int FindPriceWordPrefix(const char *text);
// Whether the word takes the configured price offsets (the book words and
// the last price).
inline bool PriceWordTakesOffsets(int word) { return word >= 0 && word <= priceword::kLast; }

// How a price word falls back on the previous close when UseLastClose is on.
enum class CloseFallback {
  kNone,       // no fallback
  kOrderRule,  // 0 becomes the previous close; for the two book words only
               // when bid 1 and ask 1 are both 0
  kAnyZero,    // every 0 becomes the previous close
};

// The price of a word for a buy or a sell, in the quote's integer units.
// The last price passes the validity filter; with filterAll every price
// does. 0 when the quote does not give it.
int32_t PriceWordQuote(int word, bool buy, const StkQuoteRecord &quote, CloseFallback fallback, bool filterAll);

