// The main window's trading side before its panel's controls exist: the
// adapter and logger bindings, the trade session with the automatic orders,
// the refreshes and queries and the check list over a panel that shows
// nothing, the adapter's results, the contract table after a market reload
// and the trade event log.
#include <cstring>
#include <string>
#include <vector>

#include "core/env/UserFolder.h"
#include "core/logger/LoggerDll.h"
#include "frame/main/MainTradePanel.h"
#include "frame/main/Mainform.h"
#include "net/info/NormalClnt.h"
#include "net/realtime/RealDataClnt.h"
#include "orders/AutoOrders.h"
#include "orders/checklist/PendingOrderCheckList.h"
#include "orders/queries/TradeQueries.h"
#include "trading/contracts/TradableContracts.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/link/TraderDllApi.h"
#include "trading/link/TraderSeatMgr.h"

void TMFrame::CreateTradingObjects() {
  TraderSeatMgr *seats = TraderSeatMgr::Instance();
  seats->Reload();
  TradeSeatIndex = seats->GetSelectedSeat();
  TradeMainWindow = window_;
  BindTraderDll();
  BindLoggerDll();

  tradePanel_ = std::make_unique<MainTradePanel>(*this);
  tradeSession_ = std::make_unique<TradeSession>(window_, tradePanel_.get());
  autoOrders_ = std::make_unique<AutoOrders>(window_, *tradeSession_, nullptr);
  autoOrders_->Bind();
  autoOrders_->SetProgramVersion(static_cast<unsigned>(ClientVersionNumber));
  tradeQueries_ = std::make_unique<TradeQueries>(window_, tradeSession_.get(), tradePanel_.get(),
                                                 &autoOrders_->Stops(), tradePanel_.get());
  autoOrders_->SetQueries(tradeQueries_.get());
  checkList_ = std::make_unique<PendingOrderCheckList>(tradeSession_.get(), &autoOrders_->Kept(),
                                                       &autoOrders_->Stops(), &autoOrders_->Conditions(),
                                                       tradePanel_.get());
  NoteQuoteLink();
  tradePanel_->InitTradePanel(0);
}

LRESULT TMFrame::OnTradeReturn(WPARAM wParam, LPARAM lParam) {
  if (tradeSession_ == nullptr) return 0;
  return tradeSession_->OnTradeReturn(wParam, lParam);
}

void TMFrame::BuildTradableContractList(int marketIndex) {
  if (tradeSession_ == nullptr) return;
  std::vector<std::string> keys;
  if (!::BuildTradableContractList(marketIndex, tradeSession_->LastContracts(), &tradeSession_->Positions(), &keys))
    return;
  if (autoOrders_ != nullptr) autoOrders_->EventLog().LogAutoStopDefaults(keys);
}

bool TMFrame::TradeLogOpen() const { return autoOrders_ != nullptr && autoOrders_->EventLog().TradeLogFile != 0; }

void TMFrame::TradeLog(int code, const char *text) {
  if (TradeLogOpen()) autoOrders_->EventLog().TradeLog(code, text);
}

void TMFrame::NoteQuoteLink() {
  if (autoOrders_ != nullptr) autoOrders_->SetQuoteClientRunning(RealDataClient != nullptr);
}

bool TMFrame::IsValidInvestorId(const char *id) {
  if (id == nullptr) return false;
  const size_t length = strnlen(id, 16);
  if (length == 0 || length > 15) return false;
  for (size_t i = 0; i < length; ++i) {
    const char c = id[i];
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string TMFrame::InvestorConsignFile(const char *investorId) {
  if (!IsValidInvestorId(investorId)) return {};
  return std::string(UserFolder) + investorId + "\\Consign.ini";
}
