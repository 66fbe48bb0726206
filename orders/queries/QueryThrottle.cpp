/*
 * Loads the interval from the shared consign settings and gates user queries on the tick counter:
 * the first query always passes, and later ones only once the interval has passed since the stored
 * tick.
 */
#include "orders/queries/QueryThrottle.h"

#include "core/base/Numbers.h"
#include "platform/kernel/TimeApi.h"
#include "trading/dispatch/TradeSetup.h"

void QueryThrottle::LoadInterval() {
  SetIntervalMs(int64_t{ReadConsignInt(SharedConsignPath(), "UI", "QueryInterval", 10)} * 1000);
}

uint32_t QueryThrottle::Now() const {
  const uint32_t now = clock_ ? clock_() : static_cast<uint32_t>(GetTickCount());
  return now != 0 ? now : 1;
}

bool QueryThrottle::TryStart(uint32_t now) {
  if (now == 0) now = 1;
  if (lastTick_ != 0 && !TickElapsed(lastTick_, now, intervalMs_)) return false;
  lastTick_ = now;
  return true;
}
