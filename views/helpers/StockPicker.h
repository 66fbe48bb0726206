// The quote table's instrument picker as the views reach it: the quote
// table registers a maker for it; until one is registered the views keep
// their picker commands disabled. While a picker is shown its address
// stands in the process-wide slot, so that only one is open at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "market/store/STKPTR.h"

class TWinControl;

class StockPickerDialog {
 public:
  virtual ~StockPickerDialog() = default;
  // Selects the instrument's node before the picker is shown.
  virtual void SelectInstrument(STKPTR instrument) = 0;
  // Shows the picker modally; 1 when the user confirmed a choice.
  virtual int ShowModal() = 0;
  // The chosen instrument after a confirmed choice.
  virtual STKPTR Picked() const = 0;
  // After a confirmed choice in mode 1: whether 相对坐标 was chosen.
  virtual bool RelativeCoordinates() const { return true; }
  // After a confirmed choice in mode 2: the data item (开盘价 0, 最高价 1,
  // 最低价 2, 收盘价 3) and the type (比价 0, 差价 1, 差价及比价 2).
  virtual int32_t PriceField() const { return 3; }
  virtual int32_t SpreadKind() const { return 0; }
};

// Picker modes: 0 the tree only, 1 the coordinate panel, 2 the data-item and
// type panels, 3 neither (its hint line below the coordinate panel's place).
inline constexpr int kStockPickerTree = 0;
inline constexpr int kStockPickerOverlay = 1;
inline constexpr int kStockPickerSpread = 2;
inline constexpr int kStockPickerPlain = 3;

// Makes a picker owned by a view, in a mode, on a market or block id; null
// when it cannot be made.
using StockPickerMaker = std::function<std::unique_ptr<StockPickerDialog>(TWinControl *owner, int mode, int32_t block)>;

// Registers (or, with an empty maker, withdraws) the quote table's picker.
void SetStockPickerMaker(StockPickerMaker maker);
// Whether a picker can be made.
bool StockPickerAvailable();
// A new picker; null without a maker or when the maker fails.
std::unique_ptr<StockPickerDialog> MakeStockPicker(TWinControl *owner, int mode, int32_t block);

// The open picker, null when none is shown.
extern StockPickerDialog *OpenStockPicker;
