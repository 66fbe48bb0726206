// Lines, shapes, pixels and the rectangle painting of the window layer
// (FillRect, FrameRect, InvertRect, DrawEdge, DrawFocusRect).
//
// Coordinates are logical (see DeviceContext.h). Pixel rules:
// - A one-pixel (cosmetic) line lights one pixel per column (per row when
//   steeper than 45 degrees), starts with its first point and leaves its
//   last point out. Where the exact line passes half-way between two
//   pixels, the upper one is taken (the left one for steep lines), in
//   whichever direction the line is drawn.
// - Styled one-pixel pens: PS_DOT and PS_ALTERNATE one pixel on, one off;
//   PS_DASH 6 on, 2 off; PS_DASHDOT 6, 2, 1, 2; PS_DASHDOTDOT 6, 2, 1, 2,
//   1, 2. The style runs on along a polyline and around a figure. In OPAQUE
//   background mode the gaps take the background colour (not for
//   PS_ALTERNATE).
// - A geometric pen wider than one pixel is centred on the line (an even
//   width leans up and left) with its end caps and joins (miter limit 10);
//   its pixels are painted once each, so an XOR pen drawn twice restores
//   the picture. Its predefined dash styles are the one-pixel lengths
//   times the width, each dash with the pen's end caps; PS_USERSTYLE
//   lengths are logical units.
// - Rectangle, Ellipse, RoundRect, Pie and Chord take a bounding rectangle
//   whose right and bottom are exclusive: a one-pixel pen draws inside
//   [left, right - 1] x [top, bottom - 1] and the brush fills the inside.
//   With the null pen the filled figure is one pixel narrower and lower.
//   PS_INSIDEFRAME keeps a wide pen inside the bounding rectangle.
// - The DC's binary raster operation (SetROP2) applies to pens and to the
//   brush of the figures, each channel by itself; FillRect, FrameRect,
//   InvertRect and the region functions ignore it.
#pragma once

#include "platform/gdi/GdiTypes.h"

// --- Pixels ------------------------------------------------------------------------
// The colour set (the nearest a 1-bit bitmap has), or CLR_INVALID outside
// the clip or on failure.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color);
// CLR_INVALID outside the clip.
COLORREF GetPixel(HDC hdc, int x, int y);

// --- Lines -------------------------------------------------------------------------
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt);
// Draws from the current position to (x, y), leaving (x, y) out, and moves
// the current position there.
BOOL LineTo(HDC hdc, int x, int y);
// Connected segments; a shared point is drawn once and the last point is
// left out. The current position is neither used nor changed.
BOOL Polyline(HDC hdc, const POINT *apt, int cpt);
// From the current position through the points; the current position ends
// at the last point.
BOOL PolylineTo(HDC hdc, const POINT *apt, DWORD cpt);
BOOL PolyPolyline(HDC hdc, const POINT *apt, const DWORD *asz, DWORD csz);

// --- Figures -----------------------------------------------------------------------
// Closed figures filled with the selected brush by the DC's fill mode and
// outlined with the selected pen.
BOOL Polygon(HDC hdc, const POINT *apt, int cpt);
BOOL PolyPolygon(HDC hdc, const POINT *apt, const INT *asz, int csz);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
// Corners rounded by quarters of a width x height ellipse.
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
// The part of the ellipse in the bounding rectangle that runs
// counter-clockwise (as seen on the screen) from where the ray from the
// centre through (xr1, yr1) meets it to where the ray through (xr2, yr2)
// does; the whole ellipse when both rays are the same.
BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2);
// Arc with a line from the current position to the arc's start; the
// current position ends at the arc's end.
BOOL ArcTo(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2);
// The arc closed by two radii (a pie slice), filled.
BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2);
// The arc closed by the chord between its ends, filled.
BOOL Chord(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2);

// --- Rectangles of the window layer ---------------------------------------------------
// The brush may be a system colour index + 1, as (HBRUSH)(COLOR_WINDOW + 1)
// on Windows; that colour comes from the colour function below.
// Fills [left, right) x [top, bottom).
int FillRect(HDC hdc, const RECT *lprc, HBRUSH hbr);
// A one-pixel frame just inside the rectangle; nothing for an empty one.
int FrameRect(HDC hdc, const RECT *lprc, HBRUSH hbr);
// Inverts every colour channel of [left, right) x [top, bottom).
BOOL InvertRect(HDC hdc, const RECT *lprc);
// Inverts every other pixel of the one-pixel frame just inside the
// rectangle (those with x + y even in device coordinates); a second call
// removes it again.
BOOL DrawFocusRect(HDC hdc, const RECT *lprc);

// DrawEdge: the kinds of edge (inner and outer ring) and the sides.
constexpr UINT BDR_RAISEDOUTER = 0x0001;
constexpr UINT BDR_SUNKENOUTER = 0x0002;
constexpr UINT BDR_RAISEDINNER = 0x0004;
constexpr UINT BDR_SUNKENINNER = 0x0008;
constexpr UINT BDR_OUTER = BDR_RAISEDOUTER | BDR_SUNKENOUTER;
constexpr UINT BDR_INNER = BDR_RAISEDINNER | BDR_SUNKENINNER;
constexpr UINT BDR_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT BDR_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x0001;
constexpr UINT BF_TOP = 0x0002;
constexpr UINT BF_RIGHT = 0x0004;
constexpr UINT BF_BOTTOM = 0x0008;
constexpr UINT BF_TOPLEFT = BF_TOP | BF_LEFT;
constexpr UINT BF_TOPRIGHT = BF_TOP | BF_RIGHT;
constexpr UINT BF_BOTTOMLEFT = BF_BOTTOM | BF_LEFT;
constexpr UINT BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT;
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr UINT BF_DIAGONAL = 0x0010;
constexpr UINT BF_MIDDLE = 0x0800;   // fill the inside with the face colour
constexpr UINT BF_SOFT = 0x1000;     // the lighter colour outside on the top and left
constexpr UINT BF_ADJUST = 0x2000;   // shrink the rectangle by the edge drawn
constexpr UINT BF_FLAT = 0x4000;     // shadow outside, face inside
constexpr UINT BF_MONO = 0x8000;     // window frame outside, window inside
// Draws one or two one-pixel rings on the chosen sides: outer ring at the
// rectangle's edge, inner ring one pixel in. The top and left sides take
// the ring's light colour, the bottom and right its dark one, and the dark
// sides run the full length (so the top-right and bottom-left corner pixels
// are dark). Raised: outer 3D light / dark shadow, inner highlight / shadow;
// sunken: outer shadow / highlight, inner dark shadow / 3D light.
// BF_DIAGONAL draws nothing (FALSE).
BOOL DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags);

// The system colours DrawEdge and FillRect's colour-index brushes use, by
// system colour index (the window layer's GetSysColor fits). Null puts back
// the built-in classic table: 3D face and light RGB(212, 208, 200), shadow
// RGB(128, 128, 128), dark shadow RGB(64, 64, 64), highlight and window
// white, window frame and window text black.
using DrawSysColorFunc = COLORREF (*)(int index);
void SetDrawEdgeColors(DrawSysColorFunc colors);
