// Order submission: the order panel's state turned into one OrderInsert
// call, with the price checks (tick, price words, previous-close fallback,
// price offsets), the trade-log records, the close-today substitution, the
// confirmation, and keeping an order that the closed market refused; and the
// automatic open/close of the simple layout. GUI thread only.
#pragma once

#include <string>

#include "core/containers/EArray.h"
#include "platform/kernel/WinTypes.h"
#include "trading/records/InvestorTradeSettings.h"
#include "trading/records/TradeRecords.h"
#include "trading/submit/KeptOrderLink.h"
#include "trading/submit/OrderEntryForm.h"

// What submission needs of the main window besides message boxes. Every
// operation defaults to nothing.
class OrderEntryHost {
 public:
  virtual ~OrderEntryHost() = default;
  // Trade event log records.
  virtual void TradeLog(int /*code*/, const std::string & /*text*/) {}
  virtual void TradeLogValues(int /*code*/, const std::string & /*text1*/, const std::string & /*text2*/) {}
  // After a refused price: the focus back to the layout's price edit (while
  // the trading panel is visible).
  virtual void FocusPriceEdit(int /*layout*/) {}
  // After the confirmation box: the synthetic click on the layout's button
  // panel (while the trading panel is visible).
  virtual void ClickButtonPanel(int /*layout*/) {}
  // After a refusal by the adapter: the focus back to the trading panel.
  virtual void ActivateTradePanel() {}
  // The red direct-order warning on the information line.
  virtual void ShowDirectOrderWarning() {}
  // The volume up-down takes the volume sent.
  virtual void SetVolumePosition(int /*layout*/, int /*volume*/) {}
};

// The today's and earlier-days closable volumes (held minus frozen) that a
// buy (against short positions) or a sell (against long positions) of a
// contract can close, over the positions of one hedge flag; codes compare
// without case. Of several positions of one kind the last counts.
void AutoCloseVolumes(const EArray<InvestorPosition_Lite> &positions, const char *code, bool buy, char hedge,
                      int *today, int *earlier);

class OrderSubmitter {
 public:
  OrderSubmitter(HWND owner, OrderEntryHost *host) : owner_(owner), host_(host) {}

  // The investor's settings: ExpressOrder, UseLastClose, ManualOffset,
  // AutoAdjustPrice, Autopending1.
  void SetSettings(const InvestorTradeSettings &settings) { settings_ = settings; }
  const InvestorTradeSettings &Settings() const { return settings_; }
  // Where refused orders are kept (none: they are not kept).
  void SetKeptOrders(KeptOrderLink *kept) { kept_ = kept; }
  // The positions list the automatic open/close reads.
  void SetPositions(const EArray<InvestorPosition_Lite> *positions) { positions_ = positions; }

  // One order: buy flag, offset char ('0', '1', '3', '6'), volume (0: the
  // volume edit's). 1 when the adapter accepted it or it was kept for the
  // opening, else 0.
  int SubmitOrder(const OrderEntryForm &form, bool buy, char offset, int volume);
  // The automatic open/close: close today's holding, then the earlier one,
  // then open the rest. The result of the last order placed.
  int SubmitAutoOpenClose(const OrderEntryForm &form, bool buy);

  // The order number of the last accepted order; empty when none.
  const std::string &LastOrderNo() const { return lastOrderNo_; }

 private:
  int Refuse(const OrderEntryForm &form, const char *text);

  HWND owner_;
  OrderEntryHost *host_;
  InvestorTradeSettings settings_;
  KeptOrderLink *kept_ = nullptr;
  const EArray<InvestorPosition_Lite> *positions_ = nullptr;
  std::string lastOrderNo_;
};
