/*
 * Puts a TEdtBlk dialog in choose mode behind the BlockChooser interface. It also supplies
 * factories that build a new chooser, and so a new dialog, on each call.
 */
#include "views/Editblock/EdtBlkChooser.h"

#include <string>

EdtBlkChooser::EdtBlkChooser(TComponent *owner, int32_t maxKind, int32_t minKind, const char *caption)
    : form_(std::make_unique<TEdtBlk>(owner, maxKind, minKind, TEdtBlk::kChooseMode)) {
  if (caption != nullptr) form_->Caption = caption;
}

void EdtBlkChooser::ShowModal() { form_->ShowModal(); }

bool EdtBlkChooser::Chosen() const { return form_->Chosen != 0; }

uint16_t EdtBlkChooser::ChosenId() const { return form_->ChosenId; }

BlockChooserFactory UserBlockChooser(TComponent *owner, const char *caption) {
  // The caption is copied: the factory may outlive the caller's text.
  const bool ownCaption = caption == nullptr;
  // A null caption is kept as the ownCaption flag rather than as text, so the chooser passes null
  // on and the dialog keeps its own title instead of an empty one.
  return [owner, ownCaption, text = std::string(ownCaption ? "" : caption)]() -> std::unique_ptr<BlockChooser> {
    return std::make_unique<EdtBlkChooser>(owner, kUserBlock, kUserBlock, ownCaption ? nullptr : text.c_str());
  };
}

BlockChooserFactory AnyBlockChooser(TComponent *owner) {
  return [owner]() -> std::unique_ptr<BlockChooser> {
    // The constructor takes the largest kind first, so kUserBlock bounds the range from above and
    // kMarketBlock from below.
    return std::make_unique<EdtBlkChooser>(owner, kUserBlock, kMarketBlock, nullptr);
  };
}
