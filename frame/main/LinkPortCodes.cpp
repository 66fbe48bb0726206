/*
 * Resolves link-port contract codes. Each contract-mapping market, in order, gets candidates built
 * from its own trading year, so two markets may widen one code differently; the first mapped
 * candidate returns.
 */
#include "frame/main/LinkPortCodes.h"

#include <cstring>

#include "market/store/CoreGlobals.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"

namespace linkport_codes {

constexpr size_t kMaxCode = 32;

// Copies the two-letter prefix, writes the decade digit, then the three characters after it: CF505
// with decade 2 gives CF2505. The % 10 turns decade 10 into '0'.
void InsertDecade(const char *code, int decade, char (&out)[33]) {
  out[0] = code[0];
  out[1] = code[1];
  out[2] = static_cast<char>('0' + decade % 10);
  std::memcpy(out + 3, code + 2, 3);
  out[6] = '\0';
}

// The trading year of a market: its trading date, else the current date.
uint32_t TradingYear(uint8_t marketIndex) {
  const TMarketData *store = GetMarketData(marketIndex);
  if (store != nullptr && store->tradeDate.year > 0) return static_cast<uint32_t>(store->tradeDate.year);
  return CurrentStamp.Year();
}

}  // namespace linkport_codes

int LinkPortCodeCandidates(const char *code, uint32_t tradingYear, char (&out)[3][33]) {
  if (code == nullptr) return 0;
  // The limit of 33 lets an overlong code be rejected without scanning the rest of it.
  const size_t length = strnlen(code, linkport_codes::kMaxCode + 1);
  if (length == 0 || length > linkport_codes::kMaxCode) return 0;
  std::memcpy(out[0], code, length);
  out[0][length] = '\0';
  if (length != 5) return 1;
  // Year 2028: decade 2 gives CF2505; 2028 % 10 is 8, so CF3505 is tried too.
  const int decade = static_cast<int>(tradingYear / 10 % 10);
  linkport_codes::InsertDecade(code, decade, out[1]);
  if (tradingYear % 10 < 8) return 2;
  linkport_codes::InsertDecade(code, decade + 1, out[2]);
  return 3;
}

StkNameRecord *ResolveLinkPortCode(const char *code) {
  const int markets = GetContractMapMarketCount();
  for (int i = 0; i < markets; ++i) {
    const uint8_t market = GetContractMapMarket(i);
    char candidates[3][33];
    const int n = LinkPortCodeCandidates(code, linkport_codes::TradingYear(market), candidates);
    for (int c = 0; c < n; ++c) {
      if (StkNameRecord *record = MapContractCode(candidates[c], market)) return record;
    }
  }
  return nullptr;
}
