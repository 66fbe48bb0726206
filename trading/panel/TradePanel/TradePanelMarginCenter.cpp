// The margin-monitoring centre's button on the settlement tab of the
// queries page, and its failures: the query goes to the adapter, whose
// answer (kind 35) opens the centre's form through the dispatcher.
#include <cstdio>

#include "controls/XPTabControl.h"
#include "trading/link/TraderDllApi.h"
#include "trading/panel/TradePanel/TradePanel.h"
#include "trading/records/StatusColors.h"

namespace {

// The settlement tab of the queries page.
constexpr int kSettlementTab = 1;

}  // namespace

void TradePanel::XPButtonCFMMCClick(TObject *) {
  if (TraderDllApi.QueryCFMMC == nullptr) return;
  const int result = TraderDllApi.QueryCFMMC();
  if (result == 0) return;
  char text[64];
  std::snprintf(text, sizeof text, "查监控中心结算单失败 (%i)", result);
  ShowQueryStatus(text, kTextRed);
}

void TradePanel::ShowMarginCenterFailure(const std::string &text) {
  if (XPTabControl2 == nullptr || XPTabControl2->TabIndex != kSettlementTab) return;
  ShowQueryStatus(text, kTextRed);
}
