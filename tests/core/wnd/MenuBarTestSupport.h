// Helpers for the menu bar and tooltip tests: solid bitmaps, pixel reads of
// a window, counts of pixels near a colour and where text ink lands.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/DeviceContext.h"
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

// A bitmap whose rows each take one colour: row y is colourOfRow(y).
inline HBITMAP RowBitmap(int width, int height, const std::function<COLORREF(int)> &colourOfRow) {
  std::shared_ptr<PixelBuffer> pixels = PixelBuffer::Make(width, height, 32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) WritePixel(*pixels, x, y, ColorToPixel(colourOfRow(y)));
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

// The smallest rectangle (right and bottom exclusive) holding every pixel of
// r that lies near `target`; all zero when there is none.
inline RECT InkBox(HDC dc, const RECT &r, COLORREF target, int tolerance = 60) {
  RECT box{0, 0, 0, 0};
  bool any = false;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      if (!Near(GetPixel(dc, x, y), target, tolerance)) continue;
      if (!any) {
        box = RECT{x, y, x + 1, y + 1};
        any = true;
      }
      box.left = std::min<LONG>(box.left, x);
      box.top = std::min<LONG>(box.top, y);
      box.right = std::max<LONG>(box.right, x + 1);
      box.bottom = std::max<LONG>(box.bottom, y + 1);
    }
  }
  return box;
}

inline RECT InkBox(HWND h, const RECT &r, COLORREF target, int tolerance = 60) {
  HDC dc = GetDC(h);
  const RECT box = InkBox(dc, r, target, tolerance);
  ReleaseDC(h, dc);
  return box;
}

// Where text in `color` lands when `draw` writes it with `font` on a surface
// of width x height filled with `background`: the reference that a window's
// pixels are compared against.
inline RECT ReferenceInk(int width, int height, COLORREF background, COLORREF color, HFONT font,
                         const std::function<void(HDC)> &draw) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP surface = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  HGDIOBJ oldBitmap = SelectObject(dc, HGDI(surface));
  HBRUSH brush = CreateSolidBrush(background);
  const RECT all{0, 0, width, height};
  FillRect(dc, &all, brush);
  DeleteObject(HGDI(brush));
  HGDIOBJ oldFont = SelectObject(dc, HGDI(font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  draw(dc);
  const RECT box = InkBox(dc, all, color);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteDC(dc);
  DeleteObject(HGDI(surface));
  return box;
}

inline void Repaint(HWND h) {
  InvalidateRect(h, nullptr, FALSE);
  UpdateWindow(h);
}

}  // namespace menubar_test
