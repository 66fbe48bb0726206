/*
 * Small GDI painting helpers: a solid fill, text measurement against the screen DC, and
 * transparent text drawing. The text helpers select the font into the DC and select the old object
 * back before they return, so a DC passed in by a caller keeps its state.
 */
#include "platform/vcl/CommonControlPaint.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Text.h"

void FillSolid(HDC dc, const RECT &r, COLORREF color) {
  HBRUSH b = CreateSolidBrush(color);
  FillRect(dc, &r, b);
  DeleteObject(reinterpret_cast<HGDIOBJ>(b));
}

SIZE TextExtent(TFont *font, const AnsiString &text) {
  // Measures against the screen DC, so the result does not depend on any control's window
  // existing.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(static_cast<HFONT>(font->Handle)));
  SIZE s{0, 0};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &s);
  // An empty text takes the font's line height as its height, so an empty caption still measures
  // as one line.
  if (text.empty()) {
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    s.cy = tm.tmHeight;
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return s;
}

int FontLineHeight(TFont *font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(static_cast<HFONT>(font->Handle)));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return tm.tmHeight;
}

void DrawTextIn(HDC dc, TFont *font, const AnsiString &text, RECT r, UINT flags, COLORREF color) {
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(static_cast<HFONT>(font->Handle)));
  int mode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldColor = SetTextColor(dc, color);
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
  SetTextColor(dc, oldColor);
  SetBkMode(dc, mode);
  SelectObject(dc, old);
}
