// The geometry and the small rules of the F10 view: where the header's
// cells and line lie for a form width, which title or stepping cell a click
// hits, the text pane's place and right indent, the name a saved text gets,
// the address a clicked link opens and the printed line advance.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/gdi/GdiTypes.h"

namespace f10layout {

// Below this form width the header takes a second band with a hint.
inline constexpr int kWideForm = 810;
// The text column the right indent keeps, in pixels of the pane.
inline constexpr int kTextColumn = 782;
// A new indent is applied only when it differs from the current one by at
// least this much, so that resizing does not refill the text on every step.
inline constexpr int kIndentStep = 5;
// Links of this length or longer are refused.
inline constexpr int kLongLink = 512;

// Title columns of the header: min(8, (width - 210) / 75), the division
// truncating toward zero.
int TitleColumns(int formWidth);
// The y of the header's line: 56, or 80 below the wide width.
int HeaderLineY(int formWidth);
// The text pane in the form's client area (width W, height H).
RECT TextPaneRect(int clientWidth, int clientHeight);
// The indent to apply to a pane of this width with the current indent in
// place, or nothing when the current one stays.
std::optional<int> RightIndentFor(int paneWidth, int currentIndent);

// The frames of title cell (row, column), of the two name cells and of the
// two stepping cells (row 0 previous, row 1 next).
RECT TitleFrame(int row, int column);
RECT NameFrame(int row);
RECT StepFrame(int row, int columns);
// Where title (row, column) and the stepping texts are drawn.
RECT TitleTextRect(int row, int column);
RECT StepTextRect(int row, int columns);

// The title index a click hits (k + columns * r), -1 when it hits no title
// cell.
int TitleHit(int x, int y, int columns);
// -1 for the previous stepping cell, 1 for the next, 0 for neither.
int StepHit(int x, int y, int columns);

// A title cut to at most 8 bytes on a character boundary.
std::string TitleCellText(const char *title);

// The chosen save name with ".txt" appended when its last path component
// has no '.'.
std::string SaveFileName(const std::string &chosen);

// The address a clicked link opens: "www." gets "http://" in front; empty
// when the result is not an http or https address.
std::string LinkAddress(const std::string &link);

// The printed y after a line of text extent (width, height) at y on a page
// of this width: trunc((width div (pageWidth - 200) + 1.2) * height + y).
int PrintAdvance(int y, int width, int height, int pageWidth);

}  // namespace f10layout
