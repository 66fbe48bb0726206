#include "market/store/NamePrices.h"

uint32_t PriceDivisor(const StkNameRecord *record) {
  return record != nullptr && record->priceDivisor != 0 ? record->priceDivisor : 1;
}

int PriceDecimals(const StkNameRecord *record) {
  if (record == nullptr) return 2;
  int decimals = 0;
  for (uint32_t d = PriceDivisor(record); d >= 10; d /= 10) ++decimals;
  return decimals;
}
