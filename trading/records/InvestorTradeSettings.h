// The investor's trading settings, read from the investor's Consign.ini
// after each login (with some defaults from the shared file): what the
// trading panel and order entry follow.
#pragma once

#include <string>

// The investor's settings loaded after each login.
struct InvestorTradeSettings {
  int hideTradePanel = 0, pPercent = 500000, pPercentWidth = 500000, left = 0, layOut1 = 0, layOut2 = 1;
  int orderTag = 10;
  int floatUI = 0, floatUIAutoHide = 1, quickDeal = 1, alpha = 0;
  int expressOrder = 0;
  int directCancelOrder = 1, clickOrderToClose = 1, fastClosePosition = 0;
  int resetUI = 1, resetToNow = 0, resetToOpen = 1, useLastClose = 0;
  int stopLPrice = 0, stopPPrice = 0, stopTrigger = 2, stopTriggerP = 1;
  int stopTriggerMethodL = 0, stopTriggerMethodP = 1, stopExpiredDefault = 1;
  int reInputOrder = 1, reInputOrderS = 1, actionOnLimit = 0, actionOnLimitS = 0;
  int timeOut = 5, timeOutS = 5;
  int priceOffset = 0, priceOffsetS = 0, priceOffsetSSell = 0;
  int syncContract = 1, playDealSound = 0;
  std::string dealSound = ".\\成交.wav";
  int autopending1 = 0, manualOffset = 0, autoAdjustPrice = 0;
  int focusInputOrder = 3, autoLockSystem = 0, defaultPrice = 0, refreshPrice = 0;
  int autoCancleOrder = 0, orderColor = 0;
};

// Panel height and width parts per million are kept inside these bounds.
inline constexpr int kMinPanelPpm = 293023;
inline constexpr int kMaxPanelHeightPpm = 706977;
inline constexpr int kMaxPanelWidthPpm = 465000;

// Reads the investor file; defaults marked shared come from the shared
// file. tradeKind: GetShortNameOfTradeSystem(null) (Autopending1 is 2 for a
// kind above 1).
InvestorTradeSettings LoadInvestorTradeSettings(const std::string &investorID, int tradeKind);
