/*
 * Builds and draws the splitter-drag line. FeedbackLineFor turns a node's edge and a packed mouse
 * position into a three-pixel-wide line across the node. DrawFeedbackLine draws it with whatever
 * pen the DC holds, and XorFeedbackPen supplies the XOR pen that makes a second draw erase the
 * first.
 */
#include "views/page/DragFeedback.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "views/page/PaneHitTest.h"
#include "views/page/PaneNode.h"

namespace panes {

FeedbackLine FeedbackLineFor(const PaneNode &node, int edge, int32_t pos) {
  if (IsWidthSide(edge))
    return FeedbackLine{true, PackedX(pos), node.Top, node.Top + node.Height - 1};
  return FeedbackLine{false, PackedY(pos), node.Left, node.Left + node.Width - 1};
}

void DrawFeedbackLine(HDC dc, const FeedbackLine &line) {
  if (dc == nullptr) return;
  for (int at = line.pos - 1; at <= line.pos + 1; ++at) {
    if (line.vertical) {
      MoveToEx(dc, at, line.from, nullptr);
      LineTo(dc, at, line.to);
    } else {
      MoveToEx(dc, line.from, at, nullptr);
      LineTo(dc, line.to, at);
    }
  }
}

XorFeedbackPen::XorFeedbackPen(HDC dc)
    : dc_(dc),
      pen_(CreatePen(PS_SOLID, 1, RGB(255, 255, 255))),
      oldPen_(SelectObject(dc, HGDI(pen_))),
      oldRop_(SetROP2(dc, R2_XORPEN)) {}

// The mix mode and the old pen are restored before pen_ is deleted, so the pen is no longer
// selected when it goes.
XorFeedbackPen::~XorFeedbackPen() {
  SetROP2(dc_, oldRop_);
  SelectObject(dc_, oldPen_);
  DeleteObject(HGDI(pen_));
}

}  // namespace panes
