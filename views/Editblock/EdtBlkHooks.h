// What the block dialog's edit modes need from outside the views: the
// user-block editor (a quote-table dialog the views cannot include), the
// rebuild of the main window's user-block menu, the views' notice of a
// changed block and the main window that hears of a deleted one. The main
// window fills them; with one missing that step is skipped.
#pragma once

#include <cstdint>
#include <functional>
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

struct EdtBlkHooks {
  // Shows the editor modally on block id n (-1: a new block); true with the
  // result filled when the user confirmed it.
  std::function<bool(TComponent *owner, int32_t n, EditedUserBlock &result)> editBlock;
  std::function<void()> buildUserBlockMenu;
  // Tells every pane that the block changed.
  std::function<void(int32_t blockId)> blockChanged;
  // The window that gets the block-deleted message.
  std::function<HWND()> mainWindow;
};

// The process-wide hooks (empty until the main window sets them).
EdtBlkHooks &GetEdtBlkHooks();
