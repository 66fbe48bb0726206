// The real-time price process on its own: every instrument continues its
// demo quote inside its limits with a consistent book, its state at a step
// does not depend on when it was looked at, and option terms and fields
// follow from the code and the underlying.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/quotesim/RealtimeClient.h"
#include "tests/quotesim/SimExchange.h"
#include "tools/simcore/SimHistory.h"
#include "tools/simcore/SimMarket.h"
#include "tools/simcore/SimRealtimeProcess.h"

// The tests in a namespace of their own: the usings below reach no other
// source compiled in the same batch.
namespace realtime_process_test {

using quotesim::RealtimeProcess;
using quotesim::RtInstrument;
using quotesim::RtProcessOptions;
using quotesim::SimMarket;
using quotesim_test::CodeOf;
using quotesim_test::SameQuote;
using quotesim_test::V;

namespace {

const SimMarket &Market() {
  static SimMarket *market = [] {
    auto *m = new SimMarket;
    std::string error;
    EXPECT_TRUE(m->Build(quotesim::SimContentOptions{}, &error)) << error;
    return m;
  }();
  return *market;
}

// A few instruments of every market.
std::vector<std::pair<int32_t, int>> Sample() {
  std::vector<std::pair<int32_t, int>> items;
  for (const demomarket::MarketPlan &mp : Market().Plan().markets) {
    for (size_t i = 0; i < mp.instruments.size() && i < 7; ++i) items.emplace_back(mp.info.code, static_cast<int>(i));
  }
  return items;
}

int IndexOf(int32_t marketCode, const std::string &code) {
  return Market().FindInstrument(*Market().FindMarket(marketCode), code);
}

}  // namespace

// Each sampled instrument must open on its demo quote: last, high, volume and previous close are
// copied, while the change fields, the quote time and `changedAt` start at zero.
TEST(RealtimeProcess, StartsFromTheDemoQuoteAsAClientHoldsIt) {
  RealtimeProcess process(Market(), {});
  for (const auto &[code, index] : Sample()) {
    const RtInstrument *r = process.Instrument(code, index);
    ASSERT_NE(r, nullptr);
    const StkQuoteRecord &demo = Market().FindMarket(code)->instruments[static_cast<size_t>(index)].quote;
    EXPECT_EQ(V(r->quote.last), V(demo.last));
    EXPECT_EQ(V(r->quote.high), V(demo.high));
    EXPECT_EQ(V(r->quote.volume), V(demo.volume));
    EXPECT_EQ(V(r->quote.preClose), V(demo.preClose));
    EXPECT_NE(V(r->quote.preSettle), 0);
    EXPECT_EQ(V(r->quote.fastChange), 0.0f);
    EXPECT_EQ(V(r->quote.time.value), 0u);
    EXPECT_EQ(r->changedAt, 0u);
    // An index shows no book, so its `n` is 0 and all ten levels must be empty; any other
    // instrument fills only the levels its push kind carries.
    const int n = r->isIndex ? 0 : quotesim::RtQuoteLevels(r->pushKind);
    for (int i = n; i < 10; ++i) {
      EXPECT_EQ(V(r->quote.bid[i].price), 0) << CodeOf(r->code) << " level " << i;
      EXPECT_EQ(V(r->quote.ask[i].volume), 0u) << CodeOf(r->code) << " level " << i;
    }
    if (r->isIndex) {
      EXPECT_EQ(r->pushKind, kRecIndexQuote);
      EXPECT_EQ(V(r->quote.avgPrice), 0) << "an index quote does not carry the average price";
      EXPECT_EQ(V(r->quote.curVolume), 0.0f);
    } else if (Market().IsShare(code, index)) {
      EXPECT_EQ(r->pushKind, kRecQuote10) << "a share's book has ten levels";
    } else {
      // An instrument that is neither an index nor a share takes its push kind from a fixed
      // six-entry table, chosen by its index modulo 6; index 7, for example, picks entry 1.
      EXPECT_EQ(r->pushKind, (std::array<uint8_t, 6>{2, 6, 1, 5, 3, 4}[static_cast<size_t>(index) % 6]));
    }
  }
  // An unknown market code and an instrument index past the end of a known market both give null
  // rather than a record.
  EXPECT_EQ(process.Instrument(4242, 0), nullptr);
  EXPECT_EQ(process.Instrument(2000, 65535), nullptr);
}

// Over 1500 steps every sampled instrument is checked against its own state one step earlier;
// `before` starts as a copy of the opening state.
TEST(RealtimeProcess, StaysInsideItsLimitsWithAConsistentBook) {
  RealtimeProcess process(Market(), {});
  const std::vector<std::pair<int32_t, int>> items = Sample();
  std::vector<RtInstrument> before;
  for (const auto &[code, index] : items) before.push_back(*process.Instrument(code, index));
  size_t trades = 0;
  size_t bookOnly = 0;
  for (int step = 1; step <= 1500; ++step) {
    process.Advance();
    for (size_t k = 0; k < items.size(); ++k) {
      const RtInstrument &r = *process.Instrument(items[k].first, items[k].second);
      const RtInstrument &was = before[k];
      const StkQuoteRecord &q = r.quote;
      // Every instrument's step counter follows the process, even when the instrument did not
      // change at that step.
      ASSERT_EQ(r.step, static_cast<uint64_t>(step));
      const int32_t last = q.last;
      ASSERT_GE(last, r.floor) << CodeOf(r.code);
      ASSERT_LE(last, r.ceiling) << CodeOf(r.code);
      ASSERT_GE(V(q.high), last);
      ASSERT_LE(V(q.low), last);
      ASSERT_GE(V(q.volume), V(was.quote.volume));
      ASSERT_GE(V(q.amount), V(was.quote.amount));
      // Three cases follow. With no change at this step the whole quote must equal the previous
      // one. A change with a volume rise is a trade: the rise must equal `curVolume`, and the time
      // must be that step's market time. A change without a trade moves only the book, so the last
      // price stays and the instrument cannot be an index.
      if (r.changedAt != static_cast<uint64_t>(step)) {
        ASSERT_TRUE(SameQuote(q, was.quote)) << CodeOf(r.code) << " changed without a change at step " << step;
      } else if (q.volume > was.quote.volume) {
        ++trades;
        ASSERT_EQ(V(q.volume - was.quote.volume), static_cast<double>(q.curVolume)) << CodeOf(r.code);
        ASSERT_EQ(r.time, process.TimeAt(static_cast<uint64_t>(step)));
      } else {
        ++bookOnly;
        ASSERT_FALSE(r.isIndex) << "an index has no book";
        ASSERT_EQ(V(q.last), V(was.quote.last));
      }
      if (!r.isIndex) {
        const int n = quotesim::RtQuoteLevels(r.pushKind);
        for (int i = 0; i < 10; ++i) {
          const int32_t bid = q.bid[i].price;
          const int32_t ask = q.ask[i].price;
          if (i >= n) {
            ASSERT_EQ(bid, 0);
            ASSERT_EQ(ask, 0);
          } else if (r.changedAt > 0) {
            ASSERT_TRUE(bid == 0 || bid == last - i * r.tick) << CodeOf(r.code) << " bid " << i;
            ASSERT_TRUE(ask == 0 || ask == last + (i + 1) * r.tick) << CodeOf(r.code) << " ask " << i;
          }
        }
      }
      // Copied after the checks, so the next step compares against this step's state.
      before[k] = r;
    }
  }
  // Both kinds of change must occur somewhere in the run, or one of the branches above would go
  // untested.
  EXPECT_GT(trades, 0u);
  EXPECT_GT(bookOnly, 0u);
}

// Three processes are compared. `stepwise` advances one step at a time and looks up every
// instrument after each step; `atOnce` jumps 200 steps in a single call; `otherDay` is built on a
// market with another quote date.
TEST(RealtimeProcess, AStateDependsOnlyOnTheStepNotOnWhenItWasLookedAt) {
  RealtimeProcess stepwise(Market(), {});
  RealtimeProcess atOnce(Market(), {});
  RealtimeProcess otherDay = [] {
    // Static, so the market outlives the lambda and the process built on it can keep referring to
    // it.
    static SimMarket later;
    quotesim::SimContentOptions content;
    content.date = {2025, 6, 17};
    std::string error;
    EXPECT_TRUE(later.Build(content, &error)) << error;
    return RealtimeProcess(later, {});
  }();
  const std::vector<std::pair<int32_t, int>> items = Sample();
  for (int step = 0; step < 200; ++step) {
    stepwise.Advance();
    // The lookups are made only for their possible side effects; the test then requires that they
    // leave the final state unchanged.
    for (const auto &[code, index] : items) stepwise.Instrument(code, index);
  }
  atOnce.Advance(200);
  otherDay.Advance(200);
  size_t different = 0;
  for (const auto &[code, index] : items) {
    const RtInstrument &a = *stepwise.Instrument(code, index);
    const RtInstrument &b = *atOnce.Instrument(code, index);
    EXPECT_TRUE(SameQuote(a.quote, b.quote)) << CodeOf(a.code);
    EXPECT_EQ(a.changedAt, b.changedAt);
    EXPECT_EQ(a.time, b.time);
    const RtInstrument *c = otherDay.Instrument(code, index);
    if (c != nullptr && c->quote.last != a.quote.last) ++different;
  }
  // Another quote date must give a different last price for more than half of the sampled
  // instruments.
  EXPECT_GT(different, items.size() / 2) << "another quote day gives another stream";
}

TEST(RealtimeProcess, MarketTimeAdvancesBySecondsPerStepAndStopsAtTheDayEnd) {
  struct Case {
    uint32_t start;
    uint32_t secondsPerStep;
    uint64_t step;
    uint32_t time;
  };
  // Worked cases. 150 steps of 60 s is 9000 s, or 2 h 30 min, so 93000 becomes 120000. Ninety
  // seconds from 153000 gives 153130. Zero seconds per step keeps 120000 for any step. The time is
  // clamped at 235959, both from 235950 and after 30 hours counted from 0.
  const Case cases[] = {
      {153000, 1, 0, 153000}, {153000, 1, 1, 153001},    {153000, 1, 90, 153130},   {93000, 60, 150, 120000},
      {235950, 1, 9, 235959}, {235950, 1, 100, 235959}, {120000, 0, 5000, 120000}, {0, 3600, 30, 235959},
  };
  for (const Case &c : cases) {
    RtProcessOptions o;
    o.startTime = c.start;
    o.secondsPerStep = c.secondsPerStep;
    RealtimeProcess process(Market(), o);
    EXPECT_EQ(process.TimeAt(c.step), c.time) << c.start << " + " << c.step << " x " << c.secondsPerStep;
  }
  RealtimeProcess process(Market(), {});
  // With default options the process date is the market's quote date in its year-month-day form.
  EXPECT_EQ(process.Date(), quotesim::YmdOf(Market().QuoteDate()));
}

TEST(RealtimeProcess, MarketTimeOfANightMarketIsInNightHoursFormBeforeItsEveningOpen) {
  // The quote day is Monday 2025-06-16; its evening is Friday 2025-06-13.
  // 2000 trades 21:00-39:00, 2300 09:30-15:15 (no night hours).
  struct Case {
    int32_t market;
    uint32_t start;
    uint32_t date;
    uint32_t time;
  };
  // For 2000, a start before its evening open is moved 24 hours forward and dated on the evening:
  // 3000 becomes 243000, and 205959 becomes 445959. A start at exactly 150000 keeps its own form
  // and the quote date, while 150100 already becomes 390100. From 210000 on, the clock is
  // unchanged. Market 2300 and the unknown market 9999 keep the start time and the quote date.
  const Case cases[] = {
      {2000, 3000, 20250613, 243000},   {2000, 93000, 20250613, 333000},  {2000, 150000, 20250616, 150000},
      {2000, 150100, 20250613, 390100}, {2000, 205959, 20250613, 445959}, {2000, 210000, 20250616, 210000},
      {2000, 235959, 20250616, 235959}, {2300, 93000, 20250616, 93000},   {2300, 3000, 20250616, 3000},
      {9999, 3000, 20250616, 3000},
  };
  for (const Case &c : cases) {
    RtProcessOptions o;
    o.startTime = c.start;
    RealtimeProcess process(Market(), o);
    const quotesim::RtMarketClock clock = process.MarketTime(c.market);
    EXPECT_EQ(clock.date, c.date) << c.market << " at " << c.start;
    EXPECT_EQ(clock.time, c.time) << c.market << " at " << c.start;
  }
}

// A quote kind fixed in the options overrides the per-instrument choice, but an index still pushes
// its index quote.
TEST(RealtimeProcess, AFixedQuoteKindAppliesToEveryInstrumentButIndices) {
  RtProcessOptions o;
  o.quoteKind = kRecSettleQuote1;
  RealtimeProcess process(Market(), o);
  for (const auto &[code, index] : Sample()) {
    const RtInstrument &r = *process.Instrument(code, index);
    EXPECT_EQ(r.pushKind, r.isIndex ? kRecIndexQuote : kRecSettleQuote1) << CodeOf(r.code);
  }
}

TEST(RealtimeProcess, OptionTermsComeFromTheCodeAndTheUnderlying) {
  RealtimeProcess process(Market(), {});
  int checked = 0;
  // Every seventh instrument of each option market is checked, and each must be flagged as an
  // option with an underlying that resolves in the market plan.
  for (const int32_t market : {2001, 2101, 2201, 2301}) {
    const demomarket::MarketPlan &mp = *Market().FindMarket(market);
    for (size_t i = 0; i < mp.instruments.size(); i += 7) {
      const RtInstrument &r = *process.Instrument(market, static_cast<int>(i));
      ASSERT_TRUE(r.isOption) << CodeOf(r.code);
      const quotesim::RtOptionTerms &t = r.option;
      ASSERT_GE(t.underlyingIndex, 0) << CodeOf(r.code);
      const demomarket::MarketPlan &um = *Market().FindMarket(t.underlyingMarket);
      const std::string underlying = CodeOf(um.instruments[static_cast<size_t>(t.underlyingIndex)].name.code);
      const std::string code = CodeOf(r.code);
      const std::string strike = std::to_string(static_cast<long>(t.strike));
      // The whole strike, written as an integer, must end the code; a strike of 3500, for example,
      // needs a code ending in "3500".
      EXPECT_EQ(code.substr(code.size() - strike.size()), strike);
      if (market == 2301) {
        EXPECT_EQ(t.underlyingMarket, 1000);
        EXPECT_EQ(t.style, 0);
        // The third Friday.
        const int64_t day = quotesim::DayNumber({static_cast<int>(t.expiry / 10000),
                                                 static_cast<int>(t.expiry / 100 % 100),
                                                 static_cast<int>(t.expiry % 100)});
        // The weekday check on the day number, together with a day of 15 to 21, pins the third
        // occurrence of that weekday in the month.
        EXPECT_EQ(((day % 7) + 11) % 7, 5) << t.expiry;
        EXPECT_GE(t.expiry % 100, 15u);
        EXPECT_LE(t.expiry % 100, 21u);
      } else {
        EXPECT_EQ(t.style, 1);
        // Options on other underlyings have style 1, a code that starts with the underlying's
        // code, and an expiry on day 25 of the month.
        EXPECT_EQ(code.compare(0, underlying.size(), underlying), 0) << code << " on " << underlying;
        EXPECT_EQ(t.expiry % 100, 25u);
      }
      // The option fields come as nine items in a fixed id order. Item 2 is the expiry and item 4
      // the delta, which lies strictly inside (0, 1) for a call and (-1, 0) for a put.
      const std::vector<RtOptionItem> items = process.OptionFields(r);
      ASSERT_EQ(items.size(), 9u);
      const uint16_t ids[9] = {6, 3003, 3005, 3008, 3009, 3010, 3011, 3012, 3013};
      for (size_t k = 0; k < 9; ++k) EXPECT_EQ(V(items[k].id), ids[k]);
      EXPECT_EQ(V(items[2].value), static_cast<double>(t.expiry));
      const double delta = V(items[4].value);
      if (t.call) {
        EXPECT_GT(delta, 0.0);
        EXPECT_LT(delta, 1.0);
      } else {
        EXPECT_LT(delta, 0.0);
        EXPECT_GT(delta, -1.0);
      }
      EXPECT_GT(V(items[5].value), 0.0) << "gamma";
      EXPECT_GT(V(items[8].value), 0.0) << "vega";
      EXPECT_LT(V(items[7].value), 0.0) << "theta";
      ++checked;
    }
  }
  // More than eight options must have been checked, so a plan that lost its option markets cannot
  // pass with few checks.
  EXPECT_GT(checked, 8);
  // Not an option: no fields.
  EXPECT_TRUE(process.OptionFields(*process.Instrument(2000, 0)).empty());
  // Market 1000 must list the code "000300", which `IndexOf` finds at index zero or above.
  EXPECT_GE(IndexOf(1000, "000300"), 0);
}

}  // namespace realtime_process_test
