/*
 * Lays the query page's lines on pages in one top-down pass. The current page and y carry over
 * from line to line, so each placement depends on the previous line's bottom.
 */
#include "trading/panel/PanelTree/PrintPages.h"

namespace printpages {

std::vector<PlacedLine> PlaceLines(const std::vector<LineSize> &lines, int pageWidth, int pageHeight) {
  std::vector<PlacedLine> placed;
  const int printableWidth = pageWidth - kMargin;
  const int end = pageHeight - kMargin;
  // Both margins are subtracted from each dimension, so a page whose size is not above two margins
  // places nothing.
  if (printableWidth <= kMargin || end <= kMargin) return placed;
  int page = 0;
  int y = kMargin;
  for (const LineSize &line : lines) {
    // With a printable width of 1800, width 4000 gives 2 wraps; at height 50 the advance is (2 +
    // 1.2) × 50 = 160.
    const int wraps = line.width > 0 ? line.width / printableWidth : 0;
    const double advance = (wraps + 1.2) * (line.height > 0 ? line.height : 0);
    // A line already at the top of a page does not move on, so a line taller than the page is cut
    // instead of being moved without end.
    if (y + advance > end && y > kMargin) {
      ++page;
      y = kMargin;
    }
    if (y + advance > end) {
      // Taller than a page: cut at the page end; the next line starts a page.
      placed.push_back({page, y, end});
      y = end;
      continue;
    }
    // The fraction is dropped: y 200 plus an advance of 60.5 gives 260.
    const int next = static_cast<int>(y + advance);
    placed.push_back({page, y, next});
    y = next;
  }
  return placed;
}

}  // namespace printpages
