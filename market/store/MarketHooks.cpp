#include "market/store/MarketHooks.h"

MarketCalendarHooks &GetMarketCalendarHooks() {
  static MarketCalendarHooks hooks;
  return hooks;
}

MarketLoadHooks &GetMarketLoadHooks() {
  static MarketLoadHooks hooks;
  return hooks;
}
