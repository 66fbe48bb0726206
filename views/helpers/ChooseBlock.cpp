/*
 * Runs the add-to-block flow. A chooser from the caller's factory is shown modally while both view
 * flags are up. The chosen block gets the instrument and the user blocks are saved, then the ready
 * panes are told.
 */
#include "views/helpers/ChooseBlock.h"

#include "market/blocks/BlockGroup.h"
#include "views/helpers/ViewFlags.h"

namespace {

constexpr int32_t kEventBlockChanged = 10;

// Both flags raised while the chooser is up, lowered however it ends.
class ModalFlags {
 public:
  // Sets both flags when made and clears both when destroyed, without restoring earlier values,
  // unlike ModalDialogOpenScope.
  ModalFlags() { KeyRouterPaused = ModalDialogOpen = true; }
  ~ModalFlags() { KeyRouterPaused = ModalDialogOpen = false; }
  ModalFlags(const ModalFlags &) = delete;
  ModalFlags &operator=(const ModalFlags &) = delete;
};

bool IsMember(const BlockRecord &block, const STKPTR &instrument) {
  for (uint16_t i = 0; i < block.count; ++i) {
    const BLKSTKPTR &m = block.members[i];
    if (m.market == instrument.market && m.index == instrument.index) return true;
  }
  return false;
}

}  // namespace

bool AppendToBlock(BlockRecord *block, const STKPTR &instrument) {
  if (block == nullptr || block->members == nullptr || instrument.GetNameRecord() == nullptr) return false;
  if (block->count >= kMaxBlockMembers || IsMember(*block, instrument)) return false;
  BLKSTKPTR &m = block->members[block->count];
  // Resets the slot so that every field not set below is zero.
  m = BLKSTKPTR{};
  m.market = instrument.market;
  m.kind = instrument.kind;
  m.index = instrument.index;
  m.position = block->count;
  ++block->count;
  return true;
}

void ChooseBlock(const BlockChooserFactory &openChooser, const STKPTR &instrument, PaneBroadcast &panes) {
  std::unique_ptr<BlockChooser> chooser = openChooser ? openChooser() : nullptr;
  if (!chooser) return;
  {
    ModalFlags flags;
    chooser->ShowModal();
  }
  if (!chooser->Chosen()) return;
  const uint16_t blockId = chooser->ChosenId();
  if (AppendToBlock(FindBlockById(blockId), instrument)) SaveUserBlocks();
  // The chooser is destroyed, which closes it, before the panes are told.
  chooser.reset();
  panes.NotifyReadyPanes(kEventBlockChanged, instrument, blockId, 0);
}
