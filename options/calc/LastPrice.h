// The last price of an instrument as the calculators read it, inline for
// the metrics, which read two prices at every call.
#pragma once

#include <cstdint>

#include "core/base/SplitString.h"
#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"
#include "market/store/STKPTR.h"

namespace calcprice {

// Last price in units of the instrument's divisor, else its reference
// price; 0 when the handle names no instrument.
[[gnu::always_inline]] inline int32_t LastPrice(STKPTR instrument) {
  const TMarketData *store = GetMarketData(instrument.market);
  if (store == nullptr || store->quotes == nullptr || store->names == nullptr ||
      instrument.index >= store->instrumentCount) {
    return 0;
  }
  const int32_t last = ::ValidValue(store->quotes[instrument.index].last);
  if (last != 0) {
    return last;
  }
  return ::ValidValue(::GetRefPrice(&store->names[instrument.index]));
}

}  // namespace calcprice
