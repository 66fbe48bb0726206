// One update of a K-line chart with an overlaid instrument: the chart's
// copy of its 15,000 bars and the time axis merged from them and the
// overlay's 15,000 bars, half of whose times the chart lacks, as every
// series report and every load does. The baseline is the same work by
// hand: the copy and one std::merge of the two time lists. "ratio" is the
// update's time over the baseline's, both measured in the same iterations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchPage.h"
#include "bench/support/BenchSupport.h"
#include "chart/Overlappedstock/Overlappedstock.h"
#include "chart/Techfm/Techfm.h"
#include "core/base/Memory.h"
#include "core/env/UtilData.h"
#include "market/series/DataAgent.h"
#include "market/store/DataIO.h"
#include "market/store/MarketData.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketTables.h"
#include "tools/demomarket/DemoMarket.h"
#include "views/base/NewPaneData.h"
#include "views/page/ViewFactory.h"
#include "views/records/DefaultViewAttr.h"
#include "views/records/ViewKinds.h"

namespace {

constexpr int32_t kBars = 15000;
constexpr uint8_t kFuturesMarketType = 1;

using benchpage::BenchPage;
using benchpage::PumpAll;

// Minute bars of one trading day after another: the chart's take every
// minute, the overlay's every minute of a second session shifted by half
// its bars, so that half of its times are new to the chart.
void FillBars(CDataAgent &agent, int32_t shift) {
  MemFree(agent.records);
  agent.records = MemAlloc(sizeof(KLineRecord) * kBars);
  auto *bars = static_cast<KLineRecord *>(agent.records);
  for (int32_t i = 0; i < kBars; ++i) {
    KLineRecord &bar = bars[i];
    std::memset(static_cast<void *>(&bar), 0, sizeof bar);
    const int32_t minute = i + shift;
    const auto day = static_cast<uint32_t>(1 + minute / 600);
    const auto minuteOfDay = static_cast<uint32_t>(minute % 600);
    bar.time = PackedMinuteStamp::Make(2026, 1 + (day / 28) % 12, 1 + day % 28, 9 + minuteOfDay / 60,
                                       minuteOfDay % 60);
    bar.close = bar.open = bar.high = bar.low = 1000 + i % 50;
    bar.volume = 10;
  }
  agent.recordSize = sizeof(KLineRecord);
  agent.recordCount = kBars;
}

struct Setup {
  bench::ProgramTree tree;
  std::unique_ptr<TDataIO> io;
  BenchPage *page = nullptr;
  TTechForm *chart = nullptr;
  bool ok = false;

  Setup() {
    GetMarketLoadHooks() = MarketLoadHooks{};
    std::string error;
    if (!demomarket::WriteDemoMarket("..\\cfg", "..\\data", 2026, 12, 11, &error, {}, nullptr)) return;
    tree.Write("Zenk/cfg/defui.ini", "[UI]\r\nProperty=0\r\n");
    io = std::make_unique<TDataIO>();
    STKPTR first;
    STKPTR second;
    if (!io->Succeeded() || !FindFutures(first, second)) return;
    MaxDataRecords = kBars;
    page = new BenchPage(1200, 800);
    VIEW_ATTR_15 attr;
    DefaultViewAttr(kViewKLine, attr);
    attr.Instrument = first;
    attr.Period = 1;
    PaneViewArgs args;
    args.page = page;
    args.attr = &attr;
    args.data = NewPaneData();
    chart = new TTechForm(args);
    chart->SetBounds(0, 0, 1200, 800);
    chart->AfterShow();
    chart->AddOverlay(second, true, false);
    PumpAll();
    if (chart->SeriesAgent < 0 || chart->Overlays == nullptr || chart->Overlays->KLineAgent < 0) return;
    FillBars(*GetDataAgent(chart->SeriesAgent), 0);
    FillBars(*GetDataAgent(chart->Overlays->KLineAgent), kBars / 2);
    ok = chart->LoadSeries(false, false, 2) && chart->TimeAxisCount == kBars + kBars / 2;
  }
  ~Setup() {
    delete page;
    PumpAll();
    io.reset();
    ClearMarketTables();
  }

  static bool FindFutures(STKPTR &first, STKPTR &second) {
    for (uint32_t m = 0; m < 128; ++m) {
      const TMarketData *d = GetMarketData(m);
      if (d == nullptr || d->info.type != kFuturesMarketType || d->instrumentCount < 2) continue;
      first = STKPTR(static_cast<uint8_t>(m), 0);
      second = STKPTR(static_cast<uint8_t>(m), 1);
      return first.GetNameRecord() != nullptr && second.GetNameRecord() != nullptr;
    }
    return false;
  }
};

void BM_KLineAxisUpdate(benchmark::State &state) {
  Setup setup;
  if (!setup.ok) {
    state.SkipWithError("the demo market or the chart could not be made");
    return;
  }
  TTechForm *chart = setup.chart;
  const auto *mainBars = static_cast<const KLineRecord *>(GetDataAgent(chart->SeriesAgent)->records);
  const auto *overlayBars = static_cast<const KLineRecord *>(GetDataAgent(chart->Overlays->KLineAgent)->records);
  std::vector<KLineRecord> copy(kBars);
  std::vector<uint32_t> a(kBars);
  std::vector<uint32_t> b(kBars);
  std::vector<uint32_t> merged(2 * kBars);
  double updateNs = 0, baseNs = 0;
  for (auto _ : state) {
    const double t0 = bench::NowNs();
    chart->LoadSeries(false, false, 2);
    benchmark::DoNotOptimize(chart->TimeAxis);
    const double t1 = bench::NowNs();
    std::memcpy(static_cast<void *>(copy.data()), mainBars, sizeof(KLineRecord) * kBars);
    for (int32_t i = 0; i < kBars; ++i) a[i] = copy[i].time.value;
    for (int32_t i = 0; i < kBars; ++i) b[i] = overlayBars[i].time.value;
    const auto end = std::set_union(a.begin(), a.end(), b.begin(), b.end(), merged.begin());
    benchmark::DoNotOptimize(end);
    benchmark::ClobberMemory();
    const double t2 = bench::NowNs();
    updateNs += t1 - t0;
    baseNs += t2 - t1;
  }
  state.counters["update_us"] = benchmark::Counter(updateNs / 1e3, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = baseNs > 0 ? updateNs / baseNs : 0;
}
BENCHMARK(BM_KLineAxisUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
