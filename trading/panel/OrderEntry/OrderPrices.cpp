/*
 * Builds the order panel's price texts from a quote snapshot and the price edit's content. Quote
 * prices are integers divided by PriceScale's divisor. PriceEditValue separates typed numbers from
 * words, and words resolve through PriceWordQuote or through the quote's own fields.
 * ShowSimplePrices and SimpleHintsFromEdit feed the simple layout's buttons, ShowNormalPrices the
 * normal layout's labels, and KeyboardPagePrice the keyboard page. StepPriceText and StepPrice
 * drive the up-down control. A null quote reads as an all-zero record.
 */
#include "trading/panel/OrderEntry/OrderPrices.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/base/SplitString.h"
#include "market/store/NamePrices.h"
#include "trading/submit/OrderPrice.h"

namespace {

std::string Formatted(double value, int decimals) {
  char text[64];
  // Decimals are clamped to 0 to 10 before they go into the %.*f precision.
  std::snprintf(text, sizeof text, "%.*f", decimals < 0 ? 0 : (decimals > 10 ? 10 : decimals), value);
  return text;
}

double Scaled(int32_t raw, PriceScale scale) {
  // A divisor of 0 is treated as 1, so there is no division by zero.
  return static_cast<double>(raw) / static_cast<double>(scale.divisor == 0 ? 1 : scale.divisor);
}

const StkQuoteRecord &QuoteOrEmpty(const StkQuoteRecord *quote) {
  // A value-initialised static record stands in for a null quote, so every price read from it is
  // 0.
  static const StkQuoteRecord kEmpty{};
  return quote != nullptr ? *quote : kEmpty;
}

// The price of a word for one side under the order rule of UseLastClose,
// the last price through the validity filter.
int32_t WordPrice(const DisplayInput &in, int word, bool buy) {
  // The close fallback follows the order rule only when useLastClose is on.
  const CloseFallback fallback = in.useLastClose ? CloseFallback::kOrderRule : CloseFallback::kNone;
  return PriceWordQuote(word, buy, QuoteOrEmpty(in.quote), fallback, false);
}

std::string Hint(double value, int decimals) { return "^" + FormatOrderPrice(value, decimals); }

// A quote price, or the previous close in its place when it is 0 and the
// fallback is on.
int32_t OrClose(int32_t price, const StkQuoteRecord &quote, bool fallback) {
  // Only an exact 0 is replaced, and only when fallback is on.
  return price == 0 && fallback ? quote.preClose : price;
}

}  // namespace

PriceScale ScaleOf(const StkNameRecord *name) {
  PriceScale scale;
  scale.divisor = PriceDivisor(name);
  scale.decimals = PriceDecimals(name);
  return scale;
}

double PriceEditValue(const std::string &text) {
  const char *start = text.c_str();
  // After an optional sign the first character must be a digit or '.', so "+1.5" parses while a
  // price word or "" gives 0. strtod then reads the leading number, so "12abc" gives 12.
  const char c = *start == '+' || *start == '-' ? start[1] : *start;
  if (!((c >= '0' && c <= '9') || c == '.')) return 0;
  const double value = std::strtod(start, nullptr);
  return std::isfinite(value) ? value : 0;
}

// The small bump makes binary values just under a rounding edge round up. For example, 2.675 is
// stored as 2.67499…, and with 2 decimals it prints as "2.68".
std::string FormatOrderPrice(double value, int decimals) { return Formatted(value + 0.000001, decimals); }

std::string FormatQuotePrice(int32_t raw, PriceScale scale) {
  return FormatOrderPrice(Scaled(raw, scale), scale.decimals);
}

const char *PriceWordText(int word) {
  // An index out of range shows the counterparty word.
  return word >= 0 && word < priceword::kCount ? kPriceWords[word] : kPriceWords[priceword::kCounterparty];
}

const char *DefaultPriceText(int defaultPrice) {
  // Any nonzero DefaultPrice selects the queue word.
  return defaultPrice != 0 ? kPriceWords[priceword::kQueue] : kPriceWords[priceword::kCounterparty];
}

int HeldPriceWord(const std::string &text) { return FindPriceWord(text.c_str()); }

SimpleDisplay ShowSimplePrices(const DisplayInput &in) {
  SimpleDisplay out;
  // A market order sets the price text to "市价" and sets both hints to empty strings.
  if (in.marketOrder) {
    out.setPriceText = true;
    out.priceText = "市价";
    out.setHints = true;
    return out;
  }
  // For a contract that is not in the table, the hints are never changed.
  out.setHints = in.inContractTable;
  const double typed = PriceEditValue(in.priceText);
  // A typed price leaves the edit's text alone and gives both hints the same value.
  if (typed > 0.0001) {
    if (in.inContractTable) out.buyHint = out.sellHint = Hint(typed, in.scale.decimals);
    return out;
  }
  out.setPriceText = true;
  out.priceText = PriceWordText(in.priceWord);
  if (in.inContractTable) {
    // An index out of range is priced as word 0 for the hints.
    const int word = in.priceWord >= 0 && in.priceWord < priceword::kCount ? in.priceWord : 0;
    out.buyHint = Hint(Scaled(WordPrice(in, word, true), in.scale), in.scale.decimals);
    out.sellHint = Hint(Scaled(WordPrice(in, word, false), in.scale), in.scale.decimals);
  }
  return out;
}

bool SimpleHintsFromEdit(const DisplayInput &in, std::string *buyHint, std::string *sellHint) {
  const double typed = PriceEditValue(in.priceText);
  if (typed > 0.0001) {
    *buyHint = *sellHint = Hint(typed, in.scale.decimals);
    return true;
  }
  const int word = HeldPriceWord(in.priceText);
  // Text that is neither a number nor a word returns false and leaves both hints untouched.
  if (word < 0) return false;
  *buyHint = Hint(Scaled(WordPrice(in, word, true), in.scale), in.scale.decimals);
  *sellHint = Hint(Scaled(WordPrice(in, word, false), in.scale), in.scale.decimals);
  return true;
}

NormalDisplay ShowNormalPrices(const DisplayInput &in) {
  NormalDisplay out;
  const StkQuoteRecord &q = QuoteOrEmpty(in.quote);
  const double typed = PriceEditValue(in.priceText);
  const int word = HeldPriceWord(in.priceText);
  // The labels use a threshold of > 0, while the edit text uses > 0.0001. So a typed 0.00005 is
  // shown on both labels, yet the edit text is still replaced by the word.
  if (typed > 0) {
    out.bidLabel = out.askLabel = Formatted(typed, in.scale.decimals);
  } else if (word == priceword::kLast || word == priceword::kLimitUp || word == priceword::kLimitDown) {
    const int32_t raw = word == priceword::kLast ? q.last : (word == priceword::kLimitUp ? q.limitUp : q.limitDown);
    out.bidLabel = out.askLabel = FormatQuotePrice(OrClose(raw, q, in.useLastClose), in.scale);
  } else {
    // A one-sided book keeps the 0 of its empty side.
    const bool fallback = in.useLastClose && q.bid[0].price == 0 && q.ask[0].price == 0;
    out.askLabel = FormatQuotePrice(OrClose(q.ask[0].price, q, fallback), in.scale);
    out.bidLabel = FormatQuotePrice(OrClose(q.bid[0].price, q, fallback), in.scale);
  }
  if (in.marketOrder) {
    out.setPriceText = true;
    out.priceText = "市价";
  } else if (!(typed > 0.0001)) {
    out.setPriceText = true;
    out.priceText = PriceWordText(in.priceWord);
  }
  return out;
}

std::string KeyboardPagePrice(const StkQuoteRecord &quote, PriceScale scale, bool sell) {
  const double value = Scaled(sell ? quote.bid[0].price : quote.ask[0].price, scale);
  // The bump is away from zero, so negative values round the same way as positive ones.
  return Formatted(value < 0 ? value - 0.000001 : value + 0.000001, scale.decimals);
}

double StepPrice(double v, double tick, int direction) {
  // A tick that is zero, negative or NaN returns v unchanged.
  if (!(tick > 0)) return v;
  // The result is snapped to the tick grid. For example, with tick 0.2, v = 10.2 gives 10.4, and
  // an off-grid 10.25 also gives 10.4.
  if (direction > 0) return std::floor((v + tick) / tick + 0.000001) * tick;
  const double price = std::floor((v - tick) / tick + 0.000001) * tick;
  // Going down never goes below one tick. For example, v = 0.2 with tick 0.2 floors to 0 and is
  // raised back to 0.2.
  return price < tick ? tick : price;
}

std::string StepPriceText(const std::string &priceText, const StkQuoteRecord &quote, PriceScale scale, double tick,
                          int direction) {
  if (!(tick > 0) || direction == 0) return {};
  double v = PriceEditValue(priceText);
  if (!(v > 0.0001)) {
    // Each quote field passes through ValidValue before it is used as a starting point.
    const int32_t last = ValidValue(quote.last), up = ValidValue(quote.limitUp), down = ValidValue(quote.limitDown);
    const int32_t close = ValidValue(quote.preClose);
    const int32_t bid = ValidValue(quote.bid[0].price), ask = ValidValue(quote.ask[0].price);
    switch (HeldPriceWord(priceText)) {
      case priceword::kLast:
        // A last price of 0 starts from the previous close instead; the limit words below do the
        // same.
        v = Scaled(last != 0 ? last : close, scale);
        break;
      case priceword::kLimitUp:
        v = Scaled(up != 0 ? up : close, scale);
        break;
      case priceword::kLimitDown:
        v = Scaled(down != 0 ? down : close, scale);
        break;
      default:
        // Any other word, and also text that is no word at all, starts one tick beyond the
        // opposite side, so the step lands on that side's price. For example, ask 10.4 with tick
        // 0.2 going up starts at 10.2 and steps to 10.4. An empty book gives 0, and then an empty
        // text.
        if (bid == 0 && ask == 0) v = 0;
        else if (direction > 0) v = Scaled(ask != 0 ? ask : bid, scale) - tick;
        else v = Scaled(bid != 0 ? bid : ask, scale) + tick;
        break;
    }
  }
  if (!(v > 0.0001)) return {};
  // A small bump before formatting keeps grid values from printing one unit low.
  return Formatted(StepPrice(v, tick, direction) + 0.00001, scale.decimals);
}
