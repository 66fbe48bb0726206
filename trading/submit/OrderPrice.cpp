/*
 * Holds the order panel's shared state (the instrument handle and the hedge flag of new orders)
 * and maps the five price words to quote prices. FindPriceWord and FindPriceWordPrefix turn a text
 * into a word index. PriceWordQuote picks the book, last or limit price for a buy or a sell and
 * applies the previous-close fallback.
 */
#include "trading/submit/OrderPrice.h"

#include <cstring>

#include "core/base/SplitString.h"

STKPTR OrderInstrument;
char CurrentHedgeFlag = '1';

// A setting of 0 gives '1' and a setting of 2 gives '3'.
void InitCurrentHedgeFlag(int hedgeFlagSetting) { CurrentHedgeFlag = static_cast<char>('1' + hedgeFlagSetting); }

const char *const kPriceWords[priceword::kCount] = {"对手价", "挂单价", "最新价", "涨停价", "跌停价"};

int FindPriceWord(const char *text) {
  if (text == nullptr) return -1;
  for (int i = 0; i < priceword::kCount; ++i) {
    // Text with anything after the word fails here but still passes FindPriceWordPrefix.
    if (std::strncmp(text, kPriceWords[i], 7) == 0) return i;
  }
  return -1;
}

int FindPriceWordPrefix(const char *text) {
  if (text == nullptr) return -1;
  for (int i = 0; i < priceword::kCount; ++i) {
    if (std::strncmp(text, kPriceWords[i], 6) == 0) return i;
  }
  return -1;
}

int32_t PriceWordQuote(int word, bool buy, const StkQuoteRecord &quote, CloseFallback fallback, bool filterAll) {
  // The filter touches the book and limit prices only when filterAll is set. The last price is
  // always filtered.
  auto filter = [filterAll](int32_t v) { return filterAll ? ValidValue(v) : v; };
  const int32_t bid = filter(quote.bid[0].price);
  const int32_t ask = filter(quote.ask[0].price);
  int32_t price = 0;
  bool bookWord = false;
  switch (word) {
    case priceword::kCounterparty:
      price = buy ? ask : bid;
      bookWord = true;
      break;
    case priceword::kQueue:
      price = buy ? bid : ask;
      bookWord = true;
      break;
    case priceword::kLast:
      price = ValidValue(quote.last);
      break;
    case priceword::kLimitUp:
      price = filter(quote.limitUp);
      break;
    case priceword::kLimitDown:
      price = filter(quote.limitDown);
      break;
    default:
      return 0;
  }
  // Under kOrderRule, a counterparty buy with ask 1 at 0 and bid 1 at 3500 stays 0. With both
  // sides 0 it takes the previous close. Under kAnyZero, every 0 takes the previous close.
  if (price == 0 && fallback != CloseFallback::kNone) {
    // A one-sided book keeps the 0 of its empty side under the order rule.
    if (fallback == CloseFallback::kAnyZero || !bookWord || (bid == 0 && ask == 0)) price = filter(quote.preClose);
  }
  return price;
}

