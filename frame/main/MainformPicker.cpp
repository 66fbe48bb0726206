// The instrument picker of the quote table as the views make it; the key
// router and the block reload reach the open one through the view host.
#include <memory>

#include "frame/main/Mainform.h"
#include "quotetable/Selstock/Selstock.h"
#include "views/helpers/StockPicker.h"

void TMFrame::ConnectInstrumentPicker() {
  SetStockPickerMaker([](TWinControl *owner, int mode, int32_t block) -> std::unique_ptr<StockPickerDialog> {
    return std::make_unique<TSelStockDlg>(owner, mode, block);
  });
}
