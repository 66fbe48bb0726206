// The drawing layer's test card: every primitive on one 640 x 480 card, in
// sixteen labelled cells (pens and raster operations, rectangles and edges,
// ellipses and round rectangles, arcs, pies and chords, polygons and fill
// modes, hatched and pattern brushes, clipping, gradients, alpha blending,
// transparent and raster-operation blits, text in "宋体" and a sans face, and
// DrawText's alignments). The demo shows it in a window; the tests paint it
// into memory and compare.
#pragma once

#include "platform/gdi/GdiTypes.h"

constexpr int kTestCardWidth = 640;
constexpr int kTestCardHeight = 480;

// Paints the card with its top-left corner at the DC's logical origin. The
// DC's state (objects, colours, modes, clip) is as before afterwards.
void PaintTestCard(HDC hdc);
