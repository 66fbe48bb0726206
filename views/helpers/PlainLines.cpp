/*
 * Paints a whole view as a filled background with text lines stacked down it; the view font is
 * selected only while the lines are drawn and the old font is put back.
 */
#include "views/helpers/PlainLines.h"

#include "core/env/ColorFont.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"
#include "views/helpers/ViewFonts.h"

void PaintPlainLines(HDC dc, const RECT &client, int left, int top, int lineHeight,
                     const std::vector<std::string> &lines) {
  const auto background = static_cast<COLORREF>(ColorTable[0]);
  HBRUSH brush = CreateSolidBrush(background);
  FillRect(dc, &client, brush);
  // The brush is needed only for this fill and is deleted at once.
  DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
  HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(ViewFont1));
  // Inverting the RGB bits gives the opposite colour: a 0x000000 background yields 0xFFFFFF text.
  SetTextColor(dc, ~background & 0xFFFFFF);
  SetBkMode(dc, TRANSPARENT);
  int y = top;
  for (const std::string &line : lines) {
    TextOutA(dc, left, y, line.c_str(), static_cast<int>(line.size()));
    y += lineHeight;
  }
  SelectObject(dc, oldFont);
}
