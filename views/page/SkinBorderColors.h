// The page's border colours from the main window's skin: section Color of
// skin.ini in the skin folder, keys ActiveSubWndBorder, SubWndBorder and
// SubWndBorderInner, each an integer (COLORREF) with default 0.
#pragma once

#include "views/page/PaneBorders.h"

PaneBorderColors ReadSkinBorderColors();
