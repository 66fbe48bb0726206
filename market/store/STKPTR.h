// The 4-byte instrument handle: market index, kind index and instrument
// index. Every constructor resolves the kind from the market's name table,
// so a handle that names no instrument carries kind 255.
#pragma once

#include <cstdint>

#include "core/containers/STKMS.h"
#include "market/store/MarketRecords.h"

class TMarketData;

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

  friend bool operator==(const STKPTR &a, const STKPTR &b) { return a.ToInt() == b.ToInt(); }
  // Ordered by the integer form.
  friend bool operator<(const STKPTR &a, const STKPTR &b) { return a.ToInt() < b.ToInt(); }
};
static_assert(sizeof(STKPTR) == 4);
static_assert(std::is_trivially_copyable_v<STKPTR>);
// Subscription items are made from handles (STKMS's constructor template).
static_assert(InstrumentHandle<STKPTR>);

// Whether the instrument's reference is the previous settlement: kind type
// 100-199 except 130, or 204.
bool IsSettlementPriced(const StkNameRecord *record);

// The reference of an instrument out of a close and a settlement: for
// settlement priced instruments the settlement, or the close when the
// settlement is 0; for all others the close, or the settlement when the
// close is 0 (a null record is not settlement priced).
int32_t ChooseRefPrice(const StkNameRecord *record, int32_t close, int32_t settle);

// Reference price of an instrument, 0 for a null record: ChooseRefPrice of
// its preClose and preSettle.
int32_t GetRefPrice(const StkNameRecord *record);

// One instrument forward or back within store, wrapping at both ends; the
// handle unchanged when it is not of that market or the market is empty.
STKPTR NextInstrument(STKPTR handle, const TMarketData *store);
STKPTR PrevInstrument(STKPTR handle, const TMarketData *store);
