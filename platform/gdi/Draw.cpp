// The rectangle painting of the window layer: FillRect, FrameRect,
// InvertRect, DrawFocusRect and DrawEdge.
#include <atomic>

#include "platform/gdi/Draw.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/ShapeSpans.h"
#include "platform/kernel/Handles.h"

namespace {

// System colour indexes used here (the window layer's numbering).
constexpr int kColorWindow = 5;
constexpr int kColorWindowFrame = 6;
constexpr int kColorBtnFace = 15;
constexpr int kColorBtnShadow = 16;
constexpr int kColorBtnHighlight = 20;
constexpr int kColor3dDkShadow = 21;
constexpr int kColor3dLight = 22;

COLORREF ClassicColor(int index) {
  switch (index) {
    case kColorWindow: return RGB(255, 255, 255);
    case kColorWindowFrame: return RGB(0, 0, 0);
    case kColorBtnFace: return RGB(212, 208, 200);
    case kColorBtnShadow: return RGB(128, 128, 128);
    case kColorBtnHighlight: return RGB(255, 255, 255);
    case kColor3dDkShadow: return RGB(64, 64, 64);
    case kColor3dLight: return RGB(212, 208, 200);
    case 8: return RGB(0, 0, 0);  // window text
    default: return RGB(0, 0, 0);
  }
}

std::atomic<DrawSysColorFunc> sysColors{nullptr};

COLORREF SysColor(int index) {
  DrawSysColorFunc f = sysColors.load();
  return (f ? f(index) : ClassicColor(index)) & 0xFFFFFF;
}

std::shared_ptr<DeviceContext> Dc(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

RECT ToTarget(const DeviceContext &dc, const RECT &r) { return ShiftedRect(r, dc.OffsetX(), dc.OffsetY()); }

// The brush of FillRect and FrameRect: a handle, or a system colour index
// plus one (handles are never that small).
std::shared_ptr<BrushObject> BrushOf(HBRUSH hbr) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(hbr);
  if (v >= 1 && v <= 64) {
    auto b = std::make_shared<BrushObject>();
    b->color = SysColor(static_cast<int>(v - 1));
    return b;
  }
  auto b = FindGdi<BrushObject>(HGDI(hbr), OBJ_BRUSH);
  if (!b) SetLastError(ERROR_INVALID_HANDLE);
  return b;
}

// A one-pixel line of a colour, [x0, x1) x [y0, y1) in target coordinates.
void Bar(DeviceContext &dc, int x0, int y0, int x1, int y1, COLORREF color) {
  RasterRect(dc, RECT{x0, y0, x1, y1}, ColorToPixel(color), R2_COPYPEN);
}

}  // namespace

void SetDrawEdgeColors(DrawSysColorFunc colors) { sysColors.store(colors); }

int FillRect(HDC hdc, const RECT *lprc, HBRUSH hbr) {
  auto dc = Dc(hdc);
  auto brush = BrushOf(hbr);
  if (!dc || !brush || !lprc) return FALSE;
  if (dc->target) RasterBrushRect(*dc, ToTarget(*dc, *lprc), *brush, R2_COPYPEN);
  return TRUE;
}

int FrameRect(HDC hdc, const RECT *lprc, HBRUSH hbr) {
  auto dc = Dc(hdc);
  auto brush = BrushOf(hbr);
  if (!dc || !brush || !lprc) return FALSE;
  const RECT r = ToTarget(*dc, *lprc);
  if (r.right <= r.left || r.bottom <= r.top || !dc->target) return TRUE;
  // Top and bottom rows whole, the sides between them: each pixel once.
  RasterBrushRect(*dc, RECT{r.left, r.top, r.right, r.top + 1}, *brush, R2_COPYPEN);
  if (r.bottom - r.top > 1) RasterBrushRect(*dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, *brush, R2_COPYPEN);
  if (r.bottom - r.top > 2) {
    RasterBrushRect(*dc, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, *brush, R2_COPYPEN);
    if (r.right - r.left > 1)
      RasterBrushRect(*dc, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, *brush, R2_COPYPEN);
  }
  return TRUE;
}

BOOL InvertRect(HDC hdc, const RECT *lprc) {
  auto dc = Dc(hdc);
  if (!dc || !lprc) return FALSE;
  if (dc->target) RasterRect(*dc, ToTarget(*dc, *lprc), 0, R2_NOT);
  return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT *lprc) {
  auto dc = Dc(hdc);
  if (!dc || !lprc) return FALSE;
  const RECT r = ToTarget(*dc, *lprc);
  if (r.right <= r.left || r.bottom <= r.top || !dc->target) return TRUE;
  // Device coordinates decide the checkerboard, so a frame drawn through
  // two DCs of one window lines up.
  const int dx = dc->origin.x, dy = dc->origin.y;
  auto dot = [&](int x, int y) {
    if (((x - dx + y - dy) & 1) == 0) RasterPixel(*dc, x, y, 0, R2_NOT);
  };
  for (int x = r.left; x < r.right; ++x) {
    dot(x, r.top);
    if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
  }
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    dot(r.left, y);
    if (r.right - 1 > r.left) dot(r.right - 1, y);
  }
  return TRUE;
}

BOOL DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT flags) {
  auto dc = Dc(hdc);
  if (!dc || !qrc) return FALSE;
  if (flags & BF_DIAGONAL) return FALSE;
  const UINT outer = edge & BDR_OUTER, inner = edge & BDR_INNER;
  // The light (top, left) and dark (bottom, right) colour of each ring.
  COLORREF outerLight = 0, outerDark = 0, innerLight = 0, innerDark = 0;
  if (flags & BF_MONO) {
    outerLight = outerDark = SysColor(kColorWindowFrame);
    innerLight = innerDark = SysColor(kColorWindow);
  } else if (flags & BF_FLAT) {
    outerLight = outerDark = SysColor(kColorBtnShadow);
    innerLight = innerDark = SysColor(kColorBtnFace);
  } else {
    const bool soft = (flags & BF_SOFT) != 0;
    if (outer & BDR_RAISEDOUTER) {
      outerLight = SysColor(soft ? kColorBtnHighlight : kColor3dLight);
      outerDark = SysColor(kColor3dDkShadow);
    } else {
      outerLight = SysColor(soft ? kColor3dDkShadow : kColorBtnShadow);
      outerDark = SysColor(kColorBtnHighlight);
    }
    if (inner & BDR_RAISEDINNER) {
      innerLight = SysColor(soft ? kColor3dLight : kColorBtnHighlight);
      innerDark = SysColor(kColorBtnShadow);
    } else {
      innerLight = SysColor(soft ? kColorBtnShadow : kColor3dDkShadow);
      innerDark = SysColor(kColor3dLight);
    }
  }
  RECT r = ToTarget(*dc, *qrc);
  auto ring = [&](COLORREF light, COLORREF dark) {
    if (dc->target && r.right > r.left && r.bottom > r.top) {
      // The light sides first; the dark ones run the full length over them.
      if (flags & BF_LEFT) Bar(*dc, r.left, r.top, r.left + 1, r.bottom, light);
      if (flags & BF_TOP) Bar(*dc, r.left, r.top, r.right, r.top + 1, light);
      if (flags & BF_RIGHT) Bar(*dc, r.right - 1, r.top, r.right, r.bottom, dark);
      if (flags & BF_BOTTOM) Bar(*dc, r.left, r.bottom - 1, r.right, r.bottom, dark);
    }
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_RIGHT) --r.right;
    if (flags & BF_BOTTOM) --r.bottom;
  };
  if (outer) ring(outerLight, outerDark);
  if (inner) ring(innerLight, innerDark);
  if ((flags & BF_MIDDLE) && dc->target && r.right > r.left && r.bottom > r.top)
    RasterRect(*dc, r, ColorToPixel(SysColor((flags & BF_MONO) ? kColorWindow : kColorBtnFace)), R2_COPYPEN);
  if (flags & BF_ADJUST) {
    // Each ring drawn takes a pixel from each side it is drawn on.
    const int n = (outer ? 1 : 0) + (inner ? 1 : 0);
    if (flags & BF_LEFT) qrc->left += n;
    if (flags & BF_TOP) qrc->top += n;
    if (flags & BF_RIGHT) qrc->right -= n;
    if (flags & BF_BOTTOM) qrc->bottom -= n;
  }
  return TRUE;
}
