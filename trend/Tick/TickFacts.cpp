// The pure rules of the tick model's settings and instrument facts.
#include <cstdint>

#include "market/store/KindTypes.h"
#include "trend/Tick/Tick.h"

float TickZoomForLevel(int32_t level) {
  if (level <= 0) return 0.25f;
  if (level == 1) return 0.5f;
  return static_cast<float>(level - 1);
}

// Without a name record the defaults stand, including DisplayFactor 0, which stops LayoutWith
// before the ranges. The kind must lie below both the market's kind count and the array bound, or
// MinuteCount stays 1 and Futures false.
TickInstrumentFacts TickFactsFromRecords(const StkNameRecord *name, const MarketInfoRecord *market, int32_t refPrice) {
  TickInstrumentFacts facts;
  if (name == nullptr) return facts;
  facts.Named = true;
  facts.Decimals = name->nameFlags;
  // A divisor of 0 counts as 1, and one above INT32_MAX is capped there.
  const uint32_t divisor = name->priceDivisor == 0 ? 1 : name->priceDivisor;
  facts.PriceDivisor = divisor > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(divisor);
  facts.DisplayFactor = DisplayFactorOf(name);
  facts.RefPrice = refPrice;
  if (market == nullptr) return facts;
  const bool kindKnown = name->kindIndex < market->kindCount && name->kindIndex < kMaxKindsPerMarket;
  if (!kindKnown) return facts;
  const MarketKindRecord &kind = market->kinds[name->kindIndex];
  // A total of zero or less gives 1.
  facts.MinuteCount = (kind.totalMinutes > 0 ? kind.totalMinutes : 0) + 1;
  facts.Futures = (market->type == 1 || market->type == 5) && !IsIndexKindType(kind.type);
  return facts;
}
