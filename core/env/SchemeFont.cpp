#include "core/env/SchemeFont.h"

#include "core/env/ColorFont.h"
#include "platform/gdi/Text.h"

HFONT CreateSchemeFont(int n) {
  if (n < 1 || n > kFontCount) return nullptr;
  const FontRecord &f = FontTable[n - 1];
  const int weight = (f.style & 1) != 0 ? FW_BOLD : FW_NORMAL;
  return CreateFontA(-f.height, 0, 0, 0, weight, (f.style & 2) != 0, (f.style & 4) != 0, (f.style & 8) != 0,
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, f.face);
}
