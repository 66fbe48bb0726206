// What the price distribution takes from the market store, and its message
// when memory runs out.
#include <cstdint>

#include "core/base/SplitString.h"
#include "platform/user/MessageBox.h"
#include "trend/DistributePrice/DistributePrice.h"

// Without a name record the defaults come back with Named false, and BuildWith then stops with no
// buckets and cleared counters; a stored divisor of 0 becomes 1.
DistributeFacts DistributeFactsOf(STKPTR instrument) {
  DistributeFacts facts;
  const StkNameRecord *name = instrument.GetNameRecord();
  if (name == nullptr) return facts;
  facts.Named = true;
  facts.Decimals = name->nameFlags;
  facts.PriceDivisor = static_cast<float>(name->priceDivisor == 0 ? 1 : name->priceDivisor);
  facts.RefPrice = ValidValue(GetRefPrice(name));
  facts.VolumeUnit = name->tradeUnit;
  // Without a quote PreOpenInterest stays 0, so the first trade's change counts its whole open
  // interest.
  if (const StkQuoteRecord *quote = instrument.GetQuote()) facts.PreOpenInterest = quote->preOpenInt;
  return facts;
}

void ReportDistributeMemoryFailure() {
  MessageBoxA(nullptr, "内存不足，图形无法显示。", "错误", MB_ICONERROR | MB_TOPMOST);
}

bool CDistributePrice::LoadTicks(const TickRecord *ticks, int32_t count, STKPTR instrument) {
  return LoadTicksWith(ticks, count, DistributeFactsOf(instrument));
}

// The facts are read from the store afresh on each call.
void CDistributePrice::Build(STKPTR instrument) { BuildWith(DistributeFactsOf(instrument)); }
