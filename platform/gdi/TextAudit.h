// A test setting of the text output: with the environment variable
// ZK_TEXT_AUDIT naming a file, every text the drawing layer paints is
// checked before its glyphs go down, and each text a reader would miss is
// appended to that file as one line, once per process:
//   faint  the text colour's contrast with the colour beneath it (the
//          background box of an opaque text, else the colour most of the
//          text's cell holds) is below 3:1;
//   cut    the text's ink is partly outside the target or the clip
//          rectangle of the call (the cell or control it belongs to) at the
//          left, the right or the top while most of it shows; the DC's clip,
//          which a repaint of a part narrows, does not count; a text mostly
//          hidden (a row scrolled away) or cut only at the bottom (the last
//          row of a list that goes on below) is not reported.
// The line: reason, text (UTF-8), text colour and background as #RRGGBB,
// the contrast ratio, the ink box in target coordinates (x,y,w,h), the
// visible part's size (w,h), tab-separated. Turned text is not checked.
#pragma once

#include <string>

#include "platform/gdi/GdiTypes.h"

// The contrast ratio of two colours by their relative luminance, 1 to 21.
double ContrastRatio(COLORREF a, COLORREF b);

// The audit's file; empty when the setting is off. Read once.
const std::string &TextAuditFile();

// For the test of the audit itself: the file to write to from now on
// (empty switches the audit off), and forgets what was reported.
void SetTextAuditFile(const std::string &path);
