// The ownership notice printed above a view's picture.
#pragma once

#include "platform/gdi/GdiTypes.h"

// "版权所有 (C) <year> 青岚星图" with the local year, in black 宋体 of cell
// height 48 (weight 400, default character set) on a transparent
// background, its top-left corner at (x, y).
void PrintOwnershipNotice(HDC dc, int x, int y);
