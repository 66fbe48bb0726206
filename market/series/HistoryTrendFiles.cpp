// The multi-day history trend file htrend\<code>.ot4: int32 P (points per
// day), then day blocks in ascending date order, each a TrendHeader and P
// points. Received days are merged in by rewriting the whole file through a
// temporary file (the platform has no file mapping; the blocks are moved in
// memory), so an interruption leaves the old file or the new one.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/base/FileIO.h"
#include "core/base/SafeFiles.h"
#include "market/series/HistoryFileIO.h"
#include "market/series/HistoryFiles.h"
#include "market/series/StoreFiles.h"
#include "market/store/MarketData.h"
#include "market/store/STKPTR.h"

namespace {

constexpr size_t kHeader = sizeof(TrendHeader);
constexpr size_t kPoint = sizeof(HistoryTrendPoint);
constexpr size_t kDayChunk = 13312;  // the received day is copied in chunks of this size

int64_t KeyOf(const TrendHeader &h) { return historyio::DateKey(h.time.year, h.time.month, h.time.day); }
int64_t KeyOf(PackedMinuteStamp d) {
  return historyio::DateKey(static_cast<int32_t>(d.Year()), static_cast<int32_t>(d.Month()),
                            static_cast<int32_t>(d.Day()));
}

// Position of a date among n blocks: 0 when none or the first is at or after
// it, n when the last is before it, else the equal block or the one after
// the gap that encloses it. dateAt(i) gives block i's date key.
template <typename DateAt>
int64_t FindDay(int64_t n, int64_t key, DateAt dateAt) {
  if (n == 0 || dateAt(0) >= key) {
    return 0;
  }
  if (dateAt(n - 1) < key) {
    return n;
  }
  int64_t lo = 0;      // dateAt(lo) < key
  int64_t hi = n - 1;  // dateAt(hi) >= key
  while (hi - lo > 1) {
    const int64_t mid = lo + (hi - lo) / 2;
    if (dateAt(mid) < key) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return hi;
}

void CopyPriceFields(HistoryTrendPoint &to, const HistoryTrendPoint &from) {
  to.price = from.price;
  to.avgPrice = from.avgPrice;
  to.openInt = from.openInt;
  to.counter1 = from.counter1;
  to.counter2 = from.counter2;
  to.counter3 = from.counter3;
  to.volume = 0;
  to.amount = 0;
  to.otherVolume = 0;
  to.sideVolume = 0;
}

// Fills the points after the read ones from the last read point and the
// minutes without a trade from the nearest traded price.
void FillDay(HistoryTrendPoint *p, int64_t read, int64_t total) {
  for (int64_t i = read; i < total; ++i) {
    CopyPriceFields(p[i], p[read - 1]);
  }
  if (p[0].price == 0) {
    int64_t first = 0;
    while (first < total && p[first].price == 0) {
      ++first;
    }
    if (first == total) {
      return;
    }
    for (int64_t i = 0; i < first; ++i) {
      CopyPriceFields(p[i], p[first]);
    }
  }
  for (int64_t i = 1; i < total; ++i) {
    if (p[i].price == 0) {
      CopyPriceFields(p[i], p[i - 1]);
    }
  }
}

}  // namespace

bool MergeHistoryTrendDay(const TMarketData &store, uint32_t index, PackedMinuteStamp date) {
  const std::string code = historyio::CodeOf(store, index);
  if (code.empty()) {
    return false;
  }
  const std::string dayPath = HistoryDayFilePath(store, code.c_str(), date);
  const std::string allPath = InstrumentFilePath(store, "htrend", code.c_str(), ".ot4");
  if (dayPath.empty() || allPath.empty()) {
    return false;
  }
  const int32_t p = HistoryPointsPerDay(store, index);
  const size_t block = static_cast<size_t>(p) * kPoint + kHeader;

  // The received day: its header and up to P points.
  TrendHeader header;
  std::vector<HistoryTrendPoint> points(static_cast<size_t>(p));
  size_t got = 0;
  {
    const int32_t h = historyio::OpenExisting(dayPath, false);
    if (h <= 0) {
      return false;
    }
    bool ok = FileSize(h) > 100 && historyio::ReadAt(h, 0, &header, kHeader);
    auto *dest = reinterpret_cast<unsigned char *>(points.data());
    const size_t want = points.size() * kPoint;
    while (ok && got < want) {
      const int32_t r = FileRead(h, dest + got, 1, std::min(kDayChunk, want - got));
      if (r <= 0) {
        break;
      }
      got += static_cast<size_t>(r);
    }
    FileClose(h);
    if (!ok) {
      return false;
    }
  }
  const int64_t read = static_cast<int64_t>(got / kPoint);
  if (read == 0) {
    return false;  // a bad day is skipped; the cached days stay
  }
  // The block is keyed by the requested date, so the file stays in order.
  header.time.SetDate(static_cast<int32_t>(date.Year()), static_cast<int32_t>(date.Month()),
                      static_cast<int32_t>(date.Day()));
  header.time.ClearTime();
  header.time.second = 0;
  FillDay(points.data(), read, p);

  // The cached days.
  std::vector<unsigned char> image;
  historyio::ReadWholeFile(allPath, image);
  int32_t storedP = 0;
  int64_t n = 0;
  if (image.size() >= 4) {
    std::memcpy(&storedP, image.data(), 4);
    n = static_cast<int64_t>((image.size() - 4) / block);
  }
  int64_t at = 0;
  if (n > 0 && storedP == p) {
    image.resize(4 + static_cast<size_t>(n) * block);  // a torn tail block goes
    const int64_t key = KeyOf(date);
    auto dateAt = [&](int64_t i) {
      TrendHeader h;
      std::memcpy(&h, image.data() + 4 + static_cast<size_t>(i) * block, kHeader);
      return KeyOf(h);
    };
    at = FindDay(n, key, dateAt);
    if (at == n || dateAt(at) != key) {
      image.insert(image.begin() + 4 + static_cast<std::ptrdiff_t>(at * static_cast<int64_t>(block)), block, 0);
    }
  } else {
    image.assign(4 + block, 0);
    std::memcpy(image.data(), &p, 4);
  }
  unsigned char *dest = image.data() + 4 + static_cast<size_t>(at) * block;
  std::memcpy(dest, &header, kHeader);
  std::memcpy(dest + kHeader, points.data(), points.size() * kPoint);
  return WriteFileReplacing(allPath.c_str(), image.data(), image.size()) && !image.empty();
}

bool ReadHistoryTrend(const TMarketData &store, uint32_t index, PackedMinuteStamp date, HistoryTrendPoint *points,
                      int32_t &count, int32_t &reference, TrendHeader *header) {
  count = 0;
  reference = 0;
  const std::string code = historyio::CodeOf(store, index);
  if (code.empty()) {
    return false;
  }
  const int32_t h = historyio::OpenExisting(InstrumentFilePath(store, "htrend", code.c_str(), ".ot4"), true);
  if (h <= 0) {
    return false;
  }
  const int32_t p = HistoryPointsPerDay(store, index);
  const int64_t block = static_cast<int64_t>(p) * static_cast<int64_t>(kPoint) + static_cast<int64_t>(kHeader);
  auto cutAt = [h, block](int64_t i) { FileTruncate(h, static_cast<int32_t>(4 + i * block)); };
  auto fail = [h]() {
    FileClose(h);
    return false;
  };

  int32_t storedP = 0;
  if (!historyio::ReadAt(h, 0, &storedP, 4) || storedP != p) {
    FileTruncate(h, 0);
    return fail();
  }
  const int64_t n = (static_cast<int64_t>(std::max<int32_t>(FileSize(h), 4)) - 4) / block;
  const int64_t key = KeyOf(date);
  TrendHeader found;
  if (!historyio::ReadAt(h, 4, &found, kHeader)) {
    cutAt(0);
    return fail();
  }
  int64_t at = 0;
  if (KeyOf(found) > key) {
    return fail();
  }
  if (KeyOf(found) < key) {
    if (!historyio::ReadAt(h, 4 + (n - 1) * block, &found, kHeader)) {
      cutAt(std::max<int64_t>(n - 1, 0));
      return fail();
    }
    if (KeyOf(found) < key) {
      return fail();
    }
    at = n - 1;
    if (KeyOf(found) > key) {
      // Binary search between block 0 (earlier) and block n - 1 (later).
      int64_t lo = 0;
      int64_t hi = n - 1;
      at = -1;
      while (hi - lo > 1) {
        const int64_t mid = lo + (hi - lo) / 2;
        if (!historyio::ReadAt(h, 4 + mid * block, &found, kHeader)) {
          cutAt(mid);
          return fail();
        }
        if (KeyOf(found) == key) {
          at = mid;
          break;
        }
        if (KeyOf(found) < key) {
          lo = mid;
        } else {
          hi = mid;
        }
      }
      if (at < 0) {
        return fail();
      }
    }
  }

  const StkNameRecord *name = &store.names[index];
  reference = IsSettlementPriced(name) ? found.prevSettle : found.prevClose;
  if (header != nullptr) {
    *header = found;
  }
  if (points != nullptr) {
    if (!historyio::ReadAt(h, 4 + at * block + static_cast<int64_t>(kHeader), points,
                           static_cast<size_t>(p) * kPoint)) {
      cutAt(at);
      reference = 0;
      return fail();
    }
    // Futures-like markets: the minutes before the first trade take the open
    // interest of their successor.
    if (store.info.type == 1 || store.info.type == 5) {
      int32_t first = 0;
      while (first < p && !(points[first].volume > 0.00001)) {
        ++first;
      }
      if (first < p) {
        for (int32_t i = first - 1; i >= 0; --i) {
          points[i].openInt = points[i + 1].openInt;
        }
      }
    }
  }
  FileClose(h);
  count = p;
  return true;
}

bool ReadTrendHeader(const TMarketData &store, const char *code, PackedMinuteStamp date, TrendHeader &header) {
  if (code == nullptr) {
    return false;
  }
  const int32_t index = store.FindIndexByCode(code);
  if (index < 0) {
    return false;
  }
  const DateTimeRecord &today = store.marketTime;
  if (static_cast<int32_t>(date.Year()) == today.year && static_cast<int32_t>(date.Month()) == today.month &&
      static_cast<int32_t>(date.Day()) == today.day) {
    const std::string own = historyio::CodeOf(store, static_cast<uint32_t>(index));
    const int32_t h = historyio::OpenExisting(InstrumentFilePath(store, "trend", own.c_str(), ".tr4"), false);
    if (h <= 0) {
      return false;
    }
    TrendHeader read;
    const bool ok = historyio::ReadAt(h, 0, &read, kHeader);
    FileClose(h);
    if (ok) {
      header = read;
    }
    return ok;
  }
  int32_t count = 0;
  int32_t reference = 0;
  return ReadHistoryTrend(store, static_cast<uint32_t>(index), date, nullptr, count, reference, &header);
}
