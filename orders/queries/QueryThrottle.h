// The one minimum interval between two account queries of the user: the
// refresh buttons of the orders, trades and positions pages and the query
// button of the queries page share it. The automatic refreshes of the
// dispatcher neither wait for it nor move it; a reconnection of the trade
// link makes it forget the last query.
#pragma once

#include <cstdint>
#include <functional>

class QueryThrottle {
 public:
  // The interval in milliseconds (..\cfg\Consign.ini UI/QueryInterval
  // seconds × 1000, default 10 s); a negative setting counts as 0 and one
  // beyond the 32-bit tick range as the largest interval.
  void SetIntervalMs(int64_t ms) {
    intervalMs_ = ms <= 0 ? 0 : ms > int64_t{UINT32_MAX} ? UINT32_MAX : static_cast<uint32_t>(ms);
  }
  uint32_t IntervalMs() const { return intervalMs_; }
  // The interval in whole seconds, as the refusal texts show it.
  unsigned IntervalSeconds() const { return intervalMs_ / 1000; }
  // Reads the interval from the shared Consign.ini.
  void LoadInterval();

  // The tick count source (GetTickCount unless a test sets another).
  void SetClock(std::function<uint32_t()> clock) { clock_ = std::move(clock); }
  // Now on the tick counter; a tick value of 0 is taken as 1, so that 0
  // keeps meaning "no query yet".
  uint32_t Now() const;

  // A query of the user at tick now: false when the last one is less than
  // the interval ago (nothing stored); otherwise now is stored as the last
  // query and the result is true.
  bool TryStart(uint32_t now);
  bool TryStart() { return TryStart(Now()); }

  // The trade link came back: the next query is not held back.
  void Reset() { lastTick_ = 0; }
  // The last query's tick; 0 before the first.
  uint32_t LastTick() const { return lastTick_; }

 private:
  uint32_t intervalMs_ = 10000;
  uint32_t lastTick_ = 0;
  std::function<uint32_t()> clock_;
};
