// The information client's reply dispatcher: every frame after the login is
// stored in its local file and announced to the main window, and the last
// packet of every handled reply retires the oldest outstanding request.
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/Directory.h"
#include "core/base/FileIO.h"
#include "core/base/Memory.h"
#include "core/base/FileTimes.h"
#include "core/base/SafeFiles.h"
#include "core/base/Strings.h"
#include "core/config/Configure.h"
#include "core/env/UserFolder.h"
#include "market/series/HistoryFiles.h"
#include "market/series/HistoryRecords.h"
#include "market/series/StoreFiles.h"
#include "market/store/CoreGlobals.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "market/store/STKPTR.h"
#include "market/store/TableChecks.h"
#include "net/info/InfoReplies.h"
#include "net/info/NormalClnt.h"
#include "net/info/RequestOps.h"
#include "net/info/RequestRing.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/PathMap.h"
#include "platform/user/Message.h"
#include "platform/user/Window.h"

char TempFolderPath[kTempFolderPathSize] = {};

namespace {
InfoReplyPanes *InstalledPanes = nullptr;
}  // namespace

InfoReplyPanes *GetInfoReplyPanes() { return InstalledPanes; }

void SetInfoReplyPanes(InfoReplyPanes *panes) { InstalledPanes = panes; }

namespace {

// --- Layouts ------------------------------------------------------------------

constexpr int kKLineHeaderSize = 28;
constexpr int kWireBarSize = 46;
constexpr int kTrendHeaderSize = 26;
constexpr int kTrendExtraSize = 24;  // TrendHeader bytes 25-48 on the first packet
constexpr int kWireTrendPointSize = 44;
constexpr int kRecentTicksHeaderSize = 27;
constexpr int kTicksHeaderSize = 33;
constexpr int kWeightHeaderSize = 27;
constexpr int kHistoryTrendHeaderSize = 28;
constexpr int kHistoryTrendExtraSize = 20;  // TrendHeader bytes 25-44 on the first packet
constexpr int kNameTableHeaderSize = 6;
constexpr int kNameTableRecordSize = 42;
constexpr int kCodeTableRecordSize = 52;  // a name record as the server sends it
constexpr int kMessagesHeaderSize = 12;
constexpr int kMessageRecordSize = 234;
constexpr int kBondValuesHeaderSize = 24;
constexpr int kBondValueRecordSize = 59;
constexpr int kBondsInfoHeaderSize = 28;
constexpr int kBondsInfoRecordSize = 117;
constexpr int kRankingRecordSize = 12;

constexpr int kTrendFileHeaderSize = static_cast<int>(sizeof(TrendHeader));
constexpr int kTrendPointSize = static_cast<int>(sizeof(TrendPoint));
constexpr int kTickHeaderSize = static_cast<int>(sizeof(TickFileHeader));
constexpr int kTickRecordSize = static_cast<int>(sizeof(TickRecord));
constexpr int kHistoryPointSize = static_cast<int>(sizeof(HistoryTrendPoint));
constexpr int kNameRecordSize = static_cast<int>(sizeof(StkNameRecord));

constexpr const char *kBondValueFile = "..\\cfg\\BondValue.dat";
constexpr const char *kBondsInfoFile = "..\\cfg\\BondsInfo.dat";
constexpr const char *kSysMsgFile = ".\\SYSMSG.TMP";
constexpr const char *kRtMsgFile = ".\\RTMSG.TMP";
constexpr const char *kPasswordChanged = "用户密码修改成功，下次登录时请使用新密码。  ";

// Attempts at a free result file number before the ranking result is given up.
constexpr int kResultNameAttempts = 64;

template <class T>
T Get(const uint8_t *p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

bool Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return window != nullptr && PostMessageA(window, message, wParam, lParam) != FALSE;
}

WPARAM ReplyWParam(uint32_t type, uint32_t low) { return static_cast<WPARAM>(type << 16 | low); }

// The code of a reply: the bytes of its 21-byte field up to the NUL.
std::string CodeAt(const uint8_t *field) {
  const char *text = reinterpret_cast<const char *>(field);
  return std::string(text, strnlen(text, kCodeSize));
}

// The market and instrument a reply names, and where its files go. A reply
// whose market is not in the table, whose market folder or extension is not
// a safe path component, or whose code is not one, is skipped whole: no file
// work, no message, no quote refresh (the request is still retired).
struct Target {
  TMarketData *store = nullptr;
  uint8_t market = kNoMarket;
  std::string code;
  StkNameRecord *record = nullptr;  // null when the market does not hold it

  uint32_t Instrument() const { return STKPTR(record).ToInt(); }
  // ..\data\<folder>\<sub>, created.
  std::string Folder(const char *sub) const {
    std::string folder = store->DataFolder() + "\\" + sub;
    CreateDirectoryPath(folder.c_str());
    return folder;
  }
  std::string File(const char *sub, const std::string &name) const {
    return Folder(sub) + "\\" + name;
  }
};

bool ResolveTarget(int16_t marketCode, const uint8_t *codeField, Target &t) {
  t.market = FindMarketIndex(marketCode);
  t.store = t.market != kNoMarket ? GetMarketData(t.market) : nullptr;
  if (t.store == nullptr || !t.store->FilesUsable()) return false;
  t.code = CodeAt(codeField);
  if (!IsSafePathComponent(std::string_view(t.code))) return false;
  t.record = FindInstrumentByCode(t.code.c_str(), t.market);
  return true;
}

// The store of a market code that may also take files; null otherwise.
TMarketData *StoreOfCode(int16_t marketCode, uint8_t &market) {
  market = FindMarketIndex(marketCode);
  return market != kNoMarket ? GetMarketData(market) : nullptr;
}

int32_t WholeRecordsEnd(int32_t size, int32_t headerSize, int32_t recordSize) {
  if (size < headerSize) return headerSize;
  return headerSize + (size - headerSize) / recordSize * recordSize;
}

bool WriteAt(int32_t file, int32_t offset, const void *data, size_t length) {
  if (length == 0) return true;
  if (FileSeek(file, offset, 0) != offset) return false;
  return FileWrite(file, data, 1, length) == static_cast<int32_t>(length);
}

// Last-write time of a file, to the minute, from a UTC stamp.
void SetWriteStamp(const std::string &path, PackedMinuteStamp utc) {
  const SYSTEMTIME when{static_cast<WORD>(utc.Year()), static_cast<WORD>(utc.Month()), 0,
                        static_cast<WORD>(utc.Day()),  static_cast<WORD>(utc.Hour()),
                        static_cast<WORD>(utc.Minute()), 0, 0};
  SetFileWriteTimeUtc(path.c_str(), when);
}

// Whole file into memory; false when it cannot be opened.
bool ReadWhole(const char *path, std::vector<uint8_t> &data) {
  data.clear();
  const int32_t f = FileOpen(path, "rb", 0);
  if (f <= 0) return false;
  const int32_t size = FileSize(f);
  if (size > 0) {
    data.resize(static_cast<size_t>(size));
    const int32_t got = FileRead(f, data.data(), 1, data.size());
    data.resize(got > 0 ? static_cast<size_t>(got) : 0);
  }
  FileClose(f);
  return true;
}

// --- Trend points ---------------------------------------------------------------

TrendPoint ToTrendPoint(const uint8_t *w, bool layoutA) {
  TrendPoint p;
  std::memset(&p, 0, sizeof p);
  auto *f = reinterpret_cast<uint8_t *>(&p);
  std::memcpy(f + 0, w + 0, 4);
  std::memcpy(f + 4, w + 8, 8);
  std::memcpy(f + 16, w + 16, 8);
  if (layoutA) {
    std::memcpy(f + 24, w + 28, 12);
    std::memcpy(f + 44, w + 24, 2);
    std::memcpy(f + 46, w + 26, 2);
    std::memcpy(f + 48, w + 4, 4);
  } else {
    std::memcpy(f + 12, w + 4, 4);
    std::memcpy(f + 24, w + 24, 12);
    const float other = static_cast<float>(Get<double>(w + 8) - Get<float>(w + 36));
    std::memcpy(f + 36, &other, 4);
    std::memcpy(f + 40, w + 36, 4);
    std::memcpy(f + 52, w + 40, 4);
  }
  return p;
}

HistoryTrendPoint ToHistoryPoint(const uint8_t *w, bool shortLayout) {
  HistoryTrendPoint p;
  std::memset(&p, 0, sizeof p);
  auto *f = reinterpret_cast<uint8_t *>(&p);
  if (shortLayout) {
    std::memcpy(f + 0, w + 0, 4);
    std::memcpy(f + 12, w + 8, 8);
    std::memcpy(f + 20, w + 16, 8);
    std::memcpy(f + 28, w + 4, 4);
    std::memcpy(f + 32, w + 24, 2);
    std::memcpy(f + 34, w + 26, 2);
  } else {
    std::memcpy(f + 0, w + 0, 12);
    std::memcpy(f + 12, w + 12, 8);
    std::memcpy(f + 20, w + 20, 8);
    const double other = Get<double>(w + 12) - Get<double>(w + 28);
    std::memcpy(f + 36, &other, 8);
    std::memcpy(f + 44, w + 28, 8);
  }
  return p;
}

// A history point without a price or with less than one lot of volume
// stands for no data; it takes the previous point of the packet.
bool IsEmptyHistoryWirePoint(const uint8_t *w, bool shortLayout) {
  return Get<int32_t>(w) == 0 || Get<double>(w + (shortLayout ? 8 : 12)) < 1.0;
}

// --- Quote refresh from the latest tick --------------------------------------

void RefreshQuoteFromTick(const Target &t, const uint8_t *tick) {
  if (t.record == nullptr) return;
  StkQuoteRecord *quote = STKPTR(t.record).GetQuote();
  if (quote == nullptr) return;
  const double volume = Get<double>(tick + offsetof(TickRecord, volume));
  const double stored = quote->volume;
  if (stored < volume) {
    quote->volume = volume;
    quote->last = Get<int32_t>(tick + offsetof(TickRecord, price));
  }
}

// The window of the outstanding tick request for the instrument, so that the
// next batch is asked for on its behalf; null when none is outstanding.
HWND OutstandingTickWindow(uint8_t market, const std::string &code) {
  const TRequestRing &r = RequestQueue;
  const int outstanding = OutstandingRequestCount();
  for (int i = 0; i < outstanding; ++i) {
    const RequestSlot &slot = r.slots[static_cast<uint8_t>(r.tail + i)];
    if (slot.kind == kRequestTicks && slot.market == market &&
        strncmp(slot.code, code.c_str(), sizeof slot.code) == 0) {
      return slot.replyWindow;
    }
  }
  return nullptr;
}

// --- Keyed record files (bond tables) -------------------------------------------

bool SameBondKey(const uint8_t *a, const uint8_t *b) {
  return Get<uint16_t>(a) == Get<uint16_t>(b) &&
         strncmp(reinterpret_cast<const char *>(a + 2), reinterpret_cast<const char *>(b + 2),
                 kCodeSize) == 0;
}

// Merges n records of recordSize bytes into the file by key {u16 at 0, code
// at 2}: a stored record with the same key is overwritten, others are
// appended. The file is rewritten whole (a torn last record is dropped).
void MergeKeyedRecords(const char *path, const uint8_t *records, int n, int recordSize) {
  if (n <= 0) return;
  std::vector<uint8_t> data;
  ReadWhole(path, data);
  data.resize(data.size() / recordSize * recordSize);
  for (int k = 0; k < n; ++k) {
    const uint8_t *record = records + static_cast<size_t>(k) * recordSize;
    bool replaced = false;
    for (size_t at = 0; at < data.size(); at += recordSize) {
      if (SameBondKey(data.data() + at, record)) {
        std::memcpy(data.data() + at, record, recordSize);
        replaced = true;
        break;
      }
    }
    if (!replaced) data.insert(data.end(), record, record + recordSize);
  }
  WriteFileReplacing(path, data.data(), data.size());
}


// --- Ranking results ---------------------------------------------------------------

// Creates path exclusively (never an existing name or a link) for writing.
HANDLE CreateExclusive(const std::string &path) {
  return CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

// Moves sortdata.tmp to a free "<n>.tmp": n, or -1 (the work file is then
// deleted).
int MoveToResultFile(const std::string &work) {
  std::minstd_rand engine(static_cast<uint32_t>(time(nullptr)));
  for (int attempt = 0; attempt < kResultNameAttempts; ++attempt) {
    const int n = static_cast<int>(engine() & 0x7FFF);
    const std::string result = RankingResultPath(n);
    HANDLE reserved = CreateExclusive(result);
    if (reserved == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      break;
    }
    CloseHandle(reserved);
    if (MoveFileExA(work.c_str(), result.c_str(), MOVEFILE_REPLACE_EXISTING)) return n;
    DeleteFileA(result.c_str());
    break;
  }
  DeleteFileA(work.c_str());
  return -1;
}

// Hands the ranking result to its receiver as "<n>.tmp" with 2529; without a
// receiver, or when the post fails, nobody would ever read or delete the
// result, so it goes at once.
void DeliverRanking(const std::string &work, HWND receiver, LPARAM param) {
  if (receiver == nullptr) {
    DeleteFileA(work.c_str());
    return;
  }
  const int n = MoveToResultFile(work);
  if (n < 0) return;
  if (!Post(receiver, kMsgRankingReady, static_cast<WPARAM>(n), param)) {
    DeleteFileA(RankingResultPath(n).c_str());
  }
}

// Mode 1: the fast-change percentages of the listed instruments.
void ApplyFastChange(const std::string &work) {
  std::vector<uint8_t> data;
  if (!ReadWhole(work.c_str(), data)) return;
  for (size_t at = 0; at + kRankingRecordSize <= data.size(); at += kRankingRecordSize) {
    const uint8_t *r = data.data() + at;
    uint8_t market = kNoMarket;
    TMarketData *store = StoreOfCode(Get<int16_t>(r), market);
    const uint16_t index = Get<uint16_t>(r + 2);
    if (store == nullptr || store->quotes == nullptr || index >= store->capacity) continue;
    const int32_t a = Get<int32_t>(r + 4);
    const int32_t b = Get<int32_t>(r + 8);
    const float change =
        b == 0 ? 0.0f
               : static_cast<float>((static_cast<double>(a) - static_cast<double>(b)) * 100.0 / b);
    store->quotes[index].fastChange = change;
  }
}

// One decoded reply frame as the handlers see it.
struct Packet {
  const uint8_t *body;
  int length;
  bool first;         // packet index 0
  bool last;          // packet index packetCount - 1
  uint32_t progress;  // (index + 1) * 100 / count
  HWND window;        // the client's main window
};

// Type 12: bars merged into the bar file of the period; 2624 every packet.
void OnKLine(const Packet &p) {
  Target t;
  if (p.length < kKLineHeaderSize || !ResolveTarget(Get<int16_t>(p.body + 1), p.body + 3, t))
    return;
  const uint8_t period = p.body[0];
  const uint32_t asked = Get<uint32_t>(p.body + 24);
  const int bars = (p.length - kKLineHeaderSize) / kWireBarSize;
  const int32_t fileKind = period == 8   ? kBarFileDay
                           : period == 7 ? kBarFileMin60
                           : period < 4  ? kBarFileMin1
                                         : kBarFileMin5;
  BarFileKind kind;
  BarFileKindOf(fileKind, kind);
  if (bars > 0) {
    const std::string path = t.File(kind.folder, t.code + kind.extension);
    MergeKLineBars(path.c_str(), reinterpret_cast<const WireBar *>(p.body + kKLineHeaderSize),
                   period, bars, t.store);
  }
  if (t.record != nullptr) {
    const LPARAM instrument = static_cast<LPARAM>(t.Instrument());
    Post(p.window, kMsgInfoReply, ReplyWParam(kReplyKLine, p.progress << 8 | period), instrument);
    if (p.last && asked == 500) {
      Post(p.window, kMsgInfoReply, ReplyWParam(kReplyKLine, 255u << 8 | period), instrument);
    }
  }
}

// Type 10: today's trend (.tr4).
void OnTrend(const Packet &p) {
  Target t;
  if (p.length < kTrendHeaderSize || !ResolveTarget(Get<int16_t>(p.body), p.body + 2, t)) return;
  // The first packet carries the rest of the file header; one without it
  // is not used.
  if (p.first && p.length < kTrendHeaderSize + kTrendExtraSize) return;
  const bool layoutA = p.body[25] == 2;
  const int start = p.first ? kTrendHeaderSize + kTrendExtraSize : kTrendHeaderSize;
  const int points = (p.length - start) / kWireTrendPointSize;
  // A first packet with the header alone rewrites it and says nothing.
  const bool headerOnly = p.first && points == 0;
  bool written = false;
  const std::string path = t.File("trend", t.code + ".tr4");
  const int32_t f = FileOpen(path.c_str(), "r+b", 0);
  if (f > 0) {
    const int32_t size = FileSize(f);
    bool usable = size >= kTrendFileHeaderSize;
    int32_t end = WholeRecordsEnd(size, kTrendFileHeaderSize, kTrendPointSize);
    if (p.first) {
      TrendHeader fileHeader;
      std::memset(&fileHeader, 0, sizeof fileHeader);
      fileHeader.time = t.store->marketTime;
      fileHeader.pointFormat = p.body[25];
      std::memcpy(reinterpret_cast<uint8_t *>(&fileHeader) + 25, p.body + kTrendHeaderSize,
                  kTrendExtraSize);
      usable = WriteAt(f, 0, &fileHeader, sizeof fileHeader);
      // The server sends the last point held again: it replaces it.
      if (points > 0 && end >= kTrendFileHeaderSize + kTrendPointSize) end -= kTrendPointSize;
    }
    if (usable && points > 0) {
      std::vector<TrendPoint> converted(static_cast<size_t>(points));
      for (int i = 0; i < points; ++i) {
        converted[i] = ToTrendPoint(p.body + start + i * kWireTrendPointSize, layoutA);
      }
      const size_t bytes = converted.size() * sizeof(TrendPoint);
      written = WriteAt(f, end, converted.data(), bytes);
      if (written) FileTruncate(f, end + static_cast<int32_t>(bytes));
    }
    FileClose(f);
  }
  if (t.record != nullptr && !headerOnly && (written || p.last)) {
    Post(p.window, kMsgInfoReply, ReplyWParam(kReplyTrend, p.progress),
         static_cast<LPARAM>(t.Instrument()));
  }
}

// Type 11: the latest ticks (.nt2), started afresh by the first packet.
void OnRecentTicks(const Packet &p) {
  Target t;
  if (p.length < kRecentTicksHeaderSize || !ResolveTarget(Get<int16_t>(p.body), p.body + 2, t))
    return;
  const int records = (p.length - kRecentTicksHeaderSize) / kTickRecordSize;
  const uint8_t *data = p.body + kRecentTicksHeaderSize;
  const std::string path = t.File("tick", t.code + ".nt2");
  if (p.first) DeleteFileA(path.c_str());
  if (records > 0) {
    bool written = false;
    const int32_t f = FileOpen(path.c_str(), "r+b", 0);
    if (f > 0) {
      int32_t size = FileSize(f);
      bool ok = true;
      if (size < kTickHeaderSize) {
        TickFileHeader fileHeader;
        std::memset(&fileHeader, 0, sizeof fileHeader);
        fileHeader.created = t.store->marketTime;
        ok = WriteAt(f, 0, &fileHeader, sizeof fileHeader);
        size = kTickHeaderSize;
      }
      const int32_t end = WholeRecordsEnd(size, kTickHeaderSize, kTickRecordSize);
      const size_t bytes = static_cast<size_t>(records) * kTickRecordSize;
      written = ok && WriteAt(f, end, data, bytes);
      if (written) FileTruncate(f, end + static_cast<int32_t>(bytes));
      FileClose(f);
    }
    if (!written) DeleteFileA(path.c_str());
    if (p.last) RefreshQuoteFromTick(t, data + (records - 1) * kTickRecordSize);
  }
  if (t.record != nullptr && (records > 0 || p.last)) {
    Post(p.window, kMsgInfoReply, ReplyWParam(kReplyRecentTicks, p.progress),
         static_cast<LPARAM>(t.Instrument()));
  }
}

// Type 20: the day's ticks (.tk1), asked for again while the file is short.
void OnTicks(const Packet &p) {
  Target t;
  if (p.length < kTicksHeaderSize || !ResolveTarget(Get<int16_t>(p.body), p.body + 2, t)) return;
  const uint32_t total = Get<uint32_t>(p.body + 29);
  const int records = (p.length - kTicksHeaderSize) / kTickRecordSize;
  const uint8_t *data = p.body + kTicksHeaderSize;
  uint32_t held = 0;
  bool written = false;
  if (records > 0) {
    const std::string path = t.File("tick", t.code + ".tk1");
    const int32_t f = FileOpen(path.c_str(), "r+b", 0);
    if (f > 0) {
      int32_t size = FileSize(f);
      bool ok = true;
      if (size < kTickHeaderSize) {
        TickFileHeader fileHeader;
        std::memset(&fileHeader, 0, sizeof fileHeader);
        fileHeader.created = t.store->marketTime;
        fileHeader.announced = static_cast<int32_t>(total);
        ok = WriteAt(f, 0, &fileHeader, sizeof fileHeader);
        size = kTickHeaderSize;
      }
      const int32_t end = WholeRecordsEnd(size, kTickHeaderSize, kTickRecordSize);
      const size_t bytes = static_cast<size_t>(records) * kTickRecordSize;
      written = ok && WriteAt(f, end, data, bytes);
      if (written) {
        FileTruncate(f, end + static_cast<int32_t>(bytes));
        held = static_cast<uint32_t>((end - kTickHeaderSize) / kTickRecordSize + records);
      }
      FileClose(f);
    }
    // The next request starts over.
    if (!written) DeleteFileA(path.c_str());
    if (p.last) {
      RefreshQuoteFromTick(t, data + (records - 1) * kTickRecordSize);
      // The next batch is queued before this request retires, so that
      // it is asked for from what the file now holds.
      if (written && held < total && t.record != nullptr) {
        RequestTickData(t.market, t.record->index, OutstandingTickWindow(t.market, t.code));
      }
    }
  }
  if (t.record != nullptr && (records > 0 || p.last)) {
    uint32_t shown = p.progress;
    if (records > 0) {
      shown = total == 0
                  ? 100u
                  : static_cast<uint32_t>(std::min<uint64_t>(100, uint64_t{held} * 100 / total));
    }
    Post(p.window, kMsgInfoReply, ReplyWParam(kReplyTicks, shown),
         static_cast<LPARAM>(t.Instrument()));
  }
}

// Type 18: weight data appended to .wgt.
void OnWeight(const Packet &p) {
  Target t;
  if (p.length < kWeightHeaderSize || !ResolveTarget(Get<int16_t>(p.body), p.body + 6, t)) return;
  const std::string path = t.File("weight", t.code + ".wgt");
  const size_t bytes = static_cast<size_t>(p.length - kWeightHeaderSize);
  bool written = false;
  const int32_t f = FileOpen(path.c_str(), "ab", 0);
  if (f > 0) {
    written = bytes == 0 ||
              FileWrite(f, p.body + kWeightHeaderSize, 1, bytes) == static_cast<int32_t>(bytes);
    FileClose(f);
  }
  if (!written) {
    DeleteFileA(path.c_str());
  } else if (p.last) {
    // What RequestWeightData compares with the market's trade date.
    SetWriteStamp(path, CurrentStamp);
  }
  if (p.last && t.record != nullptr) {
    Post(p.window, kMsgInfoReply, ReplyWParam(kReplyWeight, 0),
         static_cast<LPARAM>(t.Instrument()));
  }
}

// Type 31: one history day, merged into the multi-day file at its end.
void OnHistoryTrend(const Packet &p) {
  Target t;
  if (p.length < kHistoryTrendHeaderSize || !ResolveTarget(Get<int16_t>(p.body), p.body + 2, t))
    return;
  const uint32_t day = Get<uint32_t>(p.body + 23);
  const bool shortLayout = p.body[27] == 2;
  const int pointSize = shortLayout ? 28 : 36;
  const std::string path = t.File("htrend", t.code + std::to_string(day) + ".ot4");
  const int start =
      p.first ? kHistoryTrendHeaderSize + kHistoryTrendExtraSize : kHistoryTrendHeaderSize;
  const int points = p.length >= start ? (p.length - start) / pointSize : 0;
  std::vector<HistoryTrendPoint> converted(static_cast<size_t>(points));
  const uint8_t *previous = nullptr;
  for (int i = 0; i < points; ++i) {
    const uint8_t *w = p.body + start + i * pointSize;
    if (previous != nullptr && IsEmptyHistoryWirePoint(w, shortLayout)) w = previous;
    converted[i] = ToHistoryPoint(w, shortLayout);
    previous = w;
  }
  const size_t bytes = converted.size() * sizeof(HistoryTrendPoint);
  bool carried = false;
  if (p.first) {
    if (p.length >= start) {
      // The day file starts over: header and this packet's points.
      TrendHeader fileHeader;
      std::memset(&fileHeader, 0, sizeof fileHeader);
      fileHeader.time.FromMinuteStamp(PackedMinuteStamp(day));
      fileHeader.time.ClearTime();
      fileHeader.pointFormat = p.body[27];
      std::memcpy(reinterpret_cast<uint8_t *>(&fileHeader) + 25, p.body + kHistoryTrendHeaderSize,
                  kHistoryTrendExtraSize);
      std::vector<uint8_t> file(sizeof fileHeader + bytes);
      std::memcpy(file.data(), &fileHeader, sizeof fileHeader);
      if (bytes > 0) std::memcpy(file.data() + sizeof fileHeader, converted.data(), bytes);
      carried = WriteFileReplacing(path.c_str(), file.data(), file.size()) && points > 0;
    }
  } else if (points > 0 && PathAccess(path.c_str(), 0) == 0) {
    const int32_t f = FileOpen(path.c_str(), "r+b", 0);
    if (f > 0) {
      const int32_t size = FileSize(f);
      if (size >= kTrendFileHeaderSize) {
        const int32_t end = WholeRecordsEnd(size, kTrendFileHeaderSize, kHistoryPointSize);
        carried = WriteAt(f, end, converted.data(), bytes);
        if (carried) FileTruncate(f, end + static_cast<int32_t>(bytes));
      }
      FileClose(f);
    }
  }
  if (p.last) {
    if (carried) {
      if (t.record != nullptr) MergeHistoryTrendDay(STKPTR(t.record), PackedMinuteStamp(day));
      DeleteFileA(path.c_str());
    }
    if (t.record != nullptr) {
      // Sent: the notice lives on this stack.
      HistoryTrendDayNotice notice{static_cast<int32_t>(t.Instrument()), day};
      if (p.window != nullptr) {
        SendMessageA(p.window, kMsgInfoReply, ReplyWParam(kReplyHistoryTrend, 0),
                     reinterpret_cast<LPARAM>(&notice));
      }
    }
  }
}

// Type 34: mapped codes of a market.
void OnNameTable(const Packet &p) {
  if (p.length < kNameTableHeaderSize) return;
  uint8_t market = kNoMarket;
  TMarketData *store = StoreOfCode(Get<int16_t>(p.body), market);
  if (store == nullptr) return;
  if (store->mappedCodes != nullptr) {
    const int records = (p.length - kNameTableHeaderSize) / kNameTableRecordSize;
    for (int k = 0; k < records; ++k) {
      const uint8_t *r = p.body + kNameTableHeaderSize + k * kNameTableRecordSize;
      const std::string code = CodeAt(r);
      const int32_t index = store->FindIndexByCode(code.c_str());
      if (index < 0) continue;
      MappedCodeRecord &mapped = store->mappedCodes[index];
      std::memcpy(mapped.code, r + kCodeSize, kCodeSize);
      mapped.code[kCodeSize - 1] = '\0';
    }
  }
  if (p.last) {
    const size_t count = store->instrumentCount;
    if (store->mappedCodes != nullptr && !IsValidMappedCodes(store->mappedCodes, count)) {
      // Refused as a whole: none of it stays, and nametble stays as it was.
      std::memset(static_cast<void *>(store->mappedCodes), 0,
                  static_cast<size_t>(store->capacity) * sizeof(MappedCodeRecord));
    } else if (store->mappedCodes != nullptr && store->FilesUsable()) {
      const std::string path = store->FilePath("nametble");
      WriteFileReplacing(path.c_str(), store->mappedCodes,
                         static_cast<size_t>(store->instrumentCount) * sizeof(MappedCodeRecord));
    }
    Post(p.window, kMsgInfoReply, ReplyWParam(kReplyCodeTable, 0), market);
  }
}

// Type 51: a part of a code table; the last part replaces the names.
void OnCodeTable(const Packet &p) {
  if (p.length < static_cast<int>(sizeof(CodeTableHeader))) return;
  CodeTableHeader reply;
  std::memcpy(&reply, p.body, sizeof reply);
  uint8_t market = kNoMarket;
  TMarketData *store = StoreOfCode(reply.marketCode, market);
  if (store == nullptr || !store->FilesUsable()) return;
  CreateDirectoryPath(store->DataFolder().c_str());
  const std::string temp = store->FilePath("codetemp");
  const int records = (p.length - static_cast<int>(sizeof reply)) / kCodeTableRecordSize;
  if (records > 0) {
    std::vector<uint8_t> out(static_cast<size_t>(records) * kNameRecordSize, 0);
    for (int k = 0; k < records; ++k) {
      uint8_t *r = out.data() + static_cast<size_t>(k) * kNameRecordSize;
      std::memcpy(r, p.body + sizeof reply + static_cast<size_t>(k) * kCodeTableRecordSize,
                  kCodeTableRecordSize);
      r[offsetof(StkNameRecord, market)] = market;
    }
    const int32_t f = FileOpen(temp.c_str(), "r+b", 0);
    if (f > 0) {
      const int32_t size = FileSize(f);
      const int32_t end = size / kNameRecordSize * kNameRecordSize;
      if (WriteAt(f, end, out.data(), out.size()))
        FileTruncate(f, end + static_cast<int32_t>(out.size()));
      FileClose(f);
    }
  }
  if (!p.last) return;
  if (static_cast<uint32_t>(reply.first) + reply.count >= reply.total) {
    // The table is complete: it replaces the market's names, unless it holds
    // what a name table may not; then the names and nametbl stay as they
    // were.
    std::vector<uint8_t> table;
    if (ReadWhole(temp.c_str(), table) && store->TakeNameTable(table.data(), table.size())) {
      CopyFileReplacing(temp.c_str(), store->FilePath("nametbl").c_str());
    }
    DeleteFileA(temp.c_str());
    if (store->HasBondValueKinds() &&
        ConfigureMgr::Instance()->GetInt(4, "Parameter", "EnableBonds", 1) > 0) {
      Post(p.window, kMsgInfoContinue, static_cast<WPARAM>(market) << 16 | kContinueBondValues, 0);
    } else if (store->mappedCodes != nullptr) {
      Post(p.window, kMsgInfoContinue, static_cast<WPARAM>(market) << 16 | kContinueNameTable, 0);
    } else {
      Post(p.window, kMsgInfoReply, ReplyWParam(kReplyCodeTable, 0), market);
    }
  } else if (reply.count > 0) {
    // Another request for the rest; a reply that brought no records
    // would only ask for the same part again, so the exchange ends there.
    void *copy = MemAlloc(sizeof reply);
    if (copy != nullptr) {
      std::memcpy(copy, &reply, sizeof reply);
      if (!Post(p.window, kMsgInfoContinue, static_cast<WPARAM>(market) << 16 | kContinueCodeTable,
                reinterpret_cast<LPARAM>(copy))) {
        MemFree(copy);
      }
    }
  }
}

// Type 123: bond values merged by key.
void OnBondValues(const Packet &p) {
  uint8_t market = kNoMarket;
  if (p.length >= kBondValuesHeaderSize) {
    StoreOfCode(Get<int16_t>(p.body + 1), market);
    MergeKeyedRecords(kBondValueFile, p.body + kBondValuesHeaderSize,
                      (p.length - kBondValuesHeaderSize) / kBondValueRecordSize,
                      kBondValueRecordSize);
  }
  if (p.last && market != kNoMarket) {
    const MarketInfoRecord *info = GetMarketInfo(market);
    if (info != nullptr && info->type == 1) {
      Post(p.window, kMsgInfoContinue, static_cast<WPARAM>(market) << 16 | kContinueNameTable, 0);
    } else {
      Post(p.window, kMsgInfoReply, ReplyWParam(kReplyCodeTable, 0), market);
    }
  }
}

// Type 121: bond information merged by key.
void OnBondsInfo(const Packet &p) {
  if (p.length >= kBondsInfoHeaderSize) {
    MergeKeyedRecords(kBondsInfoFile, p.body + kBondsInfoHeaderSize,
                      (p.length - kBondsInfoHeaderSize) / kBondsInfoRecordSize,
                      kBondsInfoRecordSize);
  }
  if (p.last) Post(p.window, kMsgInfoReply, ReplyWParam(kReplyBondsInfo, 0), 0);
}

// Type 101: a ranking result.
void OnRanking(const Packet &p) {
  if (!EnsurePrivateTempFolder()) return;
  const std::string work = RankingWorkFilePath();
  HANDLE f = INVALID_HANDLE_VALUE;
  if (p.first) {
    DeleteFileA(work.c_str());
    f = CreateExclusive(work);
  } else {
    f = CreateFileA(work.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                    nullptr);
    if (f != INVALID_HANDLE_VALUE) SetFilePointer(f, 0, nullptr, FILE_END);
  }
  if (f != INVALID_HANDLE_VALUE) {
    DWORD done = 0;
    if (p.length > 1) WriteFile(f, p.body + 1, static_cast<DWORD>(p.length - 1), &done, nullptr);
    CloseHandle(f);
  }
  if (!p.last) return;
  HWND window = nullptr;
  LPARAM param = 0;
  switch (FindOutstandingRanking(&window, &param)) {
    case 2:
      DeliverRanking(work, IsWindow(window) ? window : nullptr, param);
      break;
    case 0: {
      InfoReplyPanes *panes = GetInfoReplyPanes();
      DeliverRanking(work, panes != nullptr ? panes->FindRankingPane(window) : nullptr, param);
      break;
    }
    case 1: {
      ApplyFastChange(work);
      DeleteFileA(work.c_str());
      if (InfoReplyPanes *panes = GetInfoReplyPanes()) panes->RedrawQuickChangeColumn(window);
      break;
    }
    default:
      // No ranking outstanding: the file stays until the next ranking.
      break;
  }
}

// Type 120: system or real-time messages.
void OnMessages(const Packet &p) {
  if (p.length < kMessagesHeaderSize) return;
  const uint16_t messageClass = Get<uint16_t>(p.body);
  const uint32_t announced = Get<uint32_t>(p.body + 8);
  const size_t bytes = static_cast<size_t>(p.length - kMessagesHeaderSize);
  if (uint64_t{announced} * kMessageRecordSize != bytes) return;
  const uint8_t *records = p.body + kMessagesHeaderSize;
  bool written = false;
  if (messageClass == 1) {
    written = WriteFileReplacing(kSysMsgFile, records, bytes);
  } else if (messageClass == 2 || messageClass == 3) {
    size_t skip = 0;
    std::vector<uint8_t> stored;
    if (ReadWhole(kRtMsgFile, stored) && !stored.empty() &&
        stored.size() % kMessageRecordSize == 0) {
      const uint32_t lastId = Get<uint32_t>(stored.data() + stored.size() - kMessageRecordSize);
      while (skip < bytes && Get<uint32_t>(records + skip) <= lastId) skip += kMessageRecordSize;
    }
    if (skip < bytes) written = WriteFileReplacing(kRtMsgFile, records + skip, bytes - skip);
  }
  if (written && p.last)
    Post(p.window, kMsgInfoReply, ReplyWParam(kReplyMessages, messageClass), 0);
}

}  // namespace

int PostKickOutNotice(HWND mainWindow, const uint8_t *body, int length) {
  uint32_t id = 0;
  if (body == nullptr || length < static_cast<int>(sizeof id)) return 0;
  std::memcpy(&id, body, sizeof id);
  if (id != SessionId) return 0;
  auto *notice = static_cast<uint8_t *>(MemAlloc(kKickOutNoticeSize));
  if (notice != nullptr) {
    std::memcpy(notice, body, static_cast<size_t>(std::min(length, kKickOutNoticeSize)));
    notice[kKickOutNoticeSize - 1] = 0;
    if (!Post(mainWindow, kMsgConnectionLost, kConnectionKickedOut, reinterpret_cast<LPARAM>(notice))) {
      MemFree(notice);
    }
  }
  return -1;
}

// --- The private temporary folder -------------------------------------------

bool EnsurePrivateTempFolder() {
  if (TempFolderPath[0] != '\0') return true;
  const DWORD n = GetPrivateTempPathA(kTempFolderPathSize, TempFolderPath);
  if (n == 0 || n >= kTempFolderPathSize) {
    TempFolderPath[0] = '\0';
    return false;
  }
  return true;
}

void RemovePrivateTempFolder() {
  DeletePrivateTempPath();
  TempFolderPath[0] = '\0';
}

std::string RankingWorkFilePath() {
  if (TempFolderPath[0] == '\0') return std::string();
  return std::string(TempFolderPath) + "sortdata.tmp";
}

std::string RankingResultPath(int n) {
  if (TempFolderPath[0] == '\0') return std::string();
  return std::string(TempFolderPath) + std::to_string(n) + ".tmp";
}

// --- The dispatcher -------------------------------------------------------------

int TNormalClnt::DispatchReply(const FrameHeader &h, const uint8_t *body, int length) {
  if (body == nullptr || length <= 0) return 0;
  const uint32_t count = h.packetCount > 0 ? h.packetCount : 1;
  const bool first = h.packetIndex == 0;
  const bool last = h.packetIndex + 1u >= count;
  const uint32_t progress = (h.packetIndex + 1u) * 100u / count;
  const Packet packet{body, length, first, last, progress, mainWindow};

  switch (h.type) {
    case kReplyServerNotice: {
      if (length >= 3 && body[2] >= 20) {
        const size_t n =
            strnlen(reinterpret_cast<const char *>(body + 3),
                    std::min<size_t>(static_cast<size_t>(length - 3), sizeof messageText - 1));
        std::memcpy(messageText, body + 3, n);
        messageText[n] = '\0';
        Post(mainWindow, kMsgServerText, 0, 0);
      }
      break;
    }

    case kReplyKLine:
      OnKLine(packet);
      break;

    case kReplyTrend:
      OnTrend(packet);
      break;

    case kReplyRecentTicks:
      OnRecentTicks(packet);
      break;

    case kReplyTicks:
      OnTicks(packet);
      break;

    case kReplyWeight:
      OnWeight(packet);
      break;

    case kReplyPassword: {
      std::snprintf(messageText, sizeof messageText, "%s", kPasswordChanged);
      Post(mainWindow, kMsgServerText, 0, 0);
      break;
    }

    case kReplyHistoryTrend:
      OnHistoryTrend(packet);
      break;

    case kReplyNameTable:
      OnNameTable(packet);
      break;

    case kReplyCodeTable:
      OnCodeTable(packet);
      break;

    case kReplyBondValues:
      OnBondValues(packet);
      break;

    case kReplyBondsInfo:
      OnBondsInfo(packet);
      break;

    case kReplyKickOut: {
      // Not retired either way.
      return PostKickOutNotice(mainWindow, body, length);
    }

    case kReplyRanking:
      OnRanking(packet);
      break;

    case kReplyMessages:
      OnMessages(packet);
      break;

    default:
      return -1;
  }

  if (last) CompleteRequest(h);
  return 0;
}
