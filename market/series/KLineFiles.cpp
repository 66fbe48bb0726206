// Bar files: reading the newest bars, looking up one day bar, and merging
// received bars.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/base/Directory.h"
#include "core/base/FileIO.h"
#include "core/base/Memory.h"
#include "core/base/SafeFiles.h"
#include "core/env/UtilData.h"
#include "market/calendar/ReferMgr.h"
#include "market/series/HistoryFileIO.h"
#include "market/series/HistoryFiles.h"
#include "market/series/StoreFiles.h"
#include "market/store/MarketData.h"
#include "platform/kernel/Gbk.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/TimeApi.h"

namespace {

// Size of one stored bar; file sizes are divided by it, so a trailing partial record is never
// counted.
constexpr int32_t kBar = static_cast<int32_t>(sizeof(KLineRecord));

KLineRecord FromWire(const WireBar &w) {
  KLineRecord r;
  r.time = w.time;
  static_assert(sizeof(WireBar) - offsetof(WireBar, close) == offsetof(KLineRecord, otherVolume) - 4);
  // Copies close through sideVolume in one 40-byte block. The static_assert above ties that length
  // to the wire layout's tail from close onward.
  std::memcpy(reinterpret_cast<unsigned char *>(&r) + 4, reinterpret_cast<const unsigned char *>(&w) + 6, 40);
  // otherVolume is derived here: volume 1000 with sideVolume 300 stores 700, as a float.
  r.otherVolume = static_cast<float>(w.volume - static_cast<double>(w.sideVolume));
  return r;
}

// Creates the folder of a Windows-form file path. The last separator is
// found skipping the trail bytes of double-byte characters.
void MakeParentFolder(const char *path) {
  size_t slash = 0;
  for (size_t i = 0; path[i] != '\0'; ++i) {
    // A lead byte and its trail byte are skipped together, so a trail byte equal to a separator is
    // not taken for one. The check on the next byte keeps the skip from passing the terminator.
    if (IsDBCSLeadByte(static_cast<BYTE>(path[i])) && path[i + 1] != '\0') {
      ++i;
    } else if (path[i] == '\\' || path[i] == '/') {
      slash = i;
    }
  }
  // Nothing is created when there is no separator or it is at position 0; "a\b\c.day" creates
  // "a\b".
  if (slash > 0) {
    CreateDirectoryPath(std::string(path, slash).c_str());
  }
}

// Sets the file's last-write time to a UTC minute stamp (seconds 0).
void SetLastWriteStamp(const char *path, PackedMinuteStamp utc) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(utc.Year());
  st.wMonth = static_cast<WORD>(utc.Month());
  st.wDay = static_cast<WORD>(utc.Day());
  st.wHour = static_cast<WORD>(utc.Hour());
  st.wMinute = static_cast<WORD>(utc.Minute());
  FILETIME written{};
  // An invalid stamp or a failed conversion leaves the file's time unchanged. SystemTimeToFileTime
  // treats the fields as UTC.
  if (utc.IsValid() == 0 || !SystemTimeToFileTime(&st, &written)) {
    return;
  }
  // Opened only to set the time; a file that cannot be opened is silently left alone.
  HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    SetFileTime(file, nullptr, nullptr, &written);
    CloseHandle(file);
  }
}

// The market's current time folded to the calendar day and turned into UTC.
PackedMinuteStamp MarketNowUtc(const TMarketData &store) {
  // Night hours are folded to the calendar day first, and only then is the market time converted
  // to UTC.
  const DateTimeRecord folded = store.marketTime.FoldNightHours(store.GetFridayValue());
  return CReferMgr::Instance()->MarketToUtcStamp(store.marketIndex, folded.ToMinuteStamp());
}

}  // namespace

bool ReadKLineFile(const TMarketData &store, KLineRecord *&buffer, const char *code, int32_t &count, int32_t fileKind,
                   int32_t wanted) {
  count = 0;
  // Headroom kept behind the bars read: the longest day plus 16 bars.
  const int64_t extra = static_cast<int64_t>(store.longestDay) + 16;
  const std::string path = code != nullptr ? BarFilePath(store, code, fileKind) : std::string();
  const int32_t h = historyio::OpenExisting(path, false);
  int64_t n = 0;
  int64_t c = 0;
  if (h > 0) {
    n = std::max<int32_t>(FileSize(h), 0) / kBar;
    if (wanted == 0) {
      c = n;
    } else {
      // For example, wanted 1000 with longestDay 240 gives extra 256 and c 744, then clamped to
      // 0..n.
      c = static_cast<int64_t>(wanted) - extra;
      if (c >= n) {
        c = n;
      } else if (c < 0) {
        c = 0;
      }
    }
  }
  if (buffer == nullptr) {
    // A new buffer holds extra + c bars. It is allocated even when the file is absent (c 0), and
    // the caller owns it then too.
    buffer = static_cast<KLineRecord *>(MemAlloc(static_cast<size_t>(extra + c) * sizeof(KLineRecord)));
    if (buffer == nullptr) {
      FileClose(h);
      return false;
    }
  }
  // An absent file returns false, but a freshly allocated buffer stays with the caller.
  if (h <= 0) {
    return false;
  }
  // The buffer's real size bounds the read: the newest bars that fit.
  c = std::min<int64_t>(c, static_cast<int64_t>(MemSize(buffer) / sizeof(KLineRecord)));
  bool ok = true;
  if (c > 0) {
    // Seeks past the oldest n - c bars so the newest c are read; n 5000 and c 744 start at bar
    // 4256.
    ok = FileSeek(h, static_cast<int32_t>((n - c) * kBar), 0) == (n - c) * kBar;
    if (ok) {
      const int32_t got = FileRead(h, buffer, sizeof(KLineRecord), static_cast<size_t>(c));
      // got is taken as bytes and divided by the record size.
      count = got / kBar;
      // On a short read, count still holds the bars actually read.
      ok = count == c;
    }
  }
  FileClose(h);
  return ok;
}

bool ReadDayBar(const TMarketData &store, const char *code, PackedMinuteStamp stamp, KLineRecord out[2]) {
  if (code == nullptr || out == nullptr) {
    return false;
  }
  const int32_t h = historyio::OpenExisting(BarFilePath(store, code, kBarFileDay), false);
  if (h <= 0) {
    return false;
  }
  const int64_t n = std::max<int32_t>(FileSize(h), 0) / kBar;
  auto timeAt = [h](int64_t i, uint32_t &t) { return historyio::ReadAt(h, i * kBar, &t, sizeof t); };
  // Binary search on time; nothing outside the file's range.
  int64_t lo = 0;
  // An empty file gives hi -1, so the loop never runs and nothing is found.
  int64_t hi = n - 1;
  int64_t found = -1;
  while (lo <= hi) {
    const int64_t mid = lo + (hi - lo) / 2;
    uint32_t t = 0;
    // A failed read ends the search as not found.
    if (!timeAt(mid, t)) {
      break;
    }
    if (t == stamp.value) {
      found = mid;
      break;
    }
    if (t < stamp.value) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  bool ok = false;
  if (found >= 0) {
    KLineRecord bars[2];
    if (found > 0) {
      // Reads the predecessor and the found bar in one call, since they are adjacent records.
      ok = historyio::ReadAt(h, (found - 1) * kBar, bars, sizeof bars);
    } else {
      // The file's first bar has no predecessor, so a zeroed one is made whose close and settle
      // equal the found bar's open.
      ok = historyio::ReadAt(h, 0, &bars[1], sizeof bars[1]);
      std::memset(static_cast<void *>(&bars[0]), 0, sizeof bars[0]);
      bars[0].close = bars[1].open;
      bars[0].settle = bars[1].open;
    }
    if (ok) {
      out[0] = bars[0];
      out[1] = bars[1];
    }
  }
  FileClose(h);
  return ok;
}

bool MergeKLineBars(const char *path, const WireBar *bars, int32_t kind, int32_t count, TMarketData *store) {
  if (path == nullptr || *path == '\0' || bars == nullptr || count <= 0) {
    return false;
  }
  // The received bars, day-based ones without hour and minute, each later
  // than the last one kept.
  std::vector<KLineRecord> fresh;
  fresh.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    KLineRecord bar = FromWire(bars[i]);
    // Day-based kinds lose hour and minute so that they match the stored day bars' times.
    if (kind >= kCycleDay && kind <= kCycleDaysN) {
      bar.time = PackedMinuteStamp::Make(bar.time.Year(), bar.time.Month(), bar.time.Day());
    }
    // A single bar with year 0 rejects the whole batch before anything is written.
    if (bar.time.Year() == 0) {
      return false;
    }
    // Only bars strictly later than the last kept one are taken; times 5, 7, 6, 8 keep 5, 7, 8.
    // fresh is therefore strictly ascending and, because count > 0, never empty.
    if (!fresh.empty() && bar.time <= fresh.back().time) {
      continue;
    }
    fresh.push_back(bar);
  }

  // The newest stored bars, at most MaxDataRecords of them.
  std::vector<KLineRecord> stored;
  if (PathAccess(path, 0) == 0) {
    const int32_t h = historyio::OpenExisting(path, false);
    if (h <= 0) {
      return false;
    }
    const int64_t n = std::max<int32_t>(FileSize(h), 0) / kBar;
    // Only the newest MaxDataRecords stored bars are read, so older ones are dropped when the file
    // is rewritten.
    const int64_t m = std::min<int64_t>(n, std::max<int32_t>(MaxDataRecords, 0));
    stored.resize(static_cast<size_t>(m));
    const bool ok = historyio::ReadAt(h, (n - m) * kBar, stored.data(), stored.size() * sizeof(KLineRecord));
    FileClose(h);
    if (!ok) {
      return false;
    }
  }

  std::vector<KLineRecord> merged;
  merged.reserve(stored.size() + fresh.size());
  if (stored.empty()) {
    merged = fresh;
  } else if (fresh.back().time < stored.front().time) {
    merged = fresh;
    merged.insert(merged.end(), stored.begin(), stored.end());
  } else if (stored.back().time < fresh.front().time) {
    merged = stored;
    merged.insert(merged.end(), fresh.begin(), fresh.end());
  } else {
    size_t i = 0;
    size_t j = 0;
    while (i < stored.size() || j < fresh.size()) {
      if (j == fresh.size() || (i < stored.size() && stored[i].time < fresh[j].time)) {
        merged.push_back(stored[i++]);
      } else {
        if (i < stored.size() && stored[i].time == fresh[j].time) {
          ++i;  // the received bar replaces the stored one
        }
        merged.push_back(fresh[j++]);
      }
    }
  }

  MakeParentFolder(path);
  if (!WriteFileReplacing(path, merged.data(), merged.size() * sizeof(KLineRecord))) {
    return false;
  }
  if (store != nullptr) {
    // The last-write time is set to the market's current minute only when a store is given.
    SetLastWriteStamp(path, MarketNowUtc(*store));
  }
  return true;
}
