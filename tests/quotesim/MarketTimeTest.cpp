// The quote day cut at a market time: against the same content served
// whole, the cut day keeps the 1-minute bars, trades and trend up to the
// minute and nothing after it, its day bar and quote are the aggregate of
// the bars kept, the real-time process goes on from there, and the
// simulator and its program take the time as an option.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "tests/quotesim/RawClient.h"
#include "tests/quotesim/SimExchange.h"
#include "tests/quotesim/SimProgram.h"
#include "tools/quotesim/Simulator.h"
#include "tools/simcore/SimMarket.h"
#include "tools/simcore/SimRealtimeProcess.h"
#include "tools/simcore/SimRecords.h"

// The tests in a namespace of their own: the usings below reach no other
// source compiled in the same batch.
namespace market_time_test {

using quotesim::InstrumentHistory;
using quotesim::SimMarket;
using quotesim::WireTick;
using quotesim::WireTrendPoint;
using quotesim_test::Ask;
using quotesim_test::RawClient;
using quotesim_test::ReplyFrames;
using quotesim_test::SimProgram;
using quotesim_test::V;

namespace {

// The default date, 2025-06-16, a Monday: the night markets' evening is
// Friday's, and runs into Saturday.
const SimMarket &Built(uint32_t cutTime) {
  // One SimMarket is built per cut time and cached for the life of the test binary, so every test
  // that asks for the same time shares it. A build that fails is reported once by EXPECT_TRUE and
  // stays in the map, so later calls do not rebuild it.
  static std::map<uint32_t, std::unique_ptr<SimMarket>> built;
  // operator[] inserts an empty pointer for a new time, and the null check below fills it.
  // References into a std::map stay valid as other times are added, so returned markets outlive
  // later calls.
  std::unique_ptr<SimMarket> &slot = built[cutTime];
  if (slot == nullptr) {
    slot = std::make_unique<SimMarket>();
    quotesim::SimContentOptions options;
    options.cutTime = cutTime;
    std::string error;
    EXPECT_TRUE(slot->Build(options, &error)) << error;
  }
  return *slot;
}
// The reference every cut day is compared with is the same content built with the whole-day cut
// time.
const SimMarket &Whole() { return Built(quotesim::kWholeQuoteDay); }

// Seconds are dropped, so a time inside a minute stamps that minute: 93059 gives 09:30, and 130500
// gives 13:05.
PackedMinuteStamp CutStamp(uint32_t hhmmss) { return PackedMinuteStamp::Make(2025, 6, 16, hhmmss / 10000, hhmmss / 100 % 100); }

// The index comes from the whole market but is also used with cut markets, so the tests take the
// instrument order to be the same in every build.
int IndexOf(int32_t market, const std::string &code) { return Whole().FindInstrument(*Whole().FindMarket(market), code); }

// The first instrument of a market's kind.
int FirstOfKind(int32_t market, int kind) {
  // The scan goes in plan order. The test asserts a non-negative result before using it.
  const auto &instruments = Whole().FindMarket(market)->instruments;
  for (size_t i = 0; i < instruments.size(); ++i) {
    if (instruments[i].name.kindIndex == kind) return static_cast<int>(i);
  }
  // No instrument of that kind.
  return -1;
}

template <typename T>
bool SameRecords(const std::vector<T> &a, const std::vector<T> &b, size_t n) {
  // The first n records are compared byte for byte, padding included. Both vectors must hold at
  // least n, and an n of 0 passes without calling memcmp.
  return a.size() >= n && b.size() >= n && (n == 0 || std::memcmp(a.data(), b.data(), n * sizeof(T)) == 0);
}

// Checks the cut day of one instrument against the whole one; returns the
// number of 1-minute bars kept.
size_t CheckCutDay(const SimMarket &cut, uint32_t hhmmss, int32_t market, int index) {
  const InstrumentHistory &whole = *Whole().History(market, index);
  const InstrumentHistory &history = *cut.History(market, index);
  // Days are indexed from 0, so today is the last one. The cut build must keep as many days as the
  // whole one and may only shorten the last.
  const size_t today = whole.Days().size() - 1;
  EXPECT_EQ(history.Days().size(), today + 1);

  // The 1-minute bars: the whole day's up to the minute.
  const std::vector<KLineRecord> all = whole.MinuteBars(today);
  const std::vector<KLineRecord> bars = history.MinuteBars(today);
  // The two checks below pin kept from both sides. Every kept bar is at or before the cut minute,
  // and the first bar the cut dropped is after it. At 10:00 on the index, 09:31 to 10:00 are kept
  // (30 bars) and 10:01 is the first dropped.
  const size_t kept = bars.size();
  EXPECT_TRUE(SameRecords(bars, all, kept));
  // Packed stamps are compared as raw values, which takes their order to be the order in time.
  const uint32_t stamp = CutStamp(hhmmss).value;
  if (kept > 0) {
    EXPECT_LE(bars.back().time.value, stamp);
  }
  if (kept < all.size()) {
    EXPECT_GT(all[kept].time.value, stamp);
  }

  // The quote and the day bar: the aggregate of the bars kept.
  const StkQuoteRecord wholeQuote = whole.Quote();
  const StkQuoteRecord q = history.Quote();
  const StkQuoteRecord served = cut.Quote(market, index);
  // The history's quote and the quote the market serves must be the same bytes.
  EXPECT_EQ(std::memcmp(&q, &served, sizeof q), 0);
  EXPECT_EQ(V(q.preClose), V(wholeQuote.preClose));
  EXPECT_EQ(V(q.preSettle), V(wholeQuote.preSettle));
  EXPECT_EQ(V(q.limitUp), V(wholeQuote.limitUp));
  EXPECT_EQ(V(q.limitDown), V(wholeQuote.limitDown));
  // The whole day may carry a settlement, but a cut day must not.
  EXPECT_EQ(V(q.settle), 0) << "no settlement before the close";
  // Unlike the bars, the quote keeps the cut's seconds: 93059 gives 09:30:59.
  EXPECT_EQ(q.time.Hour(), hhmmss / 10000);
  EXPECT_EQ(q.time.Minute(), hhmmss / 100 % 100);
  EXPECT_EQ(q.time.Second(), hhmmss % 100);
  const KLineRecord &day = history.Days()[today].bar;
  // The day bar keeps the whole day's stamp even though it covers only part of the day.
  EXPECT_EQ(day.time.value, whole.Days()[today].bar.time.value);
  const std::vector<KLineRecord> dayBars = history.DayBars();
  // Only today changes: the day bars before it equal the whole day's.
  EXPECT_TRUE(SameRecords(dayBars, whole.DayBars(), today));
  // Nothing traded yet. Days still has today's entry, but DayBars leaves it out, and the quote,
  // book, ticks and trend stay empty. The 0 returned lets the case table expect no minutes.
  if (kept == 0) {
    EXPECT_EQ(V(q.last), 0);
    EXPECT_EQ(V(q.open), 0);
    EXPECT_EQ(V(q.volume), 0.0);
    EXPECT_EQ(V(q.bid[0].price), 0);
    EXPECT_EQ(V(q.ask[0].price), 0);
    EXPECT_EQ(dayBars.size(), today) << "no day bar before the day's first minute";
    EXPECT_TRUE(history.Ticks(today).empty());
    EXPECT_TRUE(history.TrendPoints(today).empty());
    return 0;
  }
  // The aggregate is rebuilt from the kept bars: summed volume, highest high, lowest low. For
  // example, highs of 3510, 3525 and 3518 give 3525.
  double volume = 0;
  int32_t high = bars.front().high;
  int32_t low = bars.front().low;
  for (const KLineRecord &b : bars) {
    volume += b.volume;
    high = std::max<int32_t>(high, b.high + 0);
    low = std::min<int32_t>(low, b.low + 0);
  }
  EXPECT_EQ(V(q.open), V(bars.front().open));
  EXPECT_EQ(V(q.last), V(bars.back().close));
  EXPECT_EQ(V(q.high), high);
  EXPECT_EQ(V(q.low), low);
  EXPECT_EQ(V(q.volume), volume);
  // Open interest is checked only where the whole day carries any. It must then equal the last
  // kept bar's.
  if (V(wholeQuote.openInt) > 0) {
    EXPECT_EQ(static_cast<int32_t>(V(q.openInt)), V(bars.back().openInt));
  }
  // The average price is only bounded by low and high, and only once something traded.
  if (volume > 0) {
    EXPECT_GE(V(q.avgPrice), low);
    EXPECT_LE(V(q.avgPrice), high);
  }
  EXPECT_EQ(V(day.open), V(q.open));
  EXPECT_EQ(V(day.close), V(q.last));
  EXPECT_EQ(V(day.high), high);
  EXPECT_EQ(V(day.low), low);
  EXPECT_EQ(V(day.volume), volume);
  EXPECT_EQ(dayBars.size(), today + 1);
  EXPECT_EQ(V(dayBars.back().close), V(q.last));
  // A book of the whole day's depth around the price at the cut.
  const bool book = V(wholeQuote.bid[0].price) > 0 || V(wholeQuote.ask[0].price) > 0;
  EXPECT_EQ(V(q.bid[0].price) > 0 || V(q.ask[0].price) > 0, book);
  if (book) {
    const int32_t tick = whole.Tick();
    for (int i = 0; i < 10; ++i) {
      if (V(q.bid[i].price) > 0) {
        EXPECT_EQ(V(q.bid[i].price), q.last - i * tick) << "bid " << i;
      }
      if (V(q.ask[i].price) > 0) {
        EXPECT_EQ(V(q.ask[i].price), q.last + (i + 1) * tick) << "ask " << i;
      }
      EXPECT_EQ(V(q.bid[i].price) > 0 || V(q.ask[i].price) > 0,
                V(wholeQuote.bid[i].price) > 0 || V(wholeQuote.ask[i].price) > 0) << "level " << i;
    }
  }

  // The trades and the trend: the whole day's up to the minute.
  const std::vector<WireTick> ticks = history.Ticks(today);
  const std::vector<WireTick> allTicks = whole.Ticks(today);
  // The cut's trades must be a prefix of the whole day's.
  EXPECT_TRUE(SameRecords(ticks, allTicks, ticks.size()));
  // The last trade is in the last minute that had volume (a quiet contract
  // may have none yet).
  const auto traded = std::find_if(bars.rbegin(), bars.rend(), [](const KLineRecord &b) { return b.volume > 0; });
  EXPECT_EQ(ticks.empty(), traded == bars.rend());
  if (!ticks.empty() && traded != bars.rend()) {
    EXPECT_EQ(V(ticks.back().price), V(traded->close));
    // Comparing the last trade's volume with the summed bar volume takes trade volume as the day's
    // running total.
    EXPECT_EQ(V(ticks.back().volume), volume);
  }
  const std::vector<quotesim::SimTrendPoint> points = history.TrendPoints(today);
  // There is one trend point more than there are kept minutes: 30 kept bars give 31 points, the
  // open plus one per minute.
  EXPECT_EQ(points.size(), kept + 1);
  EXPECT_TRUE(SameRecords(points, whole.TrendPoints(today), points.size()));
  // The tail's volume is the day's volume truncated to uint32_t.
  EXPECT_EQ(V(history.TrendTail(today).volume), static_cast<uint32_t>(volume));

  // Five-minute bars end with the group of the last minute kept.
  const std::vector<KLineRecord> &fives = cut.Bars(market, index, quotesim::kPeriodMinute5);
  EXPECT_EQ(fives.back().time.value, bars.back().time.value);
  EXPECT_EQ(V(fives.back().close), V(q.last));
  return kept;
}

}  // namespace

TEST(MarketTime, TheCutDayKeepsTheMinutesUpToTheMarketTime) {
  struct Case {
    const char *what;
    uint32_t hhmmss;
    int32_t market;
    int index;
    size_t minutes;  // 1-minute bars kept
  };
  const int cu = 0;                           // night session to 01:00
  const int wire = FirstOfKind(2000, 3);      // day session only
  const int bondFutures = FirstOfKind(2300, 1);  // afternoon to 15:15
  const int index300 = IndexOf(1000, "000300");
  const int share = IndexOf(1000, "609001");
  ASSERT_GE(wire, 0);
  ASSERT_GE(bondFutures, 0);
  ASSERT_GE(share, 0);
  // Expected minutes follow from the session times. The index at 13:05 keeps 120 morning minutes
  // plus 5. Copper keeps 240 evening minutes, then 09:00 onward; at 10:25 the 75 are up to the
  // morning break. Bond futures at 15:10 keep 120 plus 130, from 13:00.
  const Case cases[] = {
      {"an index half an hour after the open", 100000, 1000, index300, 30},
      {"a share half an hour after the open", 100000, 1000, share, 30},
      {"an index at the open: nothing yet", 93000, 1000, index300, 0},
      {"59 seconds into the first minute: not whole yet", 93059, 1000, share, 0},
      {"an index after the lunch break", 130500, 1000, index300, 125},
      {"copper: the evening and the first hour", 100000, 2000, cu, 240 + 60},
      {"copper before the day session: the evening", 80000, 2000, cu, 240},
      {"copper in the morning break", 102500, 2000, cu, 240 + 75},
      {"a day-only product before its day", 80000, 2000, wire, 0},
      {"bond futures after the index close", 151000, 2300, bondFutures, 120 + 130},
      {"foreign futures four hours in", 100000, 4100, 0, 240},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case reuses or builds the market cut at its own time.
    EXPECT_EQ(CheckCutDay(Built(c.hhmmss), c.hhmmss, c.market, c.index), c.minutes);
  }
}

TEST(MarketTime, EveryInstrumentIsItsAggregateAtTheCut) {
  for (const uint32_t hhmmss : {100000u, 80000u}) {
    const SimMarket &cut = Built(hhmmss);
    for (const demomarket::MarketPlan &mp : cut.Plan().markets) {
      // Sampling every 11th instrument keeps the run short and still reaches each market's first
      // instrument.
      for (size_t i = 0; i < mp.instruments.size(); i += 11) {
        SCOPED_TRACE(std::to_string(hhmmss) + " " + mp.instruments[i].name.code);
        CheckCutDay(cut, hhmmss, mp.info.code, static_cast<int>(i));
      }
    }
  }
}

TEST(MarketTime, ACutAfterEveryCloseServesTheWholeDay) {
  // 23:59 is after every close, so the cut day must equal the whole day.
  const SimMarket &cut = Built(235900);  // the foreign market trades to 23:00
  for (const demomarket::MarketPlan &mp : cut.Plan().markets) {
    for (size_t i = 0; i < mp.instruments.size(); i += 5) {
      SCOPED_TRACE(mp.instruments[i].name.code);
      const StkQuoteRecord &demo = mp.instruments[i].quote;
      const StkQuoteRecord q = cut.Quote(mp.info.code, static_cast<int>(i));
      EXPECT_EQ(V(q.open), V(demo.open));
      EXPECT_EQ(V(q.high), V(demo.high));
      EXPECT_EQ(V(q.low), V(demo.low));
      EXPECT_EQ(V(q.last), V(demo.last));
      EXPECT_EQ(V(q.volume), V(demo.volume));
      EXPECT_EQ(V(q.openInt), V(demo.openInt));
      // The amount is allowed a relative difference of 1e-6 plus one unit, while the other fields
      // must match exactly.
      EXPECT_NEAR(V(q.amount), V(demo.amount), V(demo.amount) * 1e-6 + 1);
      const size_t today = Whole().History(mp.info.code, static_cast<int>(i))->Days().size() - 1;
      EXPECT_EQ(cut.History(mp.info.code, static_cast<int>(i))->MinuteBars(today).size(),
                Whole().History(mp.info.code, static_cast<int>(i))->MinuteBars(today).size());
    }
  }
  // Without a cut the quotes are the demo market's, byte for byte.
  const demomarket::MarketPlan &shfe = *Whole().FindMarket(2000);
  // The whole build must serve the plan's quote unchanged, byte for byte.
  const StkQuoteRecord served = Whole().Quote(2000, 3);
  EXPECT_EQ(std::memcmp(&shfe.instruments[3].quote, &served, sizeof served), 0);
}

TEST(MarketTime, TheProcessGoesOnFromTheCutOneSecondAStep) {
  const SimMarket &cut = Built(100000);
  quotesim::RealtimeProcess process(cut, {100000, 1, 0});
  EXPECT_EQ(process.Time(), 100000u);
  // Each step is one second: 10:00:00 plus 61 s is 10:01:01, carried into the minute digits.
  EXPECT_EQ(process.TimeAt(61), 100101u);
  for (const auto &[market, code] : {std::pair<int32_t, std::string>{1000, "609002"}, {1000, "000001"}, {2000, ""}}) {
    // An empty code picks instrument 0 of the market.
    const int index = code.empty() ? 0 : IndexOf(market, code);
    SCOPED_TRACE(market);
    const quotesim::RtInstrument *r = process.Instrument(market, index);
    ASSERT_NE(r, nullptr);
    const StkQuoteRecord q = cut.Quote(market, index);
    EXPECT_EQ(V(r->quote.last), V(q.last));
    EXPECT_EQ(V(r->quote.open), V(q.open));
    EXPECT_EQ(V(r->quote.high), V(q.high));
    EXPECT_EQ(V(r->quote.volume), V(q.volume));
    // Each instrument's clock starts at the cut.
    EXPECT_EQ(r->time, 100000u);
  }

  // Cut at the open, an instrument that has not traded trades from its
  // previous close and takes the first price as its open.
  const SimMarket &open = Built(93000);
  // At 09:30 no minute is kept, so these instruments start with no last price.
  quotesim::RealtimeProcess early(open, {93000, 1, 0});
  for (const std::string code : {"000300", "609003"}) {
    SCOPED_TRACE(code);
    const int index = IndexOf(1000, code);
    const quotesim::RtInstrument *r = early.Instrument(1000, index);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(V(r->quote.last), 0);
    uint64_t steps = 0;
    // Steps are taken until the first trade, giving up after 100. The pointer is read again after
    // every step.
    while (V(r->quote.volume) == 0 && steps < 100) {
      early.Advance();
      ++steps;
      r = early.Instrument(1000, index);
    }
    ASSERT_GT(V(r->quote.volume), 0.0);
    const int32_t last = r->quote.last;
    // The first trade is within two moves of the previous close. The open, high and low all equal
    // it, and changedAt and the time are those of the step it happened in.
    EXPECT_LE(std::abs(last - r->quote.preClose), 2 * r->move);
    EXPECT_EQ(V(r->quote.open), last);
    EXPECT_EQ(V(r->quote.high), last);
    EXPECT_EQ(V(r->quote.low), last);
    EXPECT_EQ(r->changedAt, early.Step());
    EXPECT_EQ(r->time, early.TimeAt(early.Step()));
  }
}

// Each trade moves the average price by its lots at its price, from the
// average the quote started with: the day's average line goes on from the
// cut without a step, and so does the whole day's from its demo quote.
TEST(MarketTime, TheAverageGoesOnFromTheStartQuoteTradeByTrade) {
  struct Case {
    const char *name;
    const SimMarket &market;
    quotesim::RtProcessOptions options;
  };
  // The whole day runs with default options, starting from the demo quotes.
  const Case cases[] = {{"cut at 10:00", Built(100000), {100000, 1, 0}}, {"the whole day", Whole(), {}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    quotesim::RealtimeProcess process(c.market, c.options);
    std::vector<std::pair<int32_t, int>> items;
    for (const demomarket::MarketPlan &mp : c.market.Plan().markets) {
      // The first five instruments of every market are watched.
      for (size_t i = 0; i < mp.instruments.size() && i < 5; ++i) items.emplace_back(mp.info.code, static_cast<int>(i));
    }
    std::vector<quotesim::RtInstrument> before;
    // The snapshots are copies, refreshed after every step, so each check compares one step with
    // the step before it.
    for (const auto &[market, index] : items) before.push_back(*process.Instrument(market, index));
    size_t trades = 0;
    for (int step = 1; step <= 300; ++step) {
      process.Advance();
      for (size_t k = 0; k < items.size(); ++k) {
        const quotesim::RtInstrument &r = *process.Instrument(items[k].first, items[k].second);
        const StkQuoteRecord &was = before[k].quote;
        const StkQuoteRecord &q = r.quote;
        // Indices are skipped. A rise in volume counts as a trade.
        if (!r.isIndex && q.volume > was.volume) {
          ++trades;
          const double lots = q.volume - was.volume;
          // This is the running weighted average. An average of 3500 over 100 lots plus 10 lots at
          // 3511 gives (350000 + 35110) / 110 = 3501. A difference of 1 is allowed for the rounded
          // price.
          const double expected = (V(was.avgPrice) * was.volume + lots * V(q.last)) / q.volume;
          ASSERT_LE(std::abs(V(q.avgPrice) - expected), 1.0) << std::string(r.code, strnlen(r.code, kCodeSize)) << " at step " << step;
        }
        before[k] = r;
      }
    }
    EXPECT_GT(trades, 0u);
  }
}

TEST(MarketTime, TheSimulatorServesTheDayAsItStoodAtTheMarketTime) {
  quotesim::SimOptions options;
  options.marketTime = 100000;
  options.cutAtMarketTime = true;
  quotesim::Simulator sim(options);
  std::string error;
  ASSERT_TRUE(sim.Start(&error)) << error;
  RawClient client;
  ASSERT_TRUE(client.Connect(sim.Port()));

  ReplyFrames reply;
  // Request 61 answers with market state records at the start of its first body.
  ASSERT_TRUE(Ask(client, 61, {}, &reply));
  ASSERT_EQ(reply.type, 61);
  for (const auto &s : quotesim_test::Records<quotesim::MarketStateRecord>(reply.bodies[0], 0)) {
    // A night market's 10:00 is the morning after its Friday evening open.
    const bool night = sim.Market().FindMarket(s.marketCode)->info.dayClose >= 2400;
    EXPECT_EQ(V(s.time), night ? 340000u : 100000u) << V(s.marketCode);
    EXPECT_EQ(V(s.date), night ? 20250613u : 20250616u) << V(s.marketCode);
  }

  const int index = IndexOf(1000, "000300");
  const StkQuoteRecord q = sim.Market().Quote(1000, index);
  ASSERT_TRUE(Ask(client, 12, quotesim_test::KLineBody(quotesim::kPeriodDay, 1000, "000300", 0, 0), &reply));
  ASSERT_EQ(reply.type, 12);
  // Bar records start 28 bytes into the last body.
  const std::vector<quotesim::WireBar> bars = quotesim_test::Records<quotesim::WireBar>(reply.bodies.back(), 28);
  ASSERT_FALSE(bars.empty());
  // The day still trades: the day bars end with Friday's, the day before.
  const std::vector<KLineRecord> &days = sim.Market().Bars(1000, index, quotesim::kPeriodDay);
  ASSERT_GE(days.size(), 2u);
  EXPECT_EQ(V(days.back().close), V(q.last));
  EXPECT_EQ(V(days.back().volume), V(q.volume));
  EXPECT_EQ(bars.back().time.value, PackedMinuteStamp::Make(2025, 6, 13).value);
  EXPECT_EQ(V(bars.back().close), V(days[days.size() - 2].close));
  ASSERT_TRUE(Ask(client, 12, quotesim_test::KLineBody(quotesim::kPeriodMinute1, 1000, "000300", 0, 0), &reply));
  ASSERT_EQ(reply.type, 12);
  const std::vector<quotesim::WireBar> minutes = quotesim_test::Records<quotesim::WireBar>(reply.bodies.back(), 28);
  ASSERT_FALSE(minutes.empty());
  EXPECT_EQ(minutes.back().time.value, CutStamp(100000).value);
  EXPECT_EQ(V(minutes.back().close), V(q.last));
  ASSERT_TRUE(Ask(client, 10, quotesim_test::TrendBody(1000, "000300", 0), &reply));
  ASSERT_EQ(reply.type, 10);
  size_t points = 0;
  for (size_t p = 0; p < reply.bodies.size(); ++p) {
    // Every trend body has a 26-byte head, and the first also has a TrendHeaderTail. The rest is
    // whole points.
    points += (reply.bodies[p].size() - 26 - (p == 0 ? sizeof(quotesim::TrendHeaderTail) : 0)) / sizeof(WireTrendPoint);
  }
  EXPECT_EQ(points, 31u);  // the open and 09:31 to 10:00

  quotesim::RtInstrument r;
  ASSERT_TRUE(sim.Realtime().Instrument(1000, index, &r));
  EXPECT_EQ(r.time, 100000u);
  EXPECT_EQ(V(r.quote.last), V(q.last));
  // No request the client sent was logged as malformed.
  EXPECT_TRUE(sim.MalformedRequests().empty());
}

TEST(MarketTime, TimesThatAreNoneAreRefused) {
  // Hour 24, minute 60 and second 60 are refused. The error names the time, and the simulator will
  // not start with it.
  for (const uint32_t bad : {240000u, 106000u, 100060u}) {
    SimMarket market;
    quotesim::SimContentOptions options;
    options.cutTime = bad;
    std::string error;
    EXPECT_FALSE(market.Build(options, &error)) << bad;
    EXPECT_NE(error.find(std::to_string(bad)), std::string::npos) << error;
    quotesim::SimOptions simOptions;
    simOptions.marketTime = bad;
    simOptions.cutAtMarketTime = true;
    quotesim::Simulator sim(simOptions);
    EXPECT_FALSE(sim.Start(&error)) << bad;
  }
}

TEST(MarketTime, TheProgramTakesTheMarketTimeAsHhmmss) {
  // Besides the out-of-range times, wrong lengths, non-digits and the empty string must print
  // usage and exit with status 2.
  for (const char *bad : {"240000", "106000", "100060", "10000", "1000000", "abcdef", ""}) {
    SimProgram program(ZK_QUOTESIM, {"--port", "0", "--rt-port", "0", "--market-time", bad});
    const std::string line = program.Line();
    EXPECT_EQ(line.rfind("usage:", 0), 0u) << bad << ": " << line;
    EXPECT_EQ(program.Stop(10000), 2) << bad;
  }

  SimProgram program(ZK_QUOTESIM, {"--port", "0", "--rt-port", "0", "--market-time", "100000"});
  const std::string line = program.Line();
  const std::string head = "listening on 127.0.0.1:";
  ASSERT_EQ(line.rfind(head, 0), 0u) << line;
  RawClient client;
  // The port is the text after the head.
  ASSERT_TRUE(client.Connect(static_cast<uint16_t>(std::stoi(line.substr(head.size())))));
  ReplyFrames reply;
  ASSERT_TRUE(Ask(client, 61, {}, &reply));
  ASSERT_EQ(reply.type, 61);
  const auto states = quotesim_test::Records<quotesim::MarketStateRecord>(reply.bodies[0], 0);
  ASSERT_FALSE(states.empty());
  for (const auto &s : states) {
    // Markets 1000, 1001 and 2300 or above report 10:00 itself. The others report 34:00 of
    // Friday's evening.
    const bool dayOnly = V(s.marketCode) == 1000 || V(s.marketCode) == 1001 || V(s.marketCode) >= 2300;
    EXPECT_EQ(V(s.time), dayOnly ? 100000u : 340000u) << V(s.marketCode);
  }
  EXPECT_EQ(program.Stop(0), 0);
}

// The wall-clock anchor of step 0 needs the market time of step 0 and a
// step that moves the clock.
TEST(MarketTime, TheProgramAnchorsStepZeroOnTheWallClockOnlyWithAMarketTime) {
  struct Case {
    std::vector<std::string> args;
    const char *line;  // the start of the first line
    int status;
  };
  // A non-numeric or negative anchor gives usage. An anchor without a market time, or with a step
  // of zero seconds that never moves the clock, is refused by name. The full set starts.
  const Case cases[] = {
      {{"--wall-start", "x", "--market-time", "100000"}, "usage:", 2},
      {{"--wall-start", "-5", "--market-time", "100000"}, "usage:", 2},
      {{"--wall-start", "1800000000"}, "zk_quotesim: --wall-start needs --market-time", 2},
      {{"--wall-start", "1800000000", "--market-time", "100000", "--seconds-per-step", "0"},
       "zk_quotesim: --wall-start needs", 2},
      {{"--wall-start", "1800000000", "--market-time", "100000"}, "listening on 127.0.0.1:", 0},
  };
  for (const Case &c : cases) {
    std::vector<std::string> args = {"--port", "0", "--rt-port", "0"};
    // The case's options follow the port options, so args.back() labels the failure.
    args.insert(args.end(), c.args.begin(), c.args.end());
    SimProgram program(ZK_QUOTESIM, args);
    const std::string line = program.Line();
    EXPECT_EQ(line.rfind(c.line, 0), 0u) << args.back() << ": " << line;
    EXPECT_EQ(program.Stop(c.status == 0 ? 0 : 10000), c.status) << line;
  }
}

}  // namespace market_time_test
