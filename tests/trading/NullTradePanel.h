// A trade panel that shows nothing: for tests of the trading and order
// units that need a session but not what its panel displays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trading/dispatch/TradePanelView.h"

// Each override ignores its arguments and changes no state, so a session under test can call any
// panel method in any order, and nothing it shows can be inspected afterwards.
class NullTradePanel : public TradePanelView {
 public:
  void OnLoginState(int) override {}
  void ShowLoginStatus(const std::string &, uint32_t, int) override {}
  void ShowQueryStatus(const std::string &, uint32_t) override {}
  void ClearStatement() override {}
  // Answers false, so callers see the statement file as not loaded.
  bool LoadStatementFile(const std::string &, int, bool, bool) override { return false; }
  void SetStatementButtons(const std::string &, const std::string &) override {}
  void FocusStatement() override {}
  // Answers false, so callers see the query memo as not loaded.
  bool LoadQueryMemo(const std::string &) override { return false; }
  void InitTradePanel(int) override {}
  void ResetQuickOrderPage() override {}
  void ReloginAfterLinkLost(const std::string &, const std::string &, const std::string &) override {}
  void ShowQueryDateHint() override {}
  void ShowInvestor(const std::string &, const std::string &) override {}
  // Reports an empty server list; SelectServer below ignores any index it is given.
  int GetServerItemCount() override { return 0; }
  void SelectServer(int) override {}
  void ClearContractCombos() override {}
  void FillContractCombos(const std::vector<std::string> &) override {}
  void SetBankItems(const std::vector<std::string> &) override {}
  void OnTradingStarted() override {}
};
