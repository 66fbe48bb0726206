/*
 * Handles are resolved against the market's store each time they are used. Set looks up the kind
 * with GetMarketData and GetKindIndex, and gives kNoKind when the market has no store. The record
 * accessors look the store up again on every call and return null when the store, its array or the
 * index fails. The reference-price functions pick between preClose and preSettle by the kind's
 * type. NextInstrument and PrevInstrument step within one store's instrument count and wrap at
 * both ends.
 */
#include "market/store/STKPTR.h"

#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"

STKPTR::STKPTR(uint8_t marketIndex, uint16_t instrumentIndex) { Set(marketIndex, instrumentIndex); }

STKPTR::STKPTR(uint32_t packed) {
  // Bits 8-15 (the packed kind) are dropped. For example, 0x00050103 gives market 3 and index 5,
  // and the kind is looked up again.
  Set(static_cast<uint8_t>(packed & 0xFF), static_cast<uint16_t>(packed >> 16));
}

// The kind index is copied from the record as it stands, with no store lookup.
STKPTR::STKPTR(const StkNameRecord *record) {
  if (record != nullptr) {
    market = record->market;
    kind = record->kindIndex;
    index = record->index;
  }
}

void STKPTR::Set(uint8_t marketIndex, uint16_t instrumentIndex) {
  market = marketIndex;
  index = instrumentIndex;
  Resolve();
}

void STKPTR::Resolve() {
  const TMarketData *store = GetMarketData(market);
  kind = store != nullptr ? store->GetKindIndex(index) : kNoKind;
}

bool STKPTR::IsValid() const { return kind != kNoKind && GetNameRecord() != nullptr; }

StkNameRecord *STKPTR::GetNameRecord() const {
  const TMarketData *store = GetMarketData(market);
  if (store == nullptr || store->names == nullptr || index >= store->instrumentCount) {
    return nullptr;
  }
  return &store->names[index];
}

MappedCodeRecord *STKPTR::GetMappedCode() const {
  const TMarketData *store = GetMarketData(market);
  if (store == nullptr || store->mappedCodes == nullptr || index >= store->instrumentCount) {
    return nullptr;
  }
  return &store->mappedCodes[index];
}

StkQuoteRecord *STKPTR::GetQuote() const {
  const TMarketData *store = GetMarketData(market);
  if (store == nullptr || store->quotes == nullptr || index >= store->instrumentCount) {
    return nullptr;
  }
  return &store->quotes[index];
}

int32_t STKPTR::GetRefPrice() const { return ::GetRefPrice(GetNameRecord()); }

bool IsSettlementPriced(const StkNameRecord *record) {
  const MarketKindRecord *k = TMarketData::GetKindRecord(record);
  if (k == nullptr) {
    return false;
  }
  // The type numbers are taken as they stand: 100 to 199 without 130, plus 204.
  return (k->type >= 100 && k->type <= 199 && k->type != 130) || k->type == 204;
}

int32_t GetRefPrice(const StkNameRecord *record) {
  if (record == nullptr) {
    return 0;
  }
  const TMarketData *store = GetMarketData(record->market);
  if (store == nullptr || store->quotes == nullptr || record->index >= store->instrumentCount) {
    return 0;
  }
  const StkQuoteRecord &q = store->quotes[record->index];
  return ChooseRefPrice(record, q.preClose, q.preSettle);
}

int32_t ChooseRefPrice(const StkNameRecord *record, int32_t close, int32_t settle) {
  if (IsSettlementPriced(record)) {
    // For example, a settlement-priced record with settle 0 and close 1000 gives 1000.
    return settle != 0 ? settle : close;
  }
  return close != 0 ? close : settle;
}

STKPTR NextInstrument(STKPTR handle, const TMarketData *store) {
  if (store == nullptr || handle.market != store->marketIndex || store->instrumentCount == 0) {
    return handle;
  }
  // The sum is done in 32 bits, so an index of 0xFFFF does not wrap in 16 bits before the compare.
  // With a count of 3, index 2 gives 3, which wraps to 0.
  const uint32_t next = handle.index + 1u;
  return STKPTR(handle.market, static_cast<uint16_t>(next >= store->instrumentCount ? 0 : next));
}

STKPTR PrevInstrument(STKPTR handle, const TMarketData *store) {
  if (store == nullptr || handle.market != store->marketIndex || store->instrumentCount == 0) {
    return handle;
  }
  const uint32_t last = store->instrumentCount - 1u;
  // Index 0 and any index past the end, including the unset 0xFFFF, go to the last instrument.
  // With a count of 3, both 0 and 0xFFFF give 2.
  const uint32_t prev = handle.index == 0 || handle.index > last ? last : handle.index - 1u;
  return STKPTR(handle.market, static_cast<uint16_t>(prev));
}
