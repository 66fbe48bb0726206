// The skin of the menu bar: which skin folder is in use and loading it.
//
// A skin folder .\skin\<layout>\<index>\ holds skin.ini and the bitmaps
// lefttop.bmp, righttop.bmp, minnormal.bmp, maxnormal.bmp, restorenormal.bmp
// and closenormal.bmp. The layout number also tells the main window where its
// toolbar goes (0 at the left, 1 on top).
#pragma once

#include <string>

#include "platform/gdi/GdiTypes.h"

class EMenuBar;

// The skin selection, process-wide; set by ReadSkinSelection.
extern int SkinLayout;
extern int SkinIndex;

// Reads "Layout" and "Skin" of section "UI" of defui.ini (user file first,
// default 1 each); when that skin folder has no skin.ini, both become 0.
void ReadSkinSelection();

// ".\skin\<SkinLayout>\<SkinIndex>\".
std::string SkinFolder();

// The skinned popup menus' colours named by a skin.
struct SkinMenuColors {
  COLORREF dark;
  COLORREF light;
};

// Loads the current skin folder into the bar: the six bitmaps (a missing
// file leaves a null handle), the colours and the fonts of skin.ini; then
// makes the bar rebuild its background at the next paint and invalidates it.
// Returns "MenuDark" and "MenuLight" of section "Color" for the skinned popup
// menus. The caller sizes the bar's panel to the left-top bitmap's height,
// then calls EMenuBar::RecalcItems (the menu font may have changed).
SkinMenuColors LoadMenuBarSkin(EMenuBar &bar);
