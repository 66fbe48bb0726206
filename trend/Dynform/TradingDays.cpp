// Bounded trading-day steps over the market calendar.
#include "trend/Dynform/TradingDays.h"

#include "market/store/MarketData.h"
#include "market/store/MarketTables.h"

namespace {

// Works on a copy, so date changes only when a shown trading day is found within kMaxCalendarSteps
// tries.
bool Step(uint8_t market, DateTimeRecord &date, bool back) {
  DateTimeRecord day = date;
  for (int32_t i = 0; i < kMaxCalendarSteps; ++i) {
    const DateTimeRecord before = day;
    if (back) {
      day.PrevDay();
    } else {
      day.NextDay();
    }
    // A step that leaves the date unchanged cannot advance, so the walk ends.
    if (day.Equal(before)) return false;
    if (IsShownTradingDay(market, day)) {
      date = day;
      return true;
    }
  }
  return false;
}

}  // namespace

bool IsShownTradingDay(uint8_t market, const DateTimeRecord &date) {
  if (!IsMarketWorkday(market, date)) return false;
  const TMarketData *store = GetMarketData(market);
  // Without market data, the workday test alone decides.
  return store == nullptr || !store->IsWeekendNightTime(MarketFromTradeDate(market, date));
}

bool StepBackTradingDay(uint8_t market, DateTimeRecord &date) { return Step(market, date, true); }

bool StepForwardTradingDay(uint8_t market, DateTimeRecord &date) { return Step(market, date, false); }
