// The clip region of a device context.
//
// The DC keeps its own clip in device coordinates (DcAttributes::clip);
// UpdateEffectiveClip joins it with the target's bounds and the window's
// visible part into the rectangles the raster functions clip to.
#include <algorithm>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/ShapeSpans.h"
#include "platform/kernel/Handles.h"

namespace {

std::shared_ptr<DeviceContext> Dc(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

// What can be drawn: NULLREGION, SIMPLEREGION or COMPLEXREGION of the
// effective clip.
int EffectiveKind(const DeviceContext &dc) {
  if (dc.clipRects.empty()) return NULLREGION;
  return dc.clipRects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The whole drawing surface in device coordinates: where a DC without a
// clip of its own can draw before the window's visible part is applied.
Region DeviceArea(const DeviceContext &dc) {
  if (!dc.target) return Region();
  return Region(RECT{-dc.origin.x, -dc.origin.y, dc.target->width - dc.origin.x,
                     dc.target->height - dc.origin.y});
}

// The DC's current clip, or the whole surface when it has none.
Region CurrentClip(const DeviceContext &dc) { return dc.a.hasClip ? dc.a.clip : DeviceArea(dc); }

int SetClip(DeviceContext &dc, Region clip) {
  dc.a.hasClip = true;
  dc.a.clip = std::move(clip);
  UpdateEffectiveClip(dc);
  return EffectiveKind(dc);
}

// A logical rectangle in device coordinates, sides in order.
RECT LogicalToDevice(const DeviceContext &dc, int left, int top, int right, int bottom) {
  const int64_t dx = int64_t(dc.a.viewportOrigin.x) - dc.a.windowOrigin.x;
  const int64_t dy = int64_t(dc.a.viewportOrigin.y) - dc.a.windowOrigin.y;
  return OrderedRect(left + dx, top + dy, right + dx, bottom + dy);
}

}  // namespace

int SelectClipRgn(HDC hdc, HRGN hrgn) { return ExtSelectClipRgn(hdc, hrgn, RGN_COPY); }

int ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode) {
  auto dc = Dc(hdc);
  if (!dc || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  if (!hrgn) {
    // Only RGN_COPY takes a null region: it removes the clip.
    if (mode != RGN_COPY) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return ERROR;
    }
    dc->a.hasClip = false;
    dc->a.clip.Clear();
    UpdateEffectiveClip(*dc);
    return EffectiveKind(*dc);
  }
  auto rgn = FindGdi<RegionObject>(HGDI(hrgn), OBJ_REGION);
  if (!rgn) {
    SetLastError(ERROR_INVALID_HANDLE);
    return ERROR;
  }
  if (mode == RGN_COPY) return SetClip(*dc, rgn->region);
  Region out;
  out.Combine(CurrentClip(*dc), rgn->region, mode);
  return SetClip(*dc, std::move(out));
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = Dc(hdc);
  if (!dc) return ERROR;
  const Region r(LogicalToDevice(*dc, left, top, right, bottom));
  if (!dc->a.hasClip) return SetClip(*dc, r);
  Region out;
  out.Combine(dc->a.clip, r, RGN_AND);
  return SetClip(*dc, std::move(out));
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = Dc(hdc);
  if (!dc) return ERROR;
  Region out;
  out.Combine(CurrentClip(*dc), Region(LogicalToDevice(*dc, left, top, right, bottom)), RGN_DIFF);
  return SetClip(*dc, std::move(out));
}

int OffsetClipRgn(HDC hdc, int x, int y) {
  auto dc = Dc(hdc);
  if (!dc) return ERROR;
  // Without a clip there is nothing to move: the whole surface stays.
  if (dc->a.hasClip) {
    if (!OffsetInReach(dc->a.clip, x, y)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return ERROR;
    }
    dc->a.clip.Offset(x, y);
    UpdateEffectiveClip(*dc);
  }
  return EffectiveKind(*dc);
}

int GetClipBox(HDC hdc, LPRECT lprect) {
  auto dc = Dc(hdc);
  if (!dc || !lprect) return ERROR;
  if (dc->clipRects.empty()) {
    *lprect = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  const RECT &b = dc->clipBounds;
  const int dx = dc->OffsetX(), dy = dc->OffsetY();
  *lprect = RECT{b.left - dx, b.top - dy, b.right - dx, b.bottom - dy};
  return EffectiveKind(*dc);
}

int GetClipRgn(HDC hdc, HRGN hrgn) {
  auto dc = Dc(hdc);
  auto rgn = FindGdi<RegionObject>(HGDI(hrgn), OBJ_REGION);
  if (!dc || !rgn) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  if (!dc->a.hasClip) return 0;
  rgn->region = dc->a.clip;
  return 1;
}

BOOL PtVisible(HDC hdc, int x, int y) {
  auto dc = Dc(hdc);
  if (!dc) return FALSE;
  const int64_t tx = int64_t(x) + dc->OffsetX(), ty = int64_t(y) + dc->OffsetY();
  for (const RECT &r : dc->clipRects)
    if (tx >= r.left && tx < r.right && ty >= r.top && ty < r.bottom) return TRUE;
  return FALSE;
}

BOOL RectVisible(HDC hdc, const RECT *lprect) {
  auto dc = Dc(hdc);
  if (!dc || !lprect) return FALSE;
  const RECT r = ShiftedRect(OrderedRect(lprect->left, lprect->top, lprect->right, lprect->bottom),
                             dc->OffsetX(), dc->OffsetY());
  for (const RECT &c : dc->clipRects)
    if (!RectEmpty(RectIntersect(c, r))) return TRUE;
  return FALSE;
}
