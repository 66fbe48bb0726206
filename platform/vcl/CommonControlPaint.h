// Small painting helpers shared by the common controls (tabs, trees, tool
// and status bars, up-downs, date fields).
#pragma once

#include "platform/user/User32.h"
#include "platform/vcl/Graphics.h"

// Fills a rectangle with one colour.
void FillSolid(HDC dc, const RECT &r, COLORREF color);
// The size of a one-line text in a font.
SIZE TextExtent(TFont *font, const AnsiString &text);
// The line height of a font.
int FontLineHeight(TFont *font);
// Draws text with DrawTextA in the font and colour, transparently; the DC's
// font, colour and background mode are restored.
void DrawTextIn(HDC dc, TFont *font, const AnsiString &text, RECT r, UINT flags, COLORREF color);
