// The border rings of the panes, in the three border colours of the skin:
// ring 0 is a pane's frame, ring 1 the frame inset by one pixel.
#pragma once

#include "platform/gdi/GdiTypes.h"

class PaneHost;
class TMultiViewChild;
struct PaneNode;

// The page's border colours, read from the skin.
struct PaneBorderColors {
  COLORREF ActiveSubWndBorder = 0;  // the active pane and a zoomed page
  COLORREF SubWndBorder = 0;        // other panes
  COLORREF SubWndBorderInner = 0;   // inner ring of inactive quote tables
};

namespace panes {

// Frames ring n of a frame rectangle in one colour.
void PaintRing(HDC dc, const RECT &frame, int ring, COLORREF color);

// Rings 0 and 1 in the active colour: around the active pane's frame, or
// around the client rectangle of a page with a zoomed pane.
void PaintActiveRings(HDC dc, const RECT &frame, const PaneBorderColors &colors);

// A pane that is no longer active: ring 0 in SubWndBorder, ring 1 in
// SubWndBorderInner for a quote table, in the background colour otherwise.
void PaintInactiveRings(HDC dc, const RECT &frame, int kind, const PaneBorderColors &colors,
                        COLORREF background);

// The borders of every leaf below node, in pre-order: the active pane's two
// rings in the active colour, ring 0 of the others in SubWndBorder and ring
// 1 of an inactive quote table in SubWndBorderInner.
void PaintBorders(HDC dc, const PaneNode *node, const TMultiViewChild *active,
                  const PaneBorderColors &colors, const PaneHost &host);

}  // namespace panes
