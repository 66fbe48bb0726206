// The add-to-block command shared by the views: the user picks a block and
// the instrument joins it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "market/store/STKPTR.h"

// The block chooser dialog in its choosing mode (caption "选择板块", the new
// and modify buttons hidden). Destroying it closes it.
class BlockChooser {
 public:
  virtual ~BlockChooser() = default;
  // Shows the dialog modally until the user closes it.
  virtual void ShowModal() = 0;
  // After ShowModal: whether a block was chosen, and its id.
  virtual bool Chosen() const = 0;
  virtual uint16_t ChosenId() const = 0;
};

// Opens a chooser; null when none can be made.
using BlockChooserFactory = std::function<std::unique_ptr<BlockChooser>()>;

// The ready panes of the current page, which hear of changes as view
// events (code, instrument, param, data).
class PaneBroadcast {
 public:
  virtual ~PaneBroadcast() = default;
  virtual void NotifyReadyPanes(int32_t code, const STKPTR &instrument, int32_t param, int32_t data) = 0;
};

struct BlockRecord;

// Appends the instrument to the block (member position = the old count,
// holder fields 0) unless it is a member already (same market and
// instrument index), the block holds 7168 members, or the handle names no
// instrument; true when it was appended. The caller saves the user blocks.
bool AppendToBlock(BlockRecord *block, const STKPTR &instrument);

// Shows a chooser with KeyRouterPaused and ModalDialogOpen set, both cleared
// when it closes. When a block was chosen, appends the instrument to it
// unless it is a member already or the block holds 7168 members, saves the
// user blocks after an append, and tells every ready pane with event 10
// (the instrument, the block id, 0), added or not. Nothing is appended for
// a handle that names no instrument.
void ChooseBlock(const BlockChooserFactory &openChooser, const STKPTR &instrument, PaneBroadcast &panes);
