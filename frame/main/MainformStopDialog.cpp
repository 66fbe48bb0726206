// The main window's stop-order dialog: opened by the trading panel for a
// position (止损止盈, its menu item and the stop columns), and told by
// position keeping about every trade of the key it edits.
#include "frame/main/Mainform.h"
#include "orders/AutoOrders.h"
#include "orders/forms/Setstoporder/Setstoporder.h"
#include "trading/dispatch/TradeSession.h"
#include "trading/panel/TradePanel/TradePanel.h"

void TMFrame::ConnectStopDialog() {
  TradePanel::EditStopOrders = [this](TradePanel &, int position) { EditStopOrders(position); };
  if (tradeSession_ == nullptr) return;
  tradeSession_->Book().Positions().SetStopDialogSync(
      [](const InvestorPosition_Lite &record, const NewHoldingStop *added) {
        if (auto *dialog = dynamic_cast<TSetStopOrderDlg *>(ShownStopDialog)) dialog->SyncWithPosition(record, added);
      });
}

namespace mainform_stop {

// The stop-order dialog's help page and modal flags, through the main window.
class StopDialogLinks : public StopDialogHost {
 public:
  explicit StopDialogLinks(TMFrame &frame) : frame_(frame) {}
  intptr_t OpenWebAddress(const char *address) override { return frame_.OpenWebAddress(address); }
  void SetModalDialogFlags(bool open) override { frame_.SetModalDialogFlags(open); }

 private:
  TMFrame &frame_;
};

}  // namespace mainform_stop

void TMFrame::EditStopOrders(int position) {
  if (autoOrders_ == nullptr || tradePanel_ == nullptr) return;
  StopDialogSettings settings = LoadStopDialogSettings();
  mainform_stop::StopDialogLinks links(*this);
  settings.host = &links;
  StopDialogRun run;
  run.owner = window_;
  ::EditStopOrders(autoOrders_->Stops(), settings, run, position);
  tradePanel_->ActivateOrderPanel();
}
