/*
 * Paints an empty pane. It fills the whole client area with the view background, then draws the
 * hint text in the background's bitwise inverse. The text is measured first and then drawn in the
 * same rectangle, and a frame is drawn 5 pixels around it.
 */
#include "views/base/EmptyPaneHint.h"

#include <cstring>

#include "core/env/ColorFont.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Text.h"

namespace {

void FillWith(HDC dc, const RECT &r, COLORREF colour, bool frame) {
  HBRUSH brush = CreateSolidBrush(colour);
  if (frame) {
    FrameRect(dc, &r, brush);
  } else {
    FillRect(dc, &r, brush);
  }
  DeleteObject(reinterpret_cast<HGDIOBJ>(brush));
}

RECT HintTextRect(int clientWidth) {
  return RECT{15, 15, clientWidth >= 181 ? 150 : clientWidth - 30, 40};
}

}  // namespace

RECT PaintEmptyPaneHint(HDC dc, int clientWidth, int clientHeight) {
  const auto background = static_cast<COLORREF>(ColorTable[0]);
  // Inverting only the low 24 bits keeps a plain RGB value; a background of 0x000000 gives ink
  // 0xFFFFFF.
  const COLORREF ink = ~background & 0xFFFFFF;
  FillWith(dc, RECT{0, 0, clientWidth, clientHeight}, background, false);
  SetTextColor(dc, ink);
  SetBkMode(dc, TRANSPARENT);
  RECT text = HintTextRect(clientWidth);
  const int length = static_cast<int>(std::strlen(kEmptyPaneHint));
  // DT_CALCRECT draws nothing; it fits text to the wrapped words, so the drawn text and the frame
  // match them.
  DrawTextA(dc, kEmptyPaneHint, length, &text, DT_CALCRECT | DT_WORDBREAK);
  DrawTextA(dc, kEmptyPaneHint, length, &text, DT_WORDBREAK);
  InflateRect(&text, 5, 5);
  FillWith(dc, text, ink, true);
  return text;
}
