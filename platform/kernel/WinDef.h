// Geometry and handle types shared by the window and drawing layers: points,
// sizes, rectangles, colours and the handles of drawing objects.
#pragma once

#include "platform/kernel/WinTypes.h"

struct POINT {
  LONG x;
  LONG y;
};
using LPPOINT = POINT *;

struct SIZE {
  LONG cx;
  LONG cy;
};
using LPSIZE = SIZE *;

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
using LPRECT = RECT *;
using LPCRECT = const RECT *;

// A colour: red in bits 0-7, green in 8-15, blue in 16-23.
using COLORREF = DWORD;
#define RGB(r, g, b)                                                                 \
  (static_cast<COLORREF>(static_cast<BYTE>(r) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8) | \
                         (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
#define GetRValue(c) (static_cast<BYTE>(c))
#define GetGValue(c) (static_cast<BYTE>((c) >> 8))
#define GetBValue(c) (static_cast<BYTE>((c) >> 16))
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

struct HDC__;
using HDC = HDC__ *;
struct HGDIOBJ__;
using HGDIOBJ = HGDIOBJ__ *;
// Every drawing-object handle converts to HGDIOBJ as on Windows, where they
// are all the same opaque value; here they are distinct types sharing one
// value space, converted with the casts below.
struct HPEN__;
using HPEN = HPEN__ *;
struct HBRUSH__;
using HBRUSH = HBRUSH__ *;
struct HFONT__;
using HFONT = HFONT__ *;
struct HBITMAP__;
using HBITMAP = HBITMAP__ *;
struct HRGN__;
using HRGN = HRGN__ *;
struct HPALETTE__;
using HPALETTE = HPALETTE__ *;
struct HICON__;
using HICON = HICON__ *;
using HCURSOR = HICON;
