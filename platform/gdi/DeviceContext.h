// Device contexts and drawing objects: memory DCs, saving and restoring a
// DC's state, selecting and deleting objects, stock objects, pens and
// brushes, and the drawing attributes (colours, modes, origins).
//
// Only the MM_TEXT mapping exists: a logical unit is one pixel; the window
// and viewport origins shift coordinates.
#pragma once

#include "platform/gdi/GdiTypes.h"

// --- Device contexts -------------------------------------------------------------
// A memory DC with the stock 1 x 1 monochrome bitmap selected; the argument
// is ignored (every DC is compatible with every other).
HDC CreateCompatibleDC(HDC hdc);
// Deletes a memory DC or a DC of a surface; selected objects are released.
BOOL DeleteDC(HDC hdc);
// Pushes the DC's state; returns the new depth (1 for the first save), 0 on
// failure.
int SaveDC(HDC hdc);
// A positive level restores that save (and drops the later ones); a
// negative one counts back from the latest (-1 the latest).
BOOL RestoreDC(HDC hdc, int nSavedDC);

// GetDeviceCaps indexes.
constexpr int DRIVERVERSION = 0;
constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int RASTERCAPS = 38;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int SIZEPALETTE = 104;
constexpr int DT_RASDISPLAY = 1;
constexpr int RC_BITBLT = 1;
constexpr int RC_STRETCHBLT = 0x0800;
constexpr int RC_DI_BITMAP = 0x0080;
// A memory DC reports its bitmap's size and depth; a window DC the screen's
// (see SetScreenSize). 96 pixels per inch.
int GetDeviceCaps(HDC hdc, int index);
// The screen size GetDeviceCaps reports for window DCs (the display layer
// sets it; 1920 x 1080 until then).
void SetScreenSize(int width, int height);

// --- Objects -----------------------------------------------------------------------
HGDIOBJ GetStockObject(int i);
// Selects a pen, brush, font or bitmap (a bitmap only into a memory DC, and
// only one not selected into another DC) and returns the one it replaces;
// a region becomes the clip (SelectClipRgn) and the result is its kind.
// Null (HGDI_ERROR for a region) on failure.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);
#define HGDI_ERROR (reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(-1)))
// Deletes an object. A stock object is left alone (TRUE); a bitmap
// selected into a DC is not deleted (FALSE); a pen, brush or font selected
// into a DC loses its handle and stays in use there until deselected.
BOOL DeleteObject(HGDIOBJ ho);
DWORD GetObjectType(HGDIOBJ h);
// The objects of a kind (OBJ_PEN, OBJ_FONT ...) the process made and has not
// deleted, stock objects left out: what a leak of drawing objects shows in.
int CountGdiObjects(DWORD type);
// Fills LOGPEN, LOGBRUSH, LOGFONTA, BITMAP or DIBSECTION; with a null
// buffer returns the size needed. 0 on failure.
int GetObjectA(HANDLE h, int c, LPVOID pv);
// A function, not a macro: the class library's string lists have a GetObject
// member.
inline int GetObject(HANDLE h, int c, LPVOID pv) { return GetObjectA(h, c, pv); }
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);

// --- Pens and brushes ----------------------------------------------------------------
// Width 0 draws one pixel wide. A cosmetic pen is always one pixel wide; a
// geometric pen has its width, end caps and joins.
HPEN CreatePen(int iStyle, int cWidth, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN *plpen);
HPEN ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH *plbrush, DWORD cStyle,
                  const DWORD *pstyle);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int iHatch, COLORREF color);
// The pattern is copied; a monochrome pattern paints its 0 bits in the
// text colour and its 1 bits in the background colour.
HBRUSH CreatePatternBrush(HBITMAP hbm);
HBRUSH CreateBrushIndirect(const LOGBRUSH *plbrush);
COLORREF SetDCBrushColor(HDC hdc, COLORREF color);
COLORREF SetDCPenColor(HDC hdc, COLORREF color);
COLORREF GetDCBrushColor(HDC hdc);
COLORREF GetDCPenColor(HDC hdc);

// --- Attributes ----------------------------------------------------------------------
// The setters return the previous value; CLR_INVALID / 0 on a bad DC.
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);  // GDI_ERROR on a bad DC
UINT GetTextAlign(HDC hdc);
int SetROP2(HDC hdc, int rop2);
int GetROP2(HDC hdc);
int SetPolyFillMode(HDC hdc, int mode);
int GetPolyFillMode(HDC hdc);
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);
int SetMapMode(HDC hdc, int iMode);  // MM_TEXT only
int GetMapMode(HDC hdc);
BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL GetBrushOrgEx(HDC hdc, LPPOINT lppt);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL GetViewportOrgEx(HDC hdc, LPPOINT lppoint);
BOOL OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL GetWindowOrgEx(HDC hdc, LPPOINT lppoint);
BOOL OffsetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL LPtoDP(HDC hdc, LPPOINT lppt, int c);
BOOL DPtoLP(HDC hdc, LPPOINT lppt, int c);
BOOL GetCurrentPositionEx(HDC hdc, LPPOINT lppt);
