// The world the multi-day trend layout runs in while fuzzing: the market
// store, the market tables and lookups, the history files, the time
// references, the minute conversion of the view base and the messages are
// stood in for here; the handles (STKPTR.cpp), the price divisor
// (NamePrices.cpp) and the dates (PackedTime.cpp) are the real ones.
//
// Stood in, each as the real one behaves on the records it is given:
//  - TMarketData::Create (the record copied; no files, no arrays: the
//    world rebuilds each store for every input as the store builds one and
//    hands it its names and quotes),
//    GetKind, GetKindRecord, GetKindIndex, FindIndexByCode (exact codes),
//    TotalMinutes, MinuteIndexToTime, ToTradeDate (no calendar: the date);
//  - GetMarketCount, GetMarketInfo (the store's copy of its record),
//    GetMarketData, FindMarketIndex, GetMarketCode, IsIndexCodeOfMarket;
//  - ReadDayBarOf and ReadTrendHeaderOf: what the input says the files hold;
//  - CReferMgr: only the exchange reference, so display hours are the
//    market's own;
//  - TDrawView::ToIntervalValues: volume and amount turned into increments;
//  - VIEW_ATTR_15(ZeroedRecord): all bytes zero;
//  - MessageBoxA, PostMessageA, GetMainFrameServices: nobody to tell.
#include "fuzz/trend_layout_world.h"

#include <algorithm>
#include <cstring>

#include "market/calendar/ReferMgr.h"
#include "market/series/HistoryFiles.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "views/base/MainFrameServices.h"
#include "views/Dview/Dview.h"
#include "views/records/ViewAttr15.h"

namespace {

struct World {
  bool withHeader = false;
  bool withBar = false;
  TrendHeader header{};
  KLineRecord bar{};
};

World &TheWorld() {
  static World world;
  return world;
}

int32_t SessionCount(const MarketKindRecord &k) { return std::min<int32_t>(k.sessionCount, kMaxSessionsPerKind); }

}  // namespace

namespace trendfuzz {

TMarketData *WorldStore(int market, const MarketInfoRecord &record) {
  TMarketData *&store = market_tables::g_storeSlots.stores[market];
  if (store == nullptr) store = TMarketData::Create(record, static_cast<uint32_t>(market));
  store->marketIndex = static_cast<uint8_t>(market);
  store->marketCode = record.code;
  store->capacity = record.capacity;
  store->info = record;
  const uint16_t kinds = record.kindCount;  // packed: no reference to it
  store->info.kindCount = std::min<uint16_t>(kinds, kMaxKindsPerMarket);
  for (MarketKindRecord &k : store->info.kinds) k.sessionCount = static_cast<uint8_t>(SessionCount(k));
  store->instrumentCount = 0;
  store->names = nullptr;
  store->quotes = nullptr;
  store->marketTime.Clear();
  store->longestDay = 0;
  for (uint32_t k = 0; k < store->info.kindCount; ++k) {
    const int32_t total = std::clamp<int32_t>(store->TotalMinutes(k), 0, kMaxTotalMinutes);
    store->info.kinds[k].totalMinutes = static_cast<int16_t>(total);
    store->longestDay = static_cast<uint16_t>(std::max<int32_t>(store->longestDay, total));
  }
  return store;
}

void SetWorldMarketCount(int count) {
  market_tables::g_storeSlots.count = static_cast<uint8_t>(std::clamp(count, 0, kMarkets));
}

void SetWorldFiles(const TrendHeader *header, const KLineRecord *bar) {
  World &world = TheWorld();
  world.withHeader = header != nullptr;
  world.withBar = bar != nullptr;
  if (header != nullptr) world.header = *header;
  if (bar != nullptr) world.bar = *bar;
}

}  // namespace trendfuzz

// --- The market store --------------------------------------------------------------

TMarketData *TMarketData::Create(const MarketInfoRecord &record, uint32_t marketIndex, const ProfileSection *,
                                 bool) {
  if (marketIndex >= kMaxMarkets) return nullptr;
  auto *store = new TMarketData();
  store->info = record;
  store->marketIndex = static_cast<uint8_t>(marketIndex);
  return store;
}

uint8_t TMarketData::GetKindIndex(uint32_t index) const {
  if (names == nullptr) return static_cast<uint8_t>(info.kindCount - 1);
  return index < instrumentCount ? names[index].kindIndex : kNoKind;
}

int32_t TMarketData::FindIndexByCode(const char *code) const {
  if (code == nullptr || code[0] == '\0' || names == nullptr) return -1;
  for (uint32_t i = 0; i < instrumentCount; ++i) {
    if (std::strncmp(code, names[i].code, sizeof names[i].code) == 0) return static_cast<int32_t>(i);
  }
  return -1;
}

const MarketKindRecord *TMarketData::GetKind(uint32_t kind) const {
  return kind < info.kindCount && kind < kMaxKindsPerMarket ? &info.kinds[kind] : nullptr;
}

const MarketKindRecord *TMarketData::GetKindRecord(const StkNameRecord *record) {
  if (record == nullptr) return nullptr;
  const TMarketData *store = GetMarketData(record->market);
  return store != nullptr ? store->GetKind(record->kindIndex) : nullptr;
}

int32_t TMarketData::TotalMinutes(uint32_t kind) const {
  const MarketKindRecord *k = GetKind(kind);
  if (k == nullptr) return 0;
  int32_t total = 0;
  for (int32_t s = 0; s < SessionCount(*k); ++s) total += k->sessionClose[s] - k->sessionOpen[s];
  return total;
}

int32_t TMarketData::MinuteIndexToTime(int32_t i, uint32_t kind) const {
  const MarketKindRecord *k = GetKind(kind);
  if (k == nullptr) return 0;
  const int32_t n = SessionCount(*k);
  i = std::max(std::min(i, TotalMinutes(kind) - 1), 0);
  for (int32_t s = 0; s < n; ++s) {
    const int32_t length = k->sessionClose[s] - k->sessionOpen[s];
    if (i < length) return k->sessionOpen[s] + i;
    i -= length;
  }
  return n > 0 ? k->sessionClose[n - 1] - 1 : 0;
}

DateTimeRecord TMarketData::ToTradeDate(const DateTimeRecord &date) const {
  DateTimeRecord d = date;
  d.ClearTime();
  return d;
}

// --- The market tables and lookups ---------------------------------------------------

// The stores of the world are the table's (GetMarketData reads it inline).
namespace market_tables {
StoreSlots g_storeSlots;
}  // namespace market_tables

const MarketInfoRecord *GetMarketInfo(uint32_t marketIndex) {
  const TMarketData *store = GetMarketData(marketIndex);
  return store != nullptr ? &store->info : nullptr;
}

uint8_t FindMarketIndex(int32_t marketCode) {
  for (uint32_t i = 0; i < GetMarketCount(); ++i) {
    if (GetMarketData(i)->marketCode == marketCode) return static_cast<uint8_t>(i);
  }
  return kNoMarket;
}

int16_t GetMarketCode(uint32_t marketIndex) {
  const MarketInfoRecord *r = GetMarketInfo(marketIndex);
  return r != nullptr ? r->code : 0;
}

bool IsIndexCodeOfMarket(uint32_t marketIndex, const char *code) {
  struct IndexCode {
    const char *code;
    int16_t marketCode;
  };
  static constexpr IndexCode kIndexCodes[] = {
      {"000001", 1000}, {"000002", 1000}, {"000003", 1000}, {"000300", 1000}, {"399001", 1001},
      {"399002", 1001}, {"399003", 1001}, {"399005", 1001}, {"399006", 1001},
  };
  if (code == nullptr || marketIndex >= GetMarketCount()) return false;
  const int16_t marketCode = GetMarketCode(marketIndex);
  for (const IndexCode &entry : kIndexCodes) {
    if (entry.marketCode == marketCode && std::strcmp(entry.code, code) == 0) return true;
  }
  return false;
}

// --- The history files ---------------------------------------------------------------

bool ReadDayBarOf(uint32_t market, const char *code, PackedMinuteStamp, KLineRecord out[2]) {
  const World &world = TheWorld();
  if (GetMarketData(market) == nullptr || code == nullptr || code[0] == '\0' || out == nullptr) return false;
  if (!world.withBar) return false;
  out[0] = out[1] = world.bar;
  return true;
}

bool ReadTrendHeaderOf(uint32_t market, const char *code, PackedMinuteStamp, TrendHeader *header) {
  const World &world = TheWorld();
  if (GetMarketData(market) == nullptr || code == nullptr || code[0] == '\0' || header == nullptr) return false;
  if (!world.withHeader) return false;
  *header = world.header;
  return true;
}

// --- The time references ---------------------------------------------------------------

CReferMgr::CReferMgr() = default;

CReferMgr *CReferMgr::Instance() {
  static CReferMgr manager;
  return &manager;
}

int32_t CReferMgr::MarketToDisplayHour(uint32_t, int32_t hour) const { return hour; }

// --- The view base, the records and the messages -------------------------------------------

int32_t TDrawView::ToIntervalValues(const void *source, int32_t count, void *target) {
  if (count < 1 || source == nullptr || target == nullptr) return 0;
  std::memmove(target, source, static_cast<size_t>(count) * sizeof(TrendPoint));
  auto *points = static_cast<TrendPoint *>(target);
  for (int32_t i = count - 1; i >= 1; --i) {
    const double volume = points[i].volume;
    const double amount = points[i].amount;
    points[i].volume = volume < points[i - 1].volume ? 0.0 : volume - points[i - 1].volume;
    points[i].amount = amount < points[i - 1].amount ? 0.0 : amount - points[i - 1].amount;
  }
  return count;
}

VIEW_ATTR_15::VIEW_ATTR_15(ZeroedRecord) { std::memset(static_cast<void *>(this), 0, sizeof *this); }

int MessageBoxA(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }

extern "C" BOOL PostMessageA(HWND, UINT, WPARAM, LPARAM) { return TRUE; }

MainFrameServices *GetMainFrameServices() { return nullptr; }
