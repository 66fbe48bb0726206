#include "market/store/MarketTables.h"

#include <cstring>

#include "core/base/FileIO.h"
#include "core/base/SafeFiles.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/TableChecks.h"

namespace {

struct MarketTables {
  // The records' market codes, as the index by code was last made from.
  int16_t codes[kMaxMarkets]{};
  // By market code: the index + 1 of the first market of the market count
  // with that code, 0 for none. The quote road looks a market up by code
  // for every record.
  uint8_t byCode[0x10000]{};
  MarketInfoRecord records[kMaxMarkets]{};
  uint8_t contractMap[kMaxMarkets]{};
  int contractMapCount = 0;
  bool loading = false;
  int32_t loadStatus = 0;
};

// Constant-initialised: ready before any static constructor runs, and no
// guard on each access.
constinit MarketTables g_tables;

market_tables::StoreSlots &Slots() { return market_tables::g_storeSlots; }

MarketTables &Tables() { return g_tables; }

uint16_t CodeSlot(int16_t code) { return static_cast<uint16_t>(code); }

// Makes the first `count` records the markets: the market count and the
// index by code follow the records as they are now.
void TakeMarkets(MarketTables &t, uint8_t count) {
  for (uint32_t i = 0; i < Slots().count; ++i) t.byCode[CodeSlot(t.codes[i])] = 0;
  for (int i = 0; i < kMaxMarkets; ++i) t.codes[i] = t.records[i].code;
  Slots().count = count;
  // Downwards: of markets sharing a code, the first one stays.
  for (uint32_t i = count; i-- > 0;) t.byCode[CodeSlot(t.codes[i])] = static_cast<uint8_t>(i + 1);
}

int16_t HhmmToMinutes(int16_t value) {
  const auto v = static_cast<uint16_t>(value);
  return static_cast<int16_t>(static_cast<uint16_t>(v / 100 * 60 + v % 100));
}

// Converts the hours of one record (counts already checked) to minutes.
void PrepareRecord(MarketInfoRecord &r) {
  r.dayOpen = HhmmToMinutes(r.dayOpen);
  r.dayClose = HhmmToMinutes(r.dayClose);
  for (int k = 0; k < r.kindCount; ++k) {
    MarketKindRecord &kind = r.kinds[k];
    for (int s = 0; s < kind.sessionCount; ++s) {
      kind.sessionOpen[s] = HhmmToMinutes(kind.sessionOpen[s]);
      kind.sessionClose[s] = HhmmToMinutes(kind.sessionClose[s]);
    }
  }
}

// Reads ..\cfg\mkinfo.cfg whole into the header and the 128 slots; false
// when it cannot be opened, is not exactly the file's size, or holds what
// a market record may not (IsValidMarketInfo).
bool ReadMarketInfoFile(MarketInfoFileHeader &header, MarketInfoRecord (&slots)[kMaxMarkets]) {
  const int32_t h = FileOpen("..\\cfg\\mkinfo.cfg", "rb", 64);
  if (h <= 0) {
    return false;
  }
  const bool whole = FileSize(h) == kMarketInfoFileSize &&
                     FileRead(h, &header, 1, sizeof header) == static_cast<int32_t>(sizeof header) &&
                     FileRead(h, slots, 1, sizeof slots) == static_cast<int32_t>(sizeof slots);
  FileClose(h);
  return whole && IsValidMarketInfo(header, slots);
}

std::string FieldText(const char *field, size_t size) {
  return std::string(field, strnlen(field, size));
}

}  // namespace

namespace market_tables {
constinit StoreSlots g_storeSlots;
}  // namespace market_tables

// Declared with the other lookups (MarketLookup.h); here it reads the index
// by code kept beside the records.
uint8_t FindMarketIndex(int32_t marketCode) {
  // Market codes are 16-bit: a wider value names no market.
  if (marketCode < INT16_MIN || marketCode > INT16_MAX) return kNoMarket;
  const uint8_t entry = Tables().byCode[CodeSlot(static_cast<int16_t>(marketCode))];
  return entry != 0 ? static_cast<uint8_t>(entry - 1) : kNoMarket;
}

const MarketInfoRecord *GetMarketInfo(uint32_t marketIndex) {
  MarketTables &t = Tables();
  return marketIndex < Slots().count ? &t.records[marketIndex] : nullptr;
}

bool LoadMarketInfo() {
  MarketTables &t = Tables();
  TakeMarkets(t, 0);
  // Read in place: the table is warm memory, a buffer of this size would be
  // fresh pages on every load. A file that reads back fills every slot; any
  // other leaves the table zeroed below. Either way nothing of an earlier
  // load stays (the loader leaves the records to this).
  MarketInfoFileHeader header{};
  if (!ReadMarketInfoFile(header, t.records)) {
    // A damaged file goes the way of an empty one: no markets at all.
    std::memset(static_cast<void *>(t.records), 0, sizeof t.records);
    TakeMarkets(t, 0);
    return false;
  }
  const int count = header.marketCount;
  for (int i = 0; i < count; ++i) {
    PrepareRecord(t.records[i]);
  }
  TakeMarkets(t, static_cast<uint8_t>(count));
  return true;
}

void DeleteMarketStores() {
  for (TMarketData *&store : Slots().stores) {
    delete store;
    store = nullptr;
  }
}

void ClearMarketTablesForLoad() {
  DeleteMarketStores();
  TakeMarkets(Tables(), 0);
  ClearContractMapList();
}

void ClearMarketTables() {
  MarketTables &t = Tables();
  ClearMarketTablesForLoad();
  std::memset(static_cast<void *>(t.records), 0, sizeof t.records);
  TakeMarkets(t, 0);
}

int GetContractMapMarketCount() { return Tables().contractMapCount; }

uint8_t GetContractMapMarket(int n) {
  MarketTables &t = Tables();
  return n >= 0 && n < t.contractMapCount ? t.contractMap[n] : kNoMarket;
}

int AddContractMapMarket(uint8_t marketIndex) {
  MarketTables &t = Tables();
  if (marketIndex >= kMaxMarkets) {
    return -1;
  }
  for (int i = 0; i < t.contractMapCount; ++i) {
    if (t.contractMap[i] == marketIndex) {
      return i;
    }
  }
  // Indexes are distinct and below 128, so the list never overflows.
  t.contractMap[t.contractMapCount] = marketIndex;
  return t.contractMapCount++;
}

bool IsContractMapMarket(uint8_t marketIndex) {
  MarketTables &t = Tables();
  for (int i = 0; i < t.contractMapCount; ++i) {
    if (t.contractMap[i] == marketIndex) {
      return true;
    }
  }
  return false;
}

void ClearContractMapList() { Tables().contractMapCount = 0; }

bool IsMarketLoading() { return Tables().loading; }

int32_t GetMarketLoadStatus() { return Tables().loadStatus; }

bool IsSafePathComponent(const char *field, size_t size) {
  const size_t n = strnlen(field, size);
  return n < size && IsSafePathComponent(std::string_view(field, n));
}

std::string MarketFolderName(const MarketInfoRecord &record) {
  return FieldText(record.folder, sizeof record.folder);
}

std::string MarketFileExtension(const MarketInfoRecord &record) {
  return FieldText(record.ext, sizeof record.ext);
}

namespace market_tables {

void SetStore(uint8_t marketIndex, TMarketData *store) {
  if (marketIndex < kMaxMarkets) {
    TMarketData *&slot = Slots().stores[marketIndex];
    if (slot != store) {
      delete slot;
    }
    slot = store;
  }
}

void SetLoading(bool loading) { Tables().loading = loading; }

void SetLoadStatus(int32_t status) { Tables().loadStatus = status; }

}  // namespace market_tables
