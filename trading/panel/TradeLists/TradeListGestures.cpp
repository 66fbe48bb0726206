/*
 * Holds stateless helpers that the form applies to its lists: stop-column hit testing, quick-order
 * item choices, vertical caption placement and memo print planning. PlanMemoPrint carries the page
 * and y across lines and records each line's index and whether it was cut.
 */
#include "trading/panel/TradeLists/TradeListGestures.h"

#include <cmath>

int StopColumnAt(int x, const std::vector<int> &widths, int scrollX) {
  int left = -scrollX;
  // Only the first 11 columns are walked, because the stop columns are 9 and 10. A negative width
  // counts as 0. With every width 50 and no scroll, column 9 spans x 450 to 499.
  for (int i = 0; i < static_cast<int>(widths.size()) && i <= 10; ++i) {
    const int width = widths[static_cast<size_t>(i)] > 0 ? widths[static_cast<size_t>(i)] : 0;
    if ((i == 9 || i == 10) && x >= left && x < left + width) return i;
    left += width;
  }
  return -1;
}

int QuickOrderDirectionItem(char positionDirection) { return positionDirection == '2' ? 1 : 0; }

// rfind from position 0 is a prefix test on the date text.
int QuickOrderOffsetItem(const std::string &dateText) { return dateText.rfind("今", 0) == 0 ? 1 : 2; }

VerticalCaptionPlaces PlaceVerticalCaption(int width, int height) {
  // The block of two glyphs with their 5 px above and below: 36 px.
  const int top = (height - 36) / 2;
  return VerticalCaptionPlaces{(width - kVerticalGlyphSize) / 2, top + 5, top + 19};
}

std::vector<PrintedMemoLine> PlanMemoPrint(const std::vector<MemoLineExtent> &lines, int pageWidth, int pageHeight) {
  std::vector<PrintedMemoLine> printed;
  const int usableWidth = pageWidth - kMemoPrintMargin;
  const int pageEnd = pageHeight - kMemoPrintMargin;
  int page = 0;
  double y = kMemoPrintMargin;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    const MemoLineExtent &line = lines[static_cast<size_t>(i)];
    // The usableWidth test avoids a division by zero on a page narrower than the margin.
    const int wraps = usableWidth > 0 && line.width > 0 ? line.width / usableWidth : 0;
    const double advance = (wraps + 1.2) * (line.height > 0 ? line.height : 0);
    if (y + advance > pageEnd && y > kMemoPrintMargin) {
      ++page;
      y = kMemoPrintMargin;
    }
    const int top = static_cast<int>(y);
    // y stays a double but is truncated after each line that fits, so every top is a whole pixel.
    if (y + advance <= pageEnd) {
      y = std::trunc(y + advance);
      printed.push_back(PrintedMemoLine{i, page, top, static_cast<int>(y), false});
      continue;
    }
    // Taller than a whole page: cut at the page end; the next line starts
    // a new page.
    printed.push_back(PrintedMemoLine{i, page, top, pageEnd, true});
    y = pageEnd;
  }
  return printed;
}
