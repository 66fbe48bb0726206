// An off-screen 24-bit bottom-up DIB whose pixel bytes are written directly:
// drawn into through a device context like any bitmap, and dotted or
// blended pixel by pixel in memory without a drawing call per pixel.
//
// Pixel (x, y), counted from the top-left corner, starts at byte
// (height - 1 - y) * stride + 3 * x, bytes blue, green, red.
//
// GUI thread only. Deselect the bitmap before it is destroyed or recreated:
// a bitmap still selected into a context cannot be deleted.
#pragma once

#include <cstdint>

#include "platform/gdi/GdiTypes.h"

class EDibBitmap {
 public:
  EDibBitmap();
  ~EDibBitmap();

  EDibBitmap(const EDibBitmap &) = delete;
  EDibBitmap &operator=(const EDibBitmap &) = delete;

  // Deletes the bitmap, if any, and forgets it.
  void Destroy();
  // Makes a width x height bitmap (each raised to at least 1) for the
  // context; nothing when one of exactly that size exists. On failure there
  // is no bitmap and the size fields keep their old values.
  void Create(HDC hdc, int width, int height);
  // Remembers the context, selects the bitmap into it and returns the object
  // selected before.
  HGDIOBJ SelectInto(HDC hdc);
  // Selects `previous` back into the remembered context and forgets it.
  void Deselect(HGDIOBJ previous);

  // color is a COLORREF (red in bits 0-7). Nothing without a bitmap or
  // outside it.
  void SetPixel(int x, int y, COLORREF color);
  // Zeros without a bitmap or outside it.
  void GetPixel(int x, int y, BYTE *red, BYTE *green, BYTE *blue) const;
  // Sets the pixels of row y with an odd x in [xFrom, xTo).
  void DrawDottedHLine(int xFrom, int xTo, int y, COLORREF color);

  HBITMAP GetHandle() const { return m_hBitmap; }
  uint8_t *GetBits() const { return m_pBits; }
  HDC GetDC() const { return m_hDC; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int GetStride() const { return m_stride; }
  int GetByteSize() const { return m_byteSize; }

 private:
  uint8_t *PixelAt(int x, int y) const;

  HBITMAP m_hBitmap;
  uint8_t *m_pBits;
  HDC m_hDC;
  int m_width;
  int m_height;
  int m_stride;
  int m_byteSize;
};
