// The stop-order dialog as the panel's refreshes see it: a refresh that
// rebuilds the position list closes the dialog first, unsaved.
#include "orders/stops/StopDialogLink.h"
#include "trading/panel/TradePanel/TradePanel.h"

void TradePanel::CloseStopOrderDialog() {
  if (ShownStopDialog != nullptr) ShownStopDialog->CloseDialog();
}
