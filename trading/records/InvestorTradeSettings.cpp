/*
 * Builds the investor's trading settings in one pass over the investor's consign file. Each key
 * falls back to a built-in default or to the shared file's value.
 */
#include "trading/records/InvestorTradeSettings.h"

#include <algorithm>

#include "trading/records/TradingFiles.h"

InvestorTradeSettings LoadInvestorTradeSettings(const std::string &investorID, int tradeKind) {
  const std::string shared = SharedConsignPath();
  const std::string file = InvestorConsignPath(investorID);
  auto ui = [&file](const char *key, int def) { return ReadConsignInt(file, "UI", key, def); };
  auto script = [&file](const char *key, int def) { return ReadConsignInt(file, "Script", key, def); };
  InvestorTradeSettings s;
  // The shared file's value serves only as the default of the investor's read, so a key in the
  // investor file wins; with neither present, the value is 0.
  s.hideTradePanel = ui("HideTradePanel", ReadConsignInt(shared, "UI", "HideTradePanel", 0));
  // Shares outside the bounds are pulled in, so a stored 800000 becomes 706977.
  s.pPercent = std::clamp(ui("PPercent", 500000), kMinPanelPpm, kMaxPanelHeightPpm);
  // The width share is also found under the spelling PPercentWdith, which
  // files written by other versions of the terminal carry.
  s.pPercentWidth = std::clamp(ui("PPercentWidth", ui("PPercentWdith", 500000)), kMinPanelPpm, kMaxPanelWidthPpm);
  s.left = ui("Left", 0);
  s.layOut1 = ui("LayOut1", 0);
  s.layOut2 = ui("LayOut2", 1);
  s.orderTag = ui("OrderTag", 10);
  s.floatUI = script("FloatUI", ReadConsignInt(shared, "Script", "FloatUI", 0));
  s.floatUIAutoHide = script("FloatUIAutoHide", ReadConsignInt(shared, "Script", "FloatUIAutoHide", 1));
  s.quickDeal = script("QuickDeal", ReadConsignInt(shared, "Script", "QuickDeal", 1));
  s.alpha = script("Alpha", 0);
  // Read from the Config section, unlike the order-entry keys around it.
  s.expressOrder = ReadConsignInt(file, "Config", "ExpressOrder", 0);
  s.directCancelOrder = script("DirectCancelOrder", 1);
  s.clickOrderToClose = script("ClickOrderToClose", 1);
  s.fastClosePosition = script("FastClosePosition", 0);
  s.resetUI = script("ResetUI", 1);
  s.resetToNow = script("ResetToNow", 0);
  s.resetToOpen = script("ResetToOpen", 1);
  s.useLastClose = script("UseLastClose", 0);
  s.stopLPrice = script("StopLPrice", 0);
  s.stopPPrice = script("StopPPrice", 0);
  s.stopTrigger = script("StopTrigger", 2);
  s.stopTriggerP = script("StopTriggerP", 1);
  s.stopTriggerMethodL = script("StopTriggerMethodL", 0);
  s.stopTriggerMethodP = script("StopTriggerMethodP", 1);
  s.stopExpiredDefault = script("StopExpiredDefault", 1);
  s.reInputOrder = script("ReInputOrder", 1);
  s.reInputOrderS = script("ReInputOrderS", 1);
  s.actionOnLimit = script("ActionOnLimit", 0);
  s.actionOnLimitS = script("ActionOnLimitS", 0);
  s.timeOut = script("TimeOut", 5);
  // The S variant defaults to whatever TimeOut resolved to (8 when TimeOut is 8), so TimeOut must
  // be read first; the two offsets below follow PriceOffset the same way.
  s.timeOutS = script("TimeOutS", s.timeOut);
  s.priceOffset = script("PriceOffset", 0);
  s.priceOffsetS = script("PriceOffsetS", s.priceOffset);
  s.priceOffsetSSell = script("PriceOffsetSSell", s.priceOffset);
  s.syncContract = script("SyncContract", 1);
  s.playDealSound = script("PlayDealSound", 0);
  // The default sound path is relative, so it resolves against the process's current directory.
  s.dealSound = ReadConsignString(file, "Script", "DealSound", ".\\成交.wav", 259);
  // For a trade kind above 1 the file is not consulted and the value is 2.
  s.autopending1 = tradeKind > 1 ? 2 : script("Autopending1", 0);
  s.manualOffset = script("ManualOffset", 0);
  s.autoAdjustPrice = script("AutoAdjustPrice", 0);
  s.focusInputOrder = script("FocusInputOrder", 3);
  s.autoLockSystem = script("AutoLockSystem", 0);
  s.defaultPrice = script("DefaultPrice", 0);
  s.refreshPrice = script("RefreshPrice", 0);
  s.autoCancleOrder = script("AutoCancleOrder", 0);
  s.orderColor = script("OrderColor", 0);
  return s;
}
