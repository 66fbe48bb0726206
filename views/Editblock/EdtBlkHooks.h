// What the block dialog's edit modes need from outside the views: the
// user-block editor (a quote-table dialog the views cannot include), the
// rebuild of the main window's user-block menu, the views' notice of a
// changed block and the main window that hears of a deleted one. The main
// window implements the host and installs it while it exists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "market/blocks/BlockGroup.h"
#include "platform/kernel/WinTypes.h"

class TComponent;

// The editor's result: name, block kind and members (positions 0, 1, 2, ...).
struct EditedUserBlock {
  std::string name;
  uint8_t blockKind = kUserBlock;
  std::vector<BLKSTKPTR> members;
};

class EdtBlkHost {
 public:
  virtual ~EdtBlkHost() = default;
  // Shows the editor modally on block id n (-1: a new block); true with the
  // result filled when the user confirmed it.
  virtual bool EditBlock(TComponent *owner, int32_t n, EditedUserBlock &result) = 0;
  // Rebuilds the main window's user-block menu.
  virtual void BuildUserBlockMenu() = 0;
  // Tells every pane that the block changed.
  virtual void BlockChanged(int32_t blockId) = 0;
  // The window that gets the block-deleted message.
  virtual HWND MainWindow() = 0;
};

// The process-wide host (null: none installed) and its installation.
EdtBlkHost *GetEdtBlkHost();
void SetEdtBlkHost(EdtBlkHost *host);
