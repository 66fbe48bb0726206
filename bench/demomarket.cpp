// Loading the demo market (every exchange) into the stores through TDataIO,
// against reading the bytes of the same files with one read per file. The
// load's figure is the time of the loader alone (the stores' write-back at
// their deletion is left out); "ratio" is load time over read time, both
// measured in the same iterations.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "core/base/FileIO.h"
#include "market/store/DataIO.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketTables.h"
#include "tools/demomarket/DemoMarket.h"

namespace {

struct Setup {
  bench::ProgramTree tree;
  std::vector<std::string> files;  // what the loader reads, Windows form from bin
  bool ok = false;

  Setup() {
    GetMarketLoadHooks() = MarketLoadHooks{};
    std::string error;
    demomarket::WriteResult written;
    ok = demomarket::WriteDemoMarket("..\\cfg", "..\\data", 2026, 12, 11, &error, {}, &written);
    for (const std::string &path : written.written) {
      // The loader reads the market information, the data version, the
      // calendar files and the name, mapped-code, quote and finance tables;
      // the name-table headers are read by others.
      if (path.find("ntblhead") == std::string::npos) {
        files.push_back(path);
      }
    }
  }
  ~Setup() { ClearMarketTables(); }
};

// Reads every file whole with one read each; the bytes read.
size_t ReadFiles(const std::vector<std::string> &files, std::vector<char> &buffer) {
  size_t total = 0;
  for (const std::string &path : files) {
    const int32_t h = FileOpen(path.c_str(), "rb", 64);
    if (h <= 0) continue;
    const int32_t size = FileSize(h);
    if (size > 0) {
      if (buffer.size() < static_cast<size_t>(size)) buffer.resize(size);
      total += static_cast<size_t>(FileRead(h, buffer.data(), 1, static_cast<size_t>(size)));
    }
    FileClose(h);
  }
  return total;
}

void BM_LoadDemoMarket(benchmark::State &state) {
  Setup setup;
  if (!setup.ok) {
    state.SkipWithError("the demo market could not be written");
    return;
  }
  std::vector<char> buffer;
  double loadSeconds = 0;
  double readSeconds = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    const auto t0 = bench::NowSeconds();
    auto io = std::make_unique<TDataIO>();
    const auto t1 = bench::NowSeconds();
    if (!io->Succeeded()) {
      state.SkipWithError("TDataIO failed");
      break;
    }
    io.reset();  // the stores write their quotes back: not timed

    const auto t2 = bench::NowSeconds();
    bytes = ReadFiles(setup.files, buffer);
    const auto t3 = bench::NowSeconds();
    benchmark::DoNotOptimize(buffer.data());

    const double load = t1 - t0;
    loadSeconds += load;
    readSeconds += t3 - t2;
    state.SetIterationTime(load);
  }
  if (readSeconds > 0) {
    state.counters["ratio"] = loadSeconds / readSeconds;
    state.counters["read_us"] = benchmark::Counter(readSeconds * 1e6, benchmark::Counter::kAvgIterations);
  }
  state.counters["files"] = static_cast<double>(setup.files.size());
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LoadDemoMarket)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
