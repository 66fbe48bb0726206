// Helpers for the menu bar and tooltip tests: solid bitmaps, pixel reads of
// a window and counts of pixels near a colour.
#pragma once

#include <cstdlib>
#include <memory>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/user/User32.h"

namespace menubar_test {

// A bitmap of one colour.
inline HBITMAP SolidBitmap(int width, int height, COLORREF color) {
  std::shared_ptr<PixelBuffer> pixels = PixelBuffer::Make(width, height, 32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) WritePixel(*pixels, x, y, ColorToPixel(color));
  return CreateBitmapFromPixels(pixels, true);
}

inline COLORREF PixelAt(HWND h, int x, int y) {
  HDC dc = GetDC(h);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(h, dc);
  return c;
}

// Whether a colour lies within `tolerance` of `target` in every channel.
inline bool Near(COLORREF c, COLORREF target, int tolerance) {
  return std::abs(GetRValue(c) - GetRValue(target)) <= tolerance &&
         std::abs(GetGValue(c) - GetGValue(target)) <= tolerance &&
         std::abs(GetBValue(c) - GetBValue(target)) <= tolerance;
}

// How many pixels of the client rectangle r lie near `target`.
inline int CountNear(HWND h, const RECT &r, COLORREF target, int tolerance = 60) {
  HDC dc = GetDC(h);
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += Near(GetPixel(dc, x, y), target, tolerance) ? 1 : 0;
  ReleaseDC(h, dc);
  return n;
}

inline void Repaint(HWND h) {
  InvalidateRect(h, nullptr, FALSE);
  UpdateWindow(h);
}

}  // namespace menubar_test
