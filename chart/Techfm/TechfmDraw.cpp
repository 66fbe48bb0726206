/*
 * Implements the shared painting helpers. Two scope classes select a font or a pen into a device
 * context for their lifetime and put the previous state back when destroyed. The rest are one-call
 * wrappers for lines, text, fills and frames, and each font, pen or brush a helper creates is
 * deleted by that same helper.
 */
#include "chart/Techfm/TechfmDraw.h"

#include <cstring>

#include "core/env/SchemeFont.h"
#include "market/store/NamePrices.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"

namespace techfm_draw {

namespace {

// With underline the font is built here from the 1-based FontTable entry: style bit 1 gives bold,
// bit 2 italic and bit 8 strike-out. A negative height asks GDI for character height, not cell
// height. An entry outside 1 .. kFontCount yields null.
HFONT MakeFont(int fontEntry, bool underline) {
  if (!underline) return CreateSchemeFont(fontEntry);
  if (fontEntry < 1 || fontEntry > kFontCount) return nullptr;
  const FontRecord &f = FontTable[fontEntry - 1];
  const int weight = (f.style & 1) != 0 ? FW_BOLD : FW_NORMAL;
  return CreateFontA(-f.height, 0, 0, 0, weight, (f.style & 2) != 0, TRUE, (f.style & 8) != 0, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, f.face);
}

}  // namespace

TextScope::TextScope(HDC dc, int fontEntry, COLORREF colour, bool underline)
    : dc_(dc), font_(MakeFont(fontEntry, underline)) {
  // When no font could be made, the context keeps its current font and the destructor leaves it
  // alone.
  previousFont_ = font_ != nullptr ? SelectObject(dc_, HGDI(font_)) : nullptr;
  previousColour_ = SetTextColor(dc_, colour);
  previousMode_ = SetBkMode(dc_, TRANSPARENT);
}

// Restores in the reverse order of setting; the font is deleted only after the previous one is
// selected back, because GDI does not free a font still selected into a context.
TextScope::~TextScope() {
  SetBkMode(dc_, previousMode_);
  SetTextColor(dc_, previousColour_);
  if (font_ != nullptr) {
    SelectObject(dc_, previousFont_);
    DeleteObject(HGDI(font_));
  }
}

void TextScope::SetColour(COLORREF colour) { SetTextColor(dc_, colour); }

LineScope::LineScope(HDC dc, COLORREF colour, int style, int rop2)
    : dc_(dc), pen_(CreatePen(style, 1, colour)) {
  previousPen_ = SelectObject(dc_, HGDI(pen_));
  previousRop_ = SetROP2(dc_, rop2);
}

LineScope::~LineScope() {
  SetROP2(dc_, previousRop_);
  SelectObject(dc_, previousPen_);
  DeleteObject(HGDI(pen_));
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

void TextAt(HDC dc, int x, int y, const char *text) { TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text))); }

SIZE TextSize(HDC dc, const char *text) {
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  return size;
}

void Fill(HDC dc, const RECT &rect, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rect, brush);
  DeleteObject(HGDI(brush));
}

void Frame(HDC dc, const RECT &rect, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FrameRect(dc, &rect, brush);
  DeleteObject(HGDI(brush));
}

double PriceDivisor(const StkNameRecord *record) { return static_cast<double>(::PriceDivisor(record)); }

}  // namespace techfm_draw
