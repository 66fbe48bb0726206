// The registered instrument picker and the open-picker slot.
#include "views/helpers/StockPicker.h"

#include <utility>

StockPickerDialog *OpenStockPicker = nullptr;

namespace {

// The maker is a function-local static, so it is built on first use whatever order static
// initialisation takes.
StockPickerMaker &Maker() {
  static StockPickerMaker maker;
  return maker;
}

}  // namespace

void SetStockPickerMaker(StockPickerMaker maker) { Maker() = std::move(maker); }

bool StockPickerAvailable() { return static_cast<bool>(Maker()); }

std::unique_ptr<StockPickerDialog> MakeStockPicker(TWinControl *owner, int mode, int32_t block) {
  // An empty maker gives null here, so an empty std::function is never called.
  if (!Maker()) return nullptr;
  return Maker()(owner, mode, block);
}
