// Tick, recent-tick and trend files of the current day: the stale rule,
// counts and readers.
#include <algorithm>
#include <cstring>

#include "core/base/FileIO.h"
#include "market/series/HistoryFileIO.h"
#include "market/series/HistoryRecords.h"
#include "market/series/StoreFiles.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "platform/kernel/FileApi.h"

namespace {

struct DayFile {
  const char *folder;
  const char *extension;
  int32_t headerSize;
  int32_t recordSize;
};

constexpr DayFile kTicks{"tick", ".tk1", sizeof(TickFileHeader), sizeof(TickRecord)};
constexpr DayFile kRecentTicks{"tick", ".nt2", sizeof(TickFileHeader), sizeof(TickRecord)};
// Room for ..\\data\\<folder>\\<sub>\\<code><extension>, all of them short.
constexpr size_t kDayFilePathSize = 512;

constexpr DayFile kTrend{"trend", ".tr4", sizeof(TrendHeader), sizeof(TrendPoint)};

// A day file's path in a fixed buffer: a live series probes for its file at
// every rebuild, and that allocates nothing.
struct DayFilePath {
  char text[kDayFilePathSize];
  bool empty() const { return text[0] == '\0'; }
};

DayFilePath PathOf(const TMarketData &store, uint32_t index, const DayFile &kind) {
  DayFilePath path;
  path.text[0] = '\0';
  if (store.names != nullptr && index < store.instrumentCount) {
    InstrumentFilePath(store, kind.folder, RecordCode(store.names[index]), kind.extension, path.text,
                       sizeof path.text);
  }
  return path;
}

// Stale when the header's date is not the market time's date or, outside
// initialisation, its time of day lies before the day open. The hour and
// minute are the file's bytes: their minutes are counted in 64 bits.
bool IsStaleHeader(const TMarketData &store, const DateTimeRecord &created) {
  const DateTimeRecord &now = store.marketTime;
  if (created.year != now.year || created.month != now.month || created.day != now.day) {
    return true;
  }
  const int64_t minutes = static_cast<int64_t>(created.hour) * 60 + created.minute;
  return store.IsNotInitializing() && minutes < store.info.dayOpen;
}

// Deletes the file when it is stale; a file too short for its header counts
// as stale. Returns the path when the file may be used, empty otherwise.
DayFilePath DropStale(const TMarketData &store, uint32_t index, const DayFile &kind) {
  DayFilePath path = PathOf(store, index, kind);
  const int32_t h = path.empty() ? -1 : historyio::OpenExisting(path.text, false);
  if (h <= 0) {
    path.text[0] = '\0';
    return path;
  }
  unsigned char header[sizeof(TrendHeader)] = {};
  const bool read = historyio::ReadAt(h, 0, header, static_cast<size_t>(kind.headerSize));
  FileClose(h);
  DateTimeRecord created;
  std::memcpy(&created, header, sizeof created);
  if (!read || IsStaleHeader(store, created)) {
    DeleteFileA(path.text);
    path.text[0] = '\0';
  }
  return path;
}

int32_t CountRecords(const TMarketData &store, uint32_t index, const DayFile &kind) {
  const DayFilePath path = DropStale(store, index, kind);
  const int32_t h = path.empty() ? -1 : historyio::OpenExisting(path.text, false);
  if (h <= 0) {
    return 0;
  }
  const int32_t size = FileSize(h);
  FileClose(h);
  return size > kind.headerSize ? (size - kind.headerSize) / kind.recordSize : 0;
}

// Reads up to count records after the header; header (may be null) gets the
// header's bytes. False when the file is absent, stale or too short for its
// header.
bool ReadRecords(const TMarketData &store, uint32_t index, const DayFile &kind, void *records, int32_t &count,
                 void *header) {
  const int32_t wanted = std::max<int32_t>(count, 0);
  count = 0;
  const DayFilePath path = DropStale(store, index, kind);
  const int32_t h = path.empty() ? -1 : historyio::OpenExisting(path.text, false);
  if (h <= 0) {
    return false;
  }
  const int32_t size = FileSize(h);
  bool ok = size >= kind.headerSize;
  if (ok && header != nullptr) {
    ok = historyio::ReadAt(h, 0, header, static_cast<size_t>(kind.headerSize));
  }
  if (ok) {
    const int32_t n = std::min(wanted, (size - kind.headerSize) / kind.recordSize);
    if (records == nullptr) {
      count = n;
    } else if (n > 0 && FileSeek(h, kind.headerSize, 0) == kind.headerSize) {
      // A file cut short meanwhile yields its whole records only.
      const int32_t got = FileRead(h, records, static_cast<size_t>(kind.recordSize), static_cast<size_t>(n));
      count = got / kind.recordSize;
    }
  }
  FileClose(h);
  return ok;
}

}  // namespace

void DropStaleTicks(const TMarketData &store, uint32_t index) { DropStale(store, index, kTicks); }
void DropStaleRecentTicks(const TMarketData &store, uint32_t index) { DropStale(store, index, kRecentTicks); }
void DropStaleTrend(const TMarketData &store, uint32_t index) { DropStale(store, index, kTrend); }

int32_t CountTicks(const TMarketData &store, uint32_t index) { return CountRecords(store, index, kTicks); }
int32_t CountRecentTicks(const TMarketData &store, uint32_t index) { return CountRecords(store, index, kRecentTicks); }
int32_t CountTrendPoints(const TMarketData &store, uint32_t index) { return CountRecords(store, index, kTrend); }

bool ReadTicks(const TMarketData &store, TickRecord *buffer, uint32_t index, int32_t &count) {
  if (buffer == nullptr) {
    count = 0;
    return false;
  }
  return ReadRecords(store, index, kTicks, buffer, count, nullptr);
}

bool ReadRecentTicks(const TMarketData &store, TickRecord *buffer, uint32_t index, int32_t &count) {
  if (buffer == nullptr) {
    count = 0;
    return false;
  }
  return ReadRecords(store, index, kRecentTicks, buffer, count, nullptr);
}

bool ReadTrend(const TMarketData &store, TrendPoint *points, uint32_t index, int32_t &count, TrendHeader *header) {
  return ReadRecords(store, index, kTrend, points, count, header);
}
