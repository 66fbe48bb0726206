// The geometry and choices around the trading panel's lists that the form
// applies: the stop columns under a click, the order-panel items a
// position row selects in the quick-order layout, the places of the two
// glyphs of a vertical button caption, and the pages of the printed query
// memo.
#pragma once

#include <string>
#include <vector>

// The stop column (9 止损/数量 or 10 止盈/数量) whose header span holds
// the client x of a click, the columns laid from 0 and scrolled left by
// scrollX; -1 for any other place.
int StopColumnAt(int x, const std::vector<int> &columnWidths, int scrollX);

// The quick-order page's direction item for a position row: 1 ("3.卖出")
// for a long position, else 0; its offset item: 1 ("2.转今") when the date
// text begins with "今", else 2.
int QuickOrderDirectionItem(char positionDirection);
int QuickOrderOffsetItem(const std::string &dateText);

// The tops of the two glyphs of a vertical caption (the first two bytes at
// 5 px and the next two at 19 px below the centred top of the two-glyph
// block) and their left edge, centred for a 12 px glyph.
struct VerticalCaptionPlaces {
  int left;
  int firstTop;
  int secondTop;
};
inline constexpr int kVerticalGlyphSize = 12;
VerticalCaptionPlaces PlaceVerticalCaption(int width, int height);

// The printed query memo: each line starts at x = margin; its advance is
// (n + 1.2) × its text height, n being its text width over the page width
// less the margin (whole lines it wraps onto). A line that does not fit
// below y goes to a new page at y = margin. A line taller than a whole
// page's printable height is printed cut at the page end.
inline constexpr int kMemoPrintMargin = 200;
struct MemoLineExtent {
  int width;
  int height;
};
struct PrintedMemoLine {
  int line;    // index of the memo line
  int page;    // from 0
  int top;     // y of the line on its page
  int bottom;  // where its advance ends (the page end for a cut line)
  bool cut;
};
std::vector<PrintedMemoLine> PlanMemoPrint(const std::vector<MemoLineExtent> &lines, int pageWidth, int pageHeight);
