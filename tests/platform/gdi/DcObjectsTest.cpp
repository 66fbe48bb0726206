// Device contexts and drawing objects: selection, deletion while selected,
// saved states, stock objects; and the region algebra under the clip.
#include <gtest/gtest.h>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/SurfaceDc.h"
#include "platform/gdi/Text.h"

namespace dc_objects_test {

namespace {

// Inserts a BitmapObject straight into GdiTable and casts the table handle, without going through
// a GDI creation call. The depth defaults to 32 bits.
HBITMAP MakeBitmap(int w, int h, int bpp = 32) {
  auto bm = std::make_shared<BitmapObject>();
  bm->pixels = PixelBuffer::Make(w, h, bpp);
  return reinterpret_cast<HBITMAP>(GdiTable::Instance().Insert(bm));
}

// A new memory DC starts with the stock black pen, white brush, system font and a 1 by 1, 1-bit
// bitmap.
TEST(DcObjects, FreshMemoryDcHasStockObjectsAndDefaults) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetObjectType(HGDI(dc)), OBJ_MEMDC);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  BITMAP b{};
  ASSERT_EQ(GetObjectA(GetCurrentObject(dc, OBJ_BITMAP), sizeof b, &b), static_cast<int>(sizeof b));
  EXPECT_EQ(b.bmWidth, 1);
  EXPECT_EQ(b.bmBitsPixel, 1);
  EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
  EXPECT_TRUE(DeleteDC(dc));
  // A DC handle can be deleted only once.
  EXPECT_FALSE(DeleteDC(dc));
}

TEST(DcObjects, PenDeletedWhileSelectedKeepsDrawingUntilDeselected) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bm = MakeBitmap(4, 1);
  SelectObject(dc, HGDI(bm));
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  // SelectObject returns the object it replaced, here the stock black pen.
  HGDIOBJ old = SelectObject(dc, HGDI(red));
  EXPECT_EQ(old, GetStockObject(BLACK_PEN));
  // Deleting a selected pen succeeds and frees its handle, but the DC still holds the pen object
  // in d->a.pen.
  EXPECT_TRUE(DeleteObject(HGDI(red)));
  EXPECT_EQ(GetObjectType(HGDI(red)), 0u);  // the handle is gone
  auto d = FindDc(dc);
  // Drawing through the raster layer with the DC's current pen and mix mode still gives red.
  RasterPixel(*d, 0, 0, ColorToPixel(PenColor(*d, *d->a.pen)), d->a.rop2);
  EXPECT_EQ(PixelToColor(ReadPixel(*d->target, 0, 0)), RGB(255, 0, 0));
  SelectObject(dc, old);
  DeleteDC(dc);
  EXPECT_TRUE(DeleteObject(HGDI(bm)));
}

// The count of live objects of a kind: made ones count, deleted ones and
// stock objects do not; a font deleted while selected has lost its handle
// and no longer counts.
TEST(DcObjects, LiveObjectsAreCountedByKind) {
  // Counts are taken relative to the starting values, so objects left by other tests do not
  // matter.
  const int fonts = CountGdiObjects(OBJ_FONT);
  const int pens = CountGdiObjects(OBJ_PEN);
  HFONT a = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  HFONT b = CreateFontA(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  EXPECT_EQ(CountGdiObjects(OBJ_FONT), fonts + 2);
  EXPECT_EQ(CountGdiObjects(OBJ_PEN), pens);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, HGDI(a));
  EXPECT_TRUE(DeleteObject(HGDI(a)));
  EXPECT_TRUE(DeleteObject(HGDI(b)));
  // The font that is selected but deleted no longer counts.
  EXPECT_EQ(CountGdiObjects(OBJ_FONT), fonts);
  // DeleteObject reports success for a stock object, but the count is unchanged.
  EXPECT_TRUE(DeleteObject(GetStockObject(SYSTEM_FONT)));  // a stock object stays
  EXPECT_EQ(CountGdiObjects(OBJ_FONT), fonts);
  SelectObject(dc, old);
  DeleteDC(dc);
}

TEST(DcObjects, BitmapSelectionRules) {
  HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
  HBITMAP bm = MakeBitmap(8, 8);
  HGDIOBJ stock = SelectObject(a, HGDI(bm));
  // The first bitmap selected into a memory DC returns the DC's stock bitmap.
  ASSERT_NE(stock, nullptr);
  EXPECT_EQ(SelectObject(b, HGDI(bm)), nullptr);  // in one DC at a time
  EXPECT_FALSE(DeleteObject(HGDI(bm)));            // selected: not deleted
  // HORZRES follows the selected bitmap's width.
  EXPECT_EQ(GetDeviceCaps(a, HORZRES), 8);
  EXPECT_EQ(SelectObject(a, stock), HGDI(bm));
  EXPECT_NE(SelectObject(b, HGDI(bm)), nullptr);  // free again
  DeleteDC(b);                                      // releases it
  EXPECT_TRUE(DeleteObject(HGDI(bm)));
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));  // stock: left alone
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), OBJ_BRUSH);
  DeleteDC(a);
}

TEST(DcObjects, SaveAndRestoreLevels) {
  HDC dc = CreateCompatibleDC(nullptr);
  SetTextColor(dc, RGB(1, 2, 3));
  // SaveDC returns levels counting up from 1: 1, 2, 3.
  EXPECT_EQ(SaveDC(dc), 1);
  SetTextColor(dc, RGB(4, 5, 6));
  SetWindowOrgEx(dc, 10, 20, nullptr);
  EXPECT_EQ(SaveDC(dc), 2);
  SetTextColor(dc, RGB(7, 8, 9));
  EXPECT_EQ(SaveDC(dc), 3);
  // -1 restores the most recent save.
  EXPECT_TRUE(RestoreDC(dc, -1));  // back to level 3's state
  EXPECT_EQ(GetTextColor(dc), RGB(7, 8, 9));
  // Level 1 was saved before SetWindowOrgEx, so the origin returns to 0.
  EXPECT_TRUE(RestoreDC(dc, 1));   // drops 2 as well
  EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
  POINT org{};
  GetWindowOrgEx(dc, &org);
  EXPECT_EQ(org.x, 0);
  EXPECT_FALSE(RestoreDC(dc, 1));  // nothing saved any more
  // Level 0 is refused.
  EXPECT_FALSE(RestoreDC(dc, 0));
  DeleteDC(dc);
}

TEST(DcObjects, OriginsMapLogicalToDevice) {
  HDC dc = CreateCompatibleDC(nullptr);
  SetViewportOrgEx(dc, 5, 7, nullptr);
  OffsetWindowOrgEx(dc, 2, 3, nullptr);
  POINT p{10, 10};
  LPtoDP(dc, &p, 1);
  // Device = logical - window origin + viewport origin: 10 - 2 + 5 = 13 and 10 - 3 + 7 = 14.
  EXPECT_EQ(p.x, 13);
  EXPECT_EQ(p.y, 14);
  DPtoLP(dc, &p, 1);
  EXPECT_EQ(p.x, 10);
  DeleteDC(dc);
}

TEST(DcObjects, InvalidArgumentsAreRefused) {
  // Pen style 9, hatch 6 and stock index 99 are out of range. A null DC is refused by each setter.
  EXPECT_EQ(CreatePen(9, 1, 0), nullptr);
  EXPECT_EQ(CreateHatchBrush(6, 0), nullptr);
  EXPECT_EQ(SetBkMode(nullptr, OPAQUE), 0);
  EXPECT_EQ(SetTextColor(nullptr, 0), CLR_INVALID);
  EXPECT_EQ(SelectObject(nullptr, GetStockObject(BLACK_PEN)), nullptr);
  EXPECT_EQ(GetStockObject(99), nullptr);
  LOGBRUSH null{BS_NULL, 0, 0};
  // A BS_NULL brush returns the stock NULL_BRUSH handle rather than a new object.
  EXPECT_EQ(CreateBrushIndirect(&null), reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
}

TEST(DcObjects, WidePensDrawSolid) {
  HPEN p = CreatePen(PS_DOT, 3, 0);
  LOGPEN l{};
  ASSERT_EQ(GetObjectA(p, sizeof l, &l), static_cast<int>(sizeof l));
  // A dotted pen wider than 1 is stored as solid, and its width is kept.
  EXPECT_EQ(l.lopnStyle, static_cast<UINT>(PS_SOLID));
  EXPECT_EQ(l.lopnWidth.x, 3);
  DeleteObject(HGDI(p));
}

TEST(DcObjects, HatchesStartAtTheDcsOwnCorner) {
  // A window DC drawing at (3, 0) of its top-level surface: the vertical
  // hatch's line (column 4 of the 8-pixel pattern) counts from the window's
  // corner, not the surface's.
  auto surface = PixelBuffer::Make(16, 2, 32);
  HDC dc = CreateSurfaceDC(surface, POINT{3, 0}, nullptr, nullptr);
  auto d = FindDc(dc);
  HBRUSH hatch = CreateHatchBrush(HS_VERTICAL, RGB(255, 255, 255));
  SetBkMode(dc, TRANSPARENT);
  auto brush = FindGdi<BrushObject>(HGDI(hatch), OBJ_BRUSH);
  // TRANSPARENT leaves the hatch background unpainted, so those pixels stay 0. The lines land at
  // surface columns 7 and 15, which are 3 + 4 and 3 + 12. Counted from the surface's own corner
  // they would have been 4 and 12.
  RasterBrushRect(*d, RECT{3, 0, 16, 1}, *brush, R2_COPYPEN);
  for (int x = 3; x < 16; ++x) EXPECT_EQ(ReadPixel(*surface, x, 0) != 0, x == 7 || x == 15) << x;
  DeleteDC(dc);
  DeleteObject(HGDI(hatch));
}

// --- Region algebra -------------------------------------------------------------------

Region R(LONG l, LONG t, LONG r, LONG b) { return Region(RECT{l, t, r, b}); }

// Sums the areas of the region's rectangles.
int Pixels(const Region &g) {
  int n = 0;
  for (const RECT &r : g.Rects()) n += (r.right - r.left) * (r.bottom - r.top);
  return n;
}

TEST(RegionAlgebra, CombineTable) {
  struct Case {
    int mode;
    int pixels;
    int kind;
  } cases[] = {
      {RGN_AND, 25, SIMPLEREGION},     // the 5x5 overlap
      {RGN_OR, 175, COMPLEXREGION},    // 100 + 100 - 25
      {RGN_XOR, 150, COMPLEXREGION},   // both minus the overlap
      {RGN_DIFF, 75, COMPLEXREGION},   // an L
      {RGN_COPY, 100, SIMPLEREGION},
  };
  for (const Case &c : cases) {
    Region out;
    // Two 10 by 10 squares offset by 5 overlap in 5 by 5 = 25 pixels; RGN_COPY takes only the
    // first square.
    out.Combine(R(0, 0, 10, 10), R(5, 5, 15, 15), c.mode);
    EXPECT_EQ(Pixels(out), c.pixels) << c.mode;
    EXPECT_EQ(out.Kind(), c.kind) << c.mode;
  }
}

TEST(RegionAlgebra, SamePixelsSameFormAndBackToSimple) {
  Region halves = R(0, 0, 5, 10);
  halves.Or(R(5, 0, 10, 10));
  EXPECT_EQ(halves.Kind(), SIMPLEREGION);  // two halves are one rectangle
  EXPECT_TRUE(halves.Equals(R(0, 0, 10, 10)));
  Region hole = R(0, 0, 10, 10);
  // Cutting a 3 by 3 hole leaves 100 - 9 = 91 pixels.
  hole.Diff(R(3, 3, 6, 6));
  EXPECT_FALSE(hole.Contains(4, 4));
  EXPECT_TRUE(hole.Contains(2, 4));
  EXPECT_EQ(Pixels(hole), 91);
  hole.Or(R(3, 3, 6, 6));
  // Filling the hole merges the pieces back into one rectangle.
  EXPECT_EQ(hole.Kind(), SIMPLEREGION);
  RECT b = hole.Bounds();
  EXPECT_EQ(b.right, 10);
  // A zero-width rectangle gives an empty region of kind NULLREGION.
  Region empty = R(5, 5, 5, 9);
  EXPECT_TRUE(empty.Empty());
  EXPECT_EQ(empty.Kind(), NULLREGION);
}

TEST(RegionAlgebra, EffectiveClipJoinsTargetSystemAndOwnClip) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bm = MakeBitmap(20, 20);
  SelectObject(dc, HGDI(bm));
  auto d = FindDc(dc);
  // The clip is set directly on the DC's state, so UpdateEffectiveClip must run before drawing to
  // rebuild clipRects.
  d->a.hasClip = true;
  d->a.clip = R(-5, -5, 10, 10);
  UpdateEffectiveClip(*d);
  // The clip (-5,-5)-(10,10) meets the 20 by 20 bitmap in the single rectangle (0,0)-(10,10).
  ASSERT_EQ(d->clipRects.size(), 1u);
  EXPECT_EQ(d->clipBounds.left, 0);  // never outside the bitmap
  EXPECT_EQ(d->clipBounds.right, 10);
  // The oversized rectangle paints only inside the clip: (9, 9) turns white while (10, 9) keeps
  // its zero.
  RasterRect(*d, RECT{-100, -100, 100, 100}, 0xFFFFFF, R2_COPYPEN);
  EXPECT_EQ(ReadPixel(*d->target, 9, 9), 0xFFFFFFu);
  EXPECT_EQ(ReadPixel(*d->target, 10, 9), 0u);
  DeleteDC(dc);
  DeleteObject(HGDI(bm));
}

}  // namespace

}  // namespace dc_objects_test
