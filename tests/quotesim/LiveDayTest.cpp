// The quote day as live trades go on with it, fed trade by trade from the
// day a market time cuts: which minute a trade's time falls in (the one that
// ends at or after it; between sessions and after the close the one before;
// never one before the last held), flat minutes without trades, the opening
// of a day the market served no minute of, the side volume, and the trades'
// times in the form of their minute's trades.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/quotesim/SimExchange.h"
#include "tools/simcore/SimLiveDay.h"
#include "tools/simcore/SimMarket.h"

// The tests in a namespace of their own: the names below reach no other
// source compiled in the same batch.
namespace live_day_test {

using quotesim::InstrumentHistory;
using quotesim::LiveDay;
using quotesim::LiveTrade;
using quotesim::MinuteSlot;
using quotesim::SimMarket;
using quotesim_test::V;

namespace {

// The default date, Monday 2025-06-16; the night markets opened on Friday
// evening, the 13th.
constexpr uint32_t kMonday = 16;
constexpr uint32_t kFriday = 13;

// The content cut at `hhmmss`, built once per time.
const SimMarket &MarketAt(uint32_t hhmmss) {
  static std::vector<std::pair<uint32_t, std::unique_ptr<SimMarket>>> built;
  for (const auto &[time, market] : built) {
    if (time == hhmmss) return *market;
  }
  auto market = std::make_unique<SimMarket>();
  quotesim::SimContentOptions options;
  options.cutTime = hhmmss;
  std::string error;
  EXPECT_TRUE(market->Build(options, &error)) << error;
  built.emplace_back(hhmmss, std::move(market));
  return *built.back().second;
}

// The code of the first instrument of a market whose code starts with `prefix`.
std::string FirstCode(const SimMarket &market, int32_t marketCode, const std::string &prefix) {
  for (const demomarket::InstrumentPlan &ip : market.FindMarket(marketCode)->instruments) {
    const std::string code(ip.name.code, strnlen(ip.name.code, sizeof ip.name.code));
    if (code.rfind(prefix, 0) == 0) return code;
  }
  return {};
}

PackedMinuteStamp Minute(uint32_t day, uint32_t hour, uint32_t minute) {
  return PackedMinuteStamp::Make(2025, 6, day, hour, minute);
}

// An instrument's live day and the quote its trades move.
struct Feed {
  Feed(const SimMarket &market, int32_t marketCode, const std::string &code) {
    index = market.FindInstrument(*market.FindMarket(marketCode), code);
    EXPECT_GE(index, 0) << code;
    history = market.History(marketCode, index);
    minutes = history->QuoteDayMinutes();
    day = LiveDay(std::make_shared<const std::vector<MinuteSlot>>(minutes), *history);
    const StkQuoteRecord &q = history->Quote();
    volume = q.volume;
    amount = q.amount;
    last = q.last > 0 ? q.last : q.preClose;
    openInt = static_cast<int32_t>(q.openInt);
  }

  // A trade `ticks` price steps from the last price.
  void Trade(uint32_t hhmmss, int ticks, double lots) {
    LiveTrade t;
    t.time = hhmmss;
    t.previous = last;
    t.price = last + ticks * history->Tick();
    volume += lots;
    amount += lots * t.price;
    t.volume = volume;
    t.amount = amount;
    t.openInt = openInt > 0 ? openInt + static_cast<int32_t>(lots) : 0;
    t.avgPrice = t.price;
    day.Trade(t);
    last = t.price;
    openInt = t.openInt;
    if (ticks > 0) rising += lots;
  }

  int index = -1;
  const InstrumentHistory *history = nullptr;
  std::vector<MinuteSlot> minutes;
  LiveDay day;
  double volume = 0;
  double amount = 0;
  int32_t last = 0;
  int32_t openInt = 0;
  double rising = 0;
};

// The held bars hold each trading minute from the first held one on, once.
::testing::AssertionResult HoldsConsecutiveMinutes(const Feed &f) {
  const std::vector<KLineRecord> &bars = f.day.Bars();
  size_t at = 0;
  while (at < f.minutes.size() && f.minutes[at].barTime != bars.front().time) ++at;
  for (size_t i = 0; i < bars.size(); ++i, ++at) {
    if (at >= f.minutes.size() || bars[i].time != f.minutes[at].barTime) {
      return ::testing::AssertionFailure() << "bar " << i << " is not the next trading minute";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

// A share of a day cut at 10:00: each trade's minute, the minutes between
// flat at the close before, the trades' own times, the totals and the side
// volume (the lots of the trades that rose).
TEST(LiveDay, EachTradeFallsInTheMinuteThatEndsAtOrAfterItsTime) {
  struct Row {
    uint32_t time;
    int ticks;
    double lots;
    uint32_t barHour, barMinute;
  };
  const Row rows[] = {
      {100030, 1, 5, 10, 1},   // inside a minute: the one that ends after it
      {100300, 0, 3, 10, 3},   // at a minute's end: that minute; 10:02 flat
      {114500, -1, 2, 11, 30},  // the lunch break: the minute before it
      {130000, 2, 4, 11, 30},  // the break's last second still
      {130001, 0, 1, 13, 1},
      {94000, -2, 6, 13, 1},   // a time before the last minute held: that minute
      {160000, 1, 2, 15, 0},   // after the close: the day's last minute
  };
  Feed f(MarketAt(100000), 1000, "609001");
  ASSERT_TRUE(f.day.Holds());
  const KLineRecord servedLast = f.day.Bars().front();
  ASSERT_EQ(V(servedLast.time), Minute(kMonday, 10, 0));
  const double servedVolume = f.volume;
  const double servedSide = f.day.Points().front().sideVolume;

  std::vector<PackedMinuteStamp> traded = {servedLast.time};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.time);
    f.Trade(r.time, r.ticks, r.lots);
    const KLineRecord &bar = f.day.Bars().back();
    ASSERT_EQ(V(bar.time), Minute(kMonday, r.barHour, r.barMinute));
    EXPECT_EQ(V(bar.close), f.last);
    const quotesim::WireTick &tick = f.day.Ticks().back();
    EXPECT_EQ(V(tick.time), PackedSecondStamp::Make(6, kMonday, r.time / 10000, r.time / 100 % 100, r.time % 100));
    EXPECT_EQ(V(tick.price), f.last);
    EXPECT_EQ(V(tick.volume), f.volume);
    EXPECT_EQ(V(tick.direction), r.ticks > 0 ? 1 : (r.ticks < 0 ? 2 : 0));
    traded.push_back(bar.time);
  }
  ASSERT_EQ(f.day.Ticks().size(), std::size(rows));
  EXPECT_TRUE(HoldsConsecutiveMinutes(f));
  EXPECT_EQ(V(f.day.Bars().back().time), V(f.minutes.back().barTime));
  ASSERT_EQ(f.day.Points().size(), f.day.Bars().size());

  double volume = 0;
  for (size_t i = 0; i < f.day.Bars().size(); ++i) {
    const KLineRecord &bar = f.day.Bars()[i];
    volume += bar.volume;
    if (std::find(traded.begin(), traded.end(), bar.time) != traded.end()) continue;
    SCOPED_TRACE(i);
    const int32_t before = f.day.Bars()[i - 1].close;
    EXPECT_EQ(V(bar.volume), 0.0);
    EXPECT_EQ(V(bar.open), before);
    EXPECT_EQ(V(bar.high), before);
    EXPECT_EQ(V(bar.low), before);
    EXPECT_EQ(V(bar.close), before);
  }
  EXPECT_EQ(volume - servedLast.volume, f.volume - servedVolume);
  const quotesim::SimTrendPoint &last = f.day.Points().back();
  EXPECT_EQ(last.price, f.last);
  EXPECT_EQ(last.volume, f.volume);
  EXPECT_EQ(last.sideVolume, servedSide + f.rising);
  quotesim::TrendHeaderTail tail{};
  f.day.JoinTail(tail);
  EXPECT_EQ(V(tail.volume), static_cast<uint32_t>(f.volume));
  EXPECT_FLOAT_EQ(V(tail.firstSideVolume), static_cast<float>(servedSide + f.rising));
  EXPECT_FLOAT_EQ(V(tail.secondSideVolume), static_cast<float>(f.volume - servedSide - f.rising));

  // Joined with what the market serves, the day's last served bar and point
  // are the held ones.
  const size_t today = f.history->Days().size() - 1;
  std::vector<KLineRecord> bars = f.history->MinuteBars(today);
  const size_t served = bars.size();
  f.day.JoinBars(bars);
  ASSERT_EQ(bars.size(), served - 1 + f.day.Bars().size());
  EXPECT_EQ(V(bars[served - 1].time), V(servedLast.time));
  EXPECT_EQ(V(bars[served - 1].volume), V(servedLast.volume));
  std::vector<quotesim::SimTrendPoint> points = f.history->TrendPoints(today);
  f.day.JoinPoints(points);
  EXPECT_EQ(points.size(), bars.size() + 1);
}

// Gold (an evening to 02:30) and soybean meal (an evening to 23:00), cut at
// 00:30 on Monday: the evening is served whole, its bars stamped on Friday
// and Saturday. A trade at 01:00 falls in the minute held last, its time in
// the night-hours form of the evening's trades; one at 09:00:30 opens the
// day session on Monday.
TEST(LiveDay, NightTradesTakeTheFormOfTheirMinutesTrades) {
  struct Case {
    int32_t market;
    const char *prefix;
    PackedMinuteStamp lastHeld;
  };
  const Case cases[] = {
      {2000, "au", Minute(kFriday + 1, 2, 30)},
      {2100, "m", Minute(kFriday, 23, 0)},
  };
  const SimMarket &market = MarketAt(3000);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.prefix);
    Feed f(market, c.market, FirstCode(market, c.market, c.prefix));
    ASSERT_TRUE(f.day.Holds());
    EXPECT_EQ(V(f.day.Bars().front().time), c.lastHeld);
    f.Trade(10000, 1, 2);
    EXPECT_EQ(V(f.day.Bars().back().time), c.lastHeld);
    EXPECT_EQ(V(f.day.Ticks().back().time), PackedSecondStamp::Make(6, kFriday, 25, 0, 0));
    f.Trade(90030, -1, 3);
    EXPECT_EQ(V(f.day.Bars().back().time), Minute(kMonday, 9, 1));
    EXPECT_EQ(V(f.day.Ticks().back().time), PackedSecondStamp::Make(6, kMonday, 9, 0, 30));
    EXPECT_EQ(f.day.Bars().size(), 2u);
    EXPECT_TRUE(HoldsConsecutiveMinutes(f));
  }
}

// A day cut before the open serves no minute: the first trade opens it, at
// the first minute when it comes before the open, else with the minutes
// before its own flat at its price; the opening point is its price.
TEST(LiveDay, TheFirstTradeOpensADayTheMarketServedNoMinuteOf) {
  struct Row {
    uint32_t time;
    size_t bars;  // held after the trade
  };
  const Row rows[] = {{83000, 1}, {93510, 6}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.time);
    Feed f(MarketAt(80000), 1000, "609001");
    ASSERT_FALSE(f.day.Holds());
    std::vector<quotesim::SimTrendPoint> none;
    f.day.JoinPoints(none);
    EXPECT_TRUE(none.empty());
    f.day.FillTo(100000);
    EXPECT_FALSE(f.day.Holds()) << "flat minutes without a price";

    f.Trade(r.time, 1, 7);
    ASSERT_EQ(f.day.Bars().size(), r.bars);
    EXPECT_EQ(V(f.day.Bars().front().time), V(f.minutes.front().barTime));
    EXPECT_TRUE(HoldsConsecutiveMinutes(f));
    for (const KLineRecord &bar : f.day.Bars()) {
      EXPECT_EQ(V(bar.open), f.last);
      EXPECT_EQ(V(bar.close), f.last);
    }
    EXPECT_EQ(V(f.day.Bars().back().volume), 7.0);
    std::vector<KLineRecord> bars;
    f.day.JoinBars(bars);
    EXPECT_EQ(bars.size(), r.bars);
    std::vector<quotesim::SimTrendPoint> points;
    f.day.JoinPoints(points);
    ASSERT_EQ(points.size(), r.bars + 1);
    EXPECT_EQ(points.front().price, f.last);
    EXPECT_EQ(points.front().volume, 0.0);
    EXPECT_EQ(points.back().volume, 7.0);
  }
}

// Flat minutes up to the clock's: none before the last minute held, the
// minute that ends at or after it, the one before a break, the day's last
// after the close.
TEST(LiveDay, MinutesAreHeldFlatUpToTheClocksMinute) {
  struct Row {
    uint32_t clock;
    PackedMinuteStamp last;
  };
  const Row rows[] = {
      {95000, Minute(kMonday, 10, 0)},  {100000, Minute(kMonday, 10, 0)}, {100001, Minute(kMonday, 10, 1)},
      {120000, Minute(kMonday, 11, 30)}, {235959, Minute(kMonday, 15, 0)},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.clock);
    Feed f(MarketAt(100000), 1000, "609001");
    const KLineRecord served = f.day.Bars().front();
    f.day.FillTo(r.clock);
    EXPECT_EQ(V(f.day.Bars().back().time), V(r.last));
    EXPECT_TRUE(HoldsConsecutiveMinutes(f));
    for (size_t i = 1; i < f.day.Bars().size(); ++i) {
      EXPECT_EQ(V(f.day.Bars()[i].volume), 0.0);
      EXPECT_EQ(V(f.day.Bars()[i].close), V(served.close));
      EXPECT_EQ(f.day.Points()[i].volume, f.day.Points().front().volume);
    }
    EXPECT_TRUE(f.day.Ticks().empty());
  }
}

}  // namespace live_day_test
