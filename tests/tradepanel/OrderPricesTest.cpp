// The prices of the order panel: the live display of both layouts from a
// quote, the previous-close fallback, and the price stepping by the tick.
#include "trading/panel/OrderEntry/OrderPrices.h"

#include <gtest/gtest.h>

#include "core/base/SplitString.h"
#include "tests/tradepanel/OrderEntrySupport.h"

namespace {

using ordertest::Quote;

// Every expected string in this file is formatted through this scale to one decimal, so a typed
// 3501 comes back as 3501.0.
constexpr PriceScale kOneDecimal{10, 1};

// Only the price text, the word, the quote and the previous-close flag vary between cases. The
// quote is kept by address, so it must outlive the returned input.
DisplayInput Input(const char *price, int word, const StkQuoteRecord &quote, bool useLastClose = false) {
  DisplayInput in;
  in.priceText = price;
  in.priceWord = word;
  in.inContractTable = true;
  in.quote = &quote;
  in.scale = kOneDecimal;
  in.useLastClose = useLastClose;
  return in;
}

// The word index picks where each hint comes from. Word 0 gives the ask as the buy hint and the
// bid as the sell hint, word 1 swaps them, word 2 gives the last price for both, and words 3 and 4
// give the quote's fifth and sixth values. Every hint starts with a caret.
TEST(OrderPricesTest, TheSimpleLayoutsHintsFollowTheWordsAndTheOneSidedBook) {
  // From the cases, Quote takes bid, ask, last and previous close first. Word 0's buy hint of
  // 3500.2 is the second value and its sell hint of 3499.8 is the first.
  const StkQuoteRecord full = Quote(3499.8, 3500.2, 3500.0, 3480.0, 3700.0, 3300.0);
  // This one-sided book keeps the fallback off, because the bid is still present.
  const StkQuoteRecord noAsk = Quote(3499.8, 0, 3500.0, 3480.0);
  const StkQuoteRecord empty = Quote(0, 0, 0, 3480.0);
  struct Case {
    const StkQuoteRecord *quote;
    int word;
    bool useLastClose;
    const char *text;
    const char *buy;
    const char *sell;
  } cases[] = {
      {&full, 0, false, "对手价", "^3500.2", "^3499.8"},
      {&full, 1, false, "挂单价", "^3499.8", "^3500.2"},
      {&full, 2, false, "最新价", "^3500.0", "^3500.0"},
      {&full, 3, false, "涨停价", "^3700.0", "^3700.0"},
      {&full, 4, false, "跌停价", "^3300.0", "^3300.0"},
      // An empty ask side gives 0; the previous close only replaces it when
      // both sides are empty.
      {&noAsk, 0, false, "对手价", "^0.0", "^3499.8"},
      {&noAsk, 0, true, "对手价", "^0.0", "^3499.8"},
      {&empty, 0, false, "对手价", "^0.0", "^0.0"},
      {&empty, 0, true, "对手价", "^3480.0", "^3480.0"},
      {&empty, 2, true, "最新价", "^3480.0", "^3480.0"},
  };
  for (const Case &c : cases) {
    // The price text is empty here, so the display writes the word's own text into the edit and
    // reports setPriceText.
    const SimpleDisplay d = ShowSimplePrices(Input("", c.word, *c.quote, c.useLastClose));
    EXPECT_TRUE(d.setPriceText);
    EXPECT_EQ(d.priceText, c.text);
    EXPECT_TRUE(d.setHints);
    EXPECT_EQ(d.buyHint, c.buy) << c.text << " " << c.useLastClose;
    EXPECT_EQ(d.sellHint, c.sell) << c.text << " " << c.useLastClose;
  }
}

TEST(OrderPricesTest, ATypedPriceFixesBothHintsWhateverTheQuoteDoes) {
  // The two quotes differ in every side, yet the typed 3500 gives 3500.0 for both hints each time.
  for (const StkQuoteRecord &q : {Quote(3499.8, 3500.2, 3500.0, 3480.0), Quote(3512.0, 3512.4, 3512.2, 3480.0)}) {
    const SimpleDisplay d = ShowSimplePrices(Input("3500", 0, q));
    EXPECT_FALSE(d.setPriceText);
    EXPECT_EQ(d.buyHint, "^3500.0");
    EXPECT_EQ(d.sellHint, "^3500.0");
  }
  // A market order shows its word and no hints.
  DisplayInput market = Input("3500", 0, Quote(1, 2, 3, 4));
  // A market order overrides the typed 3500. The quote values 1 to 4 play no part here.
  market.marketOrder = true;
  const SimpleDisplay d = ShowSimplePrices(market);
  EXPECT_EQ(d.priceText, "市价");
  EXPECT_TRUE(d.setHints);
  EXPECT_EQ(d.buyHint, "");
  // An instrument outside the contract table leaves the hints alone.
  DisplayInput outside = Input("", 0, Quote(1, 2, 3, 4));
  // With inContractTable false, setHints stays false, so the caller keeps whatever hints it
  // already shows.
  outside.inContractTable = false;
  EXPECT_FALSE(ShowSimplePrices(outside).setHints);
}

TEST(OrderPricesTest, TheHintsAreRecomputedFromATypedPriceOrAWordButNotFromOtherText) {
  const StkQuoteRecord q = Quote(3499.8, 3500.2, 3500.0, 3480.0);
  std::string buy = "old", sell = "old";
  // A number in the edit becomes both hints, and the call returns true.
  EXPECT_TRUE(SimpleHintsFromEdit(Input("3501.4", 0, q), &buy, &sell));
  EXPECT_EQ(buy, "^3501.4");
  // The word is recognised from the edit's text, not from the index. Index 0 is passed, yet the
  // result follows word 1: bid for buy and ask for sell.
  EXPECT_TRUE(SimpleHintsFromEdit(Input("挂单价", 0, q), &buy, &sell));
  EXPECT_EQ(buy, "^3499.8");
  EXPECT_EQ(sell, "^3500.2");
  buy = sell = "kept";
  // Unrecognised text returns false and leaves both output strings untouched.
  EXPECT_FALSE(SimpleHintsFromEdit(Input("abc", 0, q), &buy, &sell));
  EXPECT_EQ(buy, "kept");
}

// This layout's labels carry no caret. Words 0 and 1 both show bid and ask. A typed number fills
// both labels and leaves the edit alone, while empty text or a word writes the word into it.
TEST(OrderPricesTest, TheNormalLayoutShowsBidAndAskOrTheWordsPrice) {
  StkQuoteRecord q = Quote(3499.8, 3500.2, 3500.0, 3480.0, 3700.0, 3300.0);
  struct Case {
    const char *text;
    int word;
    bool useLastClose;
    const char *bid;
    const char *ask;
    const char *edit;  // null: the edit is left
  } cases[] = {
      {"对手价", 0, false, "3499.8", "3500.2", "对手价"},
      {"", 1, false, "3499.8", "3500.2", "挂单价"},
      {"涨停价", 3, false, "3700.0", "3700.0", "涨停价"},
      {"3501", 0, false, "3501.0", "3501.0", nullptr},
  };
  for (const Case &c : cases) {
    const NormalDisplay d = ShowNormalPrices(Input(c.text, c.word, q, c.useLastClose));
    EXPECT_EQ(d.bidLabel, c.bid) << c.text;
    EXPECT_EQ(d.askLabel, c.ask) << c.text;
    EXPECT_EQ(d.setPriceText, c.edit != nullptr) << c.text;
    if (c.edit != nullptr) {
      EXPECT_EQ(d.priceText, c.edit);
    }
  }
  // With the last price at 0, word 2 shows the previous close of 3480.0 only when the flag is set,
  // and 0.0 otherwise.
  q.last = 0;
  EXPECT_EQ(ShowNormalPrices(Input("最新价", 2, q, true)).bidLabel, "3480.0");
  EXPECT_EQ(ShowNormalPrices(Input("最新价", 2, q, false)).bidLabel, "0.0");
  DisplayInput market = Input("", 0, q);
  market.marketOrder = true;
  EXPECT_EQ(ShowNormalPrices(market).priceText, "市价");
}

// Words 0 and 1 take a side of the book as the result itself: +1 gives the ask of 3500.2, not the
// ask plus a tick. The last-price and limit words step one tick from their price, for example
// 3700.0 − 0.2 = 3699.8. An off-grid 3500.1 moves to the next grid point, 3500.2.
TEST(OrderPricesTest, SteppingMovesOnTheTickGridAndStartsAWordFromTheBook) {
  StkQuoteRecord q = Quote(3499.8, 3500.2, 3500.0, 3480.0, 3700.0, 3300.0);
  const StkQuoteRecord noAsk = Quote(3499.8, 0, 3500.0, 3480.0);
  // The limits here are 0 as well, so nothing but the previous close is left to start from.
  const StkQuoteRecord empty = Quote(0, 0, 0, 3480.0, 0, 0);
  struct Case {
    const char *text;
    const StkQuoteRecord *quote;
    double tick;
    int direction;
    const char *result;
  } cases[] = {
      {"对手价", &q, 0.2, +1, "3500.2"},  // the ask going up
      {"对手价", &q, 0.2, -1, "3499.8"},  // the bid going down
      {"挂单价", &q, 0.2, +1, "3500.2"},
      {"3500.0", &q, 0.2, -1, "3499.8"},
      {"3500.0", &q, 0.2, +1, "3500.2"},
      {"3500.1", &q, 0.2, +1, "3500.2"},  // off the grid: onto it
      {"0.2", &q, 0.2, -1, "0.2"},        // never below one tick
      {"0.3", &q, 0.2, -1, "0.2"},
      {"最新价", &q, 0.2, +1, "3500.2"},
      {"涨停价", &q, 0.2, -1, "3699.8"},
      {"对手价", &noAsk, 0.2, +1, "3499.8"},  // no ask: the bid
      {"最新价", &empty, 0.2, +1, "3480.2"},  // no last: the previous close
      {"对手价", &empty, 0.2, +1, ""},        // nothing to start from
      {"3500.0", &q, 0, +1, ""},              // no tick
  };
  // An empty result means no step could be made, either because there was no price to start from
  // or because the tick was 0.
  for (const Case &c : cases)
    EXPECT_EQ(StepPriceText(c.text, *c.quote, kOneDecimal, c.tick, c.direction), c.result)
        << c.text << " " << c.direction;

  // The invalid marker counts as no price.
  q.last = kInvalidValue;
  // The invalid marker on the last price acts like 0, so stepping starts from the previous close:
  // 3480.0 + 0.2 = 3480.2.
  EXPECT_EQ(StepPriceText("最新价", q, kOneDecimal, 0.2, +1), "3480.2");
  // Whole ticks of several decimals stay exact.
  EXPECT_EQ(StepPriceText("2.005", q, PriceScale{1000, 3}, 0.005, +1), "2.010");
}

TEST(OrderPricesTest, TheKeyboardPageTakesTheOppositeSide) {
  const StkQuoteRecord q = Quote(3499.8, 3500.2, 3500.0, 3480.0);
  // false takes the ask and true takes the bid.
  EXPECT_EQ(KeyboardPagePrice(q, kOneDecimal, false), "3500.2");
  EXPECT_EQ(KeyboardPagePrice(q, kOneDecimal, true), "3499.8");
  // Negative prices pass through unchanged: the bid of −1.5 is formatted as it stands.
  EXPECT_EQ(KeyboardPagePrice(Quote(-1.5, -2.5, 0, 0), kOneDecimal, true), "-1.5");
}

}  // namespace
