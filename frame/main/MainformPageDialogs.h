// The trading panel's dialogs as the main window makes them: each one is
// defined beside the dialog it makes (MainformOptionsDialog.cpp,
// MainformStatistics.cpp, MainformBankDialogs.cpp,
// MainformConditionOrders.cpp). The panel owns the host once given.
#pragma once

#include <memory>

#include "frame/main/Mainform.h"
#include "trading/panel/TradePanel/TradePageDialogs.h"

class TMFrame::PageDialogsHost : public TradePageDialogHost {
 public:
  explicit PageDialogsHost(TMFrame &frame) : frame_(frame) {}
  std::unique_ptr<TradeOptionsDialog> MakeOptionsDialog() override;
  std::unique_ptr<TradeStatisticsDialog> MakeStatisticsDialog() override;
  std::unique_ptr<FundPasswordDialog> MakeFundPasswordDialog() override;
  void LogTradeSettings() override;
  std::unique_ptr<ConditionOrderDialog> MakeConditionDialog() override;

 private:
  TMFrame &frame_;
};
