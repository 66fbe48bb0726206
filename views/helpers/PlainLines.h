// Lines of plain text on a view's background: what the stand-in views show
// until their view is built.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"

// Fills the client rectangle with the view background (colour-table entry
// 0) and writes the lines from (left, top), one every lineHeight pixels, in
// the title font and the background's opposite colour.
void PaintPlainLines(HDC dc, const RECT &client, int left, int top, int lineHeight,
                     const std::vector<std::string> &lines);
