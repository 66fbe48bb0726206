/*
 * Works out the F10 view's pixel geometry and a few small text rules. Title cells sit in two rows
 * at a 75-pixel pitch from x 95, and the stepping cells sit after the last title column at 105 +
 * 75 · columns. The hit tests use the same rectangles and bands as the drawing, so a click lands
 * on the cell whose text is drawn there. The save name, the link address and the title cut work on
 * GBK or plain byte strings.
 */
#include "info/F10Layout.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "platform/kernel/Gbk.h"
#include "platform/kernel/SafeOpener.h"

namespace f10layout {

namespace {

constexpr int kTitleLeft = 95;
constexpr int kCellPitch = 75;
constexpr int kStepLeft = 105;
constexpr int kHeaderTop = 64;
constexpr int kNarrowBand = 24;
constexpr int kTextLeft = 12;
constexpr int kPrintMargin = 200;

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Where the last path component of a GBK path starts: after the last
// backslash or slash that is not the trail byte of a double-byte character.
size_t LastComponentStart(const std::string &path) {
  // A lead byte at the last position has no trail byte and is looked at as a single byte.
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    // A GBK trail byte can be 0x5C, the backslash, so it is skipped with its lead byte and never
    // taken for a separator.
    if (IsLeadByte(c) && i + 1 < path.size()) {
      ++i;
    } else if (c == '\\' || c == '/') {
      start = i + 1;
    }
  }
  return start;
}

}  // namespace

// Example: a width of 810 gives (810 - 210) / 75 = 8 columns and 500 gives 3; a width of 100 gives
// -110 / 75 = -1, and TitleHit then finds no cell.
int TitleColumns(int formWidth) { return std::min(8, (formWidth - 210) / kCellPitch); }

int HeaderLineY(int formWidth) { return formWidth < kWideForm ? 80 : 56; }

RECT TextPaneRect(int clientWidth, int clientHeight) {
  // Example: a client of 700 × 400 (narrow) gives h = 400 - 64 - 24 = 312 and a top of 88; at 900
  // × 400 the top is 64. A client too short makes h 0, an empty pane at the bottom.
  int h = clientHeight - kHeaderTop;
  if (clientWidth < kWideForm) h -= kNarrowBand;
  h = std::max(h, 0);
  return RECT{kTextLeft, clientHeight - h, clientWidth, clientHeight};
}

std::optional<int> RightIndentFor(int paneWidth, int currentIndent) {
  if (paneWidth < kTextColumn) {
    if (currentIndent != 0) return 0;
    return std::nullopt;
  }
  // Example: a pane 850 wide gives (850 - 782) * 25 / 34 = 50; a current indent of 47 (difference
  // 3) stays, and 44 (difference 6) is replaced by 50.
  const int wanted = (paneWidth - kTextColumn) * 25 / 34;
  if (std::abs(wanted - currentIndent) >= kIndentStep) return wanted;
  return std::nullopt;
}

RECT TitleFrame(int row, int column) {
  const int left = kTitleLeft + kCellPitch * column;
  // The frames are 76 wide, one more than the pitch, and the rows overlap at y 25 to 26, so
  // neighbouring frames share their border lines.
  return row == 0 ? RECT{left, 2, left + 76, 26} : RECT{left, 25, left + 76, 50};
}

RECT NameFrame(int row) { return row == 0 ? RECT{10, 2, 85, 26} : RECT{10, 25, 85, 50}; }

RECT StepFrame(int row, int columns) {
  const int left = kStepLeft + kCellPitch * columns;
  return row == 0 ? RECT{left, 2, left + 85, 26} : RECT{left, 25, left + 85, 50};
}

RECT TitleTextRect(int row, int column) {
  const int left = kTitleLeft + kCellPitch * column;
  return RECT{left, 24 * row + 2, left + 75, 24 * row + 26};
}

RECT StepTextRect(int row, int columns) {
  const int left = kStepLeft + kCellPitch * columns;
  return row == 0 ? RECT{left, 2, left + 85, 26} : RECT{left, 26, left + 85, 50};
}

int TitleHit(int x, int y, int columns) {
  for (int r = 0; r < 2; ++r) {
    for (int k = 0; k < columns; ++k) {
      const RECT cell = TitleTextRect(r, k);
      // Half-open bounds: x = left + 75 already belongs to the next column. Example: row 1, column
      // 2 with 5 columns gives 2 + 5 * 1 = 7.
      if (x >= cell.left && x < cell.right && y >= cell.top && y < cell.bottom) return k + columns * r;
    }
  }
  return -1;
}

int StepHit(int x, int y, int columns) {
  const int left = kStepLeft + kCellPitch * columns;
  // Example: with 8 columns the stepping cells cover x 705 to 789; the y bands match StepTextRect.
  if (x < left || x >= left + 85) return 0;
  if (y >= 2 && y < 26) return -1;
  if (y >= 26 && y < 50) return 1;
  return 0;
}

std::string TitleCellText(const char *title) {
  // The scan stops at 144 bytes, the size of a title entry, so a title with no terminator is not
  // read past it.
  const std::string_view text(title, strnlen(title, 144));
  return std::string(text.substr(0, GbkCutLength(text, 8)));
}

std::string SaveFileName(const std::string &chosen) {
  const size_t start = LastComponentStart(chosen);
  // The '.' is only searched from the last component, so "C:\a.b\report" becomes
  // "C:\a.b\report.txt" while "C:\out\report.doc" stays as it is.
  if (chosen.find('.', start) != std::string::npos) return chosen;
  return chosen + ".txt";
}

std::string LinkAddress(const std::string &link) {
  const std::string address = strncasecmp(link.c_str(), "www.", 4) == 0 ? "http://" + link : link;
  return IsSafeWebAddress(address) ? address : std::string();
}

int PrintAdvance(int y, int width, int height, int pageWidth) {
  // The max keeps the divisor at 1 or more when the page is 200 wide or narrower. Example: width
  // 1500 on a 1000-wide page: 1500 / 800 = 1, and (1 + 1.2) * 20 = 44 is added to y.
  const int usable = std::max(pageWidth - kPrintMargin, 1);
  return static_cast<int>((width / usable + 1.2) * height + y);
}

}  // namespace f10layout
