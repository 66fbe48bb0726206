// Rectangle helpers of the window layer's API: a rectangle's right and
// bottom edges are exclusive, so a rectangle with right <= left or
// bottom <= top is empty.
#pragma once

#include "platform/kernel/WinDef.h"

BOOL SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom);
BOOL SetRectEmpty(LPRECT lprc);
BOOL CopyRect(LPRECT lprcDst, const RECT *lprcSrc);
// Moves left and top out by (dx, dy) and right and bottom likewise
// (negative values shrink).
BOOL InflateRect(LPRECT lprc, int dx, int dy);
BOOL OffsetRect(LPRECT lprc, int dx, int dy);
// The common part; an empty result is all zero and gives FALSE.
BOOL IntersectRect(LPRECT lprcDst, const RECT *lprcSrc1, const RECT *lprcSrc2);
// The smallest rectangle around both, ignoring an empty one; both empty
// gives all zero and FALSE.
BOOL UnionRect(LPRECT lprcDst, const RECT *lprcSrc1, const RECT *lprcSrc2);
// src1 less src2 when that is a rectangle (src2 covers src1 across its
// whole width or height from one side); otherwise src1 unchanged. FALSE
// when the result is empty.
BOOL SubtractRect(LPRECT lprcDst, const RECT *lprcSrc1, const RECT *lprcSrc2);
BOOL IsRectEmpty(const RECT *lprc);  // TRUE for a null pointer too
BOOL PtInRect(const RECT *lprc, POINT pt);
BOOL EqualRect(const RECT *lprc1, const RECT *lprc2);
