// Fonts and text: logical fonts, text output, text extents and formatted
// text in rectangles.
//
// Text is code page 936 (GBK) bytes. A byte in 0x81-0xFE followed by a byte
// in 0x40-0x7E or 0x80-0xFE is one double-byte character, so a trail byte
// that looks like '\\' or '&' is never taken for that ASCII character.
//
// Glyphs come from the fonts fontconfig finds for each face name (a fixed
// table maps the Windows face names to installed families) and are rendered
// by FreeType in one colour, without anti-aliasing: small Chinese text uses
// the fonts' embedded bitmaps where they have them. Advances are whole
// pixels, so the width of a text depends only on its characters and the
// font.
#pragma once

#include "platform/gdi/GdiTypes.h"

using LPINT = INT *;

// --- Fonts -------------------------------------------------------------------------
// lfHeight < 0 asks for a character (em) height of -lfHeight pixels; > 0 for
// a cell height (tmHeight) of lfHeight pixels; 0 for a character height of 12.
// A weight of FW_SEMIBOLD or more draws bold (thickened by one pixel, each
// advance one pixel wider); italic slants the glyphs; underline and
// strike-out are drawn under and through the whole text. lfEscapement turns
// the baseline (tenths of a degree, counter-clockwise; turned text has no
// background box, underline or strike-out). lfWidth and lfQuality are
// ignored.
HFONT CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                  DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                  DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily,
                  LPCSTR pszFaceName);
HFONT CreateFontIndirectA(const LOGFONTA *lplf);
#define CreateFont CreateFontA
#define CreateFontIndirect CreateFontIndirectA

// tmPitchAndFamily bits (TMPF_FIXED_PITCH set means a variable-pitch font).
constexpr BYTE TMPF_FIXED_PITCH = 0x01;
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_DEVICE = 0x08;
constexpr BYTE TMPF_TRUETYPE = 0x04;

// tmHeight = tmAscent + tmDescent; tmHeight - tmInternalLeading is the
// character height.
BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm);
#define GetTextMetrics GetTextMetricsA
// Copies the face name of the DC's font (at most c - 1 bytes and a NUL) and
// returns the bytes copied without the NUL; with a null buffer, the size
// needed with the NUL. 0 on failure.
int GetTextFaceA(HDC hdc, int c, LPSTR lpName);
#define GetTextFace GetTextFaceA
// Extra pixels added after every character; returns the previous value
// (0x80000000 on a bad DC).
int SetTextCharacterExtra(HDC hdc, int extra);
int GetTextCharacterExtra(HDC hdc);
// Advances of the characters iFirst..iLast: a code up to 0xFF is a
// single-byte character, a larger one the double-byte character with that
// lead (high) and trail (low) byte.
BOOL GetCharWidth32A(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer);
BOOL GetCharWidthA(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer);
#define GetCharWidth32 GetCharWidth32A

// --- Extents -------------------------------------------------------------------------
// The size of the first c bytes of the text: the sum of the advances (with
// the character extra) by the cell height. An empty text is 0 wide.
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl);
BOOL GetTextExtentPointA(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl);
#define GetTextExtentPoint32 GetTextExtentPoint32A
// As GetTextExtentPoint32A, and: *lpnFit (when not null) receives how many
// bytes of whole characters fit in nMaxExtent; lpnDx (when not null, one
// entry per byte) receives for each byte the extent up to the end of its
// character (both bytes of a double-byte character get the same value).
BOOL GetTextExtentExPointA(HDC hdc, LPCSTR lpszString, int cchString, int nMaxExtent, LPINT lpnFit,
                           LPINT lpnDx, LPSIZE lpSize);
#define GetTextExtentExPoint GetTextExtentExPointA

// --- Text output ---------------------------------------------------------------------
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;
constexpr UINT ETO_GLYPH_INDEX = 0x0010;
constexpr UINT ETO_RTLREADING = 0x0080;
constexpr UINT ETO_IGNORELANGUAGE = 0x1000;

// Draws c bytes of text at (x, y) placed by the DC's text alignment (TA_LEFT,
// TA_CENTER, TA_RIGHT of the text's advance; TA_TOP, TA_BASELINE, TA_BOTTOM
// of its cell; TA_UPDATECP: from the current position, which then moves past
// the text) in the text colour, over a cell-sized background box in the
// background colour when the background mode is OPAQUE. The DC's clip
// applies; the raster operation does not.
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c);
#define TextOut TextOutA
// As TextOutA, and: ETO_OPAQUE fills *lprc with the background colour first
// (also with no text: a fast rectangle fill); ETO_CLIPPED clips the text to
// *lprc. lpDx (when not null) gives one advance per byte; a double-byte
// character advances by the sum of its two.
BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT *lprc, LPCSTR lpString, UINT c,
                 const INT *lpDx);
#define ExtTextOut ExtTextOutA

// --- Formatted text --------------------------------------------------------------------
constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_TABSTOP = 0x00000080;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_EXTERNALLEADING = 0x00000200;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_INTERNAL = 0x00001000;
constexpr UINT DT_EDITCONTROL = 0x00002000;
constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;
constexpr UINT DT_MODIFYSTRING = 0x00010000;
constexpr UINT DT_RTLREADING = 0x00020000;
constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
constexpr UINT DT_NOFULLWIDTHCHARBREAK = 0x00080000;
constexpr UINT DT_HIDEPREFIX = 0x00100000;
constexpr UINT DT_PREFIXONLY = 0x00200000;

// Draws text formatted in *lprc and returns the height of the text (with
// DT_VCENTER or DT_BOTTOM on a single line: the distance from lprc->top to
// the bottom of the text); 0 on failure.
//  - cchText -1: the text is NUL-terminated.
//  - Lines break at CR, LF and CR LF unless DT_SINGLELINE; DT_VCENTER and
//    DT_BOTTOM place a single line only.
//  - DT_CENTER: left = lprc->left + (width - text width) / 2 (C division);
//    DT_VCENTER likewise with the cell height.
//  - DT_WORDBREAK: a line longer than the rectangle breaks after the last
//    space, or before or after a double-byte character, that keeps it
//    inside; the spaces at a break are dropped; a word longer than the
//    rectangle stays whole.
//  - '&' underlines the next character and "&&" draws one '&', unless
//    DT_NOPREFIX; DT_HIDEPREFIX drops the underlines.
//  - DT_END_ELLIPSIS (and DT_WORD_ELLIPSIS, DT_PATH_ELLIPSIS): a line wider
//    than the rectangle loses characters at its end for "...".
//  - DT_EXPANDTABS: tab stops every 8 average character widths (DT_TABSTOP:
//    bits 8-15 of the format give the count).
//  - DT_CALCRECT: draws nothing; sets lprc->right and lprc->bottom to bound
//    the text (the widest line) and returns its height.
//  - The text is clipped to the rectangle unless DT_NOCLIP. The DC's
//    background mode applies to each line's cells.
int DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format);
#define DrawText DrawTextA
