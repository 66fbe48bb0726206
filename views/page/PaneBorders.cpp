/*
 * Paints pane borders as one-pixel frames with solid brushes. PaintRing frames one ring, the
 * active and inactive helpers choose colours for rings 0 and 1, and PaintBorders walks the tree
 * for a full repaint.
 */
#include "views/page/PaneBorders.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "views/page/PaneHost.h"
#include "views/page/PaneNode.h"
#include "views/records/ViewKinds.h"

namespace panes {

// A brush is made for each ring and deleted once the ring is framed.
void PaintRing(HDC dc, const RECT &frame, int ring, COLORREF color) {
  const RECT r = BorderRing(frame, ring);
  HBRUSH brush = CreateSolidBrush(color);
  FrameRect(dc, &r, brush);
  DeleteObject(HGDI(brush));
}

void PaintActiveRings(HDC dc, const RECT &frame, const PaneBorderColors &colors) {
  PaintRing(dc, frame, 0, colors.ActiveSubWndBorder);
  PaintRing(dc, frame, 1, colors.ActiveSubWndBorder);
}

void PaintInactiveRings(HDC dc, const RECT &frame, int kind, const PaneBorderColors &colors,
                        COLORREF background) {
  PaintRing(dc, frame, 0, colors.SubWndBorder);
  PaintRing(dc, frame, 1, kind == kViewQuoteTable ? colors.SubWndBorderInner : background);
}

void PaintBorders(HDC dc, const PaneNode *node, const TMultiViewChild *active,
                  const PaneBorderColors &colors, const PaneHost &host) {
  if (node == nullptr) return;
  if (node->IsLeaf()) {
    const RECT frame = node->FrameRect();
    // In a full repaint, ring 1 of an inactive pane that is not a quote table is left as it is.
    if (node->View != nullptr && node->View == active) {
      PaintActiveRings(dc, frame, colors);
    } else {
      PaintRing(dc, frame, 0, colors.SubWndBorder);
      if (node->View != nullptr && host.ViewKind(node->View) == kViewQuoteTable)
        PaintRing(dc, frame, 1, colors.SubWndBorderInner);
    }
    return;
  }
  PaintBorders(dc, node->First, active, colors, host);
  PaintBorders(dc, node->Second, active, colors, host);
}

}  // namespace panes
