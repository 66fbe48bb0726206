// The look of a message box: the classic raised frame, a caption band in
// the active caption colours with the title, the icon of its kind, the
// text, and the built-in push buttons used when no other layer makes them.
#pragma once

#include "platform/user/MessageBoxLayout.h"

// The face colour behind the text (COLOR_BTNFACE) and the text's colour.
COLORREF MessageBoxFaceColor();
COLORREF MessageBoxTextColor();

// Paints the box (not its buttons) in its client coordinates.
void PaintMessageBox(HDC dc, const MessageBoxLayout &layout, const char *text, const char *caption,
                     UINT type);

// Draws the message text into `r` as the box does: its font and colour,
// no background.
void DrawMessageBoxText(HDC dc, const char *text, RECT r);

// Draws the icon of kind MessageBoxIconOf(type) in the square `r`.
void DrawMessageBoxIcon(HDC dc, const RECT &r, UINT icon);

// A built-in push button of size r: raised face, the caption with its access
// key underlined, a dark ring when it is the default, a dotted focus ring
// inside when it has the focus, sunken while pressed.
void PaintMessageBoxButton(HDC dc, RECT r, const char *caption, bool isDefault, bool focused, bool pushed);
