// The intraday series a simulator at 10:00 market time serves over loopback:
// today's trend, trades and 1-minute bars end at that minute and agree with
// the quote the real-time server gives a new subscriber; trend replies of
// futures and shares carry open interest, the server's average and the side
// volume (layout B, today's and the 36-byte history days'), those of index
// instruments the unweighted index's deviation and the rising and falling
// members (layout A), as the live index records do; and the market clock
// moves by the seconds per step asked for, or stands still. Once the clock
// has moved, the same series go on with the live trades to the clock's
// minute and agree with the quote a new subscriber gets then.
//
// Points are read at the byte offsets the information client reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestPaths.h"
#include "market/series/HistoryRecords.h"
#include "tests/quotesim/RawClient.h"
#include "tests/quotesim/RealtimeClient.h"
#include "tests/quotesim/SimExchange.h"
#include "tests/quotesim/SimProgram.h"
#include "tools/quotesim/Simulator.h"
#include "tools/simcore/SimLiveDay.h"
#include "tools/simcore/SimMarket.h"

// The tests in a namespace of their own: the usings below reach no other
// source compiled in the same batch.
namespace intraday_replies_test {

using namespace quotesim_test;

namespace {

constexpr uint32_t kTen = 100000;
// The default date, Monday 2025-06-16; its night markets opened on Friday
// evening, the 13th.
const PackedMinuteStamp kTenOClock = PackedMinuteStamp::Make(2025, 6, 16, 10, 0);
const PackedMinuteStamp kFriday = PackedMinuteStamp::Make(2025, 6, 13);

// One trend point as the client takes it from either layout (fields a
// layout does not carry stay 0).
struct Point {
  int32_t price = 0;
  double volume = 0;
  double amount = 0;
  int32_t open = 0, high = 0, low = 0;
  int32_t openInt = 0;
  double sideVolume = 0;
  int32_t avgPrice = 0;
  int32_t counter1 = 0;
  int16_t counter2 = 0, counter3 = 0;
};

template <typename T>
T Read(const uint8_t *p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Today's 44-byte points: A {price, counter1, volume, amount, counter2,
// counter3, open, high, low}; B {price, openInt, volume, amount, open, high,
// low, side volume (float), average}.
Point TodayPoint(const uint8_t *w, bool layoutA) {
  Point p;
  p.price = Read<int32_t>(w);
  p.volume = Read<double>(w + 8);
  p.amount = Read<double>(w + 16);
  const uint8_t *ohl = w + (layoutA ? 28 : 24);
  p.open = Read<int32_t>(ohl);
  p.high = Read<int32_t>(ohl + 4);
  p.low = Read<int32_t>(ohl + 8);
  if (layoutA) {
    p.counter1 = Read<int32_t>(w + 4);
    p.counter2 = Read<int16_t>(w + 24);
    p.counter3 = Read<int16_t>(w + 26);
  } else {
    p.openInt = Read<int32_t>(w + 4);
    p.sideVolume = Read<float>(w + 36);
    p.avgPrice = Read<int32_t>(w + 40);
  }
  return p;
}

// A history day's points: 28 bytes {price, counter1, volume, amount,
// counter2, counter3}; 36 bytes {price, average, openInt, volume, amount,
// side volume}.
Point HistoryPoint(const uint8_t *w, bool shortLayout) {
  Point p;
  p.price = Read<int32_t>(w);
  if (shortLayout) {
    p.counter1 = Read<int32_t>(w + 4);
    p.volume = Read<double>(w + 8);
    p.amount = Read<double>(w + 16);
    p.counter2 = Read<int16_t>(w + 24);
    p.counter3 = Read<int16_t>(w + 26);
  } else {
    p.avgPrice = Read<int32_t>(w + 4);
    p.openInt = Read<int32_t>(w + 8);
    p.volume = Read<double>(w + 12);
    p.amount = Read<double>(w + 20);
    p.sideVolume = Read<double>(w + 28);
  }
  return p;
}

struct TrendReply {
  uint8_t layout = 0;
  TrendHeader tail{};  // bytes 25-48 as the client keeps them
  std::vector<Point> points;
};

struct Picked {
  int32_t market = 0;
  int index = -1;
  std::string code;
};

// The unweighted index's rules for one point against the reference.
::testing::AssertionResult IsBreadth(int32_t price, int32_t reference, int32_t deviation, int rising, int falling) {
  if (reference <= 0 || price <= 0) return ::testing::AssertionFailure() << "no price";
  const double move = 10000.0 * (price - reference) / reference;  // the index's own, in 1/10000
  const double unweighted = reference * (1 + deviation * 0.0001);
  if (std::fabs(deviation - move) > 0.2 * std::fabs(move) + 4) {
    return ::testing::AssertionFailure() << "deviation " << deviation << " against a move of " << move
                                         << " (unweighted index " << unweighted << ", index " << price << ")";
  }
  if (rising < 0 || falling < 0 || rising + falling > 300 || rising + falling < 250) {
    return ::testing::AssertionFailure() << rising << " rising and " << falling << " falling members";
  }
  if ((deviation > 0 && rising < falling) || (deviation < 0 && rising > falling)) {
    return ::testing::AssertionFailure() << "deviation " << deviation << " with " << rising << " rising and "
                                         << falling << " falling";
  }
  return ::testing::AssertionSuccess();
}

// Subscribes `items` (all leading) on a real-time connection of the
// simulator listening on `infoPort` and `rtPort`; the session id goes to
// `session` when given.
::testing::AssertionResult SubscribeAt(uint16_t infoPort, uint16_t rtPort, RtClient &client,
                                       const std::vector<std::pair<int32_t, int>> &items,
                                       uint32_t *sessionOut = nullptr) {
  const uint32_t session = InfoSessionAt(infoPort);
  if (session == 0) return ::testing::AssertionFailure() << "no information login";
  if (sessionOut != nullptr) *sessionOut = session;
  if (!client.Connect(rtPort)) return ::testing::AssertionFailure() << "no connection";
  if (!client.Send(RtLoginFrame(session))) return ::testing::AssertionFailure() << "login not sent";
  if (!client.Send(SubscriptionFrame(items, static_cast<int>(items.size())))) {
    return ::testing::AssertionFailure() << "subscription not sent";
  }
  return ::testing::AssertionSuccess();
}

// The instrument of a market's kind whose code starts with `prefix` that
// traded most by the market time.
Picked BusiestOf(const quotesim::SimMarket &content, int32_t market, int kind, const std::string &prefix) {
  const demomarket::MarketPlan *mp = content.FindMarket(market);
  Picked best{market, -1, ""};
  double most = -1;
  for (size_t i = 0; mp != nullptr && i < mp->instruments.size(); ++i) {
    const StkNameRecord &name = mp->instruments[i].name;
    const std::string code = CodeOf(name.code);
    if (name.kindIndex != kind || code.rfind(prefix, 0) != 0) continue;
    const double volume = content.Quote(market, static_cast<int>(i)).volume;
    if (volume > most) {
      most = volume;
      best = {market, static_cast<int>(i), code};
    }
  }
  return best;
}

TrendReply TrendOf(RawClient &client, const Picked &in) {
  TrendReply out;
  ReplyFrames reply;
  EXPECT_TRUE(Ask(client, 10, TrendBody(static_cast<uint16_t>(in.market), in.code, 0), &reply));
  EXPECT_EQ(reply.type, 10);
  for (size_t p = 0; p < reply.bodies.size(); ++p) {
    const std::vector<uint8_t> &body = reply.bodies[p];
    if (body.size() < 26) {
      ADD_FAILURE() << "short trend packet";
      return out;
    }
    out.layout = body[25];
    size_t at = 26;
    if (p == 0) {
      if (body.size() < 50) {
        ADD_FAILURE() << "no header tail";
        return out;
      }
      std::memcpy(reinterpret_cast<uint8_t *>(&out.tail) + 25, body.data() + 26, 24);
      at = 50;
    }
    EXPECT_EQ((body.size() - at) % 44, 0u);
    for (; at + 44 <= body.size(); at += 44) {
      out.points.push_back(TodayPoint(body.data() + at, out.layout == 2));
    }
  }
  return out;
}

TrendReply HistoryTrendOf(RawClient &client, const Picked &in, PackedMinuteStamp day) {
  TrendReply out;
  ReplyFrames reply;
  EXPECT_TRUE(Ask(client, 31, HistoryTrendBody(static_cast<uint16_t>(in.market), in.code, day), &reply));
  EXPECT_EQ(reply.type, 31);
  for (size_t p = 0; p < reply.bodies.size(); ++p) {
    const std::vector<uint8_t> &body = reply.bodies[p];
    if (body.size() < 28) {
      ADD_FAILURE() << "short history packet";
      return out;
    }
    EXPECT_EQ(At<uint32_t>(body, 23), day.value);
    EXPECT_LE(body.size(), 8192u);
    out.layout = body[27];
    const size_t size = out.layout == 2 ? 28 : 36;
    size_t at = 28;
    if (p == 0) {
      std::memcpy(reinterpret_cast<uint8_t *>(&out.tail) + 25, body.data() + 28, 20);
      at = 48;
    }
    EXPECT_EQ((body.size() - at) % size, 0u);
    for (; at + size <= body.size(); at += size) out.points.push_back(HistoryPoint(body.data() + at, size == 28));
  }
  return out;
}

// Every trade of the day, paged by the number held.
std::vector<TickRecord> TicksOf(RawClient &client, const Picked &in) {
  std::vector<TickRecord> ticks;
  uint32_t total = 0;
  for (int requests = 0; requests < 20; ++requests) {
    ReplyFrames reply;
    EXPECT_TRUE(Ask(client, 20, TicksBody(static_cast<uint16_t>(in.market), in.code,
                                          static_cast<uint32_t>(ticks.size())), &reply));
    EXPECT_EQ(reply.type, 20);
    for (const std::vector<uint8_t> &body : reply.bodies) {
      if (body.size() < 33) return ticks;
      total = At<uint32_t>(body, 29);
      const auto part = Records<TickRecord>(body, 33);
      ticks.insert(ticks.end(), part.begin(), part.end());
    }
    if (ticks.size() >= total) break;
  }
  EXPECT_EQ(ticks.size(), total);
  return ticks;
}

// The 1-minute bars from `from` on (at most 500).
std::vector<::WireBar> MinuteBarsOf(RawClient &client, const Picked &in, PackedMinuteStamp from) {
  ReplyFrames reply;
  EXPECT_TRUE(Ask(client, 12, KLineBody(quotesim::kPeriodMinute1, static_cast<uint16_t>(in.market), in.code,
                                        from.value, 0), &reply));
  EXPECT_EQ(reply.type, 12);
  std::vector<::WireBar> bars;
  for (const std::vector<uint8_t> &body : reply.bodies) {
    const auto part = Records<::WireBar>(body, 28);
    bars.insert(bars.end(), part.begin(), part.end());
  }
  return bars;
}

// The 1-minute bars from `from` on, asked for 500 at a time.
std::vector<::WireBar> DayBarsOf(RawClient &client, const Picked &in, PackedMinuteStamp from) {
  std::vector<::WireBar> bars;
  for (int requests = 0; requests < 10; ++requests) {
    const std::vector<::WireBar> part = MinuteBarsOf(client, in, from);
    bars.insert(bars.end(), part.begin(), part.end());
    if (part.size() < 500) break;
    from = PackedMinuteStamp(part.back().time.value + 1);
  }
  return bars;
}

// "D HH:MM" of a minute stamp, for messages.
std::string DayMinute(PackedMinuteStamp stamp) {
  char text[16];
  std::snprintf(text, sizeof text, "%u %02u:%02u", stamp.Day(), stamp.Hour(), stamp.Minute());
  return text;
}

// Seconds of the day of an HHMMSS time.
uint32_t SecondsOf(uint32_t hhmmss) { return hhmmss / 10000 * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100; }

// The quotes the real-time server gives a new subscriber of `items`.
QuoteMirror QuotesOfNewSubscriber(quotesim::Simulator &sim, RtClient &rt, const std::vector<Picked> &items) {
  std::vector<std::pair<int32_t, int>> set;
  for (const Picked &p : items) set.emplace_back(p.market, p.index);
  QuoteMirror mirror;
  EXPECT_TRUE(SubscribeAt(sim.Port(), sim.RealtimePort(), rt, set));
  std::vector<SubRecord> records;
  EXPECT_TRUE(rt.ReadRecords(&records));
  for (const SubRecord &r : records) EXPECT_TRUE(mirror.Apply(r)) << int(r.kind);
  return mirror;
}

// A simulator at a market time whose clock moves by `secondsPerStep`.
std::unique_ptr<quotesim::Simulator> StartAt(uint32_t marketTime, uint32_t secondsPerStep, bool recordPushes = false) {
  quotesim::SimOptions options;
  options.marketTime = marketTime;
  options.cutAtMarketTime = true;
  options.realtime.secondsPerStep = secondsPerStep;
  options.realtime.recordPushes = recordPushes;
  auto sim = std::make_unique<quotesim::Simulator>(options);
  std::string error;
  EXPECT_TRUE(sim->Start(&error)) << error;
  return sim;
}

// A simulator at 10:00 market time.
std::unique_ptr<quotesim::Simulator> StartAtTen(uint32_t secondsPerStep = 1, bool recordPushes = false) {
  return StartAt(kTen, secondsPerStep, recordPushes);
}

class IntradayReplies : public ::testing::Test {
 protected:
  // The suite's simulator is never stepped: every test sees the day as it
  // stood at 10:00.
  static void SetUpTestSuite() { sim_ = StartAtTen(); }
  static void TearDownTestSuite() { sim_.reset(); }

  void SetUp() override {
    ASSERT_NE(sim_, nullptr);
    ASSERT_TRUE(client_.Connect(sim_->Port()));
  }
  void TearDown() override {
    for (const quotesim::MalformedRequest &m : sim_->MalformedRequests()) {
      ADD_FAILURE() << "malformed request of kind " << int(m.kind) << ": " << m.reason;
    }
  }

  static const quotesim::SimMarket &Market() { return sim_->Market(); }

  static Picked Busiest(int32_t market, int kind, const std::string &prefix) {
    return BusiestOf(Market(), market, kind, prefix);
  }

  TrendReply AskTrend(const Picked &in) { return TrendOf(client_, in); }
  TrendReply AskHistoryTrend(const Picked &in, PackedMinuteStamp day) { return HistoryTrendOf(client_, in, day); }
  std::vector<TickRecord> AskTicks(const Picked &in) { return TicksOf(client_, in); }
  std::vector<::WireBar> AskMinuteBars(const Picked &in, PackedMinuteStamp from) {
    return MinuteBarsOf(client_, in, from);
  }

  static QuoteMirror SubscribedQuotes(RtClient &rt, const std::vector<Picked> &items) {
    return QuotesOfNewSubscriber(*sim_, rt, items);
  }

  inline static std::unique_ptr<quotesim::Simulator> sim_;
  RawClient client_;
};

}  // namespace

// Futures of a night and a day market, index futures, a share and an index
// at 10:00: every series ends with the minute 09:59-10:00 and adds up to the
// quote a new subscriber gets.
TEST_F(IntradayReplies, AtTenTheSeriesEndThereAndAgreeWithTheQuote) {
  struct Case {
    const char *what;
    Picked in;
    bool openInterest;
    bool index;
  };
  const int index300 = Market().FindInstrument(*Market().FindMarket(1000), "000300");
  const Case cases[] = {
      {"gold, evening and morning", Busiest(2000, 1, "au"), true, false},
      {"a day-only commodity", Busiest(2100, 1, ""), true, false},
      {"index futures", Busiest(2300, 0, ""), true, false},
      {"a share", Busiest(1000, 1, ""), false, false},
      {"the index 000300", {1000, index300, "000300"}, false, true},
  };
  std::vector<Picked> all;
  for (const Case &c : cases) {
    ASSERT_GE(c.in.index, 0) << c.what;
    all.push_back(c.in);
  }
  RtClient rt;
  QuoteMirror quotes = SubscribedQuotes(rt, all);

  for (const Case &c : cases) {
    SCOPED_TRACE(c.what + std::string(" ") + c.in.code);
    ASSERT_TRUE(quotes.Has(c.in.market, c.in.code));
    const StkQuoteRecord q = quotes.Quote(c.in.market, c.in.code);
    ASSERT_GT(V(q.volume), 0.0);
    EXPECT_EQ(V(q.openInt) > 0, c.openInterest);

    // The 1-minute bars of the day, from its first minute to 10:00.
    const quotesim::InstrumentHistory *history = Market().History(c.in.market, c.in.index);
    const PackedMinuteStamp firstMinute = history->MinuteBars(history->Days().size() - 1).front().time;
    const std::vector<::WireBar> bars = AskMinuteBars(c.in, firstMinute);
    ASSERT_FALSE(bars.empty());
    EXPECT_EQ(bars.front().time.value, firstMinute.value);
    EXPECT_EQ(bars.back().time.value, kTenOClock.value);
    double volume = 0;
    int32_t high = bars.front().high;
    int32_t low = bars.front().low;
    for (const ::WireBar &b : bars) {
      volume += b.volume;
      high = std::max<int32_t>(high, b.high + 0);
      low = std::min<int32_t>(low, b.low + 0);
    }
    EXPECT_EQ(volume, V(q.volume));
    EXPECT_EQ(high, V(q.high));
    EXPECT_EQ(low, V(q.low));
    EXPECT_EQ(V(bars.front().open), V(q.open));
    EXPECT_EQ(V(bars.back().close), V(q.last));
    EXPECT_EQ(V(bars.back().openInt), static_cast<int32_t>(q.openInt));

    // The trend: the opening point and one per bar, the same minutes.
    const TrendReply trend = AskTrend(c.in);
    EXPECT_EQ(trend.layout, c.index ? 2 : 1);
    ASSERT_EQ(trend.points.size(), bars.size() + 1);
    EXPECT_EQ(V(trend.tail.prevClose), V(q.preClose));
    EXPECT_EQ(V(trend.tail.dayVolume), static_cast<uint32_t>(q.volume));
    EXPECT_FLOAT_EQ(V(trend.tail.firstSideVolume) + V(trend.tail.secondSideVolume), static_cast<float>(q.volume));
    const Point &opening = trend.points.front();
    EXPECT_EQ(opening.price, V(q.open));
    EXPECT_EQ(opening.volume, 0.0);
    int32_t trendHigh = opening.price;
    int32_t trendLow = opening.price;
    for (size_t i = 1; i < trend.points.size(); ++i) {
      const Point &p = trend.points[i];
      const ::WireBar &b = bars[i - 1];
      ASSERT_EQ(p.price, V(b.close)) << "point " << i;
      ASSERT_EQ(p.volume - trend.points[i - 1].volume, V(b.volume)) << "point " << i;
      ASSERT_EQ(p.high, V(b.high)) << "point " << i;
      ASSERT_EQ(p.low, V(b.low)) << "point " << i;
      if (!c.index) {
        ASSERT_EQ(p.openInt, V(b.openInt)) << "point " << i;
      }
      trendHigh = std::max(trendHigh, p.high);
      trendLow = std::min(trendLow, p.low);
    }
    const Point &last = trend.points.back();
    EXPECT_EQ(last.price, V(q.last));
    EXPECT_EQ(last.volume, V(q.volume));
    EXPECT_EQ(trendHigh, V(q.high));
    EXPECT_EQ(trendLow, V(q.low));
    if (!c.index) {
      EXPECT_EQ(last.openInt, static_cast<int32_t>(q.openInt));
      EXPECT_EQ(last.avgPrice, V(q.avgPrice));
      EXPECT_FLOAT_EQ(static_cast<float>(last.sideVolume), V(trend.tail.firstSideVolume));
    }

    // The trades: the last one in the minute before 10:00, at the quote.
    const std::vector<TickRecord> ticks = AskTicks(c.in);
    ASSERT_FALSE(ticks.empty());
    const TickRecord &t = ticks.back();
    EXPECT_EQ(t.time.Hour() % 24 * 60 + t.time.Minute(), 9u * 60 + 59);
    EXPECT_EQ(V(t.price), V(q.last));
    EXPECT_EQ(V(t.volume), V(q.volume));
    if (c.openInterest) {
      EXPECT_EQ(V(t.secondQuantity), static_cast<float>(q.openInt));
    }
    for (const TickRecord &each : ticks) {
      ASSERT_GE(V(each.price), V(q.low));
      ASSERT_LE(V(each.price), V(q.high));
    }
  }
}

// Layout B over the whole day: open interest from the previous day's at the
// open to each minute's, an average inside the day's range so far, a side
// volume that never falls nor exceeds the volume; the history day's 36-byte
// points likewise, ending at its day bar.
TEST_F(IntradayReplies, LayoutBCarriesOpenInterestAverageAndSideVolume) {
  const Picked cases[] = {Busiest(2000, 0, "cu"), Busiest(2200, 0, ""), Busiest(2300, 1, ""), Busiest(1000, 1, "")};
  for (const Picked &in : cases) {
    SCOPED_TRACE(in.code);
    ASSERT_GE(in.index, 0);
    const quotesim::InstrumentHistory *history = Market().History(in.market, in.index);
    const bool openInterest = V(Market().Quote(in.market, in.index).openInt) > 0;

    // The day's range so far bounds the average: today's points carry their
    // minute's extremes, a history day's are bounded by its day bar.
    const auto check = [&](const TrendReply &trend, int32_t preOpenInt, int32_t dayHigh, int32_t dayLow) {
      ASSERT_GE(trend.points.size(), 2u);
      EXPECT_EQ(trend.points.front().openInt, openInterest ? preOpenInt : 0);
      int32_t high = dayHigh != 0 ? dayHigh : trend.points.front().price;
      int32_t low = dayLow != 0 ? dayLow : high;
      for (size_t i = 1; i < trend.points.size(); ++i) {
        const Point &p = trend.points[i];
        const Point &before = trend.points[i - 1];
        if (dayHigh == 0) {
          high = std::max(high, p.high);
          low = std::min(low, p.low);
        }
        ASSERT_EQ(p.openInt > 0, openInterest) << "point " << i;
        ASSERT_GE(p.avgPrice, low) << "point " << i;
        ASSERT_LE(p.avgPrice, high) << "point " << i;
        ASSERT_GE(p.sideVolume, before.sideVolume) << "point " << i;
        ASSERT_LE(p.sideVolume, p.volume) << "point " << i;
      }
    };

    const TrendReply today = AskTrend(in);
    EXPECT_EQ(today.layout, 1);
    check(today, static_cast<int32_t>(V(today.tail.prevOpenInt)), 0, 0);

    const int day = Market().DayIndex(20250613);
    ASSERT_GE(day, 0);
    const quotesim::DayFigures &friday = history->Days()[static_cast<size_t>(day)];
    const TrendReply past = AskHistoryTrend(in, kFriday);
    EXPECT_EQ(past.layout, 1);
    EXPECT_EQ(V(past.tail.prevClose), friday.preClose);
    check(past, static_cast<int32_t>(friday.preOpenInt), V(friday.bar.high), V(friday.bar.low));
    EXPECT_EQ(past.points.size(), history->MinuteBars(static_cast<size_t>(day)).size() + 1);
    EXPECT_EQ(past.points.back().price, V(friday.bar.close));
    EXPECT_EQ(past.points.back().volume, V(friday.bar.volume));
    EXPECT_EQ(past.points.back().openInt, V(friday.bar.openInt));
    EXPECT_EQ(past.points.back().sideVolume, friday.sideVolume);
  }
}

// An index's counters, in today's trend, in a history day and in every live
// record: the unweighted index as a deviation from the previous close in
// 1/10000, near the index's own move, then the rising and falling members,
// at most 300 together, more rising than falling above the reference.
TEST_F(IntradayReplies, IndexCountersAreTheUnweightedIndexAndItsMembers) {
  const demomarket::MarketPlan &stocks = *Market().FindMarket(1000);
  for (const char *code : {"000300", "000001"}) {
    SCOPED_TRACE(code);
    const Picked in{1000, Market().FindInstrument(stocks, code), code};
    ASSERT_GE(in.index, 0);

    const TrendReply today = AskTrend(in);
    EXPECT_EQ(today.layout, 2);
    ASSERT_GE(today.points.size(), 2u);
    const int32_t reference = today.tail.prevClose;
    bool above = false;
    bool below = false;
    for (size_t i = 0; i < today.points.size(); ++i) {
      const Point &p = today.points[i];
      ASSERT_TRUE(IsBreadth(p.price, reference, p.counter1, p.counter2, p.counter3)) << "point " << i;
      above = above || p.counter1 > 0;
      below = below || p.counter1 < 0;
    }

    const TrendReply past = AskHistoryTrend(in, kFriday);
    EXPECT_EQ(past.layout, 2);
    ASSERT_EQ(past.points.size(), 241u);
    for (size_t i = 0; i < past.points.size(); ++i) {
      const Point &p = past.points[i];
      ASSERT_TRUE(IsBreadth(p.price, past.tail.prevClose, p.counter1, p.counter2, p.counter3)) << "point " << i;
      above = above || p.counter1 > 0;
      below = below || p.counter1 < 0;
    }
    EXPECT_TRUE(above && below) << "the counters never crossed the reference: a constant passes too";

    // Live: a new subscriber starts with the trend's last counters; every
    // pushed record of the index follows the same rules (the market time
    // moves at every step, so every step sends a batch).
    const std::unique_ptr<quotesim::Simulator> live = StartAtTen();
    RtClient rt;
    QuoteMirror quotes = QuotesOfNewSubscriber(*live, rt, {in});
    const StkQuoteRecord q = quotes.Quote(1000, code);
    const Point &last = today.points.back();
    EXPECT_EQ(V(q.counter1), last.counter1);
    EXPECT_EQ(V(q.counter2), last.counter2);
    EXPECT_EQ(V(q.counter3), last.counter3);
    const uint64_t steps = 40;
    live->Realtime().PushStep(steps);
    size_t records = 0;
    for (uint64_t s = 0; s < steps; ++s) {
      std::vector<SubRecord> batch;
      ASSERT_TRUE(rt.ReadRecords(&batch));
      for (const SubRecord &r : batch) {
        if (r.kind != kRecIndexQuote) continue;
        const auto h = r.As<RtIndexQuote>();
        ++records;
        ASSERT_TRUE(IsBreadth(h.last, V(q.preClose), h.counter1, h.counter2, h.counter3)) << "record " << records;
      }
    }
    EXPECT_GT(records, steps / 2);
  }
}

// Seconds per step: the market time of each step is 10:00 plus that many
// seconds a step; with 0 the clock stands at 10:00 while prices move. Either
// way a subscriber at the start gets the quote of the day cut at 10:00 and
// the live trades go on from it.
TEST(IntradayClock, TheMarketClockMovesByTheSecondsPerStep) {
  for (const uint32_t seconds : {6u, 0u}) {
    SCOPED_TRACE(seconds);
    const std::unique_ptr<quotesim::Simulator> sim = StartAtTen(seconds, true);
    const demomarket::MarketPlan &stocks = *sim->Market().FindMarket(1000);
    const int share = sim->Market().FindInstrument(stocks, "609001");
    const int index300 = sim->Market().FindInstrument(stocks, "000300");
    ASSERT_GE(share, 0);
    RtClient rt;
    uint32_t session = 0;
    ASSERT_TRUE(SubscribeAt(sim->Port(), sim->RealtimePort(), rt, {{1000, share}, {1000, index300}}, &session));
    std::vector<SubRecord> records;
    ASSERT_TRUE(rt.ReadRecords(&records));
    QuoteMirror mirror;
    for (const SubRecord &r : records) mirror.Apply(r);
    const StkQuoteRecord served = mirror.Quote(1000, "609001");
    EXPECT_EQ(V(served.volume), V(sim->Market().Quote(1000, share).volume));

    const uint64_t steps = 30;
    ASSERT_EQ(sim->Realtime().PushStep(steps), steps);
    // A step that changed nothing the connection holds sends nothing.
    std::vector<uint64_t> batches;
    for (const quotesim::SimRtPush &p : sim->Realtime().Pushed()) {
      if (p.sessionId == session && p.frameType == kRtPushType && (batches.empty() || batches.back() != p.step)) {
        batches.push_back(p.step);
      }
    }
    std::vector<uint32_t> clock;  // the market time records, in order
    for (const uint64_t step : batches) {
      ASSERT_TRUE(rt.ReadRecords(&records));
      for (const SubRecord &r : records) {
        if (r.kind == kRecMarketTime) clock.push_back(V(r.As<RtMarketTime>().time));
        if (r.kind >= kRecQuote1 && r.kind <= kRecQuote3) {
          EXPECT_EQ(V(r.As<RtQuoteHead>().time), kTen + step * seconds / 60 * 100 + step * seconds % 60);
        }
        if (r.kind == kRecIndexQuote) {
          EXPECT_EQ(V(r.As<RtIndexQuote>().time), kTen + step * seconds / 60 * 100 + step * seconds % 60);
        }
        mirror.Apply(r);
      }
    }
    if (seconds == 0) {
      // The time never changes, so no step tells it.
      EXPECT_TRUE(clock.empty());
    } else {
      ASSERT_EQ(batches.size(), steps);
      ASSERT_EQ(clock.size(), steps);
      EXPECT_EQ(clock.front(), 100006u);
      EXPECT_EQ(clock.back(), 100300u);
    }
    // The live trades go on from the quote at 10:00.
    EXPECT_GT(V(mirror.Quote(1000, "609001").volume), V(served.volume));
    EXPECT_GT(V(mirror.Quote(1000, "000300").volume), V(sim->Market().Quote(1000, index300).volume));
    EXPECT_TRUE(sim->MalformedRequests().empty());
  }
}

TEST(IntradayClock, TheProgramTakesTheSecondsPerStep) {
  for (const char *bad : {"-1", "abc", "", "86401", "1.5"}) {
    SimProgram program(ZK_QUOTESIM, {"--port", "0", "--rt-port", "0", "--seconds-per-step", bad});
    const std::string line = program.Line();
    EXPECT_EQ(line.rfind("usage:", 0), 0u) << bad << ": " << line;
    EXPECT_EQ(program.Stop(10000), 2) << bad;
  }

  // Frozen at 10:00 and pushing: the index's records keep the time while
  // its price moves.
  SimProgram program(ZK_QUOTESIM, {"--port", "0", "--rt-port", "0", "--market-time", "100000", "--seconds-per-step",
                                   "0", "--push-rate", "50"});
  const uint16_t port = program.PortAfter("listening on 127.0.0.1:");
  const uint16_t rtPort = program.PortAfter("realtime on 127.0.0.1:");
  ASSERT_NE(port, 0);
  ASSERT_NE(rtPort, 0);
  quotesim::SimMarket market;
  quotesim::SimContentOptions content;
  content.cutTime = kTen;
  std::string error;
  ASSERT_TRUE(market.Build(content, &error)) << error;
  const int index300 = market.FindInstrument(*market.FindMarket(1000), "000300");
  RtClient rt;
  ASSERT_TRUE(SubscribeAt(port, rtPort, rt, {{1000, index300}}));
  std::vector<int32_t> prices;
  for (int batch = 0; batch < 200 && prices.size() < 20; ++batch) {
    std::vector<SubRecord> records;
    ASSERT_TRUE(rt.ReadRecords(&records));
    for (const SubRecord &r : records) {
      if (r.kind == kRecMarketTime) {
        EXPECT_EQ(V(r.As<RtMarketTime>().time), kTen);
      }
      if (r.kind != kRecIndexQuote) continue;
      const auto h = r.As<RtIndexQuote>();
      EXPECT_EQ(V(h.time), kTen);
      prices.push_back(V(h.last));
    }
  }
  ASSERT_GE(prices.size(), 20u);
  EXPECT_NE(*std::min_element(prices.begin(), prices.end()), *std::max_element(prices.begin(), prices.end()));
  EXPECT_EQ(program.Stop(0), 0);
}

// After the process has run: a new subscriber's quote, and today's 1-minute
// bars, trend and trades asked for then, for futures of a night and a day
// market, index futures, a share and an index. The bars hold every trading
// minute of the day once, up to the last one that began before the market
// clock (a whole day's minutes tell which); bars, trend and trades add up to
// the quote; the live trades carry times between the start and the clock,
// and the side volume grows by the lots of the rising ones.
TEST(IntradayLive, AfterTheClockMovedTheSeriesEndAtItsMinuteAndAgreeWithTheQuote) {
  struct Case {
    const char *what;
    uint32_t start;
    uint32_t secondsPerStep;
    uint64_t steps;
  };
  const Case cases[] = {
      {"a minute a step", 100000, 60, 7},
      {"90 seconds, a second a step", 100000, 1, 90},
      {"the clock held: the served last minute goes on", 100000, 0, 20},
      {"into the futures' morning break", 101000, 60, 10},
      {"into the lunch break", 112000, 60, 30},
      {"past the close", 145000, 60, 40},
  };
  quotesim::SimMarket whole;
  std::string error;
  ASSERT_TRUE(whole.Build({}, &error)) << error;
  const demomarket::Date day = whole.QuoteDate();

  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<quotesim::Simulator> sim = StartAt(c.start, c.secondsPerStep);
    const quotesim::SimMarket &served = sim->Market();
    const Picked index300{1000, served.FindInstrument(*served.FindMarket(1000), "000300"), "000300"};
    const std::vector<Picked> picks = {BusiestOf(served, 2000, 1, "au"), BusiestOf(served, 2100, 1, ""),
                                       BusiestOf(served, 2300, 0, ""), BusiestOf(served, 1000, 1, ""), index300};
    ASSERT_EQ(sim->Realtime().PushStep(c.steps), c.steps);
    RtClient rt;
    QuoteMirror quotes = QuotesOfNewSubscriber(*sim, rt, picks);
    RawClient client;
    ASSERT_TRUE(client.Connect(sim->Port()));

    const uint32_t start = SecondsOf(c.start);
    const uint32_t clock = start + static_cast<uint32_t>(c.steps) * c.secondsPerStep;
    const uint32_t minuteEnd = (clock + 59) / 60;  // the end of the minute that holds the clock
    const PackedMinuteStamp lastBegun =
        PackedMinuteStamp::Make(static_cast<uint32_t>(day.year), static_cast<uint32_t>(day.month),
                                static_cast<uint32_t>(day.day), minuteEnd / 60, minuteEnd % 60);
    for (const Picked &in : picks) {
      SCOPED_TRACE(in.code);
      ASSERT_GE(in.index, 0);
      const bool index = in.market == index300.market && in.index == index300.index;
      ASSERT_TRUE(quotes.Has(in.market, in.code));
      const StkQuoteRecord q = quotes.Quote(in.market, in.code);
      ASSERT_GT(V(q.volume), V(served.Quote(in.market, in.index).volume)) << "no live trade";

      const quotesim::InstrumentHistory &wholeDay = *whole.History(in.market, in.index);
      std::vector<uint32_t> minutes;
      for (const KLineRecord &b : wholeDay.MinuteBars(wholeDay.Days().size() - 1)) {
        if (b.time.value <= lastBegun.value) minutes.push_back(b.time.value);
      }
      ASSERT_FALSE(minutes.empty());
      const std::vector<::WireBar> bars = DayBarsOf(client, in, PackedMinuteStamp(minutes.front()));
      std::vector<uint32_t> stamps;
      for (const ::WireBar &b : bars) stamps.push_back(b.time.value);
      ASSERT_FALSE(bars.empty());
      ASSERT_EQ(stamps.size(), minutes.size()) << "last bar " << DayMinute(bars.back().time) << ", last minute "
                                               << DayMinute(PackedMinuteStamp(minutes.back()));
      ASSERT_TRUE(stamps == minutes) << "a minute left out or held twice";
      double volume = 0;
      int32_t high = bars.front().high;
      int32_t low = bars.front().low;
      for (const ::WireBar &b : bars) {
        volume += b.volume;
        high = std::max<int32_t>(high, b.high + 0);
        low = std::min<int32_t>(low, b.low + 0);
      }
      EXPECT_EQ(volume, V(q.volume));
      EXPECT_EQ(high, V(q.high));
      EXPECT_EQ(low, V(q.low));
      EXPECT_EQ(V(bars.front().open), V(q.open));
      EXPECT_EQ(V(bars.back().close), V(q.last));
      EXPECT_EQ(V(bars.back().openInt), static_cast<int32_t>(q.openInt));

      const TrendReply trend = TrendOf(client, in);
      EXPECT_EQ(trend.layout, index ? 2 : 1);
      ASSERT_EQ(trend.points.size(), bars.size() + 1);
      EXPECT_EQ(trend.points.front().price, V(q.open));
      for (size_t i = 1; i < trend.points.size(); ++i) {
        const Point &p = trend.points[i];
        const ::WireBar &b = bars[i - 1];
        ASSERT_EQ(p.price, V(b.close)) << "point " << i;
        ASSERT_EQ(p.volume - trend.points[i - 1].volume, V(b.volume)) << "point " << i;
        ASSERT_EQ(p.high, V(b.high)) << "point " << i;
        ASSERT_EQ(p.low, V(b.low)) << "point " << i;
        if (!index) {
          ASSERT_EQ(p.openInt, V(b.openInt)) << "point " << i;
        }
      }
      const Point &last = trend.points.back();
      EXPECT_EQ(last.price, V(q.last));
      EXPECT_EQ(last.volume, V(q.volume));
      EXPECT_EQ(V(trend.tail.dayVolume), static_cast<uint32_t>(q.volume));
      EXPECT_FLOAT_EQ(V(trend.tail.firstSideVolume) + V(trend.tail.secondSideVolume), static_cast<float>(q.volume));
      if (index) {
        EXPECT_EQ(last.counter1, V(q.counter1));
        EXPECT_EQ(last.counter2, V(q.counter2));
        EXPECT_EQ(last.counter3, V(q.counter3));
      } else {
        EXPECT_EQ(last.openInt, static_cast<int32_t>(q.openInt));
        EXPECT_EQ(last.avgPrice, V(q.avgPrice));
        EXPECT_FLOAT_EQ(static_cast<float>(last.sideVolume), V(trend.tail.firstSideVolume));
      }

      const std::vector<TickRecord> ticks = TicksOf(client, in);
      const std::vector<quotesim::WireTick> &servedTicks = served.Ticks(in.market, in.index);
      ASSERT_GT(ticks.size(), servedTicks.size());
      ASSERT_EQ(std::memcmp(ticks.data(), servedTicks.data(), servedTicks.size() * sizeof(TickRecord)), 0);
      const TickRecord &t = ticks.back();
      EXPECT_EQ(V(t.price), V(q.last));
      EXPECT_EQ(V(t.volume), V(q.volume));
      if (V(q.openInt) > 0) {
        EXPECT_EQ(V(t.secondQuantity), static_cast<float>(q.openInt));
      }
      double rising = 0;
      for (size_t i = servedTicks.size(); i < ticks.size(); ++i) {
        const TickRecord &each = ticks[i];
        const double lots = V(each.volume) - V(ticks[i - 1].volume);
        ASSERT_GT(lots, 0.0) << "trade " << i;
        ASSERT_EQ(each.direction == 1, V(each.price) > V(ticks[i - 1].price)) << "trade " << i;
        if (each.direction == 1) rising += lots;
        const uint32_t at = each.time.Hour() % 24 * 3600 + each.time.Minute() * 60 + each.time.Second();
        ASSERT_GE(at, start) << "trade " << i;
        ASSERT_LE(at, clock) << "trade " << i;
      }
      if (!index) {
        const quotesim::InstrumentHistory &history = *served.History(in.market, in.index);
        const double servedSide = history.TrendPoints(history.Days().size() - 1).back().sideVolume;
        EXPECT_EQ(last.sideVolume, servedSide + rising);
      }

      // The latest trades are the last of them.
      ReplyFrames recent;
      ASSERT_TRUE(Ask(client, 11, RecentTicksBody(static_cast<uint16_t>(in.market), in.code, 50), &recent));
      ASSERT_EQ(recent.type, 11);
      ASSERT_EQ(recent.bodies.size(), 1u);
      ASSERT_EQ(recent.bodies[0].size(), 27u + 50 * sizeof(TickRecord));
      EXPECT_EQ(std::memcmp(recent.bodies[0].data() + 27, ticks.data() + ticks.size() - 50, 50 * sizeof(TickRecord)),
                0);
    }
    EXPECT_TRUE(sim->MalformedRequests().empty());
  }
}

// A day of trading at a second a step, run on past the close: the trades
// served stop after the first kMaxLiveTrades live ones, while the bars (one
// per trading minute, no more) and the trend count every trade of the quote.
TEST(IntradayLive, LiveTradesStopAtTheCapWhileTheMinutesCountThemAll) {
  const std::unique_ptr<quotesim::Simulator> sim = StartAtTen(1);
  const quotesim::SimMarket &served = sim->Market();
  const Picked in{1000, served.FindInstrument(*served.FindMarket(1000), "609001"), "609001"};
  ASSERT_GE(in.index, 0);
  const uint64_t steps = 3 * quotesim::kMaxLiveTrades;
  ASSERT_EQ(sim->Realtime().PushStep(steps), steps);
  quotesim::RtInstrument r;
  ASSERT_TRUE(sim->Realtime().Instrument(in.market, in.index, &r));
  const StkQuoteRecord &q = r.quote;
  RawClient client;
  ASSERT_TRUE(client.Connect(sim->Port()));

  const std::vector<TickRecord> ticks = TicksOf(client, in);
  ASSERT_EQ(ticks.size(), served.Ticks(in.market, in.index).size() + quotesim::kMaxLiveTrades);
  EXPECT_LT(V(ticks.back().volume), V(q.volume)) << "the process made no more trades than the cap";

  const quotesim::InstrumentHistory &history = *served.History(in.market, in.index);
  const std::vector<::WireBar> bars = DayBarsOf(client, in, history.MinuteBars(history.Days().size() - 1).front().time);
  ASSERT_EQ(bars.size(), history.QuoteDayMinutes().size());
  EXPECT_EQ(bars.back().time, PackedMinuteStamp::Make(2025, 6, 16, 15, 0));
  double volume = 0;
  for (const ::WireBar &b : bars) volume += b.volume;
  EXPECT_EQ(volume, V(q.volume));
  EXPECT_EQ(V(bars.back().close), V(q.last));
  const TrendReply trend = TrendOf(client, in);
  ASSERT_EQ(trend.points.size(), bars.size() + 1);
  EXPECT_EQ(trend.points.back().volume, V(q.volume));
  EXPECT_EQ(V(trend.tail.dayVolume), static_cast<uint32_t>(q.volume));
}

// A trade forced at a price is served as the day's last trade, the close of
// the current minute and the trend's last price.
TEST(IntradayLive, AForcedTradeIsServedAsTheLastTrade) {
  const std::unique_ptr<quotesim::Simulator> sim = StartAtTen(60);
  const quotesim::SimMarket &served = sim->Market();
  const Picked in{1000, served.FindInstrument(*served.FindMarket(1000), "609001"), "609001"};
  ASSERT_GE(in.index, 0);
  sim->Realtime().PushStep(3);
  quotesim::RtInstrument r;
  ASSERT_TRUE(sim->Realtime().Instrument(in.market, in.index, &r));
  const int32_t price = r.quote.last + 3 * r.tick;
  ASSERT_TRUE(sim->Realtime().MovePrice(in.market, in.index, price));
  ASSERT_TRUE(sim->Realtime().Instrument(in.market, in.index, &r));
  RawClient client;
  ASSERT_TRUE(client.Connect(sim->Port()));

  const std::vector<TickRecord> ticks = TicksOf(client, in);
  ASSERT_FALSE(ticks.empty());
  EXPECT_EQ(V(ticks.back().price), price);
  EXPECT_EQ(V(ticks.back().volume), V(r.quote.volume));
  const std::vector<::WireBar> bars = MinuteBarsOf(client, in, kTenOClock);
  ASSERT_FALSE(bars.empty());
  EXPECT_EQ(bars.back().time, PackedMinuteStamp::Make(2025, 6, 16, 10, 3));
  EXPECT_EQ(V(bars.back().close), price);
  const TrendReply trend = TrendOf(client, in);
  ASSERT_FALSE(trend.points.empty());
  EXPECT_EQ(trend.points.back().price, price);
  EXPECT_EQ(trend.points.back().volume, V(r.quote.volume));
}

}  // namespace intraday_replies_test
