// The trading panel's own part: its place in the main window, the trading
// objects it drives, the login state and what the queries and the check
// list ask of it.
#include "trading/panel/TradePanel/TradePanel.h"

#include "market/store/MarketData.h"
#include "market/store/MarketLookup.h"
#include "market/store/MarketTables.h"
#include "orders/AutoOrders.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/ExtCtrls.h"

TradePanel::TradePanel(TradePanelHost &host)
    : host_(host), main_(host.MainState()), components_(std::make_unique<TComponent>(nullptr)) {
  Panel7 = host.TradeArea();
  Splitter2 = host.TradeAreaSplitter();
  PanelQuickDeal = host.QuickDealStrip();
  CreateComponents();
  ConnectLayoutHandlers();
  ConnectShellHandlers();
}

// The components go before the panel's members: none of their handlers runs
// on a half-destroyed panel.
TradePanel::~TradePanel() {
  DisconnectHostHandlers();
  components_.reset();
}

void TradePanel::Attach(const TradePanelLinks &links) {
  links_ = links;
  // The lists show what the trade book reports through the automatic orders.
  SetUpTradeLists();
  if (links_.autoOrders != nullptr) links_.autoOrders->SetViews(&ListViews());
}

int TradePanel::LoginState() const { return Panel11 != nullptr ? static_cast<int>(Panel11->Tag) : 0; }

void TradePanel::SetLoginState(int state) {
  if (Panel11 != nullptr) Panel11->Tag = state;
}

bool TradePanel::IsAnyTradeMarketOpen() { return IsAnyTradeMarketInSession(); }

void TradePanel::TradeLog(int code, const std::string &text) { host_.TradeLog(code, text); }
