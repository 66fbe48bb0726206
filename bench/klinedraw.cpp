// The K-line chart's drawing file: one save of a chart's 128 figures into a
// linerec.dat of 10,000 records (read whole, the key's records replaced,
// written beside it, flushed and renamed over it), against the least any
// safe save of the same result does: writing the same bytes to a file
// beside it, flushing and renaming it. "ratio" is the save's time over that
// baseline's, both measured in the same iterations.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "chart/Drawline/LineStore.h"

namespace {

constexpr int kRecords = 10000;
constexpr int kOwn = 128;

LKEEPER Figure(const LineFileKey &key, uint16_t type, uint32_t time) {
  LKEEPER r{};
  CopyRecordKey(r.PaneIndicator, sizeof r.PaneIndicator, "MACD");
  CopyRecordKey(r.MarketFolder, sizeof r.MarketFolder, key.marketFolder);
  CopyRecordKey(r.Code, sizeof r.Code, key.code);
  r.Period = key.period;
  r.TypeCode = type;
  r.Times[0] = time;
  r.Times[1] = time + 10;
  r.FontHeight = 15;
  CopyRecordString(r.FontFace, sizeof r.FontFace, "Tahoma");
  return r;
}

bool PlainSave(const std::string &path, const std::vector<uint8_t> &bytes) {
  const std::string temporary = path + ".new";
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && fsync(fd) == 0;
  close(fd);
  return ok && rename(temporary.c_str(), path.c_str()) == 0;
}

void BM_LineFileSave(benchmark::State &state) {
  bench::ProgramTree tree;
  const std::string host = tree.Path("ZenkUser/linerec.dat").string();
  std::string windows = host;
  for (char &c : windows) {
    if (c == '/') c = '\\';
  }
  const LineFileKey own{"SH", "600000", 8};
  std::vector<LKEEPER> records;
  const char *codes[] = {"600001", "600002", "600003", "600004"};
  for (int i = 0; i < kRecords - kOwn; ++i) {
    records.push_back(Figure(LineFileKey{"SH", codes[i % 4], 8 + i % 3}, 1, static_cast<uint32_t>(i)));
  }
  std::vector<LKEEPER> figures;
  for (int i = 0; i < kOwn; ++i) {
    figures.push_back(Figure(own, static_cast<uint16_t>(1 + i % 14), static_cast<uint32_t>(i)));
  }
  const std::vector<uint8_t> before = BuildLineFile(ReplaceKeyRecords(records, own, figures));
  tree.Write("ZenkUser/linerec.dat", std::string(before.begin(), before.end()));
  const std::string baselinePath = tree.Path("ZenkUser/plain.dat").string();
  double saveNs = 0, baseNs = 0;
  for (auto _ : state) {
    const double t0 = bench::NowNs();
    const bool saved = SaveLineFile(windows.c_str(), own, figures);
    const double t1 = bench::NowNs();
    const bool plain = PlainSave(baselinePath, before);
    const double t2 = bench::NowNs();
    if (!saved || !plain) {
      state.SkipWithError("a save failed");
      return;
    }
    saveNs += t1 - t0;
    baseNs += t2 - t1;
    state.SetIterationTime((t1 - t0) * 1e-9);
  }
  state.counters["save_us"] = benchmark::Counter(saveNs / 1e3, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = baseNs > 0 ? saveNs / baseNs : 0;
}
BENCHMARK(BM_LineFileSave)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
