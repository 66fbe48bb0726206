// The condition-order dialog behind the trading panel's 条件单 buttons and
// the condition-order page's 修改: made per use with the investor's trading
// file and default price, the trade event log, the trading date and the
// help page through the safe opener.
#include <memory>
#include <string>

#include "core/config/Configure.h"
#include "frame/main/Mainform.h"
#include "frame/main/MainformPageDialogs.h"
#include "orders/forms/Setconditionorder/Setconditionorder.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/panel/TradePanel/TradePanel.h"

namespace {

constexpr uint8_t kUserSettingKind = 7;  // ..\cfg\usersetting.ini

}  // namespace

std::unique_ptr<ConditionOrderDialog> TMFrame::PageDialogsHost::MakeConditionDialog() {
  TMFrame *frame = &frame_;
  ConditionDialogContext context;
  const std::string investor = frame->tradeSession_ != nullptr ? frame->tradeSession_->InvestorID() : std::string();
  context.investorConsign = InvestorConsignFile(investor.c_str());
  context.defaultPrice = frame->tradePanel_->InvestorSettings.defaultPrice;
  context.tradeLog = [frame](int code, const std::string &text) { frame->TradeLog(code, text.c_str()); };
  context.tradeDate = [frame] {
    return frame->tradeSession_ != nullptr ? frame->tradeSession_->TradeDate() : std::string();
  };
  context.openAddress = [frame](const char *address) { return frame->OpenWebAddress(address); };
  context.helpAddress = ConfigureMgr::Instance()->GetString(kUserSettingKind, "Trade", "ConditionOrderHelp", "");
  return std::make_unique<TSetConditionOrderDlg>(frame, std::move(context));
}
