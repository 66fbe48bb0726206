// A whole stand-in for the dialogs the main window gives the trading panel:
// each maker is scripted by the test (an unscripted one makes nothing) and
// the settings record is counted. The panel owns it once given: Give hands
// it over and keeps the pointer for the script.
#pragma once

#include <functional>
#include <memory>

#include "trading/panel/TradePanel/TradePanel.h"

class ScriptedPageDialogs : public TradePageDialogHost {
 public:
  static ScriptedPageDialogs &Give(TradePanel &panel) {
    auto dialogs = std::make_unique<ScriptedPageDialogs>();
    ScriptedPageDialogs &kept = *dialogs;
    panel.SetPageDialogs(std::move(dialogs));
    return kept;
  }

  std::unique_ptr<TradeOptionsDialog> MakeOptionsDialog() override {
    return makeOptions ? makeOptions() : nullptr;
  }
  std::unique_ptr<TradeStatisticsDialog> MakeStatisticsDialog() override {
    return makeStatistics ? makeStatistics() : nullptr;
  }
  std::unique_ptr<FundPasswordDialog> MakeFundPasswordDialog() override {
    return makeFundPassword ? makeFundPassword() : nullptr;
  }
  void LogTradeSettings() override {
    if (logTradeSettings) logTradeSettings();
  }
  std::unique_ptr<ConditionOrderDialog> MakeConditionDialog() override {
    return makeConditionDialog ? makeConditionDialog() : nullptr;
  }

  std::function<std::unique_ptr<TradeOptionsDialog>()> makeOptions;
  std::function<std::unique_ptr<TradeStatisticsDialog>()> makeStatistics;
  std::function<std::unique_ptr<FundPasswordDialog>()> makeFundPassword;
  std::function<void()> logTradeSettings;
  std::function<std::unique_ptr<ConditionOrderDialog>()> makeConditionDialog;
};
