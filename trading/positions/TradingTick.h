// The trading tick: run once per tick of the main window's one-second timer,
// it gives the time-driven trading work a fixed order: the time-outs of
// order-script tasks, the re-query of positions that trades changed (every
// third tick while logged in), and the time-triggered condition orders.
#pragma once

#include "core/containers/EArray.h"
#include "trading/records/TradeBookHost.h"
#include "trading/records/TradeRecords.h"

class TradingTick {
 public:
  // One tick. loggedIn: the trading login state is 12 or above.
  void TradeTick(TradeBookHost &host, EArray<InvestorPosition_Lite> &positions, bool loggedIn);

  // Every third call while logged in: QuerySinglePosition for each position
  // with re-query flag A or B set, clearing B (A stays until the answer
  // replaces the position). Not logged in: nothing, the count stays.
  void RequeryDirtyPositions(EArray<InvestorPosition_Lite> &positions, bool loggedIn);

  int Counter() const { return counter_; }

 private:
  int counter_ = 0;
};
