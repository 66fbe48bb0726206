#include "market/store/MarketHooks.h"

#include "market/calendar/ReferMgr.h"
#include "market/calendar/WorkdayMgr.h"

MarketCalendarHooks CalendarHooks() {
  MarketCalendarHooks hooks;
  hooks.utcToMarketTime = [](uint8_t market, PackedMinuteStamp utc) {
    DateTimeRecord t{};
    t.FromMinuteStamp(utc);
    return CReferMgr::Instance()->UtcToMarketTime(market, t);
  };
  hooks.toTradeDate = [](uint8_t market, const DateTimeRecord &openDay) {
    return CWorkdayMgr::Instance()->ToTradeDate(market, openDay);
  };
  hooks.fromTradeDate = [](uint8_t market, const DateTimeRecord &tradeDay) {
    return CWorkdayMgr::Instance()->FromTradeDate(market, tradeDay);
  };
  hooks.isTradeDay = [](uint8_t market, const DateTimeRecord &date) {
    return CWorkdayMgr::Instance()->IsTradeDay(market, date);
  };
  hooks.fridayValue = [](uint8_t market) { return CWorkdayMgr::Instance()->GetFridayValue(market); };
  return hooks;
}

MarketCalendarHooks &GetMarketCalendarHooks() {
  static MarketCalendarHooks hooks = CalendarHooks();
  return hooks;
}

MarketLoadHooks &GetMarketLoadHooks() {
  static MarketLoadHooks hooks;
  return hooks;
}
