// Regions by handle: construction, combination, queries and painting.
#include "platform/gdi/Regions.h"

#include <algorithm>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/ShapeSpans.h"
#include "platform/kernel/Handles.h"

namespace {

std::shared_ptr<RegionObject> Rgn(HRGN h) {
  auto r = FindGdi<RegionObject>(HGDI(h), OBJ_REGION);
  if (!r) SetLastError(ERROR_INVALID_HANDLE);
  return r;
}

// |v| for a corner size, kept within the coordinate reach.
int Magnitude(int v) { return static_cast<int>(std::min<int64_t>(v < 0 ? -int64_t(v) : v, kCoordLimit)); }

HRGN NewRegion(Region region) {
  auto o = std::make_shared<RegionObject>();
  o->region = std::move(region);
  HGDIOBJ h = GdiTable::Instance().Insert(std::move(o));
  if (!h) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return reinterpret_cast<HRGN>(h);
}

// The region moved from the DC's logical coordinates to its target's
// (nothing when that would leave the coordinate reach).
Region ToTarget(const DeviceContext &dc, const Region &r) {
  if (!OffsetInReach(r, dc.OffsetX(), dc.OffsetY())) return Region();
  Region t = r;
  t.Offset(dc.OffsetX(), dc.OffsetY());
  return t;
}

// Paints every rectangle of a region (logical coordinates) with a brush.
BOOL PaintRegion(HDC hdc, HRGN hrgn, const BrushObject *brush, int rop2Override) {
  auto dc = FindDc(hdc);
  auto rgn = Rgn(hrgn);
  if (!dc || !rgn) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!dc->target) return TRUE;
  const Region t = ToTarget(*dc, rgn->region);
  for (const RECT &r : t.Rects()) {
    if (rop2Override) RasterRect(*dc, r, 0, rop2Override);
    else RasterBrushRect(*dc, r, *brush, R2_COPYPEN);
  }
  return TRUE;
}

}  // namespace

HRGN CreateRectRgn(int x1, int y1, int x2, int y2) {
  return NewRegion(Region(OrderedRect(x1, y1, x2, y2)));
}

HRGN CreateRectRgnIndirect(const RECT *lprect) {
  if (!lprect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

HRGN CreateEllipticRgn(int x1, int y1, int x2, int y2) {
  return NewRegion(RegionFromRows(EllipseRows(OrderedRect(x1, y1, x2, y2), kRegionRows)));
}

HRGN CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h) {
  return NewRegion(RegionFromRows(RoundRectRows(OrderedRect(x1, y1, x2, y2), Magnitude(w), Magnitude(h), kRegionRows)));
}

HRGN CreatePolygonRgn(const POINT *pptl, int cPoint, int iMode) {
  if (!pptl || cPoint < 2 || (iMode != ALTERNATE && iMode != WINDING)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return NewRegion(RegionFromRows(PolygonRows(pptl, &cPoint, 1, iMode, kRegionRows)));
}

BOOL SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom) {
  auto rgn = Rgn(hrgn);
  if (!rgn) return FALSE;
  rgn->region.SetRect(OrderedRect(left, top, right, bottom));
  return TRUE;
}

int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode) {
  auto dst = Rgn(hrgnDst);
  auto a = Rgn(hrgnSrc1);
  if (!dst || !a || iMode < RGN_AND || iMode > RGN_COPY) return ERROR;
  if (iMode == RGN_COPY) {
    dst->region = a->region;
    return dst->region.Kind();
  }
  auto b = Rgn(hrgnSrc2);
  if (!b) return ERROR;
  Region out;
  out.Combine(a->region, b->region, iMode);
  dst->region = std::move(out);
  return dst->region.Kind();
}

int OffsetRgn(HRGN hrgn, int x, int y) {
  auto rgn = Rgn(hrgn);
  if (!rgn) return ERROR;
  // Beyond the reach of drawing coordinates the region is left as it was.
  if (!OffsetInReach(rgn->region, x, y)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERROR;
  }
  rgn->region.Offset(x, y);
  return rgn->region.Kind();
}

int GetRgnBox(HRGN hrgn, LPRECT lprc) {
  auto rgn = Rgn(hrgn);
  if (!rgn || !lprc) return ERROR;
  *lprc = rgn->region.Bounds();
  return rgn->region.Kind();
}

BOOL PtInRegion(HRGN hrgn, int x, int y) {
  auto rgn = Rgn(hrgn);
  return rgn && rgn->region.Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN hrgn, const RECT *lprect) {
  auto rgn = Rgn(hrgn);
  if (!rgn || !lprect) return FALSE;
  const RECT r = OrderedRect(lprect->left, lprect->top, lprect->right, lprect->bottom);
  return rgn->region.Overlaps(r) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN hrgn1, HRGN hrgn2) {
  auto a = Rgn(hrgn1);
  auto b = Rgn(hrgn2);
  if (!a || !b) return FALSE;
  return a->region.Equals(b->region) ? TRUE : FALSE;
}

BOOL FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr) {
  auto brush = FindGdi<BrushObject>(HGDI(hbr), OBJ_BRUSH);
  if (!brush) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return PaintRegion(hdc, hrgn, brush.get(), 0);
}

BOOL PaintRgn(HDC hdc, HRGN hrgn) {
  auto dc = FindDc(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto brush = dc->a.brush;  // keeps the brush alive while painting
  return PaintRegion(hdc, hrgn, brush.get(), 0);
}

BOOL InvertRgn(HDC hdc, HRGN hrgn) { return PaintRegion(hdc, hrgn, nullptr, R2_NOT); }

BOOL FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int w, int h) {
  auto rgn = Rgn(hrgn);
  auto brush = FindGdi<BrushObject>(HGDI(hbr), OBJ_BRUSH);
  if (!rgn || !brush) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (w <= 0 || h <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A frame as wide as the region is the whole region.
  const RECT bounds = rgn->region.Bounds();
  w = std::min<int64_t>(w, int64_t(bounds.right) - bounds.left);
  h = std::min<int64_t>(h, int64_t(bounds.bottom) - bounds.top);
  // The frame is what the region loses when shrunk by a w x h box: the
  // pixels within w columns and h rows (corners included) of its outside.
  // The box shrinks across first and then down.
  Region across = rgn->region;
  for (int k = 1; k <= w; ++k) {
    Region l = rgn->region, r = rgn->region;
    l.Offset(k, 0);
    r.Offset(-k, 0);
    across.And(l);
    across.And(r);
  }
  Region inner = across;
  for (int k = 1; k <= h; ++k) {
    Region u = across, d = across;
    u.Offset(0, k);
    d.Offset(0, -k);
    inner.And(u);
    inner.And(d);
  }
  Region frame = rgn->region;
  frame.Diff(inner);
  auto dc = FindDc(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!dc->target) return TRUE;
  const Region t = ToTarget(*dc, frame);
  for (const RECT &r : t.Rects()) RasterBrushRect(*dc, r, *brush, R2_COPYPEN);
  return TRUE;
}
