#include "formula/draw/PaneTools.h"

#include "core/env/SchemeFont.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"

PenScope::PenScope(HDC dc, int width, COLORREF colour)
    : dc_(dc), pen_(CreatePen(PS_SOLID, width, colour)), previous_(SelectObject(dc, HGDI(pen_))) {}

PenScope::~PenScope() {
  SelectObject(dc_, previous_);
  DeleteObject(HGDI(pen_));
}

PaneTextScope::PaneTextScope(HDC dc) : dc_(dc), font_(CreateSchemeFont(6)) {
  previousFont_ = font_ != nullptr ? SelectObject(dc_, HGDI(font_)) : nullptr;
  previousColour_ = SetTextColor(dc_, SchemeColour(13));
}

PaneTextScope::~PaneTextScope() {
  SetTextColor(dc_, previousColour_);
  if (previousFont_ != nullptr) SelectObject(dc_, previousFont_);
  if (font_ != nullptr) DeleteObject(HGDI(font_));
}
