// The process-wide market tables: the records of ..\cfg\mkinfo.cfg, one
// store per market indexed by market index, and the contract-map list. The
// loader (DataIO) fills them; after it has finished only the GUI thread
// reads them, without a lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "market/store/MarketRecords.h"

class TMarketData;

namespace market_tables {
// The market count and the stores by market index, read inline: the quote
// road and the option metrics look a store up at every call.
struct StoreSlots {
  uint8_t count = 0;
  TMarketData *stores[kMaxMarkets]{};
};
extern StoreSlots g_storeSlots;
}  // namespace market_tables

// Number of valid market records, at most 128.
inline uint8_t GetMarketCount() { return market_tables::g_storeSlots.count; }
// The market record of a market index; null at or above the market count.
const MarketInfoRecord *GetMarketInfo(uint32_t marketIndex);
// The store of a market index; null at or above the market count or when
// the market has no store.
inline TMarketData *GetMarketData(uint32_t marketIndex) {
  const market_tables::StoreSlots &slots = market_tables::g_storeSlots;
  return marketIndex < slots.count ? slots.stores[marketIndex] : nullptr;
}

// Reads ..\cfg\mkinfo.cfg into the market records and converts their hours
// from HHMM to minutes of day. False, with no market taken, when the file
// cannot be opened, is not its whole 223,114 bytes, or holds a record it
// may not (market/store/TableChecks.h): a damaged file fails as an empty
// one does.
bool LoadMarketInfo();

// Deletes every store (each writes its quotes back) and empties the slots.
void DeleteMarketStores();
// Clears the tables: market count 0, records zeroed, stores deleted,
// contract-map list emptied.
void ClearMarketTables();
// The same before a load, which reads or zeroes every record itself
// (LoadMarketInfo): the records keep their bytes until then, out of reach at
// market count 0.
void ClearMarketTablesForLoad();

// Contract-map list: market indexes in priority order.
int GetContractMapMarketCount();
// The market index at position n; 255 when n is out of range.
uint8_t GetContractMapMarket(int n);
// Appends the market index when it is not in the list yet; its position, or
// -1 for an index of 128 or more.
int AddContractMapMarket(uint8_t marketIndex);
bool IsContractMapMarket(uint8_t marketIndex);
void ClearContractMapList();

// Set while the loader runs; load status 0, or -1 when the last load failed.
bool IsMarketLoading();
int32_t GetMarketLoadStatus();

// IsSafePathComponent (core/base/SafeFiles.h) of the text of a fixed field
// (at most size - 1 characters and a NUL); a field without its NUL is
// refused.
bool IsSafePathComponent(const char *field, size_t size);

// The folder name and extension of a market record as text (bounded by the
// field size).
std::string MarketFolderName(const MarketInfoRecord &record);
std::string MarketFileExtension(const MarketInfoRecord &record);

// Loader internals shared with DataIO.
namespace market_tables {
void SetStore(uint8_t marketIndex, TMarketData *store);
void SetLoading(bool loading);
void SetLoadStatus(int32_t status);
}  // namespace market_tables
