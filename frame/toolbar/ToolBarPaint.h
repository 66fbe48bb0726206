// The main window's tool bar drawn from the skin: the bar's vertical
// gradient, the rounded highlight of a hot, pressed or checked button and
// the button's glyph cut out of the skin's glyph strip with the mask colour
// left transparent; and the plain fill of the panel beside the page bar.
#pragma once

#include "platform/gdi/GdiTypes.h"

namespace toolbarpaint {

// The skin values the painting reads.
struct ToolBarSkin {
  COLORREF top = 0xFFFFFF;             // gradient at the top row
  COLORREF bottom = 0xFFFFFF;          // gradient at the last row
  COLORREF mask = 0xFFFFFF;            // transparent colour of the glyphs
  COLORREF hotBackground = 13041111;   // highlight fill
  COLORREF border = 0;                 // highlight outline
  HBITMAP glyphs = nullptr;            // glyphs side by side; null: none
  int glyphWidth = 16;
  int glyphHeight = 16;
};

// What the bar tells of one button.
struct ButtonLook {
  bool highlighted = false;  // pressed, checked, hot or under the pointer
  bool pressed = false;      // held down: the glyph moves one pixel
  int image = -1;            // glyph index; negative: none
};

// The colour of row `row` (0-based) of a gradient of `rows` rows: each
// channel is the top value less the truncated part of its way to the
// bottom value.
COLORREF GradientRow(COLORREF top, COLORREF bottom, int row, int rows);
// One-pixel rows across the rectangle, top to bottom.
void PaintGradient(HDC dc, const RECT &rect, COLORREF top, COLORREF bottom);
// Where a glyph stands in a button: centred, halves rounded down, one pixel
// right and down while pressed.
POINT GlyphOrigin(const RECT &button, int glyphWidth, int glyphHeight, bool pressed);
// The highlight when asked, then the glyph.
void PaintButton(HDC dc, const RECT &button, const ButtonLook &look, const ToolBarSkin &skin);
void FillSolid(HDC dc, const RECT &rect, COLORREF color);

}  // namespace toolbarpaint
