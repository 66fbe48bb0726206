// Turning a class-library menu-item tree into a window-layer popup menu and
// a chosen command id back into the item, for the menu bar's drop-down menus
// and the context menus of the main window and the charts.
//
// Command ids are consecutive over the visible entries, depth first: the
// entries of a submenu are numbered before the entry that opens it.
#pragma once

#include "platform/user/User32.h"

class TMenuItem;

// Appends the visible children of `item` to `popup`, numbering them from
// `firstId`; a child with children gets a submenu of its own, filled the same
// way. No OnClick runs while the menu is built. Returns the next free
// command id.
int FillPopupMenu(HMENU popup, TMenuItem *item, int firstId);

// Finds the entry numbered `id` among the descendants of `item` (numbered
// from `current` as FillPopupMenu numbers them) and fires its OnClick.
// 0 when it was found, otherwise the next free id.
int ClickMenuItemById(TMenuItem *item, int id, int current);

// Shows the visible children of `item` as a popup menu at a screen point
// for `owner` and waits for the choice (TrackPopupMenuEx with TPM_RETURNCMD
// and `flags`); the chosen entry, null when none was chosen. An entry that
// opens a submenu runs its OnClick as that submenu opens, and the submenu
// shows its entries as the handler left them; opening the popup runs none
// of them.
TMenuItem *TrackMenuItemPopup(TMenuItem *item, POINT at, HWND owner, UINT flags = 0);
