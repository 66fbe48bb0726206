// The main window's trading panel as the trading units see it, before the
// panel's controls exist: it shows nothing, hands the panel's set-up to the
// main window's seam, answers whether a trading market is in session and
// writes the check list's records to the trade event log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orders/checklist/PendingOrderCheckList.h"
#include "orders/queries/TradeQueries.h"
#include "trading/dispatch/TradePanelView.h"

class TMFrame;

class MainTradePanel : public TradePanelView, public QueryPageHost, public CheckListHost {
 public:
  explicit MainTradePanel(TMFrame &frame) : frame_(frame) {}

  // --- TradePanelView -----------------------------------------------------------
  void OnLoginState(int) override {}
  void ShowLoginStatus(const std::string &, uint32_t, int) override {}
  void ShowQueryStatus(const std::string &, uint32_t) override {}
  void ClearStatement() override {}
  bool LoadStatementFile(const std::string &, int, bool, bool) override { return false; }
  void SetStatementButtons(const std::string &, const std::string &) override {}
  void FocusStatement() override {}
  bool LoadQueryMemo(const std::string &) override { return false; }
  void InitTradePanel(int mode) override;
  void ShowInvestor(const std::string &, const std::string &) override {}
  int GetServerItemCount() override { return 0; }
  void SelectServer(int) override {}
  void ClearContractCombos() override {}
  void FillContractCombos(const std::vector<std::string> &) override {}
  void SetBankItems(const std::vector<std::string> &) override {}
  void OnTradingStarted() override {}

  // --- QueryPageHost ------------------------------------------------------------
  // 1 when any of the markets 2000, 2001, 2100, 2200 and 2300 is loaded and
  // in a trading session now.
  bool IsAnyTradeMarketOpen() override;

  // --- CheckListHost ------------------------------------------------------------
  void TradeLog(int code, const std::string &text) override;

 private:
  TMFrame &frame_;
};
