/*
 * Creates and registers device contexts in the shared GdiTable, and implements selecting and
 * deleting drawing objects and the per-DC drawing attributes. Every DC passes through NewDc, which
 * gives it the stock pen, brush and font, computes its effective clip and only then registers its
 * handle. Each public call looks the handle up again, so a stale or wrong handle fails with
 * ERROR_INVALID_HANDLE. A DC draws into `target`: for a surface DC this is the caller's buffer,
 * and for a memory DC it is the selected bitmap's pixels or a private 1 x 1 scratch. The
 * attributes live in `a`, which SaveDC pushes and RestoreDC copies back. Bitmaps count their
 * selections in selectedInto, so DeleteObject can refuse one that is still in use.
 */
#include "platform/gdi/DeviceContext.h"

#include <atomic>
#include <cstring>
#include <utility>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/SurfaceDc.h"
#include "platform/kernel/Handles.h"

namespace {

// Read by GetDeviceCaps for every DC that is not a memory DC with a target. Atomics let
// SetScreenSize write them while other calls read them without a data race.
std::atomic<int> screenWidth{1920};
std::atomic<int> screenHeight{1080};

// The attributes a fresh DC starts with: the stock black pen, white brush
// and system font.
void DefaultAttributes(DcAttributes &a) {
  GdiTable &t = GdiTable::Instance();
  // Reset every field first, so nothing from an earlier state carries over. Each stock object is
  // then stored twice: as a handle, which SelectObject and GetCurrentObject hand back, and as a
  // shared pointer, which drawing uses.
  a = DcAttributes{};
  a.penHandle = t.Stock(BLACK_PEN);
  a.brushHandle = t.Stock(WHITE_BRUSH);
  a.fontHandle = t.Stock(SYSTEM_FONT);
  a.pen = std::static_pointer_cast<PenObject>(t.Find(a.penHandle));
  a.brush = std::static_pointer_cast<BrushObject>(t.Find(a.brushHandle));
  a.font = std::static_pointer_cast<FontObject>(t.Find(a.fontHandle));
}

// The attributes and the effective clip are set before InsertDc, so the DC is complete by the time
// its handle exists. A null handle from the table is reported as ERROR_NOT_ENOUGH_MEMORY.
HDC NewDc(std::shared_ptr<DeviceContext> dc) {
  DefaultAttributes(dc->a);
  UpdateEffectiveClip(*dc);
  HDC h = GdiTable::Instance().InsertDc(std::move(dc));
  if (!h) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return h;
}

// Same lookup as FindDc, but it records ERROR_INVALID_HANDLE on a miss, so callers only return
// their own failure value.
std::shared_ptr<DeviceContext> Dc(HDC hdc) {
  auto dc = FindDc(hdc);
  if (!dc) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

HGDIOBJ NewObject(std::shared_ptr<GdiObject> o) {
  HGDIOBJ h = GdiTable::Instance().Insert(std::move(o));
  if (!h) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return h;
}

// A null `visible` means no system clip. A non-null region is copied, even an empty one such as
// CreateScreenDC passes. The effective clip is not recomputed here; NewDc and ResetSurfaceDC call
// UpdateEffectiveClip after this.
void SetTarget(DeviceContext &dc, std::shared_ptr<PixelBuffer> surface, POINT origin,
               const Region *visible) {
  dc.target = std::move(surface);
  dc.origin = origin;
  dc.hasSystemClip = visible != nullptr;
  dc.systemClip = visible ? *visible : Region();
}

}  // namespace

// --- Device contexts -------------------------------------------------------------

namespace {

// The pixels a memory DC draws into: the selected bitmap's, or for the stock
// bitmap that every fresh memory DC shares a 1 x 1 scratch of the DC's own,
// so that drawing into a fresh DC leaves the shared bitmap as it is.
std::shared_ptr<PixelBuffer> TargetOf(const BitmapObject &bm) {
  // Each call for the stock bitmap makes a new scratch buffer. Its depth follows the stock
  // bitmap's pixels, or is 1 bit when the stock bitmap has none.
  if (!bm.stock) return bm.pixels;
  return PixelBuffer::Make(1, 1, bm.pixels ? bm.pixels->bitsPerPixel : 1);
}

}  // namespace

HDC CreateCompatibleDC(HDC) {
  auto dc = std::make_shared<DeviceContext>();
  dc->memory = true;
  GdiTable &t = GdiTable::Instance();
  // The stock bitmap is shared by every fresh memory DC. Its pixels only set the depth of the
  // private target made by TargetOf.
  dc->bitmapHandle = t.Stock(kStockBitmapIndex);
  dc->bitmap = std::static_pointer_cast<BitmapObject>(t.Find(dc->bitmapHandle));
  dc->target = TargetOf(*dc->bitmap);
  return NewDc(std::move(dc));
}

HDC CreateSurfaceDC(std::shared_ptr<PixelBuffer> surface, POINT origin, const Region *visible,
                    HWND hwnd) {
  // Unlike ResetSurfaceDC, a null surface here sets ERROR_INVALID_PARAMETER.
  if (!surface) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto dc = std::make_shared<DeviceContext>();
  // `memory` stays false, so SelectObject refuses bitmaps for this DC. The window handle is only
  // read back by SurfaceDCWindow.
  dc->hwnd = hwnd;
  SetTarget(*dc, std::move(surface), origin, visible);
  return NewDc(std::move(dc));
}

HDC CreateScreenDC(std::function<std::shared_ptr<PixelBuffer>()> compose) {
  auto dc = std::make_shared<DeviceContext>();
  const Region none;
  // The target is a 1 x 1, 32-bit placeholder, and the system clip is an empty region rather than
  // none. The callback is stored unchanged in readPixels.
  SetTarget(*dc, PixelBuffer::Make(1, 1, 32), POINT{0, 0}, &none);
  dc->readPixels = std::move(compose);
  return NewDc(std::move(dc));
}

BOOL ResetSurfaceDC(HDC hdc, std::shared_ptr<PixelBuffer> surface, POINT origin,
                    const Region *visible) {
  auto dc = Dc(hdc);
  // Memory DCs and null surfaces are refused without setting a last error.
  if (!dc || dc->memory || !surface) return FALSE;
  SetTarget(*dc, std::move(surface), origin, visible);
  // The DC's own clip is held in the device coordinates of the old target and origin, so it is
  // dropped. The saved states in `saved` are not touched.
  dc->a.hasClip = false;
  dc->a.clip.Clear();
  UpdateEffectiveClip(*dc);
  return TRUE;
}

HWND SurfaceDCWindow(HDC hdc) {
  // FindDc, not Dc: a bad handle gives null without changing the last error.
  auto dc = FindDc(hdc);
  return dc ? dc->hwnd : nullptr;
}

std::shared_ptr<PixelBuffer> DCPixels(HDC hdc, POINT *origin) {
  auto dc = FindDc(hdc);
  if (!dc) return nullptr;
  // The origin is written even when the pixels are withheld below.
  if (origin) *origin = dc->origin;
  // A memory DC with the stock bitmap draws into a private scratch buffer, which is not handed
  // out.
  if (dc->memory && dc->bitmap && dc->bitmap->stock) return nullptr;
  return dc->target;
}

BOOL DeleteDC(HDC hdc) {
  // The DC leaves the table first. Its bitmap's count then drops, so that bitmap can again be
  // selected elsewhere or deleted.
  auto dc = GdiTable::Instance().RemoveDc(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (dc->bitmap) dc->bitmap->selectedInto--;
  return TRUE;
}

int SaveDC(HDC hdc) {
  auto dc = Dc(hdc);
  if (!dc) return 0;
  // Only `a` is copied. The target, the selected bitmap and the origin are not part of a save.
  dc->saved.push_back(dc->a);
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int nSavedDC) {
  auto dc = Dc(hdc);
  if (!dc) return FALSE;
  const int depth = static_cast<int>(dc->saved.size());
  // For example, with depth 3: -1 gives level 3, -3 gives level 1, and -4 gives 0, which fails. A
  // positive level above the depth also fails.
  const int level = nSavedDC < 0 ? depth + 1 + nSavedDC : nSavedDC;
  if (nSavedDC == 0 || level < 1 || level > depth) return FALSE;
  dc->a = dc->saved[level - 1];
  // The restored entry is removed as well. With depth 3, RestoreDC(2) copies saved[1] and leaves
  // depth 1, so the next SaveDC returns 2.
  dc->saved.resize(level - 1);
  // The restored attributes may carry a different clip.
  UpdateEffectiveClip(*dc);
  return TRUE;
}

void SetScreenSize(int width, int height) {
  // Each side is checked on its own; a zero or negative value keeps the old one.
  if (width > 0) screenWidth = width;
  if (height > 0) screenHeight = height;
}

int GetDeviceCaps(HDC hdc, int index) {
  auto dc = Dc(hdc);
  if (!dc) return 0;
  // A memory DC reports its target's size and depth. For the stock bitmap that target is the 1 x 1
  // scratch.
  const bool bitmap = dc->memory && dc->target;
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return bitmap ? dc->target->width : screenWidth.load();
    case VERTRES: return bitmap ? dc->target->height : screenHeight.load();
    // Millimetres at 96 pixels per inch: pixels * 25.4 / 96, written as * 254 / 960 so it stays in
    // integers. For example, 1920 gives 508 and 1080 gives 285 (285.75 truncated).
    case HORZSIZE: return (bitmap ? dc->target->width : screenWidth.load()) * 254 / 960;
    case VERTSIZE: return (bitmap ? dc->target->height : screenHeight.load()) * 254 / 960;
    case BITSPIXEL: return bitmap ? dc->target->bitsPerPixel : 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT | RC_DI_BITMAP;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case SIZEPALETTE: return 0;
    default: return 0;
  }
}

// --- Objects -----------------------------------------------------------------------

HGDIOBJ GetStockObject(int i) { return GdiTable::Instance().Stock(i); }

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  auto dc = Dc(hdc);
  // Looks the handle up in the object table only, so a DC handle passed as the object is not
  // found.
  auto o = GdiTable::Instance().Find(h);
  if (!dc || !o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  HGDIOBJ old = nullptr;
  switch (o->type) {
    // Pen, brush and font keep both the pointer used for drawing and the handle returned to
    // callers. The replaced handle comes back without any validation of its own.
    case OBJ_PEN:
      old = dc->a.penHandle;
      dc->a.pen = std::static_pointer_cast<PenObject>(std::move(o));
      dc->a.penHandle = h;
      return old;
    case OBJ_BRUSH:
      old = dc->a.brushHandle;
      dc->a.brush = std::static_pointer_cast<BrushObject>(std::move(o));
      dc->a.brushHandle = h;
      return old;
    case OBJ_FONT:
      old = dc->a.fontHandle;
      dc->a.font = std::static_pointer_cast<FontObject>(std::move(o));
      dc->a.fontHandle = h;
      return old;
    case OBJ_BITMAP: {
      auto bm = std::static_pointer_cast<BitmapObject>(o);
      // Refusals on this path return null without setting a last error.
      if (!dc->memory) return nullptr;
      // This check must come before the selectedInto test. Reselecting the DC's own bitmap has a
      // count of 1 and would otherwise be refused.
      if (bm == dc->bitmap) return h;
      // A bitmap can be in one DC at a time (the stock one in any number).
      if (!bm->stock && bm->selectedInto > 0) return nullptr;
      old = dc->bitmapHandle;
      // The old bitmap's count drops before the new one's rises, keeping each count equal to the
      // number of DCs that hold it.
      if (dc->bitmap) dc->bitmap->selectedInto--;
      dc->bitmap = bm;
      dc->bitmapHandle = h;
      bm->selectedInto++;
      // The drawing surface changes size, so the effective clip is recomputed against it.
      dc->target = TargetOf(*bm);
      UpdateEffectiveClip(*dc);
      return old;
    }
    case OBJ_REGION:
      // The clip kind from SelectClipRgn comes back encoded as a pointer value.
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(hdc, reinterpret_cast<HRGN>(h))));
    default:
      return nullptr;
  }
}

BOOL DeleteObject(HGDIOBJ ho) {
  GdiTable &t = GdiTable::Instance();
  auto o = t.Find(ho);
  if (!o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Stock objects are never removed and report success.
  if (o->stock) return TRUE;
  // A selected bitmap is refused without setting a last error. Other kinds are removed even if
  // selected; DCs keep their shared pointers.
  if (o->type == OBJ_BITMAP && static_cast<BitmapObject &>(*o).selectedInto > 0) return FALSE;
  t.Remove(ho);
  return TRUE;
}

DWORD GetObjectType(HGDIOBJ h) {
  GdiTable &t = GdiTable::Instance();
  // The DC table is checked first, so a handle found there is reported as a DC of its kind.
  if (auto dc = t.FindDc(reinterpret_cast<HDC>(h))) return dc->memory ? OBJ_MEMDC : OBJ_DC;
  auto o = t.Find(h);
  if (!o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (o->type == OBJ_PEN) {
    const auto &p = static_cast<const PenObject &>(*o);
    // Only pens made by ExtCreatePen are reported as OBJ_EXTPEN; all others give their stored
    // type.
    if (p.extended) return OBJ_EXTPEN;
  }
  return o->type;
}

namespace {

template <class T>
int CopyOut(const T &value, int c, LPVOID pv) {
  // A null buffer asks for the size. A buffer smaller than T gets nothing and returns 0; otherwise
  // the whole struct is copied.
  if (!pv) return sizeof(T);
  if (c < static_cast<int>(sizeof(T))) return 0;
  std::memcpy(pv, &value, sizeof(T));
  return sizeof(T);
}

}  // namespace

int GetObjectA(HANDLE h, int c, LPVOID pv) {
  auto o = GdiTable::Instance().Find(reinterpret_cast<HGDIOBJ>(h));
  if (!o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  switch (o->type) {
    case OBJ_PEN: {
      const auto &p = static_cast<const PenObject &>(*o);
      if (GetObjectType(reinterpret_cast<HGDIOBJ>(h)) == OBJ_EXTPEN) {
        EXTLOGPEN e{};
        // Style, end cap, join and the geometric flag are packed back into one style word. The
        // brush style is always reported as solid.
        e.elpPenStyle = static_cast<DWORD>(p.style | p.endCap | p.join | (p.geometric ? PS_GEOMETRIC : 0));
        e.elpWidth = static_cast<DWORD>(p.width);
        e.elpBrushStyle = BS_SOLID;
        e.elpColor = p.color;
        return CopyOut(e, c, pv);
      }
      // The LOGPEN width goes in the x of lopnWidth; y is 0.
      LOGPEN l{static_cast<UINT>(p.style), POINT{p.width, 0}, p.color};
      return CopyOut(l, c, pv);
    }
    case OBJ_BRUSH: {
      const auto &b = static_cast<const BrushObject &>(*o);
      LOGBRUSH l{b.style, b.color, static_cast<ULONG_PTR>(b.hatch)};
      return CopyOut(l, c, pv);
    }
    case OBJ_FONT:
      return CopyOut(static_cast<const FontObject &>(*o).log, c, pv);
    case OBJ_BITMAP: {
      const auto &bm = static_cast<const BitmapObject &>(*o);
      const PixelBuffer &px = *bm.pixels;
      // bmBits is filled only for DIB sections; the other bitmaps report null bits.
      BITMAP b{0, px.width, px.height, px.stride, 1, static_cast<WORD>(px.bitsPerPixel),
               bm.dibSection ? px.bits : nullptr};
      // The DIBSECTION is filled only when a buffer large enough is given. A null-buffer size
      // query for a DIB section therefore returns sizeof(BITMAP).
      if (bm.dibSection && pv && c >= static_cast<int>(sizeof(DIBSECTION))) {
        DIBSECTION d{};
        d.dsBm = b;
        d.dsBmih = bm.dibHeader;
        return CopyOut(d, c, pv);
      }
      return CopyOut(b, c, pv);
    }
    default:
      // Regions and other types return 0 without setting a last error.
      return 0;
  }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  auto dc = Dc(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN: return dc->a.penHandle;
    case OBJ_BRUSH: return dc->a.brushHandle;
    case OBJ_FONT: return dc->a.fontHandle;
    // Only a memory DC reports a bitmap.
    case OBJ_BITMAP: return dc->memory ? dc->bitmapHandle : nullptr;
    default: return nullptr;
  }
}

// --- Pens and brushes ----------------------------------------------------------------

HPEN CreatePen(int iStyle, int cWidth, COLORREF color) {
  // Type and flag bits are masked off; styles above PS_INSIDEFRAME are rejected.
  const int style = iStyle & PS_STYLE_MASK;
  if (style > PS_INSIDEFRAME) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto p = std::make_shared<PenObject>();
  p->style = style;
  // A negative width is stored as 0.
  p->width = cWidth < 0 ? 0 : cWidth;
  // A plain pen wider than one pixel draws solid with round ends, as on
  // Windows, where dashes exist only for one-pixel pens.
  if (p->width > 1 && style != PS_NULL && style != PS_INSIDEFRAME) p->style = PS_SOLID;
  // For example, CreatePen(PS_DASH, 3, c) stores PS_SOLID with width 3 and geometric set, while
  // width 1 keeps PS_DASH.
  p->geometric = p->width > 1;
  // The top byte of the COLORREF is dropped, keeping only the 24-bit RGB value.
  p->color = color & 0xFFFFFF;
  return reinterpret_cast<HPEN>(NewObject(std::move(p)));
}

HPEN CreatePenIndirect(const LOGPEN *plpen) {
  if (!plpen) return nullptr;
  // Only the x of lopnWidth is used as the width.
  return CreatePen(static_cast<int>(plpen->lopnStyle), plpen->lopnWidth.x, plpen->lopnColor);
}

HPEN ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH *plbrush, DWORD cStyle,
                  const DWORD *pstyle) {
  const bool geometric = (iPenStyle & PS_TYPE_MASK) == PS_GEOMETRIC;
  const int style = static_cast<int>(iPenStyle & PS_STYLE_MASK);
  // Cosmetic pens must be 1 pixel wide. A user style needs 1 to 16 entries and an array, and any
  // other style must pass 0 entries. PS_ALTERNATE is allowed only for cosmetic pens.
  if (!plbrush || style > PS_ALTERNATE || (!geometric && cWidth != 1) ||
      (style == PS_USERSTYLE && (cStyle == 0 || cStyle > 16 || !pstyle)) ||
      (style != PS_USERSTYLE && cStyle != 0) || (style == PS_ALTERNATE && geometric)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto p = std::make_shared<PenObject>();
  p->style = style;
  p->endCap = static_cast<int>(iPenStyle & PS_ENDCAP_MASK);
  p->join = static_cast<int>(iPenStyle & PS_JOIN_MASK);
  p->geometric = geometric;
  p->extended = true;
  p->width = static_cast<int>(cWidth);
  // Only lbStyle and lbColor are read from the brush. A BS_NULL brush gives a null pen with colour
  // 0.
  p->color = plbrush->lbStyle == BS_NULL ? 0 : plbrush->lbColor & 0xFFFFFF;
  if (plbrush->lbStyle == BS_NULL) p->style = PS_NULL;
  // The user dash lengths are copied, so the caller's array need not outlive the pen.
  if (style == PS_USERSTYLE) p->userStyle.assign(pstyle, pstyle + cStyle);
  return reinterpret_cast<HPEN>(NewObject(std::move(p)));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto b = std::make_shared<BrushObject>();
  b->color = color & 0xFFFFFF;
  return reinterpret_cast<HBRUSH>(NewObject(std::move(b)));
}

HBRUSH CreateHatchBrush(int iHatch, COLORREF color) {
  // Hatch styles outside HS_HORIZONTAL..HS_DIAGCROSS are rejected.
  if (iHatch < HS_HORIZONTAL || iHatch > HS_DIAGCROSS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto b = std::make_shared<BrushObject>();
  b->style = BS_HATCHED;
  b->hatch = iHatch;
  b->color = color & 0xFFFFFF;
  return reinterpret_cast<HBRUSH>(NewObject(std::move(b)));
}

HBRUSH CreatePatternBrush(HBITMAP hbm) {
  auto bm = FindGdi<BitmapObject>(HGDI(hbm), OBJ_BITMAP);
  if (!bm || !bm->pixels) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto b = std::make_shared<BrushObject>();
  b->style = BS_PATTERN;
  // The header fields are copied first. The bytes are then copied into the copy's own storage, and
  // `bits` is pointed at that storage, so later changes to the bitmap or its deletion leave the
  // brush as it was.
  auto copy = std::make_shared<PixelBuffer>(*bm->pixels);
  if (!copy->storage.empty() || bm->pixels->bits) {
    copy->storage.assign(bm->pixels->bits, bm->pixels->bits + bm->pixels->ByteSize());
    copy->bits = copy->storage.data();
  }
  b->pattern = std::move(copy);
  return reinterpret_cast<HBRUSH>(NewObject(std::move(b)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH *plbrush) {
  if (!plbrush) return nullptr;
  switch (plbrush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(plbrush->lbColor);
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(plbrush->lbHatch), plbrush->lbColor);
    // For BS_PATTERN, lbHatch carries the bitmap handle.
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(plbrush->lbHatch));
    // No new object is made: the stock null brush is returned.
    case BS_NULL: return reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

COLORREF SetDCBrushColor(HDC hdc, COLORREF color) {
  auto dc = Dc(hdc);
  if (!dc) return CLR_INVALID;
  const COLORREF old = dc->a.dcBrushColor;
  // Stored as 24-bit RGB; the previous value is returned.
  dc->a.dcBrushColor = color & 0xFFFFFF;
  return old;
}

COLORREF SetDCPenColor(HDC hdc, COLORREF color) {
  auto dc = Dc(hdc);
  if (!dc) return CLR_INVALID;
  const COLORREF old = dc->a.dcPenColor;
  dc->a.dcPenColor = color & 0xFFFFFF;
  return old;
}

COLORREF GetDCBrushColor(HDC hdc) {
  auto dc = Dc(hdc);
  return dc ? dc->a.dcBrushColor : CLR_INVALID;
}

COLORREF GetDCPenColor(HDC hdc) {
  auto dc = Dc(hdc);
  return dc ? dc->a.dcPenColor : CLR_INVALID;
}

// --- Attributes ----------------------------------------------------------------------

namespace {

// Sets one attribute and returns the old value, or `bad` for a bad DC.
template <class T, class F>
T Swap(HDC hdc, T value, T bad, F member) {
  auto dc = Dc(hdc);
  if (!dc) return bad;
  // `member` returns a reference to the field, so one helper serves every attribute.
  T &field = member(dc->a);
  const T old = field;
  field = value;
  return old;
}

template <class T, class F>
T Read(HDC hdc, T bad, F member) {
  auto dc = Dc(hdc);
  return dc ? member(dc->a) : bad;
}

BOOL MoveOrigin(HDC hdc, POINT DcAttributes::*which, int x, int y, bool relative, LPPOINT old) {
  auto dc = Dc(hdc);
  if (!dc) return FALSE;
  // The clip is kept in device coordinates, so moving an origin leaves the clip where it is; no
  // clip update follows.
  POINT &p = dc->a.*which;
  // The old value is written before the move, so `old` always holds the point before this call.
  if (old) *old = p;
  // For example, a relative move of (5, -2) takes (10, 10) to (15, 8); an absolute move sets (5,
  // -2).
  p = relative ? POINT{p.x + x, p.y + y} : POINT{x, y};
  return TRUE;
}

BOOL ReadPoint(HDC hdc, POINT DcAttributes::*which, LPPOINT out) {
  auto dc = Dc(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->a.*which;
  return TRUE;
}

}  // namespace

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  // Masked to 24 bits before storing; the old colour is returned.
  return Swap<COLORREF>(hdc, color & 0xFFFFFF, CLR_INVALID, [](DcAttributes &a) -> COLORREF & { return a.textColor; });
}
COLORREF GetTextColor(HDC hdc) {
  return Read<COLORREF>(hdc, CLR_INVALID, [](DcAttributes &a) { return a.textColor; });
}
COLORREF SetBkColor(HDC hdc, COLORREF color) {
  return Swap<COLORREF>(hdc, color & 0xFFFFFF, CLR_INVALID, [](DcAttributes &a) -> COLORREF & { return a.bkColor; });
}
COLORREF GetBkColor(HDC hdc) {
  return Read<COLORREF>(hdc, CLR_INVALID, [](DcAttributes &a) { return a.bkColor; });
}
int SetBkMode(HDC hdc, int mode) {
  // An unknown mode returns 0 and leaves the DC unchanged, without setting a last error.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return Swap<int>(hdc, mode, 0, [](DcAttributes &a) -> int & { return a.bkMode; });
}
int GetBkMode(HDC hdc) {
  return Read<int>(hdc, 0, [](DcAttributes &a) { return a.bkMode; });
}
UINT SetTextAlign(HDC hdc, UINT align) {
  // The alignment flags are stored without validation.
  return Swap<UINT>(hdc, align, GDI_ERROR, [](DcAttributes &a) -> UINT & { return a.textAlign; });
}
UINT GetTextAlign(HDC hdc) {
  return Read<UINT>(hdc, GDI_ERROR, [](DcAttributes &a) { return a.textAlign; });
}
int SetROP2(HDC hdc, int rop2) {
  // Values outside R2_BLACK..R2_WHITE return 0 and change nothing.
  if (rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  return Swap<int>(hdc, rop2, 0, [](DcAttributes &a) -> int & { return a.rop2; });
}
int GetROP2(HDC hdc) {
  return Read<int>(hdc, 0, [](DcAttributes &a) { return a.rop2; });
}
int SetPolyFillMode(HDC hdc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return Swap<int>(hdc, mode, 0, [](DcAttributes &a) -> int & { return a.polyFillMode; });
}
int GetPolyFillMode(HDC hdc) {
  return Read<int>(hdc, 0, [](DcAttributes &a) { return a.polyFillMode; });
}
int SetStretchBltMode(HDC hdc, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return Swap<int>(hdc, mode, 0, [](DcAttributes &a) -> int & { return a.stretchMode; });
}
int GetStretchBltMode(HDC hdc) {
  return Read<int>(hdc, 0, [](DcAttributes &a) { return a.stretchMode; });
}
int SetMapMode(HDC hdc, int iMode) {
  // MM_TEXT is the only mode, so it is also the previous one returned.
  if (!Dc(hdc) || iMode != MM_TEXT) return 0;
  return MM_TEXT;
}
int GetMapMode(HDC hdc) { return Dc(hdc) ? MM_TEXT : 0; }

BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  // The brush origin is only stored here. It does not affect the clip or the coordinate mapping.
  return MoveOrigin(hdc, &DcAttributes::brushOrigin, x, y, false, lppt);
}
BOOL GetBrushOrgEx(HDC hdc, LPPOINT lppt) { return ReadPoint(hdc, &DcAttributes::brushOrigin, lppt); }
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return MoveOrigin(hdc, &DcAttributes::viewportOrigin, x, y, false, lppt);
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT lppoint) {
  return ReadPoint(hdc, &DcAttributes::viewportOrigin, lppoint);
}
BOOL OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return MoveOrigin(hdc, &DcAttributes::viewportOrigin, x, y, true, lppt);
}
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return MoveOrigin(hdc, &DcAttributes::windowOrigin, x, y, false, lppt);
}
BOOL GetWindowOrgEx(HDC hdc, LPPOINT lppoint) {
  return ReadPoint(hdc, &DcAttributes::windowOrigin, lppoint);
}
BOOL OffsetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return MoveOrigin(hdc, &DcAttributes::windowOrigin, x, y, true, lppt);
}

// device = logical + (viewport origin - window origin). For example, with a viewport origin of
// (10, 0) and a window origin of (4, 0), logical x 0 becomes device x 6.
BOOL LPtoDP(HDC hdc, LPPOINT lppt, int c) {
  auto dc = Dc(hdc);
  // A null array is accepted when c is 0 or less; nothing is converted.
  if (!dc || (!lppt && c > 0)) return FALSE;
  const int dx = dc->a.viewportOrigin.x - dc->a.windowOrigin.x;
  const int dy = dc->a.viewportOrigin.y - dc->a.windowOrigin.y;
  for (int i = 0; i < c; ++i) {
    lppt[i].x += dx;
    lppt[i].y += dy;
  }
  return TRUE;
}

// The inverse of LPtoDP: with the same origins, device x 6 goes back to logical x 0.
BOOL DPtoLP(HDC hdc, LPPOINT lppt, int c) {
  auto dc = Dc(hdc);
  if (!dc || (!lppt && c > 0)) return FALSE;
  const int dx = dc->a.viewportOrigin.x - dc->a.windowOrigin.x;
  const int dy = dc->a.viewportOrigin.y - dc->a.windowOrigin.y;
  for (int i = 0; i < c; ++i) {
    lppt[i].x -= dx;
    lppt[i].y -= dy;
  }
  return TRUE;
}

// The current position is read from the attributes, so SaveDC and RestoreDC carry it.
BOOL GetCurrentPositionEx(HDC hdc, LPPOINT lppt) { return ReadPoint(hdc, &DcAttributes::current, lppt); }
