/*
 * Builds and queues server requests for an instrument's bars, ticks, trend, recent ticks, history
 * trend and weight data, and also for rankings, messages, a password change, the code table, the
 * name table and bond values. Each instrument request first passes FindInstrument. Where data is
 * kept on disk, the local file is then inspected (size, header, last write time, bars) to choose
 * between skipping, deleting and restarting, trimming a stale tail, or asking only for what lies
 * after or before the held data. NewSlot packs the request into a RequestSlot, and QueueRequest
 * hands it on. InstallSeriesRequestHooks registers a static adapter through which the series
 * loaders reach these functions, with each loader's request number carried as the reply window
 * handle.
 */
#include "net/info/RequestOps.h"

#include <string.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/FileIO.h"
#include "core/base/FileTimes.h"
#include "core/base/SafeFiles.h"
#include "core/config/Configure.h"
#include "core/env/UtilData.h"
#include "market/series/HistoryRecords.h"
#include "market/series/KLineRecord.h"
#include "market/series/SeriesHooks.h"
#include "market/store/MarketData.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "net/info/NormalClnt.h"
#include "net/info/RequestRing.h"
#include "platform/kernel/FileApi.h"

namespace {

// Setting.ini in the configuration store.
constexpr uint8_t kSettingFile = 4;

// Bars looked at when the last day of a minute file is cut: a day has at
// most 1440 minutes.
constexpr int32_t kMinutesPerDay = 1440;
// ReadBarFile keeps a tail of at most this many bars, and WithoutLastDay searches no lower than
// this many bars below the end, so the cut never reads a bar outside the tail or index zero.
constexpr int32_t kLastDaySearch = 1444;
// Bars a stale day file loses.
constexpr int32_t kStaleDayBars = 5;

// The instrument, its market store and its code, when the instrument exists,
// the user holds the market right for its kind and its code can name a file.
struct Instrument {
  // Filled only when FindInstrument succeeds; store and record point into the market's own tables
  // and are never freed here.
  TMarketData *store = nullptr;
  const StkNameRecord *record = nullptr;
  std::string code;
};

// Fails on a missing store or name table, an index outside [0, instrumentCount), a kind without
// the market right, unusable store files, or a code that is not a safe path component; out is
// written only on success.
bool FindInstrument(uint32_t market, int32_t instrument, Instrument *out) {
  TMarketData *store = GetMarketData(market);
  if (store == nullptr || store->names == nullptr || instrument < 0 ||
      instrument >= store->instrumentCount) {
    return false;
  }
  const StkNameRecord *record = &store->names[instrument];
  if (!TNormalClnt::HasMarketRight(market, record->kindIndex)) return false;
  const std::string code(RecordCode(*record));
  // Every reply to these requests writes a file named after the code.
  if (!store->FilesUsable() || !IsSafePathComponent(code)) return false;
  out->store = store;
  out->record = record;
  out->code = code;
  return true;
}

// The slot is zeroed first, and the copy stops one byte short of the field, so the code stays
// NUL-terminated; with a 12-byte field, a 20-byte code keeps its first 11 bytes. The market is
// narrowed to 16 bits.
RequestSlot NewSlot(uint8_t kind, uint32_t market, const std::string &code, HWND window) {
  RequestSlot slot{};
  slot.kind = kind;
  slot.market = static_cast<uint16_t>(market);
  const size_t n = code.size() < sizeof slot.code - 1 ? code.size() : sizeof slot.code - 1;
  std::memcpy(slot.code, code.data(), n);
  slot.replyWindow = window;
  return slot;
}

// Gives <data folder>\<folder>\<code><extension>; folder "tick" with ".tk1" for code X gives
// ...\tick\X.tk1.
std::string InstrumentFile(const Instrument &i, const char *folder, const char *extension) {
  return i.store->DataFolder() + "\\" + folder + "\\" + i.code + extension;
}

// --- Files --------------------------------------------------------------------

bool FileExists(const std::string &path) {
  // A directory with the file's name counts as absent, so it never reaches the readers.
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Size of a file; -1 when it cannot be opened.
int64_t SizeOf(const std::string &path) {
  // Sharing read and write lets the size be taken while another handle is writing the file.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return -1;
  DWORD high = 0;
  const DWORD low = GetFileSize(file, &high);
  CloseHandle(file);
  // INVALID_FILE_SIZE is also a legal low word for large files, so it is treated as failure only
  // when the call set an error code.
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return -1;
  return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
}

bool LastWriteTime(const std::string &path, SYSTEMTIME *out) {
  return GetFileWriteTimeUtc(path.c_str(), out);
}

void SetLastWriteTime(const std::string &path, const SYSTEMTIME &when) {
  SetFileWriteTimeUtc(path.c_str(), when);
}

// A last-write time as a minute stamp in UTC.
PackedMinuteStamp UtcStampOf(const SYSTEMTIME &when) {
  return PackedMinuteStamp::Make(when.wYear, when.wMonth, when.wDay, when.wHour, when.wMinute);
}

DateTimeRecord DateOf(const DateTimeRecord &time) {
  DateTimeRecord d = time;
  d.ClearTime();
  return d;
}

// The trading date on which a file was last written (time cleared).
DateTimeRecord FileTradeDate(const TMarketData &store, const SYSTEMTIME &written) {
  // The UTC write time becomes a market-local time, and the store then maps that to a trading
  // date, so the file is dated the way the market dates its own days.
  return DateOf(store.ToTradeDate(store.UtcToMarketTime(UtcStampOf(written))));
}

// What the planning needs of a bar file: the number of bars, the first bar
// and the last bars (at most a day's search window of them).
struct BarFile {
  size_t count = 0;
  KLineRecord first{};
  size_t tailStart = 0;           // index of the first bar of tail
  std::vector<KLineRecord> tail;  // the last bars as read

  // Bar i, for i = 0 or i in the tail.
  const KLineRecord &At(size_t i) const { return i == 0 ? first : tail[i - tailStart]; }
};

// False when the file cannot be read; a partial last record is ignored.
bool ReadBarFile(const std::string &path, BarFile *out) {
  // Only the first bar and the last min(count, kLastDaySearch) bars are held; 3000 bars give
  // tailStart 1556 and a 1444-bar tail.
  const int32_t file = FileOpen(path.c_str(), "rb", 0);
  if (file < 0) return false;
  const int32_t size = FileSize(file);
  // Integer division drops a trailing partial record; a zero or negative size gives zero bars.
  const size_t count = size > 0 ? static_cast<size_t>(size) / sizeof(KLineRecord) : 0;
  const size_t tail = count < static_cast<size_t>(kLastDaySearch) ? count : kLastDaySearch;
  out->count = count;
  out->tailStart = count - tail;
  out->tail.resize(tail);
  bool ok = true;
  if (count > 0) {
    // Byte offset of the first tail bar; the first bar is read before the seek so both come from
    // one open.
    const int32_t tailAt = static_cast<int32_t>((count - tail) * sizeof(KLineRecord));
    ok = FileRead(file, &out->first, sizeof out->first, 1) == static_cast<int32_t>(sizeof out->first) &&
         FileSeek(file, tailAt, 0) == tailAt &&
         FileRead(file, out->tail.data(), sizeof(KLineRecord), tail) ==
             static_cast<int32_t>(tail * sizeof(KLineRecord));
  }
  FileClose(file);
  // On any short read no bars are reported, and the caller's combined check then treats the file
  // as unusable.
  if (!ok) {
    out->count = 0;
    out->tail.clear();
  }
  return ok;
}

// Ends the file after `count` bars.
void TruncateBars(const std::string &path, size_t count) {
  const int32_t file = FileOpen(path.c_str(), "r+b", 0);
  if (file < 0) return;
  // The new length is a whole number of records, so a partial record past `count` is cut as well.
  FileTruncate(file, static_cast<int32_t>(count * sizeof(KLineRecord)));
  FileClose(file);
}

// Bars that remain of a minute file once its last day is cut.
size_t WithoutLastDay(const BarFile &bars) {
  // Returns the number of bars to keep: the index just past the last bar dated before the final
  // bar's day. For bars dated D1 D1 D1 D2 D2, n is 5, the scan sees i=3 (D2) and then i=2 (D1),
  // and it returns 3.
  const size_t n = bars.count;
  if (n <= 1) return 0;
  const PackedMinuteStamp last = bars.At(n - 1).time;
  // A whole day of minutes on the last bar's day: the file is not trusted.
  if (n > static_cast<size_t>(kMinutesPerDay) &&
      CompareStampDate(bars.At(n - 1 - kMinutesPerDay).time, last) == 0) {
    return 0;
  }
  const size_t lowest = n > static_cast<size_t>(kLastDaySearch) ? n - kLastDaySearch : 0;
  // The loop tests i before decrementing, so it visits n-2 down to lowest inclusive.
  for (size_t i = n - 1; i-- > lowest;) {
    if (CompareStampDate(bars.At(i).time, last) != 0) return i + 1;
  }
  // Every searched bar shares the last day, so nothing is kept.
  return 0;
}

PackedMinuteStamp DateOnly(PackedMinuteStamp s) {
  return PackedMinuteStamp::Make(s.Year(), s.Month(), s.Day());
}

PackedMinuteStamp NextMinute(PackedMinuteStamp s) {
  // Minute overflow carries into the hour, and hour overflow into the next day; 10:59 gives 11:00
  // and 23:59 gives 00:00 of the next day.
  if (s.Minute() < 59) return PackedMinuteStamp::Make(s.Year(), s.Month(), s.Day(), s.Hour(), s.Minute() + 1);
  if (s.Hour() < 23) return PackedMinuteStamp::Make(s.Year(), s.Month(), s.Day(), s.Hour() + 1, 0);
  PackedMinuteStamp next = DateOnly(s);
  next.NextDay();
  return next;
}

// The mirror of NextMinute: 11:00 gives 10:59, and 00:00 gives 23:59 of the previous day.
PackedMinuteStamp PrevMinute(PackedMinuteStamp s) {
  if (s.Minute() > 0) return PackedMinuteStamp::Make(s.Year(), s.Month(), s.Day(), s.Hour(), s.Minute() - 1);
  if (s.Hour() > 0) return PackedMinuteStamp::Make(s.Year(), s.Month(), s.Day(), s.Hour() - 1, 59);
  PackedMinuteStamp prev = PackedMinuteStamp::Make(s.Year(), s.Month(), s.Day(), 23, 59);
  prev.PrevDay();
  return prev;
}

PackedMinuteStamp DateStamp(const DateTimeRecord &d) {
  return PackedMinuteStamp::Make(static_cast<uint32_t>(d.year), static_cast<uint32_t>(d.month),
                                 static_cast<uint32_t>(d.day));
}

// 09:30 gives 570, comparable with dayOpen.
int32_t MinuteOfDay(const DateTimeRecord &t) { return t.hour * 60 + t.minute; }

// The header of a tick or trend file.
template <class Header>
bool ReadHeader(const std::string &path, Header *header) {
  const int32_t file = FileOpen(path.c_str(), "rb", 0);
  if (file < 0) return false;
  const bool ok = FileRead(file, header, sizeof *header, 1) == static_cast<int32_t>(sizeof *header);
  FileClose(file);
  return ok;
}

// held must be at least 1; the read lands on point held-1, right after the header. The offset is
// cast to 32 bits for the seek.
bool ReadLastTrendPoint(const std::string &path, int64_t held, TrendPoint *point) {
  const int32_t file = FileOpen(path.c_str(), "rb", 0);
  if (file < 0) return false;
  const int64_t at = static_cast<int64_t>(sizeof(TrendHeader)) + (held - 1) * static_cast<int64_t>(sizeof(TrendPoint));
  bool ok = FileSeek(file, static_cast<int32_t>(at), 0) == at &&
            FileRead(file, point, sizeof *point, 1) == static_cast<int32_t>(sizeof *point);
  FileClose(file);
  return ok;
}

}  // namespace

// Folds a request period onto one of four file codes. Period 3 picks by minutes: 120 becomes 7
// (kPeriodCodeMin60), 15 becomes 4, and 7 becomes 1 (kPeriodCodeMin1). Period 12 folds into 8
// (kPeriodCodeDay).
uint32_t PeriodFileCode(int32_t period, int32_t minutes) {
  if (period == 3) {
    if (minutes % 60 == 0) {
      period = 7;
    } else if (minutes % 5 == 0) {
      period = 4;
    } else {
      period = 1;
    }
  } else if (period == 12) {
    period = 8;
  }
  if (period >= 8 && period <= 12) return kPeriodCodeDay;
  if ((period >= 0 && period <= 3) || (period >= 128 && period <= 255)) return kPeriodCodeMin1;
  if (period == 7 || period == 13 || period == 14) return kPeriodCodeMin60;
  // Everything else falls here, including 4 to 6, 15 to 127, negatives and values above 255.
  return kPeriodCodeMin5;
}

// Reads the local bar file and trims a stale tail. It then asks for bars after the last held one
// (when forced, or when a gap precedes the trade date and backfill is off) or for bars before the
// first (backfill below MaxDataRecords). With no held bars, the slot goes out with neither bound
// set.
void RequestKLineData(uint32_t market, int32_t instrument, int32_t force, int32_t period,
                      int32_t minutes, int32_t backfill, HWND window) {
  Instrument inst;
  if (!FindInstrument(market, instrument, &inst)) return;
  const uint32_t fileCode = PeriodFileCode(period, minutes);
  BarFileKind kind;
  BarFileKindOf(static_cast<int32_t>(fileCode), kind);
  const bool dayFile = fileCode == kPeriodCodeDay;
  // An identical pending request means nothing new is queued.
  if (IsKLineRequestPending(inst.code.c_str(), market, fileCode)) return;

  const TMarketData &store = *inst.store;
  const std::string path = InstrumentFile(inst, kind.folder, kind.extension);
  const DateTimeRecord marketDate = DateOf(store.marketTime);
  BarFile bars;
  bool fileOfToday = false;
  SYSTEMTIME written{};
  // Any failure in this chain leaves bars.count at 0, so a full request follows.
  if (FileExists(path) && LastWriteTime(path, &written) && ReadBarFile(path, &bars)) {
    const DateTimeRecord fileDate = FileTradeDate(store, written);
    fileOfToday = fileDate.SameDate(marketDate);
    if (fileDate.IsEarlier(marketDate)) {
      // Written on an earlier trading day: its last day may be incomplete.
      size_t keep;
      if (dayFile) {
        // A day file drops its last five bars: 100 bars keep 95, and 3 bars keep 0.
        keep = bars.count > static_cast<size_t>(kStaleDayBars) ? bars.count - kStaleDayBars : 0;
      } else {
        keep = WithoutLastDay(bars);
      }
      if (keep < bars.count) {
        TruncateBars(path, keep);
        // Truncation changes the write time; restoring it keeps the file dated to its earlier day,
        // so fileOfToday stays false on later calls.
        SetLastWriteTime(path, written);
        bars.count = keep;
      }
    }
  }

  RequestSlot slot = NewSlot(kRequestKLine, market, inst.code, window);
  slot.param = fileCode;
  if (bars.count > 0) {
    PackedMinuteStamp first = bars.first.time;
    PackedMinuteStamp last = bars.At(bars.count - 1).time;
    if (dayFile) {
      first = DateOnly(first);
      last = DateOnly(last);
    }
    const PackedMinuteStamp tradeDate = DateStamp(store.tradeDate);
    // With the last bar on Monday and a trade date of Wednesday, Tuesday < Wednesday gives a gap;
    // with a trade date of Tuesday there is none.
    const bool gap = CompareStampDate(NextDay(DateOnly(last)), tradeDate) < 0;
    if (force != 0 || (gap && backfill == 0)) {
      // Without force, a file written on today's trading date is not fetched again, even with a
      // gap.
      if (force == 0 && fileOfToday) return;
      PackedMinuteStamp start = last;
      if (dayFile) {
        start.NextDay();
      } else {
        // Minute files resume one minute after the last bar (14:59 resumes at 15:00); day files
        // resume on the next day.
        start = NextMinute(last);
      }
      slot.longArg1 = start.value;
    } else if (backfill != 0 && static_cast<int64_t>(bars.count) < MaxDataRecords) {
      PackedMinuteStamp end = first;
      if (dayFile) {
        end.PrevDay();
      } else {
        end = PrevMinute(first);
      }
      slot.longArg2 = end.value;
    } else {
      // Neither case applies, so the held file stands and nothing is queued.
      return;
    }
  }
  QueueRequest(slot);
}

// held counts whole tick records after the header. The file restarts when the header is
// unreadable, when it was created on another date than the market time, or, outside
// initialization, when it was created before dayOpen. While initializing, a file already holding
// header.announced records needs nothing.
void RequestTickData(uint32_t market, int32_t instrument, HWND window) {
  Instrument inst;
  if (!FindInstrument(market, instrument, &inst)) return;
  const TMarketData &store = *inst.store;
  const std::string path = InstrumentFile(inst, "tick", ".tk1");
  uint32_t held = 0;
  const int64_t size = SizeOf(path);
  if (size >= 0) {
    TickFileHeader header{};
    const bool headerRead = size >= static_cast<int64_t>(sizeof header) && ReadHeader(path, &header);
    const int64_t records = headerRead ? (size - static_cast<int64_t>(sizeof header)) / sizeof(TickRecord) : 0;
    held = static_cast<uint32_t>(records);
    // The pending check includes the held count.
    if (IsTickRequestPending(inst.code.c_str(), market, held)) return;
    bool restart = !headerRead || !header.created.SameDate(store.marketTime);
    if (!restart) {
      if (store.marketState != kMarketInitializing) {
        restart = MinuteOfDay(header.created) < store.info.dayOpen;
      } else if (records >= header.announced) {
        return;
      }
    }
    if (restart) {
      // Deleting the file makes the request start from zero records.
      DeleteFileA(path.c_str());
      held = 0;
    }
  }
  RequestSlot slot = NewSlot(kRequestTicks, market, inst.code, window);
  // A missing file (size -1) leaves held at 0.
  slot.longArg1 = held;
  QueueRequest(slot);
}

// Same restart rules as ticks, except that while initializing, a same-day file never requests. A
// kept file also lifts the quote's volume and price from its last point.
void RequestTrendData(uint32_t market, int32_t instrument, HWND window) {
  Instrument inst;
  if (!FindInstrument(market, instrument, &inst)) return;
  if (IsTrendRequestPending(inst.code.c_str(), market)) return;
  TMarketData &store = *inst.store;
  const std::string path = InstrumentFile(inst, "trend", ".tr4");
  int64_t held = 0;
  const int64_t size = SizeOf(path);
  if (size >= 0) {
    TrendHeader header{};
    const bool headerRead = size >= static_cast<int64_t>(sizeof header) && ReadHeader(path, &header);
    held = headerRead ? (size - static_cast<int64_t>(sizeof header)) / sizeof(TrendPoint) : 0;
    bool restart = !headerRead || !header.time.SameDate(store.marketTime);
    bool request = true;
    if (!restart) {
      if (store.marketState != kMarketInitializing) {
        restart = MinuteOfDay(header.time) < store.info.dayOpen;
      } else {
        request = false;
      }
    }
    if (restart) {
      DeleteFileA(path.c_str());
      held = 0;
    } else if (held > 0 && store.quotes != nullptr) {
      // The file may be ahead of the quote (the quote of a restarted
      // program): its last point refreshes volume and price.
      TrendPoint point{};
      if (ReadLastTrendPoint(path, held, &point)) {
        StkQuoteRecord &quote = store.quotes[instrument];
        // Volume is only ever raised, and the price follows only when it is.
        if (quote.volume < point.volume) {
          quote.volume = point.volume;
          quote.last = point.price;
        }
      }
    }
    // Reached while initializing with a same-day file; the quote may still have been refreshed
    // above.
    if (!request) return;
  }
  RequestSlot slot = NewSlot(kRequestTrend, market, inst.code, window);
  // The index of the last held point, capped at 65535: held 1 gives 0, held 70000 gives 65535, and
  // no points also give 0.
  slot.shortArg2 = static_cast<uint16_t>(held > 0 ? (held - 1 > 0xFFFF ? 0xFFFF : held - 1) : 0);
  QueueRequest(slot);
}

// No file is consulted; only a pending request of the same kind for the code stops a new one.
void RequestRecentTicks(uint32_t market, int32_t instrument, int32_t count, HWND window) {
  Instrument inst;
  if (!FindInstrument(market, instrument, &inst)) return;
  if (IsRecentTicksRequestPending(inst.code.c_str(), market)) return;
  RequestSlot slot = NewSlot(kRequestRecentTicks, market, inst.code, window);
  slot.longArg1 = static_cast<uint32_t>(count);
  QueueRequest(slot);
}

void RequestHistoryTrend(uint32_t market, int32_t instrument, PackedMinuteStamp date, HWND window) {
  Instrument inst;
  if (!FindInstrument(market, instrument, &inst)) return;
  RequestSlot slot = NewSlot(kRequestHistoryTrend, market, inst.code, window);
  // The time of day is dropped, so any time on a date asks for the same day.
  slot.longArg1 = DateOnly(date).value;
  QueueRequest(slot);
}

void RequestWeightData(uint32_t market, int32_t instrument, HWND window) {
  Instrument inst;
  if (!FindInstrument(market, instrument, &inst)) return;
  const TMarketData &store = *inst.store;
  const std::string path = InstrumentFile(inst, "weight", ".wgt");
  SYSTEMTIME written{};
  // A file whose write belongs to the store's current trade date is kept; any other existing file
  // is deleted and fetched again.
  if (FileExists(path) && LastWriteTime(path, &written)) {
    // The trading day of the write, found as the market's own trading date
    // is: a write before the opening belongs to the day before, and a day
    // that is no trading day steps back to one.
    const DateTimeRecord writeTime = store.UtcToMarketTime(UtcStampOf(written));
    DateTimeRecord start = DateOf(writeTime);
    if (MinuteOfDay(writeTime) < store.info.dayOpen) start.PrevDay();
    DateTimeRecord day = start;
    // Walks back to a market workday; after 367 steps back without one, the write's own start day
    // is used instead.
    for (int steps = 0; !IsMarketWorkday(store.marketIndex, store.ToTradeDate(day)); ++steps) {
      if (steps > 366) {
        day = start;
        break;
      }
      day.PrevDay();
    }
    if (day.SameDate(store.tradeDate)) return;
    DeleteFileA(path.c_str());
  }
  RequestSlot slot = NewSlot(kRequestWeight, market, inst.code, window);
  QueueRequest(slot);
}

// No instrument check is made. The market field carries mode here, and the list pointer travels in
// the slot.
void RequestSortData(LPARAM resultParam, uint32_t column, uint16_t blockOrCount, RankingItem *list,
                     HWND window, uint16_t mode) {
  RequestSlot slot{};
  slot.kind = kRequestRanking;
  slot.param = column;
  slot.shortArg3 = blockOrCount;
  slot.rankingList = list;
  slot.replyWindow = window;
  slot.resultParam = resultParam;
  slot.market = mode;
  QueueRequest(slot);
}

void RequestMessages(uint16_t messageClass, uint16_t mode) {
  // With the default of 0, web messages stay off unless EnableWebMsg is set to 1 or more.
  if (ConfigureMgr::Instance()->GetInt(kSettingFile, "Parameter", "EnableWebMsg", 0) < 1) return;
  RequestSlot slot{};
  slot.kind = kRequestMessages;
  slot.subKind = messageClass;
  slot.market = mode;
  QueueRequest(slot);
}

void RequestSysMsgList() { RequestMessages(1, 0); }

// all selects mode 1; otherwise mode 2.
void RequestRealTimeMsgs(bool all) { RequestMessages(2, all ? 1 : 2); }

void RequestSlowNetworkNotice() { RequestMessages(3, 0); }

void ChangePassword(const char *newPassword) {
  RequestSlot slot{};
  slot.kind = kRequestPassword;
  // Copies at most 11 bytes into the zeroed code field; a null password queues an empty field.
  if (newPassword != nullptr) std::memcpy(slot.code, newPassword, strnlen(newPassword, 11));
  QueueRequest(slot);
  // Wipes the local slot's copy of the password once it is queued.
  explicit_bzero(slot.code, sizeof slot.code);
}

void RequestCodeTable(uint32_t market, const uint8_t *header) {
  TMarketData *store = GetMarketData(market);
  RequestSlot slot{};
  slot.kind = kRequestCodeTable;
  slot.market = static_cast<uint16_t>(market);
  const MarketInfoRecord *info = GetMarketInfo(market);
  // Capacity comes from the loaded store, else from the market info, else 0.
  slot.shortArg3 = store != nullptr ? store->capacity : info != nullptr ? info->capacity : 0;
  if (header != nullptr) {
    uint16_t first;
    uint16_t count;
    // Header bytes 0-3, 4-5 and 12-13 go straight into slot fields; bytes 8-11 hold two 16-bit
    // values that are summed.
    std::memcpy(&slot.longArg3, header, 4);
    std::memcpy(&slot.shortArg1, header + 4, 2);
    std::memcpy(&first, header + 8, 2);
    std::memcpy(&count, header + 10, 2);
    std::memcpy(&slot.shortArg4, header + 12, 2);
    // A first of 100 and a count of 50 give 150; the sum wraps at 16 bits.
    slot.shortArg2 = static_cast<uint16_t>(first + count);
  }
  // With no header, or a sum of 0, the codetemp file is deleted before the request.
  if (slot.shortArg2 == 0 && store != nullptr && store->FilesUsable()) {
    DeleteFileA(store->FilePath("codetemp").c_str());
  }
  QueueRequest(slot);
}

void RequestNameTable(uint32_t market) {
  RequestSlot slot{};
  slot.kind = kRequestNameTable;
  slot.market = static_cast<uint16_t>(market);
  QueueRequest(slot);
}

void RequestBondValues(uint32_t market) {
  // Bonds are on by default; only EnableBonds set to 0 stops the request.
  if (ConfigureMgr::Instance()->GetInt(kSettingFile, "Parameter", "EnableBonds", 1) == 0) return;
  RequestSlot slot{};
  slot.kind = kRequestBondValues;
  slot.subKind = 2;
  slot.market = static_cast<uint16_t>(market);
  QueueRequest(slot);
}

namespace {

// The loaders' requests through the process-wide information client.
class InfoSeriesRequests : public SeriesRequestHost {
 public:
  // Reports whether the process-wide client has been set.
  bool InfoClientExists() override { return NormalClient != nullptr; }
  void RequestRecentTicks(int32_t market, int32_t instrument, int32_t count, uint32_t request) override {
    ::RequestRecentTicks(static_cast<uint32_t>(market), instrument, count, Window(request));
  }
  void RequestTicks(int32_t market, int32_t instrument, uint32_t request) override {
    RequestTickData(static_cast<uint32_t>(market), instrument, Window(request));
  }
  void RequestTrend(int32_t market, int32_t instrument, uint32_t request) override {
    RequestTrendData(static_cast<uint32_t>(market), instrument, Window(request));
  }
  void RequestHistoryTrend(int32_t market, int32_t instrument, PackedMinuteStamp date, uint32_t request) override {
    ::RequestHistoryTrend(static_cast<uint32_t>(market), instrument, date, Window(request));
  }
  void RequestKLine(int32_t market, int32_t instrument, int32_t force, int32_t cycle, int32_t minutes,
                    int32_t backfill, uint32_t request) override {
    RequestKLineData(static_cast<uint32_t>(market), instrument, force, cycle, minutes, backfill, Window(request));
  }

 private:
  // The loader's request number travels as the bits of the window handle, zero-extended on 64-bit
  // builds, so replies can carry it back.
  static HWND Window(uint32_t request) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(request)); }
};

}  // namespace

void InstallSeriesRequestHooks() {
  // The function-local static lives for the rest of the program, so the registered pointer stays
  // valid, and repeat calls register the same object.
  static InfoSeriesRequests requests;
  SetSeriesRequestHost(&requests);
}
