// The block dialog TEdtBlk in choose mode behind the views' chooser
// interface, and the choosers the block commands open.
#pragma once

#include <cstdint>
#include <memory>

#include "views/Editblock/Edtblk.h"
#include "views/helpers/ChooseBlock.h"

class EdtBlkChooser : public BlockChooser {
 public:
  // A choose-mode TEdtBlk over the kinds minKind..maxKind; caption null
  // keeps the dialog's own ("选择板块").
  EdtBlkChooser(TComponent *owner, int32_t maxKind, int32_t minKind, const char *caption);
  void ShowModal() override;
  bool Chosen() const override;
  uint16_t ChosenId() const override;
  TEdtBlk &Form() { return *form_; }

 private:
  std::unique_ptr<TEdtBlk> form_;
};

// The user blocks (kind 5): the add-to-block commands.
BlockChooserFactory UserBlockChooser(TComponent *owner, const char *caption = nullptr);
// Every listed kind up to the user blocks (0..5): the quote table's add-tab
// command.
BlockChooserFactory AnyBlockChooser(TComponent *owner);
