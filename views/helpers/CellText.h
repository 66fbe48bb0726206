// Text in a cell of a view: placed by alignment inside the cell, or "***"
// when the cell is too small for it. The view base offers both as members.
#pragma once

#include "platform/gdi/GdiTypes.h"

// Alignments: 0 centre, 2 right (or bottom), any other value left (or top).
constexpr int kCellAlignCentre = 0;
constexpr int kCellAlignNear = 1;
constexpr int kCellAlignFar = 2;

// Draws the text in the DC's font and colours, 3 pixels in from the aligned
// edge (centred: half the free space, rounded toward zero). A cell narrower
// than the text width + 6 or lower than its height + 6 gets "***" at
// left + 2, top + 2 instead. With `fill`, that rectangle is filled with the
// DC's background colour first, in the same call as the text.
void DrawCellText(HDC dc, const RECT &rect, const char *text, int hAlign, int vAlign,
                  const RECT *fill = nullptr);

// Draws text1, " / " and text2 side by side as one text of DrawCellText:
// text1 in colour1, the separator in COLOR47, text2 in colour2. The width
// test takes the three widths together; the height test and the vertical
// place follow text1. The DC's text colour is restored afterwards. `fill`
// as for DrawCellText.
void DrawPairText(HDC dc, const RECT &rect, COLORREF colour1, COLORREF colour2, const char *text1,
                  const char *text2, int hAlign, int vAlign, const RECT *fill = nullptr);
