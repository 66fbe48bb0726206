// Single pixels.
#include "platform/gdi/Draw.h"
#include "platform/gdi/Raster.h"
#include "platform/kernel/Handles.h"

namespace {

// The target point of a logical point when the clip lets it be drawn.
bool Visible(const DeviceContext &dc, int x, int y, int *tx, int *ty) {
  if (!dc.target) return false;
  *tx = x + dc.OffsetX();
  *ty = y + dc.OffsetY();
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
  if (!Visible(*dc, x, y, &tx, &ty)) return CLR_INVALID;
  WritePixel(*dc->target, tx, ty, ColorToPixel(color & 0xFFFFFF));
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
