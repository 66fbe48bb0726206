// History bar files: merging a year of received one-minute bars into a bar
// file, and reading 15,000 day bars with ReadKLineFile, each against reading
// the same bytes raw (one plain read of the file). The merge and the read
// are timed alone; "ratio" is their time over the raw read's, both measured
// in the same iterations.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "core/base/FileIO.h"
#include "core/base/Memory.h"
#include "core/env/UtilData.h"
#include "market/series/HistoryFiles.h"
#include "market/series/StoreFiles.h"
#include "market/store/MarketData.h"
#include "market/store/MarketHooks.h"

namespace {

constexpr int kStoredMinuteBars = 15000;  // what a merge keeps of the old file
constexpr int kDayBars = 15000;
const char *const kMinutePath = "..\\data\\BENCH\\min1\\IF1509.m12";
const char *const kDayCode = "IF1509";

// Zeroes the whole record first, so every field not set below reads as zero; the open, high and
// low sit around the close, so that low <= open < close <= high for every bar.
KLineRecord MakeBar(PackedMinuteStamp time, int32_t price) {
  KLineRecord b;
  std::memset(static_cast<void *>(&b), 0, sizeof b);
  b.time = time;
  b.close = price;
  b.open = price - 2;
  b.high = price + 5;
  b.low = price - 5;
  b.volume = 120.0;
  b.openInt = 50000;
  b.amount = 3.6e6f;
  b.settle = price;
  b.sideVolume = 40.0f;
  b.otherVolume = 80.0f;
  return b;
}

// One-minute bars of the weekdays from a date on: 225 minutes a day from
// 09:01.
std::vector<KLineRecord> MinuteBars(PackedMinuteStamp day, int days) {
  std::vector<KLineRecord> bars;
  // `day` advances on every pass, weekends included, but `d` counts weekdays only, so `days` is a
  // count of trading days; 250 of them come to about a year.
  for (int d = 0; d < days; day = NextDay(day)) {
    if (DayOfWeek(day) == 0 || DayOfWeek(day) == 6) continue;
    // Minute m becomes minute of day 541 + m: m = 0 gives 09:01 and m = 224 gives 765, that is
    // 12:45, with a close of 3000 + m.
    for (int m = 0; m < 225; ++m) {
      const uint32_t minute = 9 * 60 + 1 + static_cast<uint32_t>(m);
      bars.push_back(
          MakeBar(PackedMinuteStamp::Make(day.Year(), day.Month(), day.Day(), minute / 60, minute % 60), 3000 + m));
    }
    ++d;
  }
  return bars;
}

WireBar ToWire(const KLineRecord &b) {
  WireBar w;
  std::memset(static_cast<void *>(&w), 0, sizeof w);
  w.time = b.time;
  // Only the time is set by field; the 40 bytes that follow the record's first 4 bytes go to the
  // wire bar from its byte 6 on, so both layouts must line up over that range.
  std::memcpy(reinterpret_cast<char *>(&w) + 6, reinterpret_cast<const char *>(&b) + 4, 40);
  return w;
}

// Times are minutes of the day: the day runs 540 to 900 (09:00 to 15:00), and the one kind trades
// in two sessions, 540 to 690 (09:00 to 11:30) and 795 to 870 (13:15 to 14:30).
MarketInfoRecord BenchMarket() {
  MarketInfoRecord r;
  std::memset(static_cast<void *>(&r), 0, sizeof r);
  r.code = 2300;
  r.type = 1;
  std::strcpy(r.name, "BENCH");
  std::strcpy(r.folder, "BENCH");
  std::strcpy(r.ext, "zk");
  r.timeZone = 8;
  r.capacity = 4;
  r.kindCount = 1;
  r.dayOpen = 540;
  r.dayClose = 900;
  r.kinds[0].type = 100;
  r.kinds[0].sessionCount = 2;
  r.kinds[0].sessionOpen[0] = 540;
  r.kinds[0].sessionClose[0] = 690;
  r.kinds[0].sessionOpen[1] = 795;
  r.kinds[0].sessionClose[1] = 870;
  return r;
}

struct Setup {
  bench::ProgramTree tree;
  std::unique_ptr<TMarketData> store;
  // This initialiser runs before the constructor body sets 15000, so it keeps the caller's value,
  // and the destructor puts that value back.
  int32_t savedMax = MaxDataRecords;

  Setup() {
    GetMarketCalendarHooks() = MarketCalendarHooks{};
    MaxDataRecords = 15000;
    // `store` stays empty when Create fails; both benchmarks check for this and skip.
    store.reset(TMarketData::Create(BenchMarket(), 1));
    if (store) {
      DateTimeRecord now{};
      now.Set(2015, 9, 1, 10, 0, 0);
      store->SetMarketTime(now);
    }
  }
  ~Setup() { MaxDataRecords = savedMax; }
};

// One plain read of the whole file; the bytes read.
size_t ReadRaw(const char *path, std::vector<char> &buffer) {
  const int32_t h = FileOpen(path, "rb", 64);
  // A failed open gives 0 bytes. The buffer only ever grows, so repeated reads reuse its memory.
  if (h <= 0) return 0;
  const int32_t size = FileSize(h);
  size_t got = 0;
  if (size > 0) {
    if (buffer.size() < static_cast<size_t>(size)) buffer.resize(static_cast<size_t>(size));
    got = static_cast<size_t>(FileRead(h, buffer.data(), 1, static_cast<size_t>(size)));
  }
  FileClose(h);
  return got;
}

// --- Merging one year of one-minute bars --------------------------------------

struct MergeData {
  std::string stored;             // the file before the merge
  std::vector<WireBar> received;  // a year of bars after the stored ones
};

MergeData MakeMergeData() {
  MergeData d;
  // 15000 / 225 + 1 = 67 weekdays give 15,075 bars. The first 75 of them (75 * 48 = 3,600 bytes)
  // are skipped, so the stored file holds exactly the last 15,000 bars as raw 48-byte records.
  const std::vector<KLineRecord> old = MinuteBars(PackedMinuteStamp::Make(2014, 1, 2), kStoredMinuteBars / 225 + 1);
  d.stored.assign(reinterpret_cast<const char *>(old.data()) + (old.size() - kStoredMinuteBars) * 48,
                  static_cast<size_t>(kStoredMinuteBars) * 48);
  // 250 weekdays from 2014-09-01 give 56,250 received bars. The 67 stored days end in the spring
  // of that year, so every received bar is later than the stored ones.
  for (const KLineRecord &b : MinuteBars(PackedMinuteStamp::Make(2014, 9, 1), 250)) d.received.push_back(ToWire(b));
  return d;
}

void RestoreMinuteFile(Setup &setup, const MergeData &data) {
  setup.tree.Write("Zenk/data/BENCH/min1/IF1509.m12", data.stored);
}

void BM_MergeYearOfMinuteBars(benchmark::State &state) {
  Setup setup;
  if (!setup.store) {
    state.SkipWithError("no store");
    return;
  }
  const MergeData data = MakeMergeData();
  std::vector<char> buffer;
  double mergeSeconds = 0;
  double readSeconds = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    // The file is rewritten before each merge and outside the timed span, so every iteration
    // merges into the same 15,000-bar file rather than into the previous iteration's result.
    RestoreMinuteFile(setup, data);
    const double t0 = bench::NowSeconds();
    const bool ok = MergeKLineBars(kMinutePath, data.received.data(), kCycleMin1,
                                   static_cast<int32_t>(data.received.size()), setup.store.get());
    const double t1 = bench::NowSeconds();
    if (!ok) {
      state.SkipWithError("merge failed");
      break;
    }
    const double t2 = bench::NowSeconds();
    // The raw read is of the merged file, so `bytes` reports the size the merge produced.
    bytes = ReadRaw(kMinutePath, buffer);
    const double t3 = bench::NowSeconds();
    benchmark::DoNotOptimize(buffer.data());
    mergeSeconds += t1 - t0;
    readSeconds += t3 - t2;
    // Only the merge counts as the iteration's time; the raw read feeds the ratio alone.
    state.SetIterationTime(t1 - t0);
  }
  if (readSeconds > 0) state.counters["ratio"] = mergeSeconds / readSeconds;
  state.counters["received"] = static_cast<double>(data.received.size());
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_MergeYearOfMinuteBars)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- Reading 15,000 day bars ------------------------------------------------------

void WriteDayFile(Setup &setup) {
  std::vector<KLineRecord> bars;
  // The bars fall on every calendar day from 1960 on, weekends included, so 15,000 of them span
  // about 41 years. Prices cycle through 3000 to 3099.
  PackedMinuteStamp day = PackedMinuteStamp::Make(1960, 1, 1);
  for (int i = 0; i < kDayBars; ++i, day = NextDay(day)) bars.push_back(MakeBar(day, 3000 + i % 100));
  setup.tree.Write("Zenk/data/BENCH/day/IF1509.da2",
                   std::string(reinterpret_cast<const char *>(bars.data()), bars.size() * sizeof(KLineRecord)));
}

void BM_ReadKLineFile15000DayBars(benchmark::State &state) {
  Setup setup;
  if (!setup.store) {
    state.SkipWithError("no store");
    return;
  }
  WriteDayFile(setup);
  // The path comes from the store, so the raw read opens the file the store resolves for this code
  // and kind.
  const std::string path = BarFilePath(*setup.store, kDayCode, kBarFileDay);
  std::vector<char> raw;
  double readKSeconds = 0;
  double rawSeconds = 0;
  for (auto _ : state) {
    KLineRecord *buffer = nullptr;
    int32_t count = 0;
    const double t0 = bench::NowSeconds();
    const bool ok = ReadKLineFile(*setup.store, buffer, kDayCode, count, kBarFileDay, 0);
    const double t1 = bench::NowSeconds();
    // The buffer is freed before the check, so a failed read frees it too.
    MemFree(buffer);
    // The read has to return exactly the 15,000 bars written, or the benchmark stops.
    if (!ok || count != kDayBars) {
      state.SkipWithError("ReadKLineFile failed");
      break;
    }
    const double t2 = bench::NowSeconds();
    ReadRaw(path.c_str(), raw);
    const double t3 = bench::NowSeconds();
    benchmark::DoNotOptimize(raw.data());
    readKSeconds += t1 - t0;
    rawSeconds += t3 - t2;
    state.SetIterationTime(t1 - t0);
  }
  // The ratio is set only when the raw reads took measurable time, which keeps it from dividing by
  // zero.
  if (rawSeconds > 0) state.counters["ratio"] = readKSeconds / rawSeconds;
  state.counters["bars"] = kDayBars;
}
BENCHMARK(BM_ReadKLineFile15000DayBars)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
