// What a quote table asks of the main window that hosts it: the block
// choosers (forms of the views the table cannot make), the block settings
// of the main menu and the display settings dialog.
#pragma once

#include <cstdint>
#include <memory>

#include "market/store/STKPTR.h"
#include "views/helpers/ChooseBlock.h"

class QuoteTableHost {
 public:
  virtual ~QuoteTableHost() = default;
  // The block chooser of 添加板块 (the block dialog in its choosing mode).
  virtual std::unique_ptr<BlockChooser> OpenBlockChooser() = 0;
  // The user-block chooser of Alt+Z, which adds the selected row to the
  // chosen block.
  virtual std::unique_ptr<BlockChooser> AddToBlockChooser() = 0;
  // The main window's block-settings command.
  virtual void OpenBlockSettings() = 0;
  // The quote-option dialog for an instrument and view kind; its modal
  // result.
  virtual int ShowQuoteOptionDialog(STKPTR instrument, uint16_t viewKind) = 0;
};
