// The condition-order dialog behind the trading panel's 条件单 buttons and
// the condition-order page's 修改: made per use with the investor's trading
// file and default price, the trade event log, the trading date and the
// help page through the safe opener.
#include <memory>
#include <string>

#include "core/config/Configure.h"
#include "frame/main/Mainform.h"
#include "orders/forms/Setconditionorder/Setconditionorder.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/panel/TradePanel/TradePanel.h"

namespace {

constexpr uint8_t kUserSettingKind = 7;  // ..\cfg\usersetting.ini

}  // namespace

void TMFrame::ConnectConditionOrders() {
  if (tradePanel_ == nullptr) return;
  tradePanel_->PageDialogs.makeConditionDialog = [this]() -> std::unique_ptr<ConditionOrderDialog> {
    ConditionDialogContext context;
    const std::string investor = tradeSession_ != nullptr ? tradeSession_->InvestorID() : std::string();
    context.investorConsign = InvestorConsignFile(investor.c_str());
    context.defaultPrice = tradePanel_->InvestorSettings.defaultPrice;
    context.tradeLog = [this](int code, const std::string &text) { TradeLog(code, text.c_str()); };
    context.tradeDate = [this] { return tradeSession_ != nullptr ? tradeSession_->TradeDate() : std::string(); };
    context.openAddress = [this](const char *address) { return OpenWebAddress(address); };
    context.helpAddress =
        ConfigureMgr::Instance()->GetString(kUserSettingKind, "Trade", "ConditionOrderHelp", "");
    return std::make_unique<TSetConditionOrderDlg>(this, std::move(context));
  };
}
