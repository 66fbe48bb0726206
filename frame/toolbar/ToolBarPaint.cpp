/*
 * Paints toolbar buttons with GDI. PaintButton draws the rounded hot background when the button is
 * highlighted, then the button's glyph, cut from one horizontal strip of equal-width images with
 * the skin's mask colour left out. GradientRow and PaintGradient shade a rectangle row by row
 * between two colours.
 */
#include "frame/toolbar/ToolBarPaint.h"

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"

namespace toolbarpaint {

namespace {

int Channel(COLORREF color, int shift) { return static_cast<int>((color >> shift) & 0xFF); }

// Halving that rounds toward minus infinity.
int FloorHalf(int value) { return value >= 0 ? value / 2 : -((1 - value) / 2); }

void PaintHighlight(HDC dc, const RECT &button, const ToolBarSkin &skin) {
  HBRUSH brush = CreateSolidBrush(skin.hotBackground);
  HPEN pen = CreatePen(PS_SOLID, 1, skin.border);
  HGDIOBJ oldBrush = SelectObject(dc, HGDI(brush));
  HGDIOBJ oldPen = SelectObject(dc, HGDI(pen));
  RoundRect(dc, button.left, button.top, button.right, button.bottom, 5, 5);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(HGDI(pen));
  DeleteObject(HGDI(brush));
}

void PaintGlyph(HDC dc, const RECT &button, const ButtonLook &look, const ToolBarSkin &skin) {
  // image indexes the strip: image 3 starts at 3 * glyphWidth.
  if (skin.glyphs == nullptr || look.image < 0 || skin.glyphWidth <= 0 || skin.glyphHeight <= 0) return;
  const POINT at = GlyphOrigin(button, skin.glyphWidth, skin.glyphHeight, look.pressed);
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, HGDI(skin.glyphs));
  TransparentBlt(dc, at.x, at.y, skin.glyphWidth, skin.glyphHeight, source, skin.glyphWidth * look.image, 0,
                 skin.glyphWidth, skin.glyphHeight, skin.mask);
  SelectObject(source, old);
  DeleteDC(source);
}

}  // namespace

COLORREF GradientRow(COLORREF top, COLORREF bottom, int row, int rows) {
  // span keeps a one-row fill from dividing by zero. With more than one row, the last row gets
  // exactly the bottom colour. Example: a channel going from 200 to 100 over 5 rows gives 200,
  // 175, 150, 125, 100.
  const int span = rows > 1 ? rows - 1 : 1;
  COLORREF out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int a = Channel(top, shift);
    const int b = Channel(bottom, shift);
    const int c = a - (a - b) * row / span;
    out |= static_cast<COLORREF>(c & 0xFF) << shift;
  }
  return out;
}

void PaintGradient(HDC dc, const RECT &rect, COLORREF top, COLORREF bottom) {
  const int rows = rect.bottom - rect.top;
  for (int y = rect.top; y < rect.bottom; ++y) {
    const RECT line{rect.left, y, rect.right, y + 1};
    FillSolid(dc, line, GradientRow(top, bottom, y - rect.top, rows));
  }
}

POINT GlyphOrigin(const RECT &button, int glyphWidth, int glyphHeight, bool pressed) {
  // The glyph is centred by halving the summed edges. The +1 puts an odd spare pixel above the
  // glyph. Example: for a button 0..25 and a 16-pixel glyph, x is floor(9/2) = 4 and y is
  // floor(10/2) = 5. When pressed, the glyph moves one pixel right and down.
  POINT at{FloorHalf(button.left + button.right - glyphWidth), FloorHalf(button.top + button.bottom - glyphHeight + 1)};
  if (pressed) {
    ++at.x;
    ++at.y;
  }
  return at;
}

void PaintButton(HDC dc, const RECT &button, const ButtonLook &look, const ToolBarSkin &skin) {
  if (look.highlighted) PaintHighlight(dc, button, skin);
  PaintGlyph(dc, button, look, skin);
}

void FillSolid(HDC dc, const RECT &rect, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &rect, brush);
  DeleteObject(HGDI(brush));
}

}  // namespace toolbarpaint
