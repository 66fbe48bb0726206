// Loading an F10 page of about 300 KB from its local file (read, XML parse
// and conversion to code page 936 into the shared converter) against the
// conversion alone of the same file's bytes. "ratio" is load time over
// conversion time, both measured in the same iterations.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/BenchSupport.h"
#include "info/F10Convert.h"
#include "info/F10Source.h"
#include "platform/kernel/Gbk.h"

namespace {

// A page of lines of Chinese and ASCII text with the entities a page holds.
std::string PageDocument() {
  std::string page = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><News><Content>";
  int line = 0;
  while (page.size() < 300000) {
    page += "\xE5\x85\xAC\xE5\x8F\xB8\xE6\xA6\x82\xE5\x86\xB5 " + std::to_string(++line) +
            ": \xE4\xB8\xBB\xE8\xA6\x81\xE4\xB8\x9A\xE5\x8A\xA1 &amp; revenue 12,345.67 "
            "\xE4\xB8\x87\xE5\x85\x83\n";
  }
  return page + "</Content></News>";
}

void BM_LoadF10Page(benchmark::State &state) {
  bench::ProgramTree tree;
  const std::string page = PageDocument();
  tree.Write("Zenk/data/SHFE/base/cu2405/F10_1.ids", page);  // written today: no download
  F10Options().marketMap[3] = 9;
  F10Instrument instrument;
  instrument.marketCode = 3;
  instrument.marketFolder = "..\\data\\SHFE";
  instrument.code = "cu2405";
  double loadSeconds = 0;
  double convertSeconds = 0;
  for (auto _ : state) {
    const auto t0 = bench::NowSeconds();
    const bool loaded = LoadF10Content(instrument, 1);
    const auto t1 = bench::NowSeconds();
    if (!loaded) {
      state.SkipWithError("the page did not load");
      break;
    }
    const std::string converted = Utf8ToGbk(page);
    const auto t2 = bench::NowSeconds();
    benchmark::DoNotOptimize(converted.data());
    loadSeconds += t1 - t0;
    convertSeconds += t2 - t1;
    state.SetIterationTime(t1 - t0);
  }
  if (convertSeconds > 0) {
    state.counters["ratio"] = loadSeconds / convertSeconds;
    state.counters["convert_us"] = benchmark::Counter(convertSeconds * 1e6, benchmark::Counter::kAvgIterations);
  }
  state.counters["bytes"] = static_cast<double>(page.size());
  F10Options() = F10Option();
}
BENCHMARK(BM_LoadF10Page)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
