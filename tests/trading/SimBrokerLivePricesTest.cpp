// The simulated broker on live prices: with an anchor in its configuration
// its last, bid and ask at a time are those of the quote simulator's price
// process at the step the anchor gives that time (both from tools/simcore),
// and its clock is the anchor's market clock.
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "tests/trading/SimBrokerHarness.h"
#include "tools/quotesim/SimRealtime.h"
#include "tools/simcore/SimAnchor.h"
#include "tools/simcore/SimMarket.h"
#include "tools/simcore/SimRealtimeProcess.h"

namespace {

// Friday 11 December 2026, a trading day; step 0 at 10:00:00.
constexpr uint32_t kQuoteDay = 20261211;
constexpr uint32_t kMarketTime = 100000;

struct Prices {
  double last = 0, bid = 0, ask = 0, upper = 0, lower = 0, preSettle = 0;
};

bool ParsePrices(const std::string &text, Prices *out) {
  return std::sscanf(text.c_str(), "last=%lf bid=%lf ask=%lf upper=%lf lower=%lf presettle=%lf", &out->last, &out->bid,
                     &out->ask, &out->upper, &out->lower, &out->preSettle) == 6;
}

// The quote simulator's figures of an instrument, as the broker reads them.
Prices PricesOf(const quotesim::RtInstrument &r) {
  const double d = r.divisor;
  const StkQuoteRecord &q = r.quote;
  const int32_t last = q.last;
  Prices p;
  p.last = (last > 0 ? last : q.preClose) / d;
  p.bid = q.bid[0].price / d;
  p.ask = q.ask[0].price / d;
  p.upper = q.limitUp / d;
  p.lower = q.limitDown / d;
  p.preSettle = q.preSettle / d;
  return p;
}

// The market clock of a step as the broker's clock command takes it.
std::string ClockAt(uint64_t step) {
  const uint64_t s = 10 * 3600 + step;
  char text[32];
  std::snprintf(text, sizeof text, "%u %02u%02u%02u", kQuoteDay, static_cast<unsigned>(s / 3600),
                static_cast<unsigned>(s / 60 % 60), static_cast<unsigned>(s % 60));
  return text;
}

const quotesim::SimMarket &Market() {
  static quotesim::SimMarket *market = [] {
    auto *m = new quotesim::SimMarket;
    quotesim::SimContentOptions content;
    content.date = {2026, 12, 11};
    content.cutTime = kMarketTime;
    std::string error;
    EXPECT_TRUE(m->Build(content, &error)) << error;
    return m;
  }();
  return *market;
}

// The first futures contract of each commodity and financial futures market.
std::vector<std::pair<int32_t, int>> Contracts() {
  std::vector<std::pair<int32_t, int>> out;
  for (int32_t code : {2000, 2100, 2200, 2300}) {
    const demomarket::MarketPlan *mp = Market().FindMarket(code);
    EXPECT_NE(mp, nullptr) << code;
    if (mp != nullptr) out.emplace_back(code, 0);
  }
  return out;
}

class SimBrokerLivePricesTest : public simtest::SimBrokerHarness {
 protected:
  void Anchor(int64_t wallStart) {
    Configure("8401", {"[Prices]", "QuoteDay=" + std::to_string(kQuoteDay), "MarketTime=" + std::to_string(kMarketTime),
                       "WallStart=" + std::to_string(wallStart), "SecondsPerStep=1"});
  }

  void ExpectSame(const Prices &broker, const Prices &simulator) {
    EXPECT_NEAR(broker.last, simulator.last, 1e-6);
    EXPECT_NEAR(broker.bid, simulator.bid, 1e-6);
    EXPECT_NEAR(broker.ask, simulator.ask, 1e-6);
    EXPECT_NEAR(broker.upper, simulator.upper, 1e-6);
    EXPECT_NEAR(broker.lower, simulator.lower, 1e-6);
    EXPECT_NEAR(broker.preSettle, simulator.preSettle, 1e-6);
  }
};

TEST_F(SimBrokerLivePricesTest, TheBrokersPricesAreTheSimulatorsAtTheAnchorsStep) {
  Anchor(1800000000);
  quotesim::RtProcessOptions options;
  options.startTime = kMarketTime;
  options.secondsPerStep = 1;
  quotesim::RealtimeProcess process(Market(), options);
  // Forward, then back to an earlier time: the broker's walk starts again.
  for (uint64_t step : {0, 1, 59, 600, 3600}) {
    process.Advance(step - process.Step());
    ASSERT_EQ(Control("clock", ClockAt(step)), "");
    for (const auto &[market, index] : Contracts()) {
      const quotesim::RtInstrument *r = process.Instrument(market, index);
      ASSERT_NE(r, nullptr);
      ASSERT_FALSE(r->isIndex || r->isOption) << r->code;
      SCOPED_TRACE(std::string(r->code) + " at step " + std::to_string(step));
      Prices broker;
      ASSERT_TRUE(ParsePrices(Control("price", r->code), &broker)) << Control("price", r->code);
      ExpectSame(broker, PricesOf(*r));
      EXPECT_GT(broker.ask, broker.bid);
    }
  }
  quotesim::RealtimeProcess again(Market(), options);
  again.Advance(30);
  ASSERT_EQ(Control("clock", ClockAt(30)), "");
  const quotesim::RtInstrument *r = again.Instrument(Contracts()[0].first, Contracts()[0].second);
  ASSERT_NE(r, nullptr);
  Prices broker;
  ASSERT_TRUE(ParsePrices(Control("price", r->code), &broker));
  ExpectSame(broker, PricesOf(*r));
  // Codes are found without regard to letter case, as the broker's own.
  std::string upper = r->code;
  for (char &c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(Control("price", upper), Control("price", r->code));
}

// A buy resting below the live ask fills, at its limit, once the process's
// ask comes down to it: the broker matches working orders as the live
// prices move.
TEST_F(SimBrokerLivePricesTest, ARestingOrderFillsWhenTheLiveAskComesToIt) {
  Anchor(1800000000);
  Login("8401", ClockAt(0));
  const demomarket::MarketPlan *shfe = Market().FindMarket(2000);
  ASSERT_NE(shfe, nullptr);
  const int index = Market().FindInstrument(*shfe, "cu2701");
  ASSERT_GE(index, 0);
  quotesim::RtProcessOptions options;
  options.startTime = kMarketTime;
  quotesim::RealtimeProcess process(Market(), options);
  const double ask0 = PricesOf(*process.Instrument(2000, index)).ask;
  // The lowest ask of the next ten minutes, and the first step it is reached.
  double low = ask0;
  uint64_t at = 0;
  for (uint64_t step = 1; step <= 600; ++step) {
    process.Advance();
    const double ask = PricesOf(*process.Instrument(2000, index)).ask;
    if (ask > 0 && ask < low) {
      low = ask;
      at = step;
    }
  }
  ASSERT_GT(at, 1u) << "the ask never fell below its first value";

  const simtest::Inserted r = Insert("cu2701", low, 1, '0', '0');
  ASSERT_EQ(r.result, 0) << r.message;
  EXPECT_TRUE(Take(22).empty());
  ASSERT_EQ(Control("clock", ClockAt(at - 1)), "");
  Pump();
  EXPECT_TRUE(Take(22).empty()) << "filled before the ask came down";
  ASSERT_EQ(Control("clock", ClockAt(at)), "");
  Pump();
  const std::vector<simtest::Posted> trades = Take(22);
  ASSERT_EQ(trades.size(), 1u);
  EXPECT_EQ(trades[0].Trade().Price, low);
  EXPECT_EQ(trades[0].Trade().Volume, 1);
}

// The quote simulator's real-time server on the same anchor, stepping on the
// wall clock: its instruments at its current step are the broker's at the
// market time of that step.
TEST_F(SimBrokerLivePricesTest, TheSimulatorOnTheWallClockAgreesWithTheBroker) {
  const int64_t wallStart = static_cast<int64_t>(std::time(nullptr)) - 300;
  Anchor(wallStart);
  quotesim::SimRealtimeOptions options;
  options.startTime = kMarketTime;
  options.secondsPerStep = 1;
  options.wallStart = wallStart;
  quotesim::SimRealtime server(Market(), options, {});
  std::string error;
  ASSERT_TRUE(server.Start("127.0.0.1", &error)) << error;
  // It catches up with the wall clock at once.
  for (int i = 0; i < 200 && server.Step() < 300; ++i) usleep(10000);
  const uint64_t reached = server.Step();
  EXPECT_GE(reached, 300u);
  EXPECT_LE(reached, 305u);
  const auto [market, index] = Contracts()[0];
  for (int attempt = 0;; ++attempt) {
    ASSERT_LT(attempt, 20) << "the step kept moving";
    const uint64_t step = server.Step();
    quotesim::RtInstrument r;
    ASSERT_TRUE(server.Instrument(market, index, &r));
    if (server.Step() != step) continue;
    ASSERT_EQ(Control("clock", ClockAt(step)), "");
    Prices broker;
    ASSERT_TRUE(ParsePrices(Control("price", r.code), &broker));
    ExpectSame(broker, PricesOf(r));
    break;
  }
  // The market clock of the server's step: the anchor's market time plus
  // one second a step.
  const uint64_t step = server.Step();
  const uint32_t time = server.Time();
  const uint64_t seconds = 10 * 3600 + step;
  if (server.Step() == step) {
    EXPECT_EQ(time, seconds / 3600 * 10000 + seconds / 60 % 60 * 100 + seconds % 60);
  }
  server.Stop();
}

// Without a fixed clock the broker's clock is the anchor's market clock:
// its market time plus the wall-clock seconds since step 0.
TEST_F(SimBrokerLivePricesTest, TheClockIsTheAnchorsMarketClock) {
  ASSERT_EQ(Control("clock", ""), "");
  const int64_t wallStart = static_cast<int64_t>(std::time(nullptr)) - 3600;
  Anchor(wallStart);
  const std::string now = Control("now");
  int ymd = 0, hms = 0, day = 0, previous = 0;
  ASSERT_EQ(std::sscanf(now.c_str(), "%d %d trade-day=%d previous=%d", &ymd, &hms, &day, &previous), 4) << now;
  EXPECT_EQ(ymd, static_cast<int>(kQuoteDay));
  EXPECT_GE(hms, 110000);
  EXPECT_LE(hms, 110005);
  EXPECT_EQ(day, static_cast<int>(kQuoteDay));
  EXPECT_EQ(previous, 20261210);
  EXPECT_NE(now.find("prices=live 20261211 100000 " + std::to_string(wallStart) + " 1"), std::string::npos) << now;
}

TEST_F(SimBrokerLivePricesTest, WithoutAValidAnchorThePricesAreTheDemoMarkets) {
  struct Case {
    const char *what;
    const char *keys;
  };
  const Case cases[] = {
      {"valid", "QuoteDay=20261211\r\nMarketTime=100000\r\nWallStart=1800000000\r\n"},
      {"no such date", "QuoteDay=20261232\r\nMarketTime=100000\r\nWallStart=1800000000\r\n"},
      {"no such time", "QuoteDay=20261211\r\nMarketTime=250000\r\nWallStart=1800000000\r\n"},
      {"no step", "QuoteDay=20261211\r\nMarketTime=100000\r\nWallStart=1800000000\r\nSecondsPerStep=0\r\n"},
      {"no wall start", "QuoteDay=20261211\r\nMarketTime=100000\r\n"},
      {"not a number", "QuoteDay=20261211\r\nMarketTime=100000\r\nWallStart=18e8\r\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    WriteHostFile(ConfigPath(), std::string("[Prices]\r\n") + c.keys);
    ASSERT_EQ(Control("config", ConfigPath()), "");
    const bool live = Control("now").find("prices=live") != std::string::npos;
    EXPECT_EQ(live, std::string(c.what) == "valid") << Control("now");
  }
}

}  // namespace
