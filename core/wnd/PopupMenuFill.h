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
// way after its OnClick ran (so that the handler can fill it). Returns the
// next free command id.
int FillPopupMenu(HMENU popup, TMenuItem *item, int firstId);

// Finds the entry numbered `id` among the descendants of `item` (numbered
// from `current` as FillPopupMenu numbers them) and fires its OnClick.
// 0 when it was found, otherwise the next free id.
int ClickMenuItemById(TMenuItem *item, int id, int current);
