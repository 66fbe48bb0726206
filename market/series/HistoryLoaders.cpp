// Handle-level loaders over the store readers, with the fresh requests they
// queue through the series requests (SeriesHooks.h).
#include <algorithm>
#include <cstring>

#include "core/base/Memory.h"
#include "core/env/UtilData.h"
#include "market/series/HistoryFiles.h"
#include "market/series/SeriesHooks.h"
#include "market/series/StoreFiles.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"

namespace {

// True only when a series request host is registered and reports that the information client
// exists. Every loader checks this, together with a non-zero request value, before it queues a
// fresh request.
bool InfoClientExists() {
  SeriesRequestHost *host = GetSeriesRequestHost();
  return host != nullptr && host->InfoClientExists();
}

// The store of a handle that names an instrument; null otherwise.
TMarketData *StoreOf(const STKPTR &handle) {
  // A handle without a name record gets no store. Every handle-level loader therefore fails early
  // on it, before touching any buffer.
  if (handle.GetNameRecord() == nullptr) {
    return nullptr;
  }
  return GetMarketData(handle.market);
}

// Makes buffer hold at least count records of T: a smaller block is freed
// and replaced. False (buffer null) when the allocation failed.
template <typename T>
bool EnsureRecords(T *&buffer, int64_t count) {
  // At least one record's room is always asked for, so a count of zero or below still leaves a
  // live block (for TickRecord, 21 bytes). A block that is already large enough is kept as it is,
  // with its old contents.
  const size_t need = static_cast<size_t>(std::max<int64_t>(count, 1)) * sizeof(T);
  if (buffer != nullptr && MemSize(buffer) >= need) {
    return true;
  }
  // The old block is freed before the new allocation. A failed allocation therefore leaves buffer
  // null and the old records gone, which the callers detect by testing buffer.
  MemFree(buffer);
  buffer = static_cast<T *>(MemAlloc(need));
  return buffer != nullptr;
}

// Reads the tick file of a kind (recent or the day's) into buffer.
bool LoadTickFile(TickRecord *&buffer, TMarketData &store, uint32_t index, int32_t &count, bool recent) {
  const int32_t n = recent ? CountRecentTicks(store, index) : CountTicks(store, index);
  if (!EnsureRecords(buffer, n)) {
    count = 0;
    return false;
  }
  // count is set to the file's count before the read because the readers take it by reference and
  // may lower it to the records actually read.
  count = n;
  if (n > 0) {
    if (recent) {
      ReadRecentTicks(store, buffer, index, count);
    } else {
      ReadTicks(store, buffer, index, count);
    }
  }
  return count > 0;
}

}  // namespace

bool LoadRecentTicks(TickRecord *&buffer, STKPTR handle, int32_t &count, uint32_t r) {
  count = 0;
  TMarketData *store = StoreOf(handle);
  if (store == nullptr) {
    return false;
  }
  // The result is kept while buffer is tested. A null buffer means the allocation failed, so
  // nothing is requested. An empty or unreadable file still leads to a request.
  const bool read = LoadTickFile(buffer, *store, handle.index, count, true);
  if (buffer == nullptr) {
    return false;
  }
  SeriesRequestHost *host = GetSeriesRequestHost();
  if (r != 0 && InfoClientExists() && host != nullptr) {
    // The recent-tick request always asks for 50 ticks, whatever the buffer holds.
    host->RequestRecentTicks(handle.market, handle.index, 50, r);
  }
  return read;
}

bool LoadTicks(TickRecord *&buffer, STKPTR handle, int32_t &count, uint32_t r) {
  count = 0;
  TMarketData *store = StoreOf(handle);
  if (store == nullptr) {
    return false;
  }
  const bool read = LoadTickFile(buffer, *store, handle.index, count, false);
  if (buffer == nullptr) {
    return false;
  }
  SeriesRequestHost *host = GetSeriesRequestHost();
  if (r != 0 && InfoClientExists() && host != nullptr) {
    host->RequestTicks(handle.market, handle.index, r);
  }
  return read;
}

bool LoadTrend(TrendPoint *&buffer, STKPTR handle, int32_t &count, TrendHeader *header, uint32_t r) {
  count = 0;
  TMarketData *store = StoreOf(handle);
  if (store == nullptr) {
    return false;
  }
  const int32_t n = CountTrendPoints(*store, handle.index);
  if (!EnsureRecords(buffer, n)) {
    return false;
  }
  count = n;
  // A failed read only clears count. The buffer stays allocated and the trend request below is
  // still queued.
  if (!ReadTrend(*store, buffer, handle.index, count, header)) {
    count = 0;
  }
  SeriesRequestHost *host = GetSeriesRequestHost();
  if (r != 0 && InfoClientExists() && host != nullptr) {
    host->RequestTrend(handle.market, handle.index, r);
  }
  return count > 0;
}

int32_t CountTicksOf(STKPTR handle) {
  TMarketData *store = StoreOf(handle);
  return store != nullptr ? CountTicks(*store, handle.index) : 0;
}

bool MergeHistoryTrendDay(STKPTR handle, PackedMinuteStamp date) {
  const TMarketData *store = StoreOf(handle);
  return store != nullptr && MergeHistoryTrendDay(*store, handle.index, date);
}

bool ReadHistoryTrend(STKPTR handle, PackedMinuteStamp date, HistoryTrendPoint *points, int32_t &count,
                      int32_t &reference, uint32_t request, TrendHeader *header) {
  count = 0;
  reference = 0;
  const TMarketData *store = StoreOf(handle);
  if (store == nullptr) {
    return false;
  }
  // A day read from the cache returns at once without a request. Only a failed read asks the
  // server, with the date cut down to its day.
  if (ReadHistoryTrend(*store, handle.index, date, points, count, reference, header)) {
    return true;
  }
  SeriesRequestHost *host = GetSeriesRequestHost();
  if (request != 0 && InfoClientExists() && host != nullptr) {
    host->RequestHistoryTrend(handle.market, handle.index,
                              PackedMinuteStamp::Make(date.Year(), date.Month(), date.Day()), request);
  }
  return false;
}

bool ReadDayBarOf(uint32_t market, const char *code, PackedMinuteStamp stamp, KLineRecord out[2]) {
  TMarketData *store = GetMarketData(market);
  if (store == nullptr || code == nullptr || *code == '\0' || out == nullptr) {
    return false;
  }
  return ReadDayBar(*store, code, stamp, out);
}

bool ReadTrendHeaderOf(uint32_t market, const char *code, PackedMinuteStamp date, TrendHeader *header) {
  TMarketData *store = GetMarketData(market);
  if (store == nullptr || code == nullptr || *code == '\0' || header == nullptr) {
    return false;
  }
  return ReadTrendHeader(*store, code, date, *header);
}

bool LoadKLineSeries(KLineRecord *&output, uint32_t market, const char *code, int32_t &count, int32_t cycle, int32_t n,
                     int32_t wanted, int32_t &incomplete, uint32_t request, int32_t force, int32_t backfill) {
  count = 0;
  incomplete = 0;
  TMarketData *store = GetMarketData(market);
  if (store == nullptr || code == nullptr || *code == '\0') {
    return false;
  }
  // The store's longest trading day, in minutes, sets how many fewer bars are asked of the minute
  // files below.
  const int32_t longest = store->longestDay;
  // The N-minute unit is the largest of 60, 5 and 1 that divides n. For example, n = 120 gives 60,
  // n = 10 gives 5 and n = 7 gives 1.
  const int32_t unit = n % 60 == 0 ? 60 : (n % 5 == 0 ? 5 : 1);
  int32_t fileKind = 0;
  int32_t fileWanted = 0;
  if (cycle >= kCycleDay && cycle <= kCycleDaysN) {
    fileKind = kBarFileDay;
    fileWanted = wanted - 1;
  } else if (cycle == kCycleMin5 || cycle == kCycleMin15 || cycle == kCycleMin30 ||
             (cycle == kCycleMinutesN && unit == 5)) {
    fileKind = kBarFileMin5;
    // Worked example: with wanted 500 and a longest day of 240 minutes, the five-minute file is
    // asked for 500 - 48 - 1 = 451 bars.
    fileWanted = wanted - longest / 5 - 1;
  } else if (cycle == kCycleMin60 || cycle == kCycleMin120 || cycle == kCycleMin240 ||
             (cycle == kCycleMinutesN && unit == 60)) {
    fileKind = kBarFileMin60;
    fileWanted = wanted - longest / 60 - 1;
  } else if (cycle == kCycleMin1 || cycle == kCycleMin3 || cycle == kCycleMinutesN) {
    fileKind = kBarFileMin1;
    fileWanted = wanted - longest;
  }

  // A cycle matching none of the branches leaves fileKind 0. Nothing is read, ok stays true and
  // count stays 0, but the K-line request below is still queued.
  bool ok = true;
  if (fileKind != 0) {
    // The shared scratch buffer; its real size bounds the read.
    KLineRecord *scratch = static_cast<KLineRecord *>(GetKLineScratchBuffer());
    int32_t read = 0;
    if (scratch != nullptr && ReadKLineFile(*store, scratch, code, read, fileKind, fileWanted) && read > 0) {
      // The new block, when one is needed, is the larger of MaxDataRecords * 48 + 768 bytes and
      // read * 48 bytes. It is reallocated only when output cannot hold the records read.
      const int64_t room = std::max<int64_t>(static_cast<int64_t>(std::max<int32_t>(MaxDataRecords, 0)) * 48 + 768,
                                             static_cast<int64_t>(read) * 48);
      if (output == nullptr || MemSize(output) < static_cast<size_t>(read) * sizeof(KLineRecord)) {
        MemFree(output);
        output = static_cast<KLineRecord *>(MemAlloc(static_cast<size_t>(room)));
      }
      if (output == nullptr) {
        ok = false;
      } else {
        count = BuildPeriodBars(store, cycle, n, scratch, read, output, incomplete);
      }
    }
  }

  SeriesRequestHost *host = GetSeriesRequestHost();
  if (request != 0 && InfoClientExists() && host != nullptr) {
    // The request needs the code's instrument index. A code the store does not know reads the file
    // but queues nothing.
    const int32_t index = store->FindIndexByCode(code);
    if (index >= 0) {
      host->RequestKLine(static_cast<int32_t>(market), index, force, cycle, n, backfill, request);
    }
  }
  // False when the output allocation failed or no bars were built, even though a request may have
  // been queued.
  return ok && count > 0;
}
