// TXPStringGrid: the text grid of the control set. It keeps the string
// grid's data and behaviour but paints its client area itself in the flat
// look: plain background, light grey grid lines, left-aligned text and the
// current cell (or row) in the highlight colour; the flat one-pixel frame
// replaces the sunken edge.
#pragma once

#include "platform/vcl/Grids.h"

class TXPStringGrid : public TStringGrid {
 public:
  explicit TXPStringGrid(TComponent *AOwner);

  void WndProc(TMessage &Message) override;

 protected:
  void CreateParams(TCreateParams &Params) override;
  void OnPaint(HDC DC);
  // The cells, lines and texts in a cell area of W x H from the origin.
  void PaintCells(HDC DC, int W, int H);
};
