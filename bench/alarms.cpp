// The price-alarm check over a burst of quotes: 100 alarms on 100 of 256
// instruments, each armed with an upper limit no quote reaches, and 10,000
// quotes cycling through the 256 instruments, against a loop that only
// compares market and instrument index of the same 100 records. "ratio" is
// the check's time over the loop's, both measured in the same iterations.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "market/store/DataIO.h"
#include "market/store/MarketData.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketTables.h"
#include "settings/Alarmodi/Alarmodi.h"
#include "tools/demomarket/DemoMarket.h"

namespace {

constexpr int kInstruments = 256;
constexpr int kQuotes = 10000;

struct Setup {
  bench::ProgramTree tree;
  std::unique_ptr<TDataIO> io;
  std::vector<STKPTR> instruments;
  std::unique_ptr<TAlarm> engine;
  std::string error;

  Setup() {
    // Empty hooks, so the load below runs without the program's own callbacks.
    GetMarketLoadHooks() = MarketLoadHooks{};
    // On failure error holds the reason and the benchmark skips.
    if (!demomarket::WriteDemoMarket("..\\cfg", "..\\data", 2026, 12, 11, &error)) return;
    io = std::make_unique<TDataIO>();
    if (!io->Succeeded()) {
      error = "TDataIO failed";
      return;
    }
    // Takes instruments in market order until 256 are held, stopping inside a market once the
    // count is reached.
    for (int m = 0; m < GetMarketCount() && static_cast<int>(instruments.size()) < kInstruments; ++m) {
      const TMarketData *market = GetMarketData(static_cast<uint32_t>(m));
      for (int i = 0; market != nullptr && i < market->instrumentCount; ++i) {
        if (static_cast<int>(instruments.size()) == kInstruments) break;
        instruments.emplace_back(static_cast<uint8_t>(m), static_cast<uint16_t>(i));
      }
    }
    if (static_cast<int>(instruments.size()) < kInstruments) {
      error = "too few instruments in the demo market";
      return;
    }
    // Made without an owner, and its sound thread stopped, so the check does no sound work.
    engine = std::make_unique<TAlarm>(nullptr);
    engine->StopSoundThread();
    for (int a = 0; a < kMaxAlarms; ++a) {
      // Spreads the alarms: alarm a watches instrument a × 256 / 100 (with 100 alarms), so a = 1
      // gives 2 and a = 99 gives 253, each a different instrument.
      AlarmData alarm = EmptyAlarm(instruments[static_cast<size_t>(a) * kInstruments / kMaxAlarms]);
      // A limit no quote reaches, so no alarm fires and only the check itself is timed.
      alarm.upper = 1e30f;
      engine->Add(alarm);
    }
  }
  // The engine goes before the data stores it was built over, and the market tables are cleared
  // last.
  ~Setup() {
    engine.reset();
    io.reset();
    ClearMarketTables();
  }
};

void BM_CheckAlarmsOverAQuoteBurst(benchmark::State &state) {
  Setup setup;
  if (!setup.error.empty()) {
    state.SkipWithError(setup.error.c_str());
    return;
  }
  std::vector<StkQuoteRecord> quotes(kInstruments);
  for (int i = 0; i < kInstruments; ++i) {
    quotes[i] = *setup.instruments[i].GetQuote();
    // Each instrument gets its own last price, 1000 plus its index.
    quotes[i].last = 1000 + i;
  }
  const AlarmData *alarms = setup.engine->Alarms().GetData();
  const int count = setup.engine->Alarms().GetCount();
  double checkNs = 0, loopNs = 0;
  // Both passes run in every iteration; only the check's time is reported through
  // SetIterationTime, as UseManualTime asks.
  for (auto _ : state) {
    const double t0 = bench::NowNs();
    for (int q = 0; q < kQuotes; ++q) {
      const int i = q % kInstruments;
      CheckAlarms(setup.engine.get(), setup.instruments[i], &quotes[i]);
    }
    const double t1 = bench::NowNs();
    int matches = 0;
    for (int q = 0; q < kQuotes; ++q) {
      const STKPTR h = setup.instruments[q % kInstruments];
      for (int a = 0; a < count; ++a)
        matches += alarms[a].instrument.market == h.market && alarms[a].instrument.index == h.index ? 1 : 0;
    }
    // Keeps matches alive so the compiler cannot drop the comparison loop.
    benchmark::DoNotOptimize(matches);
    const double t2 = bench::NowNs();
    checkNs += t1 - t0;
    loopNs += t2 - t1;
    state.SetIterationTime((t1 - t0) * 1e-9);
  }
  state.counters["check_ns"] = checkNs / static_cast<double>(state.iterations());
  state.counters["loop_ns"] = loopNs / static_cast<double>(state.iterations());
  // Guards against a zero loop time, which would divide by zero.
  state.counters["ratio"] = loopNs > 0 ? checkNs / loopNs : 0;
}
BENCHMARK(BM_CheckAlarmsOverAQuoteBurst)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
