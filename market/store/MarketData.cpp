#include "market/store/MarketData.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "core/base/DamagedFiles.h"
#include "core/base/Directory.h"
#include "core/base/FileIO.h"
#include "core/base/SafeFiles.h"
#include "core/base/Strings.h"
#include "core/config/Configure.h"
#include "market/calendar/ProfileSection.h"
#include "market/store/KindTypes.h"
#include "market/store/MarketHooks.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "market/store/TableChecks.h"
#include "platform/kernel/TimeApi.h"

namespace {

const MarketKindRecord *KindOf(uint8_t market, uint8_t kind) {
  const TMarketData *store = GetMarketData(market);
  return store != nullptr ? store->GetKind(kind) : nullptr;
}

bool KindTypeIn(uint8_t market, uint8_t kind, std::initializer_list<int> types) {
  const MarketKindRecord *k = KindOf(market, kind);
  return k != nullptr && std::find(types.begin(), types.end(), k->type) != types.end();
}

int32_t SessionCount(const MarketKindRecord &k) {
  return std::min<int32_t>(k.sessionCount, kMaxSessionsPerKind);
}

void SetTimeOfDay(DateTimeRecord &t, int32_t minutes) {
  t.hour = minutes / 60;
  t.minute = minutes % 60;
  t.second = 0;
}

// Whether the information client is there to download tables.
bool StoreInfoClientOnline() {
  MarketLoadClient *client = GetMarketLoadHooks().client;
  return client != nullptr && client->InfoClientExists();
}

// What a damaged table of the market is replaced by, for the user's notice.
const char *DamagedTableInstead(const char *offline) {
  return StoreInfoClientOnline() ? "将从服务器重新下载该市场的代码表" : offline;
}

PackedMinuteStamp SystemUtcStamp() {
  SYSTEMTIME st{};
  GetSystemTime(&st);
  return PackedMinuteStamp::Make(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute);
}

// Whole-hour shift into the market's zone; none for -24 or a zone that
// cannot be one.
DateTimeRecord ShiftToZone(PackedMinuteStamp utc, int32_t zone) {
  DateTimeRecord r{};
  r.FromMinuteStamp(utc);
  if (zone == -24 || zone < -23 || zone > 23) {
    return r;
  }
  int32_t hour = r.hour + zone;
  if (hour >= 24) {
    hour -= 24;
    r.NextDay();
  } else if (hour < 0) {
    hour += 24;
    r.PrevDay();
  }
  r.hour = hour;
  return r;
}

// Zeroes, when it goes, what the owner of a block left unfilled.
class UnfilledZeroing {
 public:
  explicit UnfilledZeroing(StoreBlock &block) : block_(block) {}
  ~UnfilledZeroing() { block_.ZeroUnfilled(); }
  UnfilledZeroing(const UnfilledZeroing &) = delete;
  UnfilledZeroing &operator=(const UnfilledZeroing &) = delete;

 private:
  StoreBlock &block_;
};

}  // namespace

bool IsMarketWorkday(uint8_t market, const DateTimeRecord &date) {
  const MarketCalendarHooks &hooks = GetMarketCalendarHooks();
  if (hooks.isTradeDay) {
    return hooks.isTradeDay(market, date);
  }
  return !date.IsWeekend();
}

DateTimeRecord MarketFromTradeDate(uint8_t market, const DateTimeRecord &tradeDay) {
  const MarketCalendarHooks &hooks = GetMarketCalendarHooks();
  if (hooks.fromTradeDate) {
    return hooks.fromTradeDate(market, tradeDay);
  }
  DateTimeRecord d = tradeDay;
  d.ClearTime();
  return d;
}

// --- Construction ----------------------------------------------------------

TMarketData *TMarketData::Create(const MarketInfoRecord &record, uint32_t marketIndex,
                                 const ProfileSection *averages, bool loadFills) {
  if (marketIndex >= kMaxMarkets) {
    return nullptr;
  }
  auto *store = new (std::nothrow) TMarketData();
  if (store != nullptr) {
    store->Build(record, static_cast<uint8_t>(marketIndex), averages, loadFills);
  }
  return store;
}

void TMarketData::Build(const MarketInfoRecord &record, uint8_t index, const ProfileSection *averages,
                        bool loadFills) {
  marketCode = record.code;
  capacity = record.capacity;
  info = record;
  if (info.kindCount > kMaxKindsPerMarket) {
    info.kindCount = kMaxKindsPerMarket;
  }
  for (MarketKindRecord &k : info.kinds) {
    k.sessionCount = static_cast<uint8_t>(SessionCount(k));
  }
  marketTime.Clear();
  tradeDate.Clear();
  longestDay = 0;
  nameTableChanged = 1;
  clockBase.Clear();
  marketIndex = index;

  folder_ = MarketFolderName(info);
  ext_ = MarketFileExtension(info);
  filesUsable_ = IsSafePathComponent(info.folder, sizeof info.folder) &&
                 IsSafePathComponent(info.ext, sizeof info.ext);

  if (info.type == 1) {
    AddContractMapMarket(marketIndex);
  }
  if (filesUsable_) {
    CreateDirectoryPath(DataFolder().c_str());
  }

  if (!AllocateArrays(loadFills)) {
    errorCode = kStoreAllocError;
    return;
  }
  const uint32_t kinds = std::min<uint32_t>(info.kindCount, kMaxKindsPerMarket);
  for (uint32_t k = 0; k < kinds; ++k) {
    // The session times come from the server; the minute buffers of the
    // series hold one day of at most 1444 points.
    const int32_t total = std::clamp<int32_t>(TotalMinutes(k), 0, kMaxTotalMinutes);
    info.kinds[k].totalMinutes = static_cast<int16_t>(total);
    if (total > longestDay) {
      longestDay = static_cast<uint16_t>(std::min<int32_t>(total, 0xFFFF));
    }
  }
  if (!folder_.empty()) {
    avgSet = averages != nullptr ? averages->Int(folder_.c_str(), 0)
                                 : ProfileSection(kAverageSettingsFile, "AVGSET").Int(folder_.c_str(), 0);
  }
  DeleteSubFolder("tick");
}

// Lays the arrays out in one block and takes it; the mapped codes only for a
// market of the contract-map list, finance only for the stock markets. The
// arrays Load reads from files may be left to it (loadFills).
bool TMarketData::AllocateArrays(bool loadFills) {
  constexpr size_t kNone = static_cast<size_t>(-1);
  const size_t namesAt = arrays_.AddFillable<StkNameRecord>(capacity);
  const size_t mappedAt = IsContractMapMarket(marketIndex) ? arrays_.AddFillable<MappedCodeRecord>(capacity) : kNone;
  const size_t quotesAt = arrays_.AddFillable<StkQuoteRecord>(capacity);
  const size_t financeAt = IsStockMarketCode(marketCode) ? arrays_.AddFillable<StkFinanceRecord>(capacity) : kNone;
  const size_t bondInfoAt = arrays_.Add<BondInfoRecord>(capacity);
  const size_t bondValuesAt = arrays_.Add<BondValueRecord>(capacity);
  const size_t recentAt = arrays_.Add<RecentTradesRecord>(capacity);
  if (!arrays_.Acquire(loadFills)) {
    return false;
  }
  names = arrays_.At<StkNameRecord>(namesAt);
  mappedCodes = mappedAt != kNone ? arrays_.At<MappedCodeRecord>(mappedAt) : nullptr;
  quotes = arrays_.At<StkQuoteRecord>(quotesAt);
  finance = financeAt != kNone ? arrays_.At<StkFinanceRecord>(financeAt) : nullptr;
  bondInfo = arrays_.At<BondInfoRecord>(bondInfoAt);
  bondValues = arrays_.At<BondValueRecord>(bondValuesAt);
  recentTrades = arrays_.At<RecentTradesRecord>(recentAt);
  return true;
}

TMarketData::~TMarketData() {
  // A store without instruments (no name table) has nothing to keep: the
  // files of an earlier run stay as they are.
  if (tablesLoaded_ && instrumentCount > 0) {
    if (quotes != nullptr) {
      WriteRecords("real", quotes, sizeof(StkQuoteRecord), instrumentCount);
    }
    if (finance != nullptr) {
      WriteRecords("Finance", finance, sizeof(StkFinanceRecord), instrumentCount);
    }
  }
  arrays_.Release();
}

// --- Files -------------------------------------------------------------------

std::string TMarketData::DataFolder() const { return "..\\data\\" + folder_; }

std::string TMarketData::FilePath(const char *base) const {
  if (!filesUsable_) {
    return std::string();
  }
  return DataFolder() + "\\" + base + "." + ext_;
}

void TMarketData::DeleteSubFolder(const char *name) {
  if (!filesUsable_) {
    return;
  }
  // Most loads find no such folder; the look-up is the cost of the delete.
  const std::string path = DataFolder() + "\\" + name;
  if (PathAccess(path.c_str(), 0) == 0) {
    DeleteDirectoryTree(path.c_str());
  }
}

// Reads the whole records of a bare record file, at most maxRecords. A file
// that is not a whole number of records, or is empty where records are
// wanted, did not read back: it is set aside as "<file>.bad" with a notice,
// so that the write at exit does not replace it, and the records it holds
// whole are kept.
void TMarketData::ReadQuoteFile(const char *base, void *records, size_t recordSize,
                                uint32_t maxRecords) {
  const std::string path = FilePath(base);
  const int32_t h = FileOpen(path.c_str(), "rb", 64);
  if (h <= 0) {
    return;
  }
  const size_t size = static_cast<size_t>(std::max<int32_t>(FileSize(h), 0));
  const size_t n = std::min<size_t>(size / recordSize, maxRecords);
  const int32_t got = n > 0 ? FileRead(h, records, recordSize, n) : 0;
  FileClose(h);
  // A file cut short while being read leaves no half record behind.
  const size_t whole = got > 0 ? static_cast<size_t>(got) / recordSize * recordSize : 0;
  std::memset(static_cast<char *>(records) + whole, 0, n * recordSize - whole);
  arrays_.Filled(records, whole);
  if (size % recordSize != 0 || (size == 0 && maxRecords > 0)) {
    const size_t kept = whole / recordSize;
    const std::string used = kept > 0 ? "已读入其中完整的 " + std::to_string(kept) + " 条记录" : "其中的记录未能读入";
    SetDamagedFileAside(path.c_str(), used.c_str());
  }
}

// Replaces <base>.<ext> with count records, whole or not at all.
bool TMarketData::WriteRecords(const char *base, const void *records, size_t recordSize,
                               uint32_t count) {
  const std::string path = FilePath(base);
  if (path.empty()) {
    return false;
  }
  return WriteFileReplacing(path.c_str(), records, static_cast<size_t>(count) * recordSize);
}

// --- Loading -------------------------------------------------------------------

bool TMarketData::Load(bool loadNames, bool allowDownload) {
  if (names == nullptr || quotes == nullptr) {
    return true;  // a store without arrays gets no tables
  }
  // However the load ends, what it did not fill is zeroed.
  const UnfilledZeroing zeroing(arrays_);
  MarketLoadClient *client = GetMarketLoadHooks().client;
  const bool online = client != nullptr && client->InfoClientExists();
  if (online) {
    arrays_.ZeroUnfilled();  // downloads write the arrays as the records come
  }
  if (loadNames) {
    if (filesUsable_) {
      // Whether the name table is there matters only to a download.
      const bool download = online && ((allowDownload && nameTableChanged != 0) ||
                                       PathAccess(FilePath("nametbl").c_str(), 0) != 0);
      if (download) {
        if (!DownloadTables()) {
          return false;
        }
      }
      // A damaged table was set aside: online it is fetched again, as a
      // missing one is.
      if (LoadNameTable() == NameTableRead::kDamaged && online) {
        if (!DownloadTables()) {
          return false;
        }
        LoadNameTable();
      }
    }
    nameTableChanged = 0;
  }
  if (online) {
    if (ConfigureMgr::Instance()->GetInt(4, "Parameter", "EnableBonds", 1) > 0 &&
        HasBondValueKinds()) {
      client->DownloadBondValues(marketCode);
    }
  } else if (filesUsable_) {
    ReadQuoteFile("real", quotes, sizeof(StkQuoteRecord), instrumentCount);
    if (finance != nullptr) {
      ReadQuoteFile("Finance", finance, sizeof(StkFinanceRecord), instrumentCount);
    }
  }
  tablesLoaded_ = true;
  return true;
}

void TMarketData::ZeroUnfilledArrays() { arrays_.ZeroUnfilled(); }

void TMarketData::SetTableAside(const char *base, const char *usedInstead) const {
  SetDamagedFileAside(FilePath(base).c_str(), usedInstead);
}

void TMarketData::PrepareNames(uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    StkNameRecord &r = names[i];
    r.market = marketIndex;
    r.index = static_cast<uint16_t>(i);
    // A code or name that fills its field gets its NUL in the last byte.
    r.code[kCodeSize - 1] = '\0';
    r.name[kCodeSize - 1] = '\0';
    TrimRight(r.code);
    TrimRight(r.name);
  }
  instrumentCount = static_cast<uint16_t>(count);
}

TMarketData::NameTableRead TMarketData::LoadNameTable() {
  if (!filesUsable_ || names == nullptr) {
    return NameTableRead::kAbsent;
  }
  const int32_t h = FileOpen(FilePath("nametbl").c_str(), "rb", 64);
  if (h <= 0) {
    return NameTableRead::kAbsent;
  }
  const int32_t size = FileSize(h);
  if (size < 0) {
    FileClose(h);
    return NameTableRead::kAbsent;
  }
  const bool whole = size % static_cast<int32_t>(sizeof(StkNameRecord)) == 0;
  const uint32_t count = whole ? std::min<uint32_t>(static_cast<uint32_t>(size) / sizeof(StkNameRecord), capacity) : 0;
  const int32_t want = static_cast<int32_t>(count * sizeof(StkNameRecord));
  const bool read = whole && (count == 0 || FileRead(h, names, sizeof(StkNameRecord), count) == want);
  FileClose(h);
  // Read in place; a table that fails leaves nothing of itself behind.
  const size_t namesBytes = static_cast<size_t>(capacity) * sizeof(StkNameRecord);
  if (!read || !IsValidNameTable(names, count, info.kindCount)) {
    std::memset(static_cast<void *>(names), 0, namesBytes);
    arrays_.Filled(names, namesBytes);
    instrumentCount = 0;
    SetTableAside("nametbl", DamagedTableInstead("该市场的代码表未能载入"));
    return NameTableRead::kDamaged;
  }
  arrays_.Filled(names, static_cast<size_t>(count) * sizeof(StkNameRecord));
  PrepareNames(count);
  return LoadMappedCodes(count) ? NameTableRead::kTaken : NameTableRead::kDamaged;
}

// Reads nametble.<ext> for the first count instruments, for a store that
// keeps mapped codes; a short file leaves the rest empty. False when the
// file is damaged: then no mapped code is taken.
bool TMarketData::LoadMappedCodes(uint32_t count) {
  if (mappedCodes == nullptr) {
    return true;
  }
  uint32_t n = 0;
  const bool taken = ReadMappedCodes(count, n);
  // Nothing past the codes read stays, of this store's or an earlier one's.
  std::memset(static_cast<void *>(mappedCodes + n), 0, static_cast<size_t>(capacity - n) * sizeof(MappedCodeRecord));
  arrays_.Filled(mappedCodes, static_cast<size_t>(capacity) * sizeof(MappedCodeRecord));
  if (!taken) {
    SetTableAside("nametble", DamagedTableInstead("该市场的对照代码未能载入"));
    return false;
  }
  for (uint32_t i = 0; i < n; ++i) {
    mappedCodes[i].code[kCodeSize - 1] = '\0';
  }
  return true;
}

// Reads the mapped codes of at most count instruments into the array: n of
// them taken (none when the file is absent). False when the file is damaged:
// then n is 0.
bool TMarketData::ReadMappedCodes(uint32_t count, uint32_t &n) {
  n = 0;
  const int32_t h = FileOpen(FilePath("nametble").c_str(), "rb", 64);
  if (h <= 0) {
    return true;
  }
  const int32_t size = FileSize(h);
  if (size < 0) {
    FileClose(h);
    return true;
  }
  const bool whole = size % static_cast<int32_t>(sizeof(MappedCodeRecord)) == 0;
  const uint32_t want = whole ? std::min<uint32_t>(static_cast<uint32_t>(size) / sizeof(MappedCodeRecord), count) : 0;
  const int32_t bytes = static_cast<int32_t>(want * sizeof(MappedCodeRecord));
  const bool read = whole && (want == 0 || FileRead(h, mappedCodes, sizeof(MappedCodeRecord), want) == bytes);
  FileClose(h);
  if (!read || !IsValidMappedCodes(mappedCodes, want)) {
    return false;
  }
  n = want;
  return true;
}

bool TMarketData::TakeNameTable(const void *bytes, size_t size) {
  if (names == nullptr) {
    return false;
  }
  const uint32_t count = static_cast<uint32_t>(std::min<size_t>(size / sizeof(StkNameRecord), capacity));
  // The records are packed (alignment 1): they are looked at where they lie.
  const auto *records = static_cast<const StkNameRecord *>(bytes);
  if (count > 0 && !IsValidNameTable(records, count, info.kindCount)) {
    return false;
  }
  if (mappedCodes != nullptr) {
    std::memset(static_cast<void *>(mappedCodes), 0, static_cast<size_t>(capacity) * sizeof(MappedCodeRecord));
  }
  if (count > 0) {
    std::memcpy(static_cast<void *>(names), bytes, static_cast<size_t>(count) * sizeof(StkNameRecord));
  }
  PrepareNames(count);
  return true;
}

bool TMarketData::DownloadTables() {
  MarketLoadClient *client = GetMarketLoadHooks().client;
  if (client == nullptr || !client->InfoClientExists()) {
    return false;
  }
  if (client->DownloadTables(*this)) {
    return !IsStockMarket() || client->DownloadFinance(*this);
  }
  client->DropInfoClient();
  return false;
}

void TMarketData::ResetQuotes(int reload) {
  const bool keepOpenInt = info.type == 1 || info.type == 5;
  if (quotes != nullptr) {
    for (uint32_t i = 0; i < instrumentCount; ++i) {
      const uint32_t openInt = quotes[i].openInt;
      std::memset(static_cast<void *>(&quotes[i]), 0, sizeof(StkQuoteRecord));
      if (keepOpenInt) {
        quotes[i].openInt = openInt;
      }
    }
    WriteRecords("real", quotes, sizeof(StkQuoteRecord), capacity);
  }
  if (recentTrades != nullptr) {
    std::memset(static_cast<void *>(recentTrades), 0, static_cast<size_t>(instrumentCount) * sizeof(RecentTradesRecord));
  }
  DeleteSubFolder("tick");
  if (reload != 0) {
    DeleteSubFolder("trend");
  }
}

// --- Instruments -----------------------------------------------------------------

uint8_t TMarketData::GetKindIndex(uint32_t index) const {
  if (names == nullptr) {
    return static_cast<uint8_t>(info.kindCount - 1);
  }
  return index < instrumentCount ? names[index].kindIndex : kNoKind;
}

int32_t TMarketData::FindIndexByCode(const char *code) const {
  if (code == nullptr || code[0] == '\0' || names == nullptr) {
    return -1;
  }
  for (uint32_t i = 0; i < instrumentCount; ++i) {
    if (CodesEqual(code, RecordCode(names[i]))) {
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

StkNameRecord *TMarketData::FindByCode(const char *code) const {
  const int32_t i = FindIndexByCode(code);
  return i >= 0 ? &names[i] : nullptr;
}

// --- Kinds -------------------------------------------------------------------

const MarketKindRecord *TMarketData::GetKind(uint32_t kind) const {
  return kind < info.kindCount && kind < kMaxKindsPerMarket ? &info.kinds[kind] : nullptr;
}

const MarketKindRecord *TMarketData::GetKindRecord(const StkNameRecord *record) {
  return record != nullptr ? KindOf(record->market, record->kindIndex) : nullptr;
}

bool TMarketData::IsIndexKind(uint8_t market, uint8_t kind) {
  const MarketKindRecord *k = KindOf(market, kind);
  return k != nullptr && IsIndexKindType(k->type);
}

bool TMarketData::IsNoVolumeKind(uint8_t market, uint8_t kind) {
  const MarketKindRecord *k = KindOf(market, kind);
  return k != nullptr && IsNoVolumeKindType(k->type);
}

bool TMarketData::IsOptionKind(uint8_t market, uint8_t kind) { return KindTypeIn(market, kind, {110, 111, 112}); }

bool TMarketData::IsKindType211(uint8_t market, uint8_t kind) { return KindTypeIn(market, kind, {211}); }

bool TMarketData::IsBondKind(uint8_t market, uint8_t kind) { return KindTypeIn(market, kind, {102, 202}); }

bool TMarketData::IsFuturesKind(uint8_t market, uint8_t kind) {
  const TMarketData *store = GetMarketData(market);
  if (store == nullptr) {
    return false;
  }
  if (store->info.type == 1) {
    return KindTypeIn(market, kind, {100, 101, 102});
  }
  if (store->info.type == 5) {
    return KindTypeIn(market, kind, {204});
  }
  return false;
}

bool TMarketData::HasBondValueKinds() const {
  for (uint32_t k = 0; k < info.kindCount && k < kMaxKindsPerMarket; ++k) {
    const uint8_t t = info.kinds[k].type;
    if (t == 202 || t == 203 || t == 205 || t == 102) {
      return true;
    }
  }
  return false;
}

bool TMarketData::IsStockMarket() const { return IsStockMarketCode(marketCode); }

// --- Minutes -------------------------------------------------------------------

int32_t TMarketData::TotalMinutes(uint32_t kind) const {
  const MarketKindRecord *k = GetKind(kind);
  if (k == nullptr) {
    return 0;
  }
  int32_t total = 0;
  for (int32_t s = 0; s < SessionCount(*k); ++s) {
    total += k->sessionClose[s] - k->sessionOpen[s];
  }
  return total;
}

int32_t TMarketData::MinuteToIndex(int32_t minute, uint32_t kind) const {
  const MarketKindRecord *k = GetKind(kind);
  if (k == nullptr) {
    return 0;
  }
  const int32_t n = SessionCount(*k);
  int32_t base = 0;
  int32_t result = -1;
  for (int32_t s = 0; s < n && result < 0; ++s) {
    const int32_t open = k->sessionOpen[s];
    const int32_t close = k->sessionClose[s];
    if (minute < open) {
      result = base;
    } else if (minute < close) {
      result = base + (minute - open);
    } else if (s + 1 < n && minute < (close + k->sessionOpen[s + 1]) / 2) {
      result = base + (close - open) - 1;
    } else {
      base += close - open;
    }
  }
  if (result < 0) {
    result = base;
  }
  result = std::min(result, TotalMinutes(kind) - 1);
  return std::max(result, 0);
}

int32_t TMarketData::MinuteIndexToTime(int32_t i, uint32_t kind) const {
  const MarketKindRecord *k = GetKind(kind);
  if (k == nullptr) {
    return 0;
  }
  const int32_t n = SessionCount(*k);
  i = std::max(std::min(i, TotalMinutes(kind) - 1), 0);
  for (int32_t s = 0; s < n; ++s) {
    const int32_t length = k->sessionClose[s] - k->sessionOpen[s];
    if (i < length) {
      return k->sessionOpen[s] + i;
    }
    i -= length;
  }
  return n > 0 ? k->sessionClose[n - 1] - 1 : 0;
}

void TMarketData::UpdateMinuteIndexes() {
  for (uint32_t k = 0; k < info.kindCount && k < kMaxKindsPerMarket; ++k) {
    info.kinds[k].currentMinuteIndex = static_cast<int16_t>(MinuteToIndex(minuteOfDay, k));
  }
}

// --- Market clock -------------------------------------------------------------

void TMarketData::StoreMarketTime(const DateTimeRecord &t) {
  marketTime = t;
  minuteOfDay = static_cast<int16_t>(t.hour * 60 + t.minute);
  UpdateMinuteIndexes();
}

void TMarketData::SetMarketTime(const DateTimeRecord &t) {
  StoreMarketTime(t);
  clockBase = t;
  clockBaseTicks = GetTickCount();
}

void TMarketData::AdvanceMarketTime(uint32_t hhmmss) {
  if (marketState != kMarketTrading || AlreadyAdvancedTo(hhmmss)) {
    return;
  }
  DateTimeRecord t = clockBase;
  if (hhmmss != 0) {
    t.hour = static_cast<int32_t>(hhmmss / 10000);
    t.minute = static_cast<int32_t>(hhmmss % 10000 / 100);
    t.second = static_cast<int32_t>(hhmmss % 100);
  } else {
    const uint32_t elapsed = (GetTickCount() - clockBaseTicks) / 1000;  // wrap-safe
    int64_t second = static_cast<int64_t>(t.second) + elapsed;
    int64_t minute = t.minute + second / 60;
    second %= 60;
    int64_t hour = t.hour + minute / 60;
    minute %= 60;
    while (hour >= 48) {
      hour -= 24;
      t.NextDay();
    }
    t.second = static_cast<int32_t>(second);
    t.minute = static_cast<int32_t>(minute);
    t.hour = static_cast<int32_t>(hour);
  }
  if (t.IsLater(marketTime)) {
    StoreMarketTime(t);
  }
  // The market time is now at or past t: the same time again, from the
  // same clock base, finds it so.
  if (hhmmss != 0) {
    advancedHhmmss_ = hhmmss;
    advancedMarketTime_ = marketTime;
    advancedClockBase_ = clockBase;
  }
}

void TMarketData::ComputeTradeDate() {
  DateTimeRecord start = marketTime;
  start.ClearTime();
  if (minuteOfDay < info.dayOpen) {
    start.PrevDay();
  }
  // Step back to a trading day; a calendar without one in a year (or a date
  // that cannot be stepped) keeps the first candidate.
  DateTimeRecord d = start;
  int steps = 0;
  while (!IsMarketWorkday(marketIndex, ToTradeDate(d))) {
    if (++steps > 366) {
      d = start;
      break;
    }
    d.PrevDay();
  }
  tradeDate = d;
}

DateTimeRecord TMarketData::UtcToMarketTime(PackedMinuteStamp utc) const {
  const MarketCalendarHooks &hooks = GetMarketCalendarHooks();
  return hooks.utcToMarketTime ? hooks.utcToMarketTime(marketIndex, utc) : ShiftToZone(utc, info.timeZone);
}

void TMarketData::InitMarketTime() {
  const MarketCalendarHooks &hooks = GetMarketCalendarHooks();
  const PackedMinuteStamp now = hooks.currentStamp ? hooks.currentStamp() : SystemUtcStamp();
  DateTimeRecord t = UtcToMarketTime(now);
  if (EndsAfterMidnight()) {
    const int32_t m = t.hour * 60 + t.minute;
    if (!IsInMarketHours(m) && (IsInMarketHours(m + 1440) || m + 1440 > info.dayClose)) {
      t.hour += 24;
      t.PrevDay();
    }
  }
  const int32_t fv = GetFridayValue();
  if (fv >= 0) {
    const int32_t m = t.hour * 60 + t.minute;
    switch (t.DayOfWeek()) {
      case 0:  // Sunday
        t.PrevDay();
        t.PrevDay();
        if (m < fv) {
          SetTimeOfDay(t, fv);
        }
        break;
      case 6:  // Saturday
        t.PrevDay();
        SetTimeOfDay(t, fv);
        break;
      case 5:  // Friday
        if (m >= fv) {
          SetTimeOfDay(t, fv);
        }
        break;
      default:
        break;
    }
  }
  StoreMarketTime(t);
}

DateTimeRecord TMarketData::ToTradeDate(const DateTimeRecord &date) const {
  const MarketCalendarHooks &hooks = GetMarketCalendarHooks();
  if (hooks.toTradeDate) {
    return hooks.toTradeDate(marketIndex, date);
  }
  DateTimeRecord d = date;
  d.ClearTime();
  return d;
}

DateTimeRecord TMarketData::GetTradeDayOfTime() const { return ToTradeDate(marketTime); }

DateTimeRecord TMarketData::GetTradeDayOfDate() const { return ToTradeDate(tradeDate); }

int32_t TMarketData::GetFridayValue() const {
  const MarketCalendarHooks &hooks = GetMarketCalendarHooks();
  return hooks.fridayValue ? hooks.fridayValue(marketIndex) : -1;
}

bool TMarketData::IsWeekendNightTime(const DateTimeRecord &t) const {
  const int32_t fv = GetFridayValue();
  if (!EndsAfterMidnight() || fv < 0) {
    return false;
  }
  switch (t.DayOfWeek()) {
    case 6:
      return true;
    case 0:
      return t.hour * 60 + t.minute < fv;
    default:
      return false;
  }
}

// --- Hours -------------------------------------------------------------------

bool TMarketData::IsMarketTradingNow() const {
  return IsMarketWorkday(marketIndex, GetTradeDayOfTime()) && IsInMarketHours(minuteOfDay);
}

bool TMarketData::IsKindInSession(uint32_t kind) const {
  const MarketKindRecord *k = GetKind(kind);
  if (k == nullptr) {
    return false;
  }
  for (int32_t s = 0; s < SessionCount(*k); ++s) {
    if (k->sessionOpen[s] <= minuteOfDay && minuteOfDay < k->sessionClose[s]) {
      return true;
    }
  }
  return false;
}

bool TMarketData::IsTradingDay() const {
  if (!IsMarketWorkday(marketIndex, GetTradeDayOfTime())) {
    return false;
  }
  for (uint32_t k = 0; k < info.kindCount && k < kMaxKindsPerMarket; ++k) {
    if (IsKindInSession(k)) {
      return true;
    }
  }
  return false;
}

bool TMarketData::IsBeforeKindOpen(uint32_t kind) const {
  const MarketKindRecord *k = GetKind(kind);
  return k != nullptr && SessionCount(*k) > 0 && minuteOfDay < k->sessionOpen[0];
}
