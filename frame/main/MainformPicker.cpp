// The instrument picker of the quote table as the views make it, and the
// open one as the key router and the block reload reach it.
#include <memory>

#include "frame/main/KeyboardWizard.h"
#include "frame/main/Mainform.h"
#include "quotetable/Selstock/Selstock.h"
#include "views/helpers/StockPicker.h"

namespace mainform_picker {

// Hands a wizard choice to the open picker and presses its OK button.
class OpenPickerChoice : public InstrumentPicker {
 public:
  void Choose(STKPTR instrument) override {
    if (auto *picker = dynamic_cast<TSelStockDlg *>(OpenStockPicker)) picker->ChooseInstrument(instrument);
  }
};

}  // namespace mainform_picker

void TMFrame::ConnectInstrumentPicker() {
  SetStockPickerMaker([](TWinControl *owner, int mode, int32_t block) -> std::unique_ptr<StockPickerDialog> {
    return std::make_unique<TSelStockDlg>(owner, mode, block);
  });
  commandSeams.instrumentPicker = []() -> InstrumentPicker * {
    static mainform_picker::OpenPickerChoice choice;
    return OpenStockPicker != nullptr ? &choice : nullptr;
  };
  rebuildPickerMarkets = [] {
    if (auto *picker = dynamic_cast<TSelStockDlg *>(OpenStockPicker)) picker->BuildMarketTree(-1);
  };
}
