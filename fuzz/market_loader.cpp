// The market-data loaders over arbitrary file bytes: the market tables
// (mkinfo.cfg), the stores' name, mapped-code, quote and finance tables, the
// calendar files, and one instrument's history files: day and minute bars,
// the day's ticks and trend, the multi-day history trend and a received
// history day merged into it.
//
// The input is a slot number (its first byte, modulo the slots) and the
// bytes of that file. Every other file is as the demo-market generator
// wrote it for the demo day; the load runs as the program's offline load
// does, then each history reader and loader of the instrument runs.
//
// Besides memory errors the target checks: the market count and each
// store's instrument count stay within their bounds; every reader reports
// no more records than its buffer holds; a history day reads back whole.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/Memory.h"
#include "fuzz/market_loader_world.h"
#include "market/series/HistoryFiles.h"
#include "market/series/StoreFiles.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "market/store/STKPTR.h"
#include "platform/kernel/PathMap.h"

namespace {

using namespace marketfuzz;

void Check(bool holds) {
  if (!holds) std::abort();
}

void CheckStores() {
  Check(GetMarketCount() <= 128);
  for (uint32_t i = 0; i < GetMarketCount(); ++i) {
    const TMarketData *store = GetMarketData(i);
    if (store == nullptr || store->names == nullptr) continue;
    Check(store->instrumentCount <= store->capacity);
    for (uint32_t n = 0; n < store->instrumentCount; ++n) {
      char code[sizeof store->names[n].code + 1] = {};
      std::memcpy(code, store->names[n].code, sizeof store->names[n].code);
      (void)store->FindIndexByCode(code);
    }
  }
}

template <typename T>
void CheckFits(const T *buffer, int32_t count) {
  Check(count >= 0);
  if (count > 0) Check(buffer != nullptr && static_cast<size_t>(count) * sizeof(T) <= MemSize(buffer));
}

void ReadBars(const TMarketData &store, const char *code) {
  for (int32_t kind : {kBarFileDay, kBarFileMin1, kBarFileMin5, kBarFileMin60}) {
    for (int32_t wanted : {0, 40}) {
      KLineRecord *bars = nullptr;
      int32_t count = 0;
      ReadKLineFile(store, bars, code, count, kind, wanted);
      CheckFits(bars, count);
      if (kind == kBarFileDay && count > 0) {
        KLineRecord pair[2];
        ReadDayBar(store, code, bars[count - 1].time, pair);
        ReadDayBar(store, code, bars[0].time, pair);
      }
      MemFree(bars);
    }
  }
  for (int32_t cycle : {kCycleMin1, kCycleMin3, kCycleMinutesN, kCycleMin15, kCycleMin60, kCycleDay, kCycleWeek,
                        kCycleMonth, kCycleDaysN, kCycleMin120}) {
    KLineRecord *bars = nullptr;
    int32_t count = 0;
    int32_t incomplete = 0;
    LoadKLineSeries(bars, kHistoryMarket, code, count, cycle, 3, 0, incomplete, 0, 0, 0);
    CheckFits(bars, count);
    MemFree(bars);
  }
}

void ReadDay(const TMarketData &store) {
  const STKPTR handle(static_cast<uint8_t>(kHistoryMarket), 0);
  TickRecord *ticks = nullptr;
  int32_t count = 0;
  LoadTicks(ticks, handle, count, 0);
  CheckFits(ticks, count);
  LoadRecentTicks(ticks, handle, count, 0);
  CheckFits(ticks, count);
  MemFree(ticks);
  TrendPoint *points = nullptr;
  TrendHeader header{};
  LoadTrend(points, handle, count, &header, 0);
  CheckFits(points, count);
  MemFree(points);
  int32_t held = CountTrendPoints(store, 0);
  std::vector<TrendPoint> trend(static_cast<size_t>(held > 0 ? held : 0));
  int32_t read = held;
  ReadTrend(store, trend.data(), 0, read, &header);
  Check(read <= held);
}

void ReadHistory(const TMarketData &store, const char *code) {
  const int32_t perDay = HistoryPoints();
  std::vector<HistoryTrendPoint> points(static_cast<size_t>(perDay > 0 ? perDay : 1));
  TrendHeader header{};
  int32_t count = 0;
  int32_t reference = 0;
  for (PackedMinuteStamp day : {kReceivedDate, PackedMinuteStamp::Make(kYear, 2, 27)}) {
    ReadHistoryTrend(store, 0, day, points.data(), count, reference, &header);
    Check(count <= perDay);
  }
  if (MergeHistoryTrendDay(store, 0, kReceivedDate)) {
    Check(ReadHistoryTrend(store, 0, kReceivedDate, points.data(), count, reference, &header));
    Check(count == perDay);
  }
  ReadTrendHeader(store, code, kReceivedDate, header);
}

void RemoveHistoryFiles() {
  for (int slot = 0; slot < kHistorySlots; ++slot) {
    const std::string path = HistoryPath(slot);
    if (!path.empty()) std::remove(MapPathToHost(path.c_str()).c_str());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  std::string error;
  if (!LayWorld(&error)) {
    std::fprintf(stderr, "market_loader: %s\n", error.c_str());
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const size_t slot = data[0] % SlotCount();
  const std::string bytes(reinterpret_cast<const char *>(data + 1), size - 1);
  RestoreGeneratorFiles();
  if (slot < GeneratorFileCount()) WriteFileBytes(GeneratorPath(slot), bytes);
  if (LoadMarkets()) {
    CheckStores();
    const TMarketData *store = GetMarketData(kHistoryMarket);
    if (store != nullptr && store->names != nullptr && store->instrumentCount > 0) {
      if (slot >= GeneratorFileCount()) {
        WriteFileBytes(HistoryPath(static_cast<int>(slot - GeneratorFileCount())), bytes);
      }
      char code[sizeof store->names[0].code + 1] = {};
      std::memcpy(code, store->names[0].code, sizeof store->names[0].code);
      ReadBars(*store, code);
      ReadDay(*store);
      ReadHistory(*store, code);
      RemoveHistoryFiles();
    }
  }
  UnloadMarkets();
  return 0;
}
