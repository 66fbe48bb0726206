// Regions by handle and the clip of a device context.
//
// A DC's clip region is in device coordinates (the window's client
// coordinates for a window DC), unaffected by later origin changes. The
// functions returning a region kind give NULLREGION, SIMPLEREGION,
// COMPLEXREGION, or ERROR on failure.
#pragma once

#include "platform/gdi/GdiTypes.h"

HRGN CreateRectRgn(int x1, int y1, int x2, int y2);
HRGN CreateRectRgnIndirect(const RECT *lprect);
HRGN CreateEllipticRgn(int x1, int y1, int x2, int y2);
HRGN CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h);
HRGN CreatePolygonRgn(const POINT *pptl, int cPoint, int iMode);
BOOL SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom);
int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode);
int OffsetRgn(HRGN hrgn, int x, int y);
int GetRgnBox(HRGN hrgn, LPRECT lprc);
BOOL PtInRegion(HRGN hrgn, int x, int y);
BOOL RectInRegion(HRGN hrgn, const RECT *lprect);
BOOL EqualRgn(HRGN hrgn1, HRGN hrgn2);

// Painting a region (logical coordinates of the DC).
BOOL FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr);
BOOL PaintRgn(HDC hdc, HRGN hrgn);  // with the selected brush
BOOL InvertRgn(HDC hdc, HRGN hrgn);
BOOL FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int w, int h);

// The clip. SelectClipRgn copies the region (null removes the clip);
// ExtSelectClipRgn combines it with the current clip by RGN_AND ...
// RGN_COPY. IntersectClipRect and ExcludeClipRect take logical
// coordinates. GetClipBox gives the logical bounds of what can be drawn
// (the clip with the window's visible part). GetClipRgn copies the DC's own
// clip into an existing region: 1 with a clip, 0 without, -1 on error.
int SelectClipRgn(HDC hdc, HRGN hrgn);
int ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC hdc, int x, int y);
int GetClipBox(HDC hdc, LPRECT lprect);
int GetClipRgn(HDC hdc, HRGN hrgn);
BOOL PtVisible(HDC hdc, int x, int y);
BOOL RectVisible(HDC hdc, const RECT *lprect);
