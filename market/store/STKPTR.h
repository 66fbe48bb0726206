// The 4-byte instrument handle: market index, kind index and instrument
// index. Every constructor resolves the kind from the market's name table,
// so a handle that names no instrument carries kind 255.
#pragma once

#include <cstdint>

#include "core/containers/STKMS.h"
#include "market/store/MarketRecords.h"

class TMarketData;
// History files
struct HistoryTrendPoint;
struct TrendHeader;

struct STKPTR {
  uint8_t market = kNoMarket;  // market index, below the market count
  uint8_t kind = kNoKind;      // kind index of the instrument; 255 unresolved
  uint16_t index = 0xFFFF;     // instrument index within the market

  // An unset handle: no market, no kind.
  STKPTR() = default;
  // Resolves the kind of instrument index of market.
  STKPTR(uint8_t marketIndex, uint16_t instrumentIndex);
  // From the integer form: low byte market, high 16 bits index; the packed
  // kind byte is not trusted but resolved again.
  explicit STKPTR(uint32_t packed);
  // Market, kind and index copied from the record; a null record leaves the
  // handle unset.
  explicit STKPTR(const StkNameRecord *record);

  // Sets market and index and resolves the kind.
  void Set(uint8_t marketIndex, uint16_t instrumentIndex);
  // Resolves the kind again from the current tables.
  void Resolve();

  // market | kind << 8 | index << 16.
  uint32_t ToInt() const {
    return static_cast<uint32_t>(market) | static_cast<uint32_t>(kind) << 8 |
           static_cast<uint32_t>(index) << 16;
  }

  // False when the kind is 255 or the handle names no instrument.
  bool IsValid() const;

  // The instrument's name record; null when the market is out of range, has
  // no store or the index is at or above its instrument count.
  StkNameRecord *GetNameRecord() const;
  // The instrument's alternative code; null also when the market keeps none.
  MappedCodeRecord *GetMappedCode() const;
  // The instrument's quote record; null when the handle names no instrument.
  StkQuoteRecord *GetQuote() const;
  // Reference price (see GetRefPrice below); 0 when unresolved.
  int32_t GetRefPrice() const;

  // History files
  // TMarketData::MergeHistoryTrendDay of the handle's market and instrument.
  bool MergeHistoryTrendDay(PackedMinuteStamp date) const;
  // TMarketData::ReadHistoryTrend of the handle's instrument; when nothing is
  // cached and request is not 0, that day is requested from the information
  // client (when it exists). header may be null.
  bool ReadHistoryTrend(PackedMinuteStamp date, HistoryTrendPoint *points, int32_t &count, int32_t &reference,
                        uint32_t request, TrendHeader *header) const;

  friend bool operator==(const STKPTR &a, const STKPTR &b) { return a.ToInt() == b.ToInt(); }
  // Ordered by the integer form.
  friend bool operator<(const STKPTR &a, const STKPTR &b) { return a.ToInt() < b.ToInt(); }
};
static_assert(sizeof(STKPTR) == 4);
static_assert(std::is_trivially_copyable_v<STKPTR>);

// The subscription item of a handle: market widened without sign, index;
// the kind is dropped.
STKMS MakeSTKMS(const STKPTR &handle);

// Whether the instrument's reference is the previous settlement: kind type
// 100-199 except 130, or 204.
bool IsSettlementPriced(const StkNameRecord *record);

// Reference price of an instrument, 0 for a null record: for settlement
// priced instruments preSettle, or preClose when preSettle is 0; for all
// others preClose, or preSettle when preClose is 0.
int32_t GetRefPrice(const StkNameRecord *record);

// One instrument forward or back within store, wrapping at both ends; the
// handle unchanged when it is not of that market or the market is empty.
STKPTR NextInstrument(STKPTR handle, const TMarketData *store);
STKPTR PrevInstrument(STKPTR handle, const TMarketData *store);
