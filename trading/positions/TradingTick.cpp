/*
 * Runs the trading work of each tick in order, and on every third logged-in tick queries again
 * each position a trade marked.
 */
#include "trading/positions/TradingTick.h"

#include "trading/link/TraderDllApi.h"

void TradingTick::TradeTick(TradeBookHost &host, EArray<InvestorPosition_Lite> &positions, bool loggedIn) {
  host.CheckOrderScriptTimeouts();
  RequeryDirtyPositions(positions, loggedIn);
  host.FireConditionOrdersByTime();
}

void TradingTick::RequeryDirtyPositions(EArray<InvestorPosition_Lite> &positions, bool loggedIn) {
  if (!loggedIn) return;
  // Calls 1 and 2 return; call 3 resets the counter even when the query function is missing.
  if (++counter_ < 3) return;
  counter_ = 0;
  if (TraderDllApi.QuerySinglePosition == nullptr) return;
  for (int i = 0; i < positions.GetCount(); ++i) {
    InvestorPosition_Lite &p = positions.GetData()[i];
    if (p.RequeryA == 0 && p.RequeryB == 0) continue;
    // The record begins with the instrument code.
    TraderDllApi.QuerySinglePosition(p.InstrumentID, p.Direction, p.HedgeFlag, 1);
    p.RequeryB = 0;
  }
}
