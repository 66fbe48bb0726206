// What the order-entry panel keeps besides its controls: the investor's
// settings it follows, the submission and the max-volume query with what
// they show on the panel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trading/records/InvestorTradeSettings.h"
#include "trading/submit/MaxOrderVolume.h"
#include "trading/submit/OrderSubmit.h"

class TradePanel;

// The submission's and the query's view of the panel.
class OrderPanelSubmitHost : public OrderEntryHost, public MaxVolumeHost {
 public:
  explicit OrderPanelSubmitHost(TradePanel &panel) : panel_(panel) {}

  // OrderEntryHost.
  void TradeLog(int code, const std::string &text) override;
  void TradeLogValues(int code, const std::string &text1, const std::string &text2) override;
  void FocusPriceEdit(int layout) override;
  void ClickButtonPanel(int layout) override;
  void ActivateTradePanel() override;
  void ShowDirectOrderWarning() override;
  void SetVolumePosition(int layout, int volume) override;
  // MaxVolumeHost.
  void ShowVolumeLine(const std::string &text, uint32_t color, bool visible) override;
  void FocusAfterIntervalBox() override;
  void FocusPriceEdit() override;

 private:
  TradePanel &panel_;
};

struct OrderPanelState {
  explicit OrderPanelState(TradePanel &panel, HWND owner);

  // The investor whose settings these are; empty before a login.
  std::string investor;
  InvestorTradeSettings settings;
  // The trade system is "TSYS1": the simple layout's word list starts at
  // 挂单价 and both layouts stay on it.
  bool tsys1 = false;

  OrderPanelSubmitHost host;
  OrderSubmitter submitter;
  MaxVolumeQuery query;
};
