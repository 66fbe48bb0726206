// The dialogs behind items of the function tree that forms above the panel
// bring: the panel makes them through the host the main window gives it,
// and says in a box that an item is not available while it has no host.
#pragma once

#include <memory>
#include <string>

#include "orders/conditions/ConditionOrderDialog.h"
#include "trading/dispatch/StatementDialogLink.h"

// The parameters dialog as the panel drives it: the panel presets the
// list arrangement of page F1, shows it modally and applies the chosen
// arrangement; the dialog stores its own settings.
class TradeOptionsDialog {
 public:
  virtual ~TradeOptionsDialog() = default;
  // The keyboard quick-order page's choices are shown only for that page.
  virtual void ShowKeyboardPageChoices(bool shown) = 0;
  // The two list arrangements of page F1 and whether the lists stand side
  // by side.
  virtual void PresetListArrangement(int layOut1, int layOut2, bool sideBySide) = 0;
  // Modal; true on OK.
  virtual bool ShowModal() = 0;
  virtual int LayOut1() const = 0;
  virtual int LayOut2() const = 0;
  virtual bool SideBySide() const = 0;
  // What the dialog stored: the order-entry layout (0 simple, 1 normal,
  // 2 keyboard page, 3 arbitrage), the floating flag, the quick-deal switch
  // and the default price word (0 the opposite price).
  virtual int OrderPanelLayout() const = 0;
  virtual bool FloatUI() const = 0;
  virtual bool QuickDeal() const = 0;
  virtual int DefaultPrice() const = 0;
};

// The statistics dialog: takes the settlement statements while it is open.
class TradeStatisticsDialog : public StatementDialogLink {
 public:
  virtual void ShowModal() = 0;
};

// The fund-password dialog: modal, true on OK.
class FundPasswordDialog {
 public:
  virtual ~FundPasswordDialog() = default;
  virtual bool ShowModal() = 0;
  virtual std::string Password() const = 0;
  virtual void ClearPassword() = 0;
};

class TradePageDialogHost {
 public:
  virtual ~TradePageDialogHost() = default;
  virtual std::unique_ptr<TradeOptionsDialog> MakeOptionsDialog() = 0;
  virtual std::unique_ptr<TradeStatisticsDialog> MakeStatisticsDialog() = 0;
  virtual std::unique_ptr<FundPasswordDialog> MakeFundPasswordDialog() = 0;
  // The trading settings into the trade event log, after the parameters
  // dialog.
  virtual void LogTradeSettings() = 0;
  // The condition-order dialog, made per use (the main window gives it
  // the investor's settings and the trade log).
  virtual std::unique_ptr<ConditionOrderDialog> MakeConditionDialog() = 0;
};
