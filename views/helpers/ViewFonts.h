// The fonts every view selects when it paints, shared by all views: made
// from the current font scheme (FONT03-FONT05) and remade whenever fonts or
// colours change.
#pragma once

#include <cstdint>

#include "platform/gdi/GdiTypes.h"

extern HFONT ViewFont1;       // from FONT03
extern HFONT ViewFont2;       // from FONT04
extern HFONT ViewFont3;       // from FONT05
extern HFONT ViewFontZoomed;  // FONT05 enlarged by defui.ini UI/BSZoom1, or ViewFont3 itself

// Deletes the four shared fonts (the zoomed one only when it is not
// ViewFont3) and makes them again from the font table and defui.ini
// section UI key BSZoom1 (default 0).
void CreateViewFonts();

// Replaces ViewFontZoomed for a zoom step: a zoom of 0 or less makes it
// ViewFont3; otherwise a new font from FONT05 that many pixels higher. The
// old zoomed font is deleted unless it is ViewFont3.
void CreateZoomedViewFont(int32_t zoom);
