/*
 * Binds the trading panel's live members to the main window: set-up goes through its seam and log
 * records to its trade log; every other view member does nothing.
 */
#include "frame/main/MainTradePanel.h"

#include "frame/main/Mainform.h"
#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"

void MainTradePanel::InitTradePanel(int mode) { RunSeam(frame_.Seams.initTradePanel, mode); }

bool MainTradePanel::IsAnyTradeMarketOpen() {
  for (int32_t code : {2000, 2001, 2100, 2200, 2300}) {
    const uint8_t market = FindMarketIndex(code);
    // An index at or past the market count names no loaded market and is skipped.
    if (market >= GetMarketCount()) continue;
    const TMarketData *store = GetMarketData(market);
    if (store != nullptr && store->IsTradingDay()) return true;
  }
  return false;
}

void MainTradePanel::TradeLog(int code, const std::string &text) { frame_.TradeLog(code, text.c_str()); }
