// The prices the order panel shows and steps: the live display of both
// layouts (the simple layout's button hints, the normal layout's bid and
// ask labels, the keyboard page's price), the price words, and the up-down
// stepping by the contract's tick.
#pragma once

#include <cstdint>
#include <string>

#include "market/store/MarketRecords.h"

// An instrument's price scale: its integer prices are divided by divisor
// and shown with decimals places.
struct PriceScale {
  uint32_t divisor = 1;
  int decimals = 2;
};
PriceScale ScaleOf(const StkNameRecord *name);

// The number a price edit holds: a plain decimal number, else 0 (a price
// word, an empty or any other text).
double PriceEditValue(const std::string &text);

// A price as the panel writes it: value + 0.000001 with the decimals.
std::string FormatOrderPrice(double value, int decimals);
// A quote price (integer units) as the panel writes it.
std::string FormatQuotePrice(int32_t raw, PriceScale scale);

// The text the price edit shows for a price word index: the word, or the
// queue word "挂单价" / counterparty word "对手价" by DefaultPrice.
const char *PriceWordText(int word);
const char *DefaultPriceText(int defaultPrice);
// The word the price edit holds (7-byte comparison); -1 for none.
int HeldPriceWord(const std::string &text);

// What the live display works on.
struct DisplayInput {
  bool marketOrder = false;
  std::string priceText;  // the price edit
  int priceWord = 0;      // the layout's price word index
  bool inContractTable = false;
  const StkQuoteRecord *quote = nullptr;  // null: every price 0
  PriceScale scale;
  bool useLastClose = false;
};

// The simple layout's display for the panel instrument: the price edit's
// text (changed only when setPriceText) and the hints of the buy and sell
// buttons ("^" followed by the price, or empty; changed only when setHints).
struct SimpleDisplay {
  bool setPriceText = false;
  std::string priceText;
  bool setHints = false;
  std::string buyHint;
  std::string sellHint;
};
SimpleDisplay ShowSimplePrices(const DisplayInput &in);
// The hints recomputed from the edit's content after a typed change: a
// price above 0.0001, else the word the edit holds; false when the text is
// no word (the hints stay).
bool SimpleHintsFromEdit(const DisplayInput &in, std::string *buyHint, std::string *sellHint);

// The normal layout's display: the bid label (Label20), the ask label
// (Label36) and the price edit's text (changed only when setPriceText).
struct NormalDisplay {
  std::string bidLabel;
  std::string askLabel;
  bool setPriceText = false;
  std::string priceText;
};
NormalDisplay ShowNormalPrices(const DisplayInput &in);

// The keyboard page's price: the bid 1 price for a sell, else the ask 1
// price, moved 0.000001 away from zero.
std::string KeyboardPagePrice(const StkQuoteRecord &quote, PriceScale scale, bool sell);

// The price stepping of the up-down: from the edit's number, or from the
// word it holds (the ask 1 price less one tick going up, the bid 1 price
// plus one tick going down), one tick up or down, never below one tick.
// Empty when no price above 0.0001 can be started from.
std::string StepPriceText(const std::string &priceText, const StkQuoteRecord &quote, PriceScale scale, double tick,
                          int direction);
// The step itself: v one tick up (+1) or down (-1) on the tick grid, at
// least one tick.
double StepPrice(double v, double tick, int direction);
