// Placing the query page's lines on printed pages: each line takes as many
// text lines as its width needs across the printable width, plus a fifth of
// a line; a line that does not fit goes to the next page, and a line taller
// than a whole page is cut at the page end instead of being tried again.
#pragma once

#include <vector>

namespace printpages {

inline constexpr int kMargin = 200;

struct LineSize {
  int width;   // the line's text width
  int height;  // the height of one text line
};

struct PlacedLine {
  int page;    // from 0
  int y;       // top of the line
  int bottom;  // where its space ends (the page end for a cut line)
  friend bool operator==(const PlacedLine &, const PlacedLine &) = default;
};

// One placement per line, in order; nothing for a page too small to print
// on (page width or height not above two margins).
std::vector<PlacedLine> PlaceLines(const std::vector<LineSize> &lines, int pageWidth, int pageHeight);

}  // namespace printpages
