#include "market/store/QuoteFigures.h"

bool IsOpenInterestMarketType(uint8_t marketType) { return marketType == 1 || marketType == 4 || marketType == 5; }

double CalcOpenInterestChange(const StkQuoteRecord &quote) {
  return static_cast<double>(quote.openInt) - quote.preOpenInt;
}

double CalcVolumeRatio(const StkQuoteRecord &quote, const MarketKindRecord &kind) {
  if (!(quote.avgVolume > 0)) {
    return 1.0;
  }
  return quote.volume * kind.totalMinutes / quote.avgVolume / (kind.currentMinuteIndex + 1);
}
