/*
 * Answers instrument questions for the intraday chart from the market store's name, kind and
 * market records: the contract multiplier, whether an instrument is an index future, which
 * instrument its basis is taken against, its kind and market type codes, whether its code is an
 * index code and whether it shows open interest. The functions share no state, and a missing
 * record gives a fixed fallback (1, -1, false or an unset handle) instead of an error.
 */
#include "trend/TickData/TrendInstruments.h"

#include "market/store/KindTypes.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"

uint32_t TrendContractMultiplier(const StkNameRecord *record) {
  return record != nullptr && record->volumeUnit != 0 ? record->volumeUnit : 1;
}

bool IsIndexFuturesInstrument(STKPTR instrument) {
  const StkNameRecord *name = instrument.GetNameRecord();
  if (name == nullptr || name->kindIndex != 0) return false;
  const int16_t code = GetMarketCode(instrument.market);
  return code == 2300 || code == 21004;
}

STKPTR BasisIndexInstrument() {
  const uint8_t market = FindMarketIndex(1000);
  const TMarketData *store = GetMarketData(market);
  if (store == nullptr) return STKPTR();
  const int32_t index = store->FindIndexByCode("000300");
  if (index < 0) return STKPTR();
  return STKPTR(market, static_cast<uint16_t>(index));
}

int32_t KindTypeOf(STKPTR instrument) {
  const MarketKindRecord *kind = TMarketData::GetKindRecord(instrument.GetNameRecord());
  return kind != nullptr ? kind->type : -1;
}

bool HasIndexCode(STKPTR instrument) {
  const StkNameRecord *name = instrument.GetNameRecord();
  if (name == nullptr) return false;
  char code[kCodeSize + 1] = {};
  // The code is copied up to its first NUL into a zero-filled buffer one byte longer, so a code
  // that fills all kCodeSize bytes still ends in a NUL.
  for (int i = 0; i < kCodeSize && name->code[i] != '\0'; ++i) code[i] = name->code[i];
  return IsIndexCodeOfMarket(instrument.market, code);
}

int32_t MarketTypeOf(STKPTR instrument) {
  const MarketInfoRecord *info = GetMarketInfo(instrument.market);
  return info != nullptr ? info->type : -1;
}

bool ShowsOpenInterest(STKPTR instrument) {
  const int32_t type = MarketTypeOf(instrument);
  const int32_t kind = KindTypeOf(instrument);
  // A kind of -1 (no kind record) is not tested as an index kind, so such an instrument in a type
  // 1 or 5 market still shows open interest.
  return (type == 1 || type == 5) && !(kind >= 0 && IsIndexKindType(static_cast<uint8_t>(kind)));
}
