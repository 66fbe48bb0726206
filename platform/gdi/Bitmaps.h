// Bitmaps and DIB sections, block transfers with the ternary raster
// operations, and the blending functions (gradient fills, alpha blending,
// transparent copies).
//
// Coordinates of the DC functions are logical; what a transfer writes is
// clipped by the destination DC's clip. A source area reaching outside the
// source bitmap reads black (0x000000) there.
//
// Colour conversion of transfers between depths:
// - monochrome source onto colour destination: 0 bits take the
//   destination's text colour, 1 bits its background colour;
// - colour source onto monochrome destination: pixels equal to the source
//   DC's background colour become 1 (white), all others 0 (black).
#pragma once

#include <memory>

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/PixelBuffer.h"

// --- Bitmaps ------------------------------------------------------------------------
// A device-dependent bitmap of 1 or 32 bits per pixel (24 is kept as 32; 1
// plane only). lpBits, when given, holds rows top-down, each padded to 2
// bytes (the device-dependent bitmap layout). Null for a size <= 0 or too
// large.
HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void *lpBits);
HBITMAP CreateBitmapIndirect(const BITMAP *pbm);
// A bitmap like the DC's surface: 32 bits per pixel, top-down, zero-filled
// (black); monochrome for a memory DC holding the stock monochrome bitmap,
// as Windows does. A 0 x 0 request gives a 1 x 1 monochrome bitmap.
HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy);
// A DIB section of 1, 24 or 32 bits per pixel, BI_RGB (BI_BITFIELDS with
// the 32-bit masks 0xFF0000, 0xFF00, 0xFF accepted); a negative height makes
// it top-down. *ppvBits receives the pixel bytes, which the bitmap owns.
// hSection must be null (no file mappings). Null on failure.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO *pbmi, UINT usage, void **ppvBits,
                         HANDLE hSection, DWORD offset);
// Copies rows of a bitmap to DIB bits in the format of lpbmi's header (1,
// 24 or 32 bits, BI_RGB; a negative height asks for top-down rows). With a
// null lpvBits and biBitCount 0 fills the header with the bitmap's size,
// depth and image size. Returns the number of rows copied; 0 on failure.
int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi,
              UINT usage);
// The reverse: rows from DIB bits (1, 4, 8, 24 or 32 bits) into the bitmap.
int SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const void *lpBits,
              const BITMAPINFO *lpbmi, UINT ColorUse);
// DIB bits straight onto a DC (no stretching, SRCCOPY). Returns the rows set.
int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc,
                      UINT StartScan, UINT cLines, const void *lpvBits, const BITMAPINFO *lpbmi,
                      UINT ColorUse);
// DIB bits stretched onto a DC with a raster operation. Returns the rows
// drawn (the source height); 0 on failure.
int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                  int SrcWidth, int SrcHeight, const void *lpBits, const BITMAPINFO *lpbmi,
                  UINT iUsage, DWORD rop);
// The bitmap's bits in the device-dependent layout (rows top-down, padded to
// 2 bytes; 32-bit pixels for colour bitmaps); the bytes copied.
LONG GetBitmapBits(HBITMAP hbit, LONG cb, LPVOID lpvBits);
LONG SetBitmapBits(HBITMAP hbm, DWORD cb, const void *pvBits);

// --- Block transfers ------------------------------------------------------------------
// Any of the 256 ternary raster operations: the low 16 bits of the code are
// ignored; bits 16-23 are the truth table over pattern, source and
// destination. A raster operation that does not use the source ignores
// hdcSrc (which may be null).
BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
// Stretching: each destination pixel takes the source pixel at
// floor(i * sourceSize / destinationSize). When shrinking, the DC's stretch
// mode combines the source pixels a destination pixel covers: BLACKONWHITE
// (the default) ANDs them, WHITEONBLACK ORs them, HALFTONE averages them,
// COLORONCOLOR keeps the first. A negative width or height covers the
// pixels before the point given (the point included); opposite signs on the
// two sides mirror the image.
BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                int ySrc, int wSrc, int hSrc, DWORD rop);
// A raster operation of the DC's brush and the destination (one that uses
// a source fails). A negative width or height extends left or up.
BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);

// --- Blending -------------------------------------------------------------------------
// Rectangles (GRADIENT_FILL_RECT_H / _V, the colour runs from the first to
// the last column or row exactly) or triangles (GRADIENT_FILL_TRIANGLE,
// barycentric interpolation). Vertex colours are 8.8 fixed point: the high
// byte counts.
BOOL GradientFill(HDC hdc, TRIVERTEX *pVertex, ULONG nVertex, void *pMesh, ULONG nMesh,
                  ULONG ulMode);
// Source over destination (AC_SRC_OVER), stretched as StretchBlt does. With
// a constant alpha a and no per-pixel alpha, per channel:
//   dst = (src * a + dst * (255 - a) + 127) / 255
// (rounded to the nearest, halves up). With AC_SRC_ALPHA the source is a
// premultiplied 32-bit bitmap with alpha s in its fourth byte; first each
// source channel and s are scaled by a the same way, then
//   dst = src' + (dst * (255 - s') + 127) / 255.
// The source and destination may not be the same DC with overlapping areas.
// FALSE for bad sizes or a source area outside the source bitmap.
BOOL AlphaBlend(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc,
                int xoriginSrc, int yoriginSrc, int wSrc, int hSrc, BLENDFUNCTION ftn);
// Copies (and stretches) every source pixel except those of colour
// crTransparent. Widths and heights must be positive.
BOOL TransparentBlt(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest,
                    HDC hdcSrc, int xoriginSrc, int yoriginSrc, int wSrc, int hSrc,
                    UINT crTransparent);

// --- Internal to the drawing layer ---------------------------------------------------------
// The result of a ternary raster operation's truth table (bits 16-23 of the
// code) on pattern, source and destination words, bitwise.
uint32_t Rop3Bits(DWORD rop, uint32_t pat, uint32_t src, uint32_t dst);
// Whether a raster operation reads the source / the pattern.
bool RopUsesSource(DWORD rop);
bool RopUsesPattern(DWORD rop);
// A bitmap handle over existing pixels (1, 24 or 32 bpp); null when the
// table is full or pixels is null.
HBITMAP CreateBitmapFromPixels(std::shared_ptr<PixelBuffer> pixels, bool dibSection);
// The pixels of a bitmap; null for a bad handle.
std::shared_ptr<PixelBuffer> BitmapPixels(HBITMAP hbm);

// A view of packed DIB bits described by a BITMAPINFO (1, 4, 8, 24 or 32
// bits per pixel; BI_RGB, or BI_BITFIELDS for 32 bits), for reading pixels.
struct DibView {
  int width = 0;
  int height = 0;  // rows, always positive
  int bitsPerPixel = 0;
  bool topDown = false;
  size_t stride = 0;
  const uint8_t *bits = nullptr;
  RGBQUAD colors[256] = {};
  int colorCount = 0;
  uint32_t masks[3] = {0xFF0000, 0xFF00, 0xFF};  // red, green, blue of 32 bits

  // The pixel at (x, y) counted from the top row, as 0x00RRGGBB; with
  // `alpha` the fourth byte of a plain 32-bit pixel is kept in bits 24-31.
  uint32_t Pixel(int x, int y, bool alpha = false) const;
};
// Checks the header (size, depth, compression, colour table) and sets up the
// view over `bits`; `infoSize` bounds how much of *info may be read (colour
// table included), `bitsSize` the pixel bytes (0: not checked). False for a
// header it cannot read or bits too short for the image.
bool MakeDibView(const BITMAPINFO *info, size_t infoSize, const void *bits, size_t bitsSize,
                 DibView *view);
// The size of the header plus colour table (and masks) of a BITMAPINFO.
size_t DibInfoSize(const BITMAPINFOHEADER &h);
