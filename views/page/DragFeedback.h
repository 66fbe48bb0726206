// The feedback of a splitter drag: three one-pixel lines drawn with a white
// XOR pen, so that drawing the same line again erases it and nothing
// beneath has to be repainted.
#pragma once

#include <cstdint>

#include "platform/gdi/GdiTypes.h"

struct PaneNode;

namespace panes {

// Three lines at pos - 1, pos and pos + 1, each from `from` to `to`
// (exclusive): vertical lines at x for a left or right edge, horizontal
// lines at y for a top or bottom edge.
struct FeedbackLine {
  bool vertical = true;
  int pos = 0;
  int from = 0;
  int to = 0;
};

// The feedback of a node's edge with the line at the packed position's x
// (left and right edges) or y (top and bottom edges), across the node.
FeedbackLine FeedbackLineFor(const PaneNode &node, int edge, int32_t pos);

// Draws the lines with the DC's pen; nothing for a null DC.
void DrawFeedbackLine(HDC dc, const FeedbackLine &line);

// Selects a white one-pixel pen in XOR mode into a DC for its lifetime.
class XorFeedbackPen {
 public:
  explicit XorFeedbackPen(HDC dc);
  ~XorFeedbackPen();
  XorFeedbackPen(const XorFeedbackPen &) = delete;
  XorFeedbackPen &operator=(const XorFeedbackPen &) = delete;

 private:
  HDC dc_;
  HPEN pen_;
  HGDIOBJ oldPen_;
  int oldRop_;
};

}  // namespace panes
