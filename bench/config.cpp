// Configuration store reads: an uncached read opens and parses up to two INI
// files, a cached read looks the answer up in memory. The ratio of the two
// figures is the point of the cache.
#include <benchmark/benchmark.h>

#include <string>

#include "core/config/Configure.h"
#include "core/env/UserFolder.h"
#include "bench/support/BenchSupport.h"

namespace {

struct Setup {
  bench::ProgramTree tree;
  Setup() {
    std::string defaults = "[Parameter]\r\n";
    for (int i = 0; i < 200; ++i) defaults += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    tree.Write("Zenk/cfg/Setting.ini", defaults);
    tree.Write("ZenkUser/Setting.ini", "[Parameter]\r\nKey100=7\r\n");
    SetUserFolder("..\\..\\ZenkUser\\");
  }
};

void BM_GetStringUncached(benchmark::State &state) {
  Setup setup;
  ConfigureMgr &cfg = *ConfigureMgr::Instance();
  for (auto _ : state) benchmark::DoNotOptimize(cfg.GetString(4, "Parameter", "Key150", ""));
}
BENCHMARK(BM_GetStringUncached);

void BM_GetStringCached(benchmark::State &state) {
  Setup setup;
  ConfigureMgr &cfg = *ConfigureMgr::Instance();
  for (auto _ : state) benchmark::DoNotOptimize(cfg.GetCachedString(4, "Parameter", "Key150", ""));
}
BENCHMARK(BM_GetStringCached);

}  // namespace
