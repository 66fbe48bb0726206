// Single pixels.
#include "platform/gdi/Draw.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/ShapeSpans.h"
#include "platform/kernel/Handles.h"

namespace {

// The target point of a logical point when the clip lets it be drawn.
bool Visible(const DeviceContext &dc, int x, int y, int *tx, int *ty) {
  if (!dc.target) return false;
  // The sum is taken in 64 bits so that a coordinate near the int limit plus the DC offset cannot
  // overflow; a point beyond kCoordLimit on either axis is rejected before it is narrowed back to
  // int.
  const int64_t x64 = int64_t(x) + dc.OffsetX(), y64 = int64_t(y) + dc.OffsetY();
  if (x64 < -kCoordLimit || x64 > kCoordLimit || y64 < -kCoordLimit || y64 > kCoordLimit) return false;
  *tx = static_cast<int>(x64);
  *ty = static_cast<int>(y64);
  // The point is visible only inside some clip rectangle (right and bottom exclusive); an empty
  // clip list hides every point.
  for (const RECT &r : dc.clipRects)
    if (*tx >= r.left && *tx < r.right && *ty >= r.top && *ty < r.bottom) return true;
  return false;
}

}  // namespace

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  auto dc = FindDc(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return CLR_INVALID;
  }
  int tx, ty;
  // A clipped point returns CLR_INVALID without setting a last error.
  if (!Visible(*dc, x, y, &tx, &ty)) return CLR_INVALID;
  WritePixel(*dc->target, tx, ty, ColorToPixel(color & 0xFFFFFF));
  // Returns the colour actually stored, which on a 1-bit target is the black or white table entry
  // and not the colour asked for.
  return PixelToColor(ReadPixel(*dc->target, tx, ty));
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) {
  return SetPixel(hdc, x, y, color) != CLR_INVALID ? TRUE : FALSE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  auto dc = FindDc(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return CLR_INVALID;
  }
  int tx, ty;
  if (!Visible(*dc, x, y, &tx, &ty)) return CLR_INVALID;
  return PixelToColor(ReadPixel(*dc->target, tx, ty));
}
