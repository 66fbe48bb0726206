// The quote day in K-line replies: while a market's quote day trades (from
// its open, the evening before for a night market, to its close) day,
// 5-minute and 60-minute bars end with the trading day before it, so that a
// client makes the day's bars from the quote and the trend alone; once it
// has closed they end with it. 1-minute bars always run on to the quote
// day's minutes. The time that decides is the real-time process's clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/quotesim/RawClient.h"
#include "tests/quotesim/SimExchange.h"
#include "tools/quotesim/SimReplies.h"
#include "tools/quotesim/Simulator.h"
#include "tools/simcore/SimMarket.h"
#include "tools/simcore/SimRecords.h"

// The tests in a namespace of their own: the usings below reach no other
// source compiled in the same batch.
namespace quote_day_bars_test {

using quotesim::SimMarket;
using quotesim::WireBar;
using quotesim_test::KLineBody;
using quotesim_test::V;

namespace {

// The default date, 2025-06-16, a Monday: the trading day before it is
// Friday 2025-06-13. The whole day is served (no market time).
const SimMarket &Whole() {
  static const std::unique_ptr<SimMarket> market = [] {
    auto m = std::make_unique<SimMarket>();
    std::string error;
    EXPECT_TRUE(m->Build(quotesim::SimContentOptions{}, &error)) << error;
    return m;
  }();
  return *market;
}

std::string CodeOf(int32_t market, int index) {
  return Whole().FindMarket(market)->instruments[static_cast<size_t>(index)].name.code;
}

std::vector<WireBar> BarsOf(const std::vector<std::vector<uint8_t>> &bodies) {
  std::vector<WireBar> bars;
  for (const auto &body : bodies) {
    const std::vector<WireBar> part = quotesim_test::Records<WireBar>(body, 28);
    bars.insert(bars.end(), part.begin(), part.end());
  }
  return bars;
}

// The bars of a K-line reply with the market's clock at `now`.
std::vector<WireBar> Reply(uint8_t period, int32_t market, int index, uint32_t start, uint32_t end, uint32_t now) {
  const std::vector<uint8_t> body = KLineBody(period, static_cast<uint16_t>(market), CodeOf(market, index), start, end);
  quotesim::ReplySettings settings;
  settings.marketTime = now;
  const quotesim::Reply reply = quotesim::BuildReply(8, body.data(), body.size(), Whole(), settings);
  EXPECT_EQ(reply.type, 12);
  return BarsOf(reply.packets);
}

// Whether the reply is the latest bars of the series up to the one at `last`.
::testing::AssertionResult LatestUpTo(const std::vector<WireBar> &reply, const std::vector<KLineRecord> &all,
                                      PackedMinuteStamp last) {
  const auto end = std::find_if(all.begin(), all.end(), [last](const KLineRecord &b) { return b.time == last; });
  if (end == all.end()) return ::testing::AssertionFailure() << "the series has no bar at " << last.value;
  const size_t upTo = static_cast<size_t>(end - all.begin()) + 1;
  const size_t n = std::min<size_t>(200, upTo);
  if (reply.size() != n) return ::testing::AssertionFailure() << reply.size() << " bars, not " << n;
  for (size_t i = 0; i < n; ++i) {
    const KLineRecord &want = all[upTo - n + i];
    if (reply[i].time != want.time || std::memcmp(&reply[i].close, &want.close, 40) != 0) {
      return ::testing::AssertionFailure() << "bar " << i << " differs";
    }
  }
  return ::testing::AssertionSuccess();
}

PackedMinuteStamp Day(uint32_t day) { return PackedMinuteStamp::Make(2025, 6, day); }
PackedMinuteStamp Close(uint32_t day) { return PackedMinuteStamp::Make(2025, 6, day, 15, 0); }

}  // namespace

TEST(QuoteDayBars, HistoryEndsBeforeTheQuoteDayWhileItTrades) {
  struct Row {
    const char *what;
    int32_t market;
    uint8_t period;
    uint32_t now;  // HHMMSS of the quote day
    PackedMinuteStamp last;
  };
  const Row rows[] = {
      {"day bars of the stock market at 10:00", 1000, quotesim::kPeriodDay, 100000, Day(13)},
      {"at its open", 1000, quotesim::kPeriodDay, 93000, Day(13)},
      {"in its last minute", 1000, quotesim::kPeriodDay, 145959, Day(13)},
      {"at its close", 1000, quotesim::kPeriodDay, 150000, Day(16)},
      {"a night market after midnight", 2000, quotesim::kPeriodDay, 3000, Day(13)},
      {"a night market at 10:00", 2000, quotesim::kPeriodDay, 100000, Day(13)},
      {"a night market after its close", 2000, quotesim::kPeriodDay, 153000, Day(16)},
      {"a night market on the next evening", 2000, quotesim::kPeriodDay, 220000, Day(16)},
      {"a market closing at 15:15, at 15:10", 2300, quotesim::kPeriodDay, 151000, Day(13)},
      {"a market closing at 15:15, at 15:15", 2300, quotesim::kPeriodDay, 151500, Day(16)},
      {"a market trading until 23:00, at 15:30", 4100, quotesim::kPeriodDay, 153000, Day(13)},
      {"a market trading until 23:00, at 23:00", 4100, quotesim::kPeriodDay, 230000, Day(16)},
      {"5-minute bars at 10:00", 1000, quotesim::kPeriodMinute5, 100000, Close(13)},
      {"60-minute bars at 10:00", 1000, quotesim::kPeriodMinute60, 100000, Close(13)},
      {"5-minute bars of a night market at 10:00", 2000, quotesim::kPeriodMinute5, 100000, Close(13)},
      {"60-minute bars of a night market after midnight", 2000, quotesim::kPeriodMinute60, 3000, Close(13)},
      {"5-minute bars at the close", 1000, quotesim::kPeriodMinute5, 150000, Close(16)},
      {"60-minute bars of a night market after its close", 2000, quotesim::kPeriodMinute60, 153000, Close(16)},
      {"1-minute bars at 10:00", 1000, quotesim::kPeriodMinute1, 100000, Close(16)},
      {"1-minute bars of a night market at 10:00", 2000, quotesim::kPeriodMinute1, 100000, Close(16)},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    const std::vector<KLineRecord> &all = Whole().Bars(row.market, 0, row.period);
    const std::vector<WireBar> latest = Reply(row.period, row.market, 0, 0, 0, row.now);
    EXPECT_TRUE(LatestUpTo(latest, all, row.last));
    // An end stamp on the quote day reaches no further.
    EXPECT_TRUE(LatestUpTo(Reply(row.period, row.market, 0, 0, Close(16).value, row.now), all, row.last));
    // A start stamp after the last bar served finds nothing.
    const PackedMinuteStamp after = PackedMinuteStamp::Make(2025, 6, row.last.Day(), 23, 59);
    EXPECT_TRUE(Reply(row.period, row.market, 0, after.value, 0, row.now).empty());
  }
}

TEST(QuoteDayBars, TheDayBarAtTenIsHeldBackUntilTheProcessClockPassesTheClose) {
  quotesim::SimOptions options;
  options.marketTime = 145950;
  options.cutAtMarketTime = true;
  quotesim::Simulator sim(options);
  std::string error;
  ASSERT_TRUE(sim.Start(&error)) << error;
  quotesim_test::RawClient client;
  ASSERT_TRUE(client.Connect(sim.Port()));
  const int index = sim.Market().FindInstrument(*sim.Market().FindMarket(1000), "000300");
  ASSERT_GE(index, 0);
  const std::vector<KLineRecord> &all = sim.Market().Bars(1000, index, quotesim::kPeriodDay);
  ASSERT_FALSE(all.empty());
  ASSERT_EQ(all.back().time.value, Day(16).value);

  auto ask = [&client] {
    quotesim_test::ReplyFrames reply;
    EXPECT_TRUE(quotesim_test::Ask(client, 12, KLineBody(quotesim::kPeriodDay, 1000, "000300", 0, 0), &reply));
    EXPECT_EQ(reply.type, 12);
    return BarsOf(reply.bodies);
  };
  std::vector<WireBar> bars = ask();
  ASSERT_FALSE(bars.empty());
  EXPECT_EQ(V(bars.back().time.value), Day(13).value);
  EXPECT_EQ(V(bars.back().close), V(all[all.size() - 2].close));

  sim.Realtime().PushStep(9);  // 14:59:59
  bars = ask();
  ASSERT_FALSE(bars.empty());
  EXPECT_EQ(V(bars.back().time.value), Day(13).value);

  sim.Realtime().PushStep(1);  // 15:00:00: the day has closed
  bars = ask();
  ASSERT_FALSE(bars.empty());
  EXPECT_EQ(V(bars.back().time.value), Day(16).value);
  EXPECT_EQ(V(bars.back().close), V(all.back().close));
  EXPECT_TRUE(sim.MalformedRequests().empty());
}

}  // namespace quote_day_bars_test
