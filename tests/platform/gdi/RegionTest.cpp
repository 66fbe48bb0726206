/*
 * Exercises regions at two levels. One is the handle API, covering creation, combining, hit tests,
 * offsets and the elliptic, rounded and polygon shapes. The other is the Region class, whose
 * one-rectangle shortcuts in Combine must give the same rectangle lists, in the same order, as the
 * band sweep. Later tests paint regions on a Surface and drive a DC's clip, checking results
 * through Picture grids, pixel counts and GetClipBox. Rgn deletes its handle at the end of the
 * scope. Box and Same compare bounding rectangles field by field.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "DrawTestUtil.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/SurfaceDc.h"

namespace region_test {

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);

// A region handle deleted at the end of the scope.
class Rgn {
 public:
  explicit Rgn(HRGN h) : h_(h) {}
  // Each Rgn owns exactly one handle. Copying is deleted, so two Rgns can never delete the same
  // handle.
  ~Rgn() { DeleteObject(HGDI(h_)); }
  Rgn(const Rgn &) = delete;
  Rgn &operator=(const Rgn &) = delete;
  // The implicit conversion lets an Rgn be passed straight to any function that takes an HRGN.
  operator HRGN() const { return h_; }

 private:
  HRGN h_;
};

RECT Box(HRGN h, int *kind = nullptr) {
  // Starting at -1 makes a box that GetRgnBox never wrote show up as a mismatch in Same.
  RECT r{-1, -1, -1, -1};
  const int k = GetRgnBox(h, &r);
  if (kind) *kind = k;
  return r;
}

bool Same(const RECT &a, const RECT &b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// --- Region handles ----------------------------------------------------------------------

TEST(Region, RectangleRegionsOrderTheirCorners) {
  // Corners given out of order are sorted, so (10,8)-(2,3) becomes {2,3,10,8}.
  Rgn a(CreateRectRgn(10, 8, 2, 3));
  int kind = 0;
  EXPECT_TRUE(Same(Box(a, &kind), RECT{2, 3, 10, 8}));
  EXPECT_EQ(kind, SIMPLEREGION);
  // A zero-width rectangle gives an empty region, whose box reads as all zeros with kind
  // NULLREGION.
  Rgn empty(CreateRectRgn(4, 4, 4, 9));
  EXPECT_TRUE(Same(Box(empty, &kind), RECT{0, 0, 0, 0}));
  EXPECT_EQ(kind, NULLREGION);
  const RECT r{1, 2, 3, 4};
  Rgn b(CreateRectRgnIndirect(&r));
  EXPECT_TRUE(Same(Box(b), r));
  EXPECT_EQ(CreateRectRgnIndirect(nullptr), nullptr);
}

TEST(Region, PointsAndRectanglesRightAndBottomExclusive) {
  Rgn a(CreateRectRgn(2, 3, 6, 8));
  EXPECT_TRUE(PtInRegion(a, 2, 3));
  EXPECT_TRUE(PtInRegion(a, 5, 7));
  // x = 6 is the right edge, so it lies outside. Likewise, y = 8 is the bottom edge and lies
  // outside.
  EXPECT_FALSE(PtInRegion(a, 6, 7));
  EXPECT_FALSE(PtInRegion(a, 5, 8));
  const RECT touching{6, 3, 9, 8}, overlapping{5, 7, 9, 9}, inverted{9, 9, 5, 7};
  // "touching" shares only column 6, which the region excludes. "inverted" has its corners swapped
  // and is normalised to the same area as "overlapping".
  EXPECT_FALSE(RectInRegion(a, &touching));
  EXPECT_TRUE(RectInRegion(a, &overlapping));
  EXPECT_TRUE(RectInRegion(a, &inverted));
  EXPECT_FALSE(PtInRegion(nullptr, 0, 0));
}

// Each case holds the test's display name, the combine mode, the expected kind and box, and sample
// points that must fall inside or outside the result.
struct CombineCase {
  const char *name;
  int mode;
  int kind;
  RECT box;
  std::vector<std::pair<int, int>> in, out;
};

class Combine : public ::testing::TestWithParam<CombineCase> {};

TEST_P(Combine, KindsBoxesAndPixels) {
  const CombineCase &c = GetParam();
  // a is 0..10 square and b is 5..15, so they overlap in the square 5..10. dst starts empty so
  // only CombineRgn fills it.
  Rgn a(CreateRectRgn(0, 0, 10, 10)), b(CreateRectRgn(5, 5, 15, 15)), dst(CreateRectRgn(0, 0, 0, 0));
  EXPECT_EQ(CombineRgn(dst, a, b, c.mode), c.kind);
  EXPECT_TRUE(Same(Box(dst), c.box));
  for (auto [x, y] : c.in) EXPECT_TRUE(PtInRegion(dst, x, y)) << x << "," << y;
  for (auto [x, y] : c.out) EXPECT_FALSE(PtInRegion(dst, x, y)) << x << "," << y;
}

// RGN_AND keeps only the overlap. RGN_OR spans 0..15 but leaves the two far corners, (12,2) and
// (2,12), empty. RGN_XOR also drops the shared (7,7). RGN_DIFF removes the overlap but keeps a's
// full box 0..10. RGN_COPY ignores b.
INSTANTIATE_TEST_SUITE_P(
    Modes, Combine,
    ::testing::Values(CombineCase{"And", RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, {{5, 5}, {9, 9}}, {{4, 4}, {10, 10}}},
                      CombineCase{"Or", RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, {{0, 0}, {14, 14}, {7, 7}}, {{12, 2}, {2, 12}}},
                      CombineCase{"Xor", RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, {{0, 0}, {14, 14}}, {{7, 7}, {12, 2}}},
                      CombineCase{"Diff", RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, {{0, 0}, {9, 4}, {4, 9}}, {{5, 5}, {9, 9}}},
                      CombineCase{"Copy", RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}, {{0, 0}, {9, 9}}, {{10, 10}}}),
    [](const auto &param) { return std::string(param.param.name); });

// A union or difference with one rectangle, which takes the short way for a
// rectangle inside, outside or overlapping another, gives the same
// rectangles as the band sweep gives for the same pixels (the rectangle cut
// in two halves, which the short way does not take).
TEST(Region, OneRectangleUnionsAndDifferencesAsTheBandSweepGivesThem) {
  struct Case {
    const char *name;
    std::vector<RECT> a;
    RECT b;
  };
  const Case cases[] = {
      {"inside one rectangle", {{0, 0, 10, 10}}, {2, 3, 6, 7}},
      {"the same rectangle", {{0, 0, 10, 10}}, {0, 0, 10, 10}},
      {"covering it", {{2, 2, 6, 6}}, {0, 0, 10, 10}},
      {"apart", {{0, 0, 10, 10}}, {20, 0, 30, 10}},
      {"touching its side", {{0, 0, 10, 10}}, {10, 0, 20, 10}},
      {"over a corner", {{0, 0, 10, 10}}, {5, 5, 15, 15}},
      {"across the middle", {{0, 0, 10, 10}}, {-5, 4, 15, 6}},
      {"down the middle", {{0, 0, 10, 10}}, {4, -5, 6, 15}},
      {"a hole", {{0, 0, 10, 10}}, {4, 4, 6, 6}},
      {"inside the second of two", {{0, 0, 4, 4}, {0, 6, 10, 10}}, {2, 7, 5, 9}},
      {"outside two", {{0, 0, 4, 4}, {0, 6, 10, 10}}, {5, 0, 9, 5}},
      {"over two", {{0, 0, 4, 4}, {0, 6, 10, 10}}, {2, 2, 8, 8}},
  };
  // Builds a region by OR-ing its rectangles in turn, which is also how the multi-rectangle
  // sources below are made.
  auto regionOf = [](const std::vector<RECT> &rects) {
    Region r;
    for (const RECT &q : rects) r.Or(Region(q));
    return r;
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Region a = regionOf(c.a);
    // The second operand is cut at its middle row. For b = {2,3,6,7}, middle is 5, giving
    // {2,3,6,5} and {2,5,6,7}. Combine sees two rectangles and must sweep bands instead of taking
    // a shortcut.
    const LONG middle = (c.b.top + c.b.bottom) / 2;
    const Region halves =
        regionOf({RECT{c.b.left, c.b.top, c.b.right, middle}, {c.b.left, middle, c.b.right, c.b.bottom}});
    for (int mode : {RGN_OR, RGN_DIFF}) {
      Region quick, swept;
      quick.Combine(a, Region(c.b), mode);
      swept.Combine(a, halves, mode);
      // Both results must match rectangle for rectangle, which holds only if shortcut and sweep
      // produce the same canonical band form.
      ASSERT_EQ(quick.Rects().size(), swept.Rects().size()) << mode;
      for (size_t k = 0; k < quick.Rects().size(); ++k)
        EXPECT_TRUE(Same(quick.Rects()[k], swept.Rects()[k])) << mode << " rectangle " << k;
      // The scan covers every coordinate the cases use, from -5 to 30 across and -5 to 15 down,
      // with a margin.
      for (int y = -6; y < 17; ++y)
        for (int x = -6; x < 31; ++x) {
          const bool inA = a.Contains(x, y);
          const bool inB = x >= c.b.left && x < c.b.right && y >= c.b.top && y < c.b.bottom;
          EXPECT_EQ(quick.Contains(x, y), mode == RGN_OR ? inA || inB : inA && !inB) << x << "," << y;
        }
      // Into one of its own sources.
      Region self = a;
      // The destination is also the first source here, so Combine must read a fully before it
      // overwrites it.
      self.Combine(self, Region(c.b), mode);
      EXPECT_TRUE(self.Equals(quick)) << mode;
    }
  }
}

// An intersection of a region with one rectangle, either way round: the
// pixels of both, and a region wholly inside the rectangle comes back with
// its own rectangles (the clip of a window within its parent's client area).
TEST(Region, IntersectionsWithOneRectangle) {
  struct Case {
    const char *name;
    std::vector<RECT> a;
    RECT b;
  };
  const Case cases[] = {
      {"two inside", {{0, 0, 4, 4}, {0, 6, 10, 10}}, {-1, -1, 11, 11}},
      {"two just inside", {{0, 0, 4, 4}, {0, 6, 10, 10}}, {0, 0, 10, 10}},
      {"one of two", {{0, 0, 4, 4}, {0, 6, 10, 10}}, {0, 5, 10, 10}},
      {"across both", {{0, 0, 4, 4}, {0, 6, 10, 10}}, {2, 2, 8, 8}},
      {"a ring cut", {{0, 0, 10, 3}, {0, 3, 3, 7}, {7, 3, 10, 7}, {0, 7, 10, 10}}, {0, 2, 10, 8}},
      {"apart", {{0, 0, 4, 4}, {0, 6, 10, 10}}, {20, 0, 30, 10}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Region a;
    for (const RECT &q : c.a) a.Or(Region(q));
    const Region rect(c.b);
    Region left, right;
    // The rectangle is passed as the second operand here and as the first on the next line. Both
    // orders must give the same pixels and the same rectangle list.
    left.Combine(a, rect, RGN_AND);
    right.Combine(rect, a, RGN_AND);
    for (int y = -6; y < 17; ++y)
      for (int x = -6; x < 31; ++x) {
        const bool inB = x >= c.b.left && x < c.b.right && y >= c.b.top && y < c.b.bottom;
        EXPECT_EQ(left.Contains(x, y), a.Contains(x, y) && inB) << x << "," << y;
        EXPECT_EQ(right.Contains(x, y), a.Contains(x, y) && inB) << x << "," << y;
      }
    ASSERT_EQ(left.Rects().size(), right.Rects().size());
    for (size_t k = 0; k < left.Rects().size(); ++k) EXPECT_TRUE(Same(left.Rects()[k], right.Rects()[k])) << k;
    // The same pixels as a sweep over the rectangle in two halves.
    const LONG middle = (c.b.top + c.b.bottom) / 2;
    Region halves(RECT{c.b.left, c.b.top, c.b.right, middle});
    // The two halves share no pixel, so Xor gives their union here. The region still holds two
    // rectangles, which keeps Combine off the one-rectangle path.
    halves.Xor(Region(RECT{c.b.left, middle, c.b.right, c.b.bottom}));
    Region swept;
    swept.Combine(a, halves, RGN_AND);
    // Kind is compared as well, so a shortcut cannot report SIMPLEREGION where the sweep reports
    // COMPLEXREGION, or the reverse.
    EXPECT_EQ(left.Kind(), swept.Kind());
    EXPECT_TRUE(left.Equals(swept));
  }
}

TEST(Region, CombineIntoOneOfItsSourcesAndBadArguments) {
  Rgn a(CreateRectRgn(0, 0, 10, 10)), b(CreateRectRgn(10, 0, 20, 10));
  EXPECT_EQ(CombineRgn(a, a, b, RGN_OR), SIMPLEREGION);  // the halves join up
  EXPECT_TRUE(Same(Box(a), RECT{0, 0, 20, 10}));
  // Mode 0 is not a combine mode. RGN_AND with a null second source fails, but RGN_COPY never
  // reads the second source, so a null one is accepted.
  EXPECT_EQ(CombineRgn(a, a, b, 0), ERROR);
  EXPECT_EQ(CombineRgn(a, a, nullptr, RGN_AND), ERROR);
  EXPECT_EQ(CombineRgn(a, b, nullptr, RGN_COPY), SIMPLEREGION);
  EXPECT_TRUE(Same(Box(a), RECT{10, 0, 20, 10}));
  // Subtracting a region from itself leaves nothing.
  EXPECT_EQ(CombineRgn(a, a, a, RGN_DIFF), NULLREGION);
}

TEST(Region, OffsetSetAndEqual) {
  Rgn a(CreateRectRgn(0, 0, 4, 4)), b(CreateRectRgn(3, -2, 7, 2));
  EXPECT_FALSE(EqualRgn(a, b));
  // Offsetting 0..4 by (3,-2) gives x 3..7 and y -2..2, exactly b.
  EXPECT_EQ(OffsetRgn(a, 3, -2), SIMPLEREGION);
  EXPECT_TRUE(EqualRgn(a, b));
  // SetRectRgn sorts the corners too, so (9,9,1,1) gives {1,1,9,9}.
  EXPECT_TRUE(SetRectRgn(a, 9, 9, 1, 1));
  EXPECT_TRUE(Same(Box(a), RECT{1, 1, 9, 9}));
  // The same pixels built two ways are equal.
  Rgn l1(CreateRectRgn(0, 0, 4, 8)), l2(CreateRectRgn(4, 4, 8, 8)), l(CreateRectRgn(0, 0, 0, 0));
  CombineRgn(l, l1, l2, RGN_OR);
  Rgn m1(CreateRectRgn(0, 0, 4, 4)), m2(CreateRectRgn(0, 4, 8, 8)), m(CreateRectRgn(0, 0, 0, 0));
  CombineRgn(m, m1, m2, RGN_OR);
  EXPECT_TRUE(EqualRgn(l, m));
  EXPECT_EQ(OffsetRgn(nullptr, 1, 1), ERROR);
}

TEST(Region, EllipticRegionSymmetricInItsBox) {
  for (const RECT b : {RECT{0, 0, 20, 20}, RECT{3, 1, 30, 12}, RECT{1, 1, 8, 25}}) {
    Rgn e(CreateEllipticRgn(b.left, b.top, b.right, b.bottom));
    int kind = 0;
    EXPECT_TRUE(Same(Box(e, &kind), b));
    EXPECT_EQ(kind, COMPLEXREGION);
    for (int y = b.top; y < b.bottom; ++y)
      for (int x = b.left; x < b.right; ++x) {
        const bool p = PtInRegion(e, x, y);
        // The mirror of column x is left + right - 1 - x. For the box 0..20, column 0 pairs with
        // column 19.
        EXPECT_EQ(p, PtInRegion(e, b.left + b.right - 1 - x, y) != FALSE) << x << "," << y;
        EXPECT_EQ(p, PtInRegion(e, x, b.top + b.bottom - 1 - y) != FALSE) << x << "," << y;
      }
    // The corner pixel of the box lies outside the ellipse, while the centre lies inside.
    EXPECT_FALSE(PtInRegion(e, b.left, b.top));
    EXPECT_TRUE(PtInRegion(e, (b.left + b.right) / 2, (b.top + b.bottom) / 2));
  }
}

TEST(Region, RoundRectRegionCutsItsCorners) {
  Rgn r(CreateRoundRectRgn(0, 0, 20, 12, 8, 8));
  EXPECT_TRUE(Same(Box(r), RECT{0, 0, 20, 12}));
  // The 8x8 rounding cuts all four corner pixels. The middles of the left and top edges stay
  // inside.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {19, 0}, {0, 11}, {19, 11}}) EXPECT_FALSE(PtInRegion(r, x, y));
  EXPECT_TRUE(PtInRegion(r, 0, 6));
  EXPECT_TRUE(PtInRegion(r, 10, 0));
  Rgn square(CreateRoundRectRgn(0, 0, 20, 12, 0, 0)), rect(CreateRectRgn(0, 0, 20, 12));
  EXPECT_TRUE(EqualRgn(square, rect));
}

TEST(Region, PolygonRegionsByFillMode) {
  const POINT sq[] = {{2, 2}, {9, 2}, {9, 7}, {2, 7}};
  Rgn p(CreatePolygonRgn(sq, 4, ALTERNATE)), r(CreateRectRgn(2, 2, 9, 7));
  // A polygon region through the square's corners covers the same pixels as the rectangle with
  // those corners, so the right and bottom edges are excluded.
  EXPECT_TRUE(EqualRgn(p, r));
  const POINT star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  Rgn alt(CreatePolygonRgn(star, 5, ALTERNATE)), wind(CreatePolygonRgn(star, 5, WINDING));
  // The five points form a star whose centre is enclosed twice. ALTERNATE leaves the centre out,
  // WINDING fills it, and the top point (10,3) is in both.
  EXPECT_FALSE(PtInRegion(alt, 10, 10));
  EXPECT_TRUE(PtInRegion(wind, 10, 10));
  EXPECT_TRUE(PtInRegion(alt, 10, 3));
  // A single point, or a fill mode other than ALTERNATE or WINDING, gives no region.
  EXPECT_EQ(CreatePolygonRgn(star, 1, ALTERNATE), nullptr);
  EXPECT_EQ(CreatePolygonRgn(star, 5, 7), nullptr);
}

TEST(Region, BeyondTheCoordinateReach) {
  // Drawing coordinates reach +-2^27; what would go further is refused or
  // cut there, never wrapped round.
  Rgn a(CreateRectRgn(0, 0, 10, 10));
  // The offset would carry the region past the coordinate reach, so it is refused and the region
  // is left as it was.
  EXPECT_EQ(OffsetRgn(a, INT32_MAX, 0), ERROR);
  EXPECT_TRUE(Same(Box(a), RECT{0, 0, 10, 10}));
  Rgn huge(CreateRectRgn(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
  EXPECT_TRUE(Same(Box(huge), RECT{-(1 << 27), -(1 << 27), 1 << 27, 1 << 27}));
  Surface s(8, 8);
  HBRUSH red = CreateSolidBrush(kRed);
  // A frame INT32_MAX wide covers the whole 10x10 region, which in turn covers all 64 pixels of
  // the 8x8 surface.
  EXPECT_TRUE(FrameRgn(s.dc(), a, red, INT32_MAX, 3));
  EXPECT_EQ(s.PixelsOf(kRed).size(), 64u);  // a frame wider than the region fills it
  DeleteObject(HGDI(red));
  Surface t(8, 8);
  // The clip becomes rows 2..4 across the surface. Excluding columns 3..5 then splits it in two,
  // so the kind becomes COMPLEXREGION.
  EXPECT_EQ(IntersectClipRect(t.dc(), INT32_MIN, 2, INT32_MAX, 4), SIMPLEREGION);
  EXPECT_EQ(ExcludeClipRect(t.dc(), 3, INT32_MIN, 5, INT32_MAX), COMPLEXREGION);
  EXPECT_TRUE(PtVisible(t.dc(), 0, 2));
  EXPECT_FALSE(PtVisible(t.dc(), INT32_MAX, 2));
  const RECT wide{INT32_MIN, 0, INT32_MAX, 3};
  EXPECT_TRUE(RectVisible(t.dc(), &wide));
  // Moving the clip by INT32_MIN would go past the reach, so the move fails.
  EXPECT_EQ(OffsetClipRgn(t.dc(), INT32_MIN, 0), ERROR);
}

// --- Painting regions ---------------------------------------------------------------------------

TEST(Region, FillPaintInvertAndFrame) {
  Surface s(12, 10);
  // The L-shape is columns 1..4 by rows 1..8 plus columns 4..9 by rows 5..8, so the fill below
  // covers 21 + 15 = 36 pixels.
  Rgn l1(CreateRectRgn(1, 1, 4, 8)), l2(CreateRectRgn(4, 5, 9, 8)), l(CreateRectRgn(0, 0, 0, 0));
  CombineRgn(l, l1, l2, RGN_OR);
  HBRUSH red = CreateSolidBrush(kRed);
  ASSERT_TRUE(FrameRgn(s.dc(), l, red, 1, 1));
  EXPECT_EQ(Joined(s.Picture(RGB(0, 0, 0), {{kRed, 'r'}})),
            "............\n"
            ".rrr........\n"
            ".r.r........\n"
            ".r.r........\n"
            ".r.r........\n"
            ".r.rrrrrr...\n"
            ".r......r...\n"
            ".rrrrrrrr...\n"
            "............\n"
            "............\n");
  s.Fill(kWhite);
  // With the origin at (1,0), logical (1,1) lands on device (2,1), so device (1,1) stays white.
  SetViewportOrgEx(s.dc(), 1, 0, nullptr);  // regions are painted in logical coordinates
  ASSERT_TRUE(FillRgn(s.dc(), l, red));
  EXPECT_EQ(s.PixelsOf(kRed).size(), 36u);
  EXPECT_EQ(s.At(2, 1), kRed);
  EXPECT_EQ(s.At(1, 1), kWhite);
  ASSERT_TRUE(InvertRgn(s.dc(), l));
  // Inverting red flips every channel, giving cyan.
  EXPECT_EQ(s.At(2, 1), RGB(0, 255, 255));
  Selected brush(s.dc(), CreateSolidBrush(RGB(0, 0, 255)));
  ASSERT_TRUE(PaintRgn(s.dc(), l));
  // PaintRgn uses the selected blue brush. Device (9,7) is logical (8,7), which lies in the lower
  // arm of the L.
  EXPECT_EQ(s.At(9, 7), RGB(0, 0, 255));
  EXPECT_FALSE(FillRgn(s.dc(), nullptr, red));
  // A frame width of zero is refused.
  EXPECT_FALSE(FrameRgn(s.dc(), l, red, 0, 1));
  DeleteObject(HGDI(red));
}

// --- The clip of a DC ---------------------------------------------------------------------

void FillAll(HDC dc, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  // The rectangle reaches far past any test surface, so only the clip decides which pixels get
  // painted.
  const RECT r{-100, -100, 100, 100};
  FillRect(dc, &r, b);
  DeleteObject(HGDI(b));
}

TEST(Clip, IntersectAndExcludeRectangles) {
  Surface s(10, 8);
  EXPECT_EQ(IntersectClipRect(s.dc(), 1, 1, 9, 7), SIMPLEREGION);
  // A hole cut from the middle of a rectangle leaves a ring, so the kind is COMPLEXREGION. The
  // clip box is still the outer rectangle 1..9 by 1..7.
  EXPECT_EQ(ExcludeClipRect(s.dc(), 3, 3, 6, 5), COMPLEXREGION);
  FillAll(s.dc(), kRed);
  EXPECT_EQ(Joined(s.Picture(RGB(0, 0, 0), {{kRed, 'r'}})),
            "..........\n"
            ".rrrrrrrr.\n"
            ".rrrrrrrr.\n"
            ".rr...rrr.\n"
            ".rr...rrr.\n"
            ".rrrrrrrr.\n"
            ".rrrrrrrr.\n"
            "..........\n");
  RECT box{};
  EXPECT_EQ(GetClipBox(s.dc(), &box), COMPLEXREGION);
  EXPECT_TRUE(Same(box, RECT{1, 1, 9, 7}));
  // Intersecting with a rectangle that lies apart leaves an empty clip, whose box is all zeros.
  EXPECT_EQ(IntersectClipRect(s.dc(), 20, 20, 30, 30), NULLREGION);
  EXPECT_EQ(GetClipBox(s.dc(), &box), NULLREGION);
  EXPECT_TRUE(Same(box, RECT{0, 0, 0, 0}));
}

TEST(Clip, ExcludeWithoutAClipCutsFromTheWholeSurface) {
  Surface s(6, 4);
  // Without a clip, the exclusion is cut from the whole 6x4 surface, leaving columns 3..5.
  ExcludeClipRect(s.dc(), 0, 0, 3, 4);
  FillAll(s.dc(), kRed);
  EXPECT_EQ(Joined(s.Picture(RGB(0, 0, 0), {{kRed, 'r'}})),
            "...rrr\n"
            "...rrr\n"
            "...rrr\n"
            "...rrr\n");
}

TEST(Clip, SelectClipRgnWithAComplexRegionAndNullToRemoveIt) {
  Surface s(24, 20);
  Rgn e(CreateEllipticRgn(2, 2, 22, 18)), hole(CreateRectRgn(8, 6, 16, 12)), clip(CreateRectRgn(0, 0, 0, 0));
  CombineRgn(clip, e, hole, RGN_DIFF);
  EXPECT_EQ(SelectClipRgn(s.dc(), clip), COMPLEXREGION);
  // The DC keeps a copy: changing the region afterwards changes nothing.
  SetRectRgn(clip, 0, 0, 24, 20);
  MoveToEx(s.dc(), 0, 9, nullptr);
  // The line across row 9 is clipped too. Outside the clip it stays white, and inside it is then
  // painted over by the fill.
  LineTo(s.dc(), 24, 9);
  FillAll(s.dc(), kRed);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 24; ++x) {
      const bool in = PtInRegion(e, x, y) && !PtInRegion(hole, x, y);
      EXPECT_EQ(s.At(x, y), in ? kRed : kWhite) << x << "," << y;
    }
  // A null region removes the clip, after which the whole surface is painted.
  EXPECT_EQ(SelectClipRgn(s.dc(), nullptr), SIMPLEREGION);
  FillAll(s.dc(), kRed);
  EXPECT_EQ(s.PixelsOf(kRed).size(), 24u * 20u);
  // A brush handle passed as a region is rejected.
  EXPECT_EQ(SelectClipRgn(s.dc(), reinterpret_cast<HRGN>(GetStockObject(WHITE_BRUSH))), ERROR);
}

TEST(Clip, SelectObjectWithARegionSetsTheClip) {
  Surface s(8, 8);
  Rgn r(CreateRectRgn(2, 2, 4, 4));
  // Selecting a region returns its kind as a handle value rather than a previously selected
  // object.
  EXPECT_EQ(SelectObject(s.dc(), HGDI(static_cast<HRGN>(r))), reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SIMPLEREGION)));
  FillAll(s.dc(), kRed);
  EXPECT_EQ(s.PixelsOf(kRed).size(), 4u);
}

TEST(Clip, SaveDcAndRestoreDcKeepTheClip) {
  Surface s(10, 10);
  IntersectClipRect(s.dc(), 0, 0, 5, 10);
  // The saved state holds the clip 0..5 by 0..10. The narrower clip set next paints only 5x2 = 10
  // pixels, and restoring brings back 5x10 = 50.
  const int level = SaveDC(s.dc());
  IntersectClipRect(s.dc(), 0, 0, 5, 2);
  FillAll(s.dc(), kRed);
  EXPECT_EQ(s.PixelsOf(kRed).size(), 10u);
  ASSERT_TRUE(RestoreDC(s.dc(), level));
  FillAll(s.dc(), RGB(0, 0, 255));
  EXPECT_EQ(s.PixelsOf(RGB(0, 0, 255)).size(), 50u);
  // Back to no clip at all.
  SaveDC(s.dc());
  SelectClipRgn(s.dc(), nullptr);
  // Restoring level -1 returns to the most recent save, bringing back the clip that SelectClipRgn
  // removed.
  RestoreDC(s.dc(), -1);
  Rgn got(CreateRectRgn(0, 0, 0, 0));
  EXPECT_EQ(GetClipRgn(s.dc(), got), 1);
  EXPECT_TRUE(Same(Box(got), RECT{0, 0, 5, 10}));
}

TEST(Clip, GetClipRgnCopiesTheDcsOwnClip) {
  Surface s(10, 10);
  Rgn got(CreateRectRgn(1, 1, 2, 2));
  // GetClipRgn returns 0 when there is no clip, 1 when it copies one, and -1 for a null DC or a
  // null region.
  EXPECT_EQ(GetClipRgn(s.dc(), got), 0);
  EXPECT_TRUE(Same(Box(got), RECT{1, 1, 2, 2}));  // untouched without a clip
  IntersectClipRect(s.dc(), 2, 3, 40, 40);
  EXPECT_EQ(GetClipRgn(s.dc(), got), 1);
  // The copied clip keeps the logical rectangle as given and is not cut to the 10x10 surface.
  EXPECT_TRUE(Same(Box(got), RECT{2, 3, 40, 40}));  // not cut to the surface
  EXPECT_EQ(GetClipRgn(s.dc(), nullptr), -1);
  EXPECT_EQ(GetClipRgn(nullptr, got), -1);
}

TEST(Clip, RectanglesAreLogicalAndTheRegionStaysInDeviceUnits) {
  Surface s(12, 12);
  SetViewportOrgEx(s.dc(), 4, 4, nullptr);
  // The clip is stored in device units. GetClipBox reports it in current logical coordinates, so
  // the box reads 0..2 while the origin is (4,4) and 4..6 once the origin is moved back.
  IntersectClipRect(s.dc(), 0, 0, 2, 2);  // device (4, 4) - (6, 6)
  RECT box{};
  GetClipBox(s.dc(), &box);
  EXPECT_TRUE(Same(box, RECT{0, 0, 2, 2}));
  // Moving the origin later does not move the clip.
  SetViewportOrgEx(s.dc(), 0, 0, nullptr);
  GetClipBox(s.dc(), &box);
  EXPECT_TRUE(Same(box, RECT{4, 4, 6, 6}));
  FillAll(s.dc(), kRed);
  EXPECT_EQ(s.PixelsOf(kRed), (std::vector<std::pair<int, int>>{{4, 4}, {5, 4}, {4, 5}, {5, 5}}));
  EXPECT_TRUE(PtVisible(s.dc(), 5, 5));
  EXPECT_FALSE(PtVisible(s.dc(), 6, 5));
  const RECT near{6, 0, 10, 10}, over{5, 5, 10, 10};
  // "near" starts at x = 6, which is the clip's excluded right edge. "over" overlaps the clip at
  // (5,5).
  EXPECT_FALSE(RectVisible(s.dc(), &near));
  EXPECT_TRUE(RectVisible(s.dc(), &over));
}

TEST(Clip, OffsetAndCombineTheClip) {
  Surface s(12, 12);
  Rgn a(CreateRectRgn(0, 0, 3, 3)), b(CreateRectRgn(6, 6, 8, 8));
  SelectClipRgn(s.dc(), a);
  // The 3x3 square and the 2x2 square are apart, so their union is COMPLEXREGION.
  EXPECT_EQ(ExtSelectClipRgn(s.dc(), b, RGN_OR), COMPLEXREGION);
  EXPECT_EQ(OffsetClipRgn(s.dc(), 1, 2), COMPLEXREGION);
  FillAll(s.dc(), kRed);
  // After offsetting by (1,2), the squares cover x 1..4 by y 2..5 (9 pixels) and x 7..9 by y 8..10
  // (4 pixels), 13 in all.
  EXPECT_EQ(s.PixelsOf(kRed).size(), 13u);
  EXPECT_EQ(s.At(1, 2), kRed);
  EXPECT_EQ(s.At(0, 0), kWhite);
  EXPECT_EQ(s.At(8, 9), kRed);
  Rgn moved(CreateRectRgn(7, 8, 9, 10));
  // Removing the moved second square leaves only the first, a single rectangle.
  EXPECT_EQ(ExtSelectClipRgn(s.dc(), moved, RGN_DIFF), SIMPLEREGION);
  // RGN_AND needs a region, while RGN_COPY with null removes the clip.
  EXPECT_EQ(ExtSelectClipRgn(s.dc(), nullptr, RGN_AND), ERROR);
  EXPECT_EQ(ExtSelectClipRgn(s.dc(), nullptr, RGN_COPY), SIMPLEREGION);
  // Without a clip, RGN_DIFF cuts from the whole surface.
  Rgn big(CreateRectRgn(0, 0, 12, 11));
  EXPECT_EQ(ExtSelectClipRgn(s.dc(), big, RGN_DIFF), SIMPLEREGION);
  RECT box{};
  GetClipBox(s.dc(), &box);
  // Taking 0..12 by 0..11 from the whole 12x12 surface leaves only row 11.
  EXPECT_TRUE(Same(box, RECT{0, 11, 12, 12}));
}

TEST(Clip, SurfaceDcClipIsRelativeToItsOriginAndWithinItsVisiblePart) {
  auto surface = PixelBuffer::Make(20, 20, 32);
  const Region visible(RECT{0, 0, 12, 20});
  // The DC's origin sits at surface pixel (5,5) and it may draw only where the visible region
  // allows. Its clip box is therefore the visible rectangle moved by the origin: {0,0,12,20}
  // becomes {-5,-5,7,15}.
  HDC dc = CreateSurfaceDC(surface, POINT{5, 5}, &visible, nullptr);
  ASSERT_NE(dc, nullptr);
  RECT box{};
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_TRUE(Same(box, RECT{-5, -5, 7, 15}));
  Rgn r(CreateRectRgn(0, 0, 10, 3));
  SelectClipRgn(dc, r);
  GetClipBox(dc, &box);
  // A selected clip is kept within the visible part, so 0..10 is cut to 0..7 in DC coordinates.
  EXPECT_TRUE(Same(box, RECT{0, 0, 7, 3}));
  HBRUSH red = CreateSolidBrush(kRed);
  const RECT all{-50, -50, 50, 50};
  FillRect(dc, &all, red);
  int painted = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      if (ReadPixel(*surface, x, y) == 0xFF0000) {
        ++painted;
        EXPECT_TRUE(x >= 5 && x < 12 && y >= 5 && y < 8) << x << "," << y;
      }
  // Only surface columns 5..11 and rows 5..7 get painted, 7x3 = 21 pixels.
  EXPECT_EQ(painted, 21);
  DeleteObject(HGDI(red));
  DeleteDC(dc);
}

TEST(Clip, BadHandles) {
  RECT box{};
  // Every clip function fails on a null DC: ERROR for those returning a kind, FALSE for PtVisible.
  EXPECT_EQ(GetClipBox(nullptr, &box), ERROR);
  EXPECT_EQ(IntersectClipRect(nullptr, 0, 0, 1, 1), ERROR);
  EXPECT_EQ(ExcludeClipRect(nullptr, 0, 0, 1, 1), ERROR);
  EXPECT_EQ(SelectClipRgn(nullptr, nullptr), ERROR);
  EXPECT_EQ(OffsetClipRgn(nullptr, 1, 1), ERROR);
  EXPECT_FALSE(PtVisible(nullptr, 0, 0));
}

}  // namespace

}  // namespace region_test
